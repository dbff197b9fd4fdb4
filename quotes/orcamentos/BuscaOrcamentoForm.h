#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
namespace ui {
class DateEdit;
class Grade;
}

// "Localizar Orçamento": finds the company's quotes and hands them on by `svar` (also the
// property "svar" when opened by name): "venda" gives the ticked numbers joined by "," in
// `numeros`; "os" turns the chosen quote into a new service order at once and offers to approve
// it; any other mode only closes.
class TBuscaOrcamentoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBuscaOrcamentoForm(QWidget* parent = nullptr);

    QString svar;
    QString numeros; // "venda": what the sales order imports

    void pesquisar();
    void ok();
    ui::Grade* grade() const { return grade_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void geraOs();

    QComboBox* tipo_;
    QLineEdit* texto_;
    QCheckBox* porData_;
    ui::DateEdit* data_;
    ui::Grade* grade_;
};
