/*
 * Lists the received cheques on top of ui::ListaFrame, whose filters and grid it sets up with the
 * columns and the choices from cheques. filtro() gathers what the user set; confereFiltros and
 * consulta both pass it to cheques::sql_cheques, one to learn of a refusal, the other to get the
 * SQL. corLinha colours a row by its status and due date. The button, a double click and edita
 * lead to historico, which opens the cheque's dialog and then searches again.
 */
#include "finance/cheques/FrameCheques.h"

#include "core/DM.h"
#include "core/programa.h"
#include "finance/cheques/CadChequeForm.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The dates and the code sort as expressions: walking one of their indexes in order would read
// every receivable of the company to find the few cheques a search keeps.
std::vector<ui::Coluna> colunas()
{
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter, dir = Qt::AlignRight | Qt::AlignVCenter;
    // The sort expressions use the aliases cr and h of the select in cheques::sql_cheques, so
    // those aliases cannot change there alone.
    return {{QStringLiteral("IDCONTAREC"), QStringLiteral("Cód."), 60, dir, QStringLiteral("cr.idcontarec + 0")},
            {QStringLiteral("DATACAD"), QStringLiteral("Emissão"), 80, esq, QStringLiteral("cr.datacad + 0")},
            {QStringLiteral("CH_NUMERO"), QStringLiteral("Número do Cheque"), 125, esq, QStringLiteral("cr.ch_numero")},
            {QStringLiteral("CH_BANCO"), QStringLiteral("Banco"), 120, esq, QStringLiteral("cr.ch_banco")},
            {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 70, esq, QStringLiteral("cr.idcliente")},
            {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 230, esq, QStringLiteral("cr.cliente")},
            {QStringLiteral("SITUACAO"), QStringLiteral("Status da Conta"), 110, esq, QStringLiteral("cr.situacao")},
            {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 80, esq, QStringLiteral("cr.datavencto + 0")},
            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, dir, QStringLiteral("cr.valor"), true},
            {QStringLiteral("DATAPAG"), QStringLiteral("Data de Baixa"), 95, esq, QStringLiteral("cr.datapag + 0")},
            {QStringLiteral("HIST_DATA"), QStringLiteral("Data Ultimo Hist."), 120, esq, QStringLiteral("h.data")},
            {QStringLiteral("HIST_STATUS"), QStringLiteral("Status Ultimo Hist."), 140, esq, QStringLiteral("h.status")}};
}
// Position of DATAVENCTO in colunas(), counted from 0; it must follow when a column is added or
// removed before it.
constexpr int kVencimento = 7;

const QColor kRoxo(128, 0, 128), kVermelho(Qt::red), kVerde(0, 128, 0), kPreto(Qt::black), kOliva(128, 128, 0);

QLabel* legenda(QWidget* pai, const QString& texto, const QColor& cor)
{
    auto* l = new QLabel(QStringLiteral("■ ") + texto, pai);
    l->setStyleSheet(QStringLiteral("color: %1").arg(cor.name()));
    return l;
}

} // namespace

TFrameCheques::TFrameCheques(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameCheques"));
    setTabela(QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"));
    setCampoDescricao(QStringLiteral("CLIENTE"));
    // The filter comes back as positions in these lists, and sql_cheques branches on the numbers:
    // criterion 2 is the cheque number, date type 2 the due date. Reordering a list therefore
    // means changing the branches too.
    setCriterios(cheques::modos());
    setSituacoes(cheques::situacoes(), 1, QStringLiteral("por Status da Conta"));
    setPeriodo(cheques::tipos_data());
    setTotais({{QStringLiteral("VALOR"), QStringLiteral("Total")}});
    grade_->setOrdem(kVencimento);
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("CHEQUESREC"));
    cadastrar_->hide();
    alterar_->hide();
    excluir_->hide();
    inativos_->hide();

    historico_ = ui::botao(this, QStringLiteral("bt_historico"), QStringLiteral("Histórico do Cheque"));
    // Both inserts go before the layout's last item: the button takes that item's place and moves
    // it on, and the note then lands between the two.
    topo()->insertWidget(topo()->count() - 1, historico_);
    auto* nota = new QLabel(QStringLiteral("* Para cadastrar, alterar, excluir ou dar baixa\nno cheque vá até o menu de contas a receber."),
                            this);
    nota->setObjectName(QStringLiteral("lb_nota"));
    topo()->insertWidget(topo()->count() - 1, nota);
    connect(historico_, &QPushButton::clicked, this, &TFrameCheques::historico);
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this] { historico(); });

    rodape()->insertWidget(0, legenda(this, QStringLiteral("Conta a Vencer (0 a 2 dias)"), kRoxo));
    rodape()->insertWidget(1, legenda(this, QStringLiteral("Conta Vencida"), kVermelho));
    rodape()->insertWidget(2, legenda(this, QStringLiteral("Conta a Receber"), kPreto));
    rodape()->insertWidget(3, legenda(this, QStringLiteral("Conta Recebida"), kVerde));
    rodape()->insertWidget(4, legenda(this, QStringLiteral("Cancelada"), kOliva));
}

void TFrameCheques::preparaLayout() { pesquisar(); }

// Read from the controls at each call and not stored, so a check and a query agree only while the
// controls stay unchanged between them.
cheques::Filtro TFrameCheques::filtro() const
{
    cheques::Filtro f;
    f.empresa = DM->empresa();
    f.modo = criterio();
    f.texto = textoPesquisa();
    f.situacao = situacao();
    const Periodo p = periodo();
    f.tipoData = p.tipo;
    f.inicio = p.inicio;
    f.fim = p.fim;
    return f;
}

bool TFrameCheques::confereFiltros()
{
    if (!ui::ListaFrame::confereFiltros())
        return false;
    QString sql;
    QVariantHash p;
    // The statement built here is thrown away; only the refusal counts, as for "12a" under "por
    // Cód.". Building it also reads the company's cheque kinds from the database.
    if (const auto recusa = cheques::sql_cheques(DM->Database, filtro(), sql, p)) {
        ui::aviso(*recusa);
        return false;
    }
    return true;
}

// The arguments are ignored because filtro() reads the controls itself. A refusal is dropped here
// and would leave c.sql empty, so the filter must have passed confereFiltros before.
db::Consulta TFrameCheques::consulta(int, const QString&)
{
    db::Consulta c;
    cheques::sql_cheques(DM->Database, filtro(), c.sql, c.parametros);
    return c;
}

QColor TFrameCheques::corLinha(const QVariantMap& l) const
{
    switch (cheques::cor(l.value(QStringLiteral("SITUACAO")).toString(), l.value(QStringLiteral("DATAVENCTO")).toDate(),
                         QDate::currentDate())) {
    case cheques::Cor::AVencer: return kRoxo;
    case cheques::Cor::Vencida: return kVermelho;
    case cheques::Cor::Recebida: return kVerde;
    case cheques::Cor::AReceber: return kPreto;
    // Ends in the invalid QColor returned below, which names no colour.
    case cheques::Cor::Padrao: break;
    }
    return {};
}

// The id is not needed: historico works on the current row.
void TFrameCheques::edita(const QVariant&) { historico(); }

void TFrameCheques::historico()
{
    const int i = linhaAtual();
    if (i < 0 || linhas() == 0)
        return;
    // The id is kept rather than the row number, since the new search may put the cheque on
    // another row or leave it out.
    const QVariant id = linha(i).value(QStringLiteral("IDCONTAREC"));
    {
        // The block destroys the dialog before the list is searched again.
        TCadChequeForm f(id.toInt(), this);
        ui::execDialog(f);
    }
    // the new latest events show at once
    pesquisar();
    localiza(id);
}
