#pragma once

#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "reports/base/GeraRelBaseForm.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

// "Relatório de Vendas" (7.1. Listagem): orders by date, status, seller, client, number, brand and
// revenue account, with the totals to bill, billed and reversed.
class TGeraRelVendasForm : public TGeraRelBaseForm, public RecebePlanoConta
{
    Q_OBJECT
public:
    explicit TGeraRelVendasForm(QWidget* parent = nullptr);

    void recebe_planoconta(int idplanoconta, const QString& descricao) override;

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* status_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QLineEdit* cliente_;
    QLineEdit* vendedor_;
    QLineEdit* nomeVendedor_;
    QLineEdit* numero_;
    QComboBox* marca_;
    QCheckBox* porPlano_;
    QLineEdit* plano_;
    QPushButton* buscaPlano_;
    std::optional<int> idPlano_;
};
