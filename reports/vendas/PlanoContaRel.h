#pragma once

#include "finance/planocontas/BuscaPlanoContaForm.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// "Plano de Conta" of the sales reports: a tick that enables picking a revenue account; the
// account counts only while ticked.
class PlanoContaRel : public QWidget, public RecebePlanoConta
{
    Q_OBJECT
public:
    // Placed in `grade` at row `linha`: the tick in the first column, the account over three.
    PlanoContaRel(QWidget* pai, QGridLayout* grade, int linha);

    void recebe_planoconta(int idplanoconta, const QString& descricao) override;
    std::optional<int> escolhido() const;

private:
    QCheckBox* marca_;
    QLineEdit* conta_;
    QPushButton* busca_;
    std::optional<int> id_;
};
