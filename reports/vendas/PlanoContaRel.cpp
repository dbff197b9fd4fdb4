/*
 * A tick box and a read-only account field with a search button, used as one filter row; the
 * search reports its pick through recebe_planoconta.
 */
#include "reports/vendas/PlanoContaRel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

PlanoContaRel::PlanoContaRel(QWidget* pai, QGridLayout* grade, int linha) : QWidget(pai)
{
    // The tick box is a child of pai, not of this widget; as a child it would be disabled along
    // with the rest by setEnabled(false) and could not be ticked again.
    marca_ = new QCheckBox(QStringLiteral("Plano de Conta"), pai);
    marca_->setObjectName(QStringLiteral("sCheckBox1"));
    conta_ = new QLineEdit(this);
    conta_->setObjectName(QStringLiteral("JvDBLookupTreeViewCombo1"));
    conta_->setReadOnly(true);
    busca_ = new QPushButton(QStringLiteral("..."), this);
    busca_->setObjectName(QStringLiteral("btPlanoConta"));
    busca_->setMaximumWidth(30);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(conta_);
    l->addWidget(busca_);
    grade->addWidget(marca_, linha, 0);
    grade->addWidget(this, linha, 1, 1, 3);
    setEnabled(false);
    connect(marca_, &QCheckBox::toggled, this, &QWidget::setEnabled);
    connect(busca_, &QPushButton::clicked, this, [this] { busca_planoconta(this, QStringLiteral("Receitas"), window()); });
}

void PlanoContaRel::recebe_planoconta(int idplanoconta, const QString& descricao)
{
    id_ = idplanoconta;
    conta_->setText(descricao);
}

// The account stays in id_ while unticked, so ticking again restores it; ticked with none picked
// also gives nullopt.
std::optional<int> PlanoContaRel::escolhido() const { return marca_->isChecked() ? id_ : std::nullopt; }
