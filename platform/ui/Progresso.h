#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QProgressDialog;
class QWidget;

namespace ui {

// A window's own progress bar ("sProgressBar1", stretching) and its "Progresso: i de n" label
// ("sLabel3"), added to the row `fila`; both empty until a run.
struct BarraProgresso
{
    QProgressBar* barra;
    QLabel* rotulo;
};
BarraProgresso barra_progresso(QWidget* janela, QBoxLayout* fila);

// The progress of a long run of a window, row by row: the window's own bar and label
// ("Progresso: i de n") and a modal progress dialog over it, so that no other action of the
// window starts before the run ends. Each step pauses and lets the window repaint.
class Progresso
{
public:
    Progresso(QWidget* janela, QProgressBar* barra, QLabel* rotulo, int total, int pausaMs);
    ~Progresso();
    Progresso(const Progresso&) = delete;
    Progresso& operator=(const Progresso&) = delete;

    void passo(int feitos);

private:
    QProgressBar* barra_;
    QLabel* rotulo_;
    QProgressDialog* dialogo_;
    int total_;
    int pausa_;
};

} // namespace ui
