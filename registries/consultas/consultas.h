#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The web lookups of the party editors: postcode, map search, federal CNPJ lookup and credit
// bureau. Widget-free: each call returns what to fill in or what to tell the user, and the
// editor applies it. The services' addresses live in config.ini, section [consultas].
namespace consultas {

using Aguarda = std::function<void()>;

enum class Servico { Cep, Mapa, Cnpj, Credito };

// The config.ini key of a service's address in section [consultas] ("cep", "mapa", "cnpj", "spc").
QString chave(Servico s);
// The namespace of the credit bureau's consultation, key "spc_namespace".
QString chave_namespace_spc();
// The stored address (trimmed; empty when not configured).
QString endereco(Servico s);
QString namespace_spc();
// The tooltip of a button whose service has no address: it names the setting to fill.
QString dica_sem_endereco(Servico s);
// The caption of the address setting in the settings dialog.
QString rotulo_ajuste(Servico s);

// ---- postcode --------------------------------------------------------------------------

struct Cep
{
    QString erro;        // non-empty: nothing was found out, and this says why
    bool encontrado = false;
    // the values to write; an empty one leaves its field as it is
    QString cidade, uf, endereco, bairro; // the first of each the reply holds, control characters out, the state in upper case
};

// Posts the postcode to the service and reads its reply. An empty postcode is refused before
// anything is sent ("CEP nulo ou inválido.").
Cep consulta_cep(const QString& cep, const Aguarda& aguardando = {});
// The reply: an XML document in iso-8859-1 unless it declares another encoding (a declared UTF-8
// whose bytes are not UTF-8 is read as iso-8859-1).
Cep le_resposta_cep(const QByteArray& xml);

// ---- map search ------------------------------------------------------------------------

// "city, state, street, number, postcode, " from the ones that are not empty, in that order.
QString texto_mapa(const QString& cidade, const QString& uf, const QString& endereco, const QString& numero,
                   const QString& cep);
// The map search's address with the text percent-encoded; the HTTP scheme when it names none.
QString endereco_mapa(const QString& base, const QString& texto);

// ---- federal CNPJ lookup ---------------------------------------------------------------

enum class Documento { Cnpj, Cpf, Invalido };
// The document's digits: the text without ".", "-", "/" and blanks.
QString digitos(const QString& documento);
Documento tipo_documento(const QString& documento);

struct DadosCnpj
{
    QString cnpj; // as the reply gives it, when it does
    QString razao, fantasia, endereco, numero, complemento, bairro, uf, cep, atividade;
    QDate abertura; // invalid: the stored date stays
};

struct ResultadoCnpj
{
    QString erro;          // the service refused (wrong captcha, unknown CNPJ) or was not reached
    bool encontrado = false;
    DadosCnpj dados;
    QStringList avisos;    // values of the reply left out (a date or postcode that is none)
};

// One lookup: the captcha picture and then the firm's data, in the same session of the service.
class SessaoCnpj
{
public:
    struct Captcha
    {
        QString erro;
        QByteArray png;
    };
    Captcha captcha(const QString& cnpj, const Aguarda& aguardando = {});
    ResultadoCnpj consulta(const QString& cnpj, const QString& captcha, const Aguarda& aguardando = {});

private:
    QStringList cookies_;
};

// The reply, in UTF-8 unless it declares another encoding (bytes that are not UTF-8 as
// Latin-1); a reply naming another CNPJ than `pedido` (when given) is refused whole.
ResultadoCnpj le_resposta_cnpj(const QByteArray& xml, const QString& pedido = {});

// ---- credit bureau ---------------------------------------------------------------------

struct ContaSpc
{
    QString login, senha, codigo; // SPCLOGIN, SPCSENHA, SPCCOD
};

// The SOAP 1.1 request, one line, every value escaped as XML.
QByteArray corpo_consulta_credito(const QString& espaco, const QString& codigo, const QString& tipo,
                                  const QString& documento);

struct Credito
{
    QString erro;
    bool comRestricao = false; // restricao="true" somewhere in the reply
    bool semRestricao = false; // restricao="false" somewhere in the reply
};

// Asks the credit bureau about the document as stored (trimmed) of a client of kind `tipo`.
Credito consulta_credito(const ContaSpc& conta, const QString& tipo, const QString& documento,
                         const Aguarda& aguardando = {});
Credito le_resposta_credito(const QByteArray& xml);

} // namespace consultas
