// Every undo against the real database, from one table: the tables read before an operation and
// again after its undo hold the same rows, or the undo refuses with its text and writes nothing.
// Each case lays out what stands before (`prepara`), runs the operation and the later steps made
// from it (`opera`) and its undo (`desfaz`). A table or column left out of the comparison is
// named in the case with the reason.
//
// To add a case: a `Caso` in `casos()` below; the fixture's helpers bill an order, a service
// order and a consignment, renegotiate receivables and make an exchange.

#include "core/DM.h"
#include "finance/baixas/baixas.h"
#include "finance/boletos/boletos.h"
#include "finance/caixa/caixa.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/reparcelamentos.h"
#include "finance/crediario/crediario.h"
#include "finance/listas/listas_contas.h"
#include "finance/reparcela/reparcela.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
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
#include "tests/support/Parada.h"
#include "tests/support/QtText.h"

#include <QFile>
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
    pedidos::Pedido outro; // a second order of the case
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
        renegocia_onde(u(coluna) + u(" = :id"), {{u("id"), id}});
    }
    // The open receivables `condicao` selects renegotiated into `n` monthly ones of MARIA.
    void renegocia_onde(const QString& condicao, const QVariantHash& p = {}, int n = 3)
    {
        reparcela::Renegociacao r;
        money::Centavos total;
        for (const QVariantMap& c :
             db::le_linhas(DM->Database, u("select idcontarec, valor, datavencto from contasrec where situacao = 'a Receber' and ") + condicao
                                             + u(" order by idcontarec"),
                           p)) {
            const int idc = c.value(u("IDCONTAREC")).toInt();
            const money::Centavos v = Decimal::de_double(c.value(u("VALOR")).toDouble()).centavos();
            r.substituidas.push_back(idc);
            r.lidas[idc] = {v, c.value(u("DATAVENCTO")).toDate()};
            total += v;
        }
        ASSERT_FALSE(r.substituidas.empty()) << condicao.toStdString();
        r.plano = reparcela::simula(total, n, kHoje.addDays(30), 30);
        r.idcliente = u("000010");
        r.cliente = u("MARIA");
        r.grupo = u("1.01 - Vendas");
        r.idplanoconta = 12;
        r.empresa = 1;
        ASSERT_EQ(reparcela::confirma(DM->Database, r, kHoje), QString());
    }

    // The last renegotiation made.
    static int ultimo_reparcelamento()
    {
        return db::scalar(DM->Database, u("select max(idreparcelamento) from contasrec_reparc_novas")).toInt();
    }
    // The renegotiations as those made before they were copied: their records only.
    void sem_copias()
    {
        for (const char* t : {"contasrec_reparc_novas", "contasrec_reparc_copias", "contasrec_reparc_boletos"})
            db::execute(DM->Database, u("delete from ") + u(t));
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

    // ---- settlements

    // An open receivable (or payable) `id` of MARIA (of supplier 0003) of `valor`, due `atraso`
    // days before today, of sale (purchase) `doc` when given.
    void conta(baixas::Lado lado, int id, double valor, const QVariant& doc = QVariant(), int atraso = 0)
    {
        const QVariantHash p{{u("id"), id}, {u("v"), kHoje.addDays(-atraso)}, {u("valor"), valor}, {u("doc"), doc}};
        if (lado == baixas::Lado::Receber)
            sql("insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor, idcliente, cliente,"
                " grupo, idplanoconta, especie, empresa, anexos, idvenda, idcrediario, blt_conta) values (:id, 'Venda', '01/02',"
                " 'a Receber', '2027-02-01', :v, :valor, '000010', 'MARIA', '1.01 - Vendas', 12, 'Prazo', 1, 'Não', :doc, 0, 0)",
                p);
        else
            sql("insert into contaspag (idcontapag, nomeconta, parcela, situacao, datacad, datavencto, valor, forneorfunc, idforne,"
                " fornecedor, grupo, idplanoconta, especie, empresa, anexos, idcompra) values (:id, 'Compra', '01/01', 'a Pagar',"
                " '2027-02-01', :v, :valor, 'Fornecedor', '0003', 'ATACADO', '1.01 - Vendas', 12, 'Prazo', 1, 'Não', :doc)",
                p);
    }
    // A bank account (4) whose kind "Boleto" issues boletos.
    void conta_boleto() const
    {
        db::execute(DM->Database, u("insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)"));
        db::execute(DM->Database, u("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (101, 'ES', 1, 'Boleto',"
                                    " 'Boleto (a Prazo)', 4)"));
    }
    // Receivable `id` with a boleto of account 4, "Novo".
    void boleto(int id, double valor)
    {
        conta_boleto();
        conta(baixas::Lado::Receber, id, valor);
        sql("update contasrec set especie = 'Boleto', blt_conta = 4 where idcontarec = :id", {{u("id"), id}});
        sql("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2) values (:id, :id, 4, :id, 'Novo')",
            {{u("id"), id}});
    }
    static baixas::Sessao sessao_baixa(double juros = 0, double multa = 0)
    {
        return {1, u("ANA"), Decimal::de_double(juros), Decimal::de_double(multa)};
    }
    // Instalment `id` settled at `recebido` into the cash account, the rest posted as a balance; its id.
    static int baixa(baixas::Lado lado, int id, double recebido, double juros = 0, double multa = 0, db::Database& base = DM->Database)
    {
        baixas::BaixaSimples b;
        b.abre(*baixas::le_conta(base, lado, id), sessao_baixa(juros, multa), kHoje);
        b.idconta = 2;
        b.recebido = Decimal::de_double(recebido).centavos();
        b.atualiza_saldo();
        return baixas::confirma_baixa(base, b, kHoje.addDays(30), kAgora);
    }
    // Several settled together at `total`, the rest posted as "Saldo de Baixa Múltipla"; its id.
    static int baixa_multipla(baixas::Lado lado, const std::vector<int>& ids, double total, double juros = 0)
    {
        return baixa_multipla_com(lado, ids, total, juros, 0);
    }
    // Instalment `id` and receivable 500 settled together on `base` at 100,00, their balance saved.
    static void baixa_com_500(db::Database& base, int id)
    {
        baixas::BaixaMultipla m;
        m.abre(baixas::Lado::Receber, baixas::linhas_multi(base, baixas::Lado::Receber, {id, 500}), sessao_baixa(), kHoje);
        m.idconta = 2;
        m.digita_total(money::Centavos(10000));
        baixas::confirma_baixa_multipla(base, m, sessao_baixa(), kAgora);
        baixas::gera_saldo_multiplo(base, m, id, kHoje.addDays(30), kHoje);
    }
    // The same with interest and fine.
    static int baixa_multipla_com(baixas::Lado lado, const std::vector<int>& ids, double total, double juros, double multa)
    {
        baixas::BaixaMultipla b;
        b.abre(lado, baixas::linhas_multi(DM->Database, lado, ids), sessao_baixa(juros, multa), kHoje);
        b.idconta = 2;
        b.digita_total(Decimal::de_double(total).centavos());
        baixas::confirma_baixa_multipla(DM->Database, b, sessao_baixa(juros, multa), kAgora);
        return baixas::gera_saldo_multiplo(DM->Database, b, ids.front(), kHoje.addDays(30), kHoje).id;
    }
    // "Estornar" in "Mov. Contas" on the live movement of instalment `id`; a refusal is a db::Error.
    static void estorna_no_caixa(baixas::Lado lado, int id, db::Database& base = DM->Database)
    {
        const QVariant mov = db::scalar(base, u("select idiconta from icontas where %1 = :id and valor is not null")
                                                  .arg(lado == baixas::Lado::Receber ? u("idcontarec") : u("idcontapag")),
                                        {{u("id"), id}});
        ASSERT_TRUE(mov.isValid()) << id;
        if (const caixa::Recusa r = caixa::confere_estorno(base, mov.toInt()))
            throw db::Error(r.mensagem);
        caixa::estorna(base, mov.toInt());
    }
    // "Baixa / Estorno" in the list on settled instalment `id`; a refusal is a db::Error.
    static void estorna_na_lista(baixas::Lado lado, int id, db::Database& base = DM->Database)
    {
        const QString r = listas::estorna(base, lado, id, lado == baixas::Lado::Receber ? u("Recebida") : u("Paga"));
        if (!r.isEmpty())
            throw db::Error(r);
    }
    // Open receivables `ids` renegotiated into one instalment of their sum on `base`; an engine's
    // refusal is its db::Error, the renegotiation's own one too.
    static void reparcela_em(db::Database& base, const std::vector<int>& ids)
    {
        reparcela::Renegociacao r;
        money::Centavos total;
        for (int id : ids) {
            const QVariantMap c = db::le_linhas(base, u("select valor, datavencto from contasrec where idcontarec = :id"), {{u("id"), id}}).at(0);
            const money::Centavos v = Decimal::de_double(c.value(u("VALOR")).toDouble()).centavos();
            r.substituidas.push_back(id);
            r.lidas[id] = {v, c.value(u("DATAVENCTO")).toDate()};
            total += v;
        }
        r.plano = reparcela::simula(total, 1, kHoje.addDays(30), 30);
        r.idcliente = u("000010");
        r.cliente = u("MARIA");
        r.empresa = 1;
        if (const QString recusa = reparcela::confirma(base, r, kHoje); !recusa.isEmpty())
            throw db::Error(recusa);
    }
    // Another terminal, committed as it goes.
    std::unique_ptr<db::Database> outro() const { return segundoTerminal(); }
    // `desfaz` run on this terminal with `la` run by another terminal at its first write (its locks
    // taken and its checks made by then), or at its first statement starting with `em`; what the
    // other terminal was told, "feito" when it went through.
    QString com_outro_no_meio(const std::function<void()>& desfaz, const std::function<void(db::Database&)>& la, const QString& em = {})
    {
        auto b = outro();
        QString dito;
        bool feito = false;
        const auto escrita = [&em](const QString& sql) {
            if (!em.isEmpty())
                return sql.startsWith(em, Qt::CaseInsensitive);
            return sql.startsWith(u("update"), Qt::CaseInsensitive) || sql.startsWith(u("delete"), Qt::CaseInsensitive)
                   || sql.startsWith(u("insert"), Qt::CaseInsensitive);
        };
        const db::StatementHook antes = db::setStatementHook([&](db::Database& d, const QString& sql) {
            if (&d != &DM->Database || feito || !escrita(sql))
                return;
            feito = true;
            try {
                la(*b);
                b->transaction().commitRetaining();
                dito = u("feito");
            } catch (const db::Error& e) {
                b->transaction().rollbackRetaining();
                dito = e.message();
            }
        });
        try {
            desfaz();
        } catch (...) {
            db::setStatementHook(antes);
            throw;
        }
        db::setStatementHook(antes);
        EXPECT_TRUE(feito) << "the undo wrote nothing";
        return dito;
    }
    // The receivables of the document, by id.
    std::vector<int> contas_de(const char* coluna, const QVariant& id)
    {
        std::vector<int> r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, u("select idcontarec from contasrec where %1 = :id order by idcontarec").arg(u(coluna)),
                                                  {{u("id"), id}}))
            r.push_back(l.value(u("IDCONTAREC")).toInt());
        return r;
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

// The refusals' texts, as the user reads them: what was refused, where the debt is, and on a new
// line the renegotiation's undo (`conselho`).
QString texto_reparcelada(const QString& acao, const QString& contas, const QString& conselho)
{
    return u("Não é possível %1: suas contas a receber foram reparceladas e a dívida está agora nas contas do reparcelamento %2.\n")
               .arg(acao, contas)
           + conselho;
}
// The undo's question: the rows it deletes, those it puts back.
QString desfazer(const QString& saem, const QStringList& voltam)
{
    return u("Desfazer o reparcelamento? As contas do reparcelamento %1 serão excluídas e voltarão as contas que ele substituiu: %2.")
        .arg(saem, voltam.join(u(", ")));
}
// A row the undo puts back, as its question names it (MARIA's).
QString volta(int id, const char* documento, const char* parcela, const QDate& vencto, const char* valor)
{
    return u("nº %1 (%2, parcela %3, vencimento %4, R$ %5, cliente MARIA)")
        .arg(id)
        .arg(u(documento), u(parcela), vencto.toString(u("dd/MM/yyyy")), u(valor));
}
// "nº 4, nº 5, nº 6"
QString numeros(int primeira, int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << u("nº %1").arg(primeira + i);
    return r.join(u(", "));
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

// Every table's rows as conteudo_tabelas reads them, the kept totals by their sums.
QMap<QString, QStringList> retrato(const QStringList& ignorar) { return conteudo_somado(DM->Database, ignorar); }

// The cash book's reversal keeps the reversed movement in its place, marked and without value.
bool movimento_estornado(const QString& d)
{
    return d.startsWith(u("ICONTAS + ")) && d.contains(u("|DESCRICAO=[ESTORNO] ")) && d.contains(u("|VALOR=<null>"));
}

const baixas::Lado kRec = baixas::Lado::Receber, kPag = baixas::Lado::Pagar;

// The refusal of a settlement's reversal while its balance (`saldo`, 40,00) stands in the way.
QString texto_saldo(const char* motivo)
{
    return u("Não é possível estornar a baixa da conta 500: o saldo lançado nela, a conta 1 (parcela \"XX/XX\", R$ 40,00), %1 "
             "Nada foi estornado.")
        .arg(u(motivo));
}

// The screens' way through a refusal that offers a renegotiation's undo: each question answered
// "Sim" (and kept in `perguntas`), the renegotiation undone, the action run again.
void segue_conselho(const std::function<void()>& acao, QStringList* perguntas = nullptr)
{
    struct Respostas
    {
        ui::MessageHandler antes;
        ~Respostas() { ui::setMessageHandler(antes); }
    } r{ui::setMessageHandler([perguntas](const ui::Message& m) {
        if (perguntas)
            perguntas->append(m.text);
        return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    })};
    EXPECT_TRUE(reparcelamentos::com_desfazer(acao));
}

void estorna(DesfazTest&, Feito& f) { pedidos::estorna_pedido(DM->Database, f.pedido); }
void estorna_pelo_conselho(DesfazTest&, Feito& f)
{
    segue_conselho([&] { pedidos::estorna_pedido(DM->Database, f.pedido); });
}
void desfaz_ultimo(DesfazTest&, Feito&) { reparcelamentos::desfaz(DM->Database, {DesfazTest::ultimo_reparcelamento()}); }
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
    // what the undo of a renegotiation of each document's rows puts back
    const QStringList pedido_volta{volta(1, "pedido 000001", "01/03", kHoje.addMonths(1), "50,00"),
                                   volta(2, "pedido 000001", "02/03", kHoje.addMonths(2), "50,00"),
                                   volta(3, "pedido 000001", "03/03", kHoje.addMonths(3), "50,00")};
    const QString os_volta = desfazer(numeros(3, 3), {volta(1, "OS 000007", "01/02", kHoje.addDays(30), "50,00"),
                                                      volta(2, "OS 000007", "02/02", kHoje.addDays(60), "50,00")});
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
         estorna, texto_reparcelada(u("estornar o pedido 000001"), tres_novas(4), desfazer(numeros(4, 3), pedido_volta)), {}, {}},
        {"OrderReopeningAfterARenegotiation", pedido_3x50,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia("idvenda", f.pedido.idvenda);
         },
         reabre, texto_reparcelada(u("reabrir o pedido 000001"), tres_novas(4), desfazer(numeros(4, 3), pedido_volta)), {}, {}},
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
         texto_reparcelada(u("estornar a OS 000007"), tres_novas(3), os_volta), {}, {}},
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
         texto_reparcelada(u("excluir a OS 000007"), tres_novas(3), os_volta), {}, {}},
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
         texto_reparcelada(u("estornar o faturamento da consignação 000001"), tres_novas(3),
                           desfazer(numeros(3, 3), {volta(1, "consignação 000001", "01/02", kHoje.addDays(10), "40,00"),
                                                    volta(2, "consignação 000001", "02/02", kHoje.addDays(20), "40,00")})),
         {}, {}},
        // ---- store credit
        {"StoreCreditPaymentReversalInTheCashBook",
         [](DesfazTest& t, Feito& f) {
             t.salva_pedido(f, {{"P1", "2", "50"}}, {{"Crediário", "50"}, {"Crediário", "50"}});
             t.fatura_pedido(f);
         },
         [](DesfazTest& t, Feito& f) { t.paga_crediario(f); },
         [](DesfazTest&, Feito& f) { caixa::estorna(DM->Database, f.idiconta.toInt()); }, {}, {}, movimento_estornado},
        // ---- settlements: their balance, boleto and cash rows, from the cash book and from the lists
        {"SettlementWithBalanceReversedInTheCashBook", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kRec, 500, 60); }, [](DesfazTest&, Feito&) { DesfazTest::estorna_no_caixa(kRec, 500); },
         {}, {}, movimento_estornado},
        {"SettlementWithInterestAndBalanceReversedInTheList", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77, 10); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kRec, 500, 60, 1); },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_na_lista(kRec, 500); }, {}, {}, movimento_estornado},
        {"PayableSettlementWithBalanceReversedInTheCashBook", [](DesfazTest& t, Feito&) { t.conta(kPag, 500, 100, 31); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kPag, 500, 60); }, [](DesfazTest&, Feito&) { DesfazTest::estorna_no_caixa(kPag, 500); },
         {}, {}, movimento_estornado},
        {"PayableSettlementWithBalanceReversedInTheList", [](DesfazTest& t, Feito&) { t.conta(kPag, 500, 100, 31); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kPag, 500, 60); }, [](DesfazTest&, Feito&) { DesfazTest::estorna_na_lista(kPag, 500); },
         {}, {}, movimento_estornado},
        // the first reversal lowers the balance by its row's unpaid part, the last deletes it
        {"MultipleSettlementReversedOneInTheListOneInTheCashBook",
         [](DesfazTest& t, Feito&) {
             t.conta(kRec, 500, 50, 77);
             t.conta(kRec, 501, 50, 77);
         },
         [](DesfazTest&, Feito&) { DesfazTest::baixa_multipla(kRec, {500, 501}, 60); },
         [](DesfazTest&, Feito&) {
             DesfazTest::estorna_na_lista(kRec, 500);
             DesfazTest::estorna_no_caixa(kRec, 501);
         },
         {}, {}, movimento_estornado},
        {"MultipleSettlementOfTwoSalesWithInterestReversedInTheCashBook",
         [](DesfazTest& t, Feito&) {
             t.conta(kRec, 500, 50, 77, 10);
             t.conta(kRec, 501, 50, 78, 10);
         },
         [](DesfazTest&, Feito&) { DesfazTest::baixa_multipla(kRec, {500, 501}, 60, 1); },
         [](DesfazTest&, Feito&) {
             DesfazTest::estorna_no_caixa(kRec, 501);
             DesfazTest::estorna_no_caixa(kRec, 500);
         },
         {}, {}, movimento_estornado},
        {"PayableMultipleSettlementReversedInTheCashBook",
         [](DesfazTest& t, Feito&) {
             t.conta(kPag, 500, 50, 31);
             t.conta(kPag, 501, 50, 31);
         },
         [](DesfazTest&, Feito&) { DesfazTest::baixa_multipla(kPag, {500, 501}, 60); },
         [](DesfazTest&, Feito&) {
             DesfazTest::estorna_no_caixa(kPag, 500);
             DesfazTest::estorna_no_caixa(kPag, 501);
         },
         {}, {}, movimento_estornado},
        // the boleto goes back to "Novo" without its pay date, whichever reversal
        {"BoletoLiquidationReversedInTheCashBook", [](DesfazTest& t, Feito&) { t.boleto(500, 100); },
         [](DesfazTest&, Feito&) { boletos::liquida_manual(DM->Database, {500}, 2, kHoje, kAgora, {1, u("ANA")}); },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_no_caixa(kRec, 500); }, {}, {}, movimento_estornado},
        {"BoletoSettlementWithBalanceReversedInTheList", [](DesfazTest& t, Feito&) { t.boleto(500, 100); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kRec, 500, 70); },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_na_lista(kRec, 500); }, {}, {}, movimento_estornado},
        {"StoreCreditPartPaymentWithBalanceReversedInTheCashBook",
         [](DesfazTest& t, Feito& f) {
             t.salva_pedido(f, {{"P1", "2", "50"}}, {{"Crediário", "100"}});
             t.fatura_pedido(f);
         },
         [](DesfazTest& t, Feito& f) {
             crediario::Pagamento p;
             p.empresa = 1;
             p.idcontarec = t.contas_de("idvenda", f.pedido.idvenda).front();
             p.valor = money::Centavos(10000);
             p.jurosdesc = money::Centavos(-4000);
             p.aPagar = money::Centavos(6000);
             p.data = kHoje;
             p.idconta = 2;
             p.venctoSaldo = kHoje.addDays(30);
             p.login = u("ANA");
             crediario::paga_parcela(DM->Database, p, kHoje);
             f.idiconta = db::scalar(DM->Database, u("select max(idiconta) from icontas"));
         },
         [](DesfazTest&, Feito& f) { caixa::estorna(DM->Database, f.idiconta.toInt()); }, {}, {}, movimento_estornado},
        // the settlement's balance and cash rows carry the consignment: its billing's reversal takes them
        {"ConsignmentBillingReversalAfterASettlementWithBalanceAndABoletoLiquidation",
         [](DesfazTest& t, Feito& f) {
             t.conta_boleto();
             t.consignacao_vendida(f, "80");
         },
         [](DesfazTest& t, Feito& f) {
             t.fatura_consignacao(f, {{"Prazo", "50"}, {"Boleto", "30"}});
             const std::vector<int> ids = t.contas_de("idconsig", f.consig.idconsig);
             ASSERT_EQ(ids.size(), 2u);
             DesfazTest::baixa(kRec, ids[0], 30);
             boletos::liquida_manual(DM->Database, {ids[1]}, 2, kHoje, kAgora, {1, u("ANA")});
         },
         [](DesfazTest&, Feito& f) { consignacao::estorna_faturamento(DM->Database, f.consig.idconsig); }, {},
         // a boleto number once issued is not issued again
         plano_consig + QStringList{u("CONTAS.NOSSONUM")}, {}},
        // both instalments of the order settled together, the balance posted: it goes with the order
        {"OrderReversalAfterAMultipleSettlementWithBalance",
         [](DesfazTest& t, Feito& f) { t.salva_pedido(f, {{"P1", "3", "50"}}, {{"Prazo", "75"}, {"Prazo", "75"}}); },
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             DesfazTest::baixa_multipla(kRec, t.contas_de("idvenda", f.pedido.idvenda), 100);
         },
         estorna, {}, estornado, {}},
        // refused, naming the balance, while it was itself received, renegotiated or sent to the bank
        {"SettlementReversalInTheCashBookAfterItsBalanceWasReceived", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kRec, DesfazTest::baixa(kRec, 500, 60), 40); },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_no_caixa(kRec, 500); },
         texto_saldo("está \"Recebida\". Estorne antes a baixa do saldo."), {}, {}},
        {"SettlementReversalInTheListAfterItsBalanceWasRenegotiated", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest& t, Feito&) {
             DesfazTest::baixa(kRec, 500, 60);
             t.renegocia("idvenda", 77);
         },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_na_lista(kRec, 500); },
         u("Não é possível estornar a baixa da conta 500: o saldo lançado nela, a conta 1, foi reparcelado nas contas 2, 3, 4. Nada foi "
           "estornado.\n")
             + desfazer(numeros(2, 3), {volta(1, "Venda", "XX/XX", kHoje.addDays(30), "40,00")}),
         {}, {}},
        {"PayableSettlementReversalInTheListAfterItsBalanceWasPaid", [](DesfazTest& t, Feito&) { t.conta(kPag, 500, 100, 31); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kPag, DesfazTest::baixa(kPag, 500, 60), 40); },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_na_lista(kPag, 500); },
         texto_saldo("está \"Paga\". Estorne antes a baixa do saldo."), {}, {}},
        {"SettlementReversalInTheCashBookAfterItsBalanceWasSentToTheBank", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest& t, Feito&) {
             const int saldo = DesfazTest::baixa(kRec, 500, 60);
             t.sql("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, dataremessa)"
                   " values (1, :id, 2, 1, 'Remessa', '2027-03-10')",
                   {{u("id"), saldo}});
         },
         [](DesfazTest&, Feito&) { DesfazTest::estorna_no_caixa(kRec, 500); },
         texto_saldo("foi enviado ao banco em remessa de boleto. Volte antes o boleto do saldo ao status \"Novo\"."), {}, {}},
        // another terminal settling or renegotiating the balance, or settling an instalment of the
        // order, between the reversal's checks and its writes meets the lock; the reversal goes
        // through whole
        {"SettlementReversalInTheListWhileAnotherTerminalSettlesItsBalance", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kRec, 500, 60); },
         [](DesfazTest& t, Feito&) {
             EXPECT_EQ(t.com_outro_no_meio([] { DesfazTest::estorna_na_lista(kRec, 500); },
                                           [](db::Database& b) { DesfazTest::baixa(kRec, 1, 40, 0, 0, b); }),
                       u("A conta 1 está sendo baixada ou alterada em outro terminal.\nNada foi baixado; tente novamente em instantes."));
         },
         {}, {}, movimento_estornado},
        {"SettlementReversalInTheListWhileAnotherTerminalRenegotiatesItsBalance", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kRec, 500, 60); },
         [](DesfazTest& t, Feito&) {
             EXPECT_EQ(t.com_outro_no_meio([] { DesfazTest::estorna_na_lista(kRec, 500); },
                                           [](db::Database& b) { DesfazTest::reparcela_em(b, {1}); }),
                       u("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e tente novamente."));
         },
         {}, {}, movimento_estornado},
        // paused where the balance is taken back, after the cash book's second look at it
        {"PayableSettlementReversalInTheCashBookWhileAnotherTerminalPaysItsBalance", [](DesfazTest& t, Feito&) { t.conta(kPag, 500, 100, 31); },
         [](DesfazTest&, Feito&) { DesfazTest::baixa(kPag, 500, 60); },
         [](DesfazTest& t, Feito&) {
             EXPECT_EQ(t.com_outro_no_meio([] { DesfazTest::estorna_no_caixa(kPag, 500); },
                                           [](db::Database& b) { DesfazTest::baixa(kPag, 1, 40, 0, 0, b); }, u("update contaspag set idcontapag_saldo")),
                       u("A conta 1 está sendo baixada ou alterada em outro terminal.\nNada foi baixado; tente novamente em instantes."));
         },
         {}, {}, movimento_estornado},
        {"OrderReversalWhileAnotherTerminalSettlesAnInstalmentWithAnotherReceivable",
         [](DesfazTest& t, Feito& f) {
             t.salva_pedido(f, {{"P1", "3", "50"}}, {{"Prazo", "75"}, {"Prazo", "75"}});
             t.conta(kRec, 500, 50);
         },
         [](DesfazTest& t, Feito& f) { t.fatura_pedido(f); },
         [](DesfazTest& t, Feito& f) {
             const int parcela = t.contas_de("idvenda", f.pedido.idvenda).front();
             EXPECT_EQ(t.com_outro_no_meio([&] { estorna(t, f); }, [&](db::Database& b) { DesfazTest::baixa_com_500(b, parcela); }),
                       u("A conta %1 está sendo baixada ou alterada em outro terminal.\nNada foi baixado; tente novamente em instantes.")
                           .arg(parcela));
         },
         {}, estornado, {}},
        {"ServiceOrderReversalWhileAnotherTerminalSettlesAnInstalmentWithAnotherReceivable",
         [](DesfazTest& t, Feito& f) {
             t.abre_ordem(f, 100);
             t.conta(kRec, 500, 50);
         },
         [](DesfazTest& t, Feito& f) { t.fatura_ordem(f, {{"Prazo", 5000, 30}, {"Prazo", 5000, 60}}); },
         [](DesfazTest& t, Feito& f) {
             const int parcela = t.contas_de("idos", f.idordem).front();
             EXPECT_EQ(t.com_outro_no_meio([&] { os::estorna_os(DM->Database, f.idordem, u("Aberta"), DesfazTest::sessao_os()); },
                                           [&](db::Database& b) { DesfazTest::baixa_com_500(b, parcela); }),
                       u("A conta %1 está sendo baixada ou alterada em outro terminal.\nNada foi baixado; tente novamente em instantes.")
                           .arg(parcela));
         },
         {}, historico_os, {}},
        // ---- renegotiations undone: by the refusal's question, the rows each replaced put back as
        // they were; what the renegotiation replaced of another document stands as before
        {"OrderReversalThroughTheUndoOfARenegotiationWithAnotherOrder",
         [](DesfazTest& t, Feito& f) {
             t.salva_pedido(f, {{"P2", "1", "100"}}, {{"Prazo", "100"}});
             t.fatura_pedido(f);
             f.outro = f.pedido;
             t.salva_pedido(f, {{"P1", "3", "50"}}, {{"Prazo", "150"}});
         },
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia_onde(u("idvenda is not null"), {}, 2);
         },
         estorna_pelo_conselho, {}, estornado, {}},
        {"SettlementReversalThroughTheUndoOfARenegotiationWithAnotherReceivable",
         [](DesfazTest& t, Feito&) {
             t.conta(kRec, 500, 100, 77);
             t.conta(kRec, 501, 200, 78);
         },
         [](DesfazTest& t, Feito&) {
             DesfazTest::baixa(kRec, 500, 60);
             t.renegocia_onde(u("idcontarec <> 500"), {}, 2);
         },
         [](DesfazTest&, Feito&) { segue_conselho([] { DesfazTest::estorna_na_lista(kRec, 500); }); }, {}, {}, movimento_estornado},
        // every column, its own id, its boleto row with its number, each document column
        {"RenegotiationUndonePutsBackEachRowAsItWas",
         [](DesfazTest& t, Feito&) {
             t.boleto(500, 100);
             t.conta(kRec, 501, 50, 77);
             t.sql("update contasrec set idos = 7, idconsig = 8, idrecarga = 9, descricao = 'anotação', ndoc = '123/01', tipodoc = 'Duplicata',"
                   " centrocusto = 'LOJA', formapagto = 'Prazo', ch_numero = '55', datacad = '2027-01-15' where idcontarec = 501");
             t.sql("update contasrec_boletos set nossonumcompleto = '0000500-1', historico = 'emitido', moradiaria = 0.033,"
                   " demonstrativo = 'texto do boleto' where idcontarec = 500");
         },
         [](DesfazTest& t, Feito&) { t.renegocia_onde(u("idcontarec in (500, 501)")); }, desfaz_ultimo, {}, {}, {}},
        {"RenegotiationOfTwoClientsRowsUndone",
         [](DesfazTest& t, Feito&) {
             t.conta(kRec, 500, 100, 77);
             t.conta(kRec, 501, 30);
             t.sql("update contasrec set idcliente = '000020', cliente = 'JOSE', idplanoconta = null, grupo = null where idcontarec = 501");
         },
         [](DesfazTest& t, Feito&) { t.renegocia_onde(u("idcontarec in (500, 501)")); }, desfaz_ultimo, {}, {}, {}},
        // a debt renegotiated again: the later undo first, then the earlier, then the reversal
        {"SettlementReversalAfterItsBalanceWasRenegotiatedTwice", [](DesfazTest& t, Feito&) { t.conta(kRec, 500, 100, 77); },
         [](DesfazTest& t, Feito&) {
             const int saldo = DesfazTest::baixa(kRec, 500, 60);
             t.renegocia_onde(u("idcontarec = :id"), {{u("id"), saldo}}, 2);
             t.renegocia_onde(u("nomeconta = 'Reparcelamento'"), {}, 1);
         },
         [](DesfazTest&, Feito&) { segue_conselho([] { DesfazTest::estorna_na_lista(kRec, 500); }); }, {}, {}, movimento_estornado},
        {"OrderReversalAfterItsDebtWasRenegotiatedTwice", pedido_3x50,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia("idvenda", f.pedido.idvenda);
             t.renegocia_onde(u("nomeconta = 'Reparcelamento'"), {}, 2);
         },
         estorna_pelo_conselho, {}, estornado, {}},
        // a row of the renegotiation deleted by hand: the undo still puts back all it replaced
        {"OrderReversalThroughTheUndoAfterARowOfTheRenegotiationWasDeleted", pedido_3x50,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia("idvenda", f.pedido.idvenda);
             ASSERT_EQ(exclui_contarec(DM->Database, 5), QString());
         },
         estorna_pelo_conselho, {}, estornado, {}},
        // made before the renegotiations were copied: no undo, no advice to delete; the debts named
        {"OrderReversalAfterARenegotiationThatKeptNoCopy", pedido_3x50,
         [](DesfazTest& t, Feito& f) {
             t.fatura_pedido(f);
             t.renegocia("idvenda", f.pedido.idvenda);
             t.sem_copias();
         },
         estorna,
         texto_reparcelada(u("estornar o pedido 000001"), tres_novas(4),
                           u("O reparcelamento foi feito sem guardar as contas que substituiu e não pode ser desfeito. Suas contas levam a "
                             "dívida das contas nº 1 (pedido 000001), nº 2 (pedido 000001), nº 3 (pedido 000001); excluí-las apaga essa "
                             "dívida.")),
         {}, {}},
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
         texto_reparcelada(u("excluir a recarga 000009"), tres_novas(2),
                           desfazer(numeros(2, 3), {volta(1, "recarga 000009", "01/01", kHoje.addDays(30), "90,00")})),
         {}, {}},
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
// a new row renegotiated again hands them on, keeping its own: the order stays refused through
// both, offering the undo of the later one first.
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
                     " order by idcontarec, idvenda, idos"),
              (QStringList{u("4|0|7"), u("4|1|0"), u("4|1|0"), u("6|0|7"), u("6|1|0")}))
        << "the row renegotiated again handed its documents on and kept its own records";

    const QString contas = u("nº 5 (parcela 02/02, vencimento %1), nº 6 (parcela 01/01, vencimento %2)")
                               .arg(kHoje.addDays(60).toString(u("dd/MM/yyyy")), kHoje.addDays(90).toString(u("dd/MM/yyyy")));
    // the later renegotiation goes first: row 4 comes back
    const QString conselho = desfazer(u("nº 6"), {u("nº 4 (Reparcelamento, parcela 01/02, vencimento %1, R$ 65,00, cliente MARIA)")
                                                       .arg(kHoje.addDays(30).toString(u("dd/MM/yyyy")))});
    const auto texto = [](const std::optional<reparcelamentos::Recusa>& r) { return r ? r->message() : QString(); };
    EXPECT_EQ(texto(pedidos::recusa_desfazer(DM->Database, 1, pedido.pedido.idvenda, pedido.pedido.nvenda(), u("estornar o pedido 000001"))),
              texto_reparcelada(u("estornar o pedido 000001"), contas, conselho));
    // one plan of both documents: each is named by every new row
    EXPECT_EQ(texto(::recusa_reparcelada(DM->Database, OrigemFaturamento::OrdemServico, 7, u("estornar a OS 000007"))),
              texto_reparcelada(u("estornar a OS 000007"), contas, conselho));
    // the order desk refuses the reopening before its question
    EXPECT_EQ(texto(vendaslista::recusa_reabertura(DM->Database, pedido.pedido.idvenda, u("Faturado"))),
              texto_reparcelada(u("reabrir o pedido 000001"), contas, conselho));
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

namespace desfazer_t {

// ---- a multiple settlement's balance as its rows are reversed: what stays is what the rows still
// settled alone left unpaid, interest and fine included, and the last reversal takes it whole

// The value of instalment `id` ("" when gone).
QString valor_de(baixas::Lado lado, int id)
{
    const QVariant v = db::scalar(DM->Database, lado == kRec ? u("select valor from contasrec where idcontarec = :id")
                                                             : u("select valor from contaspag where idcontapag = :id"),
                                  {{u("id"), id}});
    return v.isValid() ? Decimal::de_double(v.toDouble()).centavos().texto() : QString();
}
// The money booked and still counting in the cash book, and what is still open, of receivables.
QString no_caixa() { return Decimal::de_double(db::scalar(DM->Database, u("select coalesce(sum(valor), 0) from icontas")).toDouble()).centavos().texto(); }
QString em_aberto()
{
    return Decimal::de_double(db::scalar(DM->Database, u("select coalesce(sum(valor), 0) from contasrec where situacao = 'a Receber'")).toDouble())
        .centavos()
        .texto();
}

struct Fonte
{
    int id;
    double valor;
    int atraso; // days overdue
};
struct CasoSaldo
{
    const char* nome;
    baixas::Lado lado;
    std::vector<Fonte> fontes;
    double juros, multa, recebido;
    // the balance posted, then after each row reversed in the rows' order ("" once gone)
    std::vector<const char*> saldos;
};

TEST_F(DesfazTest, AMultipleSettlementsBalanceLosesEachReversedRowsShare)
{
    const CasoSaldo casos[] = {
        // 112,00 and 122,00 due, 56,00 and 61,00 received: the second alone leaves 61,00
        {"OverdueRowsWithInterestAndFineLateByDifferentDays", kRec, {{500, 100, 10}, {501, 100, 20}}, 1, 2, 117, {"117,00", "61,00", ""}},
        // nothing received: the balance is shared by the rows' values
        {"NothingReceived", kRec, {{500, 100, 10}, {501, 50, 20}}, 1, 2, 0, {"173,00", "57,67", ""}},
        // each share rounded to the cent, the last taking what is left
        {"ThreeRowsWhoseSharesRound", kRec, {{500, 33.33, 0}, {501, 33.33, 0}, {502, 33.34, 0}}, 0, 0, 90, {"10,00", "6,67", "3,33", ""}},
        {"Payables", kPag, {{500, 80, 0}, {501, 20, 0}}, 0, 0, 50, {"50,00", "10,00", ""}},
    };
    for (const CasoSaldo& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<int> ids;
        for (const Fonte& f : c.fontes) {
            conta(c.lado, f.id, f.valor, QVariant(), f.atraso);
            ids.push_back(f.id);
        }
        DM->Transaction().commitRetaining();
        const auto antes = retrato({});
        const int saldo = baixa_multipla_com(c.lado, ids, c.recebido, c.juros, c.multa);
        DM->Transaction().commitRetaining();
        ASSERT_EQ(valor_de(c.lado, saldo), u(c.saldos.front()));
        for (size_t i = 0; i < ids.size(); ++i) {
            // the list and the cash book take the same share
            if (i % 2 == 0)
                estorna_na_lista(c.lado, ids[i]);
            else
                estorna_no_caixa(c.lado, ids[i]);
            DM->Transaction().commitRetaining();
            EXPECT_EQ(valor_de(c.lado, saldo), u(c.saldos[i + 1])) << "after reversing " << ids[i];
        }
        QStringList diferencas = diferencas_conteudo(antes, retrato({}));
        diferencas.removeIf(movimento_estornado);
        EXPECT_EQ(diferencas, QStringList());
        for (const char* t : {"delete from icontas", "delete from contasrec", "delete from contaspag"})
            sql(t);
        DM->Transaction().commitRetaining();
    }
}

// The first row reversed and settled again on its own: its interest and fine are paid once, by
// the second settlement, and the balance holds only what the other row still owes.
TEST_F(DesfazTest, ARowReversedAndSettledAgainPaysItsInterestAndFineOnce)
{
    conta(kRec, 500, 100, QVariant(), 10);
    conta(kRec, 501, 100, QVariant(), 20);
    DM->Transaction().commitRetaining();
    const auto antes = retrato({});
    // 112,00 and 122,00 due, half received
    const int saldo = baixa_multipla_com(kRec, {500, 501}, 117, 1, 2);
    estorna_na_lista(kRec, 500);
    EXPECT_EQ(baixa(kRec, 500, 112, 1, 2), 0);
    DM->Transaction().commitRetaining();
    EXPECT_EQ(valor_de(kRec, saldo), u("61,00"));
    // 234,00 owed with interest and fine: 173,00 in, 61,00 open
    EXPECT_EQ(no_caixa(), u("173,00"));
    EXPECT_EQ(em_aberto(), u("61,00"));

    estorna_no_caixa(kRec, 501);
    estorna_no_caixa(kRec, 500);
    DM->Transaction().commitRetaining();
    QStringList diferencas = diferencas_conteudo(antes, retrato({}));
    diferencas.removeIf(movimento_estornado);
    EXPECT_EQ(diferencas, QStringList());
}

// A balance as the settlements stored it before the shares were taken this way (written here by
// hand): the reversal reads the same columns, so it too keeps only the other row's share.
TEST_F(DesfazTest, ABalancePostedBeforeLosesTheReversedRowsShareToo)
{
    conta(kRec, 500, 100, QVariant(), 10);
    conta(kRec, 501, 100, QVariant(), 20);
    DM->Transaction().commitRetaining();
    const auto antes = retrato({});
    sql("insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor, idcliente, cliente, grupo,"
        " idplanoconta, especie, empresa, anexos, idcrediario) values (900, 'Saldo de Baixa Múltipla', 'XX/XX', 'a Receber',"
        " '2027-03-10', '2027-04-09', 117, '000010', 'MARIA', '1.01 - Vendas', 12, 'Prazo', 1, 'Não', 0)");
    sql("update contasrec set situacao = 'Recebida', valordescjur = 0, datapag = '2027-03-10', idcontarec_saldo = 900,"
        " valorpag = case idcontarec when 500 then 56 else 61 end where idcontarec in (500, 501)");
    sql("insert into icontas (idiconta, idconta, data, descricao, valor, idcontarec, idplanoconta, grupo, cliforne, formapagto, usuario,"
        " associada) select 700 + idcontarec - 500, 2, datapag, nomeconta, valorpag, idcontarec, idplanoconta, grupo, cliente,"
        " especie, 'ANA', 1 from contasrec where idcontarec in (500, 501)");
    DM->Transaction().commitRetaining();
    estorna_na_lista(kRec, 500);
    DM->Transaction().commitRetaining();
    EXPECT_EQ(valor_de(kRec, 900), u("61,00"));
    estorna_na_lista(kRec, 501);
    DM->Transaction().commitRetaining();
    QStringList diferencas = diferencas_conteudo(antes, retrato({}));
    diferencas.removeIf(movimento_estornado);
    EXPECT_EQ(diferencas, QStringList());
}

} // namespace desfazer_t

namespace desfazer_t {

// ---- another terminal between a multiple settlement and its balance's save: the balance holds
// only the part of the rows this settlement still holds, the clerk is told which rows went and
// why, and nothing is owed twice

// Receivables 500 and 501 of 50,00 settled together at 60,00, committed, the 40,00 balance not yet
// saved.
baixas::BaixaMultipla duas_baixadas_sem_saldo(DesfazTest& t)
{
    t.conta(kRec, 500, 50);
    t.conta(kRec, 501, 50);
    DM->Transaction().commitRetaining();
    baixas::BaixaMultipla m;
    m.abre(kRec, baixas::linhas_multi(DM->Database, kRec, {500, 501}), DesfazTest::sessao_baixa(), kHoje);
    m.idconta = 2;
    m.digita_total(money::Centavos(6000));
    baixas::confirma_baixa_multipla(DM->Database, m, DesfazTest::sessao_baixa(), kAgora);
    DM->Transaction().commitRetaining();
    return m;
}

struct Entretanto
{
    const char* nome;
    std::function<void(db::Database&)> la; // the other terminal, committed after
    const char* saldo;                     // "" when none is posted
    const char* aviso;
};

TEST_F(DesfazTest, ABalanceSavedAfterAnotherTerminalReversedItsRowsHoldsOnlyTheRowsStillSettled)
{
    const Entretanto casos[] = {
        {"OneReversed", [](db::Database& b) { estorna_na_lista(kRec, 500, b); }, "20,00",
         "Depois desta baixa, em outro terminal, a conta 500 foi estornada.\nO saldo lançado, R$ 20,00, é só o da conta que continua "
         "baixada: 501."},
        {"BothReversed",
         [](db::Database& b) {
             estorna_no_caixa(kRec, 500, b);
             estorna_no_caixa(kRec, 501, b);
         },
         "",
         "Depois desta baixa, em outro terminal, a conta 500 foi estornada; a conta 501 foi estornada.\nNenhuma conta continua baixada "
         "por esta baixa: o saldo de R$ 40,00 não foi lançado."},
        // the row the balance would copy its party from is gone: the other gives it
        {"OneReversedAndRenegotiated",
         [](db::Database& b) {
             estorna_na_lista(kRec, 500, b);
             reparcela_em(b, {500});
         },
         "20,00",
         "Depois desta baixa, em outro terminal, a conta 500 foi estornada e reparcelada na conta 1.\nO saldo lançado, R$ 20,00, é só o "
         "da conta que continua baixada: 501."},
        {"OneReversedAndSettledAgain",
         [](db::Database& b) {
             estorna_na_lista(kRec, 500, b);
             baixa(kRec, 500, 50, 0, 0, b);
         },
         "20,00",
         "Depois desta baixa, em outro terminal, a conta 500 foi estornada e baixada de novo.\nO saldo lançado, R$ 20,00, é só o da "
         "conta que continua baixada: 501."},
    };
    for (const Entretanto& c : casos) {
        SCOPED_TRACE(c.nome);
        baixas::BaixaMultipla m = duas_baixadas_sem_saldo(*this);
        {
            auto b = outro();
            c.la(*b);
            b->transaction().commitRetaining();
        }
        const baixas::SaldoLancado r = baixas::gera_saldo_multiplo(DM->Database, m, 500, kHoje.addDays(30), kHoje);
        DM->Transaction().commitRetaining();
        EXPECT_EQ(r.aviso, u(c.aviso));
        EXPECT_EQ(valor_de(kRec, r.id), u(c.saldo));
        EXPECT_EQ(r.id != 0, *c.saldo != 0);
        // 100,00 owed: what came in and still counts, and what is open, add up to it
        EXPECT_EQ((Decimal::le(no_caixa())->centavos() + Decimal::le(em_aberto())->centavos()).texto(), u("100,00"));
        if (r.id) {
            EXPECT_EQ(textos("select idcontarec from contasrec where idcontarec_saldo is not null"), QStringList{u("501")});
            EXPECT_EQ(db::scalar(DM->Database, u("select cliente from contasrec where idcontarec = :id"), {{u("id"), r.id}}).toString(), u("MARIA"));
            // and the last reversal takes it whole
            estorna_na_lista(kRec, 501);
            DM->Transaction().commitRetaining();
            EXPECT_EQ(valor_de(kRec, r.id), QString());
            EXPECT_EQ((Decimal::le(no_caixa())->centavos() + Decimal::le(em_aberto())->centavos()).texto(), u("100,00"));
        }
        for (const char* t : {"delete from icontas", "delete from contasrec_reparceladas", "delete from contasrec"})
            sql(t);
        // the renegotiation's new row and the balance numbered alike in each case
        textos("select gen_id(gen_contasrec_id, -gen_id(gen_contasrec_id, 0)) from rdb$database");
        DM->Transaction().commitRetaining();
    }
}

// A row being reversed on another terminal holds the balance's save: it says so and writes
// nothing, and posts the whole balance once that terminal let the row go.
TEST_F(DesfazTest, ABalanceWaitsForNoRowBeingReversedElsewhere)
{
    baixas::BaixaMultipla m = duas_baixadas_sem_saldo(*this);
    const auto antes = retrato({});
    auto b = outro();
    db::le_linhas(*b, u("select idcontarec from contasrec where idcontarec = 501 with lock"), {});
    try {
        baixas::gera_saldo_multiplo(DM->Database, m, 500, kHoje.addDays(30), kHoje);
        ADD_FAILURE() << "posted under another terminal's lock";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_EQ(e.message(), u("A conta 501 está sendo estornada ou alterada em outro terminal.\nO saldo não foi lançado; tente novamente em instantes."));
    }
    DM->Transaction().commitRetaining();
    EXPECT_EQ(diferencas_conteudo(antes, retrato({})), QStringList());
    b->transaction().rollbackRetaining();
    const baixas::SaldoLancado r = baixas::gera_saldo_multiplo(DM->Database, m, 500, kHoje.addDays(30), kHoje);
    EXPECT_EQ(r.aviso, QString());
    EXPECT_EQ(valor_de(kRec, r.id), u("40,00"));
}

} // namespace desfazer_t

namespace desfazer_t {

// The undo's question names the rows it deletes and each row it puts back with its document and
// client, says when rows of the renegotiation were deleted by hand, and "Não" writes nothing.
TEST_F(DesfazTest, TheUndosQuestionNamesWhatGoesAndWhatComesBack)
{
    Feito a, b;
    salva_pedido(b, {{"P2", "1", "100"}}, {{"Prazo", "100"}});
    fatura_pedido(b);
    salva_pedido(a, {{"P1", "3", "50"}}, {{"Prazo", "150"}});
    fatura_pedido(a);
    sql("update contasrec set idcliente = '000020', cliente = 'JOSE' where idcontarec = 1");
    renegocia_onde(u("idvenda is not null"), {}, 3);
    ASSERT_EQ(exclui_contarec(DM->Database, 4), QString());
    DM->Transaction().commitRetaining();
    const auto antes = retrato({});

    const QString pergunta =
        texto_reparcelada(u("estornar o pedido 000002"),
                          u("nº 3 (parcela 01/03, vencimento %1), nº 5 (parcela 03/03, vencimento %2)")
                              .arg(kHoje.addDays(30).toString(u("dd/MM/yyyy")), kHoje.addDays(90).toString(u("dd/MM/yyyy"))),
                          desfazer(u("nº 3, nº 5"), {u("nº 1 (pedido 000001, parcela 01/01, vencimento %1, R$ 100,00, cliente JOSE)")
                                                          .arg(kHoje.addMonths(1).toString(u("dd/MM/yyyy"))),
                                                      volta(2, "pedido 000002", "01/01", kHoje.addMonths(1), "150,00")})
                              + u("\nAs contas nº 4 do reparcelamento já foram excluídas; as que ele substituiu voltarão mesmo assim."));
    QStringList perguntas;
    const auto naoResponde = ui::setMessageHandler([&](const ui::Message& m) {
        perguntas << m.text;
        EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
        return ui::Answer::No;
    });
    EXPECT_FALSE(reparcelamentos::com_desfazer([&] { pedidos::estorna_pedido(DM->Database, a.pedido); }));
    ui::setMessageHandler(naoResponde);
    EXPECT_EQ(perguntas, QStringList{pergunta});
    DM->Transaction().commitRetaining();
    EXPECT_EQ(diferencas_conteudo(antes, retrato({})), QStringList()) << "answered \"Não\"";

    perguntas.clear();
    segue_conselho([&] { pedidos::estorna_pedido(DM->Database, a.pedido); }, &perguntas);
    EXPECT_EQ(perguntas, QStringList{pergunta});
    EXPECT_EQ(textos("select idcontarec, idvenda, cliente, valor from contasrec order by idcontarec"), QStringList{u("1|1|JOSE|100")})
        << "the other order's debt stands, back with its client";
}

// A received row of the renegotiation stops its undo: the refusal says to reverse it first and
// offers nothing, the undo asked directly is refused writing nothing; once reversed, it goes.
TEST_F(DesfazTest, AReceivedRowOfTheRenegotiationWaitsForItsReversal)
{
    Feito f;
    salva_pedido(f, {{"P1", "3", "50"}}, {{"Prazo", "50"}, {"Prazo", "50"}, {"Prazo", "50"}});
    fatura_pedido(f);
    renegocia("idvenda", f.pedido.idvenda);
    baixa(kRec, 5, 50);
    DM->Transaction().commitRetaining();
    const auto antes = retrato({});
    try {
        pedidos::estorna_pedido(DM->Database, f.pedido);
        ADD_FAILURE() << "reversed under its renegotiation";
    } catch (const reparcelamentos::Recusa& r) {
        EXPECT_TRUE(r.desfazer().empty());
        EXPECT_EQ(r.message(), texto_reparcelada(u("estornar o pedido 000001"), u("nº 4 (parcela 01/03, vencimento %1), nº 5 (parcela 02/03, vencimento %2), nº 6 (parcela 03/03, vencimento %3)")
                                                                                  .arg(kHoje.addDays(30).toString(u("dd/MM/yyyy")),
                                                                                       kHoje.addDays(60).toString(u("dd/MM/yyyy")),
                                                                                       kHoje.addDays(90).toString(u("dd/MM/yyyy"))),
                                                 u("Para desfazer o reparcelamento, estorne antes as contas dele já recebidas ou canceladas: "
                                                   "nº 5 (\"Recebida\"); depois tente novamente.")));
    }
    try {
        reparcelamentos::desfaz(DM->Database, {ultimo_reparcelamento()});
        ADD_FAILURE() << "undone with a row received";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u("Não é possível desfazer o reparcelamento: suas contas nº 5 (\"Recebida\") já foram recebidas ou "
                                 "canceladas. Estorne-as antes. Nada foi desfeito."));
    }
    DM->Transaction().commitRetaining();
    EXPECT_EQ(diferencas_conteudo(antes, retrato({})), QStringList());

    estorna_na_lista(kRec, 5);
    QStringList perguntas;
    segue_conselho([&] { pedidos::estorna_pedido(DM->Database, f.pedido); }, &perguntas);
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_EQ(textos("select status from vendas"), QStringList{u("Estornado")});
    EXPECT_EQ(textos("select count(*) from contasrec"), QStringList{u("0")});
}

// "Excluir" of a renegotiation's row keeps its question and names the debts that go with it: the
// documents' rows it replaced, and the rows it kept (the kept-rows mode) that its delete takes.
TEST_F(DesfazTest, TheDeleteOfARenegotiationsRowNamesTheDebtsThatGoWithIt)
{
    Feito a, b;
    salva_pedido(b, {{"P2", "1", "100"}}, {{"Prazo", "100"}});
    fatura_pedido(b);
    salva_pedido(a, {{"P1", "3", "50"}}, {{"Prazo", "150"}});
    fatura_pedido(a);
    renegocia_onde(u("idvenda is not null"), {}, 2);
    EXPECT_EQ(reparcelamentos::divida_na_exclusao(DM->Database, 3),
              u("\n\nEsta conta é de um reparcelamento e leva a dívida das contas nº 1 (pedido 000001), nº 2 (pedido 000002); excluí-la "
                "apaga essa dívida."));
    EXPECT_EQ(reparcelamentos::divida_na_exclusao(DM->Database, 1), QString()) << "gone";
    conta(kRec, 500, 70, 77);
    conta(kRec, 501, 30);
    sql("update contasrec set idcontarec_reparc = 500 where idcontarec = 501");
    EXPECT_EQ(reparcelamentos::divida_na_exclusao(DM->Database, 500),
              u("\n\nCom ela serão excluídas as contas que ela substituiu, e a dívida delas: nº 501 (Venda, parcela 01/02, vencimento %1, "
                "R$ 30,00, cliente MARIA).")
                  .arg(kHoje.toString(u("dd/MM/yyyy"))));
    EXPECT_EQ(reparcelamentos::divida_na_exclusao(DM->Database, 501), QString());
}

// The copies keep every column of the rows they copy: a column added to a receivable or its
// boleto row and not to its copy would be lost by the undo.
TEST_F(DesfazTest, TheCopiesHoldEveryColumnOfTheirTables)
{
    const auto colunas = [](const char* t) {
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, u("select trim(rdb$field_name) as nome from rdb$relation_fields"
                                                                  " where rdb$relation_name = :t order by 1"),
                                                  {{u("t"), u(t)}}))
            r << l.value(u("NOME")).toString();
        return r;
    };
    for (const auto& [copia, tabela] : {std::pair{"CONTASREC_REPARC_COPIAS", "CONTASREC"}, std::pair{"CONTASREC_REPARC_BOLETOS", "CONTASREC_BOLETOS"}}) {
        QStringList esperadas = colunas(tabela) + QStringList{u("IDREPARCELAMENTO")};
        esperadas.sort();
        EXPECT_EQ(colunas(copia), esperadas) << copia;
    }
}

// The undo stopped at any of its statements, as a killed process stops it: the renegotiation
// stands whole, or is undone whole.
class DesfazParadaTest : public DbTest
{
};

TEST_F(DesfazParadaTest, AnUndoStoppedAnywhereLeavesTheRenegotiationOrItsUndo)
{
    const QString base = parada::partilhado("base", pasta() + QStringLiteral("/reparcelada.fdb"));
    const QString modelo = pasta() + QStringLiteral("/modelo.fdb");
    QMap<QString, QStringList> feito, desfeito;
    if (!parada::no_filho()) {
        const char* linhas[] = {
            "insert into contas (idconta, nome, empresa, nossonum) values (4, 'BANCO', 1, 10)",
            "insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor, idcliente, cliente, empresa,"
            " anexos, idvenda, idcrediario, blt_conta) values (500, 'Venda 000001', '01/02', 'a Receber', '2027-02-01', '2027-04-10',"
            " 100, '000010', 'MARIA', 1, 'Não', 1, 0, 4)",
            "insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor, idcliente, cliente, empresa,"
            " anexos, idos, idcrediario) values (501, 'Ordem de Serviço 000007', '01/01', 'a Receber', '2027-02-01', '2027-05-10', 50,"
            " '000010', 'MARIA', 1, 'Não', 7, 0)",
            "insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2) values (1, 500, 4, 9, 'Novo')",
        };
        for (const char* l : linhas)
            db::execute(db, QString::fromUtf8(l));
        reparcela::Renegociacao r;
        r.substituidas = {500, 501};
        r.lidas[500] = {money::Centavos(10000), QDate(2027, 4, 10)};
        r.lidas[501] = {money::Centavos(5000), QDate(2027, 5, 10)};
        r.plano = reparcela::simula(money::Centavos(15000), 3, kHoje.addDays(30), 30);
        r.idcliente = u("000010");
        r.cliente = u("MARIA");
        r.empresa = 1;
        db.transaction().commitRetaining();
        const auto antes = conteudo_tabelas(db);
        ASSERT_EQ(reparcela::confirma(db, r, kHoje), QString());
        db.transaction().commit();
        feito = conteudo_tabelas(db);
        desfeito = antes;
        db.disconnect();
        ASSERT_TRUE(QFile::copy(path, modelo));
    }
    const auto trabalho = [](db::Database& d) {
        reparcelamentos::desfaz(d, {int(db::scalar(d, u("select max(idreparcelamento) from contasrec_reparc_novas")).toInt())});
    };
    const auto prepara = [&] {
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(modelo, base));
    };
    const auto confere = [&](const std::string& onde, bool terminou) {
        SCOPED_TRACE(onde);
        db::Database d;
        d.connect({base});
        const auto agora = conteudo_tabelas(d);
        const bool desfez = db::scalar(d, u("select count(*) from contasrec where idcontarec = 500")).toInt() == 1;
        EXPECT_EQ(diferencas_conteudo(desfez ? desfeito : feito, agora), QStringList()) << (desfez ? "undone" : "standing");
        EXPECT_EQ(desfez, terminou || onde == "depois do commit") << "undone only once committed";
        d.disconnect();
    };
    EXPECT_GT(parada::em_cada_passo(base, trabalho, prepara, confere), 8);
}

} // namespace desfazer_t

namespace desfazer_t {

// A row of the renegotiation renegotiated again, and that later row deleted by hand: the order's
// reversal first offers the later undo (nothing of it left to delete, its row comes back), then
// the earlier one, and goes through with every table as before the billing.
TEST_F(DesfazTest, ALaterRenegotiationWhoseRowsWereDeletedIsUndoneFirst)
{
    Feito f;
    salva_pedido(f, {{"P1", "3", "50"}}, {{"Prazo", "50"}, {"Prazo", "50"}, {"Prazo", "50"}});
    DM->Transaction().commitRetaining();
    const auto antes = retrato({u("FATVENDAS.IDFATVENDAS"), u("VENDAS.STATUS"), u("VENDASDIA"), u("VENDASFLEXDEL")});
    fatura_pedido(f);
    renegocia("idvenda", f.pedido.idvenda);
    renegocia_onde(u("idcontarec = 4"), {}, 1);
    ASSERT_EQ(exclui_contarec(DM->Database, 7), QString());
    DM->Transaction().commitRetaining();

    QStringList perguntas;
    segue_conselho([&] { pedidos::estorna_pedido(DM->Database, f.pedido); }, &perguntas);
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_TRUE(perguntas[0].endsWith(
        u("\nDesfazer o reparcelamento? Voltarão as contas que ele substituiu: nº 4 (Reparcelamento, parcela 01/03, vencimento %1, "
          "R$ 50,00, cliente MARIA).\nAs contas nº 7 do reparcelamento já foram excluídas; as que ele substituiu voltarão mesmo assim.")
            .arg(kHoje.addDays(30).toString(u("dd/MM/yyyy")))))
        << perguntas[0].toStdString();
    EXPECT_TRUE(perguntas[1].contains(u("\nDesfazer o reparcelamento? As contas do reparcelamento nº 4, nº 5, nº 6 serão excluídas")))
        << perguntas[1].toStdString();
    DM->Transaction().commitRetaining();
    EXPECT_EQ(diferencas_conteudo(antes, retrato({u("FATVENDAS.IDFATVENDAS"), u("VENDAS.STATUS"), u("VENDASDIA"), u("VENDASFLEXDEL")})),
              QStringList());
}

} // namespace desfazer_t
