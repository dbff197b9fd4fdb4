#pragma once

#include <QString>
#include <functional>
#include <memory>

class QTemporaryFile;
class QWidget;

// "WebCam" shown modally with its `tipo`; a confirmed frame goes to `recebe` as a private
// temporary .bmp file and its description.
using RecebeQuadro = std::function<void(std::shared_ptr<QTemporaryFile> arquivo, const QString& descricao)>;
void abre_webcam(QWidget* pai, const QString& tipo, RecebeQuadro recebe);
