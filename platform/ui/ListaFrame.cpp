#include "platform/ui/ListaFrame.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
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
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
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
    // top bar
    topo_ = new QHBoxLayout;
    topo_->setSpacing(4);
    QToolButton* primeiro = navegador(this, "bt_primeiro", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeiro"));
    QToolButton* anterior = navegador(this, "bt_anterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"));
    QToolButton* proximo = navegador(this, "bt_proximo", QStyle::SP_MediaSeekForward, QStringLiteral("Próximo"));
    QToolButton* ultimo = navegador(this, "bt_ultimo", QStyle::SP_MediaSkipForward, QStringLiteral("Último"));
    cadastrar_ = botao(this, "bt_cadastrar", QStringLiteral("Cadastrar"));
    alterar_ = botao(this, "bt_alterar", QStringLiteral("Alterar"));
    excluir_ = botao(this, "bt_excluir", QStringLiteral("Excluir"));
    for (QWidget* w : std::initializer_list<QWidget*>{primeiro, anterior, proximo, ultimo, cadastrar_, alterar_, excluir_})
        topo_->addWidget(w);

    // search bar
    auto* busca = new QHBoxLayout;
    busca->setSpacing(4);
    busca->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    criterio_ = new QComboBox(this);
    criterio_->setObjectName(QStringLiteral("cb_pesquisa"));
    criterio_->setMinimumWidth(130);
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("tx_pesquisa"));
    texto_->setMaxLength(kTextoPesquisaMax);
    pesquisar_ = botao(this, "bt_pesquisar", QStringLiteral("Pesquisar"));
    inativos_ = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    inativos_->setObjectName(QStringLiteral("ck_inativos"));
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
    QPushButton* gravaColunas = botao(painelColunas_, "bt_gravar_colunas", QStringLiteral("Gravar"));
    QPushButton* cancelaColunas = botao(painelColunas_, "bt_cancelar_colunas", QStringLiteral("Cancelar"));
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

    auto* meio = new QHBoxLayout;
    meio->addWidget(grade_, 1);
    meio->addWidget(painelColunas_);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(4, 4, 4, 4);
    topo_->addStretch(1);
    todo->addLayout(topo_);
    todo->addLayout(busca);
    todo->addLayout(meio, 1);

    connect(pesquisar_, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(texto_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    connect(cadastrar_, &QPushButton::clicked, this, [this] { cadastrar(); });
    connect(alterar_, &QPushButton::clicked, this, [this] { alterar(); });
    connect(excluir_, &QPushButton::clicked, this, [this] { excluir(); });
    connect(grade_, &QTableView::doubleClicked, this, [this] {
        if (alterar_->isEnabled())
            alterar();
    });
    connect(grade_, &Grade::ordemMudou, this, [this] { pesquisar(); });
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() < linhas())
            codigo = idDaLinha(i.row());
    });
    connect(primeiro, &QToolButton::clicked, this, [this] { setLinhaAtual(0); });
    connect(anterior, &QToolButton::clicked, this, [this] { setLinhaAtual(std::max(0, linhaAtual() - 1)); });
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
    campoId_ = db::checkIdentifier(campoId).toUpper();
}

void ListaFrame::setCampoStatus(const QString& campo, const QString& inativo)
{
    campoStatus_ = campo.toUpper();
    valorInativo_ = inativo;
}

void ListaFrame::setCriterios(const QStringList& criterios, int atual)
{
    QSignalBlocker b(criterio_);
    criterio_->clear();
    criterio_->addItems(criterios);
    criterio_->setCurrentIndex(atual);
}

bool ListaFrame::inativos() const { return inativos_->isChecked(); }
int ListaFrame::criterio() const { return criterio_->currentIndex(); }
QString ListaFrame::textoPesquisa() const { return texto_->text(); }

QVariant ListaFrame::idDaLinha(int i) const
{
    return i >= 0 && i < linhas() ? linha(i).value(campoId_) : QVariant();
}

QColor ListaFrame::corLinha(const QVariantMap& linha) const
{
    if (!campoStatus_.isEmpty() && linha.value(campoStatus_).toString() == valorInativo_)
        return Qt::gray;
    return {};
}

void ListaFrame::pesquisar()
{
    qtde_->setText(QStringLiteral("0"));
    pesquisado_ = true;
    try {
        grade_->pesquisa(db_, consulta(criterio(), textoPesquisa()), guarda_);
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    contaLinhas();
}

void ListaFrame::contaLinhas()
{
    qtde_->setText(QString::number(grade_->linhas()));
}

bool ListaFrame::localiza(const QVariant& id)
{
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

QVariantMap ListaFrame::carrega(const QVariant& id)
{
    const auto r = le_linhas(db_, QStringLiteral("select * from %1 where %2 = :id").arg(tabela_, campoId_), {{QStringLiteral("id"), id}});
    return r.empty() ? QVariantMap() : r.front();
}

bool ListaFrame::confirmaExclusao(const QVariantMap& registro)
{
    return pergunta(QStringLiteral("Deseja excluir o registro selecionado?\n") + registro.value(campoDescricao_).toString(),
                    QStringLiteral("Excluir"));
}

void ListaFrame::exclui(const QVariant& id)
{
    db::emUnidade(db_, [&] {
        db::execute(db_, QStringLiteral("delete from %1 where %2 = :id").arg(tabela_, campoId_), {{QStringLiteral("id"), id}});
    });
}

void ListaFrame::cadastrar()
{
    if (!cadastrar_->isEnabled() || !permitido(Acao::Cadastrar))
        return;
    const QVariant antes = codigo;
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
                std::vector<QVariantMap> l;
                for (int i = 0; i < linhas(); ++i)
                    l.push_back(linha(i));
                l.push_back(nova);
                grade_->setLinhas(std::move(l));
                contaLinhas();
                localiza(novoId);
            }
        } catch (const db::Error& e) {
            mostraErro(e);
        }
    }
    codigo = novoId;
}

void ListaFrame::alterar()
{
    const int i = linhaAtual();
    if (i < 0 || !alterar_->isEnabled() || !permitido(Acao::Alterar))
        return;
    codigo = idDaLinha(i);
    try {
        if (carrega(codigo).isEmpty()) {
            erro(QStringLiteral("Registro não localizado!"));
            pesquisar();
            return;
        }
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    const QVariant id = codigo;
    edita(id);
    pesquisar();
    if (!localiza(id))
        setLinhaAtual(std::min(i, linhas() - 1));
    codigo = id;
}

void ListaFrame::excluir()
{
    const int i = linhaAtual();
    if (i < 0 || !excluir_->isEnabled() || !permitido(Acao::Excluir))
        return;
    codigo = idDaLinha(i);
    try {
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
    setLinhaAtual(std::min(i, linhas() - 1));
}

void ListaFrame::exportarPlanilha()
{
    if (!permitido(Acao::Exportar))
        return;
    QString arquivo = arquivoSalvar(this, nomePlanilha_, QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    arquivo = sheet::withExtension(arquivo, QStringLiteral(".xlsx"));
    const std::vector<int> campos = grade_->camposVisiveis();
    std::vector<sheet::Column> colunas;
    for (int c : campos)
        colunas.push_back({grade_->titulo(c)});
    std::vector<QVariantList> valores;
    for (int i = 0; i < linhas(); ++i) {
        QVariantList l;
        for (int c : campos)
            l << linha(i).value(grade_->colunas()[size_t(c)].campo.toUpper());
        valores.push_back(std::move(l));
    }
    QString falha;
    if (!sheet::writeXlsx(arquivo, colunas, valores, &falha)) {
        erro(falha);
        return;
    }
    abreArquivo(arquivo);
}

void ListaFrame::aplicaPermissoes()
{
    cadastrar_->setEnabled(permitido(Acao::Cadastrar));
    alterar_->setEnabled(permitido(Acao::Alterar));
    excluir_->setEnabled(permitido(Acao::Excluir));
    colunas_->setVisible(permitido(Acao::Colunas));
}

void ListaFrame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // a log-off keeps the tabs open for the next user: the rights are read again on each show
    aplicaPermissoes();
    if (!layoutPronto_) {
        layoutPronto_ = true;
        grade_->restauraLayout();
        preparaLayout();
    }
}

void ListaFrame::refazLayout()
{
    if (layoutPronto_)
        preparaLayout();
}

void ListaFrame::abrePainelColunas()
{
    if (painelColunas_->isVisible())
        return;
    listaColunas_->clear();
    for (int c = 0; c < int(grade_->colunas().size()); ++c) {
        auto* it = new QListWidgetItem(grade_->titulo(c), listaColunas_);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(grade_->campoVisivel(c) ? Qt::Checked : Qt::Unchecked);
    }
    painelColunas_->show();
}

void ListaFrame::gravaPainelColunas()
{
    for (int c = 0; c < listaColunas_->count(); ++c)
        grade_->setCampoVisivel(c, listaColunas_->item(c)->checkState() == Qt::Checked);
    grade_->gravaLayout();
    painelColunas_->hide();
}

} // namespace ui
