/*
 * Builds the layouts of the service-order reports: each constructor sets the titles and the font,
 * then places captions, fields and sums bound to result columns by name. It runs no statement, so
 * the names used here, such as VLTOTAL or DESCOS, have to match the column names the statements in
 * relatorios_os.cpp return. The flags given to a constructor must also agree with the statement
 * chosen, because some columns and the grouping need rows selected or sorted for them. The whole
 * layout is fixed at construction; only the subtitle is filled in afterwards, through
 * setSubtitulo.
 */
#include "reports/os/RelOSs2Form.h"

#include "platform/report/Format.h"

namespace {

// Captions here carry accents, so the literals are decoded as UTF-8; the element names passed to
// opcoes are plain ASCII and Latin-1 is enough for them.
QString SR(const char* s) { return QString::fromUtf8(s); }
const QString reais = QStringLiteral("R$ #,##0.00");
const QString dia = QStringLiteral("dd/mm/yyyy");
const QColor cinza(0xc0, 0xc0, 0xc0);

// A free function because its result goes to the base constructor, before any member of the form
// could be used.
TRelBaseForm::Opcoes opcoes(bool paisagem, const char* titulo, const char* empresa)
{
    TRelBaseForm::Opcoes o;
    o.paisagem = paisagem;
    o.nomeTitulo = QString::fromLatin1(titulo);
    o.nomeEmpresa = QString::fromLatin1(empresa);
    return o;
}

// Moves the header's lines below captions that were placed by hand and ends the band 0.7 under
// them. Call it once the last caption line is known: with y = 8.3 the header becomes 9.0 high.
void linhaCabecalho(TRelBaseForm& r, qreal y)
{
    for (report::Element& e : r.columnHeader().elements())
        if (e.kind() == report::Element::Line)
            e.rect(QRectF(0, y, 0, 0));
    r.columnHeader().height(y + 0.7);
}

} // namespace

// Only Resumido is landscape, as its eleven columns need the width. The element names differ per
// page, and the Tecnico case looks its company element up again by the name given here.
TRelOSs2Form::TRelOSs2Form(Pagina p, const QString& descricao, bool textos, const CabecalhoRel& c)
    : TRelBaseForm(opcoes(p == Pagina::Resumido, p == Pagina::Resumido ? "QRTitRep3" : p == Pagina::Detalhado ? "QRTitRep1" : "QRTitRep2",
                          p == Pagina::Resumido ? "qrl_empresa3" : p == Pagina::Detalhado ? "qrl_empresa" : "qrl_empresa2"),
                   c)
{
    setName(SR("Relatório de Ordens de Serviço"));
    setTitulo(p == Pagina::Tecnico ? SR("RELATÓRIO DE ORDENS DE SERVIÇO (TÉCNICO X OSs)") : SR("RELATÓRIO DE ORDENS DE SERVIÇO"));
    setPlanilha(false);
    QFont fonte = font();
    fonte.setPointSizeF(7);
    setFont(fonte);
    // Created empty under this name so that setSubtitulo can find it later; the band is made 31.5
    // high to hold a line starting at 26.3.
    title().label({0, 26.3, 0, 0}, QString()).center().name(SR("qrl_subtitulo"));
    title().height(31.5);
    // A configured heading wins on both pages that show a description; without one the short page
    // says DESCRIÇÃO and the detailed one DESCRIÇÃO / EQUIPAMENTO.
    const QString titDesc = !descricao.isEmpty() ? descricao : p == Pagina::Resumido ? SR("DESCRIÇÃO") : SR("DESCRIÇÃO / EQUIPAMENTO");
    const qreal w = contentWidth();
    switch (p) {
    case Pagina::Resumido:
        coluna(SR("EMP"), SR("EMPRESA"), 8);
        coluna(SR("Nº DA OS"), SR("NORDEM"), 16);
        coluna(SR("COD CLI"), SR("IDCLIENTE"), 14);
        coluna(SR("CLIENTE"), SR("NOMECLIENTE"), 52);
        coluna(titDesc, SR("DESCRICAO"), 50).caption.name(SR("qrl_descricao"));
        coluna(SR("N SERIE"), SR("NSERIE"), 25);
        coluna(SR("CADASTRO"), SR("DATACADASTRO"), 17, dia);
        coluna(SR("PRAZO"), SR("DATAPENTREGA"), 17, dia);
        coluna(SR("CONC."), SR("DATACONCLUSAO"), 17, dia);
        coluna(SR("SITUAÇÃO"), SR("SITUACAO"), 28);
        coluna(SR("DATA FAT."), SR("DATAFAT"), 17, dia);
        break;
    case Pagina::Detalhado: {
        coluna(SR("EMP"), SR("EMPRESA"), 8);
        coluna(SR("Nº DA OS"), SR("NORDEM"), 16);
        coluna(SR("COD CLI"), SR("IDCLIENTE"), 14);
        coluna(SR("CLIENTE"), SR("NOMECLIENTE"), 46);
        coluna(SR("TÉCNICO"), SR("TECNICO"), 28);
        coluna(SR("CADASTRO"), SR("DATACADASTRO"), 16, dia);
        coluna(SR("PRAZO"), SR("DATAPENTREGA"), 16, dia);
        coluna(SR("CONC."), SR("DATACONCLUSAO"), 16, dia);
        coluna(SR("ENTREGA"), SR("DATAENTREGA"), 16, dia);
        // An order takes two or three printed lines here: coluna lays out the first, and the
        // others are placed by hand in both bands with the same rectangles, so that each caption
        // stands over its field.
        auto& ch = columnHeader();
        auto& d = detail();
        const qreal y2 = 4;
        // A null titulo stands for titDesc. Each x is the previous x plus its width plus a gap of
        // 2 (0 + 64 + 2 = 66), and VALOR TOTAL takes what is left from 138 + 26 + 2 = 166;
        // changing one width means moving everything to its right.
        const struct { const char* titulo; const char* campo; qreal x, largura; } segunda[] = {
            {nullptr, "DESCRICAO", 0, 64}, {"Nº DE SERIE", "NSERIE", 66, 30}, {"VENDEDOR", "VENDEDOR", 98, 38},
            {"SITUAÇÃO", "SITUACAO", 138, 26}};
        for (const auto& s : segunda) {
            auto& cap = ch.label({s.x, y2, s.largura, 0}, s.titulo ? SR(s.titulo) : titDesc).bold();
            if (!s.titulo)
                cap.name(SR("qrl_descricao"));
            d.field({s.x, y2, s.largura, 0}, SR(s.campo));
        }
        ch.label({166, y2, w - 166, 0}, SR("VALOR TOTAL")).bold().right();
        d.field({166, y2, w - 166, 0}, SR("VLTOTAL"), reais).right();
        qreal fim = y2 + 4;
        // Two halves with a gap of 2 between them: for a width of 190 they run from 0 to 94 and
        // from 96 to 190. The fields stretch because these texts can exceed one line. The
        // statement must be asked for the texts too, or both columns come back null.
        if (textos) {
            const qreal y3 = y2 + 4, meio = w / 2;
            ch.label({0, y3, meio - 1, 0}, SR("DEFEITO")).bold();
            ch.label({meio + 1, y3, meio - 1, 0}, SR("REPAROS")).bold();
            d.field({0, y3, meio - 1, 0}, SR("DEFEITO")).stretch();
            d.field({meio + 1, y3, meio - 1, 0}, SR("REPARO")).stretch();
            fim = y3 + 4;
        }
        // Needs the final value of fim: without the texts it is 8, giving a line at 8.3 and a
        // detail of 8.5; with them it is 12, giving 12.3 and 12.5.
        linhaCabecalho(*this, fim + 0.3);
        d.height(fim + 0.5);
        // The totals are stacked 4.5 apart and the footer height is taken from y after the loop,
        // so a further pair in the list makes the band grow by itself.
        qreal y = yTotais;
        for (const auto& [rotulo, campo] : {std::pair{"TOTAL PRODUTOS:", "VLPECAS"}, std::pair{"TOTAL SERVIÇOS:", "VLSERVICOS"},
                                            std::pair{"TOTAL:", "VLTOTAL"}}) {
            rodape().label({w - 75, y, 44, 0}, SR(rotulo)).right().bold();
            rodape().sum({w - 30, y, 30, 0}, SR(campo), reais).name(QString::fromLatin1(campo));
            y += 4.5;
        }
        rodape().height(y + 1);
        break;
    }
    case Pagina::Tecnico:
    {
        // IDORDEM is not an id on this page: relatorio_tecnico_oss returns the number of orders
        // under that name.
        Column q = coluna(SR("QTDE"), SR("IDORDEM"), 20);
        q.caption.center();
        q.field.center();
    }
        coluna(SR("TÉCNICO"), SR("TECNICO"), 120);
        // Adds up the counts per technician, so rows of 5 and 7 print 12; over rows holding real
        // ids the sum would mean nothing.
        rodape().sum({0, yTotais, 20, 0}, SR("IDORDEM"), SR("0")).center().bold().name(SR("qrl_qtde"));
        // Moves the company element to the right half, level with the count. The name must be the
        // one opcoes received for this page.
        item(SR("qrl_empresa2")).rect({w / 2, yTotais, w / 2, 0}).right();
        break;
    }
    detail().alternate(cinza, Qt::white);
}

void TRelOSs2Form::setSubtitulo(const QString& subtitulo) { item(SR("qrl_subtitulo")).text(subtitulo); }

// `agrupado` has to equal FiltroOSProd::agrupado, since the grouped page relies on the rows
// arriving sorted by order.
TRelProdOS2Form::TRelProdOS2Form(bool agrupado, bool custo, const CabecalhoRel& c)
    : TRelBaseForm(opcoes(false, "QRTitRep1", "qrl_empresa"), c)
{
    setName(SR("Relatório de Produtos Utilizados na OS"));
    setTitulo(agrupado ? SR("PRODUTOS UTILIZADOS NAS ORDENS DE SERVIÇOS") : SR("PRODUTOS/PEÇAS UTILIZADOS NAS ORDENS DE SERVIÇOS"));
    setPlanilha(false);
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    const qreal w = contentWidth();
    const QString preco = mascara_preco();
    // The row has no cost total of its own, so it is worked out from quantity and purchase price:
    // 3 at 12.50 add 37.50. A null in either counts as zero, and the line then adds nothing to the
    // sum.
    const report::Value custoTotal = [](const report::Row& r) {
        const auto ou_zero = [](const QVariant& v) { return v.isNull() ? QVariant(0) : v; };
        return report::exactProduct(ou_zero(r.value(SR("QTDE"))), ou_zero(r.value(SR("PRECOCOMPRA"))));
    };
    if (!agrupado) {
        coluna(SR("Nº DA OS"), SR("NORDEM"), 16);
        coluna(SR("CADASTRO"), SR("DATACADASTRO"), 18, dia);
        coluna(SR("CÓDIGO"), SR("NPROD"), 18);
        // The description gives up 69.5 - 48 = 21.5 to make room for the cost column, which is 20
        // wide.
        coluna(SR("PRODUTO"), SR("DESCRICAO"), custo ? 48 : 69.5);
        coluna(SR("QTDE"), SR("QTDE"), 12, SR("#,##0.###"));
        coluna(SR("VLR UNITÁRIO"), SR("VALOR"), 22, preco);
        coluna(SR("VLR TOTAL"), SR("VALORTOTAL"), 20, reais);
        if (custo)
            coluna(SR("VLR CUSTO"), SR("PRECOCOMPRA"), 20, preco);
        qreal y = yTotais;
        // The cost total comes first and pushes the sale total down one line; without it the sale
        // total starts at yTotais.
        if (custo) {
            rodape().label({w - 75, y, 44, 0}, SR("TOTAL DE CUSTO:")).right().bold();
            rodape().sum({w - 30, y, 30, 0}, custoTotal, reais).name(SR("qrl_custo"));
            y += 4.5;
        }
        rodape().label({w - 75, y, 44, 0}, SR("TOTAL DE VENDA:")).right().bold();
        rodape().sum({w - 30, y, 30, 0}, SR("VALORTOTAL"), reais).name(SR("qrl_venda"));
        rodape().height(y + 5);
        detail().alternate(cinza, Qt::white);
        return;
    }
    // one company's order per group
    report::Group& g = addGroup([](const report::Row& r) {
        // The separator keeps different orders apart: company 1 with order 23 and company 12 with
        // order 3 would both read "123" without it, but give "1|23" and "12|3".
        return QVariant(r.value(SR("EMPRESA")).toString() + u'|' + r.value(SR("NORDEM")).toString());
    });
    auto& h = g.header();
    h.label({0, 1, 18, 0}, SR("Nº DA OS:")).bold();
    h.field({18, 1, 20, 0}, SR("NORDEM"));
    h.label({40, 1, 18, 0}, SR("CADASTRO:")).bold();
    h.field({58, 1, 17, 0}, SR("DATACADASTRO"), dia);
    h.label({77, 1, 20, 0}, SR("CONCLUSÃO:")).bold();
    h.field({97, 1, 17, 0}, SR("DATACONCLUSAO"), dia);
    h.label({116, 1, 15, 0}, SR("CLIENTE:")).bold();
    h.field({131, 1, w - 131, 0}, SR("NOMECLIENTE"));
    h.label({0, 5.5, 20, 0}, SR("DESCRIÇÃO:")).bold();
    // DESCOS is the order's own description; DESCRICAO in the same row is the product's.
    h.field({20, 5.5, 100, 0}, SR("DESCOS"));
    h.label({122, 5.5, 22, 0}, SR("Nº DE SERIE:")).bold();
    h.field({144, 5.5, w - 144, 0}, SR("NSERIE"));
    // This table, campos and mascaras are read with one index and must keep the same order.
    // PRECOCOMPRA stays last so the loop can stop before it. The product width balances the row:
    // with the 1.5 gaps both variants end at 190, as 82.5 - 59 = 23.5 is the cost column plus one
    // gap.
    const struct { const char* titulo; qreal largura; bool direita; } cab[] = {
        {"CÓDIGO", 20, false}, {"PRODUTO", custo ? 59.0 : 82.5, false}, {"QTDE", 14, true}, {"VLR UNITÁRIO", 22, true},
        {"VLR TOTAL", 22, true}, {"GRUPO", 22, false}, {"VLR CUSTO", 22, true}};
    const char* campos[] = {"NPROD", "DESCRICAO", "QTDE", "VALOR", "VALORTOTAL", "GRUPO", "PRECOCOMPRA"};
    const QString mascaras[] = {{}, {}, SR("#,##0.###"), preco, reais, {}, preco};
    qreal x = 0;
    for (int i = 0; i < 7; ++i) {
        if (i == 6 && !custo)
            break;
        auto& cap = h.label({x, 10.5, cab[i].largura, 0}, SR(cab[i].titulo)).bold();
        auto& fld = detail().field({x, 0, cab[i].largura, 0}, SR(campos[i]), mascaras[i]);
        if (cab[i].direita) {
            cap.right();
            fld.right();
        }
        x += cab[i].largura + 1.5;
    }
    h.hline(15, 0.2);
    h.height(15.5);
    g.footer().label({w - 75, 0.5, 44, 0}, SR("TOTAL DA OS:")).right().bold();
    g.footer().sum({w - 30, 0.5, 30, 0}, SR("VALORTOTAL"), reais).name(SR("qrl_soma_os"));
    g.footer().height(6);
    // The captions were put in the group header and repeat with each order, so the page's column
    // header is emptied and given no height.
    columnHeader().elements().clear();
    columnHeader().height(0);
    detail().alternate(cinza, Qt::white);
}

// `terceirizados` must go with relatorio_os_servicos_terc: FORNECEDOR, DATAENVIO and DATARETORNO
// are selected there and not by relatorio_os_servicos.
TRelOSsServForm::TRelOSsServForm(bool terceirizados, const CabecalhoRel& c)
    : TRelBaseForm(opcoes(terceirizados, terceirizados ? "QRTitRep2" : "QRTitRep1", terceirizados ? "qrl_empresa2" : "qrl_empresa"), c)
{
    setName(SR("Relatório de Serviços Executados"));
    setTitulo(terceirizados ? SR("SERVIÇOS TERCEIRIZADOS DAS ORDENS DE SERVIÇOS") : SR("SERVIÇOS EXECUTADOS NAS ORDENS DE SERVIÇOS"));
    setPlanilha(false);
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    const QString preco = mascara_preco();
    coluna(SR("Nº DA OS"), SR("NORDEM"), 16);
    coluna(SR("CADASTRO"), SR("DATACADASTRO"), 18, dia);
    if (terceirizados)
        coluna(SR("FORNECEDOR"), SR("FORNECEDOR"), 50);
    coluna(SR("CÓDIGO"), SR("NSERVICO"), 20);
    coluna(SR("SERVIÇO"), SR("DESCRICAO"), terceirizados ? 65 : 62);
    coluna(SR("QTDE"), SR("QTDE"), 14, SR("#,##0.###"));
    coluna(SR("VLR UNITÁRIO"), SR("VALOR"), 22, preco);
    // Kept because the footer takes its position from this column, which is not the last one when
    // the outsourced dates follow it.
    Column t = coluna(SR("VLR TOTAL"), SR("VALORTOTAL"), 22, reais);
    if (terceirizados) {
        coluna(SR("REMESSA"), SR("DATAENVIO"), 17, dia);
        coluna(SR("RETORNO"), SR("DATARETORNO"), 17, dia);
    }
    // the total under its column
    const QRectF r = t.field.rect();
    // The caption ends 1 before the column: it starts 45 to the left and is 44 wide.
    rodape().label({r.x() - 45, yTotais, 44, 0}, SR("TOTAL:")).right().bold();
    rodape().sum({r.x(), yTotais, r.width(), 0}, SR("VALORTOTAL"), reais).name(SR("qrl_total"));
    detail().alternate(cinza, Qt::white);
}
