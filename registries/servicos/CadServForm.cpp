#include "registries/servicos/CadServForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/servicos/GruposServForm.h"
#include "registries/servicos/servicos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using ui::linha;

TCadServForm::TCadServForm(int idservico, QWidget* parent) : ui::EditorRegistro(DM->registro(QStringLiteral("SERVICOS")), parent)
{
    setObjectName(QStringLiteral("CadServForm"));
    setWindowTitle(QStringLiteral("Cadastro de Serviço"));
    if (idservico != 0)
        registro_.load(idservico);

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(0, 0, 0, 0);

    // code, description, unit, prices
    QGridLayout* g = nullptr;
    QGroupBox* dados = ui::grupo(corpo, QStringLiteral("Dados do Serviço"), g);
    QLineEdit* cod = campos_.texto(QStringLiteral("NSERVICO"), 20);
    cod->setMaximumWidth(120);
    cod->setEnabled(config::codigo_manual());
    QLineEdit* un = campos_.texto(QStringLiteral("UNIDADE"), 3);
    un->setMaximumWidth(60);
    ui::maiusculas(un);
    linha(g, 0, {{QStringLiteral("Código:"), cod}, {QStringLiteral("Unidade:"), un}});
    linha(g, 1, {{QStringLiteral("Descrição do Serviço:"), campos_.texto(QStringLiteral("DESCRICAO"), 500), 3}});
    auto* precos = new QHBoxLayout;
    const int tabelas = config::tabelas_preco_servico();
    for (int i = 1; i <= 3; ++i) {
        const QString coluna = i == 1 ? QStringLiteral("VALOR") : QStringLiteral("VALOR%1").arg(i);
        auto* rotulo = new QLabel(config::nome_tabela_servico(i) + u':', dados);
        rotulo->setObjectName(QStringLiteral("lb_") + coluna);
        ui::MoneyEdit* preco = campos_.valor(coluna);
        preco->setMaximumWidth(110);
        rotulo->setVisible(i <= tabelas);
        preco->setVisible(i <= tabelas);
        precos->addWidget(rotulo);
        precos->addWidget(preco);
    }
    precos->addStretch(1);
    g->addWidget(new QLabel(QStringLiteral("Preços:"), dados), 2, 0, Qt::AlignRight);
    g->addLayout(precos, 2, 1, 1, 3);

    // group
    grupoCod_ = campos_.texto(QStringLiteral("GRUPOCOD"), 20);
    grupoCod_->setMaximumWidth(120);
    grupo_ = campos_.texto(QStringLiteral("GRUPO"), 50);
    grupo_->setReadOnly(true);
    grupo_->setFocusPolicy(Qt::NoFocus);
    auto* localizar = ui::botao(dados, QStringLiteral("bt_localizar_grupo"), QStringLiteral("Localizar Grupo"));
    auto* cadastrarGrupo = ui::botao(dados, QStringLiteral("bt_cadastrar_grupo"), QStringLiteral("..."));
    cadastrarGrupo->setToolTip(QStringLiteral("Grupos de Serviço"));
    auto* linhaGrupo = new QHBoxLayout;
    linhaGrupo->addWidget(grupoCod_);
    linhaGrupo->addWidget(grupo_, 1);
    linhaGrupo->addWidget(localizar);
    linhaGrupo->addWidget(cadastrarGrupo);
    g->addWidget(new QLabel(QStringLiteral("Grupo:"), dados), 3, 0, Qt::AlignRight);
    g->addLayout(linhaGrupo, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    v->addWidget(dados);

    // ISS
    QGridLayout* gi = nullptr;
    QGroupBox* iss = ui::grupo(corpo, QStringLiteral("ISS"), gi);
    QLineEdit* item = campos_.texto(QStringLiteral("CODITEM"), 10);
    item->setMaximumWidth(120);
    auto* pdf = ui::botao(iss, QStringLiteral("bt_lista_servicos"), QStringLiteral("Consultar códigos em arquivo PDF"));
    QLineEdit* ncm = campos_.texto(QStringLiteral("NCM"), 10);
    ncm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), ncm));
    ncm->setMaximumWidth(120);
    ui::MoneyEdit* bc = campos_.valor(QStringLiteral("BCISS"));
    ui::MoneyEdit* aliq = campos_.valor(QStringLiteral("ALIQISS"));
    bc->setMaximumWidth(90);
    aliq->setMaximumWidth(90);
    QComboBox* trib = campos_.opcao(QStringLiteral("TRIBUTACAO"),
                                    {QString(), QStringLiteral("Normal"), QStringLiteral("Retida"), QStringLiteral("Substituta"),
                                     QStringLiteral("Isenta")});
    linha(gi, 0, {{QStringLiteral("Item Lista de Serviços:"), item}, {QString(), pdf}});
    linha(gi, 1, {{QStringLiteral("Base de Cálculo ISS (%):"), bc}, {QStringLiteral("Alíquota ISS (%):"), aliq}});
    linha(gi, 2, {{QStringLiteral("Tributação:"), trib}, {QStringLiteral("NCM:"), ncm}});
    gi->setColumnStretch(4, 1);
    v->addWidget(iss);

    QGridLayout* go = nullptr;
    QGroupBox* obs = ui::grupo(corpo, QStringLiteral("Anotações Gerais"), go);
    go->addWidget(campos_.memo(QStringLiteral("OBS"), 1000));
    v->addWidget(obs, 1);

    campos_.poe(registro_);
    monta(corpo);
    resize(820, 560);

    teclado_->aoEnter(grupoCod_, [this] {
        confereGrupo();
        return true;
    });
    teclado_->aoSair(grupoCod_, [this] { confereGrupo(); });
    connect(localizar, &QPushButton::clicked, this, [this] { busca_grupo_servico(this, this); });
    connect(cadastrarGrupo, &QPushButton::clicked, this, [this] {
        TGruposServForm f(this);
        ui::execDialog(f);
    });
    connect(pdf, &QPushButton::clicked, this, [] {
        const QString arquivo = arquivo_programa(QStringLiteral("clistaservicos.pdf"));
        if (!ui::abreArquivo(arquivo))
            ui::aviso(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivo));
    });
}

void TCadServForm::recebe_grupo_servico(const QString& codigo, const QString& descricao)
{
    grupoCod_->setText(codigo);
    grupo_->setText(descricao);
}

void TCadServForm::confereGrupo()
{
    const QString cod = grupoCod_->text().trimmed();
    if (cod.isEmpty())
        return;
    std::optional<QString> d;
    try {
        d = grupo_servico(DM->Database, cod);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (d) {
        grupo_->setText(*d);
        return;
    }
    grupo_->clear();
    ui::aviso(QStringLiteral("Grupo não localizado"));
    busca_grupo_servico(this, this);
}

bool TCadServForm::codigoAceito(const GravacaoServico& g)
{
    switch (g.situacao) {
    case GravacaoServico::Gravado: return true;
    case GravacaoServico::CodigoEmUso:
        ui::mensagem(QStringLiteral("Escolha outro código.\r") + g.codigo + QStringLiteral(" - ") + g.descricao,
                     QStringLiteral("Código já em uso!"), ui::Icon::Warning);
        return false;
    case GravacaoServico::CodigoNaoNumerico:
        ui::mensagem(QStringLiteral("Existem código de serviços com caracteres alfanúmericos.\rPara que o sistema possa gerar "
                                    "automaticamente o código do serviço só é permitido cadastrar códigos numéricos."),
                     QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
    return false;
}

bool TCadServForm::confere()
{
    try {
        return codigoAceito(codigo_servico(DM->Database, DM->empresa(), campos_.le(QStringLiteral("NSERVICO")).toString(), novo(),
                                           config::digitos_codigo_servico()));
    } catch (const db::Error& e) {
        ui::mensagem(QStringLiteral("Ocorreu um erro desconhecido.\r") + e.message(), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
}

void TCadServForm::salva(db::Record& servico)
{
    const GravacaoServico g = grava_servico(DM->Database, servico, DM->empresa(), config::digitos_codigo_servico());
    // another terminal took the code in the meantime
    if (!codigoAceito(g))
        throw db::Error(QStringLiteral("O serviço não foi gravado."));
}

QVariant abre_cadastro_servico(int idservico, QWidget* parent)
{
    TCadServForm f(idservico, parent);
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.servico().id();
}
