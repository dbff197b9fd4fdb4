/*
 * Two dialogs over the contratos functions: one bills the running contracts of a month as
 * receivables, the other keeps the fixed monthly payables and posts them in the current month.
 * Both fill their lists from the database while being built, gather the widgets into arguments on
 * a button press and show the refusal, count or db::Error that comes back. The payables window is
 * either browsing or editing, told by editando_: browsing reads the current row into the fields
 * and lida_, editing locks the list and saves from lida_. The lookups answer through small
 * receiver objects that live only during the search call.
 */
#include "finance/contratos/ContratosForms.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/documentos/linhas.h"
#include "finance/cadconta/cadconta.h"
#include "finance/contratos/contratos.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "finance/planocontas/planocontas.h"
#include "platform/db/Error.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Ownership goes to `pai` through Qt's parent link, so callers keep a plain pointer and never
// delete it.
QComboBox* combo(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Only an explicit Yes counts; any other answer reads as a refusal, so callers simply return on
// false.
bool pergunta(const QString& texto)
{
    return ui::show({texto, QStringLiteral("Atenção"), ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

// The lookups' choices, handed to the recurring payables window.
struct FornecedorEscolhido : RecebeFornecedor
{
    // The form is borrowed, not owned. The receiver is a local of buscaParte(), a method of that
    // same form, so the form outlives it.
    explicit FornecedorEscolhido(TContasPagFixaForm* f) : f(f) {}
    TContasPagFixaForm* f;
    void recebe_fornecedor(const QString& cod, const QString& razao) override { f->recebeParte(cod, razao); }
};
struct FuncionarioEscolhido : RecebeFuncionario
{
    explicit FuncionarioEscolhido(TContasPagFixaForm* f) : f(f) {}
    TContasPagFixaForm* f;
    // An employee's id comes as a number while a supplier's code comes as text. Both end in the
    // same text field, so the number is turned into text here; the last argument is not needed.
    void recebe_funcionario(int id, const QString& nome, int) override { f->recebeParte(QString::number(id), nome); }
};
struct PlanoEscolhido : RecebePlanoConta
{
    explicit PlanoEscolhido(TContasPagFixaForm* f) : f(f) {}
    TContasPagFixaForm* f;
    // Goes through recebePlano() rather than straight to the combo, because the plan chosen may
    // not be among the entries loaded when the window opened.
    void recebe_planoconta(int id, const QString& descricao) override { f->recebePlano(id, descricao); }
};
} // namespace

// The lists load inside one try: a database failure shows its message and leaves the remaining
// combos empty, but the layout and the buttons are still built.
TFatContratosForm::TFatContratosForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FatContratosForm"));
    setWindowTitle(QStringLiteral("Lançamento de Contratos Mensais"));
    const QDate hoje = QDate::currentDate();
    mes_ = combo(this, "cb_mes");
    for (int m = 1; m <= 12; ++m)
        mes_->addItem(contratos::nome_mes(m));
    // Months are added from January with no blank entry, so index and month differ by one: March
    // sits at index 2 and lancar() adds the 1 back.
    mes_->setCurrentIndex(hoje.month() - 1);
    ano_ = new QLineEdit(QString::number(hoje.year()), this);
    ano_->setObjectName(QStringLiteral("tx_ano"));
    ano_->setMaxLength(4);
    // Digits only, but an empty year passes. It becomes 0 in lancar(), and QDate has no year 0, so
    // the posting answers with its invalid month or year refusal.
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ano_));
    categoria_ = combo(this, "cb_categoria");
    plano_ = combo(this, "cb_plano");
    centro_ = combo(this, "cb_centro");
    boleto_ = new QCheckBox(QStringLiteral("Boleto Bancário"), this);
    boleto_->setObjectName(QStringLiteral("ck_boleto"));
    conta_ = combo(this, "cb_conta");
    // Matches the box, which starts unticked; from then on the toggled signal below keeps the two
    // in step.
    conta_->setEnabled(false);
    try {
        // This entry stands for no filter and has to stay first, because lancar() recognises it by
        // index 0 and not by its text.
        categoria_->addItem(QStringLiteral(":: Todos"));
        categoria_->addItems(contratos::grupos(DM->Database, DM->empresa(), QStringLiteral("catcr")));
        centro_->addItem(QString());
        centro_->addItems(contratos::grupos(DM->Database, DM->empresa(), QStringLiteral("CC")));
        QStringList colunas;
        const auto planos = busca_planos(DM->Database, QStringLiteral("Receitas"), QString(), colunas);
        // The column names come back from the call above, so the positions can only be looked up
        // after it. Finding them by name keeps this independent of the order of the query's
        // columns.
        const int cId = int(colunas.indexOf(QStringLiteral("IDPLANOCONTA"))), cDesc = int(colunas.indexOf(QStringLiteral("DESCRICAO")));
        // There is no blank entry here, unlike in the payables window, so the first plan is
        // preselected. With no plans at all the current data reads as 0, which the posting stores
        // as null.
        for (const db::Row& p : planos)
            plano_->addItem(p.value(cDesc).toString(), p.value(cId));
        // The account's id travels as the item's data; lancar() reads that and never the visible
        // name.
        for (const auto& [id, nome] : cadconta::contas_boleto(DM->Database, DM->empresa()))
            conta_->addItem(nome, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Mês"), mes_);
    form->addRow(QStringLiteral("Ano"), ano_);
    form->addRow(QStringLiteral("Categoria do Contrato"), categoria_);
    form->addRow(QStringLiteral("Plano de Conta:"), plano_);
    form->addRow(QStringLiteral("Centro de Custo:"), centro_);
    form->addRow(boleto_);
    form->addRow(QStringLiteral("Conta:"), conta_);
    auto* lancar = ui::botao(this, QStringLiteral("bt_lancar"), QStringLiteral("Lançar Contratos"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(lancar);
    botoes->addWidget(fechar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(form);
    todo->addLayout(botoes);
    connect(boleto_, &QCheckBox::toggled, conta_, &QWidget::setEnabled);
    connect(lancar, &QPushButton::clicked, this, &TFatContratosForm::lancar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Asks first, with the year shown as it was typed, then posts. The window stays open whatever the
// outcome, so another month or category can follow.
void TFatContratosForm::lancar()
{
    const int ano = ano_->text().toInt();
    if (!pergunta(QStringLiteral("Confirma lançamento dos contratos mensais ?\nMês: ") + mes_->currentText() + QStringLiteral("\nAno: ") + ano_->text()))
        return;
    // A filled combo has an entry selected, so this catches a list with no accounts. Without it
    // the id would read as 0, and the contracts would be posted without the boletos the user asked
    // for.
    if (boleto_->isChecked() && conta_->currentIndex() < 0) {
        ui::aviso(QStringLiteral("Selecione a conta do boleto."));
        return;
    }
    contratos::Faturamento f;
    f.empresa = DM->empresa();
    f.mes = mes_->currentIndex() + 1;
    f.ano = ano;
    // An empty category makes lanca_contratos leave the condition out of its query. Index -1, when
    // the list failed to load, ends the same way.
    f.categoria = categoria_->currentIndex() > 0 ? categoria_->currentText() : QString();
    f.idplanoconta = plano_->currentData().toInt();
    // The receivable stores the plan's description beside its id, so both are taken from the same
    // entry.
    f.grupo = plano_->currentIndex() >= 0 ? plano_->currentText() : QString();
    f.centrocusto = centro_->currentText();
    // 0 is how the posting learns that no boleto is wanted. An account still selected under an
    // unticked box is ignored here.
    f.idconta = boleto_->isChecked() ? conta_->currentData().toInt() : 0;
    f.hoje = QDate::currentDate();
    try {
        const contratos::Resultado r = contratos::lanca_contratos(DM->Database, f);
        // The refusal is tested first because it also comes with a count of zero, which would
        // otherwise read as nothing found.
        if (!r.recusa.isEmpty())
            ui::erro(r.recusa);
        else if (r.lancados > 0)
            ui::mensagem(QStringLiteral("Contratos lançados com sucesso no contas a receber!\nTotal de Lançamentos: %1").arg(r.lancados),
                         QStringLiteral("Sucesso"));
        else
            ui::mensagem(contratos::nenhum_lancado(r, f.mes, f.ano), QStringLiteral("Atenção"), ui::Icon::Warning);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Builds the fields first, then fills the combos, then connects the signals. The list is loaded
// last because showing its first row selects entries in those combos.
TContasPagFixaForm::TContasPagFixaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ContasPagFixaForm"));
    setWindowTitle(QStringLiteral("Contas a Pagar - Fixas"));
    resize(760, 620);
    lista_ = new QTableWidget(0, 4, this);
    lista_->setObjectName(QStringLiteral("grid_fixas"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Histórico de Lançamento"), QStringLiteral("Valor"),
                                       QStringLiteral("Plano de Conta")});
    ui::figuras_inteiras(lista_, {2});
    // Cells are never edited in place: changes go through the fields below. One row at a time can
    // be selected, since atual() works on a single current row.
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->verticalHeader()->hide();
    lista_->horizontalHeader()->setStretchLastSection(true);
    lista_->setColumnWidth(0, 50);
    lista_->setColumnWidth(1, 300);
    lista_->setColumnWidth(2, 110);

    QGridLayout* g = nullptr;
    campos_ = ui::grupo(this, QString(), g);
    // The lengths passed here are the ones grava_fixa cuts to when it saves: 70 for NOMECONTA, 20
    // for NDOC and IDFORNE, 150 for FORNECEDOR. Change both places together, or typed text is cut
    // without notice.
    auto texto = [this](const char* nome, int max) {
        auto* e = new QLineEdit(campos_);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(max);
        return e;
    };
    nomeconta_ = texto("NOMECONTA", 70);
    ndoc_ = texto("NDOC", 20);
    idforne_ = texto("IDFORNE", 20);
    // Code and name are read-only because they belong together: recebeParte() sets both from one
    // lookup, so a typed code can't end up beside another party's name.
    idforne_->setReadOnly(true);
    fornecedor_ = texto("FORNECEDOR", 150);
    fornecedor_->setReadOnly(true);
    for (QLineEdit* e : {idforne_, fornecedor_})
        e->setPlaceholderText(QStringLiteral("Enter para localizar"));
    dia_ = texto("DIAVENCTO", 2);
    // This only keeps the text to two digits, so an empty day, 0 or 45 still gets through. The
    // range of 1 to 31 is checked by grava_fixa.
    dia_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), dia_));
    plano_ = combo(campos_, "IDPLANOCONTA");
    tipo_ = combo(campos_, "FORNEORFUNC");
    // These texts are data as well as labels: they are stored in FORNEORFUNC and compared
    // literally in buscaParte(). Rewording one would leave the stored rows with the old text and
    // stop its lookup from opening.
    tipo_->addItems({QString(), QStringLiteral("Fornecedor"), QStringLiteral("Funcionário")});
    tipodoc_ = combo(campos_, "TIPODOC");
    especie_ = combo(campos_, "ESPECIE");
    centro_ = combo(campos_, "CENTROCUSTO");
    valor_ = new ui::MoneyEdit(campos_);
    valor_->setObjectName(QStringLiteral("VALOR"));
    obs_ = new QPlainTextEdit(campos_);
    obs_->setObjectName(QStringLiteral("DESCRICAO"));
    obs_->setMaximumHeight(70);
    // The object names double as column names of CONTASPAGFIXA in this call, so renaming one of
    // these widgets changes the column that is asked for.
    for (QWidget* w : std::initializer_list<QWidget*>{nomeconta_, ndoc_, idforne_, fornecedor_, dia_, obs_})
        ui::limita(w, QStringLiteral("CONTASPAGFIXA"), w->objectName());
    try {
        QStringList colunas;
        const auto planos = busca_planos(DM->Database, QStringLiteral("Despesas"), QString(), colunas);
        const int cId = int(colunas.indexOf(QStringLiteral("IDPLANOCONTA"))), cDesc = int(colunas.indexOf(QStringLiteral("DESCRICAO")));
        // The blank entry has to be first and carry 0: recebePlano() goes to index 0 for a
        // template without a plan, and gravar() takes 0 as no plan.
        plano_->addItem(QString(), 0);
        for (const db::Row& p : planos)
            plano_->addItem(p.value(cDesc).toString(), p.value(cId));
        // Each combo is paired with the TIPO its entries have in GRUPOFIN. The blank added first
        // is what cadastrar() resets to and what an empty stored text selects.
        for (auto [c, tipo] : {std::pair{tipodoc_, "TD"}, {especie_, "ES"}, {centro_, "CC"}}) {
            c->addItem(QString());
            c->addItems(contratos::grupos(DM->Database, DM->empresa(), QString::fromLatin1(tipo)));
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    ui::linha(g, 0, {{QStringLiteral("Histórico Lançamento"), nomeconta_, 3}});
    ui::linha(g, 1, {{QStringLiteral("Plano de Conta"), plano_}, {QStringLiteral("Nº do Documento"), ndoc_}});
    ui::linha(g, 2, {{QStringLiteral("Tipo"), tipo_}, {QStringLiteral("Cod."), idforne_}});
    ui::linha(g, 3, {{QStringLiteral("Fornecedor / Funcionário"), fornecedor_, 3}});
    ui::linha(g, 4, {{QStringLiteral("Tipo do Documento"), tipodoc_}, {QStringLiteral("Espécie"), especie_}});
    ui::linha(g, 5, {{QStringLiteral("Centro de Custo"), centro_}, {QStringLiteral("Valor da Conta"), valor_}});
    ui::linha(g, 6, {{QStringLiteral("Dia de Vencimento"), dia_}});
    ui::linha(g, 7, {{QStringLiteral("Observações"), obs_, 3}});

    cadastrar_ = ui::botao(this, QStringLiteral("bt_cadastrar"), QStringLiteral("Cadastrar"));
    alterar_ = ui::botao(this, QStringLiteral("bt_alterar"), QStringLiteral("Alterar"));
    excluir_ = ui::botao(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    gravar_ = ui::botao(this, QStringLiteral("bt_gravar"), QString());
    gravar_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    gravar_->setToolTip(QStringLiteral("Gravar"));
    cancelar_ = ui::botao(this, QStringLiteral("bt_cancelar"), QString());
    cancelar_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancelar_->setToolTip(QStringLiteral("Cancelar"));
    auto* todas = ui::botao(this, QStringLiteral("bt_lancar_todas"), QStringLiteral("Lançar Todas as Contas"));
    auto* uma = ui::botao(this, QStringLiteral("bt_lancar_selecionada"), QStringLiteral("Lançar Conta Selecionada"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* edicao = new QHBoxLayout;
    for (QPushButton* b : {cadastrar_, alterar_, excluir_, gravar_, cancelar_})
        edicao->addWidget(b);
    edicao->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(todas);
    botoes->addWidget(uma);
    botoes->addWidget(fechar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lista_, 1);
    todo->addLayout(edicao);
    todo->addWidget(campos_);
    todo->addLayout(botoes);

    // The first action saves, and only during an edit. The second backs out one step at a time: it
    // cancels an open edit, and closes the window only when there is none.
    teclado_ = new ui::Teclado(this, [this] { if (emEdicao()) gravar(); }, [this] { emEdicao() ? cancelar() : reject(); });
    teclado_->aoEnter(idforne_, [this] { buscaParte(); return true; });
    teclado_->aoEnter(fornecedor_, [this] { buscaParte(); return true; });
    // The search is limited to the same "Despesas" plans as the combo, and its choice comes back
    // through recebePlano().
    teclado_->aoEnter(plano_, [this] {
        PlanoEscolhido r(this);
        busca_planoconta(&r, QStringLiteral("Despesas"), this);
        return true;
    });
    // This fires for a move between columns of the same row too, so the template is then read
    // again; during an edit mostra() returns at once.
    connect(lista_, &QTableWidget::currentCellChanged, this, [this] { mostra(); });
    connect(cadastrar_, &QPushButton::clicked, this, &TContasPagFixaForm::cadastrar);
    connect(alterar_, &QPushButton::clicked, this, &TContasPagFixaForm::alterar);
    connect(excluir_, &QPushButton::clicked, this, &TContasPagFixaForm::excluir);
    connect(gravar_, &QPushButton::clicked, this, &TContasPagFixaForm::gravar);
    connect(cancelar_, &QPushButton::clicked, this, &TContasPagFixaForm::cancelar);
    connect(todas, &QPushButton::clicked, this, &TContasPagFixaForm::lancarTodas);
    connect(uma, &QPushButton::clicked, this, &TContasPagFixaForm::lancarSelecionada);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // editando_ already starts at -1, so this only brings the widgets in line with it.
    habilitaEdicao(false);
    carrega();
}

// Refills the table from the database and ends by showing the current row. A failed read empties
// fixas_ and the table alike, so a row number keeps meaning the same index in both, which atual()
// relies on.
void TContasPagFixaForm::carrega(int manter)
{
    try {
        fixas_ = contratos::fixas(DM->Database, DM->empresa());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        fixas_.clear();
    }
    // Filling the table and selecting a row would each fire currentCellChanged and read a template
    // from the database, partly for a half-filled table. The single mostra() at the end replaces
    // them all.
    const QSignalBlocker quieto(lista_);
    lista_->setRowCount(int(fixas_.size()));
    // Starts at the first row, or -1 for an empty list, and moves only if `manter` is found: with
    // ids 4, 9 and 7 and `manter` 7 it ends at 2.
    int linha = fixas_.empty() ? -1 : 0;
    for (int i = 0; i < int(fixas_.size()); ++i) {
        const QVariantMap& f = fixas_[size_t(i)];
        lista_->setItem(i, 0, new QTableWidgetItem(f.value(QStringLiteral("DIAVENCTO")).toString()));
        lista_->setItem(i, 1, new QTableWidgetItem(f.value(QStringLiteral("NOMECONTA")).toString()));
        const QVariant v = f.value(QStringLiteral("VALOR"));
        // A null VALOR gives an empty cell, which keeps a template without a value apart from one
        // whose value is zero.
        auto* valor = new QTableWidgetItem(v.isNull() ? QString() : ui::MoneyEdit::formata(documentos::decimal(v)));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lista_->setItem(i, 2, valor);
        lista_->setItem(i, 3, new QTableWidgetItem(f.value(QStringLiteral("GRUPO")).toString()));
        if (manter > 0 && f.value(QStringLiteral("IDCONTAPAGFIXA")).toInt() == manter)
            linha = i;
    }
    // selectRow moves the current cell as well as the highlight, and the current row is what
    // atual() reads.
    if (linha >= 0)
        lista_->selectRow(linha);
    mostra();
}

// Reads the whole template again instead of using fixas_, which holds just the columns of the
// list. No current row, a row deleted meanwhile and a failed read all end in an empty template, so
// the fields never keep the previous one. During an edit it does nothing, or it would overwrite
// what was typed.
void TContasPagFixaForm::mostra()
{
    if (emEdicao())
        return;
    const QVariantMap a = atual();
    std::optional<contratos::Fixa> f;
    if (!a.isEmpty()) {
        try {
            f = contratos::le_fixa(DM->Database, a.value(QStringLiteral("IDCONTAPAGFIXA")).toInt());
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    }
    const contratos::Fixa v = f.value_or(contratos::Fixa{});
    // Keeps more than the visible fields: the template also carries `lido`, the picture of the
    // stored row that the save compares with.
    lida_ = v;
    // A text no longer in the list is added rather than dropped. A payment kind deleted from
    // GRUPOFIN, for example, still shows on the templates that use it, and saving such a template
    // for another change keeps it.
    auto escolhe = [](QComboBox* c, const QString& t) {
        int i = c->findText(t);
        if (i < 0 && !t.isEmpty()) {
            c->addItem(t);
            i = c->count() - 1;
        }
        c->setCurrentIndex(std::max(i, 0));
    };
    nomeconta_->setText(v.nomeconta);
    ndoc_->setText(v.ndoc);
    escolhe(tipo_, v.forneorfunc);
    idforne_->setText(v.idforne);
    fornecedor_->setText(v.fornecedor);
    escolhe(tipodoc_, v.tipodoc);
    escolhe(especie_, v.especie);
    escolhe(centro_, v.centrocusto);
    if (v.valor)
        valor_->setDecimal(*v.valor);
    else
        valor_->clear();
    // With no template read the day is left blank, whatever an empty Fixa holds by default.
    dia_->setText(f ? v.diavencto : QString());
    obs_->setPlainText(v.descricao);
    recebePlano(v.idplanoconta, v.grupo);
}

// Switches widgets only: callers set editando_ themselves, before calling. The list is locked
// during an edit so that the current row stays the template being edited.
void TContasPagFixaForm::habilitaEdicao(bool sim)
{
    campos_->setEnabled(sim);
    gravar_->setEnabled(sim);
    cancelar_->setEnabled(sim);
    lista_->setEnabled(!sim);
    cadastrar_->setEnabled(!sim);
    alterar_->setEnabled(!sim);
    excluir_->setEnabled(!sim);
}

// 0 in editando_ marks a new template, while -1 means no edit at all. Nothing is written until
// gravar(), so cancelling leaves no row behind.
void TContasPagFixaForm::cadastrar()
{
    if (emEdicao())
        return;
    editando_ = 0;
    for (QLineEdit* e : {nomeconta_, ndoc_, idforne_, fornecedor_})
        e->clear();
    // Index 0 is the blank entry in all five of these combos.
    for (QComboBox* c : {plano_, tipo_, tipodoc_, especie_, centro_})
        c->setCurrentIndex(0);
    valor_->clear();
    obs_->clear();
    dia_->setText(QStringLiteral("1"));
    habilitaEdicao(true);
    nomeconta_->setFocus();
}

void TContasPagFixaForm::alterar()
{
    const QVariantMap a = atual();
    if (emEdicao() || a.isEmpty())
        return;
    // Reads the row once more so the edit starts from what is stored now, not from what was shown
    // when the row was selected. It has to come before editando_ is set, because mostra() returns
    // at once during an edit.
    mostra();
    editando_ = a.value(QStringLiteral("IDCONTAPAGFIXA")).toInt();
    habilitaEdicao(true);
    nomeconta_->setFocus();
}

// Every way out before the write returns with editando_ and the fields untouched, so the user can
// correct the entry and try again.
bool TContasPagFixaForm::gravar()
{
    if (!emEdicao())
        return false;
    // An empty value is allowed and means none. Text that doesn't read as a number is stopped
    // here, since it would otherwise arrive as no value and wipe the stored one.
    if (!valor_->text().trimmed().isEmpty() && !valor_->decimal()) {
        ui::aviso(QStringLiteral("Valor da Conta inválido."));
        valor_->setFocus();
        return false;
    }
    // An edit starts from the copy that was read because that copy carries `lido`, without which
    // grava_fixa would see a changed row and refuse. The assignments below then replace the fields
    // the window shows.
    contratos::Fixa f = editando_ > 0 ? lida_ : contratos::Fixa{};
    f.id = editando_;
    f.empresa = DM->empresa();
    f.nomeconta = nomeconta_->text();
    f.descricao = obs_->toPlainText();
    f.ndoc = ndoc_->text();
    f.valor = valor_->decimal();
    f.forneorfunc = tipo_->currentText();
    f.idforne = idforne_->text();
    f.fornecedor = fornecedor_->text();
    f.idplanoconta = plano_->currentData().toInt();
    // The description is taken only along with a real plan id, so the two are set or empty
    // together.
    f.grupo = f.idplanoconta > 0 ? plano_->currentText() : QString();
    f.tipodoc = tipodoc_->currentText();
    f.especie = especie_->currentText();
    f.centrocusto = centro_->currentText();
    f.diavencto = dia_->text();
    contratos::Gravacao g;
    try {
        g = contratos::grava_fixa(DM->Database, f);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (!g.recusa.isEmpty()) {
        ui::aviso(g.recusa);
        // Relies on the wording in grava_fixa: the message about the due day begins with "Dia",
        // the ones about another terminal with "Esta". Rewording the first loses the jump to the
        // field.
        if (g.recusa.startsWith(QStringLiteral("Dia")))
            dia_->setFocus();
        return false;
    }
    // Editing has to end before the reload, because carrega() finishes in mostra(), which would
    // otherwise return without reading the saved row.
    editando_ = -1;
    habilitaEdicao(false);
    // For a new template this is the id just given to it, so the list lands on the new row
    // wherever its name sorts.
    carrega(g.id);
    return true;
}

// Leaves edit mode first, then lets mostra() read the stored row over whatever was typed.
void TContasPagFixaForm::cancelar()
{
    if (!emEdicao())
        return;
    editando_ = -1;
    habilitaEdicao(false);
    mostra();
}

// Qt's own ways of closing a dialog, Escape and the title bar, arrive here too, not just the
// button.
void TContasPagFixaForm::reject()
{
    // A pending edit is dropped with the window.
    editando_ = -1;
    teclado_->desliga();
    QDialog::reject();
}

// The type chosen decides which registry is searched; with the blank type nothing opens. The
// receiver is a local, so the choice has to arrive before the search call returns.
void TContasPagFixaForm::buscaParte()
{
    if (tipo_->currentText() == QStringLiteral("Fornecedor")) {
        FornecedorEscolhido r(this);
        busca_fornecedor(&r, QString(), this);
    } else if (tipo_->currentText() == QStringLiteral("Funcionário")) {
        FuncionarioEscolhido r(this);
        busca_funcionario(&r, 0, false, QString(), this);
    }
}

// Fills the fields only; the choice reaches the database when gravar() runs.
void TContasPagFixaForm::recebeParte(const QString& codigo, const QString& nome)
{
    idforne_->setText(codigo);
    fornecedor_->setText(nome);
}

// Serves both the lookup and mostra(). An id of 0 goes to the blank entry; an id the combo doesn't
// have is added with its description, so a stored plan missing from the list still shows and is
// saved back unchanged.
void TContasPagFixaForm::recebePlano(int idplanoconta, const QString& descricao)
{
    int i = idplanoconta > 0 ? plano_->findData(idplanoconta) : 0;
    if (i < 0) {
        plano_->addItem(descricao, idplanoconta);
        i = plano_->count() - 1;
    }
    plano_->setCurrentIndex(i);
}

// Returns an empty map when there is no current row or it lies outside fixas_; callers test for
// that with isEmpty().
QVariantMap TContasPagFixaForm::atual() const
{
    const int i = lista_->currentRow();
    return i >= 0 && i < int(fixas_.size()) ? fixas_[size_t(i)] : QVariantMap();
}

// The list is reloaded even after a failed delete, so it shows what is really stored; the first
// row then becomes current.
void TContasPagFixaForm::excluir()
{
    const QVariantMap f = atual();
    if (f.isEmpty())
        return;
    if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?\n\nDescrição: ") + f.value(QStringLiteral("NOMECONTA")).toString(),
                  QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        contratos::exclui_fixa(DM->Database, f.value(QStringLiteral("IDCONTAPAGFIXA")).toInt());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    carrega();
}

// Passes 0 as the template id, which lanca_fixas takes as every template of the company.
void TContasPagFixaForm::lancarTodas()
{
    if (!pergunta(QStringLiteral("Confirma lançamento das contas fixas no contas a pagar desse mês?")))
        return;
    // The date is taken once, after the question, so the month, the year and the registration date
    // agree even if midnight passes during the posting.
    const QDate hoje = QDate::currentDate();
    try {
        const contratos::Resultado r = contratos::lanca_fixas(DM->Database, DM->empresa(), 0, hoje.month(), hoje.year(), hoje);
        if (!r.recusa.isEmpty())
            ui::erro(r.recusa);
        else if (const QString nada = contratos::fixas_ja_lancadas(r, hoje.month(), hoje.year()); !nada.isEmpty())
            ui::mensagem(nada, QStringLiteral("Atenção"), ui::Icon::Warning);
        else
            ui::mensagem(QStringLiteral("Contas lançadas com sucesso no contas a pagar!\nTotal de Lançamentos: %1").arg(r.lancados),
                         QStringLiteral("Sucesso"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// The same posting as lancarTodas(), narrowed to one id. Both go by the same mark per template and
// month, so a template posted by one button is skipped by the other.
void TContasPagFixaForm::lancarSelecionada()
{
    const QVariantMap f = atual();
    if (f.isEmpty())
        return;
    if (!pergunta(QStringLiteral("Confirma lançamento da conta fixa no contas a pagar desse mês?\n") + f.value(QStringLiteral("NOMECONTA")).toString()))
        return;
    const QDate hoje = QDate::currentDate();
    try {
        const contratos::Resultado r = contratos::lanca_fixas(DM->Database, DM->empresa(), f.value(QStringLiteral("IDCONTAPAGFIXA")).toInt(),
                                                              hoje.month(), hoje.year(), hoje);
        if (!r.recusa.isEmpty())
            ui::erro(r.recusa);
        else if (r.lancados == 0)
            ui::mensagem(QStringLiteral("Esta conta fixa já foi lançada neste mês."), QStringLiteral("Atenção"), ui::Icon::Warning);
        else
            ui::mensagem(QStringLiteral("Conta lançada com sucesso no contas a pagar!"), QStringLiteral("Sucesso"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// The texts are the names the two windows are registered under and repeat the class names; code
// that opens a window by name has to use the same text.
void registra_telas_contratos()
{
    telas::registra_dialogo<TFatContratosForm>(QStringLiteral("TFatContratosForm"));
    telas::registra_dialogo<TContasPagFixaForm>(QStringLiteral("TContasPagFixaForm"));
}
