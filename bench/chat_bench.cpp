// The chat relay with many clients on the loopback: one line from one client, delivered to every
// client (the sender included), at 250, 500, 1,000 and 2,000 connections. The work per line grows
// with the connections and no faster: 1,000 clients receive their line within half a second.
#include "chat/relay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Runs the event loop until `feito` holds or `ms` passed; whether it holds.
template <typename F>
bool espera(F feito, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!feito()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

static void BM_UmaLinhaATodosOsClientes(benchmark::State& state)
{
    const int n = int(state.range(0));
    chat::Relay relay;
    if (!relay.escuta(0)) {
        state.SkipWithError("porta");
        return;
    }
    std::vector<std::unique_ptr<QTcpSocket>> clientes;
    std::vector<qint64> recebidos(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket* c = s.get();
        QObject::connect(c, &QTcpSocket::readyRead, c, [c, &recebidos, i] { recebidos[size_t(i)] += c->readAll().size(); });
        c->connectToHost(QHostAddress::LocalHost, relay.porta());
        clientes.push_back(std::move(s));
        // in batches the listener's queue holds, as a firm's terminals come in over the morning
        if ((i + 1) % 50 == 0 && !espera([&] { return relay.conexoes() == i + 1; }))
            break;
    }
    if (!espera([&] { return relay.conexoes() == n; })) {
        std::fprintf(stderr, "%d de %d conexões\n", relay.conexoes(), n);
        state.SkipWithError("conexões");
        return;
    }
    const QByteArray linha = QByteArrayLiteral("ANA: bom dia a todos\r\n");
    qint64 esperado = 0;
    double pior = 0;
    for (auto _ : state) {
        esperado += linha.size();
        QElapsedTimer t;
        t.start();
        clientes.front()->write(linha);
        const bool todos = espera([&] {
            for (qint64 r : recebidos)
                if (r < esperado)
                    return false;
            return true;
        });
        pior = std::max(pior, double(t.nsecsElapsed()) / 1e6);
        if (!todos) {
            state.SkipWithError("nem todos receberam a linha");
            return;
        }
    }
    state.counters["pior_ms"] = pior;
    if (n == 1000 && pior > 500)
        state.SkipWithError("1.000 clientes passaram de meio segundo para receber uma linha");
}
BENCHMARK(BM_UmaLinhaATodosOsClientes)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
