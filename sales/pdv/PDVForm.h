#pragma once

#include <QDialog>

// "PDV - Venda Rápida": the quick-sale layout still being built; only "Fechar" acts.
class TPDVForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPDVForm(QWidget* parent = nullptr);
};
