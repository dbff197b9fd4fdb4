#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;
class QLabel;
namespace ui { class DateEdit; }

// "Relatório de Clientes" (1.1. Listagem): clients by registration or change date, seller,
// city, state and status.
class TGeraRelCliForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelCliForm(QWidget* parent = nullptr);

    // The statement of the current choices, with its values in `params`.
    QString sql(QVariantHash& params) const;

protected:
    void gera() override;

private:
    QComboBox* porData_;
    ui::DateEdit* sDateEdit1;
    ui::DateEdit* sDateEdit2;
    QLineEdit* sEdit3;
    QLineEdit* sEdit4;
    QLineEdit* sEdit5;
    QLineEdit* sEdit6;
    QComboBox* status_;
};
