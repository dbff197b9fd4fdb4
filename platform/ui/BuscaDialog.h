#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace db { class Database; }

namespace ui {

// A grid column of a lookup: the result column it shows and the column it sorts by.
struct ColunaBusca
{
    QString campo;
    QString titulo;
    int largura = 100;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
};

// What a lookup runs for one search: the statement without its ORDER BY, the count statement
// for the size guard (empty: no guard) and the bound values of both.
struct ConsultaBusca
{
    QString sql;
    QString contagem;
    QVariantHash parametros;
};

// The modal lookup every registry offers: a criteria box, a search box, a grid sorted by a fixed
// list of columns, and the chosen row handed to the subclass, which passes it to its caller's
// receiver. It knows no tables and no callers.
class BuscaDialog : public QDialog
{
    Q_OBJECT
public:
    // The size guard: true lets the search run; on false it has told the user why.
    using Guarda = std::function<bool(const QString& contagem, const QVariantHash& parametros)>;

    BuscaDialog(db::Database& db, const QString& titulo, const QStringList& criterios,
                std::vector<ColunaBusca> colunas, QWidget* parent = nullptr);
    ~BuscaDialog() override;

    void setGuarda(Guarda g) { guarda_ = std::move(g); }
    // Column widths and order kept in an ini file under `secao`, key SETTINGS.
    void setLayoutIni(const QString& arquivo, const QString& secao);
    void setOrdenavel(bool ordenavel) { ordenavel_ = ordenavel; }
    // The column the grid is sorted by until the user clicks another header.
    void setOrdem(int coluna, bool decrescente = false) { ordem_ = coluna; decrescente_ = decrescente; }
    // Typing a character in the grid jumps to the first row whose `campo` starts with it.
    void setCampoDigitacao(const QString& campo) { campoDigitacao_ = campo; }

    // Runs the search of the chosen criterion and text; the grid is empty when it is refused.
    void pesquisar();
    // Hands the current row over (when there is one the subclass accepts) and closes.
    void confirmar();

    int ordem() const { return ordem_; }
    bool decrescente() const { return decrescente_; }
    int linhas() const { return int(linhas_.size()); }
    QVariantMap linha(int i) const { return linhas_.at(size_t(i)); }
    int linhaAtual() const;
    void setLinhaAtual(int i);

protected:
    virtual ConsultaBusca consulta(int criterio, const QString& texto) = 0;
    // Passes the row to the receiver; false when the row is not one to hand over.
    virtual bool entrega(const QVariantMap& linha) = 0;
    virtual QColor corLinha(const QVariantMap& linha) const { Q_UNUSED(linha); return {}; }

    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

    db::Database& db_;
    QComboBox* criterio_;
    QLineEdit* texto_;
    QPushButton* pesquisar_;
    QPushButton* ok_;
    QTableView* grade_;

private:
    void cabecalhoClicado(int coluna);
    void restauraLayout();
    void gravaLayout();
    void digitacao(const QString& texto);

    std::vector<ColunaBusca> colunas_;
    std::vector<QVariantMap> linhas_;
    QStandardItemModel* modelo_;
    Guarda guarda_;
    QString ini_, secao_, campoDigitacao_;
    int ordem_ = 0;
    bool decrescente_ = false;
    bool ordenavel_ = true;
    bool layoutPronto_ = false;
};

} // namespace ui
