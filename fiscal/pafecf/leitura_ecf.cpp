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
    // A power cut on the till leaves a file of zeros, or one cut in the middle of a line: no line
    // the front of store writes holds a control character other than tab, CR and LF.
    const auto controle = std::find_if(bytes.cbegin(), bytes.cend(), [](char c) {
        const uchar u = uchar(c);
        return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f;
    });
    if (controle != bytes.cend())
        return erro_linha(caminho, int(std::count(bytes.cbegin(), controle, '\n')) + 1,
                          u"a linha tem zeros ou caracteres de controle e não pode ser lida (o arquivo foi danificado, como numa "
                          u"queda de energia no caixa). Nada dele foi importado: mova-o para fora da pasta de importação para "
                          u"importar os demais."_s);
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
    // A file the till had not finished writing, or cut short, ends in a sale without its items or its
    // payment: booked, the sale would stand without them and they would come in the next file with
    // no sale to go to. Refused whole, it is read again whole once the till has written it all.
    const auto venda = [](const RegistroEcf& x) { return x.campos[0] == u"DOC" && x.campos[23] != u"S" && x.campos[11] == u"Venda"; };
    const auto ultima = std::find_if(r.crbegin(), r.crend(), venda);
    if (ultima != r.crend()) {
        const auto tem = [&](std::initializer_list<const char16_t*> tipos) {
            return std::any_of(r.crbegin(), ultima, [&](const RegistroEcf& x) {
                return std::any_of(tipos.begin(), tipos.end(), [&](const char16_t* t) { return x.campos[0] == QStringView(t); });
            });
        };
        const bool itens = tem({u"DIT"}), pagamento = tem({u"DPG", u"DPA"});
        if (!itens || !pagamento) {
            const QStringList& f = ultima->campos;
            return erro_linha(caminho, ultima->linha,
                              u"o cupom %1 do terminal %2 não tem %3 depois dele: o arquivo está incompleto (cortado, ou a frente "
                              u"de caixa ainda o grava). Nada dele foi importado; importe-o de novo quando estiver completo."_s
                                  .arg(completa_texto(f[4], 6, true), f[1],
                                       !itens && !pagamento ? u"itens nem pagamento"_s : !itens ? u"itens"_s : u"pagamento"_s));
        }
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
