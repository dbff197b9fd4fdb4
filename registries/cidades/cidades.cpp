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

std::vector<Cidade> cidades_da_uf(db::Database& db, const QString& uf)
{
    db::Query q(db, QStringLiteral("select id, nome from cidades where uf = :uf order by nome"));
    q.bind(QStringLiteral("uf"), uf);
    q.open();
    std::vector<Cidade> out;
    for (const db::Row& r : q.fetchAll())
        out.push_back({r[0].toInt(), r[1].toString()});
    return out;
}

Cidade cidade_na_uf(db::Database& db, const QString& uf, const QString& nome)
{
    db::Query q(db, QStringLiteral("select first 1 id, nome from cidades where uf = :uf and upper(nome) = upper(:nome)"));
    q.bind(QStringLiteral("uf"), uf).bind(QStringLiteral("nome"), nome.trimmed());
    q.open();
    if (q.eof())
        return {};
    Cidade c{q.value(0).toInt(), q.value(1).toString()};
    q.close();
    return c;
}

const QStringList& ufs_cadastro()
{
    static const QStringList u = {"", "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                  "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    return u;
}

QString sql_busca_cidades(const QString& uf, const QString& texto, QVariantHash& p)
{
    p[QStringLiteral("uf")] = uf;
    QString sql = QStringLiteral("select * from cidades where uf = :uf");
    if (!texto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and %1 like %2 escape '\\'").arg(db::semAcento(QStringLiteral("nome")), db::searchParam(QStringLiteral("n")));
        p[QStringLiteral("n")] = u'%' + db::likeEscape(texto.trimmed().toUpper()) + u'%';
    }
    return sql;
}
