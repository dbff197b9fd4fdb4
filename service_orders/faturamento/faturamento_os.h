#pragma once

#include "platform/money/Decimal.h"
#include "platform/money/Dinheiro.h"
#include "finance/condpagto/condpagto.h"
#include "service_orders/os/ordens.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Rules of the invoicing of one service order (no widgets): the terms of a payment kind, the
// discount and increase of a term, the plan, the save of the instalments (FATOS) with their
// posting to finance, the conclusion with its stock write-off, and the billing of the outsourced
// services (FATOSTERC) as payables.

namespace osfat {

// The order as the dialog reads it.
struct OrdemFat
{
    QVariant idordem;
    int empresa = 0;
    QString nordem, idcliente, nomecliente, situacao, centrocusto, planoconta, tecnico;
    QVariant idplanoconta;
    QString centrocustoTerc, planocontaTerc;
    QVariant idplanocontaTerc;
    money::Decimal vltotal, vlpecas;
    money::Centavos vlsaldo, vltercerizado;
    QDate dataentrega;
};
std::optional<OrdemFat> ordem_fat(db::Database& db, const QVariant& idordem);

// A payment term (CODPAGTO) offered for a kind of payment.
struct TermoOS
{
    QVariant id;
    QString codigo, descricao;
    documentos::TermoPagto termo;
    money::Decimal pdesconto, pacrescimo; // DESCAPLICAR, ACRAPLICAR
};
// The company's terms whose ESPECIE, ESPECIE2 or ESPECIE3 matches the kind (its % and _ act).
std::vector<TermoOS> termos_da_especie(db::Database& db, int empresa, const QString& especie);
// The same narrowed to one CODIGO; empty when there is none.
std::optional<TermoOS> termo_por_codigo(db::Database& db, int empresa, const QString& especie, const QString& codigo);

// The figures of the dialog's header, in cents: the order's total as its money box shows it
// (halves away from zero), what is invoiced, and a term's discount and increase over the whole
// total.
struct Totais
{
    money::Centavos total, faturado, desconto, acrescimo;
    // "Total à Faturar"
    money::Centavos aFaturar() const { return total - faturado + acrescimo - desconto; }
};
Totais totais(const OrdemFat& o, const money::Decimal& pdesconto = {}, const money::Decimal& pacrescimo = {});
// The conclusion test: what is invoiced, with the discount given and the increase taken back,
// reaches the total the plans were laid out against.
bool conclusao_devida(const Totais& t, money::Centavos faturado);

// The instalment rows (FATOS): `id` IDFATOS, `forma` FORMAPAGTO, no label (PARCELA is the row's
// place at the posting). Laid out: no id and no DATAFAT (kept in the dialog only); saved: stored.
std::vector<documentos::Parcela> parcelas_os(db::Database& db, const QVariant& idordem);

// "Lançar": the plan of `aFaturar` by the term, the first due date `hoje` + VENCINICIAL. Cut to
// whole cents with the rest on the last row, so it sums to `aFaturar` exactly.
std::vector<documentos::Parcela> lanca(money::Centavos aFaturar, const documentos::TermoPagto& termo, const QString& especie, const QDate& hoje);

// Why the new instalments (not stored yet, of an amount other than 0) cannot be booked: one with
// no kind ("Parcela 01/01: informe a forma de pagamento.") or with a kind the company has no
// payment kind of that description; each named by its place among every row, as the posting
// labels it. Empty when all can (a registered kind whose class books nothing included).
QString recusa_parcelas(db::Database& db, int empresa, const std::vector<documentos::Parcela>& parcelas);

// The first instalment the documents' check refuses (an amount beyond the limit, a due date
// outside 01/01/1900–31/12/2099), named as the posting labels it: the refusal and its row.
struct RecusaPlano
{
    QString texto;
    int linha = -1;
    explicit operator bool() const { return !texto.isEmpty(); }
};
RecusaPlano confere_plano(const std::vector<documentos::Parcela>& parcelas);

// "Gravar", one unit of work: the new rows stored with DATAFAT `hoje` and posted to finance by
// their kind (position i of all rows, the store-credit contract once per save), changed saved
// rows rewritten, VLSALDO from every row. Refused (db::Error) by confere_plano and recusa_parcelas before anything
// is written, and again inside the unit after the posting. A failure stores nothing; `parcelas` then stays as it
// was. The order's lock, when held, is let go for the save and taken again when it fails.
money::Centavos grava_parcelas(db::Database& db, const OrdemFat& o, std::vector<documentos::Parcela>& parcelas,
                               const QVariant& contapadraofat, const os::Sessao& s, os::TravaOS* trava = nullptr);

// Why a conclusion is refused while OS_SITUACAO_CONC is empty.
QString sem_situacao_concluida();
// The conclusion, one unit of work (refused, as a db::Error, while OS_SITUACAO_CONC is empty): OS_SITUACAO_CONC, DATAENTREGA today when empty, the history
// row and the conclusion write-off. `series` gets the units for the serial picker.
struct Conclusao
{
    std::optional<MovimentoGravado> movimento;
    std::vector<UnidadeSerie> series;
};
Conclusao conclui_os(db::Database& db, const OrdemFat& o, const os::ConfigOS& cfg, const os::Sessao& s);

// The conclusion write-off: one exit of the lines with a product code (in manual write-off mode
// those still marked "Sim"), stamped with the parts total; the lines turn "Baixado". Inside the
// caller's unit; nothing when there is no line.
std::optional<MovimentoGravado> baixa_estoque_conclusao(db::Database& db, const OrdemFat& o, bool baixaManual,
                                                        const os::Sessao& s, std::vector<UnidadeSerie>* series = nullptr);

// The outsourced services: those billed (FATOSTERC) and, below them, one row per supplier not
// billed yet.
struct Terceirizado
{
    QString codfornecedor, fornecedor;
    money::Centavos valor;
    QDate vencto, datafat;
};
std::vector<Terceirizado> terceirizados(db::Database& db, const OrdemFat& o);
// Every row with a supplier has a due date (the billing's precondition).
bool vencimentos_preenchidos(const std::vector<Terceirizado>& linhas);
// One payable and one FATOSTERC row per row with a due date and no billing date, one unit of work;
// a due date outside 01/01/1900–31/12/2099 refuses it all.
// Returns how many were billed.
int fatura_terceirizados(db::Database& db, const OrdemFat& o, const std::vector<Terceirizado>& linhas, const QDate& hoje);

} // namespace osfat
