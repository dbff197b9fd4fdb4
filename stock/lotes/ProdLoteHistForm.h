#pragma once

#include <QDialog>

namespace ui { class Grade; }

// "Lote da Movimentação do Estoque": the lots of one movement line, listed when shown.
class TProdLoteHistForm : public QDialog
{
    Q_OBJECT
    // the product editor fills them by name, through the screen registry
    Q_PROPERTY(QString nprod MEMBER nprod)
    Q_PROPERTY(QString idiprodmov MEMBER idiprodmov)
    Q_PROPERTY(QString idprodmov MEMBER idprodmov)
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
