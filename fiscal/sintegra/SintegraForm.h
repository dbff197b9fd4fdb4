#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DateEdit;
}

// "Sintegra": the period, the issuer profile, the agreement's codes and the records to write,
// saved as Sintegra.txt into the chosen folder.
class TSintegraForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSintegraForm(QWidget* parent = nullptr);
    void gerar();

private:
    QComboBox *DBLookupComboBox1, *cb_identificacao, *cb_natureza, *cb_finalidade;
    ui::DateEdit *sDateEdit1, *sDateEdit2;
    QLineEdit *tx_dir, *sEdit1;
    QCheckBox *ck_reg50, *ck_reg51, *ck_reg54, *ck_reg70, *ck_reg74, *ck_reg75;
    QPlainTextEdit* sMemo1;
};
