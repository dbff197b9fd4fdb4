/*
 * Runs a document window on tables that the form fills beforehand: controls per state, actions per
 * key or control, and controls per header column. setEstado enables or disables the listed
 * controls, and a successful gravaDocumento brings the window back to browsing through it. While
 * the window is shown, an event filter on the whole application sees keys and focus changes before
 * the controls do and runs the action found in the tables. Header values move between a
 * QVariantMap and the bound controls through le and poe, which walk the same list. Closing asks
 * guarda first, whether it comes from the window's button, reject or tentaFechar.
 */
#include "platform/ui/EditorDocumento.h"

#include "platform/ui/LimiteTexto.h"

#include "platform/db/Error.h"
#include "platform/db/Mensagem.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <algorithm>

namespace ui {

EditorDocumento::EditorDocumento(QWidget* parent) : QDialog(parent) {}

// A window destroyed while still shown gets no hideEvent of this class, since QDialog's destructor
// hides it after this part is gone. The filter is therefore removed here, while its tables still
// exist.
EditorDocumento::~EditorDocumento()
{
    if (filtrando_)
        qApp->removeEventFilter(this);
}

// The new state is stored before any condition runs, so a condition may ask emEdicao(), and the
// signal goes out last, when the controls are already switched. Conditions are asked only on
// entering or repeating an edit state: a setting that changes meanwhile shows at the next call.
void EditorDocumento::setEstado(Estado e)
{
    estado_ = e;
    const bool edicao = emEdicao();
    for (const auto& w : edicao_)
        if (w) {
            // The table is keyed by the bare pointer, so the QPointer test above has to come
            // first: a deleted control is skipped and never looked up.
            auto c = condicoes_.find(w.data());
            w->setEnabled(edicao && (c == condicoes_.end() || c->second()));
        }
    for (const auto& w : navegacao_)
        if (w)
            w->setEnabled(!edicao);
    Q_EMIT estadoMudou(e);
}

void EditorDocumento::soEmEdicao(std::initializer_list<QWidget*> ws)
{
    for (QWidget* w : ws) {
        edicao_.emplace_back(w);
        w->setEnabled(emEdicao());
    }
}

void EditorDocumento::soNavegando(std::initializer_list<QWidget*> ws)
{
    for (QWidget* w : ws) {
        navegacao_.emplace_back(w);
        w->setEnabled(!emEdicao());
    }
}

// Registered while browsing, the control starts disabled and its condition is first asked when
// setEstado goes into an edit state.
void EditorDocumento::soEmEdicaoSe(QWidget* w, std::function<bool()> condicao)
{
    condicoes_[w] = std::move(condicao);
    soEmEdicao({w});
}

void EditorDocumento::tecla(int t, QAbstractButton* botao, std::function<void()> antes)
{
    // The button is held weakly: once it is deleted the key is still consumed, but presses
    // nothing.
    QPointer<QAbstractButton> b(botao);
    teclas_[t] = [b, antes = std::move(antes)] {
        if (antes)
            antes();
        // Tested after `antes`, because a button on a tab page not in front does not count as
        // visible until `antes` has shown that page.
        if (b && b->isEnabled() && b->isVisibleTo(b->window()))
            b->click();
    };
}

void EditorDocumento::tecla(int t, std::function<void()> acao) { teclas_[t] = std::move(acao); }

void EditorDocumento::aoEnter(QWidget* w, std::function<void()> acao) { enter_[w] = std::move(acao); }

void EditorDocumento::aoCodigo(QLineEdit* w, std::function<bool()> resolve)
{
    codigos_[w] = {std::move(resolve), false};
    // textEdited comes from the typist's changes only, not from setText, so a code shown by poe
    // does not count as typed and tabbing through it resolves nothing.
    connect(w, &QLineEdit::textEdited, this, [this, w] {
        codigos_[w].digitado = true;
        codigos_[w].naoAchado = false;
    });
    aoEnter(w, [this, w] { resolveCodigo(w); });
}

// Only codes made wholly of digits lose their zeros: "007" equals "7", while "A01" and "A1" stay
// different. Blanks around a code do not count, and an empty code is not "0".
bool EditorDocumento::mesmoCodigo(const QString& a, const QString& b)
{
    auto semZeros = [](QString s) {
        s = s.trimmed();
        if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }))
            return s;
        // The last digit is kept, so "000" becomes "0" and not an empty text.
        while (s.size() > 1 && s.front() == u'0')
            s.remove(0, 1);
        return s;
    };
    return semZeros(a) == semZeros(b);
}

void EditorDocumento::resolveCodigo(QLineEdit* w, bool volta)
{
    auto it = codigos_.find(w);
    if (it == codigos_.end())
        return;
    auto resolve = it->second.resolve; // the action may change the table
    const QString texto = w->text().trimmed();
    // Cleared before the action runs: if it opens a window and the box loses the focus, the filter
    // finds nothing pending and does not resolve the same code again.
    it->second.digitado = false;
    it->second.naoAchado = false;
    // The action runs for an empty box too, so that it can clear what the old code had filled in;
    // only the message is left out then.
    if (resolve() || texto.isEmpty())
        return;
    aviso(QStringLiteral("Registro não localizado!"));
    // the typist mends the code where it is, what is typed next replacing it; leaving it again by
    // Tab says so again
    codigos_[w].naoAchado = true;
    if (w->isVisible() && w->isEnabled()) {
        // False after Shift+Tab: the code is still said unknown, but the focus goes on to the
        // previous control.
        if (volta)
            w->setFocus(Qt::OtherFocusReason);
        w->selectAll();
        // a window manager gives the window back its focus after the box has gone, and the box's
        // leaving by Tab then drops the selection
        codigos_[w].seleciona = QApplication::focusWidget() != w;
    }
}

void EditorDocumento::aoCtrlEnter(std::initializer_list<QWidget*> ws, std::function<void()> acao)
{
    for (QWidget* w : ws)
        ctrlEnter_[w] = acao;
}

// While browsing, `grava` is not even called. An exception that is neither a db::Error nor a
// std::exception passes through to the caller.
bool EditorDocumento::gravaDocumento(const std::function<void()>& grava)
{
    if (!emEdicao())
        return false;
    try {
        grava();
    } catch (const db::Error& e) {
        ui::erro(db::mensagem_usuario(e));
        return false;
    } catch (const std::exception& e) {
        // an overflow of the exact arithmetic, a division by zero: said, nothing written
        ui::erro(QString::fromUtf8(e.what()));
        return false;
    }
    // Outside the try, so that a failure in a slot of estadoMudou is not reported as a failed save
    // once `grava` has finished.
    setEstado(Estado::Navegando);
    return true;
}

void EditorDocumento::campo(const QString& coluna, QWidget* w)
{
    campos_.emplace_back(coluna, w);
    w->setProperty("coluna", coluna);
    // With no table named yet the limit waits for tabelaCampos, which goes over the controls bound
    // so far; the two may be called in either order.
    if (!tabela_.isEmpty())
        limita(w, tabela_, coluna);
}

void EditorDocumento::tabelaCampos(const QString& tabela)
{
    tabela_ = tabela;
    for (const auto& [coluna, w] : campos_)
        if (w)
            limita(w, tabela_, coluna);
}

void EditorDocumento::montaCampos(QGridLayout* g, const std::vector<CampoCab>& campos)
{
    QWidget* pai = g->parentWidget();
    for (const CampoCab& c : campos) {
        QWidget* w = nullptr;
        switch (c.tipo) {
        case CampoCab::Texto: {
            auto* e = new QLineEdit(pai);
            if (c.max > 0)
                e->setMaxLength(c.max);
            w = e;
            break;
        }
        case CampoCab::Data: w = new DateEdit(pai); break;
        case CampoCab::Lista:
        case CampoCab::ListaEditavel:
        case CampoCab::Chave: {
            auto* l = new QComboBox(pai);
            l->addItems(c.itens);
            // This has to precede lineEdit(), which is null while the list is not editable. The
            // options are added without data, so le stores their text unless the form gives them
            // ids.
            l->setEditable(c.tipo == CampoCab::ListaEditavel);
            if (l->isEditable() && c.max > 0)
                l->lineEdit()->setMaxLength(c.max);
            w = l;
            break;
        }
        case CampoCab::Memo: {
            auto* m = new QPlainTextEdit(pai);
            if (c.max > 0)
                limitaNotas(m, c.max);
            w = m;
            break;
        }
        case CampoCab::Rotulo: w = new QLabel(pai); break;
        case CampoCab::Numero: w = new MoneyEdit(pai, c.max); break;
        // The validator limits the keys, but the control is a plain QLineEdit, so le puts its
        // content in the header as text, not as a number.
        case CampoCab::Inteiro: {
            auto* e = new QLineEdit(pai);
            e->setValidator(new QIntValidator(e));
            w = e;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(c.coluna));
        if (*c.rotulo)
            g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pai), c.linha, c.col);
        // Without a caption the control takes the caption's own column. With `col` 4 and `span` 3
        // it covers columns 5 to 7 beside a caption, and 4 to 6 without one.
        g->addWidget(w, c.linha, c.col + (*c.rotulo ? 1 : 0), 1, c.span);
        campo(QString::fromLatin1(c.coluna), w);
    }
}

// Columns with no bound control keep what `cab` already had. When the result is false, `cab` has
// still received the readable controls, so a caller must not take it as unchanged. DateEdit is
// itself a QLineEdit and has to be tested before it.
bool EditorDocumento::le(QVariantMap& cab) const
{
    bool ok = true;
    for (const auto& [coluna, w] : campos_) {
        if (!w)
            continue;
        QVariant v;
        if (auto* d = qobject_cast<DateEdit*>(w)) {
            // a malformed date keeps its stored value and is said once; the rest is still read
            if (!(ok ? d->confere() : d->valida())) {
                ok = false;
                continue;
            }
            // An empty date box is valid and gives a null column, unlike a malformed one, which
            // leaves the column alone.
            v = d->date().isValid() ? QVariant(d->date()) : QVariant();
        } else if (auto* m = qobject_cast<MoneyEdit*>(w)) {
            // a number typed wrong likewise
            if (!(ok ? m->confere() : m->valida())) {
                ok = false;
                continue;
            }
            v = m->value();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // a list of ids stores the id, a list of texts its text
            v = c->currentIndex() >= 0 && c->currentData().isValid() ? c->currentData() : QVariant(c->currentText());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            v = e->text();
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            v = t->toPlainText();
        } else if (qobject_cast<QLabel*>(w)) {
            continue; // shown only
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            v = s->value();
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            v = b->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Não");
        }
        // an empty box is an empty column
        cab[coluna] = v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant() : v;
    }
    return ok;
}

// A column absent from `cab` counts as null and empties its control, so nothing of the document
// shown before stays behind.
void EditorDocumento::poe(const QVariantMap& cab)
{
    for (const auto& [coluna, w] : campos_) {
        if (!w)
            continue;
        const QVariant v = cab.value(coluna);
        if (auto* d = qobject_cast<DateEdit*>(w)) {
            d->setDate(v.toDate());
        } else if (auto* m = qobject_cast<MoneyEdit*>(w)) {
            m->setValue(v);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Ids are tried first, then texts: a stored 3 selects the item whose data is 3, while
            // in a list without data the search gives -1 and the text decides.
            const int i = v.isValid() ? c->findData(v) : -1;
            if (i >= 0)
                c->setCurrentIndex(i);
            else if (c->isEditable())
                c->setCurrentText(v.toString());
            else if (c->findText(v.toString()) < 0 && v.typeId() == QMetaType::QString && !v.toString().isEmpty()) {
                // a stored text the list no longer offers is still shown, and kept
                c->addItem(v.toString());
                c->setCurrentIndex(c->count() - 1);
            } else
                c->setCurrentIndex(c->findText(v.toString()));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(v.toString());
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            t->setPlainText(v.toString());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A QVariant would turn a date into yyyy-MM-dd text, hence the explicit format.
            l->setText(v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            s->setValue(v.toInt());
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            // Only the exact text "Sim" checks the box; a null column leaves it unchecked, and le
            // then gives "Não".
            b->setChecked(v.toString() == QStringLiteral("Sim"));
        }
    }
}

void EditorDocumento::setGuardaFechar(const QString& texto, const QString& titulo)
{
    guardaTexto_ = texto;
    guardaTitulo_ = titulo;
}

// True lets the close go on. alterado() is asked only in an edit state and with a guard text set;
// with no text the window closes freely.
bool EditorDocumento::guarda()
{
    if (emEdicao() && !guardaTexto_.isEmpty() && alterado()) {
        ui::show(Message{guardaTexto_, guardaTitulo_, Icon::Warning, Buttons::Ok});
        return false;
    }
    return true;
}

bool EditorDocumento::tentaFechar()
{
    if (!guarda())
        return false;
    fechando();
    // The base class is named on purpose: this class's own reject() calls tentaFechar and would
    // recurse without end.
    QDialog::reject();
    return true;
}

void EditorDocumento::closeEvent(QCloseEvent* e)
{
    if (!guarda()) {
        e->ignore();
        return;
    }
    fechando();
    QDialog::closeEvent(e);
}

void EditorDocumento::reject() { tentaFechar(); }

void EditorDocumento::showEvent(QShowEvent* e)
{
    if (!filtrando_) {
        // Installed on the application, so controls created later are covered too. filtrando_
        // pairs it with hideEvent, so a hidden window takes no keys.
        qApp->installEventFilter(this);
        filtrando_ = true;
    }
    // Tab walks the window as it is laid out, whatever order the form made its controls in
    if (!ordenado_) {
        ordena_tab(this, true);
        ordenado_ = true;
    }
    QDialog::showEvent(e);
}

void EditorDocumento::hideEvent(QHideEvent* e)
{
    if (filtrando_) {
        qApp->removeEventFilter(this);
        filtrando_ = false;
    }
    QDialog::hideEvent(e);
}

// Climbs from the control that got the key to its parents and gives the nearest one registered, so
// the inner line edit of an editable list finds the action set on the list.
QWidget* EditorDocumento::dono(QWidget* w, const std::map<QWidget*, std::function<void()>>& m)
{
    for (; w; w = w->parentWidget())
        if (m.count(w))
            return w;
    return nullptr;
}

// Returning true consumes the event; otherwise it goes on to the control. Focus events need no
// window test, as only this window's code boxes are in codigos_.
bool EditorDocumento::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
        auto it = codigos_.find(static_cast<QWidget*>(o));
        if (it != codigos_.end() && it->second.seleciona) {
            it->second.seleciona = false;
            static_cast<QLineEdit*>(it->first)->selectAll();
        }
        return QDialog::eventFilter(o, e);
    }
    if (e->type() == QEvent::FocusOut && o->isWidgetType()) {
        // leaving a code box by Tab resolves it as Enter does
        auto it = codigos_.find(static_cast<QWidget*>(o));
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        // (Shift+Tab goes back past a code already said unknown, and is not held by one)
        const bool tab = r == Qt::TabFocusReason;
        // A focus lost to a click, a popup or another window has another reason and resolves
        // nothing; the code stays marked as typed.
        if (it != codigos_.end() && (tab || r == Qt::BacktabFocusReason)) {
            auto* l = static_cast<QLineEdit*>(it->first);
            if (l->isEnabled() && !l->isReadOnly() && !l->text().trimmed().isEmpty()
                && (it->second.digitado || (tab && it->second.naoAchado))) {
                resolveCodigo(l, tab);
                // kept in its box by a code that found nothing, the box never lost the focus: its
                // selection stays
                if (QApplication::focusWidget() == l)
                    return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return QDialog::eventFilter(o, e);
    auto* w = static_cast<QWidget*>(o);
    // The filter sees the keys of every window of the application. Message boxes, other editors
    // and the open popup of a list are windows of their own and keep their keys.
    if (w->window() != this)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Modifiers are tested by mask because the keypad's Enter carries KeypadModifier. Shift+Enter
    // counts as Enter and Alt+Enter does not; with no action registered, the key goes on to the
    // control.
    if (enter && (k->modifiers() & Qt::ControlModifier)) {
        if (QWidget* d = dono(w, ctrlEnter_)) {
            ctrlEnter_[d]();
            return true;
        }
    } else if (enter && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (QWidget* d = dono(w, enter_)) {
            enter_[d]();
            return true;
        }
    } else if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
        // Shift+F5 or Ctrl+F5 does not run the action of F5. Plain Enter is caught by the branch
        // above, so an action registered for it through tecla() does not run; it belongs in
        // aoEnter.
        auto t = teclas_.find(k->key());
        if (t != teclas_.end()) {
            auto acao = t->second; // the action may change the table
            acao();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ui
