#pragma once

#include "reports/financeiro/relatorios_financeiro.h"

#include <QComboBox>

class QStandardItem;

// A drop-down of the chart's accounts as their tree (a child under its parent, siblings by
// description); the chosen account's code is its value.
class ArvorePlanoConta : public QComboBox
{
    Q_OBJECT
public:
    explicit ArvorePlanoConta(QWidget* parent = nullptr);

    void carrega(const std::vector<PlanoArvore>& contas);
    // The chosen account's CODHIERARQUIA; empty while none is chosen.
    QString codigo() const { return codigo_; }
    // Chooses the account of that code; false when there is none.
    bool escolhe(const QString& codigo);

private:
    void escolheItem(QStandardItem* item);
    QString codigo_;
};
