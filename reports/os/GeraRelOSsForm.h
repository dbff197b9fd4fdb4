#pragma once

#include "reports/os/GeraRelOSBase.h"

class QPushButton;

// "Relatório de Ordens de Serviço" (10.1. Listagem): the orders in one line each, in detail with
// their sums, or counted per technician; or written to a spreadsheet.
class TGeraRelOSsForm : public TGeraRelOSBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelOSsForm(QWidget* parent = nullptr);

    // The spreadsheet button: asks for the file, writes it and opens it; false when cancelled
    // or not written (said).
    bool exportar();

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    bool confere() override;

private:
    QLineEdit* cliente_;
    QLineEdit* codCliente_;
    QComboBox* variante_;
    QCheckBox* textos_;
};
