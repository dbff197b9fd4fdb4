#pragma once

#include "quotes/orcamentos/orcamentos.h"

#include <QString>
#include <array>
#include <optional>

// How a product or a service becomes a line of a quote (no widgets): by code with the unit's
// measures, by bar code, by the service code; removal and repricing, each keeping the quote's
// product and service totals in step.
namespace orcamentos {

// The unit kind of a product: its sales unit's formula in GRUPOFIN ("UNID").
enum class TipoUnidade { Un, M2, Comp };
struct DadosProduto
{
    QString unvenda, anota;
    TipoUnidade tipo = TipoUnidade::Un;
};
// Of the company's product with exactly that code; a code with no product: kind un, no unit.
DadosProduto dados_produto(db::Database& db, int empresa, const QString& nprod);

// The entry row of "Itens" as typed: code, description, quantity, price, discount, remark and
// the measures (texts, as the remark shows them).
struct EntradaProduto
{
    QString codigo, descricao, obs;
    Decimal qtde = 1, valor, descp, descv;
    QString qtdeTexto, largura, altura, comprimento;
};
// "Incluir": nothing without code, description and quantity; a line made from measures
// (quantity × width × height, or × length) is always new and carries the measures in its remark;
// else it merges into the line of the same code whose remark is the one typed (dropping its
// discount) or is new, with the product's notes as its remark when `infoProd` and they are not
// empty (so such a line takes no later merge unless its notes are typed).
documentos::Inclusao inclui_produto(Orcamento& o, const EntradaProduto& e, const DadosProduto& p, bool infoProd);
// A bar-code scan: `qtde` of the product at its price in the quote's table (none of the three: 0),
// merged by code.
struct ProdutoLido
{
    QString nprod, descricao;
    std::optional<Decimal> preco;
};
documentos::Inclusao inclui_barras(Orcamento& o, const ProdutoLido& p, const Decimal& qtde, const DadosProduto& d, bool infoProd);
// The unit (UNIDADE) of the company's service with exactly that code.
QString unidade_servico(db::Database& db, int empresa, const QString& nservico);
// A service: merged by code, else new with the service's unit.
documentos::Inclusao inclui_servico(Orcamento& o, const Linha& l, const QString& unidade);
// "Retirar": the whole line at its quantity or more, else part of it without its discount; 0 or
// less changes nothing.
void retira(Orcamento& o, bool produto, int i, const Decimal& qtde);
// A line's quantity or price typed in the grid: its total is quantity × price, without discount.
void edita_linha(Orcamento& o, bool produto, int i, const Decimal& qtde, const Decimal& valor);

// The price column of the quote's table: 1..3 for EST_TAB01..03 (SERV_TAB01..03), none otherwise.
std::optional<int> coluna_tabela(const std::array<QString, 3>& nomes, const QString& tabela);
// The product table changed and the user agreed: the header's discount and surcharge go to 0,
// every line whose product exists takes its price in the new table with the discount of one
// unit, the others keep their values; the totals are recounted from every line.
void repreca(db::Database& db, int empresa, Orcamento& o, const std::array<QString, 3>& nomes, const QString& tabela);

} // namespace orcamentos
