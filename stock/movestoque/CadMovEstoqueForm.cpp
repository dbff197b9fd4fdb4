#include "stock/movestoque/CadMovEstoqueForm.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/lotes/abre_lote.h"
#include "stock/movestoque/movestoque.h"
#include "stock/seriais/abre_series.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TCadMovEstoqueForm::TCadMovEstoqueForm(QWidget* parent)
    : ui::EditorDocumento(parent), cab_(DM->Database, u"PRODMOV"_s, u"IDPRODMOV"_s, u"GEN_PRODMOV_ID"_s), campos_(this)
{
    setObjectName(u"CadMovEstoqueForm"_s);
    setWindowTitle(u"Movimentação de Estoque"_s);
    auto* raiz = new QVBoxLayout(this);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(u"lb_titulo"_s);
    QFont f = titulo_->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo_->setFont(f);
    raiz->addWidget(titulo_);

    QGridLayout* g = nullptr;
    raiz->addWidget(ui::grupo(this, u"Dados da Movimentação"_s, g));
    campos_.tabela(u"PRODMOV"_s);
    auto* codigo = campos_.texto(u"CODIGO"_s, 20);
    codigo->setReadOnly(true);
    auto* pedido = campos_.texto(u"NUMEROPEDIDO"_s, 20);
    pedido->setReadOnly(true);
    ui::linha(g, 0, {{u"Código:"_s, codigo}, {u"Data:"_s, campos_.data(u"DATA"_s)}, {u"Nº do Pedido:"_s, pedido}});
    ui::linha(g, 1, {{u"Histórico:"_s, campos_.texto(u"HISTORICO"_s, 30)}, {u"Responsável:"_s, campos_.texto(u"RESPONSAVEL"_s, 150), 3}});
    auto* obs = campos_.memo(u"OBS"_s, 2000);
    obs->setMaximumHeight(60);
    ui::linha(g, 2, {{u"Observações:"_s, obs, 5}});

    montaLinhas();
    raiz->addWidget(grade_, 1);

    auto* botoes = new QHBoxLayout;
    concluir_ = ui::botao(this, u"bt_concluir"_s, u"Concluir"_s);
    gravar_ = ui::botao(this, u"bt_gravar"_s, u"Gravar"_s);
    cancelar_ = ui::botao(this, u"bt_cancelar"_s, u"Cancelar [ESC]"_s);
    botoes->addStretch();
    for (QPushButton* b : {concluir_, gravar_, cancelar_})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(concluir_, &QPushButton::clicked, this, [this] { concluir(); });
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { reject(); });
    resize(900, 600);
}

TCadMovEstoqueForm::~TCadMovEstoqueForm() = default;

void TCadMovEstoqueForm::montaLinhas()
{
    auto* caixa = new QGroupBox(u"Produtos"_s, this);
    auto* g = new QGridLayout(caixa);
    barras_ = new QLineEdit(caixa);
    barras_->setObjectName(u"ed_barras"_s);
    // the kit's entry row: code, description and quantity (a movement line has no price)
    ui::LinhaEntrada::Opcoes op;
    op.desconto = false;
    entrada_ = new ui::LinhaEntrada(u"ed"_s, op, caixa);
    entrada_->setLimite(documentos::limite());
    for (QWidget* w : std::initializer_list<QWidget*>{entrada_->campoValor(), entrada_->campoTotal(), entrada_->campoObs(),
                                                      entrada_->botaoIncluir()})
        w->hide();
    for (QLabel* l : entrada_->findChildren<QLabel*>())
        if (!l->text().startsWith(u"C"_s) && !l->text().startsWith(u"D"_s) && !l->text().startsWith(u"Q"_s))
            l->hide();
    entrada_->campoDescricao()->setEnabled(false);
    entrada_->campoCodigo()->setMaxLength(20);
    entrada_->tabela(u"IPRODMOV"_s, u"NPROD"_s);
    ui::naoGravada(barras_); // a code read finds its product
    localizar_ = ui::botao(caixa, u"bt_localizar"_s, u"Localizar"_s);
    adicionar_ = ui::botao(caixa, u"bt_adicionar"_s, u"Adicionar"_s);
    retirar_ = ui::botao(caixa, u"bt_retirar"_s, u"Retirar"_s);
    g->addWidget(new QLabel(u"Qtde * Código de Barras"_s, caixa), 0, 0);
    g->addWidget(barras_, 1, 0);
    g->addWidget(entrada_, 0, 1, 2, 2);
    g->addWidget(localizar_, 1, 4);
    g->addWidget(adicionar_, 1, 5);
    g->addWidget(retirar_, 1, 6);
    barras_->setMaximumWidth(170);
    g->setColumnStretch(2, 1);
    static_cast<QVBoxLayout*>(QWidget::layout())->addWidget(caixa);

    grade_ = new ui::GradeLinhas({{u"CODBARRAS"_s, u"Cód. Barras"_s, 120},
                                  {u"NPROD"_s, u"Código"_s, 90},
                                  {u"DESCRICAO"_s, u"Descrição"_s, 330},
                                  {u"QTDEENT"_s, u"Qtde"_s, 80, Qt::AlignRight | Qt::AlignVCenter, {}, false, 3},
                                  {u"VALOR"_s, u"Valor Unitário"_s, 100, Qt::AlignRight | Qt::AlignVCenter, {}, true},
                                  {u"VALORTOTAL"_s, u"Valor Total"_s, 100, Qt::AlignRight | Qt::AlignVCenter, {}, true}},
                                 arquivo_programa(u"tabelas.ini"_s), u"IPRODMOV"_s, this);
    grade_->setObjectName(u"grade_linhas"_s);

    aoEnter(barras_, [this] { leBarras(); });
    aoEnter(campoCodigo(), [this] {
        procuraCodigo();
        campoCodigo()->selectAll();
    });
    connect(campoCodigo(), &QLineEdit::editingFinished, this, [this] { procuraCodigo(); });
    aoEnter(campoQtde(), [this] { adicionar(); });
    aoCtrlEnter({campoCodigo(), campoQtde()}, [this] { adicionar(); });
    connect(localizar_, &QPushButton::clicked, this, [this] { localizar(); });
    connect(adicionar_, &QPushButton::clicked, this, [this] { adicionar(); });
    connect(retirar_, &QPushButton::clicked, this, [this] { retirar(); });
}

QLineEdit* TCadMovEstoqueForm::campoCodigo() const { return entrada_->campoCodigo(); }
ui::MoneyEdit* TCadMovEstoqueForm::campoQtde() const { return entrada_->campoQtde(); }

bool TCadMovEstoqueForm::concluido() const { return cab_.value(u"STATUS"_s).toString() == movimento::concluido; }

void TCadMovEstoqueForm::novo(const QString& tipo)
{
    cab_.clear();
    movestoque::novo_cabecalho(cab_, DM->empresa(), tipo, QDateTime::currentDateTime());
    chave_ = movestoque::nova_chave(DM->Database);
    titulo_->setText(tipo == movimento::entrada ? u":: ENTRADA DE MERCADORIA"_s : u":: SAÍDA DE MERCADORIA"_s);
    campos_.poe(cab_);
    setEstado(Estado::Inserindo);
    for (QWidget* w : std::initializer_list<QWidget*>{barras_, campoCodigo(), campoQtde(), localizar_, adicionar_, retirar_, concluir_})
        w->setEnabled(true);
    mostraLinhas();
    barras_->setFocus();
}

bool TCadMovEstoqueForm::abre(int idprodmov)
{
    if (!movestoque::carrega_cabecalho(cab_, DM->empresa(), idprodmov))
        return false;
    chave_ = movestoque::nova_chave(DM->Database);
    const QString tipo = cab_.value(u"TIPO"_s).toString();
    titulo_->setText(tipo == movimento::entrada ? u":: ENTRADA DE MERCADORIA"_s
                     : tipo == movimento::saida ? u":: SAÍDA DE MERCADORIA"_s
                                                : tipo);
    campos_.poe(cab_);
    setEstado(Estado::Editando);
    const bool linhas = !concluido();
    for (QWidget* w : std::initializer_list<QWidget*>{barras_, campoCodigo(), campoQtde(), localizar_, adicionar_, retirar_, concluir_})
        w->setEnabled(linhas);
    mostraLinhas();
    return true;
}

void TCadMovEstoqueForm::mostraLinhas()
{
    try {
        grade_->setLinhas(movestoque::linhas(DM->Database, DM->empresa(), cab_.value(u"CODIGO"_s).toString(), chave_));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TCadMovEstoqueForm::leBarras()
{
    if (!barras_->isEnabled())
        return;
    QString erro;
    const auto l = movestoque::le_leitura(barras_->text(), &erro);
    if (!l) {
        ui::aviso(erro);
        barras_->selectAll();
        return;
    }
    try {
        if (const auto p = movestoque::produto_por_barras(DM->Database, DM->empresa(), l->barras)) {
            movestoque::inclui_linha(DM->Database, DM->empresa(), chave_, cab_.value(u"TIPO"_s).toString(),
                                     movestoque::linha(l->barras, p->nprod, p->descricao, l->qtde));
            mostraLinhas();
            grade_->setLinhaAtual(grade_->linhas() - 1);
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    barras_->selectAll();
}

void TCadMovEstoqueForm::procuraCodigo()
{
    if (!campoCodigo()->isEnabled())
        return;
    try {
        const auto p = movestoque::produto_por_codigo(DM->Database, DM->empresa(), entrada_->codigo());
        if (p)
            entrada_->setCodigo(p->nprod);
        entrada_->setDescricao(p ? p->descricao : QString());
        barras_->setText(p ? p->codbarras : QString());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TCadMovEstoqueForm::localizar()
{
    if (!localizar_->isEnabled())
        return;
    busca_produto(this, u"movprod"_s, QString(), this);
}

void TCadMovEstoqueForm::recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm&)
{
    barras_->setText(p.codbarras);
    entrada_->setCodigo(p.nprod);
    entrada_->setDescricao(p.descricao);
    campoQtde()->setFocus();
}

void TCadMovEstoqueForm::adicionar()
{
    if (!adicionar_->isEnabled() || entrada_->descricao().isEmpty())
        return;
    const auto q = campoQtde()->decimal();
    const QString recusa = q ? movestoque::valida(DM->Database, movestoque::linha({}, {}, {}, *q)) : u"'%1' não é uma quantidade válida."_s.arg(campoQtde()->text());
    if (!recusa.isEmpty()) {
        ui::aviso(recusa);
        campoQtde()->setFocus();
        return;
    }
    try {
        if (cab_.value(u"TIPO"_s).toString() == movimento::saida) {
            const QString recusa = movestoque::recusa_saida(DM->Database, DM->empresa(), entrada_->codigo(), *q,
                                                            config::permite_estoque_negativo());
            if (!recusa.isEmpty()) {
                ui::mensagem(recusa, u"ATENÇÃO"_s, ui::Icon::Warning);
                campoQtde()->setFocus();
                return;
            }
        }
        movestoque::inclui_linha(DM->Database, DM->empresa(), chave_, cab_.value(u"TIPO"_s).toString(),
                                 movestoque::linha(barras_->text(), entrada_->codigo(), entrada_->descricao(), *q));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    mostraLinhas();
    grade_->setLinhaAtual(grade_->linhas() - 1);
    entrada_->limpa();
    barras_->clear();
    campoCodigo()->setFocus();
}

void TCadMovEstoqueForm::retirar()
{
    const int i = grade_->linhaAtual();
    if (!retirar_->isEnabled() || i < 0)
        return;
    const QVariantMap l = grade_->linha(i);
    if (ui::show({u"Deseja excluir o registro selecionado?\r"_s + l.value(u"DESCRICAO"_s).toString(), u"Excluir"_s,
                  ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        movestoque::retira_linha(DM->Database, DM->empresa(), l.value(u"IDIPRODMOV"_s).toInt());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    mostraLinhas();
}

bool TCadMovEstoqueForm::confereCabecalho()
{
    if (!campos_.confere())
        return false;
    campos_.grava(cab_);
    return true;
}

bool TCadMovEstoqueForm::gravar()
{
    if (!confereCabecalho())
        return false;
    try {
        movestoque::grava(DM->Database, cab_, chave_);
    } catch (const db::Error& e) {
        ui::erro(mensagem_erro_estoque(e));
        return false;
    }
    fechado_ = true;
    accept();
    return true;
}

bool TCadMovEstoqueForm::concluir()
{
    if (!concluir_->isEnabled() || grade_->linhas() == 0)
        return false;
    if (ui::show({u"Confirma a conclusão da movimentação de estoque?"_s, u"Atenção"_s, ui::Icon::Information, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return false;
    if (!confereCabecalho())
        return false;
    std::optional<MovimentoGravado> g;
    try {
        g = movestoque::conclui(DM->Database, cab_, chave_);
    } catch (const db::Error& e) {
        ui::erro(mensagem_erro_estoque(e));
        return false;
    }
    if (!g)
        return false;
    fechado_ = true;
    accept();
    // serial numbers and lots of what was just counted; the movement stands whatever they do
    const bool entrada = g->tipo == movimento::entrada;
    if (!entrada && g->tipo != movimento::saida)
        return true;
    const FonteSeries fonte{FonteSeries::Movimento, g->codigo, false};
    if (entrada)
        abre_series_entrada(DM->Database, *g, fonte, parentWidget());
    else
        abre_series_saida(DM->Database, *g, fonte, parentWidget());
    try {
        for (const auto& l : movestoque::linhas_com_lote(DM->Database, g->empresa, g->codigo)) {
            const LinhaLote ll{g->idprodmov, g->empresa, QString::number(l.idiprodmov), l.nprod, l.tipo, l.qtde};
            if (entrada)
                abre_lote_entrada(ll, l.descricao, parentWidget());
            else
                abre_lote_saida(ll, l.descricao, parentWidget());
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    return true;
}

bool TCadMovEstoqueForm::podeFechar()
{
    if (fechado_)
        return true;
    if (cab_.isNew()
        && ui::show({u"A movimentação ainda não foi salva. Confirma o fechamento da janela?"_s, u"Excluir"_s, ui::Icon::Warning,
                     ui::Buttons::YesNo})
               != ui::Answer::Yes)
        return false;
    try {
        // the lines typed here, also those of a reopened movement that was not saved again
        movestoque::descarta(DM->Database, DM->empresa(), chave_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    fechado_ = true;
    return true;
}

void TCadMovEstoqueForm::reject()
{
    if (podeFechar())
        QDialog::reject();
}

void TCadMovEstoqueForm::closeEvent(QCloseEvent* e)
{
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
