/*
 * Collects the filters of a trial balance by month or by quarter and builds its report. The report
 * always has three value columns, so a single month is padded with two leading ones, which
 * relatorio hides and monta fills with zeros. Both work out the months from the same widgets, and
 * they read the year without testing it, so confere must have accepted it first.
 */
#include "reports/financeiro/GeraRelBalanceteForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "reports/financeiro/GeraRelContasPlanoForm.h"
#include "reports/financeiro/RelBalanceteForm.h"
#include "reports/financeiro/relatorios_financeiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>

TGeraRelBalanceteForm::TGeraRelBalanceteForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Balancete Financeiro"), QStringLiteral("BALANCETE FINANCEIRO"), parent)
{
    setObjectName(QStringLiteral("GeraRelBalanceteForm"));
    zebra_ = new QCheckBox(QStringLiteral("Zebrado"), grupoFiltros);
    zebra_->setObjectName(QStringLiteral("ckZebra"));
    zebra_->setChecked(true);
    filtros()->addWidget(zebra_, 0, 0);
    nivel_ = new QSpinBox(grupoFiltros);
    nivel_->setObjectName(QStringLiteral("sSpinEdit1"));
    nivel_->setRange(1, 5);
    nivel_->setValue(3);
    auto* rotuloNivel = new QLabel(QStringLiteral("Nível"), grupoFiltros);
    rotuloNivel->setBuddy(nivel_);
    filtros()->addWidget(rotuloNivel, 0, 2);
    filtros()->addWidget(nivel_, 0, 3);
    tipo_ = lista(QStringLiteral("Tipo Relatório:"), {QStringLiteral("por Mês"), QStringLiteral("por Período")}, 1,
                  QStringLiteral("sComboBox1"), 1);
    ano_ = texto(QStringLiteral("Ano:"), QStringLiteral("tx_ano"), 1, 1);
    ano_->setMaxLength(4);
    // Lets through digits only, but also an empty or short year; confere turns those away.
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ano_));
    trimestre_ = lista(QStringLiteral("por Período"),
                       {QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"), QStringLiteral("3º Trimestre"),
                        QStringLiteral("4º Trimestre")},
                       0, QStringLiteral("sRadioGroup1"), 2);
    mes_ = lista(QStringLiteral("por Mês:"),
                 {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
                  QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
                  QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")},
                 0, QStringLiteral("sComboBox2"), 2, 1);
    auto tipo = [this] {
        trimestre_->setEnabled(!porMes());
        mes_->setEnabled(porMes());
    };
    connect(tipo_, &QComboBox::currentIndexChanged, this, tipo);
    // Run once by hand, as the signal fires only on a later change: just the list that matches the
    // type starts enabled.
    tipo();
}

// Tied to the order of the type list, where "por Mês" comes first.
bool TGeraRelBalanceteForm::porMes() const { return tipo_->currentIndex() == 0; }

void TGeraRelBalanceteForm::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // year and month already chosen are then kept.
    if (!e->spontaneous()) {
        ano_->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
        mes_->setCurrentIndex(QDate::currentDate().month() - 1);
    }
}

bool TGeraRelBalanceteForm::confere()
{
    if (!confere_empresa_obrigatoria(empresas()))
        return false;
    if (!ano_balancete(ano_->text())) {
        ui::mensagem(QStringLiteral("Ano inválido! Informe o ano com quatro dígitos."), QStringLiteral("Atenção"), ui::Icon::Warning);
        return false;
    }
    return true;
}

std::unique_ptr<TRelBaseForm> TGeraRelBalanceteForm::relatorio() const
{
    // The quarter goes as 1 to 4, or as 0 to ask for the single month, also counted from 1.
    const auto meses = meses_balancete(*ano_balancete(ano_->text()), porMes() ? 0 : trimestre_->currentIndex() + 1, mes_->currentIndex() + 1);
    QStringList cabecalhos;
    for (const PeriodoPlano& p : meses)
        cabecalhos << rotulo_mes(p.de);
    // Two blank headings push the month's own into the third place, in step with the padding in
    // monta.
    if (porMes())
        cabecalhos = QStringList{QString(), QString()} + cabecalhos;
    auto rel = std::make_unique<TRelBalanceteForm>(TRelBalanceteForm::Modelo{
        QStringLiteral("Balancete Financeiro"), cabecalhos, QStringLiteral("TOTAL:"), QStringLiteral("#,##0.00"), {}});
    rel->setZebra(zebra_->isChecked());
    if (porMes()) {
        rel->ocultaValor(0);
        rel->ocultaValor(1);
    }
    return rel;
}

report::Document TGeraRelBalanceteForm::monta(TRelBaseForm& rel, db::Query&) const
{
    // Valid only for a form made by relatorio, which creates this very type.
    auto& r = static_cast<TRelBalanceteForm&>(rel);
    const QList<int> ids = empresas().value_or(QList<int>{});
    const auto meses = meses_balancete(*ano_balancete(ano_->text()), porMes() ? 0 : trimestre_->currentIndex() + 1, mes_->currentIndex() + 1);
    const int nivel = nivel_->value();
    // one month goes into the third column
    const size_t antes = 3 - meses.size();
    std::vector<double> pagos, recebidos;
    // Accounts payable come first and the receivable ones are appended after them; each call also
    // fills its side's totals, one per month.
    std::vector<ContaPlano> contas = contas_por_plano(DM->Database, LadoPlano::Pagar, ids, meses, nivel, &pagos);
    for (ContaPlano& c : contas_por_plano(DM->Database, LadoPlano::Receber, ids, meses, nivel, &recebidos))
        contas.push_back(std::move(c));
    std::vector<double> liquido(3, 0.0);
    // Received less paid: for a single month with 500 received and 300 paid, the totals become 0,
    // 0, 200.
    for (size_t i = 0; i < meses.size(); ++i)
        liquido[antes + i] = recebidos[i] - pagos[i];
    r.setTotais(liquido);
    // Each account's values shift by the same number of columns as the totals, so that both line
    // up under the headings.
    for (ContaPlano& c : contas)
        c.valores.insert(c.valores.begin(), antes, 0.0);
    return r.gera(contas);
}
