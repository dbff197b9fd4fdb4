/*
 * Builds the four pages of the service order's window and keeps their boxes in step with the
 * order's record. The constructor builds the pages in tab order, and the first leaves a side
 * column that the third may add to. `aplica` brings the lookups and the permissions in from the
 * order, `grava` takes the boxes back to it, and the amounts typed in between pass through
 * `sincroniza`, which runs a rule on the record and shows the result. The search dialogs answer
 * through the `recebe_` methods, which fill boxes and leave the record to a later `grava`.
 */
#include "service_orders/editor/PaginasOS.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "core/programa.h"
#include "finance/planocontas/ContaEmArvore.h"
#include "finance/planocontas/planocontas.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/Campos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Rolagem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;
using C = ui::CampoCab;

namespace {

// With `vazio` the list starts with a blank entry, so that a fixed list can be left unchosen: two
// descriptions A and B give "", A, B. The brand list passes false, as its box can be typed in and
// emptied.
QStringList grupofin(const QString& tipo, bool vazio = true)
{
    return (vazio ? QStringList{QString()} : QStringList()) + os::descricoes_grupofin(DM->Database, DM->empresa(), tipo);
}

// Two controls of the table side by side in the first one's cell.
void lado_a_lado(QGridLayout* g, QWidget* a, QWidget* b)
{
    // The cell is read before the removal, since a widget taken out of the layout no longer has
    // one. Both controls must already be in `g`; the new box takes the place and span of `a`, and
    // the place of `b` is left free.
    int r = 0, c = 0, rs = 0, cs = 0;
    g->getItemPosition(g->indexOf(a), &r, &c, &rs, &cs);
    g->removeWidget(a);
    g->removeWidget(b);
    auto* caixa = new QWidget;
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b);
    g->addWidget(caixa, r, c, rs, cs);
}

QPushButton* botao_pagina(const QString& texto, const QString& dica = {})
{
    auto* b = new QPushButton(texto);
    b->setToolTip(dica);
    // In a dialog a push button is auto-default, and Enter typed in a field could press it; these
    // buttons answer only to their own click or key.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Shared by the receivable side (page 3) and the payable side (page 4), which differ in the two
// columns and in the account tree's type. `conta` is bound as a key, so the mapper carries only
// the account's key; `grava` adds the account's text in a column of its own.
QGroupBox* PaginasOS::faturamento(const QString& titulo, const char* centro, const char* conta, const QString& tipo)
{
    auto* fat = new QGroupBox(titulo);
    auto* g = new QGridLayout(fat);
    c_.campos.monta(g, {{centro, "Centro de Custo:", C::Lista, 0, 0, 1, 0, grupofin(u"CC"_s)}});
    auto* plano = new ContaEmArvore(arvore_contas(DM->Database, tipo));
    plano->setObjectName(QString::fromLatin1(conta));
    c_.campos.liga(QString::fromLatin1(conta), plano, ui::Campos::Tipo::Chave);
    g->addWidget(new QLabel(u"Plano de Contas:"_s), 1, 0);
    g->addWidget(plano, 1, 1);
    g->setColumnStretch(1, 1);
    return fat;
}

// The order of the calls matters twice: `outras` puts a box into `lado_`, which `informacoes`
// creates, and `aplica` hides the outsourced page by its index 3. A page added or moved here must
// keep both right. The grids and their buttons already exist in `grades` and are only placed.
PaginasOS::PaginasOS(ContextoOS& c, GradesOS& grades, QTabWidget* paginas) : QObject(&c.janela), c_(c), grades_(grades), paginas_(paginas)
{
    // the header beside the estimate is wider than a small screen: that page scrolls, the others keep the window's width
    paginas->addTab(new ui::Rolagem(informacoes(), Qt::Horizontal | Qt::Vertical), u"&1. Informações da OS"_s);
    paginas->addTab(itens(), u"&2. Produtos e Peças Utilizadas / Serviços Executados"_s);
    paginas->addTab(outras(), u"&3. Outras Informações"_s);
    paginas->addTab(terceirizados(), u"&4. Serviços Terceirizados"_s);
}

// Gives null when the column's control is not a W. Most callers use the result at once, so the
// class asked for must match the kind given to `monta`, `liga` or the other binding calls.
template <class W>
W* PaginasOS::controle(const char* coluna) const
{
    return qobject_cast<W*>(c_.campos.controle(QString::fromLatin1(coluna)));
}

QWidget* PaginasOS::informacoes()
{
    const os::ConfigOS& cfg = c_.cfg;
    // The captions from the settings are kept in named byte arrays because the table below takes
    // bare pointers from `constData`; as temporaries they would be gone before `monta` reads them.
    const QByteArray desc = (cfg.nomDesc.isEmpty() ? u"Descrição"_s : cfg.nomDesc).toUtf8() + ':';
    const QByteArray serie = (cfg.nomSerie.isEmpty() ? u"Nº de Serie"_s : cfg.nomSerie).toUtf8() + ':';
    QStringList situacoes = os::nomes_situacoes(DM->Database, DM->empresa());
    // Unless the settings let an order be concluded while it is edited, the concluding status is
    // not offered in the list.
    if (!cfg.concluiNaEdicao)
        situacoes.removeAll(cfg.situacaoConcluida);
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    // rows 1 and 6 hold the client, seller and technician lookups
    c_.campos.monta(g, {
        {"NORDEM", "Nº da OS:", C::Texto, 0, 0, 1, 20}, {"DATACADASTRO", "Data de Cadastro:", C::Data, 0, 2},
        {"NPROTOCOLO", "Nº de Protocolo:", C::Texto, 0, 4, 1, 50},
        {"SOLICITANTE", "Solicitante:", C::Texto, 2, 0, 3, 100}, {"FONESOLICITANTE", "Fone:", C::Texto, 2, 4, 1, 15},
        {"DESCRICAO", desc.constData(), C::Texto, 3, 0, 3, 200},
        {"NSERIE", serie.constData(), C::Texto, 4, 0, 1, 30},
        {"MARCA", "Marca:", C::ListaEditavel, 4, 2, 1, 100, grupofin(u"MARC"_s, false)},
        {"VOLTS", "Volts:", C::ListaEditavel, 4, 4, 1, 10, {"110", "220", "380", "110/220"}},
        {"SITUACAO", "Situação Atual:", C::Lista, 5, 0, 1, 0, situacoes},
        {"PRIORIDADE", "Prioridade:", C::Lista, 5, 2, 1, 0, {"Urgente", "Alta", "Normal", "Baixa"}},
        {"DATAPENTREGADIAS", "Prazo Conclusão (dias):", C::Inteiro, 7, 0}, {"DATAPENTREGA", "", C::Data, 7, 1},
        {"DATACONCLUSAO", "Data de Conclusão:", C::Data, 7, 2}, {"DATAENTREGA", "Entregue em:", C::Data, 7, 4},
        {"HORAINI", "Hora Inicial / Final:", C::Texto, 8, 0, 1, 10}, {"HORAFIN", "", C::Texto, 8, 1, 1, 10},
        {"TIPOATENDIMENTO", "Tipo de Atendimento:", C::Lista, 8, 2, 1, 0, grupofin(u"OSTP"_s)},
        {"LOCALATENDIMENTO", "Local de Atendimento:", C::Lista, 8, 4, 1, 0, grupofin(u"OSLC"_s)},
        {"NFISCAL", "Nota Fiscal Serviço:", C::Texto, 9, 0, 1, 20}, {"NFISCALDATA", "Emissão:", C::Data, 9, 2},
        {"NFISCALPROD", "Nota Fiscal Produtos:", C::Texto, 10, 0, 1, 20}, {"NFISCALDATAPROD", "Emissão:", C::Data, 10, 2},
        {"GARANTIA", "Garantia Serviços:", C::Lista, 11, 0, 1, 0, {"", "Sim", "Não"}},
        {"GARANTIADATA", "Data Garantia:", C::Data, 11, 2},
        {"DEFEITO", "Defeito Relatado / Constatado:", C::Memo, 12, 0, 5, 3000},
        {"REPARO", "Reparos / Manutenção:", C::Memo, 13, 0, 5, 3000},
    });
    controle<QLineEdit>("NORDEM")->setReadOnly(true);
    // Done after `monta`, since the pairs are found by their place in the grid: days with date,
    // start with end hour.
    lado_a_lado(g, controle("DATAPENTREGADIAS"), controle("DATAPENTREGA"));
    lado_a_lado(g, controle("HORAINI"), controle("HORAFIN"));
    controle("DATAPENTREGA")->setMinimumWidth(90);

    cliente_ = new ui::CampoBusca(u"cliente"_s, true, p);
    vendedor_ = new ui::CampoBusca(u"vendedor"_s, false, p);
    tecnico_ = new ui::CampoBusca(u"tecnico"_s, false, p);
    // The label goes in `col` and the lookup in the next column over `span` columns. The client's
    // label is in column 0 and its box covers 1 to 3, leaving 4 and 5 of row 1 for the two
    // buttons; in row 6 the seller takes columns 0 and 1, the technician 2 and 3.
    for (auto [campo, rotulo, linha, col, span] : {std::tuple{cliente_, "Cliente:", 1, 0, 3}, {vendedor_, "Vendedor:", 6, 0, 1}, {tecnico_, "Técnico:", 6, 2, 1}}) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo)), linha, col);
        g->addWidget(campo, linha, col + 1, 1, span);
    }
    // Only the client's two boxes are bound to the mapper. The seller and the technician are not,
    // so `grava` writes them by hand.
    c_.campos.liga(u"IDCLIENTE"_s, cliente_->codigo(), ui::Campos::Tipo::Texto);
    c_.campos.liga(u"NOMECLIENTE"_s, cliente_->nome(), ui::Campos::Tipo::Texto);
    // A code that finds no client gives no choice. The contact travels in the choice's extra
    // values, from which the `escolhido` handler below fills the requester.
    cliente_->resolve = [](const QString& cod) -> std::optional<ui::Escolha> {
        const auto c = os::cliente_por_codigo(DM->Database, DM->empresa(), cod);
        if (!c)
            return std::nullopt;
        return ui::Escolha{c->cod, c->razao, {{u"CONTATO"_s, c->contato}}};
    };
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        busca_cliente(this, u"os"_s, &c_.janela);
        return std::nullopt; // the receiver filled the order
    };
    // The client's screen is told which client to open by the window's `idcliente` property, as in
    // `dadosCliente`; it is cleared here so that no client's id goes with this call.
    cliente_->cadastra = [this] {
        c_.janela.setProperty("idcliente", QVariant());
        telas::executa(u"TCadCliForm"_s, &c_.janela);
    };
    // The client's contact is only a suggestion: a requester already filled in is kept.
    connect(cliente_, &ui::CampoBusca::escolhido, this, [this](const ui::Escolha& e) {
        auto* sol = controle<QLineEdit>("SOLICITANTE");
        if (sol->text().isEmpty())
            sol->setText(e.linha.value(u"CONTATO"_s).toString());
    });
    // The type number given to the search comes back in `recebe_funcionario`, where 1 picks the
    // seller's box and anything else the technician's. The two numberings must stay equal. The
    // loop's names are copied into the lambdas, which outlive the loop.
    for (auto [campo, papel, tipo] : {std::tuple{vendedor_, os::Papel::Vendedor, 1}, {tecnico_, os::Papel::Tecnico, 2}}) {
        campo->resolve = [papel = papel](const QString& id) -> std::optional<ui::Escolha> {
            const QString nome = os::funcionario(DM->Database, DM->empresa(), papel, id);
            if (nome.isEmpty())
                return std::nullopt;
            return ui::Escolha{id.trimmed(), nome, {}};
        };
        campo->busca = [this, tipo = tipo]() -> std::optional<ui::Escolha> {
            busca_funcionario(this, tipo, false, QString(), &c_.janela);
            return std::nullopt;
        };
    }

    equipCliente_ = botao_pagina(u"Equip. do Cliente"_s, u"Localizar Equipamentos do Cliente"_s);
    // The search is made by the client's code, so without a client there is nothing to look for.
    // The dialog gets this object as its receiver and is destroyed when the click handler ends.
    connect(equipCliente_, &QPushButton::clicked, this, [this] {
        if (cliente_->textoNome().isEmpty()) {
            ui::erro(u"Selecione o cliente."_s);
            return;
        }
        TBuscaEquipForm f(this, cliente_->textoCodigo(), &c_.janela);
        f.setWindowTitle(cliente_->textoCodigo() + u" - "_s + cliente_->textoNome());
        ui::execDialog(f);
    });
    g->addWidget(equipCliente_, 1, 4);
    auto* dados = botao_pagina(u"Dados"_s);
    dados->setObjectName(u"bt_dados_cliente"_s);
    connect(dados, &QPushButton::clicked, this, [this] { dadosCliente(); });
    g->addWidget(dados, 1, 5);
    auto* equip = botao_pagina(u"..."_s, u"Equipamentos"_s);
    // One action for two ways in: the "..." button and Enter in the description.
    auto abreEquip = [this] {
        TBuscaEquipOSForm f(this, &c_.janela);
        ui::execDialog(f);
    };
    connect(equip, &QPushButton::clicked, this, abreEquip);
    c_.janela.aoEnter(controle("DESCRICAO"), abreEquip);
    g->addWidget(equip, 3, 4);

    connect(controle<QLineEdit>("NSERIE"), &QLineEdit::editingFinished, this, [this] { serieSaiu(); });
    connect(controle<QComboBox>("MARCA")->lineEdit(), &QLineEdit::editingFinished, this, [this] { marcaSaiu(); });
    // Bound to `textEdited`, which a `setText` from code does not raise. So the date follows each
    // key typed in the days, while `dataPrazoSaiu` can write the days without setting off
    // `prazoMudou` in return.
    connect(controle<QLineEdit>("DATAPENTREGADIAS"), &QLineEdit::textEdited, this, [this] { prazoMudou(); });
    connect(controle<QLineEdit>("DATAPENTREGA"), &QLineEdit::editingFinished, this, [this] { dataPrazoSaiu(); });
    for (auto* h : {controle<QLineEdit>("HORAINI"), controle<QLineEdit>("HORAFIN")}) {
        // With this mask an hour left blank reads as ":" and not as an empty text; `horaSaiu` and
        // `grava` both allow for it.
        h->setInputMask(u"99:99;_"_s);
        connect(h, &QLineEdit::editingFinished, this, [this, h] { horaSaiu(h); });
    }
    auto* dataGarantia = controle("GARANTIADATA");
    // The warranty date can be typed only while the warranty is "Sim". `aplica` sets the same
    // state from the order's column, so the two conditions must agree.
    connect(controle<QComboBox>("GARANTIA"), &QComboBox::currentTextChanged, dataGarantia,
            [dataGarantia](const QString& t) { dataGarantia->setEnabled(t == u"Sim"); });

    // The side column is kept as a member because `outras` may still add the accessories to it.
    lado_ = new QVBoxLayout;
    lado_->addWidget(orcamento());
    auto* adicionais = new QGroupBox(u"Adicionais"_s);
    auto* ad = new QGridLayout(adicionais);
    // All six boxes are created and bound, and those without a configured caption are just hidden.
    // Their columns therefore stay in the mapper, and `recebe_equipamento` can fill CAMPO1 to
    // CAMPO3 whether or not they are seen.
    for (int i = 1; i <= 6; ++i) {
        const QString titulo = config::campo_os(i);
        auto* e = c_.campos.texto(u"CAMPO%1"_s.arg(i), 200);
        auto* l = new QLabel(titulo);
        ad->addWidget(l, i, 0);
        ad->addWidget(e, i, 1);
        e->setVisible(!titulo.isEmpty());
        l->setVisible(!titulo.isEmpty());
    }
    adicionais->setVisible(config::campos_os());
    lado_->addWidget(adicionais);
    lado_->addStretch(1);
    // The column spans rows 0 to 13, the whole height of the table at its left, whose last memo is
    // in row 13. A row added there needs a larger span here.
    g->addLayout(lado_, 0, 6, 14, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return p;
}

QWidget* PaginasOS::orcamento()
{
    // the totals block of the kit, one box under the other, each box bound to its column
    auto* totais = new ui::BlocoTotais(u"Orçamento"_s);
    totais->setVertical(true);
    orcamento_ = totais;
    // Each row gives the caption, the order's column and whether it is typed. The sums (products,
    // services, total, invoiced) are shown but not editable; the others feed the rules connected
    // below.
    for (auto [rotulo, coluna, editavel] : {std::tuple{"Total Produtos:", "VLPECAS", false}, {"Total Serviços:", "VLSERVICOS", false},
                                             {"Desconto:", "VLDESCONTO", true}, {"Acréscimo:", "VLACRESCIMO", true},
                                             {"Deslocamento:", "VLDESLOCAMENTO", true}, {"Valor por KM:", "VLKM", true},
                                             {"Valor Total:", "VLTOTAL", false}, {"Faturado:", "VLSALDO", false}}) {
        ui::MoneyEdit* m = totais->adiciona(QString::fromLatin1(coluna), QString::fromUtf8(rotulo), editavel);
        // every figure the save takes is shown whole, and so is a sum of such figures past it (the
        // total of travel, increase, parts and services, each at the limit) that the save refuses
        m->setLimite(editavel ? documentos::limite() : documentos::limite() * documentos::Decimal(4));
        c_.campos.liga(QString::fromLatin1(coluna), m, ui::Campos::Tipo::Valor);
    }
    // the percentages and the km beside their amounts, payment below
    auto* o = totais->grade();
    // The row is asked by the amount's name, so a change in the order of the list above moves the
    // companion box along with its amount.
    for (auto [ao_lado, coluna] : {std::pair{"VLDESCONTO", "VLDESCONTOPORC"}, {"VLACRESCIMO", "VLACRESCIMOPORC"}, {"VLDESLOCAMENTO", "KMTOTAL"}})
        o->addWidget(c_.campos.valor(QString::fromLatin1(coluna)), totais->linha(QString::fromLatin1(ao_lado)), 2);
    o->addWidget(new QLabel(u" Km"_s), totais->linha(u"VLDESLOCAMENTO"_s), 3);
    // Taken before `monta` adds its rows: the payment form goes in the first free row and the
    // conditions in the one below it.
    const int r = o->rowCount();
    c_.campos.monta(o, {{"FORMADEPAGTO", "Forma de Pagamento:", C::Lista, r, 0, 3, 0, grupofin(u"ES"_s)},
                        {"CONDPAGTO", "Condições:", C::Texto, r + 1, 0, 3, 20}});
    // Percentage and amount are two views of one adjustment. The flag tells `ajusta_os` which of
    // the two boxes was left, and `sincroniza` then shows both as the rule leaves them. While
    // `silencio_` is set, leaving a box runs no rule.
    for (auto [coluna, ajuste, porc] : {std::tuple{"VLDESCONTOPORC", os::Ajuste::Desconto, true}, {"VLDESCONTO", os::Ajuste::Desconto, false},
                                        {"VLACRESCIMOPORC", os::Ajuste::Acrescimo, true}, {"VLACRESCIMO", os::Ajuste::Acrescimo, false}})
        connect(controle<QLineEdit>(coluna), &QLineEdit::editingFinished, this, [this, a = ajuste, p = porc] {
            if (!silencio_)
                sincroniza([&](db::Record& o) { os::ajusta_os(o, a, p); });
        });
    // the travel amount follows what is typed in them, not a box merely left (a message box
    // taking the focus among them)
    for (const char* c : {"KMTOTAL", "VLKM"}) {
        connect(controle<QLineEdit>(c), &QLineEdit::textEdited, this, [this] { kmDigitado_ = true; });
        // The flag is read and cleared in one step, so one typing recalculates once. Under
        // `silencio_` the test stops before that step, and the mark stays for `aplicaDigitado`.
        connect(controle<QLineEdit>(c), &QLineEdit::editingFinished, this, [this] {
            if (!silencio_ && std::exchange(kmDigitado_, false))
                deslocamento();
        });
    }
    // A travel amount typed by hand is taken as it is and only the total is summed again; it stays
    // until the km or the rate is typed.
    connect(controle<QLineEdit>("VLDESLOCAMENTO"), &QLineEdit::editingFinished, this, [this] {
        if (!silencio_)
            sincroniza(os::somatotal_os);
    });
    return totais;
}

QWidget* PaginasOS::itens()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    auto* meio = new QHBoxLayout;
    // The two price table choices share one construction, each with its own names and its own
    // number of tables from the settings. The products' line goes above their grid and the
    // services' line between the two grids.
    for (auto [linha, rotulo, coluna, nomes, quantas] :
         {std::tuple{topo, "Tabela de Preço (Produtos):", "TABELAPRECO", &c_.tabProd, config::tabelas_preco()},
          {meio, "Tabela de Preço (Serviços):", "TABELAPRECOS", &c_.tabServ, config::tabelas_preco_servico()}}) {
        auto* tabela = c_.campos.opcao(QString::fromLatin1(coluna), documentos::tabelas_oferecidas(quantas, *nomes));
        tabela->setMinimumWidth(140);
        linha->addWidget(new QLabel(QString::fromUtf8(rotulo)));
        linha->addWidget(tabela);
    }
    topo->addWidget(grades_.modoCodigo());
    topo->addWidget(grades_.entrada(), 1);
    topo->addWidget(new QLabel(u"(qtde * cod)"_s));
    topo->addWidget(grades_.botaoRetirar(os::Grade::Produtos));
    meio->addStretch(1);
    meio->addWidget(grades_.botaoRetirar(os::Grade::Servicos));
    v->addLayout(topo);
    v->addWidget(grades_.grade(os::Grade::Produtos), 1);
    v->addLayout(meio);
    v->addWidget(grades_.grade(os::Grade::Servicos), 1);
    return p;
}

// Runs after `informacoes`, whose `lado_` it may use.
QWidget* PaginasOS::outras()
{
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    auto* fat = faturamento(u"Faturamento"_s, "CENTROCUSTO", "IDPLANODECONTA", u"Receitas"_s);
    auto* com = new QGroupBox(u"Comissão"_s);
    c_.campos.monta(new QGridLayout(com), {{"COMPROD", "Produtos:", C::Numero, 0, 0, 1, 2}, {"COMOS", "Serviços:", C::Numero, 1, 0, 1, 2}});
    g->addWidget(fat, 0, 0);
    g->addWidget(com, 0, 1);
    // config.ini may rename the two memos; a renamed caption is drawn in red
    const QString ini = pasta_programa() + u"/config.ini"_s;
    // A key that is missing or blank in the section leaves the default caption in its normal
    // colour.
    auto memo = [&](const QString& padrao, const char* chave) {
        const QString t = ini::IniFile::value(ini, u"ordemservico"_s, QString::fromLatin1(chave));
        auto* l = new QLabel(t.isEmpty() ? padrao : t);
        if (!t.isEmpty())
            l->setStyleSheet(u"color: red"_s);
        return l;
    };
    QLabel* rotuloAcessorios = memo(u"Acessórios / Equipamentos deixados pelo cliente"_s, "nomenclatura_obs");
    QLabel* rotuloAnota = memo(u"Anotações Gerais"_s, "nomenclatura_obs2");
    auto* acessorios = c_.campos.memo(u"GARANTIAANOTA"_s, 10000);
    auto* anota = c_.campos.memo(u"ANOTA"_s, 10000);
    if (c_.cfg.acessorios) {
        // the accessories go to page 1; the notes take the page's width
        auto* grupo = new QGroupBox(u"Acessórios"_s);
        (new QVBoxLayout(grupo))->addWidget(acessorios);
        // The last item of `lado_` is the stretch, so the group goes in just before it: with
        // estimate, additional fields and stretch the count is 3 and the group enters at index 2.
        // Appended after the stretch, it would be pushed to the bottom.
        lado_->insertWidget(lado_->count() - 1, grupo);
        // This caption was never placed in a layout and has no parent, so nothing else would free
        // it; the group's title stands in for it.
        delete rotuloAcessorios;
        g->addWidget(rotuloAnota, 1, 0, 1, 2);
        g->addWidget(anota, 2, 0, 1, 2);
    } else {
        g->addWidget(rotuloAcessorios, 1, 0);
        g->addWidget(rotuloAnota, 1, 1);
        g->addWidget(acessorios, 2, 0);
        g->addWidget(anota, 2, 1);
    }

    // Kept as a member so that `aplica` can hide the whole block when the settings do not use the
    // control of hours.
    horas_ = new QGroupBox(u"Controle de Horas"_s);
    auto* hv = new QVBoxLayout(horas_);
    hv->addWidget(grades_.grade(os::Grade::Horas), 1);
    auto* hb = new QHBoxLayout;
    auto* ht = c_.campos.texto(u"HORATOTAL"_s, 10);
    ht->setReadOnly(true);
    auto* hvl = c_.campos.valor(u"VLTOTHORAS"_s);
    hvl->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{grades_.botaoRetirar(os::Grade::Horas), grades_.botaoLancar()})
        hb->addWidget(w);
    hb->addStretch(1);
    hb->addWidget(ht);
    hb->addWidget(hvl);
    hv->addLayout(hb);
    g->addWidget(horas_, 3, 0, 1, 2);
    g->setRowStretch(2, 1);
    // Of the spare height the hours get two parts and the memos one.
    g->setRowStretch(3, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    return p;
}

QWidget* PaginasOS::terceirizados()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    topo->addWidget(grades_.botaoRetirar(os::Grade::Terceirizados));
    topo->addStretch(1);
    topo->addWidget(new QLabel(u"Total Terceirizado"_s));
    auto* total = c_.campos.valor(u"VLTERCERIZADO"_s);
    // Shown, not typed; it is still bound to its column, so the mapper fills and reads it like the
    // others.
    total->setReadOnly(true);
    topo->addWidget(total);
    v->addLayout(topo);
    v->addWidget(grades_.grade(os::Grade::Terceirizados), 1);
    v->addWidget(faturamento(u"Faturamento (Contas a Pagar)"_s, "CENTROCUSTO_TERC", "IDPLANODECONTA_TERC", u"Despesas"_s));
    return p;
}

// The mapper goes first, because the steps after it correct or complete what it wrote. The record
// passed in is the one filled, which need not be the order held in `c_.doc`.
void PaginasOS::grava(db::Record& o) const
{
    c_.campos.grava(o);
    for (const char* c : {"HORAINI", "HORAFIN"})
        if (o.value(QString::fromLatin1(c)).toString().trimmed() == u":")
            o.setValue(QString::fromLatin1(c), QString()); // the empty mask
    for (auto [campo, id, nome] : {std::tuple{vendedor_, "IDVENDEDOR", "VENDEDOR"}, {tecnico_, "IDTECNICO", "TECNICO"}}) {
        // No code means a null id, not 0, so an order without seller or technician refers to no
        // employee. The name is written as shown, blank included.
        o.setValue(QString::fromLatin1(id), campo->textoCodigo().isEmpty() ? QVariant() : QVariant(campo->textoCodigo().toInt()));
        o.setValue(QString::fromLatin1(nome), campo->textoNome());
    }
    // The mapper stored only the account's key; its text goes in the companion column. The control
    // is tested because `controle` gives null for one that is not a combo box.
    for (auto [id, texto] : {std::pair{"IDPLANODECONTA", "PLANODECONTA"}, {"IDPLANODECONTA_TERC", "PLANODECONTA_TERC"}})
        if (auto* c = controle<QComboBox>(id); c && !c->currentText().isEmpty())
            o.setValue(QString::fromLatin1(texto), c->currentText());
}

// The lookups are shown with the code and name kept in the order, without a query. The mapped
// boxes are not filled here; this sets what lies outside the mapper: lookups, visibility and what
// may be changed.
void PaginasOS::aplica()
{
    const os::ConfigOS& cfg = c_.cfg;
    const db::Record& o = c_.doc.ordem();
    cliente_->setEscolha({o.value("IDCLIENTE").toString(), o.value("NOMECLIENTE").toString(), {}});
    vendedor_->setEscolha({o.value("IDVENDEDOR").toString(), o.value("VENDEDOR").toString(), {}});
    tecnico_->setEscolha({o.value("IDTECNICO").toString(), o.value("TECNICO").toString(), {}});
    equipCliente_->setVisible(configcli::mostra_equipamentos());
    // Index 3 is the fourth page added in the constructor. The page is hidden and not removed, so
    // its boxes stay bound.
    paginas_->setTabVisible(3, cfg.abaTerceirizados);
    horas_->setVisible(cfg.controleHoras);
    controle("DATACADASTRO")->setEnabled(cfg.alteraCadastro);
    controle("DATAPENTREGADIAS")->setEnabled(cfg.alteraPrazo);
    controle("DATAPENTREGA")->setEnabled(cfg.alteraPrazo);
    controle("NPROTOCOLO")->setEnabled(cfg.alteraProtocolo);
    controle("GARANTIADATA")->setEnabled(o.value("GARANTIA").toString() == u"Sim");
    // The restriction holds for an order that already exists; on a new one the seller and the
    // technician can still be chosen.
    if (!c_.doc.nova() && negado(Direito{"OS_OS_PERMALTFUNC"})) {
        vendedor_->setEnabled(false);
        tecnico_->setEnabled(false);
    }
    // Values are shown in two places, the estimate on page 1 and the grids of page 2, and both
    // must be hidden together.
    if (negado(Direito{"OS_OS_PERMVALORES"})) {
        orcamento_->setVisible(false);
        grades_.escondeValores();
    }
}

// One round trip: boxes to the order, the rule on the order, the order back to the boxes. The
// first step matters because the rule reads the record and not the screen. Returns the refusal's
// text, empty when the figures were accepted; with `avisa` false nothing is shown and the caller
// must deal with that text.
QString PaginasOS::sincroniza(const std::function<void(db::Record&)>& regra, bool avisa)
{
    c_.campos.grava(c_.doc.ordem());
    QString recusa;
    // A rule that overflows and a total past the limit end in the same catch, since the check of
    // VLTOTAL throws the same exception. Any other exception goes on to the caller, and the boxes
    // are then not refreshed.
    try {
        regra(c_.doc.ordem());
        documentos::Validacao limite;
        if (!limite.numero(documentos::decimal(c_.doc.ordem().value(u"VLTOTAL"_s)), u"Valor Total"_s, true).ok())
            throw std::overflow_error(limite.texto().toStdString());
    } catch (const std::overflow_error& e) {
        // the figures stay as typed; the save refuses them
        recusa = QString::fromUtf8(e.what());
        if (avisa)
            ui::mensagem(recusa, u"ATENÇÃO"_s, ui::Icon::Warning);
    }
    // Done after a refusal too, so that the boxes and the order never part.
    c_.campos.poe(c_.doc.ordem());
    return recusa;
}

// For km or a rate typed in a box that has not yet been left. It clears the mark, so leaving the
// box later does not calculate again, and it hands back the refusal without a message.
QString PaginasOS::aplicaDigitado()
{
    return std::exchange(kmDigitado_, false) ? deslocamento(false) : QString();
}

// The tests run from the cheapest to the query: blank, already asked, already accepted for this
// order, already registered. The brand is marked as asked before the question opens, because the
// message box takes the focus and may raise `editingFinished` again, which would ask twice.
void PaginasOS::marcaSaiu()
{
    const QString marca = c_.campos.le(u"MARCA"_s).toString().trimmed();
    if (marca.isEmpty() || marca == marcaPerguntada_ || c_.doc.marcasNovas.contains(marca)
        || os::marca_existe(DM->Database, DM->empresa(), marca))
        return;
    marcaPerguntada_ = marca; // asked once; a refused brand still goes with the order as typed
    if (ui::pergunta(u"Está marca não está cadastrada na tabela de marcas, deseja cadastrar?\r"_s + marca, u"Atenção"_s))
        c_.doc.marcasNovas << marca; // written with the order, dropped with it
}

// Only informs: the serial number stays and nothing is blocked. The order's own number goes along
// with the query, and an empty answer means there is nothing to tell.
void PaginasOS::serieSaiu()
{
    const QString serie = c_.campos.le(u"NSERIE"_s).toString();
    if (serie.isEmpty())
        return;
    const QString n = os::os_com_serie(DM->Database, DM->empresa(), serie, c_.doc.ordem().value(u"NORDEM"_s).toString());
    if (!n.isEmpty())
        ui::mensagem(u"Existem registros deste nº de serie nas Ordens de Serviço.\rA última entrada consta na OS: "_s + n, u"INFORMAÇÃO"_s,
              ui::Icon::Information);
}

// A valid hour is written back in the form `le_hora` returns; any other text is told to the user
// and cleared. A blank mask counts as no hour and passes in silence.
void PaginasOS::horaSaiu(QLineEdit* e)
{
    const QString t = e->text();
    if (t.trimmed().isEmpty() || t.trimmed() == u":")
        return;
    if (const auto h = os::le_hora(t))
        return e->setText(*h);
    ui::mensagem(u"Digite uma hora válida"_s, u"ATENÇÃO"_s, ui::Icon::Error);
    e->clear();
}

// Registered on 10/03 with 5 days, the deadline becomes 15/03; 0 gives the registration day
// itself. A negative number clears the date, and a text that is not a number, such as an emptied
// box, leaves the date as it was.
void PaginasOS::prazoMudou()
{
    bool ok = false;
    const int dias = c_.campos.le(u"DATAPENTREGADIAS"_s).toString().toInt(&ok);
    if (ok)
        controle<ui::DateEdit>("DATAPENTREGA")->setDate(dias < 0 ? QDate() : controle<ui::DateEdit>("DATACADASTRO")->date().addDays(dias));
}

// The way back from date to days: registered on 10/03 with the deadline on 15/03, the box gets 5.
// Without both dates the days stay untouched.
void PaginasOS::dataPrazoSaiu()
{
    const QDate prazo = controle<ui::DateEdit>("DATAPENTREGA")->date(), cad = controle<ui::DateEdit>("DATACADASTRO")->date();
    if (prazo.isValid() && cad.isValid())
        controle<QLineEdit>("DATAPENTREGADIAS")->setText(QString::number(std::abs(cad.daysTo(prazo))));
}

// When `os::deslocamento` gives no amount, the travel value is kept and only the total is summed.
// The limit is checked before the column is written, and the exception leaves the rule at that
// point for `sincroniza` to catch, so a refused amount reaches neither the column nor the sum.
QString PaginasOS::deslocamento(bool avisa)
{
    return sincroniza(
        [](db::Record& o) {
            if (const auto v = os::deslocamento(documentos::decimal(o.value(u"KMTOTAL"_s)), documentos::decimal(o.value(u"VLKM"_s)))) {
                // past what the order keeps, the travel amount before stays
                documentos::Validacao limite;
                if (!limite.numero(*v, u"Deslocamento"_s, true).ok())
                    throw std::overflow_error(limite.texto().toStdString());
                o.setValue(u"VLDESLOCAMENTO"_s, documentos::coluna(*v));
            }
            os::somatotal_os(o);
        },
        avisa);
}

// A blank or unknown code gives id 0 and opens nothing. The id reaches the client's screen through
// the window's property, which is cleared again after the call so that a later opening does not
// inherit this client.
void PaginasOS::dadosCliente()
{
    const QString cod = cliente_->textoCodigo().trimmed();
    const int id = cod.isEmpty() ? 0 : os::id_cliente(DM->Database, DM->empresa(), cod);
    if (id == 0)
        return;
    QWidget& janela = c_.janela;
    janela.setProperty("idcliente", id);
    // the editor itself keeps the client as it is under a profile that does not let it be changed
    telas::executa(u"TCadCliForm"_s, &janela, [&janela](QDialog&) { janela.setProperty("idcliente", QVariant()); });
    janela.setProperty("idcliente", QVariant());
}

// ---- lookups ---------------------------------------------------------------------------------

bool PaginasOS::editandoOS() const { return c_.janela.emEdicao(); }

// Answer of the search opened by the client's `busca`, which itself returns no choice. The
// requester follows the same rule as with a typed code: filled only when empty.
void PaginasOS::recebe_cliente(const ClienteBusca& c)
{
    cliente_->setEscolha({c.COD, c.RAZAO, {{u"CONTATO"_s, c.CONTATO}}});
    auto* sol = controle<QLineEdit>("SOLICITANTE");
    if (sol->text().isEmpty())
        sol->setText(c.CONTATO);
}

void PaginasOS::recebe_funcionario(int id, const QString& nome, int tipo)
{
    (tipo == 1 ? vendedor_ : tecnico_)->setEscolha({QString::number(id), nome, {}});
}

// The equipment goes to the boxes and not to the record. The class of each control decides how:
// texts are set directly, while VOLTS and MARCA are combo boxes and go through `poeOpcao`. Values
// already typed in these boxes are replaced, also by blanks.
void PaginasOS::recebe_equipamento(const EquipamentoEscolhido& e)
{
    for (auto [coluna, valor] : {std::pair{"DESCRICAO", e.descricao}, {"NSERIE", e.nserie}, {"VOLTS", e.voltagem}, {"MARCA", e.marca},
                                 {"CAMPO1", e.campo1}, {"CAMPO2", e.campo2}, {"CAMPO3", e.campo3}}) {
        QWidget* w = controle(coluna);
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(valor);
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            ui::Campos::poeOpcao(cb, valor);
    }
    controle("NSERIE")->setFocus();
}

// Only the description is replaced; serial number, brand and voltage stay as they are.
void PaginasOS::recebe_descricao_equipamento(const QString& descricao) { controle<QLineEdit>("DESCRICAO")->setText(descricao); }
