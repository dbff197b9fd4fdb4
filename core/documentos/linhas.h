#pragma once

#include "platform/money/Decimal.h"
#include "platform/money/Entrada.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The item-line rules every document editor builds on (sales orders, service orders, pre-sales,
// quotes, purchases ...), widget-free and written once. A document states where it differs as
// data (which price rule, which merge key, which stock rule), never as a branch in here.
namespace documentos {

using money::Decimal;

// The names a line's discount is refused under: the captions of the entry row that typed it.
struct RotulosDesconto
{
    QString percentual = QStringLiteral("% Desc.");
    QString valor = QStringLiteral("R$ Desc.");
};

// One line of a document, products and services alike, in exact decimals.
struct Linha
{
    QVariant id;                 // the stored row's id; invalid for a line not saved yet
    QString codigo;              // NPROD / NSERV / NSERVICO
    QString descricao, obs;
    Decimal qtde, valor;         // quantity and unit price
    Decimal descp, descv;        // line discount: percentage of qtde × valor, and its amount
    Decimal total;               // qtde × valor − descv
    Decimal precocompra, precocusto; // the product's prices when the line was added
    std::optional<Decimal> precovenda; // its price in the document's table; none when no table matched
    Decimal ipi, icmsst;         // carried in by imports, typed on purchases
    bool servico = false;        // a service line (no stock, no unit conversion)
    // A line of an NF-e: its total is the invoice's vProd, which the layout lets differ from
    // quantity × price by a cent of rounding, and its discount is counted in the document's total
    // discount. Set by the imports and by reading a stored line whose total is its gross value.
    bool da_nota = false;
    // A purchase's line of an NF-e: its vProd and the quantity and price it goes with. While the
    // line keeps both, its total is vProd, however far from quantity × price.
    struct BaseNota
    {
        Decimal qtde, valor, total;
    };
    std::optional<BaseNota> base_nota;
    // Kept without a quantity (its column empty, its zero price and total too): a line that
    // takes nothing and never leaves stock, as a refused lot-controlled product.
    bool sem_qtde = false;
    // Purchases: the purchase unit (un, qtde, valor) and the stock unit (unent, qtdeent,
    // valorunent) tied by the factor; the charges spread onto the line and the cost they make.
    QString codforne, un, unent;
    std::optional<Decimal> fator; // FATCONVERSAO; empty or 0: none
    Decimal qtdeent, valorunent;
    Decimal frete, seguro, outros, ii;
    Decimal custototal, custoun;
    // Consignments: the quantities returned and sold, empty until the return is entered.
    std::optional<Decimal> qtdedev, qtdevend;
    // Quotes: "Total Final" (VIPI: the gross value with IPI and ICMS ST) and TOTALICMSST.
    std::optional<Decimal> totalfinal, totalicmsst;
    QVariantMap extras;          // the document's own text columns, upper-case names; nothing computed

    Decimal bruto() const { return qtde * valor; }
    bool com_fator() const { return fator && !fator->zero(); }
};

// A stored number (a double column; null or no number: 0) as the decimal it stands for,
// and back: the one conversion between a document's values and its columns. A double that is
// no finite number (NaN, an infinity) is refused with NaoFinito: it would be stored as it is and
// count as 0.
struct NaoFinito : std::domain_error
{
    NaoFinito();
};
Decimal decimal(const QVariant& v);
QVariant coluna(const Decimal& d);
QVariant coluna(const std::optional<Decimal>& d); // empty: null

// ---- price tables (R1, R2)

// The price-table names a document offers: 1, 2 or 3 of `nomes` (EST_TAB01..03 or
// SERV_TAB01..03), as the settings' count says.
QStringList tabelas_oferecidas(int quantas, const std::array<QString, 3>& nomes);

// How a document's table name picks the price column.
enum class RegraTabela {
    PrimeiraIgual, // 01, 02, 03 in order, the first equal name; none equal: no price (sales order)
    SegundaTerceiraOuPrimeira, // 02, else 03, else 01 whatever the name (service order)
};
// The price column 1..3 for the document's table; nothing when the rule finds none.
std::optional<int> coluna_preco(const std::array<QString, 3>& nomes, const QString& tabela, RegraTabela regra);
// The price of that column, rounded to the product prices' decimals (halves away from zero).
std::optional<Decimal> preco_tabela(const std::array<Decimal, 3>& precos, const std::array<QString, 3>& nomes,
                                    const QString& tabela, RegraTabela regra, int casas);

// ---- the entry row (R3 and the line discount)

using money::Entrada;
using money::CampoEntrada;
// When the quantity or the unit price changes, the discount either keeps its amount (the sales
// order's entry row) or follows its percentage (the product picker's panel).
enum class RegraDescontoQtde { MantemValor, SeguePercentual };
void qtde_ou_valor_digitado(Entrada& e, RegraDescontoQtde regra);
// A percentage above 100 becomes 100; the amount follows.
void percentual_digitado(Entrada& e);
// The percentage follows the amount; over a gross value of 0 it is 0 and the amount is dropped;
// an amount above the gross value is cut to it.
void desconto_digitado(Entrada& e);
void limpa(Entrada& e); // quantity 1, everything else 0
// After a keystroke in the entry row: a product line's discount keeps its amount when the
// quantity or price changes; a service line has no discount, its total is quantity × price.
void entrada_digitada(CampoEntrada c, Entrada& e);
void entrada_servico_digitada(CampoEntrada c, Entrada& e);

// ---- "qtde * cod" (R5)

struct QtdeCodigo
{
    Decimal qtde = 1;
    QString codigo;
};
// "2,5*789..." gives 2.5 and the trimmed code; a text without "*" is quantity 1 and the whole
// (trimmed) text. A quantity that is no number gives nothing and `erro` says why.
std::optional<QtdeCodigo> le_qtde_codigo(const QString& texto, QString* erro = nullptr);

// R7: codes typed into a grid cannot hold a quote.
bool codigo_aceito(const QString& codigo);
// R4: the description a service-order line gets instead of a lot-controlled product.
QString descricao_lote_recusado();
// R6: the question of the removal buttons that remove without a quantity.
QString pergunta_retirada();
QString titulo_retirada();

// ---- stock and reserve

struct Estoque
{
    Decimal qtdedisp;  // stock on hand
    Decimal saldo;     // on hand less what open orders reserve (equal without reservations)
};
struct RegraEstoque
{
    bool confere = false;        // the document refuses more than the stock on hand
    bool reserva = false;        // and asks before going into what open orders reserve
    bool linha_em_branco = true; // the messages leave an empty line after the description
};
struct Verificacao
{
    enum Tipo { Ok, Recusa, Pergunta } tipo = Ok;
    QString mensagem; // the refusal's box (title "ATENÇÃO") or the Yes/No question
};
// Quantities are typed and shown with three decimals, while stock kept from lines of ten may sit
// a hair below what it shows (22,9999999999 for 23): stock and lot checks compare at the three.
constexpr int casas_qtde_conferida = 3;
bool qtde_excede(const Decimal& q, const Decimal& limite);
bool mesma_qtde(const Decimal& a, const Decimal& b);
// Q is the quantity the line will hold (the typed one plus the merged line's).
Verificacao verifica_estoque(const QString& descricao, const Decimal& q, const Estoque& e, const RegraEstoque& r);

// ---- merge, removal, repricing

// Which line a new one merges into: the first of the same code with the same remark and unit
// price ("Incluir" of the sales order), the first of the same code and remark at any price
// ("Incluir" of the quote and the consignment), the first of the same code (barcode scan,
// picker, services), or none (lines made from measures).
enum class Juncao { CodigoObsValor, CodigoObs, Codigo, Nenhuma };
int linha_para_juntar(const std::vector<Linha>& linhas, const Linha& nova, Juncao juncao);

// What a merge or a partial removal does with the line's discount: its percentage stays and the
// amount follows the quantity (sales, service orders, pre-sales), or it is dropped and the line
// is worth quantity × price (quotes, consignments).
enum class DescontoJuncao { MantemPercentual, Descarta };
// What repricing does with it: its percentage stays and the amount follows, or (quotes) DESCV
// becomes the discount of one unit and the total (price − DESCV) × quantity.
enum class DescontoRepreco { MantemPercentual, PorUnidade };

// The line's quantity grows by `qtde` and its discount follows `regra`, so that
// total = qtde × valor − descv holds. Returns the change of the line's total.
Decimal junta(Linha& l, const Decimal& qtde, DescontoJuncao regra = DescontoJuncao::MantemPercentual);
// Takes `qtde` off line i: the whole line when qtde >= its quantity, else part of it with the
// discount as `regra` says; 0 or less takes nothing. Returns the change of the lines' total
// (negative or 0).
Decimal retira(std::vector<Linha>& linhas, int i, const Decimal& qtde,
               DescontoJuncao regra = DescontoJuncao::MantemPercentual);
// Every line whose price `preco` gives takes it (and as PRECOVENDA), its discount as `regra`
// says. Lines without a price keep their values. Returns the new sum of all the line totals.
Decimal repreca(std::vector<Linha>& linhas, const std::function<std::optional<Decimal>(const Linha&)>& preco,
                DescontoRepreco regra = DescontoRepreco::MantemPercentual);
// A new line's total from its quantity, price and discount amount.
void calcula(Linha& l);
// Every line's total as the entry row makes it, whatever total the line carries: quantity ×
// price less the discount amount, or (services, purchases) quantity × price. An NF-e's line keeps
// a total within a cent of quantity × price; a purchase's NF-e line its vProd while it keeps its
// `base_nota`. A save stores these; a product beyond the exact type
// is left for the check to refuse.
enum class TotalLinha { ComDesconto, SemDesconto };
void refaz_totais(std::vector<Linha>& linhas, TotalLinha regra = TotalLinha::ComDesconto);
// Whether a stored total is an NF-e's value (within a cent of quantity × price).
bool total_da_nota(const Linha& l);
Decimal soma(const std::vector<Linha>& linhas);

// ---- unit conversion, cost and spreading (purchases)

// The stock-unit quantity and price from the line's factor (none: the purchase unit's); over 0
// stock units the unit price stays as it was.
void conversao(Linha& l);
// CUSTOTOTAL (total and every charge) and CUSTOUN per stock unit; over 0 stock units the unit
// cost stays as it was.
void custo(Linha& l);
// A header charge spread over the lines by their totals, shares unrounded so they add back up
// to `valor`; each line's cost follows. Nothing over a base of 0.
void rateia(std::vector<Linha>& linhas, Decimal Linha::*encargo, const Decimal& valor, const Decimal& base);

// What adding a line did.
struct Inclusao
{
    enum Situacao { Nada, Recusado, Desistiu, Incluida, Somada } situacao = Nada;
    int linha = -1;     // the line added or merged into
    Decimal variacao;   // the change of the lines' total
    QString mensagem;   // the refusal's text
};
// The common add of every entry path: a line with a negative quantity or price or a discount
// out of bounds is refused (confere_linha's text); the merge line by `juncao`, the stock rule
// with Q = the typed quantity plus the merged line's, then the merge or a new line (which must
// carry its total). `confirma` answers the reserve question; without it the answer is No.
Inclusao inclui(std::vector<Linha>& linhas, const Linha& nova, Juncao juncao, const std::optional<Estoque>& estoque,
                const RegraEstoque& regra, const std::function<bool(const QString&)>& confirma,
                DescontoJuncao desconto = DescontoJuncao::MantemPercentual, const RotulosDesconto& rotulos = {});

} // namespace documentos
