#pragma once

#include <functional>
#include <utility>

namespace ui {

// A point where the program talks to the outside (a box, a modal dialog, a file dialog, a
// preview, another program): the real behaviour unless a handler is installed in its place
// (tests script it). set() returns the previous handler so a caller can put it back; an empty
// handler restores the real behaviour.
template <class Sig>
class Seam;

template <class R, class... A>
class Seam<R(A...)>
{
public:
    using Handler = std::function<R(A...)>;

    explicit Seam(Handler real) : real_(std::move(real)) {}

    R operator()(A... a) const { return handler_ ? handler_(std::forward<A>(a)...) : real_(std::forward<A>(a)...); }

    Handler set(Handler h)
    {
        std::swap(h, handler_);
        return h;
    }
    bool replaced() const { return bool(handler_); }

private:
    Handler real_;
    Handler handler_;
};

// Installs a handler for the life of a scope and puts the previous one back.
template <class S>
class SeamScope
{
public:
    SeamScope(S& seam, typename S::Handler h) : seam_(seam), previous_(seam.set(std::move(h))) {}
    ~SeamScope() { seam_.set(std::move(previous_)); }
    SeamScope(const SeamScope&) = delete;
    SeamScope& operator=(const SeamScope&) = delete;

private:
    S& seam_;
    typename S::Handler previous_;
};

} // namespace ui
