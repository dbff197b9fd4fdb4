/*
 * Lays out the contracts report: one line of columns per contract, shaded alternately, and a
 * footer with the sum of the amounts. The footer items are given names so that ocultaValores() can
 * find them again after construction.
 */
#include "reports/clientes/RelContrForm.h"

TRelContrForm::TRelContrForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes{.nomeTitulo = QStringLiteral("QRTit")}, c)
{
    setName(QStringLiteral("Relatório de Contratos"));
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("COD"), QStringLiteral("COD"), 12);
    coluna(QStringLiteral("CLIENTE"), QStringLiteral("RAZAO"), 48);
    coluna(QStringLiteral("Nº CONTRATO"), QStringLiteral("NUMERO"), 22);
    coluna(QStringLiteral("DT INICIO"), QStringLiteral("DATAINICIO"), 17, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("VENCTO"), QStringLiteral("DATAVENCTO"), 17, QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("DESCRITIVO"), QStringLiteral("DESCRITIVO"), 54);
    coluna(QStringLiteral("DIA"), QStringLiteral("DIAVENCTO"), 8);
    // Right-aligned so that the amounts line up by their decimals.
    coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 22, QStringLiteral("R$ #,##0.00")).field.right();
    coluna(QStringLiteral("STATUS"), QStringLiteral("STATUS"), 24);
    coluna(QStringLiteral("DT ENCERRA"), QStringLiteral("DATAFINAL"), 22, QStringLiteral("dd/mm/yyyy"));
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
    const qreal largura = contentWidth();
    // Placed from the right edge: the label ends at largura - 50 and the sum starts at largura -
    // 48, leaving a gap of 2. With a width of 270 the label spans 180 to 220 and the sum 222 to
    // 262.
    rodape().label({largura - 90, yTotais, 40, 0}, QStringLiteral("TOTAL:")).name(QStringLiteral("lb_total")).right();
    rodape().sum({largura - 48, yTotais, 40, 0}, QStringLiteral("VALOR")).name(QStringLiteral("qr_total")).right();
}

// Column, label and sum have to go together, since a total left in the footer would still reveal
// the amounts. The names must stay equal to those given in the constructor.
void TRelContrForm::ocultaValores()
{
    ocultaColuna(QStringLiteral("VALOR"));
    item(QStringLiteral("lb_total")).visible(false);
    item(QStringLiteral("qr_total")).visible(false);
}
