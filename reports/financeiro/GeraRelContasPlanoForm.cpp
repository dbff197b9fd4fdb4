/*
 * Prints the amounts paid or received in one period, grouped by chart-of-accounts entry. confere()
 * demands at least one company, relatorio() creates a balance layout with a single amount column,
 * and monta() fetches the figures and fills that layout. The side chosen at construction selects
 * texts and data alike.
 */
#include "reports/financeiro/GeraRelContasPlanoForm.h"

#include "core/DM.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "reports/financeiro/RelBalanceteForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

// No value and an empty list are refused alike, each with the warning; only a list with at least
// one company passes.
bool confere_empresa_obrigatoria(const std::optional<QList<int>>& empresas)
{
    if (empresas && !empresas->isEmpty())
        return true;
    ui::mensagem(QStringLiteral("Campo \"Empresa\" de preenchimento obrigatório!"), QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
}

TGeraRelContasPlanoForm::TGeraRelContasPlanoForm(LadoPlano lado, QWidget* parent)
    : TGeraRelBaseForm(lado == LadoPlano::Pagar ? QStringLiteral("Relatório de Contas Pagas (Plano de Conta)")
                                                : QStringLiteral("Relatório de Contas Recebidas (Plano de Conta)"),
                       lado == LadoPlano::Pagar ? QStringLiteral("RELATÓRIO DE CONTAS PAGAS") : QStringLiteral("RELATÓRIO DE CONTAS RECEBIDAS"),
                       parent),
      lado_(lado)
{
    setObjectName(lado == LadoPlano::Pagar ? QStringLiteral("GeraRelContasPagar2Form") : QStringLiteral("GeraRelContasReceber2Form"));
    auto* rotulo = new QLabel(lado == LadoPlano::Pagar ? QStringLiteral("por Data de Pagamento") : QStringLiteral("por Data de Recebimento"),
                              grupoFiltros);
    filtros()->addWidget(rotulo, 0, 0, 1, 2);
    periodo(de_, ate_, 1, 0, 2, true);
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());
    zebra_ = new QCheckBox(QStringLiteral("Zebrado"), grupoFiltros);
    zebra_->setObjectName(QStringLiteral("ckZebra"));
    zebra_->setChecked(true);
    filtros()->addWidget(zebra_, 2, 0, 1, 2);
}

bool TGeraRelContasPlanoForm::confere() { return confere_empresa_obrigatoria(empresas()); }

std::unique_ptr<TRelBaseForm> TGeraRelContasPlanoForm::relatorio() const
{
    const bool pagar = lado_ == LadoPlano::Pagar;
    // One column head means one total, so the list of total names has one entry too, replacing the
    // layout's default name.
    auto rel = std::make_unique<TRelBalanceteForm>(TRelBalanceteForm::Modelo{
        pagar ? QStringLiteral("Relatório de Contas Pagas") : QStringLiteral("Relatório de Contas Recebidas"),
        {QStringLiteral("TOTAL")}, QStringLiteral("VALOR TOTAL:"), QStringLiteral("R$ ##,###,##0.00"), {QStringLiteral("QRTot3Rep3")}});
    rel->setZebra(zebra_->isChecked());
    return rel;
}

report::Document TGeraRelContasPlanoForm::monta(TRelBaseForm& rel, db::Query&) const
{
    // The cast relies on relatorio() having created this very type. The query parameter goes
    // unused, because the rows come from contas_por_plano().
    auto& r = static_cast<TRelBalanceteForm&>(rel);
    const QList<int> ids = empresas().value_or(QList<int>{});
    const PeriodoPlano p{de_->date(), ate_->date()};
    r.setPeriodo(linha_periodo_plano(p));
    // The total is fetched on its own since an account's amount includes those under it: 100 in a
    // subaccount shows again in its parent, and adding the printed rows would give 200.
    r.setTotais({total_por_plano(DM->Database, lado_, ids, p)});
    return r.gera(contas_por_plano(DM->Database, lado_, ids, {p}));
}
