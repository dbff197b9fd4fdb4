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
//
// A field is written as the guide's table gives it: its kind ('C' text, 'N' digits, 'D'
// ddmmyyyy, '2'..'6' a number with up to that many decimals), then its size ("C100": at most 100
// characters; "N14*": exactly 14 digits), then "!" when the guide marks it "O" (required).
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
        // COD_VER COD_FIN DT_INI DT_FIN NOME CNPJ CPF UF IE COD_MUN IM SUFRAMA IND_PERFIL IND_ATIV
        {u"0000"_s, {u"N3*! N1! D! D! C100! N14* N11* C2*! C14! N7*! C C9 C1! N1!"_s}},
        {u"0001"_s, {u"N1!"_s}},
        // FANTASIA CEP END NUM COMPL BAIRRO FONE FAX EMAIL
        {u"0005"_s, {u"C60! N8*! C60! C C60 C60! C11 C11 C"_s}},
        // NOME CPF CRC CNPJ CEP END NUM COMPL BAIRRO FONE FAX EMAIL COD_MUN
        {u"0100"_s, {u"C100! N11*! C15! N14* N8* C60 C C60 C60 C11 C11 C! N7*"_s}},
        // COD_PART NOME COD_PAIS CNPJ CPF IE COD_MUN SUFRAMA END NUM COMPL BAIRRO
        {u"0150"_s, {u"C60! C100! N5! N14* N11* C14 N7* C9 C60! C C60 C60"_s}},
        {u"0190"_s, {u"C6! C!"_s}},
        // COD_ITEM DESCR_ITEM COD_BARRA COD_ANT_ITEM UNID_INV TIPO_ITEM COD_NCM EX_IPI COD_GEN COD_LST ALIQ_ICMS [CEST]
        {u"0200"_s, {u"C60! C! C C60 C6! N2*! C8* C3 N2* C5 2"_s, 1, u"N7*"_s, 11}},
        {u"0990"_s, {u"N!"_s}},
        {u"C001"_s, {u"N1!"_s}},
        // IND_OPER IND_EMIT COD_PART COD_MOD COD_SIT SER NUM_DOC CHV_NFE DT_DOC DT_E_S VL_DOC IND_PGTO VL_DESC
        // VL_ABAT_NT VL_MERC IND_FRT VL_FRT VL_SEG VL_OUT_DA VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST VL_IPI
        // VL_PIS VL_COFINS VL_PIS_ST VL_COFINS_ST
        {u"C100"_s, {u"C1! C1! C60 C2*! N2*! C3 N9! N44* D D 2 C1 2 2 2 C1 2 2 2 2 2 2 2 2 2 2 2 2"_s}},
        // NUM_ITEM COD_ITEM DESCR_COMPL QTD UNID VL_ITEM VL_DESC IND_MOV CST_ICMS CFOP COD_NAT VL_BC_ICMS
        // ALIQ_ICMS VL_ICMS VL_BC_ICMS_ST ALIQ_ST VL_ICMS_ST IND_APUR CST_IPI COD_ENQ VL_BC_IPI ALIQ_IPI VL_IPI
        // CST_PIS VL_BC_PIS ALIQ_PIS QUANT_BC_PIS ALIQ_PIS VL_PIS CST_COFINS VL_BC_COFINS ALIQ_COFINS
        // QUANT_BC_COFINS ALIQ_COFINS VL_COFINS COD_CTA
        {u"C170"_s, {u"N3! C60! C 5 C6 2! 2 C1 N3*! N4*! C10 2 2 2 2 2 2 C1 C2* C3 2 2 2 N2* 2 4 3 4 2 N2* 2 4 3 4 2 C"_s}},
        // CST_ICMS CFOP ALIQ_ICMS VL_OPR VL_BC_ICMS VL_ICMS VL_BC_ICMS_ST VL_ICMS_ST VL_RED_BC VL_IPI COD_OBS
        {u"C190"_s, {u"N3*! N4*! 2 2! 2! 2! 2! 2! 2! 2 C6"_s}},
        {u"C990"_s, {u"N!"_s}},
        {u"D001"_s, {u"N1!"_s}},
        {u"D990"_s, {u"N!"_s}},
        {u"E001"_s, {u"N1!"_s}},
        {u"E100"_s, {u"D! D!"_s}},
        {u"E110"_s, {u"2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2!"_s}},
        // COD_OR VL_OR DT_VCTO COD_REC NUM_PROC IND_PROC PROC TXT_COMPL [MES_REF]
        {u"E116"_s, {u"C3*! 2! D! C! C15 C1 C C"_s, 1, u"N6*"_s, 3}},
        {u"E200"_s, {u"C2*! D! D!"_s}},
        {u"E210"_s, {u"N1! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2! 2!"_s}},
        {u"E250"_s, {u"C3*! 2! D! C! C15 C1 C C"_s, 1, u"N6*"_s, 3}},
        {u"E500"_s, {u"N1! D! D!"_s}},
        {u"E510"_s, {u"N4*! C2*! 2! 2! 2!"_s}},
        {u"E520"_s, {u"2! 2! 2! 2! 2! 2! 2!"_s}},
        {u"E990"_s, {u"N!"_s}},
        {u"G001"_s, {u"N1!"_s}},
        {u"G990"_s, {u"N!"_s}},
        {u"H001"_s, {u"N1!"_s}},
        {u"H005"_s, {u"D! 2!"_s, 1, u"C2*!"_s, 6}},
        // COD_ITEM UNID QTD VL_UNIT VL_ITEM IND_PROP COD_PART TXT_COMPL COD_CTA [VL_ITEM_IR]
        {u"H010"_s, {u"C60! C6! 3! 6! 2! C1! C60 C C"_s, 1, u"2"_s, 9}},
        {u"H990"_s, {u"N!"_s}},
        {u"K001"_s, {u"N1!"_s, 9}},
        {u"K990"_s, {u"N!"_s, 9}},
        {u"1001"_s, {u"N1!"_s}},
        {u"1010"_s, {u"C1! C1! C1! C1! C1! C1! C1! C1! C1!"_s, 4}},
        {u"1990"_s, {u"N!"_s}},
        {u"9001"_s, {u"N1!"_s}},
        {u"9900"_s, {u"C4*! N!"_s}},
        {u"9990"_s, {u"N!"_s}},
        {u"9999"_s, {u"N!"_s}},
    };
    return r;
}

struct CampoSped
{
    QChar tipo;
    int tamanho = 0; // 0: the guide sets none
    bool exato = false, obrigatorio = false;
};

CampoSped campo(const QString& token)
{
    CampoSped c;
    c.tipo = token.at(0);
    int i = 1;
    while (i < token.size() && token.at(i).isDigit())
        c.tamanho = c.tamanho * 10 + token.at(i++).digitValue();
    c.exato = token.contains(u'*');
    c.obrigatorio = token.contains(u'!');
    return c;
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

// The check digits of a CNPJ (14) or CPF (11), as the Receita computes them.
bool registro_confere(const QString& v)
{
    static const QRegularExpression so(u"^[0-9]+$"_s);
    if (!so.match(v).hasMatch() || (v.size() != 11 && v.size() != 14) || v.count(v.at(0)) == v.size())
        return false;
    auto dv = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) {
            const int peso = v.size() == 11 ? n + 1 - i : (n - i - 1) % 8 + 2;
            soma += v.at(i).digitValue() * peso;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    const int n = int(v.size()) - 2;
    return dv(n) == v.at(n).digitValue() && dv(n + 1) == v.at(n + 1).digitValue();
}

const QStringList kUfsSped = {u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                          u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                          u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};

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
        r += u' ' + it->second.extra;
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

    auto cancelado = [](const QStringList& c) {
        const QString sit = c.value(5);
        return sit == u"02"_s || sit == u"03"_s || sit == u"04"_s || sit == u"05"_s;
    };
    // one registration, whole and with its check digits: CNPJ in `cnpj`, or CPF in `cpf`
    auto inscricao = [&](int linha, const QString& reg, const QString& cnpj, const QString& cpf) {
        if (cnpj.isEmpty() == cpf.isEmpty())
            erro(linha, u"%1 sem CNPJ nem CPF, ou com os dois"_s.arg(reg));
        else if (!registro_confere(cnpj.isEmpty() ? cpf : cnpj))
            erro(linha, u"%1 com CNPJ/CPF %2 inválido"_s.arg(reg, cnpj + cpf));
    };
    // a state registration goes without the dots, dashes and slashes it is printed with
    static const QRegularExpression ieSemPontuacao(u"^[A-Z0-9]*$"_s);
    auto ie = [&](int linha, const QString& reg, const QString& v) {
        if (!ieSemPontuacao.match(v).hasMatch())
            erro(linha, u"%1 IE \"%2\" com pontuação"_s.arg(reg, v));
    };
    auto participante = [&](int linha, const QStringList& c) {
        const QString reg = c.value(0);
        if (reg == u"0000"_s) {
            inscricao(linha, reg, c.value(6), c.value(7));
            ie(linha, reg, c.value(9));
            if (!kUfsSped.contains(c.value(8)))
                erro(linha, u"0000 UF \"%1\" inválida"_s.arg(c.value(8)));
        } else if (reg == u"0100"_s) {
            if (!registro_confere(c.value(2)) || (!c.value(4).isEmpty() && !registro_confere(c.value(4))))
                erro(linha, u"0100 com CPF/CNPJ do contabilista inválido"_s);
        } else if (reg == u"0150"_s) {
            ie(linha, u"0150 %1"_s.arg(c.value(1)), c.value(6));
            // a participant in Brazil is known by one registration and its town; one abroad by neither
            if (c.value(3).toInt() == 1058) {
                inscricao(linha, u"0150 %1"_s.arg(c.value(1)), c.value(4), c.value(5));
                if (c.value(7).isEmpty())
                    erro(linha, u"0150 %1 no Brasil sem COD_MUN"_s.arg(c.value(1)));
            } else if (!c.value(4).isEmpty() || !c.value(5).isEmpty()) {
                erro(linha, u"0150 %1 do exterior com CNPJ/CPF"_s.arg(c.value(1)));
            }
        } else if (reg == u"C100"_s) {
            if (c.value(3).isEmpty() && c.value(4) != u"65"_s && !cancelado(c))
                erro(linha, u"C100 %1 modelo %2 sem COD_PART"_s.arg(c.value(7), c.value(4)));
        }
    };

    // fields of each record
    for (size_t i = 0; i < regs.size(); ++i) {
        const QStringList& c = regs[i];
        if (c.isEmpty())
            continue;
        const QStringList tipos = campos_sped(c[0], versao).split(u' ', Qt::SkipEmptyParts);
        if (tipos.isEmpty()) {
            erro(int(i) + 1, u"registro %1 não existe na versão %2"_s.arg(c[0]).arg(versao));
            continue;
        }
        if (c.size() != tipos.size() + 1) {
            erro(int(i) + 1, u"%1 com %2 campos, a versão pede %3"_s.arg(c[0]).arg(c.size()).arg(tipos.size() + 1));
            continue;
        }
        for (int k = 0; k < tipos.size(); ++k) {
            const CampoSped f = campo(tipos[k]);
            const QString& v = c[k + 1];
            if (!confere_campo(f.tipo, v))
                erro(int(i) + 1, u"%1 campo %2 = \"%3\" fora do formato"_s.arg(c[0]).arg(k + 2).arg(v));
            else if (f.tamanho && !v.isEmpty() && (f.exato ? v.size() != f.tamanho : v.size() > f.tamanho))
                erro(int(i) + 1, u"%1 campo %2 com %3 caracteres, o leiaute pede %4%5"_s.arg(c[0]).arg(k + 2).arg(v.size())
                                     .arg(f.exato ? QString() : u"até "_s).arg(f.tamanho));
            else if (f.obrigatorio && v.isEmpty() && !(c[0] == u"C100"_s && cancelado(c)))
                erro(int(i) + 1, u"%1 campo %2 obrigatório vazio"_s.arg(c[0]).arg(k + 2));
        }
        participante(int(i) + 1, c);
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
        const bool anulado = cancelado(c);
        qint64 opr = 0, icms = 0;
        int grupos = 0;
        for (size_t j = k + 1; j < regs.size() && regs[j].value(0) != u"C100"_s && regs[j].value(0).startsWith(u"C1"_s); ++j)
            if (regs[j].value(0) == u"C190"_s) {
                ++grupos;
                opr += centavos(regs[j].value(4));
                icms += centavos(regs[j].value(6));
            }
        if (anulado) {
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
