/*
 * Loads one stored sale into a Venda and lays it out for printing: a full-page order, a packing
 * list or delivery receipt, an 80-column text order and a narrow coupon. le_venda does the
 * database reads of the sale; the layouts receive the finished Venda and no database, so what the
 * reading left empty prints empty. Settings travel apart from it in Config, which Config::atual
 * fills. Header and client columns are looked up by upper-case name, while items and plan are
 * printed in the order their queries gave. The page layouts fill a report::Printout, and the text
 * ones write line by line to a textprint::Job.
 */
#include "sales/pedidos/relvenda.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/impressos/impressos.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"

namespace relvenda {

namespace {

using textprint::fitCentre;
using textprint::fitRight;
using textprint::plain;

// Defined after the includes so that the short name cannot touch the headers, and undefined at the
// end. It takes string literals only, not variables.
#define S QStringLiteral

// Copies the current row into a map. The keys are forced to upper case because v, valor and c look
// columns up that way, and QVariantMap compares keys by case. The query must be open and on a row.
QVariantMap linha(const db::Query& q)
{
    QVariantMap m;
    for (int i = 0; i < q.columnCount(); ++i)
        m.insert(q.columns()[i].toUpper(), q.value(i));
    return m;
}

QString dinheiro(double v, const QString& mascara = S("R$ #,##0.00")) { return report::formatNumber(v, mascara); }
// Amounts in Centavos go over as their units with a scale of 2, without passing through a double
// here; the plan's instalments take this overload.
QString dinheiro(money::Centavos v, const QString& mascara = S("R$ #,##0.00")) { return report::formatUnits(v.valor(), 2, mascara); }

// The description with the remark, as each layout joins them.
QString descricao(const Item& i, const QString& juncao)
{
    return i.obs.isEmpty() ? i.descricao : i.descricao + juncao + i.obs;
}

// "[5,00 %] R$ 10,00" when there is an amount, the amount alone otherwise. The amount is what the
// order keeps when its lines change, so the share shown is the amount's share of the sub-total.
QString com_percentual(double valor, double subtotal)
{
    const QString v = dinheiro(valor);
    if (valor == 0)
        return v;
    // A zero sub-total gives 0 % instead of a division by zero. Otherwise the share is computed
    // here: 10 on a sub-total of 200 is 10 / 200 * 100 = 5.
    const double percentual = subtotal == 0 ? 0 : valor / subtotal * 100;
    return u'[' + report::formatNumber(percentual, S("0.00 %")) + S("] ") + v;
}

// An empty value drops the label too, so an order without a buyer or technician shows no bare
// "Comprador: " or "Técnico: ".
QString prefixado(const QString& rotulo, const QString& valor) { return valor.isEmpty() ? QString() : rotulo + valor; }

} // namespace

// A column that is missing or null reads as empty text here and as 0 in valor. The layouts'
// "isEmpty" and "!= 0" tests therefore skip absent columns as well as blank ones.
QString Venda::v(const char* coluna) const { return venda.value(QString::fromLatin1(coluna)).toString(); }
double Venda::valor(const char* coluna) const { return venda.value(QString::fromLatin1(coluna)).toDouble(); }
QString Venda::c(const char* coluna) const { return cliente.value(QString::fromLatin1(coluna)).toString(); }

// Gives nothing only when no sale of this company has the id. A missing client, item, plan or
// carrier does not fail the reading: that part of the result stays empty.
std::optional<Venda> le_venda(db::Database& db, int empresa, const QVariant& idvenda)
{
    Venda r;
    {
        db::Query q(db, S("select * from vendas where idvenda = :id and empresa = :empresa"));
        q.bind(S("id"), idvenda).bind(S("empresa"), empresa);
        q.open();
        if (q.eof())
            return std::nullopt;
        r.venda = linha(q);
    }
    // Items and plan hang on the order's number together with the company, not on idvenda, so the
    // number is taken from the row just read.
    const QString nvenda = r.v("NVENDA");
    // IDCLIENTE is matched against the client's code, COD. When no client is found the map stays
    // empty, and the layouts test for that before joining code and name.
    if (!r.v("IDCLIENTE").isEmpty()) {
        db::Query q(db, S("select * from clientes where cod = :cod and empresa = :empresa"));
        q.bind(S("cod"), r.v("IDCLIENTE")).bind(S("empresa"), empresa);
        q.open();
        if (!q.eof())
            r.cliente = linha(q);
    }
    {
        // every line is listed, also two alike and a product gone from the catalogue
        db::Query q(db, S("select p.nprod, p.descricao, p.obs, p.qtde, p.valorprod, p.valortotal,"
                          " (select first 1 pr.unvenda from produtos pr where pr.nprod = p.nprod and pr.empresa = p.empresa) unvenda,"
                          " 1 tipo, p.idivenda ordem"
                          " from ivendas p where p.nvenda = :nvenda and p.empresa = :empresa"
                          " union all"
                          " select s.nserv, s.descricao, s.obs, s.qtde, s.valorserv, s.valortotal, cast(null as varchar(3)), 2, s.idivendas2"
                          " from ivendas2 s where s.nvenda = :nvenda and s.empresa = :empresa"
                          " order by 8, 9"));
        // Both halves of the union share these two parameters. The sort on columns 8 and 9 puts
        // products (type 1) before services (type 2), each group by its own key. The unit comes
        // from a "first 1" subquery, not a join, so a repeated product code cannot double a line
        // and a missing one leaves the unit null. Both the sort and the reads below go by
        // position: a new column in the middle shifts them.
        q.bind(S("nvenda"), nvenda).bind(S("empresa"), empresa);
        for (q.open(); !q.eof(); q.next()) {
            Item i;
            i.nprod = q.value(0).toString();
            i.descricao = q.value(1).toString();
            i.obs = q.value(2).toString();
            i.qtde = q.value(3).toDouble();
            i.valorprod = q.value(4).toDouble();
            i.valortotal = q.value(5).toDouble();
            i.unvenda = q.value(6).toString();
            i.servico = q.value(7).toInt() == 2;
            r.itens.push_back(std::move(i));
        }
    }
    {
        db::Query q(db, S("select idfatvendas, parcela, formapagto, vencto, valor from fatvendas"
                          " where empresa = :empresa and nvenda = :nvenda order by idfatvendas"));
        q.bind(S("nvenda"), nvenda).bind(S("empresa"), empresa);
        // The row's key is read first but stored last in the Parcela; cupom looks at it to decide
        // whether to list the instalments.
        for (q.open(); !q.eof(); q.next())
            r.plano.push_back({q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(), documentos::decimal(q.value(4)).centavos(),
                               q.value(0)});
    }
    // The carrier is optional and is looked up by its id alone, without the company.
    const QVariant transp = r.venda.value(S("NF_TRANSP"));
    if (!transp.isNull() && transp.isValid())
        r.transportadora = db::scalar(db, S("select razaosocial from transportador where idtransportador = :id"),
                                      {{S("id"), transp}}).toString();
    return r;
}

Config Config::atual()
{
    Config c;
    c.cab = config::cabecalho();
    // Pads the heading to at least four lines, the number the text layouts print; a longer heading
    // is kept whole.
    while (c.cab.size() < 4)
        c.cab << QString();
    c.casas = config::casas_decimais_produto();
    c.termos = config::coluna(S("V_TERMOS"));
    c.timbrado = config::coluna(S("TIMB_VENDA")) == S("S");
    // A missing or non-numeric setting becomes 0, and cupom uses this number directly as its
    // width.
    c.colunas_cupom = config::coluna(S("V_MOD_CUPOMCOL")).toInt();
    return c;
}

// Date and time are stored in separate columns. With no valid date the first part is empty, but
// the separator and the time still appear.
QString data_hora(const Venda& v)
{
    return v.venda.value(S("DATAVENDA")).toDate().toString(S("dd/MM/yyyy")) + S(" - ") + v.v("HORAVENDA");
}

QString qtde_texto(double q)
{
    QString t = QString::number(q, 'g', 15);
    t.replace(u'.', u',');
    return t;
}

// With `duas` the page is a shorter one: the payment condition, the sub-total, the instalment
// table and the order's notes are left out. Without it they are all filled in.
report::Printout pedido_a4(const Venda& v, const Config& c, bool duas)
{
    using F = report::Printout::Field;
    report::Printout p;
    p.name = S("Pedido de Venda");
    p.title = S("PEDIDO DE VENDA");
    QString documentos;
    if (!v.c("CNPJCPF").isEmpty())
        documentos += S("CPF/CNPJ: ") + v.c("CNPJCPF");
    if (!v.c("RG").isEmpty())
        documentos += S(" RG:") + v.c("RG");
    if (!v.c("IE").isEmpty())
        documentos += S(" IE:") + v.c("IE");
    // Tested on the whole client map, since joining two empty columns would print a lone " - ".
    const QString cliente = v.cliente.isEmpty() ? QString() : v.c("COD") + S(" - ") + v.c("RAZAO");
    QString endereco = v.c("ENDERECO");
    if (!v.c("NUMERO").isEmpty())
        endereco += S(", ") + v.c("NUMERO");
    const QString forma = duas ? v.v("FORMAPAGTO") : v.v("FORMAPAGTO") + S(" - ") + v.v("CONDPAGTO");
    p.fields = {
        {F{S("Código da Venda:"), v.v("NVENDA"), 62}, F{S("Data:"), data_hora(v), 62}, F{{}, prefixado(S("Comprador: "), v.v("COMPRADOR"))}},
        {F{S("Vendedor:"), v.v("VENDEDOR"), 62}, F{{}, prefixado(S("Técnico: "), v.v("TECNICO")), 62}, F{S("Forma Pagto:"), forma}},
        {F{S("Razão Social:"), cliente, 110}, F{{}, documentos}},
        {F{S("Nome Fantasia:"), v.c("FANTASIA"), 110}, F{{}, S("Fone: ") + v.c("FONE1") + u' ' + v.c("FONE2")}},
        {F{S("Endereço:"), endereco, 95}, F{S("Bairro:"), v.c("BAIRRO"), 55}, F{S("CEP:"), v.c("CEP")}},
        {F{S("Cidade:"), v.c("CIDADE"), 95}, F{S("Estado:"), v.c("UF"), 25}, F{S("Complemento:"), v.c("COMPLEMENTO")}},
    };
    const QString mascara = impressos::mascara_preco(c.casas);
    p.lines.title = S("ITENS DO PEDIDO");
    p.lines.columns = {{S("Código"), 24}, {S("Descrição"), 0, Qt::AlignLeft, !duas}, {S("Valor Unitário"), 28, Qt::AlignRight},
                       {S("Quantidade"), 22, Qt::AlignHCenter}, {S("Valor Total"), 28, Qt::AlignRight}};
    for (const Item& i : v.itens) {
        // whole: a longer one goes on over another line of its row
        const QString d = duas ? descricao(i, S(" - ")) : descricao(i, S("  - "));
        p.lines.rows.push_back({i.nprod, d, report::formatNumber(i.valorprod, mascara), qtde_texto(i.qtde), dinheiro(i.valortotal)});
    }
    if (!duas)
        p.totals.push_back({S("Sub-Total:"), dinheiro(v.valor("TOTALSUB"))});
    // Discount and surcharge are listed even when zero, unlike freight. Both shares use the
    // sub-total as their base, not the sub-total less the discount: on 200 with a discount of 10,
    // a surcharge of 20 shows as 10 %, not as 20 over 190.
    p.totals.push_back({S("[-] Desconto:"), com_percentual(v.valor("TOTALDESC"), v.valor("TOTALSUB"))});
    p.totals.push_back({S("[+] Acréscimo:"), com_percentual(v.valor("TOTALACR"), v.valor("TOTALSUB"))});
    if (v.valor("TOTALFRETE") != 0)
        p.totals.push_back({S("Valor Frete:"), dinheiro(v.valor("TOTALFRETE"))});
    p.totals.push_back({S("Valor Total:"), dinheiro(v.valor("TOTALVENDA")), true});
    if (!duas) {
        p.plan.title = S("PARCELAMENTO / FORMAS DE PAGAMENTO");
        p.plan.columns = {{S("Parcela"), 25}, {S("Forma de Pagto"), 0}, {S("Vencimento"), 30}, {S("Valor"), 30, Qt::AlignRight}};
        for (const documentos::Parcela& f : v.plano)
            p.plan.rows.push_back({f.parcela, f.forma, f.vencto.toString(S("dd/MM/yyyy")), dinheiro(f.valor)});
        p.notes = v.v("ANOTA");
    }
    p.terms = c.termos;
    // The client's name here is the one stored on the order, so it prints even when the client's
    // record was not found.
    p.signatures = {{v.v("VENDEDOR"), S("Assinatura do Emitente")}, {v.v("NOMECLI"), S("Assinatura do Cliente")}};
    return p;
}

// Lists quantities without prices or totals. `recibo` changes the name and title, blanks the
// heading of the last column and adds the two signatures; the rest is common to both documents.
report::Printout romaneio(const Venda& v, bool recibo)
{
    using F = report::Printout::Field;
    report::Printout p;
    p.name = recibo ? S("Recibo de Entrega") : S("Romaneio");
    p.title = recibo ? S("RECIBO DE ENTREGA") : S("ROMANEIO");
    const QString cliente = v.cliente.isEmpty() ? QString() : v.c("COD") + S(" - ") + v.c("RAZAO");
    p.fields = {
        {F{S("Código da Venda:"), v.v("NVENDA"), 62}, F{S("Data:"), data_hora(v), 62}, F{{}, prefixado(S("Comprador: "), v.v("COMPRADOR"))}},
        {F{S("Razão Social:"), cliente}},
        {F{S("Nome Fantasia:"), v.c("FANTASIA")}},
        {F{S("Cidade:"), v.c("CIDADE"), 80}, F{S("Estado:"), v.c("UF"), 25}, F{S("Transportadora:"), v.transportadora}},
    };
    p.lines.title = S("ITENS DO PEDIDO");
    p.lines.columns = {{S("Código"), 24}, {S("Descrição"), 0, Qt::AlignLeft, true}, {S("Quantidade"), 24, Qt::AlignHCenter},
                       {recibo ? QString() : S("Observações / Lote"), 50}};
    // The fourth cell is empty on purpose: it matches the fourth column, so rows and headings keep
    // the same count.
    for (const Item& i : v.itens)
        p.lines.rows.push_back({i.nprod, descricao(i, S("  - ")), qtde_texto(i.qtde), QString()});
    p.notesLabel = S("Observações:");
    // Orders without a note get a single space, so the notes text is never empty in this document.
    p.notes = v.v("ANOTA").isEmpty() ? S(" ") : v.v("ANOTA");
    if (recibo)
        p.signatures = {{v.v("VENDEDOR"), S("Assinatura do Emitente")}, {v.v("NOMECLI"), S("Assinatura do Cliente")}};
    return p;
}

namespace {

// Writes one copy of the order and leaves the job open, so the caller can add a second copy. With
// up to eight items a copy takes 31 lines, and each further item adds one. The forms in
// pedido_texto are sized around that count, so a line added here must be weighed against them.
void bloco_texto(textprint::Job& j, const Venda& v, const Config& c)
{
    const QString traco(80, u'-');
    for (int i = 0; i < 4; ++i) {
        j.print(0, c.cab.value(i));
        j.endLine();
    }
    j.print(0, traco); j.endLine();
    j.print(0, fitCentre(S("PEDIDO DE VENDA"), 80)); j.endLine();
    j.print(0, traco); j.endLine();
    j.print(0, S("Código: ") + v.v("NVENDA"));
    j.print(50, S("Comprador: ") + v.v("COMPRADOR"));
    j.endLine();
    j.print(0, data_hora(v));
    j.print(20, S("Vendedor: ") + v.v("VENDEDOR"));
    j.print(50, S("Forma Pagto: ") + v.v("FORMAPAGTO"));
    j.endLine(2);
    // The third argument keeps a long text clear of the next field: 49 characters from column 0
    // end before column 50. The limits of 43, 64 and 44 below work the same way.
    j.print(0, S("Razão Social: ") + v.v("NOMECLI"), 49);
    j.print(50, S("CPF/CNPJ: ") + v.c("CNPJCPF"));
    j.endLine();
    j.print(0, S("Nome Fantasia: ") + v.c("FANTASIA"), 43);
    j.print(44, S("Fones: ") + v.c("FONE1") + u' ' + v.c("FONE2"));
    j.endLine();
    j.print(0, S("Endereço: ") + v.c("ENDERECO") + S(" - ") + v.c("BAIRRO"), 64);
    j.print(65, S("CEP: ") + v.c("CEP"));
    j.endLine();
    j.print(0, S("Cidade/UF: ") + v.c("CIDADE") + u'/' + v.c("UF"));
    j.print(50, S("Complemento: ") + v.c("COMPLEMENTO"));
    j.endLine();
    j.print(0, traco); j.endLine();
    j.print(0, S("Código"));
    j.print(10, S("Descrição"));
    j.print(55, S("Qtde"));
    j.print(60, fitRight(S("Unitário"), 10));
    j.print(70, fitRight(S("Total"), 10));
    j.endLine();
    j.print(0, traco); j.endLine();
    const QString preco = impressos::mascara_preco(c.casas, false);
    for (const Item& i : v.itens) {
        j.print(0, i.nprod);
        j.print(10, descricao(i, S(" - ")), 44);
        j.print(55, qtde_texto(i.qtde));
        // Unit price and total are each right-aligned in 10 columns, from 60 and from 70, which
        // ends the row exactly at the 80-column edge.
        j.print(60, fitRight(report::formatNumber(i.valorprod, preco), 10));
        j.print(70, fitRight(report::formatNumber(i.valortotal, S("#,##0.00")), 10));
        j.endLine();
    }
    // Fills the item area up to eight rows so that the totals and signatures stay at the same
    // height: three items are followed by five blank lines. With eight or more nothing is added.
    if (v.itens.size() < 8)
        j.endLine(int(8 - v.itens.size()));
    j.print(0, traco); j.endLine();
    if (v.valor("TOTALDESC") != 0)
        j.print(0, fitRight(S("Desconto ...: ") + dinheiro(v.valor("TOTALDESC")), 80));
    // Outside the condition, so an order without discount still uses up this row and the total
    // does not move up.
    j.endLine();
    j.print(0, fitRight(S("TOTAL ......: ") + dinheiro(v.valor("TOTALVENDA")), 80));
    j.endLine(2);
    j.print(5, QString(20, u'-'));
    j.print(30, QString(20, u'-'));
    j.endLine();
    j.print(5, fitCentre(c.cab.value(0), 20));
    j.print(30, S("      Cliente       "));
    j.endLine();
}

} // namespace

textprint::Job pedido_texto(const Venda& v, const Config& c, bool duas)
{
    textprint::Job j(80, duas ? 66 : 33);
    j.setTitle(S("Recibo"));
    bloco_texto(j, v, c);
    if (duas) {
        j.endLine();
        bloco_texto(j, v, c);
    }
    j.eject();
    return j;
}

textprint::Job cupom(const Venda& v, const Config& c)
{
    const int w = c.colunas_cupom;
    // a roll without forms, as wide as the receipt
    textprint::Job j(w, 0);
    j.setTitle(S("Cupom"));
    // Inside this function `linha` is this lambda, which prints a text at column 0 and ends the
    // line; it hides the row-reading function of the same name.
    auto linha = [&j](const QString& t = {}) {
        j.print(0, t);
        j.endLine();
    };
    // A text that does not fit the width may come back as several lines, and each is printed as a
    // line of its own.
    auto centrada = [&](const QString& t) {
        for (const QString& l : textprint::fitCentreLines(t, w))
            linha(l);
    };
    // The lower bound of 0 keeps a negative width setting from being used as a string length.
    const QString sep(std::max(0, w), u'=');
    for (int i = 0; i < 4; ++i)
        centrada(plain(c.cab.value(i)));
    linha(sep);
    centrada(S("CUPOM NAO FISCAL"));
    linha(S("NUMERO: ") + v.v("NVENDA"));
    linha(S("DATA: ") + data_hora(v));
    linha(S("CLIENTE: ") + plain(v.v("NOMECLI")));
    if (!v.v("TERMINAL").isEmpty())
        linha(S("CAIXA: ") + plain(v.v("TERMINAL")));
    linha(sep);
    linha(S("CODIGO") + S("    DESCRICAO"));
    // The middle figure follows the paper width by integer division: at 40 columns it is 18 here
    // and 19 in the item rows below.
    textprint::printInShares(j, {{S("QTDE"), 0}, {S("VL UNITARIO"), (w - 3) / 2}, {S("VL TOTAL"), 0}});
    j.endLine();
    linha(sep);
    // Each item takes two printed rows: code and description, then quantity, unit price and total.
    // The item's remark is not printed here, unlike in the other layouts.
    for (const Item& i : v.itens) {
        linha(i.nprod + S("    ") + plain(i.descricao));
        textprint::printInShares(j, {{qtde_texto(i.qtde), 0}, {dinheiro(i.valorprod, S("R$ 0.00")), (w - 2) / 2},
                                     {dinheiro(i.valortotal, S("R$ 0.00")), 0}});
        j.endLine();
    }
    linha(sep);
    if (v.valor("TOTALDESC") != 0)
        linha(S("DESCONTO ...: ") + dinheiro(v.valor("TOTALDESC"), S("R$ 0.00")));
    linha(S("TOTAL ......: ") + dinheiro(v.valor("TOTALVENDA"), S("R$ 0.00")));
    linha(sep);
    // Instalments are listed unless the payment kind is exactly "Dinheiro", the plan is empty or
    // its first row has no key (an unset id reads as 0). The empty test must come before front(),
    // which needs at least one element.
    if (v.v("FORMAPAGTO") != S("Dinheiro") && !v.plano.empty() && v.plano.front().id.toInt() != 0) {
        centrada(S("FATURAS"));
        for (const documentos::Parcela& f : v.plano)
            linha(f.parcela + S("   ") + f.vencto.toString(S("dd/MM/yyyy")) + S("   ") + dinheiro(f.valor));
        linha(sep);
    }
    linha();
    linha();
    centrada(S("-----------------------"));
    centrada(S("ASSINATURA DO CLIENTE"));
    linha();
    centrada(S("AGRADECEMOS A PREFERENCIA"));
    centrada(S("VOLTE SEMPRE"));
    // This job has no form length and is not ejected here, so these blank lines are what moves the
    // paper on after the last text.
    for (int i = 0; i < 12; ++i)
        linha();
    return j;
}

} // namespace relvenda

#undef S
