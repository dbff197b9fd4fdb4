#include "core/conexao/conexao.h"

#include "platform/ini/IniFile.h"

int cache_desktop(int tamanhoPagina)
{
    return 128 * 1024 * 1024 / (tamanhoPagina > 0 ? tamanhoPagina : db::Database::kPageSize);
}

db::ConnectParams parametros_conexao(const QString& configIni)
{
    ini::IniFile cfg(configIni);
    db::ConnectParams p;
    p.path = cfg.read(QStringLiteral("geral"), QStringLiteral("base"));
    p.user = cfg.read(QStringLiteral("geral"), QStringLiteral("usuario_base"), QStringLiteral("SYSDBA"));
    p.password = cfg.read(QStringLiteral("geral"), QStringLiteral("senha_base"), QStringLiteral("quillwort"));
    // Page cache: a desktop's share of memory for the embedded engine, 128 MB whatever the size of
    // the file's pages (it keeps the search rows of a million clients in memory); a server keeps
    // its own setting unless the key says otherwise.
    bool ok = false;
    const int paginas = cfg.read(QStringLiteral("geral"), QStringLiteral("cache_paginas")).trimmed().toInt(&ok);
    const bool servidor = p.path.indexOf(u':') > 1; // "host:path", not a drive letter
    if (ok && paginas > 0)
        p.cachePages = paginas;
    else if (!servidor)
        p.cachePages = cache_desktop(db::Database::pageSizeOf(p.path));
    return p;
}
