#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/retrato.h"
#include "core/documentos/plano.h"
#include "platform/db/Consulta.h"
#include "sales/pedidos/pedidos.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// Rules of the consignment (no widgets): goods lent to a client leave stock on the remittance,
// what comes back re-enters stock on the return, and the sold rest is billed. The consignment is
// a value from "Nova Consignação"/"Alterar" to its step; each step ("Gravar", the remittance, the
// return) and each reversal of the list is one unit of work that re-reads the stored status
// under a lock and runs only from the status it belongs to.

namespace db { class Database; }

namespace consignacao {

using money::Decimal;

inline const QString andamento = QStringLiteral("Andamento");
inline const QString remessa = QStringLiteral("Remessa");
inline const QString retorno = QStringLiteral("Retorno");

// A line's returned and sold quantities (QTDEDEV, QTDEVEND): empty until entered.
std::optional<Decimal> qtdedev(const documentos::Linha& l);
std::optional<Decimal> qtdevend(const documentos::Linha& l);
// Sets the returned quantity (empty: both cleared); the sold one follows as QTDE − QTDEDEV.
void poe_devolucao(documentos::Linha& l, const std::optional<Decimal>& dev);

struct Consignacao
{
    QVariant idconsig;        // invalid until the first save or remittance
    QVariantMap cab;          // VENDAS_CONSIG columns other than the key and the totals, upper-case names
    std::vector<documentos::Linha> linhas;
    Decimal totalprod;        // TOTALREMESSA follows it
    std::optional<Decimal> totalvenda; // empty until returned quantities are entered
    Decimal totalfat;
    Decimal totaldesc, totaldescp, totalacr, totalacrp; // the term's, read by the fiscal drafts only
    std::vector<documentos::Parcela> plano;             // the plan to store at the next "Gravar"
    std::vector<documentos::Parcela> faturadas;         // the rows stored before ("Faturamento já realizado:")
    QString status_lido;      // the status the editor opened with
    // What was stored when it was opened (or last written): each step compares it under the lock.
    std::optional<documentos::Retrato> lido;

    bool novo() const { return !idconsig.isValid(); }
    QString nconsig() const { return cab.value(QStringLiteral("NCONSIG")).toString(); }
    QString status() const { return cab.value(QStringLiteral("STATUS")).toString(); }
    QString texto(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)).toString(); }
    // What is still to bill: TOTALVENDA − TOTALFAT.
    Decimal a_faturar() const;
};

// A new consignment: "Andamento", remitted today, in the company and price table given.
Consignacao nova(int empresa, const QString& tabela, const QDate& hoje);
// The stored consignment with its lines and plan rows; nothing when it no longer exists.
std::optional<Consignacao> le_consignacao(db::Database& db, const QVariant& idconsig);

// ---- totals
// TOTALREMESSA := TOTALPROD (the sum of the line totals).
void somatotal(Consignacao& c);
// The value sold of a line: VALORTOTAL / QTDE × QTDEVEND, to cents; the returned part is the
// rest of the line's total, so both add up to it.
money::Centavos valor_vendido(const documentos::Linha& l);
money::Centavos valor_devolvido(const documentos::Linha& l);
// TOTALVENDA: the lines' sold values; empty while no line has a returned quantity.
void calc_dev(Consignacao& c);

// ---- lines
// Products of another open consignment ("Andamento" or "Remessa") of the client: the list lines
// "Data: dd/mm/yyyy - Nº 000001"; the question to ask when there is one, else empty.
QString pergunta_outras_consignacoes(db::Database& db, int empresa, const QString& idcliente, const QString& nprod,
                                     const QString& descricao);
// The stock rule of the lines: EST_PERMNEGATIVO "N" refuses more than the stock on hand.
documentos::RegraEstoque regra_estoque(bool permite_negativo);
// A line added by an entry path: the kit's line check and the stock rule refuse it (the message),
// else it merges into the line of the path's key or is added; TOTALREMESSA follows.
documentos::Inclusao inclui_linha(Consignacao& c, const documentos::Linha& nova, documentos::Juncao juncao,
                                  const std::optional<documentos::Estoque>& estoque, bool permite_negativo);
// "Retirar": 0 or less changes nothing; the quantity of the line or more removes it.
void retira_linha(Consignacao& c, int i, const Decimal& qtde);
// The returned-quantity finders: the first line of the product.
int linha_do_produto(const Consignacao& c, const QString& nprod);
// A returned quantity of line i: refused below 0 or above the quantity sent (the message), and
// only in "Remessa".
std::optional<QString> devolve(Consignacao& c, int i, const std::optional<Decimal>& dev);
// "Todos Vendidos": every line returned 0, sold whole.
std::optional<QString> todos_vendidos(Consignacao& c);

// ---- the steps
struct Sessao
{
    int empresa = 0;
    QString login;
    QVariant contapadraofat;
    QDateTime agora;
};
// The zero-total question asked before every "Gravar" while TOTALVENDA is not above zero.
std::optional<QString> pergunta_total_zero(const Consignacao& c);
// The whole value checked before anything is written: lines, header dates, texts within their
// columns, the plan rows (kind, value, boleto account, sum within what is left to bill). The
// refusal's text, or empty.
QString valida_consignacao(db::Database& db, int empresa, const Consignacao& c);
// "Gravar": the number of a new consignment, header and lines (only while the stored status is the
// one the editor opened with), the plan stored and posted into finance and TOTALFAT raised, all
// in one unit of work. On success `c` carries its id, number, line ids and an empty plan.
void grava(db::Database& db, Consignacao& c, const Sessao& s);
// "[Remessa/Saída]": numbered if new, "Remessa" with HORAREMESSA, header and lines, the stock
// exit of every line, one unit; refused unless the stored status is "Andamento".
void remete(db::Database& db, Consignacao& c, const Sessao& s);
// "[Retorno/Entrada]": "Retorno" with DATARETORNO and HORARETORNO, the lines' quantities, the
// stock entry of the returned quantities, one unit; refused unless the stored status is "Remessa".
void retorna(db::Database& db, Consignacao& c, const Sessao& s);

// ---- the list's actions, each one unit of work; a refusal is the text to show
std::optional<QString> estorna_remessa(db::Database& db, const QVariant& idconsig);
std::optional<QString> estorna_retorno(db::Database& db, const QVariant& idconsig);
// Refused (a db::Error naming the new rows) while a renegotiation replaced its receivables.
void estorna_faturamento(db::Database& db, const QVariant& idconsig);
void exclui(db::Database& db, const QVariant& idconsig);

// ---- billing (the terms are the sales order's: pedidos::termos)
// The term's code and description and its discount and surcharge over TOTALPROD into the header;
// neither plan nor totals change.
void aplica_termo(Consignacao& c, const pedidos::Termo& t);
// "Lançar [F6]": the plan of the term over what is left to bill, from today. The information
// box's text when nothing is left, or when the rule refuses that amount on the term.
std::optional<QString> lanca_plano(Consignacao& c, const pedidos::Termo& t, const QDate& hoje);
QString texto_faturada();

// ---- the list's actions, each one unit of work; a refusal is the text to show
std::optional<QString> estorna_remessa(db::Database& db, const QVariant& idconsig);
std::optional<QString> estorna_retorno(db::Database& db, const QVariant& idconsig);
// Refused (a db::Error naming the new rows) while a renegotiation replaced its receivables.
void estorna_faturamento(db::Database& db, const QVariant& idconsig);
void exclui(db::Database& db, const QVariant& idconsig);

// ---- billing
struct TermoConsig
{
    QString codigo, descricao;
    documentos::TermoPagto termo;
    Decimal descaplicar, acraplicar;
};
// The terms offered for a kind of payment, in their stored order.
std::vector<TermoConsig> termos(db::Database& db, int empresa, const QString& especie);
// The term's code and description and its discount and surcharge over TOTALPROD into the header;
// neither plan nor totals change.
void aplica_termo(Consignacao& c, const TermoConsig& t);
// "Lançar [F6]": the plan of the term over what is left to bill, from today. The information
// box's text when nothing is left; nothing changes when the term is not found.
std::optional<QString> lanca_plano(Consignacao& c, const std::optional<TermoConsig>& t, const QDate& hoje);
QString texto_faturada();

// ---- the list
struct Filtro
{
    QString status;           // "Todos" or a status
    QString periodo;          // "Nenhum", "Remessa" or "Retorno"
    QDate inicio, fim;
    QString vendedor, cliente, numero;
    QString ordem = QStringLiteral("NCONSIG");
    bool desc = false;
};
// The list's statement with bound values, sorted by the filter's column.
db::Consulta consulta_lista(int empresa, const Filtro& f);
// "E-mail": the client's addresses (EMAIL1, EMAIL2).
std::pair<QString, QString> emails_cliente(db::Database& db, int empresa, const QString& idcliente);

} // namespace consignacao
