/*
 * Edits one instalment contract in a two-tab dialog, its fields on the first tab and its
 * instalments on the second. The constructor loads the contract, or starts a blank one for id 0,
 * and poe() puts it on screen; le() goes the other way and builds a contract from the widgets. The
 * instalments live in parcelas_, which the grid mirrors row by row, and an instalment with id 0
 * has not been stored yet. For a contract already stored, adding or deleting an instalment reaches
 * the database at once, while for a new one the list stays in memory until gravar() writes it with
 * the contract.
 */
#include "finance/crediario/CadCrediarioForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "finance/caixa/caixa.h"
#include "finance/planocontas/ContaEmArvore.h"
#include "platform/db/Error.h"
#include "platform/ui/Grade.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The literals here carry accents, so they are read as UTF-8 and not as Latin-1, which nomeado()
// uses for its plain ASCII object names.
QString C(const char* s) { return QString::fromUtf8(s); }
// An invalid date becomes empty text, so an instalment without a payment date shows a blank cell;
// 5 March 2024 shows as "05/03/2024".
QString dc(const QDate& d) { return d.isValid() ? d.toString(C("dd/MM/yyyy")) : QString(); }

// Hands back the same pointer with its own type, so a widget can be created, named and assigned to
// a typed member in one expression.
template <class W>
W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Catches the client picked in the search window. `e` stays empty until recebe_cliente is called,
// and that is how the search button tells "nothing chosen" from a choice.
struct ClienteCred : RecebeCliente
{
    std::optional<ui::Escolha> e;
    void recebe_cliente(const ClienteBusca& c) override { e = ui::Escolha{c.COD, c.RAZAO, {}}; }
};

// Turns the colour the rules chose into a screen colour. Preto leaves the switch and shares the
// final return, which also gives black to a value outside the listed cases.
QColor cor_cad(crediario::Cor c)
{
    switch (c) {
    case crediario::Cor::Vermelho: return Qt::red;
    case crediario::Cor::Roxo: return QColor(128, 0, 128);
    case crediario::Cor::Verde: return QColor(0, 128, 0);
    case crediario::Cor::Oliva: return QColor(128, 128, 0);
    case crediario::Cor::Preto: break;
    }
    return Qt::black;
}

// Builds an editable list whose first entry is blank, so the field can be left empty. Being
// editable, it also shows a stored text that is not among the items, where a fixed list would keep
// its former choice.
QComboBox* lista_cred(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = nomeado(new QComboBox(pai), nome);
    c->setEditable(true);
    c->addItem(QString());
    c->addItems(itens);
    return c;
}

} // namespace

TCadCrediarioForm::TCadCrediarioForm(int id, QWidget* parent) : QDialog(parent)
{
    setObjectName(C("CadCrediarioForm"));
    setWindowTitle(C("Crediário"));
    const int empresa = DM->empresa();
    auto* abas = nomeado(new QTabWidget(this), "abas");

    auto* info = new QWidget(abas);
    auto* g = new QGridLayout(info);
    codigo_ = nomeado(new QLineEdit(info), "IDCREDIARIO");
    codigo_->setReadOnly(true);
    cadastro_ = nomeado(new ui::DateEdit(info), "DATALANCAMENTO");
    situacao_ = nomeado(new QComboBox(info), "SITUACAO");
    situacao_->addItems(crediario::situacoes());
    encerra_ = nomeado(new ui::DateEdit(info), "DATAENCERRA");
    cliente_ = new ui::CampoBusca(C("cliente"), true, info);
    // Looks a typed code up within the current company; nullopt tells the field that the code
    // matches no client.
    cliente_->resolve = [](const QString& c) -> std::optional<ui::Escolha> {
        const caixa::Parte p = caixa::cliente_por_codigo(DM->Database, DM->empresa(), c);
        if (!p.achada)
            return std::nullopt;
        return ui::Escolha{p.codigo, p.nome, {}};
    };
    // The receiver is a local, so the choice must have been delivered by the time busca_cliente
    // returns; r.e is read straight after.
    cliente_->busca = [this] {
        ClienteCred r;
        busca_cliente(&r, QString(), this);
        return r.e;
    };
    cliente_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, this); };
    nmovimento_ = nomeado(new QLineEdit(info), "NMOVIMENTO");
    nmovimento_->setMaxLength(40);
    tipodoc_ = lista_cred(info, "TIPODOC", descricoes_grupofin(DM->Database, empresa, C("TD")));
    centro_ = lista_cred(info, "CENTROCUSTO", descricoes_grupofin(DM->Database, empresa, C("CC")));
    ndoc_ = nomeado(new QLineEdit(info), "NDOC");
    ndoc_->setMaxLength(20);
    plano_ = nomeado(new ContaEmArvore(arvore_contas(DM->Database, C("Receitas")), info), "IDPLANOCONTA");
    obs_ = nomeado(new QLineEdit(info), "OBS");
    obs_->setMaxLength(150);
    anota_ = nomeado(new QPlainTextEdit(info), "ANOTA");
    ui::linha(g, 0, {{C("Código"), codigo_}, {C("Cadastrado em"), cadastro_}});
    ui::linha(g, 1, {{C("Status"), situacao_}, {C("Data de Fechamento (Quitação)"), encerra_}});
    ui::linha(g, 2, {{C("Cliente"), cliente_, 3}});
    ui::linha(g, 3, {{C("Histórico"), nmovimento_, 3}});
    ui::linha(g, 4, {{C("Tipo Documento"), tipodoc_}, {C("Nº Documento"), ndoc_}});
    ui::linha(g, 5, {{C("Centro de Custo"), centro_}, {C("Plano de Conta"), plano_}});
    ui::linha(g, 6, {{C("Observações"), obs_, 3}});
    ui::linha(g, 7, {{C("Observações Gerais"), anota_, 3}});
    abas->addTab(info, C("Informações Crediário"));

    auto* pp = new QWidget(abas);
    auto* vp = new QVBoxLayout(pp);
    grade_ = nomeado(new QTableWidget(0, 5, pp), "grade_parcelas");
    grade_->setHorizontalHeaderLabels({C("Parcela"), C("Vencimento"), C("Valor"), C("Status"), C("Pagamento")});
    ui::figuras_inteiras(grade_, {2});
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setStretchLastSection(true);
    vp->addWidget(grade_, 1);
    auto* add = new QGroupBox(C("Adicionar Parcelas"), pp);
    auto* va = new QVBoxLayout(add);
    auto* modos = new QHBoxLayout;
    modo_ = new QButtonGroup(add);
    // The button ids 0 and 1 are also the page indexes of paginas_, which lets idClicked drive
    // setCurrentIndex directly. The "uma" page must therefore be added before the "lote" page, and
    // adicionar() relies on the same numbers.
    for (int i = 0; i < 2; ++i) {
        auto* b = nomeado(new QRadioButton(i == 0 ? C("Uma a uma") : C("Lote"), add), i == 0 ? "rb_uma" : "rb_lote");
        modo_->addButton(b, i);
        modos->addWidget(b);
    }
    modos->addStretch();
    modo_->button(0)->setChecked(true);
    va->addLayout(modos);
    paginas_ = new QStackedWidget(add);
    auto* uma = new QWidget(paginas_);
    auto* gu = new QGridLayout(uma);
    numero_ = nomeado(new QLineEdit(uma), "ed_numparcela");
    // With this mask an untouched field reads as "/" and not as empty text, and that is what
    // confere_uma receives.
    numero_->setInputMask(C("99/99"));
    vencto_ = nomeado(new ui::DateEdit(uma), "ed_vencimento");
    valorUma_ = nomeado(new ui::MoneyEdit(uma), "ed_valorparcela");
    ui::linha(gu, 0, {{C("Nº Parcela:"), numero_}, {C("Vencimento:"), vencto_}, {C("Valor Parcela:"), valorUma_}});
    paginas_->addWidget(uma);
    auto* lote = new QWidget(paginas_);
    auto* gl = new QGridLayout(lote);
    inicial_ = nomeado(new QSpinBox(lote), "ed_inicial");
    inicial_->setRange(1, 999);
    final_ = nomeado(new QSpinBox(lote), "ed_final");
    // Only a starting range: inicialMudou() replaces it at the end of the constructor and again
    // whenever the initial number changes.
    final_->setRange(1, 121);
    intervalo_ = nomeado(new QComboBox(lote), "cb_intervalo");
    intervalo_->addItems({C("Mensal"), C("A cada x dias")});
    dias_ = nomeado(new QSpinBox(lote), "ed_dias");
    dias_->setRange(1, 9999);
    dias_->setValue(30);
    // Matches the interval list, which starts on "Mensal" (index 0); the handler below enables the
    // days only for index 1.
    dias_->setEnabled(false);
    primeira_ = nomeado(new ui::DateEdit(lote), "ed_primeira");
    valorLote_ = nomeado(new ui::MoneyEdit(lote), "ed_valorlote");
    ui::linha(gl, 0, {{C("Inicial:"), inicial_}, {C("Final:"), final_}, {C("Invervalo:"), intervalo_}, {C("Dias:"), dias_}});
    ui::linha(gl, 1, {{C("Vencimento da 1ª:"), primeira_}, {C("Valor de cada parcela:"), valorLote_}});
    paginas_->addWidget(lote);
    va->addWidget(paginas_);
    connect(modo_, &QButtonGroup::idClicked, paginas_, &QStackedWidget::setCurrentIndex);
    connect(intervalo_, &QComboBox::currentIndexChanged, this, [this](int i) { dias_->setEnabled(i == 1); });
    connect(inicial_, &QSpinBox::valueChanged, this, [this] { inicialMudou(); });
    auto* ba = new QHBoxLayout;
    auto* cadastrar = ui::botao(add, C("bt_adicionar"), C("Cadastrar"));
    auto* excluir = ui::botao(add, C("bt_excluir_parcela"), C("Excluir Parcela"));
    ba->addWidget(cadastrar);
    ba->addStretch();
    ba->addWidget(excluir);
    va->addLayout(ba);
    vp->addWidget(add);
    connect(cadastrar, &QPushButton::clicked, this, [this] { adicionar(); });
    connect(excluir, &QPushButton::clicked, this, [this] { excluirParcela(); });
    abas->addTab(pp, C("Parcelas"));

    auto* gravar = ui::botao(this, C("bt_gravar"), C("Gravar"));
    auto* cancelar = ui::botao(this, C("bt_cancelar"), C("Cancelar"));
    // The local button has the same name as the method, so the call needs `this->`.
    connect(gravar, &QPushButton::clicked, this, [this] { this->gravar(); });
    connect(cancelar, &QPushButton::clicked, this, &TCadCrediarioForm::reject);
    auto* bb = new QHBoxLayout;
    bb->addStretch();
    bb->addWidget(gravar);
    bb->addWidget(cancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(abas, 1);
    v->addLayout(bb);
    resize(760, 560);

    // These defaults serve a new contract and also remain when le_contrato finds no row for the
    // id. The instalments are read only after the contract was found.
    crediario::Contrato c;
    c.empresa = empresa;
    c.datalancamento = QDate::currentDate();
    if (id != 0) {
        try {
            if (auto lido = crediario::le_contrato(DM->Database, empresa, id)) {
                c = std::move(*lido);
                parcelas_ = crediario::parcelas(DM->Database, empresa, id);
            }
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    }
    // The contract and its instalments must be in place before they are drawn. inicialMudou() is
    // called by hand because its signal fires only on a change, and the final number needs its
    // range from the start.
    poe(c);
    mostraParcelas();
    inicialMudou();
    ui::ordena_tab(this);
}

// Keeps the whole contract in contrato_ besides filling the widgets, because le() starts from that
// copy.
void TCadCrediarioForm::poe(const crediario::Contrato& c)
{
    contrato_ = c;
    codigo_->setText(c.id ? QString::number(c.id) : QString());
    cadastro_->setDate(c.datalancamento);
    // A contract without a status shows the first one of the list, and le() will then return that
    // one.
    situacao_->setCurrentText(c.situacao.isEmpty() ? crediario::situacoes().first() : c.situacao);
    encerra_->setDate(c.dataencerra);
    if (!c.nomecliente.isEmpty())
        cliente_->setEscolha(ui::Escolha{c.idcliente, c.nomecliente, {}});
    nmovimento_->setText(c.nmovimento);
    tipodoc_->setCurrentText(c.tipodoc);
    centro_->setCurrentText(c.centrocusto);
    ndoc_->setText(c.ndoc);
    // Index -1 means no account selected. findData gives the same -1 when the stored account is
    // not in the tree.
    plano_->setCurrentIndex(c.idplanoconta.isNull() ? -1 : plano_->findData(c.idplanoconta.toInt()));
    obs_->setText(c.obs);
    anota_->setPlainText(c.anota);
}

// Starts from contrato_ and overwrites only what the window edits, so the id, the company and
// other values without a widget survive. It does not change contrato_ and checks nothing; the
// callers pass the result to the rules.
crediario::Contrato TCadCrediarioForm::le() const
{
    crediario::Contrato c = contrato_;
    c.datalancamento = cadastro_->date();
    c.situacao = situacao_->currentText();
    c.dataencerra = encerra_->date();
    c.idcliente = cliente_->textoCodigo();
    c.nomecliente = cliente_->textoNome();
    c.nmovimento = nmovimento_->text();
    c.tipodoc = tipodoc_->currentText();
    c.centrocusto = centro_->currentText();
    c.ndoc = ndoc_->text();
    // An entry without data does not count as an account. The account id and grupo are set or
    // cleared together, so they cannot disagree.
    if (plano_->currentIndex() >= 0 && plano_->currentData().isValid()) {
        c.idplanoconta = plano_->currentData().toInt();
        c.grupo = plano_->currentText().trimmed();
    } else {
        c.idplanoconta = QVariant();
        c.grupo.clear();
    }
    c.obs = obs_->text();
    c.anota = anota_->toPlainText();
    return c;
}

// Redraws the grid from parcelas_, with row i showing element i; excluirParcela() depends on that
// match to find the selected instalment. Call it after every change to the list. setItem takes
// ownership of the new cell and deletes the one it replaces.
void TCadCrediarioForm::mostraParcelas()
{
    grade_->setRowCount(int(parcelas_.size()));
    // Taken once, so all rows are coloured against the same day.
    const QDate hoje = QDate::currentDate();
    for (int i = 0; i < int(parcelas_.size()); ++i) {
        const crediario::Parcela& p = parcelas_[size_t(i)];
        const QStringList t{p.plano.parcela, dc(p.plano.vencto), crediario::formata(p.plano.valor), p.situacao, dc(p.pagamento)};
        const QColor cor = cor_cad(crediario::cor(p.situacao, p.plano.vencto, hoje));
        for (int k = 0; k < t.size(); ++k) {
            auto* it = new QTableWidgetItem(t[k]);
            it->setForeground(cor);
            grade_->setItem(i, k, it);
        }
    }
}

// The range goes in before the value because a spin box clamps setValue to its current range.
// faixa_final works from the final number as it was before the range changes.
void TCadCrediarioForm::inicialMudou()
{
    const auto f = crediario::faixa_final(inicial_->value(), final_->value());
    final_->setRange(f.minimo, f.maximo);
    final_->setValue(f.final);
}

// Builds the new instalments from the chosen mode, checks them, and then writes them or appends
// them to the list. False means a check refused the input or the database failed.
bool TCadCrediarioForm::adicionar()
{
    std::vector<crediario::Parcela> novas;
    // a value typed wrong is said with the focus on it; an empty one is told by the rules
    if (!(modo_->checkedId() == 0 ? valorUma_ : valorLote_)->confere())
        return false;
    if (modo_->checkedId() == 0) {
        if (const auto r = crediario::confere_uma(numero_->text(), vencto_->date(), valorUma_->text())) {
            ui::aviso(*r);
            return false;
        }
        crediario::Parcela p;
        p.plano.parcela = numero_->text().trimmed();
        p.plano.forma = crediario::kEspecie;
        p.plano.vencto = vencto_->date();
        // Dereferencing decimal() relies on the checks above having turned away a mistyped or
        // empty value.
        p.plano.valor = valorUma_->decimal()->centavos();
        novas.push_back(p);
    } else {
        const auto v = valorLote_->decimal();
        // An empty value is passed as -1 centavos, so confere_lote can tell it from a typed zero.
        const crediario::Lote l{inicial_->value(), final_->value(),
                                intervalo_->currentIndex() == 0 ? crediario::Intervalo::Mensal : crediario::Intervalo::Dias,
                                dias_->value(), primeira_->date(), v ? v->centavos() : money::Centavos(-1)};
        if (const auto r = crediario::confere_lote(l)) {
            ui::aviso(*r);
            return false;
        }
        novas = crediario::parcelas_lote(l);
    }
    // Read from the screen and not from contrato_, so the instalments carry the client now shown,
    // even if the contract has not been saved with it.
    const crediario::Contrato c = le();
    for (auto& p : novas) {
        p.idcliente = c.idcliente;
        p.cliente = c.nomecliente;
    }
    if (contrato_.id != 0) {
        // a saved contract's instalments are written at once
        try {
            crediario::inclui_parcelas(DM->Database, c, novas, QDate::currentDate());
            // Reading back replaces the local list with the stored rows, including their ids,
            // which a later deletion needs.
            parcelas_ = crediario::parcelas(DM->Database, DM->empresa(), contrato_.id);
        } catch (const db::Error& e) {
            ui::erro(e.message());
            return false;
        }
    } else {
        parcelas_.insert(parcelas_.end(), novas.begin(), novas.end());
    }
    mostraParcelas();
    return true;
}

// Deletes the selected instalment after confirmation. A stored one is deleted in the database and
// the list read again; one with id 0 exists only in parcelas_ and is just erased there.
bool TCadCrediarioForm::excluirParcela()
{
    const int i = grade_->currentRow();
    if (i < 0 || i >= int(parcelas_.size()))
        return false;
    const crediario::Parcela p = parcelas_[size_t(i)];
    const auto sim = [](const QString& t) {
        return ui::show({t, C("Excluir"), ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes;
    };
    // the questions follow the status as stored now, not as this window read it
    QString situacao = p.situacao;
    if (p.id != 0) {
        try {
            const std::optional<QString> agora = crediario::situacao_parcela(DM->Database, DM->empresa(), p.id);
            if (!agora) {
                ui::erro(C("Registro não localizado!"));
                recarregaParcelas();
                return false;
            }
            situacao = *agora;
        } catch (const db::Error& e) {
            ui::erro(e.message());
            return false;
        }
    }
    // A received instalment takes two confirmations, this one and the general one below; any
    // answer but Yes to either leaves it in place.
    if (situacao == crediario::kRecebida && !sim(C("Lançamento já se encontra RECEBIDO. Deseja excluir?")))
        return false;
    if (!sim(C("Deseja excluir o registro selecionado?")))
        return false;
    if (p.id != 0) {
        bool ok = true;
        try {
            // Passes the status the questions were based on, not the one the grid was showing.
            crediario::exclui_parcela(DM->Database, DM->empresa(), p.id, situacao);
        } catch (const db::Error& e) {
            ui::erro(e.message());
            ok = false;
        }
        // Done after a failure as well, so the grid goes back to what is stored whatever the
        // outcome.
        recarregaParcelas();
        return ok;
    }
    parcelas_.erase(parcelas_.begin() + i);
    mostraParcelas();
    return true;
}

// Only for a contract that has an id, since the rows are looked up by it. If the read fails, the
// assignment does not happen and the previous list is drawn again.
void TCadCrediarioForm::recarregaParcelas()
{
    try {
        parcelas_ = crediario::parcelas(DM->Database, DM->empresa(), contrato_.id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    mostraParcelas();
}

// Checks the typed dates, then the contract rules, and writes the contract with its new
// instalments. After a refusal or a database error the dialog stays open with everything typed, so
// the user can correct it and try again.
bool TCadCrediarioForm::gravar()
{
    if (!cadastro_->confere() || !encerra_->confere())
        return false;
    crediario::Contrato c = le();
    if (const auto r = crediario::confere_contrato(c)) {
        ui::mensagem(*r, C("Atenção"), ui::Icon::Warning);
        return false;
    }
    std::vector<crediario::Parcela> novas;
    // Instalments with an id are already stored and are left out, which keeps them from being
    // inserted twice. For a new contract with three added instalments, all three have id 0 and go
    // along.
    for (const auto& p : parcelas_)
        if (p.id == 0)
            novas.push_back(p);
    try {
        gravado_ = crediario::grava_crediario(DM->Database, c, novas, QDate::currentDate());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    // Updated only after the write succeeded; until then contrato_ still describes the contract as
    // loaded, and its id decides how adicionar() and reject() behave.
    contrato_ = c;
    accept();
    return true;
}

// Overrides the common exit, so the Cancel button, Esc and the window's close button all pass this
// test. For a stored contract, cancelling drops only the edited fields: instalments added or
// deleted meanwhile are already in the database.
void TCadCrediarioForm::reject()
{
    // instalments typed for a contract never saved are dropped only by removing them
    if (contrato_.id == 0 && !parcelas_.empty()) {
        ui::mensagem(C("Exclua as parcelas para poder cancelar o cadastro!"), C("ATENÇÃO"), ui::Icon::Error);
        return;
    }
    QDialog::reject();
}
