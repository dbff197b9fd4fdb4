#pragma once

#include <QString>

namespace db {

// Whether a connection path goes through a server ("host:path", "host/port:path", "inet://...")
// rather than opening the file with the embedded engine.
bool remoto(const QString& path);

} // namespace db
