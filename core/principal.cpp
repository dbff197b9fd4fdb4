#include "core/principal.h"

#include "platform/db/Query.h"

std::vector<ContaDoDia> contas_do_dia(db::Database& db, bool receber, int empresa, const QDate& hoje)
{
    const QString sql = receber
                            ? QStringLiteral("select idcontarec, grupo, cliente, datacad, datavencto, valor, especie from contasrec"
                                             " where situacao = 'a Receber' and datavencto <= :hoje and empresa = :pempresa")
                            : QStringLiteral("select idcontapag, grupo, fornecedor, datacad, datavencto, valor, especie from contaspag"
                                             " where situacao = 'a Pagar' and datavencto <= :hoje and empresa = :pempresa");
    db::Query q(db, sql);
    q.bind(QStringLiteral("hoje"), hoje).bind(QStringLiteral("pempresa"), empresa).open();
    std::vector<ContaDoDia> contas;
    for (const db::Row& r : q.fetchAll())
        contas.push_back({r[0].toInt(), r[1].toString(), r[2].toString(), r[3].toDate(), r[4].toDate(), r[5], r[6].toString()});
    return contas;
}

void abre_grupofin(db::Query& q, const QString& tipo, int empresa)
{
    q.close();
    q.setSql(QStringLiteral("select * from grupofin where tipo = :tipo and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo).bind(QStringLiteral("pempresa"), empresa);
    q.open();
}

QStringList descricoes_grupofin(db::Database& db, int empresa, const QString& tipo)
{
    db::Query q(db);
    abre_grupofin(q, tipo, empresa);
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.value(QStringLiteral("DESCRICAO")).toString();
    return r;
}
