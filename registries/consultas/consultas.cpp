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

// The reply as text: the encoding it declares, else `padrao`; the declaration itself dropped so
// that the reader takes the text as it is.
QString textoXml(const QByteArray& dados, bool latin1PorPadrao)
{
    QByteArray b = dados;
    bool utf8 = !latin1PorPadrao;
    if (b.startsWith("\xEF\xBB\xBF")) {
        b.remove(0, 3);
        utf8 = true;
    }
    if (b.startsWith("<?xml")) {
        const qsizetype fim = b.indexOf("?>");
        if (fim > 0) {
            static const QRegularExpression re(u"encoding\\s*=\\s*[\"']([^\"']+)[\"']"_s);
            const auto m = re.match(QString::fromLatin1(b.left(fim)));
            if (m.hasMatch())
                utf8 = m.captured(1).compare(u"utf-8"_s, Qt::CaseInsensitive) == 0;
            b.remove(0, fim + 2);
        }
    }
    return utf8 ? QString::fromUtf8(b) : QString::fromLatin1(b);
}

// The text of each child element of the document element, by name.
bool filhos(const QString& texto, QString& raiz, QHash<QString, QString>& valores, QString& erro)
{
    QXmlStreamReader x(texto);
    int nivel = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++nivel;
            if (nivel == 1) {
                raiz = x.name().toString();
            } else if (nivel == 2) {
                const QString nome = x.name().toString();
                valores.insert(nome, x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
                --nivel;
            }
        } else if (x.isEndElement()) {
            --nivel;
        }
    }
    if (x.hasError() || raiz.isEmpty()) {
        erro = x.hasError() ? x.errorString() : u"documento vazio"_s;
        return false;
    }
    return true;
}

QString ilegivel(const QString& servico, const QString& motivo)
{
    return u"A resposta do serviço de %1 não pôde ser lida (%2)."_s.arg(servico, motivo);
}

QString erroHttp(const QString& servico, int status)
{
    return u"O serviço de %1 respondeu com erro (HTTP %2)."_s.arg(servico).arg(status);
}

bool sucesso(int status)
{
    return status >= 200 && status < 300;
}

QDate data(const QString& t)
{
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// The lookup's results with runs of blanks made one, as the federal lookup was asked to.
QString limpo(const QString& t)
{
    return t.simplified();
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

Cep le_resposta_cep(const QByteArray& xml)
{
    Cep r;
    QString raiz, motivo;
    QHash<QString, QString> v;
    if (!filhos(textoXml(xml, true), raiz, v, motivo)) {
        r.erro = ilegivel(u"consulta de CEP"_s, motivo);
        return r;
    }
    r.cidade = v.value(u"cidade"_s);
    r.uf = v.value(u"uf"_s);
    r.encontrado = !r.cidade.isEmpty();
    if (r.encontrado) {
        const QString rua = v.value(u"logradouro"_s);
        if (!rua.isEmpty())
            r.endereco = v.value(u"tipo_logradouro"_s) + u' ' + rua;
        r.bairro = v.value(u"bairro"_s);
    }
    return r;
}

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

ResultadoCnpj le_resposta_cnpj(const QByteArray& xml)
{
    ResultadoCnpj r;
    QString raiz, motivo;
    QHash<QString, QString> v;
    if (!filhos(textoXml(xml, false), raiz, v, motivo)) {
        r.erro = ilegivel(u"consulta de CNPJ"_s, motivo);
        return r;
    }
    if (raiz == u"erro") {
        QXmlStreamReader x(textoXml(xml, false));
        x.readNextStartElement();
        r.erro = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (r.erro.isEmpty())
            r.erro = u"O serviço de consulta de CNPJ recusou a consulta."_s;
        return r;
    }
    DadosCnpj& d = r.dados;
    d.razao = limpo(v.value(u"RazaoSocial"_s));
    d.fantasia = limpo(v.value(u"Fantasia"_s));
    d.abertura = data(v.value(u"Abertura"_s));
    d.endereco = limpo(v.value(u"Endereco"_s));
    d.numero = limpo(v.value(u"Numero"_s));
    d.complemento = limpo(v.value(u"Complemento"_s));
    d.bairro = limpo(v.value(u"Bairro"_s));
    d.uf = limpo(v.value(u"UF"_s));
    d.cep = limpo(v.value(u"CEP"_s));
    d.atividade = limpo(v.value(u"CNAE1"_s));
    r.encontrado = !d.razao.isEmpty();
    return r;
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
    return le_resposta_cnpj(h.corpo);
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

Credito le_resposta_credito(const QByteArray& xml)
{
    Credito r;
    QXmlStreamReader x(textoXml(xml, false));
    QString falha;
    bool vazio = true;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        vazio = false;
        if (x.name() == u"faultstring") {
            falha = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            continue;
        }
        for (const QXmlStreamAttribute& a : x.attributes()) {
            if (!a.qualifiedName().endsWith(u"restricao"))
                continue;
            if (a.value() == u"true")
                r.comRestricao = true;
            else if (a.value() == u"false")
                r.semRestricao = true;
        }
    }
    if (x.hasError() || vazio)
        r.erro = ilegivel(u"consulta do SPC"_s, x.hasError() ? x.errorString() : u"documento vazio"_s);
    else if (!falha.isEmpty())
        r.erro = u"O serviço do SPC recusou a consulta: %1"_s.arg(falha);
    if (!r.erro.isEmpty())
        r.comRestricao = r.semRestricao = false;
    return r;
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
