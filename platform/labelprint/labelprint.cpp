#include "platform/labelprint/labelprint.h"

#include "platform/textprint/TextPrinter.h"

#include <QRegularExpression>
#include <zint.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace labelprint {

namespace {

bool controle(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0); }

// A line break or another control character inside a text would reach the printer as a command
// (a new line is the end of a command in every language here): it goes out as a blank.
QByteArray latin1(const QString& s)
{
    QByteArray r;
    r.reserve(s.size());
    for (QChar c : s)
        r.append(controle(c) ? ' ' : c.unicode() < 256 ? char(c.unicode()) : '?');
    return r;
}

QByteArray num(int n, int largura = 0) { return QByteArray::number(n).rightJustified(largura, '0'); }

// PPLA takes a single character for a bar width: 0-9, then A-Z for 10 and up.
char largura_ppla(int n)
{
    n = std::clamp(n, 0, 35);
    return n < 10 ? char('0' + n) : char('A' + n - 10);
}

// EPL and PPLB data in double quotes: a quote and a backslash are escaped by a backslash.
QByteArray entre_aspas(const QString& s)
{
    QByteArray d = latin1(s);
    d.replace('\\', "\\\\");
    d.replace('"', "\\\"");
    return '"' + d + '"';
}

// ZPL field data: the caret and the tilde would start commands.
QByteArray campo_zpl(const QString& s)
{
    QByteArray d = latin1(s);
    d.replace('^', ' ');
    d.replace('~', ' ');
    return d;
}

// The digits an EAN symbology of the language takes (12 for EAN-13, 7 for EAN-8), 0 for the others.
int digitos_ean(Linguagem l, const QString& tipo)
{
    const QString t = tipo.trimmed().toUpper();
    switch (l) {
    case Linguagem::Ppla:
        return t.startsWith(u'F') ? 12 : t.startsWith(u'G') ? 7 : 0;
    case Linguagem::Pplb:
    case Linguagem::Epl2:
        return t.startsWith(u"E3"_s) ? 12 : t.startsWith(u"E8"_s) ? 7 : 0;
    case Linguagem::Zpl:
        return t.startsWith(u'E') ? 12 : t.startsWith(u'8') ? 7 : 0;
    }
    return 0;
}

bool so_digitos(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool ean_confere(const QString& codigo)
{
    if ((codigo.size() != 8 && codigo.size() != 13) || !so_digitos(codigo))
        return false;
    // weights 3 and 1 from the digit before the check digit leftwards
    int soma = 0;
    for (qsizetype i = codigo.size() - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += (codigo[i].unicode() - u'0') * int(peso);
    return (10 - soma % 10) % 10 == codigo.back().unicode() - u'0';
}

Trabalho::Trabalho(Linguagem l, int temperatura) : l_(l), temperatura_(temperatura) {}

void Trabalho::linha(const QByteArray& l)
{
    bytes_ += l;
    bytes_ += l_ == Linguagem::Ppla ? "\r" : "\n";
}

void Trabalho::iniciaEtiqueta()
{
    aberta_ = true;
    switch (l_) {
    case Linguagem::Ppla:
        linha("\x02L");
        linha("D11");
        linha("H" + num(std::clamp(temperatura_, 0, 20), 2));
        break;
    case Linguagem::Pplb:
    case Linguagem::Epl2:
        bytes_ += '\n'; // a blank line first: ends whatever a previous job left half sent
        linha("N");
        linha("D" + num(std::clamp(temperatura_, 0, 15)));
        break;
    case Linguagem::Zpl:
        linha("^XA");
        linha("~SD" + num(std::clamp(temperatura_, 0, 30), 2));
        break;
    }
}

void Trabalho::texto(int x, int y, int fonte, const QString& t)
{
    switch (l_) {
    case Linguagem::Ppla:
        linha("1" + QByteArray(1, char('0' + std::clamp(fonte, 0, 9))) + "11000" + num(y, 4) + num(x, 4) + latin1(t));
        break;
    case Linguagem::Pplb:
    case Linguagem::Epl2:
        linha("A" + num(x) + "," + num(y) + ",0," + num(fonte) + ",1,1,N," + entre_aspas(t));
        break;
    case Linguagem::Zpl: {
        // ZPL names its fonts by one character: 0-9 and A-Z
        const char f = fonte >= 0 && fonte <= 9 ? char('0' + fonte) : fonte >= 10 && fonte < 36 ? char('A' + fonte - 10) : '0';
        linha("^FO" + num(x) + "," + num(y) + "^A" + QByteArray(1, f) + "N^FD" + campo_zpl(t) + "^FS");
        break;
    }
    }
}

bool tem_controle(const QString& texto)
{
    return std::any_of(texto.begin(), texto.end(), controle);
}

void Trabalho::barras(int x, int y, const QString& tipo, int fina, int larga, int altura, const QString& codigo)
{
    // bars of another code than the one asked are worse than none
    if (tem_controle(codigo))
        throw Erro(u"O código de barras \"%1\" tem caracteres de controle (quebra de linha, tabulação) e não foi impresso."_s.arg(
            QString::fromLatin1(latin1(codigo)).simplified()));
    QString dados = codigo;
    if (const int n = digitos_ean(l_, tipo)) {
        if (dados.size() == n + 1 && ean_confere(dados))
            dados.chop(1);
        else if (n == 12 && dados.size() == 12 && ean_confere(u'0' + dados))
            dados = (u'0' + dados).chopped(1); // a UPC-A: the EAN-13 of a leading 0
        else if (dados.size() != n || !so_digitos(dados))
            throw Erro(u"O código de barras \"%1\" não é um %2 válido."_s.arg(codigo, n == 12 ? u"EAN-13"_s : u"EAN-8"_s));
    }
    switch (l_) {
    case Linguagem::Ppla: {
        // a lower-case bar code letter prints no digits under the bars
        const QByteArray t = latin1(tipo.left(1).toLower());
        linha("1" + (t.isEmpty() ? QByteArray("e") : t) + largura_ppla(larga) + largura_ppla(fina) + num(std::clamp(altura, 0, 999), 3)
              + num(y, 4) + num(x, 4) + latin1(dados));
        break;
    }
    case Linguagem::Pplb:
    case Linguagem::Epl2:
        linha("B" + num(x) + "," + num(y) + ",0," + latin1(tipo) + "," + num(fina) + "," + num(larga) + "," + num(altura) + ",N,"
              + entre_aspas(dados));
        break;
    case Linguagem::Zpl: {
        // ^BY: module width, wide to narrow ratio, height; the symbology's own command after it
        // with its interpretation line off (Code 39 has its check digit flag before the height)
        const QByteArray t = latin1(tipo.left(1).toUpper());
        const int dec = std::clamp(fina > 0 ? larga * 10 / fina : 20, 20, 30); // 2.0 to 3.0 in tenths
        const QByteArray simb = t == "3" ? QByteArray("^B3N,N,,N") : "^B" + (t.isEmpty() ? QByteArray("C") : t) + "N,,N";
        linha("^FO" + num(x) + "," + num(y) + "^BY" + num(std::max(fina, 1)) + "," + num(dec / 10) + "." + num(dec % 10) + "," + num(altura) + simb + "^FD"
              + campo_zpl(dados) + "^FS");
        break;
    }
    }
}

void Trabalho::terminaEtiqueta(int copias)
{
    if (!aberta_)
        return;
    aberta_ = false;
    switch (l_) {
    case Linguagem::Ppla:
        linha("Q" + num(copias, 4));
        linha("E");
        break;
    case Linguagem::Pplb:
    case Linguagem::Epl2:
        linha("P" + num(copias));
        break;
    case Linguagem::Zpl:
        linha("^PQ" + num(copias));
        linha("^XZ");
        break;
    }
}

void envia(const QString& porta, const QByteArray& dados)
{
    const QString p = porta.trimmed();
    if (p.isEmpty())
        throw Erro(u"Porta da impressora de etiquetas não informada."_s);
    static const QRegularExpression lpt(u"^LPT([1-9])$"_s, QRegularExpression::CaseInsensitiveOption);
    // "\\servidor\fila": the queue as this machine's spooler knows it
    static const QRegularExpression fila(u"^\\\\\\\\[^\\\\]+\\\\(.+)$"_s);
    try {
        if (const auto m = fila.match(p); m.hasMatch())
            textprint::sendRaw(m.captured(1), dados, u"Etiquetas"_s);
        else if (const auto m = lpt.match(p); m.hasMatch())
            textprint::writeDevice(u"/dev/lp%1"_s.arg(m.captured(1).toInt() - 1), dados);
        else if (textprint::isPath(p))
            textprint::writeDevice(p, dados);
        else
            textprint::sendRaw(p, dados, u"Etiquetas"_s);
    } catch (const textprint::Error& e) {
        throw Erro(e.message);
    }
}

namespace {

struct Simbolo
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s{ZBarcode_Create(), ZBarcode_Delete};
};

Simbolo codifica(int simbologia, const QString& dados)
{
    Simbolo z;
    if (!z.s)
        throw Erro(u"Sem memória para o código de barras."_s);
    z.s->symbology = simbologia;
    z.s->show_hrt = 0;
    z.s->height = 50;
    const QByteArray d = dados.toLatin1();
    int e = ZBarcode_Encode(z.s.get(), reinterpret_cast<const unsigned char*>(d.constData()), int(d.size()));
    if (e < ZINT_ERROR)
        e = ZBarcode_Buffer_Vector(z.s.get(), 0);
    if (e >= ZINT_ERROR || !z.s->vector || z.s->vector->width <= 0)
        throw Erro(u"Código de barras \"%1\" não gerado: %2"_s.arg(dados, QString::fromLatin1(z.s->errtxt)));
    return z;
}

} // namespace

std::vector<QRectF> barras(int simbologia, const QString& dados, qreal largura, qreal altura, QString* legenda)
{
    const Simbolo z = codifica(simbologia, dados);
    qreal minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (zint_vector_rect* v = z.s->vector->rectangles; v; v = v->next) {
        minX = std::min<qreal>(minX, v->x);
        maxX = std::max<qreal>(maxX, v->x + v->width);
        minY = std::min<qreal>(minY, v->y);
        maxY = std::max<qreal>(maxY, v->y + v->height);
    }
    const qreal kx = largura / (maxX - minX), ky = altura / (maxY - minY);
    std::vector<QRectF> r;
    for (zint_vector_rect* v = z.s->vector->rectangles; v; v = v->next)
        r.emplace_back((v->x - minX) * kx, (v->y - minY) * ky, v->width * kx, v->height * ky);
    if (legenda)
        *legenda = QString::fromLatin1(reinterpret_cast<const char*>(z.s->text));
    return r;
}

int modulos(int simbologia, const QString& dados)
{
    const Simbolo z = codifica(simbologia, dados);
    return z.s->width;
}

} // namespace labelprint
