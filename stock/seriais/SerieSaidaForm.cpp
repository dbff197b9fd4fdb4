/*
 * Lets the user pick a serial number for each unit that leaves and books the units one by one. The
 * serial column uses a combo box whose list is queried when a cell is opened. Booked rows are
 * remembered and locked, so pressing "Gravar" again after an error or a refusal continues with the
 * remaining rows, and the dialog closes only when none was refused.
 */
#include "stock/seriais/SerieSaidaForm.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// The serial cell is a pick-only list read when the cell is edited.
class ListaSeriais : public QStyledItemDelegate
{
public:
    explicit ListaSeriais(TSerieSaidaForm* form) : QStyledItemDelegate(form), form_(form) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        auto* c = new QComboBox(pai);
        c->setObjectName(QStringLiteral("cb_serial"));
        c->addItems(form_->opcoes(i.row()));
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        // findText() gives -1 for a serial that is no longer offered; max() turns that into 0, the
        // empty entry that opcoes() puts first.
        c->setCurrentIndex(std::max(0, c->findText(i.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        m->setData(i, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    TSerieSaidaForm* form_;
};

} // namespace

TSerieSaidaForm::TSerieSaidaForm(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades,
                                 QWidget* parent)
    : TSerieForm(db, mov, unidades, parent)
{
    setObjectName(QStringLiteral("SerieSaidaForm"));
    grade()->setItemDelegateForColumn(3, new ListaSeriais(this));
    connect(gravar_, &QPushButton::clicked, this, &TSerieSaidaForm::grava);
}

QStringList TSerieSaidaForm::opcoes(int unidade) const
{
    // The empty entry lets the user clear a choice, and setEditorData relies on it being at index
    // 0.
    return QStringList{QString()} + seriais_para_saida(db_, mov_.empresa, codigo(unidade));
}

void TSerieSaidaForm::grava()
{
    if (ui::show({QStringLiteral("Confirma saída dos seriais no estoque?"), QStringLiteral("ATENÇÃO"), ui::Icon::Warning,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    QStringList recusados;
    // With three units and an error on the second, the first stays booked; the next "Gravar" skips
    // it and starts at the second.
    for (int i = 0; i < unidades(); ++i) {
        if (baixada(i))
            continue;
        BaixaSerial r;
        try {
            r = baixa_serial(db_, mov_, codigo(i), serial(i));
        } catch (const db::Error& e) {
            ui::erro(e.message()); // the units booked so far stay booked; "Gravar" goes on from here
            return;
        }
        if (r == BaixaSerial::Indisponivel) {
            // The text must be built before the cell is cleared, because serial(i) reads the grid.
            // The loop then goes on, so one message can name all the refused serials.
            recusados << QStringLiteral("%1 - %2").arg(codigo(i), serial(i));
            defineSerial(i, QString());
            continue;
        }
        // a booked unit (or an empty one with nothing to book) is done: it is not booked again
        baixadas_.insert(i);
        // The serial is now booked, so the cell is locked to keep the grid in line with the
        // database.
        QTableWidgetItem* item = grade()->item(i, 3);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    if (!recusados.isEmpty()) {
        ui::mensagem(QStringLiteral("Número(s) de serie retirado(s) do estoque em outro terminal:\n%1\nEscolha outro número de serie.")
                         .arg(recusados.join(u'\n')),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        // The dialog stays open with the refused rows empty, ready for another choice.
        return;
    }
    termina();
}

void abre_series_saida(db::Database& db, const MovimentoGravado& mov, const FonteSeries& fonte, QWidget* pai)
{
    abre_series_saida(db, mov, unidades_serie(db, mov.empresa, fonte), pai);
}

void abre_series_saida(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades, QWidget* pai)
{
    // An empty list opens no dialog; the overload that reads the units from a source ends here
    // too.
    if (unidades.empty())
        return;
    TSerieSaidaForm f(db, mov, unidades, pai);
    ui::execDialog(f);
}
