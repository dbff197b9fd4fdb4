/*
 * Reads a saved exchange and lays it out in two ways. le_troca_impressa gathers the exchange, its
 * sale, the client and the lines into one TrocaImpressa, and troca_a4 and cupom_troca turn that
 * value into a page or a receipt without touching the database. Missing sale or client rows are
 * left as empty maps, whose lookups print as blanks. Amounts pass through reais_troca, which works
 * on integer units.
 */
#include "sales/trocas/impressao_troca.h"

#include "core/documentos/linhas.h"
#include "core/impressos/impressos.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/textprint/TextPrinter.h"

namespace trocas {

namespace {

QString SI(const char* s) { return QString::fromUtf8(s); }

using textprint::fitCentre;
using textprint::plain;

// Stored amounts printed from their exact decimal, never through double arithmetic.
QString reais_troca(const Decimal& v, const QString& mascara = SI("R$ #,##0.00"))
{
    // The value is written with as many decimals as the mask has, and dropping the comma leaves
    // whole units: 12.5 with two decimals becomes "12,50", then 1250, which formatUnits lays out
    // with the same count.
    const int casas = report::maskDecimals(mascara);
    QString t = v.texto(casas);
    t.remove(u',');
    return report::formatUnits(t.toLongLong(), casas, mascara);
}

QString qtde_troca(const Decimal& q) { return q.curto(); }

// Returns an empty map when nothing matches, so callers test isEmpty or simply read blanks; at
// most one row is fetched.
QVariantMap uma_linha(db::Database& db, const QString& sql, const QVariantHash& p)
{
    const auto r = db::le_linhas(db, sql, p, 1);
    return r.empty() ? QVariantMap() : r.front();
}

QString data_troca(const QVariant& d, const QVariant& h)
{
    return d.toDate().toString(SI("dd/MM/yyyy")) + SI(" - ") + h.toString();
}

} // namespace

std::optional<TrocaImpressa> le_troca_impressa(db::Database& db, int empresa, const QVariant& idtroca)
{
    TrocaImpressa t;
    t.troca = uma_linha(db, SI("select * from troca where idtroca = :id and empresa = :pempresa"), {{SI("id"), idtroca}, {SI("pempresa"), empresa}});
    // Only a missing exchange stops the printout; the lookups that follow may come back empty.
    if (t.troca.isEmpty())
        return std::nullopt;
    // The exchange is tied to its sale by the order number, which repeats between companies unless
    // the company is also in the condition.
    t.venda = uma_linha(db, SI("select idvenda, nvenda, datavenda, horavenda, vendedor, idcliente, nomecli from vendas where nvenda = :n"
                              " and empresa = :pempresa"),
                        {{SI("n"), t.t("NVENDA")}, {SI("pempresa"), empresa}});
    // The client comes from the sale, not from the exchange, so without a sale or a client code
    // this query is skipped.
    const QString cod = t.venda.value(SI("IDCLIENTE")).toString();
    if (!cod.isEmpty())
        t.cliente = uma_linha(db, SI("select * from clientes where cod = :c and empresa = :pempresa"), {{SI("c"), cod}, {SI("pempresa"), empresa}});
    // Sorting by tipo puts "Entrada" before "Saída", and iditroca orders the lines within each.
    // The columns are read by position below, so the select list and the indexes 0 to 5 must
    // change together.
    db::Query q(db, SI("select tipo, nprod, descricao, qtde, valorprod, valortotal from itroca where idtroca = :id and empresa = :pempresa"
                      " order by tipo, iditroca"));
    q.bind(SI("id"), idtroca).bind(SI("pempresa"), empresa);
    q.open();
    for (; !q.eof(); q.next())
        t.itens.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), documentos::decimal(q.value(3)),
                           documentos::decimal(q.value(4)), documentos::decimal(q.value(5))});
    return t;
}

report::Printout troca_a4(const TrocaImpressa& t, int casas)
{
    using F = report::Printout::Field;
    // A column the client lacks, or a client not found, yields an empty string here.
    const auto c = [&t](const char* col) { return t.cliente.value(SI(col)).toString(); };
    report::Printout p;
    p.name = SI("Impressão de Troca");
    p.title = SI("TROCA / DEVOLUÇÃO");
    QString documentos;
    if (!c("CNPJCPF").isEmpty())
        documentos += SI("CPF/CNPJ: ") + c("CNPJCPF");
    if (!c("RG").isEmpty())
        documentos += SI(" RG:") + c("RG");
    if (!c("IE").isEmpty())
        documentos += SI(" IE:") + c("IE");
    // Without this test an absent client would print as a bare " - ".
    const QString cliente = t.cliente.isEmpty() ? QString() : c("COD") + SI(" - ") + c("RAZAO");
    p.fields = {
        {F{SI("Código da Troca:"), t.t("NTROCA"), 62}, F{SI("Data:"), data_troca(t.troca.value(SI("DATA")), t.troca.value(SI("HORA"))), 62},
         F{SI("Responsável:"), t.t("VENDEDOR")}},
        {F{SI("Código da Venda:"), t.t("NVENDA"), 62},
         F{SI("Data:"), data_troca(t.venda.value(SI("DATAVENDA")), t.venda.value(SI("HORAVENDA"))), 62},
         F{SI("Vendedor:"), t.venda.value(SI("VENDEDOR")).toString()}},
        {F{SI("Razão Social:"), cliente, 110}, F{{}, documentos}},
        {F{SI("Nome Fantasia:"), c("FANTASIA"), 110}, F{{}, SI("Fone: ") + c("FONE1") + u' ' + c("FONE2")}},
        {F{SI("Endereço:"), c("ENDERECO"), 95}, F{SI("Bairro:"), c("BAIRRO"), 55}, F{SI("CEP:"), c("CEP")}},
        {F{SI("Cidade:"), c("CIDADE"), 95}, F{SI("Estado:"), c("UF"), 25}, F{SI("Complemento:"), c("COMPLEMENTO")}},
    };
    // The unit price follows the product decimals in casas, while line totals and grand totals
    // keep the two decimals of the default mask.
    const QString mascara = impressos::mascara_preco(casas);
    p.lines.title = SI("ITENS");
    p.lines.columns = {{SI("Tipo"), 18}, {SI("Código"), 22}, {SI("Descrição"), 0}, {SI("Valor Unitário"), 28, Qt::AlignRight},
                       {SI("Quantidade"), 22, Qt::AlignHCenter}, {SI("Valor Total"), 28, Qt::AlignRight}};
    for (const ItemImpresso& i : t.itens)
        p.lines.rows.push_back({i.tipo, i.nprod, i.descricao, reais_troca(i.valorprod, mascara), qtde_troca(i.qtde),
                                reais_troca(i.valortotal)});
    const auto total = [&t](const char* col) { return reais_troca(documentos::decimal(t.troca.value(SI(col)))); };
    p.totals = {{SI("Total Entradas:"), total("TOTALDEV")}, {SI("Total Saídas:"), total("TOTALPEDIDO")}, {SI("Diferença:"), total("TOTALDIF"), true}};
    p.signatures = {{t.t("VENDEDOR"), SI("Assinatura do Emitente")}, {c("RAZAO"), SI("Assinatura do Cliente")}};
    return p;
}

textprint::Job cupom_troca(const TrocaImpressa& t, const QStringList& cab, int w, bool comCliente)
{
    // a roll without forms, as wide as the receipt
    textprint::Job j(w, 0);
    j.setTitle(SI("Cupom"));
    auto linha = [&j](const QString& s = {}) {
        j.print(0, s);
        j.endLine();
    };
    // A text wider than the roll may come back as several lines, each printed on its own. The
    // parameter t hides the exchange of the same name inside this lambda.
    auto centrada = [&](const QString& t) {
        for (const QString& l : textprint::fitCentreLines(t, w))
            linha(l);
    };
    // A negative width would not be a valid length for the string, so it is raised to 0.
    const QString sep(std::max(0, w), u'=');
    // QStringList::value gives an empty string past the end, so a heading with fewer than four
    // lines is accepted.
    for (int i = 0; i < 4; ++i)
        centrada(plain(cab.value(i)));
    linha(sep);
    centrada(SI("COMPROVANTE DE TROCA"));
    linha(SI("NUMERO: ") + t.t("NTROCA"));
    linha(SI("DATA: ") + data_troca(t.troca.value(SI("DATA")), t.troca.value(SI("HORA"))));
    if (comCliente)
        linha(SI("CLIENTE: ") + plain(t.venda.value(SI("NOMECLI")).toString()));
    linha(sep);
    linha(SI("CODIGO") + SI("    DESCRICAO"));
    // The division drops the remainder: with w = 48 the middle heading gets 22, and the values
    // printed further down get 23.
    textprint::printInShares(j, {{SI("QTDE"), 0}, {SI("VL UNITARIO"), (w - 3) / 2}, {SI("VL TOTAL"), 0}});
    j.endLine();
    linha(sep);
    // Each heading is paired with the tipo stored in the lines and is printed even when no line
    // matches. The comparison is exact, accent included, so a line with another tipo is left off
    // the coupon although the A4 page lists it.
    for (const auto& [titulo, tipo] : {std::pair{"ITENS DEVOLVIDOS", "Entrada"}, {"ITENS TROCADOS", "Saída"}}) {
        linha(SI(titulo));
        for (const ItemImpresso& i : t.itens) {
            if (i.tipo != SI(tipo))
                continue;
            linha(i.nprod + SI("    ") + plain(i.descricao));
            // This mask has no thousands separator, unlike the default one used for the A4 totals,
            // which keeps large amounts shorter on the narrow roll.
            textprint::printInShares(j, {{qtde_troca(i.qtde), 0}, {reais_troca(i.valorprod, SI("R$ 0.00")), (w - 2) / 2},
                                         {reais_troca(i.valortotal, SI("R$ 0.00")), 0}});
            j.endLine();
        }
    }
    linha(sep);
    linha(SI("TOTAL DIFERENCA: ") + reais_troca(documentos::decimal(t.troca.value(SI("TOTALDIF"))), SI("R$ 0.00")));
    linha(sep);
    linha();
    centrada(SI("AGRADECEMOS A PREFERENCIA"));
    centrada(SI("VOLTE SEMPRE"));
    // Nine empty lines feed the paper on past the closing text.
    for (int i = 0; i < 9; ++i)
        linha();
    return j;
}

} // namespace trocas
