// Every undo against the real database, from one table: the tables read before an operation and
// again after its undo hold the same rows, or the undo refuses with its text and writes nothing.
// Each case lays out what stands before (`prepara`), runs the operation and the later steps made
// from it (`opera`) and its undo (`desfaz`). A table or column left out of the comparison is
// named in the case with the reason.
//
// To add a case: a `Caso` in `casos()` below; the fixture's helpers bill an order, a service
// order and a consignment, renegotiate receivables and make an exchange.

#include "core/DM.h"
#include "finance/caixa/caixa.h"
#include "finance/contasrec/contasrec.h"
#include "finance/crediario/crediario.h"
#include "finance/reparcela/reparcela.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "quotes/consignacao/consignacao.h"
#include "sales/lista/lista_vendas.h"
#include "sales/pedidos/faturamento.h"
#include "sales/pedidos/pedidos.h"
#include "sales/trocas/trocas.h"
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/os/estorno.h"
#include "service_orders/recargas/recargas.h"
#include "stock/compras/compras.h"
#include "tests/support/Conteudo.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <functional>
#include <optional>

namespace desfazer_t {

using documentos::Decimal;

const QDate kHoje(2027, 3, 10);
const QDateTime kAgora(kHoje, QTime(10, 0));

QString u(const char* t) { return QString::fromUtf8(t); }
Decimal dec(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }

// What one case made, for its later steps and its undo.
struct Feito
{
    pedidos::Pedido pedido;
    QVariant idordem;
    consignacao::Consignacao consig;
    QVariant idtroca;
    QVariant idiconta;
    QVariant idcompra;
};

class DesfazTest;

struct Caso
{
    const char* nome;
    std::function<void(DesfazTest&, Feito&)> prepara; // what stands before the operation
    std::function<void(DesfazTest&, Feito&)> opera;   // the operation and the later steps made from it
    std::function<void(DesfazTest&, Feito&)> desfaz;  // the undo; a refusal is its db::Error
    // the refusal's text; empty: the undo puts every table back as it stood before the operation
    QString recusa;
    // tables ("TABELA") and columns ("TABELA.COLUNA") the undo changes by design, each named with
    // its reason in the case
    QStringList ignorar;
    // a row the undo leaves by design ("TABELA + linha"), when the case names one
    std::function<bool(const QString& diferenca)> por_desenho;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// A company set up for orders, service orders and consignments: cash and store-credit payment
// kinds with a cash account, a client, two stock products.
class DesfazTest : public DmTest, public ::testing::WithParamInterface<Caso>
{
public:
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* s : {
                 "update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial', v_tabelavenda = 'Varejo',"
                 " serv_tab01 = 'Normal', v_status = 'a Faturar', est_permnegativo = 'S', est_reserva = 'N', est_lote = 'N',"
                 " casasdec_prod = 2, v_especie = 'Dinheiro', v_condpagto = 'AV', v_condpagtodesc = 'A vista' where empresa = 1",
                 "insert into contas (idconta, nome, empresa) values (1, 'CAIXA GERAL', 1)",
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (100, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 2)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (102, 'ES', 1, 'Crediário', 'Crediário (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (103, 'ES', 1, 'Prazo', 'Outros (a Prazo)')",
                 "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
                 " descaplicar, acraplicar) values (50, 'AV', 'A vista', 'Dinheiro', 1, 1, 0, 0, 0, 0, 0)",
                 "insert into planodeconta (idplanoconta, descricao, tipo) values (12, '1.01 - Vendas', 'Receitas')",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado, limitecred) values (1001, 1, '000010', 'MARIA', 'Ativo', 0)",
                 "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3, qtdedisp, situacao,"
                 " controlaestoque, controlalote, precocompra, precocusto, plucro, plucro2, plucro3, uncompra, unvenda)"
                 " values (1001, 1, 'P1', 'CABO USB', 50, 50, 50, 10, 'Ativo', 'Sim', 'Não', 10, 10, 400, 400, 400, 'UN', 'UN')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3, qtdedisp, situacao,"
                 " controlaestoque, controlalote, precocompra, precocusto, plucro, plucro2, plucro3, uncompra, unvenda)"
                 " values (1002, 1, 'P2', 'MOUSE', 60, 60, 60, 10, 'Ativo', 'Sim', 'Não', 12, 12, 400, 400, 400, 'UN', 'UN')",
             })
            sql(s);
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    void sql(const char* s, const QVariantHash& p = {}) { db::execute(DM->Database, u(s), p); }
    // Each row of a statement, its values in the statement's order joined by "|".
    QStringList textos(const char* s)
    {
        QStringList r;
        db::Query q(DM->Database, u(s));
        q.open();
        for (const db::Row& l : q.fetchAll()) {
            QStringList c;
            for (const QVariant& v : l)
                c << v.toString();
            r << c.join(u'|');
        }
        return r;
    }

    // ---- sales orders

    // An order of MARIA saved "a Faturar": `itens` (code, quantity, unit price), a plan of
    // (kind, value) rows.
    void salva_pedido(Feito& f, std::initializer_list<std::tuple<const char*, const char*, const char*>> itens,
                      std::initializer_list<std::pair<const char*, const char*>> plano)
    {
        using namespace pedidos;
        const ConfigPedido c = ConfigPedido::atual();
        Pedido p = novo_pedido(DM->Database, 1, c, kAgora, u("1001100000000.A1F0"), u("000010"), u("MARIA"));
        p.cab[u("STATUS")] = u("a Faturar");
        p.cab[u("VENDEDOR")] = u("JOAO");
        p.cab[u("IDPLANOCONTA")] = 12;
        p.cab[u("PLANOCONTA")] = u("1.01 - Vendas");
        for (const auto& [cod, qtde, valor] : itens) {
            const Produto prod = *produto_por_nprod(DM->Database, 1, u(cod));
            inclui_produto(p, linha_produto(prod, dec(qtde), dec(valor), {}, {}, {}, u("Varejo"), c), documentos::Juncao::Codigo,
                           std::nullopt, c, {});
        }
        int i = 0;
        for (const auto& [forma, valor] : plano) {
            ++i;
            p.plano.push_back({documentos::rotulo_parcela(i, int(plano.size())), u(forma), kHoje.addMonths(i), dec(valor).centavos()});
        }
        grava_pedido(DM->Database, 1, p);
        f.pedido = p;
    }
    void fatura_pedido(Feito& f)
    {
        pedidos::SessaoVenda s;
        s.login = u("ANA");
        s.agora = kAgora;
        f.pedido.cab[u("STATUS")] = u("Faturado");
        pedidos::fatura_pedido(DM->Database, 1, f.pedido, s);
    }

    // ---- the later steps

    // The open receivables of a document renegotiated into three monthly ones.
    void renegocia(const char* coluna, const QVariant& id)
    {
        reparcela::Renegociacao r;
        money::Centavos total;
        for (const QVariantMap& c :
             db::le_linhas(DM->Database, u("select idcontarec, valor, datavencto from contasrec where situacao = 'a Receber' and ") + u(coluna)
                                             + u(" = :id order by idcontarec"),
                           {{u("id"), id}})) {
            const int idc = c.value(u("IDCONTAREC")).toInt();
            const money::Centavos v = Decimal::de_double(c.value(u("VALOR")).toDouble()).centavos();
            r.substituidas.push_back(idc);
            r.lidas[idc] = {v, c.value(u("DATAVENCTO")).toDate()};
            total += v;
        }
        ASSERT_FALSE(r.substituidas.empty()) << coluna;
        r.plano = reparcela::simula(total, 3, kHoje.addDays(30), 30);
        r.idcliente = u("000010");
        r.cliente = u("MARIA");
        r.grupo = u("1.01 - Vendas");
        r.idplanoconta = 12;
        r.empresa = 1;
        ASSERT_EQ(reparcela::confirma(DM->Database, r, kHoje), QString());
    }

    // One unit of P1 back and one of P2 out on the order, the difference paid in cash.
    void troca(Feito& f)
    {
        const auto p = trocas::localiza_pedido(DM->Database, 1, f.pedido.nvenda());
        ASSERT_TRUE(p);
        trocas::Troca t = trocas::nova_troca(*p, 1, kAgora);
        ASSERT_FALSE(trocas::inclui(DM->Database, t, *p, trocas::Devolvido{u("P1"), dec("1")}, std::nullopt));
        ASSERT_FALSE(trocas::inclui(DM->Database, t, *p, std::nullopt,
                                    trocas::Levado{u("P2"), u("MOUSE"), dec("1"), dec("60"), Decimal(), Decimal()}));
        trocas::grava_troca(DM->Database, t, *p, {u("Dinheiro"), kHoje, true, u("ANA"), 2, kHoje});
        f.idtroca = t.idtroca;
    }

    // ---- service orders

    void abre_ordem(Feito& f, double total)
    {
        sql("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vltotal, vlpecas, vlsaldo,"
            " vltercerizado, idplanodeconta, planodeconta) values (7, 1, '000007', '000010', 'MARIA', 'Aberta', :t, 0, 0, 0, 12,"
            " '1.01 - Vendas')",
            {{u("t"), total}});
        f.idordem = 7;
    }
    // The order's invoicing of `plano` (kind, cents, days) as the dialog saves it.
    void fatura_ordem(Feito& f, std::initializer_list<std::tuple<const char*, std::int64_t, int>> plano)
    {
        std::vector<documentos::Parcela> p = osfat::parcelas_os(DM->Database, f.idordem);
        for (const auto& [forma, centavos, dias] : plano)
            p.push_back({QString(), u(forma), kHoje.addDays(dias), money::Centavos(centavos)});
        osfat::grava_parcelas(DM->Database, *osfat::ordem_fat(DM->Database, f.idordem), p, QVariant(), sessao_os());
    }
    static os::Sessao sessao_os() { return {1, u("ANA"), kAgora}; }

    // ---- consignments

    // A consignment of MARIA remitted and returned with one P1 of `vendido` sold.
    void consignacao_vendida(Feito& f, const char* vendido)
    {
        using namespace consignacao;
        Consignacao c = nova(1, u("Varejo"), kHoje);
        c.cab[u("IDCLIENTE")] = u("000010");
        c.cab[u("NOMECLI")] = u("MARIA");
        c.cab[u("VENDEDOR")] = u("JOAO");
        documentos::Linha l;
        l.codigo = u("P1");
        l.descricao = u("CABO USB");
        l.qtde = dec("1");
        l.valor = dec(vendido);
        l.total = l.bruto();
        c.linhas = {l};
        somatotal(c);
        remete(DM->Database, c, sessao_consig());
        ASSERT_FALSE(todos_vendidos(c));
        retorna(DM->Database, c, sessao_consig());
        c.cab[u("IDPLANOCONTA")] = 12;
        f.consig = c;
    }
    void fatura_consignacao(Feito& f, std::initializer_list<std::pair<const char*, const char*>> plano)
    {
        f.consig.plano.clear();
        int i = 0;
        for (const auto& [forma, valor] : plano) {
            ++i;
            f.consig.plano.push_back(
                {documentos::rotulo_parcela(i, int(plano.size())), u(forma), kHoje.addDays(10 * i), dec(valor).centavos()});
        }
        consignacao::grava(DM->Database, f.consig, sessao_consig());
    }
    static consignacao::Sessao sessao_consig() { return {1, u("ANA"), QVariant(), kAgora}; }

    // ---- store credit

    // The first open instalment of the store-credit contract paid whole in cash (account 2); the
    // payment's cash movement.
    void paga_crediario(Feito& f)
    {
        const auto l = db::le_linhas(DM->Database, u("select first 1 idcontarec, valor from contasrec where idcrediario > 0"
                                                     " and situacao = 'a Receber' order by idcontarec"), {});
        ASSERT_EQ(l.size(), 1u);
        crediario::Pagamento p;
        p.empresa = 1;
        p.idcontarec = l.front().value(u("IDCONTAREC")).toInt();
        p.valor = p.aPagar = Decimal::de_double(l.front().value(u("VALOR")).toDouble()).centavos();
        p.data = kHoje;
        p.idconta = 2;
        p.nomeConta = u("CAIXA");
        p.login = u("ANA");
        crediario::paga_parcela(DM->Database, p, kHoje);
        f.idiconta = db::scalar(DM->Database, u("select max(idiconta) from icontas"));
    }

    // ---- purchases

    // Purchase of ten P1 at 12,00 from supplier F1, saved and not delivered.
    void salva_compra(Feito& f)
    {
        compras::Compra c = compras::nova_compra(kHoje);
        c.cab[u("CODFORNECEDOR")] = u("F1");
        c.cab[u("FORNECEDOR")] = u("FORNECEDOR UM");
        c.cab[u("COMPRADOR")] = u("ANA");
        c.cab[u("PLANODECONTA")] = u("COMPRAS");
        c.cab[u("IDPLANODECONTA")] = 7;
        documentos::Linha l;
        l.codigo = u("P1");
        l.descricao = u("CABO USB");
        l.qtde = dec("10");
        l.valor = dec("12");
        l.total = l.qtde * l.valor;
        documentos::conversao(l);
        documentos::custo(l);
        c.itens = {l};
        compras::recalcula(c);
        compras::grava_compra(DM->Database, 1, c);
        f.idcompra = c.idcompra;
    }
    static compras::Sessao sessao_compra() { return {1, kHoje, compras::metodo::todos, false}; }

    // ---- refills

    // Refill 000009 of MARIA registered and billed on a term of 90,00.
    void recarga_faturada()
    {
        sql("insert into recargas (idrecarga, empresa, nrecarga, idcliente, nomecliente, situacao, valor, datacad)"
            " values (9, 1, '000009', '000010', 'MARIA', 'Aberta', 90, '2027-03-10')");
        recargas::Faturamento f;
        f.idrecarga = 9;
        f.forma = recargas::Forma::Prazo;
        f.vencimento = kHoje.addDays(30);
        f.idplanoconta = 12;
        f.plano = u("1.01 - Vendas");
        f.hoje = kHoje;
        f.login = u("ANA");
        recargas::lanca_contas_receber(DM->Database, f, recargas::ConfigRecarga{});
    }
};

// The refusals' texts, as the user reads them.
QString texto_reparcelada(const QString& acao, const QString& contas)
{
    return u("Não é possível %1: suas contas a receber foram reparceladas e a dívida está agora nas contas do reparcelamento %2.\n"
             "Exclua as contas do reparcelamento (estornando antes as recebidas) e tente novamente.")
        .arg(acao, contas);
}
QString texto_troca(const QString& acao, const QString& trocas)
{
    return u("Não é possível %1: há troca lançada sobre ele (troca nº %2).\nA troca continua valendo; para devolver o restante "
             "das mercadorias, use \"Troca / Devolução\".")
        .arg(acao, trocas);
}
// The three rows a renegotiation makes, numbered from `primeira`.
QString tres_novas(int primeira)
{
    QStringList r;
    for (int i = 0; i < 3; ++i)
        r << u("nº %1 (parcela %2/03, vencimento %3)")
                 .arg(primeira + i)
                 .arg(i + 1, 2, 10, QChar(u'0'))
                 .arg(kHoje.addDays(30 + 30 * i).toString(u("dd/MM/yyyy")));
    return r.join(u(", "));
}

// Kept totals: each write adds a row of its difference, folded together later, so what they hold
// is the sum per key. They are compared by those sums (a key whose sums are all zero holds nothing).
struct Mantido
{
    const char *tabela, *chaves, *somas;
};
const Mantido kMantidos[] = {
    {"CONTASABERTASMES", "empresa, idplanoconta, lado, mes", "sum(valor)"},
    {"PAGOSMES", "empresa, idplanoconta, lado, mes", "sum(cast(valor * 100 as bigint))"},
    // its count of movements counts a reversed movement the book keeps without value: the money only
    {"SALDOSCONTAS", "idconta, mes", "sum(centavos)"},
    {"MOVPRODDIA", "empresa, nprod, data", "sum(cast(qtde * 1000 as bigint))"},
    {"SALDOSFLEX", "empresa, idvendedor", "sum(cast(valor * 100 as bigint))"},
    {"VENDASDIA", "empresa, datavenda, status", "sum(pedidos), sum(totais), sum(cast(total * 100 as bigint))"},
};

// Every table's rows as conteudo_tabelas reads them, the kept totals by their sums.
QMap<QString, QStringList> retrato(const QStringList& ignorar)
{
    QStringList fora = ignorar;
    for (const Mantido& m : kMantidos)
        fora << u(m.tabela);
    QMap<QString, QStringList> r = conteudo_tabelas(DM->Database, fora);
    for (const Mantido& m : kMantidos) {
        if (ignorar.contains(u(m.tabela)))
            continue;
        db::Query q(DM->Database, u("select %1, %2 from %3 group by %1").arg(u(m.chaves), u(m.somas), u(m.tabela)));
        q.open();
        const int chaves = u(m.chaves).count(u',') + 1;
        QStringList linhas;
        for (const db::Row& l : q.fetchAll()) {
            QStringList c;
            bool zero = true;
            for (int i = 0; i < l.size(); ++i) {
                c << l[i].toString();
                zero = zero && (i < chaves || l[i].toLongLong() == 0);
            }
            if (!zero)
                linhas << c.join(u'|');
        }
        r[u(m.tabela) + u(" (somas)")] = linhas;
    }
    return r;
}

// The cash book's reversal keeps the reversed movement in its place, marked and without value.
bool movimento_estornado(const QString& d)
{
    return d.startsWith(u("ICONTAS + ")) && d.contains(u("|DESCRICAO=[ESTORNO] ")) && d.contains(u("|VALOR=<null>"));
}

void estorna(DesfazTest&, Feito& f) { pedidos::estorna_pedido(DM->Database, f.pedido); }
void reabre(DesfazTest&, Feito& f) { vendaslista::reabre_pedido(DM->Database, 1, f.pedido.idvenda); }

std::vector<Caso> casos()
{
    // the billing's save writes the order's plan again, the same rows under new keys
    const QStringList plano_regravado{u("FATVENDAS.IDFATVENDAS")};
    // the order's reversal sets "Estornado" (the day's sums by status with it) and queues its number
    // for the mobile service's removal
    const QStringList estornado = plano_regravado + QStringList{u("VENDAS.STATUS"), u("VENDASDIA"), u("VENDASFLEXDEL")};
    // the billing's save keeps the plan account chosen for the consignment in its header
    const QStringList plano_consig{u("VENDAS_CONSIG.IDPLANOCONTA"), u("VENDAS_CONSIG.PLANOCONTA")};
    // the delivery's reversal clears the record of the prices before it (one delivery deep) rather
    // than putting back the record of an earlier one
    const QStringList precos_anteriores{u("PRODUTOS.PRECOCOMPRA_OLD"), u("PRODUTOS.PRECOCOMPRA2_OLD"), u("PRODUTOS.PRECOCUSTO_OLD"),
                                        u("PRODUTOS.PRECOCOMPRA_IDCOMPRA")};
    // a service order's reversal appends the status it goes back to to its history
    const QStringList historico_os{u("OSHIST")};
    auto pedido_3x50 = [](DesfazTest& t, Feito& f) { t.salva_pedido(f, {{"P1", "3", "50"}}, {{"Prazo", "50"}, {"Prazo", "50"}, {"Prazo", "50"}}); };
    auto pedido_dinheiro = [](DesfazTest& t, Feito& f) { t.salva_pedido(f, {{"P1", "3", "50"}}, {{"Dinheiro", "150"}}); };
    return {
        // ---- sales orders
        {"OrderReversalAfterBilling", pedido_3x50, [](DesfazTest& t, Feito& f) { t.fatura_pedido(f); }, estorna, {}, estornado, {}},
        {"OrderReopeningAfterBilling", pedido_3x50, [](DesfazTest& t, Feito& f) { t.fatura_pedido(f); }, reabre, {}, plano_regravado, {}},
        {"OrderReversalAfterARenegotiation", pedido_3x50,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia("idvenda", f.pedido.idvenda);
         },
         estorna, texto_reparcelada(u("estornar o pedido 000001"), tres_novas(4)), {}, {}},
        {"OrderReopeningAfterARenegotiation", pedido_3x50,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia("idvenda", f.pedido.idvenda);
         },
         reabre, texto_reparcelada(u("reabrir o pedido 000001"), tres_novas(4)), {}, {}},
        {"OrderReversalAfterAnExchange", pedido_dinheiro,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.troca(f);
         },
         estorna, texto_troca(u("estornar o pedido 000001"), u("000001")), {}, {}},
        {"OrderReopeningAfterAnExchange", pedido_dinheiro,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.troca(f);
         },
         reabre, texto_troca(u("reabrir o pedido 000001"), u("000001")), {}, {}},
        // the exchange's "Excluir" keeps its stock movement and its money: the order still stands under them
        {"OrderReversalAfterAnExchangeWasDeleted", pedido_dinheiro,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.troca(f);
             trocas::exclui_troca(DM->Database, 1, f.idtroca);
         },
         estorna,
         texto_troca(u("estornar o pedido 000001"), u("000001 (excluída; seu movimento de estoque e seus valores continuam lançados)")),
         {}, {}},
        // ---- service orders
        {"ServiceOrderReversalAfterInvoicingOnStoreCredit", [](DesfazTest& t, Feito& f) { t.abre_ordem(f, 150); },
         [](DesfazTest& t, Feito& f) { t.fatura_ordem(f, {{"Dinheiro", 5000, 0}, {"Crediário", 5000, 30}, {"Crediário", 5000, 60}}); },
         [](DesfazTest&, Feito& f) { os::estorna_os(DM->Database, f.idordem, u("Aberta"), DesfazTest::sessao_os()); }, {},
         historico_os, {}},
        {"ServiceOrderReversalAfterARenegotiation", [](DesfazTest& t, Feito& f) { t.abre_ordem(f, 100); },
         [](DesfazTest& t, Feito& f) {
             t.fatura_ordem(f, {{"Prazo", 5000, 30}, {"Prazo", 5000, 60}});
             t.renegocia("idos", f.idordem);
         },
         [](DesfazTest&, Feito& f) { os::estorna_os(DM->Database, f.idordem, u("Aberta"), DesfazTest::sessao_os()); },
         texto_reparcelada(u("estornar a OS 000007"), tres_novas(3)), {}, {}},
        // the delete takes the order whole, as it stood before it was opened
        {"ServiceOrderDeleteAfterInvoicing", [](DesfazTest&, Feito&) {},
         [](DesfazTest& t, Feito& f) {
             t.abre_ordem(f, 100);
             t.fatura_ordem(f, {{"Dinheiro", 5000, 0}, {"Crediário", 5000, 30}});
         },
         [](DesfazTest&, Feito& f) { os::exclui_os(DM->Database, f.idordem, 1); }, {}, {}, {}},
        {"ServiceOrderDeleteAfterARenegotiation", [](DesfazTest&, Feito&) {},
         [](DesfazTest& t, Feito& f) {
             t.abre_ordem(f, 100);
             t.fatura_ordem(f, {{"Prazo", 5000, 30}, {"Prazo", 5000, 60}});
             t.renegocia("idos", f.idordem);
         },
         [](DesfazTest&, Feito& f) { os::exclui_os(DM->Database, f.idordem, 1); },
         texto_reparcelada(u("excluir a OS 000007"), tres_novas(3)), {}, {}},
        // ---- consignments
        {"ConsignmentBillingReversal", [](DesfazTest& t, Feito& f) { t.consignacao_vendida(f, "80"); },
         [](DesfazTest& t, Feito& f) { t.fatura_consignacao(f, {{"Dinheiro", "30"}, {"Crediário", "50"}}); },
         [](DesfazTest&, Feito& f) { consignacao::estorna_faturamento(DM->Database, f.consig.idconsig); }, {}, plano_consig, {}},
        {"ConsignmentBillingReversalAfterARenegotiation", [](DesfazTest& t, Feito& f) { t.consignacao_vendida(f, "80"); },
         [](DesfazTest& t, Feito& f) {
             t.fatura_consignacao(f, {{"Prazo", "40"}, {"Prazo", "40"}});
             t.renegocia("idconsig", f.consig.idconsig);
         },
         [](DesfazTest&, Feito& f) { consignacao::estorna_faturamento(DM->Database, f.consig.idconsig); },
         texto_reparcelada(u("estornar o faturamento da consignação 000001"), tres_novas(3)), {}, {}},
        // ---- store credit
        {"StoreCreditPaymentReversalInTheCashBook",
         [](DesfazTest& t, Feito& f) {
             t.salva_pedido(f, {{"P1", "2", "50"}}, {{"Crediário", "50"}, {"Crediário", "50"}});
             t.fatura_pedido(f);
         },
         [](DesfazTest& t, Feito& f) { t.paga_crediario(f); },
         [](DesfazTest&, Feito& f) { caixa::estorna(DM->Database, f.idiconta.toInt()); }, {}, {}, movimento_estornado},
        // ---- purchases
        {"PurchaseDeliveryReversal", [](DesfazTest& t, Feito& f) { t.salva_compra(f); },
         [](DesfazTest&, Feito& f) {
             const compras::Resultado r = compras::entrega(DM->Database, DesfazTest::sessao_compra(), f.idcompra, [](const QString&) { return true; });
             ASSERT_TRUE(r.ok()) << r.recusa.texto.toStdString();
         },
         [](DesfazTest&, Feito& f) {
             const compras::Resultado r = compras::estorna(DM->Database, DesfazTest::sessao_compra(), f.idcompra, [](const QString&) { return true; });
             if (!r.ok())
                 throw db::Error(r.recusa.texto);
         },
         {}, precos_anteriores, {}},
        // ---- refills: the delete takes the refill with what its billing wrote
        {"RefillDeleteAfterTermBilling", [](DesfazTest&, Feito&) {}, [](DesfazTest& t, Feito&) { t.recarga_faturada(); },
         [](DesfazTest&, Feito&) { recargas::exclui(DM->Database, 9); }, {}, {}, {}},
        {"RefillDeleteAfterARenegotiation", [](DesfazTest&, Feito&) {},
         [](DesfazTest& t, Feito&) {
             t.recarga_faturada();
             t.renegocia("idrecarga", 9);
         },
         [](DesfazTest&, Feito&) { recargas::exclui(DM->Database, 9); },
         texto_reparcelada(u("excluir a recarga 000009"), tres_novas(2)), {}, {}},
    };
}

TEST_P(DesfazTest, PutsBackWhatItsOperationMadeOrRefusesWritingNothing)
{
    const Caso& c = GetParam();
    Feito f;
    c.prepara(*this, f);
    DM->Transaction().commitRetaining();
    const auto antes = retrato(c.ignorar);
    c.opera(*this, f);
    DM->Transaction().commitRetaining();
    const auto feito = retrato(c.ignorar);
    ASSERT_FALSE(diferencas_conteudo(antes, feito).isEmpty()) << "the operation wrote nothing";

    QString recusa;
    try {
        c.desfaz(*this, f);
    } catch (const db::Error& e) {
        recusa = e.message();
    }
    DM->Transaction().commitRetaining();
    EXPECT_EQ(recusa, c.recusa);
    const auto depois = retrato(c.ignorar);
    QStringList diferencas = diferencas_conteudo(c.recusa.isEmpty() ? antes : feito, depois);
    if (c.por_desenho)
        diferencas.removeIf(c.por_desenho);
    EXPECT_EQ(diferencas, QStringList())
        << (c.recusa.isEmpty() ? "the undo left these" : "the refusal wrote these");
}

INSTANTIATE_TEST_SUITE_P(Desfazer, DesfazTest, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// The renegotiation keeps the documents each replaced row came from against every new row, and
// a new row renegotiated again hands them on: the order stays refused through both.
TEST_F(DesfazTest, ARenegotiationOfRenegotiatedRowsKeepsTheirDocuments)
{
    Feito pedido, ordem;
    salva_pedido(pedido, {{"P1", "2", "50"}}, {{"Prazo", "50"}, {"Prazo", "50"}});
    fatura_pedido(pedido);
    abre_ordem(ordem, 30);
    fatura_ordem(ordem, {{"Prazo", 3000, 30}});
    DM->Transaction().commitRetaining();
    // one plan of both documents' rows, then its first row renegotiated again with nothing else
    reparcela::Renegociacao r;
    for (const QVariantMap& c : db::le_linhas(DM->Database, u("select idcontarec, valor, datavencto from contasrec order by idcontarec"), {})) {
        r.substituidas.push_back(c.value(u("IDCONTAREC")).toInt());
        r.lidas[r.substituidas.back()] = {Decimal::de_double(c.value(u("VALOR")).toDouble()).centavos(), c.value(u("DATAVENCTO")).toDate()};
    }
    ASSERT_EQ(r.substituidas.size(), 3u);
    r.plano = reparcela::simula(money::Centavos(13000), 2, kHoje.addDays(30), 30);
    r.idcliente = u("000010");
    r.cliente = u("MARIA");
    r.empresa = 1;
    ASSERT_EQ(reparcela::confirma(DM->Database, r, kHoje), QString());
    const QStringList novas = textos("select idcontarec from contasrec order by idcontarec");
    ASSERT_EQ(novas, (QStringList{u("4"), u("5")}));
    EXPECT_EQ(textos("select idcontarec, idsubstituida, coalesce(idvenda, 0), coalesce(idos, 0) from contasrec_reparceladas"
                     " order by idcontarec, idsubstituida"),
              (QStringList{u("4|1|1|0"), u("4|2|1|0"), u("4|3|0|7"), u("5|1|1|0"), u("5|2|1|0"), u("5|3|0|7")}));

    reparcela::Renegociacao de_novo;
    de_novo.substituidas = {4};
    de_novo.lidas[4] = {money::Centavos(6500), kHoje.addDays(30)};
    de_novo.plano = reparcela::simula(money::Centavos(6500), 1, kHoje.addDays(90), 30);
    de_novo.idcliente = u("000010");
    de_novo.cliente = u("MARIA");
    de_novo.empresa = 1;
    ASSERT_EQ(reparcela::confirma(DM->Database, de_novo, kHoje), QString());
    EXPECT_EQ(textos("select idcontarec, coalesce(idvenda, 0), coalesce(idos, 0) from contasrec_reparceladas where idcontarec <> 5"
                     " order by idcontarec, idvenda"),
              (QStringList{u("6|0|7"), u("6|1|0")}))
        << "the row renegotiated again handed its documents on, its own records went with it";

    const QString contas = u("nº 5 (parcela 02/02, vencimento %1), nº 6 (parcela 01/01, vencimento %2)")
                               .arg(kHoje.addDays(60).toString(u("dd/MM/yyyy")), kHoje.addDays(90).toString(u("dd/MM/yyyy")));
    EXPECT_EQ(pedidos::recusa_desfazer(DM->Database, 1, pedido.pedido.idvenda, pedido.pedido.nvenda(), u("estornar o pedido 000001")),
              texto_reparcelada(u("estornar o pedido 000001"), contas));
    // one plan of both documents: each is named by every new row
    EXPECT_EQ(::recusa_reparcelada(DM->Database, OrigemFaturamento::OrdemServico, 7, u("estornar a OS 000007")),
              texto_reparcelada(u("estornar a OS 000007"), contas));
    // the order desk refuses the reopening before its question
    EXPECT_EQ(vendaslista::recusa_reabertura(DM->Database, pedido.pedido.idvenda, u("Faturado")),
              texto_reparcelada(u("reabrir o pedido 000001"), contas));
    // once the new rows are deleted in the list, the debt is gone with them and the order may go
    for (int id : {5, 6})
        ASSERT_EQ(exclui_contarec(DM->Database, id), QString());
    EXPECT_FALSE(pedidos::recusa_desfazer(DM->Database, 1, pedido.pedido.idvenda, pedido.pedido.nvenda(), u("estornar o pedido 000001")));
    EXPECT_FALSE(vendaslista::recusa_reabertura(DM->Database, pedido.pedido.idvenda, u("Faturado")));
}

} // namespace desfazer_t

namespace desfazer_t {

// An exchange being saved on another terminal holds the order: the reversal says so and writes
// nothing, and goes through once that terminal let it go.
TEST_F(DesfazTest, AReversalWaitsForNoExchangeBeingSavedElsewhere)
{
    Feito f;
    salva_pedido(f, {{"P1", "3", "50"}}, {{"Dinheiro", "150"}});
    fatura_pedido(f);
    DM->Transaction().commitRetaining();
    const auto antes = retrato({});
    auto outro = segundoTerminal();
    db::le_linhas(*outro, u("select idvenda from vendas where idvenda = :id with lock"), {{u("id"), f.pedido.idvenda}});
    try {
        pedidos::estorna_pedido(DM->Database, f.pedido);
        ADD_FAILURE() << "reversed under another terminal's lock";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u("O pedido 000001 está sendo alterado em outro terminal.\nNada foi estornado; tente novamente em instantes."));
    }
    DM->Transaction().commitRetaining();
    EXPECT_EQ(diferencas_conteudo(antes, retrato({})), QStringList());
    outro->transaction().rollbackRetaining();
    pedidos::estorna_pedido(DM->Database, f.pedido);
    EXPECT_EQ(textos("select status from vendas"), QStringList{u("Estornado")});
}

} // namespace desfazer_t
