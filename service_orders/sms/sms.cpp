/*
 * Turns an ini account, typed phone numbers and a message into the gateway's send and balance
 * addresses, and finds a client's mobile numbers in the database. le_conta supplies the account
 * that the address functions need. enderecos_envio drops blank fields, then takes each remaining
 * one through numero_sms and endereco_envio. No request is made here: the functions return text
 * for the caller to open.
 */
#include "service_orders/sms/sms.h"

#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"

#include <QUrl>

namespace ossms {

namespace {

// Spaces, & and = become the %XX of their UTF-8 bytes: "a&b é" gives a%26b%20%C3%A9. The result is
// plain ASCII, so fromLatin1 loses nothing.
QString cod(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

// The host goes in as it stands, without encoding, so the ini must hold a bare host name with no
// scheme.
QString base(const Conta& c) { return QStringLiteral("https://") + c.host; }

} // namespace

Conta le_conta(const QString& arquivoIni)
{
    ini::IniFile f;
    f.load(arquivoIni);
    const QString s = QStringLiteral("SMS");
    // Filled by position, in the order Conta declares its fields. They are all QString, so a
    // swapped pair would still compile and put one key's value in another's place.
    return {f.read(s, QStringLiteral("CREDENCIAL")), f.read(s, QStringLiteral("TOKEN")), f.read(s, QStringLiteral("PRINCIPAL_USER")),
            f.read(s, QStringLiteral("MENSAGEM_PADRAO")), f.read(s, QStringLiteral("HOST")), f.read(s, QStringLiteral("DOMINIO"))};
}

QString numero_sms(const QString& digitado)
{
    QString n = QStringLiteral("55");
    // The explicit range keeps to ASCII digits; QChar::isDigit would also let digits of other
    // scripts through.
    for (const QChar c : digitado)
        if (c >= u'0' && c <= u'9')
            n += c;
    return n;
}

QString endereco_envio(const Conta& c, const QString& numero, const QString& mensagem)
{
    return base(c) + QStringLiteral("/v_3_00/sms/smspush/enviasms.aspx?CREDENCIAL=") + cod(c.credencial) + QStringLiteral("&TOKEN=")
           + cod(c.token) + QStringLiteral("&PRINCIPAL_USER=") + cod(c.usuario) + QStringLiteral("&AUX_USER=MARVOSIS")
           + QStringLiteral("&MOBILE=") + cod(numero) + QStringLiteral("&SEND_PROJECT=N") + QStringLiteral("&MESSAGE=") + cod(mensagem);
}

QStringList enderecos_envio(const Conta& c, const std::array<QString, 3>& celulares, const QString& mensagem)
{
    QStringList r;
    // The blank test looks at the typed text, before the prefix is added: {"(11) 98765-4321", "",
    // "  "} gives one address.
    for (const QString& n : celulares)
        if (!n.trimmed().isEmpty())
            r << endereco_envio(c, numero_sms(n), mensagem);
    return r;
}

QString endereco_saldo(const Conta& c)
{
    return base(c) + QStringLiteral("/v_3_00/sms/smscredits/credits.aspx?CREDENCIAL=") + cod(c.credencial) + QStringLiteral("&TOKEN=")
           + cod(c.token);
}

Destino destino_cliente(db::Database& db, int empresa, const QString& codcli, const QString& nomecliente)
{
    Destino d;
    d.nome = nomecliente;
    // The alternation of type and number in this column list is what the index arithmetic of the
    // loop relies on.
    db::Query q(db, QStringLiteral("select fone1tipo, fone1, fone2tipo, fone2, fone3tipo, fone3 from clientes"
                                   " where empresa = :pempresa and cod = ") + db::searchParam(QStringLiteral("cod")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("cod"), codcli);
    q.open();
    // An unknown client still returns the name, with three empty numbers for the user to fill in.
    if (q.eof())
        return d;
    for (int i = 0; i < 3; ++i) {
        // For i = 1 this reads column 3 (fone2) and the test below reads column 2 (fone2tipo). A
        // number keeps its place, so a client whose only "Celular" is fone3 fills the third field
        // alone.
        const QString numero = q.value(2 * i + 1).toString();
        if (q.value(2 * i).toString() == u"Celular" && !numero.isEmpty())
            d.celulares[size_t(i)] = numero;
    }
    return d;
}

QString codigos_resposta()
{
    return QStringList{QStringLiteral("000 - Mensagem enviada com Sucesso."),
                       QStringLiteral("X01 ou X02 - Um ou mais parâmetros com erro."),
                       QStringLiteral("001 - Credencial Inválida."),
                       QStringLiteral("005 - Mobile fora do formato-Formato +999(9999)99999999."),
                       QStringLiteral("007 - SEND_PROJECT tem que ser S, ou N."),
                       QStringLiteral("008 - Mensagem ou FROM+MESSAGE maior que 142 posições."),
                       QStringLiteral("009 - Sem crédito para envio de SMS. Favor repor."),
                       QStringLiteral("010 - Gateway Bloqueado."),
                       QStringLiteral("012 - Mobile no formato padrão, mas incorreto."),
                       QStringLiteral("013 - Mensagem Vazia ou Corpo Inválido."),
                       QStringLiteral("015 - Pais sem operação."),
                       QStringLiteral("016 - Mobile com tamanho do código de área inválido."),
                       QStringLiteral("017 - Operadora não autorizada para esta Credencial."),
                       QStringLiteral("018 - Mobile se encontra em lista negra."),
                       QStringLiteral("019 - Token Inválido."),
                       QStringLiteral("022 - Conta atingiu o limite de envio do dia."),
                       QStringLiteral("De 800 a 899 - Falha no gateway Mobile Pronto. Contate suporte Mobile Pronto."),
                       QStringLiteral("900 - Erro de autenticação ou Limite de segurança excedido."),
                       QStringLiteral("De 901 a 999 - Erro no acesso as operadoras.")}
        .join(u'\n');
}

} // namespace ossms
