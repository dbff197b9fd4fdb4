#pragma once

#include "finance/boletos/boletos.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;
namespace ui { class DateEdit; class MoneyEdit; }

// "Retorno - Baixa de Boletos": what the bank's return reports (liquidations, the open boletos
// they match, the other occurrences), the fee and the date, and the confirmation that settles.
class TBoletoRetornoForm : public QDialog
{
    Q_OBJECT
public:
    TBoletoRetornoForm(const boletos::ContaBoleto& conta, const boletos::LeituraRetorno& leitura, const boletos::Sessao& sessao,
                       QWidget* parent = nullptr);

    // Matches the liquidations with the account's open boletos (on show).
    void localiza_boletos();
    void confirmar();
    QTableWidget* grade(int i) const { return grades_[i]; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    boletos::ContaBoleto conta_;
    boletos::LeituraRetorno leitura_;
    boletos::Sessao sessao_;
    boletos::Localizacao localizacao_;
    bool localizado_ = false;
    QTableWidget* grades_[3];
    QLabel* titulos_[3];
    ui::MoneyEdit* total_;
    ui::MoneyEdit* taxas_;
    ui::DateEdit* data_;
};
