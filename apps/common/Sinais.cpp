#include "apps/common/Sinais.h"
#include "platform/db/Fb.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int canal[2] = {-1, -1};

std::function<void(int)>& destino()
{
    static std::function<void(int)> f;
    return f;
}

// Only what is safe inside a signal handler: one byte down the pipe to the event loop.
void aoSinalPosix(int sinal)
{
    const int erro = errno; // the interrupted code may still read it
    const unsigned char c = static_cast<unsigned char>(sinal);
    [[maybe_unused]] ssize_t n = ::write(canal[0], &c, 1);
    errno = erro;
}

} // namespace

void trata_sinais_de_termino(std::function<void(int)> aoSinal)
{
    destino() = std::move(aoSinal);
    db::fb::recusa_parada_por_sinal(aoSinalPosix); // the engine stops with the program, after its last detach
    if (canal[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canal) != 0)
            return;
        auto* leitor = new QSocketNotifier(canal[1], QSocketNotifier::Read);
        QObject::connect(leitor, &QSocketNotifier::activated, leitor, [] {
            unsigned char c = 0;
            if (::read(canal[1], &c, 1) == 1 && destino())
                destino()(c);
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = aoSinalPosix;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT})
        ::sigaction(s, &sa, nullptr);
}
