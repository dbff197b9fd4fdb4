/*
 * Lets the signed-in user tick which shortcuts appear in their menu. A fixed table gives the rows;
 * the constructor joins it with the user's saved flags, and gravar turns the ticks back into flags
 * and saves them. The flag name stored in a row's check cell links the two, and its absence marks
 * a spacer. The check state is what gets saved; row selection and the green name only mirror it.
 */
#include "core/ConfMeuMenuForm.h"

#include "core/meumenu.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Rows 1 to 27 of the grid; an empty flag is a spacer row without a check box.
struct Linha { const char* nome; const char* flag; };
// Table order is display order. The grid is built with 27 rows to match these 27 entries, so a new
// entry also needs a larger row count there.
const Linha kLinhas[] = {
    {"Clientes", "CAD_CLIENTES"}, {"Fornecedores", "CAD_FORNECEDORES"}, {"Funcionários", "CAD_FUNCIONARIOS"},
    {"Produtos", "CAD_PRODUTOS"}, {"Serviços", "CAD_SERVICOS"}, {"", ""},
    {"Contas a Receber", "FIN_REC"}, {"Cheques", "FIN_CHEQUE"}, {"Boletos", "FIN_BOLETO"},
    {"Crediários", "FIN_CREDIARIO"}, {"Contas a Pagar", "FIN_PAG"}, {"Movimentação de Conta", "FIN_MOV"},
    {"Entradas", "FIN_MOENT"}, {"Saídas", "FIN_MOVSAI"}, {"", ""},
    {"Pedido de Venda", "COM_VENDA"}, {"Pré-Venda", "COM_PREVENDA"}, {"Troca / Devolução", "COM_TROCA"},
    {"Orçamento", "COM_ORC"}, {"PDV", "COM_PDV"}, {"NFe", "COM_NFE"}, {"Pedido de Compra", "COM_COMPRA"},
    {"Cotação", "COM_COTACAO"}, {"", ""},
    {"Agenda", "OS_AGENDA"}, {"Ordem de Serviço", "OS_OS"}, {"NFS-e", "OS_NFSE"},
};
const QColor kVerde(0x1e, 0x84, 0x49);
} // namespace

TConfMeuMenuForm::TConfMeuMenuForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfMeuMenuForm"));
    setWindowTitle(QStringLiteral("Configuração de Menu do Usuário"));
    resize(380, 640);

    grade_ = new QTableWidget(28 - 1, 3, this);
    grade_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grade_->setHorizontalHeaderLabels({QString(), QStringLiteral("Posição"), QStringLiteral("Botão")});
    grade_->verticalHeader()->hide();
    grade_->setColumnWidth(0, 12);
    grade_->setColumnWidth(1, 64);
    grade_->horizontalHeader()->setStretchLastSection(true);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionMode(QAbstractItemView::MultiSelection);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);

    const QHash<QString, int> flags = le_meumenu(usuario_id());
    for (int r = 0; r < int(std::size(kLinhas)); ++r) {
        auto* nome = new QTableWidgetItem(QString::fromUtf8(kLinhas[r].nome));
        grade_->setItem(r, 2, nome);
        grade_->setItem(r, 0, new QTableWidgetItem);
        // An empty flag text starts with the terminating zero, which is how a spacer is
        // recognised.
        if (!*kLinhas[r].flag) {
            auto* vazia = new QTableWidgetItem;
            vazia->setFlags(Qt::ItemIsEnabled); // a spacer: no check box
            // The spacer cell carries no UserRole data, so both the change handler and gravar pass
            // over it.
            grade_->setItem(r, 1, vazia);
            continue;
        }
        auto* caixa = new QTableWidgetItem;
        caixa->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        caixa->setData(Qt::UserRole, QString::fromLatin1(kLinhas[r].flag));
        // A flag missing from the hash reads as 0, so a user with nothing saved starts with the
        // boxes clear.
        caixa->setCheckState(flags.value(QString::fromLatin1(kLinhas[r].flag)) ? Qt::Checked : Qt::Unchecked);
        grade_->setItem(r, 1, caixa);
        // The handler below is connected only after this loop, so the initial green has to be set
        // here.
        if (caixa->checkState() == Qt::Checked)
            nome->setForeground(kVerde);
    }
    // Recolouring the name emits itemChanged again, this time for column 2. The column test ends
    // that second call, so the handler does not feed itself.
    connect(grade_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() != 1 || !it->data(Qt::UserRole).isValid())
            return;
        const bool marcada = it->checkState() == Qt::Checked;
        // An empty brush removes the colour and gives the name back the default text colour.
        if (QTableWidgetItem* nome = grade_->item(it->row(), 2))
            nome->setForeground(marcada ? QBrush(kVerde) : QBrush());
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* x = grade_->item(it->row(), c))
                x->setSelected(marcada);
    });

    auto* gravar = new QPushButton(QStringLiteral("Gravar"), this);
    gravar->setObjectName(QStringLiteral("bt_gravar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    connect(gravar, &QPushButton::clicked, this, &TConfMeuMenuForm::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grade_);
    lay->addLayout(botoes);
}

void TConfMeuMenuForm::gravar()
{
    QHash<QString, int> flags;
    for (int r = 0; r < grade_->rowCount(); ++r) {
        const QTableWidgetItem* caixa = grade_->item(r, 1);
        // Unticked rows are stored as 0 instead of being left out, so a save passes all 24 flags:
        // 27 rows less 3 spacers.
        if (caixa && caixa->data(Qt::UserRole).isValid())
            flags.insert(caixa->data(Qt::UserRole).toString(), caixa->checkState() == Qt::Checked ? 1 : 0);
    }
    try {
        grava_meumenu(usuario_id(), flags);
    } catch (const db::Error& e) {
        ui::erro(e.message()); // the dialog stays open, the page keeps its buttons
        return;
    }
    accept();
}
