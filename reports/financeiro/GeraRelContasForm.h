#pragma once

#include "reports/base/GeraRelBaseForm.h"
#include "reports/financeiro/relatorios_financeiro.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class ArvorePlanoConta;

// The payables or receivables listing: status, person, document, account, cost centre and one
// of three dates, portrait or landscape, and its export. Receivables add the kinds of payment,
// the fine and daily interest of overdue ones and the two column switches.
class TGeraRelContasForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    TGeraRelContasForm(LadoPlano lado, QWidget* parent);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    void showEvent(QShowEvent* e) override;

public Q_SLOTS:
    // The picture button: the filtered rows as a workbook, opened afterwards.
    void exporta();

private:
    FiltroContasReceber filtroContas() const;

    LadoPlano lado_;
    QLineEdit* pessoa_;
    QLineEdit* documento_;
    QCheckBox* temPlano_;
    ArvorePlanoConta* plano_;
    QComboBox* centroCusto_;
    QComboBox* situacao_;
    QComboBox* data_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QComboBox* modelo_;
    // receivables only
    QCheckBox* temEspecie_ = nullptr;
    QComboBox* especies_ = nullptr;
    QCheckBox* temJuros_ = nullptr;
    QDoubleSpinBox* juros_ = nullptr;
    QCheckBox* temMulta_ = nullptr;
    QDoubleSpinBox* multa_ = nullptr;
    QCheckBox* mostraValor_ = nullptr;
    QCheckBox* mostraRecebido_ = nullptr;
};

// "Relatório de Contas a Pagar / Pagas" (5.1. Listagem).
class TGeraRelContasPagarForm : public TGeraRelContasForm
{
    Q_OBJECT
public:
    explicit TGeraRelContasPagarForm(QWidget* parent = nullptr) : TGeraRelContasForm(LadoPlano::Pagar, parent) {}
};

// "Relatório de Contas a Receber / Recebidas" (4.1. Listagem).
class TGeraRelContasReceberForm : public TGeraRelContasForm
{
    Q_OBJECT
public:
    explicit TGeraRelContasReceberForm(QWidget* parent = nullptr) : TGeraRelContasForm(LadoPlano::Receber, parent) {}
};
