#pragma once

// Lets the program's real message boxes open, as on a desktop, and closes each one as a clerk
// does: Enter on it once its own event loop runs. Records each box's text and the most boxes open
// at once; the previous message handler comes back when it goes.

#include "platform/ui/Messages.h"

#include <QObject>
#include <QStringList>

namespace ui {
class GradeEditavel;
}

class CaixasReais : public QObject
{
public:
    CaixasReais();
    ~CaixasReais() override;
    CaixasReais(const CaixasReais&) = delete;
    CaixasReais& operator=(const CaixasReais&) = delete;

    const QStringList& textos() const { return textos_; }
    int maisAbertas() const { return maisAbertas_; } // the most boxes up at the same time
    void limpa();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QStringList textos_;
    int abertas_ = 0;
    int maisAbertas_ = 0;
    ui::MessageHandler anterior_;
};

// How a clerk leaves a cell being typed.
enum class SaidaCelula { Enter, Tab, Clique, Seta };

// Types `texto` by keys into the date cell (linha, coluna) of `g`, shown in its window, leaves it
// by `saida` with the real boxes up, and checks that the cell refuses it as a clerk must see it:
// one "Data inválida" box, the editor still open with the text and the focus; then Esc gives the
// cell back what it showed before.
void confere_data_recusada(ui::GradeEditavel* g, int linha, int coluna, const QString& texto, SaidaCelula saida);
