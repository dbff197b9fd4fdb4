/*
 * Shows a hierarchy of accounts inside a combo box and keeps the code of the chosen one. Loading
 * rebuilds the tree and clears the choice, so a code has to be chosen after loading. A click and a
 * choice by code both end in escolheItem, which sets the combo's text, the stored code and the
 * tree's highlight together.
 */
#include "reports/financeiro/ArvorePlanoConta.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <map>

namespace {
constexpr int kCodigo = Qt::UserRole + 1;
}

ArvorePlanoConta::ArvorePlanoConta(QWidget* parent) : QComboBox(parent)
{
    auto* arvore = new QTreeView(this);
    arvore->setHeaderHidden(true);
    arvore->setItemsExpandable(true);
    setModel(new QStandardItemModel(this));
    setView(arvore);
    // the combo box lists only one level: the clicked item is chosen from its own parent
    connect(arvore, &QTreeView::pressed, this, [this](const QModelIndex& i) {
        escolheItem(static_cast<QStandardItemModel*>(model())->itemFromIndex(i));
    });
}

void ArvorePlanoConta::carrega(const std::vector<PlanoArvore>& contas)
{
    auto* m = static_cast<QStandardItemModel*>(model());
    m->clear();
    codigo_.clear();
    std::map<int, QStandardItem*> itens;
    // Two passes, since a child may come before its parent in the list: every item must exist
    // before any is attached.
    for (const PlanoArvore& c : contas) {
        auto* item = new QStandardItem(c.descricao);
        item->setData(c.codigo, kCodigo);
        item->setEditable(false);
        itens[c.id] = item;
    }
    for (const PlanoArvore& c : contas) {
        const auto mae = itens.find(c.mae);
        // a parent of another type or missing: the account stands at the top
        if (c.mae != c.id && mae != itens.end())
            mae->second->appendRow(itens[c.id]);
        else
            m->appendRow(itens[c.id]);
    }
    static_cast<QTreeView*>(view())->expandAll();
    setRootModelIndex(QModelIndex());
    setCurrentIndex(-1);
}

void ArvorePlanoConta::escolheItem(QStandardItem* item)
{
    if (!item)
        return;
    // setCurrentIndex takes a row under the root index, so the root moves to the item's parent for
    // the call and then returns to the top; otherwise the popup would list only that branch.
    setRootModelIndex(item->parent() ? item->parent()->index() : QModelIndex());
    setCurrentIndex(item->row());
    codigo_ = item->data(kCodigo).toString();
    setRootModelIndex(QModelIndex());
    view()->setCurrentIndex(item->index());
}

bool ArvorePlanoConta::escolhe(const QString& codigo)
{
    const auto* m = static_cast<QStandardItemModel*>(model());
    const QModelIndexList achados = m->match(m->index(0, 0), kCodigo, codigo, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (achados.isEmpty())
        return false;
    escolheItem(m->itemFromIndex(achados.front()));
    return true;
}
