#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <stdexcept>
#include <vector>

// Label printers: jobs in the thermal printers' own languages, written byte for byte by small
// emitters; raw output to a device, a file or a printer queue; bar codes drawn through zint.
namespace labelprint {

class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

enum class Linguagem { Ppla, Pplb, Epl2, Zpl };

// One job of labels. Positions, fonts, bar widths and heights are the printer's own units;
// texts go out in Latin-1 (a character outside it as "?", a control character as a blank). A bar
// code whose data holds a control character throws Erro. Every text is upright with
// multipliers 1; bar codes are upright without their digits under the bars.
class Trabalho
{
public:
    Trabalho(Linguagem l, int temperatura);

    void iniciaEtiqueta();
    void texto(int x, int y, int fonte, const QString& texto);
    // `tipo` is the language's own symbology code (PPLA's letter, EPL's and PPLB's code, ZPL's
    // command letter after ^B). Each language's EAN-13 and EAN-8 (PPLA F and G, EPL and PPLB
    // E30 and E80, ZPL E and 8) take 12 or 7 digits and print their own check digit: a code
    // given whole has its check digit verified and left out. Any other code for them throws Erro.
    void barras(int x, int y, const QString& tipo, int fina, int larga, int altura, const QString& dados);
    void terminaEtiqueta(int copias = 1);

    const QByteArray& bytes() const { return bytes_; }
    Linguagem linguagem() const { return l_; }

private:
    void linha(const QByteArray& l);

    Linguagem l_;
    int temperatura_;
    QByteArray bytes_;
    bool aberta_ = false;
};

// Sends a job as it is: `porta` names a device or a file ("/dev/usb/lp0", "LPT1" as the first
// parallel port, a path), or a printer queue ("zebra", or "\\servidor\zebra" as the queue
// "zebra" of this machine's spooler) printed raw through the text printers' spooler. Throws Erro
// with the reason when it cannot.
void envia(const QString& porta, const QByteArray& dados);

// A control character (a line break, a tab...) in the text: a printer would take it as a command.
bool tem_controle(const QString& texto);

// 8 or 13 digits whose last is the EAN check digit of the others.
bool ean_confere(const QString& codigo);

// The bars of a symbol drawn by zint (a BARCODE_* symbology), as rectangles scaled into
// `largura` x `altura` from the origin; the human-readable text in `legenda`. Throws Erro
// when zint refuses the data.
std::vector<QRectF> barras(int simbologia, const QString& dados, qreal largura, qreal altura, QString* legenda = nullptr);
// The symbol's width in modules (narrow bars), to size it from a module width.
int modulos(int simbologia, const QString& dados);

} // namespace labelprint
