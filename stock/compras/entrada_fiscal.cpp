/*
 * Reads an order's fiscal header and items, refills them from an invoice, edits or clears their
 * tax fields and saves the header with a check against other terminals. Item changes are written
 * at once, each call in its own unit, while header values and the order's invoice columns change
 * only in the caller's `cab` and `nf` until grava_entrada. The caller therefore holds two sets,
 * the values as read (`lida`, `nfLida`) and the values as edited, and grava_entrada compares both
 * with what is stored. le_entrada has to run first, because the id it returns, valid or not,
 * decides between insert and update.
 */
#include "stock/compras/entrada_fiscal.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/compras/comum_compras.h"
#include "stock/compras/nfe_compras.h"

#include <QRegularExpression>

namespace compras {

using namespace detalhe;

// Positions matter: recarrega uses the invoice's indPag, 0 to 2, as the index, so 1 picks "2 -
// Pagamento à prazo". The whole text is what goes into FORMAPAGTO.
const QStringList& formas_pagto_nf()
{
    static const QStringList f = {S("1 - Pagamento à vista"), S("2 - Pagamento à prazo"), S("3 - Outros")};
    return f;
}

// grava_entrada builds its select from this list and reads the result by position; the same names
// are the keys of the `nf` maps and the parameter names of the update.
const QStringList& colunas_nf()
{
    static const QStringList c = {S("NFENTRADA"), S("NFSERIE"), S("NFMODELO"), S("NFDATA"), S("NFCHAVE")};
    return c;
}

namespace {

// entrada_de reads these by position, so the two change together. le_entrada and grava_entrada
// both select this list, which makes the row compared under the lock cover the same fields as the
// one first read.
const char* const kColunasEntrada = "idnotafiscalent, datasaida, formapagto, baseicms, icms, basest, pis, cofins";

// Expects `q` to stand on a row. A null date or text comes back as an invalid date or an empty
// string, and grava_entrada writes those as null again, so an untouched entry still equals its
// stored row.
EntradaFiscal entrada_de(db::Query& q)
{
    EntradaFiscal e;
    e.id = q.value(0);
    e.datasaida = q.value(1).toDate();
    e.formapagto = q.value(2).toString();
    e.baseicms = decimal(q.value(3));
    e.icms = decimal(q.value(4));
    e.basest = decimal(q.value(5));
    e.pis = decimal(q.value(6));
    e.cofins = decimal(q.value(7));
    return e;
}

// Empty and null alike.
bool mesmo_nf(const QVariant& a, const QVariant& b)
{
    // When either side is empty they match only if both are: null and "" match, "" and "1" do not.
    // Otherwise the texts are compared, so a series held as the text "1" matches a column that
    // returns the number 1.
    const bool va = a.isNull() || a.toString().isEmpty(), vb = b.isNull() || b.toString().isEmpty();
    return va || vb ? va == vb : a.toString() == b.toString();
}

} // namespace

// Keep an unedited copy of the result: grava_entrada takes it as `lida`, and an invalid id there
// says that no entry existed when the dialog read it.
EntradaFiscal le_entrada(db::Database& db, int empresa, const QString& ncompra)
{
    db::Query q(db, S("select first 1 %1 from notafiscalent where ncompra = :n and empresa = :e").arg(QLatin1String(kColunasEntrada)));
    q.bind(S("n"), ncompra).bind(S("e"), empresa).open();
    if (q.eof())
        return EntradaFiscal();
    return entrada_de(q);
}

std::vector<ItemFiscal> itens_fiscais(db::Database& db, int empresa, const QString& ncompra)
{
    std::vector<ItemFiscal> r;
    // The join finds the order line by supplier code, quantity and total, not by a line id. If the
    // line's quantity is edited from 10 to 12, the item leaves this list, yet zera_icms and
    // altera_itens without an id still reach it.
    db::Query q(db, S("select i.nprod, i.descricao, p.nprodforne, p.cst_icms, p.cfop, p.cst_ipi, p.cst_pis, p.cst_cofins,"
                      " p.cfopent, p.idnotafiscalentprod, p.vl_bc_icms, p.vl_icms, p.vl_bc_icms_st, p.vl_icms_st"
                      " from notafiscalentprod p inner join icompra i on i.ncompra = p.ncompra and i.empresa = p.empresa"
                      " and i.codforne = p.nprodforne and i.qtde = p.qtde and i.valortotal = p.vlitem"
                      " where p.ncompra = :n and p.empresa = :e order by p.idnotafiscalentprod"));
    q.bind(S("n"), ncompra).bind(S("e"), empresa).open();
    for (; !q.eof(); q.next()) {
        // The indexes below follow the select list; a column inserted in its middle shifts each
        // one after it.
        ItemFiscal i;
        i.nprod = q.value(0).toString();
        i.descricao = q.value(1).toString();
        i.nprodforne = q.value(2).toString();
        i.cst_icms = q.value(3).toString();
        i.cfop = q.value(4).toString();
        i.cst_ipi = q.value(5).toString();
        i.cst_pis = q.value(6).toString();
        i.cst_cofins = q.value(7).toString();
        i.cfopent = q.value(8).toString();
        i.id = q.value(9);
        i.vl_bc_icms = decimal(q.value(10));
        i.vl_icms = decimal(q.value(11));
        i.vl_bc_icms_st = decimal(q.value(12));
        i.vl_icms_st = decimal(q.value(13));
        r.push_back(i);
    }
    return r;
}

// Delete and inserts share one unit, so an insert that fails does not leave the order with half of
// its items. `cab` and `nf` are filled only after that unit has ended, so an error thrown in it
// leaves them as they were. `cab.id` is not touched: an existing header stays an update.
void recarrega(db::Database& db, int empresa, const QString& ncompra, const nfe::Nota& n, EntradaFiscal& cab, QVariantMap& nf)
{
    db::emUnidade(db, [&] {
        db::execute(db, S("delete from notafiscalentprod where ncompra = :n and empresa = :e"), {{S("n"), ncompra}, {S("e"), empresa}});
        db::Query ins(db, S("insert into notafiscalentprod (idnotafiscalentprod, ncompra, empresa, nprodforne, qtde, vlitem, vl_desc,"
                            " cfop, cfopent, cst_icms, vl_bc_icms, aliq_icms, vl_icms, vl_bc_icms_st, aliq_st, vl_icms_st, cst_ipi,"
                            " vl_bc_ipi, aliq_ipi, vl_ipi, cst_pis, vl_bc_pis, aliq_pis_perc, quant_bc_pis, aliq_pis_r, vl_pis,"
                            " cst_cofins, vl_bc_cofins, aliq_cofins_perc, quant_bc_cofins, aliq_cofins_r, vl_cofins) values"
                            " (gen_id(gen_notafiscalentprod_id, 1), :n, :e, :cprod, :qtde, :vlitem, :vdesc, :cfop, :cfopent, :csticms,"
                            " :bcicms, :picms, :vicms, :bcst, :pst, :vst, :cstipi, :bcipi, :pipi, :vipi, :cstpis, :bcpis, :ppis, 0, 0,"
                            " :vpis, :cstcofins, :bccofins, :pcofins, 0, 0, :vcofins)"));
        for (const nfe::Item& it : n.itens) {
            // cut as the import cuts it, so the item still meets its order line
            const QString cfop = it.cfop.left(5);
            ins.bind(S("n"), ncompra).bind(S("e"), empresa).bind(S("cprod"), it.cProd.trimmed().left(30));
            ins.bind(S("qtde"), coluna(it.qCom)).bind(S("vlitem"), coluna(it.vProd)).bind(S("vdesc"), coluna(it.vDesc));
            // CFOPENT is derived from the CFOP already cut to five characters, so both columns
            // start from the same text. altera_itens can replace it later.
            ins.bind(S("cfop"), cfop).bind(S("cfopent"), cfop_entrada(cfop)).bind(S("csticms"), it.icms.cst.left(5));
            ins.bind(S("bcicms"), coluna(it.icms.vBC)).bind(S("picms"), coluna(it.icms.pICMS)).bind(S("vicms"), coluna(it.icms.vICMS));
            ins.bind(S("bcst"), coluna(it.icms.vBCST)).bind(S("pst"), coluna(it.icms.pICMSST)).bind(S("vst"), coluna(it.icms.vICMSST));
            ins.bind(S("cstipi"), it.ipi.cst.left(5)).bind(S("bcipi"), coluna(it.ipi.vBC)).bind(S("pipi"), coluna(it.ipi.pIPI));
            ins.bind(S("vipi"), coluna(it.ipi.vIPI));
            ins.bind(S("cstpis"), it.pis.cst.left(5)).bind(S("bcpis"), coluna(it.pis.vBC)).bind(S("ppis"), coluna(it.pis.aliquota));
            ins.bind(S("vpis"), coluna(it.pis.valor));
            ins.bind(S("cstcofins"), it.cofins.cst.left(5)).bind(S("bccofins"), coluna(it.cofins.vBC));
            ins.bind(S("pcofins"), coluna(it.cofins.aliquota)).bind(S("vcofins"), coluna(it.cofins.valor));
            ins.exec();
        }
    });
    // Padded to at least six digits and never cut: 1234 becomes "001234", while 1234567 stays
    // whole.
    nf[S("NFENTRADA")] = QString::number(n.nNF).rightJustified(6, u'0');
    nf[S("NFSERIE")] = QString::number(n.serie);
    nf[S("NFMODELO")] = QString::number(n.modelo);
    // An invalid date becomes a null variant, which mesmo_nf treats as empty when the column is
    // compared.
    nf[S("NFDATA")] = n.emissao.isValid() ? QVariant(n.emissao) : QVariant();
    nf[S("NFCHAVE")] = n.chave;
    cab.datasaida = n.saida;
    // An absent indPag, or one outside 0 to 2, keeps the present payment text; the range test also
    // keeps at() within the list.
    if (n.indPag && *n.indPag >= 0 && *n.indPag <= 2)
        cab.formapagto = formas_pagto_nf().at(*n.indPag);
    cab.baseicms = n.totais.vBC;
    cab.icms = n.totais.vICMS;
    cab.basest = n.totais.vBCST;
    cab.pis = n.totais.vPIS;
    cab.cofins = n.totais.vCOFINS;
}

QString altera_itens(db::Database& db, int empresa, const QString& ncompra, const QVariant& id, const AlteracaoItens& a)
{
    static const QRegularExpression quatro(S("^\\d{4}$"));
    // Tested as typed, before any trimming and before any SQL. An empty CFOP passes and is left
    // out of the update.
    if (!a.cfopent.isEmpty() && !quatro.match(a.cfopent).hasMatch())
        return S("Informe o CFOP de entrada com 4 dígitos.");
    // the columns come from this fixed list; only the values are the user's
    const std::pair<const char*, const QString*> campos[] = {{"CFOPENT", &a.cfopent}, {"CST_IPI", &a.cst_ipi},
                                                             {"CST_PIS", &a.cst_pis}, {"CST_COFINS", &a.cst_cofins},
                                                             {"CST_ICMS", &a.cst_icms}};
    // With cfopent "1102" and cst_pis "50" the statement becomes "set CFOPENT = :CFOPENT, CST_PIS
    // = :CST_PIS, ncompra = ncompra". Blank fields add neither a column nor a parameter, so the
    // items keep those values.
    QString sql = S("update notafiscalentprod set");
    QVariantHash p;
    for (const auto& [col, valor] : campos)
        if (!valor->trimmed().isEmpty()) {
            sql += u' ' + QString::fromLatin1(col) + S(" = :") + QString::fromLatin1(col) + u',';
            p.insert(QString::fromLatin1(col), valor->trimmed().left(5));
        }
    // Assigning the column to itself closes the list after the last comma and keeps the statement
    // valid when all the fields are blank.
    sql += S(" ncompra = ncompra");
    // An invalid id means the whole order. With an id, the order and company stay in the
    // condition, so an id from another order changes nothing.
    if (id.isValid()) {
        sql += S(" where idnotafiscalentprod = :id and ncompra = :n and empresa = :e");
        p.insert(S("id"), id);
    } else {
        sql += S(" where ncompra = :n and empresa = :e");
    }
    p.insert(S("n"), ncompra);
    p.insert(S("e"), empresa);
    db::emUnidade(db, [&] { db::execute(db, sql, p); });
    return {};
}

void zera_icms(db::Database& db, int empresa, const QString& ncompra, EntradaFiscal& cab)
{
    db::emUnidade(db, [&] {
        db::execute(db, S("update notafiscalentprod set vl_bc_icms = 0, vl_icms = 0, vl_bc_icms_st = 0, vl_icms_st = 0,"
                          " aliq_icms = 0, aliq_st = 0 where ncompra = :n and empresa = :e"),
                    {{S("n"), ncompra}, {S("e"), empresa}});
    });
    // Only in memory: the stored header keeps its amounts until grava_entrada, although the items
    // are already written.
    cab.baseicms = Decimal();
    cab.icms = Decimal();
}

void grava_entrada(db::Database& db, int empresa, const QString& ncompra, const QVariant& idcompra, EntradaFiscal& cab,
                   const EntradaFiscal& lida, const QVariantMap& nf, const QVariantMap& nfLida)
{
    if (ncompra.trimmed().isEmpty())
        throw db::Error(S("Grave o pedido de compra antes de informar a nota fiscal de entrada."));
    const QString alterada = S("A nota fiscal de entrada do pedido %1 foi alterada em outro terminal. Nada foi gravado: feche a nota "
                               "fiscal e abra-a novamente.")
                                 .arg(ncompra);
    // The order's row is locked before the fiscal entry is looked at, so two terminals saving the
    // same order run one after the other, and the second sees what the first stored.
    db::emUnidade(db, [&] {
        // the order's row, held to the end: one entry per order, and its invoice columns as read
        db::Query c(db, S("select %1 from compras where idcompra = :id with lock").arg(colunas_nf().join(u',')));
        c.bind(S("id"), idcompra).open();
        if (c.eof())
            throw db::Error(S("O pedido %1 foi excluído em outro terminal. Nada foi gravado.").arg(ncompra));
        QStringList mudadas;
        for (int i = 0; i < colunas_nf().size(); ++i) {
            const QString& col = colunas_nf().at(i);
            if (mesmo_nf(nf.value(col), nfLida.value(col)))
                continue; // not changed here: another terminal's value stays
            const QVariant agora = c.value(i);
            // Three values meet here. Read "000120" and edited to "000125": a stored "000120" is
            // overwritten, a stored "000125" is already the wanted value, and a stored "000130"
            // stops the save.
            if (!mesmo_nf(agora, nfLida.value(col)) && !mesmo_nf(agora, nf.value(col)))
                throw db::Error(S("O pedido %1 foi alterado em outro terminal. Nada foi gravado: feche o pedido e abra-o novamente.")
                                    .arg(ncompra));
            mudadas << col;
        }
        c.close();

        QVariant id = lida.id;
        if (!lida.id.isValid()) {
            // No entry existed at reading time, so one found now was saved by another terminal;
            // inserting would give the order a second header.
            if (db::scalar(db, S("select count(*) from notafiscalent where ncompra = :n and empresa = :e"),
                           {{S("n"), ncompra}, {S("e"), empresa}})
                    .toInt() > 0)
                throw db::Error(alterada);
            id = db::nextId(db, S("GEN_NOTAFISCALENT_ID"));
        } else {
            db::Query q(db, S("select %1 from notafiscalent where idnotafiscalent = :id with lock").arg(QLatin1String(kColunasEntrada)));
            q.bind(S("id"), lida.id).open();
            if (q.eof())
                throw db::Error(S("A nota fiscal de entrada do pedido %1 foi excluída em outro terminal. Nada foi gravado.").arg(ncompra));
            EntradaFiscal agora = entrada_de(q);
            // The row was selected by this id, so copying it over keeps a difference in the
            // variant's type from counting as a change; the comparison then rests on the other
            // fields.
            agora.id = lida.id;
            if (!(agora == lida))
                throw db::Error(alterada);
        }
        const bool novo = !lida.id.isValid();
        EntradaFiscal escrita = cab;
        escrita.id = id;
        // An unchanged header is not rewritten, but it has still been checked against the stored
        // row above.
        if (novo || !(escrita == lida)) {
            const QString sql = novo ? S("insert into notafiscalent (idnotafiscalent, empresa, ncompra, datasaida, formapagto, baseicms,"
                                         " icms, basest, pis, cofins) values (:id, :e, :n, :saida, :forma, :bicms, :icms, :bst, :pis,"
                                         " :cofins)")
                                     : S("update notafiscalent set datasaida = :saida, formapagto = :forma, baseicms = :bicms,"
                                         " icms = :icms, basest = :bst, pis = :pis, cofins = :cofins where idnotafiscalent = :id");
            db::execute(db, sql,
                        {{S("id"), id}, {S("e"), empresa}, {S("n"), ncompra},
                         {S("saida"), cab.datasaida.isValid() ? QVariant(cab.datasaida) : QVariant()},
                         {S("forma"), cab.formapagto.isEmpty() ? QVariant() : QVariant(cab.formapagto)},
                         {S("bicms"), coluna(cab.baseicms)}, {S("icms"), cab.icms.texto(2).replace(u',', u'.')},
                         {S("bst"), cab.basest.texto(2).replace(u',', u'.')}, {S("pis"), cab.pis.texto(2).replace(u',', u'.')},
                         {S("cofins"), coluna(cab.cofins)}});
        }
        if (!mudadas.isEmpty()) {
            QStringList sets;
            for (const QString& col : mudadas)
                sets << S("%1 = :%1").arg(col);
            db::Query q(db, S("update compras set %1 where idcompra = :id").arg(sets.join(u',')));
            for (const QString& col : mudadas)
                q.bind(col, nf.value(col));
            q.bind(S("id"), idcompra);
            q.exec();
        }
        // Set last, so an error in a statement above leaves a new entry without an id and the next
        // attempt is again an insert.
        cab.id = id;
    });
}

} // namespace compras
