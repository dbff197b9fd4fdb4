#pragma once

#include "finance/cheques/cheques.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;
namespace ui { class DataHoraEdit; }

// "Cheque": one received cheque, read-only, with its history of events, which "Incluir" and
// "Excluir" change.
class TCadChequeForm : public QDialog
{
    Q_OBJECT
public:
    TCadChequeForm(int idcheque, QWidget* parent = nullptr);

    void incluir();
    void excluir();
    QTableWidget* eventos() const { return grade_; }
    int eventoAtual() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostraHistorico();

    int idcheque_;
    std::vector<cheques::Evento> historico_;
    ui::DataHoraEdit* data_;
    QLineEdit* descricao_;
    QComboBox* status_;
    QTableWidget* grade_;
};
