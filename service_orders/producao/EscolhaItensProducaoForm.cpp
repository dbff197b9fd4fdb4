/*
 * Lets the user tick which components of a product go into production. Grid row i stands for
 * componentes_[i], and the ticks live only in the grid's first column, so escolhidos() builds its
 * answer by walking the rows. A change of tick, by click or by code, goes through the same signal,
 * which puts the row in bold.
 */
#include "service_orders/producao/EscolhaItensProducaoForm.h"

#include "platform/ui/Formulario.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TEscolhaItensProducaoForm::TEscolhaItensProducaoForm(std::vector<producao::Componente> componentes, QWidget* parent)
    : QDialog(parent), componentes_(std::move(componentes))
{
    setObjectName(u"TEscolhaItensProducaoForm"_s);
    setWindowTitle(u"Escolha de Matéria-Prima p/ Produção"_s);
    auto* raiz = new QVBoxLayout(this);
    auto* todos = new QToolButton(this);
    todos->setObjectName(u"bt_marcar"_s);
    todos->setText(u"✔"_s);
    todos->setToolTip(u"Marcar Todos"_s);
    raiz->addWidget(todos, 0, Qt::AlignLeft);
    grade_ = new QTableWidget(int(componentes_.size()), 6, this);
    grade_->setObjectName(u"grade_escolha"_s);
    grade_->setHorizontalHeaderLabels({QString(), u" Código"_s, u"Descrição"_s, QString(), u"Qtde."_s, u"Observações"_s});
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    // Rows are filled in vector order and must stay so: sorting the grid would make escolhidos()
    // return the wrong components.
    for (int i = 0; i < int(componentes_.size()); ++i) {
        const producao::Componente& c = componentes_[size_t(i)];
        auto* marca = new QTableWidgetItem;
        // The tick still answers to clicks although editing is off for the grid, because it
        // depends on these flags and not on the edit triggers.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        marca->setCheckState(Qt::Unchecked);
        grade_->setItem(i, 0, marca);
        const QStringList t{c.nprod, c.descricao, c.un, c.qtde.curto(), c.obs};
        for (int k = 0; k < t.size(); ++k)
            grade_->setItem(i, k + 1, new QTableWidgetItem(t[k]));
    }
    grade_->setColumnWidth(0, 28);
    grade_->setColumnWidth(2, 260);
    grade_->setColumnWidth(3, 40);
    grade_->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(grade_, 1);
    // ticked rows in bold
    connect(grade_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Changing a font fires this signal again for columns 1 to 5. Those calls end here;
        // otherwise each would redo the bolding from a cell that has no tick.
        if (it->column() != 0)
            return;
        for (int k = 1; k < grade_->columnCount(); ++k)
            if (QTableWidgetItem* x = grade_->item(it->row(), k)) {
                QFont f = x->font();
                f.setBold(it->checkState() == Qt::Checked);
                x->setFont(f);
            }
    });
    auto* b = new QHBoxLayout;
    auto* incluir = ui::botao(this, u"bt_incluir"_s, u"Incluir"_s);
    auto* cancelar = ui::botao(this, u"bt_cancelar"_s, u"Cancelar"_s);
    b->addStretch();
    b->addWidget(incluir);
    b->addWidget(cancelar);
    raiz->addLayout(b);
    connect(todos, &QToolButton::clicked, this, [this] { marcaTodos(); });
    connect(incluir, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(680, 360);
}

// A row outside the grid has no item and is ignored.
void TEscolhaItensProducaoForm::marca(int linha, bool sim)
{
    if (QTableWidgetItem* it = grade_->item(linha, 0))
        it->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
}

void TEscolhaItensProducaoForm::marcaTodos()
{
    // ticks all unless all are ticked, then clears them
    const bool todas = escolhidos().size() == componentes_.size();
    // With 2 of 3 rows ticked, all get ticked; a second call clears them. The decision is taken
    // before the loop, since each pass changes the count it rests on.
    for (int i = 0; i < grade_->rowCount(); ++i)
        marca(i, !todas);
}

// Returns copies in grid order, and an empty vector when nothing is ticked. It reads the grid
// itself, so it can be called after the dialog closes but before the form is destroyed.
std::vector<producao::Componente> TEscolhaItensProducaoForm::escolhidos() const
{
    std::vector<producao::Componente> r;
    for (int i = 0; i < grade_->rowCount(); ++i)
        if (grade_->item(i, 0)->checkState() == Qt::Checked)
            r.push_back(componentes_[size_t(i)]);
    return r;
}
