#include "finance/ofx/ofx.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <limits>

namespace ofx {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unused codes stay as they are.
constexpr char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString de1252(const QByteArray& b)
{
    QString s(b.size(), Qt::Uninitialized);
    QChar* d = s.data();
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        *d++ = (u >= 0x80 && u < 0xA0) ? QChar(k1252[u - 0x80]) : QChar(u);
    }
    return s;
}

QString ordinal(int n) { return QString::number(n) + QStringLiteral("ª"); }

// &amp; &lt; &gt; &quot; &apos; and numeric references; an "&" that starts none of them is kept.
QString entidades(const QString& v)
{
    if (!v.contains(u'&'))
        return v;
    QString r;
    r.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u'&') {
            r += v[i];
            continue;
        }
        const qsizetype fim = v.indexOf(u';', i + 1);
        if (fim < 0 || fim - i > 10) {
            r += v[i];
            continue;
        }
        const QString nome = v.mid(i + 1, fim - i - 1);
        QString troca;
        if (nome == u"amp")
            troca = QStringLiteral("&");
        else if (nome == u"lt")
            troca = QStringLiteral("<");
        else if (nome == u"gt")
            troca = QStringLiteral(">");
        else if (nome == u"quot")
            troca = QStringLiteral("\"");
        else if (nome == u"apos")
            troca = QStringLiteral("'");
        else if (nome.startsWith(u'#')) {
            bool ok = false;
            const uint cp = (nome.size() > 1 && (nome[1] == u'x' || nome[1] == u'X')) ? nome.mid(2).toUInt(&ok, 16)
                                                                                       : nome.mid(1).toUInt(&ok, 10);
            if (ok && cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                const char32_t c = cp;
                troca = QString::fromUcs4(&c, 1);
            }
        }
        if (troca.isNull()) {
            r += v[i];
            continue;
        }
        r += troca;
        i = fim;
    }
    return r;
}

// One tag of the file with the text that follows it up to the next tag.
struct Marca
{
    QString nome;      // upper case, without "/" and attributes
    bool fecha = false;
    QString valor;     // trimmed, entities decoded
};

class Leitor
{
public:
    explicit Leitor(const QString& t) : t_(t) {}

    // The first tag named `nome` (any case), positioned after it; false when there is none.
    bool procura(const QString& nome)
    {
        Marca m;
        while (proxima(m))
            if (!m.fecha && m.nome == nome)
                return true;
        return false;
    }

    bool proxima(Marca& m)
    {
        for (;;) {
            const qsizetype a = t_.indexOf(u'<', p_);
            if (a < 0)
                return false;
            if (t_.mid(a, 4) == u"<!--") {
                const qsizetype f = t_.indexOf(QStringLiteral("-->"), a + 4);
                p_ = f < 0 ? t_.size() : f + 3;
                continue;
            }
            const qsizetype f = t_.indexOf(u'>', a + 1);
            if (f < 0) {
                p_ = t_.size();
                return false;
            }
            QString nome = t_.mid(a + 1, f - a - 1).trimmed();
            p_ = f + 1;
            if (nome.startsWith(u'?') || nome.startsWith(u'!'))
                continue;
            m.fecha = nome.startsWith(u'/');
            if (m.fecha)
                nome.remove(0, 1);
            const bool vazia = nome.endsWith(u'/');
            if (vazia)
                nome.chop(1);
            for (qsizetype i = 0; i < nome.size(); ++i)
                if (nome[i].isSpace()) {
                    nome.truncate(i);
                    break;
                }
            m.nome = nome.trimmed().toUpper();
            if (vazia) {
                m.valor.clear();
                return true;
            }
            m.valor = valor();
            return true;
        }
    }

private:
    // The text after a tag up to the next tag; CDATA sections (OFX 2 memos) are part of it, as
    // written.
    QString valor()
    {
        static const QString inicio = QStringLiteral("<![CDATA[");
        QString v;
        for (;;) {
            const qsizetype b = t_.indexOf(u'<', p_);
            v += entidades(t_.mid(p_, (b < 0 ? t_.size() : b) - p_));
            if (b < 0 || t_.mid(b, inicio.size()) != inicio) {
                p_ = b < 0 ? t_.size() : b;
                break;
            }
            const qsizetype f = t_.indexOf(QStringLiteral("]]>"), b + inicio.size());
            const qsizetype fim = f < 0 ? t_.size() : f;
            v += t_.mid(b + inicio.size(), fim - b - inicio.size());
            p_ = f < 0 ? t_.size() : f + 3;
        }
        return v.trimmed();
    }

    const QString& t_;
    qsizetype p_ = 0;
};

bool declaraUtf8(const QByteArray& bytes)
{
    const qsizetype inicio = bytes.indexOf("<OFX") < 0 ? bytes.size() : bytes.indexOf("<OFX");
    const QByteArray cab = bytes.left(qMin<qsizetype>(inicio, 4096)).toUpper();
    QByteArray compacto = cab;
    compacto.replace(' ', "").replace('\t', "");
    if (compacto.contains("ENCODING:UTF-8") || compacto.contains("ENCODING=\"UTF-8\"") || compacto.contains("ENCODING='UTF-8'"))
        return true;
    // an XML declaration without an encoding means UTF-8
    return cab.contains("<?XML") && !compacto.contains("ENCODING=");
}

} // namespace

QString decodifica(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d(bytes.mid(2));
    }
    if (declaraUtf8(bytes)) {
        QStringDecoder d(QStringConverter::Utf8);
        const QString s = d(bytes);
        if (!d.hasError())
            return s;
    }
    return de1252(bytes);
}

bool le_valor(const QString& texto, money::Centavos& valor)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativo = t[i++] == u'-';
    qint64 inteiro = 0;
    int digitosInteiro = 0, decimais = 0;
    qint64 centavos = 0;
    bool arredonda = false, separador = false, temDigito = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            if (separador)
                return false; // a second separator: a thousands separator, which is not read
            separador = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        const int d = c.unicode() - u'0';
        if (!separador) {
            // leading zeros pad the field (-00000000001500.00) and count for nothing
            if ((digitosInteiro > 0 || d > 0) && ++digitosInteiro > 13) // beyond any bank amount; keeps sums in 64 bits
                return false;
            inteiro = inteiro * 10 + d;
            temDigito = true;
        } else {
            ++decimais;
            if (decimais <= 2)
                centavos = centavos * 10 + d;
            else if (decimais == 3)
                arredonda = d >= 5;
        }
    }
    if (!temDigito && decimais == 0)
        return false;
    if (decimais == 1)
        centavos *= 10;
    qint64 total = inteiro * 100 + centavos + (arredonda ? 1 : 0);
    valor = money::Centavos(negativo ? -total : total);
    return true;
}

bool le_data(const QString& texto, QDate& data)
{
    const QString t = texto.trimmed();
    if (t.size() < 8)
        return false;
    for (int i = 0; i < 8; ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    data = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    return data.isValid();
}

std::vector<Extrato> le_extratos(const QByteArray& bytes)
{
    const QString texto = decodifica(bytes);
    Leitor l(texto);
    if (!l.procura(QStringLiteral("OFX")))
        throw Erro(QStringLiteral("O arquivo escolhido não é um extrato OFX."));

    std::vector<Extrato> extratos;
    Extrato e;
    Movimento atual;
    bool emTransacao = false, temData = false, temValor = false, emSaldo = false, completo = false, abriuExtrato = false;
    int n = 0;
    __int128 soma = 0;
    auto conclui = [&] {
        const __int128 inicial = __int128(e.saldoFinal.valor()) - soma;
        if (inicial > std::numeric_limits<qint64>::max() || inicial < std::numeric_limits<qint64>::min())
            throw Erro(QStringLiteral("Os valores do extrato estão fora do limite."));
        e.saldoInicial = money::Centavos(qint64(inicial));
        extratos.push_back(std::move(e));
        e = Extrato();
        soma = 0;
        emSaldo = false;
    };
    auto fecha = [&] {
        if (!emTransacao)
            return;
        if (!temData)
            throw Erro(QStringLiteral("A %1 transação do extrato não tem data (<DTPOSTED>).").arg(ordinal(n)));
        if (!temValor)
            throw Erro(QStringLiteral("A %1 transação do extrato não tem valor (<TRNAMT>).").arg(ordinal(n)));
        soma += atual.valor.valor();
        e.movimentos.push_back(std::move(atual));
        atual = Movimento();
        emTransacao = false;
    };
    auto valor = [](const QString& v, const QString& erro) {
        money::Centavos c;
        if (!le_valor(v, c))
            throw Erro(erro);
        return c;
    };

    Marca m;
    while (l.proxima(m)) {
        const QString& t = m.nome;
        if (m.fecha) {
            if (t == u"STMTTRN" || t == u"BANKTRANLIST")
                fecha();
            else if (t == u"LEDGERBAL")
                emSaldo = false;
            else if (t == u"OFX") {
                if (emTransacao)
                    break;
                completo = true;
                break;
            }
            continue;
        }
        // a bank's file may hold the statements of several accounts, each its own
        if (t == u"STMTRS" || t == u"CCSTMTRS") {
            fecha();
            if (abriuExtrato)
                conclui();
            abriuExtrato = true;
            continue;
        }
        if (t == u"STMTTRN") {
            fecha();
            emTransacao = true;
            temData = temValor = false;
            ++n;
            continue;
        }
        if (emTransacao) {
            if (t == u"TRNTYPE")
                atual.tipo = m.valor;
            else if (t == u"DTPOSTED") {
                if (!le_data(m.valor, atual.data))
                    throw Erro(QStringLiteral("A data \"%1\" da %2 transação do extrato não é uma data válida.")
                                   .arg(m.valor.left(40), ordinal(n)));
                temData = true;
            } else if (t == u"TRNAMT") {
                atual.valor = valor(m.valor, QStringLiteral("O valor \"%1\" da %2 transação do extrato não é um valor válido.")
                                                 .arg(m.valor.left(40), ordinal(n)));
                temValor = true;
            } else if (t == u"FITID")
                atual.id = m.valor;
            else if (t == u"CHKNUM")
                atual.documento = m.valor;
            else if (t == u"MEMO")
                atual.memo = m.valor;
            continue;
        }
        if (t == u"BANKID") {
            bool ok = false;
            const int b = m.valor.toInt(&ok);
            e.banco = ok ? b : 0;
        } else if (t == u"BRANCHID")
            e.agencia = m.valor;
        else if (t == u"ACCTID")
            e.conta = m.valor;
        else if (t == u"ACCTTYPE")
            e.tipoConta = m.valor;
        else if (t == u"LEDGERBAL")
            emSaldo = true;
        else if ((t == u"BALAMT" && emSaldo) || t == u"LEDGER") {
            // nothing relies on the balance: an empty or unreadable one is no reason to refuse
            // the transactions
            money::Centavos saldo;
            if (le_valor(m.valor, saldo))
                e.saldoFinal = saldo;
        }
    }
    if (emTransacao)
        throw Erro(QStringLiteral("O arquivo do extrato está incompleto: termina no meio da %1 transação.").arg(ordinal(n)));
    if (!completo)
        throw Erro(QStringLiteral("O arquivo do extrato está incompleto: falta o fim do extrato (</OFX>)."));
    conclui();
    return extratos;
}

Extrato le_extrato(const QByteArray& bytes) { return le_extratos(bytes).front(); }

std::vector<Extrato> le_arquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(QFileInfo(caminho).fileName()));
    return le_extratos(f.readAll());
}

} // namespace ofx
