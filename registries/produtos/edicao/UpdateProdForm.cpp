/*
 * Edits many products at once in a grid, with new margins and prices per price table. pesquisa
 * loads the list, digitado and visualiza fill the margin and price cells, and aplica reads all
 * rows and hands them to executa, which writes them. After a success the search runs again; after
 * a refusal releRecusados refreshes the rows instead. Grid row i, produtos_[i] and digitadas_[i]
 * describe the same product, so whatever replaces one must replace all three. ocupado_ makes the
 * search, typing, preview, apply and column chooser handlers return at once during a run.
 */
#include "registries/produtos/edicao/UpdateProdForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/principal.h"
#include "platform/db/Error.h"
#include "platform/money/Dinheiro.h"
#include "platform/ui/DecimalSpinBox.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Progresso.h"
#include "registries/grupos/grupos.h"
#include "stock/movimentos/movimentos.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
namespace c = col_edicao;

namespace {

const QColor kAmarelo(255, 255, 170);
// The least width a column starts with, and the width gravaColunas gives each ticked column.
constexpr int kLarguraPadrao = 75;

// The grid: it can end an edit in progress, so a run reads what is being typed.
class GradeEdicao : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // The editor state and the two calls below are protected in Qt's view class, which is why the
    // grid needs a subclass. Callers use it before they read or replace rows, as text still in an
    // open editor is not yet in the cell.
    void encerraEdicao()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            // The commit must come first: closing the editor alone would drop the typed text.
            // NoHint closes it without moving on to another cell.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// The cell editors: text, decimal (digits and a comma; "." grouping in the price and margin
// cells) and the brands' combo box with free text. Each key typed is reported to the form.
class EditorCelula : public QStyledItemDelegate
{
public:
    explicit EditorCelula(TUpdateProdForm* form) : QStyledItemDelegate(form), form_(form) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        const int col = i.column();
        if (col == c::Marca) {
            auto* cb = new QComboBox(pai);
            cb->setEditable(true);
            // If the list cannot be read, the message is shown and the box still opens, empty but
            // editable, so a brand can be typed by hand.
            try { // read each time it opens
                cb->addItems(descricoes_grupofin(DM->Database, DM->empresa(), u"MARC"_s));
            } catch (const db::Error& e) {
                ui::erro(e.message());
            }
            // The combo box returns before the connection to digitado below, which acts only on
            // new margin and new price cells.
            return cb;
        }
        auto* e = new QLineEdit(pai);
        if (col == c::Descricao)
            e->setMaxLength(300);
        else if (col == c::Ncm || col == c::Cest)
            e->setMaxLength(10);
        else {
            const bool valor = c::tabela_nova_margem(col) || c::tabela_novo_preco(col);
            // "-1.234,5" is accepted in a margin or price cell, while other decimal cells refuse
            // the dot, and a second comma is refused in both. The patterns also let through a lone
            // "-" or ",", so the text must still be parsed before it is used as a number.
            const QString padrao = col == c::Cst ? u"[0-9]*"_s : valor ? u"-?[0-9.]*,?[0-9]*"_s : u"-?[0-9]*,?[0-9]*"_s;
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), e));
            e->setMaxLength(col == c::Cst ? 5 : 18);
            e->setAlignment(col == c::Cst || col >= c::FatConversao ? Qt::AlignCenter : Qt::AlignRight);
        }
        const int linha = i.row();
        // textEdited fires for the user's typing, not for the setText in setEditorData, so merely
        // opening a cell recalculates nothing. Row and column are captured when the editor opens.
        QObject::connect(e, &QLineEdit::textEdited, form_, [f = form_, linha, col](const QString& t) { f->digitado(linha, col, t); });
        return e;
    }

    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        const QString t = i.data(Qt::EditRole).toString();
        // The stored brand goes in as free text, so it shows even when it is not in the list.
        if (auto* cb = qobject_cast<QComboBox*>(editor))
            cb->setEditText(t);
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->setText(t);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(editor))
            m->setData(i, cb->currentText());
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            m->setData(i, e->text());
    }

private:
    TUpdateProdForm* form_;
};

// The price range is tested first, so its columns stay right-aligned even where they also come at
// or after Cst.
Qt::Alignment alinhamento(int col)
{
    if (col >= c::PrecoCompra && col <= c::novoPreco(3))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (col >= c::Cst)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

TUpdateProdForm::TUpdateProdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"UpdateProdForm"_s);
    setWindowTitle(u"Edição de Produtos"_s);
    // Read once, so prices keep the same number of decimals for the life of the window.
    casas_ = config::casas_decimais_produto();
    auto* v = new QVBoxLayout(this);

    // the search and the margin to preview
    auto* topo = new QHBoxLayout;
    auto* pesquisar = ui::botao(this, u"btPESQ"_s, u"Pesquisar"_s);
    topo->addWidget(pesquisar);
    topo->addSpacing(12);
    grupo_ = new QComboBox(this);
    grupo_->setObjectName(u"sComboBox4"_s);
    grupo_->setMinimumWidth(180);
    // The blank first entry is the initial choice and passes an empty group name to the search.
    grupo_->addItem(QString());
    for (const GrupoPrincipal& g : grupos_principais(DM->Database, DM->empresa()))
        grupo_->addItem(g.nome);
    topo->addWidget(new QLabel(u"por Grupo:"_s, this));
    topo->addWidget(grupo_);
    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(u"sEdit1"_s);
    descricao_->setMaxLength(ui::kTextoPesquisaMax);
    descricao_->setMinimumWidth(240);
    topo->addWidget(new QLabel(u"por Descrição:"_s, this));
    topo->addWidget(descricao_, 1);
    v->addLayout(topo);
    // the margin to preview on a row of its own: on one row with the search the window would not fit
    // a 1024-pixel screen
    auto* previa = new QHBoxLayout;
    margem_ = new ui::DecimalSpinBox(this);
    margem_->setObjectName(u"AdvEdit1"_s);
    margem_->setDecimals(3);
    margem_->setRange(-99999.999, 99999.999);
    margem_->setSuffix(u" %"_s);
    margem_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    margem_->setAlignment(Qt::AlignRight);
    margem_->setMinimumWidth(90);
    previa->addWidget(new QLabel(u"Aplicar Margem:"_s, this));
    previa->addWidget(margem_);
    tabela_ = new QComboBox(this);
    tabela_->setObjectName(u"sComboBox1"_s);
    tabela_->setMinimumWidth(140);
    const int tabelas = config::tabelas_preco();
    // Tables are added in order from 1, and visualiza relies on that: it takes the table number as
    // the combo box index plus 1.
    for (int k = 1; k <= tabelas; ++k)
        tabela_->addItem(config::nome_tabela_preco(k));
    tabela_->setCurrentIndex(0);
    previa->addWidget(new QLabel(u"Tabela:"_s, this));
    previa->addWidget(tabela_);
    auto* visualizar = ui::botao(this, u"sBitBtn1"_s, u"Visualizar"_s);
    previa->addWidget(visualizar);
    previa->addStretch(1);
    v->addLayout(previa);

    grade_ = new GradeEdicao(this);
    grade_->setObjectName(u"AdvStringGrid1"_s);
    v->addWidget(grade_, 1);
    montaGrade();

    // the run, its progress and the column chooser
    auto* baixo = new QHBoxLayout;
    auto* aplicar = ui::botao(this, u"sBitBtn2"_s, u"Aplicar Alterações"_s);
    baixo->addWidget(aplicar);
    const ui::BarraProgresso barra = ui::barra_progresso(this, baixo);
    barra_ = barra.barra;
    progresso_ = barra.rotulo;
    auto* escolhe = ui::botao(this, u"sSpeedButton5"_s, u"Colunas"_s);
    baixo->addWidget(escolhe);
    v->addLayout(baixo);

    // Left out of the layouts on purpose: it floats over the grid, and abreColunas sets its
    // position each time it opens.
    colunas_ = new QFrame(this);
    colunas_->setObjectName(u"pn_tabs"_s);
    colunas_->setFrameShape(QFrame::StyledPanel);
    colunas_->setAutoFillBackground(true);
    auto* vc = new QVBoxLayout(colunas_);
    listaColunas_ = new QListWidget(colunas_);
    listaColunas_->setObjectName(u"sCheckListBox2"_s);
    vc->addWidget(listaColunas_);
    auto* bc = new QHBoxLayout;
    auto* gravar = ui::botao(colunas_, u"bt_gravar_colunas"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(colunas_, u"bt_cancelar_colunas"_s, u"Cancelar"_s);
    bc->addWidget(gravar);
    bc->addWidget(cancelar);
    vc->addLayout(bc);
    colunas_->resize(230, 420);
    colunas_->hide();

    connect(pesquisar, &QPushButton::clicked, this, &TUpdateProdForm::pesquisa);
    connect(visualizar, &QPushButton::clicked, this, &TUpdateProdForm::visualiza);
    connect(aplicar, &QPushButton::clicked, this, &TUpdateProdForm::aplica);
    connect(escolhe, &QPushButton::clicked, this, &TUpdateProdForm::abreColunas);
    connect(gravar, &QPushButton::clicked, this, &TUpdateProdForm::gravaColunas);
    connect(cancelar, &QPushButton::clicked, colunas_, &QWidget::hide);
    resize(1300, 700);
}

void TUpdateProdForm::montaGrade()
{
    grade_->setColumnCount(c::Total);
    grade_->setRowCount(1);
    QStringList titulos = titulos_edicao();
    for (int k = 1; k <= 3; ++k) {
        const QString nome = config::nome_tabela_preco(k);
        // The names of the price tables come from the settings, so they replace the fixed titles
        // before the headers are set and measured.
        titulos[c::preco(k)] = nome + u" (Atual)"_s;
        titulos[c::novoPreco(k)] = nome + u" (NOVO)"_s;
    }
    grade_->setHorizontalHeaderLabels(titulos);
    grade_->verticalHeader()->hide();
    grade_->verticalHeader()->setDefaultSectionSize(22);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grade_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The grid does not take ownership of its delegate; the form does, as the delegate's parent.
    grade_->setItemDelegate(new EditorCelula(this));
    // wide enough for each header
    const QFontMetrics fm(grade_->horizontalHeader()->font());
    // A title 90 pixels wide gives a column of 106, and one of 40 pixels gets the default 75. The
    // three fixed widths below must follow this loop, or it would overwrite them.
    for (int col = 0; col < c::Total; ++col)
        grade_->setColumnWidth(col, std::max(kLarguraPadrao, fm.horizontalAdvance(titulos[col]) + 16));
    grade_->setColumnWidth(c::Numero, 40);
    grade_->setColumnWidth(c::Descricao, 280);
    grade_->setColumnWidth(c::Grupo, 110);
    const int tabelas = config::tabelas_preco();
    // Hides the columns of price tables not in use: with 2 tables the loop starts at the margin of
    // table 3. Hidden columns still exist and are still read by celulasLinha.
    for (int col = c::margem(tabelas + 1); col <= c::novoPreco(3); ++col)
        grade_->setColumnHidden(col, true);
    poeLinha(0, {});
}

// Builds every item of the row anew, with its alignment, colour and flags; setItem hands the item
// to the grid, which deletes the one it replaces. Columns beyond the end of the given list become
// empty cells, so an empty list makes a blank row.
void TUpdateProdForm::poeLinha(int linha, const QStringList& celulas)
{
    for (int col = 0; col < c::Total; ++col) {
        auto* item = new QTableWidgetItem(col < celulas.size() ? celulas.at(col) : QString());
        item->setTextAlignment(alinhamento(col));
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (col == c::Numero)
            item->setBackground(palette().button());
        else if (c::editavel(col)) {
            f |= Qt::ItemIsEditable;
            item->setBackground(kAmarelo);
        }
        item->setFlags(f);
        grade_->setItem(linha, col, item);
    }
}

// Changes only the text, so the cell keeps its colour and flags; a position without an item is
// ignored.
void TUpdateProdForm::celula(int linha, int coluna, const QString& texto)
{
    if (QTableWidgetItem* i = grade_->item(linha, coluna))
        i->setText(texto);
}

QString TUpdateProdForm::textoCelula(int linha, int coluna) const
{
    const QTableWidgetItem* i = grade_->item(linha, coluna);
    return i ? i->text() : QString();
}

// Returns 0 for a row with no product behind it, such as the blank row of an empty grid.
double TUpdateProdForm::custo(int linha) const
{
    // the stored cost, not its text shown with the settings' decimals
    if (linha < 0 || linha >= int(produtos_.size()))
        return 0;
    return produtos_[size_t(linha)].precocusto.toDouble();
}

void TUpdateProdForm::pesquisa()
{
    if (ocupado_)
        return;
    // Closed before the list changes, so that an open editor cannot later write its text into a
    // row that holds another product.
    static_cast<GradeEdicao*>(grade_)->encerraEdicao();
    try {
        // If the query throws, the assignment does not happen: the old list and the grid stay as
        // they were, still matching each other.
        produtos_ = produtos_edicao(DM->Database, DM->empresa(), grupo_->currentText(), descricao_->text());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    const int n = int(produtos_.size());
    // A new list starts with no typed margins or prices, one entry per product.
    digitadas_.assign(produtos_.size(), Digitadas{});
    grade_->clearContents();
    // The grid keeps at least one row, so a search without matches shows a blank one that has no
    // entry in produtos_ or digitadas_.
    grade_->setRowCount(std::max(n, 1));
    for (int i = 0; i < n; ++i)
        poeLinha(i, celulas_edicao(produtos_[size_t(i)], i + 1, casas_));
    if (n == 0)
        poeLinha(0, {});
    // The maximum is kept at 1 or more because Qt shows a bar with the range 0 to 0 as a moving
    // busy indicator.
    barra_->setRange(0, std::max(n, 1));
    barra_->setValue(0);
}

// Keeps the margin and price of a table in step while the user types: either one recalculates the
// other from the stored cost. A row without a code is ignored, and clearing the cell leaves its
// partner unchanged.
void TUpdateProdForm::digitado(int linha, int coluna, const QString& texto)
{
    if (ocupado_ || textoCelula(linha, c::Codigo).isEmpty() || texto.isEmpty())
        return;
    // text that is not yet a number (a lone comma or minus) waits for the next key
    const std::optional<double> v = le_valor(texto);
    if (!v)
        return;
    // Records which of the two the user typed last for table k; releRecusados later passes these
    // marks on. Tables count from 1 and the array from 0, hence k - 1.
    const auto digitada = [&](int k, Digitada d) {
        if (linha >= 0 && size_t(linha) < digitadas_.size())
            digitadas_[size_t(linha)][size_t(k - 1)] = d;
    };
    // The table number is zero when the column is not of that kind, so it works as both test and
    // index. The partner's text is set directly on its item, which does not trigger textEdited, so
    // the two calculations do not call each other in a loop.
    if (const int k = c::tabela_nova_margem(coluna)) {
        celula(linha, c::novoPreco(k), texto_preco(preco_pela_margem(custo(linha), *v), casas_));
        digitada(k, Digitada::Margem);
    } else if (const int k2 = c::tabela_novo_preco(coluna)) {
        celula(linha, c::novaMargem(k2), texto_margem(margem_pelo_preco(custo(linha), *v)));
        digitada(k2, Digitada::Preco);
    }
}

void TUpdateProdForm::visualiza()
{
    if (ocupado_)
        return;
    static_cast<GradeEdicao*>(grade_)->encerraEdicao();
    // With nothing selected the index is -1, k becomes 0 and the preview stops.
    const int k = tabela_->currentIndex() + 1;
    if (k < 1)
        return;
    const double m = margem_->value();
    for (int linha = 0; linha < grade_->rowCount(); ++linha) {
        // Passes over the blank row of an empty search as well as products without a description.
        if (textoCelula(linha, c::Descricao).isEmpty())
            continue;
        // Only the chosen table's two cells change, and only in the grid; nothing is stored until
        // aplica runs.
        celula(linha, c::novaMargem(k), texto_margem(m));
        celula(linha, c::novoPreco(k), texto_preco(preco_pela_margem(custo(linha), m), casas_));
        // The previewed margin is marked as if typed, replacing an earlier mark for a typed price.
        if (size_t(linha) < digitadas_.size())
            digitadas_[size_t(linha)][size_t(k - 1)] = Digitada::Margem;
    }
}

// Returns nothing when an error was thrown, after showing its message. A refusal is not an error
// here: it comes back as a result whose recusa is filled, and the caller deals with it.
std::optional<AplicacaoEdicao> TUpdateProdForm::executa(const std::vector<AlteracaoProduto>& linhas)
{
    // busy while it runs, and free again however it ends
    ocupado_ = true;
    const auto livre = qScopeGuard([this] { ocupado_ = false; });
    try {
        ui::Progresso progresso(this, barra_, progresso_, int(linhas.size()), 10);
        return aplica_edicao(DM->Database, DM->empresa(), QDate::currentDate(), linhas,
                             [&progresso](int feitas, int) { progresso.passo(feitas); });
    } catch (const db::Error& e) {
        ui::erro(mensagem_erro_estoque(e));
    } catch (const std::overflow_error&) {
        ui::erro(money::texto_fora_do_alcance());
    }
    return std::nullopt;
}

void TUpdateProdForm::aplica()
{
    if (ocupado_)
        return;
    // Brings the cell being typed into the grid before the question is asked and the rows are
    // read.
    static_cast<GradeEdicao*>(grade_)->encerraEdicao();
    if (ui::show({u"Confirma atualização dos produtos?"_s, u"ATENÇÃO"_s, ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    // every cell is read before anything is written: a malformed number stops the run whole
    std::vector<AlteracaoProduto> linhas;
    try {
        // Read once for all rows, before the loop that parses them.
        const std::map<int, int> larguras = larguras_edicao(DM->Database);
        for (int linha = 0; linha < grade_->rowCount(); ++linha) {
            // Still adds an entry, so linhas keeps one element per grid row and the same indexes.
            if (linha >= int(produtos_.size())) {
                linhas.push_back({}); // the empty row of a search without matches
                continue;
            }
            linhas.push_back(le_alteracao(produtos_[size_t(linha)], celulasLinha(linha), larguras));
        }
    } catch (const NumeroInvalido& e) {
        ui::erro(e.mensagem());
        return;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    const std::optional<AplicacaoEdicao> r = executa(linhas);
    if (!r)
        return;
    if (!r->recusa.isEmpty()) {
        // The rows are refreshed before the message opens, so the user reads the refusal with the
        // updated grid behind it. The search is not repeated here, as it would rebuild the cells
        // from the database and lose what was typed.
        releRecusados(*r);
        ui::erro(r->recusa);
        return;
    }
    ui::mensagem(u"Atualização ocorrida com sucesso."_s, u"OK"_s, ui::Icon::Information);
    // the grid lists what is stored now: a second run must not move the same stock again
    pesquisa();
}

QStringList TUpdateProdForm::celulasLinha(int linha) const
{
    QStringList celulas;
    // Takes every column, hidden ones included, so a cell's place in the list is its column
    // number.
    for (int col = 0; col < c::Total; ++col)
        celulas << textoCelula(linha, col);
    return celulas;
}

void TUpdateProdForm::releRecusados(const AplicacaoEdicao& r)
{
    // Works on copies of the cells, products and marks, and stores them only after the call
    // succeeds. On an error the form's lists and the grid remain unchanged and in step.
    std::vector<QStringList> celulas;
    for (int linha = 0; linha < int(produtos_.size()); ++linha)
        celulas.push_back(celulasLinha(linha));
    std::vector<ProdutoEdicao> listados = produtos_;
    std::vector<Digitadas> digitadas = digitadas_;
    try {
        rele_recusados(DM->Database, r, listados, celulas, casas_, &digitadas);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    produtos_ = std::move(listados);
    digitadas_ = std::move(digitadas);
    // The count is taken again from the list that came back, and the grid is resized to it before
    // the rows are filled.
    const int n = int(produtos_.size());
    grade_->setRowCount(std::max(n, 1));
    for (int i = 0; i < n; ++i)
        poeLinha(i, celulas[size_t(i)]);
    if (n == 0)
        poeLinha(0, {});
    barra_->setRange(0, std::max(n, 1));
}

void TUpdateProdForm::abreColunas()
{
    if (ocupado_ || colunas_->isVisible())
        return;
    listaColunas_->clear();
    for (int col = 0; col < c::Total; ++col) {
        // Entries are added in column order, so entry i stands for column i; gravaColunas depends
        // on this.
        auto* i = new QListWidgetItem(grade_->horizontalHeaderItem(col)->text(), listaColunas_);
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A column shrunk to zero width counts as not visible, just like a hidden one.
        const bool visivel = !grade_->isColumnHidden(col) && grade_->columnWidth(col) > 0;
        i->setCheckState(visivel ? Qt::Checked : Qt::Unchecked);
    }
    const QPoint canto = grade_->geometry().bottomRight();
    // Puts the panel's lower right corner on the grid's. With the corner at (1290, 650) and a
    // panel of 230 by 420, it goes to (1060, 230).
    colunas_->move(canto.x() - colunas_->width(), canto.y() - colunas_->height());
    colunas_->show();
    colunas_->raise();
}

// Applies the ticks to the grid, which alone holds the choice. Each ticked column is set to the
// default width, even one that was already visible, so a description column of 280 becomes 75;
// this also brings back a column of zero width.
void TUpdateProdForm::gravaColunas()
{
    for (int col = 0; col < c::Total && col < listaColunas_->count(); ++col) {
        const bool marcada = listaColunas_->item(col)->checkState() == Qt::Checked;
        grade_->setColumnHidden(col, !marcada);
        if (marcada)
            grade_->setColumnWidth(col, kLarguraPadrao);
    }
    colunas_->hide();
}
