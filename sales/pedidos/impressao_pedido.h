#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QMenu;
class QWidget;

// The printouts of a saved sales order, for the editor's "Imprimir" menu, the save and the
// order desk. Each reads the order by its IDVENDA; an order not chosen (no id, or 0) gets
// "Selecione um pedido para poder imprimir!" and nothing prints.
namespace pedidos {

enum class Impresso { A4, A4DuasVias, Matricial, MatricialDuasVias, Cupom, Romaneio, ReciboEntrega };

// Prints one printout of the order: the A4 ones, the delivery receipt and the packing list in
// the preview (`direta`: the A4 ones straight to the printer), the 80-column order through the
// text printer, the coupon to the device of config.ini [geral] portaimp. Errors are shown.
void imprime_pedido(Impresso qual, const QVariant& idvenda, QWidget* parent = nullptr, bool direta = false);

// The printout V_IMPDIRETO_MOD names ("A4 - 1 via", "A4 - 2 vias", "Matricial - 1 via",
// "Matricial - 2 vias", "Cupom"; anything else the A4 order in one copy).
Impresso impresso_direto(const QString& modelo);

// After "Gravar [F5]": when V_IMPDIRETO is "S" asks "Deseja imprimir o pedido de venda?" and on
// "Sim" prints the order by V_IMPDIRETO_MOD, the A4 ones straight to the printer.
void imprime_apos_gravar(const QVariant& idvenda, QWidget* parent = nullptr);

// Whether the settings show each order printout of the menu (V_MOD_A1, V_MOD_A2, V_MOD_MAT1,
// V_MOD_MAT2, V_MOD_CUPOM not "N"; the packing list and the delivery receipt always).
bool impresso_visivel(Impresso qual);

// The drop-down of "Imprimir" (`pmRECIBO`): "Menu Impressão", the five order printouts the
// settings show, "Romaneio" and "Recibo de Entrega"; each prints the order `idvenda` gives.
QMenu* menu_impressao(QWidget* parent, std::function<QVariant()> idvenda);

// Registered at start-up: the A4 order in one copy as the PDF of the order's e-mail ("venda").
void registra_impressao_pedido();

} // namespace pedidos
