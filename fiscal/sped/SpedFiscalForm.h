#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DateEdit;
}

// "Sped Fiscal": the period, the issuer profile and the layout choices of the SPED EFD file,
// written as Sped.txt into the chosen folder.
class TSpedFiscalForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSpedFiscalForm(QWidget* parent = nullptr);
    void gerar();

private:
    QComboBox *DBLookupComboBox1, *cb_versao, *cb_finalidade, *cb_perfil, *cb_atividade;
    QCheckBox *sCheckBox1, *sCheckBox2;
    ui::DateEdit *sDateEdit1, *sDateEdit2;
    QLineEdit* tx_dir;
    QPlainTextEdit* sMemo1;
};
