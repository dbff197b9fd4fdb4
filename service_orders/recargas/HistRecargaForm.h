#pragma once

#include <QDialog>
#include <QVariantMap>
#include <vector>

// "Histórico do Cartucho": the refills of one cartridge number, read-only.
class THistRecargaForm : public QDialog
{
public:
    THistRecargaForm(const std::vector<QVariantMap>& linhas, QWidget* parent = nullptr);
};
