#pragma once

#include "finance/planocontas/planocontas.h"

#include <QComboBox>
#include <vector>

// An account chosen from the chart's tree (parents above their children). The box keeps every
// account as an item with its id as data, so a field mapper or a caller finds it by id; the tree
// pops up in place of the flat list.
class ContaEmArvore : public QComboBox
{
public:
    explicit ContaEmArvore(std::vector<ContaArvore> contas, QWidget* parent = nullptr);
    void showPopup() override;

private:
    std::vector<ContaArvore> contas_;
};
