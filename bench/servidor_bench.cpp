// The client list's search through a Firebird server on the loopback against the embedded
// engine, on the same data: one database file of 20,000 clients, opened by the program's own
// start-up from a config.ini with a plain path, then from a copy in the folder of a server of the
// benchmark's own (scripts/servidor-teste.sh) with the README's server lines.
#include "apps/common/Inicio.h"
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "core/DM.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Messages.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/lista_clientes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kClientes = 20000;

QString servidorPasta() { return bench::arquivo_da_execucao(QStringLiteral("servidor")); }

bool servidor(const char* acao)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(ZELTRA_SOURCE_DIR "/scripts/servidor-teste.sh"), {QString::fromLatin1(acao), servidorPasta()});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

QString servidorIni(const char* chave)
{
    return ini::IniFile::value(servidorPasta() + QStringLiteral("/servidor.ini"), QStringLiteral("servidor"), QString::fromLatin1(chave));
}

// The clients: names from a few first names and surnames, every tenth inactive.
void preenche(const QString& arquivo)
{
    const QStringList nomes = {"ANA", "BRUNO", "CARLA", "DANIEL", "EDUARDO", "FERNANDA", "GABRIEL", "HELENA", "IGOR", "JULIA"};
    const QStringList sobrenomes = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA",
                                    "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ROCHA", "BARBOSA"};
    db::ConnectParams cp;
    cp.path = arquivo;
    cp.user = servidorIni("usuario"); // the embedded engine takes the name on trust: the server's user owns the file
    cria_banco(cp);
    db::Database d;
    d.connect(cp);
    db::Query q(d, QStringLiteral(
                       "insert into clientes (idcliente, empresa, cod, razao, fantasia, fone1, endereco, cidade, uf, cnpjcpf, cep,"
                       " bloqueado, email1, tipo) values (:id, 1, :cod, :razao, :fantasia, :fone, :end, 'Curitiba', 'PR', :doc,"
                       " '80000-000', :status, :email, 'F')"));
    for (int i = 1; i <= kClientes; ++i) {
        q.bind(QStringLiteral("id"), i)
            .bind(QStringLiteral("cod"), QString::number(i).rightJustified(5, u'0'))
            .bind(QStringLiteral("razao"), QStringLiteral("%1 %2 %3 %4").arg(nomes[i % nomes.size()], sobrenomes[(i / 10) % sobrenomes.size()],
                                                                             sobrenomes[(i / 160) % sobrenomes.size()]).arg(i))
            .bind(QStringLiteral("fantasia"), QStringLiteral("LOJA %1").arg(i))
            .bind(QStringLiteral("fone"), QStringLiteral("(41) 5%1").arg(i, 7, 10, QLatin1Char('0')))
            .bind(QStringLiteral("end"), QStringLiteral("RUA %1, %2").arg(sobrenomes[i % sobrenomes.size()]).arg(i % 900))
            .bind(QStringLiteral("doc"), QStringLiteral("%1").arg(10000000000LL + i * 7LL))
            .bind(QStringLiteral("status"), i % 10 == 0 ? QStringLiteral("Inativo") : QStringLiteral("Ativo"))
            .bind(QStringLiteral("email"), QStringLiteral("cliente%1@exemplo.com.br").arg(i));
        q.exec();
    }
    db::execute(d, QStringLiteral("set generator gen_clientes_id to %1").arg(kClientes));
    d.transaction().commit();
    d.disconnect();
}

// The program started on one of the two config.ini, with the client list open.
struct Terminal
{
    QString tipo;
    std::unique_ptr<Programa> programa;
    std::unique_ptr<TFrameCli> lista;
};

Terminal& atual()
{
    static Terminal t;
    return t;
}

void fecha()
{
    atual().lista.reset();
    atual().programa.reset();
    atual().tipo.clear();
}

Terminal& terminal(const QString& tipo)
{
    Terminal& t = atual();
    if (t.tipo == tipo)
        return t;
    fecha();
    t.tipo = tipo;
    define_pasta_programa(bench::arquivo_da_execucao(tipo));
    t.programa = std::make_unique<Programa>();
    if (!inicia_programa(*t.programa, {}))
        std::fprintf(stderr, "%s: sem conexão\n", qPrintable(tipo));
    t.programa->dm->abre_empresa(1);
    t.lista = std::make_unique<TFrameCli>();
    t.lista->resize(1366, 600);
    t.lista->show();
    return t;
}

struct Busca
{
    const char* nome;
    int criterio;
    const char* texto;
};
const Busca kBuscas[] = {
    {"nome", CliRazaoSocial, "SILVA OLIVEIRA"}, // about 120 rows
    {"documento", CliCpfCnpj, "100.000.700-07"}, // one row
    {"acima_do_limite", CliRazaoSocial, "A"},   // refused by the size guard
};

void busca(benchmark::State& state, const QString& tipo, const Busca& b)
{
    Terminal& t = terminal(tipo);
    t.lista->findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(b.criterio);
    t.lista->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QString::fromLatin1(b.texto));
    for (auto _ : state) {
        t.lista->pesquisar();
        benchmark::DoNotOptimize(t.lista->linhas());
    }
    state.counters["linhas"] = t.lista->linhas();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ui::setMessageHandler([](const ui::Message&) { return ui::Answer::Ok; }); // the guard's box
    if (!servidor("start"))
        return 1;
    const QString arquivo = bench::arquivo_da_execucao(QStringLiteral("CLIENTES.FDB"));
    preenche(arquivo);
    const QString noServidor = servidorIni("dados") + QStringLiteral("/CLIENTES.FDB");
    QFile::copy(arquivo, noServidor);
    for (const QString& tipo : {QStringLiteral("embutido"), QStringLiteral("servidor")}) {
        QDir().mkpath(bench::arquivo_da_execucao(tipo));
        const QString cfg = bench::arquivo_da_execucao(tipo + QStringLiteral("/config.ini"));
        if (tipo == QLatin1String("embutido")) {
            ini::IniFile::setValue(cfg, QStringLiteral("geral"), QStringLiteral("base"), arquivo);
        } else {
            ini::IniFile::setValue(cfg, QStringLiteral("geral"), QStringLiteral("base"),
                                   QStringLiteral("%1/%2:%3").arg(servidorIni("host"), servidorIni("porta"), noServidor));
            ini::IniFile::setValue(cfg, QStringLiteral("geral"), QStringLiteral("usuario_base"), servidorIni("usuario"));
            ini::IniFile::setValue(cfg, QStringLiteral("geral"), QStringLiteral("senha_base"), servidorIni("senha"));
        }
        for (const Busca& b : kBuscas)
            benchmark::RegisterBenchmark(QStringLiteral("BM_BuscaClientes/%1/%2").arg(QString::fromLatin1(b.nome), tipo).toStdString().c_str(),
                                         [tipo, b](benchmark::State& s) { busca(s, tipo, b); })
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fecha(); // lets go of the database before the server stops
    servidor("stop");
    return 0;
}
