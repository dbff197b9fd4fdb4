/*
 * Runs the emission of service orders as NF-e drafts or NFS-e (RPS) on a fixture database and
 * compares the rows it writes with literal text. The fixture seeds one issuer, one client, a small
 * catalogue and four orders; a test builds its request with emissao(), may change a few fields,
 * hands it to emite() and reads the tables back through linhas_nfe() and conta(). Expected
 * numbers, totals and taxes derive from those seeds, so changing one seed value moves results in
 * several tests. Note numbers continue from the stored ones, so tests that emit more than once
 * depend on the order of their emissions.
 */
#include "service_orders/nfe/emissao_nfe.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

using namespace osnfe;

namespace {

// The literals hold accented text, so they are decoded explicitly as UTF-8.
QString qse(const char* s) { return QString::fromUtf8(s); }

// A fixed clock handed in through e.sessao, which lets the tests compare issue dates, exit times
// and history rows with the literals 2025-03-05 and 10:30.
const QDateTime kAgoraEmissao(QDate(2025, 3, 5), QTime(10, 30));
// Must equal the idnfemitente of the issuer inserted in SetUp.
constexpr int kEmitente = 7;

// Keys in p are the parameter names without the colon: {"n", ...} fills :n.
void sql_nfe(db::Database& d, const char* s, const QVariantHash& p = {}) { db::execute(d, qse(s), p); }

// The rows of a select, each as its columns joined by "|".
QStringList linhas_nfe(db::Database& d, const char* s)
{
    db::Query q(d, qse(s));
    q.open();
    QStringList r;
    // eof is tested before the first row is read, so a select without rows gives an empty list.
    for (; !q.eof(); q.next()) {
        QStringList c;
        // A null column becomes an empty text, as in "000044|||||Aberta", so null and '' look the
        // same here. A test that must tell them apart uses coalesce in its select.
        for (int i = 0; i < q.columnCount(); ++i)
            c << q.value(i).toString();
        r << c.join(u'|');
    }
    return r;
}

// The two totals are stored as given and are not summed from the order's lines, so the caller has
// to keep them in step with peca_nfe() and servico_nfe(). The account id is 100 + id, different
// for each order, which lets a receivable show which order its account came from.
void ordem_nfe(db::Database& d, int id, const char* nordem, double pecas, double servicos, const char* reparo)
{
    sql_nfe(d, "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos, reparo, situacao,"
           " idplanodeconta, planodeconta, centrocusto) values (:id, 1, :n, '000001', 'AUTO PEÇAS BOA VIAGEM LTDA', :p, :s, :r,"
           " 'Aberta', :pl, 'RECEITAS DE SERVIÇOS', 'OFICINA')",
        {{qse("id"), id}, {qse("n"), qse(nordem)}, {qse("p"), pecas}, {qse("s"), servicos}, {qse("r"), qse(reparo)}, {qse("pl"), 100 + id}});
}

// Stores qtde * valor as the line total and leaves the order's vlpecas alone. Ids come from a
// generator, so the order of the calls is the order of the ids.
void peca_nfe(db::Database& d, int idordem, const char* nprod, const char* desc, double qtde, double valor, const char* obs = "")
{
    sql_nfe(d, "insert into osprod (idosprod, empresa, idordem, nprod, descricao, qtde, valor, valortotal, obs)"
           " values (next value for gen_osprod_id, 1, :o, :n, :d, :q, :v, :t, :obs)",
        {{qse("o"), idordem}, {qse("n"), qse(nprod)}, {qse("d"), qse(desc)}, {qse("q"), qtde}, {qse("v"), valor}, {qse("t"), qtde * valor}, {qse("obs"), qse(obs)}});
}

// The service counterpart of peca_nfe(): the line total is qtde * valor, and the order's
// vlservicos must already include it.
void servico_nfe(db::Database& d, int idordem, const char* nserv, const char* desc, double qtde, double valor)
{
    sql_nfe(d, "insert into osserv (idosserv, empresa, idordem, nservico, descricao, qtde, valor, valortotal)"
           " values (next value for gen_osserv_id, 1, :o, :n, :d, :q, :v, :t)",
        {{qse("o"), idordem}, {qse("n"), qse(nserv)}, {qse("d"), qse(desc)}, {qse("q"), qtde}, {qse("v"), valor}, {qse("t"), qtde * valor}});
}

// Three orders of one client (parts only, services only, both) and one more without parts.
class EmissaoNFe : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The 2.5 in credicms is the credit rate behind the credit amounts in the tests: 20 in
        // parts gives 0.5. nfsecalciss '2' has the ISS computed on service invoices; one test
        // switches it to '1' and to null.
        sql_nfe(db, "insert into nfemitente (idnfemitente, empresa, razao, uf, codcidade, cfinalidadeimp, cimpressao, regimetribut,"
                " credicms, ean, nfseserie, nfsecoditem, nfsecoditemmun, nfsealiq, nfsecalciss) values (7, 1, 'OFICINA CENTRAL', 'SP',"
                " 3550308, '1 - Normal', '1 - Retrato', '1 - Simples Nacional', 2.5, 0, 'A1', '14.01', '1401', 5, '2')");
        // The client is in PE and the issuer in SP, so a nature looked up for this client gives
        // the CFOP for outside the state. Its company type also takes part in the tax code chosen
        // for P1.
        sql_nfe(db, "insert into clientes (idcliente, empresa, cod, razao, tipo, pjur_tipoempresa, uf)"
                " values (next value for gen_clientes_id, 1, '000001', 'AUTO PEÇAS BOA VIAGEM LTDA', 'J', 'Lucro Presumido', 'PE')");
        // csticms is empty here and '500' on P2: the emission has to work out a code for P1, while
        // P2 keeps its own and earns no credit.
        sql_nfe(db, "insert into produtos (idproduto, empresa, nprod, descricao, ncmsh, unvenda, csticms, icms, bcicms, situacao)"
                " values (next value for gen_produtos_id, 1, 'P1', 'PASTILHA DE FREIO', '87083090', 'JG', '', 18, 100, 'Ativo')");
        sql_nfe(db, "insert into produtos (idproduto, empresa, nprod, descricao, ncmsh, unvenda, csticms, icms, bcicms, situacao)"
                " values (next value for gen_produtos_id, 1, 'P2', 'FLUIDO DE FREIO', '38190000', 'UN', '500', 0, 100, 'Ativo')");
        sql_nfe(db, "insert into servicos (idservico, empresa, nservico, descricao, unidade, coditem, tributacao, aliqiss, bciss)"
                " values (next value for gen_servicos_id, 1, 'S1', 'REVISÃO DE FREIOS', 'HR', '14.01', 'Tributável', 5, 100)");
        // third-party note with a higher number: ignored; the issuer's own last note is 000010
        sql_nfe(db, "insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, terceiros) values (-1, 1, 7, '55', '000900', 1)");
        // Seeded notes have negative ids, so the filter "idnf > 0" in the tests picks out just the
        // emitted ones.
        sql_nfe(db, "insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero) values (-2, 1, 7, '55', '000010')");
        ordem_nfe(db, 1, "000041", 25, 0, "Troca de pastilhas");
        // 2 x 10 plus 1 x 5 on the next line make the 25 given as the order's parts total.
        peca_nfe(db, 1, "P1", "PASTILHA DE FREIO", 2, 10, "dianteira");
        peca_nfe(db, 1, "P2", "FLUIDO DE FREIO", 1, 5);
        ordem_nfe(db, 2, "000042", 0, 200, "Revisão completa");
        servico_nfe(db, 2, "S1", "REVISÃO DE FREIOS", 1, 200);
        ordem_nfe(db, 3, "000043", 42, 100, "Freios e revisão");
        // The same product at two prices, 3 x 10 and 1 x 12, gives the 42 of the order and a pair
        // of lines that grouping must keep apart.
        peca_nfe(db, 3, "P1", "PASTILHA DE FREIO", 3, 10);
        peca_nfe(db, 3, "P1", "PASTILHA DE FREIO", 1, 12);
        servico_nfe(db, 3, "S1", "REVISÃO DE FREIOS", 2, 50);
        ordem_nfe(db, 4, "000044", 0, 80, "");
        servico_nfe(db, 4, "S9", "SERVIÇO AVULSO", 1, 80); // not in the catalogue
        // Order 1 has two instalments of 12.5 that add up to its 25, order 3 has a single one of
        // 142 (42 + 100), and order 2 has none.
        sql_nfe(db, "insert into fatos (idfatos, empresa, idos, vencto, valor) values (1, 1, 1, '2025-04-05', 12.5)");
        sql_nfe(db, "insert into fatos (idfatos, empresa, idos, vencto, valor) values (2, 1, 1, '2025-05-05', 12.5)");
        sql_nfe(db, "insert into fatos (idfatos, empresa, idos, vencto, valor) values (3, 1, 3, '2025-04-10', 142)");
        // The seeds are committed here so that an emission that fails and is undone does not take
        // them along.
        db.transaction().commitRetaining();
    }

    // Builds a request with every optional effect switched on: note number written to the orders,
    // status change and receivable. Tests switch off or replace what they don't want. The orders
    // are read through abertura(), so they must be in the database before this is called. The due
    // date differs from the seeded instalment dates, which shows where a receivable's date comes
    // from.
    Emissao emissao(Metodo m, Itens i, std::vector<int> ids)
    {
        Emissao e;
        e.origem = abertura(db, ids);
        e.empresa = 1;
        e.idEmitente = kEmitente;
        e.natureza = qse("Prestação de serviço");
        e.cfop = qse("5933");
        e.formaPagto = qse("2 - Pagamento à prazo");
        e.metodo = m;
        e.itens = i;
        e.preencheNota = true;
        e.mudaSituacao = true;
        e.situacao = qse("Faturada");
        e.geraReceber = true;
        e.vencimento = QDate(2025, 4, 1);
        e.sessao = {1, qse("ADMIN"), kAgoraEmissao};
        return e;
    }

    // The text is pasted after "from", so it may carry a condition too, as in "notafiscal where
    // idnf > 0".
    int conta(const char* tabela) { return db::scalar(db, qse("select count(*) from %1").arg(qse(tabela))).toInt(); }
};

} // namespace

TEST_F(EmissaoNFe, OneNotePerOrderWithItsLinesInstalmentsWriteBackStatusAndReceivable)
{
    Emissao e = emissao(Metodo::NfeIndividual, Itens::ProdutosEServicos, {1, 2, 3});
    // The preview continues the issuer's own 000010 and doesn't use the number up: the emission
    // below starts at 000011 as well.
    EXPECT_EQ(numero_previsto(db, e), qse("000011"));
    // Lines are separated by a bare \r. The bracketed last line goes with preencheNota; the
    // service invoice test shows a text without it.
    EXPECT_EQ(texto_confirmacao(e, qse("000011")),
              qse("Confirma emissão da NF-e ?\r\rNotas Individuais\rItens da NF-e: Produtos e Serviços\rNúmero NF-e: 000011\r"
                "\r[ SERÁ PREENCHIDO OS CAMPOS REF. A NF NA(S) OS(S) ] "));
    EXPECT_EQ(emite(db, e).numeros, (QStringList{qse("000011"), qse("000012"), qse("000013")}));

    // The credit is the sum over the lines that earn one: 2.5% of 20 is 0.5 for order 1, and 0.75
    // + 0.3 = 1.05 for order 3. Order 2 has no parts, so both its credit and its rate are 0.
    EXPECT_EQ(linhas_nfe(db, "select numero, serie, modelo, status, codcli, totalprod, totalserv, totalnota, infocomplementares, credicms,"
                         " credicmsaliq, cfop, tiponf, transpfrete, idtransportadora, consumidorfin, dataemi, horasai, finalidade"
                         " from notafiscal where idnf > 0 order by numero"),
              (QStringList{qse("000011|1|55|Em Digitação|000001|25|0|25|Referente a Ordem de Serviço de nº 000041|0.5|2.5|5933|1 - Saída|"
                             "9 - Sem frete|0|1 - Sim|2025-03-05|10:30|1 - Normal"),
                           qse("000012|1|55|Em Digitação|000001|0|200|200|Referente a Ordem de Serviço de nº 000042|0|0|5933|1 - Saída|"
                             "9 - Sem frete|0|1 - Sim|2025-03-05|10:30|1 - Normal"),
                           qse("000013|1|55|Em Digitação|000001|42|100|142|Referente a Ordem de Serviço de nº 000043|1.05|2.5|5933|"
                             "1 - Saída|9 - Sem frete|0|1 - Sim|2025-03-05|10:30|1 - Normal")}));
    // P1 has no code of its own: the Simples issuer gives the firm on presumed profit 101 and the credit
    EXPECT_EQ(linhas_nfe(db, "select n.numero, p.nprod, p.qtde, p.valorprod, p.valortotal, p.cst, p.pcredsn, p.vcredicmssn, p.infoadic"
                         " from nfprod p join notafiscal n on n.idnf = p.idnf order by n.numero, p.idnfprod"),
              (QStringList{qse("000011|P1|2|10|20|101|2.5|0.5|dianteira"), qse("000011|P2|1|5|5|500|||"),
                           qse("000013|P1|3|10|30|101|2.5|0.75|"), qse("000013|P1|1|12|12|101|2.5|0.3|")}));
    // ISS is 5% of the line total: 10 on 200 and 5 on 100. Order 1 has no services and so no row
    // here.
    EXPECT_EQ(linhas_nfe(db, "select n.numero, s.nserv, s.valortotal, s.biss, s.viss from nfserv s join notafiscal n on n.idnf = s.idnf"
                         " order by n.numero"),
              (QStringList{qse("000012|S1|200|200|10"), qse("000013|S1|100|100|5")}));
    // The instalments are copied from the orders' fatos rows with their own dates and values. The
    // suffix after the note number starts again at 01 on each note, and order 2, without
    // instalments, adds none.
    EXPECT_EQ(linhas_nfe(db, "select f.ndup, f.vencto, f.valor from nffat f order by f.idnffat"),
              (QStringList{qse("000011 - 01|2025-04-05|12.5"), qse("000011 - 02|2025-05-05|12.5"), qse("000013 - 01|2025-04-10|142")}));
    // With products and services both chosen, the general and the products-only note fields are
    // filled alike. Order 4 was not chosen and keeps empty fields and its status.
    EXPECT_EQ(linhas_nfe(db, "select nordem, nfiscal, nfiscaldata, nfiscalprod, nfiscaldataprod, situacao from ordemservico order by nordem"),
              (QStringList{qse("000041|000011|2025-03-05|000011|2025-03-05|Faturada"), qse("000042|000012|2025-03-05|000012|2025-03-05|Faturada"),
                           qse("000043|000013|2025-03-05|000013|2025-03-05|Faturada"), qse("000044|||||Aberta")}));
    EXPECT_EQ(linhas_nfe(db, "select idordem, situacao, data, hora, usuario from oshist order by idordem"),
              (QStringList{qse("1|Faturada|2025-03-05|10:30|ADMIN"), qse("2|Faturada|2025-03-05|10:30|ADMIN"), qse("3|Faturada|2025-03-05|10:30|ADMIN")}));
    // One receivable per note, due on the date of the request and not on the instalment dates. All
    // three carry account 101, that of order 1, the first one chosen, even though each order has
    // an account of its own.
    EXPECT_EQ(linhas_nfe(db, "select ndoc, descricao, valor, parcela, situacao, nomeconta, datavencto, idcliente, idplanoconta, grupo,"
                         " centrocusto, especie from contasrec order by ndoc"),
              (QStringList{qse("000011|OS(s): 000041|25|01/01|a Receber|Ordens(s) de Serviço|2025-04-01|000001|101|RECEITAS DE SERVIÇOS|OFICINA|a Receber"),
                           qse("000012|OS(s): 000042|200|01/01|a Receber|Ordens(s) de Serviço|2025-04-01|000001|101|RECEITAS DE SERVIÇOS|OFICINA|a Receber"),
                           qse("000013|OS(s): 000043|142|01/01|a Receber|Ordens(s) de Serviço|2025-04-01|000001|101|RECEITAS DE SERVIÇOS|OFICINA|a Receber")}));
}

// Products only: an order without parts still gets its note, empty and at 0; paid at once, no instalments.
TEST_F(EmissaoNFe, ProductsOnlyAndPaidAtOnce)
{
    // Notes are numbered in the sequence of the choice, not by order number: order 4 comes first
    // and takes 000011, order 1 takes 000012.
    Emissao e = emissao(Metodo::NfeIndividual, Itens::Produtos, {4, 1});
    // Order 1 has two stored instalments, so the empty nffat below is due to the payment form.
    e.formaPagto = qse("1 - Pagamento à vista");
    // The extra entry stands between the two real orders. It must use up no number, or order 1
    // would get 000013.
    e.origem.ordens.insert(1, qse("000099")); // deleted meanwhile: skipped
    emite(db, e);
    EXPECT_EQ(linhas_nfe(db, "select numero, totalprod, totalserv, totalnota, formapagto from notafiscal where idnf > 0 order by numero"),
              (QStringList{qse("000011|0|0|0|1 - Pagamento à vista"), qse("000012|25|0|25|1 - Pagamento à vista")}));
    EXPECT_EQ(conta("nfserv"), 0);
    EXPECT_EQ(conta("nffat"), 0);
    // Only nfiscalprod is filled, because the services were left out of the note; nfiscal stays
    // empty.
    EXPECT_EQ(linhas_nfe(db, "select nordem, nfiscal, nfiscalprod from ordemservico where idordem in (1, 4) order by nordem"),
              (QStringList{qse("000041||000012"), qse("000044||000011")}));
    // An empty note still produces its receivable, with the value 0.
    EXPECT_EQ(linhas_nfe(db, "select ndoc, valor from contasrec order by ndoc"), (QStringList{qse("000011|0"), qse("000012|25")}));
}

// One note for all orders: items as they are, or equal products at equal prices summed.
TEST_F(EmissaoNFe, SingleNoteWithItemsSeparateOrGrouped)
{
    Emissao e = emissao(Metodo::NfeItensSeparados, Itens::Produtos, {1, 3});
    e.formaPagto.clear(); // no instalments on a single note, whatever the payment
    emite(db, e);
    // 25 from order 1 and 42 from order 3 make 67; the services of order 3 don't count, since only
    // products were chosen.
    EXPECT_EQ(linhas_nfe(db, "select numero, totalprod, totalserv, totalnota, infocomplementares from notafiscal where idnf > 0"),
              QStringList{qse("000011|67|0|67|Referente a(s) Ordens(s) de Serviço de nº 000041, 000043")});
    // P2 comes first although P1 was entered first on order 1. The note per order in the first
    // test keeps the entry order, so the single note arranges its lines in its own way.
    EXPECT_EQ(linhas_nfe(db, "select nprod, qtde, valorprod, valortotal from nfprod order by idnfprod"),
              (QStringList{qse("P2|1|5|5"), qse("P1|2|10|20"), qse("P1|3|10|30"), qse("P1|1|12|12")}));
    EXPECT_EQ(conta("nffat"), 0);

    // The same request is emitted again: orders that already carry a note are accepted and get a
    // new one.
    e.metodo = Metodo::NfeItensAgrupados;
    e.itens = Itens::ProdutosEServicos;
    EXPECT_EQ(emite(db, e).numeros, QStringList{qse("000012")});
    // P1 at 10 is summed over both orders, 2 + 3 = 5 pieces for 50, and P1 at 12 stays a line of
    // its own. The summed line loses the remark "dianteira" that one of its sources had.
    EXPECT_EQ(linhas_nfe(db, "select p.nprod, p.qtde, p.valorprod, p.valortotal, p.infoadic from nfprod p join notafiscal n on n.idnf = p.idnf"
                         " where n.numero = '000012' order by p.nprod, p.valorprod"),
              (QStringList{qse("P1|5|10|50|"), qse("P1|1|12|12|"), qse("P2|1|5|5|")}));
    EXPECT_EQ(linhas_nfe(db, "select s.nserv, s.qtde, s.valortotal from nfserv s join notafiscal n on n.idnf = s.idnf where n.numero = '000012'"),
              QStringList{qse("S1|2|100")});
    // every chosen order carries the one note's number; one receivable of the chosen items' total
    EXPECT_EQ(linhas_nfe(db, "select nfiscal, nfiscalprod from ordemservico where idordem in (1, 3)"),
              (QStringList{qse("000012|000012"), qse("000012|000012")}));
    // The first receivable covers products only, 67; the second adds the services of order 3, 67 +
    // 100 = 167.
    EXPECT_EQ(linhas_nfe(db, "select ndoc, descricao, valor from contasrec order by ndoc"),
              (QStringList{qse("000011|OS(s): 000041, 000043|67"), qse("000012|OS(s): 000041, 000043|167")}));
    // Two orders in each of two emissions leave four history rows.
    EXPECT_EQ(conta("oshist"), 4);
}

// Grouped items are the same goods: lines without a code stay apart by their descriptions, and a
// code's lines are summed only at one price and description.
TEST_F(EmissaoNFe, GroupedItemsMergeOnlyOneCodePriceAndDescription)
{
    // The new orders hold five lines at the same price, so code and description alone decide what
    // is merged.
    ordem_nfe(db, 5, "000045", 30, 0, "");
    peca_nfe(db, 5, "", "CABO HDMI 2M", 1, 10);
    peca_nfe(db, 5, "", "ADAPTADOR USB-C", 1, 10);
    peca_nfe(db, 5, "P1", "PASTILHA DE FREIO TRASEIRA", 1, 10);
    ordem_nfe(db, 6, "000046", 20, 0, "");
    peca_nfe(db, 6, "", "CABO HDMI 2M", 1, 10);
    peca_nfe(db, 6, "P1", "PASTILHA DE FREIO", 1, 10);
    db.transaction().commitRetaining();
    Emissao e = emissao(Metodo::NfeItensAgrupados, Itens::Produtos, {5, 6});
    EXPECT_EQ(emite(db, e).numeros, QStringList{qse("000011")});
    // Five lines become four: the two HDMI cables without a code are summed across the orders, the
    // USB adapter stays apart from them, and P1 keeps one line for each of its two descriptions.
    // coalesce makes the empty code read the same whether stored as null or ''.
    EXPECT_EQ(linhas_nfe(db, "select coalesce(nprod, ''), descricao, qtde, valorprod, valortotal from nfprod order by descricao"),
              (QStringList{qse("|ADAPTADOR USB-C|1|10|10"), qse("|CABO HDMI 2M|2|10|20"), qse("P1|PASTILHA DE FREIO|1|10|10"),
                           qse("P1|PASTILHA DE FREIO TRASEIRA|1|10|10")}));
    EXPECT_EQ(linhas_nfe(db, "select totalprod, totalnota from notafiscal where idnf > 0"), QStringList{qse("50|50")});
}

// Orders whose sum is past what one row of money holds make no draft, no receivable and no RPS:
// refused in the documents' words, with nothing written.
TEST_F(EmissaoNFe, ASumPastTheLimitIsRefusedWithNothingWritten)
{
    // Each amount of 5,000,000,000,000 is below the limit in the message, but two of them make
    // 10,000,000,000,000, which is above it.
    ordem_nfe(db, 7, "000047", 5000000000000.0, 5000000000000.0, "Grande");
    ordem_nfe(db, 8, "000048", 5000000000000.0, 5000000000000.0, "Grande");
    peca_nfe(db, 7, "P1", "PASTILHA DE FREIO", 1, 5000000000000.0);
    peca_nfe(db, 8, "P1", "PASTILHA DE FREIO", 1, 5000000000000.0);
    servico_nfe(db, 7, "S1", "REVISÃO DE FREIOS", 1, 5000000000000.0);
    servico_nfe(db, 8, "S1", "REVISÃO DE FREIOS", 1, 5000000000000.0);
    db.transaction().commitRetaining();
    const QString recusa = qse("Valor inválido em \"Valor Total\": acima do limite de 9.223.372.036.854,77.");
    // Each case passes the limit by another sum: grouped parts of two orders, separate services of
    // two orders, parts plus services of a single order, and the services of two orders on one
    // NFS-e.
    struct Caso
    {
        Metodo metodo;
        Itens itens;
        std::vector<int> ids;
    };
    for (const Caso& c : {Caso{Metodo::NfeItensAgrupados, Itens::Produtos, {7, 8}}, Caso{Metodo::NfeItensSeparados, Itens::Servicos, {7, 8}},
                          Caso{Metodo::NfeIndividual, Itens::ProdutosEServicos, {7}}, Caso{Metodo::NfseUnica, Itens::Servicos, {7, 8}}}) {
        try {
            emite(db, emissao(c.metodo, c.itens, c.ids));
            // Reached when emite() returns normally; without it, a case that is not refused would
            // pass unnoticed.
            ADD_FAILURE() << "emitted by method " << int(c.metodo);
        } catch (const db::Error& x) {
            EXPECT_EQ(x.message(), recusa) << int(c.metodo);
        }
        // Commits whatever a refused emission might have left pending, so the counts below look at
        // what would really stay. It also gives the next case a fresh start.
        db.transaction().commitRetaining();
        // notafiscal needs its condition because the two seeded notes are always there.
        for (const char* t : {"notafiscal where idnf > 0", "nfprod", "nfserv", "nfse", "contasrec", "oshist"})
            EXPECT_EQ(conta(t), 0) << t << " by method " << int(c.metodo);
    }
    // each order alone is within the limit, with its receivable
    EXPECT_EQ(emite(db, emissao(Metodo::NfeIndividual, Itens::Produtos, {7, 8})).numeros.size(), 2);
    EXPECT_EQ(conta("notafiscal where idnf > 0 and totalnota = 5000000000000"), 2);
    EXPECT_EQ(conta("contasrec where valor = 5000000000000"), 2);
}

TEST_F(EmissaoNFe, ServiceInvoicesPerOrderAndSingle)
{
    // The item choice says products, yet the rows below carry the services: the service methods
    // don't look at it.
    Emissao e = emissao(Metodo::NfseIndividual, Itens::Produtos, {2, 3});
    // RPS numbers are a series of their own. It starts at 000001 here, whatever the last NF-e
    // number is.
    EXPECT_EQ(numero_previsto(db, e), qse("000001"));
    e.preencheNota = false;
    EXPECT_EQ(texto_confirmacao(e, qse("000001")), qse("Confirma emissão da NFS-e (Serviços) ?\r\rNotas Individuais\rRPS NFS-e: 000001\r"));
    e.preencheNota = true;
    EXPECT_EQ(emite(db, e).numeros, (QStringList{qse("000001"), qse("000002")}));
    // The service text is the order's reparo. Order 3 is billed at 100, its services, without the
    // 42 in parts; at 5% that gives an ISS of 5.
    EXPECT_EQ(linhas_nfe(db, "select rps, empresa, serie, nordem, descservicos, vlserv, vlbase, vlaliq, vliss, vlliq, issretido, status,"
                         " naturezaop, codservicos, codservicosmun, uf, idcidade, codcli from nfse order by rps"),
              (QStringList{qse("000001|1|A1|000042|Revisão completa|200|200|5|10|0|2|Em Digitação|Tributação no Município|14.01|1401|SP|3550308|000001"),
                           qse("000002|1|A1|000043|Freios e revisão|100|100|5|5|0|2|Em Digitação|Tributação no Município|14.01|1401|SP|3550308|000001")}));
    // The order's field gets the number with the prefix "RPS ", and nfiscalprod stays empty
    // because no goods are covered.
    EXPECT_EQ(linhas_nfe(db, "select nfiscal, nfiscaldata, nfiscalprod from ordemservico where idordem in (2, 3) order by idordem"),
              (QStringList{qse("RPS 000001|2025-03-05|"), qse("RPS 000002|2025-03-05|")}));
    // The receivable's prefix is "RPS: ", with a colon, unlike the one written to the order.
    EXPECT_EQ(linhas_nfe(db, "select ndoc, descricao, valor from contasrec order by ndoc"),
              (QStringList{qse("RPS: 000001|OS(s): 000042|200"), qse("RPS: 000002|OS(s): 000043|100")}));

    // one NFS-e for all: only the services count; an issuer that does not compute ISS writes 0
    sql_nfe(db, "update nfemitente set nfsecalciss = '1' where idnfemitente = 7");
    e = emissao(Metodo::NfseUnica, Itens::Produtos, {1, 2, 3});
    EXPECT_EQ(emite(db, e).numeros, QStringList{qse("000003")});
    // 0 + 200 + 100 = 300. Order 1 has no services, but it is still listed in the text and, as
    // checked below, marked with the number.
    EXPECT_EQ(linhas_nfe(db, "select nordem, descservicos, vlserv, vliss from nfse where rps = '000003'"),
              QStringList{qse("MÚLTIPLAS|Prestação de serviços conforme a(s) orden(s) de serviço: 000041, 000042, 000043\r\n"
                            "Valor aproximado de tributos federais, estaduais e municipais:|300|0")});
    EXPECT_EQ(linhas_nfe(db, "select ndoc, descricao, valor from contasrec where ndoc = 'RPS: 000003'"),
              QStringList{qse("RPS: 000003|OS(s): 000041, 000042, 000043|300")});
    EXPECT_EQ(linhas_nfe(db, "select nfiscal from ordemservico where idordem in (1, 2, 3)"),
              (QStringList{qse("RPS 000003"), qse("RPS 000003"), qse("RPS 000003")}));

    // A null setting must leave vliss null, while '1' above writes 0; 'vazio' stands for the null
    // so the two can be told apart. The service of order 4 is not in the catalogue and is still
    // billed at its 80.
    sql_nfe(db, "update nfemitente set nfsecalciss = null where idnfemitente = 7");
    emite(db, emissao(Metodo::NfseUnica, Itens::Produtos, {4}));
    EXPECT_EQ(linhas_nfe(db, "select vlserv, coalesce(cast(vliss as varchar(10)), 'vazio') from nfse where rps = '000004'"), QStringList{qse("80|vazio")});
}

// A failure in the middle leaves no note, line, receivable, status or history row of the emission.
TEST_F(EmissaoNFe, FailureLeavesNothing)
{
    // The trigger refuses the third product line. Order 1 writes two and order 2 none, so the
    // failure comes at the first line of order 3, when two notes have already been written in
    // full. Those must vanish as well.
    db.executeImmediate(qse("CREATE EXCEPTION E_TERCEIRA 'terceira linha recusada'"));
    db.executeImmediate(qse("CREATE TRIGGER NFPROD_TERCEIRA FOR NFPROD ACTIVE BEFORE INSERT AS BEGIN "
                          "IF ((SELECT COUNT(*) FROM NFPROD) >= 2) THEN EXCEPTION E_TERCEIRA; END"));
    // The new trigger has to be committed before it takes effect.
    db.transaction().commitRetaining();
    EXPECT_THROW(emite(db, emissao(Metodo::NfeIndividual, Itens::ProdutosEServicos, {1, 2, 3})), db::Error);
    // Makes permanent anything the failed emission may have left behind, so that the counts would
    // show it.
    db.transaction().commitRetaining();
    EXPECT_EQ(conta("notafiscal where idnf > 0"), 0);
    EXPECT_EQ(conta("nfprod"), 0);
    EXPECT_EQ(conta("nfserv"), 0);
    EXPECT_EQ(conta("nffat"), 0);
    EXPECT_EQ(conta("contasrec"), 0);
    EXPECT_EQ(conta("oshist"), 0);
    // distinct folds the orders into the single row "Aberta"; a note number or another status left
    // on one of them would add a second row. coalesce is needed because joining a null would make
    // the whole text null.
    EXPECT_EQ(linhas_nfe(db, "select distinct coalesce(nfiscal, '') || coalesce(nfiscalprod, '') || situacao from ordemservico"),
              QStringList{qse("Aberta")});
}

TEST_F(EmissaoNFe, IssuerNumberThatIsNoNumberWritesNothing)
{
    // '12-B' belongs to the issuer's own notes, so the next number cannot be derived from it.
    sql_nfe(db, "insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero) values (-3, 1, 7, '55', '12-B')");
    try {
        emite(db, emissao(Metodo::NfeItensSeparados, Itens::Produtos, {1}));
        ADD_FAILURE() << "emitted";
    } catch (const db::Error& e) {
        // The message must name the issuer, which tells the user whose notes to look at.
        EXPECT_TRUE(e.message().contains(qse("OFICINA CENTRAL"))) << e.message().toStdString();
    }
    EXPECT_EQ(conta("notafiscal where idnf > 0"), 0);
    EXPECT_EQ(conta("contasrec"), 0);
}

TEST_F(EmissaoNFe, NatureGivesTheCfopByTheClientsState)
{
    // The name contains a quote and a percent sign on purpose. In the lookup, where the text works
    // as a pattern, the % still matches itself.
    sql_nfe(db, "insert into cfop (idcfop, empresa, naturezaop, cfopdentro, cfopfora, addvenda) values (1, 1, 'Venda d''oficina 100% nacional', '5102', '6102', 'S')");
    sql_nfe(db, "insert into cfop (idcfop, empresa, naturezaop, cfopdentro, cfopfora, addvenda) values (2, 1, 'Remessa', '5949', '6949', 'N')");
    // Without a state the client counts as being in the issuer's state and gets the inside CFOP.
    sql_nfe(db, "insert into clientes (idcliente, empresa, cod, razao, uf) values (next value for gen_clientes_id, 1, '000002', 'SEM ESTADO', null)");
    sql_nfe(db, "insert into clientes (idcliente, empresa, cod, razao, uf) values (next value for gen_clientes_id, 1, '000003', 'PAULISTA', 'SP')");
    // "Remessa" is left out because its addvenda is 'N'.
    EXPECT_EQ(naturezas(db, 1), QStringList{qse("Venda d'oficina 100% nacional")});
    // The client's state, PE, differs from the SP passed in, so the result is cfopfora.
    EXPECT_EQ(cfop_da_natureza(db, 1, qse("Venda d'oficina 100% nacional"), qse("000001"), qse("SP")), std::optional<QString>(qse("6102")));
    // the typed text is a pattern
    EXPECT_EQ(cfop_da_natureza(db, 1, qse("Venda d'oficina%"), qse("000002"), qse("SP")), std::optional<QString>(qse("5102")));
    EXPECT_EQ(cfop_da_natureza(db, 1, qse("Venda%"), qse("000003"), qse("SP")), std::optional<QString>(qse("5102")));
    // The quotes are part of the text to be matched. No nature has such a name, and nullopt
    // reports that.
    EXPECT_EQ(cfop_da_natureza(db, 1, qse("Venda' or ''='"), qse("000001"), qse("SP")), std::nullopt);
}

TEST_F(EmissaoNFe, ConcludedStatusOfferedOnlyWhenAllowed)
{
    // Clears the statuses already present, so that the lists below are exactly the three inserted
    // next.
    sql_nfe(db, "delete from ostipo");
    for (const char* s : {"Aberta", "Concluída", "Faturada"})
        sql_nfe(db, "insert into ostipo (idostipo, empresa, situacao) values (next value for gen_ostipo_id, 1, :s)", {{qse("s"), qse(s)}});
    // os_situacao_conc names the concluded status, and os_perm_concfat decides whether it is
    // offered: 'N' hides that one entry, 'S' brings it back.
    sql_nfe(db, "update config set os_situacao_conc = 'Concluída', os_perm_concfat = 'N' where empresa = 1");
    EXPECT_EQ(situacoes(db, 1), (QStringList{qse("Aberta"), qse("Faturada")}));
    sql_nfe(db, "update config set os_perm_concfat = 'S' where empresa = 1");
    EXPECT_EQ(situacoes(db, 1), (QStringList{qse("Aberta"), qse("Concluída"), qse("Faturada")}));
}
