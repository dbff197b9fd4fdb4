#pragma once

#include <QDialog>

class QStatusBar;

// "OS Web - Importação": new orders of the outside web system become service orders; the
// company's clients are sent to it.
class TOSWebImpForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOSWebImpForm(QWidget* parent = nullptr);

    void importar();
    void exportarClientes();

private:
    QStatusBar* status_;
};
