#pragma once

#include "platform/money/Decimal.h"

#include <QLineEdit>
#include <QVariant>
#include <optional>

namespace ui {

// Lifts the limits a screen set on a box's width up to `largura`.
void alargaAte(QWidget* w, int largura);
// The hint of a line box whose text takes `texto` pixels.
QSize dicaPara(const QLineEdit* e, int texto);
// The largest sum of many rows a box shows (a list's footer total, a balance of kept rows): what
// the cents of the sums hold, beyond any one document's limit.
money::Decimal maior_soma();

// A number box with Brazilian separators ("1.234,56"), right-aligned; empty means null. It
// takes `decimais` places. A value it was given stands as given while the box shows it
// untouched: showing 10.27 with one place does not make it 10.3. A typed text is read one way by
// every reader, Decimal::le's ("0.250" is 0,25, "1.500" is 1500), rounded to the places the box
// takes; leaving the box shows that figure. A text that rule refuses reads as nothing and stays
// as typed. Its layout never makes it narrower than 9.999.999 with all its places (and its prefix).
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr, int decimais = 2);

    QVariant value() const;             // double, or invalid when empty
    void setValue(const QVariant& v);   // invalid empties the box
    // Takes up to `maximo` places and shows a value with as many as it has, at least decimais():
    // a rate of 0,0333 % is typed and shown as such, 2 as "2,00".
    void setDecimaisMaximas(int maximo);

    // The exact value typed (nothing when empty or malformed) and its setter.
    std::optional<money::Decimal> decimal() const { return digitado(); }
    void setDecimal(const money::Decimal& v) { setText(prefixo_ + formata(v, decimais_)); }
    // Like setValue, for an exact value: it stands as given while the box shows it untouched
    // (a 33,333… % shown as "33,33" is read back whole); a typed text is read as typed.
    void setExato(const money::Decimal& v);
    std::optional<money::Decimal> exato() const;
    int decimais() const { return decimais_; }
    // Empty, or a text the box reads.
    bool valida() const { return semPrefixo().trimmed().isEmpty() || digitado().has_value(); }
    // valida(), or the message "Valor inválido, proceda a correção." with the focus on the box.
    bool confere();
    // A text shown before the value of a read-only box ("R$ "); the value is read without it.
    void setPrefixo(const QString& prefixo);
    QString prefixo() const { return prefixo_; }

    // Made for values up to `limite` rather than 9.999.999 (its width follows); it then takes no
    // more digits before the comma than `limite` has.
    void setLimite(const money::Decimal& limite);
    // The widest value it is made for.
    QString maior() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Rounded to the decimals by the decimal the value stands for, halves away from zero.
    static QString formata(double v, int decimais = 2);
    static QString formata(const money::Decimal& v, int decimais = 2);
    // A text read as a typed one is (Decimal::le), as its double; invalid for nothing.
    static QVariant interpreta(const QString& texto);

protected:
    QString semPrefixo() const;
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void poeValidador();
    std::optional<money::Decimal> digitado() const;
    int decimais_;
    int maximas_;
    QVariant dado_;      // the value last given
    std::optional<money::Decimal> exato_; // and exactly
    QString mostrado_;   // the text it was shown as
    QString prefixo_;
    std::optional<money::Decimal> limite_;
};

// A read-only box of such a sum, named `nome`, wide enough for any of them, `prefixo` before it.
MoneyEdit* caixa_de_soma(QWidget* pai, const QString& nome, const QString& prefixo = {});

} // namespace ui
