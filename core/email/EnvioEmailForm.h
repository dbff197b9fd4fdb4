#pragma once

#include "core/email/abre_email.h"
#include "core/email/email.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

// "Envio de E-mail": sends a document's printout (or only a message) from one of the sender
// accounts. The caller fills the recipient, the subject and the document before showing it.
class TEnvioEmailForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEnvioEmailForm(QWidget* parent = nullptr);

    // The document to attach; its `tipo` names the kind ("venda", "os", ...; empty: none).
    email::Documento documento;

    void setAssunto(const QString& t);
    void setEmailDestinatario(const QString& t);
    void setDestinatario(const QString& t);
    void adicionaCopia(const QString& email);

    // Leaving the account box: the account's default message, its copy address and, for a
    // service order, the order's summary.
    void contaEscolhida();
    void enviar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void carregaContas();
    void adicionaCopiaDigitada();
    void adicionaAnexo();

    std::vector<email::Conta> contas_;
    QComboBox* conta_;
    QLineEdit *assunto_, *email_, *destinatario_;
    QListWidget *copias_, *anexos_;
    QRadioButton *cc_, *cco_;
    QPlainTextEdit* mensagem_;
    QPushButton* enviar_;
    QStatusBar* status_;
    bool enviando_ = false;
};
