#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QToolButton;
class QWidget;

// The service order's printouts on screen: the list's "Imprimir" with its drop-down, each entry's
// preview, dialog or text printer, the blank forms and the order's e-mail.
namespace osimp {

// The list's "Imprimir" and its drop-down `pmIMP`: captions and visibility read from the settings
// each time it opens. `ordem` gives the IDORDEM of the list's current row (invalid: none);
// `semValores` the state of "Ocultar valores na impressão da OS".
QToolButton* cria_botao_imprimir(QWidget* pai, std::function<QVariant()> ordem, std::function<bool()> semValores);

// One entry of the menu by its objectName, on that order; nothing for no order or one gone.
void imprime(const QString& entrada, const QVariant& idordem, bool semValores, QWidget* pai);

// "Recibo Simples": the shared receipt dialog filled with the order, while that dialog exists.
void recibo_simples(const QVariant& idordem, QWidget* pai);

// "Enviar por E-mail": the e-mail dialog with the client's addresses and the order's PDF.
void envia_email(const QVariant& idordem, QWidget* pai);

// Registered at start-up: the order's e-mail PDF ("os") and the blank forms of the reports menu.
void registra_impressao_os();

} // namespace osimp
