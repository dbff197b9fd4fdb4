#pragma once

#include "core/documentos/plano.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace ui {

// The payment plan of a document: "Plano Cadastrado" (the plan comes from the document's
// payment term through "Lançar [F6]") or "Plano Personalizado" (a count of instalments and the
// grid typed: kind from a list, due date, value). The grid has a closing "Total" row. The
// document's own term controls go into `condicoes()`. Its rows are the kit's plan rows; the
// document answers `lancar`, `quantidadeMudou` and `valorDigitado` with the kit's plan rules
// (documentos::gera_parcelas, muda_quantidade, redistribui) and setPlano.
class BlocoPlano : public QWidget
{
    Q_OBJECT
public:
    explicit BlocoPlano(QWidget* parent = nullptr);

    // The payment kinds the custom plan's "Forma de Pagto" offers (read each time it opens).
    std::function<QStringList()> formas;

    // The rows and, with an extra column, its texts row by row.
    void setPlano(const std::vector<documentos::Parcela>& plano, const QStringList& extra = {});
    std::vector<documentos::Parcela> plano() const;
    money::Centavos total() const;
    void limpa();

    bool personalizado() const;
    void setPersonalizado(bool sim);
    // Hides "Plano Personalizado" and the count (the setting that forbids custom plans).
    void setPersonalizadoPermitido(bool sim);
    void setEditavel(bool sim);
    bool editavel() const { return editavel_; }
    // The plan typed row by row (a purchase's): no term controls, every column typed, Down on the
    // last row adds a row, Delete removes the current one; `linhasMudaram` after each change.
    void setLivre(bool sim);
    // A read-only column after "Valor" for what the document keeps of each row of its own.
    void setColunaExtra(const QString& titulo);
    // Rows the document keeps with more than the plan row (a stored id, a billing date): in the
    // typed plan, Down on the last row and Delete ask it, and it answers with setPlano.
    std::function<void()> acrescenta;
    std::function<void(int linha)> remove;

    QHBoxLayout* condicoes() const { return condicoes_; }
    QPushButton* botaoLancar() const { return lancar_; }
    QTableWidget* grade() const { return grade_; }
    QSpinBox* campoQuantidade() const { return qtde_; }
    QRadioButton* opcaoCadastrado() const { return cadastrado_; }
    QRadioButton* opcaoPersonalizado() const { return personalizado_; }

Q_SIGNALS:
    void lancar();
    void quantidadeMudou(int n);
    void valorDigitado(int linha); // from 0
    void modoMudou(bool personalizado);
    void linhasMudaram();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void celulaMudou(int linha, int coluna);
    void modo();
    QStringList extra() const;

    QHBoxLayout* condicoes_;
    QRadioButton *cadastrado_, *personalizado_;
    QSpinBox* qtde_;
    QWidget* rotuloQtde_;
    QPushButton* lancar_;
    QTableWidget* grade_;
    bool pondo_ = false;
    bool editavel_ = false;
    bool livre_ = false;
};

} // namespace ui
