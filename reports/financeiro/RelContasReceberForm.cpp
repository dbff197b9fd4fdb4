/*
 * Lays out and prints the listing of accounts receivable or payable, on a portrait page with two
 * lines a row or a landscape page with one. The nested Layout places the columns and the footer
 * totals once, at construction, and the outer class later finds those elements by name to set
 * texts, hide amounts or swap given totals for summed ones. Element names are therefore shared
 * between the constructor and the methods. Columns are hidden first, then totals are summed, then
 * the report is generated or the layout handed over.
 */
#include "reports/financeiro/RelContasReceberForm.h"

#include "platform/report/Format.h"
#include "reports/financeiro/listagem_contas_receber.h"

namespace {

const QString kMoeda = QStringLiteral("R$ #,##0.00");
const QString kData = QStringLiteral("dd/mm/yyyy");
// Used for the footer labels, for the sums that replace them and by total(), so given and summed
// totals print alike.
const QString kTotal = QStringLiteral("R$ ##,###,##0.00");

TRelBaseForm::Opcoes opcoes(TRelContasReceberForm::Modelo m)
{
    TRelBaseForm::Opcoes o;
    const bool retrato = m == TRelContasReceberForm::Modelo::Retrato;
    o.nomeTitulo = retrato ? QStringLiteral("QRTitRep1") : QStringLiteral("QRTitRep2");
    o.paisagem = !retrato;
    o.paginas = true;
    return o;
}

// What differs between the receivables and the payables listing.
struct Textos
{
    // textos fills these by position, so a new or moved field has to be matched in both of its
    // lists.
    QString nome, id, pessoa, campoPessoa, dataPag, dataPagCurta, valorPag, totalPag;
};

Textos textos(TRelContasReceberForm::Lado l)
{
    if (l == TRelContasReceberForm::Lado::Pagar)
        return {QStringLiteral("Relatório de Contas à Pagar"), QStringLiteral("IDCONTAPAG"), QStringLiteral("Fornecedor / Funcionário"),
                QStringLiteral("FORNECEDOR"), QStringLiteral("Data de Pagamento"), QStringLiteral("Pagamento"),
                QStringLiteral("Valor Pago"), QStringLiteral("Total Pago:")};
    return {QStringLiteral("Relatório de Contas à Receber"), QStringLiteral("IDCONTAREC"), QStringLiteral("Nome do Cliente"),
            QStringLiteral("CLIENTE"), QStringLiteral("Data de Recebimento"), QStringLiteral("Recebimento"),
            QStringLiteral("Valor Recebido"), QStringLiteral("Total Recebido:")};
}

} // namespace

class TRelContasReceberForm::Layout : public TRelBaseForm
{
public:
    // The suffix n, "1" for portrait and "2" for landscape, goes into the names of the filter line
    // and the totals; it is kept in numero so that the outer class can build the same names again.
    Layout(Modelo m, Lado lado, const CabecalhoRel& c) : TRelBaseForm(opcoes(m), c), t(textos(lado))
    {
        const bool retrato = m == Modelo::Retrato;
        const QString n = retrato ? QStringLiteral("1") : QStringLiteral("2");
        setName(t.nome);
        QFont fonte = font();
        fonte.setPointSizeF(7.5);
        setFont(fonte);
        // the filter line below the title's foot, as the other listings lay it
        title().label({0, 27, 0, 0}, QString()).center().name(QStringLiteral("QRTitRep%1Sub").arg(n));
        title().height(32);
        if (retrato) {
            // two lines a row: who and what over status, dates and amounts
            coluna(QStringLiteral("Emp"), QStringLiteral("EMPRESA"), 8);
            coluna(QStringLiteral("Código"), t.id, 14);
            coluna(QStringLiteral("Descrição da Conta"), QStringLiteral("NOMECONTA"), 56);
            coluna(t.pessoa, t.campoPessoa, 58);
            coluna(QStringLiteral("Plano de Conta"), QStringLiteral("GRUPO"), 46);
            // The second line starts at 4.5, half the detail height of 9 set below, so both lines
            // of a row get the same space.
            const qreal y = 4.5;
            struct Segunda
            {
                QString titulo;
                const char* campo;
                qreal x, largura;
                // Only a reference is kept, so it must be bound to a string that outlives the
                // loop, as nada, kData and kMoeda do; a temporary mask would be a risk here.
                const QString& mascara;
                bool direita;
            };
            // Each x leaves a small gap after the field before it: "Situação" ends at 8 + 19 = 27
            // and the next starts at 27.5, while the payment date ends at 90.5 + 34 = 124.5 and
            // the value starts at 126. Widening one field means moving those after it.
            const QString nada;
            // wide enough for "Data de Recebimento" whole
            for (const Segunda& s : {Segunda{QStringLiteral("Situação"), "SITUACAO", 8, 19, nada, false},
                                     Segunda{QStringLiteral("Data de Cadastro"), "DATACAD", 27.5, 31, kData, false},
                                     Segunda{QStringLiteral("Data de Vencimento"), "DATAVENCTO", 59, 31, kData, false},
                                     Segunda{t.dataPag, "DATAPAG", 90.5, 34, kData, false},
                                     Segunda{QStringLiteral("Valor da Conta"), "VALOR", 126, 29, kMoeda, true},
                                     Segunda{t.valorPag, "VALORPAG", 156, 29.5, kMoeda, true}}) {
                // The names are the prefix plus the database field, such as cab_VALOR and
                // qr_VALOR; ocultaValor and ocultaRecebido look them up in the portrait model.
                auto& cab = columnHeader().label({s.x, y, s.largura, 0}, s.titulo).name(QStringLiteral("cab_") + s.campo);
                auto& campo = detail().field({s.x, y, s.largura, 0}, QString::fromLatin1(s.campo), s.mascara).name(QStringLiteral("qr_") + s.campo);
                if (s.direita) {
                    cab.right();
                    campo.right();
                }
            }
            // The header's first element is moved to 9.3, under the second line of titles, and the
            // band is made 9.8 high to hold it.
            columnHeader().elements().front().rect({0, 9.3, contentWidth(), 0});
            columnHeader().height(9.8);
            detail().height(9);
        } else {
            coluna(QStringLiteral("Emp"), QStringLiteral("EMPRESA"), 8);
            coluna(QStringLiteral("Código"), t.id, 13);
            coluna(QStringLiteral("Descrição da Conta"), QStringLiteral("NOMECONTA"), 46);
            coluna(t.pessoa, t.campoPessoa, 46);
            coluna(QStringLiteral("Plano de Conta"), QStringLiteral("GRUPO"), 36);
            coluna(QStringLiteral("Cadastro"), QStringLiteral("DATACAD"), 16, kData);
            coluna(QStringLiteral("Vencimento"), QStringLiteral("DATAVENCTO"), 19, kData);
            coluna(t.dataPagCurta, QStringLiteral("DATAPAG"), 21, kData);
            coluna(QStringLiteral("Situação"), QStringLiteral("SITUACAO"), 15);
            // The heading doubles as the key by which ocultaValor hides this column in landscape,
            // so the two texts must stay equal.
            coluna(QStringLiteral("Valor da Conta"), QStringLiteral("VALOR"), 24, kMoeda).field.right();
            coluna(t.valorPag, QStringLiteral("VALORPAG"), 24, kMoeda).field.right();
        }
        detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white);
        // Positions are counted back from the right edge so that they fit either page width. The
        // four boxes run from -124 to -94, -93 to -63, -62 to -32 and -31 to 0, which leaves a gap
        // of 1 between neighbours.
        const qreal largura = contentWidth();
        // the two totals side by side at the right, clear of each other on a portrait page too
        rodape().label({largura - 124, yTotais, 30, 0}, QStringLiteral("Valor Total:")).right().name(QStringLiteral("lb_valortotal"));
        rodape().label({largura - 93, yTotais, 30, 0}, QString()).right().mask(kTotal).name(QStringLiteral("QRTot1Rep") + n);
        rodape().label({largura - 62, yTotais, 30, 0}, t.totalPag).right().name(QStringLiteral("lb_totalrecebido"));
        rodape().label({largura - 31, yTotais, 31, 0}, QString()).right().mask(kTotal).name(QStringLiteral("QRTot2Rep") + n);
        numero = n;
    }
    Textos t;
    QString numero;
};

TRelContasReceberForm::TRelContasReceberForm(Modelo m, const CabecalhoRel& c) : TRelContasReceberForm(m, Lado::Receber, c) {}

TRelContasReceberForm::TRelContasReceberForm(Modelo m, Lado lado, const CabecalhoRel& c)
    : l_(std::make_unique<Layout>(m, lado, c)), modelo_(m)
{
}

// Defined here because destroying the unique_ptr needs the complete Layout, which the header only
// declares.
TRelContasReceberForm::~TRelContasReceberForm() = default;

void TRelContasReceberForm::setTitulo(const QString& titulo) { l_->setTitulo(titulo); }

void TRelContasReceberForm::setSubtitulo(const QString& sub) { l_->item(QStringLiteral("QRTitRep%1Sub").arg(l_->numero)).text(sub); }

void TRelContasReceberForm::setTotais(const QString& valor, const QString& recebido)
{
    l_->item(QStringLiteral("QRTot1Rep") + l_->numero).text(valor);
    l_->item(QStringLiteral("QRTot2Rep") + l_->numero).text(recebido);
}

// Landscape hides the whole column by its heading; portrait has no such column for the second
// line, so its title and field are hidden one by one. The footer caption and total go in both
// models.
void TRelContasReceberForm::ocultaValor()
{
    if (modelo_ == Modelo::Paisagem)
        l_->ocultaColuna(QStringLiteral("Valor da Conta"));
    else
        for (const char* n : {"cab_VALOR", "qr_VALOR"})
            l_->item(QString::fromLatin1(n)).visible(false);
    l_->item(QStringLiteral("lb_valortotal")).visible(false);
    l_->item(QStringLiteral("QRTot1Rep") + l_->numero).visible(false);
}

void TRelContasReceberForm::ocultaRecebido()
{
    // The heading differs between receivables and payables, so it is taken from the texts the
    // layout was built with.
    if (modelo_ == Modelo::Paisagem)
        l_->ocultaColuna(l_->t.valorPag);
    else
        for (const char* n : {"cab_VALORPAG", "qr_VALORPAG"})
            l_->item(QString::fromLatin1(n)).visible(false);
    l_->item(QStringLiteral("lb_totalrecebido")).visible(false);
    l_->item(QStringLiteral("QRTot2Rep") + l_->numero).visible(false);
}

// Puts a sum over the rows in the exact place of each given total and hides the label. The sum
// copies the label's visibility, so ocultaValor and ocultaRecebido must come first: called later,
// they would hide only the label, and the sum would still print.
void TRelContasReceberForm::somaTotais()
{
    for (const auto& [rotulo, campo] : {std::pair{QStringLiteral("QRTot1Rep"), QStringLiteral("VALOR")},
                                        std::pair{QStringLiteral("QRTot2Rep"), QStringLiteral("VALORPAG")}}) {
        report::Element& e = l_->item(rotulo + l_->numero);
        // Read before the next line hides the label, or both sums would come out hidden.
        const bool impresso = e.visible();
        e.visible(false);
        l_->rodape().sum(e.rect(), campo, kTotal).right().name(rotulo + l_->numero + QStringLiteral("Soma")).visible(impresso);
    }
}

// Leaves l_ null, and the other non-static methods dereference it, so nothing but destruction may
// follow.
std::unique_ptr<TRelBaseForm> TRelContasReceberForm::solta() { return std::move(l_); }

report::Document TRelContasReceberForm::gera(db::Query& q) { return l_->gera(q); }

report::Document TRelContasReceberForm::gera(const QStringList& colunas, std::vector<QVariantList> linhas)
{
    return l_->gera(colunas, std::move(linhas));
}

TRelBaseForm& TRelContasReceberForm::layout() { return *l_; }

QString TRelContasReceberForm::total(double soma) { return report::formatNumber(soma, kTotal); }

// The totals come from the caller and are not compared with the rows. The constructor used here
// takes no side and so gives the receivables layout; the rows need IDCONTAREC and CLIENTE.
report::Document listagem_contas_receber(bool retrato, const QString& titulo, double valor, double recebido,
                                         const QStringList& colunas, std::vector<QVariantList> linhas)
{
    TRelContasReceberForm rel(retrato ? TRelContasReceberForm::Modelo::Retrato : TRelContasReceberForm::Modelo::Paisagem);
    rel.setTitulo(titulo);
    rel.setSubtitulo(QString());
    rel.setTotais(TRelContasReceberForm::total(valor), TRelContasReceberForm::total(recebido));
    return rel.gera(colunas, std::move(linhas));
}
