#pragma once

#include "platform/money/Decimal.h"

#include <QGroupBox>
#include <map>

class QGridLayout;

namespace ui {

class MoneyEdit;

// The totals block of a document: labelled number boxes side by side, each under a key (its
// objectName). Read-only boxes show what the document computed; typed boxes report each
// keystroke (`digitado`) and leaving (`saiu`) so the document's rules recompute. While a typed box
// holds a text it refuses, its keystrokes are not reported: the document keeps that box's last
// figure (the other boxes report theirs) and refuses the text at its action (`confere`).
class BlocoTotais : public QGroupBox
{
    Q_OBJECT
public:
    explicit BlocoTotais(const QString& titulo, QWidget* parent = nullptr);

    MoneyEdit* adiciona(const QString& chave, const QString& rotulo, bool editavel, int casas = 2);
    // Two boxes under one label (a percentage and its amount).
    void adicionaPar(const QString& chaveP, const QString& chaveV, const QString& rotulo, int casasP = 2, int casasV = 2);

    // Boxes one under the other (label, box) instead of side by side; before the first adiciona.
    void setVertical(bool sim) { vertical_ = sim; }
    // The block's grid: a document puts its own buttons beside a box (its row in `linha`).
    QGridLayout* grade() const { return grade_; }
    int linha(const QString& chave) const;

    MoneyEdit* campo(const QString& chave) const;
    // The value typed (0 when empty); a box holding a text it refuses reads as the last figure the
    // document gave it (setValor).
    money::Decimal valor(const QString& chave) const;
    // Shows a value; the box being typed in (while `digitado` runs) keeps its text, and so does
    // a typed box holding a text it refuses, for the typist to mend, until the block stops
    // being editable (it then shows the last value given).
    void setValor(const QString& chave, const money::Decimal& v);
    void setEditavel(bool sim); // the typed boxes only
    // Every typed box shown reads its text; else "Valor inválido, proceda a correção." and the
    // focus on the first that does not.
    bool confere() const;
    // Hides a box and its label.
    void setVisivel(const QString& chave, bool sim);

Q_SIGNALS:
    void digitado(const QString& chave);
    void saiu(const QString& chave);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void emiteDigitado(const QString& chave);
    bool recusado(const QString& chave) const; // a typed box holding a text it refuses

    QGridLayout* grade_;
    QString digitando_;
    int coluna_ = 0;
    bool vertical_ = false;
    std::map<QString, MoneyEdit*> campos_;
    std::map<QString, QWidget*> rotulos_;
    std::map<QString, bool> editaveis_;
    std::map<QString, money::Decimal> ultimos_; // the last figure the document gave each box
};

} // namespace ui
