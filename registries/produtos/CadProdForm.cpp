#include "registries/produtos/CadProdForm.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/principal.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Rolagem.h"
#include "platform/ui/Teclado.h"
#include "registries/comum/cadastros.h"
#include "registries/grupos/grupos.h"
#include "registries/produtos/CadProdVeicForm.h"
#include "registries/produtos/SugestaoPrecoForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using ui::linha;

namespace {
QLineEdit* digitos(QLineEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), e));
    return e;
}

QLineEdit* somenteLeitura(QLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
} // namespace

TCadProdForm::TCadProdForm(int idproduto, QWidget* parent, const std::function<void(db::Record&)>& preenche)
    : ui::EditorRegistro(DM->registro(u"PRODUTOS"_s), parent)
{
    setObjectName(u"CadProdForm"_s);
    setWindowTitle(u"Cadastro de Produto"_s);
    casas_ = config::casas_decimais_produto();
    casasQtde_ = config::casas_decimais_qtde_produto();
    custoOculto_ = negado(direitos::CAD_PROD_PRECOCUSTO);
    if (idproduto != 0 && !registro_.load(idproduto))
        localizado_ = false;
    if (idproduto == 0 || !localizado_) {
        registro_.clear();
        if (preenche)
            preenche(registro_);
        const QVariant margens[3] = {config::margem_tabela_preco(1), config::margem_tabela_preco(2), config::margem_tabela_preco(3)};
        inicia_produto(registro_, DM->empresa(), margens);
    }

    paginas_ = new QTabWidget;
    paginas_->setObjectName(u"PageControl1"_s);
    paginas_->addTab(montaPrincipal(), u"&1. Dados Principais"_s);
    paginas_->addTab(montaOutros(), u"&2. Outros Dados / Fiscais"_s);
    paginas_->addTab(pgSeriais_ = montaSeriais(), u"&3. Seriais"_s);
    paginas_->addTab(pgLotes_ = montaLotes(), u"&4. Lotes"_s);
    paginas_->addTab(pgFornecedores_ = montaFornecedores(), u"&5. Fornecedores"_s);
    paginas_->addTab(pgEstatisticas_ = montaEstatisticas(), u"&6. Estatísticas"_s);
    paginas_->addTab(pgHistorico_ = montaHistorico(), u"&7. Histórico"_s);
    paginas_->addTab(pgReservas_ = montaReservas(), u"&8. Reservas"_s);

    // the company of the row, beside the buttons
    auto* corpo = new QWidget;
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(0, 0, 0, 0);
    // laid out for 1366 x 768: on a smaller screen the pages scroll, the buttons stay in view
    v->addWidget(new ui::Rolagem(paginas_, Qt::Horizontal | Qt::Vertical, corpo), 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(u"Empresa:"_s, corpo));
    campos_.setPai(corpo);
    empresa_ = campos_.chave(u"EMPRESA"_s);
    for (const EmpresaLista& e : lista_empresas())
        empresa_->addItem(u"%1 - %2"_s.arg(e.id).arg(e.razao), e.id);
    empresa_->setMinimumWidth(260);
    rodape->addWidget(empresa_);
    v->addLayout(rodape);
    monta(corpo);

    // the lookup lists before the row, so that stored values find their entries
    marca_->addItems(descricoes_grupofin(DM->Database, DM->empresa(), u"MARC"_s));
    static_cast<QComboBox*>(campos_.controle(u"LOCALIZA"_s))->addItems(descricoes_grupofin(DM->Database, DM->empresa(), u"LOCPR"_s));
    const QStringList unidades = descricoes_grupofin(DM->Database, DM->empresa(), u"UNID"_s);
    static_cast<QComboBox*>(campos_.controle(u"UNVENDA"_s))->addItems(unidades);
    static_cast<QComboBox*>(campos_.controle(u"UNCOMPRA"_s))->addItems(unidades);
    static_cast<QComboBox*>(campos_.controle(u"CATEGORIA"_s))
        ->addItems(QStringList{QString()} + descricoes_grupofin(DM->Database, DM->empresa(), u"catpr"_s));
    campos_.poe(registro_);
    // a margin stored as an infinite number is no margin: it shows empty
    for (int n = 1; n <= 3; ++n)
        if (!margem_valida(registro_.value(coluna_margem(n))))
            margem_[n - 1]->clear();
    disponivel_->setValue(registro_.value(u"QTDEDISP"_s));
    mostraPrecos(QString());

    codigo_->setEnabled(novo() && config::codigo_manual());
    // a user restricted to a company keeps the new product in it
    empresa_->setEnabled(novo() && !usuario_restrito());
    veiculo_->setEnabled(!novo());
    controles();
    paginas();
    ligaPrecos();
    if (!novo())
        mostraImagem(arquivo_imagem(config::pasta_anexos_produto(), registro_.value(u"IMAGEM"_s).toString(),
                                    registro_.value(u"IMAGEMEXT"_s).toString()));

    teclado_->aoSair(marca_, [this] { confereMarca(); });
    teclado_->aoSair(grupoCod_, [this] { confereGrupo(false); });
    teclado_->aoEnter(grupoCod_, [this] { return confereGrupo(true); });
    teclado_->aoSair(subgrupoCod_, [this] { confereSubgrupo(false); });
    teclado_->aoEnter(subgrupoCod_, [this] { return confereSubgrupo(true); });
    teclado_->aoEnter(grupo_, [this] {
        busca_grupo(this, this);
        return true;
    });
    teclado_->aoEnter(subgrupo_, [this] {
        localizaSubgrupo();
        return true;
    });
    connect(estoque_, &QCheckBox::clicked, this, [this] {
        if (!estoque_->isChecked()) {
            serial_->setChecked(false);
            lote_->setChecked(false);
        }
        controles();
        paginas();
    });
    connect(serial_, &QCheckBox::clicked, this, [this] { paginas(); });
    connect(lote_, &QCheckBox::clicked, this, [this] { paginas(); });
    connect(paginas_, &QTabWidget::currentChanged, this, [this](int i) { paginaMostrada(i); });
    // as large as its pages, within the screen
    resize(sizeHint().expandedTo(QSize(1000, 690)).boundedTo(screen()->availableGeometry().size()));
}

ui::MoneyEdit* TCadProdForm::numero(const QString& coluna, int decimais, int largura)
{
    auto* e = new ui::MoneyEdit(campos_.pai(), decimais);
    e->setObjectName(coluna);
    e->setMaximumWidth(largura);
    e->setMinimumWidth(std::min(largura, 90));
    campos_.liga(coluna, e, ui::Campos::Tipo::Valor);
    return e;
}

QWidget* TCadProdForm::montaPrincipal()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* dados = ui::grupo(p, QString(), g);
    m.setPai(dados);
    codigo_ = m.texto(u"NPROD"_s, 20);
    codigo_->setMaximumWidth(140);
    marca_ = m.opcao(u"MARCA"_s, {}, true, 100);
    marca_->setMinimumWidth(180);
    linha(g, 0, {{u"Código:"_s, codigo_}, {u"Descrição:"_s, m.texto(u"DESCRICAO"_s, 300), 5}});
    linha(g, 1, {{u"Marca:"_s, marca_}, {u"Referência:"_s, m.texto(u"REFORIGI"_s, 30)},
                 {u"Código de Barras:"_s, m.texto(u"CODBARRAS"_s, 30), 3}});

    grupoCod_ = m.texto(u"GRUPOCOD"_s, 20);
    grupoCod_->setMaximumWidth(90);
    grupo_ = somenteLeitura(m.texto(u"GRUPO"_s, 50));
    grupo_->setFocusPolicy(Qt::StrongFocus);
    auto* localizaGrupo = ui::botao(dados, u"bt_localizar_grupo"_s, u"Localizar Grupo"_s);
    auto* cadastraGrupo = ui::botao(dados, u"bt_cadastrar_grupo"_s, u"Cadastrar Grupo"_s);
    auto* lg = new QHBoxLayout;
    lg->addWidget(grupoCod_);
    lg->addWidget(grupo_, 1);
    lg->addWidget(localizaGrupo);
    lg->addWidget(cadastraGrupo);
    lg->addWidget(new QLabel(u"[ENTER] para localizar o grupo "_s, dados));
    g->addWidget(new QLabel(u"Grupo:"_s, dados), 2, 0, Qt::AlignRight);
    g->addLayout(lg, 2, 1, 1, 7);
    subgrupoCod_ = m.texto(u"SUBGRUPOCOD"_s, 20);
    subgrupoCod_->setMaximumWidth(90);
    subgrupo_ = somenteLeitura(m.texto(u"SUBGRUPO"_s, 50));
    subgrupo_->setFocusPolicy(Qt::StrongFocus);
    auto* localizaSub = ui::botao(dados, u"bt_localizar_subgrupo"_s, u"Localizar Subgrupo"_s);
    auto* ls = new QHBoxLayout;
    ls->addWidget(subgrupoCod_);
    ls->addWidget(subgrupo_, 1);
    ls->addWidget(localizaSub);
    ls->addWidget(new QLabel(u"[ENTER] para localizar o subgrupo "_s, dados));
    g->addWidget(new QLabel(u"Subgrupo:"_s, dados), 3, 0, Qt::AlignRight);
    g->addLayout(ls, 3, 1, 1, 7);
    linha(g, 4, {{u"Localização:"_s, m.opcao(u"LOCALIZA"_s, {}, true, 50)}, {u"Classe:"_s, m.opcao(u"CLASSE"_s, classes_produto())},
                 {u"Categoria:"_s, m.opcao(u"CATEGORIA"_s), 3}});
    g->setColumnStretch(3, 1);
    v->addWidget(dados);
    connect(localizaGrupo, &QPushButton::clicked, this, [this] { busca_grupo(this, this); });
    connect(cadastraGrupo, &QPushButton::clicked, this, [this] { telas::executa(u"TGruposForm"_s, this); });
    connect(localizaSub, &QPushButton::clicked, this, [this] { localizaSubgrupo(); });

    auto* meio = new QHBoxLayout;
    auto* precos = ui::grupo(p, u"Preços"_s, g);
    m.setPai(precos);
    compra_ = numero(u"PRECOCOMPRA"_s, casas_);
    custo_ = numero(u"PRECOCUSTO"_s, casas_);
    formacao_ = ui::botao(precos, u"bt_formacao_preco"_s, u"Formação de Preço"_s);
    connect(formacao_, &QPushButton::clicked, this, [this] { formacaoPreco(); });
    linha(g, 0, {{u"Preço Atual de Compra:"_s, compra_}, {u"Preço Real de Custo:"_s, custo_}, {QString(), formacao_}});
    for (int n = 1; n <= 3; ++n) {
        auto* titulo = new QLabel(config::nome_tabela_preco(n), precos);
        titulo->setObjectName(u"lb_tabela%1"_s.arg(n));
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        g->addWidget(titulo, n, 0, Qt::AlignRight);
        margem_[n - 1] = numero(coluna_margem(n), 3);
        preco_[n - 1] = numero(coluna_preco(n), casas_);
        auto* lm = new QLabel(u"Marg. de Lucro:"_s, precos);
        lm->setObjectName(u"lb_"_s + coluna_margem(n));
        auto* lp = new QLabel(u"Preço:"_s, precos);
        lp->setObjectName(u"lb_"_s + coluna_preco(n));
        g->addWidget(lm, n, 1, Qt::AlignRight);
        g->addWidget(margem_[n - 1], n, 2);
        g->addWidget(lp, n, 3, Qt::AlignRight);
        g->addWidget(preco_[n - 1], n, 4);
    }
    meio->addWidget(precos, 3);

    auto* lado = new QVBoxLayout;
    auto* estoque = ui::grupo(p, u"Estoque"_s, g);
    m.setPai(estoque);
    auto* minimo = numero(u"QTDEMIN"_s, casasQtde_ > 0 ? casasQtde_ : 2, 90);
    auto* maximo = numero(u"QTDEMAX"_s, 2, 90);
    disponivel_ = new ui::MoneyEdit(estoque, casasQtde_ > 0 ? casasQtde_ : 2);
    disponivel_->setObjectName(u"QTDEDISP"_s);
    disponivel_->setReadOnly(true);
    disponivel_->setEnabled(false);
    disponivel_->setMaximumWidth(90);
    linha(g, 0, {{u"Mínimo / Máx:"_s, minimo}, {QString(), maximo}});
    linha(g, 1, {{u"Estoque Disponível:"_s, disponivel_}});
    lado->addWidget(estoque);
    auto* situacao = ui::grupo(p, QString(), g);
    m.setPai(situacao);
    estoque_ = m.marca(u"CONTROLAESTOQUE"_s, u"Controla Estoque"_s, ui::Marca::SimNao);
    serial_ = m.marca(u"CONTROLASERIAL"_s, u"Serial"_s, ui::Marca::SimNao);
    lote_ = m.marca(u"CONTROLALOTE"_s, u"Lote"_s, ui::Marca::SimNao);
    linha(g, 0, {{u"Status:"_s, m.opcao(u"SITUACAO"_s, {u"Ativo"_s, u"Inativo"_s}), 3}});
    g->addWidget(estoque_, 1, 1);
    g->addWidget(serial_, 1, 2);
    g->addWidget(lote_, 1, 3);
    serial_->setVisible(config::controla_serial());
    lote_->setVisible(config::controla_lote());
    veiculo_ = ui::botao(situacao, u"bt_veiculo"_s, u"Informações de Veículo"_s);
    etiqueta_ = ui::botao(situacao, u"bt_etiqueta"_s, u"Etiqueta"_s);
    g->addWidget(veiculo_, 2, 0, 1, 2);
    g->addWidget(etiqueta_, 2, 2, 1, 2);
    connect(veiculo_, &QPushButton::clicked, this, [this] { veiculo(); });
    connect(etiqueta_, &QPushButton::clicked, this, [this] { etiqueta(); });
    lado->addWidget(situacao);
    lado->addStretch(1);
    meio->addLayout(lado, 2);
    meio->addWidget(montaImagem(p), 2);
    v->addLayout(meio);

    auto* notas = ui::grupo(p, u"Anotações Gerais"_s, g);
    m.setPai(notas);
    g->addWidget(m.memo(u"ANOTA"_s, 2000), 0, 0, 1, 5);
    auto* cadastro = m.data(u"DATACAD"_s);
    auto* alteracao = m.data(u"DATAALT"_s);
    for (ui::DateEdit* d : {cadastro, alteracao}) {
        d->setEnabled(false);
        d->setFocusPolicy(Qt::NoFocus);
    }
    linha(g, 1, {{u"Cadastrado em:"_s, cadastro}, {u"Alterado em:"_s, alteracao}});
    g->setColumnStretch(4, 1);
    v->addWidget(notas, 1);
    return p;
}

QWidget* TCadProdForm::montaImagem(QWidget* pai)
{
    QGridLayout* g;
    auto* box = ui::grupo(pai, u"Imagem"_s, g);
    imagem_ = new QLabel(box);
    imagem_->setObjectName(u"Image1"_s);
    imagem_->setMinimumSize(180, 150);
    imagem_->setAlignment(Qt::AlignCenter);
    imagem_->setFrameShape(QFrame::StyledPanel);
    g->addWidget(imagem_, 0, 0, 1, 3);
    auto* localizar = new QToolButton(box);
    localizar->setObjectName(u"bt_localizar_imagem"_s);
    localizar->setText(u"Localizar Imagem"_s);
    localizar->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(localizar);
    QAction* computador = menu->addAction(u"Computador"_s);
    computador->setObjectName(u"mi_computador"_s);
    QAction* webcam = menu->addAction(u"Webcam"_s);
    webcam->setEnabled(false);
    localizar->setMenu(menu);
    auto* gravar = ui::botao(box, u"bt_gravar_imagem"_s, u"Gravar"_s);
    auto* excluir = ui::botao(box, u"bt_excluir_imagem"_s, u"Excluir"_s);
    g->addWidget(localizar, 1, 0);
    g->addWidget(gravar, 1, 1);
    g->addWidget(excluir, 1, 2);
    connect(computador, &QAction::triggered, this, [this] { escolheImagem(); });
    connect(gravar, &QPushButton::clicked, this, [this] { gravaImagem(); });
    connect(excluir, &QPushButton::clicked, this, [this] { excluiImagem(); });
    return box;
}

QWidget* TCadProdForm::montaOutros()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    ui::Campos& m = campos_;
    QGridLayout* g;

    auto* fiscais = ui::grupo(p, QString(), g);
    // eight columns of captions and boxes whose widest figures show whole within 1366 pixels
    g->setHorizontalSpacing(4);
    m.setPai(fiscais);
    const auto cfop = [&](const QString& coluna, const QString& botao) {
        auto* e = digitos(m.texto(coluna, 4));
        e->setMaximumWidth(70);
        auto* b = ui::botao(fiscais, botao, u"..."_s);
        b->setMaximumWidth(30);
        connect(b, &QPushButton::clicked, this, [this] { telas::executa(u"TCadCFOPForm"_s, this); });
        auto* l = new QHBoxLayout;
        l->addWidget(e);
        l->addWidget(b);
        l->addStretch(1);
        auto* w = new QWidget(fiscais);
        w->setObjectName(u"w_"_s + coluna);
        l->setContentsMargins(0, 0, 0, 0);
        w->setLayout(l);
        return w;
    };
    linha(g, 0, {{u"CFOP Dentro do Estado:"_s, cfop(u"CFOPESTADO"_s, u"bt_cfop_estado"_s)},
                 {u"CFOP Fora do Estado:"_s, cfop(u"CFOPFORAESTADO"_s, u"bt_cfop_fora"_s)},
                 {u"NCM:"_s, digitos(m.texto(u"NCMSH"_s, 10))}, {u"CEST:"_s, digitos(m.texto(u"CEST"_s, 10))}});
    linha(g, 1, {{u"Descrição Geral (p/ NFe):"_s, m.texto(u"DESCRICAOGERAL"_s, 500), 7}});
    auto* idst = m.opcao(u"IDST"_s, QStringList{QString()} + situacoes_tributarias());
    auto* info = ui::botao(fiscais, u"bt_info_idst"_s, u"?"_s);
    info->setMaximumWidth(30);
    connect(info, &QPushButton::clicked, this, [] {
        ui::mensagem(u"I – Isento\rN - Não Tributado\rF - Substituição Tributária\rT - Tributada pelo ICMS\rS - Tributada pelo ISSQN"_s,
                     u"Identificação da Situação Tributária (p/ ECF)"_s);
    });
    linha(g, 2, {{u"CNPJ Produtor:"_s, m.texto(u"CNPJPROD"_s, 20)},
                 {u"Produção Própria:"_s, m.opcao(u"PRODPROP"_s, {u"Sim"_s, u"Não"_s})},
                 {u"Situação Tributária:"_s, idst}, {QString(), info}});
    linha(g, 3, {{u"Peso Bruto (kg):"_s, numero(u"PESOB"_s, 3)}, {u"Peso Líquido (kg):"_s, numero(u"PESOL"_s, 3)},
                 {u"Origem Mercadoria:"_s, m.opcao(u"ORIGEM"_s, origens_produto(), true, 200), 4}});
    linha(g, 4, {{u"Altura:"_s, numero(u"ALTURA"_s, 2)}, {u"Largura:"_s, numero(u"LARGURA"_s, 2)},
                 {u"Profundidade:"_s, numero(u"PROFUNDIDADE"_s, 2)}});
    auto* nota = new QLabel(u"* Só terá funcionamento se a comissão for\r\nconfigurada por produto e não por funcionário."_s, fiscais);
    linha(g, 5, {{u"Comissão (%):"_s, numero(u"COMISSAO"_s, 2)}, {QString(), nota, 4}});
    g->setColumnStretch(7, 1);
    v->addWidget(fiscais);

    auto* impostos = ui::grupo(p, u"Impostos"_s, g);
    m.setPai(impostos);
    linha(g, 0, {{u"CST / CSOSN ICMS:"_s, m.texto(u"CSTICMS"_s, 5)}, {u"ICMS (%):"_s, numero(u"ICMS"_s, 2)},
                 {u"Base:"_s, numero(u"BCICMS"_s, 2)}});
    linha(g, 1, {{u"CST IPI:"_s, m.texto(u"CSTIPI"_s, 5)}, {u"IPI (%):"_s, numero(u"IPI"_s, 2)}});
    linha(g, 2, {{u"CST PIS:"_s, m.texto(u"CSTPIS"_s, 5)}, {u"PIS (%):"_s, numero(u"ALIQ_PIS"_s, 2)}});
    linha(g, 3, {{u"CST Cofins:"_s, m.texto(u"CSTCOFINS"_s, 5)}, {u"Cofins (%):"_s, numero(u"ALIQ_COFINS"_s, 2)}});
    g->setColumnStretch(6, 1);
    v->addWidget(impostos);

    auto* fator = ui::grupo(p, u"Fator de Conversão"_s, g);
    m.setPai(fator);
    compraUn_ = new ui::MoneyEdit(fator, casas_);
    compraUn_->setObjectName(u"vl_compra_unidade_compra"_s);
    compraVenda_ = new ui::MoneyEdit(fator, casas_);
    compraVenda_->setObjectName(u"vl_compra_unidade_venda"_s);
    for (ui::MoneyEdit* e : {compraUn_, compraVenda_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(100);
    }
    linha(g, 0, {{u"Unidade de Estoque / Venda:"_s, m.opcao(u"UNVENDA"_s, {}, true, 3)},
                 {u"Unidade de Compra:"_s, m.opcao(u"UNCOMPRA"_s, {}, true, 3)}});
    linha(g, 1, {{u"1 unidade de compra = X unidade(s) de venda"_s, numero(u"FATCONVERSAO"_s, 10, 140)}});
    linha(g, 2, {{u"Preço de Compra (unidade de compra):"_s, compraUn_}, {u"Preço de Compra (unidade de venda):"_s, compraVenda_}});
    g->setColumnStretch(4, 1);
    v->addWidget(fator);
    v->addStretch(1);
    return p;
}

void TCadProdForm::ligaPrecos()
{
    // a text a box refuses changes nothing: the prices keep their last figures until it is mended
    // or the save refuses it
    connect(custo_, &QLineEdit::textEdited, this, [this] {
        if (!custo_->valida())
            return;
        digita_custo(registro_, custo_->value());
        mostraPrecos(u"PRECOCUSTO"_s);
    });
    for (int n = 1; n <= 3; ++n) {
        connect(margem_[n - 1], &QLineEdit::textEdited, this, [this, n] {
            if (!margem_[n - 1]->valida())
                return;
            digita_margem(registro_, n, margem_[n - 1]->value());
            mostraPrecos(coluna_margem(n));
        });
        connect(preco_[n - 1], &QLineEdit::textEdited, this, [this, n] {
            if (!preco_[n - 1]->valida())
                return;
            digita_preco(registro_, n, preco_[n - 1]->value());
            mostraPrecos(coluna_preco(n));
        });
    }
    connect(compra_, &QLineEdit::textEdited, this, [this] {
        if (!compra_->valida())
            return;
        registro_.setValue(u"PRECOCOMPRA"_s, compra_->value());
        mostraPrecos(u"PRECOCOMPRA"_s);
    });
    if (auto* fator = findChild<ui::MoneyEdit*>(u"FATCONVERSAO"_s))
        connect(fator, &QLineEdit::textEdited, this, [this, fator] {
            if (fator->valida())
                mostraPrecos(u"FATCONVERSAO"_s);
        });
}

void TCadProdForm::mostraPrecos(const QString& exceto)
{
    // the boxes show the row's values with their decimals; the row keeps them as computed
    const auto mostra = [&](ui::MoneyEdit* e, const QString& coluna, bool margem) {
        // a box holding a text it refuses keeps it, for the typist to mend (the save refuses it)
        if (coluna == exceto || !e->valida())
            return;
        const QVariant v = registro_.value(coluna);
        if (margem && !margem_valida(v))
            e->clear();
        else
            e->setValue(v);
    };
    mostra(custo_, u"PRECOCUSTO"_s, false);
    for (int n = 1; n <= 3; ++n) {
        mostra(margem_[n - 1], coluna_margem(n), true);
        mostra(preco_[n - 1], coluna_preco(n), false);
    }
    // per purchase unit: the purchase price per sale unit times the factor as now typed, so the
    // box never shows a price the other boxes contradict
    const QVariant compra = registro_.value(u"PRECOCOMPRA"_s);
    compraVenda_->setValue(compra);
    auto* fator = findChild<ui::MoneyEdit*>(u"FATCONVERSAO"_s);
    // a factor typed as no figure leaves the price per purchase unit as it was, until mended
    if (fator && !fator->valida())
        return;
    std::optional<money::Decimal> f = fator ? fator->decimal() : std::nullopt;
    if (!f || f->zero() || f->negativo())
        f = money::Decimal(1);
    if (compra.isNull() || !compra.isValid() || !std::isfinite(compra.toDouble()))
        compraUn_->clear();
    else
        compraUn_->setDecimal(money::Decimal::de_double(compra.toDouble()) * *f);
}

void TCadProdForm::controles()
{
    const int tabelas = config::tabelas_preco();
    for (int n = 1; n <= 3; ++n) {
        const bool tabela = n <= tabelas;
        findChild<QWidget*>(u"lb_tabela%1"_s.arg(n))->setVisible(tabela);
        preco_[n - 1]->setVisible(tabela);
        findChild<QWidget*>(u"lb_"_s + coluna_preco(n))->setVisible(tabela);
        margem_[n - 1]->setVisible(tabela && !custoOculto_);
        findChild<QWidget*>(u"lb_"_s + coluna_margem(n))->setVisible(tabela && !custoOculto_);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{compra_, custo_, compraUn_, compraVenda_})
        w->setVisible(!custoOculto_);
    for (const char* nome : {"lb_PRECOCOMPRA", "lb_PRECOCUSTO", "lb_vl_compra_unidade_compra", "lb_vl_compra_unidade_venda"})
        findChild<QWidget*>(QString::fromLatin1(nome))->setVisible(!custoOculto_);
    formacao_->setEnabled(!custoOculto_);
    serial_->setEnabled(estoque_->isChecked());
    lote_->setEnabled(estoque_->isChecked());
}

void TCadProdForm::paginas()
{
    paginas_->setTabVisible(paginas_->indexOf(pgSeriais_), serial_->isChecked());
    paginas_->setTabVisible(paginas_->indexOf(pgLotes_), lote_->isChecked());
    consultaLote_->setVisible(lote_->isChecked());
    paginas_->setTabVisible(paginas_->indexOf(pgFornecedores_), !custoOculto_);
    paginas_->setTabVisible(paginas_->indexOf(pgReservas_), !novo() && config::reserva_estoque());
}

void TCadProdForm::showEvent(QShowEvent* e)
{
    ui::EditorRegistro::showEvent(e);
    if (codigo_->isEnabled())
        codigo_->setFocus();
    else
        campos_.controle(u"DESCRICAO"_s)->setFocus();
}

void TCadProdForm::confereMarca()
{
    const QString marca = marca_->currentText().trimmed();
    if (marca.isEmpty())
        return;
    marca_->setCurrentText(marca);
    try {
        if (marca_cadastrada(DM->Database, DM->empresa(), marca))
            return;
        if (ui::show({u"Está marca não está cadastrada na tabela de marcas, deseja cadastrar?\r"_s + marca, u"Atenção"_s,
                      ui::Icon::Information, ui::Buttons::YesNo}) != ui::Answer::Yes)
            return;
        cadastra_marca(DM->Database, DM->empresa(), marca);
        marca_->addItem(marca);
        marca_->setCurrentText(marca);
    } catch (const db::Error& e) {
        mostraErro(e);
    }
}

bool TCadProdForm::confereGrupo(bool enter)
{
    const QString cod = grupoCod_->text().trimmed();
    if (cod.isEmpty())
        return true;
    try {
        if (const auto nome = nome_grupo(DM->Database, DM->empresa(), cod)) {
            grupo_->setText(*nome);
            return true;
        }
    } catch (const db::Error& e) {
        mostraErro(e);
        return false;
    }
    ui::mensagem(enter ? u"Grupo não localizado"_s : u"Grupo não localizado!"_s, u"Excluir"_s, ui::Icon::Warning);
    busca_grupo(this, this);
    return false;
}

bool TCadProdForm::confereSubgrupo(bool enter)
{
    const QString cod = subgrupoCod_->text().trimmed();
    const QString grupo = grupoCod_->text().trimmed();
    if (cod.isEmpty() || (!enter && grupo.isEmpty()))
        return true;
    try {
        if (const auto nome = nome_subgrupo(DM->Database, DM->empresa(), cod, grupo)) {
            subgrupo_->setText(*nome);
            return true;
        }
    } catch (const db::Error& e) {
        mostraErro(e);
        return false;
    }
    ui::mensagem(u"Subgrupo não localizado"_s, u"Excluir"_s, ui::Icon::Warning);
    localizaSubgrupo();
    return false;
}

void TCadProdForm::localizaSubgrupo()
{
    if (grupoCod_->text().trimmed().isEmpty()) {
        ui::mensagem(u"Obrigatório preenchimento do grupo principal"_s, u"Atenção"_s);
        return;
    }
    busca_subgrupo(this, grupoCod_->text().trimmed(), this);
}

void TCadProdForm::recebe_grupo(const QString& cod, const QString& nome)
{
    grupoCod_->setText(cod);
    grupo_->setText(nome);
}

void TCadProdForm::recebe_subgrupo(const QString& cod, const QString& nome)
{
    subgrupoCod_->setText(cod);
    subgrupo_->setText(nome);
}

void TCadProdForm::formacaoPreco()
{
    // the dialog works on the row as the boxes show it now
    if (!campos_.confere())
        return;
    campos_.grava(registro_);
    TSugestaoPrecoForm f(registro_, casas_, this);
    ui::execDialog(f);
    mostraPrecos(QString());
}

void TCadProdForm::etiqueta()
{
    QString qtde = u"1"_s;
    // the label takes the prices the boxes show
    if (!campos_.confere())
        return;
    if (!ui::textoEntrada(this, u"Quantidade de Etiquetas"_s, u"Digite a quantidade de etiquetas:"_s, qtde) || qtde.isEmpty())
        return;
    try {
        esvazia_etiquetas(DM->Database);
        bool ok = false;
        const int n = qtde.trimmed().toInt(&ok);
        if (!ok)
            throw db::Error(u"'%1' não é um número inteiro válido."_s.arg(qtde));
        campos_.grava(registro_);
        enfileira_etiquetas(DM->Database, registro_, n);
    } catch (const db::Error& e) {
        mostraErro(e);
        return;
    }
    telas::executa(u"TEtiquetasImpForm"_s, this);
}

void TCadProdForm::veiculo()
{
    if (novo())
        return;
    TCadProdVeicForm f(registro_.id().toInt(), registro_.value(u"NPROD"_s).toString(), registro_.value(u"EMPRESA"_s).toInt(), this);
    ui::execDialog(f);
}

void TCadProdForm::escolheImagem()
{
    const QString f = ui::arquivoEscolher(this, u"Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;Formato JPG (*.jpg);;"
                                                "Formato JPEG (*.jpeg);;Formato BMP (*.bmp)"_s);
    if (f.isEmpty())
        return;
    imagemEscolhida_ = f;
    mostraImagem(f);
}

void TCadProdForm::gravaImagem()
{
    if (imagemEscolhida_.isEmpty())
        return;
    const QString nome = nome_imagem(QDateTime::currentDateTime());
    const QString ext = QFileInfo(imagemEscolhida_).suffix();
    QString destino;
    if (!guarda_imagem(imagemEscolhida_, config::pasta_anexos_produto(), nome, destino))
        ui::mensagem(u"Erro ao copiar "_s + imagemEscolhida_ + u" para "_s + destino, u"ERRO)"_s, ui::Icon::Error);
    registro_.setValue(u"IMAGEMEXT"_s, ext.isEmpty() ? QString() : u'.' + ext);
    registro_.setValue(u"IMAGEM"_s, nome);
    imagemEscolhida_.clear();
    ui::mensagem(u"OK"_s, u"OK"_s);
}

void TCadProdForm::excluiImagem()
{
    const QString arquivo = arquivo_imagem(config::pasta_anexos_produto(), registro_.value(u"IMAGEM"_s).toString(),
                                           registro_.value(u"IMAGEMEXT"_s).toString());
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    if (!ui::pergunta(u"Confirma ?"_s, u"Atenção"_s))
        return;
    QFile::remove(arquivo);
    registro_.setValue(u"IMAGEM"_s, QVariant());
    registro_.setValue(u"IMAGEMEXT"_s, QVariant());
    mostraImagem(QString());
}

void TCadProdForm::mostraImagem(const QString& arquivo)
{
    QPixmap px;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        px.load(arquivo);
    if (px.isNull()) {
        imagem_->clear();
        return;
    }
    imagem_->setPixmap(px.scaled(imagem_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString TCadProdForm::nprod() const
{
    return codigo_->text().trimmed();
}

int TCadProdForm::idproduto() const
{
    return novo() ? 0 : registro_.id().toInt();
}

int TCadProdForm::produtoFornecedores()
{
    if (!novo())
        return idproduto();
    if (chaveFornecedores_ == 0)
        chaveFornecedores_ = chave_fornecedores_pendentes(DM->Database);
    return chaveFornecedores_;
}

void TCadProdForm::reject()
{
    try {
        descarta_fornecedores_pendentes(DM->Database, std::exchange(chaveFornecedores_, 0));
    } catch (const db::Error& e) {
        // the rows left under the key are never listed nor linked to any product
        mostraErro(e);
    }
    ui::EditorRegistro::reject();
}

void TCadProdForm::salva(db::Record& produto)
{
    OpcoesGravacao o;
    o.digitos = config::digitos_codigo_produto();
    o.copiarCodigo = config::copia_codigo_barras();
    o.fornecedoresPendentes = chaveFornecedores_;
    for (int n = 1; n <= 3; ++n)
        o.tabelas << config::nome_tabela_preco(n);
    if (receptor)
        o.gravado = [this](const ProdutoGravado& g) { receptor->produto_gravado(g); };
    const GravacaoProduto g = grava_produto(DM->Database, produto, o);
    switch (g.situacao) {
    case GravacaoProduto::Gravado:
        chaveFornecedores_ = 0; // the product's own now
        return;
    case GravacaoProduto::SerialELote:
        ui::mensagem(u"Não é permitido controlar Serial e Lote de um mesmo produto."_s, u"ERRO"_s, ui::Icon::Error);
        break;
    case GravacaoProduto::CodigoEmUso:
        ui::mensagem(u"Escolha outro código.\r"_s + g.codigo + u" - "_s + g.descricao, u"Código já em uso!"_s, ui::Icon::Warning);
        break;
    case GravacaoProduto::BarrasEmUso:
        ui::mensagem(u"Escolha outro código de barras.\r"_s + g.codigo + u" - "_s + g.descricao, u"Código já em uso!"_s,
                     ui::Icon::Warning);
        break;
    case GravacaoProduto::SemEmpresa:
        ui::mensagem(u"Campo \"Empresa\" de preenchimento obrigatório."_s, u"ERRO"_s, ui::Icon::Error);
        break;
    case GravacaoProduto::ValorInvalido:
        ui::mensagem(g.mensagem, u"ATENÇÃO"_s, ui::Icon::Warning);
        break;
    case GravacaoProduto::EmpresaNaoPermitida:
        ui::mensagem(g.mensagem, u"ATENÇÃO"_s, ui::Icon::Error);
        break;
    }
    // already said: the editor stays open with the row as it was
    throw db::Error(QString());
}

void TCadProdForm::mostraErro(const db::Error& e)
{
    if (e.message().isEmpty())
        return;
    if (dynamic_cast<const db::Concorrencia*>(&e))
        ui::aviso(e.message());
    else if (e.isConversionError())
        ui::mensagem(u"Existem código de produtos com caracteres alfanúmericos.\rPara que o sistema possa gerar automaticamente o "
                     u"código do produto só é permitido cadastrar códigos numéricos."_s,
                     u"ATENÇÃO"_s, ui::Icon::Error);
    else
        ui::mensagem(u"Ocorreu um erro desconhecido.\r"_s + e.message(), u"ATENÇÃO"_s, ui::Icon::Error);
}

QVariant abre_cadastro_produto(int idproduto, QWidget* parent, RecebeProduto* receptor, const QString& origem,
                               const std::function<void(db::Record&)>& preenche)
{
    if (!confere_direito(idproduto == 0 ? direitos::CAD_PROD_CAD : direitos::CAD_PROD_ALT))
        return {};
    TCadProdForm f(idproduto, parent, preenche);
    if (!f.localizado()) {
        // deleted by another terminal since it was listed: never a blank new product in its place
        ui::erro(u"Registro não localizado!"_s);
        return {};
    }
    f.origem = origem;
    f.receptor = receptor;
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.produto().id();
}
