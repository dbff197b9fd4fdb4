#pragma once

#include "platform/ui/BuscaDialog.h"

// What a caller of the supplier lookup implements to take the chosen supplier.
class RecebeFornecedor
{
public:
    virtual ~RecebeFornecedor() = default;
    virtual void recebe_fornecedor(const QString& cod, const QString& razao) = 0;
};

// "Localizar Fornecedor": the active suppliers of the current company.
class TBuscaForneForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaForneForm(RecebeFornecedor* receptor, QWidget* parent = nullptr);

    // The caller's tag ("cadprod", "os", "relosservterc"; empty for the others).
    QString sparam;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;

private:
    RecebeFornecedor* receptor_;
};

// Creates the lookup, shows it modally and frees it; the receiver is called at most once.
void busca_fornecedor(RecebeFornecedor* receptor, const QString& sparam = QString(), QWidget* parent = nullptr);
