#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the product list and the price check (no widgets): their searches, the delete, the
// filter lists and the stock-and-price file for an e-commerce site.

namespace db { class Database; }

// The text criteria of the list, in the order its criterion box shows them.
enum CriterioProduto { ProdDescricao, ProdCodigo, ProdReferencia, ProdCodigoForne, ProdFornecedor, ProdAnotacao };
const QStringList& criterios_produto();
// The class filter's items: "Todas" then the product classes.
const QStringList& classes_filtro();

struct FiltroProdutos
{
    QString empresa;     // the company field as typed (digits); empty: every company
    QString classe;      // empty or "Todas": every class
    bool inativos = false;   // "Visualizar Inativos"
    bool comEstoque = false; // "Visualizar somente com qtde em estoque"
    QString marca, localizacao, grupo; // empty: any
    int criterio = ProdDescricao;
    QString texto;       // the search box as typed
};

// Every text is a bound value compared with LIKE as the list always compared it: "%" and "_"
// typed by the user keep their meaning, a quote is just a character. "por Código" finds the codes
// that end with the text, "por Descrição" the descriptions holding the words in that order (each
// blank matches any run of characters), "por Fornecedor" and "por Anotação" contain the text in
// any case; "por Referência", "por Código Forne.", brand, location and group are whole values.
// A description search reads the upper-cased descriptions of PRODUTOS_PESQUISA, the codes and bar
// codes their indexes.

// " ORDER BY " + the sort of the list's column `campo` (a field of the grid) on the product alias
// c, + " DESC". Reserved stock and the balance follow `reserva` (EST_RESERVA is "S").
QString ordem_produtos(const QString& campo, bool decrescente, bool reserva);

// The list's search: every column of VI_LISTA_PROD with QTDE_RES and QTDE_SALDO of the products
// `f` finds, at most `:plimite` of them, in the order `ordem` gives (from ordem_produtos). With
// `reserva` the reserved quantity comes from the open orders, otherwise it is 0 and the balance
// is the stock.
QString sql_lista_produtos(const FiltroProdutos& f, bool reserva, const QString& ordem, QVariantHash& parametros);

// The bar-code search: the same columns for the bar code (and the company when given), no other
// filter, no limit, no order.
QString sql_barras_produtos(const QString& barras, const QString& empresa, bool reserva, QVariantHash& parametros);

// The brands, locations and groups the filters offer, each list by name.
struct OpcoesFiltroProdutos
{
    QStringList marcas, localizacoes, grupos;
};
OpcoesFiltroProdutos opcoes_filtro_produtos(db::Database& db, int empresa);

// Deletes the product with its supplier codes and vehicle data in one unit of work; its stock movements and the documents naming it stay.
void exclui_produto(db::Database& db, int idproduto);

// "Matéria-prima Produção" takes only products of these classes; the refusal's text.
bool aceita_materia_prima(const QString& classe);
QString recusa_materia_prima();

// ---- the e-commerce file
struct ProdutoEcommerce
{
    QString nprod;
    QVariant qtdedisp, precovenda;
};
// Code, stock and first price of the products the list's filters find (the criteria "por
// Fornecedor" and "por Anotação" add no condition; the description's blanks are kept), in the
// database's order.
std::vector<ProdutoEcommerce> produtos_ecommerce(db::Database& db, const FiltroProdutos& f);
// A number in its plain text form: shortest, decimal comma, no thousands ("25", "1,5", "-3").
QString numero_texto(double v);
// One line without its end: code (11), stock (5) and price in cents (13).
QString linha_ecommerce(const ProdutoEcommerce& p);
// The whole file: one line per product, each ended by CR LF, in Windows-1252.
QByteArray texto_ecommerce(const std::vector<ProdutoEcommerce>& produtos);
// Writes the file over any file of that name; false (and the reason) when it cannot.
bool grava_ecommerce(const QString& arquivo, const std::vector<ProdutoEcommerce>& produtos, QString* erro = nullptr);

// ---- the price check
enum CriterioConsultaPreco { ConsBarras, ConsCodigo, ConsReferencia };
const QStringList& criterios_consulta_preco();
// The first active product of the company with that bar code, code ending with the text, or
// reference: DESCRICAO, MARCA, LOCALIZA, PRECOVENDA..3, QTDEDISP, NPROD, IMAGEM, IMAGEMEXT.
std::optional<QVariantMap> consulta_preco(db::Database& db, int empresa, int criterio, const QString& texto);
