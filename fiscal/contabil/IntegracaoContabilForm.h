#pragma once

#include "core/Telas.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Integração Contábil": writes the accounting package's import file for one company and period.
class TIntegracaoContabilForm : public QDialog, public telas::RecebeEmpresa
{
    Q_OBJECT
public:
    explicit TIntegracaoContabilForm(QWidget* parent = nullptr);

    void defineEmpresa(int id, const QString& nome) override;
    void gerar();

private:
    QLineEdit *sEdit1, *sEdit2, *sEdit3;
    QComboBox* sComboBox1;
    ui::DateEdit *sDateEdit1, *sDateEdit2;
};
