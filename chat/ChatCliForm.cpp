/*
 * Runs the chat client's window over a single TCP socket. The constructor lays out the window,
 * wires the socket's signals and then starts connecting to the saved address. Typed text goes to
 * the socket and not to the conversation box, which shows only what arrives, so users see their
 * own lines once the relay sends them back. The first socket error sets a flag that stops further
 * sending and, after a message box, emits encerrado for the owner to act on.
 */
#include "chat/ChatCliForm.h"

#include "chat/ConfigForm.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

namespace chat {

TChatCliForm::TChatCliForm(const QString& arquivoIni, quint16 porta, QWidget* parent) : QWidget(parent), ini_(arquivoIni)
{
    setObjectName(QStringLiteral("ChatCliForm"));
    setWindowTitle(QStringLiteral("Chat - Marvo Divezuro"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* rotulo = new QLabel(QStringLiteral("Conversa"), this);
    rotulo->setObjectName(QStringLiteral("sLabel1"));
    conversa_ = new QPlainTextEdit(this);
    conversa_->setObjectName(QStringLiteral("sMemo1"));
    conversa_->setReadOnly(true);
    conversa_->setEnabled(false);
    // disabled, yet as legible as an enabled box
    QPalette p = conversa_->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Base));
    conversa_->setPalette(p);
    entrada_ = new QPlainTextEdit(this);
    entrada_->setObjectName(QStringLiteral("sMemo2"));
    // Tab moves on to the button instead of being typed into the message.
    entrada_->setTabChangesFocus(true);
    entrada_->installEventFilter(this);
    auto* enviar = new QPushButton(QStringLiteral("Enviar"), this);
    enviar->setObjectName(QStringLiteral("sBitBtn1"));
    enviar->setAutoDefault(false);
    auto* config = new QToolButton(this);
    config->setObjectName(QStringLiteral("sBitBtn2"));
    config->setText(QStringLiteral("⚙"));
    QFont engrenagem = config->font();
    engrenagem.setPointSize(engrenagem.pointSize() + 8);
    config->setFont(engrenagem);
    config->setToolTip(QStringLiteral("Configurações"));

    auto* g = new QGridLayout(this);
    g->addWidget(rotulo, 0, 0, 1, 3);
    g->addWidget(conversa_, 1, 0, 1, 3);
    g->addWidget(entrada_, 2, 0, 2, 1);
    g->addWidget(enviar, 2, 1, 2, 1);
    g->addWidget(config, 2, 2, 2, 1);
    g->setRowStretch(1, 3);
    g->setRowStretch(2, 1);
    enviar->setMinimumHeight(48);
    config->setMinimumSize(48, 48);
    setFixedSize(473, 272);

    connect(enviar, &QPushButton::clicked, this, &TChatCliForm::enviar);
    connect(config, &QToolButton::clicked, this, &TChatCliForm::configuracoes);
    connect(&Cliente, &QTcpSocket::readyRead, this, &TChatCliForm::recebe);
    connect(&Cliente, &QTcpSocket::errorOccurred, this, &TChatCliForm::falha);
    entrada_->setFocus();

    // Comes last because a failure is reported through falha, which has to be connected by then.
    // The address is read only here.
    Cliente.connectToHost(le_preferencias(ini_).ip.trimmed(), porta);
}

bool TChatCliForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == entrada_ && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return and the keypad's Enter both send, whatever modifier is held. Returning true
        // consumes the key, so the edit box does not also insert a line break; breaks that are
        // pasted in are kept and sent.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            enviar();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TChatCliForm::enviar()
{
    // After a failure the typed text stays in the box. An empty box is not filtered out: with the
    // nickname Ana it sends "Ana diz: ".
    if (falhou_)
        return;
    // the nickname as saved now, so a change in "Configurações" counts from this message
    Cliente.write(mensagem(le_preferencias(ini_).apelido, entrada_->toPlainText()));
    entrada_->clear();
}

void TChatCliForm::recebe()
{
    const QByteArray dados = Cliente.readAll();
    if (dados.isEmpty())
        return;
    // One byte is one character in this code page, so a read that ends in the middle of a message
    // cannot split a character.
    conversa_->appendPlainText(de_ansi(dados));
    // the box's own following stops once a message wraps past what it lays out ahead, and its user
    // cannot scroll a disabled box: the end is brought into view at each message
    QTextCursor fim(conversa_->document());
    fim.movePosition(QTextCursor::End);
    conversa_->setTextCursor(fim);
    conversa_->ensureCursorVisible();
}

void TChatCliForm::configuracoes()
{
    TConfigForm f(ini_, this);
    ui::execDialog(f);
}

void TChatCliForm::falha()
{
    if (falhou_)
        return;
    // Set before the box opens, so that another socket error or an Enter handled while it is up
    // finds the flag already set. encerrado is thus emitted at most once.
    falhou_ = true;
    ui::show({QStringLiteral("Servidor não iniciado!"), QStringLiteral("ERRO"), ui::Icon::Error, ui::Buttons::Ok});
    Q_EMIT encerrado();
}

} // namespace chat
