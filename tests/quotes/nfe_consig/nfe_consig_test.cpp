// Draft NF-e of a consignment: the three kinds, the lines' taxes and discounts, the payment rows,
// the numbering shared with the sales order's drafts, and the one unit of work.

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "quotes/consignacao/nfe_consignacao.h"
#include "sales/nfe/rascunho_nfe.h"
#include "tests/support/DbFixture.h"

#include <set>
#include <thread>

using consignacao::TipoNf;

namespace {

QString qnc(const char* s) { return QString::fromUtf8(s); }

const QDate kHojeNfc(2027, 4, 2);

QStringList linhas_nfc(db::Database& d, const char* s, const QVariantHash& p = {})
{
    db::Query q(d, qnc(s));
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

// An issuer in Simples Nacional in SP with a credit rate, clients in SP and in RJ, payment kinds.
class NfeConsig : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into nfemitente (idnfemitente, empresa, razao, uf, cfinalidadeimp, cimpressao, regimetribut, credicms, ean)"
                 " values (7, 1, 'LOJA CENTRAL', 'SP', '1 - Normal', '1 - Retrato', '1 - Simples Nacional', 2.5, 1)",
                 "insert into clientes (idcliente, empresa, cod, razao, tipo, uf) values (1, 1, '000001', 'MARIA', 'F', 'SP')",
                 "insert into clientes (idcliente, empresa, cod, razao, tipo, uf) values (2, 1, '000002', 'RIO LTDA', 'J', 'RJ')",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (1, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (2, 'Cheque', 'ES', 'Cheque (a Prazo)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (3, 'Cheque vista', 'ES', 'Cheque (a Vista)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (4, 'Visa', 'ES', 'Cartão (a Prazo)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (5, 'Débito', 'ES', 'Cartão (a Vista)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (6, 'Crediário', 'ES', 'Crediário (a Prazo)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (7, 'Boleto', 'ES', 'Boleto (a Prazo)', 1)",
             })
            db::execute(db, qnc(s));
        produto("A", "00", 18, 100);
        db.transaction().commitRetaining();
    }

    void produto(const char* nprod, const char* cst, double icms, double bcicms, const char* ncm = "11111111")
    {
        db::execute(db, qnc("insert into produtos (idproduto, empresa, nprod, descricao, descricaogeral, ncmsh, unvenda, codbarras, csticms,"
                            " icms, bcicms, cfopestado, cfopforaestado, pesob, pesol, cstipi, ipi, cstpis, aliq_pis, situacao) values"
                            " (next value for gen_produtos_id, 1, :n, :d, :g, :ncm, 'UN', '789', :cst, :icms, :bc, '5917', '6917', 1.5, 1.25,"
                            " '50', 10, '01', 1.65, 'Ativo')"),
                    {{qnc("n"), qnc(nprod)}, {qnc("d"), qnc("PRODUTO ") + qnc(nprod)}, {qnc("g"), qnc("GERAL ") + qnc(nprod)},
                     {qnc("ncm"), qnc(ncm)}, {qnc("cst"), qnc(cst)}, {qnc("icms"), icms}, {qnc("bc"), bcicms}});
    }
    // A consignment returned with the totals given; lines by `linha`, plan rows by `parcela`.
    int consig(const char* nconsig, const char* cli, double remessa, const QVariant& venda, double desc = 0, double descp = 0)
    {
        const int id = ++ids_;
        db::execute(db, qnc("insert into vendas_consig (idconsig, empresa, nconsig, idcliente, nomecli, dataremessa, dataretorno,"
                            " horaretorno, status, totalprod, totalremessa, totalvenda, totaldesc, totaldescp) values (:id, 1, :n, :c,"
                            " :nome, '2027-03-01', '2027-03-20', '16:40', 'Retorno', :r, :r, :v, :d, :dp)"),
                    {{qnc("id"), id}, {qnc("n"), qnc(nconsig)}, {qnc("c"), qnc(cli)}, {qnc("nome"), qnc("CLIENTE ") + qnc(cli)},
                     {qnc("r"), remessa}, {qnc("v"), venda}, {qnc("d"), desc}, {qnc("dp"), descp}});
        return id;
    }
    void linha(const char* nconsig, const char* nprod, double qtde, const QVariant& vend, const QVariant& dev, double valor,
               double descp = 0, double descv = 0)
    {
        db::execute(db, qnc("insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, qtdevend, qtdedev,"
                            " valorprod, valortotal, descp, descv, obs) values (next value for gen_ivendas_consig_id, 1, :n, :p, :d, :q, :qv,"
                            " :qd, :v, :t, :dp, :dv, 'obs da linha')"),
                    {{qnc("n"), qnc(nconsig)}, {qnc("p"), qnc(nprod)}, {qnc("d"), qnc("LINHA ") + qnc(nprod)}, {qnc("q"), qtde},
                     {qnc("qv"), vend}, {qnc("qd"), dev}, {qnc("v"), valor}, {qnc("t"), qtde * valor - descv}, {qnc("dp"), descp},
                     {qnc("dv"), descv}});
    }
    void parcela(const char* nconsig, const char* forma, double valor)
    {
        db::execute(db, qnc("insert into fatvendas_consig (idfatconsig, empresa, nconsig, formapagto, parcela, vencto, valor) values"
                            " (next value for gen_fatvendas_consig_id, 1, :n, :f, '1/1', '2027-04-20', :v)"),
                    {{qnc("n"), qnc(nconsig)}, {qnc("f"), qnc(forma)}, {qnc("v"), valor}});
    }
    QString gera(int id, TipoNf tipo, db::Database* base = nullptr)
    {
        return consignacao::gera_nfe_rascunho(base ? *base : db, id, tipo, 7, kHojeNfc)->numero;
    }
    int conta(const char* tabela) { return db::scalar(db, qnc("select count(*) from %1").arg(qnc(tabela))).toInt(); }

    int ids_ = 0;
};

} // namespace

TEST_F(NfeConsig, AConsignmentNeverSavedOrWithoutIssuerWritesNothing)
{
    for (const QVariant& id : {QVariant(), QVariant(0), QVariant(999)})
        EXPECT_FALSE(consignacao::gera_nfe_rascunho(db, id, TipoNf::Remessa, 7, kHojeNfc).has_value()) << id.toString().toStdString();
    const int id = consig("000001", "000001", 100, QVariant());
    linha("000001", "A", 10, QVariant(), QVariant(), 10);
    for (const QVariant& emitente : {QVariant(), QVariant(99)}) {
        try {
            consignacao::gera_nfe_rascunho(db, id, TipoNf::Remessa, emitente, kHojeNfc);
            ADD_FAILURE() << "a draft without an issuer";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), qnc("Selecione o emitente da nota."));
        }
    }
    EXPECT_EQ(conta("notafiscal"), 0);
    EXPECT_EQ(consignacao::tipo_nf(qnc("dev")), TipoNf::Devolucao);
    EXPECT_FALSE(consignacao::tipo_nf(qnc("Devolução")).has_value());
}

// 10 sent at 10, 7 sold and 3 back: each kind takes its lines, quantities and total.
TEST_F(NfeConsig, EachKindTakesItsQuantityAndTotal)
{
    const int id = consig("000010", "000001", 100, 70);
    linha("000010", "A", 10, 7, 3, 10);
    linha("000010", "A", 2, 2, 0, 5); // all sold: on the sale, not on the return
    const struct
    {
        TipoNf tipo;
        const char* itens;  // QTDE VALORTOTAL per line
        const char* totais; // TOTALNOTA TOTALPROD
    } casos[] = {
        {TipoNf::Remessa, "10|100;2|10", "100|110"},
        {TipoNf::Venda, "7|70;2|10", "70|80"},
        {TipoNf::Devolucao, "3|30", "30|30"},
    };
    for (const auto& k : casos) {
        const QString numero = gera(id, k.tipo);
        const QStringList itens = linhas_nfc(db, "select p.qtde, p.valortotal from nfprod p join notafiscal n on n.idnf = p.idnf"
                                                 " where n.numero = :n order by p.idnfprod", {{qnc("n"), numero}});
        EXPECT_EQ(itens.join(u';'), qnc(k.itens)) << numero.toStdString();
        EXPECT_EQ(linhas_nfc(db, "select totalnota, totalprod from notafiscal where numero = :n", {{qnc("n"), numero}}),
                  QStringList{qnc(k.totais)});
    }
    // the header as the invoicing program takes it, the same for the three kinds
    EXPECT_EQ(linhas_nfc(db, "select distinct serie, modelo, idnfemitente, empresa, finalidade, formadeemissao, tipodesti, codcli, nomecli,"
                             " dataemi, datasai, horasai, tiponf, status, idtransportadora, transpfrete, presencacomprador, npedido,"
                             " terceiros, consumidorfin, biss, viss, transppesob, transppesol from notafiscal where numero = '000001'"),
              QStringList{qnc("1|55|7|1|1 - Normal|1 - Retrato|Cliente|000001|CLIENTE 000001|2027-04-02|2027-03-20|16:40|1 - Saída|"
                              "Em Digitação|1|9 - Sem frete|1 - Operação presencial|000010|2|0 - Não|0|0|18|15")});
    // the codes of the NF-e layout: tpNF 1, modFrete 9, indPres 1, indFinal 0
    EXPECT_EQ(linhas_nfc(db, "select distinct substring(tiponf from 1 for 1), substring(transpfrete from 1 for 1),"
                             " substring(presencacomprador from 1 for 1), substring(consumidorfin from 1 for 1) from notafiscal"),
              QStringList{qnc("1|9|1|0")});
}

TEST_F(NfeConsig, ASaleWithNothingSoldStillWritesHeaderAndPayments)
{
    const int id = consig("000020", "000001", 100, QVariant());
    linha("000020", "A", 10, QVariant(), QVariant(), 10);
    parcela("000020", "Dinheiro", 40);
    const QString numero = gera(id, TipoNf::Venda);
    EXPECT_EQ(conta("nfprod"), 0);
    EXPECT_EQ(linhas_nfc(db, "select totalnota, totalprod, vdesc, impbicms, vipi from notafiscal"), QStringList{qnc("0|0|0|0|0")});
    EXPECT_EQ(linhas_nfc(db, "select descricao, valor from nffpagto"), QStringList{qnc("01. Dinheiro|40")});
}

// The payment rows of every kind, by the kind's class; the plan of a consignment whose number
// only begins like this one's is not taken.
TEST_F(NfeConsig, PaymentRowsByKindClass)
{
    const int id = consig("000030", "000001", 100, 100);
    linha("000030", "A", 10, 10, 0, 10);
    for (const char* f : {"Dinheiro", "Cheque", "Cheque vista", "Visa", "Débito", "Crediário", "Boleto", "Sem cadastro"})
        parcela("000030", f, 12.5);
    parcela("0000301", "Dinheiro", 99);
    for (TipoNf t : {TipoNf::Remessa, TipoNf::Devolucao}) {
        const QString numero = gera(id, t);
        EXPECT_EQ(linhas_nfc(db, "select f.descricao, f.valor from nffpagto f join notafiscal n on n.idnf = f.idnf where n.numero = :n"
                                 " order by f.idnfpagto", {{qnc("n"), numero}}),
                  (QStringList{qnc("01. Dinheiro|12.5"), qnc("02. Cheque|12.5"), qnc("02. Cheque|12.5"), qnc("03. Cartão de Crédito|12.5"),
                               qnc("04. Cartão de Débito|12.5"), qnc("05. Crédito Loja|12.5"), qnc("99. Outros|12.5"),
                               qnc("99. Outros|12.5")}));
    }
    // tPag of the NF-e layout: 01 to 05 and 99
    EXPECT_EQ(linhas_nfc(db, "select distinct substring(descricao from 1 for 2) from nffpagto order by 1"),
              (QStringList{qnc("01"), qnc("02"), qnc("03"), qnc("04"), qnc("05"), qnc("99")}));
}

// The taxes of a line: the product's own code and base less the discount, never a Simples code in
// its place, the credit at the issuer's rate, the relationship row, the CFOP by the client's state.
TEST_F(NfeConsig, TaxesOfTheLines)
{
    produto("B", "", 18, 100);
    produto("C", "00", 18, 50, "22222222");
    produto("D", "00", 18, 10);
    db::execute(db, qnc("insert into relacionamentost (codigo, empresa, uf, ncm, cst, aliqori, baseicms) values (1, 1, 'SP', '22222222', '20', 12, 80)"));
    struct Caso
    {
        const char* nome;
        const char* cli;
        const char* nprod;
        double descv;
        const char* esperado; // CFOP CST ICMS BICMS VICMS BCICMSRED PCREDSN VCREDICMSSN VIPI PISVL INFOADIC
    } casos[] = {
        {"own code, base less the discount, in the state", "000001", "A", 10, "5917|00|18|90|16.2|0|2.5|2.5|10|1.65|GERAL A"},
        {"out of the state", "000002", "A", 0, "6917|00|18|100|18|0|2.5|2.5|10|1.65|GERAL A"},
        {"no code: none put in, no base", "000001", "B", 0, "5917||18||||2.5|2.5|10|1.65|GERAL B"},
        {"relationship row: no discount off", "000001", "C", 10, "5917|20|12|80|9.6|20|2.5|2.5|10|1.65|GERAL C"},
        {"a discount over the base leaves none", "000001", "D", 20, "5917|00|18|0|0|90|2.5|2.5|10|1.65|GERAL D"},
        {"a product not in the catalogue", "000001", "X", 0, "||||||||||obs da linha"},
    };
    int n = 0;
    for (const Caso& k : casos) {
        const QByteArray nc = QByteArray::number(++n).rightJustified(6, '0');
        const int id = consig(nc.constData(), k.cli, 100 - k.descv, QVariant());
        linha(nc.constData(), k.nprod, 10, QVariant(), QVariant(), 10, k.descv, k.descv);
        const QString numero = gera(id, TipoNf::Remessa);
        EXPECT_EQ(linhas_nfc(db, "select p.cfop, p.cst, p.icms, p.bicms, p.vicms, p.bcicmsred, p.pcredsn, p.vcredicmssn, p.vipi,"
                                 " p.pisvl, p.infoadic from nfprod p join notafiscal n on n.idnf = p.idnf where n.numero = :n",
                             {{qnc("n"), numero}}),
                  QStringList{qnc(k.esperado)})
            << k.nome;
    }
}

// A sale or a return takes its share of the line's discount, so the invoice is its products less
// their discount; a term's discount on the consignment adds its rate to the line's.
TEST_F(NfeConsig, DiscountsByKindAndTerm)
{
    const int id = consig("000040", "000001", 90, 63);
    linha("000040", "A", 10, 7, 3, 10, 10, 10);
    const struct
    {
        TipoNf tipo;
        const char* esperado; // PDESC VDESC, TOTALNOTA TOTALPROD VDESC
    } casos[] = {
        {TipoNf::Remessa, "10|10|90|100|10"},
        {TipoNf::Venda, "10|7|63|70|7"},
        {TipoNf::Devolucao, "10|3|27|30|3"},
    };
    for (const auto& k : casos) {
        const QString numero = gera(id, k.tipo);
        EXPECT_EQ(linhas_nfc(db, "select p.pdesc, p.vdesc, n.totalnota, n.totalprod, n.vdesc from nfprod p join notafiscal n"
                                 " on n.idnf = p.idnf where n.numero = :n", {{qnc("n"), numero}}),
                  QStringList{qnc(k.esperado)})
            << numero.toStdString();
    }
    const int termo = consig("000041", "000001", 100, 100, 5, 5);
    linha("000041", "A", 10, 10, 0, 10, 2, 2);
    const QString numero = gera(termo, TipoNf::Venda);
    EXPECT_EQ(linhas_nfc(db, "select p.pdesc, p.vdesc from nfprod p join notafiscal n on n.idnf = p.idnf where n.numero = :n",
                         {{qnc("n"), numero}}),
              QStringList{qnc("7|7")});
}

TEST_F(NfeConsig, NumbersFollowTheIssuersOwnNotes)
{
    const int id = consig("000050", "000001", 100, QVariant());
    linha("000050", "A", 10, QVariant(), QVariant(), 10);
    db::execute(db, qnc("insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, terceiros) values (-1, 1, 7, '55', '000900', 1)"));
    db::execute(db, qnc("insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, terceiros) values (-2, 1, 7, '55', '000040', 2)"));
    db::execute(db, qnc("insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero) values (-3, 1, 7, '65', '000500')"));
    EXPECT_EQ(gera(id, TipoNf::Remessa), qnc("000041"));
    EXPECT_EQ(gera(id, TipoNf::Remessa), qnc("000042")) << "a second click writes a second draft";
}

TEST_F(NfeConsig, AFailureOnTheThirdItemWritesNothing)
{
    const int id = consig("000060", "000001", 30, QVariant());
    for (const char* p : {"A", "A", "FALHA"})
        linha("000060", p, 1, QVariant(), QVariant(), 10);
    parcela("000060", "Dinheiro", 30);
    db::execute(db, qnc("create exception falha_consig 'linha recusada'"));
    db.transaction().commitRetaining();
    db::execute(db, qnc("create trigger nfprod_falha_consig for nfprod before insert as begin if (new.nprod = 'FALHA') then exception falha_consig; end"));
    db.transaction().commitRetaining();
    EXPECT_THROW(gera(id, TipoNf::Remessa), db::Error);
    for (const char* t : {"notafiscal", "nfprod", "nffpagto"})
        EXPECT_EQ(conta(t), 0) << t;
}

// One terminal drafting consignments and another drafting a sales order, for one issuer.
TEST_F(NfeConsig, ConsignmentAndSalesTerminalsNeverTakeOneNumber)
{
    const int id = consig("000070", "000001", 100, QVariant());
    linha("000070", "A", 10, QVariant(), QVariant(), 10);
    db::execute(db, qnc("insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, datavenda, status, idnfemitente, nf_formapagto,"
                        " totalvenda) values (1, 1, '000001', '000001', 'MARIA', '2027-03-01', 'Faturado', 7, '1 - Pagamento à vista', 10)"));
    db::execute(db, qnc("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values"
                        " (1, 1, '000001', 'A', 'A', 1, 10, 10)"));
    db.transaction().commitRetaining();
    constexpr int kPorTerminalNfc = 12;
    std::vector<QString> numeros[2];
    std::string falha[2];
    const auto terminal = [&](int t) {
        try {
            auto base = segundoTerminal();
            for (int i = 0; i < kPorTerminalNfc; ++i) {
                numeros[t].push_back(t == 0 ? gera(id, TipoNf::Remessa, base.get())
                                            : pedidos::gera_nfe_rascunho(*base, 1, qnc("55"), kHojeNfc)->numero);
                base->transaction().commitRetaining();
            }
            base->transaction().commit();
        } catch (const std::exception& e) {
            falha[t] = e.what();
        }
    };
    std::thread um(terminal, 0), dois(terminal, 1);
    um.join();
    dois.join();
    ASSERT_EQ(falha[0], "");
    ASSERT_EQ(falha[1], "");
    std::set<QString> todos(numeros[0].begin(), numeros[0].end());
    todos.insert(numeros[1].begin(), numeros[1].end());
    EXPECT_EQ(todos.size(), size_t(2 * kPorTerminalNfc));
}
