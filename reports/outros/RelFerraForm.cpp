/*
 * Lays out the asset list: ten columns on alternately shaded rows, bound by field name to the
 * statement of relatorio_patrimonio, and a total under them.
 */
#include "reports/outros/RelFerraForm.h"

TRelFerraForm::TRelFerraForm(const CabecalhoRel& c) : TRelBaseForm(Opcoes(), c)
{
    setName(QStringLiteral("Relatório de Patrimônio"));
    QFont fonte = font();
    fonte.setPointSizeF(7.5);
    setFont(fonte);
    // Caption, field and width; the ten widths add up to 256.
    coluna(QStringLiteral("EMP"), QStringLiteral("EMPRESA"), 8);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("CODIGO"), 22);
    coluna(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 50);
    coluna(QStringLiteral("Nº DE SERIE"), QStringLiteral("NSERIE"), 22);
    coluna(QStringLiteral("FUNCIONÁRIO RESP."), QStringLiteral("FUNCIONARIO"), 38);
    coluna(QStringLiteral("DEPARTAMENTO"), QStringLiteral("DEPARTAMENTO"), 28);
    coluna(QStringLiteral("LOCALIZ. INT."), QStringLiteral("LOCALIZAINT"), 26);
    coluna(QStringLiteral("LOCALIZ. EXT."), QStringLiteral("LOCALIZAEXT"), 26);
    coluna(QStringLiteral("QTDE"), QStringLiteral("QTDE"), 12, QStringLiteral("#,##0.##")).field.right();
    coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 24, QStringLiteral("R$ #,##0.00")).field.right();
    detail().alternate(Qt::white, QColor(0xc0, 0xc0, 0xc0));
    // The total is placed from the right edge: the label ends at largura - 50, two units before
    // the sum starts at largura - 48, and both boxes are 40 wide.
    const qreal largura = contentWidth();
    rodape().label({largura - 90, yTotais, 40, 0}, QStringLiteral("TOTAL:")).right();
    rodape().sum({largura - 48, yTotais, 40, 0}, QStringLiteral("VALOR")).name(QStringLiteral("qr_total")).right();
}
