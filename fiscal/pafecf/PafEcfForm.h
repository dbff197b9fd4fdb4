#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace ui {
class DateEdit;
}

// "Integração com Frente de Caixa (ECF)": the registry files for the front-of-store program
// (left half) and its sales files read back (right half).
class TPafEcfForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPafEcfForm(QWidget* parent = nullptr);

    void exportar();
    void escolhePastaExportacao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void habilita();
    QString arquivoIni() const;

    QLineEdit* sEdit2;
    QToolButton* sSpeedButton1;
    QCheckBox *sCheckBox2, *sCheckBox3, *CheckBoxVendedores, *CheckBoxFormaPagto, *CheckBoxCondPagto;
    QGroupBox *sRadioGroup1, *sRadioGroup2;
    QRadioButton *prodTodos_, *prodAtualizados_, *cliTodos_, *cliAtualizados_;
    ui::DateEdit *dtProd, *dtCli;
    QProgressBar* sGauge1;
    QPlainTextEdit* sMemo1;
    QGroupBox* importacao_;
    bool mostrado_ = false;
};
