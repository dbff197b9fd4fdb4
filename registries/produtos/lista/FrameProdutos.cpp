/*
 * Shows the product list tab and starts the actions on its rows. The constructor adds company,
 * filter, class and bar code controls to the inherited list; filtro() gathers them, and both
 * consulta() and the e-commerce export work from that result. Layout updates and shows reapply
 * rights and the fixed company, because both can change while the tab stays open. Stock actions
 * reload the selected product before opening their dialog, and an accepted stock adjustment or
 * transfer searches again and returns to the product. A re-sort works through recusada_, which
 * tells reordena() whether to put the old rows back.
 */
#include "registries/produtos/lista/FrameProdutos.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Rolagem.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/lista/ConsultaProdForm.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "registries/produtos/produtos.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// The Col constants index this list, so a column added, moved or removed here must be matched
// there. The three sale prices must stay next to each other, since titles are set through
// ColPreco1 + i. The first text of each entry is the field name that consulta() passes on for
// sorting.
std::vector<ui::Coluna> colunas()
{
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    const auto centro = Qt::AlignCenter;
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {"EMPRESA", "Empresa", 64, esq},
        {"NPROD", "Código", 80, esq},
        {"REFORIGI", "Referência", 90, esq},
        {"NPROD_FORNE", "Código Forne.", 100, esq},
        {"DESCRICAO", "Descrição", 300, esq},
        {"MARCA", "Marca", 100, esq},
        {"GRUPO", "Grupo", 100, esq},
        {"SUBGRUPO", "Subgrupo", 100, esq},
        {"LOCALIZA", "Localização", 90, esq},
        {"QTDEDISP", "Qtde. Estoque", 100, centro},
        {"QTDE_RES", "Reservado", 80, centro},
        {"QTDE_SALDO", "Qtde. Disponível", 115, centro},
        {"UNVENDA", "UN", 35, centro},
        {"PRECOCOMPRA", "Preço Compra", 100, dir, QString(), true},
        {"PRECOCUSTO", "Preço Custo", 90, dir, QString(), true},
        {"PRECOVENDA", "Preço 01", 90, dir, QString(), true},
        {"PRECOVENDA2", "Preço 02", 90, dir, QString(), true},
        {"PRECOVENDA3", "Preço 03", 90, dir, QString(), true},
        {"CODBARRAS", "Cod. de Barras", 115, esq},
        {"CLASSE", "Classe", 150, esq},
        {"CATEGORIA", "Categoria", 100, esq},
        {"SITUACAO", "Status", 60, esq},
    };
}

QComboBox* lista(QWidget* pai, const char* nome, int largura)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setMinimumWidth(largura);
    return c;
}

// Refills a filter without losing the user's choice. Item 0 is blank and stands for no choice; if
// the old text is gone from itens, findText() gives -1 and std::max turns it into 0, the blank
// item.
void preenche(QComboBox* c, const QStringList& itens)
{
    const QString atual = c->currentText();
    // Without the blocker, clearing and refilling would emit index changes as if the user had
    // picked something.
    QSignalBlocker b(c);
    c->clear();
    c->addItem(QString());
    c->addItems(itens);
    c->setCurrentIndex(std::max(0, c->findText(atual)));
}

void mostraErro(const db::Error& e)
{
    ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
}

} // namespace

TFrameProdutos::TFrameProdutos(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameProdutos"));
    setTabela(QStringLiteral("PRODUTOS"), QStringLiteral("IDPRODUTO"));
    setCampoDescricao(QStringLiteral("DESCRICAO"));
    setCampoStatus(QStringLiteral("SITUACAO"));
    setNomePlanilha(QStringLiteral("Lista de Produtos"));
    setCriterios(criterios_produto());
    grade_->setOrdem(ColDescricao);
    grade_->setCampoDigitacao(QStringLiteral("DESCRICAO"));
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("PRODUTOS"));
    // the guard's box, and a note that it refused (a header click then keeps the rows)
    setGuarda(guarda_registros(recusada_));

    // "Exportar" and "Outros"
    setExportar();
    exportar_->setObjectName(QStringLiteral("sBitBtn5"));
    setPermissoes(permissoes_lista({.cadastrar = direitos::CAD_PROD_CAD,
                                    .alterar = direitos::CAD_PROD_ALT,
                                    .excluir = direitos::CAD_PROD_DEL,
                                    .exportar = direitos::CAD_PROD_EXP,
                                    .outros = direitos::CAD_PROD_OUT}));
    outros_ = new QToolButton(this);
    outros_->setObjectName(QStringLiteral("sSpeedButton1"));
    outros_->setText(QStringLiteral("Outros"));
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(QStringLiteral("Outros"), outros_);
    menu->setObjectName(QStringLiteral("pmOUTROS"));
    acerto_ = menu->addAction(QStringLiteral("Acerto de Estoque"), this, [this] { acertoEstoque(); });
    acerto_->setObjectName(QStringLiteral("Configura1"));
    transferencia_ = menu->addAction(QStringLiteral("Transferência"), this, [this] { transferencia(); });
    transferencia_->setObjectName(QStringLiteral("ransferncia1"));
    materiaPrima_ = menu->addAction(QStringLiteral("Matéria-prima Produção"), this, [this] { materiaPrima(); });
    materiaPrima_->setObjectName(QStringLiteral("MatriaprimaProduo1"));
    ecommerce_ = menu->addAction(QStringLiteral("Exportar E-commerce"), this, [this] { exportarEcommerce(); });
    ecommerce_->setObjectName(QStringLiteral("ExportarEcommerce1"));
    outros_->setMenu(menu);
    // Inserting at count() - 1 puts the button just before the last item of the top row, which
    // stays at the end.
    topo()->insertWidget(topo()->count() - 1, outros_);

    // the company beside the search
    empresa_ = new QLineEdit(this);
    empresa_->setObjectName(QStringLiteral("sEdit3"));
    // At most nine digits keeps typed input within int: 999999999 still fits when mostraEmpresa()
    // calls toInt(). An empty box is accepted as well.
    empresa_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), empresa_));
    empresa_->setFixedWidth(50);
    nomeEmpresa_ = new QLineEdit(this);
    nomeEmpresa_->setObjectName(QStringLiteral("sEdit4"));
    nomeEmpresa_->setReadOnly(true);
    nomeEmpresa_->setFocusPolicy(Qt::NoFocus);
    nomeEmpresa_->setMinimumWidth(200);
    filtros()->addSpacing(8);
    filtros()->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    filtros()->addWidget(empresa_);
    filtros()->addWidget(nomeEmpresa_);
    connect(empresa_, &QLineEdit::editingFinished, this, [this] { mostraEmpresa(); });
    // Enter refreshes the company name and then searches; merely leaving the box refreshes the
    // name alone.
    connect(empresa_, &QLineEdit::returnPressed, this, [this] {
        mostraEmpresa();
        pesquisar();
    });

    // brand, location, group, stock, bar code
    marca_ = lista(this, "sComboBox2", 150);
    localizacao_ = lista(this, "sComboBox3", 120);
    grupo_ = lista(this, "sComboBox4", 150);
    comEstoque_ = new QCheckBox(QStringLiteral("Visualizar somente com qtde em estoque"), this);
    comEstoque_->setObjectName(QStringLiteral("sCheckBox2"));
    barras_ = new QLineEdit(this);
    barras_->setObjectName(QStringLiteral("sEdit2"));
    barras_->setMaxLength(ui::kTextoPesquisaMax);
    barras_->setMinimumWidth(160);
    connect(barras_, &QLineEdit::returnPressed, this, [this] { pesquisaBarras(); });
    auto* linha2 = new QHBoxLayout;
    linha2->setSpacing(4);
    linha2->addWidget(new QLabel(QStringLiteral("Marca:"), this));
    linha2->addWidget(marca_);
    linha2->addWidget(new QLabel(QStringLiteral("Localização:"), this));
    linha2->addWidget(localizacao_);
    linha2->addWidget(new QLabel(QStringLiteral("Grupo:"), this));
    linha2->addWidget(grupo_);
    linha2->addSpacing(8);
    linha2->addWidget(comEstoque_);
    linha2->addStretch(1);
    linha2->addWidget(new QLabel(QStringLiteral("por Cod. Barras"), this));
    linha2->addWidget(barras_);

    // the class
    auto* classes = new QGroupBox(QStringLiteral("Classe"), this);
    classes->setObjectName(QStringLiteral("sRadioGroup1"));
    classe_ = new QButtonGroup(classes);
    auto* lc = new QHBoxLayout(classes);
    lc->setContentsMargins(6, 2, 6, 2);
    // Button ids follow the positions in classes_filtro(), while filtro() reads the button's text,
    // so the captions themselves are the filter values. The list needs at least one entry, because
    // button 0 is checked below.
    for (int i = 0; i < classes_filtro().size(); ++i) {
        auto* r = new QRadioButton(classes_filtro()[i], classes);
        r->setObjectName(QStringLiteral("rb_classe%1").arg(i));
        classe_->addButton(r, i);
        lc->addWidget(r);
    }
    lc->addStretch(1);
    classe_->button(0)->setChecked(true);

    imagem_ = new QLabel(this);
    imagem_->setObjectName(QStringLiteral("Image1"));
    imagem_->setFixedSize(110, 70);
    imagem_->setAlignment(Qt::AlignCenter);
    imagem_->setFrameShape(QFrame::StyledPanel);

    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(2);
    esquerda->addLayout(linha2);
    esquerda->addWidget(classes);
    // a row that scrolls sideways, as the list's own rows do, where the tab is narrower than it
    auto* linhaPainel = new QWidget(this);
    linhaPainel->setObjectName(QStringLiteral("linha_painel"));
    auto* painel = new QHBoxLayout(linhaPainel);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addLayout(esquerda, 1);
    painel->addWidget(imagem_);
    auto* rolagem = new ui::Rolagem(linhaPainel, Qt::Horizontal, this);
    rolagem->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Index 2 counts from the top of the inherited vertical layout, so a change to that layout's
    // rows moves this panel.
    if (auto* todo = qobject_cast<QVBoxLayout*>(layout()))
        todo->insertWidget(2, rolagem);

    // a header click searches again; over the limit the rows stay
    disconnect(grade_, &ui::Grade::ordemMudou, this, nullptr);
    // The disconnect above removes this frame's earlier handlers for the signal, so one header
    // click leads to one search, and that search can be undone.
    connect(grade_, &ui::Grade::ordemMudou, this, [this] { reordena(); });
    // Both signals are needed: a model reset drops the current row without emitting
    // currentRowChanged, and the picture of a row no longer listed would stay. The selection model
    // belongs to the model now set on the grid, so this connection must come after it.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraImagem(); });
    connect(grade_->modelo(), &QAbstractItemModel::modelReset, this, [this] { mostraImagem(); });
    // the column chooser never shows the costs to a user denied them
    if (auto* gravar = findChild<QPushButton*>(QStringLiteral("bt_gravar_colunas")))
        connect(gravar, &QPushButton::clicked, this, [this] { escondeCustos(); });
}

TFrameProdutos::~TFrameProdutos() = default;

// Brings rights, company, columns and filter choices in line with the session and the settings.
// The database part comes last, so an error there still leaves the columns set up.
void TFrameProdutos::atualizaLayout()
{
    aplicaPermissoes();
    outros_->setEnabled(pode(Acao::Outros));
    escondeCustos();
    // The box starts on the session's company; fixaEmpresa() comes afterwards because it may
    // replace that with the company of a restricted user.
    empresa_->setText(QString::number(DM->empresa()));
    mostraEmpresa();
    fixaEmpresa();

    const int tabelas = config::tabelas_preco();
    // With 2 price tables the second column is shown and the third hidden; the first column's
    // visibility is not touched here.
    grade_->setCampoVisivel(ColPreco2, tabelas >= 2);
    grade_->setCampoVisivel(ColPreco3, tabelas >= 3);
    const int casas = config::casas_decimais_produto();
    for (int c : {ColPrecoCompra, ColPrecoCusto, ColPreco1, ColPreco2, ColPreco3})
        grade_->setCasas(c, casas);
    const int casasQtde = config::casas_decimais_qtde_produto();
    // A setting of 2 gives two decimals, but 0 selects ui::kNumeroCurto instead of being passed on
    // as zero places.
    for (int c : {ColEstoque, ColReservado, ColDisponivel})
        grade_->setCasas(c, casasQtde != 0 ? casasQtde : ui::kNumeroCurto);
    for (int i = 0; i < 3; ++i) {
        // Tables count from 1 and columns from 0: i = 1 reads the name of table 2 for the second
        // price column, or titles it "Preço 02" when that name is empty.
        const QString nome = config::nome_tabela_preco(i + 1);
        grade_->setTitulo(ColPreco1 + i, nome.isEmpty() ? QStringLiteral("Preço 0%1").arg(i + 1) : nome);
    }

    try {
        // All three lists arrive before any combo is touched, so a failed query leaves the earlier
        // choices in place. They are those of the session's company, even if another number is
        // typed in the box later.
        const OpcoesFiltroProdutos o = opcoes_filtro_produtos(DM->Database, DM->empresa());
        preenche(marca_, o.marcas);
        preenche(localizacao_, o.localizacoes);
        preenche(grupo_, o.grupos);
    } catch (const db::Error& e) {
        mostraErro(e);
    }
}

void TFrameProdutos::showEvent(QShowEvent* e)
{
    ui::ListaFrame::showEvent(e);
    // rights are read again on each show (a log-off keeps the tab); the stock dialogs as they
    // are registered
    outros_->setEnabled(pode(Acao::Outros));
    escondeCustos();
    fixaEmpresa();
    // A null result means no such dialog is registered, so its action is greyed out. The
    // e-commerce export needs no dialog of this kind and is not tested.
    acerto_->setEnabled(telas::dialogo(QStringLiteral("TAcertoEstoqueForm")) != nullptr);
    transferencia_->setEnabled(telas::dialogo(QStringLiteral("TTransfProdForm")) != nullptr);
    materiaPrima_->setEnabled(telas::dialogo(QStringLiteral("TCadProdProducaoForm")) != nullptr);
}

// Only hides, never shows, so users with the right keep their own column choice. It must run after
// anything that may make columns visible, which is why layout, show and the chooser's save button
// all call it.
void TFrameProdutos::escondeCustos()
{
    if (negado(direitos::CAD_PROD_PRECOCUSTO)) {
        grade_->setCampoVisivel(ColPrecoCompra, false);
        grade_->setCampoVisivel(ColPrecoCusto, false);
    }
}

// One snapshot of the controls for both the list and the export, so the two select by the same
// conditions. The bar code box is left out, as it has a search of its own.
FiltroProdutos TFrameProdutos::filtro() const
{
    FiltroProdutos f;
    f.empresa = empresaPesquisa();
    if (QAbstractButton* b = classe_->checkedButton())
        f.classe = b->text();
    f.inativos = inativos();
    f.comEstoque = comEstoque_->isChecked();
    f.marca = marca_->currentText();
    f.localizacao = localizacao_->currentText();
    f.grupo = grupo_->currentText();
    f.criterio = criterio();
    f.texto = textoPesquisa();
    return f;
}

// Both arguments are ignored because filtro() already reads the criterion and the text from the
// controls.
db::Consulta TFrameProdutos::consulta(int, const QString&)
{
    db::Consulta c;
    const bool reserva = config::reserva_estoque();
    // The grid keeps its sort as a column index, turned here into a field name. The reserve
    // setting goes into both the order and the query so that they are built on the same basis.
    const QString ordem = ordem_produtos(grade_->colunas()[size_t(grade_->ordem())].campo, grade_->decrescente(), reserva);
    c.sql = sql_lista_produtos(filtro(), reserva, ordem, c.parametros);
    // Set because the sort order has already gone into the SQL above.
    c.ordenada = true;
    return c;
}

// Searches again in the new order, and undoes the column change if the guard refuses. Sorted by
// brand after description, a refusal brings back the description column and the old rows, but
// keeps the direction the click left.
void TFrameProdutos::reordena()
{
    // A copy, since the search may replace the model's rows before the refusal is known.
    const std::vector<QVariantMap> antes = grade_->modelo()->linhas();
    const int atual = linhaAtual();
    const QString qtde = qtde_->text();
    // Cleared before the search; otherwise a refusal left from an earlier one would undo an
    // accepted sort.
    recusada_ = false;
    pesquisar();
    if (!recusada_) {
        // Updated only after an accepted search, so it names the column the visible rows were
        // fetched by.
        ordemAnterior_ = grade_->ordem();
        return;
    }
    // refused: the direction stays turned, the sort column and the rows as they were
    grade_->setOrdem(ordemAnterior_, grade_->decrescente());
    // Rows go back before the selection, because the saved index only makes sense against them.
    // The counter text is restored last, over whatever the refused search wrote.
    grade_->setLinhas(antes);
    setLinhaAtual(atual);
    qtde_->setText(qtde);
}

// Searches by bar code within the company alone; class, brand, location, group and stock filters
// do not apply.
void TFrameProdutos::pesquisaBarras()
{
    const QString t = barras_->text();
    if (t.isEmpty())
        return;
    db::Consulta c;
    c.sql = sql_barras_produtos(t, empresaPesquisa(), config::reserva_estoque(), c.parametros);
    c.ordenada = true;
    try {
        // Goes straight to the grid with an empty guard instead of the one set in the constructor.
        // As pesquisar() is bypassed, contaLinhas() has to be called by hand below, and it runs
        // after an error too.
        grade_->pesquisa(db_, c, db::Guarda{});
    } catch (const db::Error& e) {
        mostraErro(e);
    }
    contaLinhas();
    // the next scan replaces the text
    barras_->selectAll();
}

void TFrameProdutos::mostraEmpresa()
{
    // Cleared first, so an empty number or a failed lookup does not leave the name of the previous
    // company beside it.
    nomeEmpresa_->clear();
    const QString t = empresa_->text().trimmed();
    if (t.isEmpty())
        return;
    try {
        nomeEmpresa_->setText(razao_empresa(t.toInt()));
    } catch (const db::Error& e) {
        mostraErro(e);
    }
}

// Locks the company box for a restricted user and unlocks it for others. If such a user belongs to
// company 3 and the box says 1, it becomes 3 and the name is looked up again; when they already
// agree, no query is made.
void TFrameProdutos::fixaEmpresa()
{
    const bool fixa = usuario_restrito();
    empresa_->setReadOnly(fixa);
    empresa_->setFocusPolicy(fixa ? Qt::NoFocus : Qt::StrongFocus);
    if (fixa && empresa_->text() != empresaPesquisa()) {
        empresa_->setText(empresaPesquisa());
        mostraEmpresa();
    }
}

// Restricted users get their own company whatever the box holds, so searches and the export do not
// depend on fixaEmpresa() having run first. Build new queries from this, not from the box.
QString TFrameProdutos::empresaPesquisa() const
{
    return usuario_restrito() ? QString::number(usuario_empresa()) : empresa_->text();
}

// May run while the grid has no current row, hence the range test. The picture fields come from
// the list row itself, so moving through the list needs no product query, but the list's SQL must
// return IMAGEM and IMAGEMEXT.
void TFrameProdutos::mostraImagem()
{
    const int i = linhaAtual();
    if (i >= 0 && i < linhas())
        mostra_imagem_produto(imagem_, linha(i).value(QStringLiteral("IMAGEM")).toString(),
                              linha(i).value(QStringLiteral("IMAGEMEXT")).toString());
    else
        imagem_->clear();
}

void TFrameProdutos::novo()
{
    const QVariant id = abre_cadastro_produto(0, this);
    // An invalid id means the form gave back no product, and codigo then keeps its earlier value.
    if (id.isValid())
        codigo = id;
}

void TFrameProdutos::edita(const QVariant& id)
{
    abre_cadastro_produto(id.toInt(), this);
}

// Nothing is caught here, so an exception from the deletion reaches the caller.
void TFrameProdutos::exclui(const QVariant& id)
{
    exclui_produto(DM->Database, id.toInt());
}

// Reloads the selected product from the database, as the list row may be stale. An empty map
// covers three cases: no row, a database error or a record that is gone; the last two have already
// been reported, so callers just stop.
QVariantMap TFrameProdutos::produtoAtual()
{
    const int i = linhaAtual();
    if (i < 0)
        return {};
    codigo = linha(i).value(QStringLiteral("IDPRODUTO"));
    QVariantMap r;
    try {
        r = carrega(codigo);
    } catch (const db::Error& e) {
        mostraErro(e);
        return {};
    }
    if (r.isEmpty()) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        // The list is fetched again to drop the missing record, so row indexes taken before this
        // call may no longer fit. Callers should read what they need from the row first.
        pesquisar();
    }
    return r;
}

void TFrameProdutos::acertoEstoque()
{
    if (!pode(Acao::Outros) || !telas::dialogo(QStringLiteral("TAcertoEstoqueForm")) || linhaAtual() < 0)
        return;
    // Taken from the list row before produtoAtual(), which can replace the rows. The dialog thus
    // receives the stock the user was looking at.
    const QVariant estoque = linha(linhaAtual()).value(QStringLiteral("QTDEDISP"));
    const QVariantMap p = produtoAtual();
    if (p.isEmpty())
        return;
    // The serial and lot notices are independent: a product with both gets two messages, and
    // neither stops the adjustment.
    if (p.value(QStringLiteral("CONTROLASERIAL")).toString() == QLatin1String("Sim"))
        ui::mensagem(QStringLiteral("Este produto controla serial, ao dar acerto no estoque por aqui os seriais permanecerão."),
                     QStringLiteral("Atenção"), ui::Icon::Warning);
    if (p.value(QStringLiteral("CONTROLALOTE")).toString() == QLatin1String("Sim"))
        ui::mensagem(QStringLiteral("Este produto controla lote, ao dar acerto no estoque por aqui os lotes permanecerão."),
                     QStringLiteral("Atenção"), ui::Icon::Warning);
    if (telas::executa(QStringLiteral("TAcertoEstoqueForm"), this, [&](QDialog& d) {
            d.setProperty("idproduto", p.value(QStringLiteral("IDPRODUTO")));
            d.setProperty("qtdedisp", estoque);
        }) == QDialog::Accepted)
        reabre(p.value(QStringLiteral("IDPRODUTO")));
}

// Unlike the other stock actions, this one also works with no row selected: the dialog opens
// without product data, id stays invalid, and acceptance just searches again.
void TFrameProdutos::transferencia()
{
    if (!pode(Acao::Outros))
        return;
    const int i = linhaAtual();
    const QVariant id = i >= 0 ? linha(i).value(QStringLiteral("IDPRODUTO")) : QVariant();
    if (telas::executa(QStringLiteral("TTransfProdForm"), this, [&](QDialog& d) {
            if (i < 0)
                return;
            d.setProperty("empresa_origem", linha(i).value(QStringLiteral("EMPRESA")));
            d.setProperty("nprod", linha(i).value(QStringLiteral("NPROD")));
            d.setProperty("descricao", linha(i).value(QStringLiteral("DESCRICAO")));
            d.setProperty("qtde", QStringLiteral("1"));
        }) == QDialog::Accepted)
        reabre(id);
}

void TFrameProdutos::reabre(const QVariant& idproduto)
{
    // the stock just changed: the list again, on the same product
    pesquisar();
    // The id is looked up after the search because the new rows may put the product at another
    // position; an invalid one comes from a transfer begun without a selection.
    if (idproduto.isValid())
        localiza(idproduto);
}

void TFrameProdutos::materiaPrima()
{
    if (!pode(Acao::Outros) || !telas::dialogo(QStringLiteral("TCadProdProducaoForm")) || linhaAtual() < 0)
        return;
    // Read before the reload for the same reason as the stock in acertoEstoque(). The class is
    // judged only after the record is known to exist, so a missing product is reported first.
    const QString classe = linha(linhaAtual()).value(QStringLiteral("CLASSE")).toString();
    const QVariantMap p = produtoAtual();
    if (p.isEmpty())
        return;
    if (!aceita_materia_prima(classe)) {
        ui::erro(recusa_materia_prima());
        return;
    }
    // The dialog's result is not used: the list is not searched again afterwards.
    telas::executa(QStringLiteral("TCadProdProducaoForm"), this, [&](QDialog& d) {
        d.setProperty("idproduto", p.value(QStringLiteral("IDPRODUTO")));
        d.setProperty("empresa", p.value(QStringLiteral("EMPRESA")));
        d.setProperty("nprod", p.value(QStringLiteral("NPROD")));
    });
}

void TFrameProdutos::exportarEcommerce()
{
    if (!pode(Acao::Outros))
        return;
    // The query runs before a file is asked for, so a database error ends the export without
    // troubling the user for a name.
    std::vector<ProdutoEcommerce> produtos;
    try {
        produtos = produtos_ecommerce(DM->Database, filtro());
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Lista de Produtos"), QStringLiteral("TXT (*.txt)"), QStringLiteral(".txt"));
    if (arquivo.isEmpty())
        return;
    // Checked before writing, so an empty result leaves no new file and an existing one of that
    // name is not touched here.
    if (produtos.empty()) {
        ui::mensagem(QStringLiteral("Nenhum produto encontrado com os filtros da pesquisa: o arquivo não foi criado."),
                     QStringLiteral("Atenção"), ui::Icon::Information);
        return;
    }
    // Only a name without a suffix is completed: "lista" becomes "lista.txt", while "lista.csv" is
    // kept as typed.
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += QStringLiteral(".txt");
    QString falha;
    // The writer puts the reason in falha, which is shown as it is; the success message is reached
    // only when writing reported no failure.
    if (!grava_ecommerce(arquivo, produtos, &falha)) {
        ui::erro(falha);
        return;
    }
    ui::mensagem(QStringLiteral("Arquivo criado com sucesso."), QStringLiteral("Sucesso"), ui::Icon::Information);
}
