#pragma once

#include <QWidget>

class QPushButton;

// Borderless 500 x 280 picture centred on the screen; taller while a line under the picture says
// what the start waits on.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    static int vezesExibida(); // how often a splash was shown in this process
    static int vezesPintada(); // how often a splash was painted in this process
    // Lines under the picture: what the start waits on; empty for none.
    void setAviso(const QString& aviso);
    const QString& aviso() const { return aviso_; }
    // The way out while the start waits: "Sair", Esc or closing the window.
    void mostraSaida(bool mostra);
    bool saiu() const { return saiu_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QRect areaAviso() const;
    QString aviso_;
    QPushButton* sair_;
    bool saiu_ = false;
};
