// Cartridge refills and the appointments planner at 100,000 rows of one company: a refill found by
// its whole number (as the list searches it, size guard and all) and a new refill's save; the
// planner's "Listar" to the first painted month and list, and a switch to the next month.
#include "bench/comum_bench.h"
#include "core/DM.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Record.h"
#include "platform/ui/Aplicacao.h"
#include "service_orders/agenda/FrameAgenda.h"
#include "service_orders/recargas/recargas.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinhas = 100000;
constexpr int kLimite = 500;

// 100,000 refills numbered 000001.., a cartridge number each, and 100,000 appointments over four
// years (about 70 a day), a tenth of them concluded and a tenth cancelled.
QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("recargas_agenda"), kLinhas, {QStringLiteral("RECARGAS"), QStringLiteral("AGENDA")}, "1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into recargas (idrecarga, empresa, nrecarga, datacad, ncartucho, idcliente, nomecliente,"
                                   "  modeloimpressora, modelocartucho, pretocolorido, tipoderecarga, valor, situacao)"
                                   " values (:i, 1, lpad(:i, 6, '0'), dateadd(-mod(:i, 1400) day to date '2026-12-15'), 'C' || :i,"
                                   "  lpad(mod(:i, 997), 6, '0'), 'CLIENTE ' || mod(:i, 997) || ' DA SILVA', 'HP DESKJET', 'HP 60',"
                                   "  'Preto', 'Jato Tinta', 35, 'Recebida');"
                                   " insert into agenda (idagenda, empresa, codigo, timestart, timeend, chave, datacad, status, categoria,"
                                   "  idfuncionario, funcionario, idcliente, nomecli, resumo)"
                                   " values (:i, 1, lpad(:i, 6, '0'),"
                                   "  dateadd(minute, mod(:i, 60) * 10, dateadd(day, -(:i / 70), timestamp '2027-06-30 08:00:00')),"
                                   "  dateadd(minute, mod(:i, 60) * 10 + 30, dateadd(day, -(:i / 70), timestamp '2027-06-30 08:00:00')),"
                                   "  uuid_to_char(gen_uuid()), date '2026-12-15',"
                                   "  decode(mod(:i, 10), 0, 'Concluído', 1, 'Cancelado', 'Pendente'), 'Instalação', mod(:i, 20) + 1, 'TÉCNICO',"
                                   "  lpad(mod(:i, 997), 6, '0'), 'CLIENTE ' || mod(:i, 997), '08:00 / 08:30' || ascii_char(13) || ascii_char(10) || 'Instalação');"
                                   " i = i + 1; end end")
                                   .arg(kLinhas));
            d.executeImmediate(QStringLiteral("alter sequence gen_recargas_id restart with %1").arg(kLinhas + 1));
            d.executeImmediate(QStringLiteral("alter sequence gen_agenda_id restart with %1").arg(kLinhas + 1));
        });
}

struct Sessao
{
    std::unique_ptr<bench::ProgramaAberto> p;
    std::unique_ptr<TFrameAgenda> aba;
};
bench::Sessoes<Sessao> sessoes;

Sessao& sessao()
{
    return sessoes.de(kLinhas, [](Sessao& s) {
        s.p = bench::abre_programa(banco());
        s.aba = std::make_unique<TFrameAgenda>();
        s.aba->resize(1366, 700);
        s.aba->show();
        QApplication::processEvents();
    });
}

} // namespace

// "por Nº de Recarga" with a whole number, under the size guard.
static void BM_RecargaPeloNumero(benchmark::State& state)
{
    sessao();
    int n = 0, i = 0;
    for (auto _ : state) {
        recargas::Filtro f;
        f.empresa = 1;
        f.texto = QString::number(54321 + (i++ % 1000)).rightJustified(6, u'0');
        const auto r = db::le_guardado(DM->Database, recargas::consulta(f), QStringLiteral(" ORDER BY NRECARGA"), kLimite);
        n = r ? int(r->size()) : -1;
        DM->Database.transaction().commitRetaining();
    }
    state.counters["linhas"] = n;
}
BENCHMARK(BM_RecargaPeloNumero)->Unit(benchmark::kMillisecond);

// "Gravar" of a new refill: numbered under the lock, posted and committed.
static void BM_RecargaNovaGravada(benchmark::State& state)
{
    sessao();
    const recargas::ConfigRecarga cfg{QStringLiteral("Recebida"), QStringLiteral("Faturada"), QStringLiteral("6"), 0};
    QString numero;
    for (auto _ : state) {
        db::Record r = recargas::registro(DM->Database);
        recargas::prepara_nova(r, cfg, QDate(2026, 12, 15));
        r.setValue(QStringLiteral("NCARTUCHO"), QStringLiteral("HP-60"));
        r.setValue(QStringLiteral("VALOR"), 35.0);
        recargas::grava(DM->Database, r, 1, cfg);
        numero = r.value(QStringLiteral("NRECARGA")).toString();
    }
    state.SetLabel(numero.toStdString());
}
BENCHMARK(BM_RecargaNovaGravada)->Unit(benchmark::kMillisecond);

// "Listar" in the month view, to the month painted.
static void BM_AgendaListarMes(benchmark::State& state)
{
    Sessao& s = sessao();
    s.aba->setVisao(TFrameAgenda::Mes);
    s.aba->setMes(QDate(2026, 3, 1));
    size_t n = 0;
    for (auto _ : state) {
        s.aba->listar();
        s.aba->repaint();
        n = s.aba->linhas().size();
    }
    state.counters["agendamentos"] = double(n);
}
BENCHMARK(BM_AgendaListarMes)->Unit(benchmark::kMillisecond);

// A switch to another month (its appointments read and painted).
static void BM_AgendaTrocaMes(benchmark::State& state)
{
    Sessao& s = sessao();
    s.aba->setVisao(TFrameAgenda::Mes);
    int m = 0;
    for (auto _ : state) {
        s.aba->setMes(QDate(2025, 1, 1).addMonths(m++ % 24));
        s.aba->repaint();
    }
    state.counters["agendamentos"] = double(s.aba->linhas().size());
}
BENCHMARK(BM_AgendaTrocaMes)->Unit(benchmark::kMillisecond);

// "Listar" in the list view: every pending appointment of the company, to the grid painted.
static void BM_AgendaListarListagem(benchmark::State& state)
{
    Sessao& s = sessao();
    s.aba->setVisao(TFrameAgenda::Listagem);
    size_t n = 0;
    for (auto _ : state) {
        s.aba->listar();
        s.aba->repaint();
        n = s.aba->linhas().size();
    }
    state.counters["agendamentos"] = double(n);
}
BENCHMARK(BM_AgendaListarListagem)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::fixa_fuso_horario(); // as the program's application object does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessoes.fecha();
    return 0;
}
