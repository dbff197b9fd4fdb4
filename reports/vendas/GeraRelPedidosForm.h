#pragma once

#include "reports/base/GeraRelBaseForm.h"

struct FiltroPedidos;

// The dialogs of the order reports: the filters they share, laid out alike in the first rows of
// "Filtros" (status and dates, client and order number, seller); the member adds its own below.
class TGeraRelPedidosForm : public TGeraRelBaseForm
{
    Q_OBJECT
protected:
    struct Campos
    {
        bool status = true;     // "Status", default "Faturado"
        bool numero = true;     // "Nº do Pedido"
        QString tagVendedor;    // the seller's lookup tag; empty: no seller box
    };
    TGeraRelPedidosForm(const QString& caption, const QString& titulo, const Campos& campos, QWidget* parent);

    // The shared filters as typed; the companies and the order come with filtro<>().
    void preenche(FiltroPedidos& f) const;

    QComboBox* status_ = nullptr;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QLineEdit* cliente_;
    QLineEdit* numero_ = nullptr;
    QLineEdit* vendedor_ = nullptr;
};
