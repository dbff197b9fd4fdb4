// The dates of a service order's lines: typed in the grids as the date box reads them, stored as
// dates, reopened and saved unchanged; a write-off date typed in the normal mode leaves its line
// as editable as any other.

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/GradeEditavel.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/os/ordens.h"
#include "tests/support/CaixasReais.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

QVariant valor_os(const QString& s) { return db::scalar(DM->Database, s); }

// A cell typed as a clerk types it: F2 opens it with its text selected, Delete clears it (unless
// `apaga` is false), then the keys and Enter.
// True when the cell took it (its editor closed).
bool digita(ui::GradeEditavel* g, int linha, int coluna, const QString& texto, bool apaga = true)
{
    frente(*g->window(), g);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(linha, coluna));
    QTest::keyClick(g, Qt::Key_F2);
    QPointer<QWidget> editor = QApplication::focusWidget();
    if (!editor || editor == g)
        return false;
    if (apaga)
        QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // Enter hands the cell's text over once the key is done
    return !editor || !editor->isVisible();
}

QString mostrado(ui::GradeEditavel* g, int linha, int coluna) { return g->model()->index(linha, coluna).data().toString(); }

} // namespace

class DatasOSTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* s : {"update config set os_situacao_cad = 'Aberta', os_qtdedignordem = '6', os_padraoprotocolo = 'Número da OS'"
                              " where empresa = 1",
                              "insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')",
                              "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '0015', 'QUINZE', 'Ativo')",
                              "insert into produtos (idproduto, empresa, nprod, descricao, codbarras, precovenda, situacao)"
                              " values (1, 1, 'ABC', 'PRODUTO ABC', '789', 10, 'Ativo')"})
            db::execute(DM->Database, QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    static void cliente_e_produto(TCadOSForm& f)
    {
        achar<QLineEdit>(f, QStringLiteral("cliente_codigo"))->setText(QStringLiteral("15"));
        f.findChild<ui::CampoBusca*>()->confirma();
        f.campoCodigo()->setText(QStringLiteral("789"));
        QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    }

    static QString datas()
    {
        return valor_os(QStringLiteral("select (select list(coalesce(databaixa, 'null')) from osprod) || ' ' || (select list(dataenvio || '/' || "
                                       "coalesce(dataretorno, 'null')) from osservterc) || ' ' || (select list(data) from oshoras) from rdb$database"))
            .toString();
    }
};

TEST_F(DatasOSTest, DatesTypedInTheGridsAreStoredAsShownAndAReopenedOrderSavesThemUnchanged)
{
    UiScript ui;
    QVariant id;
    {
        TCadOSForm f(prepara_nova_os());
        f.resize(1366, 768);
        ASSERT_TRUE(abre(f));
        cliente_e_produto(f);
        f.grade(os::Grade::Terceirizados)->acrescenta({});
        f.grade(os::Grade::Horas)->acrescenta({});
        // a day above 12, a day that reads as a month, eight digits: each the date it shows
        EXPECT_TRUE(digita(f.grade(os::Grade::Produtos), 0, 7, QStringLiteral("05/01/2027")));
        EXPECT_TRUE(digita(f.grade(os::Grade::Terceirizados), 0, 8, QStringLiteral("10/12/2026")));
        EXPECT_TRUE(digita(f.grade(os::Grade::Terceirizados), 0, 9, QStringLiteral("25/02/2027")));
        EXPECT_TRUE(digita(f.grade(os::Grade::Horas), 0, 1, QStringLiteral("01022026")));
        EXPECT_EQ(mostrado(f.grade(os::Grade::Produtos), 0, 7), QStringLiteral("05/01/2027"));
        EXPECT_EQ(mostrado(f.grade(os::Grade::Horas), 0, 1), QStringLiteral("01/02/2026"));
        EXPECT_EQ(f.documento().linhas[int(os::Grade::Terceirizados)][0].extras.value("DATARETORNO"), QVariant(QDate(2027, 2, 25)));
        f.gravar();
        ASSERT_TRUE(f.gravado()) << ui.texts().join(u'|').toStdString();
        id = valor_os(QStringLiteral("select idordem from ordemservico"));
    }
    EXPECT_EQ(datas(), QStringLiteral("2027-01-05 2026-12-10/2027-02-25 2026-02-01"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();

    // reopened: each date shows as stored; Enter in each cell with nothing changed, a cleared
    // return date, and the save keeps the others as they were
    auto d = std::make_unique<os::Documento>(DM->Database);
    ASSERT_TRUE(os::carrega_os(*d, id));
    TCadOSForm f(std::move(d));
    f.resize(1366, 768);
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(mostrado(f.grade(os::Grade::Produtos), 0, 7), QStringLiteral("05/01/2027"));
    EXPECT_EQ(mostrado(f.grade(os::Grade::Terceirizados), 0, 9), QStringLiteral("25/02/2027"));
    for (auto [g, c] : {std::pair{os::Grade::Produtos, 7}, {os::Grade::Terceirizados, 8}, {os::Grade::Horas, 1}})
        EXPECT_TRUE(digita(f.grade(g), 0, c, QString(), false));
    EXPECT_TRUE(digita(f.grade(os::Grade::Terceirizados), 0, 9, QStringLiteral("  /  /    ")));
    f.gravar();
    ASSERT_TRUE(f.gravado()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(datas(), QStringLiteral("2027-01-05 2026-12-10/null 2026-02-01"));
}

TEST_F(DatasOSTest, ADateTheCellCannotReadStaysInTheCellAndStopsTheSave)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.resize(1366, 768);
    ASSERT_TRUE(abre(f));
    cliente_e_produto(f);
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    EXPECT_FALSE(digita(prod, 0, 7, QStringLiteral("31/04/2026")));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")});
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the cell's editor keeps the focus";
    EXPECT_EQ(editor->text(), QStringLiteral("31/04/2026")) << "what was typed stays, to be mended";
    EXPECT_TRUE(mostrado(prod, 0, 7).isEmpty()) << "nothing taken into the line";
    // "Gravar" meanwhile writes nothing
    f.gravar();
    EXPECT_FALSE(f.gravado());
    EXPECT_EQ(valor_os(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);
    // mended in the cell, it is taken and saved
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClicks(editor, QStringLiteral("30"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(mostrado(prod, 0, 7), QStringLiteral("30/04/2026"));
    f.gravar();
    EXPECT_TRUE(f.gravado());
    EXPECT_EQ(valor_os(QStringLiteral("select databaixa from osprod")).toDate(), QDate(2026, 4, 30));
}

// With the real boxes up, as on a desktop: the box taking the focus, or the click that left the
// cell, once closed and deleted the editor under the box and said the refusal twice.
TEST_F(DatasOSTest, ARefusedDateInEachDateColumnIsSaidOnceAndKeptInItsEditorWhateverLeavesIt)
{
    TCadOSForm f(prepara_nova_os());
    f.resize(1366, 768);
    ASSERT_TRUE(abre(f));
    {
        UiScript ui;
        cliente_e_produto(f);
    }
    f.grade(os::Grade::Terceirizados)->acrescenta({{QStringLiteral("DATAENVIO"), QDate(2026, 12, 10)}});
    f.grade(os::Grade::Horas)->acrescenta({{QStringLiteral("DATA"), QDate(2026, 12, 11)}});
    for (auto [g, coluna] : {std::pair{os::Grade::Produtos, 7}, {os::Grade::Terceirizados, 8}, {os::Grade::Terceirizados, 9},
                             {os::Grade::Horas, 1}})
        for (const char* texto : {"31/04/2026", "29/02/2027"})
            for (SaidaCelula saida : {SaidaCelula::Enter, SaidaCelula::Tab, SaidaCelula::Clique, SaidaCelula::Seta}) {
                SCOPED_TRACE(testing::Message() << int(g) << '/' << coluna << ' ' << texto << " saida " << int(saida));
                confere_data_recusada(f.grade(g), 0, coluna, QString::fromLatin1(texto), saida);
            }
    // the order is still whole and saves with what its lines held
    UiScript ui;
    f.gravar();
    ASSERT_TRUE(f.gravado()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(datas(), QStringLiteral("null 2026-12-10/null 2026-12-11"));
}

TEST_F(DatasOSTest, InTheNormalModeATypedWriteOffDateLeavesTheLineEditableAndRemovable)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.resize(1366, 768);
    ASSERT_TRUE(abre(f));
    cliente_e_produto(f);
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    EXPECT_TRUE(digita(prod, 0, 7, QStringLiteral("25/02/2027")));
    // the quantity and the date still change, and the date can be cleared and typed again
    EXPECT_TRUE(digita(prod, 0, 4, QStringLiteral("3")));
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 3.0) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(digita(prod, 0, 7, QString()));
    EXPECT_TRUE(mostrado(prod, 0, 7).isEmpty());
    EXPECT_TRUE(digita(prod, 0, 7, QStringLiteral("26/02/2027")));
    // the same code by the entry row merges into it
    f.campoCodigo()->setText(QStringLiteral("789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    EXPECT_EQ(prod->quantidade(), 1);
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 4.0);
    // "Retirar Produto" asks, as for any line (answered no)
    ui.answer(ui::Answer::No);
    prod->setCurrentIndex(prod->model()->index(0, 2));
    f.retirar(os::Grade::Produtos);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Confirma retirada?")});
    EXPECT_EQ(prod->quantidade(), 1);
    f.gravar();
    ASSERT_TRUE(f.gravado()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(valor_os(QStringLiteral("select cast(qtde as integer) || ' ' || databaixa || ' ' || coalesce(baixa, 'null') from osprod")).toString(),
              QStringLiteral("4 2027-02-26 null"));
}

// The save's own check: a line's date that is no date (a text) is refused naming it, never
// handed to the engine, which reads it month first or fails in its own words.
TEST_F(DatasOSTest, ALineDateHeldAsTextIsRefusedByTheSaveWithNothingWritten)
{
    const os::ConfigOS cfg = os::config_os();
    const os::Sessao s{1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 12, 18), QTime(10, 0))};
    for (auto [g, coluna, nome] : {std::tuple{os::Grade::Produtos, "DATABAIXA", "Data da Baixa"},
                                   {os::Grade::Terceirizados, "DATAENVIO", "Data de Remessa"},
                                   {os::Grade::Terceirizados, "DATARETORNO", "Data de Retorno"},
                                   {os::Grade::Horas, "DATA", "Data"}}) {
        os::Documento d(DM->Database);
        os::nova_os(d, cfg, s);
        d.ordem().setValue("IDCLIENTE", QStringLiteral("0015"));
        documentos::Linha l = os::linha_os(g, {{QStringLiteral("QTDE"), 1.0}, {QString::fromLatin1(coluna), QStringLiteral("10/12/2026")}});
        d.linhas[int(g)].push_back(l);
        const QString recusa = os::valida_os(d);
        EXPECT_TRUE(recusa.startsWith(QStringLiteral("Data inválida em \""))) << coluna << ": " << recusa.toStdString();
        EXPECT_TRUE(recusa.contains(QString::fromUtf8(nome))) << recusa.toStdString();
        EXPECT_THROW(os::grava_os(DM->Database, d, cfg, s, false), db::Error) << coluna;
        EXPECT_EQ(valor_os(QStringLiteral("select count(*) from ordemservico")).toInt(), 0) << coluna;
    }
}
