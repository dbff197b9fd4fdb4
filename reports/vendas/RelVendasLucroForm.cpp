/*
 * Lays out the landscape page of sold items with their cost and profit, binding columns and footer
 * sums by name to the rows that relatorio_vendas_lucro selects. TOTALCUSTO and LUCRO are already
 * computed by that query, so the layout just prints and adds them. The filter line starts empty
 * and is filled through setFiltro.
 */
#include "reports/vendas/RelVendasLucroForm.h"

namespace {
QString TL(const char* s) { return QString::fromUtf8(s); }

TRelBaseForm::Opcoes opcoes_lucro()
{
    TRelBaseForm::Opcoes o;
    o.paisagem = true;
    return o;
}
} // namespace

TRelVendasLucroForm::TRelVendasLucroForm(const CabecalhoRel& c) : TRelBaseForm(opcoes_lucro(), c)
{
    setName(TL("Relatório de Vendas x Lucro"));
    setTitulo(TL("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"));
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    title().label({0, 27, 0, 0}, QString()).center().name(TL("QRTitRep2"));
    title().height(32);
    const QString moeda = TL("R$ #,##0.00");
    coluna(TL("EMP"), TL("EMPRESA"), 8);
    coluna(TL("Nº PEDIDO"), TL("NVENDA"), 18);
    coluna(TL("DATA PEDIDO"), TL("DATAVENDA"), 24, TL("dd/mm/yyyy"));
    coluna(TL("CÓDIGO"), TL("NPROD"), 20);
    coluna(TL("PRODUTO"), TL("DESCRICAO"), 58);
    coluna(TL("QTDE"), TL("QTDE"), 14, TL("#,##0.###")).field.right();
    coluna(TL("VLR UNITÁRIO"), TL("VALORPROD"), 24, moeda).field.right();
    coluna(TL("VLR TOTAL"), TL("VALORTOTAL"), 24, moeda).field.right();
    coluna(TL("VLR CUSTO"), TL("PRECOCUSTO"), 24, moeda).field.right();
    coluna(TL("TOTAL CUSTO"), TL("TOTALCUSTO"), 24, moeda).field.right();
    coluna(TL("TOTAL LUCRO"), TL("LUCRO"), 24, moeda).field.right();
    const qreal w = contentWidth();
    // Three blocks of 62 set against the right edge: with x at w - 186, each takes a 30 wide
    // label, a gap of 1 and a 30 wide sum, so the last sum ends at w - 1.
    qreal x = w - 3 * 62;
    for (const auto& [rotulo, campo, nome] : {std::tuple{"TOTAL VENDAS:", "VALORTOTAL", "QRLabel6"},
                                              std::tuple{"TOTAL CUSTO:", "TOTALCUSTO", "QRLabel10"},
                                              std::tuple{"TOTAL LUCRO:", "LUCRO", "QRLabel11"}}) {
        rodape().label({x, yTotais, 30, 0}, TL(rotulo)).right();
        rodape().sum({x + 31, yTotais, 30, 0}, TL(campo)).right().name(TL(nome));
        x += 62;
    }
}

// Finds the label by the name the constructor gave it, so the two strings must stay equal.
void TRelVendasLucroForm::setFiltro(const QString& filtro) { item(TL("QRTitRep2")).text(filtro); }
