#include "registries/consultas/consultas.h"

#include "core/programa.h"
#include "platform/http/Http.h"
#include "platform/ini/IniFile.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace consultas {

namespace {

const QString kSecao = u"consultas"_s;
const QByteArray kNavegador = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2";
const QString kCaminhoSpc = u"/spc/remoting/ws/consulta/consultaWebService"_s;

QString le(const QString& chave)
{
    return ini::IniFile::value(arquivo_programa(u"config.ini"_s), kSecao, chave).trimmed();
}

// The address with a scheme (`padrao` when it names none) and without a trailing "/".
QString base(const QString& endereco, const QString& padrao)
{
    QString b = endereco.trimmed();
    if (!b.contains(u"://"_s))
        b = padrao + u"://"_s + b;
    while (b.endsWith(u'/'))
        b.chop(1);
    return b;
}

QString erroHttp(const QString& servico, int status)
{
    return u"O serviço de %1 respondeu com erro (HTTP %2)."_s.arg(servico).arg(status);
}

bool sucesso(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

// ---- settings ----------------------------------------------------------------------------

QString chave(Servico s)
{
    switch (s) {
    case Servico::Cep: return u"cep"_s;
    case Servico::Mapa: return u"mapa"_s;
    case Servico::Cnpj: return u"cnpj"_s;
    case Servico::Credito: return u"spc"_s;
    }
    return {};
}

QString chave_namespace_spc()
{
    return u"spc_namespace"_s;
}

QString endereco(Servico s)
{
    return le(chave(s));
}

QString namespace_spc()
{
    return le(chave_namespace_spc());
}

QString rotulo_ajuste(Servico s)
{
    switch (s) {
    case Servico::Cep: return u"Endereço da consulta de CEP:"_s;
    case Servico::Mapa: return u"Endereço da busca de mapas:"_s;
    case Servico::Cnpj: return u"Endereço da consulta de CNPJ:"_s;
    case Servico::Credito: return u"Endereço do serviço SPC:"_s;
    }
    return {};
}

QString dica_sem_endereco(Servico s)
{
    QString rotulo = rotulo_ajuste(s), k = chave(s);
    if (s == Servico::Credito && !endereco(s).isEmpty()) {
        rotulo = u"Namespace da consulta SPC:"_s;
        k = chave_namespace_spc();
    }
    rotulo.chop(1); // the colon
    return u"Serviço não configurado: informe \"%1\" em Configurações, página \"Geral\" (config.ini, [consultas] %2)."_s.arg(rotulo, k);
}

// ---- postcode ----------------------------------------------------------------------------

Cep consulta_cep(const QString& cep, const Aguarda& aguardando)
{
    Cep r;
    if (cep.trimmed().isEmpty()) {
        r.erro = u"CEP nulo ou inválido."_s;
        return r;
    }
    http::Pedido p;
    p.servico = u"consulta de CEP"_s;
    p.url = base(endereco(Servico::Cep), u"http"_s) + u"/web_cep.php"_s;
    p.post = true;
    p.corpo = http::formulario({{u"cep"_s, cep}, {u"formato"_s, u"xml"_s}});
    p.cabecalhos = {{"User-Agent", kNavegador},
                    {"Accept", "text/html, */*"},
                    {"Content-Type", "application/x-www-form-urlencoded"}};
    const http::Resposta h = http::envia(p, aguardando);
    if (!h.ok) {
        r.erro = h.erro;
        return r;
    }
    if (!sucesso(h.status)) {
        r.erro = erroHttp(p.servico, h.status);
        return r;
    }
    return le_resposta_cep(h.corpo);
}

// ---- map search --------------------------------------------------------------------------

QString texto_mapa(const QString& cidade, const QString& uf, const QString& endereco, const QString& numero,
                   const QString& cep)
{
    QString t;
    for (const QString& parte : {cidade, uf, endereco, numero, cep})
        if (!parte.isEmpty())
            t += parte + u", "_s;
    return t;
}

QString endereco_mapa(const QString& b, const QString& texto)
{
    QString e = b.trimmed();
    if (!e.contains(u"://"_s))
        e = u"http://"_s + e;
    return e + QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

// ---- federal CNPJ lookup -----------------------------------------------------------------

QString digitos(const QString& documento)
{
    QString d = documento;
    for (const char* c : {".", "-", "/", " "})
        d.remove(QString::fromLatin1(c));
    return d;
}

Documento tipo_documento(const QString& documento)
{
    const QString d = digitos(documento);
    if (d.size() == 14)
        return Documento::Cnpj;
    if (d.size() == 11)
        return Documento::Cpf;
    return Documento::Invalido;
}

SessaoCnpj::Captcha SessaoCnpj::captcha(const QString& cnpj, const Aguarda& aguardando)
{
    Captcha r;
    cookies_.clear();
    http::Pedido p;
    p.servico = u"consulta de CNPJ"_s;
    p.url = base(endereco(Servico::Cnpj), u"https"_s) + u"/captcha?cnpj="_s
            + QString::fromLatin1(QUrl::toPercentEncoding(digitos(cnpj)));
    const http::Resposta h = http::envia(p, aguardando);
    if (!h.ok) {
        r.erro = h.erro;
        return r;
    }
    if (!sucesso(h.status)) {
        r.erro = erroHttp(p.servico, h.status);
        return r;
    }
    if (!h.corpo.startsWith("\x89PNG\r\n\x1A\n")) {
        r.erro = u"O serviço de consulta de CNPJ não enviou a imagem do captcha."_s;
        return r;
    }
    cookies_ = h.cookies;
    r.png = h.corpo;
    return r;
}

ResultadoCnpj SessaoCnpj::consulta(const QString& cnpj, const QString& captcha, const Aguarda& aguardando)
{
    http::Pedido p;
    p.servico = u"consulta de CNPJ"_s;
    p.url = base(endereco(Servico::Cnpj), u"https"_s) + u"/consulta"_s;
    p.post = true;
    p.corpo = http::formulario({{u"cnpj"_s, digitos(cnpj)}, {u"captcha"_s, captcha}});
    p.cabecalhos = {{"Content-Type", "application/x-www-form-urlencoded"}};
    p.cookies = cookies_;
    const http::Resposta h = http::envia(p, aguardando);
    ResultadoCnpj r;
    if (!h.ok) {
        r.erro = h.erro;
        return r;
    }
    // a refusal comes as an <erro> document, whatever the status
    if (!sucesso(h.status) && !h.corpo.contains("<erro")) {
        r.erro = erroHttp(p.servico, h.status);
        return r;
    }
    return le_resposta_cnpj(h.corpo, cnpj);
}

// ---- credit bureau -----------------------------------------------------------------------

QByteArray corpo_consulta_credito(const QString& espaco, const QString& codigo, const QString& tipo,
                                  const QString& documento)
{
    const auto e = [](const QString& t) { return t.toHtmlEscaped(); };
    return (u"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:web=\""_s + e(espaco)
            + u"\"><soapenv:Header/><soapenv:Body><web:filtro><codigo-produto>"_s + e(codigo)
            + u"</codigo-produto><tipo-consumidor>"_s + e(tipo) + u"</tipo-consumidor><documento-consumidor>"_s
            + e(documento.trimmed()) + u"</documento-consumidor></web:filtro></soapenv:Body></soapenv:Envelope>"_s)
        .toUtf8();
}

Credito consulta_credito(const ContaSpc& conta, const QString& tipo, const QString& documento, const Aguarda& aguardando)
{
    Credito r;
    const QString endereco = consultas::endereco(Servico::Credito);
    // the account's password travels in the request: never over a plain connection
    if (endereco.startsWith(u"http://"_s, Qt::CaseInsensitive)) {
        r.erro = u"O endereço do serviço SPC deve usar conexão segura (https://)."_s;
        return r;
    }
    http::Pedido p;
    p.servico = u"consulta do SPC"_s;
    p.url = base(endereco, u"https"_s) + kCaminhoSpc;
    p.post = true;
    p.corpo = corpo_consulta_credito(namespace_spc(), conta.codigo, tipo, documento);
    p.cabecalhos = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
    p.autentica = true;
    p.usuario = conta.login.trimmed();
    p.senha = conta.senha.trimmed();
    const http::Resposta h = http::envia(p, aguardando);
    if (!h.ok) {
        r.erro = h.erro;
        return r;
    }
    if (h.status == 401 || h.status == 403) {
        r.erro = u"O serviço do SPC recusou o login ou a senha (HTTP %1)."_s.arg(h.status);
        return r;
    }
    // a SOAP fault comes with status 500 and says why
    if (!sucesso(h.status) && !h.corpo.contains("faultstring")) {
        r.erro = erroHttp(p.servico, h.status);
        return r;
    }
    r = le_resposta_credito(h.corpo);
    if (!sucesso(h.status) && r.erro.isEmpty())
        r.erro = erroHttp(p.servico, h.status);
    return r;
}

} // namespace consultas
