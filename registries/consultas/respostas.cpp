#include "registries/consultas/consultas.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

// The readers of the services' replies, apart from the network so that they can be fuzzed alone.

using namespace Qt::StringLiterals;

namespace consultas {

namespace {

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
    // a service that declares UTF-8 and sends Latin-1 bytes: read as what the bytes are
    if (utf8) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = d.decode(b);
        if (!d.hasError())
            return t;
    }
    return QString::fromLatin1(b);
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
                const QString valor = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                // a field repeated: the first, as a reader of the document would take it
                if (!valores.contains(nome))
                    valores.insert(nome, valor);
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

QDate data(const QString& t)
{
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// The lookup's results with runs of blanks made one, as the federal lookup was asked to, and no
// control character (a line break, a tab) left to reach a box.
QString limpo(const QString& t)
{
    QString r = t;
    for (QChar& c : r)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return r.simplified();
}

// A service's own refusal, shown in a box: a page of text is cut to what a person reads.
QString legivel(const QString& t)
{
    constexpr qsizetype kMaximo = 300;
    const QString l = limpo(t);
    return l.size() > kMaximo ? l.left(kMaximo) + u'…' : l;
}

// "01310-100", "01.310-100" or "01310100": the eight digits; anything else is no postcode.
QString cep_valido(const QString& t)
{
    QString d = t;
    d.remove(u'.').remove(u'-').remove(u' ');
    static const QRegularExpression oito(u"^[0-9]{8}$"_s);
    return oito.match(d).hasMatch() ? t : QString();
}

} // namespace

Cep le_resposta_cep(const QByteArray& xml)
{
    Cep r;
    QString raiz, motivo;
    QHash<QString, QString> v;
    if (!filhos(textoXml(xml, true), raiz, v, motivo)) {
        r.erro = ilegivel(u"consulta de CEP"_s, motivo);
        return r;
    }
    r.cidade = limpo(v.value(u"cidade"_s));
    r.uf = limpo(v.value(u"uf"_s)).toUpper();
    r.encontrado = !r.cidade.isEmpty();
    if (r.encontrado) {
        const QString rua = limpo(v.value(u"logradouro"_s));
        if (!rua.isEmpty())
            r.endereco = limpo(v.value(u"tipo_logradouro"_s)) + u' ' + rua;
        r.bairro = limpo(v.value(u"bairro"_s));
    }
    return r;
}

ResultadoCnpj le_resposta_cnpj(const QByteArray& xml, const QString& pedido)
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
        r.erro = legivel(x.readElementText(QXmlStreamReader::IncludeChildElements));
        if (r.erro.isEmpty())
            r.erro = u"O serviço de consulta de CNPJ recusou a consulta."_s;
        return r;
    }
    DadosCnpj& d = r.dados;
    d.cnpj = limpo(v.value(u"CNPJ"_s));
    d.razao = limpo(v.value(u"RazaoSocial"_s));
    d.fantasia = limpo(v.value(u"Fantasia"_s));
    const QString abertura = limpo(v.value(u"Abertura"_s));
    d.abertura = data(abertura);
    if (!abertura.isEmpty() && !d.abertura.isValid())
        r.avisos << u"A data de abertura \"%1\" da resposta não é uma data válida: não foi preenchida."_s.arg(abertura.left(40));
    d.endereco = limpo(v.value(u"Endereco"_s));
    d.numero = limpo(v.value(u"Numero"_s));
    d.complemento = limpo(v.value(u"Complemento"_s));
    d.bairro = limpo(v.value(u"Bairro"_s));
    d.uf = limpo(v.value(u"UF"_s)).toUpper();
    const QString cep = limpo(v.value(u"CEP"_s));
    d.cep = cep_valido(cep);
    if (!cep.isEmpty() && d.cep.isEmpty())
        r.avisos << u"O CEP \"%1\" da resposta não é um CEP: não foi preenchido."_s.arg(cep.left(40));
    d.atividade = limpo(v.value(u"CNAE1"_s));
    r.encontrado = !d.razao.isEmpty();
    // another firm's data under the one asked would be saved as this client's
    const auto numeros = [](QString t) { return t.remove(QRegularExpression(u"[^0-9]"_s)); };
    if (!pedido.isEmpty() && !d.cnpj.isEmpty() && numeros(d.cnpj) != numeros(pedido)) {
        const QString outro = d.cnpj.left(40);
        r = ResultadoCnpj();
        r.erro = u"A resposta do serviço de consulta de CNPJ é de outro CNPJ (%1): nada foi preenchido."_s.arg(outro);
    }
    return r;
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

} // namespace consultas
