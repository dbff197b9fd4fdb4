#include "sales/prevendas/PreVendaForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "core/usuario_funcionario.h"
#include "platform/db/Error.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "sales/prevendas/ItensPreVenda.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::Decimal;
using Estado = ui::EditorDocumento::Estado;
using C = ui::CampoCab;

namespace {

QString F(const char* s) { return QString::fromUtf8(s); }

// The header's columns as data: column (and objectName), caption, kind, place.
const std::vector<C> kCabecalhoPV = {{"CODIGO", "Nº da Pré-Venda:", C::Rotulo, 0, 0},
                                     {"DATA", "Data e Hora:", C::Data, 0, 2},
                                     {"HORA", "", C::Rotulo, 0, 4},
                                     {"TABELAPRECO", "Tabela de Preço:", C::Lista, 3, 0},
                                     {"FORMAPAGTO", "Forma de Pagto:", C::Lista, 3, 2},
                                     {"STATUS", "Status:", C::Lista, 3, 4, 1, 0, {F("Aberto"), F("Concluído")}}};

QPushButton* botao_form(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(F(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

class ClientePV : public RecebeCliente
{
public:
    void recebe_cliente(const ClienteBusca& c) override { escolha = ui::Escolha{c.COD, c.RAZAO, {}}; }
    std::optional<ui::Escolha> escolha;
};

class VendedorPV : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

} // namespace

TPreVendaForm::TPreVendaForm(QWidget* parent, const QVariant& idprevenda)
    : ui::EditorDocumento(parent), cfg_(prevendas::ConfigPreVenda::atual())
{
    tabelaCampos(QStringLiteral("PREVENDA"));
    setObjectName(F("TPreVendaForm"));
    setWindowTitle(F("Pré-Venda"));
    if (idprevenda.isValid() && !idprevenda.isNull()) {
        try {
            p_ = prevendas::le_prevenda(DM->Database, idprevenda).value_or(prevendas::PreVenda{});
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    }
    monta();
    liga();
    setEstado(Estado::Navegando);
    mostra();
}

TPreVendaForm::~TPreVendaForm() = default;

void TPreVendaForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* cab = new QGroupBox(F("Cabeçalho"), this);
    auto* g = new QGridLayout(cab);
    montaCampos(g, kCabecalhoPV);
    controle<QLabel>("CODIGO")->setStyleSheet(F("font-weight: bold"));
    vendedor_ = new ui::CampoBusca(F("vendedor"), false, cab);
    cliente_ = new ui::CampoBusca(F("cliente"), true, cab);
    auto* dados = botao_form("Dados", "bt_cli_dados", cab);
    g->addWidget(new QLabel(F("Vendedor:"), cab), 1, 0);
    g->addWidget(vendedor_, 1, 1, 1, 4);
    g->addWidget(new QLabel(F("Cliente:"), cab), 2, 0);
    g->addWidget(cliente_, 2, 1, 1, 4);
    g->addWidget(dados, 2, 5);
    g->setColumnStretch(3, 1);
    topo->addWidget(cab, 1);
    auto* ficha = new QGroupBox(F("Número da Ficha"), this);
    auto* fl = new QVBoxLayout(ficha);
    auto* edFicha = new QLineEdit(ficha);
    edFicha->setObjectName(F("FICHA"));
    edFicha->setMaxLength(20);
    edFicha->setMaximumWidth(180);
    QFont grande = edFicha->font();
    grande.setPointSize(20);
    grande.setBold(true);
    edFicha->setFont(grande);
    fl->addWidget(edFicha);
    campo(F("FICHA"), edFicha);
    topo->addWidget(ficha);
    raiz->addLayout(topo);

    totais_ = new ui::BlocoTotais(F("Totais"), this);
    totais_->adiciona(F("TOTALSUB"), F("Sub-Total"), false);
    totais_->adicionaPar(F("TOTALACREP"), F("TOTALACRE"), F("Acréscimo"));
    totais_->adicionaPar(F("TOTALDESCP"), F("TOTALDESC"), F("Desconto"));
    totais_->adiciona(F("TOTAL"), F("Total"), false);
    QFont negrito = totais_->campo(F("TOTAL"))->font();
    negrito.setBold(true);
    totais_->campo(F("TOTAL"))->setFont(negrito);
    raiz->addWidget(totais_);

    abas_ = new QTabWidget(this);
    abas_->setObjectName(F("abas"));
    itens_ = new ProdutosPreVenda(*this, p_, cfg_, abas_);
    abas_->addTab(itens_, F("Itens"));
    servicos_ = new ServicosPreVenda(*this, p_, cfg_, abas_);
    abas_->addTab(servicos_, F("Serviços"));
    auto* obs = new QWidget(abas_);
    auto* go = new QGridLayout(obs);
    montaCampos(go, {{"OBS", "", C::Memo, 0, 0, 1, 200}});
    abas_->addTab(obs, F("Observações Gerais"));
    abas_->setTabVisible(1, cfg_.aba_serv);
    raiz->addWidget(abas_, 1);

    auto* base = new QHBoxLayout;
    base->addStretch(1);
    for (auto [texto, nome] : {std::pair{"Nova Pré-Venda[F5]", "bt_novo"}, {"Editar Pedido", "bt_editar"}, {"Gravar", "bt_gravar"},
                               {"Cancelar", "bt_cancelar"}})
        base->addWidget(botao_form(texto, nome, this));
    raiz->addLayout(base);

    controle<QComboBox>("TABELAPRECO")->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas, cfg_.tabelas));
    controle<QComboBox>("FORMAPAGTO")->addItems(prevendas::formas_pagamento(DM->Database, DM->empresa()));
    if (!cfg_.desconto_total) {
        totais_->setVisivel(F("TOTALDESCP"), false);
        totais_->setVisivel(F("TOTALDESC"), false);
    }
    resize(1200, 720);
}

void TPreVendaForm::liga()
{
    auto bt = [this](const char* nome) { return controle<QPushButton>(nome); };
    soNavegando({bt("bt_novo"), bt("bt_editar")});
    soEmEdicao({bt("bt_gravar"), bt("bt_cancelar"), controle("FICHA"), cliente_, controle("bt_cli_dados"), controle("TABELAPRECO"),
                controle("FORMAPAGTO"), controle("STATUS"), controle("OBS")});
    soEmEdicaoSe(controle("DATA"), [this] { return cfg_.altera_data; });
    soEmEdicaoSe(vendedor_, [this] { return cfg_.altera_vendedor; });
    connect(this, &ui::EditorDocumento::estadoMudou, this, [this](Estado e) { totais_->setEditavel(e != Estado::Navegando); });
    setGuardaFechar(F("A pré-venda está em andamento. Cancele para poder fechar a janela."));
    tecla(Qt::Key_F5, bt("bt_novo"));
    connect(bt("bt_novo"), &QPushButton::clicked, this, &TPreVendaForm::novo);
    connect(bt("bt_editar"), &QPushButton::clicked, this, &TPreVendaForm::editar);
    connect(bt("bt_gravar"), &QPushButton::clicked, this, &TPreVendaForm::gravar);
    connect(bt("bt_cancelar"), &QPushButton::clicked, this, &TPreVendaForm::cancelar);
    connect(bt("bt_cli_dados"), &QPushButton::clicked, this, &TPreVendaForm::dadosCliente);
    connect(itens_, &ProdutosPreVenda::mudou, this, &TPreVendaForm::somatotal);
    connect(servicos_, &ServicosPreVenda::mudou, this, &TPreVendaForm::somatotal);
    connect(totais_, &ui::BlocoTotais::digitado, this, &TPreVendaForm::totalDigitado);
    connect(controle<QComboBox>("TABELAPRECO"), QOverload<int>::of(&QComboBox::activated), this,
            [this] { p_.cab[F("TABELAPRECO")] = controle<QComboBox>("TABELAPRECO")->currentText(); });

    cliente_->resolve = [](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto c = prevendas::cliente_por_codigo(DM->Database, DM->empresa(), codigo);
        return c ? std::optional(ui::Escolha{c->cod, c->razao, {}}) : std::nullopt;
    };
    // the typed code stays and the name stays empty when none matches
    cliente_->avisaNaoEncontrado = false;
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        ClientePV r;
        busca_cliente(&r, QString(), this);
        return r.escolha;
    };
    cliente_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, this); };
    vendedor_->resolve = [](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto nome = prevendas::vendedor(DM->Database, DM->empresa(), codigo);
        return nome ? std::optional(ui::Escolha{codigo.trimmed(), *nome, {}}) : std::nullopt;
    };
    vendedor_->avisaNaoEncontrado = false;
    vendedor_->busca = [this]() -> std::optional<ui::Escolha> {
        VendedorPV r;
        busca_funcionario(&r, 0, false, QString(), this);
        return r.escolha;
    };
}

void TPreVendaForm::mostra()
{
    poe(p_.cab);
    cliente_->setEscolha({p_.texto("IDCLIENTE"), p_.texto("NOMECLIENTE"), {}});
    vendedor_->setEscolha({p_.cab.value(F("IDVENDEDOR")).isNull() ? QString() : p_.texto("IDVENDEDOR"), p_.texto("NOMEVENDEDOR"), {}});
    itens_->mostra();
    servicos_->mostra();
    mostraTotais();
}

void TPreVendaForm::mostraTotais()
{
    const auto& t = p_.totais;
    const std::pair<const char*, Decimal> v[] = {{"TOTALSUB", t.sub}, {"TOTALACREP", t.acrp}, {"TOTALACRE", t.acr},
                                                 {"TOTALDESCP", t.descp}, {"TOTALDESC", t.desc}, {"TOTAL", t.total}};
    for (const auto& [k, d] : v)
        totais_->setValor(QString::fromLatin1(k), d);
}

bool TPreVendaForm::leCabecalho()
{
    if (!emEdicao())
        return true;
    auto& h = p_.cab;
    const bool ok = le(h);
    h[F("IDCLIENTE")] = cliente_->textoCodigo();
    h[F("NOMECLIENTE")] = cliente_->textoNome();
    h[F("IDVENDEDOR")] = vendedor_->textoCodigo().isEmpty() ? QVariant() : QVariant(vendedor_->textoCodigo().toInt());
    h[F("NOMEVENDEDOR")] = vendedor_->textoNome();
    return ok;
}

void TPreVendaForm::somatotal()
{
    p_.totais.somatotal();
    mostraTotais();
}

void TPreVendaForm::novo()
{
    if (emEdicao())
        return;
    const int idvend = usuario_vendedor();
    p_ = prevendas::nova_prevenda(cfg_, DM->empresa(), QDateTime::currentDateTime(), idvend, idvend ? usuario_funcionario() : QString());
    setEstado(Estado::Inserindo);
    mostra();
    itens_->limpa();
    servicos_->limpa();
    (vendedor_->isEnabled() ? static_cast<QWidget*>(vendedor_->codigo()) : static_cast<QWidget*>(cliente_->codigo()))->setFocus();
}

void TPreVendaForm::editar()
{
    if (emEdicao() || p_.novo())
        return;
    try {
        if (const auto lida = prevendas::le_prevenda(DM->Database, p_.id))
            p_ = *lida;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    setEstado(Estado::Editando);
    mostra();
    if (vendedor_->isEnabled())
        vendedor_->codigo()->setFocus();
}

bool TPreVendaForm::gravar()
{
    if (!emEdicao() || !totais_->confere())
        return false;
    if (ui::show({F("Confirma o cadastro/edição da pré-venda?"), F("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    if (!leCabecalho())
        return false;
    if (!gravaDocumento([this] { prevendas::grava_prevenda(DM->Database, p_); }))
        return false;
    mostra();
    return true;
}

void TPreVendaForm::cancelar()
{
    if (!emEdicao())
        return;
    const QVariant id = p_.id;
    p_ = prevendas::PreVenda{};
    if (!id.isNull() && id.isValid()) {
        try {
            p_ = prevendas::le_prevenda(DM->Database, id).value_or(prevendas::PreVenda{});
        } catch (const db::Error&) {
            // gone meanwhile: nothing is shown
        }
    }
    setEstado(Estado::Navegando);
    mostra();
}

void TPreVendaForm::totalDigitado(const QString& chave)
{
    if (!emEdicao())
        return;
    const Decimal v = totais_->valor(chave);
    if (chave == F("TOTALDESCP"))
        prevendas::desconto_percentual(p_, v);
    else if (chave == F("TOTALDESC"))
        prevendas::desconto_valor(p_, v);
    else if (chave == F("TOTALACREP"))
        prevendas::acrescimo_percentual(p_, v);
    else if (chave == F("TOTALACRE"))
        prevendas::acrescimo_valor(p_, v);
    // a percentage over 100 shows 100 in the box being typed
    if ((chave == F("TOTALDESCP") && v != p_.totais.descp) || (chave == F("TOTALACREP") && v != p_.totais.acrp))
        totais_->campo(chave)->setDecimal(chave == F("TOTALDESCP") ? p_.totais.descp : p_.totais.acrp);
    mostraTotais();
}

void TPreVendaForm::dadosCliente()
{
    if (cliente_->textoCodigo().isEmpty())
        return;
    if (const auto c = prevendas::cliente_por_codigo(DM->Database, DM->empresa(), cliente_->textoCodigo()))
        abre_cadastro_cliente(c->idcliente, nullptr, this);
}
