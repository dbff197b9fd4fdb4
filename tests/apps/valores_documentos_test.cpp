// Every document's save refuses a value it cannot store in the system's words, before it writes
// anything: one row per document and value, each counting every table's rows before and after.

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/orcamentos.h"
#include "sales/pedidos/pedidos.h"
#include "sales/prevendas/prevendas.h"
#include "service_orders/os/ordens.h"
#include "service_orders/producao/producao.h"
#include "service_orders/recargas/recargas.h"
#include "stock/compras/compras.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/movestoque.h"
#include "stock/movimentos/movimentos.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <limits>

namespace {

QString longo(int n) { return QString(n, u'x'); }

db::Database& banco() { return DM->Database; }

const QDate kDiaDoc(2026, 12, 15);
const QDateTime kMomentoDoc(kDiaDoc, QTime(10, 0));

documentos::Linha linha(const char* codigo)
{
    documentos::Linha l;
    l.codigo = QString::fromLatin1(codigo);
    l.descricao = QStringLiteral("PRODUTO");
    l.qtde = l.valor = l.total = documentos::Decimal(1);
    return l;
}

// Each document as its "Novo" starts it, changed by `muda`, then saved.
void pedido(const std::function<void(pedidos::Pedido&)>& muda)
{
    pedidos::Pedido p = pedidos::novo_pedido(banco(), 1, pedidos::ConfigPedido::atual(), kMomentoDoc, QStringLiteral("K"));
    p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
    muda(p);
    pedidos::grava_pedido(banco(), 1, p);
}

void prevenda(const std::function<void(prevendas::PreVenda&)>& muda)
{
    prevendas::PreVenda p = prevendas::nova_prevenda(prevendas::ConfigPreVenda::atual(), 1, kMomentoDoc);
    muda(p);
    prevendas::grava_prevenda(banco(), p);
}

void compra(const std::function<void(compras::Compra&)>& muda)
{
    compras::Compra c = compras::nova_compra(kDiaDoc);
    c.cab[QStringLiteral("FORNECEDOR")] = QStringLiteral("FERRAGENS");
    muda(c);
    compras::grava_compra(banco(), 1, c);
}

void orcamento(const std::function<void(orcamentos::Orcamento&)>& muda)
{
    orcamentos::Orcamento o = orcamentos::novo_orcamento(1, kDiaDoc, {}, {}, QStringLiteral("MARIA"));
    muda(o);
    orcamentos::grava(banco(), 1, o, false);
}

void consignacao_(const std::function<void(consignacao::Consignacao&)>& muda)
{
    consignacao::Consignacao c = consignacao::nova(1, QStringLiteral("Varejo"), kDiaDoc);
    muda(c);
    consignacao::grava(banco(), c, {1, QStringLiteral("ADMIN"), {}, kMomentoDoc});
}

void cotacao_(const std::function<void(cotacao::Cotacao&)>& muda)
{
    cotacao::Cotacao c = cotacao::nova(kDiaDoc);
    muda(c);
    cotacao::grava(banco(), 1, c);
}

void producao_(const std::function<void(producao::Ordem&)>& muda)
{
    producao::Ordem o = producao::nova_ordem(kDiaDoc, QStringLiteral("K"));
    muda(o);
    producao::grava_producao(banco(), 1, o);
}

void ordem_servico(const std::function<void(os::Documento&)>& muda)
{
    const os::ConfigOS cfg = os::config_os();
    const os::Sessao s{1, QStringLiteral("ADMIN"), kMomentoDoc};
    os::Documento d(banco());
    os::nova_os(d, cfg, s);
    muda(d);
    os::grava_os(banco(), d, cfg, s, false);
}

void recarga(const std::function<void(db::Record&)>& muda)
{
    db::Record r(banco(), QStringLiteral("RECARGAS"), QStringLiteral("IDRECARGA"), QStringLiteral("GEN_RECARGAS_ID"));
    r.setValue(QStringLiteral("DATACAD"), kDiaDoc);
    r.setValue(QStringLiteral("VALOR"), 10.0);
    muda(r);
    recargas::grava(banco(), r, 1, {});
}

void movimento_(const std::function<void(db::Record&)>& muda)
{
    db::Record cab(banco(), QStringLiteral("PRODMOV"), QStringLiteral("IDPRODMOV"), QStringLiteral("GEN_PRODMOV_ID"));
    movestoque::novo_cabecalho(cab, 1, movimento::saida, kMomentoDoc);
    muda(cab);
    movestoque::grava(banco(), cab, QStringLiteral("K"));
}

QString acima(const char* campo, int n) { return QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(QString::fromUtf8(campo)).arg(n); }

} // namespace

class ValoresDocumentosTest : public DmTest
{
};

TEST_F(ValoresDocumentosTest, EachSaveRefusesWhatItCannotStoreAndWritesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* caso;
        std::function<void()> grava;
        QString texto;
    } casos[] = {
        {"sales order: invoice remarks of 4000",
         [] { pedido([](pedidos::Pedido& p) { p.cab[QStringLiteral("NF_OBS")] = longo(4000); }); },
         acima("Informações Complementares", 2000)},
        {"sales order: line remarks of 2001", [] {
             pedido([](pedidos::Pedido& p) {
                 p.produtos.push_back(linha("P1"));
                 p.produtos.back().obs = longo(2001);
             });
         },
         QStringLiteral("Produto 1 (P1): ") + acima("Observações", 2000)},
        {"sales order: service description of 501", [] {
             pedido([](pedidos::Pedido& p) {
                 p.servicos.push_back(linha("S1"));
                 p.servicos.back().descricao = longo(501);
             });
         },
         QStringLiteral("Serviço 1 (S1): ") + acima("Descrição", 500)},
        {"pre-sale: remarks of 201", [] { prevenda([](prevendas::PreVenda& p) { p.cab[QStringLiteral("OBS")] = longo(201); }); },
         acima("Observações", 200)},
        {"purchase: remarks of 10000", [] { compra([](compras::Compra& c) { c.cab[QStringLiteral("OBS")] = longo(10000); }); },
         acima("Observações", 2000)},
        {"purchase: a line's supplier code of 31", [] {
             compra([](compras::Compra& c) {
                 c.itens.push_back(linha("A"));
                 c.itens.back().codforne = longo(31);
             });
         },
         QStringLiteral("Produto 1 (A): ") + acima("Código do Fornecedor", 30)},
        {"quote: client of 151", [] { orcamento([](orcamentos::Orcamento& o) { o.cab[QStringLiteral("NOMECLI")] = longo(151); }); },
         acima("Cliente", 150)},
        {"consignment: remarks of 5001",
         [] { consignacao_([](consignacao::Consignacao& c) { c.cab[QStringLiteral("ANOTA")] = longo(5001); }); },
         acima("Anotações", 5000)},
        {"consignment: a line's remarks of 2001", [] {
             consignacao_([](consignacao::Consignacao& c) {
                 c.linhas.push_back(linha("P1"));
                 c.linhas.back().obs = longo(2001);
             });
         },
         QStringLiteral("Produto 1 (P1): ") + acima("Observações", 2000)},
        {"supplier quotation: remarks of 5001", [] { cotacao_([](cotacao::Cotacao& c) { c.cab[QStringLiteral("OBS")] = longo(5001); }); },
         acima("Observações", 5000)},
        {"production order: remarks of 5001",
         [] { producao_([](producao::Ordem& o) { o.cab[QStringLiteral("ANOTA")] = longo(5001); }); }, acima("Anotações", 5000)},
        {"service order: description of 201",
         [] { ordem_servico([](os::Documento& d) { d.ordem().setValue(QStringLiteral("DESCRICAO"), longo(201)); }); },
         acima("Descrição", 200)},
        {"refill: remarks of 10000", [] { recarga([](db::Record& r) { r.setValue(QStringLiteral("OBS"), longo(10000)); }); },
         acima("Observações", 2000)},
        {"refill: value NaN", [&] { recarga([&](db::Record& r) { r.setValue(QStringLiteral("VALOR"), nan); }); },
         QStringLiteral("Valor inválido em \"Valor Total\": não é um número.")},
        {"refill: value infinite", [&] { recarga([&](db::Record& r) { r.setValue(QStringLiteral("VALOR"), -inf); }); },
         QStringLiteral("Valor inválido em \"Valor Total\": não é um número.")},
        {"stock movement: remarks of 2001", [] { movimento_([](db::Record& c) { c.setValue(QStringLiteral("OBS"), longo(2001)); }); },
         acima("Observações", 2000)},
    };
    const auto antes = contagem_tabelas(banco());
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        QString recusa;
        try {
            k.grava();
        } catch (const db::Error& e) {
            recusa = e.message();
        }
        EXPECT_EQ(recusa, k.texto);
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(banco())), QStringList());
    }
}

// A text as long as its column is stored whole: the limit is the column's, not a shorter one.
TEST_F(ValoresDocumentosTest, ATextAsLongAsItsColumnIsStoredWhole)
{
    pedido([](pedidos::Pedido& p) { p.cab[QStringLiteral("NF_OBS")] = QString(2000, u'ç'); });
    EXPECT_EQ(db::scalar(banco(), QStringLiteral("select nf_obs from vendas")).toString(), QString(2000, u'ç'));
    recarga([](db::Record& r) { r.setValue(QStringLiteral("OBS"), QString(2000, u'é')); });
    EXPECT_EQ(db::scalar(banco(), QStringLiteral("select char_length(obs) from recargas")).toInt(), 2000);
}
