#pragma once

#include "platform/ui/Grade.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace ui {

// A column of an editable grid.
struct ColunaEditavel
{
    QString campo;           // upper-case key of the row
    QString titulo;
    int largura = 100;
    int casas = -1;          // a number column's decimals (exact, decimal comma); -1: text
    bool editavel = true;
    bool busca = false;      // double click or Enter opens the row's lookup
    bool milhar = false;     // money: shown with thousands separators ("9.999.999,99")
    bool data = false;       // a stored date: typed as a date box reads it, kept as a QDate
};

// A date column: typed through a date box's mask and read by its rule (le_data), from 01/01/1900 to
// 31/12/2099 as a document stores it; a cleared cell is no date.
ColunaEditavel coluna_data(const QString& campo, const QString& titulo, int largura, bool editavel = true);

// The lines of service orders and purchases, typed in the grid: Down on the last row appends a
// row, a lookup column, cells typed as text (numbers with a decimal comma). The document's line
// rules run in `alterada` after a cell took a value; `aceita` refuses a value (a quote in a
// code, R7) before it is stored. Read-only as a whole while the document is not being edited.
class GradeEditavel : public QTableView
{
    Q_OBJECT
public:
    explicit GradeEditavel(std::vector<ColunaEditavel> colunas, QWidget* parent = nullptr);

    // A cell's new value, as typed (numbers already read as doubles, dates as QDates or null); false
    // refuses it.
    std::function<bool(int linha, const QString& campo, const QVariant& valor)> aceita;
    // After a cell took a value: the rules update the row (setLinha).
    std::function<void(int linha, const QString& campo)> alterada;
    // The lookup of a row (double click or Enter in a lookup column).
    std::function<void(int linha, const QString& campo)> busca;
    // The row Down on the last row appends; without it Down does not append.
    std::function<QVariantMap()> novaLinha;

    const std::vector<ColunaEditavel>& colunas() const;
    void setLinhas(std::vector<QVariantMap> linhas);
    const std::vector<QVariantMap>& linhas() const;
    int quantidade() const;
    const QVariantMap& linha(int i) const;
    void setLinha(int i, const QVariantMap& l);
    void acrescenta(const QVariantMap& l);
    void remove(int i);
    int linhaAtual() const;
    // Read-only as a whole, except the cells of the columns named in `exceto`; rows are neither
    // added nor looked up.
    void setSomenteLeitura(bool sim, const QStringList& exceto = {});
    bool editavel(const QString& campo) const;
    bool somenteLeitura() const { return somenteLeitura_; }
    // The table the rows are saved in: a text cell's editor takes no more characters than its
    // column there holds (ui::limita), as a box of that column does.
    void tabela(const QString& tabela);
    const QString& tabela() const { return tabela_; }
    // A date cell still being typed with a text its rule refuses: said, the focus back in it, false
    // (a save stops there, as it does on a date box).
    bool confere();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;

private:
    // An open date cell holds a refused text: true, and said when `diz` (once).
    bool retido(bool diz = true);
    class Modelo;
    class Delegado;
    // Each number column as wide as the widest figure of the rows (see alarga_figuras).
    void ajustaFiguras();
    AjusteFiguras ajuste_{this};
    Modelo* modelo_;
    Delegado* delegado_ = nullptr;
    QString tabela_;
    bool somenteLeitura_ = false;
    QStringList editaveis_;
};

} // namespace ui
