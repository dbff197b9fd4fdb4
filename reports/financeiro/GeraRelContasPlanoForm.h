#pragma once

#include "reports/base/GeraRelBaseForm.h"
#include "reports/financeiro/relatorios_financeiro.h"

class QCheckBox;

// The amounts paid (or received) in a period per chart-of-accounts entry, each account with those
// under it, for the companies typed; the grand total in the footer.
class TGeraRelContasPlanoForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    TGeraRelContasPlanoForm(LadoPlano lado, QWidget* parent);

protected:
    bool confere() override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    LadoPlano lado_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QCheckBox* zebra_;
};

// "4.2. Agrupada por Plano de Conta".
class TGeraRelContasReceber2Form : public TGeraRelContasPlanoForm
{
    Q_OBJECT
public:
    explicit TGeraRelContasReceber2Form(QWidget* parent = nullptr) : TGeraRelContasPlanoForm(LadoPlano::Receber, parent) {}
};

// "5.2. Agrupada por Plano de Conta".
class TGeraRelContasPagar2Form : public TGeraRelContasPlanoForm
{
    Q_OBJECT
public:
    explicit TGeraRelContasPagar2Form(QWidget* parent = nullptr) : TGeraRelContasPlanoForm(LadoPlano::Pagar, parent) {}
};

// Without companies typed: "Campo "Empresa" de preenchimento obrigatório!"; false then.
bool confere_empresa_obrigatoria(const std::optional<QList<int>>& empresas);
