#pragma once

#include "service_orders/webcam/abre_webcam.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class Camera;
class QLabel;
class QTemporaryFile;

// "WebCam": the camera's live picture beside the last frame taken; "Capturar", "Confirmar",
// "Cancelar". A confirmed frame is handed, as a private temporary .bmp file and its description,
// to the caller's receiver.
class TWebcamForm : public QDialog
{
    Q_OBJECT
public:
    using Recebe = RecebeQuadro;
    TWebcamForm(Recebe recebe, QWidget* parent = nullptr);
    ~TWebcamForm() override;

    QString tipo; // "os": the frame becomes an attachment of the open order

    void capturar();
    void confirmar();
    QLabel* previa() const { return previa_; }

private:
    Recebe recebe_;
    std::unique_ptr<Camera> camera_;
    std::shared_ptr<QTemporaryFile> quadro_;
    QLabel* previa_;
};
