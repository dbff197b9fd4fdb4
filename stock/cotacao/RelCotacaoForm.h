#pragma once

#include "platform/report/Printout.h"
#include "stock/cotacao/cotacoes.h"

class QWidget;

// "Cotação": the quotation request ("PEDIDO DE COTAÇÃO") on the document printout base; the
// price columns stay blank for the supplier to fill in.
class TRelCotacaoForm
{
public:
    explicit TRelCotacaoForm(const cotacao::Impressao& dados);

    report::Printout& printout() { return p_; }
    report::Document gera() const;

private:
    report::Printout p_;
};

// "Imprimir": the preview with the company's header (or its letterhead when TIMB_COTACAO is "S").
void mostra_relatorio_cotacao(const QVariant& idcotacao, QWidget* parent = nullptr);
// The e-mail's attachment; false when the quotation is gone.
bool pdf_relatorio_cotacao(const QVariant& idcotacao, const QString& arquivo);
