#pragma once

#include "stock/lotes/LoteDocumentoForm.h"

// "Produção - Lote": IPRODULOTE of the production `nproducao`, rows of type `tipo` ("1" the
// finished products).
class TLoteProducaoForm : public TLoteDocumentoForm
{
    Q_OBJECT
public:
    explicit TLoteProducaoForm(QWidget* parent = nullptr);
    QString nproducao;
    QString tipo = QStringLiteral("1");

protected:
    ChaveDocumentoLote chave() const override;
    QString origem() const override { return QStringLiteral("producao") + tipo; }
    bool cadastraNoPicker() const override { return tipo == QLatin1String("1"); }
};
