#include "registries/clientes/CadCliForm.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/helpers.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/cidades/CaixaCidade.h"
#include "registries/cidades/cidades.h"
#include "registries/clientes/CliParForm.h"
#include "registries/clientes/clientes.h"
#include "registries/comum/CaixaDocumento.h"
#include "registries/consultas/BotoesConsulta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::botao;
using ui::grupo;
using ui::linha;

namespace {
QLineEdit* numerico(QLineEdit* e, const char* padrao, int largura)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(padrao)), e));
    e->setMaximumWidth(largura);
    return e;
}

QPlainTextEdit* baixo(QPlainTextEdit* m)
{
    m->setMaximumHeight(70);
    return m;
}

template <class W>
W* semFoco(W* w)
{
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

void erroBanco(const db::Error& e)
{
    ui::mensagem(e.message(), u"ERRO"_s, ui::Icon::Error);
}
} // namespace

TCadCliForm::TCadCliForm(int idcliente, ClienteGravado* receptor, QWidget* parent)
    : ui::EditorRegistro(DM->registro(u"CLIENTES"_s), parent), receptor_(receptor)
{
    setObjectName(u"CadCliForm"_s);
    setWindowTitle(u"Cadastro de Clientes"_s);
    if (idcliente == 0 || !registro_.load(idcliente))
        inicia_cliente(registro_);
    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(u"PageControl1"_s);
    for (auto [pagina, titulo] : {std::pair{montaPrincipal(), "&1. Dados Principais"}, {montaOutros(), "&2. Outros Dados"},
                                  {montaObservacoes(), "&3. Observações"}, {montaExtras(), "&4. Campos Extras"},
                                  {montaContratos(), "&5. Contratos Mensais"}, {montaEquipamentos(), "&6. Equipamentos (OS)"}})
        paginas_->addTab(pagina, QString::fromUtf8(titulo));
    monta(paginas_);
    resize(900, 640);

    cidade_ = new CaixaCidade(uf_, static_cast<QComboBox*>(campos_.controle(u"CIDADE"_s)), teclado_, true, this);
    entCidade_ = new CaixaCidade(static_cast<QComboBox*>(campos_.controle(u"ENT_UF"_s)),
                                 static_cast<QComboBox*>(campos_.controle(u"ENT_CIDADE"_s)), teclado_, false, this);
    teclado_->aoEnter(condCod_, [this] { return codigoCondicao(), true; });
    teclado_->aoSair(documento_, [this] { verificaDocumento(); });
    ligaConsultas();
    abre();
    // the profile that keeps a client as it is lets it be read, from whichever screen opened it
    if (!novo() && negado(direitos::CAD_CLI_ALT))
        apenasLeitura();
}

void TCadCliForm::ligaConsultas()
{
    const auto texto = [this](const char* c) { return static_cast<QLineEdit*>(campos_.controle(QString::fromLatin1(c))); };
    consultas::CamposEndereco e;
    e.cep = texto("CEP");
    e.endereco = texto("ENDERECO");
    e.numero = texto("NUMERO");
    e.bairro = texto("BAIRRO");
    e.uf = uf_;
    e.cidade = static_cast<QComboBox*>(campos_.controle(u"CIDADE"_s));
    e.defineCidade = [this](const QString& nome) { define_cidade(nome); };
    consultas::liga_cep_mapa(findChild<QPushButton*>(u"bt_cep"_s), findChild<QPushButton*>(u"bt_mapa"_s), e, this);

    auto* cnpj = findChild<QPushButton*>(u"bt_buscacnpj"_s);
    consultas::habilita(cnpj, consultas::Servico::Cnpj);
    connect(cnpj, &QPushButton::clicked, this, [this] { captcha_->busca(); });
    auto* spc = findChild<QPushButton*>(u"bt_spc"_s);
    consultas::habilita(spc, consultas::Servico::Credito);
    connect(spc, &QPushButton::clicked, this, [this] { consultas::consulta_credito_mostra(tipo_->currentText(), documento_->text()); });
}

void TCadCliForm::preencheCnpj(const consultas::DadosCnpj& d, QStringList& notas)
{
    const auto poe = [&](const char* coluna, const QString& valor, const QString& rotulo) {
        consultas::poe_resposta(static_cast<QLineEdit*>(campos_.controle(QString::fromLatin1(coluna))), valor, rotulo, notas);
    };
    ui::Campos::poeOpcao(tipo_, u"J"_s);
    if (d.abertura.isValid())
        static_cast<ui::DateEdit*>(campos_.controle(u"PJUR_DATAFUNDACAO"_s))->setDate(d.abertura);
    poe("RAZAO", d.razao, u"Razão Social / Nome"_s);
    poe("FANTASIA", d.fantasia, u"Nome Fantasia"_s);
    poe("ENDERECO", d.endereco, u"Endereço"_s);
    poe("NUMERO", d.numero, u"Número"_s);
    poe("COMPLEMENTO", d.complemento, u"Complemento"_s);
    poe("BAIRRO", d.bairro, u"Bairro"_s);
    consultas::poe_uf(uf_, d.uf, notas);
    poe("CEP", d.cep, u"CEP"_s);
    poe("PJUR_ATIECONOMICA", d.atividade, u"Atividade Econômica"_s);
}

// ---------------------------------------------------------------------------------------------
// Building the window

QWidget* TCadCliForm::montaPrincipal()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;
    // controls are made in the order Enter and Tab go through them

    auto* ident = grupo(p, u"Identificação"_s, g);
    m.setPai(ident);
    linha(g, 0, {{u"Código:"_s, numerico(m.texto(u"COD"_s, 20), "[0-9]*", 90)}, {u"Tipo:"_s, tipo_ = m.opcao(u"TIPO"_s, {u"F"_s, u"J"_s})},
                 {u"Cadastro:"_s, semFoco(m.data(u"DATACAD"_s))}, {u"Categoria:"_s, m.opcao(u"CATEGORIA"_s)}});
    // the document beside the name: what is typed next, and what the CNPJ lookup fills the name from
    linha(g, 1, {{u"Razão Social / Nome:"_s, razao_ = m.texto(u"RAZAO"_s, 150), 5}, {u"CNPJ / CPF:"_s, documento_ = m.texto(u"CNPJCPF"_s, 30)}});
    linha(g, 2, {{u"Nome Fantasia:"_s, m.texto(u"FANTASIA"_s, 150), 5}, {u"Contato:"_s, m.texto(u"CONTATO"_s, 100)}});
    linha(g, 3, {{u"RG:"_s, m.texto(u"RG"_s, 30)}, {u"IE:"_s, m.texto(u"IE"_s, 30)}, {u"Nascimento:"_s, m.data(u"DATANASC"_s)},
                 {QString(), new QWidget(ident)}, {QString(), botao(ident, u"bt_buscacnpj"_s, u"Buscar CNPJ"_s, false)}});
    linha(g, 4, {{u"IM:"_s, m.texto(u"IM"_s, 30)}, {u"Suframa:"_s, m.texto(u"SUFRAMA"_s, 30), 2},
                 {u"Contribuinte:"_s,
                  m.opcao(u"TPCONTR"_s, {QString(), u"Contribuinte ICMS"_s, u"Contribuinte ISENTO"_s, u"Não Contribuinte"_s}), 3}});
    v->addWidget(ident);
    // the federal CNPJ lookup's captcha, under the document it looks up
    captcha_ = new consultas::PainelCnpj(documento_, [this](const consultas::DadosCnpj& d, QStringList& notas) { preencheCnpj(d, notas); }, p);
    v->addWidget(captcha_);

    auto* fones = grupo(p, u"Telefones / Internet"_s, g);
    m.setPai(fones);
    const QStringList tipos = {QString(), u"Residencial"_s, u"Comercial"_s, u"Celular"_s, u"Fax"_s};
    const QStringList ops = {QString(), "TIM", "Claro", "Vivo", "OI", "Nextel", "GVT", "Embratel", "Net", "Telefonica", "Outra"};
    const char* internet[3][2] = {{"EMAIL1", "E-mail 01:"}, {"EMAIL2", "E-mail 02:"}, {"SITE", "Site:"}};
    for (int i = 1; i <= 3; ++i)
        linha(g, i - 1, {{u"Fone %1:"_s.arg(i, 2, 10, QLatin1Char('0')), m.texto(u"FONE%1"_s.arg(i), 15)},
                         {QString(), m.opcao(u"FONE%1TIPO"_s.arg(i), tipos)}, {QString(), m.opcao(u"FONE%1OP"_s.arg(i), ops)},
                         {QString::fromUtf8(internet[i - 1][1]), m.texto(QString::fromLatin1(internet[i - 1][0]), 150)}});
    g->setColumnStretch(5, 1);
    v->addWidget(fones);

    auto* ender = grupo(p, u"Endereço"_s, g);
    m.setPai(ender);
    linha(g, 0, {{u"CEP:"_s, m.texto(u"CEP"_s, 10)}, {QString(), botao(ender, u"bt_cep"_s, u"Localizar CEP"_s, false)},
                 {QString(), botao(ender, u"bt_mapa"_s, u"Visualizar Mapa"_s, false)},
                 {u"Endereço:"_s, m.texto(u"ENDERECO"_s, 150), 3}, {u"Número:"_s, m.texto(u"NUMERO"_s, 10)}});
    linha(g, 1, {{u"Bairro:"_s, m.texto(u"BAIRRO"_s, 80), 3}, {u"Complemento:"_s, m.texto(u"COMPLEMENTO"_s, 100), 3}});
    auto* cidade = m.opcao(u"CIDADE"_s, {QString()});
    linha(g, 2, {{u"UF:"_s, uf_ = m.opcao(u"UF"_s, ufs_cadastro())}, {u"Cidade:"_s, cidade, 2},
                 {u"País:"_s, m.texto(u"PAIS"_s, 50)}, {u"Código do País:"_s, m.texto(u"PAISCOD"_s, 10)}});
    cidade->setMinimumWidth(220);
    g->setColumnStretch(5, 1);
    v->addWidget(ender);

    auto* sit = grupo(p, u"Situação"_s, g);
    m.setPai(sit);
    status_ = m.opcao(u"BLOQUEADO"_s, {u"Ativo"_s, u"Inativo"_s, u"Bloqueado"_s});
    linha(g, 0, {{u"Status:"_s, status_}, {u"Motivo:"_s, m.texto(u"MOTIVOBLOQUEIO"_s, 150)},
                 {u"Crédito:"_s, m.valor(u"LIMITECRED"_s)}, {QString(), botao(sit, u"bt_spc"_s, u"SPC (CDL)"_s, false)}});
    g->setColumnStretch(3, 1);
    v->addWidget(sit);
    v->addStretch(1);

    for (QComboBox* c : {tipo_, uf_, status_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { regras(); });
    return p;
}

QWidget* TCadCliForm::montaOutros()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* pf = grupo(p, u"Pessoa Física"_s, g);
    m.setPai(pf);
    linha(g, 0, {{u"Nome do Pai:"_s, m.texto(u"PFIS_NOMEPAI"_s, 100)}, {u"Nome da Mãe:"_s, m.texto(u"PFIS_NOMEMAE"_s, 100)}});
    linha(g, 1, {{u"Cônjuge:"_s, m.texto(u"PFIS_NOMECONJ"_s, 100)}, {u"Local de Trabalho:"_s, m.texto(u"PFIS_LOCALTRAB"_s, 100)}});
    linha(g, 2, {{u"Profissão:"_s, m.texto(u"PFIS_PROFISSAO"_s, 100)}});
    v->addWidget(pf);

    auto* ent = grupo(p, u"Endereço de Entrega"_s, g);
    m.setPai(ent);
    linha(g, 0, {{u"CEP:"_s, m.texto(u"ENT_CEP"_s, 10)}, {u"Endereço:"_s, m.texto(u"ENT_ENDERECO"_s, 150), 3},
                 {u"Número:"_s, m.texto(u"ENT_NUMERO"_s, 10)}});
    linha(g, 1, {{u"Bairro:"_s, m.texto(u"ENT_BAIRRO"_s, 80)}, {u"Complemento:"_s, m.texto(u"ENT_COMPLEMENTO"_s, 100), 3}});
    auto* entCidade = m.opcao(u"ENT_CIDADE"_s, {QString()});
    linha(g, 2, {{u"UF:"_s, m.opcao(u"ENT_UF"_s, ufs_cadastro())}, {u"Cidade:"_s, entCidade, 3}});
    entCidade->setMinimumWidth(220);
    v->addWidget(ent);

    auto* pj = grupo(p, u"Pessoa Jurídica"_s, g);
    m.setPai(pj);
    linha(g, 0, {{u"Regime Tributário:"_s,
                  m.opcao(u"PJUR_TIPOEMPRESA"_s, {QString(), u"Simples Nacional"_s, u"Lucro Presumido"_s, u"Lucro Real"_s})},
                 {u"Fundação:"_s, m.data(u"PJUR_DATAFUNDACAO"_s)}, {u"Atividade Econômica:"_s, m.texto(u"PJUR_ATIECONOMICA"_s, 150)}});
    for (int i = 1; i <= 2; ++i)
        linha(g, i, {{u"Sócio 0%1:"_s.arg(i), m.texto(u"SOCIO%1"_s.arg(i), 100), 3}, {u"CPF:"_s, m.texto(u"SOCIO%1CPF"_s.arg(i), 30)}});
    v->addWidget(pj);

    auto* com = grupo(p, u"Comercial"_s, g);
    m.setPai(com);
    linha(g, 0, {{u"Referências Comerciais:"_s, m.texto(u"REFCOMERCIAIS"_s, 200), 5}});
    linha(g, 1, {{u"Espécie / Forma de Pagamento - Padrão:"_s, especie_ = m.opcao(u"ESPECIE"_s)},
                 {u"Condições de Pagto - Padrão:"_s, condCod_ = m.texto(u"CONDPAGTO"_s, 2)},
                 {QString(), condDesc_ = m.opcao(u"CONDPAGTODESC"_s)}});
    condCod_->setMaximumWidth(50);
    condDesc_->setMinimumWidth(160);
    auto* posicao = semFoco(m.inteiro(u"POSICAOENTREGA"_s));
    posicao->setReadOnly(true);
    linha(g, 2, {{u"Rota de Entrega:"_s, m.opcao(u"ROTAENTREGA"_s)}, {u"Posição Entrega:"_s, posicao}});
    auto* param = botao(com, u"bt_parametros"_s, u"Parâmetros Integração"_s);
    linha(g, 3, {{u"Integração Contábil:"_s, m.inteiro(u"CONTABILIDADE"_s)}, {QString(), param}});
    v->addWidget(com);
    v->addStretch(1);

    connect(param, &QPushButton::clicked, this, [this] { abre_parametros_cliente(registro_, this); });
    connect(especie_, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            especieMudou();
    });
    connect(condDesc_, &QComboBox::activated, this, [this] {
        const int id = condDesc_->currentIndex() >= 0 ? condDesc_->currentData().toInt() : 0;
        const CondicaoPagto c = condicao_por_id(DM->Database, DM->empresa(), especie_->currentText(), id);
        if (c.id != 0)
            condCod_->setText(c.codigo);
    });
    return p;
}

QWidget* TCadCliForm::montaObservacoes()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    campos_.setPai(p);
    v->addWidget(campos_.memo(u"ANOTACOES"_s, 5000), 1);
    v->addWidget(new QLabel(u"* Ctrl + Enter para pular linha "_s, p));
    return p;
}

QWidget* TCadCliForm::montaExtras()
{
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    campos_.setPai(p);
    for (int i = 1; i <= 10; ++i) {
        auto* lb = new QLabel(configcli::campo(i), p);
        lb->setObjectName(u"lb_CAMPO%1"_s.arg(i));
        g->addWidget(lb, i - 1, 0, Qt::AlignRight);
        g->addWidget(campos_.texto(u"CAMPO%1"_s.arg(i), 200), i - 1, 1);
    }
    g->setRowStretch(10, 1);
    return p;
}

bool TCadCliForm::existente(const QString& oQue)
{
    if (novo())
        ui::mensagem(u"Para incluir %1 ao cadastro do cliente, abra-o em modo de edição."_s.arg(oQue), u"Atenção"_s, ui::Icon::Error);
    return !novo();
}

QWidget* TCadCliForm::montaContratos()
{
    auto* ed = contratos_ = new ui::EditorLinhas(this, DM->registro(u"CONTRATOSCLI"_s), u"ctr_"_s,
                                                 {{"NUMERO", "Número"}, {"DATAINICIO", "Inicio"}, {"DATAFINAL", "Encerramento"},
                                                  {"DIAVENCTO", "Dia Vencto"}, {"VALOR", "Valor"}, {"STATUS", "Status"}},
                                                 ui::EditorLinhas::Botoes::Icones);
    auto* abas = new QTabWidget;
    abas->setObjectName(u"ctr_paginas"_s);
    auto* dados = new QWidget;
    ui::Campos& m = ed->campos();
    m.setPai(dados);
    auto* g = new QGridLayout(dados);
    auto* numero = m.texto(u"NUMERO"_s, 30);
    linha(g, 0, {{u"Nº do Contrato:"_s, numero}, {u"Descritivo:"_s, m.texto(u"DESCRITIVO"_s, 200), 3},
                 {u"Categoria:"_s, m.opcao(u"CATEGORIA"_s)}});
    linha(g, 1, {{u"Valor Parcela:"_s, m.valor(u"VALOR"_s)},
                 {u"Dia de Vencimento:"_s, numerico(m.texto(u"DIAVENCTO"_s, 2), "[0-9]{0,2}", 50)},
                 {u"Início Vigência:"_s, m.data(u"DATAINICIO"_s)}, {u"Vencimento:"_s, m.data(u"DATAVENCTO"_s)}});
    linha(g, 2, {{u"Encerramento:"_s, m.data(u"DATAFINAL"_s)},
                 {u"Status:"_s, m.opcao(u"STATUS"_s, {u"Em Andamento"_s, u"Encerrado"_s})}});
    linha(g, 3, {{u"Anotações:"_s, baixo(m.memo(u"ANOTA"_s, 10000)), 7}});
    for (int i = 1; i <= 2; ++i) {
        QLineEdit* arq = m.texto(u"ARQ0%1"_s.arg(i), 150);
        arq->setReadOnly(true);
        auto* b = botao(dados, arq->objectName() + u"_bt"_s, u"..."_s);
        b->setMaximumWidth(30);
        ed->incluiNaEdicao(b);
        connect(b, &QPushButton::clicked, this, [this, arq] {
            const QString f = ui::arquivoEscolher(this);
            // a cut path would point nowhere: refuse it instead
            if (f.size() > arq->maxLength())
                ui::aviso(u"O caminho do arquivo tem mais de %1 caracteres."_s.arg(arq->maxLength()));
            else if (!f.isEmpty())
                arq->setText(f);
        });
        linha(g, 3 + i, {{u"Arquivo 0%1:"_s.arg(i), arq, 6}, {QString(), b}});
    }
    abas->addTab(dados, u"Dados do Contrato"_s);
    auto* nfse = new QWidget;
    m.setPai(nfse);
    auto* gn = new QVBoxLayout(nfse);
    gn->addWidget(m.marca(u"NFSE"_s, u"Gerar NFS-e"_s));
    gn->addWidget(new QLabel(u"Descrição dos Serviços"_s, nfse));
    gn->addWidget(m.memo(u"NFSEDESCRICAO"_s, 1000), 1);
    abas->addTab(nfse, u"Dados p/ NFS-e"_s);
    ed->focoAoEditar(numero, numero);

    ed->acoes.linhas = [this](QStringList& colunas) {
        return novo() ? std::vector<db::Row>{} : contratos_cliente(DM->Database, registro_.id().toInt(), &colunas);
    };
    ed->acoes.novo = [this, abas](db::Record& r) {
        if (!existente(u"contratos"_s))
            return false;
        r.setValue(u"STATUS"_s, u"Em Andamento"_s);
        r.setValue(u"NFSE"_s, u"N"_s);
        abas->setCurrentIndex(0);
        return true;
    };
    ed->acoes.grava = [this](db::Record& r) { grava_contrato(DM->Database, r, registro_.id().toInt()); };
    ed->acoes.pergunta = [ed](int l) -> std::optional<QString> {
        return u"Deseja excluir o registro selecionado?\nNúmero: %1\nDescritivo: %2"_s.arg(ed->valor(l, u"NUMERO"_s).toString(),
                                                                                          ed->valor(l, u"DESCRITIVO"_s).toString());
    };
    ed->acoes.exclui = [](db::Record& r) { exclui_registro(DM->Database, r); };
    incluiLinhas(ed);
    return ed->pagina(abas);
}

QWidget* TCadCliForm::montaEquipamentos()
{
    auto* ed = equipamentos_ = new ui::EditorLinhas(
        this, DM->registro(u"EQUIPCLI"_s), u"eq_"_s,
        {{"CODIGO", "Código"}, {"DESCRICAO", "Descrição"}, {"NSERIE", "Nº de Serie"}, {"STATUS", "Status"}},
        ui::EditorLinhas::Botoes::Icones);
    QGridLayout* g;
    auto* dados = grupo(nullptr, u"Dados do Equipamento"_s, g);
    dados->setObjectName(u"eq_dados"_s);
    ui::Campos& m = ed->campos();
    m.setPai(dados);
    auto* codigo = m.texto(u"CODIGO"_s, 20);
    linha(g, 0, {{u"Código:"_s, codigo}, {u"Descrição:"_s, m.texto(u"DESCRICAO"_s, 200), 3}});
    linha(g, 1, {{u"Nº de Serie:"_s, m.texto(u"NSERIE"_s, 30)}, {u"Marca:"_s, m.opcao(u"MARCA"_s, {}, true, 100)},
                 {u"Voltagem:"_s, m.opcao(u"VOLTAGEM"_s, {QString(), "110", "220", "380", "110/220"}, true, 10)}});
    linha(g, 2, {{u"Valor:"_s, m.valor(u"VALOR"_s)}, {u"Garantia até:"_s, m.data(u"DATAGARANTIA"_s)},
                 {u"Status:"_s, m.opcao(u"STATUS"_s, {u"Ativo"_s, u"Inativo"_s})}});
    linha(g, 3, {{u"Anotações:"_s, baixo(m.memo(u"ANOTA"_s, 5000)), 5}});

    QGridLayout* ga;
    auto* adicionais = grupo(dados, u"Adicionais"_s, ga);
    adicionais->setObjectName(u"eq_adicionais"_s);
    m.setPai(adicionais);
    for (int i = 1; i <= 3; ++i) {
        const QString rotulo = config::campo_os(i);
        auto* e = m.texto(u"CAMPO%1"_s.arg(i), 200);
        auto* lb = new QLabel(rotulo, adicionais);
        ga->addWidget(lb, i - 1, 0, Qt::AlignRight);
        ga->addWidget(e, i - 1, 1);
        lb->setVisible(!rotulo.isEmpty());
        e->setVisible(!rotulo.isEmpty());
    }
    adicionais->setVisible(config::campos_os());
    g->addWidget(adicionais, 4, 0, 1, 6);
    ed->focoAoEditar(codigo, codigo);

    ed->acoes.linhas = [this](QStringList& colunas) {
        return novo() ? std::vector<db::Row>{} : equipamentos_cliente(DM->Database, registro_.id().toInt(), &colunas);
    };
    ed->acoes.novo = [this](db::Record& r) {
        if (!existente(u"equipamentos"_s))
            return false;
        r.setValue(u"STATUS"_s, u"Ativo"_s);
        return true;
    };
    ed->acoes.grava = [this](db::Record& r) {
        grava_equipamento(DM->Database, r, registro_.id().toInt(), registro_.value(u"COD"_s).toString(), registro_.value(u"EMPRESA"_s));
    };
    ed->acoes.pergunta = [ed](int l) -> std::optional<QString> {
        return u"Deseja excluir o registro selecionado?\nCódigo: %1\nDescrição: %2"_s.arg(ed->valor(l, u"CODIGO"_s).toString(),
                                                                                         ed->valor(l, u"DESCRICAO"_s).toString());
    };
    ed->acoes.exclui = [](db::Record& r) { exclui_registro(DM->Database, r); };
    incluiLinhas(ed);
    return ed->pagina(dados);
}

// ---------------------------------------------------------------------------------------------
// Opening and field rules

void TCadCliForm::abre()
{
    paginas_->setTabVisible(3, configcli::mostra_campos());
    paginas_->setTabVisible(4, configcli::mostra_contratos() && !negado(direitos::CAD_CLI_CM));
    paginas_->setTabVisible(5, configcli::mostra_equipamentos());

    carregando_ = true;
    const auto listas = listas_cliente(DM->Database, DM->empresa());
    for (auto [caixa, tipo] : {std::pair{campos_.controle(u"CATEGORIA"_s), "catc"},
                               {campos_.controle(u"ESPECIE"_s), "ES"},
                               {campos_.controle(u"ROTAENTREGA"_s), "ROTA"},
                               {contratos_->campos().controle(u"CATEGORIA"_s), "catcr"},
                               {equipamentos_->campos().controle(u"MARCA"_s), "MARC"}})
        static_cast<QComboBox*>(caixa)->addItems(listas.value(QString::fromLatin1(tipo)));
    for (const CondicaoPagto& c : condicoes_da_especie(DM->Database, DM->empresa(), registro_.value(u"ESPECIE"_s).toString()))
        condDesc_->addItem(c.descricao, c.id);
    campos_.poe(registro_);
    carregando_ = false;
    regras();

    campos_.controle(u"COD"_s)->setEnabled(novo() && config::codigo_manual());
    findChild<QPushButton*>(u"bt_spc"_s)->setVisible(!config::login_spc().isEmpty());
    contratos_->carrega();
    equipamentos_->carrega();
    paginas_->setCurrentIndex(0);
}

void TCadCliForm::regras()
{
    const bool pf = tipo_->currentText() == QLatin1String("F");
    for (const char* c : {"RG", "DATANASC"})
        campos_.controle(QString::fromLatin1(c))->setEnabled(pf);
    for (const char* c : {"IM", "FANTASIA"})
        campos_.controle(QString::fromLatin1(c))->setEnabled(!pf);
    campos_.controle(u"MOTIVOBLOQUEIO"_s)->setEnabled(status_->currentText() == QLatin1String("Bloqueado"));
    const bool ex = uf_->currentText() == QLatin1String("EX");
    for (const char* c : {"PAIS", "PAISCOD", "lb_PAIS", "lb_PAISCOD"})
        findChild<QWidget*>(QString::fromLatin1(c))->setVisible(ex);
}

void TCadCliForm::verificaDocumento()
{
    confere_caixa_documento(documento_, novo(), [](const QString& d, const QString& t) {
        return !cliente_com_documento(DM->Database, DM->empresa(), d, t).isEmpty();
    }, u"Já possui um cliente com esse mesmo CPF/CNPJ cadastrado!"_s);
}

void TCadCliForm::recebe_cidade(const QString& nome, int id)
{
    cidade_->recebe_cidade(nome, id);
}

void TCadCliForm::define_cidade(const QString& nome)
{
    cidade_->define_cidade(nome);
}

void TCadCliForm::especieMudou()
{
    condCod_->clear();
    condDesc_->clear();
    try {
        const auto conds = condicoes_da_especie(DM->Database, DM->empresa(), especie_->currentText());
        for (const CondicaoPagto& c : conds)
            condDesc_->addItem(c.descricao, c.id);
        if (!conds.empty()) {
            condCod_->setText(conds.back().codigo);
            condDesc_->setCurrentIndex(condDesc_->count() - 1);
        }
    } catch (const db::Error& e) {
        erroBanco(e);
    }
}

void TCadCliForm::codigoCondicao()
{
    condDesc_->setCurrentIndex(-1);
    if (condCod_->text().isEmpty())
        return;
    const CondicaoPagto c = condicao_por_codigo(DM->Database, DM->empresa(), especie_->currentText(), condCod_->text());
    if (c.id == 0)
        return;
    int i = condDesc_->findData(c.id);
    if (i < 0) {
        condDesc_->addItem(c.descricao, c.id);
        i = condDesc_->count() - 1;
    }
    condDesc_->setCurrentIndex(i);
}

// ---------------------------------------------------------------------------------------------
// Save

bool TCadCliForm::confere()
{
    if (!razao_->text().trimmed().isEmpty())
        return true;
    ui::aviso(u"Campo \"Razão Social\" de preenchimento obrigatório!"_s);
    return false;
}

void TCadCliForm::completa(db::Record& cliente)
{
    cidade_->completa(cliente, u"IDCIDADE"_s);
    entCidade_->completa(cliente, u"ENT_IDCIDADE"_s);
}

void TCadCliForm::salva(db::Record& cliente)
{
    grava_cliente(DM->Database, cliente, DM->empresa());
}

void TCadCliForm::gravado()
{
    if (receptor_)
        receptor_->cliente_gravado(registro_.value(u"COD"_s).toString(), registro_.value(u"RAZAO"_s).toString());
}

void TCadCliForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (isVisible())
        razao_->setFocus();
}

void TCadCliForm::showEvent(QShowEvent* e)
{
    ui::EditorRegistro::showEvent(e);
    razao_->setFocus();
}

bool abre_cadastro_cliente(int idcliente, ClienteGravado* receptor, QWidget* parent)
{
    if (idcliente == 0 && !confere_direito(direitos::CAD_CLI_CAD))
        return false;
    if (idcliente != 0 && !cliente_existe(DM->Database, idcliente)) {
        ui::erro(u"Registro não localizado!"_s);
        return false;
    }
    TCadCliForm f(idcliente, receptor, parent);
    return ui::execDialog(f) == QDialog::Accepted;
}
