#pragma once

// Draft NF-e and NFS-e made from chosen service orders, for the outside invoicing programs: the
// five methods of emission, the orders' write-back, status change and receivable. Each confirmed
// emission is one unit of work: a failure leaves none of its rows.

#include "platform/money/Decimal.h"
#include "service_orders/os/ordens.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace osnfe {

enum class Metodo { NfeIndividual, NfeItensSeparados, NfeItensAgrupados, NfseIndividual, NfseUnica };
enum class Itens { Produtos, Servicos, ProdutosEServicos };

inline bool nfse(Metodo m) { return m == Metodo::NfseIndividual || m == Metodo::NfseUnica; }

// What the list hands over: the chosen orders in the list's order.
struct Abertura
{
    QStringList ordens;   // NORDEM
    std::vector<int> ids; // IDORDEM
    QString codCli, nomeCli;
    money::Decimal totalServicos, totalPecas;
    // each order's figures as read, beside `ids`: the emission names those another terminal changed
    std::vector<money::Decimal> servicos, pecas;
};
Abertura abertura(db::Database& db, const std::vector<int>& idordens);
// The ids of the list's "12,15,0" (the closing 0 closes the in-list only); what is no integer is dropped.
std::vector<int> ids_ordens(const QString& idordens);

struct Emissao
{
    Abertura origem;
    int empresa = 0;
    int idEmitente = 0;
    QString natureza, cfop, formaPagto;
    Metodo metodo = Metodo::NfeIndividual;
    Itens itens = Itens::Produtos;
    bool preencheNota = false;
    bool mudaSituacao = false;
    QString situacao;
    bool geraReceber = false;
    QDate vencimento;
    os::Sessao sessao;
};

// The order numbers as the texts show them: "000042, 000057".
QString texto_ordens(const QStringList& ordens);
// The number the first document of the emission will take (NF-e or RPS by the method).
QString numero_previsto(db::Database& db, const Emissao& e);
// The Yes/No confirmation's text with that number.
QString texto_confirmacao(const Emissao& e, const QString& numero);

struct Resultado
{
    QStringList numeros; // as written: NF-e numbers or RPS
};
// Writes the chosen method's documents and everything that follows them in one unit of work. A
// single document's totals and receivable are the sums of the rows it lists; when the orders'
// rows no longer come to what was read at the opening, it is refused naming those orders, with
// nothing written.
Resultado emite(db::Database& db, const Emissao& e);

// The dialog's lists: natures of operation offered for sales, the company's statuses (the concluded
// one only when the settings allow concluding here).
QStringList naturezas(db::Database& db, int empresa);
// The company's issuers: id and name.
std::vector<std::pair<int, QString>> emitentes(db::Database& db, int empresa);
QStringList situacoes(db::Database& db, int empresa);
// The CFOP a nature gives for the client: inside or outside the issuer's state. Empty when no
// CFOP row matches the typed text, which is read as a pattern.
std::optional<QString> cfop_da_natureza(db::Database& db, int empresa, const QString& natureza, const QString& codCli,
                                        const QString& ufEmitente);

} // namespace osnfe
