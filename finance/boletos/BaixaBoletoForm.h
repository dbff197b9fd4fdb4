#pragma once

#include "finance/boletos/boletos.h"

#include <QDialog>
#include <QVariantMap>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;
namespace ui { class DateEdit; }

// "Baixa de Boletos": settles the marked boletos paid without a return, into the account chosen
// (the settings' default for a user who may not choose cash accounts).
class TBaixaBoletoForm : public QDialog
{
    Q_OBJECT
public:
    TBaixaBoletoForm(const std::vector<QVariantMap>& linhas, int idconta, const boletos::Sessao& sessao, QWidget* parent = nullptr);

    void confirmar();
    QComboBox* conta() const { return conta_; }

private:
    std::vector<int> ids_;
    boletos::Sessao sessao_;
    QComboBox* conta_;
    ui::DateEdit* data_;
    QTableWidget* grade_;
};
