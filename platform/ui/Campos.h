#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
namespace db { class Record; }

namespace ui {

class DateEdit;
class MoneyEdit;
struct CampoCab;

// How a check box is stored.
enum class Marca {
    SN,     // "S" / "N"
    UmDois, // 1 / 2
    SimNao, // "Sim" / "Não"
};

// The field mapper of an editor: each control is bound to a column of a db::Record with the
// column's encoding. It shows a row, tells whether the controls differ from it and writes only
// the columns that changed. The builders make the control (named prefix + column, parented on
// the mapper's widget until a layout takes it) and bind it in one call.
class Campos
{
public:
    enum class Tipo { Texto, Inteiro, Data, Valor, Opcao, Chave, Memo, Marcado };

    explicit Campos(QWidget* pai, const QString& prefixo = QString());

    QLineEdit* texto(const QString& coluna, int max);
    QLineEdit* inteiro(const QString& coluna);
    DateEdit* data(const QString& coluna);
    // A number box taking the column's `decimais`.
    MoneyEdit* valor(const QString& coluna, int decimais = 2);
    // A list storing the chosen option's text; editable lists store what is typed.
    QComboBox* opcao(const QString& coluna, const QStringList& itens = {}, bool editavel = false, int max = 0);
    // A list storing the chosen item's data (an id); fill it with addItem(texto, id).
    QComboBox* chave(const QString& coluna);
    // Notes: longer text is cut at `max` as it is typed; Tab leaves the box.
    QPlainTextEdit* memo(const QString& coluna, int max);
    QCheckBox* marca(const QString& coluna, const QString& rotulo, Marca m = Marca::SN);
    // A header table (CampoCab, EditorDocumento.h) made by the builders above on `g`'s widget:
    // caption at `col`, control at `col` + 1 over `span` columns; a Rotulo only shows its caption.
    void monta(QGridLayout* g, const std::vector<CampoCab>& campos);
    // Binds a control made elsewhere.
    void liga(const QString& coluna, QWidget* w, Tipo t, Marca m = Marca::SN);

    // How an empty stored value shows: as `valor` (what the program does with an empty setting),
    // instead of an empty control. Nothing is written for it unless the control is changed.
    void vazioComo(const QString& coluna, const QVariant& valor);

    // Shows a row (a null value empties its control).
    void poe(const db::Record& r);
    void poe(const std::function<QVariant(const QString& coluna)>& valor);
    void limpa();
    // Every control holds a value that can be stored (a date from 01/01/1900 to 31/12/2099);
    // otherwise the first one that does not says so, keeps the focus, and false.
    bool confere() const;
    // The same, saying nothing.
    bool validos() const;
    // The value a control stands for (invalid for an empty one).
    QVariant le(const QString& coluna) const;
    // Writes into `r` the columns whose control differs from it; true when any did. Of a stored
    // row, a control left as poe() showed it writes nothing: what it shows may differ from what is
    // stored (a rounded number, an empty setting shown as its meaning, a text cut at its box).
    bool grava(db::Record& r) const;
    bool alterado(const db::Record& r) const;
    // Whether the control of `coluna` holds another value than poe() showed in it.
    bool mudou(const QString& coluna) const;
    void habilita(bool sim) const;

    // The table the columns are of: each text box bound, before or after, takes no more
    // characters than its column holds (ui::limita).
    void tabela(const QString& tabela);

    QWidget* controle(const QString& coluna) const;
    QWidget* primeiro() const { return campos_.empty() ? nullptr : campos_.front().w; }
    QWidget* pai() const { return pai_; }
    void setPai(QWidget* pai) { pai_ = pai; }

    // Empty and null alike; numbers compared exactly.
    static bool mesmoValor(const QVariant& a, const QVariant& b);
    // Shows a stored option even when the list no longer has it, without adding it for good.
    static void poeOpcao(QComboBox* c, const QString& v);

private:
    struct Campo
    {
        QString coluna;
        QWidget* w;
        Tipo tipo;
        Marca marca;
        QVariant comoVazio;     // vazioComo()
        mutable QVariant lido;  // what the control stood for right after poe()
        mutable bool posto = false;
        QString rotulo;         // its caption, when the mapper laid it out (monta)
    };
    bool intocado(const Campo& c, const QVariant& v) const { return c.posto && mesmoValor(v, c.lido); }
    // Not a date or number typed wrong.
    static bool legivel(const Campo& c);
    template <class W>
    W* novo(const QString& coluna, Tipo t, Marca m = Marca::SN);
    QVariant le(const Campo& c) const;
    // The caption the window shows for the control; empty when it has none.
    QString rotulo(const Campo& c) const;
    void limitaPelaTabela(QWidget* w, const QString& coluna) const;
    void poe(const Campo& c, const QVariant& v) const;
    void poeValor(const Campo& c, const QVariant& v) const;

    QWidget* pai_;
    QString prefixo_;
    QString tabela_;
    std::vector<Campo> campos_;
};

} // namespace ui
