#include "stock/compras/ComprasForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "core/documentos/validacao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "stock/lotes/abre_lote.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::coluna;
using documentos::decimal;
using documentos::Linha;
using money::Decimal;
using namespace compras;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QVariant nulo_se_vazio(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant data_ou_nulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens, bool editavel = false)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->setEditable(editavel);
    return c;
}

void poe_itens(QComboBox* c, const std::vector<std::pair<QString, QVariant>>& itens)
{
    c->clear();
    c->addItem(QString(), QVariant());
    for (const auto& [texto, id] : itens)
        c->addItem(texto, id);
}

void escolhe_id(QComboBox* c, const QVariant& id)
{
    const int i = id.isNull() ? 0 : c->findData(id);
    c->setCurrentIndex(i < 0 ? 0 : i);
}

void escolhe_texto(QComboBox* c, const QString& t)
{
    const int i = c->findText(t);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(t);
    else
        c->setCurrentIndex(-1);
}

class FuncionarioEscolhido : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

class FornecedorEscolhido : public RecebeFornecedor
{
public:
    void recebe_fornecedor(const QString& cod, const QString& razao) override { escolha = ui::Escolha{cod, razao, {}}; }
    std::optional<ui::Escolha> escolha;
};

ui::CampoBusca* campo_fornecedor(const QString& prefixo, QWidget* pai)
{
    auto* f = new ui::CampoBusca(prefixo, false, pai);
    f->resolve = [](const QString& cod) -> std::optional<ui::Escolha> {
        const auto r = fornecedor_por_codigo(DM->Database, DM->empresa(), cod);
        if (!r)
            return std::nullopt;
        return ui::Escolha{r->cod, r->razao, {{S("IDFORNECEDOR"), r->id}}};
    };
    f->busca = [f]() -> std::optional<ui::Escolha> {
        FornecedorEscolhido e;
        busca_fornecedor(&e, QString(), f->window());
        if (!e.escolha)
            return std::nullopt;
        const auto r = fornecedor_por_codigo(DM->Database, DM->empresa(), e.escolha->codigo);
        if (r)
            e.escolha->linha[S("IDFORNECEDOR")] = r->id;
        return e.escolha;
    };
    return f;
}

const std::vector<ui::ColunaEditavel> colunas_itens(int casas)
{
    return {{S("CODFORNE"), S("Código do Fornecedor"), 110, -1, false},
            {S("NPROD"), S(" Código"), 80, -1, false},
            {S("DESCRICAO"), S("Descrição"), 260, -1, false},
            {S("UN"), S("Unidade Compra"), 60, -1, false},
            {S("QTDE"), S("Qtde Compra"), 80, 3, true},
            {S("VALORPROD"), S("Valor de Compra"), 95, casas, true},
            {S("VALORTOTAL"), S("Valor Total"), 90, 2, false},
            {S("UNENT"), S("Unidade Estoque"), 60, -1, false},
            {S("QTDEENT"), S("Qtde Entrada"), 80, 3, false},
            {S("IPI"), S("Vlr. IPI"), 70, 2, false},
            {S("ICMSST"), S("Vlr. ICMS ST"), 80, 2, false},
            {S("OBS"), S("Obs"), 150, -1, true}};
}

QVariantMap mapa_item(const Linha& i)
{
    return {{S("CODFORNE"), i.codforne},      {S("NPROD"), i.codigo},
            {S("DESCRICAO"), i.descricao},    {S("UN"), i.un},
            {S("QTDE"), coluna(i.qtde)},      {S("VALORPROD"), coluna(i.valor)},
            {S("VALORTOTAL"), coluna(i.total)}, {S("UNENT"), i.unent},
            {S("QTDEENT"), coluna(i.qtdeent)}, {S("IPI"), coluna(i.ipi)},
            {S("ICMSST"), coluna(i.icmsst)},  {S("OBS"), i.obs}};
}

struct CampoTotal
{
    const char* coluna;
    const char* rotulo;
    Decimal documentos::Totais::*campo;
    bool editavel;
};
const std::vector<CampoTotal>& campos_totais()
{
    static const std::vector<CampoTotal> c = {
        {"VLPROD", "Total Produtos ......:", &documentos::Totais::prod, false},
        {"DESCONTO", "Desconto ............:", &documentos::Totais::desc, true},
        {"ICMSST", "ICMS ST .............:", &documentos::Totais::icmsst, true},
        {"IPI", "IPI .................:", &documentos::Totais::ipi, true},
        {"VLFRETE", "Frete ...............:", &documentos::Totais::frete, true},
        {"VLSEGURO", "Seguro ..............:", &documentos::Totais::seguro, true},
        {"VLOUTRO", "Outras Despesas .....:", &documentos::Totais::outros, true},
        {"VLII", "Imposto de Importação:", &documentos::Totais::ii, true},
        {"VLTOTAL", "Total ...............:", &documentos::Totais::total, false}};
    return c;
}

} // namespace

// The product picker's single pick: "Localizar" fills the entry row, "Associar a um Produto"
// links the selected line.
class TComprasForm::Receptor : public RecebeProdutoEscolhido
{
public:
    explicit Receptor(TComprasForm& f) : f_(f) {}
    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& busca) override
    {
        if (busca.origem == S("compras_associar")) {
            const int l = f_.grade_->linhaAtual();
            try {
                associa_produto(DM->Database, DM->empresa(), f_.c_, l, p.idproduto);
            } catch (const db::Error& e) {
                ui::erro(e.message());
            }
            f_.mostra();
            return;
        }
        f_.entradaProduto(produto_por_id(DM->Database, DM->empresa(), p.idproduto));
    }

private:
    TComprasForm& f_;
};

TComprasForm::TComprasForm(QWidget* parent) : ui::EditorDocumento(parent)
{
    setObjectName(S("TComprasForm"));
    setWindowTitle(S(":: Pedido de Compra"));
    casas_ = config::casas_decimais_produto();
    if (casas_ < 0 || casas_ > 6)
        casas_ = 2;
    monta();
    c_ = nova_compra(QDate::currentDate());
}

TComprasForm::~TComprasForm() = default;

void TComprasForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    const auto botao = [this](const QString& texto, const char* nome, QWidget* pai = nullptr) {
        auto* b = new QPushButton(texto, pai ? pai : this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    const auto linha = [](QWidget* pai, const char* nome, int max) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(max);
        return e;
    };
    const auto data = [](QWidget* pai, const char* nome) {
        auto* d = new ui::DateEdit(pai);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };

    // header
    auto* cab = new QGroupBox(this);
    auto* g = new QGridLayout(cab);
    lbNumero_ = new QLabel(cab);
    lbNumero_->setObjectName(S("NCOMPRA"));
    lbNumero_->setStyleSheet(S("font-weight: bold"));
    edData_ = data(cab, "DATAPEDIDO");
    cbCentro_ = lista(cab, "CENTROCUSTO", {}, true);
    comprador_ = new ui::CampoBusca(S("comprador"), false, cab);
    comprador_->resolve = [](const QString& id) -> std::optional<ui::Escolha> {
        bool ok = false;
        const qlonglong n = id.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        const auto nome = compras::comprador(DM->Database, DM->empresa(), n);
        if (!nome)
            return std::nullopt;
        return ui::Escolha{QString::number(n), *nome, {}};
    };
    comprador_->busca = [this]() -> std::optional<ui::Escolha> {
        FuncionarioEscolhido e;
        busca_funcionario(&e, 1, false, S("compra"), this);
        return e.escolha;
    };
    cbPlano_ = lista(cab, "IDPLANODECONTA", {});
    fornecedor_ = campo_fornecedor(S("fornecedor"), cab);
    cbTransp_ = lista(cab, "IDTRANSPORTADORA", {});
    edNf_ = linha(cab, "NFENTRADA", 10);
    edSerie_ = linha(cab, "NFSERIE", 5);
    edModelo_ = linha(cab, "NFMODELO", 5);
    edNfData_ = data(cab, "NFDATA");
    edDataCompra_ = data(cab, "DATACOMPRA");
    lbStatus_ = new QLabel(cab);
    lbStatus_->setObjectName(S("SITUACAO"));
    lbEntrega_ = new QLabel(cab);
    lbEntrega_->setObjectName(S("DATAENTREGA"));
    cbFretePor_ = lista(cab, "FRETEPORCONTA", {S("Destinatário"), S("Emitente"), S("Terceiros"), S("Sem Frete")});
    cbFormaPedido_ = lista(cab, "FORMAPAGTO", {S("Pessoalmente"), S("E-mail"), S("Fax"), S("Telefone"), S("Site"), S("Outro")});

    g->addWidget(new QLabel(S("Número:"), cab), 0, 0);
    g->addWidget(lbNumero_, 0, 1);
    g->addWidget(new QLabel(S("Data do Pedido:"), cab), 0, 2);
    g->addWidget(edData_, 0, 3);
    g->addWidget(new QLabel(S("Centro de Custo:"), cab), 0, 4);
    g->addWidget(cbCentro_, 0, 5);
    g->addWidget(new QLabel(S("Status:"), cab), 0, 6);
    g->addWidget(lbStatus_, 0, 7);
    g->addWidget(new QLabel(S("Fornecedor:"), cab), 1, 0);
    g->addWidget(fornecedor_, 1, 1, 1, 3);
    g->addWidget(new QLabel(S("Comprador:"), cab), 1, 4);
    g->addWidget(comprador_, 1, 5);
    g->addWidget(new QLabel(S("Entrega:"), cab), 1, 6);
    g->addWidget(lbEntrega_, 1, 7);
    g->addWidget(new QLabel(S("Plano de Conta:"), cab), 2, 0);
    g->addWidget(cbPlano_, 2, 1, 1, 3);
    g->addWidget(new QLabel(S("Transportador:"), cab), 2, 4);
    g->addWidget(cbTransp_, 2, 5);
    g->addWidget(new QLabel(S("Frete por conta:"), cab), 2, 6);
    g->addWidget(cbFretePor_, 2, 7);
    auto* nf = new QHBoxLayout;
    nf->addWidget(edNf_);
    nf->addWidget(new QLabel(S("Serie:"), cab));
    nf->addWidget(edSerie_);
    nf->addWidget(new QLabel(S("Modelo:"), cab));
    nf->addWidget(edModelo_);
    g->addWidget(new QLabel(S("Nota Fiscal:"), cab), 3, 0);
    g->addLayout(nf, 3, 1, 1, 3);
    auto* datas = new QHBoxLayout;
    datas->addWidget(new QLabel(S("Data Emissão NF:"), cab));
    datas->addWidget(edNfData_);
    datas->addWidget(new QLabel(S("Data da Compra:"), cab));
    datas->addWidget(edDataCompra_);
    g->addLayout(datas, 3, 4, 1, 2);
    g->addWidget(new QLabel(S("Forma Pedido:"), cab), 3, 6);
    g->addWidget(cbFormaPedido_, 3, 7);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
    raiz->addWidget(cab);

    abas_ = new QTabWidget(this);
    abas_->setObjectName(S("abas"));

    // "Itens"
    auto* itens = new QWidget(abas_);
    auto* vi = new QVBoxLayout(itens);
    ui::LinhaEntrada::Opcoes op;
    op.casasValor = casas_;
    op.desconto = false;
    entrada_ = new ui::LinhaEntrada(S("entrada"), op, itens);
    entrada_->campoObs()->hide();
    for (QLabel* l : entrada_->findChildren<QLabel*>())
        if (l->text().startsWith(S("Observa")))
            l->hide();
    entrada_->botaoIncluir()->setText(S("Incluir [ctrl + enter]"));
    entrada_->recalcula = [](ui::LinhaEntrada::Campo c, ui::LinhaEntrada::Valores& v) {
        if (c == ui::LinhaEntrada::Campo::Qtde || c == ui::LinhaEntrada::Campo::Valor)
            v.total = v.qtde * v.valor;
        else if (!v.qtde.zero()) // "Valor" from "Valor Total" needs a quantity
            v.valor = v.total / v.qtde;
    };
    edCodForne_ = linha(itens, "entrada_codforne", 30);
    edIpi_ = new ui::MoneyEdit(itens);
    edIpi_->setObjectName(S("entrada_ipi"));
    edSt_ = new ui::MoneyEdit(itens);
    edSt_->setObjectName(S("entrada_icmsst"));
    auto* extra = new QHBoxLayout;
    extra->addWidget(new QLabel(S("por Cód. Fornecedor:"), itens));
    extra->addWidget(edCodForne_);
    extra->addWidget(new QLabel(S("IPI:"), itens));
    extra->addWidget(edIpi_);
    extra->addWidget(new QLabel(S("ICMS ST:"), itens));
    extra->addWidget(edSt_);
    extra->addStretch();
    btRetirar_ = botao(S("Retirar"), "bt_retirar", itens);
    btLocalizar_ = botao(S("Localizar"), "bt_localizar", itens);
    btCadastrar_ = botao(S("Cadastrar Produto"), "bt_cadastrar_produto", itens);
    btEditar_ = botao(S("Editar"), "bt_editar_produto", itens);
    btLote_ = botao(S("Lote"), "bt_lote", itens);
    for (QWidget* w : {btRetirar_, btLocalizar_, btCadastrar_, btEditar_, btLote_})
        extra->addWidget(w);
    vi->addWidget(entrada_);
    vi->addLayout(extra);
    grade_ = new ui::GradeEditavel(colunas_itens(casas_), itens);
    grade_->setObjectName(S("grade_itens"));
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_ = new QMenu(grade_);
    popup_->addAction(S("Cadastrar Produto"), this, &TComprasForm::cadastrarProdutoLinha)->setObjectName(S("popup_cadastrar"));
    popup_->addAction(S("Associar a um Produto"), this, &TComprasForm::associarProdutoLinha)->setObjectName(S("popup_associar"));
    connect(grade_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        popup_->popup(grade_->viewport()->mapToGlobal(p));
    });
    vi->addWidget(grade_, 1);

    // the selected line's conversion and cost panel
    auto* pc = new QGroupBox(itens);
    pc->setObjectName(S("painel_custos"));
    auto* gp = new QGridLayout(pc);
    struct Campo
    {
        const char* coluna;
        const char* rotulo;
        int casas; // -1 text
        bool editavel;
    };
    const std::vector<Campo> campos = {{"FATCONVERSAO", "Fator de Conversão:", 3, true},
                                       {"UN", "Unidade Compra:", -1, true},
                                       {"UNENT", "Unidade Estoque:", -1, true},
                                       {"VALORPROD", "Vlr. Unitário de Compra:", casas_, false},
                                       {"VALORPRODUNENT", "Vlr. Unitário de Estoque:", casas_, false},
                                       {"ICMSST", "ICMS ST:", 2, true},
                                       {"IPI", "IPI:", 2, true},
                                       {"FRETE", "Frete:", 2, true},
                                       {"SEGURO", "Seguro:", 2, true},
                                       {"OUTROS", "Outros:", 2, true},
                                       {"II", "II:", 2, true},
                                       {"VALORTOTAL", "Vlr. Total de Compra:", 2, false},
                                       {"CUSTOTOTAL", "Total de Custo (Valor + ST + IPI + Frete + Seguro + Outros + II):", 2, false},
                                       {"CUSTOUN", "Vlr. Unitário de Custo:", casas_, false}};
    int k = 0;
    for (const Campo& c : campos) {
        QWidget* w;
        if (c.casas < 0) {
            auto* e = new QLineEdit(pc);
            e->setMaxLength(3);
            w = e;
        } else {
            auto* m = new ui::MoneyEdit(pc, c.casas);
            m->setDecimaisMaximas(c.editavel ? 6 : c.casas);
            w = m;
        }
        w->setObjectName(S("painel_") + QString::fromLatin1(c.coluna));
        w->setProperty("editavel", c.editavel);
        w->setEnabled(false);
        painel_[QString::fromLatin1(c.coluna)] = w;
        const int linhaP = k / 4, col = (k % 4) * 2;
        if (QByteArray(c.coluna) == "CUSTOTOTAL") {
            gp->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pc), 4, 0, 1, 3);
            gp->addWidget(w, 4, 3);
        } else if (QByteArray(c.coluna) == "CUSTOUN") {
            gp->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pc), 4, 4);
            gp->addWidget(w, 4, 5);
        } else {
            gp->addWidget(new QLabel(QString::fromUtf8(c.rotulo), pc), linhaP, col);
            gp->addWidget(w, linhaP, col + 1);
        }
        ++k;
    }
    btCustoEditar_ = botao(S("Alterar Custos"), "bt_custo_editar", pc);
    btCustoGravar_ = botao(S("Gravar Custos"), "bt_custo_gravar", pc);
    btCustoGravar_->setEnabled(false);
    gp->addWidget(btCustoEditar_, 4, 6);
    gp->addWidget(btCustoGravar_, 4, 7);
    vi->addWidget(pc);
    abas_->addTab(itens, S("Itens"));

    // "Observações"
    edObs_ = new QPlainTextEdit(abas_);
    edObs_->setObjectName(S("OBS"));
    abas_->addTab(edObs_, S("Observações"));

    // "Totais / Formas de Pagamento"
    auto* tot = new QWidget(abas_);
    auto* ht = new QHBoxLayout(tot);
    totais_ = new ui::BlocoTotais(QString(), tot);
    totais_->setVertical(true);
    totais_->setFlat(true);
    auto* gt = totais_->grade();
    int r = 0;
    for (const CampoTotal& c : campos_totais()) {
        const QString col = QString::fromLatin1(c.coluna);
        auto* m = totais_->adiciona(S("tot_") + col, QString::fromUtf8(c.rotulo), c.editavel);
        m->setFocusPolicy(Qt::StrongFocus);
        gt->itemAtPosition(r, 0)->widget()->setStyleSheet(S("font-family: monospace"));
        connect(m, &QLineEdit::editingFinished, this, [this, col] { totalDigitado(col); });
        const std::map<QString, Encargo> enc = {{S("ICMSST"), Encargo::IcmsSt}, {S("IPI"), Encargo::Ipi},
                                                {S("VLFRETE"), Encargo::Frete},  {S("VLSEGURO"), Encargo::Seguro},
                                                {S("VLOUTRO"), Encargo::Outros}};
        if (const auto it = enc.find(col); it != enc.end()) {
            auto* b = botao(S("Rateio nos Produtos"), ("bt_rateio_" + col.toLower().toLatin1()).constData(), tot);
            const Encargo e = it->second;
            connect(b, &QPushButton::clicked, this, [this, e] { rateio(e); });
            rateios_[e] = b;
            gt->addWidget(b, r, 2);
        }
        ++r;
    }
    btRecalcular2_ = botao(S("Recalcular"), "bt_recalcular_totais", tot);
    gt->addWidget(btRecalcular2_, r++, 1);
    cbFreteInc_ = lista(tot, "FRETEINC", {S("Sim"), S("Não")});
    gt->addWidget(new QLabel(S("Incluir Frete no Total da Compra:"), tot), r, 0);
    gt->addWidget(cbFreteInc_, r++, 1);
    gbFrete_ = new QGroupBox(S("Faturamento do Frete"), tot);
    gbFrete_->setObjectName(S("gb_frete"));
    auto* gf = new QGridLayout(gbFrete_);
    freteForne_ = campo_fornecedor(S("frete_fornecedor"), gbFrete_);
    edFreteVenc_ = data(gbFrete_, "FRETE_VENC");
    edFreteDoc_ = linha(gbFrete_, "FRETE_NDOC", 20);
    cbFretePlano_ = lista(gbFrete_, "FRETE_IDPLANODECONTA", {});
    gf->addWidget(new QLabel(S("Fornecedor:"), gbFrete_), 0, 0);
    gf->addWidget(freteForne_, 0, 1, 1, 3);
    gf->addWidget(new QLabel(S("Vencimento:"), gbFrete_), 1, 0);
    gf->addWidget(edFreteVenc_, 1, 1);
    gf->addWidget(new QLabel(S("Nº do Documento:"), gbFrete_), 1, 2);
    gf->addWidget(edFreteDoc_, 1, 3);
    gf->addWidget(new QLabel(S("Plano de Conta:"), gbFrete_), 2, 0);
    gf->addWidget(cbFretePlano_, 2, 1, 1, 3);
    gt->addWidget(gbFrete_, r++, 0, 1, 3);
    gt->setRowStretch(r, 1);
    ht->addWidget(totais_);

    auto* vp = new QVBoxLayout;
    edCondicoes_ = linha(tot, "CONDICOES", 50);
    auto* hc = new QHBoxLayout;
    hc->addWidget(new QLabel(S("Condições de Pagto:"), tot));
    hc->addWidget(edCondicoes_, 1);
    vp->addLayout(hc);
    parcelas_ = new ui::GradeEditavel({{S("NUMERO"), S("Número"), 90, -1, true},
                                       {S("FORMAPAGTO"), S("Forma Pagto"), 140, -1, true},
                                       {S("VENCTO"), S("Vencimento"), 90, -1, true},
                                       {S("VALOR"), S("Valor"), 90, 2, true}},
                                      tot);
    parcelas_->setObjectName(S("grade_parcelas"));
    vp->addWidget(parcelas_, 1);
    vp->addWidget(new QLabel(S("* Seta para baixo para adicionar parcela."), tot));
    vp->addWidget(new QLabel(S("* Botão DELETE para deletar a parcela."), tot));
    auto* hb = new QHBoxLayout;
    btVista_ = botao(S("Gerar a Vista"), "bt_gerar_vista", tot);
    btPrazo_ = botao(S("Gerar a Prazo"), "bt_gerar_prazo", tot);
    hb->addWidget(btVista_);
    hb->addWidget(btPrazo_);
    lbTotalParc_ = new QLabel(tot);
    lbTotalParc_->setObjectName(S("lb_total_parcelamento"));
    hb->addStretch();
    hb->addWidget(new QLabel(S("Total Parcelamento:"), tot));
    hb->addWidget(lbTotalParc_);
    vp->addLayout(hb);
    gbParcelamento_ = new QGroupBox(S("Parcelamento"), tot);
    gbParcelamento_->setObjectName(S("gb_parcelamento"));
    auto* gpc = new QGridLayout(gbParcelamento_);
    spQtdeParc_ = new QSpinBox(gbParcelamento_);
    spQtdeParc_->setObjectName(S("qtde_parcelas"));
    spQtdeParc_->setRange(-999, 999);
    spQtdeParc_->setValue(1);
    edPrimeiro_ = data(gbParcelamento_, "primeiro_vencimento");
    spIntervalo_ = new QSpinBox(gbParcelamento_);
    spIntervalo_->setObjectName(S("intervalo"));
    spIntervalo_->setRange(0, 9999);
    spIntervalo_->setValue(30);
    btGerar_ = botao(S("Gerar"), "bt_gerar", gbParcelamento_);
    btCancelaParc_ = botao(S("Cancelar"), "bt_cancelar_parcelamento", gbParcelamento_);
    gpc->addWidget(new QLabel(S("Qtde de Parcelas:"), gbParcelamento_), 0, 0);
    gpc->addWidget(spQtdeParc_, 0, 1);
    gpc->addWidget(new QLabel(S("1º Vencimento:"), gbParcelamento_), 1, 0);
    gpc->addWidget(edPrimeiro_, 1, 1);
    gpc->addWidget(new QLabel(S("Intervaldo em dias:"), gbParcelamento_), 2, 0);
    gpc->addWidget(spIntervalo_, 2, 1);
    gpc->addWidget(btGerar_, 3, 0);
    gpc->addWidget(btCancelaParc_, 3, 1);
    gbParcelamento_->hide();
    vp->addWidget(gbParcelamento_);
    ht->addLayout(vp, 1);
    abas_->addTab(tot, S("Totais / Formas de Pagamento"));
    raiz->addWidget(abas_, 1);

    // bottom
    auto* baixo = new QHBoxLayout;
    auto* gbt = new QGroupBox(S("Totais"), this);
    auto* hg = new QHBoxLayout(gbt);
    lbTotalProd_ = new QLabel(gbt);
    lbTotalProd_->setObjectName(S("lb_total_produtos"));
    lbDesconto_ = new QLabel(gbt);
    lbDesconto_->setObjectName(S("lb_desconto"));
    lbTotal_ = new QLabel(gbt);
    lbTotal_->setObjectName(S("lb_total"));
    lbTotal_->setStyleSheet(S("font-weight: bold"));
    hg->addWidget(new QLabel(S("Total Produtos:"), gbt));
    hg->addWidget(lbTotalProd_);
    hg->addWidget(new QLabel(S("Desconto:"), gbt));
    hg->addWidget(lbDesconto_);
    hg->addWidget(new QLabel(S("Total:"), gbt));
    hg->addWidget(lbTotal_);
    baixo->addWidget(gbt, 1);
    btRecalcular_ = botao(S("Recalcular"), "bt_recalcular");
    btNf_ = botao(S("Informações da\r\nNF de Entrada"), "bt_nf_entrada");
    btNf_->setEnabled(false); // the fiscal entry dialog is not built yet
    btGravar_ = botao(S("Gravar"), "bt_gravar");
    btCancelar_ = botao(S("Cancelar"), "bt_cancelar");
    for (QWidget* w : {btRecalcular_, btNf_, btGravar_, btCancelar_})
        baixo->addWidget(w);
    raiz->addLayout(baixo);

    // behaviour
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this, &TComprasForm::produtoCodigo);
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, &TComprasForm::produtoDescricao);
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &TComprasForm::incluir);
    aoEnter(edCodForne_, [this] { produtoFornecedor(); });
    aoEnter(entrada_->campoCodigo(), [this] {
        if (entrada_->codigo().trimmed().isEmpty())
            localizarProduto();
        else
            produtoCodigo(entrada_->codigo());
    });
    QList<QWidget*> ctrl = entrada_->controles();
    for (QWidget* w : {static_cast<QWidget*>(edCodForne_), static_cast<QWidget*>(edIpi_), static_cast<QWidget*>(edSt_)})
        ctrl << w;
    for (QWidget* w : ctrl)
        aoCtrlEnter({w}, [this, w] {
            if (!entrada_->botaoIncluir()->isEnabled())
                return;
            incluir();
            if (w == entrada_->campoQtde())
                entrada_->campoCodigo()->setFocus();
        });
    connect(btRetirar_, &QPushButton::clicked, this, &TComprasForm::retirar);
    connect(btLocalizar_, &QPushButton::clicked, this, &TComprasForm::localizarProduto);
    connect(btCadastrar_, &QPushButton::clicked, this, [this] {
        if (negado(direitos::CAD_PROD_CAD)) {
            ui::mensagem(S("Sem permissão de acesso."), S("ERRO"), ui::Icon::Error);
            return;
        }
        abre_cadastro_produto(0, this, nullptr, S("compra"));
        entrada_->setItens(itens_produtos(DM->Database, DM->empresa()));
    });
    connect(btEditar_, &QPushButton::clicked, this, [this] {
        if (negado(direitos::CAD_PROD_ALT)) {
            ui::mensagem(S("Sem permissão de acesso."), S("ERRO"), ui::Icon::Error);
            return;
        }
        const auto p = produto_exato(DM->Database, DM->empresa(), entrada_->codigo().trimmed());
        if (p)
            abre_cadastro_produto(p->idproduto.toInt(), this);
    });
    connect(btLote_, &QPushButton::clicked, this, &TComprasForm::abreLote);
    grade_->alterada = [this](int l, const QString& campo) { linhaAlterada(l, campo); };
    grade_->aceita = [this](int l, const QString& campo, const QVariant& v) {
        if (campo == S("OBS"))
            return true;
        // a delivered order's lines keep their quantities and prices
        if (c_.situacao_lida == entregue || c_.situacao_lida == faturado || !v.isValid() || v.isNull())
            return false;
        Linha x = c_.itens.at(size_t(l));
        (campo == S("QTDE") ? x.qtde : x.valor) = decimal(v);
        x.total = x.qtde * x.valor;
        const QString erro = documentos::confere_linha(x);
        if (!erro.isEmpty())
            ui::aviso(erro); // the cell keeps its value
        return erro.isEmpty();
    };
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraPainel(); });
    connect(btCustoEditar_, &QPushButton::clicked, this, &TComprasForm::editaCustos);
    connect(btCustoGravar_, &QPushButton::clicked, this, &TComprasForm::gravaCustos);
    parcelas_->novaLinha = [] {
        return QVariantMap{{S("NUMERO"), QString()}, {S("FORMAPAGTO"), QString()}, {S("VENCTO"), QString()}, {S("VALOR"), 0.0}};
    };
    parcelas_->aceita = [](int, const QString& campo, const QVariant& v) {
        if (campo == S("VENCTO"))
            return v.toString().trimmed().isEmpty() || QDate::fromString(v.toString().trimmed(), S("dd/MM/yyyy")).isValid();
        if (campo == S("VALOR"))
            return v.isValid() && !v.isNull();
        return true;
    };
    parcelas_->alterada = [this](int l, const QString& campo) { parcelaAlterada(l, campo); };
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), parcelas_);
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] {
        const int l = parcelas_->linhaAtual();
        if (parcelas_->somenteLeitura() || l < 0 || l >= int(c_.parcelas.size()))
            return;
        c_.parcelas.erase(c_.parcelas.begin() + l);
        mostraParcelas();
    });
    connect(btVista_, &QPushButton::clicked, this, &TComprasForm::geraAVista);
    connect(btPrazo_, &QPushButton::clicked, this, [this] {
        recalcular();
        edPrimeiro_->setDate(QDate::currentDate());
        gbParcelamento_->show();
    });
    connect(btGerar_, &QPushButton::clicked, this, &TComprasForm::geraAPrazo);
    connect(btCancelaParc_, &QPushButton::clicked, gbParcelamento_, &QWidget::hide);
    connect(cbFreteInc_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (pondo_)
            return;
        c_.cab[S("FRETEINC")] = t;
        gbFrete_->setVisible(t == S("Não"));
        recalcular();
    });
    connect(btRecalcular_, &QPushButton::clicked, this, &TComprasForm::recalcular);
    connect(btRecalcular2_, &QPushButton::clicked, this, &TComprasForm::recalcular);
    connect(btGravar_, &QPushButton::clicked, this, &TComprasForm::gravar);
    connect(btCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    resize(1300, 740);
}

void TComprasForm::abre(const Compra& c)
{
    c_ = c;
    pondo_ = true;
    cbCentro_->clear();
    cbCentro_->addItems(centros_custo(DM->Database, DM->empresa()));
    poe_itens(cbPlano_, planos_despesa(DM->Database));
    poe_itens(cbFretePlano_, planos_despesa(DM->Database));
    poe_itens(cbTransp_, transportadoras(DM->Database, DM->empresa()));
    entrada_->setItens(itens_produtos(DM->Database, DM->empresa()));
    pondo_ = false;
    setEstado(c_.novo() ? Estado::Inserindo : Estado::Editando);
    pondo_ = true;
    mostraCabecalho(); // the header is shown once; the line actions leave what was typed
    pondo_ = false;
    mostra();
    aplicaEstado();
}

void TComprasForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    if (DM->ConfigQuery.isOpen() && DM->ConfigQuery.value(S("O_MAXIMIZA")).toString() == S("S"))
        showMaximized();
}

void TComprasForm::aplicaEstado()
{
    const QString s = c_.situacao_lida;
    const bool congelado = s == entregue || s == faturado;
    const bool faturada = s == faturado;
    for (QWidget* w : {static_cast<QWidget*>(entrada_->botaoIncluir()), static_cast<QWidget*>(btRetirar_),
                       static_cast<QWidget*>(btCadastrar_), static_cast<QWidget*>(btEditar_),
                       static_cast<QWidget*>(btLocalizar_), static_cast<QWidget*>(fornecedor_),
                       static_cast<QWidget*>(btCustoEditar_), static_cast<QWidget*>(rateios_[Encargo::Frete]),
                       static_cast<QWidget*>(rateios_[Encargo::Seguro]), static_cast<QWidget*>(rateios_[Encargo::Outros])})
        w->setEnabled(!congelado);
    parcelas_->setSomenteLeitura(faturada);
    for (QWidget* w : {btVista_, btPrazo_, btGravar_})
        w->setEnabled(!faturada);
    btLote_->setVisible(!(DM->ConfigQuery.isOpen() && DM->ConfigQuery.value(S("EST_LOTE")).toString() == S("N")));
    gbFrete_->setVisible(c_.texto("FRETEINC") == S("Não"));
}

void TComprasForm::mostra()
{
    pondo_ = true;
    mostraLinhas();
    mostraTotais();
    mostraParcelas();
    mostraPainel();
    pondo_ = false;
}

void TComprasForm::mostraCabecalho()
{
    const QVariantMap& h = c_.cab;
    lbNumero_->setText(c_.ncompra());
    edData_->setDate(h.value(S("DATAPEDIDO")).toDate());
    escolhe_texto(cbCentro_, h.value(S("CENTROCUSTO")).toString());
    const QVariant idc = h.value(S("IDCOMPRADOR"));
    comprador_->setEscolha({idc.isNull() ? QString() : idc.toString(), h.value(S("COMPRADOR")).toString(), {}});
    escolhe_id(cbPlano_, h.value(S("IDPLANODECONTA")));
    fornecedor_->setEscolha({h.value(S("CODFORNECEDOR")).toString(), h.value(S("FORNECEDOR")).toString(), {}});
    escolhe_id(cbTransp_, h.value(S("IDTRANSPORTADORA")));
    edNf_->setText(h.value(S("NFENTRADA")).toString());
    edSerie_->setText(h.value(S("NFSERIE")).toString());
    edModelo_->setText(h.value(S("NFMODELO")).toString());
    edNfData_->setDate(h.value(S("NFDATA")).toDate());
    edDataCompra_->setDate(h.value(S("DATACOMPRA")).toDate());
    lbStatus_->setText(c_.situacao());
    lbEntrega_->setText(h.value(S("DATAENTREGA")).toDate().toString(S("dd/MM/yyyy")));
    escolhe_texto(cbFretePor_, h.value(S("FRETEPORCONTA")).toString());
    escolhe_texto(cbFormaPedido_, h.value(S("FORMAPAGTO")).toString());
    edObs_->setPlainText(h.value(S("OBS")).toString());
    escolhe_texto(cbFreteInc_, c_.frete_no_total() ? S("Sim") : S("Não"));
    freteForne_->setEscolha({h.value(S("FRETE_CODFORNECEDOR")).toString(), h.value(S("FRETE_FORNECEDOR")).toString(), {}});
    edFreteVenc_->setDate(h.value(S("FRETE_VENC")).toDate());
    edFreteDoc_->setText(h.value(S("FRETE_NDOC")).toString());
    escolhe_id(cbFretePlano_, h.value(S("FRETE_IDPLANODECONTA")));
    edCondicoes_->setText(h.value(S("CONDICOES")).toString());
}

bool TComprasForm::leCabecalho()
{
    for (ui::DateEdit* d : {edData_, edNfData_, edDataCompra_, edFreteVenc_})
        if (!d->confere())
            return false;
    QVariantMap& h = c_.cab;
    h[S("DATAPEDIDO")] = data_ou_nulo(edData_->date());
    h[S("CENTROCUSTO")] = nulo_se_vazio(cbCentro_->currentText());
    bool ok = false;
    const qlonglong idc = comprador_->textoCodigo().toLongLong(&ok);
    h[S("IDCOMPRADOR")] = ok ? QVariant(idc) : QVariant();
    h[S("COMPRADOR")] = nulo_se_vazio(comprador_->textoNome());
    h[S("IDPLANODECONTA")] = cbPlano_->currentData();
    if (!cbPlano_->currentText().isEmpty())
        h[S("PLANODECONTA")] = cbPlano_->currentText();
    if (fornecedor_->isEnabled()) {
        h[S("CODFORNECEDOR")] = nulo_se_vazio(fornecedor_->textoCodigo());
        if (!fornecedor_->textoNome().isEmpty())
            h[S("FORNECEDOR")] = fornecedor_->textoNome();
        const auto f = fornecedor_por_codigo(DM->Database, DM->empresa(), fornecedor_->textoCodigo());
        h[S("IDFORNECEDOR")] = f ? f->id : QVariant();
    }
    h[S("IDTRANSPORTADORA")] = cbTransp_->currentData();
    if (!cbTransp_->currentText().isEmpty())
        h[S("TRANSPORTADORA")] = cbTransp_->currentText();
    h[S("NFENTRADA")] = nulo_se_vazio(edNf_->text());
    h[S("NFSERIE")] = nulo_se_vazio(edSerie_->text());
    h[S("NFMODELO")] = nulo_se_vazio(edModelo_->text());
    h[S("NFDATA")] = data_ou_nulo(edNfData_->date());
    h[S("DATACOMPRA")] = data_ou_nulo(edDataCompra_->date());
    h[S("FRETEPORCONTA")] = nulo_se_vazio(cbFretePor_->currentText());
    h[S("FORMAPAGTO")] = nulo_se_vazio(cbFormaPedido_->currentText());
    h[S("OBS")] = nulo_se_vazio(edObs_->toPlainText().left(2000));
    h[S("FRETEINC")] = cbFreteInc_->currentText();
    h[S("FRETE_CODFORNECEDOR")] = nulo_se_vazio(freteForne_->textoCodigo());
    if (!freteForne_->textoNome().isEmpty())
        h[S("FRETE_FORNECEDOR")] = freteForne_->textoNome();
    const auto ff = fornecedor_por_codigo(DM->Database, DM->empresa(), freteForne_->textoCodigo());
    h[S("FRETE_IDFORNECEDOR")] = ff ? ff->id : QVariant();
    h[S("FRETE_VENC")] = data_ou_nulo(edFreteVenc_->date());
    h[S("FRETE_NDOC")] = nulo_se_vazio(edFreteDoc_->text());
    h[S("FRETE_IDPLANODECONTA")] = cbFretePlano_->currentData();
    if (!cbFretePlano_->currentText().isEmpty())
        h[S("FRETE_PLANODECONTA")] = cbFretePlano_->currentText();
    h[S("CONDICOES")] = nulo_se_vazio(edCondicoes_->text());
    return true;
}

void TComprasForm::mostraLinhas()
{
    const int atual = grade_->linhaAtual();
    std::vector<QVariantMap> l;
    for (const Linha& i : c_.itens)
        l.push_back(mapa_item(i));
    grade_->setLinhas(std::move(l));
    if (atual >= 0 && atual < int(c_.itens.size()))
        grade_->setCurrentIndex(grade_->model()->index(atual, 0));
}

void TComprasForm::mostraTotais()
{
    for (const CampoTotal& t : campos_totais())
        totais_->setValor(S("tot_") + QString::fromLatin1(t.coluna), c_.totais.*(t.campo));
    lbTotalProd_->setText(c_.totais.prod.texto(2));
    lbDesconto_->setText(c_.totais.desc.texto(2));
    lbTotal_->setText(c_.totais.total.texto(2));
}

void TComprasForm::mostraParcelas()
{
    std::vector<QVariantMap> l;
    for (const documentos::Parcela& p : c_.parcelas)
        l.push_back({{S("NUMERO"), p.parcela},
                     {S("FORMAPAGTO"), p.forma},
                     {S("VENCTO"), p.vencto.toString(S("dd/MM/yyyy"))},
                     {S("VALOR"), p.valor.reais()}});
    parcelas_->setLinhas(std::move(l));
    lbTotalParc_->setText(soma_parcelas(c_).texto());
}

void TComprasForm::mostraPainel()
{
    const int l = grade_->linhaAtual();
    const bool tem = l >= 0 && l < int(c_.itens.size());
    const Linha vazio;
    const Linha& i = tem ? c_.itens[size_t(l)] : vazio;
    const std::map<QString, QVariant> v = {
        {S("FATCONVERSAO"), coluna(i.fator)},   {S("UN"), i.un},
        {S("UNENT"), i.unent},                  {S("VALORPROD"), coluna(i.valor)},
        {S("VALORPRODUNENT"), coluna(i.valorunent)}, {S("ICMSST"), coluna(i.icmsst)},
        {S("IPI"), coluna(i.ipi)},              {S("FRETE"), coluna(i.frete)},
        {S("SEGURO"), coluna(i.seguro)},        {S("OUTROS"), coluna(i.outros)},
        {S("II"), coluna(i.ii)},                {S("VALORTOTAL"), coluna(i.total)},
        {S("CUSTOTOTAL"), coluna(i.custototal)}, {S("CUSTOUN"), coluna(i.custoun)}};
    for (const auto& [col, w] : painel_) {
        const QVariant x = v.at(col);
        if (auto* m = qobject_cast<ui::MoneyEdit*>(w)) {
            if (!tem || x.isNull())
                m->setValue(QVariant());
            else if (col == S("FATCONVERSAO"))
                m->setDecimal(*i.fator);
            else
                m->setValue(x);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(x.toString());
        }
    }
}

void TComprasForm::entradaProduto(const std::optional<ProdutoCompra>& p, const std::optional<Decimal>& valor)
{
    ui::LinhaEntrada::Valores v = entrada_->valores();
    if (p) {
        entrada_->setCodigo(p->nprod);
        entrada_->setDescricao(p->descricao);
        v.valor = valor ? *valor : p->precocompra2;
        if (!valor)
            edCodForne_->setText(codigo_fornecedor(DM->Database, DM->empresa(), c_.texto("CODFORNECEDOR"), p->nprod));
    } else {
        entrada_->setDescricao(QString());
        edCodForne_->clear();
        v.valor = Decimal();
    }
    v.total = v.qtde * v.valor;
    entrada_->setValores(v);
}

void TComprasForm::produtoCodigo(const QString& codigo)
{
    entradaProduto(produto_por_codigo(DM->Database, DM->empresa(), codigo));
}

void TComprasForm::produtoDescricao(const QVariant& id)
{
    if (id.isValid())
        entradaProduto(produto_por_id(DM->Database, DM->empresa(), id));
}

void TComprasForm::produtoFornecedor()
{
    const QString cf = edCodForne_->text().trimmed();
    if (cf.isEmpty())
        return;
    leCabecalho();
    const auto r = produto_por_codigo_fornecedor(DM->Database, DM->empresa(), c_.texto("CODFORNECEDOR"), cf);
    if (r)
        entradaProduto(r->produto, r->valor);
    else
        entradaProduto(std::nullopt);
    edCodForne_->setText(cf);
}

void TComprasForm::incluir()
{
    if (!entrada_->botaoIncluir()->isEnabled())
        return;
    const ui::LinhaEntrada::Valores v = entrada_->valores();
    Linha e;
    e.codigo = entrada_->codigo().trimmed();
    e.descricao = entrada_->descricao().trimmed();
    e.codforne = edCodForne_->text().trimmed();
    e.qtde = v.qtde;
    e.valor = v.valor;
    e.total = v.total;
    e.ipi = edIpi_->decimal().value_or(Decimal());
    e.icmsst = edSt_->decimal().value_or(Decimal());
    if (const QString erro = documentos::confere_linha(e); !erro.isEmpty()) {
        ui::aviso(erro);
        entrada_->campoQtde()->setFocus();
        return;
    }
    const auto p = produto_exato(DM->Database, DM->empresa(), e.codigo);
    const int l = inclui(c_, e, p);
    if (l < 0)
        return;
    mostra();
    grade_->setCurrentIndex(grade_->model()->index(l, 0));
    entrada_->limpa();
    edCodForne_->clear();
    edIpi_->setDecimal(Decimal());
    edSt_->setDecimal(Decimal());
}

void TComprasForm::retirar()
{
    const int l = grade_->linhaAtual();
    if (l < 0 || l >= int(c_.itens.size()))
        return;
    QString texto = c_.itens[size_t(l)].qtde.curto();
    if (!ui::textoEntrada(this, S("Retirar produto"), S("Digite a qtde a retirar do pedido de compra: "), texto))
        return;
    const auto q = Decimal::le(texto);
    if (!q || q->negativo()) {
        ui::mensagem(S("Quantidade inválida: digite um número."), S("ERRO"), ui::Icon::Error);
        return;
    }
    compras::retira(c_, l, *q);
    mostra();
}

void TComprasForm::linhaAlterada(int l, const QString& campo)
{
    if (l < 0 || l >= int(c_.itens.size()))
        return;
    const QVariant v = grade_->linha(l).value(campo);
    if (campo == S("OBS"))
        c_.itens[size_t(l)].obs = v.toString().left(50);
    else if (campo == S("QTDE"))
        qtde_digitada(c_, l, decimal(v));
    else if (campo == S("VALORPROD"))
        valor_digitado(c_, l, decimal(v));
    mostra();
}

void TComprasForm::editaCustos()
{
    const int l = grade_->linhaAtual();
    if (l < 0 || l >= int(c_.itens.size()))
        return;
    editandoCustos_ = true;
    grade_->setEnabled(false);
    for (const auto& [col, w] : painel_)
        w->setEnabled(w->property("editavel").toBool());
    btCustoEditar_->setEnabled(false);
    btCustoGravar_->setEnabled(true);
}

void TComprasForm::gravaCustos()
{
    const int l = grade_->linhaAtual();
    if (!editandoCustos_ || l < 0 || l >= int(c_.itens.size()))
        return;
    Linha& i = c_.itens[size_t(l)];
    const auto dec = [this](const char* col) {
        return static_cast<ui::MoneyEdit*>(painel_.at(QString::fromLatin1(col)))->decimal();
    };
    const auto fator = dec("FATCONVERSAO");
    if (!static_cast<ui::MoneyEdit*>(painel_.at(S("FATCONVERSAO")))->text().trimmed().isEmpty() && !fator) {
        ui::mensagem(S("Fator de conversão inválido: digite um número."), S("ERRO"), ui::Icon::Error);
        return;
    }
    i.fator = fator;
    i.icmsst = dec("ICMSST").value_or(Decimal());
    i.ipi = dec("IPI").value_or(Decimal());
    i.frete = dec("FRETE").value_or(Decimal());
    i.seguro = dec("SEGURO").value_or(Decimal());
    i.outros = dec("OUTROS").value_or(Decimal());
    i.ii = dec("II").value_or(Decimal());
    i.un = static_cast<QLineEdit*>(painel_.at(S("UN")))->text().trimmed();
    i.unent = static_cast<QLineEdit*>(painel_.at(S("UNENT")))->text().trimmed();
    grava_custos(c_, l);
    editandoCustos_ = false;
    grade_->setEnabled(true);
    for (const auto& [col, w] : painel_)
        w->setEnabled(false);
    btCustoEditar_->setEnabled(true);
    btCustoGravar_->setEnabled(false);
    mostra();
}

void TComprasForm::totalDigitado(const QString& coluna)
{
    if (pondo_)
        return;
    for (const CampoTotal& t : campos_totais())
        if (QString::fromLatin1(t.coluna) == coluna && t.editavel)
            c_.totais.*(t.campo) = totais_->valor(S("tot_") + coluna).arredondado(2);
    soma(c_);
    pondo_ = true;
    mostraTotais();
    pondo_ = false;
}

void TComprasForm::recalcular()
{
    compras::recalcula(c_);
    pondo_ = true;
    mostraTotais();
    mostraLinhas();
    mostraPainel();
    pondo_ = false;
}

void TComprasForm::rateio(Encargo e)
{
    if (!ui::pergunta(pergunta_rateio(e), S("Atenção")))
        return;
    const QString erro = rateia(c_, e);
    if (!erro.isEmpty()) {
        ui::mensagem(erro, S("ERRO"), ui::Icon::Error);
        return;
    }
    mostra();
}

QString TComprasForm::prefixoParcelas()
{
    if (!c_.novo())
        return c_.ncompra();
    try {
        return proximo_numero(DM->Database, DM->empresa());
    } catch (const db::Error&) {
        return QString();
    }
}

void TComprasForm::geraAVista()
{
    gera_a_vista(c_, prefixoParcelas(), QDate::currentDate());
    mostra();
}

void TComprasForm::geraAPrazo()
{
    if (!edPrimeiro_->confere())
        return;
    const QString erro = gera_a_prazo(c_, prefixoParcelas(), spQtdeParc_->value(), edPrimeiro_->date(), spIntervalo_->value());
    if (!erro.isEmpty()) {
        ui::mensagem(erro, S("ERRO"), ui::Icon::Error);
        return;
    }
    gbParcelamento_->hide();
    mostra();
}

void TComprasForm::parcelaAlterada(int l, const QString& campo)
{
    while (int(c_.parcelas.size()) <= l)
        c_.parcelas.push_back({});
    documentos::Parcela& p = c_.parcelas[size_t(l)];
    const QVariant v = parcelas_->linha(l).value(campo);
    if (campo == S("NUMERO"))
        p.parcela = v.toString().left(20);
    else if (campo == S("FORMAPAGTO"))
        p.forma = v.toString().left(50);
    else if (campo == S("VENCTO"))
        p.vencto = QDate::fromString(v.toString().trimmed(), S("dd/MM/yyyy"));
    else if (campo == S("VALOR"))
        p.valor = decimal(v).centavos();
    lbTotalParc_->setText(soma_parcelas(c_).texto());
}

bool TComprasForm::gravar()
{
    if (!btGravar_->isEnabled())
        return false;
    if (!leCabecalho())
        return false;
    recalcular();
    const QString falta = confere_frete(c_);
    if (!falta.isEmpty()) {
        ui::mensagem(falta, S("ERRO"), ui::Icon::Error);
        return false;
    }
    if (!gravaDocumento([this] { grava_compra(DM->Database, DM->empresa(), c_); }))
        return false;
    accept();
    return true;
}

void TComprasForm::abreLote()
{
    if (c_.novo()) {
        ui::mensagem(S("A compra ainda não foi gerada. Para poder selecionar o lote do produto, grave a compra e acesse novamente."),
                     S("ERRO"), ui::Icon::Error);
        return;
    }
    const int l = grade_->linhaAtual();
    if (l < 0 || l >= int(c_.itens.size()) || c_.itens[size_t(l)].codigo.isEmpty())
        return;
    const Linha& i = c_.itens[size_t(l)];
    if (!controla_lote(DM->Database, DM->empresa(), i.codigo)) {
        ui::mensagem(S("O produto selecionado não possui controle de lotes."), S("ERRO"), ui::Icon::Error);
        return;
    }
    abre_lote_compra(c_.ncompra(), i.codigo, i.codigo + S(" - ") + i.descricao, i.qtdeent,
                     entrada_->botaoIncluir()->isEnabled(), this);
}

bool TComprasForm::linhaZero(bool associar)
{
    leCabecalho();
    if (c_.texto("CODFORNECEDOR").isEmpty()) {
        ui::mensagem(S("O Fornecedor deve estar selecionado para conseguir cadastrar o produto."), S("ERRO"), ui::Icon::Error);
        return false;
    }
    const int l = grade_->linhaAtual();
    if (l < 0 || l >= int(c_.itens.size()))
        return false;
    if (c_.itens[size_t(l)].codigo != S("0")) {
        ui::mensagem(associar ? S("O produto já tem código. Significa que o mesmo já está associado.")
                              : S("O produto já tem código. Significa que o mesmo já está cadastrado."),
                     S("ERRO"), ui::Icon::Error);
        return false;
    }
    return true;
}

void TComprasForm::cadastrarProdutoLinha()
{
    if (!linhaZero(false))
        return;
    if (negado(direitos::CAD_PROD_CAD)) {
        ui::mensagem(S("Sem permissão de acesso."), S("ERRO"), ui::Icon::Error);
        return;
    }
    const int l = grade_->linhaAtual();
    const Linha i = c_.itens[size_t(l)];
    const auto preenche = [i](db::Record& p) {
        p.setValue(S("QTDEDISP"), 0);
        p.setValue(S("QTDEMIN"), 0);
        p.setValue(S("DATACAD"), QDate::currentDate());
        p.setValue(S("CONTROLAESTOQUE"), S("Sim"));
        p.setValue(S("CONTROLASERIAL"), S("Não"));
        p.setValue(S("PRODPROP"), S("Não"));
        p.setValue(S("SITUACAO"), S("Ativo"));
        p.setValue(S("CLASSE"), S("Mercadoria para Revenda"));
        for (int n = 1; n <= 3; ++n)
            p.setValue(n == 1 ? S("PLUCRO") : S("PLUCRO%1").arg(n), config::margem_tabela_preco(n));
        p.setValue(S("DESCRICAO"), i.descricao);
        p.setValue(S("PRECOCOMPRA"), coluna(i.valor));
        p.setValue(S("UNCOMPRA"), i.un);
        p.setValue(S("UNVENDA"), i.unent);
        p.setValue(S("FATCONVERSAO"), 1);
        p.setValue(S("NCMSH"), i.extras.value(S("NCM")));
        p.setValue(S("CEST"), i.extras.value(S("CEST")));
        p.setValue(S("EMPRESA"), DM->empresa());
        p.setValue(S("ORIGEM"), S("0 - Nacional, exceto as indicadas nos códigos 3 a 5"));
    };
    const QVariant id = abre_cadastro_produto(0, this, nullptr, S("compra"), CodigosFornecedor::Pendentes, preenche);
    if (!id.isValid())
        return;
    try {
        associa_produto(DM->Database, DM->empresa(), c_, l, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    entrada_->setItens(itens_produtos(DM->Database, DM->empresa()));
    mostra();
}

void TComprasForm::associarProdutoLinha()
{
    if (!linhaZero(true))
        return;
    Receptor r(*this);
    TBuscaProdForm b(this);
    b.origem = S("compras_associar");
    b.codforne = c_.itens[size_t(grade_->linhaAtual())].codforne;
    b.setReceptor(&r);
    ui::execDialog(b);
}

void TComprasForm::localizarProduto()
{
    if (!btLocalizar_->isEnabled())
        return;
    entrada_->campoCodigo()->setFocus();
    Receptor r(*this);
    TBuscaProdForm b(this);
    b.origem = S("compra");
    b.setReceptor(&r);
    ui::execDialog(b);
}

QVariant abre_compra(const QVariant& idcompra, QWidget* parent)
{
    Compra c;
    if (idcompra.isValid()) {
        const auto lida = le_compra(DM->Database, idcompra);
        if (!lida) {
            ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
            return {};
        }
        c = *lida;
    } else {
        c = nova_compra(QDate::currentDate());
    }
    TComprasForm f(parent);
    f.abre(c);
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.compra().idcompra;
}
