#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QCheckBox;
class QComboBox;
struct FiltroContasPagar;

// "Relatório de Contas a Pagar / Pagas" (5.1. Listagem): payables by status, supplier, document,
// expense account, cost centre and one of three dates, portrait or landscape.
class TGeraRelContasPagarForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelContasPagarForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

public Q_SLOTS:
    // The picture button: the filtered payables as a workbook, opened afterwards.
    void exporta();

private:
    FiltroContasPagar filtroPagar() const;

    QLineEdit* fornecedor_;
    QLineEdit* documento_;
    QCheckBox* temPlano_;
    QComboBox* plano_;
    QComboBox* centroCusto_;
    QComboBox* situacao_;
    QComboBox* data_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QComboBox* modelo_;
};
