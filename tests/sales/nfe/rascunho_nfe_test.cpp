/*
 * Checks how a saved order becomes a draft note: its header, product and service lines, taxes,
 * payments and number. The fixture's helpers insert an order, its lines and its plan rows by SQL,
 * tied together by the order number, while the draft is asked for by the order's id. The order has
 * to be complete before `gera` runs, since the draft is made from what the tables hold at that
 * moment. Results are compared as rows of text joined by "|". The last two tests cover a failure
 * halfway and two connections drafting at the same time.
 */
#include "sales/nfe/rascunho_nfe.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

#include <set>
#include <thread>

using pedidos::gera_nfe_rascunho;

namespace {

QString qsr(const char* s) { return QString::fromUtf8(s); }

// Two days after the sale date that `pedido` writes, so the header test can tell the issue date
// (20 May) from the exit date (18 May).
const QDate kHojeRascunho(2026, 5, 20);

void sql_rasc(db::Database& d, const char* s, const QVariantHash& p = {}) { db::execute(d, qsr(s), p); }

// Gives one string per row. A null turns into an empty field, so null and empty text look the same
// in the expected values.
QStringList linhas_rasc(db::Database& d, const char* s, const QVariantHash& p = {})
{
    db::Query q(d, qsr(s));
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QStringList r;
    for (; !q.eof(); q.next()) {
        QStringList c;
        for (int i = 0; i < q.columnCount(); ++i)
            c << q.value(i).toString();
        r << c.join(u'|');
    }
    return r;
}

// An issuer in Simples Nacional in SP, clients in SP (a person, a firm on real profit) and in RJ.
class RascunhoNfe : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The credit rate 2.5 is the one expected on a line with code 101.
        sql_rasc(db, "insert into nfemitente (idnfemitente, empresa, razao, uf, cfinalidadeimp, cimpressao, regimetribut, credicms, ean)"
                     " values (7, 1, 'LOJA CENTRAL', 'SP', '1 - Normal', '1 - Retrato', '1 - Simples Nacional', 2.5, 1)");
        sql_rasc(db, "insert into nfemitente (idnfemitente, empresa, razao, uf, regimetribut) values (8, 2, 'FILIAL', 'SP', '3 - Normal')");
        sql_rasc(db, "insert into clientes (idcliente, empresa, cod, razao, tipo, pjur_tipoempresa, uf) values"
                     " (1, 1, '000001', 'MARIA', 'F', '', 'SP')");
        sql_rasc(db, "insert into clientes (idcliente, empresa, cod, razao, tipo, pjur_tipoempresa, uf) values"
                     " (2, 1, '000002', 'ACME LTDA', 'J', 'Lucro Real', 'SP')");
        sql_rasc(db, "insert into clientes (idcliente, empresa, cod, razao, tipo, pjur_tipoempresa, uf) values"
                     " (3, 1, '000003', 'RIO LTDA', 'J', 'Simples Nacional', 'RJ')");
        sql_rasc(db, "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (1, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)");
        sql_rasc(db, "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (2, 'Boleto', 'ES', 'Boleto (a Prazo)', 1)");
        sql_rasc(db, "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (3, 'Visa', 'ES', 'Cartão (a Prazo)', 1)");
        // Committed so that a second connection sees these rows and a rollback does not take them
        // away.
        db.transaction().commitRetaining();
    }

    // `bcicms` is the percentage of the value that is taxed, and an empty `cst` means that the
    // product has no code of its own. The weights are per unit, 1.5 gross and 1.25 net, and the
    // two CFOPs serve clients inside and outside the issuer's state.
    void produto(const char* nprod, const char* cst, double icms, double bcicms, const char* ncm = "11111111")
    {
        sql_rasc(db, "insert into produtos (idproduto, empresa, nprod, descricao, descricaogeral, ncmsh, unvenda, codbarras, csticms,"
                     " icms, bcicms, cfopestado, cfopforaestado, pesob, pesol, situacao) values (next value for gen_produtos_id, 1, :n,"
                     " :d, :g, :ncm, 'UN', '789', :cst, :icms, :bc, '5102', '6102', 1.5, 1.25, 'Ativo')",
                 {{qsr("n"), qsr(nprod)}, {qsr("d"), qsr("PRODUTO ") + qsr(nprod)}, {qsr("g"), qsr("GERAL ") + qsr(nprod)}, {qsr("ncm"), qsr(ncm)}, {qsr("cst"), qsr(cst)}, {qsr("icms"), icms}, {qsr("bc"), bcicms}});
    }

    // A saved order; its lines and plan added by `linha` and `parcela`.
    int pedido(const char* nvenda, const char* cli, double descp = 0, const char* formapagto = "1 - Pagamento à vista",
               double pesob = 0, double totalserv = 0)
    {
        // Ids start again at 1 in each test, because googletest builds a new fixture object for
        // it. The order total is always 100 and the freight 4, whatever lines are added later, so
        // expected note totals must not be worked out from the lines.
        const int id = ++ids_;
        sql_rasc(db, "insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, datavenda, horavenda, status, idnfemitente,"
                     " nf_natop, nf_cfop, nf_formapagto, nf_transp, nf_qtde, nf_especie, nf_obs, nf_pesob, nf_pesol, totalfrete,"
                     " totalserv, totalvenda, totaldesc, totaldescp) values (:id, 1, :n, :c, :nome, '2026-05-18', '09:15',"
                     " 'Faturado', 7, 'Venda de mercadoria', '5102', :fp, null, 3, 'Caixa', 'Obs da nota', :pb, :pb, 4, :ts, 100, :d, :dp)",
                 {{qsr("id"), id}, {qsr("n"), qsr(nvenda)}, {qsr("c"), qsr(cli)}, {qsr("nome"), qsr("CLIENTE ") + qsr(cli)}, {qsr("fp"), qsr(formapagto)}, {qsr("pb"), pesob},
                  {qsr("ts"), totalserv}, {qsr("d"), descp == 0 ? 0.0 : 1.0}, {qsr("dp"), descp}});
        return id;
    }
    // The product need not be in the registry; the header test uses that with X9. The stored total
    // is net of the line discount: 2 × 50 with 60 off is saved as 40.
    void linha(const char* nvenda, const char* nprod, double qtde, double valor, double descp = 0, double descv = 0)
    {
        sql_rasc(db, "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal, obs)"
                     " values (next value for gen_ivendas_id, 1, :n, :p, :d, :q, :v, :dp, :dv, :t, 'obs da linha')",
                 {{qsr("n"), qsr(nvenda)}, {qsr("p"), qsr(nprod)}, {qsr("d"), qsr("LINHA ") + qsr(nprod)}, {qsr("t"), qtde * valor - descv}, {qsr("q"), qtde}, {qsr("v"), valor}, {qsr("dp"), descp}, {qsr("dv"), descv}});
    }
    // `forma` is matched by its text with the kinds inserted in SetUp, and a text that matches
    // none is accepted here.
    void parcela(const char* nvenda, const char* forma, const char* vencto, double valor)
    {
        sql_rasc(db, "insert into fatvendas (idfatvendas, empresa, nvenda, formapagto, vencto, valor) values"
                     " (next value for gen_fatvendas_id, 1, :n, :f, :d, :v)",
                 {{qsr("n"), qsr(nvenda)}, {qsr("f"), qsr(forma)}, {qsr("d"), QDate::fromString(qsr(vencto), Qt::ISODate)}, {qsr("v"), valor}});
    }
    // Reads the result without testing it, so the order must exist; the empty result has its own
    // test. `base` lets another connection make the draft.
    QString gera(int idvenda, const char* modelo = "55", db::Database* base = nullptr)
    {
        return gera_nfe_rascunho(base ? *base : db, idvenda, qsr(modelo), kHojeRascunho)->numero;
    }
    int conta(const char* tabela) { return db::scalar(db, qsr("select count(*) from %1").arg(qsr(tabela))).toInt(); }

    int ids_ = 0;
};

} // namespace

TEST_F(RascunhoNfe, AnUnsavedOrderMakesNothing)
{
    // Null, zero and an id that no order has all give an empty result instead of an error.
    for (const QVariant& id : {QVariant(), QVariant(0), QVariant(999)})
        EXPECT_FALSE(gera_nfe_rascunho(db, id, qsr("55"), kHojeRascunho).has_value()) << id.toString().toStdString();
    EXPECT_EQ(conta("notafiscal"), 0);
}

// The ICMS of each line: the product's own code with its base after the discount, the Simples code
// by the client, the relationship row whose base ignores the discount.
TEST_F(RascunhoNfe, IcmsOfTheLinesByCodeBaseDiscountAndRelationship)
{
    // The expected values follow from these products. A: 100 less 10 % is 90, and 18 % of it
    // 16.20. B: 100 less 60 is 40, half of it 20, and 18 % of that 3.60. C has a base of 0,
    // written as a reduction of 100. E: the base is 80 % of the full 100, and 12 % of it 9.60.
    produto("A", "00", 18, 100);
    produto("B", "00", 18, 50);
    produto("C", "00", 18, 0);
    produto("D", "", 18, 100);
    produto("E", "00", 18, 100, "22222222");
    // Matched by the client's state and the product's NCM. It has to win over the code 00, the
    // rate 18 and the full base that product E carries itself.
    sql_rasc(db, "insert into relacionamentost (codigo, empresa, uf, ncm, cst, aliqori, baseicms) values (1, 1, 'SP', '22222222', '20', 12, 80)");
    struct Caso
    {
        const char* nome;
        const char* cli;
        const char* nprod;
        // The first is the percentage of the whole order; the other two are the percentage and the
        // amount of the line.
        double descpPedido, descpLinha, descvLinha;
        const char* esperado; // VALORTOTAL PDESC VDESC CST ICMS BICMS VICMS BCICMSRED PCREDSN
    } casos[] = {
        {"order discount of 10 % over 2 × 50", "000001", "A", 10, 0, 0, "100|10|10|00|18|90|16.2|0|"},
        {"base of 50 % after a line discount of 60", "000001", "B", 0, 60, 60, "100|60|60|00|18|20|3.6|50|"},
        {"base 0 writes 0", "000001", "C", 0, 0, 0, "100|0|0|00|18|0|0|100|"},
        {"no code, a person: 102", "000001", "D", 0, 0, 0, "100|0|0|102|18||||"},
        {"no code, a firm on real profit: 101 with the credit", "000002", "D", 0, 0, 0, "100|0|0|101|18||||2.5"},
        {"relationship row: its code, rate and base, no discount off", "000001", "E", 10, 0, 0, "100|10|10|20|12|80|9.6|20|"},
    };
    int n = 0;
    for (const Caso& k : casos) {
        // Order numbers are text of six digits, so case 1 becomes "000001". The array is a named
        // variable because constData() points into it until the end of the round.
        const QByteArray nv = QByteArray::number(++n).rightJustified(6, '0');
        const int id = pedido(nv.constData(), k.cli, k.descpPedido);
        linha(nv.constData(), k.nprod, 2, 50, k.descpLinha, k.descvLinha);
        // Drafts of earlier cases stay in the table, so the number returned here selects the lines
        // of this one.
        const QString numero = gera(id);
        EXPECT_EQ(linhas_rasc(db, "select p.valortotal, p.pdesc, p.vdesc, p.cst, p.icms, p.bicms, p.vicms, p.bcicmsred, p.pcredsn"
                                  " from nfprod p join notafiscal n on n.idnf = p.idnf where n.numero = :n",
                              {{qsr("n"), numero}}),
                  QStringList{qsr(k.esperado)})
            << k.nome;
    }
}

TEST_F(RascunhoNfe, HeaderLinesAndTotalsOfAnOrder)
{
    // Products come to 50 + 10 + 20 = 80 and the service to 40. The order's 10 % is spread as 5 +
    // 1 + 2 + 4 = 12. Only A bears ICMS: 45 at 18 % is 8.10.
    produto("A", "00", 18, 100);
    produto("B", "", 0, 100);
    sql_rasc(db, "insert into servicos (idservico, empresa, nservico, descricao, unidade, coditem, tributacao, aliqiss, bciss)"
                 " values (1, 1, 'S1', 'MONTAGEM', 'HR', '14.01', 'Tributável', 5, 100)");
    // A typed weight of 0 leaves the weights to the products: 2 of A and 4 of B make 6 units, so 9
    // gross and 7.5 net. X9 has no registry row and adds nothing.
    const int id = pedido("000010", "000003", 10, "2 - Pagamento à prazo", 0, 40);
    linha("000010", "A", 2, 25);
    linha("000010", "X9", 1, 10); // not in the registry
    linha("000010", "B", 4, 5);
    sql_rasc(db, "insert into ivendas2 (idivendas2, empresa, nvenda, nserv, descricao, qtde, valorserv, valortotal, obs) values"
                 " (1, 1, '000010', 'S1', 'MONTAGEM', 2, 20, 40, 'na loja')");
    parcela("000010", "Boleto", "2026-06-18", 50);
    parcela("000010", "Boleto", "2026-07-18", 50);
    EXPECT_EQ(gera(id), qsr("000001"));
    EXPECT_EQ(linhas_rasc(db, "select numero, serie, modelo, idnfemitente, empresa, finalidade, formadeemissao, tipodesti, codcli, nomecli,"
                              " dataemi, datasai, horasai, tiponf, status, transpfrete, presencacomprador, consumidorfin, idtransportadora,"
                              " naturezaop, cfop, infocomplementares, transpqtde, transpespecie, formapagto, npedido, vfrete, totalserv,"
                              " totalnota, datacompetencia, totalprod, vdesc, impbicms, impvicms, biss, viss, credicms, credicmsaliq,"
                              " transppesob, transppesol, terceiros from notafiscal"),
              QStringList{qsr("000001|1|55|7|1|1 - Normal|1 - Retrato|Cliente|000003|CLIENTE 000003|2026-05-20|2026-05-18|09:15|"
                              "1 - Saída|Em Digitação|9 - Sem frete|1 - Operação presencial|1 - Sim|0|Venda de mercadoria|5102|"
                              "Obs da nota|3|Caixa|2 - Pagamento à prazo|000010|4|40|100|2026-05-18|80|12|45|8.1|40|2|0|0|9|7.5|")});
    // RJ client: the products' outside CFOP; the unknown product keeps the order's columns only
    EXPECT_EQ(linhas_rasc(db, "select nprod, descricao, qtde, valorprod, valortotal, pdesc, vdesc, infoadic, cfop, ncm, un, ean, cst"
                              " from nfprod order by idnfprod"),
              (QStringList{qsr("A|LINHA A|2|25|50|10|5|GERAL A|6102|11111111|UN|789|00"),
                           qsr("X9|LINHA X9|1|10|10|10|1|obs da linha|||||"),
                           qsr("B|LINHA B|4|5|20|10|2|GERAL B|6102|11111111|UN|789|102")}));
    // The discount of 4 is recorded on the service but not taken off its tax base: 5 % of the full
    // 40 is 2.
    EXPECT_EQ(linhas_rasc(db, "select nserv, infoadic, qtde, valorserv, valortotal, un, iss, biss, viss, tribut, listaserv, cfop, pdesc,"
                              " vdesc from nfserv"),
              QStringList{qsr("S1|na loja|2|20|40|HR|5|40|2|Tributável|14.01|5102|10|4")});
    // The duplicate's number is the note's number followed by the position of the instalment.
    EXPECT_EQ(linhas_rasc(db, "select ndup, vencto, valor, formapagto from nffat order by idnffat"),
              (QStringList{qsr("000001 - 01|2026-06-18|50|Boleto"), qsr("000001 - 02|2026-07-18|50|Boleto")}));
    // A model 55 draft on term puts its plan in nffat alone.
    EXPECT_EQ(conta("nffpagto"), 0);
}

// The same sight order is drafted in both models, because the model decides where its plan goes:
// nowhere for 55, one nffpagto row per instalment for 65.
TEST_F(RascunhoNfe, PaymentsByModelAndTermAndTypedWeights)
{
    produto("A", "00", 18, 100);
    // The typed 7.5 goes into both weight columns of the order and has to win over the product's
    // 1.5 and 1.25.
    const int avista = pedido("000020", "000001", 0, "1 - Pagamento à vista", 7.5);
    linha("000020", "A", 1, 100);
    // The last name has no kind in the register and still gets a payment row, under "99. Outros",
    // as Boleto does.
    for (const char* f : {"Dinheiro", "Boleto", "Visa", "Sem cadastro"})
        parcela("000020", f, "2026-06-01", 25);
    gera(avista, "55");
    EXPECT_EQ(conta("nffat"), 0) << "an NF-e paid at sight carries no duplicates";
    EXPECT_EQ(linhas_rasc(db, "select transppesob, transppesol from notafiscal"), QStringList{qsr("7.5|7.5")}) << "typed weights win";
    gera(avista, "65");
    EXPECT_EQ(linhas_rasc(db, "select descricao, valor from nffpagto order by idnfpagto"),
              (QStringList{qsr("01. Dinheiro|25"), qsr("99. Outros|25"), qsr("03. Cartão de Crédito|25"), qsr("99. Outros|25")}));
    EXPECT_EQ(conta("nffat"), 0);
}

TEST_F(RascunhoNfe, NumbersPerIssuerAndModelOverTheIssuersOwnNotes)
{
    produto("A", "00", 18, 100);
    const int id = pedido("000030", "000001");
    linha("000030", "A", 1, 100);
    // Of the notes planted here only 000040 counts. 000900 has `terceiros` 1, so it is not one of
    // the issuer's own, and 000500 belongs to issuer 8.
    sql_rasc(db, "insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, terceiros) values (-1, 1, 7, '55', '000900', 1)");
    sql_rasc(db, "insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, terceiros) values (-2, 1, 7, '55', '000040', 2)");
    sql_rasc(db, "insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero) values (-3, 1, 8, '55', '000500')");
    // The highest own number is 40, so the drafts get 41 and 42; model 65 has no notes yet and
    // starts at 1.
    EXPECT_EQ(gera(id, "55"), qsr("000041"));
    EXPECT_EQ(gera(id, "55"), qsr("000042")) << "each run makes a new draft";
    EXPECT_EQ(gera(id, "65"), qsr("000001"));
    // Drafting leaves the order's status as it was, which is why the same order could be drafted
    // three times.
    EXPECT_EQ(linhas_rasc(db, "select status from vendas where idvenda = :id", {{qsr("id"), id}}), QStringList{qsr("Faturado")});
}

TEST_F(RascunhoNfe, AFailureOnTheThirdLineWritesNoDraft)
{
    produto("A", "00", 18, 100);
    const int id = pedido("000040", "000001", 0, "2 - Pagamento à prazo");
    // FALHA is not in the registry, but such a line is still inserted into the note, so it does
    // reach the trigger below.
    for (const char* p : {"A", "A", "FALHA"})
        linha("000040", p, 1, 10);
    parcela("000040", "Boleto", "2026-06-01", 30);
    sql_rasc(db, "create exception falha_rascunho 'linha recusada'");
    // Firebird makes a new object usable at commit, and the trigger's body names this exception.
    db.transaction().commitRetaining();
    sql_rasc(db, "create trigger nfprod_falha for nfprod before insert as begin if (new.nprod = 'FALHA') then exception falha_rascunho; end");
    db.transaction().commitRetaining();
    EXPECT_THROW(gera(id), db::Error);
    // The test does no rollback of its own: the failed call itself must have taken back the header
    // and the two good lines.
    for (const char* t : {"notafiscal", "nfprod", "nffat"})
        EXPECT_EQ(conta(t), 0) << t;
}

TEST_F(RascunhoNfe, TwoTerminalsDraftingForOneIssuerGetDifferentNumbers)
{
    produto("A", "00", 18, 100);
    const int id = pedido("000050", "000001");
    linha("000050", "A", 1, 100);
    // The terminals use their own connections and would not see an order that is not committed.
    db.transaction().commitRetaining();
    constexpr int kPorTerminal = 15;
    // Each thread writes only to its own element of both arrays, so no lock is needed; the main
    // thread reads them after the joins.
    std::vector<QString> numeros[2];
    std::string falha[2];
    // Each terminal opens its connection inside its own thread. Errors are kept as text, because
    // an exception leaving a thread function would end the whole program.
    const auto terminal = [&](int t) {
        try {
            auto base = segundoTerminal();
            for (int i = 0; i < kPorTerminal; ++i) {
                numeros[t].push_back(gera(id, "55", base.get()));
                // Commits draft by draft, so that the runs of the two terminals can interleave
                // instead of being two long transactions.
                base->transaction().commitRetaining();
            }
            base->transaction().commit();
        } catch (const db::Error& e) {
            falha[t] = e.message().toStdString();
        }
    };
    std::thread um(terminal, 0), dois(terminal, 1);
    um.join();
    dois.join();
    // Checked before the count, so that a terminal that failed shows its own message rather than a
    // short set.
    ASSERT_EQ(falha[0], "");
    ASSERT_EQ(falha[1], "");
    std::set<QString> todos(numeros[0].begin(), numeros[0].end());
    todos.insert(numeros[1].begin(), numeros[1].end());
    // A set keeps one copy of equal numbers: two terminals with 15 drafts each must leave 30, and
    // a repeated number would leave fewer.
    EXPECT_EQ(todos.size(), size_t(2 * kPorTerminal));
}
