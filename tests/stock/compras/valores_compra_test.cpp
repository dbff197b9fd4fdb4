// The purchase order's save refuses values it cannot hold, before it writes anything; the grid
// and the entry row refuse them as they are typed.

#include "core/DM.h"
#include "platform/db/Error.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/compras.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>

using money::Decimal;

namespace {

// Dereferences the parse result without checking it, so pass only text that parses as a Decimal.
Decimal valor(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }

// Two lines of 100,00 (10 × 10 and 4 × 25 with a factor of 12).
compras::Compra compra_valida()
{
    // Baseline order that the tests start from. It has to pass valida_compra as built, because the
    // refusal cases each spoil one detail and expect that detail to be the one reported.
    compras::Compra c = compras::nova_compra(QDate(2026, 12, 15));
    c.cab[QStringLiteral("FORNECEDOR")] = QStringLiteral("FERRAGENS");
    for (const auto& [codigo, qtde, unitario, fator] :
         {std::tuple{"A", "10", "10", ""}, std::tuple{"B", "4", "25", "12"}}) {
        documentos::Linha l;
        l.codigo = QString::fromLatin1(codigo);
        l.descricao = QStringLiteral("PRODUTO ") + l.codigo;
        l.qtde = valor(qtde);
        l.valor = valor(unitario);
        l.total = l.qtde * l.valor;
        // Tests the first character of the text, so a line given no factor text keeps the default
        // factor of Linha.
        if (*fator)
            l.fator = valor(fator);
        compras::inclui(c, l, std::nullopt);
        // inclui appends the line, so back() is the item just added. Its factor has to be in place
        // before grava_custos works on that same index; B then stands at 4 × 12 = 48 stock units,
        // which the first test checks.
        c.itens.back().fator = l.fator;
        compras::grava_custos(c, int(c.itens.size()) - 1);
    }
    // Comes after the lines because the instalments share out the order's total: 200,00 becomes
    // two of 100,00, due 15/01/2027 and, 30 days on, 14/02/2027.
    compras::gera_a_prazo(c, QStringLiteral("000001"), 2, QDate(2027, 1, 15), 30);
    return c;
}

} // namespace

class ValoresCompraTest : public DmTest
{
protected:
    // A table name cannot be a bound parameter, so it is joined into the SQL text as given.
    int conta(const char* tabela) { return db::scalar(DM->Database, QStringLiteral("select count(*) from ") + QString::fromLatin1(tabela)).toInt(); }
};

// Runs each bad value through both the check and the save, which must give the same text, then
// compares table counts to show that nothing was written. The second half saves a valid order with
// wrong derived figures and reads back what was stored.
TEST_F(ValoresCompraTest, BadValuesAreRefusedWithTheirTextAndNothingIsWritten)
{
    using L = documentos::Linha;
    // Builds a case that alters the first line and then brings its total back in step, so a stale
    // total cannot be what gets refused. The inner lambda copies muda, since the parameter is gone
    // by the time the case runs.
    const auto linha = [](std::function<void(L&)> muda) {
        return [muda](compras::Compra& c) {
            muda(c.itens.at(0));
            c.itens[0].total = c.itens[0].qtde * c.itens[0].valor;
        };
    };
    const QString neg = QStringLiteral("não pode ser menor que zero.");
    const struct
    {
        // The label only identifies the case in failure output; texto is the whole message
        // expected, compared exactly.
        const char* caso;
        std::function<void(compras::Compra&)> muda;
        QString texto;
    } casos[] = {
        {"quantity -3", linha([](L& l) { l.qtde = -3; }), "Produto 1 (A): Valor inválido em \"Qtde\": " + neg},
        {"price -10", linha([](L& l) { l.valor = -10; }), "Produto 1 (A): Valor inválido em \"Unitário\": " + neg},
        {"negative freight on a line", linha([](L& l) { l.frete = -5; }), "Produto 1 (A): Valor inválido em \"Frete\": " + neg},
        {"negative factor", [](compras::Compra& c) { c.itens.at(1).fator = -12; },
         "Produto 2 (B): Valor inválido em \"Fator de Conversão\": " + neg},
        {"1e15 × 1e15", linha([](L& l) { l.qtde = valor("1000000000000000"); l.valor = l.qtde; }),
         "Produto 1 (A): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
        {"a stock-unit quantity beyond the limit (10¹² × a factor of 12)",
         [](compras::Compra& c) {
             // 10¹² is itself under the limit, but times 12 it gives 1,2 × 10¹³ stock units, which
             // is over it. The message therefore names "Qtde Entrada" and not "Qtde".
             c.itens.at(1).qtde = valor("1000000000000");
             // With a price of zero the line is worth nothing, which leaves the stock quantity as
             // the only figure out of range.
             c.itens[1].valor = 0;
             c.itens[1].total = 0;
         },
         "Produto 2 (B): Valor inválido em \"Qtde Entrada\": acima do limite de 9.223.372.036.854,77."},
        {"discount 250 over products of 200", [](compras::Compra& c) { c.totais.desc = 250; },
         "Desconto inválido em \"Desconto R$\": 250,00 é maior que o valor a que se aplica (200,00)."},
        {"negative discount", [](compras::Compra& c) { c.totais.desc = -5; }, "Valor inválido em \"Desconto R$\": " + neg},
        {"order dated 1800", [](compras::Compra& c) { c.cab[QStringLiteral("DATAPEDIDO")] = QDate(1800, 1, 1); },
         "Data inválida em \"DATAPEDIDO\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"invoice of year 10000", [](compras::Compra& c) { c.cab[QStringLiteral("NFDATA")] = QDate(10000, 1, 1); },
         "Data inválida em \"NFDATA\": 01/01/10000. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"instalment due in 2100", [](compras::Compra& c) { c.parcelas.at(1).vencto = QDate(2100, 1, 1); },
         "Data inválida em \"Parcela 000001/02 - Vencimento\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"negative instalment", [](compras::Compra& c) { c.parcelas.at(0).valor = money::Centavos(-1); },
         "Valor inválido em \"Parcela 000001/01\": " + neg},
        {"freight billed apart with no one to pay", [](compras::Compra& c) { c.cab[QStringLiteral("FRETEINC")] = QStringLiteral("Não"); },
         "Campo \"Fornecedor do Frete\" de preenchimento obrigatório."},
        {"freight billed apart with no account",
         [](compras::Compra& c) {
             c.cab[QStringLiteral("FRETEINC")] = QStringLiteral("Não");
             // Filling in the freight supplier gets past the previous case's message, so the
             // missing account is the next thing reported.
             c.cab[QStringLiteral("FRETE_CODFORNECEDOR")] = QStringLiteral("000001");
         },
         "Campo \"Plano de Conta do Frete\" de preenchimento obrigatório."},
    };
    // One count taken before the loop serves all the cases, because none of them may change a
    // table.
    const auto antes = contagem_tabelas(DM->Database);
    for (const auto& k : casos) {
        compras::Compra c = compra_valida();
        // Shows the order was valid before the change, so the refusal that follows can only come
        // from k.muda.
        ASSERT_EQ(compras::valida_compra(DM->Database, c), QString()) << k.caso;
        k.muda(c);
        EXPECT_EQ(compras::valida_compra(DM->Database, c), k.texto) << k.caso;
        try {
            compras::grava_compra(DM->Database, 1, c);
            // Reached only when the save does not throw; without it a save that went through would
            // pass unnoticed.
            ADD_FAILURE() << k.caso << " was saved";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), k.texto) << k.caso;
        }
        // A refused save must leave the order marked as new.
        EXPECT_TRUE(c.novo()) << k.caso;
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(DM->Database)), QStringList()) << k.caso;
    }

    // a negative interval builds no instalments; the figures of a valid order stay as they were
    compras::Compra c = compra_valida();
    // Emptied first, so that finding no instalments afterwards shows that the refused call built
    // none.
    c.parcelas.clear();
    EXPECT_EQ(compras::gera_a_prazo(c, QStringLiteral("000001"), 3, QDate(2027, 1, 15), -30),
              "O intervalo entre as parcelas não pode ser negativo.");
    EXPECT_TRUE(c.parcelas.empty());
    EXPECT_EQ(compras::gera_a_prazo(c, QStringLiteral("000001"), 3, QDate(2027, 1, 15), 30), QString());
    ASSERT_EQ(c.parcelas.size(), 3u);
    EXPECT_EQ(c.parcelas[2].parcela, "000001/03");
    // The interval counts days, not months: 15/01 plus 2 × 30 days is 16/03, as February 2027 has
    // 28 days.
    EXPECT_EQ(c.parcelas[2].vencto, QDate(2027, 3, 16));
    // In cents. 20000 does not divide evenly by 3, so the instalments cannot all be equal, yet
    // their sum must still be exact.
    EXPECT_EQ(c.parcelas[0].valor.valor() + c.parcelas[1].valor.valor() + c.parcelas[2].valor.valor(), 20000);
    EXPECT_EQ(c.itens[1].qtdeent, Decimal(48));
    // sums, line values and stock-unit quantities handed in are not stored: the products' and the
    // total are the lines', a line is worth quantity × price, its stock quantity follows its factor
    // (delivery posts it); a purchase needs no supplier
    c.totais.prod = c.totais.total = 999;
    c.itens[0].total = 999;
    c.itens[1].qtdeent = -5;
    c.cab[QStringLiteral("FORNECEDOR")] = QString();
    compras::grava_compra(DM->Database, 1, c);
    EXPECT_EQ(conta("icompra"), 2);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select vlprod from compras")).toString(), "200");
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select vltotal from compras")).toString(), "200");
    // Ordered by product so that the rows can be compared as a fixed list, A before B.
    db::Query q(DM->Database, QStringLiteral("select nprod, valortotal, qtdeent, valorprodunent, custoun from icompra order by nprod"));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next())
        linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString()}
                      .join(u'|');
    // The 999 and -5 set above come back as 100 and 48. B's unit cost is the price spread over the
    // factor, 25 / 12 = 2,08333…, while A without a factor keeps 10 for both quantity and cost.
    EXPECT_EQ(linhas, (QStringList{"A|100|10|10|10", "B|100|48|2.0833333333333335|2.0833333333333335"}));
    // grava_compra corrects the order passed to it as well as the rows it writes, so the caller's
    // copy matches the database.
    EXPECT_EQ(c.itens[1].qtdeent, Decimal(48)) << "the order saved carries them too";
}

// Puts bad values in through the form's two ways of entry, the items grid and the entry row, and
// checks both the warning shown and that the order behind the form is unchanged.
TEST_F(ValoresCompraTest, TheGridAndTheEntryRowRefuseWhatTheSaveWould)
{
    UiScript ui;
    TComprasForm f;
    f.abre(compra_valida());
    f.show();
    auto* g = f.findChild<ui::GradeEditavel*>(QStringLiteral("grade_itens"));
    ASSERT_TRUE(g);
    const struct
    {
        int coluna; // QTDE 4, VALORPROD 5
        const char* texto;
        QString aviso;
    } casos[] = {
        {4, "-3", "Valor inválido em \"Qtde\": não pode ser menor que zero."},
        {5, "-10", "Valor inválido em \"Unitário\": não pode ser menor que zero."},
        {4, "1000000000000000", "Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
    };
    for (const auto& c : casos) {
        // Drops the texts of the previous case, so the comparison below sees exactly one warning.
        ui.clear();
        // Writing through the model with EditRole stands in for typing in the cell; false means
        // the value was turned down.
        EXPECT_FALSE(g->model()->setData(g->model()->index(0, c.coluna), QString::fromLatin1(c.texto), Qt::EditRole)) << c.texto;
        EXPECT_EQ(ui.texts(), QStringList{c.aviso}) << c.texto;
        EXPECT_EQ(f.compra().itens[0].qtde, Decimal(10)) << c.texto << ": the line keeps its values";
        EXPECT_EQ(f.compra().itens[0].valor, Decimal(10)) << c.texto;
    }
    // A good quantity is still accepted after the refusals, and the line total follows it: 3 × 10
    // = 30.
    EXPECT_TRUE(g->model()->setData(g->model()->index(0, 4), QStringLiteral("3"), Qt::EditRole));
    EXPECT_EQ(f.compra().itens[0].total, Decimal(30));

    // the entry row: a negative quantity or price adds nothing
    for (const auto& [qtde, unitario, aviso] :
         {std::tuple{"-2", "5", "Valor inválido em \"Qtde\": não pode ser menor que zero."},
          std::tuple{"2", "-5", "Valor inválido em \"Unitário\": não pode ser menor que zero."}}) {
        ui.clear();
        auto* e = f.findChild<ui::LinhaEntrada*>(QStringLiteral("entrada"));
        ASSERT_TRUE(e);
        e->setCodigo(QStringLiteral("Z9"));
        e->setDescricao(QStringLiteral("AVULSO"));
        ui::LinhaEntrada::Valores v;
        v.qtde = valor(qtde);
        v.valor = valor(unitario);
        // The total agrees with its factors, so the negative quantity or price is the only thing
        // wrong with the entry.
        v.total = v.qtde * v.valor;
        e->setValores(v);
        f.incluir();
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(aviso)}) << qtde << " " << unitario;
        // Still the two lines of compra_valida; Z9 was not added.
        EXPECT_EQ(f.compra().itens.size(), 2u);
    }
}

// Works the instalment table by keyboard and cell text, checking after each step that the order's
// parcelas and the displayed totals follow.
TEST_F(ValoresCompraTest, TheInstalmentsAreTypedRowByRowOnTheKitsPlanBlock)
{
    UiScript ui;
    TComprasForm f;
    f.abre(compra_valida()); // two instalments of 100,00
    f.show();
    auto* b = f.findChild<ui::BlocoPlano*>(QStringLiteral("plano_compra"));
    ASSERT_TRUE(b);
    QTableWidget* g = b->grade();
    ASSERT_EQ(g->rowCount(), 3); // two rows and "Total"
    EXPECT_EQ(g->item(2, 3)->text(), "200,00");
    // Down on the last row adds one; its cells are typed
    g->setFocus();
    // Row 1 is the last instalment, just above the "Total" row; Down has to be pressed there for a
    // row to be added.
    g->setCurrentCell(1, 1);
    QTest::keyClick(g, Qt::Key_Down);
    // Asserted, not just expected, because the lines below index parcelas[2].
    ASSERT_EQ(f.compra().parcelas.size(), 3u);
    // Row 2 held the total until now. The new instalment takes its place and the total moves to
    // row 3.
    g->item(2, 0)->setText(QStringLiteral("000001/03"));
    g->item(2, 2)->setText(QStringLiteral("15/04/2027"));
    // The comma is the decimal separator, so "12,5" is 12,50, or 1250 cents, and the total becomes
    // 200,00 + 12,50 = 212,50.
    g->item(2, 3)->setText(QStringLiteral("12,5"));
    EXPECT_EQ(f.compra().parcelas[2].parcela, "000001/03");
    EXPECT_EQ(f.compra().parcelas[2].vencto, QDate(2027, 4, 15));
    EXPECT_EQ(f.compra().parcelas[2].valor, money::Centavos(1250));
    EXPECT_EQ(g->item(3, 3)->text(), "212,50");
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("ed_totalparcelamento"))->text(), "212,50") << "\"Total Parcelamento:\"";
    // a date that is none is said and left empty
    g->item(2, 2)->setText(QStringLiteral("31/02/2027"));
    // ui is not cleared in this test, so this single text also shows that the earlier valid
    // entries raised no message.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("\"31/02/2027\" não é uma data válida.")});
    // The earlier 15/04/2027 is not kept, unlike in the items grid, where a refused value leaves
    // the old one standing.
    EXPECT_FALSE(f.compra().parcelas[2].vencto.isValid());
    // Delete removes the current row
    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_Delete);
    ASSERT_EQ(f.compra().parcelas.size(), 2u);
    // The remaining instalments move up but keep their numbers, so 000001/02 is now first.
    EXPECT_EQ(f.compra().parcelas[0].parcela, "000001/02");
}
