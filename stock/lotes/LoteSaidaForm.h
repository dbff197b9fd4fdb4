#pragma once

#include "stock/lotes/lotes.h"

#include <QDialog>

class QTableWidget;

// The lot dialogs of a manual movement's conclusion, one per lot-controlled line; both are
// captioned "Movimentação de Estoque - Lote [description]" and have no way out but
// "Selecionar": the movement is already concluded.
// Exit: the line's quantity split over the lots where the product has a positive balance; the
// parts must add up to the line's quantity exactly. When the lots together hold less than the
// line, no split can: the dialog says so and can be left ("Sair"), the line without lots.
class TLoteSaidaForm : public QDialog
{
    Q_OBJECT
public:
    TLoteSaidaForm(const LinhaLote& linha, const QString& descricao, QWidget* parent = nullptr);
    void reject() override;
    // The lots together hold at least the line's quantity.
    bool cobre() const { return cobre_; }

    QTableWidget* grade() const { return grade_; }
    // "Qtde" of a row, as typed.
    void defineQtde(int linha, const QString& texto);
    // A cell was left: its "Qtde", when above the row's balance, is refused and emptied.
    void confereLinha(int linha);
    void selecionar();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    LinhaLote linha_;
    std::vector<SaldoLote> saldos_;
    QTableWidget* grade_;
    bool gravado_ = false;
    bool cobre_ = true;
};
