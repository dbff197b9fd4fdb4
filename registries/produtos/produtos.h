#pragma once

#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// Rules of the product record (no widgets): the company's products (PRODUTOS) with their prices
// and margins, code numbering and save, their codes at suppliers (PRODUTOSFORNE), vehicle data
// (PRODUTOSVEIC), picture file and label queue, and what the editor's side pages read.

namespace db { class Record; }

// ---- prices and margins
// Prices and margins are doubles stored as computed, never rounded; the boxes only show them
// with the settings' decimals. Price table n = 1..3 keeps its margin in PLUCRO, PLUCRO2, PLUCRO3
// and its price in PRECOVENDA, PRECOVENDA2, PRECOVENDA3.
QString coluna_margem(int n);
QString coluna_preco(int n);

// Sale price of a margin over a cost: m / 100 × c + c, in exact decimals. A margin that is not a finite number (a
// stored infinite margin) counts as no margin: the price is the cost.
double preco_por_margem(double margem, double custo);
// Margin of a price over a cost: (p − c) / c × 100. Nothing, so that the margin stays as it is,
// for a price of 0 and for a cost of 0 (a division by zero would give an infinite margin).
std::optional<double> margem_por_preco(double preco, double custo);
// A stored margin as a number a reader may use: nothing when empty or not finite.
std::optional<double> margem_valida(const QVariant& margem);

// What typing into a box of the editor recomputes in the row, each with the value now in the box
// (empty counts as 0 in the arithmetic and stays empty in its own column):
// the cost sets PRECOCUSTO and every price from its margin over that cost;
void digita_custo(db::Record& produto, const QVariant& custo);
// margin n sets PLUCRO<n> and price n over the stored cost;
void digita_margem(db::Record& produto, int n, const QVariant& margem);
// price n sets PRECOVENDA<n> and, when a margin follows from it, PLUCRO<n> over the stored cost.
void digita_preco(db::Record& produto, int n, const QVariant& preco);

// Price formation: the purchase price per stock unit plus the IPI, ST and freight costs of entry.
double novo_custo(const db::Record& produto);
// Accepting the new cost: PRECOCUSTO := custo and each price from its unchanged margin.
void atualiza_custo(db::Record& produto, double custo);

// ---- the record
// Lists of the product editor.
const QStringList& classes_produto();
const QStringList& origens_produto();
const QStringList& situacoes_tributarias();

// A new product of the company: no stock, registered today, stock counted, no serials or batches,
// not produced here, active, for resale, national origin, the default margins of the settings.
// Values an opener already put into the row stay unless listed here.
void inicia_produto(db::Record& produto, int empresa, const QVariant margens[3]);

// The code a company's next product gets: one above the highest code of the company as a whole
// number, or above the highest code its deletes removed when that is higher ("1" for the first),
// left-padded with zeros to `digitos` (never cut). A stored code that is not a whole number makes
// the database's conversion fail (db::Error).
QString proximo_codigo_produto(db::Database& db, int empresa, int digitos);
// N in decimal, left-padded with zeros to `digitos`, never shortened.
QString formata_codigo_produto(qint64 n, int digitos);

// The description of the company's product holding that code or barcode; nothing when free.
std::optional<QString> produto_com_codigo(db::Database& db, int empresa, const QString& nprod);
std::optional<QString> produto_com_barras(db::Database& db, int empresa, const QString& codbarras);

// What the save hands to the receiver of the opener, after the row is posted, inside the save's unit.
struct ProdutoGravado
{
    QVariant idproduto;
    QString nprod, descricao, unvenda, uncompra;
    QVariant fatconversao; // empty when the row has none
    double precocompra = 0, precovenda = 0, precovenda2 = 0, precovenda3 = 0;
};
ProdutoGravado produto_gravado(const db::Record& produto);

struct OpcoesGravacao
{
    int digitos = 0;           // EST_QTDEDIGCODPROD
    bool copiarCodigo = false; // EST_COPIARCOD: an empty barcode of a new product takes the code
    // A new product's: the key its editor saved the product's supplier codes under
    // (chave_fornecedores_pendentes); those rows, and no other, take the product. 0: none.
    int fornecedoresPendentes = 0;
    QStringList tabelas;           // the price tables' names, for the captions of a refusal
    // The opener's receiver, run inside the save: what it writes is committed with the product,
    // and a db::Error it throws undoes the whole save.
    std::function<void(const ProdutoGravado&)> gravado;
};

struct GravacaoProduto
{
    enum Situacao {
        Gravado,
        SerialELote,       // both serial numbers and batches asked for
        CodigoEmUso,       // a new product with a typed code the company's product `descricao` holds
        BarrasEmUso,       // likewise its barcode
        SemEmpresa,
        ValorInvalido,     // a figure typed or computed past what a document can carry
        EmpresaNaoPermitida, // a user restricted to another company
    } situacao = Gravado;
    QString codigo;    // the code (or barcode) saved or refused
    QString descricao; // the other product's description
    // ValorInvalido: the refusal, naming the box by its caption; EmpresaNaoPermitida: the refusal
    QString mensagem;
};

// The first figure of the editor's boxes the row changed (typed, or computed as a price from a
// margin) that lies past the documents' limit, in their words and by the box's caption; empty
// when all fit. `tabelas` are the price tables' names, as the editor titles them.
QString valida_valores_produto(const db::Record& produto, const QStringList& tabelas = {});

// Saves the product as the editor's "Gravar" does, in one unit of work: refuses serial together
// with batches, and a product of (or into) a company the signed-in user is kept out of; for a new
// product checks a typed code (or numbers an empty one) and the barcode and copies the code into
// an empty barcode when asked; stamps DATAALT today and VAR_MOBILE,
// VAR_PAF "N" (written on every save, also over an export that marked the row meanwhile); posts (a new row with QTDEDISP 0, an existing one never writes QTDEDISP); runs
// the receiver; links the supplier codes its editor saved for it; all one unit of work. On a
// refusal or an error nothing stays written and `produto` keeps its state (still new, with its
// changes); on success it is the stored row.
GravacaoProduto grava_produto(db::Database& db, db::Record& produto, const OpcoesGravacao& opcoes);

// Brands of the lookup list ('MARC'): whether the company has that brand (compared as LIKE, as
// typed), and registering a new one (one unit of work).
bool marca_cadastrada(db::Database& db, int empresa, const QString& marca);
void cadastra_marca(db::Database& db, int empresa, const QString& marca);

// ---- supplier codes
// The company's supplier codes of a product (of a new one: those under its editor's key), the
// latest change first.
std::vector<db::Row> fornecedores_produto(db::Database& db, int empresa, int idproduto, QStringList& colunas);
// Saves a supplier code of the product (of a new one: under its editor's key, with no CODIGO until
// the product's save), one unit of work: CODIGO := nprod, DATAATUALIZA := today, the company.
// Every reader of supplier codes passes over the rows under a negative key; a stop leaves them,
// harmless, and they are never deleted at a start: another terminal's open editor owns its own.
void grava_fornecedor_produto(db::Database& db, db::Record& codigo, int empresa, int idproduto, const QString& nprod);
void exclui_fornecedor_produto(db::Database& db, db::Record& codigo);
// The key a new product's editor keeps its supplier codes under until the product's save: a
// negative number no other editor, on any terminal, ever gets, so that no other product takes them.
int chave_fornecedores_pendentes(db::Database& db);
// The editor of a new product closed without saving it: the supplier codes under its key go.
void descarta_fornecedores_pendentes(db::Database& db, int chave);

// ---- side pages (read only)
// Available serial numbers: SERIAL, QTDE.
std::vector<QVariantMap> seriais_disponiveis(db::Database& db, int empresa, const QString& nprod);
// Batches whose balance exceeds 0.01, earliest validity first: TOT, IDPRODUTOSLOTE, NOMELOTE,
// NUMEROLOTE, DATAINICIO, DATAFINAL.
std::vector<QVariantMap> lotes_disponiveis(db::Database& db, int empresa, const QString& nprod);

struct EstatisticasProduto
{
    // the last billed sale
    QString cliente, vendedor;
    QVariant dataVenda, precoVenda;
    double vendidosMes = 0, vendidos90 = 0;
    // the last purchase that is not pending
    QString fornecedor, nota;
    QVariant dataCompra, precoCompra;
    double compradosMes = 0;
};
EstatisticasProduto estatisticas_produto(db::Database& db, int empresa, const QString& nprod, const QDate& hoje);

// Stock movements of the product between two dates: HISTORICO, DATA, NUMEROPEDIDO, NPROD,
// DESCRICAO, QTDEENT, VALOR, VALORTOTAL, TIPO, IDIPRODMOV, CLIORFORNE, IDPRODMOV.
std::vector<QVariantMap> historico_produto(db::Database& db, int empresa, const QString& nprod, const QDate& de,
                                           const QDate& ate);

struct ReservaProduto
{
    double estoque = 0, reservado = 0, saldo = 0;
    // Orders "a Faturar" holding it: NVENDA, DATAVENDA, IDCLIENTE, NOMECLI, VENDEDOR, QTDE.
    std::vector<QVariantMap> pedidos;
};
ReservaProduto reserva_produto(db::Database& db, int empresa, const QString& nprod);

// ---- picture
// The picture file of a product: the folder's path joined with IMAGEM + IMAGEMEXT; empty when the
// product has none or the name would lead outside the folder.
QString arquivo_imagem(const QString& pasta, const QString& imagem, const QString& extensao);
// The stored name of a picture kept now: the scrambled date and time.
QString nome_imagem(const QDateTime& agora);
// Copies the chosen file into the folder as nome + its extension, over an older one; false when
// the copy failed. `destino` tells where it went.
bool guarda_imagem(const QString& origem, const QString& pasta, const QString& nome, QString& destino);

// ---- labels
// Empties the whole label queue (every product and company), one unit of work.
void esvazia_etiquetas(db::Database& db);
// Queues `quantidade` labels of the product (code, reference, description, barcode, three
// prices), one unit of work.
void enfileira_etiquetas(db::Database& db, const db::Record& produto, int quantidade);

// ---- vehicle data
const QStringList& opcoes_veiculo(const QString& coluna); // the list of a list-valued column
// Loads the product's vehicle row into `veiculo`, or leaves it new when there is none.
void abre_veiculo(db::Database& db, db::Record& veiculo, int idproduto);
// Saves it for the product, one unit of work, under the product's row lock: a product deleted
// meanwhile, or a first save when another terminal saved the product's first one, is refused with
// nothing written.
void grava_veiculo(db::Database& db, db::Record& veiculo, int idproduto, int empresa, const QString& nprod);
