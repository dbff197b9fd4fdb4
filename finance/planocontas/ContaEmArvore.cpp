#include "finance/planocontas/ContaEmArvore.h"

#include <QHash>
#include <QTreeWidget>

ContaEmArvore::ContaEmArvore(std::vector<ContaArvore> contas, QWidget* parent) : QComboBox(parent), contas_(std::move(contas))
{
    addItem(QString(), QVariant());
    for (const auto& c : contas_)
        addItem(c.descricao, c.id);
}

void ContaEmArvore::showPopup()
{
    auto* popup = new QTreeWidget;
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowFlags(Qt::Popup);
    popup->setObjectName(QStringLiteral("arvore_contas"));
    popup->setHeaderHidden(true);
    QHash<int, QTreeWidgetItem*> itens;
    for (const auto& c : contas_) {
        auto* it = new QTreeWidgetItem(QStringList{c.descricao});
        it->setData(0, Qt::UserRole, c.id);
        itens.insert(c.id, it);
    }
    for (const auto& c : contas_) {
        QTreeWidgetItem* mae = c.mae != c.id ? itens.value(c.mae) : nullptr;
        if (mae)
            mae->addChild(itens.value(c.id));
        else
            popup->addTopLevelItem(itens.value(c.id));
    }
    popup->expandAll();
    if (QTreeWidgetItem* atual = itens.value(currentData().toInt()))
        popup->setCurrentItem(atual);
    auto escolhe = [this, popup](QTreeWidgetItem* it) {
        setCurrentIndex(findData(it->data(0, Qt::UserRole)));
        popup->close();
    };
    QObject::connect(popup, &QTreeWidget::itemActivated, popup, escolhe);
    QObject::connect(popup, &QTreeWidget::itemClicked, popup, escolhe);
    popup->resize(std::max(width(), 260), 260);
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}
