#include "registries/funcionarios/CadFuncForm.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/principal.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/cidades/CaixaCidade.h"
#include "registries/cidades/cidades.h"
#include "registries/comum/cadastros.h"
#include "registries/consultas/BotoesConsulta.h"
#include "registries/funcionarios/funcionarios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::grupo;
using ui::linha;

TCadFuncForm::TCadFuncForm(int idfuncionario, QWidget* parent)
    : ui::EditorRegistro(DM->registro(u"FUNCIONARIOS"_s), parent)
{
    setObjectName(u"CadFuncForm"_s);
    setWindowTitle(u"Cadastro de Funcionario"_s);
    if (idfuncionario == 0 || !registro_.load(idfuncionario))
        inicia_funcionario(registro_);

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* dados = grupo(corpo, u"Dados Pessoais"_s, g);
    m.setPai(dados);
    auto* codigo = new QLineEdit(dados);
    codigo->setObjectName(u"IDFUNCIONARIO"_s);
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    codigo->setMaximumWidth(80);
    codigo->setText(registro_.id().toString());
    auto* cadastro = m.data(u"DATACAD"_s);
    cadastro->setEnabled(false);
    linha(g, 0, {{u"Código:"_s, codigo}, {u"Cadastro:"_s, cadastro}, {u"Status:"_s, m.opcao(u"STATUS"_s, {u"Ativo"_s, u"Inativo"_s})}});
    linha(g, 1, {{u"Nome:"_s, nome_ = m.texto(u"NOME"_s, 100), 3}, {u"Departamento:"_s, m.opcao(u"CARGO"_s, {}, true, 50)}});
    linha(g, 2, {{u"CPF:"_s, m.texto(u"CPF"_s, 20)}, {u"RG:"_s, m.texto(u"RG"_s, 20)}, {u"Nascimento:"_s, m.data(u"DATANASC"_s)}});
    linha(g, 3, {{u"Tel. Residêncial:"_s, m.texto(u"FONE"_s, 15)}, {u"Celular:"_s, m.texto(u"CELULAR"_s, 15)}});
    auto* email = m.texto(u"EMAIL"_s, 150);
    ui::minusculas(email);
    linha(g, 4, {{u"E-mail:"_s, email, 3}});
    v->addWidget(dados);

    auto* ender = grupo(corpo, u"Endereço"_s, g);
    m.setPai(ender);
    linha(g, 0, {{u"CEP:"_s, m.texto(u"CEP"_s, 9)}, {QString(), ui::botao(ender, u"bt_cep"_s, u"Localizar CEP"_s, false)},
                 {QString(), ui::botao(ender, u"bt_mapa"_s, u"Visualizar Mapa"_s, false)},
                 {u"Endereço:"_s, m.texto(u"ENDERECO"_s, 150), 3}, {u"Número:"_s, m.texto(u"NUMERO"_s, 10)}});
    auto* uf = m.opcao(u"ESTADO"_s, ufs_cadastro());
    auto* cidade = m.opcao(u"CIDADE"_s);
    cidade->setMinimumWidth(220);
    linha(g, 1, {{u"Bairro:"_s, m.texto(u"BAIRRO"_s, 100), 3}, {u"UF:"_s, uf}, {u"Cidade:"_s, cidade, 3}});
    linha(g, 2, {{QString(), new QLabel(u"[ENTER] para localizar a cidade "_s, ender), 4}});
    v->addWidget(ender);

    auto* trab = grupo(corpo, u"Dados Profissionais"_s, g);
    m.setPai(trab);
    linha(g, 0, {{u"Admissão:"_s, m.data(u"DATAADMISSAO"_s)}, {u"Demissão:"_s, m.data(u"DATADEMISSAO"_s)},
                 {u"Salário Base:"_s, m.valor(u"SALARIO"_s)}});
    linha(g, 1, {{u"Técnico:"_s, m.opcao(u"TECNICO"_s, {u"Sim"_s, u"Não"_s})}, {u"Vendedor:"_s, m.opcao(u"VENDEDOR"_s, {u"Sim"_s, u"Não"_s})}});
    auto* coms = m.marca(u"COMS"_s, u"Comissão Serviços:"_s, ui::Marca::UmDois);
    auto* taxaServ = new ui::MoneyEdit(trab, 1);
    taxaServ->setObjectName(u"COMSERVICO"_s);
    m.liga(u"COMSERVICO"_s, taxaServ, ui::Campos::Tipo::Valor);
    auto* comp = m.marca(u"COMP"_s, u"Comissão Produtos:"_s, ui::Marca::UmDois);
    auto* taxaProd = new ui::MoneyEdit(trab, 1);
    taxaProd->setObjectName(u"COMVENDA"_s);
    m.liga(u"COMVENDA"_s, taxaProd, ui::Campos::Tipo::Valor);
    linha(g, 2, {{QString(), coms}, {QString(), taxaServ}, {QString(), new QLabel(u"%"_s, trab)}, {QString(), comp},
                 {QString(), taxaProd}, {QString(), new QLabel(u"%"_s, trab)}});
    auto* assin = new QLineEdit(trab);
    assin->setObjectName(u"ASSINATURA"_s);
    assin->setReadOnly(true);
    m.liga(u"ASSINATURA"_s, assin, ui::Campos::Tipo::Texto);
    auto* pasta = ui::botao(trab, u"bt_assinatura"_s, u"..."_s);
    auto* info = ui::botao(trab, u"bt_info_assinatura"_s, u"?"_s);
    for (QPushButton* b : {pasta, info})
        b->setMaximumWidth(32);
    linha(g, 3, {{u"Assinatura:"_s, assin, 3}, {QString(), pasta}, {QString(), info}});
    v->addWidget(trab);

    auto* notas = grupo(corpo, u"Anotações Gerais   (*Ctrl + Enter para pular a linha)."_s, g);
    m.setPai(notas);
    auto* anota = m.memo(u"ANOTA"_s, 5000);
    anota->setTabChangesFocus(false);
    g->addWidget(anota, 0, 0);
    v->addWidget(notas, 1);
    monta(corpo);
    resize(900, 640);

    m.controle(u"CARGO"_s)->setMinimumWidth(180);
    cidade_ = new CaixaCidade(uf, cidade, teclado_, true, this);
    const auto texto = [&m](const char* c) { return static_cast<QLineEdit*>(m.controle(QString::fromLatin1(c))); };
    consultas::CamposEndereco e{texto("CEP"), texto("ENDERECO"), texto("NUMERO"), texto("BAIRRO"), uf, cidade,
                                [this](const QString& nome) { cidade_->define_cidade(nome); }};
    consultas::liga_cep_mapa(findChild<QPushButton*>(u"bt_cep"_s), findChild<QPushButton*>(u"bt_mapa"_s), e, this);
    static_cast<QComboBox*>(m.controle(u"CARGO"_s))->addItems(descricoes_grupofin(DM->Database, DM->empresa(), u"DEPTO"_s));
    m.poe(registro_);
    comissao(coms, taxaServ);
    comissao(comp, taxaProd);
    connect(coms, &QCheckBox::clicked, this, [this, coms, taxaServ] { comissao(coms, taxaServ); });
    connect(comp, &QCheckBox::clicked, this, [this, comp, taxaProd] { comissao(comp, taxaProd); });
    connect(pasta, &QPushButton::clicked, this, [this] { assinatura(); });
    connect(info, &QPushButton::clicked, this, [] {
        ui::mensagem(u"Localizando a imagem da assinatura do funcionário, a mesma pode ser utilizada na impressão das ordens"
                     " de serviço e nas requisições de compra."_s,
                     u"Assinatura do funcionário"_s);
    });
}

// A rate counts only while its switch is on: switched off it is 0 and cannot be typed.
void TCadFuncForm::comissao(QCheckBox* marca, ui::MoneyEdit* taxa)
{
    taxa->setEnabled(marca->isChecked());
    if (!marca->isChecked() && marca->isVisible())
        taxa->setValue(0.0);
}

void TCadFuncForm::assinatura()
{
    const QString f = ui::arquivoEscolher(this, u"Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;Formato JPG (*.jpg);;"
                                                 "Formato JPEG (*.jpeg);;Formato BMP (*.bmp)"_s);
    if (f.isEmpty())
        return;
    if (f.size() > 200) {
        ui::aviso(u"O caminho do arquivo excede 200 caracteres."_s);
        return;
    }
    static_cast<QLineEdit*>(campos_.controle(u"ASSINATURA"_s))->setText(f);
}

bool TCadFuncForm::confere()
{
    if (!nome_->text().trimmed().isEmpty())
        return true;
    ui::aviso(u"Campo \"Nome\" de preenchimento obrigatório!"_s);
    return false;
}

void TCadFuncForm::completa(db::Record& f)
{
    cidade_->completa(f, u"IDCIDADE"_s);
}

void TCadFuncForm::salva(db::Record& f)
{
    grava_funcionario(DM->Database, f, DM->empresa());
}

void TCadFuncForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (isVisible())
        nome_->setFocus();
}

void TCadFuncForm::showEvent(QShowEvent* e)
{
    ui::EditorRegistro::showEvent(e);
    nome_->setFocus();
}

QVariant abre_cadastro_funcionario(int idfuncionario, QWidget* parent)
{
    if (!confere_direito(idfuncionario == 0 ? direitos::CAD_FUNC_CAD : direitos::CAD_FUNC_ALT))
        return {};
    TCadFuncForm f(idfuncionario, parent);
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.funcionario().id();
}
