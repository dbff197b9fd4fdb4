#include "registries/grupos/grupos.h"

#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

namespace {
std::vector<db::Row> linhas(db::Database& db, const QString& sql, int empresa, QStringList& colunas)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

QString numero(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Blanks around a typed code do not count; an empty one is numbered.
bool semCodigo(const db::Record& r)
{
    return r.value(QStringLiteral("COD")).toString().trimmed().isEmpty();
}

QString nome_principal(db::Database& db, int empresa, const QString& cod)
{
    return db::scalar(db, QStringLiteral("select first 1 grupo from grupos where subgrupo = 'nao' and empresa = :pempresa and cod = :cod"),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("cod"), cod}})
        .toString();
}

// Another group (or subgroup, by `subgrupo` "nao" or "sim") of the company has the code.
bool codigo_em_uso(db::Database& db, int empresa, const QString& subgrupo, const QString& cod, const QVariant& id)
{
    return db::scalar(db,
                      QStringLiteral("select count(idgrupo) from grupos where empresa = :pempresa and subgrupo = :sub"
                                     " and trim(cod) = :cod and idgrupo is distinct from :id"),
                      {{QStringLiteral("pempresa"), empresa},
                       {QStringLiteral("sub"), subgrupo},
                       {QStringLiteral("cod"), cod.trimmed()},
                       {QStringLiteral("id"), id.isValid() && !id.isNull() ? id : QVariant(QMetaType::fromType<int>())}})
               .toInt()
           > 0;
}

// Saves a group or subgroup whose code no other of its kind in the company has.
void posta(db::Database& db, db::Record& r, int empresa)
{
    const QString cod = r.value(QStringLiteral("COD")).toString().trimmed();
    if (codigo_em_uso(db, empresa, r.value(QStringLiteral("SUBGRUPO")).toString(), cod, r.isNew() ? QVariant() : r.id()))
        throw db::Error(QStringLiteral("O código %1 já é usado por outro %2 desta empresa.")
                            .arg(cod, r.value(QStringLiteral("SUBGRUPO")).toString() == u"sim" ? QStringLiteral("subgrupo")
                                                                                               : QStringLiteral("grupo")));
    r.post();
}

QString busca(const QString& filtro, const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select * from grupos where empresa = :pempresa") + filtro;
    if (!texto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and %1 like :texto escape '\\'").arg(db::semAcento(QStringLiteral("grupo")));
        p[QStringLiteral("texto")] = u'%' + db::likeEscape(texto.trimmed().toUpper()) + u'%';
    }
    return sql;
}
} // namespace

std::vector<db::Row> grupos(db::Database& db, int empresa, QStringList& colunas)
{
    return linhas(db, QStringLiteral("select * from grupos where subgrupo = 'nao' and empresa = :pempresa order by grupo"), empresa, colunas);
}

std::vector<db::Row> subgrupos(db::Database& db, int empresa, QStringList& colunas)
{
    return linhas(db, QStringLiteral("select * from grupos where subgrupo = 'sim' and empresa = :pempresa order by principal, grupo"),
                  empresa, colunas);
}

std::vector<GrupoPrincipal> grupos_principais(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select cod, grupo from grupos where subgrupo = 'nao' and empresa = :pempresa order by grupo"));
    q.bind(QStringLiteral("pempresa"), empresa);
    std::vector<GrupoPrincipal> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString proximo_codigo_grupo(db::Database& db, int empresa)
{
    qint64 n = db::scalar(db, QStringLiteral("select count(idgrupo) as tot from grupos where subgrupo = 'nao' and empresa = :pempresa"),
                          {{QStringLiteral("pempresa"), empresa}})
                   .toLongLong();
    // a deleted group leaves the count behind a code still in use
    while (codigo_em_uso(db, empresa, QStringLiteral("nao"), numero(n + 1), QVariant()))
        ++n;
    return numero(n + 1);
}

QString proximo_codigo_subgrupo(db::Database& db, int empresa, const QString& principalcod)
{
    qint64 n = db::scalar(db, QStringLiteral("select count(idgrupo) as tot from grupos where subgrupo = 'sim' and empresa = :pempresa"
                                             " and principalcod = :principal"),
                          {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("principal"), principalcod}})
                   .toLongLong();
    while (codigo_em_uso(db, empresa, QStringLiteral("sim"), principalcod + u'.' + numero(n + 1), QVariant()))
        ++n;
    return principalcod + u'.' + numero(n + 1);
}

void grava_grupo(db::Database& db, db::Record& grupo, int empresa)
{
    db::emUnidade(db, [&] {
        grupo.setValue(QStringLiteral("SUBGRUPO"), QStringLiteral("nao"));
        grupo.setValue(QStringLiteral("EMPRESA"), empresa);
        if (semCodigo(grupo))
            grupo.setValue(QStringLiteral("COD"), proximo_codigo_grupo(db, empresa));
        posta(db, grupo, empresa);
    });
}

void grava_subgrupo(db::Database& db, db::Record& subgrupo, int empresa)
{
    db::emUnidade(db, [&] {
        const QString principal = subgrupo.value(QStringLiteral("PRINCIPALCOD")).toString();
        subgrupo.setValue(QStringLiteral("SUBGRUPO"), QStringLiteral("sim"));
        subgrupo.setValue(QStringLiteral("PRINCIPAL"), nome_principal(db, empresa, principal));
        subgrupo.setValue(QStringLiteral("EMPRESA"), empresa);
        if (semCodigo(subgrupo))
            subgrupo.setValue(QStringLiteral("COD"), proximo_codigo_subgrupo(db, empresa, principal));
        posta(db, subgrupo, empresa);
    });
}

void exclui_grupo(db::Database& db, db::Record& grupo)
{
    db::emUnidade(db, [&] { grupo.remove(); });
}

QString busca_grupos(int empresa, const QString& texto, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    return busca(QStringLiteral(" and subgrupo = 'nao'"), texto, p);
}

QString busca_subgrupos(int empresa, const QString& principalcod, const QString& texto, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    p[QStringLiteral("principal")] = principalcod;
    return busca(QStringLiteral(" and subgrupo = 'sim' and principalcod = :principal"), texto, p);
}

namespace {
std::optional<QString> primeiro_texto(db::Database& db, const QString& sql, const QVariantHash& p)
{
    db::Query q(db, sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString v = q.value(0).toString();
    q.close();
    return v;
}
} // namespace

std::optional<QString> nome_grupo(db::Database& db, int empresa, const QString& cod)
{
    return primeiro_texto(db, QStringLiteral("select grupo from grupos where subgrupo = 'nao' and empresa = :pempresa and cod = :cod"),
                          {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("cod"), cod}});
}

std::optional<QString> nome_subgrupo(db::Database& db, int empresa, const QString& cod, const QString& principalcod)
{
    return primeiro_texto(db,
                          QStringLiteral("select grupo from grupos where subgrupo = 'sim' and empresa = :pempresa and cod = :cod"
                                         " and principalcod = :principal"),
                          {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("cod"), cod}, {QStringLiteral("principal"), principalcod}});
}
