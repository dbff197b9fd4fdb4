#pragma once

#include "service_orders/recargas/recargas.h"

#include <QDialog>

class ContaEmArvore;
class QRadioButton;

namespace ui { class DateEdit; }

// "Faturamento de Recarga": bills one refill into a receivable or into the cash book.
class TLancarRecForm : public QDialog
{
    Q_OBJECT
public:
    TLancarRecForm(const QVariant& idrecarga, QWidget* parent = nullptr);

    // "Gravar": true when something was billed (the dialog then closes).
    bool gravar();

private:
    QVariantMap recarga_;
    ContaEmArvore* plano_;
    QRadioButton* vista_;
    QRadioButton* prazo_;
    ui::DateEdit* vencimento_;
};
