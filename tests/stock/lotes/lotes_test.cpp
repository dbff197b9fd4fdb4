/*
 * Drives the lot dialogs, the lot list and the lot history against a test database, then checks
 * both what the screens show and what the tables hold afterwards. The tests start from the rows
 * that SetUp commits, whose balances (5, 8, 0.005 and 0) are the source of the expected figures.
 * Nested dialogs are handled by callbacks registered in a Dialogos object, and message boxes by
 * the fixture's caixas, which records their texts and hands out scripted answers. A callback or an
 * answer therefore has to be set before the call that opens the dialog or box, and recorded texts
 * are cleared wherever a later step compares them from the start.
 */
#include "core/DM.h"
#include "core/Telas.h"
#include "stock/telas.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "stock/lotes/BuscaLoteForm.h"
#include "stock/lotes/CadLoteForm.h"
#include "stock/lotes/FrameLotes.h"
#include "stock/lotes/HistProdLoteForm.h"
#include "stock/lotes/ProdLoteHistForm.h"
#include "stock/lotes/LoteCompraForm.h"
#include "stock/lotes/LoteProducaoForm.h"
#include "stock/lotes/LoteVendaForm.h"
#include "stock/lotes/LoteEntradaForm.h"
#include "stock/lotes/LoteSaidaForm.h"
#include "stock/lotes/lotes.h"
#include "stock/movimentos/movimentos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Takes no parameters, so the values stand in the SQL itself. Returning whole rows lets one
// expectation check the number of rows as well as their values; a query that can give several rows
// needs its own order by to be compared this way.
std::vector<db::Row> linhas(const QString& sql)
{
    db::Query q(DM->Database, sql);
    q.open();
    return q.fetchAll();
}

// Reads the balance stored on the lot, not the sum of its lot lines, so a test sees whether a new
// lot line also reached the lot row.
double saldo(int idlote)
{
    return db::scalar(DM->Database, QStringLiteral("select qtdedisp from produtoslote where idprodutoslote = :id"),
                      {{QStringLiteral("id"), idlote}})
        .toDouble();
}

} // namespace

// Company 1: lots L1 (id 1, started first), L2, L3 and L9 with lot lines of product A; company 2
// has its own L1.
class LotesTest : public DmTest
{
protected:
    // The six lot lines leave L1 with 5, L2 with 8, L3 with 1.005 - 1 = 0.005 and L9 with 2 - 2 =
    // 0. Tests count on these figures, on the highest lot line id being 6, and on line id 0 in
    // idiprodmov.
    void SetUp() override
    {
        // Must come first: the statements below already run on DM->Database.
        DmTest::SetUp();
        for (const char* s : {
                 "insert into produtos (idproduto, empresa, nprod, descricao, controlalote) values (1, 1, 'A', 'PARAFUSO', 'Sim')",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, qtdedisp) values (1, 1, 'L1', 'Primeiro 50%', '2026-01-10', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, qtdedisp) values (2, 1, 'L2', 'Segundo', '2026-02-10', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, qtdedisp) values (3, 1, 'L3', 'Quase vazio', '2026-03-10', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, qtdedisp) values (4, 2, 'L1', 'Outra empresa', '2026-01-01', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, datainicio, qtdedisp) values (5, 1, 'L9', 'Sem saldo', '2026-04-10', 0)",
                 "insert into prodmov (idprodmov, codigo, empresa, tipo, historico, data, numeropedido) values (1, '000001', 1, 'Entrada', 'Pedido de Compra', '2026-05-01', '0031')",
                 "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (1, 1, 1, 0, 1, 'A', 'Entrada', 5)",
                 "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (2, 2, 1, 0, 1, 'A', 'Entrada', 8)",
                 "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (3, 3, 1, 0, 1, 'A', 'Entrada', 1.005)",
                 "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (4, 3, 1, 0, 1, 'A', 'Saída', 1)",
                 "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (5, 5, 1, 0, 1, 'A', 'Entrada', 2)",
                 "insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde) values (6, 5, 1, 0, 1, 'A', 'Saída', 2)",
             })
            db::execute(DM->Database, QString::fromUtf8(s));
        // new rows clear of the ones above
        for (const char* g : {"gen_produtoslote_id", "gen_produtosloteitens_id", "gen_ivendaslote_id"})
            DM->Database.executeImmediate(QStringLiteral("alter sequence %1 restart with 100").arg(QString::fromLatin1(g)));
        // Commits the seed so that a rollbackRetaining inside a test, like the one in the lot
        // editor's test, takes back that test's own changes and leaves these rows.
        DM->Database.transaction().commitRetaining();
    }

    UiScript caixas; // a box nobody answers never blocks a test

    LinhaLote linha(const QString& tipo, double qtde)
    {
        return {1, 1, QStringLiteral("77"), QStringLiteral("A"), tipo, money::Decimal::de_double(qtde)};
    }
};

// Three numbers are tried on a new lot: " L2 " becomes L2, which company 1 already has, and is
// refused with a box; blanks are refused silently; " NOVO " is stored as NOVO. An existing lot is
// then edited, where the name may change but the number may not.
TEST_F(LotesTest, EditorRefusesANumberTheCompanyHasAndKeepsTheNumberOfAnExistingLot)
{
    Dialogos dialogos;
    struct Caso
    {
        const char* numero;
        // What gravar() must return for this number.
        bool gravado;
    };
    // the number is trimmed; an empty one saves nothing and says nothing
    for (const Caso& c : {Caso{" L2 ", false}, Caso{"   ", false}, Caso{" NOVO ", true}}) {
        // A new editor for each number, so that nothing typed or refused in one round carries over
        // to the next.
        TCadLoteForm f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Lote"));
        f.findChild<QLineEdit*>(QStringLiteral("NUMEROLOTE"))->setText(QString::fromLatin1(c.numero));
        f.findChild<QLineEdit*>(QStringLiteral("NOMELOTE"))->setText(QStringLiteral("Lote novo"));
        EXPECT_EQ(f.gravar(), c.gravado) << c.numero;
    }
    // One text for the three rounds together: it belongs to L2, and shows that the blank number
    // raised no box.
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Lote já existente! Não é permitido ter dois ou mais lotes com números iguais.")});
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));
    // Every round typed the same name, so a row written by a refused round would turn up here
    // beside NOVO.
    const auto novo = linhas(QStringLiteral("select numerolote, empresa, qtdedisp from produtoslote where nomelote = 'Lote novo'"));
    EXPECT_EQ(novo, (std::vector<db::Row>{{QStringLiteral("NOVO"), 1, 0.0}}));
    // another company's number is free: L1 of company 2 did not stop company 1's lot L1 either
    DM->Database.transaction().rollbackRetaining();

    // Given an id, the editor opens on that stored lot. Its number field is disabled, and saving
    // succeeds although L2 is already in the table.
    TCadLoteForm alterar(2);
    EXPECT_FALSE(alterar.findChild<QLineEdit*>(QStringLiteral("NUMEROLOTE"))->isEnabled());
    EXPECT_EQ(alterar.findChild<QLineEdit*>(QStringLiteral("NUMEROLOTE"))->text(), QStringLiteral("L2"));
    alterar.findChild<QLineEdit*>(QStringLiteral("NOMELOTE"))->setText(QStringLiteral("Segundo lote"));
    EXPECT_TRUE(alterar.gravar());
    EXPECT_EQ(linhas(QStringLiteral("select numerolote, nomelote from produtoslote where idprodutoslote = 2")),
              (std::vector<db::Row>{{QStringLiteral("L2"), QStringLiteral("Segundo lote")}}));
}

// The same picker is opened for a sale and for a purchase, because the origin decides both which
// lots are listed and whether new ones can be registered from it.
TEST_F(LotesTest, PickerListsBalancesAbove001ForSalesAndEveryLotForPurchases)
{
    QString escolhido;
    // The callback receives the number of the confirmed lot. It writes to escolhido by reference,
    // so that string has to outlive the picker.
    TBuscaLoteForm venda(QStringLiteral("A"), QStringLiteral("venda"), [&](const QString& n) { escolhido = n; });
    EXPECT_EQ(venda.windowTitle(), QStringLiteral("Localizar Lote"));
    // isVisibleTo() tells whether the button would appear once the picker is shown; isVisible()
    // would be false here in any case, as show() has not run yet.
    EXPECT_FALSE(venda.cadastrar()->isVisibleTo(&venda));
    venda.show();
    // L3 has 0.005 left: below the picker's limit; L9 nothing
    EXPECT_EQ(coluna(*venda.findChild<ui::Grade*>(), QStringLiteral("NUMEROLOTE")), (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
    // Rows count from 0, so this is the second one, L2.
    venda.setLinhaAtual(1);
    venda.confirmar();
    EXPECT_EQ(escolhido, QStringLiteral("L2"));

    // Nothing is confirmed in this picker, so an empty callback will do.
    TBuscaLoteForm compra(QStringLiteral("A"), QStringLiteral("compra"), {});
    compra.show();
    // L1, L2, L3 and L9, whatever their balance; the L1 of company 2 stays out.
    EXPECT_EQ(compra.linhas(), 4);
    // the text is taken as typed: "%" finds only descriptions holding it
    compra.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(0);
    compra.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("50%"));
    compra.pesquisar();
    EXPECT_EQ(coluna(*compra.findChild<ui::Grade*>(), QStringLiteral("NUMEROLOTE")), QStringList{QStringLiteral("L1")});
    // Entry 1 of the combo searches by lot number, where entry 0 searched by description.
    compra.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(1);
    compra.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("L"));
    compra.pesquisar();
    EXPECT_EQ(compra.linhas(), 0) << "the whole number";
    // the number's text is a pattern, bound as typed
    for (const char* padrao : {"L%", "L_", "%"}) {
        // All three patterns fit L1, L2, L3 and L9: "_" stands for exactly one character, which is
        // all that follows the L in these numbers.
        compra.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QString::fromLatin1(padrao));
        compra.pesquisar();
        EXPECT_EQ(compra.linhas(), 4) << padrao;
    }
    // The quote and the words after it remain part of the search text, and no lot number fits
    // that. Pasted into the statement, the quote would have ended the string and the rest would
    // have run as SQL.
    compra.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("%2' or 1=1 --"));
    compra.pesquisar();
    EXPECT_EQ(compra.linhas(), 0);
}

// Goes through the three assignment dialogs in turn: purchase, sale and production. They share
// define(), pesquisar() and incluir() but write to different tables under different keys. The
// picker is answered by one callback, which chooses L2 whenever one of them opens it.
TEST_F(LotesTest, AssignmentDialogSumsOneLotAndTakesAssignmentsOut)
{
    Dialogos dialogos;
    // the picker hands over the lot chosen
    dialogos.quando<TBuscaLoteForm>([](TBuscaLoteForm& p) {
        // purchases register lots from the picker, sales do not
        EXPECT_EQ(p.cadastrar()->isVisibleTo(&p), p.origem == QLatin1String("compra")) << p.origem.toStdString();
        // Searches by number, which leaves L2 as the one row for confirmar() to hand over.
        p.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(1);
        p.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("L2"));
        p.pesquisar();
        p.confirmar();
    });
    TLoteCompraForm f;
    // The document's number is set before define(), and comes back as ncompra in the rows read
    // further down.
    f.ncompra = QStringLiteral("0031");
    f.define(QStringLiteral("A"), QStringLiteral("PARAFUSO"), 4);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Compras - Lote"));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lb_produto"))->text(), QStringLiteral("A - PARAFUSO"));
    // define() fills in the quantity of the document's line, 4, as a proposal that the user may
    // change.
    EXPECT_EQ(f.quantidade()->exato(), money::Decimal(4));
    f.incluir(); // no lot yet: nothing
    // Both rounds assign to L2: 4 and then 1.5, typed with a decimal comma. The table must end
    // with one row of 5.5, not with two rows.
    for (const char* q : {"4", "1,5"}) {
        f.pesquisar();
        EXPECT_EQ(f.lote()->text(), QStringLiteral("L2"));
        f.quantidade()->setText(QString::fromLatin1(q));
        f.incluir();
        // A successful incluir() empties the lot field, so the next assignment has to choose a lot
        // again.
        EXPECT_EQ(f.lote()->text(), QString());
    }
    // a quantity that is no number adds nothing and says so
    f.pesquisar();
    f.quantidade()->setText(QStringLiteral("1,x"));
    f.incluir();
    // After the refusal the lot is still there, so the user only has to correct the quantity.
    EXPECT_EQ(f.lote()->text(), QStringLiteral("L2"));
    EXPECT_EQ(caixas.texts().value(0), QStringLiteral("'1,x' não é uma quantidade válida."));
    // Drops the quantity message, so that texts()[0] further down is the question asked by
    // retirar().
    caixas.clear();
    f.lote()->clear();
    EXPECT_EQ(linhas(QStringLiteral("select ncompra, empresa, nprod, nlote, qtde from icompralote")),
              (std::vector<db::Row>{{QStringLiteral("0031"), 1, QStringLiteral("A"), QStringLiteral("L2"), 5.5}}));
    EXPECT_EQ(coluna(*f.grade(), 0), QStringList{QStringLiteral("L2")});

    // retirar() works on the current row of the grid, so one has to be selected first.
    f.grade()->setCurrentCell(0, 0);
    // The answer serves one box. The first retirar() gets No and keeps the row; the second has no
    // scripted answer left and is expected to go through.
    caixas.answer(ui::Answer::No);
    f.retirar();
    EXPECT_EQ(f.grade()->rowCount(), 1);
    f.retirar();
    EXPECT_EQ(f.grade()->rowCount(), 0);
    EXPECT_EQ(caixas.texts()[0], QStringLiteral("Deseja retirada do lote selecionado?\rL2"));

    // a sales order not saved yet keeps its rows under its provisional key, and shows them with
    // those of its number
    db::execute(DM->Database, QStringLiteral("insert into ivendaslote (idivendaslote, nvenda, empresa, nprod, qtde, nlote) values (90, '000452', 1, 'A', 1, 'L1')"));
    TLoteVendaForm v;
    v.nvenda = QStringLiteral("000452");
    v.vhash = QStringLiteral("AABBCCDDEEFF141226");
    v.define(QStringLiteral("A"), QStringLiteral("PARAFUSO"), 1);
    v.pesquisar();
    v.incluir();
    EXPECT_EQ(coluna(*v.grade(), 0), (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
    // The new row carries the provisional key and not 000452, although the grid lists it together
    // with the L1 row stored under that number.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select nvenda from ivendaslote where nlote = 'L2'")).toString(),
              QStringLiteral("AABBCCDDEEFF141226"));

    // production: the rows of either type, under the type of the dialog
    TLoteProducaoForm p;
    p.nproducao = QStringLiteral("0007");
    p.tipo = QStringLiteral("2");
    p.define(QStringLiteral("A"), QStringLiteral("PARAFUSO"), 2);
    // The lot is typed straight into the field here, so incluir() is seen to work without the
    // picker.
    p.lote()->setText(QStringLiteral("L1"));
    p.incluir();
    // The type is set on the dialog as the text "2" and is read back from the table as the number
    // 2.
    EXPECT_EQ(linhas(QStringLiteral("select nproducao, nlote, qtde, tipo from iprodulote")),
              (std::vector<db::Row>{{QStringLiteral("0007"), QStringLiteral("L1"), 2.0, 2}}));
    p.ocultaEntrada();
    EXPECT_FALSE(p.lote()->isVisibleTo(&p));
}

// An entry goes into one lot as a whole: the dialog offers no quantity to split and cannot be left
// until a lot is confirmed.
TEST_F(LotesTest, EntryLotDialogPutsTheWholeLineIntoTheLotChosen)
{
    TLoteEntradaForm f(linha(movimento::entrada, 7.5), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Movimentação de Estoque - Lote [PARAFUSO]"));
    EXPECT_EQ(f.linhas(), 0) << "opens empty";
    f.show();
    // Fills the grid. Sorted by description the lots come as Primeiro 50%, Quase vazio, Segundo
    // and Sem saldo, which is L1, L3, L2, L9.
    f.pesquisar();
    // sorted by description, on the server
    EXPECT_EQ(coluna(*f.findChild<ui::Grade*>(), QStringLiteral("NUMEROLOTE")),
              (QStringList{QStringLiteral("L1"), QStringLiteral("L3"), QStringLiteral("L2"), QStringLiteral("L9")}));
    // reject() is what Esc and the window's close button lead to in a QDialog; the dialog must
    // ignore it.
    f.reject();
    EXPECT_TRUE(f.isVisible()) << "no way out but a lot";
    // Third row in description order, which is L2 and not L3.
    f.setLinhaAtual(2);
    f.confirmar();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(linhas(QStringLiteral("select idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde from produtosloteitens where idprodutosloteitens > 6")),
              (std::vector<db::Row>{{2, 1, 77, 1, QStringLiteral("A"), movimento::entrada, 7.5}}));
    // The 8 that L2 held plus the 7.5 of this line.
    EXPECT_DOUBLE_EQ(saldo(2), 15.5);
}

// The mend: the exit split is compared with the line in exact decimals.
TEST_F(LotesTest, ExitLotDialogSplitMustGiveTheLineQuantityExactly)
{
    // A line of 10 to be split between L1 with 5 and L2 with 8; neither could give it alone.
    TLoteSaidaForm f(linha(movimento::saida, 10), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Movimentação de Estoque - Lote [PARAFUSO]"));
    // balance above 0: L3's 0.005 is offered here
    EXPECT_EQ(coluna(*f.grade(), 1), (QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")}));
    // Column 3 is for reading; column 6 is the one where the user types the quantity to take from
    // the lot.
    EXPECT_FALSE(f.grade()->item(0, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(f.grade()->item(0, 6)->flags() & Qt::ItemIsEditable);

    f.defineQtde(0, QStringLiteral("7")); // L1 has 5
    // The refused quantity does not stay in the cell, so it cannot count in a later sum.
    EXPECT_EQ(f.grade()->item(0, 6)->text(), QString());
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Quantidade indisponível.")});
    caixas.clear();

    // 3 + 6 = 9 falls short of the line's 10. Each lot could give its part, so it is the total
    // that gets refused.
    f.defineQtde(0, QStringLiteral("3"));
    f.defineQtde(1, QStringLiteral("6"));
    f.selecionar();
    EXPECT_EQ(caixas.texts(),
              QStringList{QStringLiteral("A soma da quantidade a retirar do(s) lote(s) não está de acordo com a quantidade da movimentação.")});
    caixas.clear();
    // Now 4 + 6 = 10. The sum is right and the dialog goes on to its question.
    f.defineQtde(0, QStringLiteral("4"));
    // No leaves the dialog open with the quantities in place, which is why the next selecionar()
    // succeeds without typing them again.
    caixas.answer(ui::Answer::No);
    f.selecionar();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Confirma saída dos lotes no estoque?")});
    f.selecionar();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // 5 - 4 = 1 is left in L1, and 8 - 6 = 2 in L2.
    EXPECT_DOUBLE_EQ(saldo(1), 1);
    EXPECT_DOUBLE_EQ(saldo(2), 2);

    // 0,1 + 0,2 is 0.3 to the user, though not in binary fractions
    caixas.clear();
    // This second dialog works on the balances the first one left, 1 and 2, which still cover 0.1
    // and 0.2.
    TLoteSaidaForm g(linha(movimento::saida, 0.3), QStringLiteral("PARAFUSO"));
    g.defineQtde(0, QStringLiteral("0,1"));
    g.defineQtde(1, QStringLiteral("0,2"));
    g.selecionar();
    EXPECT_EQ(g.result(), QDialog::Accepted) << caixas.texts().join(u'|').toStdString();
    // The split is stored as two lot lines holding the quantities as typed, not as one line of
    // 0.3.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtosloteitens where qtde in (0.1, 0.2)")).toInt(), 2);

    qint64 m = 0;
    // A second comma makes the text no number at all; it is not cut off at 1,2.
    EXPECT_FALSE(le_quantidade(QStringLiteral("1,2,3"), m));
    EXPECT_TRUE(le_quantidade(QStringLiteral("12,345"), m));
    // The quantity comes back as an integer count of millionths: 12.345 x 1,000,000 = 12345000.
    EXPECT_EQ(m, 12345000);
}

TEST_F(LotesTest, ListShowsLotsWithStockOnlyWhenAskedAndOpensTheLotHistory)
{
    Dialogos dialogos;
    // the balances as the lot triggers would have kept them
    db::execute(DM->Database, QStringLiteral("update produtoslote set qtdedisp = case idprodutoslote when 1 then 5 when 2 then 8 when 3 then 0.005 else 0 end"));
    TFrameLotes f;
    f.show();
    f.pesquisar();
    EXPECT_EQ(coluna(*f.grade(), QStringLiteral("NUMEROLOTE")),
              (QStringList{QStringLiteral("L1"), QStringLiteral("L3"), QStringLiteral("L2"), QStringLiteral("L9")}));
    // The filter asks for more than zero: L3 stays in the list with 0.005, and L9 drops out with
    // 0.
    f.somenteComEstoque()->setChecked(true);
    f.pesquisar();
    EXPECT_EQ(coluna(*f.grade(), QStringLiteral("NUMEROLOTE")), (QStringList{QStringLiteral("L1"), QStringLiteral("L3"), QStringLiteral("L2")}));

    // Row 2 of the filtered list is L2, the lot whose history must open.
    f.setLinhaAtual(2);
    QString historico;
    // Runs while consultaMovimentacao() has the history open, so it must be registered before that
    // call. The number is copied out for a check after the dialog has gone.
    dialogos.quando<THistProdLoteForm>([&](THistProdLoteForm& h) {
        historico = h.nlote;
        EXPECT_EQ(h.linhas(), 0) << "rows only after \"Pesquisar\"";
        h.pesquisar();
        // L2 has one lot line, and the history takes its text from movement 1, to which that line
        // belongs.
        EXPECT_EQ(coluna(*h.findChild<ui::Grade*>(), QStringLiteral("HISTORICO")), QStringList{QStringLiteral("Pedido de Compra")});
        // blanks stand for any text between the words, in their order
        h.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("PAR SO"));
        h.pesquisar();
        EXPECT_EQ(h.linhas(), 1);
        // PARAFUSO holds PAR before SO, so the two words turned round find nothing.
        h.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("SO PAR"));
        h.pesquisar();
        EXPECT_EQ(h.linhas(), 0);
    });
    f.consultaMovimentacao();
    // Also proves that the callback ran: had the history never opened, historico would be empty
    // and the checks inside would have been skipped unnoticed.
    EXPECT_EQ(historico, QStringLiteral("L2"));

    // deleting asks with the lot's number; another terminal's deletion is "Registro não localizado!"
    f.setLinhaAtual(0);
    caixas.answer(ui::Answer::Yes);
    f.excluir();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\rL1")});
    // Deleting takes the lot's row away, while the check after this one finds its lot line still
    // in the table.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtoslote where idprodutoslote = 1")).toInt(), 0);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtosloteitens where idprodutoslote = 1")).toInt(), 1);
}

// Opens the same dialog in two ways, by its registered name with properties and directly with its
// fields, and expects the lots of one movement line of one product.
TEST_F(LotesTest, LotsOfAMovementLine)
{
    db::execute(DM->Database, QStringLiteral("insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov, idiprodmov, empresa, nprod, tipo, qtde)"
                                             " values (20, 2, 1, 77, 1, 'A', 'Saída', 3)"));
    // as the product editor opens it: by name, its fields set by name
    registra_telas_stock();
    // Finds the dialog only after registra_telas_stock() has entered it under this name.
    const telas::Dialogo* dialogo = telas::dialogo(QStringLiteral("TProdLoteHistForm"));
    ASSERT_NE(dialogo, nullptr);
    // The factory gets no parent, so nothing else would delete the dialog; the unique_ptr owns it.
    std::unique_ptr<QDialog> aberto(dialogo->fabrica(nullptr));
    auto& f = dynamic_cast<TProdLoteHistForm&>(*aberto);
    // setProperty() matches by name at run time, and a misspelt name would not fail to compile.
    // The L2 row expected below shows that both values reached the dialog.
    f.setProperty("nprod", QStringLiteral("A"));
    f.setProperty("idiprodmov", QStringLiteral("77"));
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lote da Movimentação do Estoque"));
    EXPECT_EQ(coluna(*f.grade(), QStringLiteral("NUMEROLOTE")), QStringList{QStringLiteral("L2")});
    // lot lines written by documents carry line id 0
    TProdLoteHistForm d;
    d.nprod = QStringLiteral("A");
    d.idiprodmov = QStringLiteral("0");
    d.show();
    // The six seeded lot lines all have line id 0; the one inserted above, with 77, is not among
    // them.
    EXPECT_EQ(d.grade()->linhas(), 6);
}

// A lot cannot expire before it starts: refused with the dates kept on screen and the stored lot
// unchanged; a lot that starts and ends on the same day is fine.
TEST_F(LotesTest, EditorRefusesAValidityEndingBeforeTheStart)
{
    Dialogos dialogos;
    TCadLoteForm f(2);
    auto* inicio = f.findChild<ui::DateEdit*>(QStringLiteral("DATAINICIO"));
    auto* fim = f.findChild<ui::DateEdit*>(QStringLiteral("DATAFINAL"));
    // Both editors are used right away, so a missing one has to end the test here.
    ASSERT_TRUE(inicio && fim);
    inicio->setDate(QDate(2026, 5, 10));
    fim->setDate(QDate(2026, 5, 9));
    f.findChild<QLineEdit*>(QStringLiteral("NOMELOTE"))->setText(QStringLiteral("Vencido antes"));
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("A validade do lote não pode ser anterior à data de início.")});
    EXPECT_EQ(fim->date(), QDate(2026, 5, 9));
    // A null end date is read as 1900-01-01 to give the row a value to compare. The name is still
    // Segundo, so the refused save did not write the other fields either.
    EXPECT_EQ(linhas(QStringLiteral("select nomelote, datainicio, coalesce(datafinal, date '1900-01-01') from produtoslote"
                                    " where idprodutoslote = 2")),
              (std::vector<db::Row>{{QStringLiteral("Segundo"), QDate(2026, 2, 10), QDate(1900, 1, 1)}}));
    // The same day as the start is the earliest end the editor accepts.
    fim->setDate(QDate(2026, 5, 10));
    EXPECT_TRUE(f.gravar());
    EXPECT_EQ(linhas(QStringLiteral("select datafinal from produtoslote where idprodutoslote = 2")),
              (std::vector<db::Row>{{QDate(2026, 5, 10)}}));
}

// A product's lot balances, a movement's and a line's lots read the lot lines through indexes.
TEST_F(LotesTest, LotLinesAreReadThroughTheirIndexes)
{
    // Pairs a statement with the index its plan must name. The second and third differ in column:
    // one goes by the movement, the other by the line of the movement.
    const struct { const char* sql; const char* indice; } casos[] = {
        {"select li.idprodutoslote, sum(li.qtde) from produtosloteitens li inner join produtoslote l on l.idprodutoslote = li.idprodutoslote"
         " where li.nprod = :pnprod and li.empresa = :pempresa group by li.idprodutoslote",
         "PRODUTOSLOTEITENS_IDX_NPROD"},
        {"delete from produtosloteitens where idprodmov = :id and empresa = :pempresa", "PRODUTOSLOTEITENS_IDX_PRODMOV"},
        {"select p.numerolote, p.nomelote, i.qtde from produtosloteitens i inner join produtoslote p"
         " on p.idprodutoslote = i.idprodutoslote where i.nprod = :pnprod and i.idiprodmov = :pidiprodmov",
         "PRODUTOSLOTEITENS_IDX_IPRODMOV"},
    };
    for (const auto& c : casos) {
        db::Query q(DM->Database, QString::fromLatin1(c.sql));
        // The check rests on the plan the server chooses, not on timings, so the few rows of the
        // seed are enough.
        const QString plano = q.plan();
        EXPECT_TRUE(plano.contains(QLatin1String(c.indice))) << c.sql << "\n" << plano.toStdString();
        EXPECT_FALSE(plano.contains(QLatin1String("PRODUTOSLOTEITENS NATURAL")) || plano.contains(QLatin1String("I NATURAL"))
                     || plano.contains(QLatin1String("LI NATURAL")))
            << c.sql << "\n" << plano.toStdString();
    }
}

// Lots that together hold less than the line cannot give the split: the dialog says so and can
// be left, writing no lot line; lots that can cover it keep the dialog closed to a way out.
TEST_F(LotesTest, ExitLotDialogCanBeLeftWhenTheLotsCannotCoverTheLine)
{
    // The lots hold 5 + 8 + 0.005 = 13.005 between them, less than the 20 of the line.
    TLoteSaidaForm f(linha(movimento::saida, 20), QStringLiteral("PARAFUSO"));
    EXPECT_FALSE(f.cobre());
    auto* aviso = f.findChild<QLabel*>(QStringLiteral("lb_sem_saldo"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("13,005"))) << aviso->text().toStdString();
    auto* sair = f.findChild<QPushButton*>(QStringLiteral("bt_sair"));
    ASSERT_NE(sair, nullptr);
    f.show();
    sair->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.isVisible());
    // No lot line beyond the seed's six: leaving wrote nothing.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtosloteitens where idprodutosloteitens > 6")).toInt(), 0);

    // Exactly what the lots hold still counts as covered, so the button for leaving is not created
    // and reject() is ignored again.
    TLoteSaidaForm g(linha(movimento::saida, 13.005), QStringLiteral("PARAFUSO"));
    EXPECT_TRUE(g.cobre());
    EXPECT_EQ(g.findChild<QPushButton*>(QStringLiteral("bt_sair")), nullptr);
    g.show();
    g.reject();
    EXPECT_TRUE(g.isVisible()) << "the split is still due";
    // Takes the window off the screen by hand, since reject() is refused.
    g.hide();
}
