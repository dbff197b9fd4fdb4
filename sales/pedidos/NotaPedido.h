#pragma once

#include "sales/pedidos/pedidos.h"

#include <QWidget>

namespace ui {
class EditorDocumento;
}

// The sales order's "Informações p/ Nota Fiscal": the invoice's columns of the header, with the
// nature of operation, carrier and issuer lists of the company. Its columns are the window's
// header fields, edited only while the order is.
class NotaPedido : public QWidget
{
    Q_OBJECT
public:
    NotaPedido(ui::EditorDocumento& janela, const pedidos::ConfigPedido& cfg, QWidget* pai);

Q_SIGNALS:
    // A nature of operation chosen by the user (its CFOP and remarks follow it).
    void naturezaEscolhida();
};
