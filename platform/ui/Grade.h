#pragma once

#include "platform/db/Consulta.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <QVariantHash>
#include <QVariantMap>
#include <functional>
#include <vector>

class QHeaderView;

namespace ui {

// A grid column: the result column it shows and what it sorts by.
struct Coluna
{
    QString campo;
    QString titulo;
    int largura = 100;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    // SQL the column sorts by, written in code (an expression or an aliased column); empty: `campo`.
    QString ordenacao = QString();
    // Money: shown with two decimals and Brazilian separators ("1.234,50").
    bool dinheiro = false;
    // Decimals of a number column (money included), -1: money with two, other values as they come,
    // kNumeroCurto: the shortest form. Numbers other than money get a decimal comma and no
    // thousands separator.
    int casas = -1;
};
constexpr int kNumeroCurto = -2;
using ColunaBusca = Coluna;

// The longest text a search box takes: longer than any searched column, and short enough that
// the statements' wide search values (db::searchParam) hold it escaped with its wildcards.
constexpr int kTextoPesquisaMax = 250;

// How a value is shown in a grid cell (dates dd/mm/yyyy, timestamps dd/mm/yyyy hh:mm:ss).
QString texto_celula(const QVariant& v);
// A stored number with `casas` decimals (decimal comma), exact; a value beyond the exact range
// (never written by this program) is shown as the double it is.
QString texto_numero(double v, int casas);

// The rows of a result over a fixed list of columns, optionally with a tick box in front.
class ModeloLinhas : public QAbstractTableModel
{
    Q_OBJECT
public:
    ModeloLinhas(std::vector<Coluna> colunas, QObject* parent = nullptr);

    void setLinhas(std::vector<QVariantMap> linhas);
    const std::vector<QVariantMap>& linhas() const { return linhas_; }
    const std::vector<Coluna>& colunas() const { return colunas_; }
    void setCor(std::function<QColor(const QVariantMap&)> cor) { cor_ = std::move(cor); }
    // Ticked rows drawn bold.
    void setNegritoMarcadas(bool negrito) { negritoMarcadas_ = negrito; }
    bool negritoMarcadas() const { return negritoMarcadas_; }
    void setTitulo(int campo, const QString& titulo);
    void setCasas(int campo, int casas);

    // Column 0 becomes the tick box of actions on several rows.
    void setMarcavel(bool marcavel);
    bool marcavel() const { return marcavel_; }
    // Ticked rows, in list order.
    std::vector<int> marcadas() const;
    void setMarcada(int linha, bool marcada);

    // Grid column <-> index in the column list (-1 for the tick box).
    int campo(int coluna) const { return marcavel_ ? coluna - 1 : coluna; }
    int coluna(int campo) const { return marcavel_ ? campo + 1 : campo; }

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;

private:
    std::vector<Coluna> colunas_;
    std::vector<QVariantMap> linhas_;
    std::vector<bool> marcas_;
    std::function<QColor(const QVariantMap&)> cor_;
    bool marcavel_ = false;
    bool negritoMarcadas_ = false;
};

// The width a column's caption needs in that header (its section's own size hint).
int largura_titulo(const QHeaderView* h, int coluna);
// The widest figure a number column is made for, as its cells show it: 9999999 with `casas`
// places (kNumeroCurto: a quantity's three), with thousands separators for money.
QString maior_figura(int casas, bool dinheiro);
// The width a cell of `v` needs to show `texto` whole (in `fonte`, the view's own by default).
int largura_celula(const QTableView* v, const QString& texto);
int largura_celula(const QTableView* v, const QString& texto, const QFont& fonte);
// Fits the figure columns of a grid to the widest figure of its rows as they come, never narrower
// than the column was made (or the user left it), and keeps every column that was in view in view:
// what the figures grew is taken from the text columns, widest first, while the columns are wider
// than the grid's view, and given back when the figures shrink again. A grid not yet shown is
// fitted when it is.
class AjusteFiguras
{
public:
    explicit AjusteFiguras(QTableView* v) : v_(v) {}
    // `figuras`: (logical column, width its widest figure needs); `textos`: (logical column,
    // narrowest width it may give down to).
    void ajusta(const std::vector<std::pair<int, int>>& figuras, const std::vector<std::pair<int, int>>& textos);
    // The user (or a saved layout) set the column's width: it is the column's own from now on.
    void escolhida(int coluna);
    bool ajustando() const { return ajustando_; }
    // The columns were renumbered (a tick column came or went): the widths as they are now are the columns' own.
    void esquece()
    {
        bases_.clear();
        cedidos_.clear();
    }

private:
    QTableView* v_;
    std::map<int, int> bases_;   // a widened figure column: its width before
    std::map<int, int> cedidos_; // a text column: what it gave
    bool ajustando_ = false;
};

// A plain table's figure columns (`colunas`, logical: money, quantities) fitted as a grid's are,
// to the widest figure of their cells whenever the cells change. The columns are kept in the
// table's "colunasFiguras" property.
void figuras_inteiras(QTableView* v, const std::vector<int>& colunas);

// The grid every list and lookup shows: rows of a result, sorting by a header click through the
// fixed column list (the grid never sorts by itself), the column layout kept in an ini file and
// typing a letter to jump to a row.
class Grade : public QTableView
{
    Q_OBJECT
public:
    explicit Grade(std::vector<Coluna> colunas, QWidget* parent = nullptr);

    ModeloLinhas* modelo() const { return modelo_; }
    const std::vector<Coluna>& colunas() const { return modelo_->colunas(); }

    void setLinhas(std::vector<QVariantMap> linhas);
    int linhas() const { return int(modelo_->linhas().size()); }
    const QVariantMap& linha(int i) const { return modelo_->linhas().at(size_t(i)); }
    int linhaAtual() const;
    void setLinhaAtual(int i);

    void setMarcavel(bool marcavel);
    std::vector<int> marcadas() const { return modelo_->marcadas(); }

    void setCor(std::function<QColor(const QVariantMap&)> cor) { modelo_->setCor(std::move(cor)); }
    void setTitulo(int campo, const QString& titulo) { modelo_->setTitulo(campo, titulo); }
    // A number column's decimals; the column widens to its widest figure.
    void setCasas(int campo, int casas);
    QString titulo(int campo) const;

    // Sorting: the index in the column list and the direction.
    void setOrdenavel(bool ordenavel) { ordenavel_ = ordenavel; }
    void setOrdem(int campo, bool decrescente = false) { ordem_ = campo; decrescente_ = decrescente; }
    int ordem() const { return ordem_; }
    bool decrescente() const { return decrescente_; }
    // " ORDER BY " + the sort column's SQL (+ " DESC").
    QString clausulaOrdem() const;

    // Empties the grid, then fills it with the rows of the search in the grid's order; when the
    // guard's limit is exceeded the grid stays empty (with `mantem`, as it was: a re-sort by a
    // heading click), the guard's box is shown and the answer is false. Database errors reach
    // the caller.
    bool pesquisa(db::Database& db, const db::Consulta& c, const db::Guarda& guarda, bool mantem = false);

    // Typing a character jumps to the first row whose `campo` starts with it, ignoring case.
    void setCampoDigitacao(const QString& campo) { campoDigitacao_ = campo.toUpper(); }

    // Layout (order, widths, hidden columns) in an ini file under `secao`, key SETTINGS: written
    // whenever a column is resized or moved once it has been restored.
    void setLayoutIni(const QString& arquivo, const QString& secao);
    void restauraLayout();
    void gravaLayout();
    void setCampoVisivel(int campo, bool visivel);
    bool campoVisivel(int campo) const;
    // Visible columns in the order shown, as indexes in the column list.
    std::vector<int> camposVisiveis() const;

Q_SIGNALS:
    // A header click turned the direction and chose the sort column: the owner searches again.
    void ordemMudou();
    // Enter in the grid.
    void confirmada();
    // A tick box was ticked or cleared.
    void marcasMudaram();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The width a number column needs for its widest figure; 0 for another column.
    int larguraFigura(int campo) const;
    // The font of the rows as the widest of them is drawn (bold when ticked rows are).
    QFont fonteDasLinhas() const;
    // The width the dates of a column need, 0 when it shows no dates.
    int larguraData(int coluna) const;
    // Each figure column as wide as the widest figure of the rows (see alarga_figuras).
    void ajustaFiguras();
    AjusteFiguras ajuste_{this};
    void cabecalhoClicado(int coluna);

    ModeloLinhas* modelo_;
    std::vector<int> larguras_; // last width of each column, kept while it is hidden
    QString ini_, secao_, campoDigitacao_;
    int ordem_ = 0;
    bool decrescente_ = false;
    bool ordenavel_ = true;
    bool layoutPronto_ = false;
    bool restaurando_ = false;
};

} // namespace ui
