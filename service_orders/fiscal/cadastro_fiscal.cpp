/*
 * Looks up one product, service or client by company and code, and inserts one line of a draft.
 * Each reader binds its keys, fetches at most one row and copies the columns by position into a
 * plain struct. The writer takes its column list from the keys of the map it is given, so a map
 * from linha_produto or linha_servico goes in without a second list to keep in step.
 */
#include "service_orders/fiscal/cadastro_fiscal.h"

#include "core/documentos/linhas.h"
#include "platform/db/Query.h"

namespace fiscal {

namespace {

QString SC(const char* s) { return QString::fromUtf8(s); }

using documentos::decimal;

} // namespace

std::optional<ProdutoFiscal> le_produto(db::Database& db, int empresa, const QString& nprod)
{
    // The values are read back by index, so a column added in the middle shifts every index after
    // it; add new ones at the end.
    db::Query q(db, SC("select first 1 ncmsh, cest, unvenda, codbarras, origem, csticms, icms, bcicms, cstipi, cnpjprod, ipi,"
                      " cstpis, aliq_pis, cstcofins, aliq_cofins, descricao, descricaogeral, cfopestado, cfopforaestado, pesob, pesol"
                      " from produtos where empresa = :e and nprod = :n"));
    q.bind(SC("e"), empresa).bind(SC("n"), nprod);
    q.open();
    if (q.eof())
        return std::nullopt;
    ProdutoFiscal p;
    p.ncm = q.value(0).toString();
    p.cest = q.value(1).toString();
    p.unvenda = q.value(2).toString();
    p.codbarras = q.value(3).toString();
    p.origem = q.value(4).toString();
    p.csticms = q.value(5).toString();
    p.icms = decimal(q.value(6));
    p.bcicms = decimal(q.value(7));
    p.cstipi = q.value(8).toString();
    p.cnpjprod = q.value(9).toString();
    p.ipi = decimal(q.value(10));
    p.cstpis = q.value(11).toString();
    p.aliqPis = decimal(q.value(12));
    p.cstcofins = q.value(13).toString();
    p.aliqCofins = decimal(q.value(14));
    p.descricao = q.value(15).toString();
    p.descricaogeral = q.value(16).toString();
    p.cfopestado = q.value(17).toString();
    p.cfopforaestado = q.value(18).toString();
    p.pesob = decimal(q.value(19));
    p.pesol = decimal(q.value(20));
    return p;
}

std::optional<ServicoFiscal> le_servico(db::Database& db, int empresa, const QString& nservico)
{
    db::Query q(db, SC("select first 1 ncm, unidade, coditem, tributacao, aliqiss, bciss from servicos where empresa = :e and nservico = :n"));
    q.bind(SC("e"), empresa).bind(SC("n"), nservico);
    q.open();
    if (q.eof())
        return std::nullopt;
    // Filled by position: this order must follow both the select and the fields of ServicoFiscal.
    // Swapping the two decimals would still compile.
    return ServicoFiscal{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         decimal(q.value(4)), decimal(q.value(5))};
}

DestinatarioFiscal le_destinatario(db::Database& db, int empresa, const QString& codcli)
{
    db::Query q(db, SC("select first 1 tipo, pjur_tipoempresa, uf from clientes where empresa = :pempresa and cod = :c"));
    q.bind(SC("pempresa"), empresa).bind(SC("c"), codcli);
    q.open();
    // Unlike the other two readers, a missing client gives empty fields and not nullopt;
    // csosn_simples then answers "102".
    if (q.eof())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed()};
}

void grava_linha(db::Database& db, const QString& tabela, const QVariant& idnf, int empresa, const QVariantMap& l)
{
    // Any name other than exactly NFPROD gets the NFSERV key, so a third table needs its own case
    // here.
    const QString id = tabela == u"NFPROD" ? SC("IDNFPROD") : SC("IDNFSERV");
    QStringList cols{id, SC("IDNF"), SC("EMPRESA")}, valores{SC("next value for GEN_%1_ID").arg(tabela), SC(":IDNF"), SC(":EMPRESA")};
    for (auto it = l.begin(); it != l.end(); ++it) {
        // A column name cannot be a bound parameter, so it is checked before entering the text,
        // while its value is bound under the same name. The map must not hold IDNF, EMPRESA or the
        // key column, or they would be listed twice.
        cols << db::checkIdentifier(it.key());
        valores << u':' + it.key();
    }
    db::Query q(db, SC("insert into %1 (%2) values (%3)").arg(db::checkIdentifier(tabela), cols.join(u','), valores.join(u',')));
    q.bind(SC("IDNF"), idnf).bind(SC("EMPRESA"), empresa);
    for (auto it = l.begin(); it != l.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

} // namespace fiscal
