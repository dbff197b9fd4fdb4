#pragma once

#include <QWidget>

// Borderless 500 x 280 picture centred on the screen.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    static int vezesExibida(); // how often a splash was shown in this process
    static int vezesPintada(); // how often a splash was painted in this process
    // A line under the picture: what the start waits on; empty for none.
    void setAviso(const QString& aviso);
    const QString& aviso() const { return aviso_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString aviso_;
};
