/*
 * Runs the order desk's list: it lays out filters, buttons and footer, turns the filters into a
 * query and acts on the rows found. A search passes through consulta, which notes whether it is a
 * mere re-sort, and then marcasMudaram, which ticks the remembered orders again and renews the
 * totals unless the search was a re-sort or was refused. Ticks live in marcas_ by order id, apart
 * from the grid's rows. The row actions read the current or ticked rows and leave the work to
 * vendaslista, pedidos and the dialogs; reabrir and alterarObs then search again and return to the
 * order by its id.
 */
#include "sales/lista/FrameListaVendas.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/Telas.h"
#include "core/email/abre_email.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/entregas/abre_romaneio.h"
#include "sales/lista/FatVendasMultiForm.h"
#include "sales/pedidos/ImpressaoPedido.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

QString SF(const char* s) { return QString::fromUtf8(s); }

// Each pair is a field and its heading. Their order matters beyond the display: the grid's sort
// index is looked up in this list by ordem, so index 0 is NVENDA.
std::vector<ui::Coluna> colunas_vendas()
{
    const char* c[][2] = {{"NVENDA", "Nº do Pedido"}, {"DATAVENDA", "Data"}, {"HORAVENDA", "Hora"}, {"IDCLIENTE", "Cód. Cli."},
                          {"NOMECLI", "Cliente"}, {"VENDEDOR", "Vendedor"}, {"TOTALDESC", "Desconto"}, {"TOTALVENDA", "Total"},
                          {"STATUS", "Status"}, {"FORMAPAGTO", "Forma de Pagto"}, {"CONDPAGTO", "Condições de Pagto"},
                          {"TABELAPRECO", "Tabela de Preço"}, {"OBS", "Obs"}};
    std::vector<ui::Coluna> r;
    for (const auto& x : c) {
        ui::Coluna k;
        k.campo = QString::fromLatin1(x[0]);
        k.titulo = SF(x[1]);
        // The client's name gets 220; FORMAPAGTO and CONDPAGTO, caught by their ending, and
        // TABELAPRECO get 135; the rest get 95.
        k.largura = k.campo == QLatin1String("NOMECLI") ? 220 : k.campo.endsWith(QLatin1String("PAGTO")) || k.campo == QLatin1String("TABELAPRECO") ? 135 : 95;
        // The prefix picks TOTALDESC and TOTALVENDA. Any field added with a name starting with
        // TOTAL would be shown as money too.
        if (k.campo.startsWith(QLatin1String("TOTAL"))) {
            k.dinheiro = true;
            k.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        }
        r.push_back(k);
    }
    return r;
}

ui::MoneyEdit* caixaTotal(QWidget* pai, const char* nome)
{
    return ui::caixa_de_soma(pai, QString::fromLatin1(nome), SF("R$ "));
}

// The listing takes finished text, so the currency sign is part of it, while the footer boxes are
// given the number.
QString reais(money::Centavos c) { return SF("R$ ") + ui::MoneyEdit::formata(c.reais()); }

} // namespace

TFrameListaVendas::TFrameListaVendas(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_vendas(), parent)
{
    setObjectName(SF("FrameListaVendas"));
    setTabela(SF("VENDAS"), SF("IDVENDA"));
    setCampoDescricao(SF("NVENDA"));
    setNomePlanilha(SF("Pedidos de Venda"));
    // a refused search keeps the footer of the last accepted one
    setGuarda(guarda_registros(recusada_));
    grade_->setMarcavel(true);
    grade_->modelo()->setNegritoMarcadas(true);
    grade_->setOrdem(0);
    grade_->setLayoutIni(arquivo_programa(SF("tabelas.ini")), SF("VENDAS"));
    setPermissoes(permissoes_lista({.cadastrar = Direito{"COM_VENDAS_CAD"}, .excluir = Direito{"COM_VENDAS_DEL"},
                                    .outros = Direito{"COM_VENDAS_OUT"}}));
    // The base list's own criterion, text and inactive-rows controls are hidden because the
    // filters built below take their place.
    criterio_->hide();
    texto_->hide();
    inativos_->hide();
    // The label is found by its wording, so a different text in the base list would leave it on
    // screen.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();

    cadastrar_->setText(SF("Novo Pedido"));
    alterar_->setText(SF("Editar Pedido"));
    excluir_->setText(SF("Excluir Pedido"));
    auto* reabrir = new QPushButton(SF("Reabrir Pedido"), this);
    reabrir->setObjectName(SF("bt_reabrir"));
    auto* faturar = new QPushButton(SF("Faturamento"), this);
    faturar->setObjectName(SF("bt_faturamento"));
    impressao_ = new QToolButton(this);
    impressao_->setObjectName(SF("bt_impressao"));
    impressao_->setText(SF("Impressão"));
    impressao_->setPopupMode(QToolButton::InstantPopup);
    menuImpressao_ = new QMenu(impressao_);
    menuImpressao_->setObjectName(SF("pmRECIBO"));
    menuImpressao_->addAction(SF("Menu Impressão"))->setEnabled(false);
    // preparaLayout looks these actions up by the same object names to hide some of them, so a
    // name changed here has to change there.
    const struct { const char* nome; const char* texto; pedidos::Impresso qual; } itens[] = {
        {"A41via1", "A4 1 via", pedidos::Impresso::A4},
        {"A42vias1", "A4 2 vias", pedidos::Impresso::A4DuasVias},
        {"MenuItem7", "Matricial 1 via", pedidos::Impresso::Matricial},
        {"Matricial1via1", "Matricial 2 vias", pedidos::Impresso::MatricialDuasVias},
        {"Cupom1", "Cupom", pedidos::Impresso::Cupom},
    };
    for (const auto& i : itens) {
        QAction* a = menuImpressao_->addAction(SF(i.texto));
        a->setObjectName(QString::fromLatin1(i.nome));
        // imprime takes an int, so the kind of printout travels as a number and is cast back
        // there.
        const int qual = int(i.qual);
        connect(a, &QAction::triggered, this, [this, qual] { imprime(qual); });
    }
    menuImpressao_->addAction(SF("Listagem"), this, [this] { listagem(); })->setObjectName(SF("ImprimirListagem1"));
    impressao_->setMenu(menuImpressao_);
    outros_ = new QToolButton(this);
    outros_->setObjectName(SF("bt_outros"));
    outros_->setText(SF("Outros"));
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* mOutros = new QMenu(outros_);
    mOutros->addAction(SF("Menu Outros"))->setEnabled(false);
    mOutros->addAction(SF("Enviar por E-mail"), this, [this] { enviarEmail(); })->setObjectName(SF("MenuItem3"));
    mOutros->addAction(SF("Romaneio"), this, [this] { romaneio(); })->setObjectName(SF("Romaneio1"));
    mOutros->addAction(SF("Alterar Observações"), this, [this] { alterarObs(); })->setObjectName(SF("AlterarObservaes1"));
    outros_->setMenu(mOutros);
    // pos grows with each insertion, which keeps the four buttons in the order of the list, right
    // after the delete button.
    int pos = topo()->indexOf(excluir_) + 1;
    for (QWidget* w : std::initializer_list<QWidget*>{reabrir, faturar, impressao_, outros_})
        topo()->insertWidget(pos++, w);

    inicio_ = new ui::DateEdit(this);
    inicio_->setObjectName(SF("dt_inicial"));
    fim_ = new ui::DateEdit(this);
    fim_->setObjectName(SF("dt_final"));
    // Both ends start at today, so until the user changes them a search covers today's orders.
    inicio_->setDate(QDate::currentDate());
    fim_->setDate(QDate::currentDate());
    cliente_ = new QLineEdit(this);
    cliente_->setObjectName(SF("ed_cliente"));
    cliente_->setMaxLength(ui::kTextoPesquisaMax);
    vendedor_ = new QComboBox(this);
    vendedor_->setObjectName(SF("cb_vendedor"));
    vendedor_->setMinimumWidth(150);
    numero_ = new QLineEdit(this);
    numero_->setObjectName(SF("ed_numero"));
    numero_->setMaxLength(20);
    numero_->setMaximumWidth(90);
    const std::pair<const char*, QWidget*> filtros1[] = {{"Período Inicial:", inicio_}, {"Período Final:", fim_}, {"por Cliente:", cliente_},
                                                         {"por Vendedor:", vendedor_}, {"por Nº do Pedido:", numero_}};
    for (const auto& [rotulo, w] : filtros1) {
        filtros()->addWidget(new QLabel(SF(rotulo), this));
        filtros()->addWidget(w);
    }
    connect(cliente_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    connect(numero_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    // The first entry stands for no status filter; pesquisa relies on it being index 0.
    setSituacoes({SF("Todos"), vendaslista::aFaturar, vendaslista::faturado, vendaslista::estornado});

    totAFaturar_ = caixaTotal(this, "ed_total_afaturar");
    totFaturado_ = caixaTotal(this, "ed_total_faturado");
    totEstornado_ = caixaTotal(this, "ed_total_estornado");
    const std::tuple<const char*, QLineEdit*, const char*> rodapes[] = {
        {"a Faturar:", totAFaturar_, "black"}, {"Faturado:", totFaturado_, "green"}, {"Estornado:", totEstornado_, "red"}};
    for (const auto& [rotulo, caixa, cor] : rodapes) {
        auto* l = new QLabel(SF(rotulo), this);
        l->setStyleSheet(SF("color: %1;").arg(QString::fromLatin1(cor)));
        rodape()->addWidget(l);
        rodape()->addWidget(caixa);
        rodape()->addSpacing(16);
    }
    rodape()->addStretch(1);
    mostraTotais();

    // The local buttons reabrir and faturar hide the methods of the same name, hence the explicit
    // this.
    connect(reabrir, &QPushButton::clicked, this, [this] { this->reabrir(); });
    connect(faturar, &QPushButton::clicked, this, [this] { this->faturar(); });
    // rows ticked or cleared by the user: kept by order id
    connect(grade_, &ui::Grade::marcasMudaram, this, [this] {
        // Ticks being restored by marcasMudaram must not be read as the user's. With orders A and
        // C remembered, a signal raised after A is ticked would find C still clear and drop it
        // from marcas_.
        if (aplicando_)
            return;
        const std::vector<int> m = grade_->marcadas();
        // Only the rows now listed are compared. The ids of orders outside the current search stay
        // in marcas_, so their ticks come back when a later search lists them.
        for (int i = 0; i < linhas(); ++i) {
            const QString id = linha(i).value(SF("IDVENDA")).toString();
            if (std::find(m.begin(), m.end(), i) != m.end())
                marcas_.insert(id);
            else
                marcas_.remove(id);
        }
    });
}

void TFrameListaVendas::preparaLayout()
{
    vendedor_->clear();
    // The blank first entry, with 0 as its data, means no seller filter. The list is cleared
    // first, so running this again does not double the names.
    vendedor_->addItem(QString(), 0);
    for (const auto& [id, nome] : vendaslista::vendedores(DM->Database, DM->empresa()))
        vendedor_->addItem(nome, id);
    // This only greys the button; imprime and listagem test the same right again before they
    // print.
    if (negado(Direito{"COM_VENDAS_IMP"}))
        impressao_->setEnabled(false);
    if (negado(Direito{"COM_VENDAS_OUT"}))
        outros_->setEnabled(false);
    // Hides the printouts that impresso_visivel turns down. The names are those given in the
    // constructor, and one that matches no action is passed over.
    for (const auto& [nome, qual] : {std::pair{"A41via1", pedidos::Impresso::A4}, std::pair{"A42vias1", pedidos::Impresso::A4DuasVias},
                                     std::pair{"MenuItem7", pedidos::Impresso::Matricial},
                                     std::pair{"Matricial1via1", pedidos::Impresso::MatricialDuasVias},
                                     std::pair{"Cupom1", pedidos::Impresso::Cupom}})
        if (!pedidos::impresso_visivel(qual))
            if (QAction* a = menuImpressao_->findChild<QAction*>(QString::fromLatin1(nome)))
                a->setVisible(false);
}

// Gathers the filters for both the search and the printed listing, so the two select by the same
// rules.
vendaslista::Pesquisa TFrameListaVendas::pesquisa() const
{
    vendaslista::Pesquisa p;
    // The start date decides for the whole period: when it is empty, a filled end date is left out
    // as well.
    if (!inicio_->isEmpty()) {
        p.inicio = inicio_->date();
        p.fim = fim_->date();
    }
    if (situacao() > 0)
        p.status = textoSituacao();
    // Index 0 is the blank entry and -1 means nothing is selected; both give 0.
    p.idvendedor = vendedor_->currentIndex() > 0 ? vendedor_->currentData().toInt() : 0;
    p.cliente = cliente_->text();
    p.numero = numero_->text();
    return p;
}

// The base list's criterion and text are ignored, as this list has its own filters.
db::Consulta TFrameListaVendas::consulta(int, const QString&)
{
    // Tells marcasMudaram that a search has taken place. Clearing recusada_ keeps an earlier
    // refusal from holding back the totals of this search.
    pesquisou_ = true;
    recusada_ = false;
    const std::pair<int, bool> atual{grade_->ordem(), grade_->decrescente()};
    // A column or direction other than the last search's marks this one as a re-sort. From {0,
    // false}, a sort on column 4 gives {4, false} and sets the flag; searching again with the same
    // order clears it, and the totals are renewed.
    reordenou_ = atual != ordem_;
    ordem_ = atual;
    // With no start date neither date is checked, in line with pesquisa, which then leaves the
    // period out. A date that fails gives an empty query.
    if (!inicio_->isEmpty() && (!inicio_->confere() || !fim_->confere()))
        return {};
    const vendaslista::Pesquisa p = pesquisa();
    db::Consulta c = vendaslista::consulta(p, DM->empresa());
    c.sql += ordem(p);
    c.ordenada = true;
    return c;
}

// Sorts by the field of the grid's sort column; an index outside the columns falls back on NVENDA.
// The listing uses it too, so it prints in the order seen on screen.
QString TFrameListaVendas::ordem(const vendaslista::Pesquisa& p) const
{
    const int i = grade_->ordem();
    const QString campo = i >= 0 && i < int(grade_->colunas().size()) ? grade_->colunas()[size_t(i)].campo : SF("NVENDA");
    return vendaslista::ordem(p, campo, grade_->decrescente());
}

// Works once per search: pesquisou_ is cleared at once, so further calls do nothing until consulta
// runs again, and aplicando_ turns away calls caused by the ticks set here.
void TFrameListaVendas::marcasMudaram()
{
    if (!pesquisou_ || aplicando_)
        return;
    pesquisou_ = false;
    aplicando_ = true;
    // Rows are matched by order id, since a new search or order can put the same order on another
    // row.
    for (int i = 0; i < linhas(); ++i)
        if (marcas_.contains(linha(i).value(SF("IDVENDA")).toString()))
            grade_->modelo()->setMarcada(i, true);
    aplicando_ = false;
    // a heading's click re-sorts the list and keeps the footer, as a refused search does
    if (!reordenou_ && !recusada_) {
        // The sums are taken over the rows the list holds, without another query.
        std::vector<QVariantMap> l;
        for (int i = 0; i < linhas(); ++i)
            l.push_back(linha(i));
        totais_ = vendaslista::totais(l);
        mostraTotais();
    }
}

void TFrameListaVendas::mostraTotais()
{
    totAFaturar_->setExato(money::Decimal::de_centavos(totais_.aFaturar));
    totFaturado_->setExato(money::Decimal::de_centavos(totais_.faturado));
    totEstornado_->setExato(money::Decimal::de_centavos(totais_.estornado));
}

// Other statuses, a Faturar among them, give an invalid QColor, that is, no colour of their own.
QColor TFrameListaVendas::corLinha(const QVariantMap& l) const
{
    const QString s = l.value(SF("STATUS")).toString();
    if (s == vendaslista::faturado)
        return QColor(Qt::darkGreen);
    if (s == vendaslista::estornado)
        return QColor(Qt::red);
    return {};
}

void TFrameListaVendas::novo() { telas::executa(SF("TVendasForm"), this); }

// The editor is opened with the order number, not the id the list works with, so the record is
// loaded first. Nothing opens when no form is registered under that name.
void TFrameListaVendas::edita(const QVariant& id)
{
    const QVariantMap r = carrega(id);
    if (const telas::Abertura* abre = telas::abertura(SF("TVendasForm")))
        (*abre)(this, r.value(SF("NVENDA")));
}

bool TFrameListaVendas::confirmaExclusao(const QVariantMap& r)
{
    // Kept for exclui, which receives only the id: the deletion is given the very status that was
    // judged and confirmed here, so this has to run first.
    statusExclusao_ = r.value(SF("STATUS")).toString();
    if (const auto recusa = vendaslista::recusa_exclusao(statusExclusao_)) {
        ui::mensagem(*recusa, SF("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
    return ui::show({vendaslista::pergunta_exclusao(r.value(SF("NVENDA")).toString()), SF("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameListaVendas::exclui(const QVariant& id) { vendaslista::exclui_pedido(DM->Database, DM->empresa(), id, statusExclusao_); }

// Reopens the current order. Its status comes from a fresh load, not from the grid, whose row may
// be older; then come the refusals, the question and the reopening itself.
void TFrameListaVendas::reabrir()
{
    const int i = linhaAtual();
    if (i < 0)
        return;
    codigo = linha(i).value(SF("IDVENDA"));
    // A copy of its own, so finding the order at the end does not depend on codigo keeping its
    // value through a search.
    const QVariant id = codigo;
    try {
        const QVariantMap r = carrega(id);
        // The order may have gone since the list was filled; searching again brings the grid up to
        // date.
        if (r.isEmpty()) {
            ui::erro(SF("Registro não localizado!"));
            pesquisar();
            return;
        }
        // a renegotiation's refusal offers its undo: the order is checked again after it
        while (const auto recusa = vendaslista::recusa_reabertura(DM->Database, id, r.value(SF("STATUS")).toString()))
            if (!reparcelamentos::responde(*recusa)) {
                pesquisar();
                return;
            }
        if (ui::show({vendaslista::pergunta_reabertura(r.value(SF("NVENDA")).toString()), SF("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
            != ui::Answer::Yes)
            return;
        reparcelamentos::com_desfazer([&] { vendaslista::reabre_pedido(DM->Database, DM->empresa(), id); });
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // Reached only after a completed reopening. The changed status can move the order or take it
    // out of the filter, so the list is searched again and the row sought by id.
    pesquisar();
    localiza(id);
}

void TFrameListaVendas::faturar()
{
    std::vector<QVariantMap> marcadas = ListaFrame::marcados();
    // A refused or cancelled billing keeps the ticks for another try. After a billing the ids are
    // forgotten, so the next search does not tick those orders again.
    if (abre_faturamento_multiplo(this, marcadas))
        marcas_.clear();
}

QVariantMap TFrameListaVendas::atual() const
{
    const int i = linhaAtual();
    // An empty map tells the callers there is no order to act on: either no row is current or its
    // IDVENDA is missing, not a number or 0, as toInt gives 0 for all of these.
    if (i < 0 || linha(i).value(SF("IDVENDA")).toInt() == 0)
        return {};
    return linha(i);
}

void TFrameListaVendas::imprime(int qual)
{
    if (negado(Direito{"COM_VENDAS_IMP"}))
        return;
    const QVariantMap r = atual();
    if (r.isEmpty())
        return;
    pedidos::imprime_pedido(pedidos::Impresso(qual), r.value(SF("IDVENDA")), this);
}

// The orders are queried afresh with the filters as they stand, while the totals are those last
// stored by marcasMudaram. This is why listagem searches first.
ListagemVendas TFrameListaVendas::dadosListagem()
{
    ListagemVendas l;
    const vendaslista::Pesquisa p = pesquisa();
    l.pedidos = vendaslista::pedidos(DM->Database, p, DM->empresa(), ordem(p));
    // The line describes the period only when one was applied, so it stays empty without a start
    // date.
    if (!inicio_->isEmpty())
        l.filtro = SF("Filtro por data do pedido: ") + inicio_->date().toString(SF("dd/MM/yyyy")) + SF(" à ")
                   + fim_->date().toString(SF("dd/MM/yyyy"));
    l.aFaturar = reais(totais_.aFaturar);
    l.faturado = reais(totais_.faturado);
    l.estornado = reais(totais_.estornado);
    return l;
}

void TFrameListaVendas::listagem()
{
    if (negado(Direito{"COM_VENDAS_IMP"}))
        return;
    pesquisar();
    // dadosListagem runs its own query and lets a db::Error through, so it is caught here and no
    // preview opens.
    try {
        report::preview(listagem_vendas(dadosListagem()), this);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TFrameListaVendas::enviarEmail()
{
    if (!pode(Acao::Outros))
        return;
    const QVariantMap r = atual();
    if (r.isEmpty())
        return;
    EnvioEmail e;
    // The client's two addresses, recipient and copy, are read before anything opens; a database
    // error ends the action with its message.
    try {
        const auto [email1, email2] = vendaslista::emails_cliente(DM->Database, DM->empresa(), r.value(SF("IDCLIENTE")).toString());
        e.email = email1;
        e.copia = email2;
    } catch (const db::Error& x) {
        ui::erro(x.message());
        return;
    }
    e.destinatario = r.value(SF("NOMECLI")).toString();
    e.assunto = SF("Pedido de Venda nº ") + r.value(SF("NVENDA")).toString();
    e.documento = {SF("venda"), r.value(SF("IDVENDA")), r.value(SF("NVENDA")).toString()};
    abre_envio_email(e, this);
}

void TFrameListaVendas::romaneio()
{
    if (!pode(Acao::Outros))
        return;
    const QVariantMap r = atual();
    if (r.isEmpty())
        return;
    // Ticked orders take precedence, and the current one is used only when none is ticked. With
    // 101 and 102 ticked and 105 current, the list is 101 and 102; with no ticks it is 105.
    QStringList numeros;
    for (const QVariantMap& m : marcados())
        numeros << m.value(SF("NVENDA")).toString();
    if (numeros.isEmpty())
        numeros << r.value(SF("NVENDA")).toString();
    abre_romaneio(this, numeros);
}

void TFrameListaVendas::alterarObs()
{
    if (!pode(Acao::Outros))
        return;
    const QVariantMap r = atual();
    if (r.isEmpty())
        return;
    // Editing starts from the remarks in the listed row, and textoEntrada changes obs in place.
    QString obs = r.value(SF("OBS")).toString();
    // cancelling keeps the text as it was and still writes it, as the desk always did
    ui::textoEntrada(this, SF("OBSERVAÇÕES"), SF("Observações do pedido:"), obs);
    try {
        vendaslista::altera_obs(DM->Database, r.value(SF("IDVENDA")), obs);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // The search refills the grid, so the order is found again by id, not by its former row.
    const QVariant id = r.value(SF("IDVENDA"));
    pesquisar();
    localiza(id);
}
