#include "core/conexao/conexao.h"

#include "platform/ini/IniFile.h"

db::ConnectParams parametros_conexao(const QString& configIni)
{
    ini::IniFile cfg(configIni);
    db::ConnectParams p;
    p.path = cfg.read(QStringLiteral("geral"), QStringLiteral("base"));
    p.user = cfg.read(QStringLiteral("geral"), QStringLiteral("usuario_base"), QStringLiteral("SYSDBA"));
    p.password = cfg.read(QStringLiteral("geral"), QStringLiteral("senha_base"), QStringLiteral("quillwort"));
    // Page cache: a desktop's share of memory for the embedded engine (128 MB of 8 KB pages keeps
    // the search rows of a million clients in memory); a server keeps its own setting unless the
    // key says otherwise.
    bool ok = false;
    const int paginas = cfg.read(QStringLiteral("geral"), QStringLiteral("cache_paginas")).trimmed().toInt(&ok);
    const bool servidor = p.path.indexOf(u':') > 1; // "host:path", not a drive letter
    p.cachePages = ok && paginas > 0 ? paginas : servidor ? 0 : 16384;
    return p;
}
