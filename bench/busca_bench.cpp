// Client searches as a user triggers them, on 100,000 and 1,000,000 clients of one company.
// The filled databases are kept under <build>/bench-dados and made again only when the schema
// or the filling changes. Next to each case the same statement runs raw (the data layer alone,
// no list), so the share of the list can be read.
#include "bench/comum_bench.h"
#include "core/DM.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/db/Consulta.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/lista_clientes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::Sorteio;
using bench::tam;

// ---- the filling ---------------------------------------------------------------------------

const char* const kNomes[] = {"José", "João", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas",
                              "Luís", "Marcos", "Luiz", "Gabriel", "Rafael", "Daniel", "Marcelo", "Bruno",
                              "Eduardo", "Felipe", "Raimundo", "Rodrigo", "Maria", "Ana", "Francisca", "Antônia",
                              "Adriana", "Juliana", "Márcia", "Fernanda", "Patrícia", "Aline", "Sandra", "Camila",
                              "Amanda", "Bruna", "Jéssica", "Letícia", "Júlia", "Luciana", "Vanessa", "Mariana"};
const char* const kSobrenomes[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
                                   "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes",
                                   "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade",
                                   "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
                                   "Gonçalves", "Santana", "Teixeira", "Araújo", "Conceição", "Simões", "Brandão",
                                   "Falcão", "Magalhães", "Assunção", "Gusmão", "Bragança", "Estêvão", "Frazão",
                                   "Quintão", "Leitão"};
// 16 x 16 family names, each on about 1/256 of the clients
const char* const kRaizes[] = {"Bar", "Cam", "Fal", "Gus", "Lob", "Mac", "Nob", "Pas",
                               "Quin", "Rab", "Sal", "Tav", "Val", "Xav", "Zan", "Ben"};
const char* const kFinais[] = {"ello", "ardi", "oni", "ão", "ini", "ucci", "etti", "ari",
                               "ês", "ozzi", "aro", "ato", "ente", "ino", "ola", "uri"};
const char* const kRamos[] = {"Comércio de Peças", "Distribuidora", "Mercearia", "Oficina Mecânica",
                              "Padaria e Confeitaria", "Transportes", "Construções", "Farmácia"};
const char* const kSufixos[] = {"Ltda", "ME", "EIRELI", "S/A", "& Cia"};
struct Cidade { const char* nome; const char* uf; const char* ddd; };
const Cidade kCidades[] = {{"São Paulo", "SP", "11"}, {"Campinas", "SP", "19"}, {"Ribeirão Preto", "SP", "16"},
                           {"Rio de Janeiro", "RJ", "21"}, {"Niterói", "RJ", "21"}, {"Belo Horizonte", "MG", "31"},
                           {"Uberlândia", "MG", "34"}, {"Curitiba", "PR", "41"}, {"Maringá", "PR", "44"},
                           {"Florianópolis", "SC", "48"}, {"Porto Alegre", "RS", "51"}, {"Goiânia", "GO", "62"},
                           {"Brasília", "DF", "61"}, {"Salvador", "BA", "71"}, {"Vitória da Conquista", "BA", "77"},
                           {"Recife", "PE", "81"}, {"Fortaleza", "CE", "85"}, {"São Luís", "MA", "98"},
                           {"Belém", "PA", "91"}, {"Manaus", "AM", "92"}};


QString digitosVerificadores(QString d, const std::vector<int>& pesos1, const std::vector<int>& pesos2)
{
    for (const auto* pesos : {&pesos1, &pesos2}) {
        int soma = 0;
        for (size_t i = 0; i < pesos->size(); ++i)
            soma += d[qsizetype(i)].digitValue() * (*pesos)[i];
        const int r = soma % 11;
        d += QChar(u'0' + (r < 2 ? 0 : 11 - r));
    }
    return d;
}

QString cpf(Sorteio& r)
{
    QString d;
    for (int i = 0; i < 9; ++i)
        d += QChar(u'0' + r(10));
    return digitosVerificadores(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

QString cnpj(Sorteio& r)
{
    QString d;
    for (int i = 0; i < 8; ++i)
        d += QChar(u'0' + r(10));
    d += QStringLiteral("0001");
    return digitosVerificadores(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

struct Cliente
{
    QString tipo, razao, fantasia, documento, endereco, cidade, uf, cep, fone1, email, status, categoria, anotacoes;
};

Cliente cliente(int i)
{
    Sorteio r(quint64(i) + 1);
    Cliente c;
    const QString familia = QString::fromUtf8(kRaizes[r(16)]) + QString::fromUtf8(kFinais[r(16)]);
    const QString sobrenome = QString::fromUtf8(kSobrenomes[r(tam(kSobrenomes))]);
    const bool juridica = r(3) == 0;
    c.tipo = juridica ? QStringLiteral("J") : QStringLiteral("F");
    if (juridica) {
        c.razao = QString::fromUtf8(kRamos[r(tam(kRamos))]) + u' ' + familia + u' ' + sobrenome + u' '
                  + QString::fromUtf8(kSufixos[r(tam(kSufixos))]);
        c.fantasia = QString::fromUtf8(kRamos[r(tam(kRamos))]) + u' ' + familia;
        c.documento = cnpj(r);
    } else {
        c.razao = QString::fromUtf8(kNomes[r(tam(kNomes))]) + u' ' + familia + u' ' + sobrenome;
        c.documento = cpf(r);
    }
    // most documents are stored formatted, some as bare digits
    if (r(5) != 0)
        c.documento = juridica ? formata_cnpj(c.documento) : formata_cpf(c.documento);
    const Cidade& cid = kCidades[r(tam(kCidades))];
    c.cidade = QString::fromUtf8(cid.nome);
    c.uf = QString::fromUtf8(cid.uf);
    c.endereco = QStringLiteral("Rua %1 %2").arg(QString::fromUtf8(kNomes[r(tam(kNomes))]), QString::fromUtf8(kSobrenomes[r(tam(kSobrenomes))]));
    c.cep = QStringLiteral("%1-%2").arg(r(99999), 5, 10, QChar(u'0')).arg(r(999), 3, 10, QChar(u'0'));
    c.fone1 = QStringLiteral("(%1) 9%2-%3").arg(QString::fromLatin1(cid.ddd)).arg(r(10000), 4, 10, QChar(u'0')).arg(r(10000), 4, 10, QChar(u'0'));
    c.email = QStringLiteral("cliente%1@exemplo.com.br").arg(i);
    const quint32 s = r(20);
    c.status = s == 0 ? QStringLiteral("Inativo") : s == 1 ? QStringLiteral("Bloqueado") : QStringLiteral("Ativo");
    c.categoria = r(2) ? QStringLiteral("Varejo") : QStringLiteral("Atacado");
    if (r(5) == 0)
        c.anotacoes = QStringLiteral("Cliente desde a inauguração; prefere contato por telefone à tarde. "
                                     "Pagamentos em dia, pede nota fiscal com o endereço de entrega. Nº %1")
                          .arg(i);
    return c;
}

// The document of the first active client from i on, as stored.
QString documento(int i)
{
    while (cliente(i).status != QLatin1String("Ativo"))
        ++i;
    return cliente(i).documento;
}

// Kept apart from other subsystems' tables: a million-client fill takes minutes and their
// tables are not searched here.
QString banco(int n)
{
    return bench::banco_mantido(QStringLiteral("clientes"), n, {QStringLiteral("CLIENTES")}, "enchimento 1", [n](db::Database& d) {
        db::Query q(d, QStringLiteral(
            "insert into clientes (idcliente, empresa, cod, tipo, razao, fantasia, cnpjcpf, endereco, numero, bairro, cep,"
            " uf, cidade, fone1, email1, bloqueado, categoria, anotacoes, datacad)"
            " values (gen_id(gen_clientes_id, 1), 1, :cod, :tipo, :razao, :fantasia, :doc, :endereco, :numero, 'Centro',"
            " :cep, :uf, :cidade, :fone1, :email, :status, :categoria, :anotacoes, current_date)"));
        for (int i = 0; i < n; ++i) {
            const Cliente c = cliente(i);
            q.bind(QStringLiteral("cod"), QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')));
            q.bind(QStringLiteral("tipo"), c.tipo);
            q.bind(QStringLiteral("razao"), c.razao);
            q.bind(QStringLiteral("fantasia"), c.fantasia.isEmpty() ? QVariant() : QVariant(c.fantasia));
            q.bind(QStringLiteral("doc"), c.documento);
            q.bind(QStringLiteral("endereco"), c.endereco);
            q.bind(QStringLiteral("numero"), QString::number(i % 2000 + 1));
            q.bind(QStringLiteral("cep"), c.cep);
            q.bind(QStringLiteral("uf"), c.uf);
            q.bind(QStringLiteral("cidade"), c.cidade);
            q.bind(QStringLiteral("fone1"), c.fone1);
            q.bind(QStringLiteral("email"), c.email);
            q.bind(QStringLiteral("status"), c.status);
            q.bind(QStringLiteral("categoria"), c.categoria);
            q.bind(QStringLiteral("anotacoes"), c.anotacoes.isEmpty() ? QVariant() : QVariant(c.anotacoes));
            q.exec();
            if (i % 20000 == 19999)
                d.transaction().commitRetaining();
        }
    });
}

// ---- the program on a filled database ------------------------------------------------------

// The client list with its statement in reach of the benchmark.
class Lista : public TFrameCli
{
public:
    using TFrameCli::consulta;
};

class Busca : public TBuscaCliForm
{
public:
    Busca() : TBuscaCliForm(nullptr) {}
    using TBuscaCliForm::consulta;
};

struct Sessao
{
    std::unique_ptr<bench::ProgramaAberto> p;
    std::unique_ptr<Lista> lista;
    std::unique_ptr<Busca> busca;
};

bench::Sessoes<Sessao> sessoes;

Sessao& sessao(int n)
{
    return sessoes.de(n, [n](Sessao& nova) {
        // BUSCA_CACHE=<pages> tries another page cache than the program's default
        nova.p = bench::abre_programa(banco(n), qEnvironmentVariable("BUSCA_CACHE"));
        nova.lista = std::make_unique<Lista>();
        nova.lista->resize(1366, 700);
        nova.lista->show();
        nova.busca = std::make_unique<Busca>();
        nova.busca->show();
    });
}

// What a case types.
struct Caso
{
    int criterio;
    QString texto;
};

Caso caso(int n, int qual)
{
    switch (qual) {
    case 0: return {CliRazaoSocial, n >= 1000000 ? QStringLiteral("faloni a") : QStringLiteral("faloni")}; // about 400
    case 1: return {CliRazaoSocial, QStringLiteral("silva")};                                                // over the limit
    case 2: return {CliCpfCnpj, documento(n / 2)};                                                          // one client
    default: return {CliRazaoSocial, QStringLiteral("xyzw")};                                                // nothing
    }
}

const char* const kCasos[] = {"nome_400", "nome_acima_limite", "cpf_cnpj", "nome_nenhum"};

// The statement the list runs, straight through the data layer.
int cru(db::Database& d, const db::Consulta& c, const QString& ordem)
{
    return bench::linhas_cru(d, c.ordenada ? c.sql : c.sql + ordem, c.parametros, limite_busca());
}

void BM_ListaClientes(benchmark::State& state)
{
    const int n = int(state.range(0));
    Sessao& s = sessao(n);
    const Caso c = caso(n, int(state.range(1)));
    state.SetLabel(kCasos[state.range(1)]);
    auto* criterio = s.lista->findChild<QComboBox*>(QStringLiteral("cb_pesquisa"));
    auto* texto = s.lista->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    criterio->setCurrentIndex(c.criterio);
    texto->setText(c.texto);
    s.lista->pesquisar(); // warms the cache
    s.p->recusas = 0;
    QElapsedTimer lista;
    lista.start();
    for (auto _ : state)
        s.lista->pesquisar();
    const double listaMs = double(lista.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["linhas"] = s.lista->linhas();
    state.counters["recusada"] = s.p->recusas > 0 ? 1 : 0;
    // the same statement, raw
    const db::Consulta q = s.lista->consulta(c.criterio, c.texto);
    const QString ordem = s.lista->grade()->clausulaOrdem();
    QElapsedTimer t;
    const int vezes = 5;
    t.start();
    for (int i = 0; i < vezes; ++i)
        benchmark::DoNotOptimize(cru(DM->Database, q, ordem));
    const double cruMs = double(t.nsecsElapsed()) / 1e6 / vezes;
    state.counters["cru_ms"] = cruMs;
    state.counters["lista_por_cru"] = listaMs / cruMs;
}

void BM_LocalizarCliente(benchmark::State& state)
{
    const int n = int(state.range(0));
    Sessao& s = sessao(n);
    Caso c = caso(n, int(state.range(1)));
    state.SetLabel(kCasos[state.range(1)]);
    const int criterio = c.criterio == CliCpfCnpj ? TBuscaCliForm::CpfCnpj : TBuscaCliForm::RazaoSocial;
    s.busca->findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
    s.busca->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(c.texto);
    s.busca->pesquisar();
    s.p->recusas = 0;
    QElapsedTimer busca;
    busca.start();
    for (auto _ : state)
        s.busca->pesquisar();
    const double buscaMs = double(busca.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["linhas"] = s.busca->linhas();
    state.counters["recusada"] = s.p->recusas > 0 ? 1 : 0;
    const db::Consulta q = s.busca->consulta(criterio, c.texto);
    QElapsedTimer t;
    const int vezes = 5;
    t.start();
    for (int i = 0; i < vezes; ++i)
        benchmark::DoNotOptimize(cru(DM->Database, q, QStringLiteral(" ORDER BY c.razao")));
    const double cruMs = double(t.nsecsElapsed()) / 1e6 / vezes;
    state.counters["cru_ms"] = cruMs;
    state.counters["lista_por_cru"] = buscaMs / cruMs;
}

} // namespace

BENCHMARK(BM_ListaClientes)->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LocalizarCliente)->ArgsProduct({{100000, 1000000}, {0, 2}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessoes.fecha();
    return 0;
}
