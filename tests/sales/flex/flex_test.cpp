#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/SchemaUpkeep.h"
#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/flex/FrameVendasFlex.h"
#include "sales/flex/IncluiFlexForm.h"
#include "sales/flex/flex.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

QString SX(const char* t) { return QString::fromUtf8(t); }

class FlexTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        db::Database& d = DM->Database;
        for (auto [id, nome, vend] : {std::tuple{7001, "Ana", "Sim"}, {7002, "Beto", "Sim"}, {7003, "Caio", "Não"}})
            db::execute(d, SX("insert into funcionarios (idfuncionario, nome, vendedor, empresa) values (:id, :n, :v, 1)"),
                        {{SX("id"), id}, {SX("n"), SX(nome)}, {SX("v"), SX(vend)}});
        const QDate hoje = QDate::currentDate();
        struct L { int id; const char* nvenda; double qtde, flex; int vend, exc; QDate data; int emp; };
        for (const L& l : {L{1, "000010", 2, 0.5, 7001, 0, hoje, 1}, L{2, "000110", 1, -0.25, 7001, 0, hoje.addDays(-40), 1},
                           L{3, "000000", 1, 5, 7002, 0, hoje, 1}, L{4, "000010", 3, 1, 7001, 1, hoje, 1},
                           L{5, "000020", 1, 2, 7002, 0, hoje, 2}})
            db::execute(d, SX("insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi,"
                              " valortotorigi, valorflex, idvendedor, excluido, cod_externo, idatacad) values (:id, :emp, :nv, 'P', 'Item', :q, 1, 1,"
                              " 1, 1, :f, :v, :x, 0, :d)"),
                        {{SX("id"), l.id}, {SX("emp"), l.emp}, {SX("nv"), SX(l.nvenda)}, {SX("q"), l.qtde}, {SX("f"), l.flex},
                         {SX("v"), l.vend}, {SX("x"), l.exc}, {SX("d"), l.data}});
        // the entries above were typed with their ids: new ones come after them
        db::scalar(d, SX("select gen_id(gen_ivendasflex_id, 100) from rdb$database"));
        // two orders of one number (one of them a till sale) must not list an entry twice
        db::execute(d, SX("insert into vendas (idvenda, nvenda, empresa) values (9001, '000010', 1)"));
        db::execute(d, SX("insert into vendas (idvenda, nvenda, empresa, operador) values (9002, '000010', 1, 'CAIXA')"));
        frame = std::make_unique<TFrameVendasFlex>();
        frame->resize(1200, 600);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        DmTest::TearDown();
    }
    std::set<int> ids() const
    {
        std::set<int> r;
        for (int i = 0; i < frame->linhas(); ++i)
            r.insert(frame->linha(i).value(SX("IDIVENDASFLEX")).toInt());
        return r;
    }
    QComboBox* vendedor() const { return frame->findChild<QComboBox*>(SX("cb_vendedor")); }
    void escolhe(const char* nome) { vendedor()->setCurrentIndex(nome ? vendedor()->findText(SX(nome)) : 0); }

    std::unique_ptr<TFrameVendasFlex> frame;
};

} // namespace

TEST_F(FlexTest, FiltersTotalsAndBalanceOverTheLiveEntriesOfTheCompany)
{
    // the first show lists today's entries of the company, live ones only
    EXPECT_EQ(ids(), (std::set<int>{1, 3}));
    EXPECT_EQ(vendedor()->count(), 3); // empty, Ana, Beto: Caio does not sell
    auto* inicio = frame->findChild<ui::DateEdit*>(SX("sDateEdit1"));
    auto* fim = frame->findChild<ui::DateEdit*>(SX("sDateEdit2"));
    auto* numero = frame->findChild<QLineEdit*>(SX("ed_nvenda"));
    const QDate hoje = QDate::currentDate();
    struct Caso
    {
        const char* vendedor;
        QDate inicio, fim;
        const char* numero;
        std::set<int> ids;
        qint64 total, saldo;
    };
    const Caso casos[] = {
        {nullptr, hoje, hoje, "", {1, 3}, 600, 0},
        // the period total covers the listed rows, the balance every live row of the seller
        {"Ana", hoje, hoje, "", {1}, 100, 75},
        {"Beto", hoje.addDays(-60), hoje, "", {3}, 500, 500},
        // no start date: no date filter, whatever the end says
        {nullptr, QDate(), hoje.addDays(-100), "", {1, 2, 3}, 575, 0},
        // the number ends with the text; adjustments carry 000000
        {nullptr, QDate(), QDate(), "10", {1, 2}, 75, 0},
        {nullptr, QDate(), QDate(), " 000000 ", {3}, 500, 0},
        {nullptr, QDate(), QDate(), "'", {}, 0, 0},
        {nullptr, QDate(), QDate(), "%", {}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.vendedor ? c.vendedor : "-") + " " + c.numero);
        escolhe(c.vendedor);
        inicio->setDate(c.inicio);
        fim->setDate(c.fim);
        numero->setText(SX(c.numero));
        frame->pesquisar();
        EXPECT_EQ(ids(), c.ids);
        EXPECT_EQ(frame->total(SX("TOTALFLEX")).valor(), c.total);
        EXPECT_EQ(frame->saldo().valor(), c.saldo);
    }
    // the period's total shows in reais; a negative one keeps its sign after the prefix
    auto* total = frame->findChild<QLineEdit*>(SX("tx_total_totalflex"));
    ASSERT_NE(total, nullptr);
    escolhe(nullptr);
    numero->clear();
    for (auto [de, ate, texto] : {std::tuple{hoje, hoje, "R$ 6,00"}, {hoje.addDays(-40), hoje.addDays(-40), "R$ -0,25"},
                                  {hoje.addDays(-10), hoje.addDays(-10), "R$ 0,00"}}) {
        inicio->setDate(de);
        fim->setDate(ate);
        frame->pesquisar();
        EXPECT_EQ(total->text(), SX(texto));
    }
}

TEST_F(FlexTest, ASellerChosenWaitsForTheSearchAndAResizeKeepsTheList)
{
    escolhe("Beto");
    EXPECT_EQ(ids(), (std::set<int>{1, 3}));
    frame->resize(900, 500);
    frame->resize(1300, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(vendedor()->currentText(), SX("Beto"));
    EXPECT_EQ(ids(), (std::set<int>{1, 3}));
    frame->pesquisar();
    EXPECT_EQ(ids(), (std::set<int>{3}));
}

TEST_F(FlexTest, AdjustmentNeedsASellerAndMovesTheBalanceByItsSignedAmount)
{
    UiScript msgs;
    Dialogos dialogos;
    dialogos.quando<TIncluiFlexForm>(
        [](TIncluiFlexForm& f) {
            f.findChild<QPushButton*>(SX("sBitBtn4"))->click();
            f.findChild<ui::MoneyEdit*>(SX("sCurrencyEdit1"))->setText(SX("-2,50"));
            // not a seller: the name stays empty
            f.findChild<QLineEdit*>(SX("sEdit5"))->setText(SX("7003"));
            f.buscaVendedor();
            EXPECT_TRUE(f.findChild<QLineEdit*>(SX("sEdit6"))->text().isEmpty());
            f.findChild<QLineEdit*>(SX("sEdit5"))->setText(SX("7002"));
            f.buscaVendedor();
            EXPECT_EQ(f.findChild<QLineEdit*>(SX("sEdit6"))->text(), SX("Beto"));
            f.findChild<QPushButton*>(SX("sBitBtn4"))->click();
        },
        Dialogos::Janela::Oculta);
    frame->findChild<QPushButton*>(SX("sBitBtn1"))->click();
    EXPECT_EQ(msgs.texts(), QStringList{SX("Vendedor de preenchimento obrigatório")});
    db::Query q(DM->Database, SX("select nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi, valortotorigi, valorflex, idvendedor,"
                                  " excluido, cod_externo, idatacad, empresa from ivendasflex where idivendasflex > 5"));
    q.open();
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{SX("000000"), SX("000000"), SX("Acerto de Flex"), 1.0, -2.5, -2.5, 0.0, 0.0, -2.5, 7002, 0, 0,
                                                   QDate::currentDate(), 1}}));
    escolhe("Beto");
    frame->pesquisar();
    EXPECT_EQ(frame->saldo().valor(), 250);
    EXPECT_EQ(frame->total(SX("TOTALFLEX")).valor(), 250);

    // one row of the kept balance holds an adjustment up to the documents' limit; the balance of
    // several such rows is read whole
    try {
        flex::inclui_acerto(DM->Database, 1, 7002, SX("Acerto"), money::Centavos(Q_INT64_C(922337203685478)), QDate::currentDate());
        ADD_FAILURE() << "an adjustment past the limit was written";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), SX("Valor inválido em \"Valor\": acima do limite de 9.223.372.036.854,77."));
    }
    EXPECT_EQ(flex::saldo_vendedor(DM->Database, 1, 7002).valor(), 250);
    for (int i = 0; i < 2; ++i)
        flex::inclui_acerto(DM->Database, 1, 7002, SX("Acerto"), money::Centavos(Q_INT64_C(922337203685477)), QDate::currentDate());
    EXPECT_EQ(flex::saldo_vendedor(DM->Database, 1, 7002).valor(), Q_INT64_C(1844674407370954) + 250);
}

TEST_F(FlexTest, DeleteAsksThenMarksTheEntryWhichLeavesListAndBalance)
{
    escolhe("Ana");
    frame->pesquisar();
    ASSERT_EQ(ids(), (std::set<int>{1}));
    UiScript msgs;
    msgs.answer(ui::Answer::No);
    frame->setLinhaAtual(0);
    frame->excluir();
    EXPECT_EQ(ids(), (std::set<int>{1}));
    ASSERT_EQ(msgs.messages().size(), 1);
    EXPECT_EQ(msgs.messages()[0].text, SX("Confirma exclusão do registro selecionado?"));
    EXPECT_EQ(msgs.messages()[0].title, SX("Excluir"));
    frame->setLinhaAtual(0);
    frame->excluir();
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(frame->saldo().valor(), -25);
    EXPECT_EQ(db::scalar(DM->Database, SX("select excluido from ivendasflex where idivendasflex = 1")).toInt(), 1);
}

// The balance comes from sums kept by the ledger's own writes: after every kind of change the kept
// sums equal the ledger's, each balance equals the exact sum of its live entries to the cent, the
// read folds a seller's many rows without changing a figure, two terminals write one seller's
// entries at once, and an older database gets the sums at its next start.
TEST_F(FlexTest, KeptBalancesEqualTheLedgerAfterEveryWrite)
{
    db::Database& d = DM->Database;
    const auto mantidos = [&d] {
        QStringList r;
        db::Query q(d, SX("select empresa, idvendedor, cast(sum(valor) as varchar(40)) from saldosflex group by 1, 2 having sum(valor) <> 0"
                          " order by 1, 2"));
        for (q.open(); !q.eof(); q.next())
            r << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        return r;
    };
    const auto somas = [&d] {
        QStringList r;
        db::Query q(d, SX("select empresa, idvendedor, cast(sum(cast(valorflex * qtde as numeric(18, 6))) as varchar(40)) from ivendasflex"
                          " where excluido = 0 and empresa is not null and idvendedor is not null group by 1, 2"
                          " having sum(cast(valorflex * qtde as numeric(18, 6))) <> 0 order by 1, 2"));
        for (q.open(); !q.eof(); q.next())
            r << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        return r;
    };
    // each balance against the exact decimal sum of its live entries, rounded once
    const auto confere = [&d](const std::string& passo) {
        std::map<std::pair<int, int>, money::Decimal> esperado;
        db::Query q(d, SX("select empresa, idvendedor, valorflex, qtde from ivendasflex where excluido = 0 and idvendedor is not null"));
        for (q.open(); !q.eof(); q.next())
            esperado[{q.value(0).toInt(), q.value(1).toInt()}] += documentos::decimal(q.value(2)) * documentos::decimal(q.value(3));
        q.close();
        for (int empresa : {1, 2})
            for (int vendedor : {7001, 7002})
                EXPECT_EQ(flex::saldo_vendedor(d, empresa, vendedor).valor(), esperado[std::pair(empresa, vendedor)].centavos().valor())
                    << passo << ' ' << empresa << ' ' << vendedor;
    };
    const auto linhas = [&d] { return db::scalar(d, SX("select count(*) from saldosflex")).toInt(); };
    const char* passos[] = {
        // 0.1 x 3 and 0.105 are not exact as doubles; 0.105 rounds up to the cent
        "insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (10, 1, 3, 0.1, 7001, 0)",
        "insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (11, 1, 1, 0.105, 7002, 0)",
        "insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (12, 1, 1.5, 0.335, 7001, 0)",
        "insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (13, 1, null, 2, 7001, 0)",
        "update ivendasflex set valorflex = -0.7 where idivendasflex = 10",
        "update ivendasflex set qtde = 2.5 where idivendasflex = 13",
        "update ivendasflex set idvendedor = 7002 where idivendasflex = 12",
        "update ivendasflex set empresa = 2 where idivendasflex = 1",
        "update ivendasflex set excluido = 1 where idivendasflex = 11",
        "update ivendasflex set excluido = 0 where idivendasflex = 4",
        "update ivendasflex set idvendedor = null where idivendasflex = 3",
        "update ivendasflex set idvendedor = 7002 where idivendasflex = 3",
        "update ivendasflex set valorflex = null where idivendasflex = 2",
        "delete from ivendasflex where idivendasflex = 10",
        "delete from ivendasflex where idivendasflex = 11",
    };
    EXPECT_EQ(mantidos(), somas());
    confere("as filled");
    for (const char* s : passos) {
        db::execute(d, SX(s));
        EXPECT_EQ(mantidos(), somas()) << s;
        confere(s);
    }
    // what the balance does not read adds nothing (the export's marks)
    const int antes = linhas();
    db::execute(d, SX("update ivendasflex set cod_externo = 77, descricao = 'outra' where idivendasflex = 12"));
    EXPECT_EQ(linhas(), antes);

    // many entries of one seller: the read folds his rows into one, the figure unchanged
    db::execute(d, SX("execute block as declare i integer = 100; begin while (i < 140) do begin"
                      " insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (:i, 1, 1.5, 0.07, 7001, 0);"
                      " i = i + 1; end end"));
    DM->Transaction().commitRetaining();
    const auto doVendedor = [&d] { return db::scalar(d, SX("select count(*) from saldosflex where idvendedor = 7001 and empresa = 1")).toInt(); };
    EXPECT_GT(doVendedor(), 32);
    confere("before the fold");
    EXPECT_EQ(doVendedor(), 1);
    EXPECT_EQ(mantidos(), somas());
    confere("folded");

    // two terminals: one holds an entry uncommitted while the other writes one and folds
    db::execute(d, SX("execute block as declare i integer = 200; begin while (i < 240) do begin"
                      " insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (:i, 1, 1, -0.01, 7001, 0);"
                      " i = i + 1; end end"));
    DM->Transaction().commitRetaining();
    db::execute(d, SX("insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (300, 1, 1, 1.25, 7001, 0)"));
    {
        const auto outro = segundoTerminal();
        ASSERT_NO_THROW(db::execute(*outro, SX("insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido)"
                                               " values (301, 1, 2, 0.5, 7001, 0)")));
        outro->transaction().commit();
        // 3 + 5 + 40 x 0.105 - 40 x 0.01 + 1, without the other's pending 1.25
        EXPECT_EQ(flex::saldo_vendedor(*outro, 1, 7001).valor(), 1280);
        outro->transaction().commit();
        DM->Transaction().commitRetaining();
    }
    EXPECT_EQ(doVendedor(), 2); // the fold's row and the one pending meanwhile
    EXPECT_EQ(flex::saldo_vendedor(d, 1, 7001).valor(), 1405);
    EXPECT_EQ(mantidos(), somas());
    confere("two terminals");

    // an older database, without the kept sums: the upkeep makes them from the ledger
    for (const char* s : {"drop trigger ivendasflex_saldosflex", "drop table saldosflex"}) {
        db::execute(d, SX(s));
        DM->Transaction().commitRetaining();
    }
    db::execute(d, SX("insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (400, 2, 4, 0.125, 7002, 0)"));
    DM->Transaction().commitRetaining();
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_EQ(garante_estrutura(d), 4);
    EXPECT_EQ(mantidos(), somas());
    confere("made by the upkeep");
    db::execute(d, SX("insert into ivendasflex (idivendasflex, empresa, qtde, valorflex, idvendedor, excluido) values (401, 2, 1, 0.5, 7002, 0)"));
    EXPECT_EQ(mantidos(), somas());
    confere("after the upkeep");
    EXPECT_EQ(garante_estrutura(d), 0);
}

// A seller whose entries pass what one kept row holds (two adjustments of 5.000.000.000.000,00,
// each within a document's limit): the balance reads to the cent, and its fold, which runs past 32
// rows, splits the sum into rows the table holds instead of failing at every read.
TEST_F(FlexTest, ABalancePastWhatOneRowHoldsIsReadAndFolded)
{
    db::Database& d = DM->Database;
    const money::Centavos grande(Q_INT64_C(500000000000000));
    for (int i = 0; i < 2; ++i)
        flex::inclui_acerto(d, 1, 7301, SX("GRANDE"), grande, QDate(2026, 12, 10));
    for (int i = 0; i < 40; ++i)
        flex::inclui_acerto(d, 1, 7301, SX("PEQUENO"), money::Centavos(i % 2 ? 101 : -57), QDate(2026, 12, 10));
    DM->Transaction().commitRetaining();
    const auto linhas = [&d] { return db::scalar(d, SX("select count(*) from saldosflex where idvendedor = 7301 and empresa = 1")).toInt(); };
    const qint64 esperado = 2 * grande.valor() + 20 * (101 - 57);
    ASSERT_GT(linhas(), 32);
    EXPECT_EQ(flex::saldo_vendedor(d, 1, 7301).valor(), esperado);
    EXPECT_EQ(linhas(), 2) << "folded into a full row and the rest";
    EXPECT_EQ(flex::saldo_vendedor(d, 1, 7301).valor(), esperado);
}
