#pragma once

#include "platform/nfe/Nfe.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <variant>

// A purchase order from a supplier's NF-e, and the invoice's fiscal entry of an order (no widgets).

namespace db { class Database; }

namespace compras {

// What "Novo - via XML NFe" shows when anything fails, the reason under it.
QString erro_importacao();

struct Importada
{
    QVariant idcompra;
    QString ncompra;
    QVariant idfornecedor;
    bool fornecedor_novo = false;
};

// The order of the invoice, in one unit of work: the issuer found by the digits of its CNPJ/CPF
// or registered under the company's next code, the order numbered as "Gravar" numbers it, one
// line per item (linked through the supplier's code, else code "0" with the invoice's
// description), the invoice's totals and one instalment per duplicate. All or nothing: a
// db::Error carries the reason.
Importada importa_nfe(db::Database& db, int empresa, const nfe::Nota& nota, const QDate& hoje);
// The company's purchase that already holds an invoice's access key (the first imported).
struct CompraDaChave
{
    QVariant idcompra;
    QString ncompra, fornecedor;
};
std::optional<CompraDaChave> compra_da_chave(db::Database& db, int empresa, const QString& chave);
// The question asked before an invoice a purchase already holds is imported again (Yes/No, "Não"
// the default).
QString pergunta_nota_importada(const CompraDaChave& c);

// "Não" to that question: nothing was imported.
struct NaoImportada
{
};
// The file read and imported; when anything fails, erro_importacao() with the reason under it.
// When a purchase of the company holds the invoice's access key, `confirma` is asked
// pergunta_nota_importada first and "Não" imports nothing. The key is looked up and the invoice
// imported under the company's numbering lock (another terminal importing meanwhile is waited for
// up to `esperaMs`), so of two terminals importing one invoice at once the second is asked; the
// question is asked with no lock held.
std::variant<Importada, QString, NaoImportada> importa_arquivo(db::Database& db, int empresa, const QString& caminho, const QDate& hoje,
                                                               const std::function<bool(const QString&)>& confirma,
                                                               int esperaMs = 30000);

// The firm's entry CFOP for the supplier's exit CFOP: 5/6/7 become 1/2/3 and back, 1405 is 1403.
QString cfop_entrada(const QString& cfop);

} // namespace compras
