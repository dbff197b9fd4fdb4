#pragma once

#include <QDialog>
#include <QVariantMap>
#include <vector>

namespace db { class Record; }

// "Históricos da OS": the order's status history and its registration and web stamps.
class TOSHistoricosForm : public QDialog
{
    Q_OBJECT
public:
    TOSHistoricosForm(const std::vector<QVariantMap>& historicos, const db::Record& ordem, QWidget* parent = nullptr);
};
