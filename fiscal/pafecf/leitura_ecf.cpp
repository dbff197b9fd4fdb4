#include "fiscal/pafecf/leitura_ecf.h"

#include "core/helpers.h"
#include "platform/ini/Gravacao.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cerrno>
#include <algorithm>

using namespace Qt::StringLiterals;
using money::Decimal;

namespace pafecf {

namespace {

struct Forma
{
    const char* tipo;
    int campos;             // fields the record uses (its highest number + 1)
    std::vector<int> numeros;
    std::vector<int> datas;
    int hora = -1;
};

const std::vector<Forma>& formas()
{
    static const std::vector<Forma> f = {
        {"DOC", 24, {17, 18}, {7}, 8},
        {"DIT", 16, {8, 9}, {}},
        {"DPG", 9, {8}, {}},
        {"DPA", 8, {7}, {6}},
    };
    return f;
}

// A point as the decimal separator, no thousands: the file's numbers, whatever the machine's.
} // namespace

std::optional<Decimal> numero_ecf(const QString& t)
{
    static const QRegularExpression forma(u"^[+-]?\\d+(\\.\\d+)?$"_s);
    const QString s = t.trimmed();
    if (!forma.match(s).hasMatch())
        return std::nullopt;
    return Decimal::le(QString(s).replace(u'.', u','));
}

QDate data_ecf(const QString& t)
{
    const QString s = t.trimmed();
    static const QRegularExpression forma(u"^\\d{8}$"_s);
    if (!forma.match(s).hasMatch())
        return {};
    return QDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
}

QString hora_ecf(const QString& t) { return t.left(2) + u':' + t.mid(2, 2); }

namespace {

bool hora_valida(const QString& t)
{
    static const QRegularExpression forma(u"^([01]\\d|2[0-3])[0-5]\\d"_s);
    return forma.match(t).hasMatch();
}

QString erro_linha(const QString& arquivo, int linha, const QString& texto)
{
    return u"Arquivo %1, linha %2: %3"_s.arg(QFileInfo(arquivo).fileName()).arg(linha).arg(texto);
}

} // namespace

std::variant<std::vector<RegistroEcf>, QString> le_registros_ecf(const QByteArray& bytes, const QString& caminho)
{
    // The front of store writes Windows-1252: a file that reads whole as UTF-8 with letters past
    // ASCII was saved by another program, and each accent would be booked as two letters.
    const qsizetype alto = std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }) - bytes.cbegin();
    if (alto < bytes.size()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString lido = utf8.decode(bytes);
        if (!lido.isEmpty() && !utf8.hasError())
            return erro_linha(caminho, int(bytes.left(alto).count('\n')) + 1,
                              u"o arquivo está gravado em UTF-8, e a frente de caixa grava em Windows-1252 (ANSI). "
                              u"Nada do arquivo foi importado."_s);
    }
    const QString texto = de_1252(bytes);
    QStringList linhas = texto.split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast(); // the line break after the last line
    std::vector<RegistroEcf> r;
    for (int n = 0; n < linhas.size(); ++n) {
        QString l = linhas[n];
        if (l.endsWith(u'\r'))
            l.chop(1);
        const int numeroLinha = n + 1;
        if (l.isEmpty())
            return erro_linha(caminho, numeroLinha, u"linha vazia."_s);
        const QStringList campos = l.split(u'|');
        for (const Forma& forma : formas()) {
            if (campos[0] != QLatin1String(forma.tipo))
                continue;
            if (campos.size() < forma.campos)
                return erro_linha(caminho, numeroLinha,
                                  u"o registro %1 tem %2 campos e precisa de %3."_s.arg(campos[0]).arg(campos.size()).arg(forma.campos));
            for (int i : forma.numeros)
                if (!numero_ecf(campos[i]))
                    return erro_linha(caminho, numeroLinha, u"\"%1\" não é um número válido (campo %2)."_s.arg(campos[i]).arg(i));
            for (int i : forma.datas)
                if (!data_ecf(campos[i]).isValid())
                    return erro_linha(caminho, numeroLinha, u"\"%1\" não é uma data válida (campo %2)."_s.arg(campos[i]).arg(i));
            if (forma.hora >= 0 && !hora_valida(campos[forma.hora]))
                return erro_linha(caminho, numeroLinha,
                                  u"\"%1\" não é uma hora válida (campo %2)."_s.arg(campos[forma.hora]).arg(forma.hora));
            if (campos[0] == u"DIT") {
                const QString vendedor = campos[15].trimmed();
                bool ok = vendedor.isEmpty();
                if (!ok)
                    vendedor.toInt(&ok);
                if (!ok)
                    return erro_linha(caminho, numeroLinha, u"\"%1\" não é um número válido (campo 15)."_s.arg(campos[15]));
            }
        }
        r.push_back({numeroLinha, campos});
    }
    return r;
}

std::variant<std::vector<RegistroEcf>, QString> le_arquivo_ecf(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        const int erro = errno;
        return u"Não foi possível abrir o arquivo %1: %2"_s.arg(QFileInfo(caminho).fileName(), ini::motivo_falha_leitura(caminho, erro));
    }
    return le_registros_ecf(f.readAll(), caminho);
}

} // namespace pafecf
