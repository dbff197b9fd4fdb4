#pragma once

// The text functions of the receipts the quotes and the consignments print on the receipt
// printer: centred, left and right fitting, the rule, texts without accents and the receipts'
// number forms. One set for every receipt of the subsystem.

#include "platform/money/Decimal.h"
#include "platform/textprint/TextJob.h"

#include <QString>
#include <QVariant>

namespace cupom {

// Centred in w columns (the extra blank to the right); a longer text is cut to w.
QString centro(const QString& t, int w);
// Blanks on the right up to n, or the first n characters.
QString esquerda(const QString& t, int n);
// Blanks on the left up to n, or the first n characters.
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

// A receipt of w columns: each line ends in CR LF, in Windows-1252, on a roll without forms.
class Recibo
{
public:
    explicit Recibo(int w);
    int w() const { return w_; }
    Recibo& linha(const QString& t = {});
    Recibo& vazias(int n);
    QByteArray bytes() const { return job_.bytes(); }
    QStringList linhas() const { return job_.lines(); }

private:
    int w_;
    textprint::Job job_;
};

} // namespace cupom
