#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The fixed-width lines of the exchange files: fields side by side, no separator, each cut or
// filled to its width; numbers as "digits" (a pattern's digits with the separator and sign
// dropped). A value wider than its field stops the file: a longer field would shift every later
// field of the line, which the reading program takes for other data.
namespace texto_fixo {

// Raised when a value does not fit its field, or is negative in a field without sign; `campo`
// names the field.
class Estouro : public std::runtime_error
{
public:
    explicit Estouro(const QString& campo, bool negativo = false)
        : std::runtime_error(campo.toStdString()), campo(campo), negativo(negativo)
    {
    }
    // A code or number holding what its field cannot carry (`valor` as typed).
    static Estouro caracteres(const QString& campo, const QString& valor)
    {
        Estouro e(campo);
        e.valor = valor;
        return e;
    }
    QString campo;
    bool negativo;
    QString valor; // set: the field was refused for its characters
};

// A text as the file holds it, one character per byte of Windows-1252: an accent typed apart joins
// its letter (one left alone is dropped), a line break or tab becomes one blank, and a character
// the code page lacks becomes one "?". Widths are counted on this.
QString como_gravado(const QString& texto);

// The digits of `valor` formatted with `inteiros` integer digits (zeros on the left) and `casas`
// decimals, halves away from zero on the decimal the stored double stands for (2.675 -> 2.68);
// the separator and the sign dropped. May be longer than inteiros + casas.
QString digitos(double valor, int inteiros, int casas);

class Linha
{
public:
    // Text (como_gravado) cut to its first characters or filled with blanks on the right.
    Linha& texto(const QString& valor, int largura);
    // Text (como_gravado) cut to its first characters or filled with zeros on the left.
    Linha& zeros(const QString& valor, int largura);
    // A code or a number kept as text (a document, a postcode, a bar code) as texto() or zeros()
    // write it, refusing (Estouro::caracteres) a digit other than 0 to 9 or a character the file
    // would carry as "?": the reading program would take another code.
    Linha& codigo(const QString& campo, const QString& valor, int largura, bool comZeros = false);
    // A whole number in `largura` digits, zeros on the left; wider or negative: Estouro(campo).
    Linha& inteiro(const QString& campo, qlonglong valor, int largura);
    // "digits" of a number; more integer digits than the pattern, or negative: Estouro(campo).
    Linha& numero(const QString& campo, double valor, int inteiros, int casas);
    // "digits" of a number whose field the reading program takes without sign by design (the
    // front-of-store stock): a negative value is written as its size.
    Linha& grandeza(const QString& campo, double valor, int inteiros, int casas);
    // Constant text, as it stands.
    Linha& fixo(const QString& valor);
    Linha& brancos(int largura);

    const QString& texto() const { return l_; }

private:
    QString l_;
};

// Writes the lines in Windows-1252 ("?" for a character it lacks), CR LF after every line, under
// a temporary name renamed over `caminho` when whole. The error text, or nothing.
std::optional<QString> grava(const QString& caminho, const QStringList& linhas);

// What the user is told when a value does not fit: file, line and field.
QString mensagem_estouro(const QString& arquivo, int linha, const QString& campo);
// The same for a raised Estouro: a negative value is told as such.
QString mensagem_estouro(const QString& arquivo, int linha, const Estouro& e);

} // namespace texto_fixo
