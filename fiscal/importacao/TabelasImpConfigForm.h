#pragma once

#include <QDialog>
#include <QHash>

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
};
