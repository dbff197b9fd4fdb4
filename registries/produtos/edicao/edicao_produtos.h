#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

// Rules of the bulk product update (no widgets): the listed products, the grid's columns and
// the texts its cells show and read, the price and margin arithmetic, and the run that rewrites
// the listed products and turns the changed stock quantities into one stock adjustment.

namespace db { class Database; }

// The grid's columns, 0 being the row number.
namespace col_edicao {
enum : int {
    Numero, Codigo, Referencia, Descricao, Grupo, Ncm, Cest, PrecoCompra, PrecoCusto,
    // table 1; tables 2 and 3 follow four columns apart
    Margem1, Preco1, NovaMargem1, NovoPreco1,
    Marca = 21, Cst, FatConversao, QtdeMin, QtdeDisp, NovaQtde,
    Total
};
constexpr int margem(int tabela) { return Margem1 + 4 * (tabela - 1); }
constexpr int preco(int tabela) { return Preco1 + 4 * (tabela - 1); }
constexpr int novaMargem(int tabela) { return NovaMargem1 + 4 * (tabela - 1); }
constexpr int novoPreco(int tabela) { return NovoPreco1 + 4 * (tabela - 1); }
// The price table whose new margin or new price the column holds; 0 for any other column.
int tabela_nova_margem(int coluna);
int tabela_novo_preco(int coluna);
bool editavel(int coluna);
} // namespace col_edicao

// The design's headers of the 27 columns.
const QStringList& titulos_edicao();

// A listed product as read.
struct ProdutoEdicao
{
    QString nprod, reforigi, descricao, grupo, ncmsh, cest;
    QVariant precocompra, precocusto;
    QVariant margem[3], preco[3]; // PLUCRO.., PRECOVENDA..
    QString marca, csticms;
    QVariant fatconversao, qtdemin, qtdedisp;
};

// The company's active products that have a code, by description; a group (its exact name) and
// a text the description holds, in any case, narrow them when given. No size limit.
std::vector<ProdutoEdicao> produtos_edicao(db::Database& db, int empresa, const QString& grupo, const QString& descricao);

// The cells of a listed product's row, as the search writes them (the new values empty).
QStringList celulas_edicao(const ProdutoEdicao& p, int numero, int casas);

// ---- arithmetic: the cost is the only base of both, and a cost of 0 or less gives 0
// New price of a margin: c + c × m / 100.
double preco_pela_margem(double custo, double margem);
// New margin of a price: (p − c) / c × 100 to three decimals, ties to the even neighbour.
double margem_pelo_preco(double custo, double preco);

// ---- texts of the cells
// Shortest form with decimal comma and no group separator ("12", "1,5"); empty for no value.
QString texto_numero(const QVariant& v);
// The price format of CASASDEC_PROD (1 to 6 decimals, "." grouping); any other value the plain
// form. No value shows as 0.
QString texto_preco(const QVariant& v, int casas);
// "0.000" with a decimal comma ("12,500"); no value shows as 0.
QString texto_margem(const QVariant& v);
// A price, cost or margin cell, read as every number box reads (money::Decimal::le: "1.234,56",
// "0.250" a quarter). Nothing for text that is not one (an empty cell included).
std::optional<double> le_valor(const QString& texto);
// The other number cells, by the same rule.
std::optional<double> le_quantidade(const QString& texto);

// ---- the run
struct NovoPreco
{
    double preco = 0;
    double margem = 0;
};

// What "Aplicar Alterações" writes for one row of the grid.
struct AlteracaoProduto
{
    QString nprod;
    QString descricao; // empty: the row is skipped
    QString ncmsh, cest, marca, csticms;
    QVariant qtdemin, fatconversao; // null where the cell is empty
    double custo = 0;
    std::optional<NovoPreco> novo[3]; // where the table's new price is given
    double qtdedisp = 0;              // the stock listed (the count's difference is from the stock at the run)
    std::optional<double> novaQtde;   // where a new stock is given
};

// A cell that must hold a number and does not.
class NumeroInvalido : public std::runtime_error
{
public:
    NumeroInvalido(const QString& mensagem);
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// The widths of the text columns the run writes (PRODUTOS' own), by the grid's column.
std::map<int, int> larguras_edicao(db::Database& db);

// Reads a row of cells against the product listed in it; raises NumeroInvalido, naming the
// product and the column by its caption, for a cell the run cannot write: a number cell that
// does not hold a number or holds one past the documents' limit, a conversion factor, minimum
// quantity or new price below zero, a text longer than its column (`larguras`).
AlteracaoProduto le_alteracao(const ProdutoEdicao& listado, const QStringList& celulas, const std::map<int, int>& larguras = {});

struct AplicacaoEdicao
{
    int produtos = 0;  // rows rewritten
    int itens = 0;     // items of the stock adjustment
    QString movimento; // its number; empty when no stock changed
};

// "Aplicar Alterações" as one unit of work: rewrites every row that has a description (DATAALT
// := hoje, the texts, minimum quantity and conversion factor; the new prices and margins only
// where the cost is above 0) and makes the rows with a new stock quantity the items of one
// stock adjustment ("Ent/Saí", "Acerto de Estoque", numbered by the ledger, items "Entrada" or
// "Saída" of the difference from the stock read in the run). `progresso` is told after each row
// (rows done, rows). One unit of work: a database error leaves nothing written and reaches the
// caller.
AplicacaoEdicao aplica_edicao(db::Database& db, int empresa, const QDate& hoje, const std::vector<AlteracaoProduto>& linhas,
                              const std::function<void(int, int)>& progresso = {});
