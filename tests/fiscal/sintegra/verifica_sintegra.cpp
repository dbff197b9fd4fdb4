#include "tests/fiscal/sintegra/verifica_sintegra.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace verifica {

namespace {

struct Campo
{
    int inicio; // 1-based, as the manual numbers the positions
    int largura;
    char tipo;  // 'N' digits, 'D' AAAAMMDD, 'X' any text
};

// The numeric and date fields of each record type, by position (manual of agreement 57/95).
const std::map<QString, std::vector<Campo>>& campos()
{
    static const std::map<QString, std::vector<Campo>> c = {
        {u"10"_s, {{3, 14, 'N'}, {98, 10, 'N'}, {108, 8, 'D'}, {116, 8, 'D'}}},
        {u"11"_s, {{37, 5, 'N'}, {79, 8, 'N'}, {115, 12, 'N'}}},
        {u"50"_s, {{3, 14, 'N'}, {31, 8, 'D'}, {41, 2, 'N'}, {46, 6, 'N'}, {52, 4, 'N'}, {57, 13, 'N'}, {70, 13, 'N'},
                   {83, 13, 'N'}, {96, 13, 'N'}, {109, 13, 'N'}, {122, 4, 'N'}}},
        {u"51"_s, {{3, 14, 'N'}, {31, 8, 'D'}, {44, 6, 'N'}, {50, 4, 'N'}, {54, 13, 'N'}, {67, 13, 'N'}, {80, 13, 'N'},
                   {93, 13, 'N'}}},
        {u"54"_s, {{3, 14, 'N'}, {17, 2, 'N'}, {22, 6, 'N'}, {28, 4, 'N'}, {35, 3, 'N'}, {52, 11, 'N'}, {63, 12, 'N'},
                   {75, 12, 'N'}, {87, 12, 'N'}, {99, 12, 'N'}, {111, 12, 'N'}, {123, 4, 'N'}}},
        {u"70"_s, {{3, 14, 'N'}, {31, 8, 'D'}, {41, 2, 'N'}, {46, 6, 'N'}, {52, 4, 'N'}, {56, 13, 'N'}, {69, 14, 'N'},
                   {83, 14, 'N'}, {97, 14, 'N'}, {111, 14, 'N'}, {125, 1, 'N'}}},
        {u"74"_s, {{3, 8, 'D'}, {25, 13, 'N'}, {38, 13, 'N'}, {52, 14, 'N'}}},
        {u"75"_s, {{3, 8, 'D'}, {11, 8, 'D'}, {100, 5, 'N'}, {105, 4, 'N'}, {109, 5, 'N'}, {114, 13, 'N'}}},
        {u"90"_s, {{3, 14, 'N'}, {126, 1, 'N'}}},
    };
    return c;
}

const QStringList kOrdem = {u"10"_s, u"11"_s, u"50"_s, u"51"_s, u"53"_s, u"54"_s, u"55"_s, u"56"_s, u"57"_s, u"60"_s,
                            u"61"_s, u"70"_s, u"71"_s, u"74"_s, u"75"_s, u"76"_s, u"77"_s, u"85"_s, u"86"_s,
                            u"88"_s, u"90"_s};

bool so_digitos(const QString& t)
{
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return !t.isEmpty();
}

// The check digits of a CNPJ (14) or CPF (11), as the Receita computes them.
bool dv_confere(const QString& v)
{
    if (!so_digitos(v) || (v.size() != 11 && v.size() != 14) || v.count(v.at(0)) == v.size())
        return false;
    auto dv = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += v.at(i).digitValue() * (v.size() == 11 ? n + 1 - i : (n - i - 1) % 8 + 2);
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    const int n = int(v.size()) - 2;
    return dv(n) == v.at(n).digitValue() && dv(n + 1) == v.at(n + 1).digitValue();
}

// A 14-position CNPJ field: a CNPJ, or a CPF with three zeros before it.
bool cnpj_ou_cpf(const QString& campo)
{
    return dv_confere(campo) || (campo.startsWith(u"000"_s) && dv_confere(campo.mid(3)));
}

const QStringList kUfsSintegra = {u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                          u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                          u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};

// The registrations and required texts of a record: what the state's program refuses even when
// every position holds digits.
void confere_partes(const QString& tipo, const QString& l, const std::function<void(const QString&)>& erro)
{
    auto texto = [&](int inicio, int largura, const char* nome) {
        if (l.mid(inicio - 1, largura).trimmed().isEmpty())
            erro(u"tipo %1: %2 em branco"_s.arg(tipo, QString::fromUtf8(nome)));
    };
    // a state registration, left-aligned: letters and digits without punctuation, or "ISENTO"
    auto ie = [&](int inicio) {
        const QString v = l.mid(inicio - 1, 14);
        const QString t = v.trimmed();
        bool ok = v.startsWith(t);
        for (QChar c : t)
            ok = ok && c.unicode() < 128 && (c.isDigit() || c.isUpper());
        if (!ok)
            erro(u"tipo %1: inscrição estadual \"%2\" fora do formato"_s.arg(tipo, v));
    };
    if (tipo == u"10"_s || tipo == u"50"_s || tipo == u"51"_s || tipo == u"70"_s || tipo == u"90"_s)
        ie(17);
    else if (tipo == u"74"_s)
        ie(66);
    if (tipo == u"10"_s) {
        if (!dv_confere(l.mid(2, 14)))
            erro(u"tipo 10: CNPJ do informante %1 inválido"_s.arg(l.mid(2, 14)));
        texto(17, 14, "inscrição estadual");
        texto(31, 35, "razão social");
        texto(66, 30, "município");
        if (!kUfsSintegra.contains(l.mid(95, 2)))
            erro(u"tipo 10: UF \"%1\" inválida"_s.arg(l.mid(95, 2)));
    } else if (tipo == u"11"_s) {
        texto(3, 34, "logradouro");
        texto(64, 15, "bairro");
        if (l.mid(78, 8) == u"00000000"_s)
            erro(u"tipo 11: CEP em branco"_s);
    } else if (tipo == u"50"_s || tipo == u"51"_s || tipo == u"54"_s || tipo == u"70"_s) {
        // zeros stand for a party without registration (abroad, a consumer); anything else is one
        const QString cnpj = l.mid(2, 14);
        if ((tipo == u"70"_s || cnpj != QString(14, u'0')) && !cnpj_ou_cpf(cnpj))
            erro(u"tipo %1: CNPJ/CPF %2 inválido"_s.arg(tipo, cnpj));
        const QString uf = l.mid(38, 2);
        if (tipo != u"54"_s && uf != u"EX"_s && !kUfsSintegra.contains(uf))
            erro(u"tipo %1: UF \"%2\" inválida"_s.arg(tipo, uf));
    } else if (tipo == u"74"_s) {
        if (!dv_confere(l.mid(51, 14)))
            erro(u"tipo 74: CNPJ do possuidor %1 inválido"_s.arg(l.mid(51, 14)));
    }
}

} // namespace

QStringList sintegra(const QByteArray& arquivo)
{
    QStringList erros;
    auto erro = [&](int linha, const QString& t) {
        if (erros.size() < 50)
            erros << u"linha %1: %2"_s.arg(linha).arg(t);
    };
    if (!arquivo.endsWith("\r\n"))
        erros << u"o arquivo não termina em CR LF"_s;
    QStringList linhas = QString::fromLatin1(arquivo).split(u"\r\n"_s);
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    int ordem = -1;
    QMap<QString, int> porTipo;
    QSet<QString> codigos54, codigos75;
    int n90 = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.size() != 126) {
            erro(i + 1, u"%1 posições em vez de 126"_s.arg(l.size()));
            continue;
        }
        const QString tipo = l.left(2);
        const int o = int(kOrdem.indexOf(tipo));
        if (o < 0) {
            erro(i + 1, u"tipo %1 desconhecido"_s.arg(tipo));
            continue;
        }
        if (o < ordem)
            erro(i + 1, u"tipo %1 fora de ordem"_s.arg(tipo));
        ordem = o;
        ++porTipo[tipo];
        for (const Campo& c : campos().at(tipo)) {
            const QString v = l.mid(c.inicio - 1, c.largura);
            if (!so_digitos(v))
                erro(i + 1, u"tipo %1 posição %2: \"%3\" não é numérico"_s.arg(tipo).arg(c.inicio).arg(v));
            else if (c.tipo == 'D' && !QDate::fromString(v, u"yyyyMMdd"_s).isValid())
                erro(i + 1, u"tipo %1 posição %2: data %3 inválida"_s.arg(tipo).arg(c.inicio).arg(v));
        }
        confere_partes(tipo, l, [&](const QString& t) { erro(i + 1, t); });
        if (tipo == u"54"_s)
            codigos54.insert(l.mid(37, 14).trimmed());
        if (tipo == u"75"_s) {
            const QString cod = l.mid(18, 14).trimmed();
            if (codigos75.contains(cod))
                erro(i + 1, u"75 repetido para %1"_s.arg(cod));
            codigos75.insert(cod);
        }
    }
    if (linhas.size() < 3 || !linhas[0].startsWith(u"10"_s) || !linhas[1].startsWith(u"11"_s))
        erros << u"o arquivo não abre com os registros 10 e 11"_s;
    if (porTipo.value(u"10"_s) != 1 || porTipo.value(u"11"_s) != 1)
        erros << u"um registro 10 e um 11 por arquivo"_s;
    if (porTipo.contains(u"75"_s))
        for (const QString& c : codigos54)
            if (!codigos75.contains(c))
                erros << u"produto %1 dos registros 54 sem registro 75"_s.arg(c);

    // record 90: the totals it declares against the lines
    QMap<QString, qlonglong> declarados;
    for (const QString& l : linhas) {
        if (!l.startsWith(u"90"_s) || l.size() != 126)
            continue;
        ++n90;
        for (int p = 30; p + 10 <= 125; p += 10) {
            const QString par = l.mid(p, 10);
            if (par.trimmed().isEmpty())
                break;
            if (!so_digitos(par))
                erros << u"par de totais \"%1\" do registro 90 inválido"_s.arg(par);
            declarados[par.left(2)] = par.mid(2).toLongLong();
        }
    }
    for (const QString& l : linhas)
        if (l.startsWith(u"90"_s) && l.size() == 126 && l.right(1).toInt() != n90)
            erros << u"o registro 90 diz %1 registros 90, o arquivo tem %2"_s.arg(l.right(1)).arg(n90);
    for (auto it = porTipo.begin(); it != porTipo.end(); ++it) {
        if (it.key() == u"10"_s || it.key() == u"11"_s || it.key() == u"90"_s)
            continue;
        if (declarados.value(it.key(), -1) != it.value())
            erros << u"registro 90 totaliza %1 do tipo %2, o arquivo tem %3"_s.arg(declarados.value(it.key(), -1)).arg(it.key()).arg(it.value());
    }
    for (auto it = declarados.begin(); it != declarados.end(); ++it)
        if (it.key() != u"99"_s && !porTipo.contains(it.key()))
            erros << u"registro 90 totaliza o tipo %1 ausente"_s.arg(it.key());
    if (declarados.value(u"99"_s, -1) != linhas.size())
        erros << u"total 99 do registro 90 diz %1, o arquivo tem %2 linhas"_s.arg(declarados.value(u"99"_s, -1)).arg(linhas.size());
    return erros;
}

} // namespace verifica
