#pragma once

#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The rows of a statement typed or chosen at run time, its columns known only from the result.
class ModeloResultado : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResultado(QStringList colunas, std::vector<db::Row> linhas);
    void limpa() { setResultado({}, {}); }
    const QStringList& colunas() const { return colunas_; }
    const std::vector<db::Row>& linhas() const { return linhas_; }

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QStringList colunas_;
    std::vector<db::Row> linhas_;
};
