#pragma once

// Answers the modal dialogs opened through ui::execDialog in place of the user, and puts the
// previous handler back when it goes.

#include "platform/ui/Messages.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class Dialogos
{
public:
    using Passo = std::function<int(QDialog&)>;
    enum class Janela {
        Oculta,  // driven without being shown
        Visivel, // shown first
        Ativa    // shown and made the active window (keys go to it)
    };

    // `soEsperados`: a dialog that no step answers fails the test.
    explicit Dialogos(bool soEsperados = false);
    ~Dialogos();
    Dialogos(const Dialogos&) = delete;
    Dialogos& operator=(const Dialogos&) = delete;

    // Every dialog of type D (or derived) opened from now on is shown as `janela` says, driven by
    // `passos` (when set), rejected when `fecha` and the steps left it open, and answers its
    // result. Types are tried in the order given.
    template <class D>
    void quando(std::function<void(D&)> passos, Janela janela = Janela::Visivel, bool fecha = false)
    {
        tipos_.push_back([passos = std::move(passos), janela, fecha](QDialog& d) -> std::optional<int> {
            D* x = dynamic_cast<D*>(&d);
            if (!x)
                return std::nullopt;
            mostra(d, janela);
            if (passos)
                passos(*x);
            if (fecha && d.isVisible())
                d.reject();
            return d.result();
        });
    }

    // Steps taken in order by the next dialogs, whatever their type, before any `quando`.
    std::deque<Passo> fila;
    // Any other dialog; without it such a dialog is rejected unseen.
    Passo outros;
    // Dialogs opened so far.
    int aberturas = 0;

    static void mostra(QDialog& d, Janela janela);

private:
    int responde(QDialog& d);

    bool soEsperados_;
    std::vector<std::function<std::optional<int>(QDialog&)>> tipos_;
    ui::DialogHandler anterior_;
};
