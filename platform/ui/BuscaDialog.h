#pragma once

#include "platform/ui/Grade.h"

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

namespace db { class Database; }

namespace ui {

// The modal lookup every registry offers: a criteria box, a search box, a grid sorted by a fixed
// list of columns, and the chosen row handed to the subclass, which passes it to its caller's
// receiver. It knows no tables and no callers.
class BuscaDialog : public QDialog
{
    Q_OBJECT
public:
    using Guarda = db::Guarda;

    BuscaDialog(db::Database& db, const QString& titulo, const QStringList& criterios,
                std::vector<ColunaBusca> colunas, QWidget* parent = nullptr);
    ~BuscaDialog() override;

    void setGuarda(Guarda g) { guarda_ = std::move(g); }
    // Column widths and order kept in an ini file under `secao`, key SETTINGS.
    void setLayoutIni(const QString& arquivo, const QString& secao);
    void setOrdenavel(bool ordenavel) { grade_->setOrdenavel(ordenavel); }
    // The column the grid is sorted by until the user clicks another header.
    void setOrdem(int coluna, bool decrescente = false) { grade_->setOrdem(coluna, decrescente); }
    // Typing a character in the grid jumps to the first row whose `campo` starts with it.
    void setCampoDigitacao(const QString& campo) { grade_->setCampoDigitacao(campo); }
    // Confirming without a row to hand over keeps the dialog open instead of closing it.
    void setFicaSemEscolha(bool fica) { ficaSemEscolha_ = fica; }

    // Runs the search of the chosen criterion and text; the grid is empty when it is refused.
    // `mantem`: a refused search leaves the rows shown (a heading click's re-sort).
    void pesquisar(bool mantem = false);
    // Hands the current row over (when there is one the subclass accepts) and closes.
    void confirmar();

    int ordem() const { return grade_->ordem(); }
    bool decrescente() const { return grade_->decrescente(); }
    int linhas() const { return grade_->linhas(); }
    QVariantMap linha(int i) const { return grade_->linha(i); }
    int linhaAtual() const { return grade_->linhaAtual(); }
    void setLinhaAtual(int i) { grade_->setLinhaAtual(i); }

protected:
    virtual db::Consulta consulta(int criterio, const QString& texto) = 0;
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
    Grade* grade_;

private:
    Guarda guarda_;
    bool layoutPronto_ = false;
    bool ficaSemEscolha_ = false;
};

} // namespace ui
