/*
 * Lays out amounts per account with a variable number of value columns, one per head in the model.
 * The constructor creates columns and footer labels and keeps pointers to them in column order,
 * which setTotais() and ocultaValor() use by index. Period, stripes, totals and hidden columns are
 * to be set before gera(), which turns the accounts into text rows and hands them to the base
 * class.
 */
#include "reports/financeiro/RelBalanceteForm.h"

#include "platform/report/Format.h"

namespace {

TRelBaseForm::Opcoes opcoes()
{
    TRelBaseForm::Opcoes o;
    o.nomeTitulo = QStringLiteral("QRTitRep3");
    o.paisagem = false;
    return o;
}

} // namespace

TRelBalanceteForm::TRelBalanceteForm(const Modelo& m, const CabecalhoRel& c) : TRelBaseForm(opcoes(), c), m_(m)
{
    setName(m.nome);
    setPlanilha(false);
    title().label({0, 27, 0, 0}, QString()).center().name(QStringLiteral("QRTitRep3Sub"));
    title().hline(32, 0.3);
    title().height(33);
    const qreal largura = contentWidth();
    // Several columns get 27 each, a single one 38. The name takes what is left after the code,
    // the amounts and a gap of 1.5 between columns: with three amounts, largura - 28 - 81 - 6.
    const qreal valor = m.colunas.size() > 1 ? 27 : 38;
    const qreal nome = largura - 28 - valor * m.colunas.size() - 1.5 * (m.colunas.size() + 1);
    coluna(QStringLiteral("CÓDIGO"), QStringLiteral("CODHIERARQUIA"), 28);
    coluna(QStringLiteral("NOME DA CONTA / SUBCONTA"), QStringLiteral("NOME"), nome);
    for (int i = 0; i < m.colunas.size(); ++i) {
        // The field names V1, V2 and so on must match those gera() lists, as they tie the column
        // to its value.
        auto c = coluna(m.colunas[i], QStringLiteral("V%1").arg(i + 1), valor);
        c.caption.right().name(QStringLiteral("qrlbl_mes%1").arg(i + 1));
        // the amounts come formatted: the mask says they are figures
        c.field.right().mask(m.mascara);
        campos_.push_back(&c.field);
    }
    // Left edge of the first amount column, counted back from the right margin. Three columns give
    // largura - 84, so the last one ends exactly at largura.
    const qreal x0 = largura - (valor + 1.5) * m.colunas.size() + 1.5;
    rodape().label({x0 - 42, yTotais, 40, 0}, m.rotuloTotal).right().bold().name(QStringLiteral("lb_total"));
    for (int i = 0; i < m.colunas.size(); ++i)
        totais_.push_back(&rodape()
                               .label({x0 + i * (valor + 1.5), yTotais, valor, 0}, QString())
                               .right()
                               .bold()
                               .mask(m.mascara)
                               .name(m.nomesTotal.value(i, QStringLiteral("QRTotMes%1").arg(i + 1))));
}

void TRelBalanceteForm::setPeriodo(const QString& linha) { item(QStringLiteral("QRTitRep3Sub")).text(linha); }

void TRelBalanceteForm::setZebra(bool zebra) { zebra_ = zebra; }

// Surplus figures are ignored, and columns without a figure keep their blank label.
void TRelBalanceteForm::setTotais(const std::vector<double>& totais)
{
    for (size_t i = 0; i < totais.size() && i < totais_.size(); ++i)
        totais_[i]->text(report::formatNumber(totais[i], m_.mascara));
}

// coluna counts from 0, while the printed names count from 1. It must be an existing column, since
// the vectors are indexed without a check.
void TRelBalanceteForm::ocultaValor(int coluna)
{
    item(QStringLiteral("qrlbl_mes%1").arg(coluna + 1)).visible(false);
    campos_[size_t(coluna)]->visible(false);
    totais_[size_t(coluna)]->visible(false);
    // the label stays beside the first figure printed
    for (const report::Element* t : totais_)
        if (t->visible()) {
            // Hiding the first of three columns shifts the label right by one column and gap, 27 +
            // 1.5. With no total left visible it stays where it was.
            report::Element& rotulo = item(QStringLiteral("lb_total"));
            QRectF r = rotulo.rect();
            r.moveLeft(t->rect().left() - r.width() - 2);
            rotulo.rect(r);
            break;
        }
}

report::Document TRelBalanceteForm::gera(const std::vector<ContaPlano>& contas)
{
    if (zebra_)
        detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white);
    // The names must keep the order in which the values are appended to a row below: code, name,
    // then the amounts.
    QStringList nomes{QStringLiteral("CODHIERARQUIA"), QStringLiteral("NOME")};
    for (int i = 0; i < m_.colunas.size(); ++i)
        nomes << QStringLiteral("V%1").arg(i + 1);
    std::vector<QVariantList> linhas;
    linhas.reserve(contas.size());
    for (const ContaPlano& c : contas) {
        // one space a character of the code past the first
        QVariantList l{c.codigo, QString(std::max<qsizetype>(0, c.codigo.size() - 1), u' ') + c.descricao};
        for (int i = 0; i < m_.colunas.size(); ++i) {
            // An account with fewer values than there are columns counts as 0 in the rest.
            const double v = size_t(i) < c.valores.size() ? c.valores[size_t(i)] : 0.0;
            // Compares the formatted texts, not the numbers, so an amount that rounds to zero,
            // such as 0.004 with two decimals, also prints as a dash.
            l << (report::formatNumber(v, m_.mascara) == report::formatNumber(0.0, m_.mascara) ? QStringLiteral("- ")
                                                                                                  : report::formatNumber(v, m_.mascara));
        }
        linhas.push_back(std::move(l));
    }
    return TRelBaseForm::gera(nomes, std::move(linhas));
}
