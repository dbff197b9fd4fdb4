#include "registries/cidades/cidades.h"

#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Script.h"

std::vector<db::EmbeddedFile> registries_data_files();

void carrega_cidades(db::Database& db)
{
    QString csv;
    for (const db::EmbeddedFile& f : registries_data_files())
        if (f.name == "cidades.csv")
            csv = QString::fromUtf8(f.text.data(), qsizetype(f.text.size()));
    db::Query ins(db, QStringLiteral("insert into cidades (id, iduf, nome, uf) values (:id, :iduf, :nome, :uf)"));
    db::Savepoint sp(db);
    const QStringList lines = csv.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // first line is the header
        const QStringList f = lines[i].trimmed().split(u';');
        if (f.size() < 4)
            continue;
        ins.bind(QStringLiteral("id"), f[0].toInt())
            .bind(QStringLiteral("nome"), f[1])
            .bind(QStringLiteral("uf"), f[2])
            .bind(QStringLiteral("iduf"), f[3].toInt());
        ins.exec();
    }
    sp.release();
}
