#pragma once

// The text functions of the receipts the quotes and the consignments print on the receipt
// printer: centred, left and right fitting, the rule, texts without accents and the receipts'
// number forms. One set for every receipt of the subsystem.

#include "platform/money/Decimal.h"
#include "platform/textprint/TextJob.h"

#include <QString>
#include <QVariant>

namespace cupom {

// Centred in w columns (the extra blank to the right); a longer text stays whole.
QString centro(const QString& t, int w);
// Blanks on the right up to n; a longer text stays whole.
QString esquerda(const QString& t, int n);
// Blanks on the left up to n; a longer text stays whole.
QString direita(const QString& t, int n);
// w characters "=".
QString regra(int w);
// Accented letters as their plain ones ("JOÃO" "JOAO", "ç" "c").
QString sem_acentos(const QString& t);
// "R$ 0.00" of the receipts: "R$ 1234,56", no thousands separator.
QString valor(const money::Decimal& v);
QString valor(const QVariant& armazenado);
// A quantity in its plain number form ("3", "2,5"); an empty column prints nothing.
QString quantidade(const QVariant& armazenado);

// A receipt of w columns: each line ends in CR LF, in Windows-1252, on a roll without forms. A
// line wider than w goes on to the next line, broken at blanks; nothing is cut.
class Recibo
{
public:
    explicit Recibo(int w);
    int w() const { return w_; }
    Recibo& linha(const QString& t = {});
    // A text centred, over more lines when it is wider than the receipt.
    Recibo& centrada(const QString& t);
    // Texts of one line, each in its share of columns (textprint::printInShares), then the line ends.
    Recibo& partes(const std::vector<std::pair<QString, int>>& textos);
    Recibo& vazias(int n);
    QByteArray bytes() const { return job_.bytes(); }
    QStringList linhas() const { return job_.lines(); }

private:
    int w_;
    textprint::Job job_;
};

} // namespace cupom
