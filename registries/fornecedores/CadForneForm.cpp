#include "registries/fornecedores/CadForneForm.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/principal.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"
#include "registries/cidades/CaixaCidade.h"
#include "registries/cidades/cidades.h"
#include "registries/comum/CaixaDocumento.h"
#include "registries/comum/cadastros.h"
#include "registries/consultas/BotoesConsulta.h"
#include "registries/fornecedores/fornecedores.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::grupo;
using ui::linha;

TCadForneForm::TCadForneForm(int idfornecedor, QWidget* parent)
    : ui::EditorRegistro(DM->registro(u"FORNECEDORES"_s), parent)
{
    setObjectName(u"CadForneForm"_s);
    setWindowTitle(u"Cadastro de Fornecedor"_s);
    if (idfornecedor == 0 || !registro_.load(idfornecedor))
        inicia_fornecedor(registro_);
    auto* paginas = new QTabWidget(this);
    paginas->setObjectName(u"PageControl1"_s);
    paginas->addTab(montaPrincipal(), u"&1. Dados Principais"_s);
    paginas->addTab(montaOutros(), u"&2. Outros Dados"_s);
    monta(paginas);
    resize(900, 600);

    teclado_->aoSair(documento_, [this] {
        confere_caixa_documento(documento_, novo(), [](const QString& d, const QString& t) {
            return fornecedor_com_documento(DM->Database, DM->empresa(), d, t);
        }, u"Já possui um fornecedor com esse mesmo CPF/CNPJ cadastrado!"_s);
    });
    cidade_ = new CaixaCidade(uf_, static_cast<QComboBox*>(campos_.controle(u"CIDADE"_s)), teclado_, true, this);
    entCidade_ = new CaixaCidade(static_cast<QComboBox*>(campos_.controle(u"ENT_UF"_s)),
                                 static_cast<QComboBox*>(campos_.controle(u"ENT_CIDADE"_s)), teclado_, false, this);

    // the lists before the row, so that stored values find their entries
    static_cast<QComboBox*>(campos_.controle(u"BCBANCO"_s))->addItems(descricoes_grupofin(DM->Database, DM->empresa(), u"BC"_s));
    const QStringList deptos = QStringList{QString()} + descricoes_grupofin(DM->Database, DM->empresa(), u"DEPTO"_s);
    for (int i = 1; i <= 3; ++i)
        static_cast<QComboBox*>(campos_.controle(u"CONT%1DEP"_s.arg(i)))->addItems(deptos);
    campos_.poe(registro_);
    regras();
    const auto texto = [this](const char* c) { return static_cast<QLineEdit*>(campos_.controle(QString::fromLatin1(c))); };
    consultas::CamposEndereco e{texto("CEP"), texto("ENDERECO"), texto("NUMERO"), texto("BAIRRO"), uf_,
                                static_cast<QComboBox*>(campos_.controle(u"CIDADE"_s)),
                                [this](const QString& nome) { cidade_->define_cidade(nome); }};
    consultas::liga_cep_mapa(findChild<QPushButton*>(u"bt_cep"_s), findChild<QPushButton*>(u"bt_mapa"_s), e, this);
    campos_.controle(u"COD"_s)->setEnabled(novo() && config::codigo_manual());
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { regras(); });
    connect(uf_, &QComboBox::currentIndexChanged, this, [this] { regras(); });
}

QWidget* TCadForneForm::montaPrincipal()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* ident = grupo(p, u"Identificação"_s, g);
    m.setPai(ident);
    auto* cod = m.texto(u"COD"_s, 20);
    cod->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), cod));
    cod->setMaximumWidth(90);
    auto* cadastro = m.data(u"DATACAD"_s);
    cadastro->setFocusPolicy(Qt::NoFocus);
    cadastro->setEnabled(false);
    linha(g, 0, {{u"Código:"_s, cod}, {u"Tipo:"_s, tipo_ = m.opcao(u"TIPO"_s, {u"F"_s, u"J"_s})},
                 {u"Cadastro:"_s, cadastro}, {u"Status:"_s, m.opcao(u"STATUS"_s, {u"Ativo"_s, u"Inativo"_s})}});
    linha(g, 1, {{u"Razão Social:"_s, razao_ = m.texto(u"RAZAO"_s, 150), 7}});
    linha(g, 2, {{u"Nome Fantasia:"_s, m.texto(u"FANTASIA"_s, 150), 7}});
    linha(g, 3, {{u"CNPJ / CPF:"_s, documento_ = m.texto(u"CNPJCPF"_s, 30)}, {u"RG:"_s, m.texto(u"RG"_s, 30)},
                 {u"IE:"_s, m.texto(u"IE"_s, 30)}, {u"IM:"_s, m.texto(u"IM"_s, 30)}});
    linha(g, 4, {{u"Suframa:"_s, m.texto(u"SUFRAMA"_s, 30)}});
    v->addWidget(ident);

    auto* fones = grupo(p, u"Telefones / Internet"_s, g);
    m.setPai(fones);
    const QStringList tipos = {QString(), u"Residencial"_s, u"Comercial"_s, u"Celular"_s, u"Fax"_s};
    const QStringList ops = {QString(), "TIM", "Claro", "Vivo", "OI", "Nextel", "GVT", "Embratel", "Net", "Telefonica", "Outra"};
    const char* internet[3][2] = {{"EMAIL1", "E-mail 01:"}, {"EMAIL2", "E-mail 02:"}, {"SITE", "Site:"}};
    for (int i = 1; i <= 3; ++i) {
        auto* net = m.texto(QString::fromLatin1(internet[i - 1][0]), 150);
        if (i < 3)
            ui::minusculas(net);
        linha(g, i - 1, {{u"Fone %1:"_s.arg(i, 2, 10, QLatin1Char('0')), m.texto(u"FONE%1"_s.arg(i), 15)},
                         {QString(), m.opcao(u"FONE%1TIPO"_s.arg(i), tipos)}, {QString(), m.opcao(u"FONE%1OP"_s.arg(i), ops)},
                         {QString::fromUtf8(internet[i - 1][1]), net}});
    }
    g->setColumnStretch(5, 1);
    v->addWidget(fones);

    auto* ender = grupo(p, u"Endereço"_s, g);
    m.setPai(ender);
    linha(g, 0, {{u"CEP:"_s, m.texto(u"CEP"_s, 10)}, {QString(), ui::botao(ender, u"bt_cep"_s, u"Localizar CEP"_s, false)},
                 {QString(), ui::botao(ender, u"bt_mapa"_s, u"Visualizar Mapa"_s, false)},
                 {u"Endereço:"_s, m.texto(u"ENDERECO"_s, 150), 3}, {u"Número:"_s, m.texto(u"NUMERO"_s, 10)}});
    linha(g, 1, {{u"Bairro:"_s, m.texto(u"BAIRRO"_s, 80), 3}, {u"Complemento:"_s, m.texto(u"COMPLEMENTO"_s, 100), 3}});
    uf_ = m.opcao(u"UF"_s, ufs_cadastro());
    auto* cidade = m.opcao(u"CIDADE"_s);
    cidade->setMinimumWidth(220);
    linha(g, 2, {{u"UF:"_s, uf_}, {u"Cidade:"_s, cidade, 2}, {u"País:"_s, m.texto(u"PAIS"_s, 50)},
                 {u"Código do País:"_s, m.texto(u"PAISCOD"_s, 10)}});
    linha(g, 3, {{QString(), new QLabel(u"[ENTER] para localizar a cidade "_s, ender), 4}});
    g->setColumnStretch(5, 1);
    v->addWidget(ender);
    v->addStretch(1);
    return p;
}

QWidget* TCadForneForm::montaOutros()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* contatos = grupo(p, u"Contatos"_s, g);
    m.setPai(contatos);
    for (int i = 1; i <= 3; ++i) {
        auto* email = m.texto(u"CONT%1EMAIL"_s.arg(i), 100);
        ui::minusculas(email);
        // wide enough for a department's name ("Financeiro / Cobrança")
        QComboBox* dep = m.opcao(u"CONT%1DEP"_s.arg(i));
        dep->setMinimumContentsLength(22);
        dep->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        linha(g, i - 1, {{u"Nome:"_s, m.texto(u"CONT%1NOME"_s.arg(i), 100)}, {u"Departamento:"_s, dep}, {u"E-mail:"_s, email}});
    }
    v->addWidget(contatos);

    auto* banco = grupo(p, u"Dados Bancários"_s, g);
    m.setPai(banco);
    linha(g, 0, {{u"Banco:"_s, m.opcao(u"BCBANCO"_s, {}, true, 50)}, {u"Agência:"_s, m.texto(u"BCAG"_s, 30)},
                 {u"Conta:"_s, m.texto(u"BCONTA"_s, 30)}, {u"Tipo:"_s, m.texto(u"BCTIPO"_s, 100)}});
    v->addWidget(banco);

    auto* ent = grupo(p, u"Endereço de Entrega"_s, g);
    m.setPai(ent);
    linha(g, 0, {{u"CEP:"_s, m.texto(u"ENT_CEP"_s, 10)}, {u"Endereço:"_s, m.texto(u"ENT_ENDERECO"_s, 150), 3},
                 {u"Número:"_s, m.texto(u"ENT_NUMERO"_s, 10)}});
    linha(g, 1, {{u"Bairro:"_s, m.texto(u"ENT_BAIRRO"_s, 80)}, {u"Complemento:"_s, m.texto(u"ENT_COMPLEMENTO"_s, 100), 3}});
    auto* entCidade = m.opcao(u"ENT_CIDADE"_s);
    entCidade->setMinimumWidth(220);
    linha(g, 2, {{u"UF:"_s, m.opcao(u"ENT_UF"_s, ufs_cadastro())}, {u"Cidade:"_s, entCidade, 3}});
    v->addWidget(ent);

    auto* outros = grupo(p, u"Integração Contábil"_s, g);
    m.setPai(outros);
    linha(g, 0, {{u"Conta Contábil:"_s, m.inteiro(u"CONTABILIDADE"_s)}});
    g->setColumnStretch(2, 1);
    v->addWidget(outros);

    auto* notas = grupo(p, u"Anotações"_s, g);
    m.setPai(notas);
    g->addWidget(m.memo(u"ANOTACOES"_s, 5000), 0, 0);
    v->addWidget(notas, 1);
    return p;
}

void TCadForneForm::regras()
{
    const bool pf = tipo_->currentText() == QLatin1String("F");
    campos_.controle(u"RG"_s)->setEnabled(pf);
    for (const char* c : {"IE", "IM", "SUFRAMA", "FANTASIA"})
        campos_.controle(QString::fromLatin1(c))->setEnabled(!pf);
    const bool ex = uf_->currentText() == QLatin1String("EX");
    for (const char* c : {"PAIS", "PAISCOD", "lb_PAIS", "lb_PAISCOD"})
        findChild<QWidget*>(QString::fromLatin1(c))->setVisible(ex);
}

bool TCadForneForm::confere()
{
    if (!razao_->text().trimmed().isEmpty())
        return true;
    ui::aviso(u"Campo \"Razão Social\" de preenchimento obrigatório!"_s);
    return false;
}

void TCadForneForm::completa(db::Record& f)
{
    cidade_->completa(f, u"IDCIDADE"_s);
    entCidade_->completa(f, u"ENT_IDCIDADE"_s);
}

void TCadForneForm::salva(db::Record& f)
{
    grava_fornecedor(DM->Database, f, DM->empresa());
}

void TCadForneForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (isVisible())
        razao_->setFocus();
}

void TCadForneForm::showEvent(QShowEvent* e)
{
    ui::EditorRegistro::showEvent(e);
    razao_->setFocus();
}

QVariant abre_cadastro_fornecedor(int idfornecedor, QWidget* parent)
{
    if (!confere_direito(idfornecedor == 0 ? direitos::CAD_FORNE_CAD : direitos::CAD_FORNE_ALT))
        return {};
    TCadForneForm f(idfornecedor, parent);
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.fornecedor().id();
}
