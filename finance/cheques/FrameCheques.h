#pragma once

#include "finance/cheques/cheques.h"
#include "platform/ui/ListaFrame.h"

class QPushButton;

// The "Cheques Recebidos" tab: the receivables paid by cheque with each one's latest event. Cheques
// are recorded, changed and settled in the receivables list; here only their history grows.
class TFrameCheques : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameCheques(QWidget* parent = nullptr);

    cheques::Filtro filtro() const;
    // "Histórico do Cheque": the dialog on the selected cheque, then the list again.
    void historico();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool confereFiltros() override;
    void novo() override {}
    void edita(const QVariant& id) override;
    void preparaLayout() override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    QPushButton* historico_;
};
