#pragma once

#include "sales/pedidos/pedidos.h"

#include <QGroupBox>

class QLabel;
namespace ui {
class CampoBusca;
class EditorDocumento;
struct Escolha;
}

// The sales order's "Cabeçalho": number, date and hour of issue, status, the client (its data,
// purchase history, information and the credit bureau), seller, buyer and price table. Its columns
// are the window's header fields; the client and seller boxes are shown and read here.
class CabecalhoPedido : public QGroupBox
{
    Q_OBJECT
public:
    CabecalhoPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai);

    void mostra();                 // number, client, seller and the table label from the order
    void le(QVariantMap& h) const; // client and seller into the header
    void prepara();                // when first shown: the tables offered, the bureau's button
    ui::CampoBusca* vendedor() const { return vendedor_; }

Q_SIGNALS:
    void clienteEscolhido(const ui::Escolha& e);

private:
    ui::EditorDocumento& janela_;
    pedidos::Pedido& p_;
    const pedidos::ConfigPedido& cfg_;
    QLabel *numero_, *tabela_;
    ui::CampoBusca *cliente_, *vendedor_;
};
