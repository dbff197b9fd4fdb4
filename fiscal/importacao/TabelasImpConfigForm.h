#pragma once

#include "platform/db/Record.h"

#include <QDialog>
#include <QHash>
#include <optional>

class QSpinBox;

// "Importação de Tabelas - Configurações": which sheet column feeds each importable field.
class TTabelasImpConfigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTabelasImpConfigForm(QWidget* parent = nullptr);

    void gravar();

private:
    QHash<QString, QSpinBox*> colunas_; // by map column, each box named after it
    std::optional<db::Record> lido_;     // the map's row as the window opened
};
