#pragma once

#include <QVariant>
#include <functional>

class QMenu;
class QWidget;

namespace pedidos {

// The drop-down of the editor's "Outros" (`pmOUTROS`) over the saved order `idvenda` gives:
// the draft NF-e and NFC-e for the outside invoicing program, its boletos and its booklet.
QMenu* menu_outros(QWidget* parent, std::function<QVariant()> idvenda);

// "Gerar NFe" (model "55") and "Gerar NFC-e" ("65"): the draft, then its success box or the error.
void gera_nfe(const QString& modelo, const QVariant& idvenda);

// "Imprimir Boletos" and "Imprimir Crediário": previews of the saved order's slips and booklet.
void imprime_boletos_pedido(const QVariant& idvenda, QWidget* parent);
void imprime_carne_pedido(const QVariant& idvenda, QWidget* parent);

} // namespace pedidos
