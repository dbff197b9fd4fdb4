/*
 * Covers the templates of fixed monthly payables from three sides: saving and reading them back,
 * editing them in their window, and posting them to the accounts payable. The fixture supplies the
 * account plan, document kind and cost centre that a template refers to. The first tests call the
 * functions directly and the later ones click through the window, but they all check the same two
 * tables, the templates and the payables posted from them. Input that is refused must leave both
 * the tables and the typed fields as they were.
 */
#include "core/DM.h"
#include "finance/contratos/ContratosForms.h"
#include "finance/contratos/contratos.h"
#include "platform/db/Query.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// Plan 7 is what the window test looks up in its combo box. The two grupofin rows differ by type:
// 'TD' for the document kind 'Boleto' and 'CC' for the cost centre 'ADM'.
class FixasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        for (const QString& s : {
                 QStringLiteral("insert into planodeconta (idplanoconta, descricao, tipo) values (7, '2.1 - Aluguéis', 'Despesas')"),
                 QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (1, 'Boleto', 'TD', 1)"),
                 QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (2, 'ADM', 'CC', 1)"),
             })
            db::execute(DM->Database, s);
        DM->Transaction().commitRetaining();
    }
    // Counts the templates of all companies, so a row written under the wrong company would be
    // noticed too.
    static int quantas() { return db::scalar(DM->Database, QStringLiteral("select count(*) from contaspagfixa")).toInt(); }
};

// Follows one template through its life: saved, read back field by field, changed in place and
// posted. The row's id ties the steps together, since a template without one is inserted and one
// with it is updated.
TEST_F(FixasTest, TemplateSavedReadBackChangedAndPosted)
{
    contratos::Fixa f;
    f.empresa = 1;
    f.nomeconta = QStringLiteral("Aluguel da loja");
    // The apostrophe would end a quoted text in SQL, so the round trip also shows that the value
    // is not pasted into the statement as it is.
    f.descricao = QStringLiteral("contrato d'O Prédio");
    f.ndoc = QStringLiteral("A-1");
    // Read in Brazilian notation, with a dot for thousands and a comma for cents: 1.234,56 is
    // 123456 centavos, the figure checked after reading back.
    f.valor = money::Decimal::le(QStringLiteral("1.234,56"));
    f.forneorfunc = QStringLiteral("Fornecedor");
    // The supplier's code is text, and its leading zeros must survive the round trip.
    f.idforne = QStringLiteral("0042");
    f.fornecedor = QStringLiteral("IMOBILIÁRIA");
    f.idplanoconta = 7;
    f.grupo = QStringLiteral("2.1 - Aluguéis");
    f.tipodoc = QStringLiteral("Boleto");
    f.centrocusto = QStringLiteral("ADM");
    // Saved as "5", stored as "05" and read back as "5": the padding exists in the table alone.
    f.diavencto = QStringLiteral("5");
    const contratos::Gravacao g = contratos::grava_fixa(DM->Database, f);
    ASSERT_TRUE(g.recusa.isEmpty()) << g.recusa.toStdString();
    ASSERT_GT(g.id, 0);
    // the day is stored with two digits, as the posting and Fixar Conta write it
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select diavencto from contaspagfixa where idcontapagfixa = :id"),
                         {{QStringLiteral("id"), g.id}}).toString(), QStringLiteral("05"));
    auto lida = contratos::le_fixa(DM->Database, g.id);
    // Has to be an ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->nomeconta, f.nomeconta);
    EXPECT_EQ(lida->descricao, f.descricao);
    EXPECT_EQ(lida->valor->centavos().valor(), 123456);
    // Joining the fields checks three at once; a value that ended up in a neighbouring field would
    // change the order of the text.
    EXPECT_EQ(lida->idforne + lida->fornecedor + lida->forneorfunc, QStringLiteral("0042IMOBILIÁRIAFornecedor"));
    EXPECT_EQ(lida->idplanoconta, 7);
    EXPECT_EQ(lida->grupo + lida->tipodoc + lida->centrocusto, QStringLiteral("2.1 - AluguéisBoletoADM"));
    EXPECT_EQ(lida->diavencto, QStringLiteral("5"));

    // "Alterar" writes the same row; an empty value is none, not zero
    lida->diavencto = QStringLiteral("31");
    lida->valor.reset();
    lida->forneorfunc = QStringLiteral("Funcionário");
    lida->idforne = QStringLiteral("3");
    // The template read back carries its id, so the save updates that row: the same id is returned
    // and the count stays at 1.
    EXPECT_EQ(contratos::grava_fixa(DM->Database, *lida).id, g.id);
    EXPECT_EQ(quantas(), 1);
    const auto de_novo = contratos::le_fixa(DM->Database, g.id);
    EXPECT_FALSE(de_novo->valor);
    EXPECT_EQ(de_novo->diavencto + de_novo->forneorfunc + de_novo->idforne, QStringLiteral("31Funcionário3"));

    // the saved template posts with its day clipped to February
    EXPECT_EQ(contratos::lanca_fixas(DM->Database, 1, g.id, 2, 2024, QDate(2024, 2, 1)).lancados, 1);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select datavencto from contaspag")).toDate(), QDate(2024, 2, 29));
}

TEST_F(FixasTest, BadDayOrVanishedTemplateRefusedNothingWritten)
{
    contratos::Fixa f;
    f.empresa = 1;
    f.nomeconta = QStringLiteral("Luz");
    // Covers no day, one below and one above the range 1 to 31, letters, and a blank, which counts
    // as no day.
    for (const char* dia : {"", "0", "32", "ab", " "}) {
        f.diavencto = QString::fromLatin1(dia);
        const auto g = contratos::grava_fixa(DM->Database, f);
        EXPECT_EQ(g.recusa, QStringLiteral("Dia de Vencimento inválido: informe um dia de 1 a 31.")) << dia;
        // A refused save returns id 0 along with its text, so a caller can tell from either that
        // no row exists.
        EXPECT_EQ(g.id, 0);
    }
    EXPECT_EQ(quantas(), 0);

    f.diavencto = QStringLiteral("10");
    const int id = contratos::grava_fixa(DM->Database, f).id;
    // Deletes the row while f still describes it. With the old id put back, the save is an update
    // of a row that is gone, and it must be refused rather than insert the template again; the
    // count of 0 afterwards shows that.
    contratos::exclui_fixa(DM->Database, id); // another terminal
    f.id = id;
    f.nomeconta = QStringLiteral("Luz nova");
    EXPECT_EQ(contratos::grava_fixa(DM->Database, f).recusa, QStringLiteral("Esta conta fixa foi excluída em outro terminal. Nada foi gravado."));
    EXPECT_EQ(quantas(), 0);
}

TEST_F(FixasTest, WindowCreatesAndEditsATemplateAndKeepsABadDayInTheFields)
{
    UiScript script;
    TContasPagFixaForm f;
    ASSERT_TRUE(abre(f));
    auto* campos = achar<QLineEdit>(f, "NOMECONTA");
    // The window starts in browsing mode. "Cadastrar" enables the fields and disables the list, so
    // the selected row cannot change while a template is being typed.
    EXPECT_FALSE(campos->isEnabled()); // opens with the fields disabled
    clica(f, "bt_cadastrar");
    EXPECT_TRUE(campos->isEnabled());
    EXPECT_FALSE(achar(f, "grid_fixas")->isEnabled());
    // A new template starts with day 1, so leaving the field alone still gives a valid day.
    EXPECT_EQ(achar<QLineEdit>(f, "DIAVENCTO")->text(), QStringLiteral("1"));
    digita(f, "NOMECONTA", QStringLiteral("Internet"));
    achar<ui::MoneyEdit>(f, "VALOR")->setText(QStringLiteral("99,90"));
    auto* plano = achar<QComboBox>(f, "IDPLANOCONTA");
    // Looks the entry up by the plan's id, which keeps the test independent of the order in the
    // box.
    plano->setCurrentIndex(plano->findData(7));
    digita(f, "DIAVENCTO", QStringLiteral("40"));
    clica(f, "bt_gravar");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Dia de Vencimento inválido: informe um dia de 1 a 31.")});
    // The refusal must leave the window in edit mode with the typed texts in place, so that
    // correcting the day to 15 and saving again is enough.
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(campos->text(), QStringLiteral("Internet")); // nothing lost
    EXPECT_EQ(quantas(), 0);

    digita(f, "DIAVENCTO", QStringLiteral("15"));
    clica(f, "bt_gravar");
    EXPECT_FALSE(f.emEdicao());
    auto* lista = achar<QTableWidget>(f, "grid_fixas");
    ASSERT_EQ(lista->rowCount(), 1);
    // The list's first four columns are day, name, value and plan description.
    EXPECT_EQ(lista->item(0, 0)->text() + u'|' + lista->item(0, 1)->text() + u'|' + lista->item(0, 2)->text() + u'|' + lista->item(0, 3)->text(),
              QStringLiteral("15|Internet|99,90|2.1 - Aluguéis"));

    // "Alterar", then cancel: the row keeps what was saved
    clica(f, "bt_alterar");
    digita(f, "NOMECONTA", QStringLiteral("Outra"));
    clica(f, "bt_cancelar");
    EXPECT_EQ(campos->text(), QStringLiteral("Internet"));
    clica(f, "bt_alterar");
    digita(f, "NOMECONTA", QStringLiteral("Internet fibra"));
    clica(f, "bt_gravar");
    // The group was never typed: it comes from the plan chosen in the box. Joining with || yields
    // null as soon as one part is null, so a column left unfilled would fail the comparison as
    // well.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select nomeconta || '|' || grupo || '|' || idplanoconta || '|' || empresa from contaspagfixa")).toString(),
              QStringLiteral("Internet fibra|2.1 - Aluguéis|7|1"));
    EXPECT_EQ(quantas(), 1);
    tela(f, QStringLiteral("contas_pag_fixas"));
}

// "Lançar Todas as Contas": the month's success box with what it posted; a second run, every
// template posted already, says so instead of a success with none; with no template the success
// box stays as it was.
TEST_F(FixasTest, PostingEveryTemplateTwiceSaysTheMonthWasPosted)
{
    UiScript script;
    TContasPagFixaForm f;
    ASSERT_TRUE(abre(f));
    // The window posts for the current month, so the expected text is built from today's date and
    // not from a fixed one.
    const QDate hoje = QDate::currentDate();
    const QString nenhuma = QStringLiteral("Contas lançadas com sucesso no contas a pagar!\nTotal de Lançamentos: 0");
    clica(f, "bt_lancar_todas");
    // Text 0 is the confirmation and text 1 the outcome. value(1) gives an empty string when there
    // is no second message, so the check fails instead of reading past the end.
    EXPECT_EQ(script.texts().value(1), nenhuma) << "no template: the success box";
    for (int id : {1, 2})
        db::execute(DM->Database, QStringLiteral("insert into contaspagfixa (idcontapagfixa, empresa, nomeconta, valor, diavencto)"
                                                 " values (:id, 1, 'FIXA', 10, '05')"),
                    {{QStringLiteral("id"), id}});
    DM->Transaction().commitRetaining();
    // The same click is made twice and expects a different text each time: first both templates
    // posted, then the month named as posted already.
    for (const QString& esperado : {QStringLiteral("Contas lançadas com sucesso no contas a pagar!\nTotal de Lançamentos: 2"),
                                    QStringLiteral("As contas fixas de %1/%2 já foram lançadas no contas a pagar. Nenhuma conta foi lançada.")
                                        .arg(contratos::nome_mes(hoje.month()))
                                        .arg(hoje.year())}) {
        script.clear();
        clica(f, "bt_lancar_todas");
        EXPECT_EQ(script.texts().value(1), esperado);
    }
    // Two payables after two clicks, so the second click posted nothing.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from contaspag")).toInt(), 2);
}

} // namespace
