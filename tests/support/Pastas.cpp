// The only unit that carries the build's absolute paths, so that every other one compiles the same
// in another clone and the compiler cache serves it.
#include "tests/support/Pastas.h"

QString pasta_fonte() { return QStringLiteral(ZELTRA_SOURCE_DIR); }
QString pasta_build() { return QStringLiteral(ZELTRA_BUILD_DIR); }
QString pasta_temp() { return QStringLiteral(ZELTRA_TEST_TMP); }
