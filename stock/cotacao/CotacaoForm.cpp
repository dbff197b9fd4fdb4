/*
 * Edits a quotation sent to several suppliers: header, items, participating suppliers and notes.
 * The document lives in c_; item and supplier buttons change c_ through the cotacao functions and
 * then redraw the grid from it, while the header controls are read into c_.cab only when saving.
 * abre must run after construction, since it fills the supplier list and shows the document.
 * abre_cotacao ties it together: it loads or creates the quotation, runs the dialog and returns
 * the id once gravar has accepted it.
 */
#include "stock/cotacao/CotacaoForm.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "stock/compras/compras.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::coluna;
using money::Decimal;
using C = ui::CampoCab;

namespace {

// The literals hold accented text in UTF-8, so they are converted as such and not as Latin-1,
// which would garble "Cotação".
QString S(const char* s) { return QString::fromUtf8(s); }

// The first text of each entry is the key in c_.cab, and the control is also fetched by it, as
// controle("IDFORNECEDOR") does. The numbers after the kind place it in the grid: columns 0 to 3
// of row 1 are left free for the employee field that monta adds by hand.
const std::vector<C> kCabecalho = {
    {"NCOTACAO", "Número:", C::Rotulo, 0, 0},
    {"DATAEMISSAO", "Data de Emissão:", C::Data, 0, 2},
    {"STATUS", "Status:", C::Lista, 0, 4, 1, 0, {cotacao::pendente, cotacao::concluido}},
    {"DATAPRAZO", "Prazo p/ Entrega:", C::Data, 1, 4},
    {"IDFORNECEDOR", "Fornecedor:", C::Chave, 2, 0, 3}};

QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In a dialog, Enter would press an auto-default button. Here Enter in the fields looks up
    // products and suppliers, so no button may take it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edicao(const char* nome, int max, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(max);
    return e;
}

// Receives the choice from the employee search, which answers through a callback. escolha stays
// empty when the search closes without calling it, and the field then sees that nothing was
// chosen.
class FuncionarioEscolhido : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

// Holds the supplier picked in the search; both texts stay empty when nothing is picked, which
// localizarFornecedor tests by the name.
class FornecedorEscolhido : public RecebeFornecedor
{
public:
    void recebe_fornecedor(const QString& cod, const QString& razao) override
    {
        this->cod = cod;
        this->razao = razao;
    }
    QString cod, razao;
};

// Keeps just the id; localizarProduto reads the product again by it, so the entry is filled by the
// same path as a typed code. An invalid id means no choice.
class ProdutoEscolhidoCotacao : public RecebeProdutoEscolhido
{
public:
    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&) override { id = p.idproduto; }
    QVariant id;
};

} // namespace

TCotacaoForm::TCotacaoForm(QWidget* parent) : ui::EditorDocumento(parent)
{
    tabelaCampos(QStringLiteral("COTACAO"));
    setObjectName(S("TCotacaoForm"));
    setWindowTitle(S(":: Cotação para Compra"));
    monta();
    // The form holds a blank quotation from the start, so c_ is usable before abre replaces it.
    c_ = cotacao::nova(QDate::currentDate());
}

// Builds the whole window once and connects it. Nothing here loads the quotation: the grids stay
// empty until abre fills them, though the callbacks read DM and c_ when they fire.
void TCotacaoForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGroupBox(S("Informações Gerais"), this);
    auto* g = new QGridLayout(cab);
    montaCampos(g, kCabecalho);
    funcionario_ = new ui::CampoBusca(S("funcionario"), false, cab);
    // Turns a typed code into an employee. Text that is not a number never reaches the database
    // and gives the same answer as an unknown code: nothing.
    funcionario_->resolve = [](const QString& id) -> std::optional<ui::Escolha> {
        bool ok = false;
        const qlonglong n = id.toLongLong(&ok);
        const auto nome = ok ? compras::comprador(DM->Database, DM->empresa(), n) : std::nullopt;
        return nome ? std::optional(ui::Escolha{id, *nome, {}}) : std::nullopt;
    };
    // Runs the search with a receiver on the stack, which is enough because the result is read
    // right after the call returns.
    funcionario_->busca = [this]() -> std::optional<ui::Escolha> {
        FuncionarioEscolhido e;
        busca_funcionario(&e, 1, false, S("cotacao"), this);
        return e.escolha;
    };
    g->addWidget(new QLabel(S("Funcionário:"), cab), 1, 0);
    g->addWidget(funcionario_, 1, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(cab);

    abas_ = new QTabWidget(this);
    auto* pi = new QWidget(abas_);
    auto* vi = new QVBoxLayout(pi);
    ui::LinhaEntrada::Opcoes op;
    op.desconto = false;
    entrada_ = new ui::LinhaEntrada(S("entrada"), op, pi);
    entrada_->setLimite(documentos::limite());
    entrada_->setRotuloCodigo(S("por Código:"));
    // a quotation asks for prices: it shows none
    for (QWidget* w : std::initializer_list<QWidget*>{entrada_->campoValor(), entrada_->campoTotal(), entrada_->campoObs()})
        w->hide();
    // The labels have no names to find them by, so they are picked by how their text begins. If
    // the shared entry row changes a caption, its label would show up here again beside a hidden
    // field.
    for (QLabel* l : entrada_->findChildren<QLabel*>())
        if (l->text().startsWith(S("Observa")) || l->text().startsWith(S("Valor")) || l->text().startsWith(S("Unit"))
            || l->text().startsWith(S("Total")))
            l->hide();
    entrada_->botaoIncluir()->setText(S("Incluir [ctrl + enter]"));
    auto* linha2 = new QHBoxLayout;
    un_ = edicao("ed_un", 3, pi);
    barras_ = edicao("ed_barras", 60, pi);
    auto* localizar = botao(S("Localizar"), "bt_localizar", pi);
    auto* retirar = botao(S("Retirar"), "bt_retirar", pi);
    linha2->addWidget(new QLabel(S("UN"), pi));
    linha2->addWidget(un_);
    linha2->addWidget(new QLabel(S("por Código de Barras:"), pi));
    linha2->addWidget(barras_, 1);
    // Shows the form porBarras reads: a quantity, an asterisk and the code, as in "3*789" for
    // three units of code 789.
    linha2->addWidget(new QLabel(S("(qtde * cod) "), pi));
    linha2->addWidget(localizar);
    linha2->addWidget(retirar);
    vi->addWidget(entrada_);
    vi->addLayout(linha2);
    itens_ = new ui::GradeEditavel({{S("NPROD"), S(" Código"), 100, -1, false},
                                    {S("DESCRICAO"), S("Descrição"), 420, -1, false},
                                    {S("UN"), S("UN"), 50, -1, false},
                                    {S("QTDE"), S("Qtde."), 90, 3, false}},
                                   pi);
    itens_->setObjectName(S("grade_itens"));
    // Items change through incluir, porBarras and retirar, which alter c_ first; an edit made in
    // the grid itself would not reach the document.
    itens_->setSomenteLeitura(true);
    vi->addWidget(itens_, 1);
    abas_->addTab(pi, S("Itens"));

    auto* pf = new QWidget(abas_);
    auto* vf = new QVBoxLayout(pf);
    auto* hf = new QHBoxLayout;
    codForne_ = edicao("ed_codforne", 20, pf);
    nomeForne_ = edicao("ed_fornecedor", 150, pf);
    // These calls tie the entry fields to the columns they end up in, so their lengths follow the
    // table. They come after the fields are created, and the barcode field is marked apart because
    // its text is not stored.
    entrada_->tabela(S("COTACAO_ITENS"), S("NPROD"));
    ui::limita(un_, S("COTACAO_ITENS"), S("UN"));
    ui::naoGravada(barras_); // a code read finds its product
    ui::limita(codForne_, S("COTACAO_FORNE"), S("CODFORNECEDOR"));
    ui::limita(nomeForne_, S("COTACAO_FORNE"), S("FORNECEDOR"));
    auto* localizarF = botao(S("Localizar"), "bt_localizar_fornecedor", pf);
    auto* incluirF = botao(S("Incluir"), "bt_incluir_fornecedor", pf);
    auto* retirarF = botao(S("Retirar"), "bt_retirar_fornecedor", pf);
    hf->addWidget(new QLabel(S("Cod. Forne."), pf));
    hf->addWidget(codForne_);
    hf->addWidget(new QLabel(S("Fornecedor"), pf));
    hf->addWidget(nomeForne_, 1);
    hf->addWidget(new QLabel(S("[ENTER] para localizar fornecedor "), pf));
    for (QWidget* w : {localizarF, incluirF, retirarF})
        hf->addWidget(w);
    vf->addLayout(hf);
    fornecedores_ = new ui::GradeEditavel({{S("CODFORNECEDOR"), S("Cod. Fornecedor"), 110, -1, false},
                                           {S("FORNECEDOR"), S("Fornecedor"), 320, -1, false},
                                           {S("CONDICOES"), S("* Condições de Pagto"), 200, -1, true},
                                           {S("PRAZOENTREGA"), S("* Prazo de Entrega"), 160, -1, true}},
                                          pf);
    fornecedores_->setObjectName(S("grade_fornecedores"));
    fornecedores_->tabela(S("COTACAO_FORNE"));
    // Refuses text longer than its column: up to 50 characters for the payment terms and 20 for
    // the delivery time. The same test runs for each edited cell, whatever the row.
    fornecedores_->aceita = [](int, const QString& campo, const QVariant& v) {
        return v.toString().size() <= (campo == S("CONDICOES") ? 50 : 20);
    };
    // Copies an edited row into c_ at once. The grid row is the index in c_.fornecedores, because
    // mostraFornecedores lists them in that order. Without this copy, including or removing a
    // supplier would redraw the grid and lose the typed terms.
    fornecedores_->alterada = [this](int l, const QString&) {
        const QVariantMap r = fornecedores_->linha(l);
        cotacao::Participante& p = c_.fornecedores.at(size_t(l));
        p.condicoes = r.value(S("CONDICOES")).toString();
        p.prazo = r.value(S("PRAZOENTREGA")).toString();
    };
    vf->addWidget(fornecedores_, 1);
    vf->addWidget(new QLabel(S("Colunas com * asterisco podem ser editadas."), pf));
    abas_->addTab(pf, S("Fornecedores Participantes"));

    auto* po = new QWidget(abas_);
    auto* go = new QGridLayout(po);
    // The notes are a header field too: montaCampos adds them under OBS, so they are shown and
    // read with c_.cab like the fields of the first box.
    montaCampos(go, {{"OBS", "", C::Memo, 0, 0, 1, 5000}});
    abas_->addTab(po, S("Observações"));
    raiz->addWidget(abas_, 1);

    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    auto* gravar = botao(S("Gravar"), "bt_gravar", this);
    auto* cancelar = botao(S("Cancelar"), "bt_cancelar", this);
    baixo->addWidget(gravar);
    baixo->addWidget(cancelar);
    raiz->addLayout(baixo);
    soEmEdicao({gravar, cancelar});

    // A confirmed code and a chosen description both end in produtoNaEntrada, so the code,
    // description and unit shown come from the same product.
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& cod) { produtoNaEntrada(cotacao::produto_por_codigo(DM->Database, DM->empresa(), cod)); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this,
            [this](const QVariant& id) { produtoNaEntrada(cotacao::produto_por_id(DM->Database, DM->empresa(), id)); });
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &TCotacaoForm::incluir);
    // The unit field is not part of the entry row, so it has to be listed here for the shortcut to
    // work while the cursor is in it.
    aoCtrlEnter({entrada_->campoCodigo(), entrada_->campoDescricao(), entrada_->campoQtde(), un_}, [this] { incluir(); });
    aoEnter(barras_, [this] { porBarras(); });
    aoEnter(codForne_, [this] { localizarFornecedor(); });
    aoEnter(nomeForne_, [this] { localizarFornecedor(); });
    connect(localizar, &QPushButton::clicked, this, &TCotacaoForm::localizarProduto);
    connect(retirar, &QPushButton::clicked, this, &TCotacaoForm::retirar);
    connect(localizarF, &QPushButton::clicked, this, &TCotacaoForm::localizarFornecedor);
    connect(incluirF, &QPushButton::clicked, this, &TCotacaoForm::incluirFornecedor);
    connect(retirarF, &QPushButton::clicked, this, &TCotacaoForm::retirarFornecedor);
    connect(gravar, &QPushButton::clicked, this, &TCotacaoForm::gravar);
    // Closing this way gives a rejected dialog, and abre_cotacao then returns an invalid id.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 640);
}

// Shows a copy of the given quotation. The supplier list is filled before poe, because the combo
// can only select an id it already holds.
void TCotacaoForm::abre(const cotacao::Cotacao& c)
{
    c_ = c;
    auto* forne = controle<QComboBox>("IDFORNECEDOR");
    forne->clear();
    // The first entry is blank with an invalid value; leCabecalho reads it as no supplier.
    forne->addItem(QString(), QVariant());
    for (const cotacao::FornecedorLista& f : cotacao::fornecedores(DM->Database, DM->empresa()))
        forne->addItem(f.razao, f.id);
    entrada_->setItens(compras::itens_produtos(DM->Database, DM->empresa()));
    // Set from the document just stored in c_, so a new quotation opens as an insertion and a
    // saved one as an edit.
    setEstado(c_.novo() ? Estado::Inserindo : Estado::Editando);
    poe(c_.cab);
    // The employee field is not in kCabecalho, so poe does not reach it and it is filled here. A
    // null id becomes an empty text, not "0".
    const QVariant idf = c_.cab.value(S("IDFUNCIONARIO"));
    funcionario_->setEscolha({idf.isNull() ? QString() : idf.toString(), c_.cab.value(S("FUNCIONARIO")).toString(), {}});
    mostraItens();
    mostraFornecedores();
}

// Rebuilds the grid from c_.itens in the same order, which lets retirar use the grid's current row
// as an index. Any change to the items must be followed by this call, or the two would no longer
// agree.
void TCotacaoForm::mostraItens()
{
    std::vector<QVariantMap> l;
    for (const documentos::Linha& i : c_.itens)
        l.push_back({{S("NPROD"), i.codigo}, {S("DESCRICAO"), i.descricao}, {S("UN"), i.un}, {S("QTDE"), coluna(i.qtde)}});
    itens_->setLinhas(std::move(l));
}

void TCotacaoForm::mostraFornecedores()
{
    std::vector<QVariantMap> l;
    for (const cotacao::Participante& p : c_.fornecedores)
        l.push_back({{S("CODFORNECEDOR"), p.cod}, {S("FORNECEDOR"), p.fornecedor}, {S("CONDICOES"), p.condicoes},
                     {S("PRAZOENTREGA"), p.prazo}});
    fornecedores_->setLinhas(std::move(l));
}

// Fills the entry from a product that was found. When none was, the description and unit are
// cleared but the typed code stays, so the user can correct it; leaving the old description would
// pair it with the wrong code.
void TCotacaoForm::produtoNaEntrada(const std::optional<cotacao::Produto>& p)
{
    if (p) {
        entrada_->setCodigo(p->nprod);
        entrada_->setDescricao(p->descricao);
        un_->setText(p->un.left(3));
    } else {
        entrada_->setDescricao(QString());
        un_->clear();
    }
}

void TCotacaoForm::incluir()
{
    // The item is put together from what the fields show, without reading the product again, so a
    // unit changed by hand is the one that goes in.
    const cotacao::Produto p{entrada_->codigo().trimmed(), entrada_->descricao(), un_->text().trimmed()};
    // A negative result means the item was not included; the fields keep their text so it can be
    // corrected.
    if (cotacao::inclui(c_, p, entrada_->valores().qtde) < 0)
        return;
    entrada_->limpa();
    un_->clear();
    mostraItens();
}

// Handles a scanned or typed barcode, with an optional quantity in front. It goes straight into
// the items without passing through the entry row, so several codes can be read one after another.
void TCotacaoForm::porBarras()
{
    const QString texto = barras_->text();
    const auto l = cotacao::le_barras(texto);
    // Tested before the product is searched: a quantity that cannot be read stops here, with the
    // text left as typed.
    if (!l) {
        ui::mensagem(S("A quantidade antes do \"*\" não é um número."), S("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    const auto p = cotacao::produto_por_barras(DM->Database, DM->empresa(), l->codigo);
    if (!p)
        ui::mensagem(S("Produto não localizado."), S("ATENÇÃO"), ui::Icon::Warning);
    else if (cotacao::inclui(c_, *p, l->qtde) >= 0)
        mostraItens();
    // The text is left selected, so the next scan replaces it instead of being added to its end.
    // This happens for a product not found as well.
    barras_->selectAll();
}

void TCotacaoForm::retirar()
{
    const int k = itens_->linhaAtual();
    // With no row selected, or a row outside the items, there is nothing to take out; the test
    // also guards the index used below.
    if (k < 0 || k >= int(c_.itens.size()))
        return;
    // The prompt starts with the line's whole quantity, and the same variable brings back what the
    // user typed. Cancelling leaves the item untouched.
    QString qtde = c_.itens[size_t(k)].qtde.curto();
    if (!ui::textoEntrada(this, S("Retirar produto"), S("Digite a qtde a retirar da cotação: "), qtde))
        return;
    const auto q = Decimal::le(qtde);
    if (!q) {
        ui::mensagem(S("Quantidade inválida."), S("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    // retira answers with the reason for a refusal, or an empty text when it went through; the
    // grid is redrawn only in the second case.
    if (const QString recusa = cotacao::retira(c_, k, *q); !recusa.isEmpty()) {
        ui::mensagem(recusa, S("ATENÇÃO"), ui::Icon::Warning);
        return;
    }
    mostraItens();
}

void TCotacaoForm::localizarProduto()
{
    ProdutoEscolhidoCotacao r;
    busca_produto(&r, S("cotacao"), QString(), this);
    if (r.id.isValid())
        produtoNaEntrada(cotacao::produto_por_id(DM->Database, DM->empresa(), r.id));
}

void TCotacaoForm::localizarFornecedor()
{
    FornecedorEscolhido e;
    busca_fornecedor(&e, QString(), this);
    // No name means the search ended without a choice; the fields keep what they had.
    if (e.razao.isEmpty())
        return;
    codForne_->setText(e.cod);
    nomeForne_->setText(e.razao);
}

void TCotacaoForm::incluirFornecedor()
{
    // When the supplier is not accepted the two fields keep their text, and the grid needs no
    // redraw.
    if (!cotacao::inclui_fornecedor(c_, codForne_->text(), nomeForne_->text()))
        return;
    codForne_->clear();
    nomeForne_->clear();
    mostraFornecedores();
}

void TCotacaoForm::retirarFornecedor()
{
    const int k = fornecedores_->linhaAtual();
    if (k < 0 || k >= int(c_.fornecedores.size()))
        return;
    // The rows after this one move up by one in c_, so the grid must be redrawn before alterada
    // can be used with its row numbers again. The terms typed for the other suppliers survive, as
    // they are already in c_.
    c_.fornecedores.erase(c_.fornecedores.begin() + k);
    mostraFornecedores();
}

// Brings the header controls into c_.cab, and returns false when the fields or the employee code
// are not accepted. By then c_.cab may be partly updated, which does no harm to the flow because
// gravar stops and the next attempt reads everything again.
bool TCotacaoForm::leCabecalho()
{
    if (!le(c_.cab))
        return false;
    // the supplier shown, its code and name with it
    auto* forne = controle<QComboBox>("IDFORNECEDOR");
    // Cleared first, so that choosing the blank entry does not leave the previous supplier's code
    // and name beside an empty id.
    c_.cab[S("CODFORNECEDOR")] = QVariant();
    c_.cab[S("FORNECEDOR")] = QVariant();
    if (forne->currentData().isValid())
        for (const cotacao::FornecedorLista& f : cotacao::fornecedores(DM->Database, DM->empresa()))
            if (f.id == forne->currentData()) {
                c_.cab[S("CODFORNECEDOR")] = f.cod;
                c_.cab[S("FORNECEDOR")] = f.razao;
            }
    // a code retyped without Enter names its own employee, never the one shown before
    if (!funcionario_->confirmaAlterado())
        return false;
    // An empty or non-numeric code converts to 0, and 0 is stored as null: no employee.
    const qlonglong idf = funcionario_->textoCodigo().toLongLong();
    c_.cab[S("IDFUNCIONARIO")] = idf ? QVariant(idf) : QVariant();
    c_.cab[S("FUNCIONARIO")] = funcionario_->textoNome().isEmpty() ? QVariant() : QVariant(funcionario_->textoNome());
    return true;
}

// Reads the header, saves, and closes the dialog only when the save succeeded. On any failure the
// window stays open with the user's data still in it.
bool TCotacaoForm::gravar()
{
    if (!leCabecalho())
        return false;
    const bool ok = gravaDocumento([this] { cotacao::grava(DM->Database, DM->empresa(), c_); });
    if (ok) {
        poe(c_.cab);
        accept();
    }
    return ok;
}

// Opens a quotation for editing, or a new one when the id is invalid. Returns the saved
// quotation's id, or an invalid value when the record is gone or the dialog was not accepted, so
// the caller can test isValid to know whether to refresh.
QVariant abre_cotacao(const QVariant& idcotacao, QWidget* parent)
{
    cotacao::Cotacao c = cotacao::nova(QDate::currentDate());
    if (idcotacao.isValid()) {
        // Loaded before the form exists, so a record that has been removed gives a message and no
        // window.
        const auto lida = cotacao::le(DM->Database, idcotacao);
        if (!lida) {
            ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
            return {};
        }
        c = *lida;
    }
    TCotacaoForm f(parent);
    f.abre(c);
    // gravar accepts the dialog only after a successful save, so getting past this test means the
    // quotation was stored.
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.cotacao().idcotacao;
}
