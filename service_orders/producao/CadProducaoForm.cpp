/*
 * Edits one production order held as a value, o_. The buttons and grid handlers change it through
 * the producao functions, and mostra() then redraws the header, costs and grids from it, so the
 * screen follows the order. The header goes back into the order through leCabecalho(), labour cost
 * through custos(), and grid cells through each grid's alterada handler. Products picked in the
 * search dialog arrive through adiciona(), which may open a second dialog to choose raw materials.
 * The database receives the order only in gravar(); until then every change lives in memory.
 */
#include "service_orders/producao/CadProducaoForm.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/os/ordens.h"
#include "service_orders/producao/EscolhaItensProducaoForm.h"
#include "service_orders/producao/GradesProducao.h"
#include "stock/lotes/abre_lote.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using documentos::Decimal;
namespace gp = grades_producao;

// Takes the order over before reading its status, which works because the header declares o_ ahead
// of concluida_. The flag is set only here, so an order's concluded state stays fixed for as long
// as the form is open.
TCadProducaoForm::TCadProducaoForm(producao::Ordem ordem, QWidget* parent)
    : ui::EditorDocumento(parent), o_(std::move(ordem)), concluida_(o_.situacao() == producao::concluido), mac_(endereco_mac())
{
    tabelaCampos(QStringLiteral("PRODUCAO"));
    setObjectName(u"TCadProducaoForm"_s);
    setWindowTitle(u"Ordem de Produção"_s);
    setSizeGripEnabled(true);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(montaPrincipal());
    abas_ = new QTabWidget(this);
    abas_->setObjectName(u"abas_itens"_s);
    abas_->addTab(montaMateriais(), u"Matérias-primas necessárias"_s);
    abas_->addTab(montaOutros(), u"Outros Materiais"_s);
    abas_->addTab(montaHoras(), u"Controle de Horas Trabalhadas"_s);
    raiz->addWidget(abas_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    gravar_ = botao(this, "bt_gravar", u"Gravar"_s, [this] { gravar(); });
    b->addWidget(gravar_);
    b->addWidget(botao(this, "bt_cancelar", u"Cancelar"_s, [this] { cancelar(); }));
    raiz->addLayout(b);
    setEstado(o_.nova() ? Estado::Inserindo : Estado::Editando);
    // lote() also passes this enabled state on to the lot window, so the button serves as more
    // than a way to save.
    gravar_->setEnabled(!concluida_);
    // the three lot buttons show unless the setting is exactly "N"
    for (const char* n : {"bt_lote_produto", "bt_lote_agrupado", "bt_lote_outro"})
        findChild<QPushButton*>(QString::fromLatin1(n))->setVisible(config::controla_lote());
    // Has to come after all the tabs are built: it fills the five grids and the cost block through
    // their pointers and looks up fields and buttons by name.
    mostra();
    resize(1100, 720);
}

// Creates a button whose object name matters later: the constructor and mostra() fetch buttons by
// it and use the result unchecked, so a renamed button must be renamed there too. The form is the
// connection's context, so the action cannot run once the form is gone.
QPushButton* TCadProducaoForm::botao(QWidget* pai, const char* nome, const QString& texto, std::function<void()> acao)
{
    auto* b = ui::botao(pai, QString::fromLatin1(nome), texto);
    connect(b, &QPushButton::clicked, this, [acao = std::move(acao)] { acao(); });
    return b;
}

// Lays out the upper part: the header tabs on the left, the costs on the right, and the products
// grid below across both columns.
QWidget* TCadProducaoForm::montaPrincipal()
{
    auto* w = new QWidget(this);
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* cab = new QTabWidget(w);
    auto* principal = new QWidget(cab);
    auto* g = new QGridLayout(principal);
    // The status list offers only the in-progress and cancelled values. Concluded is not among the
    // choices, so it cannot be picked here.
    montaCampos(g, {{"NPRODUCAO", "Nº da Produção:", ui::CampoCab::Texto, 0, 0, 1, 20},
                    {"DATA", "Cadastro:", ui::CampoCab::Data, 0, 2},
                    {"SITUACAO", "Status:", ui::CampoCab::Lista, 0, 4, 1, 0, {producao::emAndamento, producao::cancelado}},
                    {"DATACONCLUSAO", "Conclusão:", ui::CampoCab::Data, 1, 0},
                    {"MODALIDADE", "Modalidade:", ui::CampoCab::Lista, 1, 2, 1, 0, {u"Produção para Estoque"_s, u"Produção para Pedido"_s}},
                    {"PREVISAO", "Previsão:", ui::CampoCab::Data, 1, 4},
                    {"NPEDIDO", "Nº do Pedido:", ui::CampoCab::Texto, 2, 0, 1, 20}});
    for (const char* c : {"NPRODUCAO", "NPEDIDO"})
        controle<QLineEdit>(c)->setReadOnly(true);
    // NPEDIDO is declared at row 2, column 0, so its two buttons start at column 2 of the same
    // row.
    auto* pedido = new QHBoxLayout;
    pedido->addWidget(botao(principal, "bt_busca_pedido", u"..."_s, [this] { buscaPedido(); }));
    pedido->addWidget(botao(principal, "bt_visualizar", u"Visualizar"_s, [this] { visualizarPedido(); }));
    pedido->addStretch();
    g->addLayout(pedido, 2, 2, 1, 4);
    if (concluida_) // a concluded order's status is the conclusion's own
        controle<QWidget>("SITUACAO")->setEnabled(false);
    cab->addTab(principal, u"Principal"_s);
    auto* obs = new QWidget(cab);
    montaCampos(new QGridLayout(obs), {{"ANOTA", "", ui::CampoCab::Memo, 0, 0, 1, 5000}});
    cab->addTab(obs, u"Observações"_s);
    l->addWidget(cab, 0, 0);

    // Labour is the one figure custos() reads back from this block. The other three amounts are
    // only written to it, from the order.
    custos_ = new ui::BlocoTotais(u"Custos"_s, w);
    custos_->setObjectName(u"gb_custos"_s);
    custos_->setVertical(true);
    custos_->adiciona(u"VLCUSTOMAT"_s, u"Matéria Prima: R$"_s, false);
    custos_->adiciona(u"VLCUSTOOUT"_s, u"Outros Materiais: R$"_s, false);
    custos_->adiciona(u"VLCUSTOMAOOBRA"_s, u"Mão de Obra: R$"_s, true);
    custos_->adiciona(u"VLCUSTOTOTAL"_s, u"Custo Total: R$"_s, false);
    custos_->setEditavel(!concluida_);
    connect(custos_, &ui::BlocoTotais::digitado, this, [this](const QString&) { custos(); });
    l->addWidget(custos_, 0, 1);

    auto* prod = new QWidget(w);
    auto* pl = new QVBoxLayout(prod);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(new QLabel(u"Produtos a serem produzidos"_s, prod));
    titulo->addStretch();
    titulo->addWidget(botao(prod, "bt_localizar_produto", u"Localizar"_s, [this] { localizar(true); }));
    titulo->addWidget(botao(prod, "bt_retirar_produto", u"Retirar"_s, [this] { retirarProduto(); }));
    titulo->addWidget(botao(prod, "bt_retirar_tudo", u"Retirar Tudo"_s, [this] { retirarTudo(); }));
    titulo->addWidget(botao(prod, "bt_lote_produto", u"Lote"_s, [this] { lote(1); }));
    pl->addLayout(titulo);
    produtos_ = gp::produtos(prod);
    produtos_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* incluir = new QAction(u"Incluir nas Observações"_s, produtos_);
    connect(incluir, &QAction::triggered, this, [this] { incluirNasObservacoes(); });
    produtos_->addAction(incluir);
    // Copies back just the notes column; a change in any other column leaves the order as it was.
    // The index check keeps a grid row without a matching product from reaching past the vector.
    produtos_->alterada = [this](int i, const QString& c) {
        if (c == u"OBS" && i < int(o_.produtos.size()))
            o_.produtos[size_t(i)].obs = produtos_->linha(i).value(c).toString();
    };
    pl->addWidget(produtos_);
    l->addWidget(prod, 1, 0, 1, 2);
    l->setColumnStretch(0, 1);
    return w;
}

// Shows the same materials twice: line by line, and grouped. Only the list writes back to the
// order, because the grouped rows are computed from it and are not lines of their own. Lots, in
// turn, are opened from the grouped view.
QWidget* TCadProducaoForm::montaMateriais()
{
    auto* sub = new QTabWidget(this);
    sub->setObjectName(u"abas_materiais"_s);
    materiais_ = gp::materiais(sub, false);
    materiais_->alterada = [this](int i, const QString& c) {
        if (c == u"OBS" && i < int(o_.materiais.size()))
            o_.materiais[size_t(i)].obs = materiais_->linha(i).value(c).toString();
    };
    sub->addTab(materiais_, u"Listagem"_s);
    auto* ag = new QWidget(sub);
    auto* l = new QVBoxLayout(ag);
    agrupado_ = gp::materiais(ag, true);
    l->addWidget(agrupado_);
    l->addWidget(botao(ag, "bt_lote_agrupado", u"Lote"_s, [this] { lote(2); }), 0, Qt::AlignLeft);
    sub->addTab(ag, u"Agrupado"_s);
    return sub;
}

QWidget* TCadProducaoForm::montaOutros()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    outros_ = gp::outros(w);
    outros_->alterada = [this](int i, const QString& c) {
        if (i >= int(o_.outros.size()))
            return;
        const QVariantMap& r = outros_->linha(i);
        documentos::Linha& x = o_.outros[size_t(i)];
        // Unit and notes do not enter the costs, so they are stored directly, with no
        // recalculation or redraw. The unit is cut to three characters: "CAIXA" is stored as
        // "CAI".
        if (c == u"UN" || c == u"OBS") {
            if (c == u"OBS")
                x.obs = r.value(c).toString();
            else
                x.extras[c] = r.value(c).toString().left(3);
            return;
        }
        // For any other column, quantity and cost are both passed on, whichever was typed, and the
        // redraw then shows the line and the totals as the order now holds them.
        producao::outro_editado(o_, i, documentos::decimal(r.value(u"QTDE"_s)), documentos::decimal(r.value(u"VLCUSTO"_s)));
        mostra();
    };
    l->addWidget(outros_);
    auto* b = new QHBoxLayout;
    b->addWidget(botao(w, "bt_localizar_outro", u"Localizar"_s, [this] { localizar(false); }));
    b->addWidget(botao(w, "bt_retirar_outro", u"Retirar"_s, [this] { retirarOutro(); }));
    b->addWidget(botao(w, "bt_lote_outro", u"Lote"_s, [this] { lote(3); }));
    b->addStretch();
    l->addLayout(b);
    return w;
}

// Builds the time sheet. Its rows can exist in the grid before the order has a line for them, so
// both handlers reach the line through the hora helper instead of indexing the vector directly.
QWidget* TCadProducaoForm::montaHoras()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    horas_ = gp::horas(w, os::descricoes_grupofin(DM->Database, DM->empresa(), u"OSHRS"_s));
    horas_->novaLinha = [] { return QVariantMap{{u"DATA"_s, QDate::currentDate()}}; };
    // the grid's row i as the order's line (rows appended by Down are empty lines until typed)
    const auto hora = [this](int i) -> documentos::Linha& {
        // The vector's size is also the index of the next grid row to copy. With 4 rows in the
        // grid and 2 lines in the order, rows 2 and 3 are added in turn. The row asked for must
        // exist in the grid, or the index below would run past the end.
        while (int(o_.horas.size()) < horas_->quantidade())
            o_.horas.push_back(os::linha_os(os::Grade::Horas, horas_->linha(int(o_.horas.size()))));
        return o_.horas[size_t(i)];
    };
    horas_->alterada = [this, hora](int i, const QString& c) {
        documentos::Linha& h = hora(i);
        os::poe_coluna(os::Grade::Horas, h, c, horas_->linha(i).value(c));
        if (c == u"IDTECNICO" || c == u"IDTECNICO2") {
            // A blank code is stored as a null value, not as zero; " 12 " becomes the integer 12.
            const QString cod = h.extras.value(c).toString().trimmed();
            h.extras.insert(c, cod.isEmpty() ? QVariant() : QVariant(cod.toInt())); // an integer column
            // The name is looked up again whenever its code changes, so the pair stays together:
            // IDTECNICO fills TECNICO and IDTECNICO2 fills TECNICO2.
            h.extras.insert(c == u"IDTECNICO" ? u"TECNICO"_s : u"TECNICO2"_s,
                            os::funcionario(DM->Database, DM->empresa(), os::Papel::Tecnico, cod));
        }
        else
            os::hora_digitada(h, c);
        // Runs before the redraw, which takes the hour totals from the order.
        producao::calchoras(o_);
        mostra();
    };
    // Enter or a double click on an empty employee code: the employee lookup fills it
    horas_->busca = [this, hora](int i, const QString& c) {
        int id = 0;
        QString nome;
        // The tests run left to right, so the employee dialog opens only while the order is being
        // edited and the cell's code is empty. Leaving the dialog without a choice changes
        // nothing.
        if (!editando() || !hora(i).extras.value(c).toString().isEmpty() || !escolhe_funcionario(this, u"producao"_s, id, nome))
            return;
        // Fetched after the dialog has closed: a reference into the vector would be invalid if
        // lines had been added meanwhile.
        documentos::Linha& h = hora(i);
        h.extras.insert(c, id);
        h.extras.insert(c == u"IDTECNICO" ? u"TECNICO"_s : u"TECNICO2"_s, nome);
        mostra();
    };
    l->addWidget(horas_);
    auto* b = new QHBoxLayout;
    b->addWidget(botao(w, "bt_retirar_hora", u"Retirar"_s, [this] { retirarHora(); }));
    b->addStretch();
    // The name matches the header key it displays, and mostra() finds the field by it.
    auto* total = new QLineEdit(w);
    total->setObjectName(u"TOTALHORAS"_s);
    total->setReadOnly(true);
    total->setMaximumWidth(110);
    // the sum of the time sheet's lines: as wide as any such sum
    auto* valor = ui::caixa_de_soma(w, u"VLTOTHORAS"_s);
    b->addWidget(new QLabel(u"Total de Horas:"_s, w));
    b->addWidget(total);
    b->addWidget(new QLabel(u"Valor Total:"_s, w));
    b->addWidget(valor);
    l->addLayout(b);
    return w;
}

// Redraws everything from the order, so whatever is on screen but not yet in o_ is replaced. Call
// it after the order has been changed, not before.
void TCadProducaoForm::mostra()
{
    poe(o_.cab);
    custos_->setValor(u"VLCUSTOMAT"_s, o_.vlcustomat);
    custos_->setValor(u"VLCUSTOOUT"_s, o_.vlcustoout);
    custos_->setValor(u"VLCUSTOMAOOBRA"_s, o_.vlcustomaoobra);
    custos_->setValor(u"VLCUSTOTOTAL"_s, o_.vlcustototal);
    produtos_->setLinhas(gp::linhas(o_.produtos));
    materiais_->setLinhas(gp::linhas(o_.materiais));
    // Grouped afresh on each redraw, so it cannot fall behind the material lines.
    agrupado_->setLinhas(gp::linhas(producao::agrupado(o_)));
    outros_->setLinhas(gp::linhas(o_.outros));
    horas_->setLinhas(gp::linhas_horas(o_.horas));
    produtos_->setSomenteLeitura(true, {u"OBS"_s});
    materiais_->setSomenteLeitura(true, {u"OBS"_s});
    agrupado_->setSomenteLeitura(true);
    // Other materials and hours are open to typing in all columns until the order is concluded,
    // unlike the grids above, where only the notes are.
    outros_->setSomenteLeitura(concluida_, {});
    horas_->setSomenteLeitura(concluida_, {});
    controle<QLineEdit>("TOTALHORAS")->setText(o_.cab.value(u"TOTALHORAS"_s).toString());
    controle<ui::MoneyEdit>("VLTOTHORAS")->setExato(documentos::decimal(o_.cab.value(u"VLTOTHORAS"_s)));
    for (const char* n : {"bt_localizar_produto", "bt_retirar_produto", "bt_retirar_tudo", "bt_localizar_outro", "bt_retirar_outro",
                          "bt_retirar_hora"})
        findChild<QPushButton*>(QString::fromLatin1(n))->setEnabled(!concluida_);
}

// Reads into a copy, so when le() refuses a field the order's header stays exactly as it was.
bool TCadProducaoForm::leCabecalho()
{
    // the header's fields, keeping what the value holds beyond them (its key, the hour totals)
    QVariantMap cab = o_.cab;
    if (!le(cab))
        return false;
    o_.cab = cab;
    return true;
}

// Takes the typed labour cost into the order and has the total worked out again. Only the total is
// written back, so the labour field is not rewritten while someone is typing in it.
void TCadProducaoForm::custos()
{
    o_.vlcustomaoobra = custos_->valor(u"VLCUSTOMAOOBRA"_s);
    producao::soma(o_);
    custos_->setValor(u"VLCUSTOTOTAL"_s, o_.vlcustototal);
}

void TCadProducaoForm::localizar(bool acabados)
{
    if (!editando())
        return;
    // The redraw at the end puts the order's header back on screen, so what was typed has to be in
    // the order first.
    leCabecalho();
    // Declared before the dialog that points to it, so it is destroyed after it.
    AlvoProducao alvo(*this, acabados);
    TBuscaProdForm f(this);
    f.origem = acabados ? u"producao01"_s : u"producao02"_s;
    f.setAlvo(&alvo);
    ui::execDialog(f);
    mostra();
}

// Adds one picked product, either as a finished product or as another material. The quantity goes
// both ways: for a finished product the caller gets back the one actually used. When nothing is
// being edited, the product is not found or the database fails, the result is returned as it was
// created.
ResultadoItem TCadProducaoForm::adiciona(const ProdutoEscolhido& p, Decimal& q, bool acabado, const Inclusao&)
{
    ResultadoItem r;
    if (!editando())
        return r;
    std::optional<producao::ProdutoProducao> prod;
    std::vector<producao::Componente> comp;
    try {
        // Both reads happen before the order is touched, so a database error leaves it unchanged.
        // The composition is read only for finished products, since other materials have none to
        // expand here.
        prod = producao::produto_producao(DM->Database, DM->empresa(), p.nprod);
        if (prod && acabado)
            comp = producao::composicao(DM->Database, DM->empresa(), p.nprod);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return r;
    }
    if (!prod)
        return r;
    if (!acabado) {
        // Must be worked out before the line is added; afterwards the code would always be found
        // and the result would always say summed.
        const bool havia = std::any_of(o_.outros.begin(), o_.outros.end(), [&](const auto& l) { return l.codigo == p.nprod; });
        producao::adiciona_outro(o_, *prod, q);
        r.situacao = havia ? ResultadoItem::Somado : ResultadoItem::Incluido;
        mostra();
        return r;
    }
    // The key ties the product to its materials. The callback lets the order logic put a question
    // to the user without knowing about dialogs.
    const producao::Adicao a = producao::adiciona_acabado(o_, *prod, comp, q, chave(p.nprod),
                                                          [](const QString& t) { return ui::pergunta(t); });
    q = a.qtde;
    // A refusal is both shown and returned with its text; giving up ends without a message.
    switch (a.situacao) {
    case producao::Adicao::Recusado: ui::erro(a.mensagem); r.situacao = ResultadoItem::Recusado; r.mensagem = a.mensagem; break;
    case producao::Adicao::Desistiu: r.situacao = ResultadoItem::Desistiu; break;
    case producao::Adicao::Escolher: escolhe(*prod, a.qtde); r.situacao = ResultadoItem::Incluido; break;
    case producao::Adicao::Incluido: r.situacao = ResultadoItem::Incluido; break;
    case producao::Adicao::Nada: break;
    }
    mostra();
    return r;
}

QString TCadProducaoForm::chave(const QString& nprod)
{
    // two products added within one millisecond must not share the key their materials point to
    const QDateTime agora = QDateTime::currentDateTime();
    // Example: with the last key at 10:00:00.500, a second product in that same millisecond gets
    // .501 and a third .502. A clock set back is covered too, since any time not later than the
    // last one moves on from it.
    ultimaChave_ = ultimaChave_.isValid() && agora <= ultimaChave_ ? ultimaChave_.addMSecs(1) : agora;
    return producao::chave_item(nprod, mac_, ultimaChave_);
}

// Lets the user choose which materials go with a finished product. Accepting adds it with the
// ticked components under a new key; cancelling, or a database error, leaves the order alone.
void TCadProducaoForm::escolhe(const producao::ProdutoProducao& p, const Decimal& q)
{
    std::vector<producao::Componente> comp;
    try {
        comp = producao::composicao(DM->Database, DM->empresa(), p.nprod);
    } catch (const db::Error& e) {
        return ui::erro(e.message());
    }
    TEscolhaItensProducaoForm f(comp, this);
    if (ui::execDialog(f) == QDialog::Accepted)
        producao::inclui_acabado(o_, p, f.escolhidos(), q, chave(p.nprod));
}

// Asks for the quantity to withdraw, proposing the one given. The result is empty both on cancel
// and when the text is refused, and the refusal is explained here, so callers only have to stop.
std::optional<Decimal> TCadProducaoForm::pedeQtde(const Decimal& proposta, const QString& rotulo)
{
    QString texto = proposta.curto();
    if (!ui::textoEntrada(this, u"Retirar produto"_s, rotulo, texto))
        return std::nullopt;
    const auto q = producao::le_retirada(texto);
    if (!q)
        ui::erro(producao::recusa_retirada(texto));
    return q;
}

void TCadProducaoForm::retirarProduto()
{
    const int i = produtos_->linhaAtual();
    if (!editando() || i < 0 || i >= int(o_.produtos.size()))
        return;
    const auto r = pedeQtde(o_.produtos[size_t(i)].qtde, u"Digite a qtde a retirar da produção: "_s);
    if (!r)
        return;
    // Stays empty when the product is no longer found, and is handed on that way.
    std::optional<Decimal> lote;
    if (const auto p = producao::produto_producao(DM->Database, DM->empresa(), o_.produtos[size_t(i)].codigo))
        lote = p->qtdeproducao;
    producao::retira_acabado(o_, i, *r, lote);
    mostra();
}

void TCadProducaoForm::retirarTudo()
{
    if (!editando() || !ui::pergunta(u"Confirma a retirada de todos os itens a serem produzidos?"_s, u"Atenção"_s))
        return;
    producao::retira_tudo(o_);
    mostra();
}

void TCadProducaoForm::retirarOutro()
{
    const int i = outros_->linhaAtual();
    if (!editando() || i < 0 || i >= int(o_.outros.size()))
        return;
    // Same flow as for finished products, but without a production lot quantity to look up.
    if (const auto r = pedeQtde(o_.outros[size_t(i)].qtde, u"Digite a qtde a retirar da produção: "_s)) {
        producao::retira_outro(o_, i, *r);
        mostra();
    }
}

void TCadProducaoForm::retirarHora()
{
    const int i = horas_->linhaAtual();
    // A row appended in the grid but not yet typed in has no line in the order: with 3 rows
    // against 2 lines, index 2 stops here. The question comes last, so it is asked only about a
    // line that can be removed.
    if (!editando() || i < 0 || i >= int(o_.horas.size()) || !ui::pergunta(u"Confirma retirada?"_s, u"Atenção"_s))
        return;
    producao::retira_hora(o_, i);
    mostra();
}

void TCadProducaoForm::incluirNasObservacoes()
{
    // Brings in notes typed so far; otherwise the redraw would put the older text back over them.
    leCabecalho();
    producao::inclui_nas_observacoes(o_, produtos_->linhaAtual());
    mostra();
}

// Opens the lots of the current row: type 1 takes it from the products, 2 from the grouped
// materials, and any other value from the other materials. With no current row the product code is
// empty, and the check below receives it like that.
void TCadProducaoForm::lote(int tipo)
{
    ui::GradeEditavel* g = tipo == 1 ? produtos_ : tipo == 2 ? agrupado_ : outros_;
    const int i = g->linhaAtual();
    const QVariantMap r = i >= 0 ? g->linha(i) : QVariantMap();
    const QString nprod = r.value(u"NPROD"_s).toString();
    const auto recusa = producao::recusa_lote(DM->Database, DM->empresa(), o_, nprod);
    // Three outcomes: no value lets the lot window open, an empty text stops silently, and any
    // other text is shown as the reason.
    if (recusa) {
        if (!recusa->isEmpty())
            ui::erro(*recusa);
        return;
    }
    abre_lote_producao(o_.nproducao(), QString::number(tipo), nprod, nprod + u" - "_s + r.value(u"DESCRICAO"_s).toString(),
                       documentos::decimal(r.value(u"QTDE"_s)), gravar_->isEnabled(), this);
}

void TCadProducaoForm::buscaPedido()
{
    if (!editando())
        return;
    if (const auto e = telas::busca(u"pedido"_s, this)) {
        // The order of these steps matters: reading the header replaces the order's copy with the
        // fields, where NPEDIDO still holds the old number. Set earlier, the chosen number would
        // be lost.
        leCabecalho();
        o_.cab[u"NPEDIDO"_s] = e->codigo;
        mostra();
    }
}

void TCadProducaoForm::visualizarPedido()
{
    // Uses the number on screen. Nothing opens when it is empty or when no sales screen is
    // registered.
    const QString n = controle<QLineEdit>("NPEDIDO")->text();
    if (const telas::Abertura* abre = telas::abertura(u"TVendasForm"_s); abre && !n.isEmpty())
        (*abre)(this, n);
}

// Saves and closes. The checks stop at the first that fails, and the form then stays open with the
// order in memory.
bool TCadProducaoForm::gravar()
{
    if (concluida_ || !custos_->confere() || !leCabecalho() || !horas_->confere())
        return false;
    // Brings the labour cost and total up to date before the order is copied for saving.
    custos();
    // Saving works on a copy, so a failure leaves the form's order untouched; the copy takes its
    // place only after success.
    producao::Ordem o = o_;
    if (!gravaDocumento([&] { producao::grava_producao(DM->Database, DM->empresa(), o); }))
        return false;
    o_ = o;
    accept();
    return true;
}

void TCadProducaoForm::cancelar()
{
    // nothing of the order was written: dropping the value is all
    setEstado(Estado::Navegando);
    reject();
}
