#pragma once

#include "platform/ui/BuscaDialog.h"

// "Movimentação de Produtos do Lote": the lot lines of a lot number (`nlote`) and/or of a movement
// (`idmov`), listed only after "Pesquisar".
class THistProdLoteForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit THistProdLoteForm(QWidget* parent = nullptr);
    QString nlote;
    QString idmov;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap&) override { return false; }
};
