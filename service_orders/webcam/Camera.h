#pragma once

#include <QImage>
#include <functional>
#include <memory>

class QWidget;

// The webcam as the webcam dialog uses it: a live picture in a widget and the current frame.
// Tests put a camera of their own in its place.
class Camera
{
public:
    virtual ~Camera() = default;
    // Starts the live picture inside `visor`; false when no camera could be started.
    virtual bool ativa(QWidget* visor) = 0;
    // The current frame; a null image when none could be taken.
    virtual QImage captura() = 0;
};

std::unique_ptr<Camera> nova_camera();
using FabricaCamera = std::function<std::unique_ptr<Camera>()>;
// Replaces the system's camera (an empty one restores it); returns the previous one.
FabricaCamera define_camera(FabricaCamera f);
