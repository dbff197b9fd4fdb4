#pragma once

#include "reports/base/relatorios_base.h"

namespace db { class Query; }

// The statements of the stock reports (no widgets): each report's typed filter, as its dialog
// fills it, and the statement that lists its rows in the chosen order.

// The product filters the stock dialogs share: values chosen from the current company's lists
// (compared with like, as chosen) and the class, by its text; empty: no filter.
struct FiltroProdutosEstoque : FiltroRelatorio
{
    QString grupo, marca, localiza;
    QString classe;
};

// "2.1. Estoque Atual".
struct FiltroEstoque : FiltroProdutosEstoque
{
    enum class Modelo { Um, Dois };
    Modelo modelo = Modelo::Um;
    QString status = QStringLiteral("Ativo"); // "Ativo", "Inativo"; empty: any
    bool somenteComEstoque = false;
};
db::Consulta relatorio_estoque(const FiltroEstoque& f);

// "2.2. Estoque Mínimo / Máximo": active products below their minimum, or above a maximum that
// is set; QTDECOMPRA is the shortfall below the minimum and TOTALCOMPRA its purchase value.
struct FiltroEstoqueMin : FiltroRelatorio
{
    bool acimaMaximo = false;
    QString classe;
};
db::Consulta relatorio_estoque_min(const FiltroEstoqueMin& f);

// The lists of the stock dialogs: the company's product groups, brands and locations.
struct ListasEstoque
{
    QStringList grupos, marcas, localizacoes;
};
ListasEstoque listas_estoque(db::Database& db, int empresa);

// "2.6. Movimentação do Estoque" and "2.7. Produtos s/ Movimentação": the movement filters.
struct FiltroMovEstoque : FiltroProdutosEstoque
{
    QString codigo;  // codes ending with it, as typed
    QString tipo;    // "Entrada", "Saída"; empty: any
    QDate de, ate;
};
// The movement lines (VIPRODMOV) of the filter.
db::Consulta relatorio_mov_estoque(const FiltroMovEstoque& f);

// The products whose code had no concluded movement of the type in the period in the listed
// companies (in any company while none is listed); a blank date leaves that end open. The
// statement lists the filter's products in no order; movidos_sem_mov_estoque, the codes moved, which
// sem_movimento leaves out of its rows (a product without a code has no movement) before it
// orders the rest as the filter asks: out of rows already read, or out of the statement's open
// cursor as it reads them (the report's way, which keeps no moved row).
struct FiltroSemMovEstoque : FiltroMovEstoque
{
    QString status = QStringLiteral("Ativo");
};
db::Consulta relatorio_sem_mov_estoque(const FiltroSemMovEstoque& f);
db::Consulta movidos_sem_mov_estoque(const FiltroSemMovEstoque& f);
void sem_movimento(const FiltroSemMovEstoque& f, const QStringList& colunas, std::vector<QVariantList>& linhas,
                   const std::vector<QVariantList>& movidos);
std::vector<QVariantList> sem_movimento(const FiltroSemMovEstoque& f, db::Query& produtos, const std::vector<QVariantList>& movidos);

// "2.8. Kardex": the counted movement lines of a product code in the listed companies, with the
// sale's open invoices (NUMERO, SERIE: a line per invoice) and the purchase's (NFENTRADA, NFSERIE).
// The statement reads the product's whole history, in no order; saldo_kardex puts the lines in
// the order recorded, adds the running balance (SALDOQTDE) of each product and company, a line
// counted once however many invoices list it, and leaves out the lines outside the period, which
// only hides lines.
struct FiltroKardex : FiltroRelatorio
{
    QString codigo; // compared with like, as chosen
    QDate de, ate;  // either one alone bounds the period
};
db::Consulta relatorio_kardex(const FiltroKardex& f);
void saldo_kardex(const FiltroKardex& f, QStringList& colunas, std::vector<QVariantList>& linhas);

// The first active product of the company whose code ends with the text: its code and
// description; nothing when none.
std::optional<std::pair<QString, QString>> produto_kardex(db::Database& db, int empresa, const QString& finalCodigo);

// "2.3. Tabela de Preço": the active products of the filter.
struct FiltroTabelaPreco : FiltroProdutosEstoque
{
    bool somenteComEstoque = false;
};
db::Consulta relatorio_tabela_preco(const FiltroTabelaPreco& f);
// The price column (PRECOVENDA, PRECOVENDA2, PRECOVENDA3) of the first table of that name among
// `nomes` (EST_TAB01..03); the third when none.
QString coluna_tabela_preco(const QStringList& nomes, const QString& escolhida);

// "2.4. Nº de Serie": one row per serial number of the filter, with the movement that brought it
// in (HISTORICO, NUMEROPEDIDO, DATA).
struct FiltroSerieEstoque : FiltroProdutosEstoque
{
    QString status = QStringLiteral("Ativo"); // the product's; empty: any
    QString codigo;                           // codes ending with it, as typed
    QString serial;                           // compared with like, as typed
};
db::Consulta relatorio_serie_estoque(const FiltroSerieEstoque& f);

// "2.5. Estoque Atual c/ Lotes": each lot's balance (TOT: its entries less every other movement)
// per product of the filter, lots of 0.01 or less left out; one product's lots together, by
// description, company, code and lot start.
db::Consulta relatorio_lotes_estoque(const FiltroProdutosEstoque& f);

// "9.3. Listagem de Compras": the purchase orders of the status, of a supplier whose name holds
// the text, optionally by order or invoice date (a blank date leaves that end open).
struct FiltroCompras : FiltroRelatorio
{
    enum class PorData { Nenhum, Pedido, NotaFiscal };
    PorData porData = PorData::Nenhum;
    QDate de, ate;
    QString situacao = QStringLiteral("Pendente"); // empty: any
    QString fornecedor;
};
db::Consulta relatorio_compras(const FiltroCompras& f);

// "2.9. Registro de Inventário": the active products of the listed companies by description, with
// their quantity (QTDEDISP) on hand, or, on the retroactive basis, their company's 'Entrada' lines
// less its 'Saída' lines up to the date (blank: today) whatever their status; a date also leaves
// out products registered after it.
struct FiltroInventario : FiltroRelatorio
{
    QDate data;
    bool retroativa = false;
    bool somenteComEstoque = false;
    bool somenteComNcm = false;
    QString grupo; // compared with like, as chosen
};
// The statement reads them in no order; ordena_inventario puts them in description order.
db::Consulta relatorio_inventario(const FiltroInventario& f);
void ordena_inventario(const QStringList& colunas, std::vector<QVariantList>& linhas);
