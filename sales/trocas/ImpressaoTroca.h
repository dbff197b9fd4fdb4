#pragma once

#include <QVariant>
#include <functional>

class QMenu;
class QWidget;

namespace trocas {

// "Impressão" of the editor and of the list: "A4" previews the saved exchange `idtroca` gives,
// "Cupom" sends its coupon to the receipt printer (the list's with the client's name). Nothing
// for an exchange not saved.
QMenu* menu_impressao_troca(QWidget* parent, std::function<QVariant()> idtroca, bool comCliente);

} // namespace trocas
