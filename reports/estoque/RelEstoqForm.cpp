/*
 * Builds the printed layouts of the stock, movement, kardex, price table, serial number, lot,
 * purchase and inventory reports. A constructor does all the work of its layout: it places title
 * lines, columns and footer totals, and binds them by upper-case field name to the rows of the
 * queries in relatorios_estoque.cpp, so a column renamed there has to be renamed here. No row is
 * read at this point; the lambdas given as values are kept and run later, once a row is at hand.
 * The number masks, the grey striping of the rows and the 7 point font are shared by the layouts.
 */
#include "reports/estoque/RelEstoqForm.h"

#include "core/config.h"
#include "platform/report/Format.h"

namespace {

const QString quantidade = QStringLiteral("#,##0.###");
const QString valor = QStringLiteral("R$ #,##0.00");
// The place in this array ties three things together: entry i is the field of price table i + 1
// and is captioned with entry i of the names. Reordering it would print prices under another
// table's name.
const char* const precos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};

// Reads the captions from the settings at each call, in the order of precos. All three are
// returned whatever number of tables is in use; the constructor takes the first ones it needs.
QStringList nomes_tabelas()
{
    return {config::nome_tabela_preco(1), config::nome_tabela_preco(2), config::nome_tabela_preco(3)};
}

// The stock at a price: row by row, so the total is the sum of what a row is worth.
report::Value vezes_estoque(const QString& preco)
{
    // The field name is captured by copy because the lambda outlives this call; a reference would
    // dangle by the time rows are printed. A row with QTDEDISP 4 and a price of 2.50 is worth
    // 10.00.
    return [preco](const report::Row& r) -> QVariant {
        return report::exactProduct(r.value(QStringLiteral("QTDEDISP")), r.value(preco));
    };
}

// Changes the point size on a copy of the report's font and sets it back, so family and weight
// stay as the base form chose them. The layouts here call it before their first column.
void fonte_pequena(TRelBaseForm& r)
{
    QFont fonte = r.font();
    fonte.setPointSizeF(7);
    r.setFont(fonte);
}

} // namespace

// The model decides the names of the title and company elements as well as the columns. The rows
// must come from relatorio_estoque with the same model: the statement for model 2 selects
// NPROD_FORNE but no price, the one for model 1 the prices but no NPROD_FORNE.
TRelEstoqForm::TRelEstoqForm(Modelo modelo, int tabelas, const QStringList& nomes, const CabecalhoRel& c)
    : TRelBaseForm(Opcoes{.nomeTitulo = modelo == Modelo::Um ? QStringLiteral("QRTitRep1") : QStringLiteral("QRTitRep3"),
                          .nomeEmpresa = modelo == Modelo::Um ? QStringLiteral("qrl_empresa") : QStringLiteral("qrl_empresa3"),
                          .paginas = true},
                   c)
{
    setName(QStringLiteral("Relatório de Estoque"));
    fonte_pequena(*this);
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 18);
    coluna(QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI"), 20);
    // Model 2 is finished inside this branch. The return skips the price columns and the value
    // totals, for which its rows have no fields, and leaves `tabelas` and `nomes` unused.
    if (modelo == Modelo::Dois) {
        coluna(QStringLiteral("COD. FORNE."), QStringLiteral("NPROD_FORNE"), 25);
        coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), 85);
        coluna(QStringLiteral("MARCA"), QStringLiteral("MARCA"), 30);
        coluna(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 30);
        coluna(QStringLiteral("LOCALIZ."), QStringLiteral("LOCALIZA"), 22);
        coluna(QStringLiteral("QT DISP"), QStringLiteral("QTDEDISP"), 16, quantidade).field.right();
        detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
        return;
    }
    // Keeps the index into precos within its three entries: a setting of 0 prints one table and a
    // setting of 5 prints three.
    const int n = std::clamp(tabelas, 1, 3);
    const QString preco = mascara_preco();
    // The description pays for the price columns: each table beyond the first adds 20 and takes 16
    // from it, 78, 62, then 46. A change to the other widths has to be checked with three tables,
    // the widest case.
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), n == 3 ? 46 : n == 2 ? 62 : 78);
    coluna(QStringLiteral("MARCA"), QStringLiteral("MARCA"), 16);
    coluna(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 22);
    coluna(QStringLiteral("LOCALIZ."), QStringLiteral("LOCALIZA"), 16);
    coluna(QStringLiteral("QT DISP"), QStringLiteral("QTDEDISP"), 14, quantidade).field.right();
    coluna(QStringLiteral("QT MIN"), QStringLiteral("QTDEMIN"), 14, quantidade).field.right();
    coluna(QStringLiteral("VLR COMPRA"), QStringLiteral("PRECOCOMPRA"), 20, preco).field.right();
    // two tables may share a name: the layout's own column titles tell them apart
    for (int i = 0; i < n; ++i)
        coluna(nomes.value(i), QString::fromLatin1(precos[i]), 20, preco).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));

    // Inside this lambda `preco` is a field name, hiding the outer `preco`, which is the number
    // mask. Totals stand side by side in steps of 64: a caption of 30, a gap of 1 and a sum of 30
    // leave 3 before the next, so total 1 has its caption at 64 and its sum at 95.
    auto total = [this](int i, const QString& rotulo, const QString& preco) {
        const qreal x = i * 64.0;
        rodape().label({x, yTotais + 5, 30, 0}, rotulo).right().name(QStringLiteral("lb_total%1").arg(i));
        rodape().sum({x + 31, yTotais + 5, 30, 0}, vezes_estoque(preco), valor).name(QStringLiteral("qr_total%1").arg(i));
    };
    // Slot 0 belongs to the purchase price, which is why the price tables below start at i + 1.
    // With two tables the elements are qr_total0 to qr_total2.
    total(0, QStringLiteral("TOTAL COMPRA:"), QStringLiteral("PRECOCOMPRA"));
    for (int i = 0; i < n; ++i)
        total(i + 1, nomes.value(i) + u':', QString::fromLatin1(precos[i]));
}

TRelEstoqForm::TRelEstoqForm(Modelo modelo) : TRelEstoqForm(modelo, config::tabelas_preco(), nomes_tabelas()) {}

// The quantity to buy and its cost arrive already worked out by relatorio_estoque_min: a minimum
// of 10 with 4 on hand gives QTDECOMPRA 6 and, at a cost of 2.50, TOTALCOMPRA 15.00. A product at
// or above its minimum gives 0 in both, which can happen in the listing of those above the
// maximum.
TRelEstoqueMinForm::TRelEstoqueMinForm(const CabecalhoRel& c)
    : TRelBaseForm(Opcoes{.paginas = true}, c)
{
    setName(QStringLiteral("Relatório de Estoque Mínimo / Máximo"));
    fonte_pequena(*this);
    const QString preco = mascara_preco();
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 16);
    coluna(QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI"), 20);
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), 44);
    coluna(QStringLiteral("MARCA"), QStringLiteral("MARCA"), 18);
    coluna(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 22);
    coluna(QStringLiteral("LOCALIZ."), QStringLiteral("LOCALIZA"), 16);
    coluna(QStringLiteral("QT DISP"), QStringLiteral("QTDEDISP"), 13, quantidade).field.right();
    coluna(QStringLiteral("QT MIN"), QStringLiteral("QTDEMIN"), 13, quantidade).field.right();
    coluna(QStringLiteral("QT MAX"), QStringLiteral("QTDEMAX"), 13, quantidade).field.right();
    coluna(QStringLiteral("VLR COMPRA"), QStringLiteral("PRECOCOMPRA"), 20, preco).field.right();
    coluna(QStringLiteral("QT P/ COMPRA"), QStringLiteral("QTDECOMPRA"), 21, quantidade).field.right();
    coluna(QStringLiteral("TOTAL P/ COMPRA"), QStringLiteral("TOTALCOMPRA"), 27, valor).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
    const qreal largura = contentWidth();
    rodape().label({largura - 90, yTotais, 40, 0}, QStringLiteral("TOTAL P/ COMPRA:")).right();
    // Sums the field of the query instead of using vezes_estoque, because the value here is that
    // of the quantity to buy and not of the stock on hand.
    rodape().sum({largura - 48, yTotais, 40, 0}, QStringLiteral("TOTALCOMPRA"), valor).name(QStringLiteral("qr_total")).right();
}

TRelEstoqueMovForm::TRelEstoqueMovForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.paginas = true}, c)
{
    setName(QStringLiteral("Relatório de Movimentação"));
    fonte_pequena(*this);
    const QString preco = mascara_preco();
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 16);
    coluna(QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI"), 20);
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), 55);
    coluna(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 22);
    coluna(QStringLiteral("VLR COMPRA"), QStringLiteral("PRECOCOMPRA"), 20, preco).field.right();
    coluna(QStringLiteral("QT MOV"), QStringLiteral("QTDEENT"), 14, quantidade).field.right();
    coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 20, preco).field.right();
    coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 16, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("TIPO"), QStringLiteral("TIPO"), 13);
    coluna(QStringLiteral("Nº PEDIDO"), QStringLiteral("NUMEROPEDIDO"), 16);
    coluna(QStringLiteral("HISTÓRICO"), QStringLiteral("HISTORICO"), 38);
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
    // Makes a value that carries VALORTOTAL on lines of one type and is empty on the others, so
    // two sums can run over the same rows. The comparison is exact, accents and capitals included,
    // so the texts passed below must be spelled as the TIPO field holds them. The column above
    // shows VALOR, so these totals are not the sum of the printed figures.
    auto doTipo = [](const QString& tipo) -> report::Value {
        return [tipo](const report::Row& r) {
            return r.value(QStringLiteral("TIPO")).toString() == tipo ? r.value(QStringLiteral("VALORTOTAL")) : QVariant();
        };
    };
    // The totals start at the middle of the page: exits take x to x + 63, and entries begin at x +
    // 66. Widening one of them means moving those to its right.
    const qreal x = contentWidth() / 2;
    rodape().label({x, yTotais, 30, 0}, QStringLiteral("TOTAL SAÍDA:")).right();
    rodape().sum({x + 31, yTotais, 32, 0}, doTipo(QStringLiteral("Saída")), valor).name(QStringLiteral("qr_saida")).right();
    rodape().label({x + 66, yTotais, 32, 0}, QStringLiteral("TOTAL ENTRADA:")).right();
    rodape().sum({x + 99, yTotais, 0, 0}, doTipo(QStringLiteral("Entrada")), valor).name(QStringLiteral("qr_entrada")).right();
}

void poe_subtitulo(TRelBaseForm& r, const QString& texto)
{
    // Lets a caller pass on the result of the two functions below without testing it, since both
    // return an empty text when there is no period to show.
    if (!texto.isEmpty())
        r.title().label({0, 27, 0, 0}, texto).center().name(QStringLiteral("QRTitRep2"));
}

// Only the first date decides. With just the last date set the result is empty, and with just the
// first one the text ends after the "à", an invalid QDate being written as an empty text.
QString subtitulo_periodo(const QDate& de, const QDate& ate)
{
    if (!de.isValid())
        return {};
    return QStringLiteral("Por data de movimentação: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
           + ate.toString(QStringLiteral("dd/MM/yyyy"));
}

// Differs from subtitulo_periodo when only the last date is set: the line is then written with
// nothing before the "à". This suits saldo_kardex, which takes a missing date as an open end.
QString subtitulo_periodo_aberto(const QDate& de, const QDate& ate)
{
    if (!de.isValid() && !ate.isValid())
        return {};
    return QStringLiteral("Por data de movimentação: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
           + ate.toString(QStringLiteral("dd/MM/yyyy"));
}

// SALDOQTDE is not a field of the kardex query: saldo_kardex appends it, and has to run on the
// rows before they reach this layout. QTDE prints QTDEENT without a sign, while the balance adds
// the signed QTDE_CERTA, so an exit of 3 shows as 3 and takes the balance from 10 to 7.
TRelKardexForm::TRelKardexForm(const QString& produto, const CabecalhoRel& c) : TRelBaseForm(Opcoes{.paginas = true}, c)
{
    setName(QStringLiteral("Kardex"));
    fonte_pequena(*this);
    // Placed at 32 so that the line at 27 stays free for the period that poe_subtitulo writes.
    title().label({0, 32, 0, 0}, QStringLiteral("PRODUTO: ") + produto).bold().name(QStringLiteral("QR_PROD"));
    const QString preco = mascara_preco();
    coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 18, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("HISTÓRICO"), QStringLiteral("HISTORICO"), 60);
    coluna(QStringLiteral("Nº PEDIDO"), QStringLiteral("NUMEROPEDIDO"), 24);
    // the sale's invoice for an exit, the supplier's for an entry
    coluna(QStringLiteral("Nº DOC / SERIE"),
           [](const report::Row& r) -> QVariant {
               const QString tipo = r.value(QStringLiteral("TIPO")).toString();
               // Joins number and series, as in "123 / 1". The invoice tables are left joined in
               // relatorio_kardex, so a line without an invoice has a null number; testing it
               // first keeps a lone " / " out of the cell. A missing series still leaves the
               // number with its slash.
               auto doc = [&](const char* numero, const char* serie) -> QVariant {
                   const QVariant n = r.value(QString::fromLatin1(numero));
                   if (n.isNull() || n.toString().isEmpty())
                       return {};
                   return n.toString() + QStringLiteral(" / ") + r.value(QString::fromLatin1(serie)).toString();
               };
               if (tipo == QStringLiteral("Saída"))
                   return doc("NUMERO", "SERIE");
               if (tipo == QStringLiteral("Entrada"))
                   return doc("NFENTRADA", "NFSERIE");
               // A type that is neither an exit nor an entry has no document to show, so its cell
               // stays empty.
               return {};
           },
           32);
    coluna(QStringLiteral("OPERAÇÃO"), QStringLiteral("TIPO"), 20);
    coluna(QStringLiteral("QTDE"), QStringLiteral("QTDEENT"), 18, quantidade).field.right();
    coluna(QStringLiteral("VLR. UNITÁRIO"), QStringLiteral("VALOR"), 28, preco).field.right();
    coluna(QStringLiteral("VLR. TOTAL"), QStringLiteral("VALORTOTAL"), 28, preco).field.right();
    coluna(QStringLiteral("SALDO"), QStringLiteral("SALDOQTDE"), 22, quantidade).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
}

// `o.coluna` is used as a field name as it stands, so it must be one that relatorio_tabela_preco
// selects. coluna_tabela_preco turns the chosen caption into such a name, and the query brings all
// three prices whichever is chosen.
TRelEstoqTabelaForm::TRelEstoqTabelaForm(const Opcoes& o, const CabecalhoRel& c)
    : TRelBaseForm(TRelBaseForm::Opcoes{.nomeTitulo = QStringLiteral("QRTitRep2"), .nomeEmpresa = QStringLiteral("qrl_empresa2"),
                                        .paisagem = false, .paginas = true},
                   c)
{
    setName(QStringLiteral("Tabela de Preço"));
    fonte_pequena(*this);
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 16);
    coluna(QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI"), 20);
    // Without brand and group the description grows from 50 to 91.5, about the 50 + 20 + 20 the
    // three columns declare together. The width is fixed, so leaving out the quantity as well does
    // not widen it further.
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), o.semMarcaGrupo ? 91.5 : 50);
    if (!o.semMarcaGrupo) {
        coluna(QStringLiteral("MARCA"), QStringLiteral("MARCA"), 20);
        coluna(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 20);
    }
    coluna(QStringLiteral("UN"), QStringLiteral("UNVENDA"), 8);
    if (!o.semQtde)
        coluna(QStringLiteral("QTDE"), QStringLiteral("QTDEDISP"), 14, quantidade).field.right();
    coluna(o.tabela, o.coluna, 22, mascara_preco()).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
}

// The product code is read from CODIGO, as the serial number view names it, and not from NPROD as
// in the other stock layouts. Date, history and order number come from a left joined movement and
// are empty for a serial without one.
TRelEstoqueSerieForm::TRelEstoqueSerieForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.paginas = true}, c)
{
    setName(QStringLiteral("Relatório de Estoque - Nº de Serie"));
    fonte_pequena(*this);
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("CODIGO"), 18);
    coluna(QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI"), 20);
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), 58);
    coluna(QStringLiteral("MARCA"), QStringLiteral("MARCA"), 22);
    coluna(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 25);
    coluna(QStringLiteral("Nº DE SERIE"), QStringLiteral("SERIAL"), 32);
    coluna(QStringLiteral("STATUS"), QStringLiteral("STATUS"), 20);
    coluna(QStringLiteral("DATA"), QStringLiteral("DATA"), 16, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("HISTÓRICO"),
           [](const report::Row& r) -> QVariant {
               // The order number is appended only when there is one, so a history without it gets
               // no trailing blank: "Compra" and "12" give "Compra 12", "Compra" alone stays as it
               // is.
               const QString h = r.value(QStringLiteral("HISTORICO")).toString(), n = r.value(QStringLiteral("NUMEROPEDIDO")).toString();
               return n.isEmpty() ? h : h + u' ' + n;
           },
           contentWidth() - 235);
    // The history column above takes what is left of the page: the nine columns before it declare
    // 219, and 235 leaves 16 more for spacing. A width changed there has to be changed in the 235
    // too.
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
}

TRelEstoqLotesForm::TRelEstoqLotesForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.nomeTitulo = QStringLiteral("QRTitRep")}, c)
{
    setName(QStringLiteral("Relatório de Estoque (Lotes)"));
    fonte_pequena(*this);
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 18);
    coluna(QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI"), 22);
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), 70);
    coluna(QStringLiteral("Nº DO LOTE"), QStringLiteral("NUMEROLOTE"), 28);
    coluna(QStringLiteral("DESCRIÇÃO"), QStringLiteral("NOMELOTE"), 55);
    coluna(QStringLiteral("QTDE LOTE"), QStringLiteral("TOT"), 20, quantidade).field.right();
    coluna(QStringLiteral("DATA INICIO"), QStringLiteral("DATAINICIO"), 20, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("VALIDADE"), QStringLiteral("DATAFINAL"), 20, QStringLiteral("dd/mm/yyyy"));
    // the captions open each product's group instead of each page
    report::Group& produto = addGroup([](const report::Row& r) {
        // The separator keeps keys apart that would otherwise read the same: company 1 with
        // product 23 and company 12 with product 3 would both give "123". Rows of one product must
        // follow each other, which the order by description, company and code in
        // relatorio_lotes_estoque provides.
        return QVariant(r.value(QStringLiteral("EMPRESA")).toString() + u'\x1f' + r.value(QStringLiteral("NPROD")).toString());
    });
    // Runs after the last coluna call, since a column added later would not get its caption in the
    // group. Each caption is copied before the original is hidden; hidden first, the copy would be
    // invisible as well.
    for (report::Element& e : columnHeader().elements()) {
        produto.header().elements().push_back(e);
        produto.header().elements().back().rect(e.rect().translated(0, 1.5));
        e.visible(false);
    }
    // The originals are hidden but still belong to the page's column header, so its height is set
    // to zero to leave no blank band.
    columnHeader().height(0);
    produto.header().height(6.7);
    auto& fim = produto.footer();
    fim.label({0, 0.5, 30, 0}, QStringLiteral("QTDE DISPONÍVEL:")).bold();
    // QTDEDISP belongs to the product and repeats on each of its lot rows, so it is printed once
    // as a field and not summed. The final total adds the lots' own balances in TOT, where lots of
    // 0.01 or less have been dropped by the query, so the two figures need not agree.
    fim.field({31, 0.5, 25, 0}, QStringLiteral("QTDEDISP"), quantidade).name(QStringLiteral("QRDBText_qtdedisp"));
    fim.field({60, 0.5, 80, 0}, QStringLiteral("CLASSE")).stretch();
    fim.height(6);
    const qreal largura = contentWidth();
    rodape().label({largura - 90, yTotais, 40, 0}, QStringLiteral("QTDE TOTAL:")).right();
    rodape().sum({largura - 48, yTotais, 40, 0}, QStringLiteral("TOT"), quantidade).name(QStringLiteral("qr_total")).right();
}

TRelComprasForm::TRelComprasForm(const QString& filtro, const CabecalhoRel& c) : TRelBaseForm(Opcoes{}, c)
{
    setName(QStringLiteral("Relatório de Compras"));
    setPlanilha(false);
    fonte_pequena(*this);
    // Unlike poe_subtitulo, this adds the element even for an empty filter, so QRLabel10 exists in
    // either case.
    title().label({0, 27, 0, 0}, filtro).bold().name(QStringLiteral("QRLabel10"));
    title().height(32);
    const QString data = QStringLiteral("dd/mm/yyyy");
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("NÚMERO"), QStringLiteral("NCOMPRA"), 18);
    coluna(QStringLiteral("DATA DO PEDIDO"), QStringLiteral("DATAPEDIDO"), 26, data);
    coluna(QStringLiteral("NÚMERO NF"), QStringLiteral("NFENTRADA"), 20);
    coluna(QStringLiteral("DATA NF"), QStringLiteral("NFDATA"), 16, data);
    coluna(QStringLiteral("COD FRN"), QStringLiteral("CODFORNECEDOR"), 16);
    coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 76);
    coluna(QStringLiteral("VALOR"), QStringLiteral("VLTOTAL"), 24, QStringLiteral("R$ 0.00")).field.right();
    coluna(QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUACAO"), 28);
    // Takes the rest of the page: the nine columns before it declare 232, and 247 leaves 15 more
    // for spacing. The number has to follow a change in their widths.
    coluna(QStringLiteral("COND. PAGTO"), QStringLiteral("CONDICOES"), contentWidth() - 247);
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
    const qreal largura = contentWidth();
    rodape().label({largura - 90, yTotais, 40, 0}, QStringLiteral("VALOR TOTAL:")).right();
    rodape().sum({largura - 48, yTotais, 40, 0}, QStringLiteral("VLTOTAL"), valor).name(QStringLiteral("QRLabel_total")).right();
}

TRelInvetarioForm::TRelInvetarioForm(const Opcoes& o, const CabecalhoRel& c)
    : TRelBaseForm(TRelBaseForm::Opcoes{.paisagem = false}, c)
{
    setName(QStringLiteral("Registro de Inventário"));
    setPaper({210, 330});
    // Sets the number that the "FOLHA: %1" element starts from: with 41 the first sheet reads 41
    // and the next 42.
    setFirstPageNumber(o.npagina);
    fonte_pequena(*this);
    // Hiding this element and setting the title text come before the loop that copies the title,
    // so the headings of the further pages inherit both. A change made to title() after that loop
    // would show on the first page only.
    item(QStringLiteral("qrl_data")).visible(false);
    item(QStringLiteral("QRTitRep1")).text(QStringLiteral("REGISTRO DE INVENTÁRIO"));
    const qreal direita = contentWidth() - 80;
    const QString livro = o.livro.isEmpty() ? QString() : QStringLiteral("LIVRO: ") + o.livro;
    const QString estoque = QStringLiteral("ESTOQUE EXISTENTE EM: ") + o.data.toString(QStringLiteral("dd/MM/yyyy"));
    title().label({direita, 0, 0, 0}, livro).right().name(QStringLiteral("qrl_livro"));
    title().pageNumber({direita, 9.5, 0, 0}, QStringLiteral("FOLHA: %1")).right().name(QStringLiteral("qrl_folha"));
    title().label({0, 27, 0, 0}, estoque).bold().name(QStringLiteral("QRLabel14"));
    title().height(32);
    // the same heading on every further page, the book's sheets being read one by one
    auto& pagina = pageHeader().fromSecondPage();
    for (const report::Element& e : title().elements()) {
        pagina.elements().push_back(e);
        // The reference is taken again after each push_back, which may move the elements already
        // stored. The copies are renamed to tell them from the first page's: two get fixed names,
        // other named ones a suffix, as in qrl_folha_2, and unnamed ones stay unnamed.
        report::Element& copia = pagina.elements().back();
        if (copia.name() == QStringLiteral("qrl_livro"))
            copia.name(QStringLiteral("qrl_livro2"));
        else if (copia.name() == QStringLiteral("QRLabel14"))
            copia.name(QStringLiteral("QRLabel7"));
        else if (!copia.name().isEmpty())
            copia.name(copia.name() + QStringLiteral("_2"));
    }
    // Must stay equal to the title's height, as the copied elements keep their positions from it.
    pagina.height(32);

    const QString preco = mascara_preco();
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 22);
    coluna(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), 70).field.stretch();
    coluna(QStringLiteral("CLAS. FISCAL"), QStringLiteral("NCMSH"), 20);
    coluna(QStringLiteral("UN"), QStringLiteral("UNVENDA"), 8);
    coluna(QStringLiteral("QTDE"), QStringLiteral("QTDEDISP"), 18, quantidade).field.right();
    coluna(QStringLiteral("VLR UNITÁRIO"), QStringLiteral("PRECOCOMPRA"), 22, preco).field.right();
    // The query has no value field, so quantity times cost is worked out per row, and the footer
    // sums that same product. For a past date relatorio_inventario returns the quantity of that
    // day under the name QTDEDISP, so nothing changes here.
    coluna(QStringLiteral("VLR TOTAL"), vezes_estoque(QStringLiteral("PRECOCOMPRA")), contentWidth() - 169, preco).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
    const qreal largura = contentWidth();
    rodape().sum({largura - 48, yTotais, 48, 0}, vezes_estoque(QStringLiteral("PRECOCOMPRA")), valor)
        .name(QStringLiteral("QRLabel2"))
        .right();
    rodape().label({0, yTotais + 5, 0, 0}, o.observacoes).stretch().name(QStringLiteral("qrl_obs"));
}
