#pragma once

#include "core/documentos/plano.h"
#include "core/documentos/retrato.h"
#include "platform/db/Consulta.h"
#include "platform/money/Decimal.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

// Store credit (no widgets): contracts (CREDIARIO) whose instalments are receivables tagged with
// the contract's id, their list, the instalments added one by one or in a batch, the contract's
// save and delete, the payment of one instalment with its cash-book row and balance instalment,
// and the payment history's totals. Every write is one unit of work; nothing here commits by
// itself inside a caller's unit.
namespace crediario {

inline const QString kEspecie = QStringLiteral("Parcela/Crediário");
inline const QString kAReceber = QStringLiteral("a Receber");
inline const QString kRecebida = QStringLiteral("Recebida");

// The list.

QStringList situacoes();     // "Aberto", "Fechado"
QStringList vencimentos();   // "Todos", "Somente Vencidas"
QStringList campos_busca();  // "Histórico", "Cod. Cli.", "Cliente"

struct Filtro
{
    int empresa = 0;
    QString situacao = QStringLiteral("Aberto");
    bool somenteVencidas = false;
    int campo = 0;      // index in campos_busca()
    QString texto{};
    QDate hoje{};
};

// The contracts with QTDEPARCELAS (instalments of any status), VENCTOPROX and VALORPROX (due date
// and value of the open instalment with the lowest id); without ORDER BY. Typed text is bound,
// "%" and "_" are themselves.
db::Consulta consulta(const Filtro& f);

// One contract's header as stored; empty when it is gone or of another company.
QVariantMap le_crediario(db::Database& db, int empresa, int id);
// The contract of a sale (the first one), 0 when the sale has none.
int crediario_da_venda(db::Database& db, int empresa, int idvenda);

// The instalments.

// A contract's instalment: a receivable around its plan row (number "01/03", due date, value).
struct Parcela
{
    int id = 0;                // IDCONTAREC; 0 while only in the editor
    documentos::Parcela plano;
    QDate pagamento;
    money::Centavos pago, jurosdesc;
    QString situacao = kAReceber;
    QString idcliente, cliente, grupo;
    int idvenda = 0, idos = 0;
};
// The contract's instalments; `situacao` empty lists every status.
std::vector<Parcela> parcelas(db::Database& db, int empresa, int idcrediario, const QString& situacao = QString(),
                              bool porVencimento = true);

// The colour of an instalment in the editor and the payment dialog, by status and due date.
enum class Cor { Preto, Vermelho, Roxo, Verde, Oliva };
Cor cor(const QString& situacao, const QDate& vencto, const QDate& hoje);

// "Uma a uma": the number as typed in the nn/nn box, refused in our words when malformed; the
// value within the documents' limit and the due date within 1900–2099, by caption.
std::optional<QString> confere_uma(const QString& parcela, const QDate& vencto, const QString& valor);

// "Lote": instalments inicial..final of the typed value, each one interval after the previous, the
// first one interval after `primeira`; monthly steps keep the day, cut to the month's end.
enum class Intervalo { Mensal, Dias };
struct Lote
{
    int inicial = 1, final = 1;
    Intervalo intervalo = Intervalo::Mensal;
    int dias = 0;
    QDate primeira;
    money::Centavos valor;
};
std::optional<QString> confere_lote(const Lote& l);
// The batch as the plan rule lays it out; nothing when confere_lote refuses it.
std::vector<Parcela> parcelas_lote(const Lote& l);
// The same without the check (the check reads the last one's due date from it).
std::vector<Parcela> parcelas_lote_sem_conferir(const Lote& l);
// The range "Final:" may take once "Inicial:" is i, and the final raised into it.
struct FaixaFinal
{
    int minimo, maximo, final;
};
FaixaFinal faixa_final(int inicial, int final);

// The contract as the editor holds it.
struct Contrato
{
    int id = 0;                 // 0: new
    QString idcliente, nomecliente, situacao = QStringLiteral("Aberto"), anota, obs, nmovimento, grupo, tipodoc, ndoc,
                           centrocusto;
    QDate datalancamento, dataencerra;
    QVariant idplanoconta;      // null when none chosen
    int idos = 0, idvenda = 0, empresa = 0;
    documentos::Retrato lido;   // the stored row this copy was read from; its save compares it
};
Contrato contrato(const QVariantMap& linha);
// The contract as its editor opens it, with the row it compares when saving; nothing when gone
// or of another company.
std::optional<Contrato> le_contrato(db::Database& db, int empresa, int id);

// "Gravar": refused without a client. The save and the adding of instalments also refuse an
// instalment past the limit or due outside 1900–2099, naming it.
std::optional<QString> confere_contrato(const Contrato& c);
// Writes the contract and the instalments kept in the editor (`novas`, new contract) in one
// unit, then gives every instalment of the contract its id and the contract's document columns.
// A stored contract is written only when its row is still as `c.lido` holds it (compared under
// its lock); another terminal's change or deletion refuses the save in our words, nothing
// written. Returns the contract's id.
int grava_crediario(db::Database& db, Contrato& c, const std::vector<Parcela>& novas, const QDate& hoje);
// A saved contract's instalments added at once, one unit; their ids.
std::vector<int> inclui_parcelas(db::Database& db, const Contrato& c, const std::vector<Parcela>& novas, const QDate& hoje);
// The instalment's status as stored now (what "Excluir Parcela" asks about); nothing when gone.
std::optional<QString> situacao_parcela(db::Database& db, int empresa, int idcontarec);
// One instalment removed, one unit, only while its status is still `perguntada`, the one the
// user was asked about; otherwise refused in our words with nothing deleted.
void exclui_parcela(db::Database& db, int empresa, int idcontarec, const QString& perguntada);
// The contract and its instalments removed, one unit; the cash-book rows of paid ones stay.
void exclui_crediario(db::Database& db, int empresa, int id);

// Payment.

// "Juros / Desc:": the money (interest positive, discount negative) and the percentage of the
// instalment's value V, and "Valor a Pagar:" = V + money.
struct JurosDesc
{
    money::Decimal percentual;   // exact; shown with two decimals
    money::Centavos valor;
    money::Centavos aPagar;
};
// Money typed: the percentage follows (0 when V or the money is 0).
JurosDesc por_valor(money::Centavos v, money::Centavos m);
// Percentage typed: the money is the exact product rounded to cents, halves away from zero.
JurosDesc por_percentual(money::Centavos v, const money::Decimal& p);

struct Pagamento
{
    int empresa = 0;
    int idcontarec = 0;
    money::Centavos valor;       // the instalment's value as shown
    money::Centavos jurosdesc;
    money::Centavos aPagar;
    QDate data;
    int idconta = 0;
    QString nomeConta;
    QDate venctoSaldo;           // invalid: no balance instalment
    QString login;
    // a balance instalment is written
    bool lancaSaldo() const { return aPagar < valor && venctoSaldo.isValid(); }
};
// Refusals before the question ("Selecione uma conta para o lançamento." and bad values).
std::optional<QString> confere_pagamento(const Pagamento& p);
// The question before the payment, with the "SALDO:" lines when a balance is written.
QString pergunta_pagamento(const Pagamento& p);
// "Confirmar": the instalment re-read under a lock (gone, paid or held elsewhere stops it in our
// words), paid, its cash-book row and the balance instalment (named by the paid one, with the
// instalment's documents) written, all in one unit. Returns the balance instalment's id, 0 when
// none.
int paga_parcela(db::Database& db, const Pagamento& p, const QDate& hoje);

// "Histórico de Pagto": received and still owed ("Cancelada" counts in neither).
struct Totais
{
    money::Centavos pago, aPagar;
};
Totais totais(const std::vector<Parcela>& ps);

// "R$ #,##0.00"
QString formata(money::Centavos v);

} // namespace crediario
