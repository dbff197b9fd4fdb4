// zeltra-xvfb <program> [arguments...]
//
// Runs a test program on an X server of its own with a window manager: Xvfb on a free display
// (-displayfd: the server names it once it listens), then openbox on it; the program runs with that
// DISPLAY and QT_QPA_PLATFORM=xcb, and both are ended after it. Each wait is on the event itself (the
// display number written, the manager's check window set on the root window) with a limit that fails
// saying what it waited for. Exits with the program's status, or 1 when the display cannot start.

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLimiteSegundos = 30;
constexpr const char* kTela = "1024x768x24";

using Relogio = std::chrono::steady_clock;

[[noreturn]] void falha(const std::string& texto)
{
    std::fprintf(stderr, "zeltra-xvfb: %s\n", texto.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// Starts a program that dies with this launcher; `fechar` is closed in the child.
pid_t inicia(const std::vector<std::string>& argumentos, int manter = -1)
{
    const pid_t pai = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        falha(std::string("fork: ") + std::strerror(errno));
    if (pid > 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != pai)
        std::_Exit(127);
    if (manter >= 0)
        fcntl(manter, F_SETFD, 0);
    std::vector<char*> argv;
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "zeltra-xvfb: %s: %s\n", argv[0], std::strerror(errno));
    std::_Exit(127);
}

int pidfd(pid_t pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

// Milliseconds left before `fim`, at least 0.
int resta(Relogio::time_point fim)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
    return ms > 0 ? int(ms) : 0;
}

void encerra(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
}

// The display number Xvfb writes on `fd` once it listens.
std::string numeroDoDisplay(int fd, pid_t xvfb)
{
    const int fim_pid = pidfd(xvfb);
    const auto fim = Relogio::now() + std::chrono::seconds(kLimiteSegundos);
    std::string lido;
    while (lido.find('\n') == std::string::npos) {
        pollfd p[2] = {{fd, POLLIN, 0}, {fim_pid, POLLIN, 0}};
        const int n = poll(p, fim_pid >= 0 ? 2 : 1, resta(fim));
        if (n == 0)
            falha("Xvfb did not name its display within " + std::to_string(kLimiteSegundos) + " s");
        if (n < 0 && errno != EINTR)
            falha(std::string("poll: ") + std::strerror(errno));
        if (p[0].revents & (POLLIN | POLLHUP)) {
            char buf[32];
            const ssize_t r = read(fd, buf, sizeof buf);
            if (r <= 0)
                falha("Xvfb ended before naming its display (is the xvfb package installed? ./test.sh installs it)");
            lido.append(buf, size_t(r));
        } else if (fim_pid >= 0 && (p[1].revents & POLLIN)) {
            falha("Xvfb ended before naming its display (is the xvfb package installed? ./test.sh installs it)");
        }
    }
    if (fim_pid >= 0)
        close(fim_pid);
    return lido.substr(0, lido.find('\n'));
}

xcb_atom_t atomo(xcb_connection_t* c, const char* nome)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nome)), nome), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
}

// The window a property of `janela` names, or none.
xcb_window_t janelaDe(xcb_connection_t* c, xcb_window_t janela, xcb_atom_t prop)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, janela, prop, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_WINDOW_NONE;
    if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) >= 4)
        w = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
    std::free(r);
    return w;
}

bool temPropriedade(xcb_connection_t* c, xcb_window_t janela, xcb_atom_t prop)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, janela, prop, XCB_ATOM_ANY, 0, 0), nullptr);
    const bool tem = r && r->type != XCB_ATOM_NONE;
    std::free(r);
    return tem;
}

// Waits until a window manager runs on the display: the root window names its check window, that
// window names itself, and the screen's work area is set (the manager has laid out the screen),
// woken by the root's property changes.
void esperaGerenciador(xcb_connection_t* c, pid_t gerenciador)
{
    xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mascara = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, raiz, XCB_CW_EVENT_MASK, &mascara);
    const xcb_atom_t verifica = atomo(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t areaUtil = atomo(c, "_NET_WORKAREA");
    const int fim_pid = pidfd(gerenciador);
    const auto fim = Relogio::now() + std::chrono::seconds(kLimiteSegundos);
    for (;;) {
        const xcb_window_t w = janelaDe(c, raiz, verifica);
        if (w != XCB_WINDOW_NONE && janelaDe(c, w, verifica) == w && temPropriedade(c, raiz, areaUtil))
            break;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
        pollfd p[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {fim_pid, POLLIN, 0}};
        const int n = poll(p, fim_pid >= 0 ? 2 : 1, resta(fim));
        if (n == 0)
            falha("openbox did not take the display within " + std::to_string(kLimiteSegundos) + " s");
        if (fim_pid >= 0 && (p[1].revents & POLLIN))
            falha("openbox ended before taking the display (is the openbox package installed? ./test.sh installs it)");
        if (xcb_connection_has_error(c))
            falha("the X server closed the connection");
    }
    if (fim_pid >= 0)
        close(fim_pid);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zeltra-xvfb <program> [arguments...]\n");
        return 2;
    }
    // the display's number comes through a pipe Xvfb inherits
    int canal[2];
    if (pipe2(canal, O_CLOEXEC) != 0)
        falha(std::string("pipe: ") + std::strerror(errno));
    const pid_t xvfb =
        inicia({"Xvfb", "-displayfd", std::to_string(canal[1]), "-screen", "0", kTela, "-nolisten", "tcp", "-noreset"}, canal[1]);
    close(canal[1]);
    const std::string display = ":" + numeroDoDisplay(canal[0], xvfb);
    close(canal[0]);

    int tela = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &tela);
    if (xcb_connection_has_error(c)) {
        encerra(xvfb);
        falha("cannot connect to the X server at " + display);
    }
    setenv("DISPLAY", display.c_str(), 1);
    const pid_t openbox = inicia({"openbox", "--sm-disable"});
    esperaGerenciador(c, openbox);

    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<std::string> programa(argv + 1, argv + argc);
    const pid_t teste = inicia(programa);
    int st = 0;
    while (waitpid(teste, &st, 0) < 0 && errno == EINTR) {
    }
    xcb_disconnect(c);
    encerra(openbox);
    encerra(xvfb);
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    std::fprintf(stderr, "zeltra-xvfb: the program ended by signal %d\n", WTERMSIG(st));
    return 128 + WTERMSIG(st);
}
