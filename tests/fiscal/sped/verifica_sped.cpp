#include "tests/fiscal/sped/verifica_sped.h"

#include <QMap>
#include <QRegularExpression>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace verifica {

namespace {

// Layout codes: 001 = 1.00 (2008) ... 011 = 1.10 (2017). Where a record or field starts, the
// guide's "Alterações leiaute" section that brought it:
//   E116/E250 MES_REF ............ leiaute 2010 (003)
//   1010 ......................... leiaute 2011 (004)
//   H005 MOT_INV ................. leiaute 2012, julho (006)
//   bloco K, H010 VL_ITEM_IR ..... leiaute 2015 (009)
//   0200 CEST .................... leiaute 2017 (011)
// Every other record written keeps its fields from 001 to 011 (guide 2.0.x, capítulo III).
struct Regra
{
    Regra(const QString& c, int d = 1, const QString& e = {}, int ed = 99) : campos(c), desde(d), extra(e), extra_desde(ed) {}
    QString campos;
    int desde;
    QString extra; // fields added at `extra_desde`
    int extra_desde;
};

const std::map<QString, Regra>& regras()
{
    static const std::map<QString, Regra> r = {
        {u"0000"_s, {u"NNDDCNNCCNCCCN"_s}},
        {u"0001"_s, {u"N"_s}},
        {u"0005"_s, {u"CNCCCCCCC"_s}},
        {u"0100"_s, {u"CNCNNCCCCCCCN"_s}},
        {u"0150"_s, {u"CCNNNCNCCCCC"_s}},
        {u"0190"_s, {u"CC"_s}},
        {u"0200"_s, {u"CCCCCNCCNC2"_s, 1, u"N"_s, 11}},
        {u"0990"_s, {u"N"_s}},
        {u"C001"_s, {u"N"_s}},
        {u"C100"_s, {u"NNCCNCNNDD2N222N222222222222"_s}},
        {u"C170"_s, {u"NCC5C22NNNC222222NCC222N24342N24342C"_s}},
        {u"C190"_s, {u"NN22222222C"_s}},
        {u"C990"_s, {u"N"_s}},
        {u"D001"_s, {u"N"_s}},
        {u"D990"_s, {u"N"_s}},
        {u"E001"_s, {u"N"_s}},
        {u"E100"_s, {u"DD"_s}},
        {u"E110"_s, {u"22222222222222"_s}},
        {u"E116"_s, {u"C2DCCCCC"_s, 1, u"N"_s, 3}},
        {u"E200"_s, {u"CDD"_s}},
        {u"E210"_s, {u"N2222222222222"_s}},
        {u"E250"_s, {u"C2DCCCCC"_s, 1, u"N"_s, 3}},
        {u"E500"_s, {u"NDD"_s}},
        {u"E510"_s, {u"NN222"_s}},
        {u"E520"_s, {u"2222222"_s}},
        {u"E990"_s, {u"N"_s}},
        {u"G001"_s, {u"N"_s}},
        {u"G990"_s, {u"N"_s}},
        {u"H001"_s, {u"N"_s}},
        {u"H005"_s, {u"D2"_s, 1, u"N"_s, 6}},
        {u"H010"_s, {u"CC362NCCC"_s, 1, u"2"_s, 9}},
        {u"H990"_s, {u"N"_s}},
        {u"K001"_s, {u"N"_s, 9}},
        {u"K990"_s, {u"N"_s, 9}},
        {u"1001"_s, {u"N"_s}},
        {u"1010"_s, {u"CCCCCCCCC"_s, 4}},
        {u"1990"_s, {u"N"_s}},
        {u"9001"_s, {u"N"_s}},
        {u"9900"_s, {u"CN"_s}},
        {u"9990"_s, {u"N"_s}},
        {u"9999"_s, {u"N"_s}},
    };
    return r;
}

bool confere_campo(QChar tipo, const QString& v)
{
    if (v.isEmpty())
        return true;
    if (tipo == u'C')
        return true;
    if (tipo == u'N') {
        static const QRegularExpression re(u"^[0-9]+$"_s);
        return re.match(v).hasMatch();
    }
    if (tipo == u'D') {
        static const QRegularExpression re(u"^[0-9]{8}$"_s);
        if (!re.match(v).hasMatch())
            return false;
        const int d = v.left(2).toInt(), m = v.mid(2, 2).toInt(), a = v.mid(4).toInt();
        return QDate(a, m, d).isValid();
    }
    const int casas = tipo.digitValue();
    const QRegularExpression re(u"^-?[0-9]+(,[0-9]{1,%1})?$"_s.arg(casas));
    return re.match(v).hasMatch();
}

// cents of a "1234,56" field
qint64 centavos(const QString& v)
{
    if (v.isEmpty())
        return 0;
    QString t = v;
    const bool neg = t.startsWith(u'-');
    if (neg)
        t.remove(0, 1);
    const qsizetype c = t.indexOf(u',');
    QString inteira = c < 0 ? t : t.left(c);
    QString dec = c < 0 ? QString() : t.mid(c + 1);
    dec = (dec + u"00"_s).left(2);
    const qint64 r = inteira.toLongLong() * 100 + dec.toLongLong();
    return neg ? -r : r;
}

} // namespace

QString campos_sped(const QString& reg, int versao)
{
    const auto it = regras().find(reg);
    if (it == regras().end() || versao < it->second.desde)
        return QString();
    QString r = it->second.campos;
    if (versao >= it->second.extra_desde)
        r += it->second.extra;
    return r;
}

QStringList sped(const QByteArray& arquivo, const OpcoesSped& opcoes)
{
    QStringList erros;
    auto erro = [&](int linha, const QString& t) {
        if (erros.size() < 50)
            erros << u"linha %1: %2"_s.arg(linha).arg(t);
    };
    if (!arquivo.endsWith("\r\n"))
        erros << u"o arquivo não termina em CR LF"_s;
    // ISO-8859-1: a UTF-8 sequence of an accented letter would read as two characters
    static const QRegularExpression utf8(u"[\u00C2\u00C3][\u0080-\u00BF]"_s);
    const QString texto = QString::fromLatin1(arquivo);
    if (utf8.match(texto).hasMatch())
        erros << u"texto em UTF-8, não em ISO-8859-1"_s;

    QStringList linhas = texto.split(u"\r\n"_s);
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    std::vector<QStringList> regs;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.contains(u'\n') || l.contains(u'\r'))
            erro(i + 1, u"quebra de linha sem CR LF"_s);
        if (!l.startsWith(u'|') || !l.endsWith(u'|') || l.size() < 3) {
            erro(i + 1, u"linha fora do formato |REG|...|"_s);
            regs.push_back({});
            continue;
        }
        regs.push_back(l.mid(1, l.size() - 2).split(u'|'));
    }
    if (regs.empty() || regs[0].value(0) != u"0000"_s)
        return erros << u"o arquivo não começa pelo registro 0000"_s;
    const int versao = regs[0].value(1).toInt();
    if (versao < 1 || versao > 11)
        return erros << u"versão %1 desconhecida"_s.arg(regs[0].value(1));

    // fields of each record
    for (size_t i = 0; i < regs.size(); ++i) {
        const QStringList& c = regs[i];
        if (c.isEmpty())
            continue;
        const QString tipos = campos_sped(c[0], versao);
        if (tipos.isEmpty()) {
            erro(int(i) + 1, u"registro %1 não existe na versão %2"_s.arg(c[0]).arg(versao));
            continue;
        }
        if (c.size() != tipos.size() + 1) {
            erro(int(i) + 1, u"%1 com %2 campos, a versão pede %3"_s.arg(c[0]).arg(c.size()).arg(tipos.size() + 1));
            continue;
        }
        for (int k = 0; k < tipos.size(); ++k)
            if (!confere_campo(tipos[k], c[k + 1]))
                erro(int(i) + 1, u"%1 campo %2 = \"%3\" fora do formato"_s.arg(c[0]).arg(k + 2).arg(c[k + 1]));
    }

    // blocks in order, each opened and closed, with true counts
    QStringList blocos = {u"0"_s, u"C"_s, u"D"_s, u"E"_s, u"G"_s, u"H"_s};
    if (versao >= 9)
        blocos << u"K"_s;
    blocos << u"1"_s << u"9"_s;
    QMap<QString, int> porTipo;
    size_t i = 0;
    for (const QString& b : blocos) {
        const size_t inicio = i;
        if (b == u"0"_s && i < regs.size() && regs[i].value(0) == u"0000"_s)
            ++i;
        if (i >= regs.size() || regs[i].value(0) != b + u"001"_s) {
            erro(int(i) + 1, u"bloco "_s + b + u" não abre com "_s + b + u"001"_s);
            return erros;
        }
        const bool comDados = regs[i].value(1) == u"0"_s;
        ++i;
        size_t dados = 0;
        while (i < regs.size() && regs[i].value(0).startsWith(b) && !regs[i].value(0).endsWith(u"990"_s)
               && regs[i].value(0) != u"9999"_s) {
            ++dados;
            ++i;
        }
        if (comDados != (dados > 0))
            erro(int(i) + 1, u"bloco %1: indicador de movimento não confere"_s.arg(b));
        if (i >= regs.size() || regs[i].value(0) != b + u"990"_s) {
            erro(int(i) + 1, u"bloco "_s + b + u" não fecha com "_s + b + u"990"_s);
            return erros;
        }
        const size_t fecho = i;
        ++i;
        if (b == u"9"_s) {
            if (i >= regs.size() || regs[i].value(0) != u"9999"_s) {
                erro(int(i) + 1, u"falta o 9999"_s);
                return erros;
            }
            ++i;
        }
        // X990 counts from X001 (0000 for block 0) to itself; 9990 also counts 9999
        const qlonglong qtd = qlonglong(i - inicio);
        if (regs[fecho].value(1).toLongLong() != qtd)
            erro(int(fecho) + 1, b + u"990 conta "_s + regs[fecho].value(1) + u" linhas, o bloco tem "_s + QString::number(qtd));
    }
    if (i != regs.size())
        erro(int(i) + 1, u"linhas depois do 9999"_s);
    for (const QStringList& c : regs)
        if (!c.isEmpty())
            ++porTipo[c[0]];
    if (regs.back().value(1).toLongLong() != qlonglong(regs.size()))
        erros << u"9999 conta %1 linhas, o arquivo tem %2"_s.arg(regs.back().value(1)).arg(regs.size());
    QMap<QString, int> declarados;
    for (const QStringList& c : regs)
        if (c.value(0) == u"9900"_s) {
            if (declarados.contains(c.value(1)))
                erros << u"9900 repetido para %1"_s.arg(c.value(1));
            declarados[c.value(1)] = c.value(2).toInt();
        }
    for (auto it = porTipo.begin(); it != porTipo.end(); ++it)
        if (declarados.value(it.key(), -1) != it.value())
            erros << u"9900 de %1 diz %2, o arquivo tem %3"_s.arg(it.key()).arg(declarados.value(it.key(), -1)).arg(it.value());
    if (declarados.size() != porTipo.size())
        erros << u"9900 declara tipos que o arquivo não tem"_s;

    // every participant, item and unit declared once, every one used declared
    QSet<QString> partes, itens, unidades;
    for (const QStringList& c : regs) {
        auto declara = [&](QSet<QString>& s, const QString& v, const QString& o) {
            if (s.contains(v))
                erros << u"%1 %2 declarado duas vezes"_s.arg(o, v);
            s.insert(v);
        };
        if (c.value(0) == u"0150"_s)
            declara(partes, c.value(1), u"COD_PART"_s);
        else if (c.value(0) == u"0190"_s)
            declara(unidades, c.value(1), u"UNID"_s);
        else if (c.value(0) == u"0200"_s)
            declara(itens, c.value(1), u"COD_ITEM"_s);
    }
    auto usa = [&](const QSet<QString>& s, const QString& v, const QString& o) {
        if (!v.isEmpty() && !s.contains(v))
            erros << u"%1 %2 usado sem declaração no bloco 0"_s.arg(o, v);
    };
    for (const QStringList& c : regs) {
        const QString r = c.value(0);
        if (r == u"0200"_s)
            usa(unidades, c.value(5), u"UNID"_s);
        else if (r == u"C100"_s)
            usa(partes, c.value(3), u"COD_PART"_s);
        else if (r == u"C170"_s) {
            usa(itens, c.value(2), u"COD_ITEM"_s);
            usa(unidades, c.value(5), u"UNID"_s);
        } else if (r == u"H010"_s) {
            usa(itens, c.value(1), u"COD_ITEM"_s);
            usa(unidades, c.value(2), u"UNID"_s);
            usa(partes, c.value(7), u"COD_PART"_s);
        }
    }

    // C190 against its C100; the ICMS of entries and exits
    qint64 debitos = 0, creditos = 0;
    for (size_t k = 0; k < regs.size(); ++k) {
        if (regs[k].value(0) != u"C100"_s)
            continue;
        const QStringList& c = regs[k];
        const bool cancelado = c.value(5) == u"02"_s || c.value(5) == u"03"_s;
        qint64 opr = 0, icms = 0;
        int grupos = 0;
        for (size_t j = k + 1; j < regs.size() && regs[j].value(0) != u"C100"_s && regs[j].value(0).startsWith(u"C1"_s); ++j)
            if (regs[j].value(0) == u"C190"_s) {
                ++grupos;
                opr += centavos(regs[j].value(4));
                icms += centavos(regs[j].value(6));
            }
        if (cancelado) {
            if (grupos)
                erros << u"documento cancelado %1 com C190"_s.arg(c.value(7));
            for (int f = 9; f < c.size(); ++f)
                if (!c[f].isEmpty())
                    erros << u"documento cancelado %1 com o campo %2 preenchido"_s.arg(c.value(7)).arg(f + 1);
            continue;
        }
        if (!opcoes.sem_soma_c190.contains(c.value(7)) && opr != centavos(c.value(11)))
            erros << u"documento %1: soma do VL_OPR dos C190 (%2) difere do VL_DOC %3"_s.arg(c.value(7)).arg(opr).arg(c.value(11));
        (c.value(1) == u"0"_s ? creditos : debitos) += icms;
    }

    for (const QStringList& c : regs) {
        if (c.value(0) == u"E110"_s) {
            std::vector<qint64> v;
            for (int f = 1; f <= 14; ++f)
                v.push_back(centavos(c.value(f)));
            // 1 debits, 2 adj debits, 3 total adj debits, 4 reversed credits, 5 credits, 6 adj credits,
            // 7 total adj credits, 8 reversed debits, 9 previous balance, 10 balance, 11 deductions,
            // 12 to pay, 13 credit carried, 14 special debits
            if (v[0] != debitos)
                erros << u"E110 VL_TOT_DEBITOS %1 difere do ICMS das saídas nos C190 (%2)"_s.arg(v[0]).arg(debitos);
            if (v[4] != creditos)
                erros << u"E110 VL_TOT_CREDITOS %1 difere do ICMS das entradas nos C190 (%2)"_s.arg(v[4]).arg(creditos);
            const qint64 saldo = (v[0] + v[1] + v[2] + v[3]) - (v[4] + v[5] + v[6] + v[7] + v[8]);
            if (v[9] != std::max<qint64>(saldo, 0))
                erros << u"E110 VL_SLD_APURADO não confere"_s;
            if (v[11] != v[9] - v[10])
                erros << u"E110 VL_ICMS_RECOLHER não confere"_s;
            if (v[12] != std::max<qint64>(-saldo, 0))
                erros << u"E110 VL_SLD_CREDOR_TRANSPORTAR não confere"_s;
        }
        if (c.value(0) == u"E210"_s) {
            std::vector<qint64> v;
            for (int f = 2; f <= 14; ++f)
                v.push_back(centavos(c.value(f)));
            // 0 previous credit, 1 returns, 2 reimbursements, 3 other credits, 4 adj credits, 5 retention,
            // 6 other debits, 7 adj debits, 8 balance due, 9 deductions, 10 to pay, 11 credit carried
            const qint64 saldo = (v[5] + v[6] + v[7]) - (v[0] + v[1] + v[2] + v[3] + v[4]);
            if (v[8] != std::max<qint64>(saldo, 0) || v[11] != std::max<qint64>(-saldo, 0))
                erros << u"E210 de saldo %1 não confere"_s.arg(saldo);
            if (v[10] != v[8] - v[9])
                erros << u"E210 VL_ICMS_RECOL_ST não confere"_s;
        }
    }
    return erros;
}

} // namespace verifica
