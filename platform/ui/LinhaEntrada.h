#pragma once

#include "platform/money/Decimal.h"
#include "platform/money/Entrada.h"

#include <QVariant>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class MoneyEdit;

// The entry row above a document's line grid: code, description list, quantity, unit price,
// total, discount as percentage and amount, remark and "Incluir [ctrl + enter]". The
// arithmetic is the document's (its line rules), run through `recalcula` after every keystroke
// in a number box. Controls are named prefix + "_codigo", "_descricao", "_qtde", "_valor",
// "_total", "_descp", "_descv", "_obs", "_incluir".
class LinhaEntrada : public QWidget
{
    Q_OBJECT
public:
    using Campo = money::CampoEntrada;
    using Valores = money::Entrada;
    struct Opcoes
    {
        int casasValor = 2;     // the unit price and discount amount
        int casasQtde = 3;
        bool desconto = true;   // service lines have none
        int obsMax = 100;
        // the row says when the document finds nothing (off where the document says it itself)
        bool avisaNaoEncontrado = true;
        // the total is typed too (the hook answers Campo::Total)
        bool totalDigitavel = false;
    };

    LinhaEntrada(const QString& prefixo, Opcoes opcoes, QWidget* parent = nullptr);

    // After a keystroke in a number box: the values as typed; the hook changes them and the row
    // shows the result, the box being typed in left alone. Every box reads as it shows once left,
    // so the total stays in step with what is shown. While a box holds a text it refuses the hook
    // is not run: the row keeps its last figures.
    std::function<void(Campo, Valores&)> recalcula;

    // The values as the boxes read them (an empty box, or one holding a text it refuses, as 0:
    // `confere` first where a figure is taken).
    Valores valores() const;
    // Shows the values; a box holding a text it refuses keeps it, for the typist to mend.
    void setValores(const Valores& v);
    // Every number box reads its text; else "Valor inválido, proceda a correção." and the focus on
    // the first that does not. "Incluir" is not signalled before it holds.
    bool confere() const;
    QString codigo() const;
    void setCodigo(const QString& c);
    QString descricao() const;
    void setDescricao(const QString& d); // a text the list lacks is shown as typed
    QString obs() const;
    // The list of descriptions, each item carrying its id.
    void setItens(const std::vector<std::pair<QString, QVariant>>& itens);
    // Code, remark and description emptied, quantity 1, the rest 0; the focus, when in the row,
    // goes back to the code.
    void limpa();

    // The table the row's lines are stored in: the code, description and remark boxes take no more
    // than their columns hold (ui::limita).
    void tabela(const QString& tabela, const QString& colunaCodigo = QStringLiteral("NPROD"));

    // The code typed confirmed as Enter confirms it (for a document that keeps Enter for itself).
    void confirma() { confirmaCodigo(false); }
    // A code the document refused (found nothing, could not be read): the focus back on it, the
    // code selected so that what is typed next replaces it.
    void retomaCodigo();

    // The largest unit price and discount amount a line takes: their boxes show it whole, and the
    // total's box any product of such figures.
    void setLimite(const money::Decimal& limite);

    // The code box's caption, "Código" unless the document names it otherwise.
    void setRotuloCodigo(const QString& r);
    // One caption over both discount boxes (percent and amount) in place of one each.
    void setRotuloDesconto(const QString& r);

    QLineEdit* campoCodigo() const { return codigo_; }
    QComboBox* campoDescricao() const { return descricao_; }
    MoneyEdit* campoQtde() const { return qtde_; }
    MoneyEdit* campoValor() const { return valor_; }
    MoneyEdit* campoTotal() const { return total_; }
    MoneyEdit* campoDescp() const { return descp_; }
    MoneyEdit* campoDescv() const { return descv_; }
    QLineEdit* campoObs() const { return obs_; }
    QPushButton* botaoIncluir() const { return incluir_; }
    // Every control that takes Ctrl+Enter as "Incluir", the button included.
    QList<QWidget*> controles() const;

Q_SIGNALS:
    // Enter in the code box, or Tab out of a code (not empty) not yet confirmed or that found
    // nothing; Shift+Tab out of one not yet confirmed. The document fills the description when it
    // finds the code; left empty, the row says "Registro não localizado!".
    void codigoConfirmado(const QString& codigo);
    void descricaoEscolhida(const QVariant& id);  // an item of the list; invalid for typed text
    void incluir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void digitado(Campo c);
    void assenta(); // the box typed in shows the value the row holds for it
    void confirmaCodigo(bool voltaAoCodigo);
    void selecionaCodigo();

    Opcoes opcoes_;
    QLineEdit* codigo_;
    QLabel* rotuloCodigo_ = nullptr;
    QLabel* rotuloDescp_ = nullptr;
    QLabel* rotuloDescv_ = nullptr;
    QComboBox* descricao_;
    MoneyEdit *qtde_, *valor_, *total_, *descp_ = nullptr, *descv_ = nullptr;
    QLineEdit* obs_;
    QPushButton* incluir_;
    MoneyEdit* digitado_ = nullptr;
    MoneyEdit* corrigir_ = nullptr; // typed in, showing other than the row holds
    money::Decimal corrigido_;
    QString confirmado_; // the code last confirmed or shown by the document
    bool naoAchado_ = false; // ... and it found nothing
    bool seleciona_ = false; // ...and the window lost the focus meanwhile: selected when it is back
};

} // namespace ui
