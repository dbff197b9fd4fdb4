#include "service_orders/webcam/Camera.h"

#include <QCamera>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// The system's default video input through Qt Multimedia.
class CameraSistema : public Camera
{
public:
    bool ativa(QWidget* visor) override
    {
        const QCameraDevice dispositivo = QMediaDevices::defaultVideoInput();
        if (dispositivo.isNull())
            return false;
        camera_ = std::make_unique<QCamera>(dispositivo);
        captura_ = std::make_unique<QImageCapture>();
        sessao_.setCamera(camera_.get());
        sessao_.setImageCapture(captura_.get());
        if (visor) {
            auto* video = new QVideoWidget(visor);
            auto* l = visor->layout() ? visor->layout() : new QVBoxLayout(visor);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(video);
            sessao_.setVideoOutput(video);
        }
        camera_->start();
        return camera_->isActive() || camera_->error() == QCamera::NoError;
    }

    QImage captura() override
    {
        if (!captura_ || !captura_->isReadyForCapture())
            return {};
        QImage quadro;
        QEventLoop espera;
        QObject::connect(captura_.get(), &QImageCapture::imageCaptured, &espera, [&](int, const QImage& i) {
            quadro = i;
            espera.quit();
        });
        QObject::connect(captura_.get(), &QImageCapture::errorOccurred, &espera, [&] { espera.quit(); });
        QTimer::singleShot(5000, &espera, &QEventLoop::quit);
        captura_->capture();
        espera.exec();
        return quadro;
    }

private:
    QMediaCaptureSession sessao_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QImageCapture> captura_;
};

FabricaCamera& fabrica()
{
    static FabricaCamera f;
    return f;
}

} // namespace

std::unique_ptr<Camera> nova_camera()
{
    if (fabrica())
        return fabrica()();
    return std::make_unique<CameraSistema>();
}

FabricaCamera define_camera(FabricaCamera f)
{
    FabricaCamera antes = std::move(fabrica());
    fabrica() = std::move(f);
    return antes;
}
