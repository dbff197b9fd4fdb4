/*
 * Serves a statement's result to a table view. setResultado() swaps columns and rows together, and
 * the view then reads both lists back through the counts, the cells and the headers.
 */
#include "core/ferramentas/ModeloResultado.h"

#include "platform/ui/Grade.h"

#include <QDateTime>

void ModeloResultado::setResultado(QStringList colunas, std::vector<db::Row> linhas)
{
    // The reset encloses both assignments, so a view never pairs new columns with old rows.
    beginResetModel();
    colunas_ = std::move(colunas);
    linhas_ = std::move(linhas);
    endResetModel();
}

int ModeloResultado::rowCount(const QModelIndex& p) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return p.isValid() ? 0 : int(linhas_.size());
}

int ModeloResultado::columnCount(const QModelIndex& p) const
{
    return p.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloResultado::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || size_t(i.row()) >= linhas_.size())
        return {};
    const QVariant& v = linhas_[size_t(i.row())].value(i.column());
    if (role == Qt::DisplayRole) {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0,3.
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
        return ui::texto_celula(v);
    }
    if (role == Qt::TextAlignmentRole) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant ModeloResultado::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section < colunas_.size() ? colunas_[section] : QVariant();
    // Rows are numbered from 1 on screen, while sections count from 0.
    return section + 1;
}
