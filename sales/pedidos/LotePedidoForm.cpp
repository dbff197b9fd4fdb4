/*
 * Shows and edits the lots of one product directly in the vector the caller passes in, which may
 * hold lots of other products too. A lot picked in the search arrives through setLote, incluir
 * joins it with the typed quantity, and retirar removes the selected one. After either change
 * mostra rebuilds the grid from the vector, so the grid is just a filtered view and holds no state
 * of its own.
 */
#include "sales/pedidos/LotePedidoForm.h"

#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/lotes/BuscaLoteForm.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// Keeps lotes by reference, so the vector must outlive the dialog and each change is in it at
// once; closing the dialog undoes nothing.
TLotePedidoForm::TLotePedidoForm(std::vector<documentos::Lote>& lotes, const QString& codigo, const QString& descricao,
                               const documentos::Decimal& qtde, bool editavel, QWidget* parent)
    : QDialog(parent), nprod(codigo), lotes_(lotes)
{
    setWindowTitle(QStringLiteral("Pedido de Venda - Lote"));
    setObjectName(QStringLiteral("LotePedidoForm"));
    auto* g = new QGridLayout(this);
    auto* produto = new QLineEdit(codigo + QStringLiteral(" - ") + descricao, this);
    produto->setReadOnly(true);
    lote_ = new QLineEdit(this);
    lote_->setObjectName(QStringLiteral("ed_lote"));
    lote_->setReadOnly(true);
    qtde_ = new ui::MoneyEdit(this, 3);
    qtde_->setObjectName(QStringLiteral("ed_qtde"));
    // Proposes the quantity received from the caller. incluir does not reset it, so with 10 here
    // the field still reads 10 after a first lot is added, unless the user edits it.
    qtde_->setDecimal(qtde);
    pesquisar_ = new QPushButton(QStringLiteral("Pesquisar"), this);
    incluir_ = new QPushButton(QStringLiteral("Incluir"), this);
    incluir_->setObjectName(QStringLiteral("bt_incluir"));
    retirar_ = new QPushButton(QStringLiteral("Retirar"), this);
    retirar_->setObjectName(QStringLiteral("bt_retirar"));
    grade_ = new QTableWidget(0, 2, this);
    grade_->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Qtde")});
    grade_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->addWidget(new QLabel(QStringLiteral("Produto:"), this), 0, 0);
    g->addWidget(produto, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Lote:"), this), 1, 0);
    g->addWidget(lote_, 1, 1);
    g->addWidget(pesquisar_, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Qtde:"), this), 2, 0);
    g->addWidget(qtde_, 2, 1);
    g->addWidget(incluir_, 2, 2);
    g->addWidget(retirar_, 2, 3);
    g->addWidget(grade_, 3, 0, 1, 4);
    // Without editing rights the dialog becomes a plain list: only the product, the lot field and
    // the grid remain. incluir and retirar don't test editavel themselves; hiding their buttons is
    // what keeps the user from them.
    for (QWidget* w : {static_cast<QWidget*>(pesquisar_), static_cast<QWidget*>(incluir_), static_cast<QWidget*>(retirar_),
                       static_cast<QWidget*>(qtde_)})
        w->setVisible(editavel);
    connect(pesquisar_, &QPushButton::clicked, this, [this] {
        TBuscaLoteForm b(nprod, QStringLiteral("venda"), [this](const QString& l) { setLote(l); }, this);
        ui::execDialog(b);
    });
    connect(incluir_, &QPushButton::clicked, this, &TLotePedidoForm::incluir);
    connect(retirar_, &QPushButton::clicked, this, &TLotePedidoForm::retirar);
    resize(460, 320);
    mostra();
}

void TLotePedidoForm::setLote(const QString& lote) { lote_->setText(lote); }

void TLotePedidoForm::incluir()
{
    if (lote_->text().isEmpty())
        return;
    const auto q = qtde_->decimal();
    // Text that gives no quantity leaves the vector and the chosen lot untouched, and the selected
    // text can be typed over at once.
    if (!q) {
        ui::erro(QStringLiteral("\"%1\" não é uma quantidade válida.").arg(qtde_->text()));
        qtde_->setFocus();
        qtde_->selectAll();
        return;
    }
    documentos::adiciona_lote(lotes_, nprod, lote_->text(), *q);
    lote_->clear();
    mostra();
}

void TLotePedidoForm::retirar()
{
    const int r = grade_->currentRow();
    // The current row is -1 when the grid is empty or nothing is current.
    if (r < 0 || !grade_->item(r, 0))
        return;
    const QString lote = grade_->item(r, 0)->text();
    if (lote.isEmpty())
        return;
    if (ui::show({QStringLiteral("Deseja retirada do lote selecionado?\r") + lote, QStringLiteral("Excluir"), ui::Icon::Warning,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    // Matches product and lot together, since another product may carry the same lot number: with
    // (P1, A) and (P2, A) in the vector and nprod P2, only the second goes. The loop must stop
    // after erase, which invalidates the iterator, so one call removes a single entry.
    for (auto i = lotes_.begin(); i != lotes_.end(); ++i)
        if (i->codigo == nprod && i->lote == lote) {
            lotes_.erase(i);
            break;
        }
    mostra();
}

void TLotePedidoForm::mostra()
{
    grade_->setRowCount(0);
    for (const documentos::Lote& l : lotes_) {
        if (l.codigo != nprod)
            continue;
        const int r = grade_->rowCount();
        grade_->insertRow(r);
        grade_->setItem(r, 0, new QTableWidgetItem(l.lote));
        grade_->setItem(r, 1, new QTableWidgetItem(l.qtde.texto(3)));
    }
    // Inserting rows selects none, so the first becomes current and retirar has a target right
    // away.
    if (grade_->rowCount())
        grade_->setCurrentCell(0, 0);
}
