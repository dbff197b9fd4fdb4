/*
 * Lists the consignments of the current company and runs the actions on them. The filter boxes,
 * situation, period and grid order are gathered by filtro into the query that fills the list.
 * Billing, the reversals and the A4 print first go through selecionado, which repeats the search,
 * finds the same row again and leaves its id in codigo. Receipts, NF-e and e-mail use the current
 * row without searching again. Billing and any reversal that gets past its checks end with a new
 * search, so that the list shows the result.
 */
#include "quotes/consignacao/FrameConsignacao.h"

#include "core/DM.h"
#include "core/email/abre_email.h"
#include "core/config.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "quotes/consignacao/CadConsignacaoForm.h"
#include "quotes/consignacao/GeraNfConsigForm.h"
#include "quotes/consignacao/impressao_consig.h"
#include "platform/report/PreviewDialog.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Captions and messages contain accented letters in UTF-8, so they are decoded as such.
QString L(const char* s) { return QString::fromUtf8(s); }

// campo serves twice: it names the value in the row and, through filtro, the field to sort by. The
// position in this table is what the grid's order index refers to.
std::vector<ui::Coluna> colunas_consig()
{
    const char* c[][2] = {{"NCONSIG", "Nº do Pedido"}, {"DATAREMESSA", "Data"},          {"DATARETORNO", "Retorno"},
                          {"IDCLIENTE", "Cód. Cli."},  {"NOMECLI", "Cliente"},           {"VENDEDOR", "Vendedor"},
                          {"TOTALREMESSA", "Total Remessa"}, {"TOTALVENDA", "Total Venda"}, {"TOTALFAT", "Total Faturado"},
                          {"STATUS", "Status"},        {"TABELAPRECO", "Tabela de Preço"}};
    std::vector<ui::Coluna> r;
    for (const auto& x : c) {
        ui::Coluna k;
        k.campo = QString::fromLatin1(x[0]);
        k.titulo = L(x[1]);
        k.largura = k.campo == QLatin1String("NOMECLI") ? 240 : k.campo == QLatin1String("TABELAPRECO") ? 130 : 105;
        // Matches TOTALREMESSA, TOTALVENDA and TOTALFAT, and would make a money column of any
        // later field with that prefix.
        if (k.campo.startsWith(QLatin1String("TOTAL"))) {
            k.dinheiro = true;
            k.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        }
        r.push_back(k);
    }
    return r;
}

// Capped at the same length as the other search texts.
QLineEdit* caixa_filtro(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(ui::kTextoPesquisaMax);
    e->setMaximumWidth(largura);
    return e;
}

} // namespace

TFrameConsignacao::TFrameConsignacao(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_consig(), parent)
{
    setObjectName(L("FrameConsignacao"));
    setTabela(L("VENDAS_CONSIG"), L("IDCONSIG"));
    setCampoDescricao(L("NCONSIG"));
    setNomePlanilha(L("Consignação"));
    // Column 0 is NCONSIG; filtro turns this index into the field to sort by.
    grade_->setOrdem(0);
    grade_->setLayoutIni(arquivo_programa(L("tabelas.ini")), L("CONSIGNACAO"));
    // The base frame's single search box gives way to the customer, seller and number boxes added
    // further down.
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    // The label has no pointer to reach it by, so it is found by its text, which must match
    // exactly.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();
    cadastrar_->setText(L("Nova Consignação"));
    excluir_->setText(L("Excluir"));
    // pos runs on through both loops, so the buttons and then the two menus line up to the right
    // of Excluir in the order listed.
    int pos = topo()->indexOf(excluir_) + 1;
    for (auto [texto, nome, acao] : {std::tuple{"Faturar", "sBitBtn4", &TFrameConsignacao::faturar},
                                     {"Estornar Remessa", "sBitBtn6", &TFrameConsignacao::estornarRemessa},
                                     {"Estornar Retorno", "sBitBtn7", &TFrameConsignacao::estornarRetorno},
                                     {"Estornar Faturamento", "sBitBtn8", &TFrameConsignacao::estornarFaturamento},
                                     {"E-mail", "sBitBtn9", &TFrameConsignacao::enviarEmail}}) {
        auto* b = new QPushButton(L(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        topo()->insertWidget(pos++, b);
        // The init-capture copies the member pointer under its own name, because a structured
        // binding cannot be captured directly before C++20.
        connect(b, &QPushButton::clicked, this, [this, acao = acao] { (this->*acao)(); });
    }
    for (auto [texto, nome, itens] : {std::tuple{"Impressão", "bt_impressao", QStringList{L("A4"), L("Cupom"), L("Cupom - Remessa"), L("Cupom - Venda")}},
                                      {"NF-e", "bt_nfe", QStringList{L("Remessa"), L("Devolução"), L("Venda")}}}) {
        auto* t = new QToolButton(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setText(L(texto));
        // A click opens the menu at once, as the button has no command of its own.
        t->setPopupMode(QToolButton::InstantPopup);
        auto* m = new QMenu(t);
        // headed by its name, bold and disabled, as the other print menus
        QAction* cabeca = m->addAction(L("Menu ") + L(texto));
        cabeca->setEnabled(false);
        QFont negrito = cabeca->font();
        negrito.setBold(true);
        cabeca->setFont(negrito);
        m->addSeparator();
        for (const QString& i : itens)
            m->addAction(i);
        t->setMenu(m);
        topo()->insertWidget(pos++, t);
    }
    // mid(2) skips the bold heading and the separator, so index 0 is A4 and 1 to 3 are the
    // receipts.
    const auto impressao = findChild<QToolButton*>(L("bt_impressao"))->menu()->actions().mid(2);
    connect(impressao[0], &QAction::triggered, this, [this] { imprimeA4(); });
    // Menu entry i gives Recibo(i - 1): "Cupom" is 0, "Cupom - Remessa" 1 and "Cupom - Venda" 2.
    // The menu and the enumeration must keep the same order.
    for (int i = 1; i < 4; ++i)
        connect(impressao[i], &QAction::triggered, this, [this, i] { imprimeRecibo(consignacao::Recibo(i - 1)); });
    const auto nfe = findChild<QToolButton*>(L("bt_nfe"))->menu()->actions().mid(2);
    for (int i = 0; i < 3; ++i) {
        // Runs parallel to the NF-e menu entries. It is static because the lambdas read it long
        // after the constructor has returned.
        static const char* const tipos[] = {"remessa", "dev", "venda"};
        connect(nfe[i], &QAction::triggered, this, [this, i] { geraNfe(QString::fromLatin1(tipos[i])); });
    }

    // Kept as members because filtro reads them each time a query is built.
    cliente_ = caixa_filtro(this, "sEdit2", 220);
    vendedor_ = caixa_filtro(this, "sEdit5", 160);
    numero_ = caixa_filtro(this, "sEdit6", 90);
    for (auto [rotulo, w] : {std::pair{"por Cliente:", cliente_}, {"por Vendedor:", vendedor_}, {"por Número:", numero_}}) {
        filtros()->addWidget(new QLabel(L(rotulo), this));
        filtros()->addWidget(w);
        // Typing alone does not search; Enter in any of the three boxes does.
        connect(w, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    }
    setSituacoes({L("Todos"), consignacao::andamento, consignacao::remessa, consignacao::retorno}, 1);
    // The order matters: filtro recognises the choice by its position, 1 for remessa and 2 for
    // retorno.
    setPeriodo({L("Nenhum"), consignacao::remessa, consignacao::retorno});
    setTotais({{L("TOTALVENDA"), L("Total:")}});
}

// Collects what the user has set into one value and changes nothing on screen, so it can be called
// for every query.
consignacao::Filtro TFrameConsignacao::filtro() const
{
    consignacao::Filtro f;
    f.status = textoSituacao();
    const Periodo p = periodo();
    // Any position other than 1 or 2 counts as no period, though the dates are still copied.
    f.periodo = p.tipo == 1 ? consignacao::remessa : p.tipo == 2 ? consignacao::retorno : L("Nenhum");
    f.inicio = p.inicio;
    f.fim = p.fim;
    f.cliente = cliente_->text();
    f.vendedor = vendedor_->text();
    f.numero = numero_->text();
    const int i = grade_->ordem();
    // An index outside the columns leaves ordem as the filter's default. Index 4, for example,
    // sorts by NOMECLI.
    if (i >= 0 && i < int(grade_->colunas().size()))
        f.ordem = grade_->colunas()[size_t(i)].campo;
    f.desc = grade_->decrescente();
    return f;
}

// The base's two arguments are ignored, since the controls they would come from are hidden; the
// criteria come from filtro instead.
db::Consulta TFrameConsignacao::consulta(int, const QString&) { return consignacao::consulta_lista(DM->empresa(), filtro()); }

// A status other than these two returns an invalid QColor, meaning no colour of its own.
QColor TFrameConsignacao::corLinha(const QVariantMap& l) const
{
    const QString s = l.value(L("STATUS")).toString();
    if (s == consignacao::remessa)
        return QColor(Qt::blue);
    if (s == consignacao::retorno)
        return QColor(Qt::gray);
    return {};
}

void TFrameConsignacao::novo()
{
    TCadConsignacaoForm f(this);
    // The new consignment starts with the configured sales table and today's date, and exists only
    // in the window until a step writes it.
    f.abre(consignacao::nova(DM->empresa(), pedidos::ConfigPedido::atual().tabela_venda, QDate::currentDate()));
    // The id is taken from the window's own copy, the one its step worked on. A cancelled window
    // leaves codigo unchanged.
    if (ui::execDialog(f) == QDialog::Accepted)
        codigo = f.consignacao().idconsig;
}

// Reads the consignment from the database instead of trusting the list row, which may be older. A
// record gone meanwhile gives a message and no window.
void TFrameConsignacao::abreEditor(const QVariant& id, bool faturamento)
{
    const auto c = consignacao::le_consignacao(DM->Database, id);
    if (!c) {
        ui::erro(L("Registro não localizado!"));
        return;
    }
    TCadConsignacaoForm f(this);
    f.abre(*c);
    // Comes after abre, so the billing page already has its data when it is brought forward.
    if (faturamento)
        f.mostraFaturamento();
    ui::execDialog(f);
}

void TFrameConsignacao::edita(const QVariant& id) { abreEditor(id, false); }

// Gives the row as it stands after a new search, so that status checks are made on current data.
// The result is empty when no row is selected, when the search finds nothing, or when the row is
// no longer among the results.
std::optional<QVariantMap> TFrameConsignacao::selecionado()
{
    const int i = linhaAtual();
    if (i < 0)
        return std::nullopt;
    // the search moves the current row, and the id with it
    const QVariant id = linha(i).value(L("IDCONSIG"));
    pesquisar();
    if (linhas() == 0)
        return std::nullopt;
    // The row can drop out if, say, its status has changed and the situation filter no longer
    // admits it.
    if (!localiza(id)) {
        ui::erro(L("Registro não localizado!"));
        return std::nullopt;
    }
    // The reversals and the A4 print take their id from here, so they must call this method first.
    codigo = id;
    return linha(linhaAtual());
}

// Adds the order number on a second line, so the user can see which consignment the question is
// about.
bool TFrameConsignacao::confirma(const QString& pergunta, const QVariantMap& r)
{
    return ui::pergunta(pergunta + L("\nNº do Pedido: ") + r.value(L("NCONSIG")).toString(), L("Excluir"));
}

bool TFrameConsignacao::confirmaExclusao(const QVariantMap& r) { return confirma(L("Deseja excluir o registro selecionado?"), r); }

void TFrameConsignacao::exclui(const QVariant& id) { consignacao::exclui(DM->Database, id); }

void TFrameConsignacao::faturar()
{
    const auto r = selecionado();
    if (!r)
        return;
    const auto c = consignacao::le_consignacao(DM->Database, r->value(L("IDCONSIG")));
    // The balance comes from the stored consignment and not from the list's totals. Above zero the
    // editor opens on its billing page; a consignment with nothing left to bill gets the notice.
    if (c && c->a_faturar() > documentos::Decimal())
        abreEditor(c->idconsig, true);
    else
        ui::mensagem(consignacao::texto_faturada(), L("INFORMAÇÃO"));
    pesquisar();
}

void TFrameConsignacao::estornarRemessa()
{
    const auto r = selecionado();
    if (!r)
        return;
    // Checked on the refreshed row and before the confirmation, so the user is not asked about a
    // reversal the status rules out.
    if (r->value(L("STATUS")).toString() != consignacao::remessa) {
        ui::erro(L("Somente poderá ser estornado a consignação com status de REMESSA."));
        return;
    }
    if (!confirma(L("Deseja estornar a remessa?"), *r))
        return;
    try {
        // Failure arrives in two ways: a refusal comes back as text, a database failure as an
        // exception. Both are shown, and the list is searched again either way.
        if (const auto recusa = consignacao::estorna_remessa(DM->Database, codigo))
            ui::erro(*recusa);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    pesquisar();
}

void TFrameConsignacao::estornarRetorno()
{
    const auto r = selecionado();
    if (!r)
        return;
    // The counterpart of estornarRemessa: only a consignment already returned can have its return
    // undone.
    if (r->value(L("STATUS")).toString() != consignacao::retorno) {
        ui::erro(L("Somente poderá ser estornado a consignação com status de RETORNO."));
        return;
    }
    if (!confirma(L("Deseja estornar o retorno?"), *r))
        return;
    try {
        if (const auto recusa = consignacao::estorna_retorno(DM->Database, codigo))
            ui::erro(*recusa);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    pesquisar();
}

void TFrameConsignacao::estornarFaturamento()
{
    const auto r = selecionado();
    if (!r || !confirma(L("Deseja estornar o faturamento?"), *r))
        return;
    try {
        // Unlike the other two reversals this one tests no status and gets no refusal text back;
        // it is passed as a callback for com_desfazer to run. codigo was set by selecionado above.
        reparcelamentos::com_desfazer([this] { consignacao::estorna_faturamento(DM->Database, codigo); });
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    pesquisar();
}

void TFrameConsignacao::imprimeA4()
{
    const auto r = selecionado();
    if (!r)
        return;
    try {
        // Loads the print form of the consignment by the id selecionado has just confirmed.
        const auto c = consignacao::le_consig_impressa(DM->Database, codigo);
        if (!c) {
            ui::erro(L("Registro não localizado!"));
            return;
        }
        report::Printout p = consignacao::folha_consignacao(*c, config::cabecalho(), QDateTime::currentDateTime());
        // The heading must be in place before layout, which turns the finished content into pages.
        impressos::poe_cabecalho(p);
        report::preview(report::layout(p), this);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TFrameConsignacao::imprimeRecibo(consignacao::Recibo tipo)
{
    // the list's current row, as it stands
    const int i = linhaAtual();
    if (i < 0)
        return;
    try {
        const auto c = consignacao::le_consig_impressa(DM->Database, linha(i).value(L("IDCONSIG")));
        if (!c)
            return;
        // The receipt is composed for this fixed number of text columns.
        const int w = consignacao::colunas_recibo();
        // The receipt goes as raw bytes to the printer port taken from config.ini, with no preview
        // as in the A4 print. A port failure and a database failure have separate exception types,
        // hence the two handlers.
        textprint::writeDevice(impressos::porta_impressora(arquivo_programa(L("config.ini"))),
                               consignacao::recibo_consignacao(*c, tipo, config::cabecalho(), w).bytes());
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TFrameConsignacao::geraNfe(const QString& tipo)
{
    // the list's current row, as it stands
    const int i = linhaAtual();
    TGeraNfConsigForm f(this);
    f.setWindowTitle(L("Selecionar Certificado - ") + (tipo == u"remessa" ? L("Remessa") : tipo == u"dev" ? L("Devolução") : L("Venda")));
    f.tipo = tipo;
    // The window opens even with no current row; idconsig is then left as the form initialised it.
    if (i >= 0)
        f.idconsig = linha(i).value(L("IDCONSIG"));
    ui::execDialog(f);
}

void TFrameConsignacao::enviarEmail()
{
    const int i = linhaAtual();
    if (i < 0)
        return;
    const QVariantMap r = linha(i);
    // The row carries only the customer's code and name, so both addresses are looked up by that
    // code; the second goes in as the copy.
    const auto [email1, email2] = consignacao::emails_cliente(DM->Database, DM->empresa(), r.value(L("IDCLIENTE")).toString());
    EnvioEmail e;
    e.email = email1;
    e.copia = email2;
    e.destinatario = r.value(L("NOMECLI")).toString();
    // Order number 15 gives the subject "Consignação de Venda nº 15".
    e.assunto = L("Consignação de Venda nº ") + r.value(L("NCONSIG")).toString();
    // Identifies the document by kind, id and number, so no printed form is built here.
    e.documento = {L("consig"), r.value(L("IDCONSIG")), r.value(L("NCONSIG")).toString()};
    abre_envio_email(e, this);
}
