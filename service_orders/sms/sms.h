#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace db { class Database; }

// Rules of the SMS notices (no widgets): the gateway account of sms.ini, the client's mobile
// numbers and the send and balance addresses the browser opens.
namespace ossms {

// sms.ini, section SMS (read only; every key empty by default).
struct Conta
{
    QString credencial, token, usuario, mensagem;
    QString host;     // the gateway's host name
    QString dominio;  // the provider's web domain shown in the caption
};
Conta le_conta(const QString& arquivoIni);

// "55" and the digits of the typed number ("(11) 98765-4321" gives 5511987654321).
QString numero_sms(const QString& digitado);
// The send address of one number; every value percent-encoded (UTF-8), so no text of the
// message can add or change a parameter.
QString endereco_envio(const Conta& c, const QString& numero, const QString& mensagem);
// The send addresses of the filled fields, in order; a field of blanks only is skipped.
QStringList enderecos_envio(const Conta& c, const std::array<QString, 3>& celulares, const QString& mensagem);
// The balance address, over HTTPS: the credential never travels in clear.
QString endereco_saldo(const Conta& c);

// The dialog's fields from the client of the order: its "Celular" phones in their places.
struct Destino
{
    QString nome;
    std::array<QString, 3> celulares;
};
Destino destino_cliente(db::Database& db, int empresa, const QString& codcli, const QString& nomecliente);

// The gateway's answer codes, one a line ("Info").
QString codigos_resposta();

} // namespace ossms
