/*
 * Shows the borderless login window and signs the user in. The constructor builds the card,
 * connects the signals and ends with carrega, which fills both lists and restores the remembered
 * choice. From then on a change of user refreshes the initial-password hint, and entrar passes the
 * chosen ids and the password to efetua_login. fechando_ is the shared switch: closeEvent refuses
 * to close until entrar succeeds or the close button sets it.
 */
#include "core/LoginForm.h"

#include "core/DM.h"
#include "core/programa.h"
#include "core/senhas.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The background picture; dragging it moves the borderless window.
class Fundo : public QWidget
{
public:
    explicit Fundo(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Image1")); }

protected:
    // The picture is painted in layers, so order matters: gradient, faint circles, then the titles
    // on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
        g.setColorAt(1, QColor(0x0b, 0x25, 0x3d));
        p.fillRect(rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 18));
        // At a width of 800 the centre is (680, 90) and the circle spans x from 420 to 940, so the
        // window edge cuts it off.
        p.drawEllipse(QPoint(width() - 120, 90), 260, 260);
        p.drawEllipse(QPoint(80, height() - 40), 180, 180);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(30);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 40, width(), 70), Qt::AlignCenter, QStringLiteral("Zeltra 5.0"));
        f.setPointSize(11);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(0xcf, 0xdd, 0xea));
        p.drawText(QRect(0, 105, width(), 30), Qt::AlignCenter, QStringLiteral("Marvo Divezuro"));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Keeps the distance from the window's corner to the pointer. With the window at (400,
        // 200) and a press at (500, 300) it is (100, 100); dragging to (520, 310) then moves the
        // window to (420, 210).
        if (e->button() == Qt::LeftButton)
            arrasto_ = e->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // A move event reports no single button that caused it, so the held buttons are tested
        // instead.
        if (e->buttons() & Qt::LeftButton)
            window()->move(e->globalPosition().toPoint() - arrasto_);
    }

private:
    QPoint arrasto_;
};
} // namespace

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(800, 600);
    // Must follow setFixedSize, since rect() supplies half the final size. On a free area of 1920
    // by 1080 the window lands at (560, 240).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    auto* fundo = new Fundo(this);
    fundo->setGeometry(rect());

    auto* cartao = new QFrame(fundo);
    cartao->setObjectName(QStringLiteral("cartao"));
    // The white background is tied to the name cartao because QLabel is also a QFrame and would
    // otherwise take it. The rules for bt_entrar and lb_senha likewise depend on the object names
    // set below.
    cartao->setStyleSheet(QStringLiteral(
        "QFrame#cartao { background: white; border-radius: 10px; }"
        "QLabel { color: #34495e; }"
        "QComboBox, QLineEdit { min-height: 28px; padding: 0 6px; border: 1px solid #b8c4d0; border-radius: 4px; }"
        "QPushButton { min-height: 30px; padding: 0 14px; border-radius: 4px; border: 1px solid #b8c4d0; background: #f4f6f8; }"
        "QPushButton#bt_entrar { background: #1f6fb2; color: white; border: none; font-weight: bold; }"
        "QLabel#lb_senha { color: #b03a2e; }"));
    cartao->setGeometry(200, 170, 400, 330);

    empresas_ = new QComboBox(cartao);
    empresas_->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    usuarios_ = new QComboBox(cartao);
    usuarios_->setObjectName(QStringLiteral("sDBLookupComboBox2"));
    senha_ = new QLineEdit(cartao);
    senha_->setObjectName(QStringLiteral("CurvyEdit2"));
    senha_->setEchoMode(QLineEdit::Password);
    lbSenha_ = new QLabel(cartao);
    lbSenha_->setObjectName(QStringLiteral("lb_senha"));
    lbSenha_->setAlignment(Qt::AlignCenter);
    lbSenha_->hide();

    entrar_ = new QPushButton(QStringLiteral("Entrar"), cartao);
    entrar_->setObjectName(QStringLiteral("bt_entrar"));
    lembrete_ = new QPushButton(QStringLiteral("Lembrete de Senha"), cartao);
    lembrete_->setObjectName(QStringLiteral("bt_lembrete"));
    fechar_ = new QPushButton(QStringLiteral("Fechar Sistema"), cartao);
    fechar_->setObjectName(QStringLiteral("bt_fechar"));
    // A dialog makes its push buttons respond to Enter by default. With that off, Enter in the
    // password box reaches entrar only through returnPressed.
    for (QPushButton* b : {entrar_, lembrete_, fechar_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* titulo = new QLabel(QStringLiteral("Acesso ao sistema"), cartao);
    QFont tf = titulo->font();
    tf.setPointSize(13);
    tf.setBold(true);
    titulo->setFont(tf);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Empresa:"), empresas_);
    form->addRow(QStringLiteral("Usuário:"), usuarios_);
    form->addRow(QStringLiteral("Senha:"), senha_);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lembrete_);
    botoes->addStretch();
    botoes->addWidget(entrar_);

    auto* lay = new QVBoxLayout(cartao);
    lay->setContentsMargins(28, 22, 28, 18);
    lay->addWidget(titulo);
    lay->addSpacing(8);
    lay->addLayout(form);
    lay->addWidget(lbSenha_);
    lay->addStretch();
    lay->addLayout(botoes);
    lay->addWidget(fechar_, 0, Qt::AlignRight);

    // the password edit turns what is typed into upper case
    connect(senha_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            // setText puts the cursor at the end, so its place is restored for typing in the
            // middle. It does not emit textEdited, so the handler is not called again.
            const int pos = senha_->cursorPosition();
            senha_->setText(u);
            senha_->setCursorPosition(pos);
        }
    });
    connect(senha_, &QLineEdit::returnPressed, this, &TLoginForm::entrar);
    connect(entrar_, &QPushButton::clicked, this, &TLoginForm::entrar);
    connect(lembrete_, &QPushButton::clicked, this, &TLoginForm::lembrete);
    connect(fechar_, &QPushButton::clicked, this, [this] {
        // Set first, so a close event that follows is accepted. done is called directly because
        // reject is overridden to do nothing.
        fechando_ = true;
        done(QDialog::Rejected);
    });

    carrega();
}

void TLoginForm::carrega()
{
    const EscolhaLembrada lembrada = escolha_lembrada();
    for (const UsuarioLogin& u : usuarios_login())
        usuarios_->addItem(u.login, u.id);
    // findData gives -1 for a user no longer listed, which leaves the box without a choice.
    usuarios_->setCurrentIndex(usuarios_->findData(lembrada.usuario));
    // With no remembered company the box stays on the first one added, which Qt selects by itself.
    for (const EmpresaLista& e : lista_empresas())
        empresas_->addItem(e.razao, e.id);
    // a remembered company that is gone leaves the choice to the user
    if (lembrada.empresa)
        empresas_->setCurrentIndex(empresas_->findData(lembrada.empresa));

    // the hint follows the user chosen now
    connect(usuarios_, &QComboBox::currentIndexChanged, this, &TLoginForm::atualizaDica);
    // The signal is connected only after the lists are filled, so filling them triggers no
    // password lookups; this call sets the first hint.
    atualizaDica();
}

void TLoginForm::atualizaDica()
{
    const int id = usuarioEscolhido();
    bool inicial = false;
    try {
        // With no user chosen the id is 0 and the database is not asked. If the lookup fails,
        // inicial stays false and the hint is hidden.
        inicial = id && tem_senha_inicial(id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    lbSenha_->setText(inicial ? QStringLiteral("Senha Inicial: ") + senha_inicial() + u'\n' +
                                    QStringLiteral("Altere para sua segurança")
                              : QString());
    lbSenha_->setVisible(inicial);
}

void TLoginForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // User and company may already be filled in from last time, so typing starts at the password.
    senha_->setFocus();
}

int TLoginForm::usuarioEscolhido() const
{
    // No selection is reported as 0, which atualizaDica reads as no user.
    return usuarios_->currentIndex() < 0 ? 0 : usuarios_->currentData().toInt();
}

int TLoginForm::empresaEscolhida() const
{
    return empresas_->currentIndex() < 0 ? 0 : empresas_->currentData().toInt();
}

void TLoginForm::entrar()
{
    try {
        // The refusals and a database error return with the dialog still open and its entries
        // kept; only Ok leaves the switch and goes on to accept.
        switch (efetua_login(usuarioEscolhido(), empresaEscolhida(), senha_->text())) {
        case ResultadoLogin::EmpresaNaoPermitida:
            ui::mensagem(QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada."), QStringLiteral("ATENÇÃO"),
                         ui::Icon::Error);
            return;
        case ResultadoLogin::SenhaIncorreta:
            ui::mensagem(QStringLiteral("Senha incorreta."), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
            return;
        case ResultadoLogin::Ok:
            break;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    fechando_ = true;
    accept();
}

void TLoginForm::lembrete()
{
    QString dica;
    try {
        dica = dica_senha(usuarioEscolhido());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(dica, QStringLiteral("Dica de Senha"), ui::Icon::Information);
}

void TLoginForm::reject()
{
    // Escape does not leave the login: only "Entrar" or "Fechar Sistema" do
}

void TLoginForm::closeEvent(QCloseEvent* e)
{
    // Closing through the window system, such as with Alt+F4, arrives here and is ignored while
    // the flag is unset.
    if (fechando_)
        e->accept();
    else
        e->ignore();
}
