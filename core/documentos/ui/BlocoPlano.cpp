/*
 * Shows and edits a payment plan whose data lives in the grid cells: setPlano rewrites the rows
 * and a closing total row, and plano() parses the cell texts back into parcels. The flag pondo_
 * marks writes made by the program, so that the handlers of cell and count changes do not take
 * them for typing. modo() works out from the chosen mode, editavel_ and livre_ what is enabled,
 * and runs again after each of them changes. Typed cells pass through celulaMudou, which
 * normalises the text before it emits signals; in the typed plan eventFilter adds and removes
 * rows.
 */
#include "core/documentos/ui/BlocoPlano.h"

#include "platform/money/Decimal.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace ui {

namespace {
const QString kData = QStringLiteral("dd/MM/yyyy");
// the value cell's last accepted text, put back when a typed one is refused
constexpr int kAnterior = Qt::UserRole + 1;

// Edits the kind column with a combo box when the panel has a formas callback, and with Qt's
// default editor otherwise. The raw panel pointer stays valid because the panel is also the
// delegate's QObject parent and deletes it.
class DelegadoForma : public QStyledItemDelegate
{
public:
    DelegadoForma(BlocoPlano* b) : QStyledItemDelegate(b), bloco_(b) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (!bloco_->formas) // no list: the kind is typed
            return QStyledItemDelegate::createEditor(pai, o, i);
        auto* c = new QComboBox(pai);
        c->addItems(bloco_->formas());
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        // The cast tells which of the two editors createEditor made, so each gets its own way of
        // loading the cell.
        if (auto* c = qobject_cast<QComboBox*>(e))
            c->setCurrentText(i.data().toString());
        else
            QStyledItemDelegate::setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(e))
            m->setData(i, c->currentText());
        else
            QStyledItemDelegate::setModelData(e, m, i);
    }

private:
    BlocoPlano* bloco_;
};
} // namespace

BlocoPlano::BlocoPlano(QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    condicoes_ = new QHBoxLayout;
    v->addLayout(condicoes_);
    auto* modos = new QHBoxLayout;
    cadastrado_ = new QRadioButton(QStringLiteral("Plano Cadastrado"), this);
    cadastrado_->setObjectName(QStringLiteral("rb_plano_cadastrado"));
    personalizado_ = new QRadioButton(QStringLiteral("Plano Personalizado"), this);
    personalizado_->setObjectName(QStringLiteral("rb_plano_personalizado"));
    cadastrado_->setChecked(true);
    qtde_ = new QSpinBox(this);
    qtde_->setObjectName(QStringLiteral("ed_qtde_parcelas"));
    qtde_->setRange(1, 999);
    lancar_ = new QPushButton(QStringLiteral("Lançar [F6]"), this);
    lancar_->setObjectName(QStringLiteral("bt_lancar"));
    // In a dialog, Enter can press an auto-default button; turning that off keeps Enter in a field
    // from launching the plan.
    lancar_->setAutoDefault(false);
    modos->addWidget(cadastrado_);
    modos->addWidget(personalizado_);
    rotuloQtde_ = new QLabel(QStringLiteral("Qtde de Parcelas"), this);
    modos->addWidget(rotuloQtde_);
    modos->addWidget(qtde_);
    modos->addStretch(1);
    modos->addWidget(lancar_);
    v->addLayout(modos);
    // The one starting row is the total row, which is the last one at all times; setPlano sizes
    // the grid to the parcels plus one.
    grade_ = new QTableWidget(1, 4, this);
    grade_->setObjectName(QStringLiteral("grade_plano"));
    grade_->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Forma de Pagto"),
                                       QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    grade_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grade_->setItemDelegateForColumn(1, new DelegadoForma(this));
    figuras_inteiras(grade_, {3});
    v->addWidget(grade_, 1);
    // The click is passed on as a signal; the plan itself comes back from the document through
    // setPlano.
    connect(lancar_, &QPushButton::clicked, this, &BlocoPlano::lancar);
    // Listening to one of the two buttons is enough: they share a parent and exclude each other,
    // so a switch of mode toggles this one once.
    connect(personalizado_, &QRadioButton::toggled, this, [this] {
        modo();
        Q_EMIT modoMudou(personalizado());
    });
    connect(qtde_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int n) {
        // setPlano also sets the count. Without the guard, placing a plan would ask the document
        // to change it again.
        if (!pondo_ && personalizado())
            Q_EMIT quantidadeMudou(n);
    });
    connect(grade_, &QTableWidget::cellChanged, this, &BlocoPlano::celulaMudou);
    limpa();
    modo();
}

void BlocoPlano::setPlano(const std::vector<documentos::Parcela>& plano, const QStringList& extra)
{
    // Placing items emits cellChanged; until the flag is cleared, celulaMudou ignores it.
    pondo_ = true;
    grade_->setRowCount(int(plano.size()) + 1);
    // Column 4 exists only after setColunaExtra. The loop includes plano.size() so that the total
    // row gets a read-only cell too, and value(r) gives an empty text past the end of the list.
    for (int r = 0; grade_->columnCount() > 4 && r <= int(plano.size()); ++r) {
        auto* it = new QTableWidgetItem(extra.value(r));
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(Qt::AlignCenter);
        grade_->setItem(r, 4, it);
    }
    money::Centavos total;
    for (int r = 0; r < int(plano.size()); ++r) {
        const documentos::Parcela& p = plano[size_t(r)];
        const QStringList t{p.parcela, p.forma, p.vencto.isValid() ? p.vencto.toString(kData) : QString(), p.valor.texto()};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(t[c]);
            if (c == 0)
                it->setTextAlignment(Qt::AlignCenter);
            if (c == 3) {
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                it->setData(kAnterior, t[c]);
            }
            grade_->setItem(r, c, it);
        }
        total += p.valor;
    }
    const int r = int(plano.size());
    QStringList t{QStringLiteral("Total"), QString(), QString(), total.texto()};
    // When the first column is hidden, "Total" moves to column 1 so that it can still be seen.
    if (grade_->isColumnHidden(0)) // a plan without labels
        t.swapItemsAt(0, 1);
    for (int c = 0; c < 4; ++c) {
        auto* it = new QTableWidgetItem(t[c]);
        // The total row can be neither selected nor edited, and modo leaves it out when it sets
        // flags.
        it->setFlags(Qt::ItemIsEnabled);
        if (c == 3)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == 0)
            it->setTextAlignment(Qt::AlignCenter);
        grade_->setItem(r, c, it);
    }
    // An empty plan leaves the count as it was, since its range starts at 1.
    if (!plano.empty())
        qtde_->setValue(int(plano.size()));
    // Replaced cells come with Qt's default flags, so the mode has to be applied to them again.
    modo();
    // Cleared rather than restored: a caller that had set the flag itself finds it off afterwards.
    pondo_ = false;
}

std::vector<documentos::Parcela> BlocoPlano::plano() const
{
    std::vector<documentos::Parcela> r;
    // Stops before the total row: a grid of three rows gives two parcels.
    for (int i = 0; i + 1 < grade_->rowCount(); ++i) {
        auto texto = [&](int c) { return grade_->item(i, c) ? grade_->item(i, c)->text() : QString(); };
        const auto v = money::Decimal::le(texto(3));
        // Text that does not parse gives a zero value or a null date instead of an error.
        r.push_back({texto(0), texto(1), le_data(texto(2)).value_or(QDate()), v ? v->centavos() : money::Centavos()});
    }
    return r;
}

money::Centavos BlocoPlano::total() const
{
    money::Centavos s;
    // Sums the parcels, not the text of the closing row, so celulaMudou can use the result to
    // refresh that row.
    for (const documentos::Parcela& p : plano())
        s += p.valor;
    return s;
}

void BlocoPlano::limpa() { setPlano({}); }

void BlocoPlano::setColunaExtra(const QString& titulo)
{
    grade_->setColumnCount(5);
    grade_->setHorizontalHeaderItem(4, new QTableWidgetItem(titulo));
    // Has to follow the change to five columns, because setPlano makes the extra cells only when
    // the column is there. Both arguments are copies, taken before the grid is rewritten.
    setPlano(plano(), extra());
}

QStringList BlocoPlano::extra() const
{
    QStringList r;
    for (int i = 0; grade_->columnCount() > 4 && i + 1 < grade_->rowCount(); ++i)
        r << (grade_->item(i, 4) ? grade_->item(i, 4)->text() : QString());
    return r;
}

bool BlocoPlano::personalizado() const { return personalizado_->isChecked(); }

void BlocoPlano::setPersonalizado(bool sim)
{
    (sim ? personalizado_ : cadastrado_)->setChecked(true);
    // A real change of mode has already run modo and emitted modoMudou through the toggled signal;
    // this call covers a mode set to what it was.
    modo();
}

void BlocoPlano::setPersonalizadoPermitido(bool sim)
{
    personalizado_->setVisible(sim);
    qtde_->setVisible(sim);
}

void BlocoPlano::setEditavel(bool sim)
{
    // Starts out false, so a new panel is read-only until this is called with true.
    editavel_ = sim;
    cadastrado_->setEnabled(sim);
    personalizado_->setEnabled(sim);
    modo();
}

void BlocoPlano::setLivre(bool sim)
{
    livre_ = sim;
    for (QWidget* w : std::initializer_list<QWidget*>{cadastrado_, personalizado_, rotuloQtde_, qtde_, lancar_})
        w->setVisible(!sim);
    // The filter stays installed when the typed plan is switched off; eventFilter then passes the
    // keys on because livre_ is false.
    grade_->installEventFilter(this);
    modo();
}

bool BlocoPlano::eventFilter(QObject* o, QEvent* e)
{
    if (o != grade_ || e->type() != QEvent::KeyPress || !livre_ || !editavel_)
        return QWidget::eventFilter(o, e);
    const int k = static_cast<QKeyEvent*>(e)->key();
    const int n = grade_->rowCount() - 1; // the rows before "Total"
    const int r = grade_->currentRow();
    // Parcels are in rows 0 to n - 1. Down adds a row only from the last of them, or from anywhere
    // when there are none.
    if (k == Qt::Key_Down && (n == 0 || r == n - 1)) {
        if (acrescenta) {
            acrescenta();
            // n was counted before the callback. If it added nothing, the second bound keeps the
            // cursor off the total row: n 3 with still 4 rows gives row 2. With a row added it
            // gives row 3, the new one.
            grade_->setCurrentCell(std::min(n, grade_->rowCount() - 2), 1);
            return true;
        }
        std::vector<documentos::Parcela> p = plano();
        p.push_back({});
        // The extra texts are one fewer than the parcels here, so the new row's extra cell comes
        // out empty.
        setPlano(p, extra());
        grade_->setCurrentCell(n, 1);
        Q_EMIT linhasMudaram();
        return true;
    }
    if (k == Qt::Key_Delete && r >= 0 && r < n) {
        // With a callback set, the document changes its own rows and linhasMudaram is not emitted
        // from here.
        if (remove) {
            remove(r);
            return true;
        }
        std::vector<documentos::Parcela> p = plano();
        QStringList x = extra();
        p.erase(p.begin() + r);
        // Extra texts belong to parcels by position, so the same index is removed; without the
        // extra column the list is empty.
        if (r < x.size())
            x.removeAt(r);
        setPlano(p, x);
        Q_EMIT linhasMudaram();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void BlocoPlano::modo()
{
    // The typed plan counts as custom whatever the hidden radio buttons say.
    const bool p = personalizado() || livre_;
    qtde_->setEnabled(editavel_ && p);
    lancar_->setEnabled(editavel_ && !p);
    // a change of flags is reported as a change of the cell
    const bool pondo = std::exchange(pondo_, true);
    for (int i = 0; i + 1 < grade_->rowCount(); ++i)
        for (int c = livre_ ? 0 : 1; c < 4; ++c)
            if (auto* it = grade_->item(i, c))
                it->setFlags(editavel_ && p ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                            : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    // Putting the earlier value back, not false, keeps the guard of setPlano in force when it is
    // the caller.
    pondo_ = pondo;
}

void BlocoPlano::celulaMudou(int linha, int coluna)
{
    if (pondo_ || linha + 1 >= grade_->rowCount())
        return;
    if (coluna == 3) {
        // a typed value is kept to cents; anything else is refused and the cell keeps its value
        QTableWidgetItem* it = grade_->item(linha, 3);
        const QString t = it->text();
        // An emptied cell means zero and is accepted.
        const auto v = t.trimmed().isEmpty() ? std::optional(money::Decimal()) : money::Decimal::le(t);
        pondo_ = true;
        if (!v) {
            const QString antes = it->data(kAnterior).toString();
            it->setText(antes.isEmpty() ? money::Centavos().texto() : antes);
            pondo_ = false;
            aviso(QStringLiteral("\"%1\" não é um número válido.").arg(t));
            // A refused value ends here, so neither valorDigitado nor linhasMudaram goes out.
            return;
        }
        it->setText(v->centavos().texto());
        it->setData(kAnterior, it->text());
        pondo_ = false;
        Q_EMIT valorDigitado(linha);
    } else if (coluna == 2) {
        // read as every date box reads it, then shown as the plan shows a date
        const QString t = grade_->item(linha, 2)->text();
        const auto d = le_data(t);
        pondo_ = true;
        // A refused date empties the cell, where a refused value brings the earlier one back. The
        // warning is only for text that could not be read.
        grade_->item(linha, 2)->setText(d && d->isValid() ? d->toString(kData) : QString());
        pondo_ = false;
        if (!d)
            aviso(QStringLiteral("\"%1\" não é uma data válida.").arg(t));
    }
    // Comes after valorDigitado, so the new total includes rows the document may have
    // redistributed in answer to it.
    if (livre_) {
        const bool pondo = std::exchange(pondo_, true);
        if (auto* t = grade_->item(grade_->rowCount() - 1, 3))
            t->setText(total().texto());
        pondo_ = pondo;
        Q_EMIT linhasMudaram();
    }
}

} // namespace ui
