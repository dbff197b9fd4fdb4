/*
 * Lets the user compose and send one e-mail, with a document's PDF when there is one.
 * abre_envio_email builds the form on the stack, fills it and runs it. The accounts read at
 * construction sit in contas_ in the same order as in the combo box, so the box's index finds the
 * account both when the user leaves the box and when sending. Sending gathers the boxes into an
 * email::Envio, asks for confirmation, makes the attachment and calls mail::envia, and during that
 * call enviando_ makes closeEvent refuse to close the window.
 */
#include "core/email/EnvioEmailForm.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // QDialog makes its push buttons auto-default, so without this Enter in a line edit would
    // press one of them.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TEnvioEmailForm::TEnvioEmailForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EnvioEmailForm"));
    setWindowTitle(QStringLiteral("Envio de E-mail"));

    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("cb_conta"));
    conta_->setPlaceholderText(QStringLiteral("Selecione a conta"));
    // Leaving the box is noticed through this filter; eventFilter then calls contaEscolhida.
    conta_->installEventFilter(this);
    assunto_ = new QLineEdit(this);
    assunto_->setObjectName(QStringLiteral("ed_assunto"));
    email_ = new QLineEdit(this);
    email_->setObjectName(QStringLiteral("ed_email"));
    destinatario_ = new QLineEdit(this);
    destinatario_->setObjectName(QStringLiteral("ed_destinatario"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Conta Remetente:"), conta_);
    campos->addRow(QStringLiteral("Assunto:"), assunto_);
    campos->addRow(QStringLiteral("E-mail destinatário:"), email_);
    campos->addRow(QStringLiteral("Destinatário:"), destinatario_);

    // "Cópia para"
    auto* grupoCopias = new QGroupBox(QStringLiteral("Cópia para"), this);
    copias_ = new QListWidget(grupoCopias);
    copias_->setObjectName(QStringLiteral("lb_copias"));
    copias_->setMaximumHeight(120);
    cc_ = new QRadioButton(QStringLiteral("Cc"), grupoCopias);
    cc_->setObjectName(QStringLiteral("rb_cc"));
    cco_ = new QRadioButton(QStringLiteral("Cco (Oculta)"), grupoCopias);
    cco_->setObjectName(QStringLiteral("rb_cco"));
    // Radio buttons under one parent exclude each other, so cc_ is unchecked whenever this one is
    // checked, and enviar needs to read cco_ alone.
    cco_->setChecked(true);
    auto* maisCopia = botao(QStringLiteral("+"), "bt_add_copia", grupoCopias);
    auto* menosCopia = botao(QStringLiteral("-"), "bt_del_copia", grupoCopias);
    auto* gc = new QGridLayout(grupoCopias);
    gc->addWidget(copias_, 0, 0, 3, 1);
    gc->addWidget(maisCopia, 0, 1);
    gc->addWidget(menosCopia, 1, 1);
    auto* tipoCopia = new QHBoxLayout;
    tipoCopia->addWidget(cc_);
    tipoCopia->addWidget(cco_);
    tipoCopia->addStretch();
    gc->addLayout(tipoCopia, 3, 0, 1, 2);

    // "Anexos"
    auto* grupoAnexos = new QGroupBox(QStringLiteral("Anexos"), this);
    anexos_ = new QListWidget(grupoAnexos);
    anexos_->setObjectName(QStringLiteral("lb_anexos"));
    anexos_->setMaximumHeight(120);
    auto* maisAnexo = botao(QStringLiteral("+"), "bt_add_anexo", grupoAnexos);
    auto* menosAnexo = botao(QStringLiteral("-"), "bt_del_anexo", grupoAnexos);
    auto* ga = new QGridLayout(grupoAnexos);
    ga->addWidget(anexos_, 0, 0, 3, 1);
    ga->addWidget(maisAnexo, 0, 1);
    ga->addWidget(menosAnexo, 1, 1);

    auto* listas = new QHBoxLayout;
    listas->addWidget(grupoCopias);
    listas->addWidget(grupoAnexos);

    mensagem_ = new QPlainTextEdit(this);
    mensagem_->setObjectName(QStringLiteral("mm_mensagem"));

    enviar_ = botao(QStringLiteral("Enviar"), "bt_enviar", this);
    auto* fechar = botao(QStringLiteral("Fechar Janela"), "bt_fechar", this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(enviar_);
    botoes->addWidget(fechar);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(false);

    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addLayout(listas);
    l->addWidget(new QLabel(QStringLiteral("Mensagem:"), this));
    l->addWidget(mensagem_, 1);
    l->addLayout(botoes);
    l->addWidget(status_);
    resize(720, 600);

    connect(maisCopia, &QPushButton::clicked, this, &TEnvioEmailForm::adicionaCopiaDigitada);
    // Deleting a QListWidgetItem also takes it out of its list. With no current row the pointer is
    // null and the delete does nothing.
    connect(menosCopia, &QPushButton::clicked, this, [this] { delete copias_->currentItem(); });
    connect(maisAnexo, &QPushButton::clicked, this, &TEnvioEmailForm::adicionaAnexo);
    connect(menosAnexo, &QPushButton::clicked, this, [this] { delete anexos_->currentItem(); });
    connect(enviar_, &QPushButton::clicked, this, &TEnvioEmailForm::enviar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);

    carregaContas();
}

void TEnvioEmailForm::carregaContas()
{
    try {
        // If this throws, contas_ stays empty: the dialog still opens, with no account to pick,
        // and enviar stops at its first check.
        contas_ = email::contas(DM->Database);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
    // Rows must keep the order of contas_, because contaEscolhida and enviar use the row as an
    // index into it. Sorting the box alone would make them take the wrong account.
    for (const email::Conta& c : contas_)
        conta_->addItem(c.identifica, c.id);
    conta_->setCurrentIndex(-1); // no account until the user picks one
}

void TEnvioEmailForm::setAssunto(const QString& t) { assunto_->setText(t); }
void TEnvioEmailForm::setEmailDestinatario(const QString& t) { email_->setText(t); }
void TEnvioEmailForm::setDestinatario(const QString& t) { destinatario_->setText(t); }

// Blank addresses are dropped here, so abre_envio_email can pass an empty copy without testing it.
void TEnvioEmailForm::adicionaCopia(const QString& email)
{
    if (!email.trimmed().isEmpty())
        copias_->addItem(email.trimmed());
}

void TEnvioEmailForm::adicionaCopiaDigitada()
{
    QString t;
    if (ui::textoEntrada(this, QStringLiteral("Digite um e-mail"), QStringLiteral("E-mail:"), t))
        adicionaCopia(t);
}

void TEnvioEmailForm::adicionaAnexo()
{
    // The list holds just the path, which enviar later adds to the message's attachments; an empty
    // path adds no row.
    const QString a = ui::arquivoEscolher(this);
    if (!a.isEmpty())
        anexos_->addItem(a);
}

bool TEnvioEmailForm::eventFilter(QObject* o, QEvent* e)
{
    // Opening the drop-down list also takes the focus from the box, with the popup reason. Without
    // the test on it, the account's texts would be loaded while the user is still choosing.
    if (o == conta_ && e->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        contaEscolhida();
    return QDialog::eventFilter(o, e);
}

void TEnvioEmailForm::contaEscolhida()
{
    // The index is -1 until an account is picked, so passing through the box without choosing
    // changes nothing.
    const int i = conta_->currentIndex();
    if (i < 0 || size_t(i) >= contas_.size())
        return;
    const email::Conta& c = contas_[size_t(i)];
    // A copy, so the summary appended below does not alter the default message kept in contas_.
    QString texto = c.mensagemPadrao;
    if (!c.copiaPara.trimmed().isEmpty())
        copias_->addItem(c.copiaPara.trimmed());
    if (documento.tipo == QLatin1String("os")) {
        try {
            // An empty result adds nothing. Otherwise a newline parts the two texts: a default of
            // "Bom dia" gives "Bom dia", then the summary from the next line, while an empty
            // default lets the summary start the text. If the query throws, texto is unchanged and
            // the default message still goes into the box.
            const QString resumo = email::resumo_os(DM->Database, documento.id);
            if (!resumo.isEmpty())
                texto += (texto.isEmpty() ? QString() : QStringLiteral("\n")) + resumo;
        } catch (const db::Error& e) {
            ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        }
    }
    mensagem_->setPlainText(texto);
}

// Runs in stages: account check, confirmation, server settings and attachment, then the transfer.
// An early return at one of the first three leaves the dialog open with the user's input as it
// was.
void TEnvioEmailForm::enviar()
{
    const int i = conta_->currentIndex();
    if (i < 0 || size_t(i) >= contas_.size()) {
        ui::mensagem(QStringLiteral("Selecione o e-mail do remetente."), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    email::Envio e;
    e.conta = contas_[size_t(i)];
    e.destinatario = email_->text();
    e.nomeDestinatario = destinatario_->text();
    for (int k = 0; k < copias_->count(); ++k)
        e.copias << copias_->item(k)->text();
    e.copiaOculta = cco_->isChecked();
    e.assunto = assunto_->text();
    e.mensagem = mensagem_->toPlainText();
    // The question is asked before the PDF is made, so answering No writes no file. The
    // attachments are added to the Envio later and are not part of the question.
    if (ui::show({email::confirmacao(e), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;

    // One value goes to both servidor and mensagem, so the login rule and the message body follow
    // the same format.
    const email::Formato formato = email::formato(arquivo_programa(QStringLiteral("config.ini")));
    mail::Servidor servidor;
    try {
        // The account's settings come before the attachment: an invalid port throws here, before
        // the PDF is made.
        servidor = email::servidor(e.conta, formato);
        const QString anexo = email::gera_anexo(pasta_programa(), documento);
        if (!anexo.isEmpty())
            e.anexos << anexo;
    } catch (const email::ErroAnexo& x) {
        // ErroAnexo derives from std::exception, so its handler has to come first; it shows the
        // QString the error carries instead of converting what().
        ui::mensagem(x.mensagem, QStringLiteral("ERRO"), ui::Icon::Error);
        return;
    } catch (const std::exception& x) {
        ui::mensagem(QString::fromUtf8(x.what()), QStringLiteral("ERRO"), ui::Icon::Error);
        return;
    }
    // The user's files are added after the document's own PDF, which therefore comes first in the
    // message.
    for (int k = 0; k < anexos_->count(); ++k)
        e.anexos << anexos_->item(k)->text();

    // Set before the transfer because its callback runs the event loop, where a close request may
    // arrive in the middle of the call; closeEvent reads this flag.
    enviando_ = true;
    enviar_->setEnabled(false);
    status_->showMessage(QStringLiteral("Aguarde..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // ExcludeUserInputEvents lets repaints through during the callback, while clicks and keys wait
    // in the queue for the normal event loop.
    const mail::Resultado r = mail::envia(servidor, email::mensagem(e, formato),
                                          [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QApplication::restoreOverrideCursor();
    enviando_ = false;
    enviar_->setEnabled(true);
    // Success keeps the dialog open with its fields filled; the user closes it.
    if (r.ok) {
        status_->showMessage(QStringLiteral("Concluído!"));
    } else {
        status_->clearMessage();
        ui::mensagem(r.erro, QStringLiteral("ERRO"), ui::Icon::Error);
    }
}

void TEnvioEmailForm::closeEvent(QCloseEvent* e)
{
    // The "Fechar Janela" button calls close(), so it meets this test just as the window's own
    // close button does.
    if (enviando_) { // the send is still waiting for the server
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void abre_envio_email(const EnvioEmail& envio, QWidget* pai)
{
    TEnvioEmailForm f(pai);
    // Has to be set before the dialog runs, because contaEscolhida reads it for the order's
    // summary and enviar for the attachment.
    f.documento = envio.documento;
    f.setEmailDestinatario(envio.email);
    f.adicionaCopia(envio.copia);
    for (const QString& c : envio.copias)
        f.adicionaCopia(c);
    f.setDestinatario(envio.destinatario);
    f.setAssunto(envio.assunto);
    ui::execDialog(f);
}
