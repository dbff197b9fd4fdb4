// The order desk tab: its filters and guard, ticks kept by order id, the footer, and its actions'
// boxes, on the real database.

#include "core/Telas.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "sales/entregas/RomaneioForm.h"
#include "sales/lista/FatVendasMultiForm.h"
#include "sales/lista/FrameListaVendas.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Reads the rows the frame holds, in their present order, so the result shows the sorting as well
// as the filtering.
QStringList flv_numeros(const TFrameListaVendas& f)
{
    QStringList r;
    for (int i = 0; i < f.linhas(); ++i)
        r << f.linha(i).value("NVENDA").toString();
    return r;
}

} // namespace

class FrameListaVendasTest : public PedidoTest
{
protected:
    // The numbers are chosen for the search by ending: 000045 and 001245 end in 45, while 000450
    // merely contains it.
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Dates hang on today because the frame's first date box starts at today: two orders fall
        // on it, one a day before and one two days before.
        const QDate h = QDate::currentDate();
        const std::tuple<int, const char*, QDate, const char*, double> v[] = {
            {1, "000045", h, "a Faturar", 10}, {2, "001245", h, "Faturado", 20.5}, {3, "000450", h.addDays(-1), "Estornado", 30},
            {4, "000046", h.addDays(-2), "a Faturar", 40}};
        for (const auto& [id, n, d, s, t] : v)
            db::execute(DM->Database,
                        "insert into vendas (idvenda, empresa, nvenda, datavenda, status, nomecli, totalvenda, idcliente)"
                        " values (:id, 1, :n, :d, :s, 'MARIA', :t, '000010')",
                        {{"id", id}, {"n", QString::fromLatin1(n)}, {"d", d}, {"s", QString::fromUtf8(s)}, {"t", t}});
        DM->Transaction().commitRetaining();
    }
};

TEST_F(FrameListaVendasTest, PeriodStatusGuardAndFooter)
{
    UiScript ui;
    TFrameListaVendas f;
    f.resize(1366, 768);
    f.show();
    auto* inicio = f.findChild<ui::DateEdit*>("dt_inicial");
    auto* fim = f.findChild<ui::DateEdit*>("dt_final");
    ASSERT_TRUE(inicio && fim);
    // With the box at today the first search finds just the two orders of today.
    EXPECT_EQ(inicio->date(), QDate::currentDate());
    f.pesquisar();
    EXPECT_EQ(flv_numeros(f), (QStringList{"000045", "001245"}));
    // One day back brings in 000450 but not 000046, which is two days old. The rows come by
    // number, so the older order lands between the other two.
    inicio->setDate(QDate::currentDate().addDays(-1));
    f.pesquisar();
    EXPECT_EQ(flv_numeros(f), (QStringList{"000045", "000450", "001245"}));
    // an empty first box: no period
    inicio->setDate({});
    f.pesquisar();
    EXPECT_EQ(f.linhas(), 4);
    // In cents: 10 + 40 to bill makes 5000, and the single billed order of 20.50 makes 2050.
    EXPECT_EQ(f.totaisRodape().aFaturar.valor(), 5000);
    EXPECT_EQ(f.totaisRodape().faturado.valor(), 2050);
    EXPECT_EQ(f.findChild<QLineEdit*>("ed_total_faturado")->text(), "R$ 20,50");
    const QAbstractItemModel* m = f.grade()->model();
    // Sorted by number, row 3 is 001245 and row 2 is 000450. Column 1 holds the order number.
    EXPECT_EQ(m->index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen)) << "billed";
    EXPECT_EQ(m->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << "reversed";

    // the guard at the limit lists, one past refuses and keeps the footer
    f.findChild<QLineEdit*>("ed_numero")->setText("45");
    // The new limit is committed and the company opened again before the search, so that the
    // changed setting is the one in force.
    db::execute(DM->Database, "update config set limitereg = 2 where empresa = 1");
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    f.pesquisar();
    // Two matches against a limit of 2 still list. The footer now covers these rows alone, hence
    // 1000 to bill.
    EXPECT_EQ(flv_numeros(f), (QStringList{"000045", "001245"}));
    EXPECT_EQ(f.totaisRodape().aFaturar.valor(), 1000);
    QStringList caixas;
    // Collects each box's text and answers it at once. It holds a reference to caixas, so it is
    // taken off again as soon as the search returns.
    ui::setMessageHandler([&](const ui::Message& m) {
        caixas << m.text;
        return ui::Answer::Ok;
    });
    // Without the number all four orders match, which is past the limit of 2.
    f.findChild<QLineEdit*>("ed_numero")->clear();
    f.pesquisar();
    ui::setMessageHandler({});
    EXPECT_EQ(f.linhas(), 0);
    EXPECT_EQ(caixas, QStringList{"Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente."});
    EXPECT_EQ(f.totaisRodape().aFaturar.valor(), 1000) << "the totals of the last accepted search";

    // "Listagem" now still prints every match, with those totals
    const ListagemVendas l = f.dadosListagem();
    // The listing runs its own search and ignores the limit, so it has four orders while the grid
    // shows none. With the number cleared and no period there is no filter text either.
    EXPECT_EQ(l.pedidos.size(), 4u);
    EXPECT_TRUE(l.filtro.isEmpty());
    const QString pdf = test_dir() + "/listagem_vendas.pdf";
    ASSERT_TRUE(listagem_vendas(l).savePdf(pdf));
    const QString t = simples(pdfText(pdf));
    // The printed totals do not add up the printed rows: 000045 and 000046 make 50 to bill and
    // 000450 is 30 reversed, yet the sheet says 10,00 and 0,00, the footer of the last accepted
    // search.
    EXPECT_TRUE(emOrdem(t, {"RELATÓRIO DE PEDIDOS DE VENDAS", "NÚMERO", "CLIENTE", "VALOR", "STATUS", "000045", "R$ 10,00 a Faturar", "000046",
                            "R$ 40,00 a Faturar", "000450", "R$ 30,00 Estornado", "001245", "R$ 20,50 Faturado", "TOTAL A FATURAR:",
                            "R$ 10,00", "TOTAL FATURADO:", "R$ 20,50", "TOTAL ESTORNADO:", "R$ 0,00"}))
        << t.toStdString();
}

// Ticks follow the order, not the row: a new search in another order keeps them, and the
// billing walks them in the result's order.
TEST_F(FrameListaVendasTest, TicksAreKeptByOrderAcrossSearchesAndSorts)
{
    UiScript ui;
    TFrameListaVendas f;
    f.show();
    f.findChild<ui::DateEdit*>("dt_inicial")->setDate({});
    f.pesquisar();
    ASSERT_EQ(flv_numeros(f), (QStringList{"000045", "000046", "000450", "001245"}));
    // Rows 0 and 2 are 000045 and 000450 in this order. The checks below follow these two numbers,
    // whatever row they move to.
    f.grade()->modelo()->setMarcada(0, true);
    f.grade()->modelo()->setMarcada(2, true);
    const auto totais = f.totaisRodape();
    // a heading's click: descending, the footer kept
    f.grade()->setOrdem(0, false);
    // Emitting the header's signal runs what is connected to a click without needing a mouse
    // position.
    f.grade()->horizontalHeader()->sectionClicked(1); // "Nº do Pedido"
    EXPECT_EQ(flv_numeros(f), (QStringList{"001245", "000450", "000046", "000045"}));
    EXPECT_EQ(f.totaisRodape().aFaturar, totais.aFaturar);
    QStringList marcados;
    for (const QVariantMap& m : f.marcados())
        marcados << m.value("NVENDA").toString();
    // Both ticks survived the sort, and they come back in the order now on screen, so 000450
    // precedes 000045.
    EXPECT_EQ(marcados, (QStringList{"000450", "000045"}));
    // Row 3 is 000045 after the sort, so this unticks that order and leaves 000450 ticked.
    f.grade()->modelo()->setMarcada(3, false);
    // The search keeps the descending order, which makes row 0 the billed 001245 when it is ticked
    // further down.
    f.pesquisar();
    marcados.clear();
    for (const QVariantMap& m : f.marcados())
        marcados << m.value("NVENDA").toString();
    EXPECT_EQ(marcados, QStringList{"000450"});

    // billing refuses a billed order among the ticked
    f.grade()->modelo()->setMarcada(0, true);
    QStringList caixas;
    ui::setMessageHandler([&](const ui::Message& m) {
        caixas << m.text;
        return ui::Answer::Ok;
    });
    // Counts the dialogs opened. It must stay at zero, because the refusal comes before the
    // billing dialog is opened.
    Dialogos d;
    f.faturar();
    ui::setMessageHandler({});
    EXPECT_EQ(caixas, QStringList{"Existem pedidos marcados que já se encontram FATURADOS."});
    EXPECT_EQ(d.aberturas, 0);
}

TEST_F(FrameListaVendasTest, DeleteAndReopenAskAndRefuseInTheDesksWords)
{
    UiScript ui;
    TFrameListaVendas f;
    f.show();
    f.findChild<ui::DateEdit*>("dt_inicial")->setDate({});
    f.pesquisar();
    QStringList caixas;
    // The handler captures this by reference, so one handler can answer No to the first question
    // and Yes to the next.
    ui::Answer resposta = ui::Answer::No;
    ui::setMessageHandler([&](const ui::Message& m) {
        caixas << m.title + ": " + m.text;
        return resposta;
    });
    // The billed order is refused outright, without a question, so this call adds a single box.
    f.setLinhaAtual(3); // 001245, billed
    f.excluir();
    // An unbilled order cannot be reopened but can be deleted: reabrir refuses, then excluir asks
    // and gets No, which must leave the row where it is.
    f.setLinhaAtual(0); // 000045
    f.reabrir();
    f.excluir();
    resposta = ui::Answer::Yes;
    f.excluir();
    ui::setMessageHandler({});
    // The question appears twice for the same number, which shows that the No kept 000045 as the
    // current row.
    EXPECT_EQ(caixas, (QStringList{"ATENÇÃO: Não é possivel excluir um pedido faturado. Para conseguir excluir estorne o pedido.",
                                   "ATENÇÃO: Não é possivel reabrir um pedido que ainda não foi faturado.",
                                   "Excluir: Deseja excluir o registro selecionado?\nNº do Pedido: 000045",
                                   "Excluir: Deseja excluir o registro selecionado?\nNº do Pedido: 000045"}));
    // The list has been read again after the delete, with no call to pesquisar here.
    EXPECT_EQ(flv_numeros(f), (QStringList{"000046", "000450", "001245"}));
}

TEST_F(FrameListaVendasTest, PrintItemsHiddenBySettingsAndTheMultiBillingDialog)
{
    // Both settings are committed and the company reopened before the frame is created, so its
    // menu meets them from the start.
    db::execute(DM->Database, "update config set v_mod_a2 = 'N', v_mod_cupom = 'N' where empresa = 1");
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript ui;
    TFrameListaVendas f;
    f.show();
    QStringList visiveis;
    // Entries without text, such as separators, are skipped, so only the visible captions are
    // compared.
    for (QAction* a : f.menuImpressao()->actions())
        if (a->isVisible() && !a->text().isEmpty())
            visiveis << a->text();
    EXPECT_EQ(visiveis, (QStringList{"Menu Impressão", "A4 1 via", "Matricial 1 via", "Matricial 2 vias", "Listagem"}));

    f.findChild<ui::DateEdit*>("dt_inicial")->setDate({});
    f.pesquisar();
    // Rows 0 and 1 are 000045 and 000046, both "a Faturar", so the choice lets them through to the
    // dialog.
    f.grade()->modelo()->setMarcada(0, true);
    f.grade()->modelo()->setMarcada(1, true);
    Dialogos d;
    // Starting values that fail the checks after faturar: if the dialog never opened, -1 and true
    // would give it away.
    int linhas = -1, simuladas = -1;
    bool confirmavel = true;
    d.quando<TFatVendasMultiForm>([&](TFatVendasMultiForm& m) {
        linhas = m.pedidos()->rowCount();
        // Read before simular on purpose: the confirm button has to be disabled while nothing has
        // been simulated.
        confirmavel = m.findChild<QPushButton*>("bt_confirmar")->isEnabled();
        m.simular();
        simuladas = m.simulacao()->rowCount();
        EXPECT_EQ(m.simulacao()->item(0, 2)->text(), "Pedido de Venda 000045");
        EXPECT_TRUE(m.pedidos()->isColumnHidden(8));
        // each order's total as money: a decimal comma and two decimals
        QStringList totais;
        for (int i = 0; i < m.pedidos()->rowCount(); ++i)
            totais << m.pedidos()->item(i, 5)->text();
        EXPECT_TRUE(totais.contains("10,00")) << totais.join(u' ').toStdString();
        // Digits, a comma and exactly two decimals: "40,00" passes, while "40" and "40.0" fail.
        for (const QString& t : totais)
            EXPECT_TRUE(QRegularExpression("^\\d+,\\d\\d$").match(t).hasMatch()) << t.toStdString();
    }, Dialogos::Janela::Visivel, true);
    f.faturar();
    EXPECT_EQ(linhas, 2);
    EXPECT_FALSE(confirmavel);
    EXPECT_EQ(simuladas, 2);
}

// "Editar Pedido" opens the editor on the located order's number; "Romaneio" takes the ticked
// orders in list order, or the current one when none is ticked.
TEST_F(FrameListaVendasTest, EditorAndPackingListGetTheirOrders)
{
    UiScript ui;
    QVariant aberto;
    const telas::Abertura* registrada = telas::abertura("TVendasForm");
    const telas::Abertura antes = registrada ? *registrada : telas::Abertura();
    // Records the number instead of opening an editor. The lambda refers to the local variable
    // aberto, so it must be out of the registry before the test ends.
    telas::registra_abertura("TVendasForm", [&aberto](QWidget*, const QVariant& numero) { aberto = numero; });
    TFrameListaVendas f;
    f.show();
    f.findChild<ui::DateEdit*>("dt_inicial")->setDate({});
    f.pesquisar();
    f.setLinhaAtual(2);
    f.alterar();
    EXPECT_EQ(aberto.toString(), "000450");
    // Puts the registry back as it was for later tests. The check above is an EXPECT, so a
    // mismatch does not skip this step.
    if (antes)
        telas::registra_abertura("TVendasForm", antes);
    else
        telas::remove("TVendasForm");

    QList<QStringList> romaneios;
    Dialogos d;
    d.quando<TRomaneioForm>([&](TRomaneioForm& r) { romaneios << r.numeros(); }, Dialogos::Janela::Oculta, true);
    // Nothing is ticked yet, so the packing list takes the current row, 000046.
    f.setLinhaAtual(1);
    f.romaneio();
    // Ticked from the bottom up, yet 000045 must come before 001245. The current row is still
    // 000046 and no longer counts once something is ticked.
    f.grade()->modelo()->setMarcada(3, true);
    f.grade()->modelo()->setMarcada(0, true);
    f.romaneio();
    EXPECT_EQ(romaneios, (QList<QStringList>{{"000046"}, {"000045", "001245"}}));
}
