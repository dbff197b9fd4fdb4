/*
 * Converts amounts, document numbers and text between the forms the program shows and stores, and
 * derives identifiers of the machine from Linux system files. The routines keep no state between
 * calls. Amounts go through a sign check, then are split into groups of three digits that are
 * worded one by one. Substring removal and the scrambler both work on Windows-1252 bytes, so they
 * share the pair of code page conversions and its "?" for characters that do not fit. Bad input
 * mostly yields an empty string or false instead of an exception.
 */
#include "core/helpers.h"

#include "core/programa.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1
// control of the same value, as Windows does, so every byte round-trips.
constexpr char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};



// QChar::isDigit() would also accept digits of other scripts, and the check digit code subtracts
// '0' from what passes here.
bool digito_ascii(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString so_digitos(const QString &texto)
{
    QString r;
    for (const QChar c : texto)
        if (digito_ascii(c))
            r.append(c);
    return r;
}

// ---- amounts in words -------------------------------------------------------

const char *const kUnidades[20] = {
    "", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
    "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
    "dezoito", "dezenove",
};
// Entries 0 and 1 stay blank because 1 to 19 are worded from kUnidades.
const char *const kDezenas[10] = {
    "", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
    "noventa",
};
// "cento" is the form used before a remainder, as in 101; exactly 100 is "cem" and is handled in
// grupo_extenso().
const char *const kCentenas[10] = {
    "", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
    "setecentos", "oitocentos", "novecentos",
};
// The index is the power of 1000, so the units group has no scale word.
const char *const kEscalaSingular[5] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char *const kEscalaPlural[5] = {"", "mil", "milhões", "bilhões", "trilhões"};

QString u8(const char *s) { return QString::fromUtf8(s); }

// 1..999
QString grupo_extenso(int valor)
{
    if (valor == 100)
        return QStringLiteral("cem");
    QStringList palavras;
    if (valor / 100 != 0)
        palavras << u8(kCentenas[valor / 100]);
    // 342 takes "trezentos" above, then 42 gives "quarenta" and "dois", joined as "trezentos e
    // quarenta e dois". Up to 19 the remainder is a single word.
    const int n = valor % 100;
    if (n != 0) {
        if (n <= 19) {
            palavras << u8(kUnidades[n]);
        } else {
            palavras << u8(kDezenas[n / 10]);
            if (n % 10 != 0)
                palavras << u8(kUnidades[n % 10]);
        }
    }
    return palavras.join(QStringLiteral(" e "));
}

// Rounds to the nearest integer, exact halves to the even one: 12.5 gives 12 and 13.5 gives 14.
double arredonda_par(double x)
{
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return piso + 1;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

constexpr double kLimiteExtenso = 1e15; // first amount with 16 integer digits

// Also serves as a marker: valor_extenso() compares results with this text so as not to put "menos
// " before it.
QString erro_extenso() { return QStringLiteral("Erro: valor superior a 999 trilhões."); }

QString extenso_positivo(double valor)
{
    const double inteira = std::trunc(valor);
    // Written as a negated "less than" so that infinity is refused too, before the cast to qint64,
    // which is undefined for values out of range.
    if (!(inteira < kLimiteExtenso))
        return erro_extenso();
    auto reais = static_cast<qint64>(inteira);
    auto centavos = static_cast<int>(arredonda_par((valor - inteira) * 100));
    if (centavos >= 100) { // 0.995 and the like: one more real, not "cem centavos"
        reais += 1;
        centavos -= 100;
        if (reais >= static_cast<qint64>(kLimiteExtenso))
            return erro_extenso();
    }

    // Lowest group first: 2345 becomes 345, 2, 0, 0, 0. Five groups hold exactly the 15 digits the
    // limit allows.
    int grupos[5];
    for (int &g : grupos) {
        g = static_cast<int>(reais % 1000);
        reais /= 1000;
    }

    QString texto;
    // Going from the units up, each group is put in front of the text so far: 2345 starts as
    // "trezentos e quarenta e cinco" and then gets "dois mil, " before it. Zero groups leave no
    // trace.
    for (int i = 0; i < 5; ++i) {
        if (grupos[i] == 0)
            continue;
        QString parte = grupo_extenso(grupos[i]);
        if (i > 0)
            parte += QLatin1Char(' ') + u8(grupos[i] == 1 ? kEscalaSingular[i] : kEscalaPlural[i]);
        texto = texto.isEmpty() ? parte : parte + QStringLiteral(", ") + texto;
    }

    // The currency word depends on the two lowest groups: 2000 gives "dois mil reais", but
    // 2000000, where both are zero, gives "dois milhões de reais". With no whole reais the text is
    // still empty and only the centavos are written.
    if (!texto.isEmpty()) {
        if (grupos[0] == 1)
            texto += QStringLiteral(" real");
        else if (grupos[0] != 0 || grupos[1] != 0)
            texto += QStringLiteral(" reais");
        else
            texto += QStringLiteral(" de reais");
    }

    if (centavos != 0) {
        // 0.05 has no reais part, so it reads "cinco centavos" without the joining "e".
        if (!texto.isEmpty())
            texto += QStringLiteral(" e ");
        if (centavos == 1) {
            texto += QStringLiteral("um centavo");
        } else {
            if (centavos <= 19) {
                texto += u8(kUnidades[centavos]);
            } else {
                texto += u8(kDezenas[centavos / 10]);
                if (centavos % 10 != 0)
                    texto += QStringLiteral(" e ") + u8(kUnidades[centavos % 10]);
            }
            texto += QStringLiteral(" centavos");
        }
    }
    return texto;
}

// ---- machine identifiers ----------------------------------------------------

QString ler_arquivo(const QString &caminho)
{
    QFile f(caminho);
    // An unreadable file counts as an empty one, which endereco_mac() then rejects as an address.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

QString hex8(quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }

// The filesystem UUID survives reboots and re-plugging, unlike device numbers.
QString serial_por_uuid(dev_t dispositivo)
{
    const QDir pasta(QStringLiteral("/dev/disk/by-uuid"));
    if (!pasta.exists())
        return {};
    // QDir::System is needed because entryList() otherwise leaves device files out.
    const QStringList nomes = pasta.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &nome : nomes) {
        struct stat st {};
        // stat() follows the link to the device node. An entry that fails is skipped so that the
        // others still get their turn.
        if (::stat(QFile::encodeName(pasta.filePath(nome)).constData(), &st) != 0)
            continue;
        // st_rdev is the device a node stands for, and it has to equal the st_dev of the file
        // whose volume is sought.
        if (!S_ISBLK(st.st_mode) || st.st_rdev != dispositivo)
            continue;
        // Dashes are dropped and the first 8 hex digits kept: "1a2b-3c4d" gives "1A2B3C4D". A name
        // with fewer than 8 is passed over.
        QString hex;
        for (const QChar c : nome)
            if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                hex.append(c.toUpper());
        if (hex.size() >= 8)
            return hex.left(8);
    }
    return {};
}

// ---- scrambler --------------------------------------------------------------

const char kChaveCripto[] =
    "gBmYHAbX9ad8R0tjEToOLGOqNCQBQMdrouYvG52k1DZBdtkuauyxMWILRdjTd0T07IUcTu7oCJDen8k3S EjkBKpHSo5Un";
// Text scrambled with the default key can be read back only with the same key bytes; this stops a
// build in which a character was added or lost.
static_assert(sizeof(kChaveCripto) - 1 == 94);

const char kHex[] = "0123456789ABCDEF";

// Writes just the low 8 bits, high digit first, so a value always takes two characters.
void poe_hex(QString &saida, int v)
{
    saida.append(QLatin1Char(kHex[(v >> 4) & 0xF]));
    saida.append(QLatin1Char(kHex[v & 0xF]));
}

// Accepts both letter cases; -1 marks a character that is not hex, which makes cripto() give up on
// the text.
int valor_hex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

// Characters outside the code page become "?", one per code point.
QByteArray para_1252(const QString &texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto.at(i).unicode();
        // ASCII and 0xA0 to 0xFF have the same number in Unicode and in the code page.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(char(u));
            continue;
        }
        // A surrogate pair is one character in two units, so the second unit is consumed here to
        // yield a single "?". A lone surrogate falls through to the table, is not found, and
        // becomes "?" as well.
        if (QChar::isHighSurrogate(u) && i + 1 < texto.size()
            && QChar::isLowSurrogate(texto.at(i + 1).unicode())) {
            ++i;
            r.append('?');
            continue;
        }
        // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80, U+2122 is
        // entry 25 and becomes 0x99.
        const auto *fim = std::end(kCp1252Alto);
        const auto *p = std::find(std::begin(kCp1252Alto), fim, u);
        r.append(p != fim ? char(0x80 + (p - std::begin(kCp1252Alto))) : '?');
    }
    return r;
}

QString de_1252(const QByteArray &bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed, and a negative value would miss the range test and index the table
        // wrongly.
        const auto b = static_cast<unsigned char>(c);
        r.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252Alto[b - 0x80]) : QChar(b));
    }
    return r;
}

QString valor_extenso(double valor)
{
    if (std::isnan(valor))
        return {};
    if (valor == 0)
        return QStringLiteral("zero");
    if (valor > 0)
        return extenso_positivo(valor);
    const QString texto = extenso_positivo(-valor);
    // A tiny amount such as -0.001 rounds to no reais and no centavos; the empty text is returned
    // without a dangling "menos ".
    if (texto.isEmpty() || texto == erro_extenso())
        return texto;
    return QStringLiteral("menos ") + texto;
}

bool valida_cpf(const QString &cpf)
{
    if (cpf.isEmpty())
        return false;
    QString s = cpf;
    // Removes at most two dots and one dash, wherever they stand. Any further separator remains
    // and fails the digit test below.
    for (const char separador : {'.', '.', '-'}) {
        const qsizetype p = s.indexOf(QLatin1Char(separador));
        if (p >= 0)
            s.remove(p, 1);
    }
    if (s.size() != 11 || !std::all_of(s.cbegin(), s.cend(), digito_ascii))
        return false;
    // Repeated digits pass the arithmetic but are no CPF.
    if (std::all_of(s.cbegin(), s.cend(), [&](QChar c) { return c == s.at(0); }))
        return false;

    int d[11];
    for (int i = 0; i < 11; ++i)
        d[i] = s.at(i).unicode() - '0';
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d[i] * (10 - i);
    // The outer remainders turn 11 and 10 into 0. A sum of 162 leaves 8, so the digit must be 3; a
    // sum leaving 0 or 1 requires a 0.
    if ((11 - soma % 11) % 11 % 10 != d[9])
        return false;
    soma = 0;
    // The second digit also covers the first one, already proven right, with weights from 11 down
    // to 2.
    for (int i = 0; i < 10; ++i)
        soma += d[i] * (11 - i);
    return (11 - soma % 11) % 11 % 10 == d[10];
}

bool valida_cnpj(const QString &cnpj)
{
    if (cnpj.size() != 14 || !std::all_of(cnpj.cbegin(), cnpj.cend(), digito_ascii))
        return false;
    int d[14];
    for (int i = 0; i < 14; ++i)
        d[i] = cnpj.at(i).unicode() - '0';
    // From the right the weights climb from 2 to 9 and start over; the second row has one more
    // place, for the first check digit.
    static const int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d[i] * pesos1[i];
    int k1 = 11 - soma % 11;
    if (k1 >= 10)
        k1 = 0;
    soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d[i] * pesos2[i];
    // The computed digit is used instead of the typed one; the final comparison requires them to
    // be equal anyway.
    soma += k1 * pesos2[12];
    int k2 = 11 - soma % 11;
    if (k2 >= 10)
        k2 = 0;
    return k1 == d[12] && k2 == d[13];
}

QString formata_cpf(const QString &cpf)
{
    // The length is that of the text as given, separators included, and is tested before they are
    // stripped.
    if (cpf.size() <= 9)
        return {};
    QString d = so_digitos(cpf);
    // Restores a leading zero lost when the number was kept as a numeral: "1234567890" becomes
    // "012.345.678-90".
    if (d.size() <= 10)
        d = d.rightJustified(11, QLatin1Char('0'));
    return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3)
         + QLatin1Char('-') + d.mid(9, 2);
}

QString formata_cnpj(const QString &cnpj)
{
    // Longer than a CPF is required; 12 or 13 digits are then filled with zeros on the left.
    if (cnpj.size() <= 11)
        return {};
    QString d = so_digitos(cnpj);
    if (d.size() < 14)
        d = d.rightJustified(14, QLatin1Char('0'));
    return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3)
         + QLatin1Char('/') + d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
}

QString completa_texto(const QString &texto, int largura, bool zeros_esquerda)
{
    if (largura <= 0)
        return {};
    // Cutting keeps the left part in both modes. With width 5, "123" becomes "00123" or "123"
    // followed by two blanks.
    QString r = texto.left(largura);
    const qsizetype falta = largura - r.size();
    if (falta > 0) {
        if (zeros_esquerda)
            r.prepend(QString(falta, QLatin1Char('0')));
        else
            r.append(QString(falta, QLatin1Char(' ')));
    }
    return r;
}

QString remove_textos(const QString &texto, const QStringList &textos)
{
    if (texto.isEmpty())
        return {};
    QByteArray r = para_1252(texto);
    std::vector<QByteArray> partes;
    partes.reserve(textos.size());
    for (const QString &t : textos)
        partes.push_back(para_1252(t));
    // Sorted by ascending size and walked backwards, so the longest goes first. Removing "abc" and
    // "ab" from "abcd" must leave "d"; the other order would leave "cd".
    std::stable_sort(partes.begin(), partes.end(),
                     [](const QByteArray &a, const QByteArray &b) { return a.size() < b.size(); });
    for (auto it = partes.rbegin(); it != partes.rend(); ++it) {
        // An empty piece is found at every position and removes nothing, so the loop below would
        // not end.
        if (it->isEmpty())
            continue;
        // Searching on from the deletion point, not from the start: "aabb"
        // without "ab" leaves "ab".
        qsizetype p = r.indexOf(*it);
        while (p >= 0) {
            r.remove(p, it->size());
            p = r.indexOf(*it, p);
        }
    }
    return de_1252(r);
}

QString tira_zeros(const QString &texto)
{
    qsizetype fim = texto.size();
    // Below 33 lie the control characters and the blank.
    while (fim > 0 && texto.at(fim - 1).unicode() < 33)
        --fim;
    qsizetype inicio = 0;
    // Stopping one short of the end keeps the last character even if it is a zero. Blanks and
    // zeros may be mixed: " 0 05" gives "5".
    while (inicio < fim - 1
           && (texto.at(inicio).unicode() < 33 || texto.at(inicio) == QLatin1Char('0')))
        ++inicio;
    return texto.mid(inicio, fim - inicio);
}

QString endereco_mac(const QString &pasta_interfaces)
{
    constexpr unsigned kIffLoopback = 0x8;
    QStringList nomes = QDir(pasta_interfaces)
                            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Sorting makes the choice independent of the order in which the folder is listed.
    std::sort(nomes.begin(), nomes.end());
    for (const QString &nome : nomes) {
        const QString pasta = pasta_interfaces + QLatin1Char('/') + nome;
        bool ok = false;
        // The file holds a hex number. If it cannot be read, ok stays false and the interface is
        // judged by its address alone.
        const unsigned flags = ler_arquivo(pasta + QStringLiteral("/flags")).toUInt(&ok, 16);
        if (ok && (flags & kIffLoopback))
            continue;
        const QStringList pares = ler_arquivo(pasta + QStringLiteral("/address")).split(QLatin1Char(':'));
        // Interfaces with no address or one of another length are passed over.
        if (pares.size() != 6)
            continue;
        bool valido = true;
        bool zerado = true;
        QStringList saida;
        for (const QString &par : pares) {
            const uint v = par.toUInt(&ok, 16);
            valido = valido && ok && par.size() == 2;
            zerado = zerado && v == 0;
            saida << par.toUpper();
        }
        // An address of all zeros identifies nothing, so the search goes on.
        if (valido && !zerado)
            return saida.join(QLatin1Char('-'));
    }
    return {};
}

QString serial_volume(const QString &caminho)
{
    // Tries three sources in turn: the filesystem UUID, the filesystem id from statfs, and last
    // the device number.
    const QByteArray nativo = QFile::encodeName(caminho.isEmpty() ? pasta_programa() : caminho);
    struct stat st {};
    if (nativo.isEmpty() || ::stat(nativo.constData(), &st) != 0)
        return QStringLiteral("00000000");

    const QString uuid = serial_por_uuid(st.st_dev);
    if (!uuid.isEmpty())
        return uuid;

    struct statfs sf {};
    if (::statfs(nativo.constData(), &sf) == 0) {
        quint32 partes[2];
        static_assert(sizeof(partes) == sizeof(sf.f_fsid));
        std::memcpy(partes, &sf.f_fsid, sizeof(partes));
        // Both halves are folded into 32 bits; a zero result is taken as no id and falls to the
        // device number.
        if (const quint32 v = partes[0] ^ partes[1]; v != 0)
            return hex8(v);
    }
    const auto dev = static_cast<quint64>(st.st_dev);
    return hex8(static_cast<quint32>(dev ^ (dev >> 32)));
}

QString cripto_chave()
{
    // The key is a setting so that an installation can keep reading values scrambled elsewhere.
    const QString k = ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"),
                                          QStringLiteral("chave_cripto"));
    // The setting is read on each call, so a changed config.ini applies without a restart.
    return k.isEmpty() ? QString::fromLatin1(kChaveCripto) : k;
}

QString cripto(const QString &modo, const QString &texto)
{
    return cripto(modo, texto, QString());
}

QString cripto(const QString &modo, const QString &texto, const QString &chave)
{
    if (texto.isEmpty())
        return {};
    const QByteArray k = para_1252(chave.isEmpty() ? cripto_chave() : chave);
    // The key repeats when the text is longer than it.
    const auto chave_em = [&](qsizetype i) { return static_cast<unsigned char>(k.at(i % k.size())); };

    if (modo == QLatin1String("C")) {
        const QByteArray t = para_1252(texto);
        // The random start byte is written first, since unscrambling needs it; it also makes the
        // same text come out differently from call to call.
        int anterior = static_cast<int>(QRandomGenerator::global()->bounded(256u));
        QString saida;
        saida.reserve(2 + 2 * t.size());
        poe_hex(saida, anterior);
        for (qsizetype i = 0; i < t.size(); ++i) {
            // Each byte is chained to the scrambled one before it. With 10 before, 'A' (65) gives
            // 75, and a key byte of 1 turns that into 74, written "4A".
            const int v = ((anterior + static_cast<unsigned char>(t.at(i))) % 255) ^ chave_em(i);
            poe_hex(saida, v);
            anterior = v;
        }
        return saida;
    }

    if (modo == QLatin1String("D")) {
        if (texto.size() % 2 != 0)
            return {};
        std::vector<int> pares;
        pares.reserve(texto.size() / 2);
        for (qsizetype i = 0; i < texto.size(); i += 2) {
            const int alto = valor_hex(texto.at(i));
            const int baixo = valor_hex(texto.at(i + 1));
            if (alto < 0 || baixo < 0)
                return {};
            pares.push_back(alto * 16 + baixo);
        }
        QByteArray saida;
        // The text is neither empty nor odd here, so at least the start byte exists; on its own it
        // unscrambles to an empty text.
        saida.reserve(qsizetype(pares.size()) - 1);
        int anterior = pares[0];
        for (size_t j = 1; j < pares.size(); ++j) {
            // Pair 0 is the start byte, so the key index is one behind the pair index.
            const int c = pares[j] ^ chave_em(qsizetype(j) - 1);
            // Undoes the sum modulo 255. With 200 before, 65 was stored as 265 % 255 = 10, and 10
            // - 200 + 255 gives 65 again.
            const int codigo = anterior < c ? c - anterior : c - anterior + 255;
            saida.append(char(codigo));
            // The chain continues from the scrambled pair, as when scrambling, not from the
            // decoded byte.
            anterior = pares[j];
        }
        return de_1252(saida);
    }
    return {};
}

QString versao_exe()
{
#ifdef ZELTRA_VERSION
    // The define must expand to a quoted string, as it is passed on as characters.
    return QString::fromUtf8(ZELTRA_VERSION);
#else
    return {};
#endif
}
