#pragma once

#include "platform/ui/ListaFrame.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/consignacao/impressao_consig.h"

class QLineEdit;
class QToolButton;

// "Consignação": the consignments of the company with their status, period, client, seller and
// number filters, blue remitted and grey returned rows and the sold total of the search. Its
// actions open the editor (new, stored, on its billing page), delete and reverse the remittance,
// the return and the billing, each on the row read again.
class TFrameConsignacao : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameConsignacao(QWidget* parent = nullptr);

    consignacao::Filtro filtro() const;
    void faturar();
    void estornarRemessa();
    void estornarRetorno();
    void estornarFaturamento();
    void enviarEmail();
    // "NF-e": the draft of the kind ("remessa", "dev", "venda") for the current row.
    void geraNfe(const QString& tipo);
    // "Impressão": the A4 sheet of the selected row, or a receipt of the current row to the
    // receipt printer.
    void imprimeA4();
    void imprimeRecibo(consignacao::Recibo tipo);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    // The selected row read again by a new search; nothing when the list is empty or the row is gone.
    std::optional<QVariantMap> selecionado();
    bool confirma(const QString& pergunta, const QVariantMap& r);
    // Opens the editor on a stored consignment, on its billing page when asked.
    void abreEditor(const QVariant& id, bool faturamento);

    QLineEdit *cliente_, *vendedor_, *numero_;
};
