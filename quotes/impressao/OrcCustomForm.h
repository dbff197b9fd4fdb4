#pragma once

#include <QDialog>
#include <QVariant>

// "Orçamento Custom": the quote printed through the user's template `arquivo`; "Imprimir" lays it
// out and shows its preview, naming under it what the template holds and is not printed.
class TOrcCustomForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOrcCustomForm(const QVariant& idorcamento, QWidget* parent = nullptr);

    QString arquivo; // the template's full path

    void imprimir();

private:
    QVariant id_;
};
