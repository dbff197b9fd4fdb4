/*
 * Builds a list screen over one table: search and filter bars, grid, grouping tree, column chooser
 * and a footer of totals. `pesquisar` is the centre: it checks the filters, fills the grid with
 * the query from `consulta`, then counts, sums, regroups and calls `marcasMudaram` and
 * `linhasMudaram`. `cadastrar`, `alterar` and `excluir` pass the record's key in `codigo` and
 * refresh the list afterwards. While a column is grouped, the tree takes the grid's place and
 * those commands do nothing. `setTabela` has to be called before a record is read or deleted,
 * since both go by its table and key.
 */
#include "platform/ui/ListaFrame.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Rolagem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {
QPushButton* botao_lista(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In a QDialog an auto-default button could be pressed by the Enter that is meant to start a
    // search from the text box.
    b->setAutoDefault(false);
    return b;
}

QToolButton* navegador(QWidget* pai, const char* nome, QStyle::StandardPixmap icone, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(pai->style()->standardIcon(icone));
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

void mostraErro(const db::Error& e)
{
    mensagem(e.message(), QStringLiteral("ERRO"), Icon::Error);
}
} // namespace

ListaFrame::ListaFrame(db::Database& db, std::vector<Coluna> colunas, QWidget* parent)
    : QWidget(parent), db_(db)
{
    // Tab walks the bars, the subclass's filters and the grid as they are laid out
    ordena_tab_ao_mostrar(this);
    // Each bar is a row that scrolls sideways when the window is narrower than its filters: the
    // list then fits a small screen with its grid whole instead of widening the main window.
    auto* linhaTopo = new QWidget(this);
    linhaTopo->setObjectName(QStringLiteral("linha_topo"));
    auto* linhaBusca = new QWidget(this);
    linhaBusca->setObjectName(QStringLiteral("linha_busca"));
    auto* linhaFiltros = new QWidget(this);
    linhaFiltros->setObjectName(QStringLiteral("linha_filtros"));
    auto* linhaRodape = new QWidget(this);
    linhaRodape->setObjectName(QStringLiteral("linha_rodape"));

    // top bar
    topo_ = new QHBoxLayout(linhaTopo);
    topo_->setContentsMargins(0, 0, 0, 0);
    topo_->setSpacing(4);
    QToolButton* primeiro = navegador(this, "bt_primeiro", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeiro"));
    QToolButton* anterior = navegador(this, "bt_anterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"));
    QToolButton* proximo = navegador(this, "bt_proximo", QStyle::SP_MediaSeekForward, QStringLiteral("Próximo"));
    QToolButton* ultimo = navegador(this, "bt_ultimo", QStyle::SP_MediaSkipForward, QStringLiteral("Último"));
    cadastrar_ = botao_lista(this, "bt_cadastrar", QStringLiteral("Cadastrar"));
    alterar_ = botao_lista(this, "bt_alterar", QStringLiteral("Alterar"));
    excluir_ = botao_lista(this, "bt_excluir", QStringLiteral("Excluir"));
    exportar_ = botao_lista(this, "bt_exportar", QStringLiteral("Exportar"));
    // Stays hidden until `setExportar` shows it, so a list has to ask for the export.
    exportar_->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{primeiro, anterior, proximo, ultimo, cadastrar_, alterar_, excluir_, exportar_})
        topo_->addWidget(w);

    // search bar
    auto* busca = new QHBoxLayout(linhaBusca);
    busca->setContentsMargins(0, 0, 0, 0);
    busca->setSpacing(4);
    busca->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    criterio_ = new QComboBox(this);
    criterio_->setObjectName(QStringLiteral("cb_pesquisa"));
    criterio_->setMinimumWidth(130);
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("tx_pesquisa"));
    // The search text is stored in no column, so it is marked as such and takes a fixed cap of its
    // own on the next line.
    naoGravada(texto_);
    texto_->setMaxLength(kTextoPesquisaMax);
    pesquisar_ = botao_lista(this, "bt_pesquisar", QStringLiteral("Pesquisar"));
    inativos_ = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    inativos_->setObjectName(QStringLiteral("ck_inativos"));
    // Created empty, between the inactive box and the column button, as the place for further
    // filters in the search bar.
    filtros_ = new QHBoxLayout;
    filtros_->setSpacing(4);
    colunas_ = new QToolButton(this);
    colunas_->setObjectName(QStringLiteral("bt_colunas"));
    colunas_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    colunas_->setToolTip(QStringLiteral("Colunas"));
    qtde_ = new QLabel(QStringLiteral("0"), this);
    qtde_->setObjectName(QStringLiteral("lb_qtde"));
    qtde_->setMinimumWidth(40);
    busca->addWidget(criterio_);
    busca->addWidget(texto_, 1);
    busca->addWidget(pesquisar_);
    busca->addWidget(inativos_);
    busca->addLayout(filtros_);
    busca->addWidget(colunas_);
    busca->addSpacing(8);
    busca->addWidget(new QLabel(QStringLiteral("Qtde. de Registros:"), this));
    busca->addWidget(qtde_);

    // column chooser
    painelColunas_ = new QFrame(this);
    painelColunas_->setObjectName(QStringLiteral("pn_colunas"));
    painelColunas_->setFrameShape(QFrame::StyledPanel);
    listaColunas_ = new QListWidget(painelColunas_);
    listaColunas_->setObjectName(QStringLiteral("lst_colunas"));
    QPushButton* gravaColunas = botao_lista(painelColunas_, "bt_gravar_colunas", QStringLiteral("Gravar"));
    QPushButton* cancelaColunas = botao_lista(painelColunas_, "bt_cancelar_colunas", QStringLiteral("Cancelar"));
    auto* pc = new QVBoxLayout(painelColunas_);
    pc->addWidget(listaColunas_, 1);
    auto* pcb = new QHBoxLayout;
    pcb->addWidget(gravaColunas);
    pcb->addWidget(cancelaColunas);
    pc->addLayout(pcb);
    painelColunas_->setFixedWidth(220);
    painelColunas_->hide();

    grade_ = new Grade(std::move(colunas), this);
    grade_->setCor([this](const QVariantMap& l) { return corLinha(l); });
    grade_->modelo()->setNegritoMarcadas(true);

    // grouping: a tree over the listed rows in place of the grid
    barraGrupo_ = new QWidget(this);
    auto* bg = new QHBoxLayout(barraGrupo_);
    bg->setContentsMargins(0, 0, 0, 0);
    auto* dica = new QLabel(QStringLiteral("* Clique com o botão direito sobre a coluna\nda tabela abaixo para o agrupamento."), barraGrupo_);
    dica->setObjectName(QStringLiteral("lb_dica_agrupamento"));
    agrupadoPor_ = new QLabel(QStringLiteral("..."), barraGrupo_);
    agrupadoPor_->setObjectName(QStringLiteral("lb_agrupado"));
    desagrupar_ = botao_lista(barraGrupo_, "bt_desagrupar", QStringLiteral("Desagrupar"));
    expandir_ = navegador(barraGrupo_, "bt_expandir", QStyle::SP_ArrowDown, QStringLiteral("Expandir"));
    recolher_ = navegador(barraGrupo_, "bt_recolher", QStyle::SP_ArrowUp, QStringLiteral("Recolher"));
    bg->addWidget(dica);
    bg->addSpacing(8);
    bg->addWidget(new QLabel(QStringLiteral("Agrupado por:"), barraGrupo_));
    bg->addWidget(agrupadoPor_);
    bg->addWidget(desagrupar_);
    bg->addWidget(expandir_);
    bg->addWidget(recolher_);
    barraGrupo_->hide();
    arvore_ = new QTreeWidget(this);
    arvore_->setObjectName(QStringLiteral("tv_grupos"));
    arvore_->setRootIsDecorated(true);
    arvore_->setUniformRowHeights(true);
    arvore_->hide();
    // Called once the buttons of all the bars exist, because it sets the state of the grouping
    // buttons, the search button and, through `aplicaPermissoes`, the top bar.
    habilitaAgrupamento();

    filtros2_ = new QHBoxLayout;
    filtros2_->setSpacing(6);
    auto* barra2 = new QHBoxLayout(linhaFiltros);
    barra2->setContentsMargins(0, 0, 0, 0);
    barra2->addLayout(filtros2_);
    barra2->addStretch(1);
    barra2->addWidget(barraGrupo_);
    rodape_ = new QHBoxLayout(linhaRodape);
    rodape_->setContentsMargins(0, 0, 0, 0);
    rodape_->setSpacing(6);

    auto* meio = new QHBoxLayout;
    meio_ = meio;
    // The grid and the tree have the same stretch and share one place: `agrupa` hides the first
    // and shows the second, `desagrupa` does the reverse.
    meio->addWidget(grade_, 1);
    meio->addWidget(arvore_, 1);
    meio->addWidget(painelColunas_);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(4, 4, 4, 4);
    topo_->addStretch(1);
    auto rola = [this](QWidget* linha) {
        auto* r = new Rolagem(linha, Qt::Horizontal, this);
        // A fixed height for each bar leaves the spare vertical room to the grid.
        r->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return r;
    };
    todo->addWidget(rola(linhaTopo));
    todo->addWidget(rola(linhaBusca));
    todo->addWidget(rola(linhaFiltros));
    todo->addLayout(meio, 1);
    todo->addWidget(rola(linhaRodape));

    connect(pesquisar_, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(texto_, &QLineEdit::returnPressed, this, [this] {
        // Enter obeys the button's state, so a grouped list, where the button is disabled, is not
        // searched from the text box either.
        if (pesquisar_->isEnabled())
            pesquisar();
    });
    connect(exportar_, &QPushButton::clicked, this, [this] {
        // Once the button has a menu, the click itself exports nothing and the choice is left to
        // the menu's actions.
        if (!exportar_->menu())
            exportar();
    });
    connect(grade_, &Grade::marcasMudaram, this, [this] { marcasMudaram(); });
    grade_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { cliqueDireitoCabecalho(p); });
    connect(desagrupar_, &QPushButton::clicked, this, [this] { desagrupa(); });
    connect(expandir_, &QToolButton::clicked, this, [this] { expandeGrupos(); });
    connect(recolher_, &QToolButton::clicked, this, [this] { recolheGrupos(); });
    connect(cadastrar_, &QPushButton::clicked, this, [this] { cadastrar(); });
    connect(alterar_, &QPushButton::clicked, this, [this] { alterar(); });
    connect(excluir_, &QPushButton::clicked, this, [this] { excluir(); });
    connect(grade_, &QTableView::doubleClicked, this, [this] {
        if (alterar_->isEnabled())
            alterar();
    });
    // A change of order runs the whole search again, with the filters as they stand.
    connect(grade_, &Grade::ordemMudou, this, [this] { pesquisar(); });
    // `codigo` follows the current row, so any search or move of the selection may change it.
    // Methods that need a key to survive a search keep their own copy and put it back.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() < linhas())
            codigo = idDaLinha(i.row());
    });
    connect(primeiro, &QToolButton::clicked, this, [this] { setLinhaAtual(0); });
    connect(anterior, &QToolButton::clicked, this, [this] { setLinhaAtual(std::max(0, linhaAtual() - 1)); });
    // On the last of 5 rows this is min(4, 5), so the selection stays at row 4; the button before
    // it stops at 0 in the same way.
    connect(proximo, &QToolButton::clicked, this, [this] { setLinhaAtual(std::min(linhas() - 1, linhaAtual() + 1)); });
    connect(ultimo, &QToolButton::clicked, this, [this] { setLinhaAtual(linhas() - 1); });
    connect(colunas_, &QToolButton::clicked, this, [this] { abrePainelColunas(); });
    connect(gravaColunas, &QPushButton::clicked, this, [this] { gravaPainelColunas(); });
    connect(cancelaColunas, &QPushButton::clicked, painelColunas_, &QWidget::hide);
}

ListaFrame::~ListaFrame() = default;

void ListaFrame::setTabela(const QString& tabela, const QString& campoId)
{
    tabela_ = db::checkIdentifier(tabela);
    // Row values are looked up by upper-case field name, so the key is kept that way; the status
    // field and the totals get the same treatment.
    campoId_ = db::checkIdentifier(campoId).toUpper();
}

void ListaFrame::setCampoStatus(const QString& campo, const QString& inativo)
{
    campoStatus_ = campo.toUpper();
    valorInativo_ = inativo;
}

void ListaFrame::setCriterios(const QStringList& criterios, int atual)
{
    // Refilling takes the combo box through several indexes; the blocker keeps its listeners from
    // acting on those in between.
    QSignalBlocker b(criterio_);
    criterio_->clear();
    criterio_->addItems(criterios);
    criterio_->setCurrentIndex(atual);
}

bool ListaFrame::inativos() const { return inativos_->isChecked(); }
int ListaFrame::criterio() const { return criterio_->currentIndex(); }
QString ListaFrame::textoPesquisa() const { return texto_->text(); }

// A row out of range gives an invalid QVariant, which `localiza` refuses, so an empty list needs
// no check of its own in the callers.
QVariant ListaFrame::idDaLinha(int i) const
{
    return i >= 0 && i < linhas() ? linha(i).value(campoId_) : QVariant();
}

QColor ListaFrame::corLinha(const QVariantMap& linha) const
{
    // With no status field set no row is grey; the invalid colour returned below stands for a row
    // with no colour of its own.
    if (!campoStatus_.isEmpty() && linha.value(campoStatus_).toString() == valorInativo_)
        return Qt::gray;
    return {};
}

void ListaFrame::pesquisar()
{
    // Refused filters end the search before anything is touched, so the list, count and totals of
    // the last one stay on screen.
    if (!confereFiltros())
        return;
    qtde_->setText(QStringLiteral("0"));
    // Set before the query runs, so a search that failed also counts as made and later additions
    // or exports treat the list as searched.
    pesquisado_ = true;
    try {
        grade_->pesquisa(db_, consulta(criterio(), textoPesquisa()), guarda_);
    } catch (const db::Error& e) {
        // After an error the rows are emptied and the method goes on, so the count, totals and
        // groups below fall to nothing with them instead of showing the previous search.
        grade_->setLinhas({});
        mostraErro(e);
    }
    contaLinhas();
    somaTotais();
    if (agrupado())
        montaGrupos();
    marcasMudaram();
    linhasMudaram();
}

bool ListaFrame::confereFiltros()
{
    // Kind 0 means no date filter, and checkedId is -1 when nothing is checked; in both cases the
    // dates are not used and need not be valid.
    if (!caixaData_ || tiposData_->checkedId() <= 0)
        return true;
    if (!dataInicial_->confere() || !dataFinal_->confere())
        return false;
    if (dataInicial_->isEmpty() || dataFinal_->isEmpty()) {
        aviso(QStringLiteral("Informe o período inicial e o final."));
        (dataInicial_->isEmpty() ? dataInicial_ : dataFinal_)->setFocus();
        return false;
    }
    return true;
}

void ListaFrame::somaTotais()
{
    // the stored values summed exactly, then rounded once: rounding each row first would let
    // three rows of 0,004 total nothing
    std::vector<money::Fracao> exatas(totais_.size());
    for (int i = 0; i < linhas(); ++i)
        for (size_t t = 0; t < totais_.size(); ++t) {
            const QVariant v = linha(i).value(totais_[t].first);
            // A null, or a field the row lacks, adds nothing to the sum.
            if (!v.isNull() && v.isValid())
                exatas[t] = exatas[t] + money::Fracao::de_reais(v.toDouble());
        }
    somas_.assign(totais_.size(), money::Centavos());
    // With three rows of 0,004 the exact sum is 0,012 and shows as 0,01. `somas_` keeps the order
    // of `totais_`, and `total` relies on the shared index.
    for (size_t t = 0; t < totais_.size(); ++t)
        somas_[t] = money::arredonda_centavos(exatas[t]);
    for (size_t t = 0; t < totais_.size(); ++t)
        totais_[t].second->setExato(money::Decimal::de_centavos(somas_[t]));
}

// Gives the sum of the last search, not a fresh one; a field that is not among the totals gives
// zero.
money::Centavos ListaFrame::total(const QString& campo) const
{
    for (size_t t = 0; t < totais_.size() && t < somas_.size(); ++t)
        if (totais_[t].first == campo.toUpper())
            return somas_[t];
    return {};
}

void ListaFrame::contaLinhas()
{
    qtde_->setText(QString::number(grade_->linhas()));
}

bool ListaFrame::localiza(const QVariant& id)
{
    // An invalid id has to be refused here: it would compare equal to that of a row without the
    // key field and select a row nobody asked for.
    if (!id.isValid() || id.isNull())
        return false;
    for (int i = 0; i < linhas(); ++i)
        if (idDaLinha(i) == id) {
            setLinhaAtual(i);
            return true;
        }
    return false;
}

std::vector<QVariantMap> ListaFrame::marcados() const
{
    std::vector<QVariantMap> r;
    for (int i : grade_->marcadas())
        r.push_back(linha(i));
    return r;
}

// An empty map means the record was not found, which is how `cadastrar`, `alterar` and `excluir`
// test it.
QVariantMap ListaFrame::carrega(const QVariant& id)
{
    return db::le_por_chave(db_, tabela_, campoId_, id);
}

bool ListaFrame::confirmaExclusao(const QVariantMap& registro)
{
    return pergunta(QStringLiteral("Deseja excluir o registro selecionado?\n") + registro.value(campoDescricao_).toString(),
                    QStringLiteral("Excluir"));
}

// Catches nothing itself: a db::Error goes up to `excluir`, which shows it and leaves the list as
// it was.
void ListaFrame::exclui(const QVariant& id)
{
    db::emUnidade(db_, [&] {
        db::exclui_por_chave(db_, tabela_, campoId_, id);
    });
}

void ListaFrame::cadastrar()
{
    // The button's state is tested as well as the permission, so a call that does not come from a
    // click obeys the same limits.
    if (!cadastrar_->isEnabled() || !pode(Acao::Cadastrar) || agrupado())
        return;
    const QVariant antes = codigo;
    // Emptied before `novo`, so that a valid key found there afterwards means a record was added;
    // otherwise the former key is put back.
    codigo = QVariant();
    novo();
    const QVariant novoId = codigo;
    if (!novoId.isValid() || novoId.isNull()) {
        codigo = antes;
        if (pesquisado_)
            pesquisar();
        return;
    }
    if (pesquisado_)
        pesquisar();
    // the new row shows even in a list never searched, or one whose search leaves it out
    if (!localiza(novoId)) {
        try {
            const QVariantMap nova = carrega(novoId);
            if (!nova.isEmpty()) {
                // setLinhas replaces the whole list, so the rows already shown are copied first
                // and the new one goes at the end.
                std::vector<QVariantMap> l;
                for (int i = 0; i < linhas(); ++i)
                    l.push_back(linha(i));
                l.push_back(nova);
                grade_->setLinhas(std::move(l));
                // the footer and what the list shows beside it count the row just added
                contaLinhas();
                somaTotais();
                marcasMudaram();
                linhasMudaram();
                localiza(novoId);
            }
        } catch (const db::Error& e) {
            mostraErro(e);
        }
    }
    // The search and the selection above may have moved `codigo` to another row; callers are to
    // find the new record's key in it.
    codigo = novoId;
}

void ListaFrame::alterar()
{
    const int i = linhaAtual();
    if (i < 0 || !alterar_->isEnabled() || !pode(Acao::Alterar) || agrupado())
        return;
    codigo = idDaLinha(i);
    try {
        // The row on screen may be older than the database: a record deleted meanwhile is reported
        // and the list refreshed, instead of opening an editor on nothing.
        if (carrega(codigo).isEmpty()) {
            erro(QStringLiteral("Registro não localizado!"));
            pesquisar();
            return;
        }
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    // Kept apart from `codigo`, which the editing and the search that follows may both change.
    const QVariant id = codigo;
    edita(id);
    pesquisar();
    // The change may have taken the record out of the search. The selection then stays at the same
    // position, or on the last row if the list became shorter.
    if (!localiza(id))
        setLinhaAtual(std::min(i, linhas() - 1));
    codigo = id;
}

void ListaFrame::excluir()
{
    const int i = linhaAtual();
    if (i < 0 || !excluir_->isEnabled() || !pode(Acao::Excluir) || agrupado())
        return;
    codigo = idDaLinha(i);
    try {
        // The record is read again before the question, so the user confirms on its present
        // description and not on the one listed.
        const QVariantMap r = carrega(codigo);
        if (r.isEmpty()) {
            erro(QStringLiteral("Registro não localizado!"));
            pesquisar();
            return;
        }
        if (!confirmaExclusao(r))
            return;
        exclui(codigo);
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    pesquisar();
    // Deleting the last of 5 rows leaves min(4, 3), so the new last row is selected; elsewhere the
    // row that moved up into the gap is.
    setLinhaAtual(std::min(i, linhas() - 1));
}

void ListaFrame::exportarPlanilha()
{
    if (!pode(Acao::Exportar) || agrupado())
        return;
    QString arquivo = arquivoSalvar(this, nomePlanilha_, QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    arquivo = sheet::withExtension(arquivo, QStringLiteral(".xlsx"));
    // Headings and values are both built from this one list of visible fields, so a hidden column
    // is left out of both and the order always agrees.
    const std::vector<int> campos = grade_->camposVisiveis();
    std::vector<sheet::Column> colunas;
    for (int c : campos)
        colunas.push_back({grade_->titulo(c)});
    // Gives one row by its index, read from the list as it stands, so what is exported is what the
    // last search brought and no new query is made.
    const auto valores = [&](qint64 i) {
        QVariantList l;
        for (int c : campos)
            l << linha(int(i)).value(grade_->colunas()[size_t(c)].campo.toUpper());
        return l;
    };
    if (informaPlanilha(sheet::writeXlsx(arquivo, colunas, linhas(), valores)))
        abreArquivo(arquivo);
}

void ListaFrame::exportar()
{
    if (!pode(Acao::Exportar) || agrupado())
        return;
    // A list already searched is exported as it stands; the search is run here only when none has
    // been made yet.
    if (pesquisaAntesDeExportar_ && !pesquisado_)
        pesquisar();
    exportarPlanilha();
}

void ListaFrame::setExportar(bool pesquisaAntes)
{
    pesquisaAntesDeExportar_ = pesquisaAntes;
    exportar_->show();
}

void ListaFrame::setPermissoes(Permissoes p)
{
    permissoes_ = std::move(p);
    // Before the first show the permissions are just stored, because `showEvent` applies them.
    if (layoutPronto_)
        aplicaPermissoes();
}

// Works out each button from both conditions, the permission and the grouping, so it can be called
// after either changes. The column chooser is hidden rather than disabled and does not depend on
// the grouping.
void ListaFrame::aplicaPermissoes()
{
    const bool livre = !agrupado();
    cadastrar_->setEnabled(livre && pode(Acao::Cadastrar));
    alterar_->setEnabled(livre && pode(Acao::Alterar));
    excluir_->setEnabled(livre && pode(Acao::Excluir));
    exportar_->setEnabled(livre && pode(Acao::Exportar));
    colunas_->setVisible(pode(Acao::Colunas));
}

void ListaFrame::setSituacoes(const QStringList& situacoes, int atual, const QString& titulo)
{
    // The box and its group are made on the first call; later calls only change the title and the
    // buttons.
    if (!caixaSituacao_) {
        caixaSituacao_ = new QGroupBox(titulo, this);
        caixaSituacao_->setObjectName(QStringLiteral("gb_status"));
        new QHBoxLayout(caixaSituacao_);
        situacoes_ = new QButtonGroup(this);
        // idClicked comes from the user's click and not from setChecked, so `setSituacao` changes
        // the choice without running a search.
        connect(situacoes_, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
        // Inserted at 0, so the status box stands before the date box whichever of the two is set
        // up first.
        filtros2_->insertWidget(0, caixaSituacao_);
    }
    caixaSituacao_->setTitle(titulo);
    // buttons() returns a list of its own, so taking buttons out of the group inside the loop does
    // not disturb it. The old ones have to go because the ids start again from 0.
    for (QAbstractButton* b : situacoes_->buttons()) {
        situacoes_->removeButton(b);
        delete b;
    }
    for (int i = 0; i < situacoes.size(); ++i) {
        auto* r = new QRadioButton(situacoes[i], caixaSituacao_);
        r->setObjectName(QStringLiteral("rb_status%1").arg(i));
        caixaSituacao_->layout()->addWidget(r);
        situacoes_->addButton(r, i);
    }
    setSituacao(atual);
}

int ListaFrame::situacao() const
{
    // With no status box, or none of its buttons checked (id -1), the answer is 0, the same as for
    // the first status.
    return situacoes_ ? std::max(0, situacoes_->checkedId()) : 0;
}

QString ListaFrame::textoSituacao() const
{
    QAbstractButton* b = situacoes_ ? situacoes_->checkedButton() : nullptr;
    return b ? b->text() : QString();
}

void ListaFrame::setSituacao(int i)
{
    // A position without a button leaves the present choice as it is.
    if (QAbstractButton* b = situacoes_ ? situacoes_->button(i) : nullptr)
        b->setChecked(true);
}

void ListaFrame::setPeriodo(const QStringList& tipos)
{
    if (!caixaData_) {
        caixaData_ = new QGroupBox(QStringLiteral("por Data"), this);
        caixaData_->setObjectName(QStringLiteral("gb_data"));
        // the kinds on one line, the two dates below them: the bar stays narrow
        auto* v = new QVBoxLayout(caixaData_);
        v->setContentsMargins(4, 2, 4, 2);
        v->setSpacing(2);
        auto* l = new QHBoxLayout;
        auto* datas = new QHBoxLayout;
        v->addLayout(l);
        v->addLayout(datas);
        tiposData_ = new QButtonGroup(this);
        dataInicial_ = new DateEdit(caixaData_);
        dataInicial_->setObjectName(QStringLiteral("dt_inicial"));
        dataFinal_ = new DateEdit(caixaData_);
        dataFinal_->setObjectName(QStringLiteral("dt_final"));
        for (DateEdit* d : {dataInicial_, dataFinal_}) {
            d->setDate(QDate::currentDate());
            d->setFixedWidth(90);
        }
        datas->addWidget(new QLabel(QStringLiteral("Período Inicial:"), caixaData_));
        datas->addWidget(dataInicial_);
        datas->addWidget(new QLabel(QStringLiteral("Período Final:"), caixaData_));
        datas->addWidget(dataFinal_);
        datas->addStretch(1);
        // Unlike idClicked this also fires for setChecked, so `setPeriodoAtual` enables or
        // disables the dates without code of its own.
        connect(tiposData_, &QButtonGroup::idToggled, this, [this] {
            const bool com = tiposData_->checkedId() > 0;
            dataInicial_->setEnabled(com);
            dataFinal_->setEnabled(com);
        });
        filtros2_->addWidget(caixaData_);
    }
    for (QAbstractButton* b : tiposData_->buttons()) {
        tiposData_->removeButton(b);
        delete b;
    }
    // Item 0 is the line of kinds because it was added to the vertical layout before the dates.
    // With the two in the other order, the buttons would land among the dates.
    auto* l = static_cast<QHBoxLayout*>(caixaData_->layout()->itemAt(0)->layout());
    for (int i = 0; i < tipos.size(); ++i) {
        auto* r = new QRadioButton(tipos[i], caixaData_);
        r->setObjectName(QStringLiteral("rb_data%1").arg(i));
        l->insertWidget(i, r);
        tiposData_->addButton(r, i);
    }
    if (QAbstractButton* b = tiposData_->button(0))
        b->setChecked(true);
    // Said outright because an empty list of kinds toggles no button, and the dates would then
    // stay enabled.
    dataInicial_->setEnabled(false);
    dataFinal_->setEnabled(false);
}

// Without a date box the result is a default Periodo. With one, the dates are filled in even for
// kind 0, so a caller has to look at `tipo` before using them.
ListaFrame::Periodo ListaFrame::periodo() const
{
    Periodo p;
    if (!caixaData_)
        return p;
    p.tipo = std::max(0, tiposData_->checkedId());
    p.inicio = dataInicial_->date();
    p.fim = dataFinal_->date();
    return p;
}

void ListaFrame::setPeriodoAtual(int tipo, const QDate& inicio, const QDate& fim)
{
    if (!caixaData_)
        return;
    // An unknown kind keeps the one chosen, but both dates are still set.
    if (QAbstractButton* b = tiposData_->button(tipo))
        b->setChecked(true);
    dataInicial_->setDate(inicio);
    dataFinal_->setDate(fim);
}

void ListaFrame::setTotais(const std::vector<std::pair<QString, QString>>& campos)
{
    // The stretch is added once, ahead of the first total, and pushes the boxes to the right; a
    // further call adds its totals after those already there.
    if (totais_.empty())
        rodape_->addStretch(1);
    for (const auto& [campo, titulo] : campos) {
        // many rows add up past what one document holds: the box shows any sum whole
        MoneyEdit* e = caixa_de_soma(this, QStringLiteral("tx_total_") + campo.toLower());
        rodape_->addWidget(new QLabel(titulo, this));
        rodape_->addWidget(e);
        totais_.emplace_back(campo.toUpper(), e);
    }
    // Kept as long as `totais_`; the sums read zero until the next search.
    somas_.assign(totais_.size(), money::Centavos());
}

// Gives nullptr for a field that `setTotais` was not given, so the caller has to test it.
MoneyEdit* ListaFrame::caixaDoTotal(const QString& campo) const
{
    for (const auto& [c, e] : totais_)
        if (c == campo.toUpper())
            return e;
    return nullptr;
}

void ListaFrame::setAgrupaveis(std::vector<int> campos)
{
    agrupaveis_ = std::move(campos);
    // The bar, with its hint on how to group, shows only where some column can be grouped.
    barraGrupo_->setVisible(!agrupaveis_.empty());
}

void ListaFrame::cliqueDireitoCabecalho(const QPoint& p)
{
    if (agrupado() || agrupaveis_.empty())
        return;
    // Goes from the point to a header section and from that to the field's index, which differs
    // from the section when columns are hidden or rearranged.
    const int c = grade_->modelo()->campo(grade_->horizontalHeader()->logicalIndexAt(p));
    if (c < 0)
        return;
    // Ordering and searching come before grouping because `montaGrupos` creates each group where
    // its value first appears, so the order of the rows becomes the order of the groups.
    grade_->setOrdem(c);
    pesquisar();
    agrupa(c);
}

bool ListaFrame::agrupa(int campo)
{
    // A field outside the groupable ones is refused with false and the screen stays as it was.
    if (std::find(agrupaveis_.begin(), agrupaveis_.end(), campo) == agrupaveis_.end())
        return false;
    // Set before `montaGrupos` and `habilitaAgrupamento`, which both read it.
    campoAgrupado_ = campo;
    agrupadoPor_->setText(grade_->titulo(campo));
    montaGrupos();
    grade_->hide();
    arvore_->show();
    habilitaAgrupamento();
    agrupamentoMudou(true);
    return true;
}

void ListaFrame::desagrupa()
{
    if (!agrupado())
        return;
    // Reset first, since `habilitaAgrupamento` below decides by `agrupado` which buttons come
    // back.
    campoAgrupado_ = -1;
    agrupadoPor_->setText(QStringLiteral("..."));
    arvore_->clear();
    arvore_->hide();
    grade_->show();
    grade_->restauraLayout();
    habilitaAgrupamento();
    agrupamentoMudou(false);
}

void ListaFrame::habilitaAgrupamento()
{
    const bool g = agrupado();
    desagrupar_->setEnabled(g);
    expandir_->setEnabled(g);
    recolher_->setEnabled(g);
    // A grouped list cannot be searched from the search bar, but `pesquisar` still runs when
    // called from elsewhere, such as a click on a status, and then rebuilds the groups.
    pesquisar_->setEnabled(!g);
    aplicaPermissoes();
}

void ListaFrame::expandeGrupos() { arvore_->expandAll(); }
void ListaFrame::recolheGrupos() { arvore_->collapseAll(); }

// Builds the tree in one pass over the listed rows: each row goes under the group of its displayed
// value, and the group's count and exact sums grow as it goes. The group lines are written at the
// end, when those figures are complete.
void ListaFrame::montaGrupos()
{
    arvore_->clear();
    const std::vector<int> campos = grade_->camposVisiveis();
    QStringList titulos;
    for (int c : campos)
        titulos << grade_->titulo(c);
    arvore_->setHeaderLabels(titulos);
    for (size_t k = 0; k < campos.size(); ++k)
        arvore_->setColumnWidth(int(k), grade_->columnWidth(grade_->modelo()->coluna(campos[k])));
    const ModeloLinhas* m = grade_->modelo();
    struct Grupo
    {
        QTreeWidgetItem* item;
        int linhas = 0;
        std::vector<money::Fracao> somas;
    };
    std::vector<Grupo> grupos;
    // Leads from a group's text to its position in `grupos`. Positions are kept rather than
    // pointers because push_back may move the elements.
    QHash<QString, size_t> indice;
    for (int i = 0; i < linhas(); ++i) {
        const QModelIndex celula = m->index(i, m->coluna(campoAgrupado_));
        // The key is the text shown and not the stored value, so values that differ but display
        // alike fall into one group.
        const QString valor = m->data(celula, Qt::DisplayRole).toString();
        auto it = indice.find(valor);
        if (it == indice.end()) {
            auto* g = new QTreeWidgetItem(arvore_);
            QFont f = g->font(0);
            f.setBold(true);
            for (int k = 0; k < int(campos.size()); ++k)
                g->setFont(k, f);
            grupos.push_back({g, 0, std::vector<money::Fracao>(totais_.size())});
            it = indice.insert(valor, grupos.size() - 1);
        }
        // The reference is taken after the push_back above, which could have left an earlier one
        // dangling.
        Grupo& g = grupos[*it];
        ++g.linhas;
        auto* item = new QTreeWidgetItem(g.item);
        // Read once per row, from field 0, and given to every column, so a coloured row looks the
        // same as in the grid.
        const QVariant cor = m->data(m->index(i, m->coluna(0)), Qt::ForegroundRole);
        for (int k = 0; k < int(campos.size()); ++k) {
            const QModelIndex ix = m->index(i, m->coluna(campos[size_t(k)]));
            item->setText(k, m->data(ix, Qt::DisplayRole).toString());
            item->setTextAlignment(k, m->data(ix, Qt::TextAlignmentRole).value<Qt::Alignment>());
            if (cor.isValid())
                item->setForeground(k, cor.value<QColor>());
        }
        // Leads from a tree line back to its row in the list; the number holds until the rows
        // change, when `pesquisar` rebuilds the tree.
        item->setData(0, Qt::UserRole, i);
        for (size_t t = 0; t < totais_.size(); ++t) {
            const QVariant v = linha(i).value(totais_[t].first);
            // Added exactly and rounded once per group, as `somaTotais` does for the footer.
            if (!v.isNull() && v.isValid())
                g.somas[t] = g.somas[t] + money::Fracao::de_reais(v.toDouble());
        }
    }
    // the group's value shows in its own column, or in the first when that one is hidden
    const auto pos = std::find(campos.begin(), campos.end(), campoAgrupado_);
    const int colunaGrupo = pos == campos.end() ? 0 : int(pos - campos.begin());
    // A QHash has no useful order, which does no harm here: the loop only fills in lines whose
    // place was fixed when they were created.
    for (auto it = indice.begin(); it != indice.end(); ++it) {
        Grupo& g = grupos[*it];
        // A group of three rows with the value Norte reads "Norte (3)".
        g.item->setText(colunaGrupo, QStringLiteral("%1 (%2)").arg(it.key()).arg(g.linhas));
        for (int k = 0; k < int(campos.size()); ++k) {
            const QString campo = grade_->colunas()[size_t(campos[size_t(k)])].campo.toUpper();
            // A total shows on the group's line only when its column is visible, because the
            // search is among the visible fields.
            for (size_t t = 0; t < totais_.size(); ++t)
                if (totais_[t].first == campo) {
                    g.item->setText(k, MoneyEdit::formata(money::arredonda_centavos(g.somas[t]).reais()));
                    g.item->setTextAlignment(k, Qt::AlignRight | Qt::AlignVCenter);
                }
        }
    }
    arvore_->expandAll();
}

void ListaFrame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // a log-off keeps the tabs open for the next user: the rights are read again on each show
    aplicaPermissoes();
    // The layout is prepared once, on the first show: the saved one is restored first, and
    // `preparaLayout` then works on the result.
    if (!layoutPronto_) {
        layoutPronto_ = true;
        grade_->restauraLayout();
        preparaLayout();
    }
}

void ListaFrame::focaPesquisa()
{
    QWidget* alvo = texto_;
    // isHidden tells whether the box itself was hidden, where isVisible would also be false while
    // the page around it is not on screen yet. With no usable text box the focus goes to whichever
    // of tree and grid is shown.
    if (texto_->isHidden() || !texto_->isEnabled())
        alvo = agrupado() ? static_cast<QWidget*>(arvore_) : grade_;
    alvo->setFocus(Qt::ShortcutFocusReason);
}

void ListaFrame::refazLayout()
{
    // Before the first show there is nothing to redo, since `showEvent` will prepare the layout
    // then.
    if (layoutPronto_)
        preparaLayout();
}

void ListaFrame::abrePainelColunas()
{
    // Filling the list again while it is open would lose the ticks not yet saved.
    if (painelColunas_->isVisible())
        return;
    listaColunas_->clear();
    for (int c = 0; c < int(grade_->colunas().size()); ++c) {
        auto* it = new QListWidgetItem(grade_->titulo(c), listaColunas_);
        // An item can be ticked but not selected. One is added per field, hidden ones included, so
        // the position in the list is the field's index and `gravaPainelColunas` can use it
        // directly.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(grade_->campoVisivel(c) ? Qt::Checked : Qt::Unchecked);
    }
    painelColunas_->show();
}

void ListaFrame::gravaPainelColunas()
{
    for (int c = 0; c < listaColunas_->count(); ++c)
        grade_->setCampoVisivel(c, listaColunas_->item(c)->checkState() == Qt::Checked);
    // Saved after all the fields are set, so the layout is written once. Cancelling only hides the
    // panel, and the next opening fills it from the grid again.
    grade_->gravaLayout();
    painelColunas_->hide();
}

} // namespace ui
