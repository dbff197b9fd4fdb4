#pragma once

#include <QDialog>

class QLineEdit;

// "Selecionar Ordem de Serviço": two order numbers printed as the upper and lower halves of one
// sheet, the same number twice as two copies. Stays open after printing.
class TSelecionaOSForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelecionaOSForm(QWidget* parent = nullptr);
    void setNumero(const QString& nordem);
    bool imprivalores = false; // true: the values are left out

    void imprimir();

private:
    QLineEdit* superior_;
    QLineEdit* inferior_;
};
