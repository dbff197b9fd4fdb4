#pragma once

#include "platform/mail/Smtp.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

namespace db { class Database; }

// Sending a document by e-mail: the sender accounts, the attachments the document kinds make,
// and the two message formats config.ini can choose.
namespace email {

// A sender account (table EMAIL, one list for all companies).
struct Conta
{
    int id = 0;
    QString identifica, email, nomeRemetente, host, porta, usuario, senha;
    QString usaSsl, usaTls, autentica; // "S"/"N"
    QString mensagemPadrao, copiaPara;
};
std::vector<Conta> contas(db::Database& db);

// The document whose printout goes attached: its kind ("venda", "consig", "orcamento",
// "compra", "cotacao", "os", "boleto"), its row id and its number.
struct Documento
{
    QString tipo;
    QVariant id;
    QString numero;
};

// A failure to make the attachment; nothing has been sent.
struct ErroAnexo : std::runtime_error
{
    explicit ErroAnexo(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

// Writes the document's printout as a PDF to `arquivo`; throws on failure (any std::exception,
// whose what() is shown). Each subsystem registers the maker of its kind as its layout lands.
using GeraPdf = std::function<void(const Documento& documento, const QString& arquivo)>;
void registra_anexo(const QString& tipo, GeraPdf gera);
void remove_anexo(const QString& tipo);

// The PDF file of the document under the program folder (arquivos/anexos_pedidos/pedido_12.pdf,
// ...); empty for a kind that attaches nothing.
QString arquivo_anexo(const QString& pastaPrograma, const Documento& documento);

// Makes the document's attachment (the folder is created when missing) and returns its file;
// empty for a kind that attaches nothing. Throws ErroAnexo.
QString gera_anexo(const QString& pastaPrograma, const Documento& documento);

// The lines added to the message for a service order: its client, dates, equipment, defect,
// repair, amounts and status, each read from the order's row where the row holds that column.
QString resumo_os(db::Database& db, const QVariant& idordem);

// config.ini [geral] tipoemail: "1" the HTML message with names, anything else the plain one.
enum class Formato { Simples, Html };
Formato formato(const QString& configIni);

// What the user filled in.
struct Envio
{
    Conta conta;
    QString destinatario;     // one address or several separated by commas; empty: the account's own
    QString nomeDestinatario;
    QStringList copias;
    bool copiaOculta = true;  // "Cco (Oculta)"; otherwise "Cc"
    QString assunto;
    QString mensagem;
    QStringList anexos;
};

// The recipient address(es) as the confirmation shows them.
QString destinatario(const Envio& e);

// The confirmation question.
QString confirmacao(const Envio& e);

// The server and the message each format sends; servidor() throws std::invalid_argument
// when the account's port is not a number.
mail::Servidor servidor(const Conta& conta, Formato f);
mail::Mensagem mensagem(const Envio& e, Formato f);

} // namespace email
