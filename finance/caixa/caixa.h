#pragma once

#include "finance/ofx/importacao.h"
#include "platform/db/Database.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

// Rules of the cash book (ICONTAS, no widgets): the accounts each screen lists, a period's rows
// and totals, reconciliation, reversal, deletion, the manual entry and exit, and the transfer.
// Every action re-reads its row and is one unit of work.

namespace caixa {

inline const QString kDinheiro = QStringLiteral("Dinheiro");

struct Conta
{
    int id = 0;
    QString nome;
    QString tipo;
};

// The accounts by name: every company's (`todas`) or the company's.
std::vector<Conta> contas(db::Database& db, int empresa, bool todas);
// The cash-book tab lists every account only when the settings allow entries in every
// company's accounts and the user may edit access profiles; the manual dialogs only need the
// setting; the transfer always lists the company's own.
bool todas_no_livro(const QString& multiLancamentos, int cadNivelAcesso);
bool todas_nos_lancamentos(const QString& multiLancamentos);

// The rows of an account in a period (both days included), by date and id, every column.
std::vector<QVariantMap> movimentos(db::Database& db, int idconta, const QDate& de, const QDate& ate);

struct Totais
{
    money::Centavos entradas; // sum of the positive amounts
    money::Centavos saidas;   // sum of the negative amounts (negative)
    money::Centavos total() const { return entradas + saidas; }
};
// Zero and reversed (null) amounts count in neither.
Totais totais(const std::vector<QVariantMap>& linhas);
// The account's balance over all dates.
money::Centavos saldo(db::Database& db, int idconta);
// The balance is not shown for a cash drawer.
inline bool mostra_saldo(const QString& tipoConta) { return tipoConta != kDinheiro; }

// "R$ #,##0.00"
QString formata(money::Centavos valor);

// The outcome of an action on a row; `mensagem` is the box to show when refused.
struct Recusa
{
    QString mensagem;
    explicit operator bool() const { return !mensagem.isEmpty(); }
};

// Reconciliation, one way. Refused for a row already reconciled (or gone).
Recusa confere_conciliacao(db::Database& db, int idiconta);
void concilia(db::Database& db, int idiconta);

// Reversal. Refused for a row already reversed, and for a settlement whose balance instalment was
// itself settled, cancelled, renegotiated or sent to the bank (naming it). The question names the status the
// receivable or payable goes back to when the row settled one (FLAG1 not 1).
Recusa confere_estorno(db::Database& db, int idiconta);
QString pergunta_estorno(db::Database& db, int idiconta);
// FLAG1 1: deletes the receivable or payable made with the row; otherwise undoes the settlement
// as the lists do (estorno::reabre_quitada: balance, boleto, renegotiated rows). The row keeps its
// place with no amount and "[ESTORNO] " + history + " / " + amount.
void estorna(db::Database& db, int idiconta);

// Deletion: only a reversed row.
Recusa confere_exclusao(db::Database& db, int idiconta);
void exclui(db::Database& db, int idiconta);

// A manual exit (a payable written paid) or entry (a receivable written received) with its row.
struct Lancamento
{
    enum Tipo { Saida, Entrada } tipo = Saida;
    int idconta = 0;
    QDate data;
    QString nomeconta, descricao, parcela = QStringLiteral("XX/XX"), ndoc, tipodoc, especie, centrocusto;
    QVariant idplanoconta;
    QString grupo;
    // exit: "Fornecedor"/"Funcionário" and the party's code or id and name; entry: the client
    QString forneorfunc = QStringLiteral("Fornecedor");
    QString idparte, parte;
    money::Centavos valor;
};
// "Campo "Plano de Conta" de preenchimento obrigatório!" or "Campo "Valor" não pode ser ZERO!".
Recusa confere_lancamento(const Lancamento& l);
struct Gravado
{
    int idconta = 0;   // the receivable's or payable's id
    int idiconta = 0;
};
Gravado grava_lancamento(db::Database& db, const Lancamento& l, int empresa, const QString& login);

// A party typed by code in the manual dialogs: found (code or id and name) or not.
struct Parte
{
    QString codigo, nome;
    bool achada = false;
};
// A supplier whose code ends with the text; an employee who sells, by id; a client that is not
// inactive, whose code ends with the text. The text is bound, never written into the statement.
Parte fornecedor_por_codigo(db::Database& db, int empresa, const QString& texto);
Parte funcionario_por_id(db::Database& db, int empresa, const QString& texto);
Parte cliente_por_codigo(db::Database& db, int empresa, const QString& texto);

struct Transferencia
{
    int origem = 0, destino = 0;
    QString nomeOrigem, nomeDestino;
    QDate data;
    money::Centavos valor;
    QString obs;
};
// "Não é possivel fazer a transferência para a mesma conta de origem."
Recusa confere_transferencia(const Transferencia& t);
QString pergunta_transferencia(const Transferencia& t);
// Two rows, out of the origin and into the destination; nothing for an amount of 0.
void grava_transferencia(db::Database& db, const Transferencia& t, const QString& login);

// The chosen account's statements booked into it (ofx::importa_extratos), refused with nothing
// written when another terminal deleted the account since it was chosen.
ofx::ResultadoImportacao importa_extratos(db::Database& db, int idconta, const std::vector<ofx::Extrato>& extratos, const QString& login);

} // namespace caixa
