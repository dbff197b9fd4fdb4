#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/retrato.h"
#include "core/documentos/totais.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

// Rules of the quote (no widgets): the quote (ORCAMENTO) with its product lines (IORCAMENTO) and
// service lines (IORCAMENTO2) as one document kept in memory from opening to "Gravar", its totals,
// the IPI and ICMS-ST estimate, cost and profit, numbering, the save, delete and copy, each one
// unit of work, and the list's search.
namespace orcamentos {

using money::Decimal;
using documentos::Linha;

// The system's texts, written in UTF-8.
inline QString S(const char* t) { return QString::fromUtf8(t); }

// The four statuses, in the list's order.
const QStringList& situacoes();
inline QString aguardando() { return QStringLiteral("Aguard. Aprovação"); }
inline QString aprovado() { return QStringLiteral("Aprovado"); }

// The quote's line rules as the kit states them: "Incluir" merges by code and remark at any price
// (lines made from measures never merge), the bar code, the picker and the services by code; a
// merge or a partial removal drops the line's discount; repricing sets the discount of one unit.
inline constexpr documentos::Juncao juncao_codigo = documentos::Juncao::CodigoObs;
inline constexpr documentos::DescontoJuncao desconto_juncao = documentos::DescontoJuncao::Descarta;
inline constexpr documentos::DescontoRepreco desconto_repreco = documentos::DescontoRepreco::PorUnidade;

struct Orcamento
{
    QVariant id;                 // IDORCAMENTO; invalid for a quote not saved yet
    QVariantMap cab;             // every other column but the figures, upper-case names
    // VALORPROD, VALORSERV, VLFRETE, PDESC, DESCONTO, PACRE, ACRESCIMO, VLIPI, VICMSST
    documentos::Totais totais;
    Decimal total, total2, total3; // VALORTOTAL, VALORTOTAL2, VALORTOTAL3
    std::optional<Decimal> custo, lucro, lucrop; // VLPRODCUSTO, VLPRODLUCRO, VLPRODLUCROP
    // lines, each with UN (and on products NOVAONLINE) in its extras; a product line's IPI and
    // ICMSST in ipi and icmsst, its VIPI and TOTALICMSST in totalfinal and totalicmsst
    std::vector<Linha> produtos, servicos;
    // What was stored when it was opened (or last saved): the save compares it under the lock.
    std::optional<documentos::Retrato> lido;

    bool novo() const { return !id.isValid() || id.isNull(); }
    QString numero() const { return cab.value(QStringLiteral("NORCAMENTO")).toString(); }
    QString texto(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)).toString(); }
};

// What a new quote starts with (the settings O_INTRO, O_ANOTA, O_TABELAVENDA, O_TABELASERVICO).
struct Padroes
{
    QString intro, anota, tabela, tabelaServico;
};
// The company's settings the quote's screens follow (CONFIG).
struct ConfigOrcamento
{
    Padroes padroes;              // O_INTRO, O_ANOTA, O_TABELAVENDA, O_TABELASERVICO
    bool numeroDigitado = false;  // O_PERM_NUM "S"
    bool alteraData = true;       // O_PERM_DATA not "N"
    bool alteraVendedor = true;   // O_PERMVENDEDOR not "N"
    bool descontoTotal = true;    // O_PERM_DESCTOT not "N"
    bool ipi = true, icmsst = true; // O_CALCIPI, O_CALCICMSST not "N"
    bool adicionais = true;       // O_VABA_CLIENTE not "N" (the editor's box)
    bool buscaAdicionais = false; // O_VABA_CLIENTE "S" (the list's number kinds)
    std::array<QString, 3> campos; // O_CAMPO1..3
    bool infoProd = false;        // O_INFOPROD "S"
    bool maximiza = false;        // O_MAXIMIZA "S"
    static ConfigOrcamento atual();
};

// Today, the company, "Aguard. Aprovação", the defaults; `idcliente`/`nomecli` when opened from
// the client list (no other column of the client).
Orcamento novo_orcamento(int empresa, const QDate& hoje, const Padroes& p, const QString& idcliente = {},
                         const QString& nomecli = {});

// ---- totals

// VALORTOTAL = products + services; VALORTOTAL2 = that + freight − discount as they stand;
// VALORTOTAL3 = VALORTOTAL2 + the last estimate's IPI and ICMS-ST (never recomputed here).
void soma(Orcamento& o);
// Each line's total from its quantity, price and discount, the products and services from
// the lines, then soma.
void recalcula(Orcamento& o);
// A typed percentage (above 100: 100) gives the amount over VALORTOTAL; a typed amount gives the
// percentage (over a VALORTOTAL of 0: 0 %); then soma.
void desconto_percentual(Orcamento& o, const Decimal& p);
void desconto_valor(Orcamento& o, const Decimal& v);
// The freight as typed, then soma.
void frete(Orcamento& o, const Decimal& v);

// ---- tax estimate

// A row of RELACIONAMENTOST: origin and destination rates and MVA, percentages.
struct RelacionamentoST
{
    Decimal aliqori, aliqdesti, mva;
};
// The relationship of that state and NCM; none when there is no row.
std::optional<RelacionamentoST> relacionamento_st(db::Database& db, const QString& uf, const QString& ncm);
// ICMS-ST over a gross base: (base + the line's IPI) raised by the MVA at the destination rate,
// less the origin rate on the base alone; negative results stand. Nothing without a relationship.
Decimal calc_icmsst(const std::optional<RelacionamentoST>& r, const Decimal& base, const Decimal& ipi);
// Every product line: IPI by its product's rate on the gross base (price × quantity), ICMS-ST,
// and "Total Final" (VIPI) = base + both; the header's VLIPI and VICMSST their sums; then soma.
void estima_impostos(db::Database& db, int empresa, Orcamento& o);

// ---- cost and profit

// Σ quantity × PRECOCUSTO over the lines whose product has a cost.
Decimal custo_produtos(db::Database& db, int empresa, const std::vector<Linha>& linhas);
// "Gerência": VLPRODCUSTO, VLPRODLUCRO = VALORPROD − cost − DESCONTO, and its percentage of the
// cost (kept as it was when the cost is 0).
void calcula_gerencia(db::Database& db, int empresa, Orcamento& o);
// The company's sellers for the list's filter, by name: IDFUNCIONARIO, NOME.
std::vector<QVariantMap> vendedores(db::Database& db, int empresa);
// F9: the sub-total against the cost (its percentage 0 over a cost of 0).
QString mensagem_lucro(db::Database& db, int empresa, const Orcamento& o);
// F10: the line's description and its product's cost; empty for a line without code.
QString mensagem_custo_item(db::Database& db, int empresa, const Linha& l);
// "R$ 1.234,56"
QString reais(const Decimal& d);

// ---- header look-ups

// The snapshot columns of the company's not "Inativo" client with the smallest code ending with
// the typed text (matched literally): IDCLIENTE, NOMECLI, CLI_*; CLI_IE the IE of a firm, the RG
// of a person. Empty when none.
QVariantMap cliente_por_codigo(db::Database& db, int empresa, const QString& codigo);

// ---- numbering and save

// The next automatic number: the company's highest number made of digits, plus one, six digits.
QString numero_seguinte(db::Database& db, int empresa);
QString numero_repetido();

struct Recusa
{
    QString texto, titulo;
};
// A typed number with a comma ("O número do orçamento não pode conter vírgula.", title
// "ATENÇÃO"): quotes' numbers travel to the sales order joined by commas.
std::optional<Recusa> recusa_numero_digitado(const QString& numero);
// The checks before anything is written: client name, a typed number when numbers are typed,
// then the kit's check of lines, totals, dates and texts against their columns. A new typed
// number is refused by recusa_numero_digitado.
std::optional<Recusa> valida(db::Database& db, const Orcamento& o, bool numeroDigitado);
// "Gravar": refused (db::Error with valida's text or a repeated typed number) before anything is
// written; a new quote numbered (typed, or the next free automatic number, passing over one
// another terminal holds), recounted, and its header and lines written in one unit of work.
void grava(db::Database& db, int empresa, Orcamento& o, bool numeroDigitado);
// A stored quote with its lines; false when it is gone.
bool carrega(db::Database& db, const QVariant& id, Orcamento& o);
// The quote and its lines (same company and number), one unit of work.
void exclui(db::Database& db, int empresa, const QVariant& id);
// A copy of the quote (its date kept; status waiting; no CLI_TIPO, CLI_IE, NVENDA, NOS,
// administrative notes or management values) with its lines, under the typed number when given,
// else the next automatic one (refused by recusa_numero_digitado); one unit of work. Returns the
// new quote's id.
QVariant espelha(db::Database& db, int empresa, const QVariant& id, const std::optional<QString>& numeroDigitado);

// ---- the list

enum class TipoNumero { Numero, Venda, OS, Campo1, Campo2, Campo3 };
struct Filtro
{
    QDate inicio, fim;
    QString status;              // empty: every status ("Todos")
    QVariant idvendedor;         // invalid: every seller
    QString cliente;             // part of the name
    TipoNumero tipo = TipoNumero::Numero;
    QString numero;              // numbers ending with it; the additional fields equal unless "%" is typed
};
db::Consulta consulta(int empresa, const Filtro& f);
// The grid's sortable columns; anything else sorts by NORCAMENTO.
QString ordem(const QString& coluna, bool descendente);
// VALORTOTAL3 summed per status over the search (statuses other than the four are left out).
std::vector<Decimal> somas_por_status(db::Database& db, const db::Consulta& c);

} // namespace orcamentos
