#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

// Rules of the bulk product update (no widgets): the listed products, the grid's columns and
// the texts its cells show and read, the price and margin arithmetic, and the run that writes the
// cells changed and turns the changed stock quantities into one stock adjustment.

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
    QVariant idproduto;
    QString nprod, reforigi, descricao, grupo, ncmsh, cest;
    QVariant precocompra, precocusto;
    QVariant margem[3], preco[3]; // PLUCRO.., PRECOVENDA..
    QString marca, csticms;
    QVariant fatconversao, qtdemin, qtdedisp;
};

// The company's active products that have a code, by description; a group (its exact name) and
// a text the description holds, in any case, narrow them when given. No size limit.
std::vector<ProdutoEdicao> produtos_edicao(db::Database& db, int empresa, const QString& grupo, const QString& descricao);
// A listed product read again as it is stored now; nothing when it is gone.
std::optional<ProdutoEdicao> produto_edicao(db::Database& db, const QVariant& idproduto);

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

// What "Aplicar Alterações" writes for one row of the grid: only the cells the user changed from
// what the search showed.
struct AlteracaoProduto
{
    ProdutoEdicao listado;  // the row as the search read it, which the run compares
    QString descricao;      // the description cell; empty: the row is skipped
    // PRODUTOS' columns typed (DESCRICAO, NCMSH, CEST, MARCA, CSTICMS as texts; QTDEMIN and
    // FATCONVERSAO as numbers, null where the cell was emptied), with their values
    std::map<QString, QVariant> colunas;
    std::optional<NovoPreco> novo[3]; // where the table's new price is given and the cost is above 0
    std::optional<double> novaQtde;   // where a new stock is given
    // Whether the run has anything to do for the row.
    bool alterada() const;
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

// Reads a row of cells against the product listed in it: a cell is changed when it no longer
// holds what the search showed (a number cell, another figure). Raises NumeroInvalido, naming the
// product and the column by its caption, for a cell the run cannot write: a number cell that
// does not hold a number or holds one past the documents' limit, a conversion factor, minimum
// quantity or new price below zero, a text longer than its column (`larguras`).
AlteracaoProduto le_alteracao(const ProdutoEdicao& listado, const QStringList& celulas, const std::map<int, int>& larguras = {});

// Which cell of a price table's pair the user typed last, the other being worked out from it
// ("Visualizar" types the margin); one per price table of a row.
enum class Digitada : unsigned char { Nenhuma, Margem, Preco };
using Digitadas = std::array<Digitada, 3>;

// The cells of a row after its product was read again (`agora`): each editable cell the user left
// as the search showed it (`antes`) shows the stored value now, the others keep what was typed;
// the read-only cells show the product as it is now. Of a table's new margin and new price, the
// one typed last (`digitadas`) stays and the other is worked out again from the cost now.
QStringList celulas_relidas(const ProdutoEdicao& antes, const ProdutoEdicao& agora, const QStringList& celulas, int casas,
                            const Digitadas& digitadas = {});

struct AplicacaoEdicao
{
    int produtos = 0;  // rows written
    int itens = 0;     // items of the stock adjustment
    QString movimento; // its number; empty when no stock changed
    // A run refused, nothing written: the text to show, and the codes of the products another
    // terminal changed (to be read again) or deleted since the search.
    QString recusa;
    QStringList alterados, excluidos;
};

// "Aplicar Alterações" as one unit of work. Each row with a changed cell is locked and compared
// with what the search read, in the columns it writes (and, for a new price, the cost and that
// table's price and margin); a product another terminal changed there or deleted refuses the whole
// run, naming each one, with nothing written (its stock moved by a sale meanwhile does not). Then
// each row writes only its changed cells, with DATAALT := hoje (the new prices and margins only
// where the cost is above 0), and the rows with a new stock quantity become the items of one stock
// adjustment ("Ent/Saí", "Acerto de Estoque", numbered by the ledger, items "Entrada" or "Saída" of
// the difference from the stock read under the row's lock). A row with nothing changed is neither
// written nor read. `progresso` is told after each row (rows done, rows). A database error leaves
// nothing written and reaches the caller.
AplicacaoEdicao aplica_edicao(db::Database& db, int empresa, const QDate& hoje, const std::vector<AlteracaoProduto>& linhas,
                              const std::function<void(int, int)>& progresso = {});

// After a refused run: in the listed products and their grid rows (`celulas`, one per product,
// and `digitadas` when given), each product another terminal changed is read again
// (celulas_relidas) and each one it deleted is taken out, so that a second run writes over the
// other terminal's change knowingly; the rows are numbered again.
void rele_recusados(db::Database& db, const AplicacaoEdicao& r, std::vector<ProdutoEdicao>& listados,
                    std::vector<QStringList>& celulas, int casas, std::vector<Digitadas>* digitadas = nullptr);
