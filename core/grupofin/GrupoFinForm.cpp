/*
 * Edits one short list in a one-column grid whose rows carry two hidden values: the record id and
 * the name as last stored. Loading waits for the first show, because the type code that selects
 * the list is read from a label filled after construction. From then on a finished edit raises
 * itemChanged, which goes to grava() and straight to the database. carregando_ must be true while
 * the code itself changes cells, or those changes would be saved as if typed.
 */
#include "core/grupofin/GrupoFinForm.h"

#include "core/DM.h"
#include "core/grupofin/grupofin.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Absent on a row that has no record yet, so it reads as 0 there; saving and deleting tell new
// rows from stored ones by it.
constexpr int kId = Qt::UserRole + 1;
constexpr int kNome = Qt::UserRole + 2; // the name as stored

// Names longer than the column are cut as they are typed.
class Delegado : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The stock editor for a text cell is a line edit; an editor of another kind would pass
        // through without the limit.
        QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(100);
        return w;
    }
};
} // namespace

TGrupoFinForm::TGrupoFinForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GrupoFinForm"));
    setWindowTitle(QStringLiteral("Grupo"));
    // Carrier for the list's type code: tipo() reads its text when rows are loaded and when one is
    // saved.
    tipo_ = new QLabel(this);
    tipo_->setObjectName(QStringLiteral("sLabel1"));
    tipo_->hide();
    grade_ = new QTableWidget(0, 1, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->horizontalHeader()->hide();
    grade_->horizontalHeader()->setStretchLastSection(true);
    grade_->verticalHeader()->setDefaultSectionSize(22);
    grade_->setItemDelegate(new Delegado(grade_));
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Key presses go to the grid, so the dialog has to filter them there to catch Down on the last
    // row.
    grade_->installEventFilter(this);
    connect(grade_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { grava(i); });

    auto* novo = ui::botao(this, QStringLiteral("bt_novo"), QStringLiteral("Novo"));
    auto* excluir = ui::botao(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    connect(novo, &QPushButton::clicked, this, [this] { this->novo(); });
    connect(excluir, &QPushButton::clicked, this, [this] { this->excluir(); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(novo);
    botoes->addWidget(excluir);
    botoes->addStretch(1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(botoes);
    l->addWidget(grade_, 1);
    resize(420, 460);
}

QString TGrupoFinForm::tipo() const { return tipo_->text(); }

void TGrupoFinForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Showing the window again keeps the rows already in the grid.
    if (!carregado_)
        carrega();
}

void TGrupoFinForm::carrega()
{
    carregado_ = true;
    carregando_ = true;
    grade_->setRowCount(0);
    for (const ItemGrupo& i : itens_grupofin(DM->Database, tipo(), DM->empresa())) {
        const int r = grade_->rowCount();
        grade_->insertRow(r);
        auto* item = new QTableWidgetItem(i.descricao);
        item->setData(kId, i.id);
        item->setData(kNome, i.descricao);
        grade_->setItem(r, 0, item);
    }
    carregando_ = false;
}

void TGrupoFinForm::novo()
{
    // Putting an item in the grid raises itemChanged, so the flag covers the insertion; nothing
    // reaches the database until a name is typed.
    carregando_ = true;
    const int r = grade_->rowCount();
    grade_->insertRow(r);
    grade_->setItem(r, 0, new QTableWidgetItem);
    carregando_ = false;
    grade_->setCurrentCell(r, 0);
    grade_->setFocus();
    grade_->editItem(grade_->item(r, 0));
}

void TGrupoFinForm::grava(QTableWidgetItem* item)
{
    if (carregando_)
        return;
    try {
        // On a new row toInt() gives 0 and an insert follows. On a stored one, kNome lets the save
        // notice a rename made at another terminal.
        const int id = grava_item_grupofin(DM->Database, item->data(kId).toInt(), item->text(), item->data(kNome).toString(), tipo(),
                                           DM->empresa());
        // setData and setText raise itemChanged again; without the flag, storing the id would
        // re-enter grava().
        carregando_ = true;
        item->setData(kId, id);
        if (item->text().trimmed().isEmpty())
            item->setText(item->data(kNome).toString()); // nothing stored: the row shows what is
        else
            item->setData(kNome, item->text());
        carregando_ = false;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        grade_->setCurrentItem(item);
        grade_->editItem(item); // the row stays in edit
    }
}

void TGrupoFinForm::excluir()
{
    QTableWidgetItem* item = grade_->currentItem();
    if (!item)
        return;
    const int id = item->data(kId).toInt();
    const ui::Answer a = ui::show({QStringLiteral("Deseja excluir o registro selecionado?\r") + item->text(),
                                   QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo});
    if (a != ui::Answer::Yes)
        return;
    try {
        // A row without a record only leaves the grid. For a stored one the delete runs first, so
        // a database error keeps the row on screen.
        if (id > 0)
            exclui_item_grupofin(DM->Database, id);
        grade_->removeRow(item->row());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

bool TGrupoFinForm::eventFilter(QObject* o, QEvent* e)
{
    // moving down past the last row adds one
    if (o == grade_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down &&
        grade_->currentRow() == grade_->rowCount() - 1) {
        // In an empty grid currentRow() and rowCount() - 1 are both -1, so Down also starts the
        // first entry.
        novo();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
