/*
 * Builds the entry row and keeps its number boxes in step with the document's arithmetic. A
 * keystroke goes through `digitado`: the boxes are read, `recalcula` changes the values, and
 * `setValores` shows them everywhere but in the box being typed in, whose correction waits in
 * `corrigir_` and `corrigido_` until `assenta` runs. Code look-ups go through `confirmaCodigo`,
 * called for Enter, Tab and Shift+Tab from `eventFilter`. The description is read as soon as
 * `codigoConfirmado` has been emitted, so the document has to answer inside its slot.
 */
#include "platform/ui/LinhaEntrada.h"

#include "platform/ui/Figura.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>

#include <utility>

namespace ui {

using money::Decimal;

namespace {
// A missing box and a text that does not read both give 0, so `valores` works on a row built
// without the discount boxes.
Decimal lido(const MoneyEdit* m) { return m ? m->decimal().value_or(Decimal()) : Decimal(); }
} // namespace

LinhaEntrada::LinhaEntrada(const QString& prefixo, Opcoes opcoes, QWidget* parent) : QWidget(parent), opcoes_(opcoes)
{
    setObjectName(prefixo);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    auto nome = [&](QWidget* w, const char* s) { w->setObjectName(prefixo + QString::fromLatin1(s)); };
    codigo_ = new QLineEdit(this);
    codigo_->setMaxLength(20);
    nome(codigo_, "_codigo");
    descricao_ = new QComboBox(this);
    descricao_->setEditable(true);
    descricao_->setInsertPolicy(QComboBox::NoInsert);
    // the descriptions listed never widen the row past a small screen: the column's stretch gives
    // it the room a wide one has
    descricao_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    descricao_->setMinimumContentsLength(16);
    nome(descricao_, "_descricao");
    qtde_ = new MoneyEdit(this, opcoes.casasQtde);
    nome(qtde_, "_qtde");
    valor_ = new MoneyEdit(this, opcoes.casasValor);
    nome(valor_, "_valor");
    total_ = new MoneyEdit(this, 2);
    if (!opcoes.totalDigitavel) {
        total_->setReadOnly(true);
        total_->setFocusPolicy(Qt::NoFocus);
    }
    nome(total_, "_total");
    obs_ = new QLineEdit(this);
    obs_->setMaxLength(opcoes.obsMax);
    nome(obs_, "_obs");
    incluir_ = new QPushButton(QStringLiteral("Incluir [ctrl + enter]"), this);
    // In a QDialog an auto-default button could take a plain Enter typed in one of the row's
    // boxes.
    incluir_->setAutoDefault(false);
    nome(incluir_, "_incluir");

    // The next free grid column. It ends at 9 with the discount boxes and 7 without, so the remark
    // spans 7 or 5 columns from column 1 and the button takes the last one, 8 or 6.
    int c = 0;
    auto par = [&](const QString& rotulo, QWidget* w, int largura = 1) {
        auto* l = new QLabel(rotulo, this);
        if (w == codigo_)
            rotuloCodigo_ = l;
        else if (w == descp_)
            rotuloDescp_ = l;
        else if (w == descv_)
            rotuloDescv_ = l;
        g->addWidget(l, 0, c);
        g->addWidget(w, 1, c, 1, largura);
        c += largura;
    };
    par(QStringLiteral("Código"), codigo_);
    par(QStringLiteral("Descrição"), descricao_, 3);
    par(QStringLiteral("Qtde"), qtde_);
    par(QStringLiteral("Unitário"), valor_);
    if (opcoes.desconto) {
        descp_ = new MoneyEdit(this, 2);
        nome(descp_, "_descp");
        descv_ = new MoneyEdit(this, opcoes.casasValor);
        nome(descv_, "_descv");
        par(QStringLiteral("% Desc."), descp_);
        par(QStringLiteral("R$ Desc."), descv_);
    }
    par(QStringLiteral("Total"), total_);
    g->addWidget(new QLabel(QStringLiteral("Observações:"), this), 2, 0);
    g->addWidget(obs_, 2, 1, 1, c - 2);
    g->addWidget(incluir_, 2, c - 1);
    g->setColumnStretch(1, 3);

    // textEdited comes from the user's edits and not from setText, so figures the program writes
    // with setText start no new calculation.
    connect(qtde_, &QLineEdit::textEdited, this, [this] { digitado(Campo::Qtde); });
    connect(valor_, &QLineEdit::textEdited, this, [this] { digitado(Campo::Valor); });
    connect(total_, &QLineEdit::textEdited, this, [this] { digitado(Campo::Total); });
    if (descp_) {
        connect(descp_, &QLineEdit::textEdited, this, [this] { digitado(Campo::Percentual); });
        connect(descv_, &QLineEdit::textEdited, this, [this] { digitado(Campo::Desconto); });
    }
    connect(incluir_, &QPushButton::clicked, this, [this] {
        if (confere())
            Q_EMIT incluir();
    });
    connect(descricao_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        Q_EMIT descricaoEscolhida(descricao_->itemData(i));
    });
    codigo_->installEventFilter(this);
    for (QWidget* w : controles())
        w->installEventFilter(this);
    limpa();
}

QList<QWidget*> LinhaEntrada::controles() const
{
    QList<QWidget*> r{codigo_, descricao_, qtde_, valor_, obs_, incluir_};
    if (descp_)
        r << descp_ << descv_;
    if (opcoes_.totalDigitavel)
        r << total_;
    return r;
}

LinhaEntrada::Valores LinhaEntrada::valores() const
{
    return {lido(qtde_), lido(valor_), lido(descp_), lido(descv_), lido(total_)};
}

bool LinhaEntrada::confere() const
{
    return figuras({qtde_, valor_, descp_, descv_, total_}, Vazio::Zero);
}

// Passes over a box the row lacks, the one being typed in and any holding a refused text. A box
// that does get a new value no longer needs its pending correction, which would otherwise put an
// older figure back when the box is left.
void LinhaEntrada::setValores(const Valores& v)
{
    auto poe = [&](MoneyEdit* m, const Decimal& d) {
        if (!m || m == digitado_ || !m->valida())
            return;
        m->setDecimal(d);
        if (m == corrigir_)
            corrigir_ = nullptr;
    };
    poe(qtde_, v.qtde);
    poe(valor_, v.valor);
    poe(descp_, v.descp);
    poe(descv_, v.descv);
    poe(total_, v.total);
}

void LinhaEntrada::digitado(Campo c)
{
    if (!recalcula)
        return;
    // a text a box refuses changes nothing: the row keeps its last figures, and the box its text
    for (MoneyEdit* m : {qtde_, valor_, descp_, descv_, total_})
        if (m && !m->valida()) {
            // A correction still waiting for this box is dropped, or leaving the box would replace
            // the refused text with a figure worked out from an earlier one.
            if (corrigir_ == m)
                corrigir_ = nullptr;
            return;
        }
    Valores v = valores();
    recalcula(c, v);
    // the box being typed in keeps its text (and its cursor)
    switch (c) {
    case Campo::Qtde: digitado_ = qtde_; break;
    case Campo::Valor: digitado_ = valor_; break;
    case Campo::Percentual: digitado_ = descp_; break;
    case Campo::Desconto: digitado_ = descv_; break;
    case Campo::Total: digitado_ = total_; break;
    }
    // `digitado_` has to be set by now: it is how `setValores` knows which box to leave alone.
    setValores(v);
    // ... until it is left: then it shows what the row holds (a discount above 100 % as 100)
    const Decimal& d = c == Campo::Qtde         ? v.qtde
                       : c == Campo::Valor      ? v.valor
                       : c == Campo::Percentual ? v.descp
                       : c == Campo::Desconto   ? v.descv
                                                : v.total;
    // With 150 typed as the percentage and 100 given back by the hook, the box still reads 150, so
    // 100 waits in `corrigido_`. When both agree there is nothing to correct and the text stays as
    // typed.
    corrigir_ = lido(digitado_) != d ? digitado_ : nullptr;
    corrigido_ = d;
    digitado_ = nullptr;
}

void LinhaEntrada::assenta()
{
    // The pointer is emptied before the box is written, so one correction is applied once.
    if (MoneyEdit* m = std::exchange(corrigir_, nullptr))
        m->setDecimal(corrigido_);
}

void LinhaEntrada::setRotuloCodigo(const QString& r) { rotuloCodigo_->setText(r); }

void LinhaEntrada::setRotuloDesconto(const QString& r)
{
    if (!rotuloDescp_)
        return;
    rotuloDescp_->setText(r);
    rotuloDescv_->hide();
}

QString LinhaEntrada::codigo() const { return codigo_->text().trimmed(); }
void LinhaEntrada::setCodigo(const QString& c)
{
    codigo_->setText(c);
    // A code set by the program counts as confirmed, so Tab out of it does not look it up again.
    // It is trimmed because `codigo` compares trimmed text.
    confirmado_ = c.trimmed();
    naoAchado_ = false;
    seleciona_ = false;
}
QString LinhaEntrada::descricao() const { return descricao_->currentText(); }

void LinhaEntrada::setDescricao(const QString& d)
{
    const int i = descricao_->findText(d);
    if (i >= 0)
        descricao_->setCurrentIndex(i);
    else
        descricao_->setEditText(d);
}

QString LinhaEntrada::obs() const { return obs_->text(); }

void LinhaEntrada::setItens(const std::vector<std::pair<QString, QVariant>>& itens)
{
    descricao_->clear();
    for (const auto& [texto, id] : itens)
        descricao_->addItem(texto, id);
    // Adding the first item to an empty combo box makes it current; without this the row would
    // open on the first description.
    descricao_->setCurrentIndex(-1);
    descricao_->setEditText(QString());
}

void LinhaEntrada::limpa()
{
    codigo_->clear();
    confirmado_.clear();
    naoAchado_ = false;
    seleciona_ = false;
    obs_->clear();
    descricao_->setCurrentIndex(-1);
    descricao_->setEditText(QString());
    // Clearing comes before `setValores`, which would pass over a box whose text is still refused.
    for (MoneyEdit* m : {qtde_, valor_, descp_, descv_, total_})
        if (m)
            m->clear(); // a text left refused goes too
    setValores(Valores{});
    // the row emptied under the typist (a line just added): the next line starts at its code
    if (QWidget* f = QApplication::focusWidget(); f && f != codigo_ && isAncestorOf(f))
        codigo_->setFocus();
}

void LinhaEntrada::confirmaCodigo(bool voltaAoCodigo)
{
    const QString c = codigo();
    // Both fields are set before the signal, since a slot may call `setCodigo` or move the focus
    // and so come back to them while the signal is still being delivered.
    confirmado_ = c;
    naoAchado_ = false;
    Q_EMIT codigoConfirmado(c);
    static const QMetaMethod sinal = QMetaMethod::fromSignal(&LinhaEntrada::codigoConfirmado);
    // The code counts as not found only if someone listens to the signal, the description is still
    // empty and the slot has not put another code in the box.
    if (!opcoes_.avisaNaoEncontrado || !isSignalConnected(sinal) || !descricao().isEmpty() || codigo() != c)
        return;
    naoAchado_ = true;
    aviso(QStringLiteral("Registro não localizado!"));
    // the typist corrects the code rather than fill a line of nothing: what is typed next replaces it
    if (voltaAoCodigo)
        retomaCodigo();
    else
        selecionaCodigo();
}

void LinhaEntrada::retomaCodigo()
{
    if (codigo_->isVisible() && codigo_->isEnabled())
        codigo_->setFocus();
    selecionaCodigo();
}

void LinhaEntrada::selecionaCodigo()
{
    if (!codigo_->isVisible() || !codigo_->isEnabled())
        return;
    codigo_->selectAll();
    // a window manager gives the window back its focus after the box has gone, and the box's
    // leaving by Tab then drops the selection
    seleciona_ = QApplication::focusWidget() != codigo_;
}

bool LinhaEntrada::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the box is the moment its correction can show without disturbing the typing.
    if (o == corrigir_ && e->type() == QEvent::FocusOut)
        assenta();
    if (o == codigo_ && e->type() == QEvent::FocusIn && seleciona_) {
        seleciona_ = false;
        codigo_->selectAll();
    }
    if (o == codigo_ && e->type() == QEvent::FocusOut) {
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        // a code is taken once: Tab looks up a code not yet confirmed, or says again that one found
        // nothing; Shift+Tab goes back past a code already said unknown
        const bool tab = r == Qt::TabFocusReason;
        if ((tab || r == Qt::BacktabFocusReason) && !codigo().isEmpty() && (codigo() != confirmado_ || (tab && naoAchado_))) {
            // Only Tab brings the focus back to an unknown code; Shift+Tab lets it go and just
            // selects the text.
            confirmaCodigo(tab);
            // kept in its box by a code that found nothing, the box never lost the focus: its
            // selection stays
            if (QApplication::focusWidget() == codigo_)
                return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (k->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Enter leaves the focus where it is, so no FocusOut settles the box; it is done
            // here, before the figures are checked and taken.
            assenta();
            if (confere())
                Q_EMIT incluir();
            return true;
        }
        // Enter on an empty code box is not a look-up and goes on to the default handling.
        if (enter && o == codigo_ && !codigo().isEmpty()) {
            confirmaCodigo(false);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void LinhaEntrada::tabela(const QString& tabela, const QString& colunaCodigo)
{
    limita(codigo_, tabela, colunaCodigo);
    limita(descricao_, tabela, QStringLiteral("DESCRICAO"));
    limita(obs_, tabela, QStringLiteral("OBS"));
}

void LinhaEntrada::setLimite(const money::Decimal& limite)
{
    for (MoneyEdit* m : {valor_, descv_})
        if (m)
            m->setLimite(limite);
    total_->setLimite(maior_soma());
}

} // namespace ui
