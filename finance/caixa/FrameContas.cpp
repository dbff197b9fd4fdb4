/*
 * Shows the cash-book movements of one account over a period, with their totals and the account's
 * balance, and runs the actions on them. The constructor only builds the widgets; the first
 * showing loads accounts, default account and rights and makes the first search. empresa_ records
 * the company the tab was prepared for, and a change of company rebuilds the account list before
 * anything is searched. Reconciling, reversing and deleting work on the selected row, while new
 * entries and statement imports work on the chosen account. After such a change the movements are
 * read again, so the grid follows the database and not its own edits.
 */
#include "finance/caixa/FrameContas.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "finance/ofx/importacao.h"
#include "platform/db/Error.h"
#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid and the legend share these signs, so they cannot drift apart. A movement with no
// association shows nothing, which is why the legend has no entry for it.
const QString kConciliada = QStringLiteral("✔");
const QString kNaoConciliada = QStringLiteral("✘");
const QString kAssociada = QStringLiteral("⇄");
const QString kNaoAssociada = QString();

// The field names are the keys looked up in each row. The two ICONE_ fields are added by
// pesquisar, and their empty titles are what makes exportar leave them out.
std::vector<ui::Coluna> colunas()
{
    const auto centro = Qt::AlignCenter;
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{"ICONE_CONCILIADA", "", 24, centro},
            {"ICONE_ASSOCIADA", "", 24, centro},
            {"DATA", "Emissão", 80, centro},
            {"DESCRICAO", "Histórico", 280, esq},
            {"GRUPO", "Plano de Conta", 170, esq},
            {"CLIFORNE", "Cliente / Fornecedor / Funcionário", 230, esq},
            {"VALOR", "Valor", 95, dir, QString(), true},
            {"FORMAPAGTO", "Forma de Pagamento", 130, esq},
            {"USUARIO", "Usuário", 80, esq},
            {"OBSFATURAMENTO", "Observações de Faturamento", 220, esq}};
}
// Zero-based position of VALOR in colunas(): six columns come before it. Adding or moving a column
// ahead of it means changing this number, or the colours land on another column.
constexpr int kColunaValor = 6;

// The amount green when positive, red when negative, black when zero.
class CorValor : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call must come first because it fills the option, palette included, which is then
    // overridden. A cell without a value keeps the normal colours.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QVariant v = i.data(Qt::EditRole);
        if (v.isNull() || !v.isValid())
            return;
        const money::Decimal d = documentos::decimal(v);
        const QColor cor = d > money::Decimal() ? QColor(0x1e, 0x8c, 0x3a) : d.negativo() ? QColor(0xc0, 0x1c, 0x1c) : QColor(Qt::black);
        o->palette.setColor(QPalette::Text, cor);
        // Selected rows draw their text with this role, so the sign would lose its colour without
        // it. The shade is lightened to stand out on the highlight; black has no brightness to
        // raise and stays black.
        o->palette.setColor(QPalette::HighlightedText, cor.lighter(170));
    }
};

void falha(const db::Error& e) { ui::erro(e.message()); }

} // namespace

TFrameContas::TFrameContas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameContas"));
    setWindowTitle(QStringLiteral("Movimentação de Contas"));

    cadastrar_ = new QToolButton(this);
    cadastrar_->setObjectName(QStringLiteral("bt_cadastrar"));
    cadastrar_->setText(QStringLiteral("Cadastrar"));
    // A click opens the menu directly; the button has no action of its own.
    cadastrar_->setPopupMode(QToolButton::InstantPopup);
    auto* menuCad = new QMenu(cadastrar_);
    entrada_ = menuCad->addAction(QStringLiteral("Entrada"), this, [this] { lancamento(caixa::Lancamento::Entrada); });
    saida_ = menuCad->addAction(QStringLiteral("Saída"), this, [this] { lancamento(caixa::Lancamento::Saida); });
    cadastrar_->setMenu(menuCad);
    conciliar_ = ui::botao(this, QStringLiteral("bt_conciliar"), QStringLiteral("Conciliar"));
    associar_ = ui::botao(this, QStringLiteral("bt_associar"), QStringLiteral("Associar"), false);
    estornar_ = ui::botao(this, QStringLiteral("bt_estornar"), QStringLiteral("Estornar"));
    excluir_ = ui::botao(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    outros_ = new QToolButton(this);
    outros_->setObjectName(QStringLiteral("bt_outros"));
    outros_->setText(QStringLiteral("Outros"));
    outros_->setPopupMode(QToolButton::InstantPopup);
    auto* menuOutros = new QMenu(outros_);
    menuOutros->addAction(QStringLiteral("Exportar Listagem em Excel"), this, [this] { exportar(); });
    menuOutros->addAction(QStringLiteral("Importar Mov. Bancária (OFX)"), this, [this] { importarOfx(); });
    outros_->setMenu(menuOutros);

    auto* topo = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cadastrar_, conciliar_, associar_, estornar_, excluir_, outros_})
        topo->addWidget(w);
    topo->addStretch();

    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("cb_conta"));
    conta_->setMinimumWidth(260);
    // typed like every other date box of the program
    inicio_ = new ui::DateEdit(this);
    inicio_->setObjectName(QStringLiteral("dt_inicial"));
    fim_ = new ui::DateEdit(this);
    fim_->setObjectName(QStringLiteral("dt_final"));
    // Both ends start on today, so the first search covers a single day.
    for (ui::DateEdit* d : {inicio_, fim_}) {
        d->setDate(QDate::currentDate());
        d->setFixedWidth(100);
    }
    pesquisar_ = ui::botao(this, QStringLiteral("sBitBtn4"), QStringLiteral("Pesquisar / \nAtualizar"));
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Conta:"), this));
    filtros->addWidget(conta_);
    filtros->addSpacing(12);
    filtros->addWidget(new QLabel(QStringLiteral("Período Inicial:"), this));
    filtros->addWidget(inicio_);
    filtros->addWidget(new QLabel(QStringLiteral("Período Final:"), this));
    filtros->addWidget(fim_);
    filtros->addWidget(pesquisar_);
    filtros->addStretch();

    grade_ = new ui::Grade(colunas(), this);
    grade_->setObjectName(QStringLiteral("grid_contas"));
    // Rows stay in the order caixa::movimentos returns them.
    grade_->setOrdenavel(false);
    // The view does not take ownership of a delegate, so the grid is made its parent and destroys
    // it.
    grade_->setItemDelegateForColumn(kColunaValor, new CorValor(grade_));

    auto rotulo = [this](const QString& nome) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    entradas_ = rotulo(QStringLiteral("lb_entradas"));
    saidas_ = rotulo(QStringLiteral("lb_saidas"));
    total_ = rotulo(QStringLiteral("lb_total"));
    saldo_ = rotulo(QStringLiteral("lb_saldo"));
    saldoRotulo_ = new QLabel(QStringLiteral("Saldo da Conta:"), this);
    saldoRotulo_->setObjectName(QStringLiteral("lb_saldo_titulo"));
    auto* legenda = new QLabel(kNaoConciliada + QStringLiteral(" Conta não conciliada    ") + kConciliada + QStringLiteral(" Conta conciliada    ") +
                                   kAssociada + QStringLiteral(" Conta associada"),
                               this);
    legenda->setObjectName(QStringLiteral("lb_legenda"));
    // the legend on a line of its own: beside large totals it pushed "Saldo da Conta" off a
    // 1366-pixel screen
    auto* linhaLegenda = new QHBoxLayout;
    linhaLegenda->addWidget(legenda);
    linhaLegenda->addStretch();
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    // The captions are narrow literals with accented letters, hence the conversion from UTF-8.
    for (auto [texto, valor] : {std::pair<const char*, QLabel*>{"Entradas:", entradas_}, {"Saídas:", saidas_}, {"Total do Período:", total_}}) {
        rodape->addWidget(new QLabel(QString::fromUtf8(texto), this));
        rodape->addWidget(valor);
    }
    rodape->addSpacing(16);
    rodape->addWidget(saldoRotulo_);
    rodape->addWidget(saldo_);

    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addLayout(filtros);
    v->addWidget(grade_, 1);
    v->addLayout(linhaLegenda);
    v->addLayout(rodape);

    connect(pesquisar_, &QPushButton::clicked, this, &TFrameContas::pesquisar);
    // activated answers the user's choice only. When prepara selects the default account no search
    // starts from here, and prepara makes its own.
    connect(conta_, &QComboBox::activated, this, [this](int) { pesquisar(); });
    connect(conciliar_, &QPushButton::clicked, this, &TFrameContas::conciliar);
    connect(estornar_, &QPushButton::clicked, this, &TFrameContas::estornar);
    connect(excluir_, &QPushButton::clicked, this, &TFrameContas::excluir);
}

// Showing the tab again for the same company refreshes the rights but does not search: the grid
// keeps its rows until the next search.
void TFrameContas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Set up once, and again only for another company: resizing the window keeps the account
    // and period the user sees, so an action never runs on another account.
    if (empresa_ != DM->empresa())
        prepara();
    else
        aplicaPermissoes(); // a log-off keeps the tab for the next user
}

// empresa_ must be updated before pesquisar runs: pesquisar calls prepara whenever the two
// companies differ, so with the old value they would call each other without end. The first-time
// flag is taken before that update.
void TFrameContas::prepara()
{
    const bool primeira = empresa_ < 0;
    empresa_ = DM->empresa();
    // The column layout belongs to the grid and not to the company, so it is restored once and a
    // later change of company keeps the user's columns.
    if (primeira) {
        grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("CONTAS"));
        grade_->restauraLayout();
    }
    // The accounts come before the default one, since setConta can only select what is already in
    // the list.
    recarregaContas();
    setConta(config::conta_padrao_fat());
    aplicaPermissoes();
    pesquisar();
}

// contas_ is kept beside the combo because pesquisar needs the type of the account, which the
// items do not carry. Refilling the combo loses the selection, so the caller must select an
// account afterwards.
void TFrameContas::recarregaContas()
{
    const bool todas = caixa::todas_no_livro(config::multi_lancamentos(), permitido(direitos::CAD_NIVELACESSO) ? 1 : 2);
    try {
        contas_ = caixa::contas(DM->Database, DM->empresa(), todas);
    } catch (const db::Error& e) {
        // Emptied on failure, so that accounts of the previous company cannot stay on offer.
        contas_.clear();
        falha(e);
    }
    conta_->clear();
    for (const caixa::Conta& c : contas_)
        conta_->addItem(c.nome, c.id);
}

// Each control is set both ways, not merely disabled, because the next user may hold rights the
// last one lacked. Export and import share a single right, as both sit under "Outros".
void TFrameContas::aplicaPermissoes()
{
    entrada_->setEnabled(!negado(direitos::FIN_MOV_ENT));
    saida_->setEnabled(!negado(direitos::FIN_MOV_SAI));
    estornar_->setEnabled(!negado(direitos::FIN_MOV_EST));
    excluir_->setEnabled(!negado(direitos::FIN_MOV_DEL));
    outros_->setEnabled(!negado(direitos::FIN_MOV_EXP));
    conta_->setEnabled(!negado(direitos::FIN_MOV_PERMCAIXAS));
    inicio_->setEnabled(!negado(direitos::FIN_MOV_PERMDATA));
    fim_->setEnabled(!negado(direitos::FIN_MOV_PERMDATA));
}

// 0 stands for "no account", and callers test for it before doing anything.
int TFrameContas::conta() const { return conta_->currentIndex() < 0 ? 0 : conta_->currentData().toInt(); }

// An id that is not in the list gives -1, which clears the selection and makes conta() return 0.
// No search follows; the caller starts it.
void TFrameContas::setConta(int idconta) { conta_->setCurrentIndex(conta_->findData(idconta)); }

// Works even when the user's rights have disabled the date boxes, since that blocks typing and not
// setDate. The caller must search afterwards.
void TFrameContas::setPeriodo(const QDate& de, const QDate& ate)
{
    inicio_->setDate(de);
    fim_->setDate(ate);
}

// Replaces rows, totals and balance with a fresh read, and puts the selection back on the same
// movement if it is still there.
void TFrameContas::pesquisar()
{
    // the company was switched with the tab open: its accounts and default account first
    if (empresa_ >= 0 && empresa_ != DM->empresa()) {
        // prepara ends with a search of its own, so going on here would only repeat it.
        prepara();
        return;
    }
    // Checked before anything is cleared, so a bad date leaves the previous result on screen.
    if (!inicio_->confere() || !fim_->confere())
        return;
    const int id = conta();
    // The id is remembered rather than the row number, because movements may have been added or
    // removed since. It must be read before the grid is emptied.
    const QVariant atual = grade_->linhaAtual() >= 0 ? grade_->linha(grade_->linhaAtual()).value(QStringLiteral("IDICONTA")) : QVariant();
    // Cleared ahead of the read, so that without an account, or after an error in it, no movements
    // of another account or period remain.
    grade_->setLinhas({});
    totais_ = {};
    for (QLabel* l : {entradas_, saidas_, total_, saldo_})
        l->clear();
    if (id == 0)
        return;
    try {
        std::vector<QVariantMap> linhas = caixa::movimentos(DM->Database, id, inicio_->date(), fim_->date());
        for (QVariantMap& l : linhas) {
            // A missing or null CONCILIADA converts to 0 and shows as not reconciled.
            l.insert(QStringLiteral("ICONE_CONCILIADA"), l.value(QStringLiteral("CONCILIADA")).toInt() > 0 ? kConciliada : kNaoConciliada);
            // Here presence counts and not the value: a row whose ASSOCIADA is 0 is marked as
            // associated, one where it is null is not.
            const QVariant a = l.value(QStringLiteral("ASSOCIADA"));
            l.insert(QStringLiteral("ICONE_ASSOCIADA"), a.isNull() || !a.isValid() ? kNaoAssociada : kAssociada);
        }
        // The totals are taken first because the rows are moved into the grid on the next step.
        totais_ = caixa::totais(linhas);
        grade_->setLinhas(std::move(linhas));
        entradas_->setText(caixa::formata(totais_.entradas));
        saidas_->setText(caixa::formata(totais_.saidas));
        total_->setText(caixa::formata(totais_.total()));
        QString tipo;
        for (const caixa::Conta& c : contas_)
            if (c.id == id)
                tipo = c.tipo;
        const bool mostra = caixa::mostra_saldo(tipo);
        // The balance is shown for some account types only. It is asked for without dates, so
        // unlike the three totals it does not depend on the period.
        saldoRotulo_->setVisible(mostra);
        saldo_->setVisible(mostra);
        saldo_->setText(caixa::formata(caixa::saldo(DM->Database, id)));
    } catch (const db::Error& e) {
        falha(e);
        return;
    }
    // If the movement has left the list, for instance after a deletion, no row is chosen here.
    for (int i = 0; atual.isValid() && i < grade_->linhas(); ++i)
        if (grade_->linha(i).value(QStringLiteral("IDICONTA")) == atual)
            grade_->setLinhaAtual(i);
}

// Id of the movement under the cursor, or 0 when there is none; the actions stop on 0.
int TFrameContas::selecionada() const
{
    const int i = grade_->linhaAtual();
    return i < 0 || i >= grade_->linhas() ? 0 : grade_->linha(i).value(QStringLiteral("IDICONTA")).toInt();
}

// Check, question and write share one try. A refusal or a "no" returns without searching, as
// nothing changed; after a database error the grid is read again.
void TFrameContas::conciliar()
{
    const int id = selecionada();
    if (id == 0)
        return;
    try {
        if (caixa::Recusa r = caixa::confere_conciliacao(DM->Database, id)) {
            ui::mensagem(r.mensagem, QStringLiteral("ATENÇÃO"), ui::Icon::Error);
            return;
        }
        if (!ui::pergunta(QStringLiteral("Confirma a conciliação do lançamento?")))
            return;
        caixa::concilia(DM->Database, id);
    } catch (const db::Error& e) {
        falha(e);
    }
    pesquisar();
}

// Runs in two stages, check and then reversal, each inside com_desfazer so that a renegotiation
// met at either point gets the same offer to undo it. The right is tested here as well,
// independently of the button's state.
void TFrameContas::estornar()
{
    const int id = selecionada();
    if (id == 0 || negado(direitos::FIN_MOV_EST))
        return;
    try {
        // a balance a renegotiation holds: its refusal offers the renegotiation's undo, then the
        // movement is checked again
        bool recusado = false;
        // There are two ways to stop: com_desfazer returns false, or the check refuses, which only
        // the captured flag can report. Both search again before leaving, since a renegotiation
        // may have been undone by then.
        if (!reparcelamentos::com_desfazer([&] {
                if (caixa::Recusa r = caixa::confere_estorno(DM->Database, id)) {
                    ui::mensagem(r.mensagem, QStringLiteral("ATENÇÃO"), ui::Icon::Error);
                    recusado = true;
                }
            })
            || recusado) {
            pesquisar();
            return;
        }
        // The question is composed for this movement by pergunta_estorno, which reads the
        // database, so it has to stay inside the try.
        if (ui::show({caixa::pergunta_estorno(DM->Database, id), QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
            return;
        if (!reparcelamentos::com_desfazer([&] { caixa::estorna(DM->Database, id); })) {
            pesquisar();
            return;
        }
    } catch (const db::Error& e) {
        falha(e);
        pesquisar();
        return;
    }
    pesquisar();
    // Reached only when the reversal went through; every other path has returned. The grid is
    // already up to date when the message appears.
    ui::mensagem(QStringLiteral("Lançamento estornado com sucesso!"), QStringLiteral("Sucesso"), ui::Icon::Information);
}

// Same sequence as conciliar, with the right tested first. After a failed deletion the list is
// still read again, so it shows what the database holds.
void TFrameContas::excluir()
{
    const int id = selecionada();
    if (id == 0 || negado(direitos::FIN_MOV_DEL))
        return;
    try {
        if (caixa::Recusa r = caixa::confere_exclusao(DM->Database, id)) {
            ui::mensagem(r.mensagem, QStringLiteral("ATENÇÃO"), ui::Icon::Error);
            return;
        }
        if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?"), QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) !=
            ui::Answer::Yes)
            return;
        caixa::exclui(DM->Database, id);
    } catch (const db::Error& e) {
        falha(e);
    }
    pesquisar();
}

// Writes what the grid holds, without reading the database: visible columns only, and the rows of
// the last search.
void TFrameContas::exportar()
{
    if (negado(direitos::FIN_MOV_EXP))
        return;
    QString arquivo = ui::arquivoSalvar(this, QStringLiteral("Movimentação de Conta"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return;
    arquivo = sheet::withExtension(arquivo, QStringLiteral(".xlsx"));
    std::vector<sheet::Column> cols;
    std::vector<int> campos;
    for (int c : grade_->camposVisiveis()) {
        if (grade_->colunas()[size_t(c)].titulo.isEmpty())
            continue; // the icons
        // campos and cols grow together, one entry each per column. valores relies on this: the
        // n-th cell of a row must belong to the n-th heading.
        campos.push_back(c);
        cols.push_back({grade_->titulo(c), grade_->colunas()[size_t(c)].dinheiro ? QStringLiteral("#,##0.00") : QString()});
    }
    // Called with a row index while the sheet is written. It refers to local variables, so it must
    // not outlive this function. Row keys are in capitals, hence toUpper.
    const auto valores = [&](qint64 i) {
        QVariantList l;
        for (int c : campos)
            l << grade_->linha(int(i)).value(grade_->colunas()[size_t(c)].campo.toUpper());
        return l;
    };
    ui::informaPlanilha(sheet::writeXlsx(arquivo, cols, grade_->linhas(), valores));
}

// Imports bank statements into the chosen account. All messages about the outcome wait until
// reading, matching and writing have finished; an error in any of them ends the import there.
void TFrameContas::importarOfx()
{
    const int id = conta();
    if (id == 0 || negado(direitos::FIN_MOV_EXP))
        return;
    const QString arquivo = ui::arquivoEscolher(this, QStringLiteral("Arquivos OFX (*.ofx)"));
    if (arquivo.isEmpty())
        return;
    ofx::ResultadoImportacao r;
    std::pair<QDate, QDate> periodo;
    QStringList deixadas;
    try {
        const std::vector<ofx::Extrato> extratos = ofx::le_arquivo(arquivo);
        // a file may hold several accounts' statements: only the chosen account's are booked here
        std::vector<ofx::Extrato> daConta = ofx::extratos_da_conta(DM->Database, id, extratos, &deixadas);
        // No statement matches the account. With two or more in the file the import is refused, as
        // nothing tells which one was meant; with a single one the user may insist.
        if (daConta.empty()) {
            // a statement of another account would be booked and reconciled here without a word
            if (extratos.size() > 1) {
                ui::erro(QStringLiteral("Nenhum dos extratos do arquivo (contas %1) é da conta escolhida (%2). Nada foi importado.")
                             .arg(deixadas.join(QStringLiteral(", ")), conta_->currentText()));
                return;
            }
            if (!ui::pergunta(QStringLiteral("A conta do extrato (%1) é diferente da conta escolhida (%2).\n"
                                             "Deseja importar o extrato nesta conta mesmo assim?")
                                  .arg(extratos.front().conta.trimmed(), conta_->currentText()),
                              QStringLiteral("ATENÇÃO")))
                return;
            // The user insisted, so the statement counts as this account's. deixadas is cleared,
            // or the final message would list it as not imported.
            daConta = extratos;
            deixadas.clear();
        }
        // Receives only the statements kept above; the result tells new movements from those the
        // account already had.
        r = caixa::importa_extratos(DM->Database, id, daConta, usuario_login());
        periodo = ofx::periodo_extratos(daConta);
    } catch (const ofx::Erro& e) {
        ui::erro(e.mensagem());
        return;
    } catch (const db::Error& e) {
        falha(e);
        return;
    }
    // The period moves to the dates of the statements so that the search below shows what came in.
    // When they give no valid start, the user's own period stays.
    if (periodo.first.isValid())
        setPeriodo(periodo.first, periodo.second);
    pesquisar();
    QString texto = QStringLiteral("Importação concluída.\nLançamentos importados: %1\nJá existentes na conta: %2").arg(r.importados).arg(r.ignorados);
    if (!deixadas.isEmpty())
        texto += QStringLiteral("\nExtratos de outras contas não importados: %1").arg(deixadas.join(QStringLiteral(", ")));
    ui::mensagem(texto, QStringLiteral("Importação de Extrato"), ui::Icon::Information);
}

// The account is fixed before the dialog opens, so the movement lands in the book on screen and
// not in the default account. The search runs after a cancelled dialog too, which costs a read but
// needs no result from it.
void TFrameContas::lancamento(caixa::Lancamento::Tipo tipo)
{
    if (conta() == 0)
        return;
    if (tipo == caixa::Lancamento::Entrada) {
        TCadIConta2Form f(this);
        f.fixaConta(conta());
        ui::execDialog(f);
    } else {
        TCadIContaForm f(this);
        f.fixaConta(conta());
        ui::execDialog(f);
    }
    pesquisar();
}
