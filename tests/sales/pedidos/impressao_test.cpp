// The sales order's printouts read back: the A4 order (one and two copies), the packing list
// and the delivery receipt through their PDF text; the 80-column order and the coupon as bytes
// against small fixtures; direct printing after a save, the editor's menu and the e-mail PDF.

#include "core/documentos/validacao.h"
#include "core/email/email.h"
#include "platform/report/Format.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/TextPrinter.h"
#include "sales/pedidos/ImpressaoPedido.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/pedidos/impressao_pedido.h"
#include "sales/pedidos/relvenda.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>

namespace {

// A file that cannot be opened gives the text "<ausente>", so it differs from an empty file and
// shows up plainly in a failed comparison.
QByteArray le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QByteArray fixture(const char* nome)
{
    return le(pasta_fonte() + QStringLiteral("/tests/sales/pedidos/fixtures/") + QString::fromLatin1(nome));
}

// Compares with the fixture; ZELTRA_GRAVA_FIXTURES=1 writes it instead (to be read by a person).
void confere_fixture(const QByteArray& bytes, const char* nome)
{
    // In writing mode the comparison is left out, so a run with the variable set says nothing
    // about the printout. The file replaced is the one in the source folder that fixture() reads.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_FIXTURES")) {
        QFile f(pasta_fonte() + QStringLiteral("/tests/sales/pedidos/fixtures/") + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    EXPECT_EQ(bytes, fixture(nome)) << nome;
}

// An order saved and billed: a service typed before the products, two alike lines, a product
// gone from the catalogue, a 5 % discount, three instalments, notes and a carrier.
class ImpressaoTest : public PedidoTest
{
protected:
    // Builds order 501, number 000123: products 20 + 20 + 15 + 15 + 30 = 100, services 100, less 5
    // % (10), total 190.
    void SetUp() override
    {
        PedidoTest::SetUp();
        // A fatal failure in the base class returns from the base's SetUp alone, so it is checked
        // here before the rows are inserted.
        if (HasFatalFailure())
            return;
        exec("update clientes set fantasia = 'MARIA MODAS', cnpjcpf = '123.456.789-09', rg = '12.345.678-9', fone1 = '(19) 3333-1111',"
             " fone2 = '(19) 99999-2222', endereco = 'RUA DAS PALMEIRAS', numero = '45', bairro = 'CENTRO', cidade = 'CAMPINAS',"
             " uf = 'SP', cep = '13010-000', complemento = 'SALA 2' where idcliente = 1001");
        exec("insert into transportador (idtransportador, empresa, razaosocial) values (7, 1, 'TRANSPORTES RAPIDO LTDA')");
        exec("insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, comprador, vendedor, tecnico,"
             " formapagto, condpagto, terminal, totalprod, totalserv, totalsub, totaldesc, totaldescp, totalacr, totalacrp, totalfrete,"
             " totalvenda, anota, nf_transp, status) values (501, 1, '000123', '2026-12-14', '10:30', '000010', 'MARIA', 'JOSÉ',"
             " 'CARLOS', 'PEDRO', 'Boleto', '30/60/90', 'CAIXA 1', 100, 100, 200, 10, 5, 0, 0, 0, 190,"
             " 'Entregar pela manhã', 7, 'Faturado')");
        // The service is inserted ahead of the products; the printouts must nevertheless show it
        // after them.
        exec("insert into ivendas2 (idivendas2, empresa, nvenda, nserv, descricao, qtde, valorserv, valortotal)"
             " values (1, 1, '000123', 'S1', 'INSTALACAO', 2, 50, 100)");
        linha(11, "P1", "CABO USB", 2, 10, 20);
        linha(12, "P2", "MOUSE", 1, 20, 20, "sem fio");
        linha(13, "P3", "PARAFUSO", 10, 1.5, 15);
        linha(14, "P3", "PARAFUSO", 10, 1.5, 15);
        // PX stands for the product that the catalogue no longer has, so its text can come from
        // the order's line alone.
        linha(15, "PX", "PECA ANTIGA", 1, 30, 30);
        parcela(21, "001/003", "2027-01-14", 63.33);
        parcela(22, "002/003", "2027-02-14", 63.33);
        // The last instalment carries the cent left over: 63.33 + 63.33 + 63.34 = 190.00.
        parcela(23, "003/003", "2027-03-14", 63.34);
        config(QStringLiteral("cab1 = 'MODELO COMÉRCIO LTDA', cab2 = 'RUA DAS FLORES, 123', cab3 = 'CAMPINAS - SP',"
                              " cab4 = 'FONE (19) 3333-4444', v_termos = 'Garantia de 90 dias.', v_mod_cupomcol = 40"));
        pasta_ = pasta();
    }

    // Adds a product line to order 000123. Without obs the column becomes null, not an empty text.
    // The id is the caller's to choose and must not repeat one in use: SetUp takes 11 to 15.
    void linha(int id, const char* nprod, const char* desc, double qtde, double valor, double total, const char* obs = nullptr)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal, obs)"
                                   " values (:id, 1, '000123', :n, :d, :q, :v, :t, :o)"),
                    {{"id", id}, {"n", QString::fromUtf8(nprod)}, {"d", QString::fromUtf8(desc)}, {"q", qtde}, {"v", valor},
                     {"t", total}, {"o", obs ? QVariant(QString::fromUtf8(obs)) : QVariant()}});
    }
    // An instalment of order 501, with the due date given as ISO text and the payment form fixed
    // to "Boleto".
    void parcela(int id, const char* p, const char* vencto, double valor)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
                                   " values (:id, :p, 'Boleto', :d, :v, 501, '000123', 1)"),
                    {{"id", id}, {"p", QString::fromUtf8(p)}, {"d", QDate::fromString(QString::fromLatin1(vencto), Qt::ISODate)}, {"v", valor}});
    }

    // Reads from the database at the call, so updates made between two printouts are seen. A
    // missing order fails the expectation and gives an empty Venda.
    relvenda::Venda venda()
    {
        auto v = relvenda::le_venda(DM->Database, 1, 501);
        EXPECT_TRUE(v.has_value());
        return v.value_or(relvenda::Venda{});
    }

    // The text of a printout opened through the order's printing, as its preview shows it.
    QString previa(pedidos::Impresso qual, int* paginas = nullptr)
    {
        // The handler is in place before printing starts and takes the document out of the hidden
        // preview. If no preview opens, the marker text returned makes the text checks fail
        // instead of an empty optional being read.
        Dialogos d;
        std::optional<report::Document> doc;
        d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { doc = p.document(); }, Dialogos::Janela::Oculta, true);
        pedidos::imprime_pedido(qual, 501);
        if (!doc)
            return QStringLiteral("<sem prévia>");
        return texto(*doc, paginas);
    }

    QString texto(const report::Document& doc, int* paginas = nullptr)
    {
        // The counter gives each document its own file name, so a later printout in the same test
        // does not overwrite an earlier one.
        const QString arq = pasta_ + QStringLiteral("/doc%1.pdf").arg(++n_);
        EXPECT_TRUE(doc.savePdf(arq));
        // The page count comes from the saved PDF and is written only when asked for.
        if (paginas)
            *paginas = pdfPages(arq);
        return simples(pdfText(arq));
    }

    // Set at the end of SetUp; it holds the test's PDFs, its config.ini and the files that stand
    // for printers.
    QString pasta_;
    int n_ = 0;
};

} // namespace

TEST_F(ImpressaoTest, A4OrderListsLinesTotalsAndPlan)
{
    int paginas = 0;
    const QString t = previa(pedidos::Impresso::A4, &paginas);
    EXPECT_EQ(paginas, 1);
    // The texts must be found in this sequence, so a block printed in the wrong place fails as
    // well as one left out.
    EXPECT_TRUE(emOrdem(t, {"MODELO COMÉRCIO LTDA", "RUA DAS FLORES, 123", "CAMPINAS - SP", "FONE (19) 3333-4444", "PEDIDO DE VENDA",
                            "Código da Venda: 000123", "Data: 14/12/2026 - 10:30", "Comprador: JOSÉ", "Vendedor: CARLOS",
                            "Técnico: PEDRO", "Forma Pagto: Boleto - 30/60/90",
                            "Razão Social: 000010 - MARIA", "CPF/CNPJ: 123.456.789-09 RG:12.345.678-9",
                            "Nome Fantasia: MARIA MODAS", "Fone: (19) 3333-1111 (19) 99999-2222",
                            "Endereço: RUA DAS PALMEIRAS, 45", "Bairro: CENTRO", "CEP: 13010-000",
                            "Cidade: CAMPINAS", "Estado: SP", "Complemento: SALA 2", "ITENS DO PEDIDO",
                            "Código Descrição Valor Unitário Quantidade Valor Total",
                            // products first, in the order typed; alike lines and a product gone from the catalogue all print
                            "P1 CABO USB R$ 10,00 2 R$ 20,00", "P2 MOUSE - sem fio R$ 20,00 1 R$ 20,00",
                            "P3 PARAFUSO R$ 1,50 10 R$ 15,00", "P3 PARAFUSO R$ 1,50 10 R$ 15,00", "PX PECA ANTIGA R$ 30,00 1 R$ 30,00",
                            "S1 INSTALACAO R$ 50,00 2 R$ 100,00",
                            "Sub-Total: R$ 200,00", "[-] Desconto: [5,00 %] R$ 10,00", "[+] Acréscimo: R$ 0,00",
                            "Valor Total: R$ 190,00", "PARCELAMENTO / FORMAS DE PAGAMENTO", "Parcela Forma de Pagto Vencimento Valor",
                            "001/003 Boleto 14/01/2027 R$ 63,33", "002/003 Boleto 14/02/2027 R$ 63,33",
                            "003/003 Boleto 14/03/2027 R$ 63,34", "Entregar pela manhã", "Garantia de 90 dias.",
                            "CARLOS", "MARIA", "Assinatura do Emitente", "Assinatura do Cliente"}));
    // no freight: its row is left out
    EXPECT_FALSE(t.contains(QStringLiteral("Frete")));

    // Stored totals are printed as they stand: the paper must say 195 although 200 - 10 + 2 + 5
    // would be 197. The share of the surcharge now appears too, while at 0 the row had none.
    exec("update vendas set totalfrete = 5, totalvenda = 195, totalacr = 2, totalacrp = 1 where idvenda = 501");
    exec("update config set casasdec_prod = 3, v_termos = null where empresa = 1");
    // The settings are held by the open company, so it is opened again after the update. The order
    // needs no such step, as it is read at each printing.
    DM->abre_empresa(1);
    const QString f = previa(pedidos::Impresso::A4);
    EXPECT_TRUE(emOrdem(f, {"P1 CABO USB R$ 10,000 2", "[+] Acréscimo: [1,00 %] R$ 2,00", "Valor Frete: R$ 5,00", "Valor Total: R$ 195,00"}));
    EXPECT_FALSE(f.contains(QStringLiteral("Garantia")));

    // a quantity changed after the discount was given: the amount stays, its share follows it
    exec("update vendas set totalsub = 58.91, totaldesc = 3.67, totaldescp = 5 where idvenda = 501");
    // 3.67 over 58.91 is 6,23 %, so the share printed is worked out from the amounts and the
    // stored 5 is passed over.
    EXPECT_TRUE(previa(pedidos::Impresso::A4).contains(QStringLiteral("[-] Desconto: [6,23 %] R$ 3,67")));
}

TEST_F(ImpressaoTest, A4TwoCopiesShareASheetAndGoOnOverMoreWhenLong)
{
    // 48 characters, more than the 45 at which the description used to be cut.
    exec("update ivendas set descricao = 'CABO USB BLINDADO COM FILTRO DE FERRITE 2 METROS' where idivenda = 11");
    int paginas = 0;
    const QString t = previa(pedidos::Impresso::A4DuasVias, &paginas);
    EXPECT_EQ(paginas, 1);
    for (const char* via : {"1ª via", "2ª via"}) {
        const qsizetype at = t.indexOf(QString::fromUtf8(via));
        ASSERT_GE(at, 0) << via;
        // Takes the text from the copy's label onwards. For the second copy nothing of the first
        // is left in it, so its parts must be printed there again.
        const QString copia = t.mid(at);
        EXPECT_TRUE(emOrdem(copia, {"PEDIDO DE VENDA", "Forma Pagto: Boleto", "Razão Social: 000010 - MARIA",
                                    "P1 CABO USB BLINDADO COM FILTRO DE FERRITE 2 METROS R$ 10,00", "S1 INSTALACAO", "[-] Desconto: [5,00 %] R$ 10,00",
                                    "Valor Total: R$ 190,00", "Garantia de 90 dias."}))
            << via;
        // the description whole (no longer cut at 45 characters)
        EXPECT_TRUE(palavrasInteiras(copia, QStringLiteral("P1 CABO USB BLINDADO COM FILTRO DE FERRITE 2 METROS R$ 10,00"))) << via;
    }
    // What this form leaves out to fit half a sheet: the payment condition, the subtotal, the
    // instalments and the notes.
    EXPECT_FALSE(t.contains(QStringLiteral("30/60/90")));
    EXPECT_FALSE(t.contains(QStringLiteral("Sub-Total")));
    EXPECT_FALSE(t.contains(QStringLiteral("PARCELAMENTO")));
    EXPECT_FALSE(t.contains(QStringLiteral("Entregar pela manhã")));

    // more lines than half a sheet holds: the copies go on, side by side, over more sheets
    for (int i = 0; i < 30; ++i)
        linha(100 + i, "P1", "CABO USB", 1, 10, 10);
    const QString longo = previa(pedidos::Impresso::A4DuasVias, &paginas);
    EXPECT_GE(paginas, 2);
    // Once in each copy, so continuing on another sheet does not repeat the service.
    EXPECT_EQ(longo.count(QStringLiteral("S1 INSTALACAO")), 2);
    // 30 lines in two copies make 60. The line from SetUp is not counted, since its description
    // and quantity differ.
    EXPECT_EQ(longo.count(QStringLiteral("P1 CABO USB R$ 10,00 1 R$ 10,00")), 60);
}

TEST_F(ImpressaoTest, LetterheadTakesThePlaceOfHeaderAndLogo)
{
    // The letterhead's picture does not exist, and the header must still give way: the setting
    // decides, not the file.
    exec("update config set timb_venda = 'S', timbrado = '/nao/existe.png' where empresa = 1");
    DM->abre_empresa(1);
    const QString um = previa(pedidos::Impresso::A4);
    EXPECT_TRUE(um.contains(QStringLiteral("PEDIDO DE VENDA")));
    EXPECT_FALSE(um.contains(QStringLiteral("MODELO COMÉRCIO")));
    // the two-copy order has no letterhead
    EXPECT_TRUE(previa(pedidos::Impresso::A4DuasVias).contains(QStringLiteral("MODELO COMÉRCIO")));
}

TEST_F(ImpressaoTest, PackingListAndDeliveryReceipt)
{
    const QString r = previa(pedidos::Impresso::Romaneio);
    EXPECT_TRUE(emOrdem(r, {"MODELO COMÉRCIO LTDA", "ROMANEIO", "Código da Venda: 000123", "Razão Social: 000010 - MARIA",
                            "Nome Fantasia: MARIA MODAS", "Cidade: CAMPINAS", "Estado: SP", "Transportadora: TRANSPORTES RAPIDO LTDA",
                            "Código Descrição Quantidade Observações / Lote", "P1 CABO USB 2", "S1 INSTALACAO 2",
                            "Observações: Entregar pela manhã"}));
    // The packing list carries neither amounts nor signatures.
    EXPECT_FALSE(r.contains(QStringLiteral("R$")));
    EXPECT_FALSE(r.contains(QStringLiteral("Assinatura")));
    const QString e = previa(pedidos::Impresso::ReciboEntrega);
    EXPECT_TRUE(emOrdem(e, {"RECIBO DE ENTREGA", "Transportadora: TRANSPORTES RAPIDO LTDA", "Código Descrição Quantidade",
                            "Observações: Entregar pela manhã", "Assinatura do Emitente", "Assinatura do Cliente"}));
    // The receipt has the signatures but lacks the column for notes and lot.
    EXPECT_FALSE(e.contains(QStringLiteral("Lote")));
}

TEST_F(ImpressaoTest, TextOrderMatchesItsFixture)
{
    const auto c = relvenda::Config::atual();
    // One copy as bytes for the fixture; the same job's lines serve below as the pattern for the
    // two copies.
    const textprint::Job um = relvenda::pedido_texto(venda(), c, false);
    confere_fixture(um.bytes(), "pedido_80col.txt");
    // half a form: 33 lines
    EXPECT_EQ(um.bytes().count("\r\n"), 33);

    // two copies on a full form, the block twice with an empty line between
    const textprint::Job dois = relvenda::pedido_texto(venda(), c, true);
    const QStringList l = dois.lines();
    const QStringList bloco = um.lines();
    EXPECT_EQ(dois.bytes().count("\r\n"), 66);
    // The block, one empty line and the block again: 2n + 1 lines. Asserted first, because the
    // separator is read by its index.
    ASSERT_EQ(l.size(), 2 * bloco.size() + 1);
    EXPECT_EQ(l.mid(0, bloco.size()), bloco);
    EXPECT_EQ(l[bloco.size()], QString());
    EXPECT_EQ(l.mid(bloco.size() + 1), bloco);

    // ten lines: no filling; a description longer than its column goes on under itself, whole
    for (int i = 0; i < 4; ++i)
        linha(200 + i, "P2", "MOUSE OPTICO SEM FIO COM RECEPTOR USB NANO 2.4G", 1, 20, 20);
    const QStringList dez = relvenda::pedido_texto(venda(), c, false).lines();
    // The list is searched for an element that matches as a whole, hence the ".*" at the end. A
    // result of -1 for no match fails the assertion.
    const qsizetype primeiro = dez.indexOf(QRegularExpression(QStringLiteral("P1 .*")));
    ASSERT_GT(primeiro, 0);
    // Ten items take 14 rows, because the four long descriptions need a second one; the rule
    // therefore stands 14 rows after the first item.
    EXPECT_TRUE(dez[primeiro + 14].startsWith(QStringLiteral("-----"))) << dez.join(u'\n').toStdString();
    // In the pattern " +1" means one or more blanks and then the quantity 1.
    const qsizetype mouse = dez.indexOf(QRegularExpression(QStringLiteral("P2        MOUSE OPTICO SEM FIO COM RECEPTOR USB NANO +1 .*")));
    ASSERT_GT(mouse, 0) << dez.join(u'\n').toStdString();
    // The rest of the description starts under itself, after the ten positions of the code column.
    EXPECT_EQ(dez[mouse + 1], QString(10, u' ') + QStringLiteral("2.4G"));
}

TEST_F(ImpressaoTest, CouponMatchesItsFixtureAtEachWidth)
{
    // A copy that can be changed: the width is altered twice below without touching the settings.
    auto c = relvenda::Config::atual();
    confere_fixture(relvenda::cupom(venda(), c).bytes(), "cupom_40.txt");

    // no width: separators empty, every text and figure whole on its line
    c.colunas_cupom = 0;
    const QStringList zero = relvenda::cupom(venda(), c).lines();
    // Accents are dropped in the coupon, so "COMÉRCIO" is expected as "COMERCIO". The separator
    // becomes an empty line at width 0.
    EXPECT_EQ(zero.mid(0, 6), (QStringList{"MODELO COMERCIO LTDA", "RUA DAS FLORES, 123", "CAMPINAS - SP", "FONE (19) 3333-4444", QString(),
                                           "CUPOM NAO FISCAL"}));
    EXPECT_TRUE(emOrdem(zero.join(u'\n'), {"NUMERO: 000123", "CODIGO    DESCRICAO\nQTDE VL UNITARIO VL TOTAL\n\nP1    CABO USB\n2 R$ 10,00 R$ 20,00\n"}))
        << zero.join(u'\n').toStdString();

    // cash: no instalments block even with plan rows
    exec("update vendas set formapagto = 'Dinheiro', totaldesc = 0 where idvenda = 501");
    c.colunas_cupom = 40;
    const QString dinheiro = relvenda::cupom(venda(), c).lines().join(u'\n');
    EXPECT_FALSE(dinheiro.contains(QStringLiteral("FATURAS")));
    EXPECT_FALSE(dinheiro.contains(QStringLiteral("DESCONTO")));
}

TEST_F(ImpressaoTest, DirectPrintingAfterASaveFollowsTheSettings)
{
    const QString ini = pasta_ + QStringLiteral("/config.ini");
    // Both printers are plain files in the test's folder, so what would go to the device can be
    // read back.
    ini::IniFile::setValue(ini, QStringLiteral("geral"), QStringLiteral("portaimp"), pasta_ + QStringLiteral("/cupom.prn"));
    ini::IniFile::setValue(ini, QStringLiteral("matricial"), QStringLiteral("nomeimp"), pasta_ + QStringLiteral("/lpt1.prn"));
    ini::IniFile::setValue(ini, QStringLiteral("matricial"), QStringLiteral("visualizaimp"), QStringLiteral("Não"));
    ini::IniFile::setValue(ini, QStringLiteral("matricial"), QStringLiteral("escolhetimpoimp"), QStringLiteral("Não"));
    std::vector<QString> impressos;
    // Takes the place of the real printer for page printouts: it keeps the text and reports
    // success. The former handler is put back at the end.
    const auto antes = report::setDirectPrintHandler([&](const report::Document& d) {
        impressos.push_back(texto(d));
        return true;
    });
    struct Caso { const char* modelo; const char* saida; };
    // An empty or unknown model falls back to one A4 copy. Names ending in ".prn" mark the text
    // printouts, which go to a file and not through the handler.
    const Caso casos[] = {
        {"", "1 via"}, {"A4 - 1 via", "1 via"}, {"qualquer", "1 via"}, {"A4 - 2 vias", "2 vias"},
        {"Matricial - 1 via", "lpt1.prn"}, {"Matricial - 2 vias", "lpt1.prn"}, {"Cupom", "cupom.prn"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        config(QStringLiteral("v_impdireto = 'S', v_impdireto_mod = '%1'").arg(QString::fromUtf8(c.modelo)));
        // Removes what the previous case wrote; two cases share lpt1.prn and could otherwise pass
        // on old contents.
        QFile::remove(pasta_ + QStringLiteral("/lpt1.prn"));
        QFile::remove(pasta_ + QStringLiteral("/cupom.prn"));
        impressos.clear();
        // No answer is queued, and the printing expected below shows that the question then counts
        // as accepted.
        UiScript ui;
        Dialogos d(true);
        pedidos::imprime_apos_gravar(501);
        ASSERT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja imprimir o pedido de venda?")});
        const QString saida = QString::fromUtf8(c.saida);
        if (saida.endsWith(QStringLiteral(".prn"))) {
            EXPECT_TRUE(impressos.empty());
            const QByteArray b = le(pasta_ + u'/' + saida);
            // The two text printouts are told apart by their headings; the two-copy order must
            // also have its heading twice.
            EXPECT_TRUE(b.contains(saida == QStringLiteral("cupom.prn") ? "CUPOM NAO FISCAL" : "PEDIDO DE VENDA")) << b.constData();
            if (QString::fromUtf8(c.modelo).contains(QStringLiteral("2 vias"))) {
                EXPECT_EQ(b.count("PEDIDO DE VENDA"), 2);
            }
        } else {
            ASSERT_EQ(impressos.size(), 1u);
            EXPECT_TRUE(impressos[0].contains(QStringLiteral("PEDIDO DE VENDA")));
            // Both A4 models have the same heading, so the label of the second copy is what
            // distinguishes them.
            EXPECT_EQ(impressos[0].contains(QStringLiteral("2ª via")), saida == QStringLiteral("2 vias"));
        }
    }
    {
        // "Não" to the question, or the setting off: nothing printed
        UiScript ui;
        ui.answer(ui::Answer::No);
        impressos.clear();
        pedidos::imprime_apos_gravar(501);
        config(QStringLiteral("v_impdireto = 'N'"));
        pedidos::imprime_apos_gravar(501);
        // Two calls but one question: with the setting at "N" the second call does not even ask.
        EXPECT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(impressos.empty());
    }
    report::setDirectPrintHandler(antes);
}

TEST_F(ImpressaoTest, NoOrderOrNoDeviceGetsAMessage)
{
    UiScript ui;
    Dialogos d(true);
    // A null id, an id of 0 and an id with no order behind it are treated alike, whichever
    // printout is chosen.
    pedidos::imprime_pedido(pedidos::Impresso::A4, QVariant());
    pedidos::imprime_pedido(pedidos::Impresso::Cupom, 0);
    pedidos::imprime_pedido(pedidos::Impresso::Romaneio, 999);
    EXPECT_EQ(ui.texts(), QStringList(3, QStringLiteral("Selecione um pedido para poder imprimir!")));
    ui.clear();
    // The path lies in a folder that does not exist, so opening the printer must fail.
    ini::IniFile::setValue(pasta_ + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("portaimp"),
                           pasta_ + QStringLiteral("/nao/existe/lpt1"));
    pedidos::imprime_pedido(pedidos::Impresso::Cupom, 501);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    // The beginning alone is compared, which leaves the rest of the message free to vary.
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Não foi possível abrir a impressora"))) << ui.texts().join(u'|').toStdString();
}

TEST_F(ImpressaoTest, EditorMenuShowsThePrintoutsTheSettingsAllow)
{
    // Set before the form is created, since the menu is looked at right after that.
    config(QStringLiteral("v_mod_a2 = 'N', v_mod_cupom = 'N'"));
    TVendasForm f;
    auto* bt = f.findChild<QPushButton*>(QStringLiteral("bt_imprimir"));
    ASSERT_NE(bt, nullptr);
    ASSERT_NE(bt->menu(), nullptr);
    QStringList vistos;
    // Separators and hidden actions are passed over. The two-copy A4 order and the coupon must be
    // missing from the list; the menu's heading is an action too and is counted.
    for (QAction* a : bt->menu()->actions())
        if (a->isVisible() && !a->isSeparator())
            vistos << a->text();
    EXPECT_EQ(vistos, (QStringList{"Menu Impressão", "A4 1 via", "Matricial 1 via", "Matricial 2 vias", "Romaneio", "Recibo de Entrega"}));

    UiScript ui;
    Dialogos d;
    std::optional<report::Document> doc;
    // Kept for the whole test: the first trigger must bring a message, the second a preview whose
    // document ends up in doc.
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { doc = p.document(); }, Dialogos::Janela::Oculta, true);
    auto aciona = [&](const char* nome) { bt->menu()->findChild<QAction*>(QString::fromLatin1(nome))->trigger(); };
    // The form has no order loaded yet, so the menu gives the same message as printing without an
    // id.
    aciona("A41via1");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Selecione um pedido para poder imprimir!")});
    // The number is found without its leading zeros: "123" loads order 000123.
    f.localizar(QStringLiteral("123"));
    aciona("RecibodeEntrega1");
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(texto(*doc).contains(QStringLiteral("RECIBO DE ENTREGA")));
    // the printouts read the saved order: not while it is being edited
    EXPECT_TRUE(bt->isEnabled());
    // A new order has no saved row to print from, so the button goes off.
    f.novo();
    EXPECT_FALSE(bt->isEnabled());
}

TEST_F(ImpressaoTest, EmailAttachesTheA4Order)
{
    // Registers the order's attachment before the e-mail code is asked for one of kind "venda".
    pedidos::registra_impressao_pedido();
    const QString arq = email::gera_anexo(pasta_, {QStringLiteral("venda"), 501, QStringLiteral("000123")});
    EXPECT_TRUE(arq.endsWith(QStringLiteral("arquivos/anexos_pedidos/pedido_000123.pdf")));
    EXPECT_TRUE(emOrdem(simples(pdfText(arq)), {"PEDIDO DE VENDA", "Código da Venda: 000123", "Valor Total: R$ 190,00",
                                                "001/003 Boleto 14/01/2027 R$ 63,33"}));
    // An order that does not exist raises an error instead of giving a path to an empty or missing
    // file.
    EXPECT_THROW(email::gera_anexo(pasta_, {QStringLiteral("venda"), 999, QStringLiteral("999")}), email::ErroAnexo);
}

// The order's page and text printouts with the columns' longest texts and amounts at the save's
// limit: read back, every word and figure whole, nothing shortened, every text line within its width.
TEST_F(ImpressaoTest, EveryPrintoutKeepsEveryWordAndFigureWhole)
{
    // Builds numbered words and cuts them to n characters, so that a lost or repeated word can be
    // noticed: longo("COND", 20) is "COND1 COND2 COND3 CO". The last word may be partial, and a
    // blank at the cut is trimmed.
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    // The extreme values go into this value in memory and not into the tables, so column checks
    // play no part.
    relvenda::Venda v = venda();
    const double limite = documentos::coluna(documentos::limite()).toDouble();
    v.venda.insert(QStringLiteral("NOMECLI"), longo("CLIENTE", 150));
    v.venda.insert(QStringLiteral("TOTALVENDA"), limite);
    v.cliente.insert(QStringLiteral("RAZAO"), longo("CLIENTE", 150));
    v.cliente.insert(QStringLiteral("FANTASIA"), longo("FANTASIA", 150));
    v.cliente.insert(QStringLiteral("ENDERECO"), longo("RUA", 150));
    v.cliente.insert(QStringLiteral("CIDADE"), longo("CIDADE", 100));
    v.itens.front().descricao = longo("CABO", 300);
    v.itens.front().valorprod = limite;
    v.itens.front().valortotal = limite;
    // every other text at its column's length, every amount at the limit
    const std::pair<const char*, QString> textos[] = {
        {"NVENDA", QStringLiteral("12345678901234567890")}, {"VENDEDOR", longo("VENDEDOR", 100)}, {"TECNICO", longo("TECNICO", 100)},
        {"COMPRADOR", longo("COMPRADOR", 50)}, {"FORMAPAGTO", longo("FORMA", 50)}, {"CONDPAGTO", longo("COND", 20)},
        {"ANOTA", longo("NOTA", 12000)}}; // longer than a page
    for (const auto& [coluna, texto] : textos)
        v.venda.insert(QString::fromLatin1(coluna), texto);
    for (const char* coluna : {"TOTALSUB", "TOTALDESC", "TOTALACR", "TOTALFRETE"})
        v.venda.insert(QString::fromLatin1(coluna), limite);
    const std::pair<const char*, QString> doCliente[] = {
        {"RG", longo("R", 30)}, {"IE", longo("I", 30)}, {"FONE1", QStringLiteral("(19) 33331-1111")},
        {"FONE2", QStringLiteral("(19) 99999-2222")}, {"BAIRRO", longo("BAIRRO", 80)}, {"CEP", QStringLiteral("13010-000")},
        {"UF", QStringLiteral("SP")}, {"COMPLEMENTO", longo("COMPL", 100)}, {"NUMERO", QStringLiteral("1234567890")},
        {"COD", QStringLiteral("12345678901234567890")}};
    for (const auto& [coluna, texto] : doCliente)
        v.cliente.insert(QString::fromLatin1(coluna), texto);
    v.itens.front().nprod = QStringLiteral("P2345678901234567890");
    v.itens.front().obs = longo("OBS", 2000);
    v.itens.front().qtde = 9999999.999;
    // A single instalment at the limit; its amount is given in cents, unlike the column values
    // above.
    v.plano = {{QStringLiteral("0000000001"), longo("BOLETO", 50), QDate(2027, 1, 14), documentos::limite().centavos()}};
    v.transportadora = longo("TRANSP", 40);
    auto c = relvenda::Config::atual();
    c.cab[0] = longo("CAB", 66);
    c.termos = longo("TERMO", 1000);
    // The amount as the page printouts and the text order write it, with grouped thousands and two
    // decimals.
    const QString reais = QStringLiteral("R$ ") + report::formatNumber(limite, QStringLiteral("#,##0.00"));
    struct Caso
    {
        const char* nome;
        report::Printout p;
        bool duas;
    };
    // duas repeats the flag given to pedido_a4, because the layout must be told separately to put
    // two copies on a sheet.
    const Caso casos[] = {{"a4", relvenda::pedido_a4(v, c, false), false},
                          {"a4 duas vias", relvenda::pedido_a4(v, c, true), true},
                          {"romaneio", relvenda::romaneio(v, false), false}};
    for (const Caso& k : casos) {
        const report::Document d = report::layout(k.p, k.duas ? report::Copies::TwoPerSheet : report::Copies::One);
        // The layout reports the texts it had to shorten; with the longest values there must be
        // none.
        EXPECT_EQ(d.shortened(), QStringList()) << k.nome;
        EXPECT_TRUE(legivel(d, 8)) << k.nome;
        if (k.duas) {
            // A picture of the first sheet for a person to look at; nothing is compared with it.
            QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
            d.savePng(0, pasta_build() + QStringLiteral("/screenshots/pedido_2v_limite.png"), 90);
        }
        // Blanks in the case's name become underscores: "limite_a4_duas_vias.pdf".
        const QString arq = pasta_ + QStringLiteral("/limite_%1.pdf").arg(QString::fromLatin1(k.nome).replace(u' ', u'_'));
        ASSERT_TRUE(d.savePdf(arq));
        // Complete text is not enough: words printed over one another would still be found in the
        // PDF.
        EXPECT_EQ(palavrasSobrepostas(arq), QStringList()) << k.nome;
        const QString t = pdfText(arq);
        // These texts belong to all three page printouts, so they are looked for without
        // exception.
        for (const QString& e : {longo("CLIENTE", 150), longo("FANTASIA", 150), longo("CABO", 300), longo("CIDADE", 100),
                                 longo("OBS", 2000), QStringLiteral("P2345678901234567890"), QStringLiteral("12345678901234567890")})
            EXPECT_TRUE(palavrasInteiras(t, e)) << k.nome;
        // two copies on a sheet leave the notes out
        if (!k.duas)
            EXPECT_TRUE(palavrasInteiras(t, longo("NOTA", 12000))) << k.nome;
        // The packing list has no seller, payment, address complement or terms, nor the amounts
        // checked next, so it is left out of both checks.
        if (std::string(k.nome) != "romaneio")
            for (const QString& e : {longo("VENDEDOR", 100), longo("FORMA", 50), longo("COMPL", 100), longo("TERMO", 1000)})
                EXPECT_TRUE(palavrasInteiras(t, e)) << k.nome;
        if (std::string(k.nome) != "romaneio")
            EXPECT_TRUE(palavrasInteiras(t, reais)) << k.nome;
    }
    // The narrower width forces more wrapping. No line may pass the width, yet the description and
    // the amount must still be complete.
    for (int w : {32, 40}) {
        c.colunas_cupom = w;
        const QStringList l = relvenda::cupom(v, c).lines();
        for (const QString& x : l)
            EXPECT_LE(x.size(), w) << x.toStdString();
        // The expected text goes through plain() as well, because it is compared with the coupon's
        // plain text.
        EXPECT_TRUE(palavrasInteiras(l.join(u'\n'), textprint::plain(longo("CABO", 300)))) << w;
        EXPECT_TRUE(palavrasInteiras(l.join(u'\n'), QStringLiteral("R$ ") + documentos::limite().texto(2))) << w;
    }
    const QStringList m = relvenda::pedido_texto(v, c, false).lines();
    // The text order has 80 columns; a longer line would run past the form.
    for (const QString& x : m)
        EXPECT_LE(x.size(), 80) << x.toStdString();
    EXPECT_TRUE(palavrasInteiras(m.join(u'\n'), longo("CLIENTE", 150)));
    // The document comes from SetUp and was not lengthened: it must stay whole beside the very
    // long client fields.
    EXPECT_TRUE(palavrasInteiras(m.join(u'\n'), QStringLiteral("CPF/CNPJ: 123.456.789-09")));
    EXPECT_TRUE(palavrasInteiras(m.join(u'\n'), longo("CABO", 300)));
    EXPECT_TRUE(palavrasInteiras(m.join(u'\n'), QStringLiteral("TOTAL ......: ") + reais));
}
