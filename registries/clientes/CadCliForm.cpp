#include "registries/clientes/CadCliForm.h"

#include "core/DM.h"
#include "core/DM_LISTA.h"
#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/clientes/CliParForm.h"
#include "registries/clientes/clientes.h"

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

using ui::botao;
using ui::grupo;
using ui::linha;

namespace {
const QStringList kUfs = {"", "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                          "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

// A column of one of the always-open settings rows; empty when it is not there.
QString config(db::Query& q, const QString& coluna)
{
    return q.isOpen() && !q.eof() && q.columnIndex(coluna) >= 0 ? q.value(coluna).toString() : QString();
}

void numerico(QLineEdit* e, const char* padrao)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(padrao)), e));
}

void erroBanco(const db::Error& e)
{
    ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
}
} // namespace

TCadCliForm::TCadCliForm(int idcliente, ClienteGravado* receptor, QWidget* parent)
    : QDialog(parent), cliente_(DM->registro(QStringLiteral("CLIENTES"))), receptor_(receptor), campos_(this)
{
    setObjectName(QStringLiteral("CadCliForm"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    if (idcliente == 0 || !cliente_.load(idcliente))
        inicia_cliente(cliente_);

    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("PageControl1"));
    paginas_->addTab(montaPrincipal(), QStringLiteral("&1. Dados Principais"));
    paginas_->addTab(montaOutros(), QStringLiteral("&2. Outros Dados"));
    paginas_->addTab(montaObservacoes(), QStringLiteral("&3. Observações"));
    paginas_->addTab(montaExtras(), QStringLiteral("&4. Campos Extras"));
    paginas_->addTab(montaContratos(), QStringLiteral("&5. Contratos Mensais"));
    paginas_->addTab(montaEquipamentos(), QStringLiteral("&6. Equipamentos (OS)"));

    gravar_ = botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar [Alt + Enter]"));
    auto* cancelar = botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar [ESC]"));
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { reject(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(paginas_, 1);
    todo->addLayout(botoes);
    resize(900, 640);

    teclado_ = new ui::Teclado(this, [this] { gravar(); }, [this] { reject(); });
    teclado_->aoEnter(cidade_, [this] {
        if (entraCidade(cidade_, uf_))
            busca_cidade(this, uf_->currentText(), this);
        return true;
    });
    teclado_->aoEnter(condCod_, [this] {
        codigoCondicao();
        return true;
    });
    teclado_->aoSair(documento_, [this] { verificaDocumento(); });
    teclado_->aoEntrar(cidade_, [this] { entraCidade(cidade_, uf_); });
    teclado_->aoEntrar(entCidade_, [this] { entraCidade(entCidade_, entUf_); });
    abre();
}

// ---------------------------------------------------------------------------------------------
// Building the window

QWidget* TCadCliForm::montaPrincipal()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* ident = grupo(p, QStringLiteral("Identificação"), g);
    m.setPai(ident);
    auto* cod = m.texto(QStringLiteral("COD"), 20);
    numerico(cod, "[0-9]*");
    cod->setMaximumWidth(90);
    tipo_ = m.opcao(QStringLiteral("TIPO"), {QStringLiteral("F"), QStringLiteral("J")});
    auto* datacad = m.data(QStringLiteral("DATACAD"));
    datacad->setFocusPolicy(Qt::NoFocus);
    auto* categoria = m.opcao(QStringLiteral("CATEGORIA"));
    razao_ = m.texto(QStringLiteral("RAZAO"), 150);
    auto* contato = m.texto(QStringLiteral("CONTATO"), 100);
    auto* fantasia = m.texto(QStringLiteral("FANTASIA"), 150);
    auto* nasc = m.data(QStringLiteral("DATANASC"));
    documento_ = m.texto(QStringLiteral("CNPJCPF"), 30);
    auto* btCnpj = botao(ident, QStringLiteral("bt_buscacnpj"), QStringLiteral("Buscar CNPJ"), false);
    auto* rg = m.texto(QStringLiteral("RG"), 30);
    auto* ie = m.texto(QStringLiteral("IE"), 30);
    auto* im = m.texto(QStringLiteral("IM"), 30);
    auto* suframa = m.texto(QStringLiteral("SUFRAMA"), 30);
    auto* tpcontr = m.opcao(QStringLiteral("TPCONTR"), {QString(), QStringLiteral("Contribuinte ICMS"),
                                                        QStringLiteral("Contribuinte ISENTO"), QStringLiteral("Não Contribuinte")});
    linha(g, 0, {{QStringLiteral("Código:"), cod}, {QStringLiteral("Tipo:"), tipo_}, {QStringLiteral("Cadastro:"), datacad},
                 {QStringLiteral("Categoria:"), categoria}});
    linha(g, 1, {{QStringLiteral("Razão Social / Nome:"), razao_, 5}, {QStringLiteral("Contato:"), contato}});
    linha(g, 2, {{QStringLiteral("Nome Fantasia:"), fantasia, 5}, {QStringLiteral("Nascimento:"), nasc}});
    linha(g, 3, {{QStringLiteral("CNPJ / CPF:"), documento_}, {QString(), btCnpj}, {QStringLiteral("RG:"), rg},
                 {QStringLiteral("IE:"), ie}, {QString(), new QWidget(ident)}});
    linha(g, 4, {{QStringLiteral("IM:"), im}, {QStringLiteral("Suframa:"), suframa, 2}, {QStringLiteral("Contribuinte:"), tpcontr, 3}});
    v->addWidget(ident);

    auto* fones = grupo(p, QStringLiteral("Telefones / Internet"), g);
    m.setPai(fones);
    const QStringList tipos = {QString(), QStringLiteral("Residencial"), QStringLiteral("Comercial"), QStringLiteral("Celular"),
                               QStringLiteral("Fax")};
    const QStringList ops = {QString(), "TIM", "Claro", "Vivo", "OI", "Nextel", "GVT", "Embratel", "Net", "Telefonica", "Outra"};
    for (int i = 1; i <= 3; ++i)
        linha(g, i - 1, {{QStringLiteral("Fone %1:").arg(i, 2, 10, QLatin1Char('0')), m.texto(QStringLiteral("FONE%1").arg(i), 15)},
                         {QString(), m.opcao(QStringLiteral("FONE%1TIPO").arg(i), tipos)},
                         {QString(), m.opcao(QStringLiteral("FONE%1OP").arg(i), ops)}});
    const char* internet[3][2] = {{"EMAIL1", "E-mail 01:"}, {"EMAIL2", "E-mail 02:"}, {"SITE", "Site:"}};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(internet[i][1]), fones), i, 6, Qt::AlignRight);
        g->addWidget(m.texto(QString::fromLatin1(internet[i][0]), 150), i, 7);
    }
    g->setColumnStretch(7, 1);
    v->addWidget(fones);

    auto* ender = grupo(p, QStringLiteral("Endereço"), g);
    m.setPai(ender);
    auto* cep = m.texto(QStringLiteral("CEP"), 10);
    auto* btCep = botao(ender, QStringLiteral("bt_cep"), QStringLiteral("Localizar CEP"), false);
    auto* btMapa = botao(ender, QStringLiteral("bt_mapa"), QStringLiteral("Visualizar Mapa"), false);
    auto* endereco = m.texto(QStringLiteral("ENDERECO"), 150);
    auto* numero = m.texto(QStringLiteral("NUMERO"), 10);
    auto* bairro = m.texto(QStringLiteral("BAIRRO"), 80);
    auto* complemento = m.texto(QStringLiteral("COMPLEMENTO"), 100);
    uf_ = m.opcao(QStringLiteral("UF"), kUfs);
    cidade_ = m.opcao(QStringLiteral("CIDADE"), {QString()});
    cidade_->setMinimumWidth(220);
    auto* pais = m.texto(QStringLiteral("PAIS"), 50);
    auto* paiscod = m.texto(QStringLiteral("PAISCOD"), 10);
    linha(g, 0, {{QStringLiteral("CEP:"), cep}, {QString(), btCep}, {QString(), btMapa}, {QStringLiteral("Endereço:"), endereco, 3},
                 {QStringLiteral("Número:"), numero}});
    linha(g, 1, {{QStringLiteral("Bairro:"), bairro, 3}, {QStringLiteral("Complemento:"), complemento, 3}});
    linha(g, 2, {{QStringLiteral("UF:"), uf_}, {QStringLiteral("Cidade:"), cidade_, 2}, {QStringLiteral("País:"), pais},
                 {QStringLiteral("Código do País:"), paiscod}});
    g->setColumnStretch(5, 1);
    v->addWidget(ender);

    auto* sit = grupo(p, QStringLiteral("Situação"), g);
    m.setPai(sit);
    status_ = m.opcao(QStringLiteral("BLOQUEADO"), {QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")});
    linha(g, 0, {{QStringLiteral("Status:"), status_}, {QStringLiteral("Motivo:"), m.texto(QStringLiteral("MOTIVOBLOQUEIO"), 150)},
                 {QStringLiteral("Crédito:"), m.valor(QStringLiteral("LIMITECRED"))},
                 {QString(), botao(sit, QStringLiteral("bt_spc"), QStringLiteral("SPC (CDL)"), false)}});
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

    auto* pf = grupo(p, QStringLiteral("Pessoa Física"), g);
    m.setPai(pf);
    linha(g, 0, {{QStringLiteral("Nome do Pai:"), m.texto(QStringLiteral("PFIS_NOMEPAI"), 100)},
                 {QStringLiteral("Nome da Mãe:"), m.texto(QStringLiteral("PFIS_NOMEMAE"), 100)}});
    linha(g, 1, {{QStringLiteral("Cônjuge:"), m.texto(QStringLiteral("PFIS_NOMECONJ"), 100)},
                 {QStringLiteral("Local de Trabalho:"), m.texto(QStringLiteral("PFIS_LOCALTRAB"), 100)}});
    linha(g, 2, {{QStringLiteral("Profissão:"), m.texto(QStringLiteral("PFIS_PROFISSAO"), 100)}});
    v->addWidget(pf);

    auto* ent = grupo(p, QStringLiteral("Endereço de Entrega"), g);
    m.setPai(ent);
    auto* entCep = m.texto(QStringLiteral("ENT_CEP"), 10);
    auto* entEnd = m.texto(QStringLiteral("ENT_ENDERECO"), 150);
    auto* entNum = m.texto(QStringLiteral("ENT_NUMERO"), 10);
    auto* entBairro = m.texto(QStringLiteral("ENT_BAIRRO"), 80);
    auto* entCompl = m.texto(QStringLiteral("ENT_COMPLEMENTO"), 100);
    entUf_ = m.opcao(QStringLiteral("ENT_UF"), kUfs);
    entCidade_ = m.opcao(QStringLiteral("ENT_CIDADE"), {QString()});
    entCidade_->setMinimumWidth(220);
    linha(g, 0, {{QStringLiteral("CEP:"), entCep}, {QStringLiteral("Endereço:"), entEnd, 3}, {QStringLiteral("Número:"), entNum}});
    linha(g, 1, {{QStringLiteral("Bairro:"), entBairro}, {QStringLiteral("Complemento:"), entCompl, 3}});
    linha(g, 2, {{QStringLiteral("UF:"), entUf_}, {QStringLiteral("Cidade:"), entCidade_, 3}});
    v->addWidget(ent);
    connect(entUf_, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_)
            carregaCidades(entCidade_, entUf_->currentText());
    });

    auto* pj = grupo(p, QStringLiteral("Pessoa Jurídica"), g);
    m.setPai(pj);
    linha(g, 0, {{QStringLiteral("Regime Tributário:"), m.opcao(QStringLiteral("PJUR_TIPOEMPRESA"),
                                                                {QString(), QStringLiteral("Simples Nacional"),
                                                                 QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real")})},
                 {QStringLiteral("Fundação:"), m.data(QStringLiteral("PJUR_DATAFUNDACAO"))},
                 {QStringLiteral("Atividade Econômica:"), m.texto(QStringLiteral("PJUR_ATIECONOMICA"), 150)}});
    for (int i = 1; i <= 2; ++i)
        linha(g, i, {{QStringLiteral("Sócio 0%1:").arg(i), m.texto(QStringLiteral("SOCIO%1").arg(i), 100), 3},
                     {QStringLiteral("CPF:"), m.texto(QStringLiteral("SOCIO%1CPF").arg(i), 30)}});
    v->addWidget(pj);

    auto* com = grupo(p, QStringLiteral("Comercial"), g);
    m.setPai(com);
    auto* refs = m.texto(QStringLiteral("REFCOMERCIAIS"), 200);
    especie_ = m.opcao(QStringLiteral("ESPECIE"));
    condCod_ = m.texto(QStringLiteral("CONDPAGTO"), 2);
    condCod_->setMaximumWidth(50);
    condDesc_ = m.opcao(QStringLiteral("CONDPAGTODESC"));
    condDesc_->setMinimumWidth(160);
    auto* rota = m.opcao(QStringLiteral("ROTAENTREGA"));
    auto* posicao = m.inteiro(QStringLiteral("POSICAOENTREGA"));
    posicao->setReadOnly(true);
    posicao->setFocusPolicy(Qt::NoFocus);
    auto* contab = m.inteiro(QStringLiteral("CONTABILIDADE"));
    auto* param = botao(com, QStringLiteral("bt_parametros"), QStringLiteral("Parâmetros Integração"));
    connect(param, &QPushButton::clicked, this, [this] { abre_parametros_cliente(cliente_, this); });
    linha(g, 0, {{QStringLiteral("Referências Comerciais:"), refs, 5}});
    linha(g, 1, {{QStringLiteral("Espécie / Forma de Pagamento - Padrão:"), especie_},
                 {QStringLiteral("Condições de Pagto - Padrão:"), condCod_}, {QString(), condDesc_}});
    linha(g, 2, {{QStringLiteral("Rota de Entrega:"), rota}, {QStringLiteral("Posição Entrega:"), posicao}});
    linha(g, 3, {{QStringLiteral("Integração Contábil:"), contab}, {QString(), param}});
    v->addWidget(com);
    v->addStretch(1);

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
    v->addWidget(campos_.memo(QStringLiteral("ANOTACOES"), 5000), 1);
    v->addWidget(new QLabel(QStringLiteral("* Ctrl + Enter para pular linha "), p));
    return p;
}

QWidget* TCadCliForm::montaExtras()
{
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    campos_.setPai(p);
    for (int i = 1; i <= 10; ++i) {
        auto* lb = new QLabel(config(DM->ConfigCliQuery, QStringLiteral("CAMPO%1").arg(i)), p);
        lb->setObjectName(QStringLiteral("lb_CAMPO%1").arg(i));
        g->addWidget(lb, i - 1, 0, Qt::AlignRight);
        g->addWidget(campos_.texto(QStringLiteral("CAMPO%1").arg(i), 200), i - 1, 1);
    }
    g->setRowStretch(10, 1);
    return p;
}

QWidget* TCadCliForm::montaContratos()
{
    auto* ed = contratos_ = new ui::EditorLinhas(
        this, DM->registro(QStringLiteral("CONTRATOSCLI")), QStringLiteral("ctr_"),
        {{"NUMERO", "Número"}, {"DATAINICIO", "Inicio"}, {"DATAFINAL", "Encerramento"}, {"DIAVENCTO", "Dia Vencto"},
         {"VALOR", "Valor"}, {"STATUS", "Status"}},
        ui::EditorLinhas::Botoes::Icones);
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(ed->grade(), 1);
    v->addWidget(ed->barra());
    auto* abas = new QTabWidget(p);
    abas->setObjectName(QStringLiteral("ctr_paginas"));

    auto* dados = new QWidget;
    ui::Campos& m = ed->campos();
    m.setPai(dados);
    auto* g = new QGridLayout(dados);
    auto* dia = m.texto(QStringLiteral("DIAVENCTO"), 2);
    numerico(dia, "[0-9]{0,2}");
    dia->setMaximumWidth(50);
    auto* numero = m.texto(QStringLiteral("NUMERO"), 30);
    auto* descritivo = m.texto(QStringLiteral("DESCRITIVO"), 200);
    linha(g, 0, {{QStringLiteral("Nº do Contrato:"), numero}, {QStringLiteral("Descritivo:"), descritivo, 3},
                 {QStringLiteral("Categoria:"), m.opcao(QStringLiteral("CATEGORIA"))}});
    linha(g, 1, {{QStringLiteral("Valor Parcela:"), m.valor(QStringLiteral("VALOR"))}, {QStringLiteral("Dia de Vencimento:"), dia},
                 {QStringLiteral("Início Vigência:"), m.data(QStringLiteral("DATAINICIO"))},
                 {QStringLiteral("Vencimento:"), m.data(QStringLiteral("DATAVENCTO"))}});
    linha(g, 2, {{QStringLiteral("Encerramento:"), m.data(QStringLiteral("DATAFINAL"))},
                 {QStringLiteral("Status:"), m.opcao(QStringLiteral("STATUS"), {QStringLiteral("Em Andamento"), QStringLiteral("Encerrado")})}});
    auto* anota = m.memo(QStringLiteral("ANOTA"), 10000);
    anota->setMaximumHeight(70);
    linha(g, 3, {{QStringLiteral("Anotações:"), anota, 7}});
    for (int i = 1; i <= 2; ++i) {
        QLineEdit* arq = m.texto(QStringLiteral("ARQ0%1").arg(i), 150);
        arq->setReadOnly(true);
        auto* b = botao(dados, arq->objectName() + QStringLiteral("_bt"), QStringLiteral("..."));
        b->setMaximumWidth(30);
        ed->incluiNaEdicao(b);
        connect(b, &QPushButton::clicked, this, [this, arq] {
            const QString f = ui::arquivoEscolher(this);
            if (f.isEmpty())
                return;
            // a cut path would point nowhere: refuse it instead
            if (f.size() > arq->maxLength())
                ui::aviso(QStringLiteral("O caminho do arquivo tem mais de %1 caracteres.").arg(arq->maxLength()));
            else
                arq->setText(f);
        });
        linha(g, 3 + i, {{QStringLiteral("Arquivo 0%1:").arg(i), arq, 6}, {QString(), b}});
    }
    abas->addTab(dados, QStringLiteral("Dados do Contrato"));
    auto* nfse = new QWidget;
    m.setPai(nfse);
    auto* gn = new QVBoxLayout(nfse);
    gn->addWidget(m.marca(QStringLiteral("NFSE"), QStringLiteral("Gerar NFS-e")));
    gn->addWidget(new QLabel(QStringLiteral("Descrição dos Serviços"), nfse));
    gn->addWidget(m.memo(QStringLiteral("NFSEDESCRICAO"), 1000), 1);
    abas->addTab(nfse, QStringLiteral("Dados p/ NFS-e"));
    v->addWidget(abas);
    ed->focoAoEditar(numero, numero);

    ed->acoes.linhas = [this](QStringList& colunas) {
        return novo() ? std::vector<db::Row>{} : contratos_cliente(DM->Database, cliente_.id().toInt(), &colunas);
    };
    ed->acoes.novo = [this, abas](db::Record& r) {
        if (novo()) {
            ui::mensagem(QStringLiteral("Para incluir contratos ao cadastro do cliente, abra-o em modo de edição."),
                         QStringLiteral("Atenção"), ui::Icon::Error);
            return false;
        }
        r.setValue(QStringLiteral("STATUS"), QStringLiteral("Em Andamento"));
        r.setValue(QStringLiteral("NFSE"), QStringLiteral("N"));
        abas->setCurrentIndex(0);
        return true;
    };
    ed->acoes.grava = [this](db::Record& r) { grava_contrato(DM->Database, r, cliente_.id().toInt()); };
    ed->acoes.pergunta = [ed](int l) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: %1\nDescritivo: %2")
            .arg(ed->valor(l, QStringLiteral("NUMERO")).toString(), ed->valor(l, QStringLiteral("DESCRITIVO")).toString());
    };
    ed->acoes.exclui = [](db::Record& r) { exclui_registro(DM->Database, r); };
    // the client cannot be saved past a row still being edited
    ed->acoes.estado = [this](bool) { gravar_->setEnabled(!contratos_->editando() && !(equipamentos_ && equipamentos_->editando())); };
    return p;
}

QWidget* TCadCliForm::montaEquipamentos()
{
    auto* ed = equipamentos_ = new ui::EditorLinhas(
        this, DM->registro(QStringLiteral("EQUIPCLI")), QStringLiteral("eq_"),
        {{"CODIGO", "Código"}, {"DESCRICAO", "Descrição"}, {"NSERIE", "Nº de Serie"}, {"STATUS", "Status"}},
        ui::EditorLinhas::Botoes::Icones);
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(ed->grade(), 1);
    v->addWidget(ed->barra());

    QGridLayout* g;
    auto* dados = grupo(p, QStringLiteral("Dados do Equipamento"), g);
    dados->setObjectName(QStringLiteral("eq_dados"));
    ui::Campos& m = ed->campos();
    m.setPai(dados);
    auto* codigo = m.texto(QStringLiteral("CODIGO"), 20);
    linha(g, 0, {{QStringLiteral("Código:"), codigo}, {QStringLiteral("Descrição:"), m.texto(QStringLiteral("DESCRICAO"), 200), 3}});
    linha(g, 1, {{QStringLiteral("Nº de Série:"), m.texto(QStringLiteral("NSERIE"), 30)},
                 {QStringLiteral("Marca:"), m.opcao(QStringLiteral("MARCA"), {}, true, 100)},
                 {QStringLiteral("Voltagem:"), m.opcao(QStringLiteral("VOLTAGEM"), {QString(), "110", "220", "380", "110/220"}, true, 10)}});
    linha(g, 2, {{QStringLiteral("Valor:"), m.valor(QStringLiteral("VALOR"))},
                 {QStringLiteral("Garantia até:"), m.data(QStringLiteral("DATAGARANTIA"))},
                 {QStringLiteral("Status:"), m.opcao(QStringLiteral("STATUS"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")})}});
    auto* anota = m.memo(QStringLiteral("ANOTA"), 5000);
    anota->setMaximumHeight(70);
    linha(g, 3, {{QStringLiteral("Anotações:"), anota, 5}});

    QGridLayout* ga;
    auto* adicionais = grupo(dados, QStringLiteral("Adicionais"), ga);
    adicionais->setObjectName(QStringLiteral("eq_adicionais"));
    m.setPai(adicionais);
    for (int i = 1; i <= 3; ++i) {
        const QString rotulo = config(DM->ConfigQuery, QStringLiteral("OS_CAMPO%1").arg(i));
        auto* e = m.texto(QStringLiteral("CAMPO%1").arg(i), 200);
        auto* lb = new QLabel(rotulo, adicionais);
        ga->addWidget(lb, i - 1, 0, Qt::AlignRight);
        ga->addWidget(e, i - 1, 1);
        lb->setVisible(!rotulo.isEmpty());
        e->setVisible(!rotulo.isEmpty());
    }
    adicionais->setVisible(config(DM->ConfigQuery, QStringLiteral("OS_CAMPOS")) == QLatin1String("S"));
    g->addWidget(adicionais, 4, 0, 1, 6);
    v->addWidget(dados);
    ed->focoAoEditar(codigo, codigo);

    ed->acoes.linhas = [this](QStringList& colunas) {
        return novo() ? std::vector<db::Row>{} : equipamentos_cliente(DM->Database, cliente_.id().toInt(), &colunas);
    };
    ed->acoes.novo = [this](db::Record& r) {
        if (novo()) {
            ui::mensagem(QStringLiteral("Para incluir equipamentos ao cadastro do cliente, abra-o em modo de edição."),
                         QStringLiteral("Atenção"), ui::Icon::Error);
            return false;
        }
        r.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
        return true;
    };
    ed->acoes.grava = [this](db::Record& r) {
        grava_equipamento(DM->Database, r, cliente_.id().toInt(), cliente_.value(QStringLiteral("COD")).toString(),
                          cliente_.value(QStringLiteral("EMPRESA")));
    };
    ed->acoes.pergunta = [ed](int l) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\nCódigo: %1\nDescrição: %2")
            .arg(ed->valor(l, QStringLiteral("CODIGO")).toString(), ed->valor(l, QStringLiteral("DESCRICAO")).toString());
    };
    ed->acoes.exclui = [](db::Record& r) { exclui_registro(DM->Database, r); };
    ed->acoes.estado = contratos_->acoes.estado;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Opening and field rules

void TCadCliForm::abre()
{
    const auto visivel = [](const char* c) { return config(DM->ConfigCliQuery, QString::fromLatin1(c)) != QLatin1String("2"); };
    const bool contratosNegados = config(DM->AcessoQuery, QStringLiteral("CAD_CLI_CM")) == QLatin1String("2");
    paginas_->setTabVisible(3, visivel("VISIVELCAMPOS"));
    paginas_->setTabVisible(4, visivel("VISIVELCONTRATO") && !contratosNegados);
    paginas_->setTabVisible(5, visivel("VISIVELEQUIP"));

    carregando_ = true;
    const auto listas = listas_cliente(DM->Database, DM->empresa());
    for (auto [caixa, tipo] : {std::pair{campos_.controle(QStringLiteral("CATEGORIA")), "catc"},
                               {campos_.controle(QStringLiteral("ESPECIE")), "ES"},
                               {campos_.controle(QStringLiteral("ROTAENTREGA")), "ROTA"},
                               {contratos_->campos().controle(QStringLiteral("CATEGORIA")), "catcr"},
                               {equipamentos_->campos().controle(QStringLiteral("MARCA")), "MARC"}})
        static_cast<QComboBox*>(caixa)->addItems(listas.value(QString::fromLatin1(tipo)));
    // the state's cities first, so that the stored city finds its entry
    carregaCidades(cidade_, cliente_.value(QStringLiteral("UF")).toString());
    carregaCidades(entCidade_, cliente_.value(QStringLiteral("ENT_UF")).toString());
    for (const CondicaoPagto& c : condicoes_da_especie(DM->Database, DM->empresa(), cliente_.value(QStringLiteral("ESPECIE")).toString()))
        condDesc_->addItem(c.descricao, c.id);
    campos_.poe(cliente_);
    carregando_ = false;
    regras();

    campos_.controle(QStringLiteral("COD"))->setEnabled(novo() && config(DM->ConfigQuery, QStringLiteral("ATIVA_COD")) == QLatin1String("S"));
    findChild<QPushButton*>(QStringLiteral("bt_spc"))->setVisible(!config(DM->ConfigQuery, QStringLiteral("SPCLOGIN")).isEmpty());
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
    campos_.controle(QStringLiteral("MOTIVOBLOQUEIO"))->setEnabled(status_->currentText() == QLatin1String("Bloqueado"));
    const bool ex = uf_->currentText() == QLatin1String("EX");
    for (const char* c : {"PAIS", "PAISCOD", "lb_PAIS", "lb_PAISCOD"})
        findChild<QWidget*>(QString::fromLatin1(c))->setVisible(ex);
    if (!carregando_)
        carregaCidades(cidade_, uf_->currentText());
}

void TCadCliForm::verificaDocumento()
{
    if (documento_->text().trimmed().isEmpty() || verificando_)
        return;
    verificando_ = true;
    const QString d = documento_digitos(documento_->text());
    if (d.size() == 11 || d.size() == 14) {
        const bool cpf = d.size() == 11;
        const QString nome = cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
        if (!(cpf ? valida_cpf(d) : valida_cnpj(d)))
            ui::erro(nome + QStringLiteral(" informado INVÁLIDO!"));
        else if (ui::pergunta(QStringLiteral("%1 informado é VÁLIDO\nDeseja formatar o %1?").arg(nome), QStringLiteral("Formatar")))
            documento_->setText(cpf ? formata_cpf(d) : formata_cnpj(d));
    } else {
        ui::aviso(QStringLiteral("CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"));
    }
    if (novo()) {
        try {
            if (!cliente_com_documento(DM->Database, DM->empresa(), d, documento_->text()).isEmpty())
                ui::aviso(QStringLiteral("Já possui um cliente com esse mesmo CPF/CNPJ cadastrado!"));
        } catch (const db::Error& e) {
            erroBanco(e);
        }
    }
    verificando_ = false;
}

// The city list of a state. The city shown is matched again within it; a name the state does
// not have stays shown, without an id.
void TCadCliForm::carregaCidades(QComboBox* cidade, const QString& uf)
{
    if (cidade->property("uf").toString() == uf && cidade->count() > 1)
        return;
    const QString atual = cidade->currentText();
    QSignalBlocker b(cidade);
    cidade->clear();
    cidade->addItem(QString());
    if (!uf.isEmpty())
        for (const Cidade& c : cidades_da_uf(DM->Database, uf))
            cidade->addItem(c.nome, c.id);
    cidade->setProperty("uf", uf);
    ui::Campos::poeOpcao(cidade, atual);
}

bool TCadCliForm::entraCidade(QComboBox* cidade, QComboBox* uf)
{
    if (uf->currentText().isEmpty()) {
        uf->setFocus();
        ui::aviso(QStringLiteral("Preencha primeiro a UF"));
        return false;
    }
    carregaCidades(cidade, uf->currentText());
    return true;
}

void TCadCliForm::recebe_cidade(const QString& nome, int id)
{
    carregaCidades(cidade_, uf_->currentText());
    int i = cidade_->findData(id);
    if (i < 0) {
        cidade_->addItem(nome, id);
        i = cidade_->count() - 1;
    }
    cidade_->setCurrentIndex(i);
}

void TCadCliForm::define_cidade(const QString& nome)
{
    const Cidade c = cidade_na_uf(DM->Database, uf_->currentText(), nome);
    if (c.id != 0)
        return recebe_cidade(c.nome, c.id);
    // not a city of the state: shown as given, without a city id
    cidade_->addItem(nome);
    cidade_->setCurrentIndex(cidade_->count() - 1);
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
// Save and cancel

bool TCadCliForm::gravar()
{
    if (!gravar_->isEnabled())
        return false;
    if (razao_->text().trimmed().isEmpty()) {
        ui::aviso(QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!"));
        return false;
    }
    if (!campos_.confere())
        return false;
    // the city id follows the city shown in the state shown; a name the list does not know keeps
    // the stored id only while both the name and the state are the stored ones
    const auto idCidade = [this](QComboBox* cidade, QComboBox* uf, const QString& coluna) {
        const QVariant id = cidade->currentData();
        if (!id.isValid() && cidade->currentText() == cliente_.value(cidade->objectName()).toString()
            && uf->currentText() == cliente_.value(uf->objectName()).toString())
            return;
        if (!ui::Campos::mesmoValor(id, cliente_.value(coluna)))
            cliente_.setValue(coluna, id.isValid() ? id : QVariant());
    };
    try {
        idCidade(cidade_, uf_, QStringLiteral("IDCIDADE"));
        idCidade(entCidade_, entUf_, QStringLiteral("ENT_IDCIDADE"));
        campos_.grava(cliente_);
        grava_cliente(DM->Database, cliente_, DM->empresa());
    } catch (const db::Error& e) {
        erroBanco(e);
        return false;
    }
    if (receptor_)
        receptor_->cliente_gravado(cliente_.value(QStringLiteral("COD")).toString(), cliente_.value(QStringLiteral("RAZAO")).toString());
    if (DM_LISTA && DM_LISTA->L_Cli_Query.isOpen()) {
        try {
            DM_LISTA->L_Cli_Query.close();
            DM_LISTA->L_Cli_Query.open();
        } catch (const db::Error&) {
        }
    }
    teclado_->desliga();
    accept();
    return true;
}

void TCadCliForm::reject()
{
    // nothing of the client is written before "Gravar"; a contract or equipment row being
    // edited is dropped with it
    teclado_->desliga();
    contratos_->abandona();
    equipamentos_->abandona();
    QDialog::reject();
}

void TCadCliForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (isVisible())
        razao_->setFocus();
}

void TCadCliForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    razao_->setFocus();
}

bool abre_cadastro_cliente(int idcliente, ClienteGravado* receptor, QWidget* parent)
{
    if (idcliente != 0 && !cliente_existe(DM->Database, idcliente)) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        return false;
    }
    TCadCliForm f(idcliente, receptor, parent);
    return ui::execDialog(f) == QDialog::Accepted;
}
