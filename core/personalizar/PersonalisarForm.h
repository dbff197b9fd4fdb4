#pragma once

#include "core/personalizar/personalizar.h"

#include <QDialog>

class QRadioButton;

// "Bem-vindo": the user names the kind of business; "Continuar" presets the service-order part
// of the user's profile, the company's service-order field names and client record sections,
// and applies the profile to the main window at once.
class TPersonalisarForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPersonalisarForm(QWidget* parent = nullptr);

    Negocio escolhido() const;
    // True when the preset was written and the window closed.
    bool continuar();

private:
    QRadioButton* opcoes_[6] = {};
};
