#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <vector>

// Rules of the lots (no widgets): the company's lots (PRODUTOSLOTE), the lot lines of each
// movement (PRODUTOSLOTEITENS, whose triggers keep every lot's QTDEDISP), the documents' lot
// assignments (ICOMPRALOTE, IPRODULOTE, IVENDASLOTE) and the searches of the lot screens.

namespace db { class Database; class Record; }

// ---- the lot editor
enum class GravacaoLote { Gravado, NumeroVazio, NumeroExistente, ValidadeAntesDoInicio };
// Saves a lot of the company (the number trimmed), one unit of work. An
// empty number saves nothing; a new lot whose number the company already has is refused, and so
// is a lot whose validity (DATAFINAL) ends before it starts (DATAINICIO).
GravacaoLote grava_lote(db::Database& db, db::Record& lote, int empresa);
// Deletes a lot, one unit of work; its lot lines are left as they are.
void exclui_lote(db::Database& db, const QVariant& idlote);

// ---- searches (statement without ORDER BY unless said; values in `p`)
enum class CriterioLote { Descricao, Numero };
// The text filter of the lot searches: descriptions holding the text (any case), or the numbers
// the text matches as a pattern ("%" any run, "_" one character; else the whole number).
QString filtro_lote(CriterioLote criterio, const QString& texto, QVariantHash& p, const QString& prefixo = QString());

// What the lot picker lists, by its caller's mode: "venda", "producao2" and "producao3" list the
// lots where the product has more than 0.01 left (TOT, ordered by start date); "compra" and
// "producao1" list every lot of the company (TOT empty).
QString busca_lotes_picker(int empresa, const QString& nprod, const QString& origem, CriterioLote criterio,
                           const QString& texto, QVariantHash& p);
// Every lot of the company (the entry lot dialog).
QString busca_lotes(int empresa, CriterioLote criterio, const QString& texto, QVariantHash& p);
// The lots list: every lot, or only those with a positive balance.
QString busca_lista_lotes(int empresa, CriterioLote criterio, const QString& texto, bool somenteComEstoque, QVariantHash& p);

// ---- the documents' lot assignments
enum class DocumentoLote { Compra, Producao, Venda };
struct Atribuicao
{
    QVariant id;
    QString nlote;
    money::Decimal qtde;
};
struct ChaveDocumentoLote
{
    DocumentoLote documento = DocumentoLote::Compra;
    int empresa = 0;
    QString numero;    // purchase or production number; the sales order's number
    QString provisoria; // sales orders: the key an unsaved order's assignments carry
    int tipo = 0;      // production: 1 finished products, other values materials
};
// The document's assignments of one product (production: of any type).
std::vector<Atribuicao> atribuicoes(db::Database& db, const ChaveDocumentoLote& doc, const QString& nprod);
// Adds the quantity to the document's assignment of that lot number, or a new assignment, as
// one unit of work. Nothing without a lot number.
void inclui_atribuicao(db::Database& db, const ChaveDocumentoLote& doc, const QString& nprod, const QString& nlote, const money::Decimal& qtde);
void retira_atribuicao(db::Database& db, DocumentoLote documento, const QVariant& id);

// ---- the manual movement's lot dialogs
struct LinhaLote
{
    int idprodmov = 0;   // the movement just concluded
    int empresa = 0;
    QString idiprod;     // the movement line's id, as text
    QString nprod;
    QString tipo;        // the line's type
    money::Decimal qtde;
};
// The whole line into one lot, one unit of work.
void grava_lote_entrada(db::Database& db, const LinhaLote& linha, const QVariant& idlote);

// A lot in which the product has a positive balance (the exit lot dialog).
struct SaldoLote
{
    QVariant idlote;
    QString numero;
    QString descricao;
    money::Decimal saldo;
    QDate inicio;
    QDate validade;
};
std::vector<SaldoLote> saldos_produto(db::Database& db, int empresa, const QString& nprod);

// A quantity typed in a lot cell, read exactly in millionths ("6,5" is 6500000); empty is 0;
// false for a text that is not a number with a decimal comma.
bool le_quantidade(const QString& texto, qint64& milionesimos);
qint64 milionesimos(const money::Decimal& valor);
money::Decimal de_milionesimos(qint64 milionesimos);
// The exit split must give the line's quantity exactly.
bool soma_confere(const std::vector<qint64>& partes, const money::Decimal& qtdeLinha);
struct SaidaLote
{
    QVariant idlote;
    money::Decimal qtde;
};
// One lot line per part, one unit of work.
void grava_lotes_saida(db::Database& db, const LinhaLote& linha, const std::vector<SaidaLote>& partes);

// ---- histories
// The lot lines with their lot, movement and product, of one lot number and/or one movement,
// narrowed by product description ("Descrição Produto", blanks as wildcards) or product code
// ending with the text ("Código Produto"); ordered by the movement's date.
enum class CriterioHistorico { Descricao, Codigo };
QString historico_lotes(int empresa, const QString& nlote, const QString& idmov, CriterioHistorico criterio,
                        const QString& texto, QVariantHash& p);
// The lots of one movement line (NUMEROLOTE, NOMELOTE, QTDE).
QString lotes_da_linha(const QString& nprod, const QString& idiprodmov, QVariantHash& p);
