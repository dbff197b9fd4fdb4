// Precompiled for the test programs: the screens' headers, GoogleTest, Qt Test and the fixture.
#pragma once

#include "cmake/pch/widgets.h"

#include <QTest>
#include <gtest/gtest.h>

#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"
