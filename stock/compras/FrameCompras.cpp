/*
 * Shows the purchase orders as a filtered list and runs the actions on the selected one. The
 * filter boxes are read when consulta builds the query, so they count from the next search.
 * Delivery, invoicing and reversal take one path: localizaSelecionada searches again and finds the
 * order, a compras function does the work and asks its questions through a callback, recusado
 * shows a refusal, and depois refreshes the list and selects the order again. `codigo` carries the
 * order's id across those searches. Printing, e-mail and labels use the current row as it stands.
 */
#include "stock/compras/FrameCompras.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/config.h"
#include "core/Telas.h"
#include "core/direitos.h"
#include "core/email/abre_email.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/RelCompraForm.h"
#include "stock/compras/compras.h"
#include "stock/compras/nfe_compras.h"
#include "stock/seriais/abre_series.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The first text of each entry is the field name in the query's rows, the second the heading. The
// actions also read IDCOMPRA and IDFORNECEDOR from a row, so the query has to return them although
// they are not columns here.
std::vector<ui::Coluna> colunas()
{
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{S("NCOMPRA"), S("Número"), 70, esq},
            {S("DATAPEDIDO"), S("Data do Pedido"), 90, esq},
            {S("FORNECEDOR"), S("Fornecedor"), 260, esq},
            {S("COMPRADOR"), S("Comprador"), 140, esq},
            {S("NFENTRADA"), S("Nota Fiscal"), 80, esq},
            {S("VLTOTAL"), S("Total"), 90, dir, QString(), true},
            {S("SITUACAO"), S("Status"), 120, esq},
            {S("DATACOMPRA"), S("Data da Compra"), 90, esq},
            {S("CENTROCUSTO"), S("Centro de Custo"), 140, esq},
            {S("PLANODECONTA"), S("Plano de Conta"), 160, esq}};
}

// Built anew for each action, so the date and the settings are those of that moment: a program
// left open past midnight delivers with the new day's date.
compras::Sessao sessao()
{
    return {DM->empresa(), QDate::currentDate(), config::metodo_preco(), config::lote_na_compra()};
}

// True just for a refusal, after showing its text. A result can also be not ok without being
// refused, and that one gets no message here, which is why callers test `!r.ok()` as well.
bool recusado(const compras::Resultado& r)
{
    if (r.tipo != compras::Resultado::Recusado)
        return false;
    ui::mensagem(r.recusa.texto, r.recusa.titulo, ui::Icon::Error);
    return true;
}

} // namespace

TFrameCompras::TFrameCompras(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(S("FrameCompras"));
    setTabela(S("COMPRAS"), S("IDCOMPRA"));
    setCampoDescricao(S("NCOMPRA"));
    setNomePlanilha(S("Pedidos de Compra"));
    grade_->setLayoutIni(arquivo_programa(S("tabelas.ini")), S("COMPRAS"));
    cadastrar_->setText(S("Novo Pedido"));
    // The general search box and its criterion give way to the filters created below, which is
    // also why consulta ignores its two parameters.
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    // The position counts: consulta takes type 2, the third entry, as the invoice date.
    setPeriodo({S("Sem Período"), S("por Data do Pedido"), S("por Data da Nota Fiscal")});
    setTotais({{S("VLTOTAL"), S("Total:")}});

    // Each call adds its button to the top bar, so the order of the calls is the order on screen.
    const auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        topo()->addWidget(b);
        return b;
    };
    imprimir_ = botao(S("Imprimir"), "bt_imprimir");
    email_ = botao(S("Enviar por E-mail"), "bt_email");
    xml_ = botao(S("Novo - via XML NFe"), "bt_xml");
    entrega_ = botao(S("Confirmar Entrega"), "bt_entrega");
    faturar_ = botao(S("Faturar"), "bt_faturar");
    estornar_ = botao(S("Estornar Entrega"), "bt_estornar");
    outros_ = new QToolButton(this);
    outros_->setObjectName(S("bt_outros"));
    outros_->setText(S("Outros"));
    // A click opens the menu at once; the button has no action of its own.
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(outros_);
    menu->addAction(S("Gerar Etiquetas"), this, &TFrameCompras::gerarEtiquetas)->setObjectName(S("mi_etiquetas"));
    // the purchase quotations' tab, as the main window's button opens it (hidden as that button is)
    auto* cot = menu->addAction(S("Cotações p/ Compra"), this, [] { telas::abre_aba(S("Cotação p/ Compra")); });
    cot->setObjectName(S("mi_cotacoes"));
    cot->setVisible(permitido(S("COM_COTACAO")));
    outros_->setMenu(menu);
    topo()->addWidget(outros_);

    // Enter in one of these boxes runs the search; typing alone does not.
    const auto texto = [this](const QString& rotulo, const char* nome) {
        filtros()->addWidget(new QLabel(rotulo, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(150);
        filtros()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &TFrameCompras::pesquisar);
        return e;
    };
    fornecedor_ = texto(S("por Fornecedor:"), "ed_fornecedor");
    nota_ = texto(S("por Nota Fiscal:"), "ed_nota");
    numero_ = texto(S("por Número:"), "ed_numero");
    filtros2()->addWidget(new QLabel(S("por Status:"), this));
    const auto marca = [this](const QString& t, const char* nome, bool marcado) {
        auto* c = new QCheckBox(t, this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setChecked(marcado);
        filtros2()->addWidget(c);
        return c;
    };
    // The boxes are labelled with the status texts themselves. "Faturado" starts unticked, so
    // invoiced orders are asked for on purpose.
    pendente_ = marca(compras::pendente, "ck_pendente", true);
    entregue_ = marca(compras::entregue, "ck_entregue", true);
    faturado_ = marca(compras::faturado, "ck_faturado", false);

    setPermissoes(permissoes_lista({}));
    connect(imprimir_, &QPushButton::clicked, this, &TFrameCompras::imprimir);
    connect(email_, &QPushButton::clicked, this, &TFrameCompras::enviarEmail);
    connect(xml_, &QPushButton::clicked, this, &TFrameCompras::importarXml);
    connect(entrega_, &QPushButton::clicked, this, &TFrameCompras::confirmarEntrega);
    connect(faturar_, &QPushButton::clicked, this, &TFrameCompras::faturar);
    connect(estornar_, &QPushButton::clicked, this, &TFrameCompras::estornarEntrega);
}

db::Consulta TFrameCompras::consulta(int, const QString&)
{
    compras::Filtro f;
    const Periodo p = periodo();
    // With no period active the dates of the filter keep their defaults.
    if (p.ativo()) {
        f.inicio = p.inicio;
        f.fim = p.fim;
        f.por_nota = p.tipo == 2;
    }
    f.pendente = pendente_->isChecked();
    f.entregue = entregue_->isChecked();
    f.faturado = faturado_->isChecked();
    f.fornecedor = fornecedor_->text();
    f.nota = nota_->text();
    f.numero = numero_->text();
    db::Consulta c;
    // the guard counts the orders the other filters find, whatever the status boxes say
    if (compras::excede(DM->Database, DM->empresa(), f, limite_busca())) {
        avisa_limite_registros();
        c.sql = compras::sql_lista_vazia();
        return c;
    }
    const compras::ConsultaLista l = compras::sql_lista(DM->empresa(), f, true);
    c.sql = l.sql;
    c.parametros = l.parametros;
    return c;
}

// An invalid id opens the editor on a new order. When the editor is cancelled, codigo keeps the
// order selected before.
void TFrameCompras::novo()
{
    const QVariant id = abre_compra(QVariant(), this);
    if (id.isValid())
        codigo = id;
}

void TFrameCompras::edita(const QVariant& id)
{
    abre_compra(id, this);
}

bool TFrameCompras::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({S("Deseja excluir o registro selecionado?\rCom isso os produtos desse pedido serão debitados do estoque e"
                       " seu faturamento será excluido.\rNúmero do Pedido: ")
                         + r.value(S("NCOMPRA")).toString(),
                     S("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

// The user's question is the one in confirmaExclusao, so the callback here says yes without asking
// again. The right to delete payables goes in as a flag, for compras::exclui to apply. A db::Error
// is not caught here and passes to the caller.
void TFrameCompras::exclui(const QVariant& id)
{
    const auto r = compras::exclui(DM->Database, sessao(), id, !negado(direitos::FIN_PAG_DEL), [](const QString&) { return true; });
    recusado(r);
}

// Green for delivered, gray for invoiced, black for a pending order or any other status.
QColor TFrameCompras::corLinha(const QVariantMap& l) const
{
    const QString s = l.value(S("SITUACAO")).toString();
    if (s == compras::entregue)
        return QColor(0, 128, 0);
    if (s == compras::faturado)
        return QColor(Qt::gray);
    return QColor(Qt::black);
}

// Searches again so that an action starts from fresh data, and answers an invalid value when there
// is nothing to act on. The search keeps the current filters: with just "Pendente" ticked, an
// order delivered meanwhile at another station is no longer found. On success the order is the
// current row, which confirmarEntrega relies on.
QVariant TFrameCompras::localizaSelecionada()
{
    // Copied before the search, which may change codigo.
    const QVariant id = codigo;
    pesquisar();
    // An empty list ends quietly; the message is for a list that has rows but not this order.
    if (linhas() == 0)
        return {};
    if (!id.isValid() || !localiza(id)) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return {};
    }
    codigo = id;
    return id;
}

// The order may have left the list, so the result of localiza is not checked, and codigo is set in
// either case.
void TFrameCompras::depois(const QVariant& id)
{
    pesquisar();
    localiza(id);
    codigo = id;
}

void TFrameCompras::importarXml()
{
    const QString arquivo = ui::arquivoEscolher(this, S("Nota Fiscal Eletrônica (*.xml)"));
    if (arquivo.isEmpty())
        return;
    // The import puts its questions through this callback, and anything but Yes counts as no.
    const auto r = compras::importa_arquivo(DM->Database, DM->empresa(), arquivo, QDate::currentDate(), [](const QString& texto) {
        return ui::show({texto, S("ATENÇÃO"), ui::Icon::Question, ui::Buttons::YesNo, true}) == ui::Answer::Yes;
    });
    // Three outcomes: a text is an error to show, NaoImportada ends without a message, and
    // Importada carries the id of the order to select.
    if (const auto* m = std::get_if<QString>(&r)) {
        ui::mensagem(*m, S("ERRO"), ui::Icon::Error);
        return;
    }
    if (std::holds_alternative<compras::NaoImportada>(r))
        return;
    depois(std::get<compras::Importada>(r).idcompra);
}

void TFrameCompras::confirmarEntrega()
{
    const QVariant id = localizaSelecionada();
    if (!id.isValid())
        return;
    // Taken before depois(), whose search may leave this order out of the list, while the serial
    // numbers still need its number.
    const QString ncompra = linha(linhaAtual()).value(S("NCOMPRA")).toString();
    compras::Resultado r;
    try {
        r = compras::entrega(DM->Database, sessao(), id, [](const QString& t) {
            return ui::show({t, S("Atenção"), ui::Icon::Information, ui::Buttons::YesNo}) == ui::Answer::Yes;
        });
    } catch (const db::Error& e) {
        ui::mensagem(mensagem_erro_estoque(e), S("ERRO"), ui::Icon::Error);
        return;
    }
    // Stops here on a refusal or an unfinished delivery, so the serial numbers are asked for just
    // when there is a movement to attach them to.
    if (recusado(r) || !r.ok())
        return;
    depois(id);
    // the serial numbers are typed after the delivery's commit, against its movement
    abre_series_entrada(DM->Database, r.movimento, FonteSeries{FonteSeries::Compra, ncompra}, this);
}

// Same path as the delivery, without serial numbers. With "Faturado" unticked, as it is at the
// start, an order invoiced here drops out of the list when depois() searches again.
void TFrameCompras::faturar()
{
    const QVariant id = localizaSelecionada();
    if (!id.isValid())
        return;
    try {
        const auto r = compras::fatura(DM->Database, sessao(), id, [](const QString& t) {
            return ui::show({t, S("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
        });
        if (recusado(r) || !r.ok())
            return;
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    depois(id);
}

// Same path again, for undoing a delivery. Like confirmarEntrega it words a database error through
// mensagem_erro_estoque, where faturar shows the error's own text.
void TFrameCompras::estornarEntrega()
{
    const QVariant id = localizaSelecionada();
    if (!id.isValid())
        return;
    try {
        const auto r = compras::estorna(DM->Database, sessao(), id, [](const QString& t) {
            return ui::show({t, S("Atenção"), ui::Icon::Information, ui::Buttons::YesNo}) == ui::Answer::Yes;
        });
        if (recusado(r) || !r.ok())
            return;
    } catch (const db::Error& e) {
        ui::mensagem(mensagem_erro_estoque(e), S("ERRO"), ui::Icon::Error);
        return;
    }
    depois(id);
}

void TFrameCompras::imprimir()
{
    const int l = linhaAtual();
    // Covers an empty list and no current row, before linha() is called with the index.
    if (l < 0 || l >= linhas())
        return;
    mostra_relatorio_compra(linha(l).value(S("IDCOMPRA")), this);
}

void TFrameCompras::enviarEmail()
{
    const int l = linhaAtual();
    if (l < 0 || l >= linhas())
        return;
    const QVariantMap r = linha(l);
    EnvioEmail e;
    const QVariant idf = r.value(S("IDFORNECEDOR"));
    // A null or zero supplier id means there is nobody to look up; the e-mail dialog then opens
    // with both addresses blank.
    if (!idf.isNull() && idf.toInt() != 0) {
        const auto [email1, email2] = compras::emails_fornecedor(DM->Database, idf);
        e.email = email1;
        e.copia = email2;
    }
    e.destinatario = r.value(S("FORNECEDOR")).toString();
    e.assunto = S("Pedido de Compra");
    // The document is named by its kind, its id and the number the user knows.
    e.documento = {S("compra"), r.value(S("IDCOMPRA")), r.value(S("NCOMPRA")).toString()};
    abre_envio_email(e, this);
}

void TFrameCompras::gerarEtiquetas()
{
    const int l = linhaAtual();
    if (l < 0 || l >= linhas())
        return;
    // The labels are generated before the dialog opens, and an error returns before reaching it.
    // This call goes by the order's number, where printing uses its id.
    try {
        compras::gera_etiquetas(DM->Database, DM->empresa(), linha(l).value(S("NCOMPRA")).toString());
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    // the label printing dialog, once its screen is registered
    telas::executa(S("TEtiquetasImpForm"), this);
}
