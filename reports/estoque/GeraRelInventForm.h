#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

// "Registro de Inventário": the inventory book of the listed companies as of today or of a past
// date, with its book number, closing remarks and first sheet number.
class TGeraRelInventForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelInventForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    ui::DateEdit* data_;
    QLineEdit* livro_;
    QPlainTextEdit* observacoes_;
    QSpinBox* pagina_;
    QRadioButton* retroativa_;
    QComboBox* grupo_;
    QCheckBox* somenteComEstoque_;
    QCheckBox* somenteComNcm_;
};
