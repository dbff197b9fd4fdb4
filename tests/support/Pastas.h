// The folders of this build: the source tree, the build folder and the tests' scratch folder.
#pragma once

#include <QString>

QString pasta_fonte();
QString pasta_build();
QString pasta_temp();
