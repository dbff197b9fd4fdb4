#pragma once

#include "platform/ui/BuscaDialog.h"
#include "stock/lotes/lotes.h"

// The lot dialogs of a manual movement's conclusion, one per lot-controlled line; both are
// captioned "Movimentação de Estoque - Lote [description]" and have no way out but
// "Selecionar": the movement is already concluded.
// Entry: the whole line goes into the one lot chosen.
class TLoteEntradaForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    TLoteEntradaForm(const LinhaLote& linha, const QString& descricao, QWidget* parent = nullptr);
    void reject() override {}

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void closeEvent(QCloseEvent* e) override;

private:
    LinhaLote linha_;
    bool gravado_ = false;
};
