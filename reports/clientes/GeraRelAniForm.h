#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;

// "Relatório de Clientes Aniversariantes" (1.2): clients born in a month, by status.
class TGeraRelAniForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelAniForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    // The current month is chosen each time the dialog is shown.
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* mes_;
    QComboBox* status_;
};
