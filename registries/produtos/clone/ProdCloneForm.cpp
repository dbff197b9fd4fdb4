/*
 * Shows the products of a source company in a grid, lets the user tick some and clones them to a
 * destination company. defineEmpresa sets the source and loads produtos_, whose order is also the
 * order of the grid's rows; grava relies on that to turn ticks back into products. The destination
 * counts as chosen when buscaDestino has found a name for its code. While a run is going, ocupado_
 * keeps grava and marcaTodos from acting.
 */
#include "registries/produtos/clone/ProdCloneForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Progresso.h"
#include "platform/ui/Teclado.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The order must match the header labels and the texts in carrega. Marca is the tick box and
// NomeMarca the brand; Colunas, being last, is the number of columns.
enum Coluna { Fixa, Marca, Codigo, Referencia, Descricao, NomeMarca, Colunas };

// A width of 0 leaves the box free to stretch with its layout.
QLineEdit* caixa(QWidget* pai, const QString& nome, int largura, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (largura > 0)
        e->setFixedWidth(largura);
    if (leitura) {
        e->setReadOnly(true);
        // Keeps Tab and mouse clicks from stopping at a box that merely displays a value.
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// Indexed by the enum's value, so the sentences must keep the order of ModoClonagem, as must the
// radio buttons.
const QString& sentenca(ModoClonagem m)
{
    static const QString s[] = {
        u"Caso o produto já se encontre cadastrado na empresa destino, o sistema não atualizará informações dos que já estão cadastrados."_s,
        u"Caso o produto já se encontre cadastrado na empresa destino, o sistema atualizará informações dos que já estão cadastrados."_s,
        u"Caso o produto já se encontre cadastrado na empresa destino, o sistema atualizará informações dos que já estão cadastrados e "
        u"também os preços de custo e venda."_s};
    return s[int(m)];
}

} // namespace

TProdCloneForm::TProdCloneForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"ProdCloneForm"_s);
    setWindowTitle(u"Clonagem de produtos entre empresas"_s);
    auto* v = new QVBoxLayout(this);

    auto* empresas = new QHBoxLayout;
    // Set anew by each ui::grupo call, so the boxes of one group must be placed before the next
    // group is made.
    QGridLayout* g;
    auto* gOrigem = ui::grupo(this, u"Empresa Origem"_s, g);
    origem_ = caixa(gOrigem, u"tx_empresa_origi"_s, 60, true);
    nomeOrigem_ = caixa(gOrigem, u"tx_empresanome_origi"_s, 0, true);
    g->addWidget(origem_, 0, 0);
    g->addWidget(nomeOrigem_, 0, 1);
    empresas->addWidget(gOrigem, 1);
    auto* gDestino = ui::grupo(this, u"Empresa Destino"_s, g);
    destino_ = caixa(gDestino, u"tx_empresa_desti"_s, 60, false);
    // At most nine digits: 999999999 still fits an int, so the toInt() calls on this box cannot
    // overflow.
    destino_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), destino_));
    nomeDestino_ = caixa(gDestino, u"tx_empresanome_desti"_s, 0, true);
    g->addWidget(destino_, 0, 0);
    g->addWidget(nomeDestino_, 0, 1);
    empresas->addWidget(gDestino, 1);
    v->addLayout(empresas);

    auto* gModo = new QGroupBox(u"Caso o produto já esteja cadastrado"_s, this);
    gModo->setObjectName(u"sRadioGroup1"_s);
    auto* hm = new QHBoxLayout(gModo);
    modo_ = new QButtonGroup(this);
    const QString modos[] = {u"Não atualiza"_s, u"Atualiza informações cadastrais"_s, u"Atualiza informações e preços"_s};
    // The button's id is its position, and grava casts it straight to ModoClonagem.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(modos[i], gModo);
        r->setObjectName(u"rb_modo%1"_s.arg(i));
        modo_->addButton(r, i);
        hm->addWidget(r);
    }
    hm->addStretch(1);
    modo_->button(0)->setChecked(true);
    v->addWidget(gModo);

    grade_ = new QTableWidget(0, Colunas, this);
    grade_->setObjectName(u"AdvStringGrid1"_s);
    grade_->setHorizontalHeaderLabels({QString(), QString(), u"Código"_s, u"Referência"_s, u"Descrição"_s, u"Marca"_s});
    grade_->verticalHeader()->hide();
    grade_->verticalHeader()->setDefaultSectionSize(22);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setColumnWidth(Fixa, 14);
    grade_->setColumnWidth(Marca, 26);
    grade_->setColumnWidth(Codigo, 90);
    grade_->setColumnWidth(Referencia, 120);
    grade_->setColumnWidth(Descricao, 420);
    grade_->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grade_, 1);

    auto* baixo = new QHBoxLayout;
    todos_ = ui::botao(this, u"sBitBtn6"_s, u"Marcar Todos"_s);
    todos_->setCheckable(true);
    baixo->addWidget(todos_);
    const ui::BarraProgresso barra = ui::barra_progresso(this, baixo);
    barra_ = barra.barra;
    progresso_ = barra.rotulo;
    auto* gravar = ui::botao(this, u"sBitBtn1"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(this, u"sBitBtn2"_s, u"Cancelar [ESC]"_s);
    baixo->addWidget(gravar);
    baixo->addWidget(cancelar);
    v->addLayout(baixo);

    // Ticks are coloured from here whether they come from a click or from marcaTodos. Changes in
    // other columns do not affect the row's colour.
    connect(grade_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (i->column() == Marca)
            pinta(i->row());
    });
    connect(todos_, &QPushButton::toggled, this, &TProdCloneForm::marcaTodos);
    connect(gravar, &QPushButton::clicked, this, &TProdCloneForm::grava);
    connect(cancelar, &QPushButton::clicked, this, &TProdCloneForm::reject);
    auto* teclado = new ui::Teclado(this, {}, [this] { reject(); });
    // Gives false while the code has no company name, which covers an empty box as well.
    teclado->aoEnter(destino_, [this] {
        buscaDestino();
        return !nomeDestino_->text().isEmpty();
    });
    // The box can also be left by Tab or the mouse, so the lookup is repeated here to keep the
    // name in step with the code.
    teclado->aoSair(destino_, [this] { buscaDestino(); });
    resize(980, 640);

    // Comes last because it fills the source boxes and the grid, which must exist by then.
    defineEmpresa(DM->empresa(), razao_empresa(DM->empresa()));
}

void TProdCloneForm::defineEmpresa(int id, const QString& nome)
{
    origem_->setText(QString::number(id));
    nomeOrigem_->setText(nome);
    // Naming the same company again does not reload, which would throw away the user's ticks.
    if (id != carregada_) {
        carregada_ = id;
        carrega();
    }
}

// Rebuilds the grid with every row unticked, row i standing for produtos_[i].
void TProdCloneForm::carrega()
{
    try {
        produtos_ = produtos_clonaveis(DM->Database, origem_->text().toInt());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        // After a failed load the list is emptied, so the products of the previous company do not
        // remain under the new one's name.
        produtos_.clear();
    }
    // Holds back the grid's signals while cells are made; otherwise the itemChanged handler would
    // call pinta on rows still being filled.
    const QSignalBlocker bloqueio(grade_);
    grade_->clearContents();
    grade_->setRowCount(int(produtos_.size()));
    for (int i = 0; i < int(produtos_.size()); ++i) {
        const ProdutoClonavel& p = produtos_[size_t(i)];
        const QString textos[] = {QString(), QString(), p.nprod, p.reforigi, p.descricao, p.marca};
        for (int col = 0; col < Colunas; ++col) {
            auto* item = new QTableWidgetItem(textos[col]);
            // Leaves out the editable flag; the tick column below also gives up being selectable
            // and becomes checkable.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (col == Marca) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            } else if (col == Fixa)
                item->setBackground(palette().button());
            grade_->setItem(i, col, item);
        }
    }
}

// A row whose tick cell does not exist counts as unticked.
bool TProdCloneForm::marcada(int linha) const
{
    const QTableWidgetItem* i = grade_->item(linha, Marca);
    return i && i->checkState() == Qt::Checked;
}

void TProdCloneForm::pinta(int linha)
{
    // a ticked row in the selection's colours
    const bool m = marcada(linha);
    // Changing a cell's colours emits itemChanged too, and for the tick column that would call
    // this method again from within itself.
    const QSignalBlocker bloqueio(grade_);
    // Starts at the tick column, so Fixa keeps its button colour. An empty brush gives a cell back
    // the grid's default look.
    for (int col = Marca; col < Colunas; ++col)
        if (QTableWidgetItem* i = grade_->item(linha, col)) {
            i->setBackground(m ? palette().highlight() : QBrush());
            i->setForeground(m ? palette().highlightedText() : QBrush());
        }
}

void TProdCloneForm::marcaTodos(bool marcar)
{
    if (ocupado_)
        return;
    // Signals stay on here, unlike in carrega: each changed tick colours its row through
    // itemChanged.
    for (int linha = 0; linha < grade_->rowCount(); ++linha)
        if (QTableWidgetItem* i = grade_->item(linha, Marca))
            i->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}

// The name is cleared first, so an empty code or a failed query leaves it blank, and grava takes a
// blank name as no destination.
void TProdCloneForm::buscaDestino()
{
    nomeDestino_->clear();
    const QString id = destino_->text().trimmed();
    if (id.isEmpty())
        return;
    try {
        nomeDestino_->setText(razao_empresa(id.toInt()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Checks the destination, asks for confirmation, gathers the ticked products and runs the clone.
// Returning before the run leaves form and ticks as they were.
void TProdCloneForm::grava()
{
    if (ocupado_)
        return;
    // Tests the name rather than the code, so a typed code for which no company was found stops
    // here too.
    if (nomeDestino_->text().trimmed().isEmpty()) {
        ui::erro(u"Empresa destino de preenchimento obrigatório!"_s);
        return;
    }
    // compared as numbers: "01" is company 1 too
    if (origem_->text().toInt() == destino_->text().toInt()) {
        ui::erro(u"Empresa origem e destino não podem ser iguais."_s);
        return;
    }
    Clonagem c;
    c.origem = origem_->text().toInt();
    c.destino = destino_->text().toInt();
    // checkedId() is -1 when no button is checked; that becomes 0, the mode that leaves existing
    // products alone.
    c.modo = ModoClonagem(std::max(0, modo_->checkedId()));
    const QString pergunta = u"Confirma clonagem de produtos?\n\nEmpresa Origem: "_s + origem_->text() + u" - "_s + nomeOrigem_->text() +
                             u"\nEmpresa Destino: "_s + destino_->text() + u" - "_s + nomeDestino_->text() + u"\n\n"_s +
                             sentenca(c.modo);
    if (!ui::pergunta(pergunta, u"Atenção"_s))
        return;
    // Stops at the shorter of grid and list, so a row without a product behind it is not read.
    for (int linha = 0; linha < grade_->rowCount() && linha < int(produtos_.size()); ++linha)
        if (marcada(linha))
            c.produtos.push_back(produtos_[size_t(linha)]);

    ocupado_ = true;
    ResultadoClonagem r;
    try {
        // Lives just inside the try block, so it is gone before either the error or the success
        // message appears.
        ui::Progresso progresso(this, barra_, progresso_, int(c.produtos.size()), 500);
        // The callback's second number is ignored, as the progress object already got the total.
        r = clona_produtos(DM->Database, c, [&progresso](int feitos, int) { progresso.passo(feitos); });
    } catch (const db::Error& e) {
        ocupado_ = false;
        ui::erro(e.message());
        return;
    }
    ocupado_ = false;
    grade_->viewport()->update();
    QString texto = u"Processo de clonagem de produtos ocorrida com sucesso."_s;
    // These products were cloned, but without group or subgroup, so the user is told which ones to
    // complete.
    if (!r.semGrupo.isEmpty())
        texto += u"\n\nA empresa destino não tem o grupo ou subgrupo destes produtos, que ficaram sem ele: "_s
                 + r.semGrupo.join(u", "_s) + u"."_s;
    ui::mensagem(texto, u"Sucesso"_s, ui::Icon::Information);
}
