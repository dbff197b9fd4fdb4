#include "platform/ui/CampoBusca.h"

#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace ui {

CampoBusca::CampoBusca(const QString& prefixo, bool comCadastrar, QWidget* parent) : QWidget(parent)
{
    setObjectName(prefixo);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(prefixo + QStringLiteral("_codigo"));
    codigo_->setMaxLength(20);
    codigo_->setMaximumWidth(90);
    nome_ = new QLineEdit(this);
    nome_->setObjectName(prefixo + QStringLiteral("_nome"));
    nome_->setReadOnly(true);
    nome_->setFocusPolicy(Qt::NoFocus);
    // the row found is what is kept, not what the boxes show
    naoGravada(codigo_);
    naoGravada(nome_);
    localizar_ = new QPushButton(QStringLiteral("Localizar"), this);
    localizar_->setObjectName(prefixo + QStringLiteral("_localizar"));
    localizar_->setAutoDefault(false);
    l->addWidget(codigo_);
    l->addWidget(localizar_);
    l->addWidget(nome_, 1);
    if (comCadastrar) {
        cadastrar_ = new QPushButton(QStringLiteral("Cadastrar"), this);
        cadastrar_->setObjectName(prefixo + QStringLiteral("_cadastrar"));
        cadastrar_->setAutoDefault(false);
        l->addWidget(cadastrar_);
        connect(cadastrar_, &QPushButton::clicked, this, [this] {
            if (cadastra)
                cadastra();
        });
    }
    connect(localizar_, &QPushButton::clicked, this, &CampoBusca::abreBusca);
    codigo_->installEventFilter(this);
}

void CampoBusca::setEscolha(const Escolha& e)
{
    resolvido_ = e.codigo.trimmed();
    codigo_->setText(e.codigo);
    nome_->setText(e.nome);
}

void CampoBusca::limpa()
{
    resolvido_.clear();
    codigo_->clear();
    nome_->clear();
}

QString CampoBusca::textoCodigo() const { return codigo_->text().trimmed(); }
QString CampoBusca::textoNome() const { return nome_->text(); }

void CampoBusca::confirma()
{
    const QScopedValueRollback<bool> dentro(confirmando_, true);
    nome_->clear();
    resolvido_.clear();
    naoAchado_.clear();
    const QString c = textoCodigo();
    if (c.isEmpty()) {
        abreBusca();
        return;
    }
    const std::optional<Escolha> e = resolve_sem_zeros(c);
    if (!e) {
        Q_EMIT naoEncontrado(c);
        naoAchado_ = c;
        if (avisaNaoEncontrado)
            aviso(QStringLiteral("Registro não localizado!"));
        // the typist corrects the code where it is: what is typed next replaces it
        if (codigo_->isVisible() && codigo_->isEnabled())
            codigo_->setFocus(Qt::OtherFocusReason);
        codigo_->selectAll();
        // a window manager gives the window back its focus after the box has gone, and the box's
        // leaving by Tab then drops the selection
        seleciona_ = QApplication::focusWidget() != codigo_;
        return;
    }
    setEscolha(*e);
    Q_EMIT escolhido(*e);
}

bool CampoBusca::confirmaAlterado()
{
    const QString c = textoCodigo();
    if (c == resolvido_)
        return true;
    if (c.isEmpty()) {
        nome_->clear();
        resolvido_.clear();
        return true;
    }
    confirma();
    if (!resolvido_.isEmpty() && textoCodigo() == resolvido_)
        return true;
    codigo_->setFocus();
    codigo_->selectAll();
    return false;
}

std::optional<Escolha> CampoBusca::resolve_sem_zeros(const QString& c) const
{
    if (!resolve)
        return std::nullopt;
    if (std::optional<Escolha> e = resolve(c))
        return e;
    // codes are stored with their leading zeros ("0001"): a number typed without them is that code
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    if (!numero.match(c).hasMatch())
        return std::nullopt;
    for (QString z = u'0' + c; z.size() <= codigo_->maxLength(); z.prepend(u'0'))
        if (std::optional<Escolha> e = resolve(z))
            return e;
    return std::nullopt;
}

void CampoBusca::abreBusca()
{
    if (!busca)
        return;
    if (const std::optional<Escolha> e = busca()) {
        setEscolha(*e);
        Q_EMIT escolhido(*e);
    }
}

bool CampoBusca::eventFilter(QObject* o, QEvent* e)
{
    // leaving the code by Tab resolves it as Enter does; an empty one opens nothing; Shift+Tab goes
    // back past a code already said unknown
    if (o == codigo_ && e->type() == QEvent::FocusIn && seleciona_) {
        seleciona_ = false;
        codigo_->selectAll();
    }
    if (o == codigo_ && e->type() == QEvent::FocusOut && !confirmando_) {
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        const QString c = textoCodigo();
        if ((r == Qt::TabFocusReason || (r == Qt::BacktabFocusReason && c != naoAchado_)) && !c.isEmpty() && c != resolvido_) {
            confirma();
            // kept in its box by a code that found nothing, the box never lost the focus: its
            // selection stays
            if (QApplication::focusWidget() == codigo_)
                return true;
        }
    }
    if (o == codigo_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            confirma();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace ui
