#pragma once

// Bank records as the banks' manuals list them, field by field, in tests/platform/boleto/leiautes:
// one file per record kind, one line per field:
//     045-057 0000000001236 | Identificação do título no banco
// The content is left-aligned and padded with blanks to the field's width; "brancos" and "zeros"
// fill the field; {01;06;02} gives the field for a registration, a due-date change and a write-off.
#include "platform/boleto/cnab.h"
#include "tests/support/Pastas.h"

#include <QFile>
#include <QRegularExpression>
#include <ostream>
#include <vector>

namespace leiaute {

inline QString pasta() { return pasta_fonte() + QStringLiteral("/tests/platform/boleto/leiautes/"); }

struct Campo
{
    int inicio = 0, fim = 0;
    QStringList valores; // one, or one per movement
    QString nome;

    QByteArray valor(int movimento) const
    {
        const QString v = valores.size() > 1 ? valores.value(movimento) : valores.value(0);
        const int tam = fim - inicio + 1;
        if (v == QLatin1String("brancos"))
            return QByteArray(tam, ' ');
        if (v == QLatin1String("zeros"))
            return QByteArray(tam, '0');
        return v.toLatin1().leftJustified(tam, ' ');
    }
};

struct Registro
{
    QString arquivo;
    std::vector<Campo> campos;
    QString erro; // a field out of order, a gap, a content wider than its field
};

inline Registro le(const QString& leiaute, const QString& registro, int tamanho)
{
    Registro r;
    r.arquivo = leiaute + QLatin1Char('/') + registro + QStringLiteral(".txt");
    QFile f(pasta() + r.arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("sem o arquivo");
        return r;
    }
    static const QRegularExpression linha(QStringLiteral("^(\\d{3})-(\\d{3}) (.*?)\\s*(?:\\| (.*))?$"));
    int proximo = 1;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(bruta).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const auto m = linha.match(l);
        if (!m.hasMatch()) {
            r.erro = QStringLiteral("linha ilegível: ") + l;
            return r;
        }
        Campo c;
        c.inicio = m.captured(1).toInt();
        c.fim = m.captured(2).toInt();
        QString v = m.captured(3).trimmed();
        if (v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}')))
            c.valores = v.mid(1, v.size() - 2).split(QLatin1Char(';'));
        else
            c.valores = {v};
        c.nome = m.captured(4);
        if (c.inicio != proximo || c.fim < c.inicio) {
            r.erro = QStringLiteral("o campo %1-%2 não segue o anterior").arg(c.inicio).arg(c.fim);
            return r;
        }
        for (const QString& x : c.valores)
            if (x != QLatin1String("brancos") && x != QLatin1String("zeros") && x.size() > c.fim - c.inicio + 1)
                r.erro = QStringLiteral("conteúdo maior que o campo %1-%2").arg(c.inicio).arg(c.fim);
        proximo = c.fim + 1;
        r.campos.push_back(c);
    }
    if (proximo != tamanho + 1)
        r.erro = QStringLiteral("os campos terminam em %1, o registro tem %2").arg(proximo - 1).arg(tamanho);
    return r;
}

// The record as the manual's file describes it.
inline QByteArray monta(const Registro& r, int movimento = 0)
{
    QByteArray b;
    for (const Campo& c : r.campos)
        b += c.valor(movimento);
    return b;
}

// A return written from the manual's records, in the order given, lines ending in CR LF.
inline QByteArray retorno(const QString& leiaute, const QStringList& registros, int tamanho)
{
    QByteArray a;
    for (const QString& nome : registros)
        a += monta(le(leiaute, nome, tamanho)) + "\r\n";
    return a;
}

// A CNAB 400 remittance read record by record against the manual's (`leiaute`'s remessa-header,
// remessa-detalhe, remessa-multa where the bank has it, and remessa-trailer): every line 400 long
// and ending in CR LF, the header first and the trailer last with the titles' records between, each
// record's sequence number its line number, each field the manual leaves blank or zero so, and the
// header as the manual's field by field but for the fields starting at `outrosNoHeader` (the
// fixtures' accounts are the manuals', on the day of their files). Gives each title's record.
struct Remessa400
{
    QList<QByteArray> detalhes;
    QString erro; // the first line that does not fit, and why
};

inline Remessa400 le_remessa400(const QString& leiaute, const QByteArray& arquivo, const QList<int>& outrosNoHeader = {})
{
    Remessa400 r;
    if (!arquivo.endsWith("\r\n")) {
        r.erro = QStringLiteral("o arquivo não termina em CR LF");
        return r;
    }
    const QList<QByteArray> ls = arquivo.chopped(1).split('\n'); // each line with its CR
    const auto registro = [&](const char* nome) { return le(leiaute, QString::fromLatin1(nome), 400); };
    const Registro header = registro("remessa-header"), detalhe = registro("remessa-detalhe"), trailer = registro("remessa-trailer");
    const Registro multa = QFile::exists(pasta() + leiaute + QStringLiteral("/remessa-multa.txt")) ? registro("remessa-multa") : Registro{};
    for (const Registro* m : {&header, &detalhe, &trailer})
        if (!m->erro.isEmpty()) {
            r.erro = m->arquivo + QStringLiteral(": ") + m->erro;
            return r;
        }
    for (qsizetype i = 0; i < ls.size() && r.erro.isEmpty(); ++i) {
        QByteArray l = ls[i];
        const QString onde = QStringLiteral("linha %1: ").arg(i + 1);
        if (!l.endsWith('\r') || l.size() != 401) {
            r.erro = onde + QStringLiteral("não tem 400 posições seguidas de CR LF");
            break;
        }
        l.chop(1);
        const bool primeira = i == 0, ultima = i + 1 == ls.size();
        const Registro* m = primeira ? &header : ultima ? &trailer : l.at(0) == '1' ? &detalhe : l.at(0) == '2' ? &multa : nullptr;
        if (!m || m->campos.empty() || (primeira != (l.at(0) == '0')) || (ultima != (l.at(0) == '9'))) {
            r.erro = onde + QStringLiteral("registro \"%1\" fora do lugar").arg(QLatin1Char(l.at(0)));
            break;
        }
        for (const Campo& c : m->campos) {
            const QByteArray v = l.mid(c.inicio - 1, c.fim - c.inicio + 1);
            const QString k = c.valores.value(0);
            const bool fixo = k == QLatin1String("brancos") || k == QLatin1String("zeros") || m == &header;
            if (c.inicio == 395 && v != QByteArray::number(i + 1).rightJustified(6, '0'))
                r.erro = onde + QStringLiteral("sequência %1").arg(QString::fromLatin1(v));
            else if (c.inicio != 395 && fixo && !outrosNoHeader.contains(c.inicio) && v != c.valor(0))
                r.erro = onde + QStringLiteral("%1-%2 (%3) \"%4\", o manual tem \"%5\"")
                                    .arg(c.inicio).arg(c.fim).arg(c.nome, QString::fromLatin1(v), QString::fromLatin1(c.valor(0)));
            if (!r.erro.isEmpty())
                break;
        }
        if (m == &detalhe)
            r.detalhes << l;
    }
    return r;
}

// The assignors of the fixtures, as their accounts keep them.
inline boleto::Cedente cedente(const char* ag, const char* conta, const char* carteira, const char* codigo,
                               const char* convenio = "")
{
    boleto::Cedente c;
    c.agencia = QString::fromLatin1(ag);
    c.agenciaDigito = QStringLiteral("0");
    c.conta = QString::fromLatin1(conta);
    c.contaDigito = QStringLiteral("1");
    c.carteira = QString::fromLatin1(carteira);
    c.codigoCedente = QString::fromLatin1(codigo);
    c.convenio = QString::fromLatin1(convenio);
    c.nome = QStringLiteral("Ótica Visão Ltda");
    c.cnpjcpf = QStringLiteral("12.345.678/0001-95");
    return c;
}

// An account whose files the fixtures describe: its bank, layout, assignor and first title's number.
struct Conta
{
    const char* nome;
    const char* banco;
    boleto::Layout layout;
    boleto::Cedente cedente;
    qint64 primeiro;
    const char* leiaute; // folder of its records, or null
};

inline std::vector<Conta> contas()
{
    using boleto::Layout;
    boleto::Cedente sicredi = cedente("0165", "12345", "1", "00623");
    sicredi.agenciaDigito = QStringLiteral("02");
    boleto::Cedente sicoob = cedente("4327", "12345", "1", "229385");
    sicoob.modalidade = QStringLiteral("01");
    boleto::Cedente santander = cedente("0001", "13000123", "101", "1234567");
    santander.codigoTransmissao = QStringLiteral("012345678901234");
    boleto::Cedente santander400 = santander;
    santander400.codigoTransmissao = QStringLiteral("12345678901234567890");
    boleto::Cedente bb400 = cedente("0001", "00012345", "17", "", "1234567");
    bb400.modalidade = QStringLiteral("019");
    return {
        {"Bradesco240", "237", Layout::Cnab240, cedente("1234", "1234567", "09", "4567890"), 4917, "bradesco-240"},
        {"Bradesco400", "237", Layout::Cnab400, cedente("1234", "1234567", "09", "4567890"), 4917, "bradesco-400"},
        {"Itau240", "341", Layout::Cnab240, cedente("0057", "12345", "110", ""), 12345678, "itau-240"},
        {"Itau400", "341", Layout::Cnab400, cedente("0057", "12345", "110", ""), 12345678, "itau-400"},
        {"BancoDoBrasil240", "001", Layout::Cnab240, cedente("0001", "00012345", "18", "", "1234567"), 1, "bb-240"},
        {"BancoDoBrasil240Convenio6", "001", Layout::Cnab240, cedente("0001", "00012345", "18", "", "123456"), 7, nullptr},
        {"Santander240", "033", Layout::Cnab240, santander, 123, "santander-240"},
        {"Banrisul240", "041", Layout::Cnab240, cedente("0100", "0123456", "1", "0123456"), 9194, "banrisul-240"},
        {"Caixa240", "104", Layout::Cnab240, cedente("0001", "123", "14", "123456"), 123, "caixa-240"},
        {"Sicredi240", "748", Layout::Cnab240, sicredi, 2, "sicredi-240"},
        {"Bancoob240", "756", Layout::Cnab240, sicoob, 1, "sicoob-240"},
        {"BancoDoBrasil400", "001", Layout::Cnab400, bb400, 1, "bb-400"},
        {"Santander400", "033", Layout::Cnab400, santander400, 123, "santander-400"},
        {"Banrisul400", "041", Layout::Cnab400, cedente("0100", "0123456", "1", "012345678"), 9194, "banrisul-400"},
        {"Caixa400", "104", Layout::Cnab400, cedente("0001", "123", "1", "123456"), 123, "caixa-400"},
        {"Bancoob400", "756", Layout::Cnab400, sicoob, 1, "sicoob-400"},
    };
}

inline void PrintTo(const Conta& c, std::ostream* os) { *os << c.nome; }

// The records of a return of the layout, in file order.
inline QStringList registros_retorno(boleto::Layout l)
{
    if (l == boleto::Layout::Cnab240)
        return {QStringLiteral("retorno-header-arquivo"), QStringLiteral("retorno-header-lote"),
                QStringLiteral("retorno-segmento-t"), QStringLiteral("retorno-segmento-u"),
                QStringLiteral("retorno-trailer-lote"), QStringLiteral("retorno-trailer-arquivo")};
    return {QStringLiteral("retorno-header"), QStringLiteral("retorno-detalhe"), QStringLiteral("retorno-trailer")};
}

} // namespace leiaute
