#pragma once

#include "platform/money/Decimal.h"
#include "platform/boleto/cnab.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// Rules of the boletos over the tables (no widgets): the account's bank contract, filling the
// slips of the marked receivables, remittance files, the bank's return and its liquidation,
// and the status changes by hand. Each action is one unit of work: an error writes nothing.
namespace boletos {

inline const QString kNovo = QStringLiteral("Novo");
inline const QString kRemessa = QStringLiteral("Remessa");
inline const QString kLiquidado = QStringLiteral("Liquidado");
inline const QString kCancelado = QStringLiteral("Cancelado");

// The issuing account (CONTAS) as boletos read it.
struct ContaBoleto
{
    int idconta = 0;
    QString nome, numeroBanco, banco, cnab, localPagto, protesto, dirRemessa, dirRetorno, convenio;
    int protestoDias = 0;
    money::Decimal tarifaBancaria;
    boleto::Cedente cedente;

    const boleto::Banco& regras() const { return boleto::banco(numeroBanco); }
    // "240" or "400"; anything else is refused with a message
    boleto::Layout layout() const;
};

ContaBoleto le_conta(db::Database& db, int idconta);

// One marked receivable with its boleto and client, as the list shows it.
struct LinhaBoleto
{
    int idcontarec = 0, idboleto = 0;
    QString ndoc, parcela, cliente, idcliente, situacao2, especie2, aceite, carac, instrucao, demonstrativo;
    QDate datacad, datavencto;
    money::Decimal valor, valortaxa, moradiaria, multa;
    qint64 nossonumero = 0;
    boleto::Pessoa sacado;
    QString email1, email2;
};

// The receivables, in the order given, with their boleto rows.
std::vector<LinhaBoleto> le_boletos(db::Database& db, const std::vector<int>& ids);

// A slip filled for printing or for a remittance.
struct BoletoMontado
{
    LinhaBoleto linha;
    boleto::Composicao composicao;
    boleto::TituloRemessa titulo;
    QString localPagamento;
    QDate dataProtesto;
};

// One slip filled from its account and receivable, writing nothing (an order's slips are printed so).
BoletoMontado compoe_boleto(const ContaBoleto& conta, const LinhaBoleto& linha, boleto::Movimento mov);

// Fills the slips of the marked receivables, in the order given, and rewrites each one's
// NOSSONUMCOMPLETO; a bank the system lacks or a number too long for the bank: a message, nothing
// written. `modo`: "vencto", "baixa", or anything else for registration.
std::vector<BoletoMontado> monta_boletos(db::Database& db, const ContaBoleto& conta, const std::vector<int>& ids,
                                         const QString& modo, const QDateTime& agora);

// A remittance: statuses and the account's counters commit under a lock on the account, the file
// is written under a temporary name first, synced to the disk before the commit, and takes its name
// once they have committed. When the account's last remittance committed but its file kept the
// temporary name (a stop between the two), that file takes its name and the new remittance is
// refused, telling the user to send that one first; a temporary file of that name whose header is of
// another remittance (one that never committed) is removed, and `aviso` tells the user.
// Returns the file's full path.
QString gera_remessa(db::Database& db, int idconta, const std::vector<int>& ids, boleto::Movimento movimento,
                     const QDateTime& agora, QString* aviso = nullptr);

// ---- Return

struct LinhaRetorno
{
    boleto::TituloRetorno titulo;
    QString chave; // compared with NOSSONUMCOMPLETO
};

struct LeituraRetorno
{
    std::vector<LinhaRetorno> liquidacoes; // received value above 0
    std::vector<LinhaRetorno> outras;
};

LeituraRetorno le_retorno(const ContaBoleto& conta, const QByteArray& arquivo);

struct BoletoALiquidar
{
    int idcontarec = 0;
    QString cliente, nossoNumCompleto;
    qint64 nossoNumero = 0;
    QDate vencimento, dataPagto;
    money::Decimal valor;
    money::Centavos tarifa; // from the file
};

struct Localizacao
{
    std::vector<BoletoALiquidar> boletos;
    QStringList ambiguas;      // keys matching more than one open boleto: neither is listed
    money::Centavos total;     // of the receivables' values
    money::Centavos taxas;     // proposed: the account's fee per boleto, else the file's fees
};

// The open boletos of the account that the liquidations name, each receivable once.
Localizacao localiza_boletos(db::Database& db, const ContaBoleto& conta, const std::vector<LinhaRetorno>& liquidacoes);

struct Sessao
{
    int empresa = 0;
    QString login;
};

// The fees typed in "Total de Taxas:": what the bank charged, so not below zero (a negative
// one would book the fee as income). The refusal's text, or empty.
QString confere_taxas(const money::Decimal& taxas);

// Settles the boletos (re-reading each receivable under lock: only one still "a Receber" is
// settled), writes their cash-book entries and the fee payable with its exit. Returns how many
// were settled; the fee is booked only when one was. Fees confere_taxas refuses are refused
// before anything is written.
int liquida_retorno(db::Database& db, const ContaBoleto& conta, const std::vector<BoletoALiquidar>& boletos,
                    const QDate& data, money::Centavos taxas, const Sessao& sessao);

// ---- Status changes and manual liquidation

// The ids that the action refuses, with the reason, for the message.
struct Recusa
{
    int idcontarec = 0;
    QString motivo;
};

// "Status (Cancelado)" and "Status (Novo)": liquidated boletos and those of receivables settled or
// with a cash row are refused, naming them (nothing written when any is).
void cancela_boletos(db::Database& db, const std::vector<int>& ids, const QString& motivo, const QDateTime& agora);
void volta_novo(db::Database& db, const std::vector<int>& ids);

// The rows "Liquidar" refuses: not "Novo" or "Remessa", or receivable no longer "a Receber".
std::vector<Recusa> recusas_liquidacao(db::Database& db, const std::vector<int>& ids);
// The account the liquidation goes to: the chosen one, or the settings' default when the user
// may not choose cash accounts.
int conta_liquidacao(int escolhida, bool podeEscolher, int contaPadrao);
void liquida_manual(db::Database& db, const std::vector<int>& ids, int idconta, const QDate& data, const QDateTime& agora,
                    const Sessao& sessao);

} // namespace boletos
