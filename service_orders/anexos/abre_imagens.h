#pragma once

class QWidget;
namespace os { struct Documento; }

// "Imagens / Arquivos" of the order open in the editor, shown modally. Frames of the webcam join
// the order and are written by its save.
void abre_imagens_os(QWidget* pai, os::Documento& d);
