#pragma once

// What another connection's hold makes this process meet. The program's transactions never wait
// for a lock: a statement on a row another transaction holds is refused at once ("lock conflict",
// "deadlock", "update conflicts"), and so is a key another transaction wrote and has not yet
// committed (refused as a stored key is). The database layer logs each refusal under
// "zeltra.banco" before the program's own retry sleeps and tries again, or passes the number over.
// That line is the sign a test waits on to know a connection has met another one's hold, instead
// of a fixed time that a loaded machine outlasts. Kept apart from GoogleTest: the terminal helper
// program (tests/terminais/terminal) uses it too.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace espera {

enum class Recusa
{
    Nenhuma,
    Trava, // a row another transaction holds
    Chave  // a unique key already there: stored, or written by a transaction not yet committed
};

// What a log line records: the database layer's refusal of a held row or of a repeated key, or
// neither.
Recusa recusa(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto);

// While it lives, counts those refusals met by every thread of the process (one at a time per
// process: it takes the message handler, passing each line on to the one before it, and keeps the
// database layer's lines on whatever the logging rules say).
class Conflitos
{
public:
    // `visto`, when given, is called on the thread that met each refusal, after the count grew.
    explicit Conflitos(std::function<void(Recusa)> visto = {});
    ~Conflitos();
    Conflitos(const Conflitos&) = delete;
    Conflitos& operator=(const Conflitos&) = delete;

    int travas() const { return travas_.load(); }
    int chaves() const { return chaves_.load(); }
    int vistos() const { return travas() + chaves(); }

private:
    static void registra(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto);
    std::atomic<int> travas_{0}, chaves_{0};
    std::function<void(Recusa)> visto_;
    QtMessageHandler anterior_ = nullptr;
};

} // namespace espera
