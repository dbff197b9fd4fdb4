#pragma once

#include <QWidget>

// Borderless 500 x 280 picture centred on the screen.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    static int vezesExibida(); // how often a splash was shown in this process

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
