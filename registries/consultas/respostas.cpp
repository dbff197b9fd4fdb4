#include "registries/consultas/consultas.h"

#include <QHash>
#include <QRegularExpression>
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
