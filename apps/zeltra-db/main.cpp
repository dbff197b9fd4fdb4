// Creates Zeltra5 databases: zeltra-db create|demo <path> [user password]
#include "apps/common/NovoBanco.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // a user without a password (or anything more) is refused, not ignored
    // an empty path is refused before the engine builds anything
    const bool comando = a.size() > 1 && (a[1] == QLatin1String("create") || a[1] == QLatin1String("demo"));
    if ((a.size() != 3 && a.size() != 5) || !comando || a[2].trimmed().isEmpty()) {
        std::fprintf(stderr, "uso: zeltra-db create|demo <banco> [usuario senha]\n");
        return 2;
    }
    db::ConnectParams p;
    p.path = a[2];
    if (a.size() == 5) {
        p.user = a[3];
        p.password = a[4];
    }
    if (!p.path.contains(u':') && QFileInfo::exists(p.path)) {
        std::fprintf(stderr, "O banco %s já existe.\n", qPrintable(p.path));
        return 1;
    }
    try {
        cria_banco(p, a[1] == QLatin1String("demo"));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("Banco criado: %s\n", qPrintable(p.path));
    return 0;
}
