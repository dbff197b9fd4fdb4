#pragma once

// Waiting in a test on the event itself, never for a fixed time: a condition polled (the event
// loop running meanwhile on the main thread) with a generous limit, past which the test fails
// saying what it waited for. A loaded machine only makes the wait longer.

#include "tests/support/Conflitos.h"

#include <functional>
#include <string>

namespace espera {

// Generous on purpose: it only ends a test that would otherwise hang.
inline constexpr int kLimiteMs = 60000;

// Until `condicao` holds: true. Past `limiteMs`, a test failure naming `oQue` and false, so that
// `ASSERT_TRUE(espera::ate(...))` stops where the wait failed. Any thread may wait; the main
// thread runs its events between looks (a QProcess's output or a queued signal arrives so).
bool ate(const std::function<bool()>& condicao, const std::string& oQue, int limiteMs = kLimiteMs);

// Until `conflitos` has counted more than `desde` refusals, of a held row or a repeated key:
// another connection (a thread of the test, or the code under test) has met a hold, e.g. the
// test's own uncommitted work.
bool conflito(const Conflitos& conflitos, const std::string& oQue, int desde = 0, int limiteMs = kLimiteMs);

} // namespace espera
