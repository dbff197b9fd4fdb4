#pragma once

#include <QDialog>

class QTableWidget;

// "Selecionar Empresa": switches the signed-in user to another company. Accepted when the
// switch took place (the settings rows then belong to the chosen company).
class TBuscaEmpresaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBuscaEmpresaForm(QWidget* parent = nullptr);

    // The id of the company chosen, 0 until "OK" succeeded.
    int escolhida() const { return escolhida_; }

private:
    void ok();

    QTableWidget* grade_;
    int escolhida_ = 0;
};
