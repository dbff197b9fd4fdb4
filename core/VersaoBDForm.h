#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Atualização de Banco de Dados": runs the versioned upgrade of the shared database, or writes a
// version by hand ("Pular versão"). The rules are in versaobd.h; the dialog shows and logs.
class TVersaoBDForm : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString versaatual MEMBER versaatual)
public:
    explicit TVersaoBDForm(QWidget* parent = nullptr);

    // The program's version, set by the opener before showing the dialog.
    QString versaatual;

    void atualizar();
    void pular_versao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostra_versoes();

    QLineEdit *txBd_, *txBdAtual_, *edit_;
    QPushButton *atualizar_, *pular_;
    QPlainTextEdit* log_;
};
