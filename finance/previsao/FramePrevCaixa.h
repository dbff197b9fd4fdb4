#pragma once

#include "finance/previsao/previsao.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QPushButton;
class QTableWidget;

// The "Demonstrativo Financeiro" tab: the cash forecast of the current company by account of the
// chart of accounts, six months or seven days. It reads on its first show and on "Atualizar" only.
class TFramePrevCaixa : public QWidget
{
    Q_OBJECT
public:
    explicit TFramePrevCaixa(QWidget* parent = nullptr);

    // The day the forecast starts from (tests fix it).
    std::function<QDate()> hoje = [] { return QDate::currentDate(); };

    void atualizar();
    void exportar();
    previsao::Periodo periodo() const;
    QTableWidget* grade() const { return grade_; }
    // The period columns: the grid less its names and its hidden group column.
    int colunasValor() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QButtonGroup* periodo_;
    QPushButton* atualizar_;
    QPushButton* exportar_;
    QTableWidget* grade_;
    bool lido_ = false;
};
