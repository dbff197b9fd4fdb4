#pragma once

#include "finance/recibo/recibo.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class MoneyEdit; }

// "Recibo": a payment receipt typed or pre-filled by its caller (the dynamic properties
// "pagador", "valor", "extenso", "referente", "referente2" set before it shows), printed on a page,
// a matrix printer or the receipt printer. City, title, issuer and model are remembered in
// parametros.ini [recibo] whenever the window closes.
class TReciboForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReciboForm(QWidget* parent = nullptr);

    // The receipt as the boxes hold it.
    recibo::Recibo recibo() const;
    recibo::Modelo modelo() const;
    // "Gerar"; false when the printout failed (the message was shown).
    bool gerar();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void extenso();
    void modeloMudou();

    QLineEdit *pagador_, *extenso_, *extenso2_, *referente_, *referente2_, *cidade_, *dia_, *mes_, *ano_, *titulo_, *emitente_;
    ui::MoneyEdit* valor_;
    QButtonGroup* vias_;
    QButtonGroup* modelos_;
    bool mostrado_ = false;
};
