#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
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
    void escolhePastaImportacao();
    void carregaArquivos();
    void importar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void habilita();
    // The folder dialog for one of the two folders, kept in config.ini under `chave`.
    void escolhePasta(QLineEdit* caixa, const QString& chave);
    QString arquivoIni() const;

    QLineEdit* sEdit2;
    QToolButton* sSpeedButton1;
    QCheckBox *sCheckBox2, *sCheckBox3, *CheckBoxVendedores, *CheckBoxFormaPagto, *CheckBoxCondPagto;
    QGroupBox *sRadioGroup1, *sRadioGroup2;
    QRadioButton *prodTodos_, *prodAtualizados_, *cliTodos_, *cliAtualizados_;
    ui::DateEdit *dtProd, *dtCli;
    QProgressBar* sGauge1;
    QPlainTextEdit* sMemo1;
    QLineEdit* sEdit1;
    QToolButton* sSpeedButton5;
    QListWidget *FileListBox1, *lst3;
    void memo(int linha, const QString& texto);
    bool mostrado_ = false;
};
