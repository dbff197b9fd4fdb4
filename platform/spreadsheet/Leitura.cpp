#include "platform/spreadsheet/LeituraInterna.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <charconv>
#include <limits>

using namespace Qt::StringLiterals;

namespace sheet {

namespace interno {

QString corrompida(const QString& nome, const QString& detalhe)
{
    return u"A planilha %1 está corrompida ou não é uma planilha do Excel (%2)."_s.arg(nome, detalhe);
}

QString grande(const QString& nome)
{
    return u"A planilha %1 é grande demais para ser importada."_s.arg(nome);
}

namespace {
bool vazia(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}
} // namespace

std::variant<Planilha, QString> monta(std::vector<Celula>& celulas, const QString& nome, const Limites& limites)
{
    int l0 = std::numeric_limits<int>::max(), c0 = l0, l1 = -1, c1 = -1;
    for (const Celula& c : celulas) {
        if (vazia(c.valor))
            continue;
        l0 = std::min(l0, c.linha);
        c0 = std::min(c0, c.coluna);
        l1 = std::max(l1, c.linha);
        c1 = std::max(c1, c.coluna);
    }
    Planilha p;
    if (l1 < 0)
        return p;
    const qint64 linhas = qint64(l1) - l0 + 1, colunas = qint64(c1) - c0 + 1;
    if (linhas > limites.linhas || colunas > limites.colunas || linhas * colunas > limites.celulas)
        return grande(nome);
    p.primeiraLinha = l0;
    p.primeiraColuna = c0;
    p.colunas = int(colunas);
    p.linhas.assign(size_t(linhas), QVariantList(qsizetype(colunas)));
    for (Celula& c : celulas)
        if (!vazia(c.valor))
            p.linhas[size_t(c.linha - l0)][c.coluna - c0] = std::move(c.valor);
    return p;
}

} // namespace interno

std::variant<Planilha, QString> lePlanilha(const QString& arquivo, const Limites& limites)
{
    const QString nome = QFileInfo(arquivo).fileName();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return u"Não foi possível abrir o arquivo %1."_s.arg(nome);
    if (f.size() > limites.arquivo)
        return interno::grande(nome);
    const QByteArray inicio = f.peek(8);
    if (inicio.startsWith("PK\x03\x04")) {
        const QByteArray bytes = f.readAll();
        if (bytes.size() != f.size())
            return u"Não foi possível ler o arquivo %1."_s.arg(nome);
        return leXlsx(bytes, nome, limites);
    }
    if (inicio == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        f.close();
        return leXls(arquivo, limites);
    }
    return u"O arquivo %1 não é uma planilha do Excel (.xls ou .xlsx)."_s.arg(nome);
}

QString textoCelula(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return QString::number(d);
        // the shortest digits that give the same double back, never an exponent
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        QString s = QString::fromLatin1(buf, r.ptr - buf);
        s.replace(u'.', u',');
        return s == u"-0"_s ? u"0"_s : s;
    }
    case QMetaType::QDate:
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"dd/MM/yyyy"_s) : dt.toString(u"dd/MM/yyyy hh:mm:ss"_s);
    }
    case QMetaType::QTime:
        return v.toTime().toString(u"hh:mm:ss"_s);
    case QMetaType::Bool:
        return v.toBool() ? u"VERDADEIRO"_s : u"FALSO"_s;
    default:
        return v.isValid() ? v.toString() : QString();
    }
}

std::optional<double> numeroTexto(const QString& texto)
{
    static const QRegularExpression forma(u"^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"_s);
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString s = m.captured(2).remove(u'.');
    if (m.hasCaptured(3))
        s += u'.' + m.captured(3);
    const QByteArray b = s.toLatin1();
    double d = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), d);
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size())
        return std::nullopt;
    return m.captured(1) == u"-" ? -d : d;
}

std::optional<QDate> dataTexto(const QString& texto)
{
    static const QRegularExpression forma(u"^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: \\d{1,2}:\\d{2}(?::\\d{2})?)?$"_s);
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace sheet
