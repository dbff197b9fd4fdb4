#include "platform/db/Fb.h"

#include <QLoggingCategory>
#include <QStringList>
#include <ibase.h>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>

using namespace Firebird;

namespace db::fb {

namespace {

Q_LOGGING_CATEGORY(lcBanco, "zeltra.banco")

// Firebird turns file names into the system's character set (that of LC_CTYPE) and back: with a
// UTF-8 one every path goes through, whatever locale the program was started in (LC_ALL=C).
IMaster* carrega()
{
    const char* codigo = nl_langinfo(CODESET);
    if (!codigo || std::strcmp(codigo, "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    return fb_get_master_interface();
}

} // namespace

IMaster* master()
{
    static IMaster* m = carrega();
    return m;
}

namespace {
std::atomic<void (*)(int)> tratador_{nullptr};
}

void fica_com_os_sinais()
{
    void (*t)(int) = tratador_;
    if (!t)
        return;
    for (int s : {SIGTERM, SIGINT}) {
        struct sigaction atual = {};
        if (::sigaction(s, nullptr, &atual) != 0 || ((atual.sa_flags & SA_SIGINFO) == 0 && atual.sa_handler == t))
            continue;
        struct sigaction sa = {};
        sa.sa_handler = t;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(s, &sa, nullptr);
    }
}

void recusa_parada_por_sinal(void (*tratador)(int))
{
    if (tratador)
        tratador_ = tratador;
    ISC_STATUS_ARRAY status = {};
    fb_shutdown_callback(
        status, [](const int motivo, const int, void*) { return motivo == fb_shutrsn_signal ? 1 : 0; },
        fb_shut_confirmation, nullptr);
}

IUtil* util()
{
    static IUtil* u = master()->getUtilInterface();
    return u;
}

IProvider* provider()
{
    static IProvider* p = master()->getDispatcher();
    return p;
}

void raise(IStatus* status)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, status);
    const ISC_STATUS* v = status->getErrors();
    std::vector<long> codes;
    std::vector<long> sistema; // the operating system's error numbers (errno)
    long gds = 0;
    long ultimo = 0;            // the code the next arguments belong to
    bool excecao = false;       // a database exception raised by a trigger or procedure
    QStringList textos;         // its name, then its own text
    // The vector is pairs of (kind, value); isc_arg_gds carries an error code.
    for (const ISC_STATUS* p = v; *p != isc_arg_end;) {
        ISC_STATUS kind = *p++;
        if (kind == isc_arg_cstring) {
            p += 2;
            continue;
        }
        ISC_STATUS value = *p++;
        if (kind == isc_arg_gds) {
            if (!gds)
                gds = long(value);
            ultimo = long(value);
            excecao = excecao || ultimo == isc_except || ultimo == isc_except2;
            codes.push_back(long(value));
        } else if (kind == isc_arg_unix) {
            sistema.push_back(long(value));
        } else if (kind == isc_arg_string && excecao && ultimo == isc_random) {
            textos << QString::fromUtf8(reinterpret_cast<const char*>(value));
        }
    }
    int sqlcode = int(isc_sqlcode(v));
    const QString tecnico = QString::fromUtf8(buf).trimmed();
    Error e(QString(), gds, sqlcode, std::move(codes), std::move(sistema), tecnico);
    // the text of the database's own exception was written for its users; anything else the user
    // reads in the program's words, the engine's going to the log
    const QString usuario = textos.size() > 1 ? textos.last() : e.explicacao();
    if (e.isLockConflict() || e.isCancelled())
        qCDebug(lcBanco).noquote() << tecnico;
    else
        qCInfo(lcBanco).noquote() << tecnico;
    throw e.comMensagem(usuario);
}

} // namespace db::fb
