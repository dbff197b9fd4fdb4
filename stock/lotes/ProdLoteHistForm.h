#pragma once

#include <QDialog>

namespace ui { class Grade; }

// "Lote da Movimentação do Estoque": the lots of one movement line, listed when shown.
class TProdLoteHistForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProdLoteHistForm(QWidget* parent = nullptr);
    QString nprod;
    QString idiprodmov;
    QString idprodmov;
    ui::Grade* grade() const { return grade_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::Grade* grade_;
};
