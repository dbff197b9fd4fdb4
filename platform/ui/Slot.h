#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace db { class Error; }
class QString;

namespace ui {

// Called when a slot meets a lost connection to the database: tries to connect again and returns
// the text the user reads. The program's data module sets it; without one the error is shown.
using ConexaoPerdida = std::function<QString(const db::Error&)>;
void setConexaoPerdida(ConexaoPerdida h);

// Runs a slot's body; a database error or any other error it throws is shown in a box here,
// where the slot was entered. Qt does not let an exception unwind through its signal and event
// frames.
void protegido(const std::function<void()>& corpo);

namespace detalhe {
template <class F, class... A>
void chama(const F& corpo, A&&... args)
{
    if constexpr (std::is_invocable_v<const F&, A...>)
        corpo(std::forward<A>(args)...);
    else
        corpo();
}
} // namespace detalhe

// A slot body for connect() that may throw: connect(b, &QPushButton::clicked, this,
// ui::slot([this] { grava(); })). The body takes all of the signal's arguments or none.
template <class F>
auto slot(F corpo)
{
    // constrained, so that Qt's count of the arguments a slot takes never instantiates a call the
    // body cannot take
    return [corpo = std::move(corpo)](auto&&... args) -> void
        requires(std::is_invocable_v<const F&, decltype(args)...> || std::is_invocable_v<const F&>)
    {
        protegido([&] { detalhe::chama(corpo, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace ui
