#include "platform/ui/Campos.h"

#include "platform/db/Record.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

namespace {
// Marks an option added only to show a stored value the list does not have.
constexpr int kAvulsa = Qt::UserRole + 77;

// Zero and false are values here, not empty: only null, invalid and the empty string count.
bool vazio(const QVariant& v)
{
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Both directions use this table: le() stores its result, and poeValor() ticks the box when the
// stored value equals the `sim` one.
QVariant marcado(Marca m, bool sim)
{
    switch (m) {
    case Marca::SN: return sim ? QStringLiteral("S") : QStringLiteral("N");
    case Marca::UmDois: return sim ? 1 : 2;
    case Marca::SimNao: return sim ? QStringLiteral("Sim") : QStringLiteral("Não");
    }
    return {};
}
} // namespace

Campos::Campos(QWidget* pai, const QString& prefixo) : pai_(pai), prefixo_(prefixo) {}

template <class W>
W* Campos::novo(const QString& coluna, Tipo t, Marca m)
{
    auto* w = new W(pai_);
    w->setObjectName(prefixo_ + coluna);
    // The initializers follow the order of Campo's fields, so a field added to the struct in the
    // middle must be added here, in valor() and in liga() as well.
    campos_.push_back({coluna, w, t, m, {}, {}, false, {}});
    return w;
}

QLineEdit* Campos::texto(const QString& coluna, int max)
{
    auto* e = novo<QLineEdit>(coluna, Tipo::Texto);
    e->setMaxLength(max);
    limitaPelaTabela(e, coluna);
    return e;
}

QLineEdit* Campos::inteiro(const QString& coluna)
{
    auto* e = novo<QLineEdit>(coluna, Tipo::Inteiro);
    // Without a range the validator takes negative numbers too; the box owns it.
    e->setValidator(new QIntValidator(e));
    // a code of digits may be kept in a text column
    limitaPelaTabela(e, coluna);
    return e;
}

DateEdit* Campos::data(const QString& coluna)
{
    return novo<DateEdit>(coluna, Tipo::Data);
}

MoneyEdit* Campos::valor(const QString& coluna, int decimais)
{
    // Made by hand because novo() passes only the parent, and this box also needs its decimals.
    // The Marca in the entry is a filler that le() reads only for check boxes.
    auto* e = new MoneyEdit(pai_, decimais);
    e->setObjectName(prefixo_ + coluna);
    campos_.push_back({coluna, e, Tipo::Valor, Marca::SN, {}, {}, false, {}});
    return e;
}

QComboBox* Campos::opcao(const QString& coluna, const QStringList& itens, bool editavel, int max)
{
    auto* c = novo<QComboBox>(coluna, Tipo::Opcao);
    c->addItems(itens);
    c->setEditable(editavel);
    // lineEdit() exists only once the box is editable, so this has to come after setEditable(). A
    // `max` of 0 sets no limit here.
    if (editavel && max > 0)
        c->lineEdit()->setMaxLength(max);
    c->setMaxVisibleItems(20);
    if (editavel)
        limitaPelaTabela(c, coluna);
    return c;
}

// The items must be in the list before the row is shown. An id without an item selects nothing,
// and the baseline is then null too, so saving a stored row leaves that id as it was.
QComboBox* Campos::chave(const QString& coluna)
{
    return novo<QComboBox>(coluna, Tipo::Chave);
}

QPlainTextEdit* Campos::memo(const QString& coluna, int max)
{
    auto* m = novo<QPlainTextEdit>(coluna, Tipo::Memo);
    m->setTabChangesFocus(true);
    // long texts are cut where the column ends instead of failing the save
    limitaNotas(m, max);
    limitaPelaTabela(m, coluna);
    return m;
}

QCheckBox* Campos::marca(const QString& coluna, const QString& rotulo, Marca m)
{
    auto* c = novo<QCheckBox>(coluna, Tipo::Marcado, m);
    c->setText(rotulo);
    return c;
}

void Campos::monta(QGridLayout* g, const std::vector<CampoCab>& campos)
{
    for (const CampoCab& c : campos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        QWidget* w = nullptr;
        switch (c.tipo) {
        case CampoCab::Texto: w = texto(coluna, c.max > 0 ? c.max : 32767); break;
        case CampoCab::Inteiro: w = inteiro(coluna); break;
        case CampoCab::Data: w = data(coluna); break;
        // For a number `max` carries the decimals, not a length.
        case CampoCab::Numero: w = valor(coluna, c.max); break;
        case CampoCab::Lista:
        case CampoCab::ListaEditavel: w = opcao(coluna, c.itens, c.tipo == CampoCab::ListaEditavel, c.max); break;
        case CampoCab::Chave: w = chave(coluna); break;
        case CampoCab::Memo: w = memo(coluna, c.max > 0 ? c.max : 32767); break;
        case CampoCab::Rotulo: break;
        }
        if (*c.rotulo)
            g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pai_), c.linha, c.col);
        if (w) {
            // Without a caption the control takes the caption's own cell: `col` 2 puts it in
            // column 2, with a caption in column 3.
            g->addWidget(w, c.linha, c.col + (*c.rotulo ? 1 : 0), 1, c.span);
            // back() is the entry just made, which holds because each builder appends exactly one.
            campos_.back().rotulo = QString::fromUtf8(c.rotulo);
        }
    }
}

// `t` must match the real class of `w`: reading and showing cast by it unchecked. The control
// keeps its own name and parent, and gets no validator.
void Campos::liga(const QString& coluna, QWidget* w, Tipo t, Marca m)
{
    campos_.push_back({coluna, w, t, m, {}, {}, false, {}});
    if (t == Tipo::Texto || t == Tipo::Memo || t == Tipo::Opcao || t == Tipo::Inteiro)
        limitaPelaTabela(w, coluna);
}

void Campos::tabela(const QString& tabela)
{
    tabela_ = tabela;
    // Reaches the controls bound before the table was known; later ones are limited as they are
    // bound, from `tabela_`.
    for (const Campo& c : campos_)
        if (c.tipo == Tipo::Texto || c.tipo == Tipo::Memo || c.tipo == Tipo::Opcao || c.tipo == Tipo::Inteiro)
            limitaPelaTabela(c.w, c.coluna);
}

void Campos::limitaPelaTabela(QWidget* w, const QString& coluna) const
{
    w->setProperty("coluna", coluna);
    if (!tabela_.isEmpty())
        limita(w, tabela_, coluna);
}

// Takes effect at the next poe(), not on what is already shown.
void Campos::vazioComo(const QString& coluna, const QVariant& valor)
{
    for (Campo& c : campos_)
        if (c.coluna == coluna)
            c.comoVazio = valor;
}

bool Campos::mesmoValor(const QVariant& a, const QVariant& b)
{
    const bool na = vazio(a), nb = vazio(b);
    // An empty value equals only another empty one: null and "" match, null and 0 do not.
    if (na || nb)
        return na == nb;
    // numbers as numbers, exactly: a box that was not touched gives back what it was given
    const auto numero = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::LongLong: case QMetaType::ULongLong: return true;
        default: return false;
        }
    };
    // One double is enough to compare as numbers, so 10 equals 10.0. Other pairs go by their text:
    // the integer 7 equals "7" but not "007".
    if (numero(a) && numero(b) && (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

void Campos::poeOpcao(QComboBox* c, const QString& v)
{
    if (c->isEditable()) {
        c->setCurrentText(v);
        return;
    }
    // Options added for an earlier row go first, or they would pile up as rows are shown. Going
    // backwards keeps the indexes still to visit valid after a removal.
    for (int i = c->count() - 1; i >= 0; --i)
        if (c->itemData(i, kAvulsa).toBool())
            c->removeItem(i);
    // MatchFixedString alone ignores case; with the flag a stored "abc" is not taken for the
    // option "ABC".
    int i = c->findText(v, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0 && !v.isEmpty()) {
        c->addItem(v);
        i = c->count() - 1;
        c->setItemData(i, true, kAvulsa);
    }
    // An empty value picks the list's blank option when there is one, otherwise nothing (-1).
    c->setCurrentIndex(i < 0 ? c->findText(QString()) : i);
}

QVariant Campos::le(const Campo& c) const
{
    const auto textoOuNulo = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    switch (c.tipo) {
    case Tipo::Texto: return textoOuNulo(static_cast<QLineEdit*>(c.w)->text());
    case Tipo::Inteiro: {
        bool ok = false;
        const int v = static_cast<QLineEdit*>(c.w)->text().trimmed().toInt(&ok);
        // Blank text, a lone "-" and a number beyond int all read as null.
        return ok ? QVariant(v) : QVariant();
    }
    case Tipo::Data: {
        const QDate d = static_cast<DateEdit*>(c.w)->date();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Tipo::Valor: return static_cast<MoneyEdit*>(c.w)->value();
    case Tipo::Opcao: return textoOuNulo(static_cast<QComboBox*>(c.w)->currentText());
    case Tipo::Chave: {
        auto* cb = static_cast<QComboBox*>(c.w);
        return cb->currentIndex() < 0 ? QVariant() : cb->currentData();
    }
    case Tipo::Memo: return textoOuNulo(static_cast<QPlainTextEdit*>(c.w)->toPlainText());
    // A check box has no empty state: unticked it stands for "N", 2 or "Não", so a new record gets
    // that value and not null.
    case Tipo::Marcado: return marcado(c.marca, static_cast<QCheckBox*>(c.w)->isChecked());
    }
    return {};
}

void Campos::poe(const Campo& c, const QVariant& dado) const
{
    const QVariant& v = vazio(dado) && c.comoVazio.isValid() ? c.comoVazio : dado;
    poeValor(c, v);
    // Read back from the control, not copied from `v`, because the two may differ: "007" in an
    // integer box reads as 7. With 7 as the baseline the untouched box counts as unchanged and the
    // stored "007" survives a save.
    c.lido = le(c);
    c.posto = true;
}

void Campos::poeValor(const Campo& c, const QVariant& v) const
{
    switch (c.tipo) {
    case Tipo::Texto:
    case Tipo::Inteiro: static_cast<QLineEdit*>(c.w)->setText(vazio(v) ? QString() : v.toString()); break;
    case Tipo::Data: static_cast<DateEdit*>(c.w)->setDate(v.toDate()); break;
    case Tipo::Valor: static_cast<MoneyEdit*>(c.w)->setValue(v); break;
    case Tipo::Opcao: poeOpcao(static_cast<QComboBox*>(c.w), vazio(v) ? QString() : v.toString()); break;
    case Tipo::Chave: {
        auto* cb = static_cast<QComboBox*>(c.w);
        cb->setCurrentIndex(vazio(v) ? -1 : cb->findData(v));
        break;
    }
    case Tipo::Memo: static_cast<QPlainTextEdit*>(c.w)->setPlainText(vazio(v) ? QString() : v.toString()); break;
    // Compared as text, so 1 and "1" both tick a UmDois box; null or any other value leaves it
    // unticked.
    case Tipo::Marcado: static_cast<QCheckBox*>(c.w)->setChecked(!vazio(v) && v.toString() == marcado(c.marca, true).toString()); break;
    }
}

void Campos::poe(const db::Record& r)
{
    for (const Campo& c : campos_)
        poe(c, r.value(c.coluna));
}

void Campos::poe(const std::function<QVariant(const QString&)>& valor)
{
    for (const Campo& c : campos_)
        poe(c, valor(c.coluna));
}

// Emptying also resets the baselines, so right after it the controls count as untouched and
// grava() writes nothing into a stored row.
void Campos::limpa()
{
    for (const Campo& c : campos_)
        poe(c, QVariant());
}

bool Campos::confere() const
{
    for (const Campo& c : campos_) {
        if (c.tipo == Tipo::Data && !static_cast<DateEdit*>(c.w)->confere())
            return false;
        // a year typed with a digit more or less ("25/02/0207") is a date the box reads, which
        // stored would be listed and printed as another: a stored date is one of 1900 to 2099
        if (const QDate d = c.tipo == Tipo::Data ? static_cast<DateEdit*>(c.w)->date() : QDate();
            d.isValid() && (d < QDate(1900, 1, 1) || d > QDate(2099, 12, 31))) {
            const QString nome = rotulo(c).isEmpty() ? c.coluna : rotulo(c);
            aviso(QStringLiteral("Data inválida em \"%1\": %2. Informe uma data de 01/01/1900 a 31/12/2099.")
                      .arg(nome, d.toString(QStringLiteral("dd/MM/yyyy"))));
            c.w->setFocus();
            return false;
        }
        if (c.tipo == Tipo::Valor && !static_cast<MoneyEdit*>(c.w)->confere())
            return false;
    }
    return true;
}

bool Campos::legivel(const Campo& c)
{
    if (c.tipo == Tipo::Data)
        return static_cast<DateEdit*>(c.w)->valida();
    if (c.tipo == Tipo::Valor)
        return static_cast<MoneyEdit*>(c.w)->valida();
    return true;
}

bool Campos::validos() const
{
    for (const Campo& c : campos_)
        if (!legivel(c))
            return false;
    return true;
}

// An unknown column gives the same invalid value as an empty control.
QVariant Campos::le(const QString& coluna) const
{
    for (const Campo& c : campos_)
        if (c.coluna == coluna)
            return le(c);
    return {};
}

// Tries the caption from monta(), then a button's own text, then a label in the window. The last
// needs the control to be already placed in its window.
QString Campos::rotulo(const Campo& c) const
{
    QString t = c.rotulo;
    if (t.isEmpty())
        if (auto* b = qobject_cast<QAbstractButton*>(c.w))
            t = b->text();
    if (t.isEmpty()) {
        // the label given to the control: a form's row (its buddy) or ui::linha's ("lb_" + name)
        const QString nome = QStringLiteral("lb_") + c.w->objectName();
        for (QLabel* l : c.w->window()->findChildren<QLabel*>())
            if (l->buddy() == c.w || (!c.w->objectName().isEmpty() && l->objectName() == nome)) {
                t = l->text();
                break;
            }
    }
    // a shortcut's mark is not part of the name ("&&" stands for one "&")
    QString limpo;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Skips the mark and keeps the character after it: "&Nome:" becomes "Nome:", "A&&B"
        // becomes "A&B". A lone "&" at the end is dropped.
        if (t[i] == u'&' && ++i == t.size())
            break;
        limpo += t[i];
    }
    t = limpo.trimmed();
    while (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

bool Campos::grava(db::Record& r) const
{
    bool algum = false;
    for (const Campo& c : campos_) {
        // a date or a number typed wrong never stands for an empty one
        if (!legivel(c))
            continue;
        const QVariant v = le(c);
        if (!r.isNew() && intocado(c, v))
            continue;
        if (!mesmoValor(v, r.value(c.coluna))) {
            r.setValue(c.coluna, v);
            algum = true;
        }
        // a refusal names the field as the window shows it
        if (r.isChanged(c.coluna))
            if (const QString t = rotulo(c); !t.isEmpty())
                r.setRotulo(c.coluna, t);
    }
    return algum;
}

bool Campos::alterado(const db::Record& r) const
{
    for (const Campo& c : campos_) {
        const QVariant v = le(c);
        // The test grava() applies, without writing: on a stored row a value changed and then
        // typed back is no change.
        if (!(!r.isNew() && intocado(c, v)) && !mesmoValor(v, r.value(c.coluna)))
            return true;
    }
    return false;
}

// Looks only at the baseline, never at a record. A control not yet shown a value counts as
// changed, and saving does not reset it: only the next poe() does.
bool Campos::mudou(const QString& coluna) const
{
    for (const Campo& c : campos_)
        if (c.coluna == coluna)
            return !intocado(c, le(c));
    return false;
}

void Campos::habilita(bool sim) const
{
    for (const Campo& c : campos_)
        c.w->setEnabled(sim);
}

// Null when no control is bound to the column; with duplicates, the first one bound.
QWidget* Campos::controle(const QString& coluna) const
{
    for (const Campo& c : campos_)
        if (c.coluna == coluna)
            return c.w;
    return nullptr;
}

} // namespace ui
