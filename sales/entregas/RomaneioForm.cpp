/*
 * Two dialogs over the functions of entregas: one gathers order numbers and prints their goods,
 * the other rearranges a route's clients. In the first, the list widget is the only store of the
 * numbers, so those given by the opener and those typed are treated alike when printing reads them
 * back. In the second, the grid holds the state: the listing fills it, a drop moves one row and
 * renumbers the first column, and the update sends the hidden ids from top to bottom. A db::Error
 * from these queries is caught here and shown as a message.
 */
#include "sales/entregas/RomaneioForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "reports/vendas/listagem_vendas.h"
#include "sales/entregas/abre_romaneio.h"
#include "sales/entregas/entregas.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QString SR(const char* s) { return QString::fromUtf8(s); }

// Rows move by dragging them by the first column; the form renumbers after each drop.
class GradeRota : public QTableWidget
{
public:
    GradeRota(QWidget* pai, std::function<void(int, int)> move) : QTableWidget(0, 8, pai), move_(std::move(move))
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::InternalMove);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Decided at each press, before the base class sees it, so that only a press in the first
        // column can start a drag. Right of the last column columnAt() gives -1, which also turns
        // dragging off.
        setDragEnabled(columnAt(int(e->position().x())) == 0);
        QTableWidget::mousePressEvent(e);
    }
    void dropEvent(QDropEvent* e) override
    {
        const int de = currentRow();
        // The press made the dragged row the current one. Below the last row rowAt() gives -1, and
        // such a drop means the end of the list.
        int para = rowAt(int(e->position().y()));
        if (para < 0)
            para = rowCount() - 1;
        // With InternalMove the view deletes the source cells itself once a drag ends as a move.
        // Ending it as IgnoreAction, without calling the base class, leaves the whole move to the
        // callback; otherwise cells would vanish after it.
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        // On a grid without rows `para` is still -1 here, and nothing moves.
        if (de >= 0 && para >= 0 && de != para)
            move_(de, para);
    }

private:
    // Called with the source row and the target row, both existing and different.
    std::function<void(int, int)> move_;
};

} // namespace

TRomaneioForm::TRomaneioForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SR("RomaneioForm"));
    setWindowTitle(SR("Romaneio"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    numero_ = new QLineEdit(this);
    numero_->setObjectName(SR("ed_pedido"));
    numero_->setMaxLength(20);
    ui::naoGravada(numero_); // an order's number, looked up
    auto* adicionar = new QPushButton(SR("Adicionar"), this);
    adicionar->setObjectName(SR("bt_adicionar"));
    topo->addWidget(new QLabel(SR("Adicionar Pedido:"), this));
    topo->addWidget(numero_);
    topo->addWidget(adicionar);
    raiz->addLayout(topo);
    lista_ = new QListWidget(this);
    lista_->setObjectName(SR("lst_pedidos"));
    raiz->addWidget(lista_, 1);
    auto* fim = new QHBoxLayout;
    auto* remover = new QPushButton(SR("Remover"), this);
    remover->setObjectName(SR("bt_remover"));
    auto* imprimir = new QPushButton(SR("Imprimir"), this);
    imprimir->setObjectName(SR("bt_imprimir"));
    fim->addWidget(remover);
    fim->addStretch(1);
    fim->addWidget(imprimir);
    raiz->addLayout(fim);
    resize(360, 420);
    connect(adicionar, &QPushButton::clicked, this, [this] { this->adicionar(); });
    connect(numero_, &QLineEdit::returnPressed, this, [this] { this->adicionar(); });
    connect(remover, &QPushButton::clicked, this, [this] { this->remover(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { this->imprimir(); });
}

void TRomaneioForm::setNumeros(const QStringList& numeros)
{
    // Replaces the list instead of adding to it.
    lista_->clear();
    lista_->addItems(numeros);
}

QStringList TRomaneioForm::numeros() const
{
    QStringList r;
    for (int i = 0; i < lista_->count(); ++i)
        r << lista_->item(i)->text();
    return r;
}

void TRomaneioForm::adicionar()
{
    // Enter in a dialog may also click its auto-default button, so one key press can arrive here
    // twice; the second time the box is already cleared and nothing is added. An order listed
    // twice is still summed once by entregas::romaneio.
    if (numero_->text().isEmpty())
        return;
    lista_->addItem(numero_->text());
    numero_->clear();
}

void TRomaneioForm::remover()
{
    // takeItem() hands the item over to the caller, so it must be deleted here. Without a current
    // row the index is -1 and nothing happens.
    if (lista_->currentRow() >= 0)
        delete lista_->takeItem(lista_->currentRow());
}

void TRomaneioForm::imprimir()
{
    const QStringList n = numeros();
    // A list holding only blank numbers stops here, before the database is asked.
    if (const auto recusa = entregas::recusa_romaneio(n)) {
        ui::aviso(*recusa);
        return;
    }
    try {
        const auto linhas = entregas::romaneio(DM->Database, DM->empresa(), n);
        RomaneioCarregamento r;
        // The weight goes on as the variant it was read as, so a product without one keeps a null
        // in its row, while the total below counts it as 0.
        for (const entregas::LinhaRomaneio& l : linhas)
            r.produtos.push_back({{SR("EMPRESA"), l.empresa}, {SR("NPROD"), l.nprod}, {SR("DESCRICAO"), l.descricao}, {SR("QTDE"), l.qtde},
                                  {SR("PESOTOT"), l.pesotot}});
        r.pesoTotal = peso_kg(entregas::peso_total(linhas));
        r.pedidos = entregas::pedidos_romaneio(n);
        r.idempresa = QString::number(DM->empresa());
        r.empresa = razao_empresa(DM->empresa());
        report::preview(romaneio_carregamento(r), this);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void abre_romaneio(QWidget* pai, const QStringList& numeros)
{
    TRomaneioForm f(pai);
    // Filled before the dialog runs, so the numbers are there when it opens. Changes made to the
    // list in the dialog don't reach the caller.
    f.setNumeros(numeros);
    ui::execDialog(f);
}

TRotaForm::TRotaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SR("RotaForm"));
    setWindowTitle(SR("Rota de Clientes (Posição de Entrega)"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    rota_ = new QComboBox(this);
    rota_->setObjectName(SR("cb_rota"));
    rota_->setMinimumWidth(220);
    auto* listar = new QPushButton(SR("Listar"), this);
    listar->setObjectName(SR("bt_listar"));
    topo->addWidget(new QLabel(SR("Rota:"), this));
    topo->addWidget(rota_);
    topo->addWidget(listar);
    topo->addStretch(1);
    raiz->addLayout(topo);
    // The grid only reports the drop; the move and the renumbering are done in move().
    grade_ = new GradeRota(this, [this](int de, int para) { move(de, para); });
    grade_->setObjectName(SR("grid"));
    grade_->setHorizontalHeaderLabels({QString(), SR("Posição Atual"), SR("Cod"), SR("Razão Social"), SR("Fantasia"), SR("Cidade"), SR("Bairro"), SR("ID")});
    // Holds idcliente. It is hidden rather than left out because atualizar() reads the ids back
    // from this column.
    grade_->setColumnHidden(7, true);
    grade_->setColumnWidth(0, 40);
    grade_->setColumnWidth(3, 230);
    grade_->setColumnWidth(4, 160);
    grade_->verticalHeader()->hide();
    raiz->addWidget(grade_, 1);
    raiz->addWidget(new QLabel(SR("* Para mudar a posição de entrega, clique na primeira coluna e arraste para cima ou para baixo. "), this));
    auto* fim = new QHBoxLayout;
    auto* atualizar = new QPushButton(SR("Atualizar posição de entrega"), this);
    atualizar->setObjectName(SR("bt_atualizar"));
    fim->addStretch(1);
    fim->addWidget(atualizar);
    raiz->addLayout(fim);
    resize(900, 520);
    // If the routes can't be read, the box stays empty and the dialog still opens.
    try {
        rota_->addItems(entregas::rotas(DM->Database, DM->empresa()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    connect(listar, &QPushButton::clicked, this, [this] { this->listar(); });
    connect(atualizar, &QPushButton::clicked, this, [this] { this->atualizar(); });
}

void TRotaForm::listar()
{
    std::vector<entregas::ClienteRota> c;
    // Read before the grid is touched, so a failure leaves the rows shown so far.
    try {
        c = entregas::clientes_rota(DM->Database, DM->empresa(), rota_->currentText());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    grade_->clearContents();
    // A route without clients keeps one row with no items in it: 0 clients give 1 row, 5 give 5.
    // Code that walks the grid must therefore expect null items.
    grade_->setRowCount(std::max<int>(1, int(c.size())));
    for (int i = 0; i < int(c.size()); ++i) {
        const entregas::ClienteRota& x = c[size_t(i)];
        // In the order of the headers. The first column is the place in the list and the second
        // the stored position, and they can differ: clients stored at 10, 20 and 30 show as 1, 2
        // and 3.
        const QString t[] = {QString::number(i + 1), x.posicao.toString(), x.cod, x.razao, x.fantasia, x.cidade, x.bairro, x.idcliente.toString()};
        for (int k = 0; k < 8; ++k) {
            auto* it = new QTableWidgetItem(t[k]);
            if (k < 2)
                it->setTextAlignment(Qt::AlignCenter);
            grade_->setItem(i, k, it);
        }
    }
}

void TRotaForm::move(int de, int para)
{
    // Checked here as well as in the drop, since this method is public.
    if (de < 0 || para < 0 || de >= grade_->rowCount() || para >= grade_->rowCount() || de == para)
        return;
    // Taken out of the grid first, because removeRow() deletes the items still in the row;
    // setItem() below gives them back to the grid.
    QList<QTableWidgetItem*> itens;
    for (int k = 0; k < grade_->columnCount(); ++k)
        itens << grade_->takeItem(de, k);
    grade_->removeRow(de);
    // `para` is the row's final index in both directions, as the source row is already gone. From
    // A B C D, moving 0 to 2 gives B C D and then B C A D; moving 3 to 1 gives A B C and then A D
    // B C.
    grade_->insertRow(para);
    for (int k = 0; k < itens.size(); ++k)
        grade_->setItem(para, k, itens[k]);
    // The selection follows the moved row.
    grade_->setCurrentCell(para, 0);
    renumera();
}

void TRotaForm::renumera()
{
    for (int i = 0; i < grade_->rowCount(); ++i)
        if (QTableWidgetItem* it = grade_->item(i, 0))
            it->setText(QString::number(i + 1));
}

void TRotaForm::atualizar()
{
    if (ui::show({entregas::pergunta_rota(rota_->currentText()), SR("ATENÇÃO"), ui::Icon::Information, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    // The order of the ids is what gets stored, so the rows are walked from top to bottom; the
    // numbers shown in the first column are not read.
    std::vector<QVariant> ids;
    for (int i = 0; i < grade_->rowCount(); ++i) {
        // the empty row of a route without clients has no id
        const QTableWidgetItem* id = grade_->item(i, 7);
        if (id && !id->text().isEmpty())
            ids.push_back(id->text().toInt());
    }
    try {
        entregas::grava_posicoes(DM->Database, DM->empresa(), ids);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // The second column still shows the old positions until the clients are read again.
    listar();
    ui::mensagem(SR("Atualizado com sucesso."), SR("SUCESSO"), ui::Icon::Information);
}
