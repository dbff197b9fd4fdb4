// Packing lists and delivery routes against the real database, and their printouts read back.

#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "reports/vendas/listagem_vendas.h"
#include "sales/entregas/RomaneioForm.h"
#include "sales/entregas/entregas.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfPalavras.h"
#include "tests/support/PdfText.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>

using namespace entregas;

namespace {

// Reads one column from top to bottom. A cell without an item gives an empty string, so the list
// is as long as the grid has rows and index i stands for row i.
QStringList ent_grade(QTableWidget* g, int coluna)
{
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i)
        r << (g->item(i, coluna) ? g->item(i, coluna)->text() : QString());
    return r;
}

} // namespace

class EntregasTest : public PedidoTest
{
protected:
    // Writes an order item straight to the table, so a test sets exactly which company, order and
    // product the sums meet. The description is looked up by nprod alone, whatever the company,
    // and stays null for an unknown product; "first 1" keeps the subselect to the single row SQL
    // demands there.
    void linha(const char* nvenda, const char* nprod, double q, int empresa = 1)
    {
        db::execute(DM->Database,
                    "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde) values (gen_id(gen_ivendas_id, 1), :e, :n, :p,"
                    " (select first 1 descricao from produtos where nprod = :p), :q)",
                    {{"e", empresa}, {"n", QString::fromLatin1(nvenda)}, {"p", QString::fromLatin1(nprod)}, {"q", q}});
    }
};

// Two orders with product A (3 and 2, 1.5 kg each), one with B (no weight), an order of the same
// number in another company, and services that never count.
TEST_F(EntregasTest, PackingListSumsEachProductOverTheOrdersOnceAndPrintsIt)
{
    // Both weights are set here so that the expected figures rest on this test alone; the null
    // stands for a product whose weight is not known.
    exec("update produtos set pesob = 1.5 where nprod = 'P1'");
    exec("update produtos set pesob = null where nprod = 'P2'");
    linha("000001", "P1", 3);
    linha("000002", "P1", 2);
    linha("000002", "P2", 1);
    // If the company were not filtered, P1 would come out as 105 instead of 5.
    linha("000001", "P1", 100, 2);
    exec("insert into ivendas2 (idivendas2, empresa, nvenda, nserv, qtde) values (gen_id(gen_ivendas2_id, 1), 1, '000001', 'S1', 1)");
    EXPECT_EQ(recusa_romaneio({}).value_or(QString()), "Adicione ao menos um pedido ao romaneio.");
    // A blank number counts as no order at all.
    EXPECT_EQ(recusa_romaneio({QStringLiteral(" ")}).value_or(QString()), "Adicione ao menos um pedido ao romaneio.");
    // The repeated 000001 would make P1 3 + 2 + 3 = 8 if it were summed per mention. The last text
    // carries quotes and must be compared as a plain value, matching no order.
    const QStringList numeros{"000001", "000002", "000001", "1' or '1'='1"};
    const auto l = romaneio(DM->Database, 1, numeros);
    // Stops here on any other size, since the next lines index both rows. A third row would mean
    // that the service was listed.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].descricao, "CABO USB");
    EXPECT_EQ(l[0].qtde, 5);
    // 5 units x 1.5 kg.
    EXPECT_EQ(l[0].pesotot.toDouble(), 7.5);
    EXPECT_EQ(l[1].nprod, "P2");
    // An unknown weight stays null instead of turning into zero, and the total below passes over
    // it.
    EXPECT_TRUE(l[1].pesotot.isNull());
    EXPECT_EQ(peso_total(l), 7.5);
    // The orders' line keeps the numbers as given, repeats included, unlike the sums above.
    EXPECT_EQ(pedidos_romaneio(numeros.mid(0, 3)), "Pedidos: 000001, 000002, 000001");

    // the dialog refuses an empty list and previews the others
    QStringList caixas;
    // The handler holds a reference to caixas, so it is taken off again before that list goes out
    // of scope.
    ui::setMessageHandler([&](const ui::Message& m) {
        caixas << m.title + ": " + m.text;
        return ui::Answer::Ok;
    });
    Dialogos d;
    TRomaneioForm f;
    f.imprimir();
    EXPECT_EQ(d.aberturas, 0);
    f.setNumeros(numeros.mid(0, 3));
    f.imprimir();
    EXPECT_EQ(d.aberturas, 1);
    ui::setMessageHandler({});
    // One message for two calls of imprimir: the second, with orders in the list, raised none.
    EXPECT_EQ(caixas, QStringList{"ATENÇÃO: Adicione ao menos um pedido ao romaneio."});

    RomaneioCarregamento r;
    for (const LinhaRomaneio& x : l)
        r.produtos.push_back({{"EMPRESA", x.empresa}, {"NPROD", x.nprod}, {"DESCRICAO", x.descricao}, {"QTDE", x.qtde}, {"PESOTOT", x.pesotot}});
    r.pesoTotal = peso_kg(peso_total(l));
    r.pedidos = pedidos_romaneio(numeros.mid(0, 3));
    r.idempresa = "1";
    r.empresa = "LOJA TESTE";
    const QString pdf = test_dir() + "/romaneio.pdf";
    ASSERT_TRUE(romaneio_carregamento(r).savePdf(pdf));
    const QString t = simples(pdfText(pdf));
    // The texts are given in page order. P2 has no weight, so its row is expected only up to the
    // quantity, and the company's total equals P1's weight alone.
    EXPECT_TRUE(emOrdem(t, {"ROMANEIO DE CARREGAMENTO", "EMP", "PRODUTO", "QTDE", "PESO TOTAL", "1 P1 CABO USB 5 7,500 Kg", "1 P2 MOUSE 1",
                            "EMPRESA: 1 - LOJA TESTE 7,500 Kg", "Pedidos: 000001, 000002, 000001"}))
        << t.toStdString();
}

// A full load's orders wrap over the footer's lines, which grow with them: every number whole and
// printed as tall as the report's captions, never shrunk to fit one line.
TEST_F(EntregasTest, ALoadOfManyOrdersWrapsItsOrdersLineAtTheCaptionsSize)
{
    // Numbers padded to six digits, 000001 to 000080. They need no rows in the database, because
    // the report is filled by hand below.
    QStringList numeros;
    for (int i = 1; i <= 80; ++i)
        numeros << QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    RomaneioCarregamento r;
    r.produtos.push_back({{"EMPRESA", 1}, {"NPROD", "P1"}, {"DESCRICAO", "CABO USB"}, {"QTDE", 5}, {"PESOTOT", 7.5}});
    r.pesoTotal = peso_kg(7.5);
    r.pedidos = pedidos_romaneio(numeros);
    r.idempresa = "1";
    r.empresa = "LOJA TESTE";
    const QString pdf = test_dir() + "/romaneio_cheio.pdf";
    ASSERT_TRUE(romaneio_carregamento(r).savePdf(pdf));
    const QString t = simples(pdfText(pdf));
    EXPECT_TRUE(emOrdem(t, QStringList{"Pedidos:"} + numeros)) << t.toStdString();
    // word heights as pdftotext -bbox reads them: the orders' line against a column caption
    QProcess p;
    // The "-" sends the result to standard output, where it is read once the process ends. The
    // wait has no time limit and returns false if pdftotext cannot be started.
    p.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // Height of the first word equal to palavra, as yMax - yMin. The text is escaped so that its
    // punctuation is matched literally, and a word not found gives 0.
    const auto altura = [&](const QString& palavra) {
        const QRegularExpression re("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" + QRegularExpression::escape(palavra) + "</word>");
        const auto m = re.match(xml);
        return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0.0;
    };
    const double legenda = altura("PRODUTO");
    // With a caption height of 0 every comparison below would pass, so a caption that was not
    // found ends the test.
    ASSERT_GT(legenda, 0);
    // Words are split at spaces, so the first number keeps its comma and the last has none. They
    // stand at the two ends of the wrapped text. The 0.95 allows a small difference in measured
    // height: against a caption 10 high, 9.5 still passes.
    for (const QString& palavra : {QStringLiteral("Pedidos:"), QStringLiteral("000001,"), QStringLiteral("000080")})
        EXPECT_GE(altura(palavra), legenda * 0.95) << palavra.toStdString();
}

// The loading list as the dialog prints it, with the longest texts its columns hold and the
// documents' largest figure as quantity and weight: every value at its captions' size or more,
// nothing cut, no word over another, codes, texts and figures whole.
TEST_F(EntregasTest, LoadingListPrintsTheLongestTextsAndLargestFiguresWholeAtTheCaptionsSize)
{
    // The phrase has 75 characters with its closing space, so four of them fill the 300 exactly
    // and trimming leaves 299.
    const QString descricao = QString("CABO DE FORCA TRIPOLAR PARA MOTOR TRIFASICO DE ALTA POTENCIA COM TERMINAIS ").repeated(4).left(300).trimmed();
    const QString codigo = "P2345678901234567890", outro = "Q2345678901234567890";
    const QString razao = QString("COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME ").repeated(2).left(100).trimmed();
    const double maior = documentos::limite().toDouble();
    db::execute(DM->Database, "update empresa set razao = :r where idempresa = 1", {{"r", razao}});
    // The weight of 1 makes this product's total weight equal its quantity, which puts the largest
    // figure in both columns. The other code gets no product record here and is known only from
    // its order item.
    db::execute(DM->Database,
                "insert into produtos (idproduto, empresa, nprod, descricao, pesob, situacao) values (1100, 1, :n, :d, 1, 'Ativo')",
                {{"n", codigo}, {"d", descricao}});
    QStringList numeros;
    // Twelve numbers of 20 digits each. Only the first gets items; the others serve to lengthen
    // the orders' line.
    for (int i = 1; i <= 12; ++i)
        numeros << QStringLiteral("%1").arg(i, 20, 10, QLatin1Char('0'));
    for (const auto& [nprod, qtde] : {std::pair{codigo, maior}, std::pair{outro, maior}})
        db::execute(DM->Database,
                    "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde) values (gen_id(gen_ivendas_id, 1), 1, :v, :p, :d, :q)",
                    {{"v", numeros.first()}, {"p", nprod}, {"d", descricao}, {"q", qtde}});
    DM->Transaction().commitRetaining();
    // Opened after the new name is committed, since the printout is expected to show that name.
    DM->abre_empresa(1);

    Dialogos d;
    report::Document doc;
    // Keeps the previewed document in doc, so that the checks after imprimir run on what the
    // dialog itself produced.
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { doc = p.document(); }, Dialogos::Janela::Oculta, true);
    TRomaneioForm f;
    f.setNumeros(numeros);
    f.imprimir();
    ASSERT_EQ(d.aberturas, 1);
    // Stays 0 when no text of the page is the caption, which the assertion after the loop catches.
    qreal legenda = 0;
    for (const auto& [texto, pontos] : doc.sizes(0))
        if (texto == "PRODUTO")
            legenda = pontos;
    ASSERT_GT(legenda, 0);
    EXPECT_TRUE(legivel(doc, legenda));
    const QString pdf = test_dir() + "/romaneio_limite.pdf";
    ASSERT_TRUE(doc.savePdf(pdf));
    EXPECT_TRUE(semSobrepor(pdf));
    const QString t = simples(pdfText(pdf));
    // The expected figures go through formatting functions instead of being typed out, so this
    // checks that they print whole, not how they are formatted.
    const QString quantidade = report::formatValue(maior), peso = peso_kg(maior);
    for (const QString& inteiro : {codigo, descricao, outro, quantidade, peso, razao, pedidos_romaneio(numeros)})
        EXPECT_TRUE(palavrasInteiras(t, inteiro));
}

TEST_F(EntregasTest, RouteListsItsClientsByPositionAndStoresTheShownOrder)
{
    // Positions are out of step with the ids, so sorting by id would show. Route 302 belongs to
    // company 2, CAIO's route differs only in case and DUDA is on another route: none of them may
    // appear under ZONA NORTE.
    for (const char* s : {"insert into grupofin (idgrupo, descricao, tipo, empresa) values (300, 'ZONA NORTE', 'ROTA', 1)",
                          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (301, 'CENTRO', 'ROTA', 1)",
                          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (302, 'OUTRA', 'ROTA', 2)",
                          "update clientes set rotaentrega = 'ZONA NORTE', posicaoentrega = 9 where idcliente = 1001",
                          "insert into clientes (idcliente, empresa, cod, razao, rotaentrega, posicaoentrega) values (1002, 1, '000011', 'ANA', 'ZONA NORTE', 12)",
                          "insert into clientes (idcliente, empresa, cod, razao, rotaentrega, posicaoentrega) values (1003, 1, '000012', 'BIA', 'ZONA NORTE', 5)",
                          "insert into clientes (idcliente, empresa, cod, razao, rotaentrega, posicaoentrega) values (1004, 1, '000013', 'CAIO', 'zona norte', 1)",
                          "insert into clientes (idcliente, empresa, cod, razao, rotaentrega, posicaoentrega) values (1005, 1, '000014', 'DUDA', 'CENTRO', 7)"})
        exec(s);
    DM->Transaction().commitRetaining();
    // The list opens with an empty choice and is sorted by name, although ZONA NORTE was inserted
    // first.
    EXPECT_EQ(rotas(DM->Database, 1), (QStringList{"", "CENTRO", "ZONA NORTE"}));

    Dialogos d;
    TRotaForm f;
    f.rota()->setCurrentText("ZONA NORTE");
    f.listar();
    EXPECT_EQ(ent_grade(f.grade(), 3), (QStringList{"BIA", "MARIA", "ANA"})) << "the name matches exactly";
    EXPECT_EQ(ent_grade(f.grade(), 1), (QStringList{"5", "9", "12"}));
    // the third row dragged to the top
    f.move(2, 0);
    // Column 0 numbers the rows as shown and is renumbered after a move, while the stored position
    // in column 1 travels with its client.
    EXPECT_EQ(ent_grade(f.grade(), 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ent_grade(f.grade(), 3), (QStringList{"ANA", "BIA", "MARIA"}));
    EXPECT_EQ(ent_grade(f.grade(), 1), (QStringList{"12", "5", "9"})) << "the stored position until stored";

    QStringList caixas;
    // The text is appended before the size is read, so the first box gets No and the later ones
    // Yes.
    ui::setMessageHandler([&](const ui::Message& m) {
        caixas << m.title + ": " + m.text;
        return caixas.size() == 1 ? ui::Answer::No : ui::Answer::Yes;
    });
    f.atualizar();
    EXPECT_EQ(linhas_sql("select razao, posicaoentrega from clientes where idcliente in (1001, 1002, 1003) order by idcliente"),
              (QStringList{"MARIA|9", "ANA|12", "BIA|5"})) << "No writes nothing";
    f.atualizar();
    ui::setMessageHandler({});
    // Undoes whatever is still uncommitted. The new positions found below therefore prove that
    // atualizar committed them itself.
    DM->Transaction().rollbackRetaining();
    // Asked twice, but success is reported only for the call that was confirmed.
    EXPECT_EQ(caixas, (QStringList{"ATENÇÃO: Confirma atualização da posição de entrega?\nRota: ZONA NORTE",
                                   "ATENÇÃO: Confirma atualização da posição de entrega?\nRota: ZONA NORTE", "SUCESSO: Atualizado com sucesso."}));
    // ANA, BIA and MARIA take their shown places 1, 2 and 3. CAIO and DUDA keep theirs, and razao
    // settles the tie at position 1.
    EXPECT_EQ(linhas_sql("select razao, posicaoentrega from clientes order by posicaoentrega, razao"),
              (QStringList{"ANA|1", "CAIO|1", "BIA|2", "MARIA|3", "DUDA|7"}));
    EXPECT_EQ(ent_grade(f.grade(), 1), (QStringList{"1", "2", "3"}));

    // a route without clients keeps one empty row, and storing it writes nothing
    f.rota()->setCurrentText("CENTRO");
    // Takes the route's only client away after the route was chosen, so the next listing finds
    // nobody.
    exec("update clientes set rotaentrega = 'X' where idcliente = 1005");
    f.listar();
    EXPECT_EQ(f.grade()->rowCount(), 1);
    EXPECT_EQ(ent_grade(f.grade(), 3), QStringList{""});
}
