#include "core/DM.h"
#include "core/cores.h"
#include "service_orders/situacoes/CadSituacaoForm.h"
#include "service_orders/situacoes/situacoes.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
void sql_situacoes(const QString& s) { db::execute(DM->Database, s); }

QString situacoes_de(int empresa)
{
    return db::scalar(DM->Database, QStringLiteral("select list(situacao || '/' || coalesce(cor, '-') || '/' || coalesce(corfundo, '-'), ',')"
                                                   " from (select * from ostipo where empresa = :e order by situacao)"),
                      {{QStringLiteral("e"), empresa}})
        .toString();
}

int linha(QTableWidget* g, const QString& texto)
{
    for (int i = 0; i < g->rowCount(); ++i)
        if (g->item(i, 0)->text() == texto)
            return i;
    return -1;
}
} // namespace

class SituacoesTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        sql_situacoes(QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (1, 1, 'Aberta', 'clBlue', 'clWhite')"));
        sql_situacoes(QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (2, 1, 'Em 50% ''pronta''', 'clRed', '$0000FFFF')"));
        sql_situacoes(QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (3, 1, 'Livre', 'clGreen', 'clWhite')"));
        sql_situacoes(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (4, 2, 'Aberta')"));
        // company 1 has orders in "Aberta" and in the status with a quote and a %; company 2 in "Livre"
        sql_situacoes(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (1, 1, '000001', 'Aberta')"));
        sql_situacoes(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (2, 1, '000002', 'Em 50% ''pronta''')"));
        sql_situacoes(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (3, 2, '000001', 'Livre')"));
        DM->Transaction().commitRetaining();
        DM->Database.executeImmediate(QStringLiteral("set generator gen_ostipo_id to 10"));
    }
};

TEST_F(SituacoesTest, CountOfOrdersTakesTheNameAsAPatternBound)
{
    EXPECT_EQ(situacoes::ordens_com_situacao(DM->Database, 1, QStringLiteral("Aberta")), 1);
    EXPECT_EQ(situacoes::ordens_com_situacao(DM->Database, 1, QStringLiteral("Em 50% 'pronta'")), 1);
    EXPECT_EQ(situacoes::ordens_com_situacao(DM->Database, 1, QStringLiteral("Livre")), 0); // only another company's
    EXPECT_EQ(situacoes::ordens_com_situacao(DM->Database, 1, QStringLiteral("%")), 2);    // "like": its wildcards act
    EXPECT_EQ(situacoes::ordens_com_situacao(DM->Database, 1, QStringLiteral("' or '1'='1")), 0);
}

TEST_F(SituacoesTest, ColoursAreStoredAsTextsTheListReadsBack)
{
    for (const QColor& c : {QColor(Qt::red), QColor(Qt::white), QColor(0x12, 0x34, 0x56), QColor(0xC0, 0xC0, 0xC0)}) {
        const QString t = situacoes::texto_cor(c);
        EXPECT_EQ(cor_texto(t), c) << t.toStdString();
    }
    EXPECT_EQ(situacoes::texto_cor(QColor(Qt::red)), QStringLiteral("clRed"));
    EXPECT_EQ(situacoes::texto_cor(QColor(0x12, 0x34, 0x56)), QStringLiteral("$00563412"));
    for (const QString& n : situacoes::cores_padrao())
        EXPECT_TRUE(cor_texto(n).isValid()) << n.toStdString();
}

TEST_F(SituacoesTest, NameInUseKeepsItsNameAndRowButTakesNewColours)
{
    UiScript ui;
    TCadSituacaoForm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Situações OS"));
    auto* grade = f.findChild<QTableWidget*>();
    ASSERT_TRUE(grade);
    ASSERT_EQ(grade->rowCount(), 3);
    auto* nome = achar<QLineEdit>(f, "SITUACAO");

    // "Alterar" on a status orders carry: the box, the name locked, the colours free
    grade->setCurrentCell(linha(grade, QStringLiteral("Em 50% 'pronta'")), 0);
    EXPECT_EQ(f.corFonte()->currentText(), QStringLiteral("clRed")) << "the boxes follow the row";
    EXPECT_EQ(f.corFundo()->currentText(), QStringLiteral("$0000FFFF"));
    achar<QPushButton>(f, "bt_alterar")->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Existem OSs cadastradas com a situação Em 50% 'pronta', você não poderá alterar a situação somente as cores."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_FALSE(nome->isEnabled());
    EXPECT_TRUE(f.corFonte()->isEnabled());
    f.corFonte()->setCurrentText(QStringLiteral("clPurple"));
    achar<QPushButton>(f, "bt_gravar")->click();
    EXPECT_EQ(situacoes_de(1), QStringLiteral("Aberta/clBlue/clWhite,Em 50% 'pronta'/clPurple/$0000FFFF,Livre/clGreen/clWhite"));

    // "Excluir" of a status in use: refused with its box, nothing asked
    ui.clear();
    grade->setCurrentCell(linha(grade, QStringLiteral("Aberta")), 0);
    achar<QPushButton>(f, "bt_excluir")->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Existem OSs cadastradas com a situação Aberta, você não poderá excluir.\rPara continuar, altere a situação das OSs."));
    EXPECT_EQ(grade->rowCount(), 3);

    // a status only another company's orders carry is renamed and deleted
    ui.clear();
    grade->setCurrentCell(linha(grade, QStringLiteral("Livre")), 0);
    achar<QPushButton>(f, "bt_alterar")->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(nome->isEnabled());
    nome->setText(QStringLiteral("Livre 2"));
    achar<QPushButton>(f, "bt_gravar")->click();
    EXPECT_EQ(situacoes_de(1), QStringLiteral("Aberta/clBlue/clWhite,Em 50% 'pronta'/clPurple/$0000FFFF,Livre 2/clGreen/clWhite"));
    grade->setCurrentCell(linha(grade, QStringLiteral("Livre 2")), 0);
    achar<QPushButton>(f, "bt_excluir")->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nLivre 2"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(situacoes_de(1), QStringLiteral("Aberta/clBlue/clWhite,Em 50% 'pronta'/clPurple/$0000FFFF"));
    EXPECT_EQ(situacoes_de(2), QStringLiteral("Aberta/-/-"));
}

TEST_F(SituacoesTest, NewStatusStartsWithTheColoursShownAndNeedsAName)
{
    UiScript ui;
    TCadSituacaoForm f;
    f.show();
    auto* grade = f.findChild<QTableWidget*>();
    grade->setCurrentCell(linha(grade, QStringLiteral("Livre")), 0);
    achar<QPushButton>(f, "bt_cadastrar")->click();
    EXPECT_EQ(f.corFonte()->currentText(), QStringLiteral("clGreen"));
    // without a name "Gravar" keeps the edit, without a box
    achar<QPushButton>(f, "bt_gravar")->click();
    EXPECT_TRUE(f.emEdicao());
    EXPECT_TRUE(ui.messages().isEmpty());
    achar<QLineEdit>(f, "SITUACAO")->setText(QStringLiteral("Nova"));
    achar<QPushButton>(f, "bt_gravar")->click();
    EXPECT_FALSE(f.emEdicao()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(situacoes_de(1), QStringLiteral("Aberta/clBlue/clWhite,Em 50% 'pronta'/clRed/$0000FFFF,Livre/clGreen/clWhite,Nova/clGreen/clWhite"));
}

TEST_F(SituacoesTest, RenameRefusedWhenAnOrderTookTheNameMeanwhile)
{
    db::Record r(DM->Database, QStringLiteral("OSTIPO"), QStringLiteral("IDOSTIPO"));
    ASSERT_TRUE(r.load(3));
    r.setValue(QStringLiteral("SITUACAO"), QStringLiteral("Outra"));
    // another terminal saved an order in "Livre" after the editor opened the row
    sql_situacoes(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (9, 1, '000009', 'Livre')"));
    EXPECT_THROW(situacoes::grava(DM->Database, r, 1), db::Error);
    EXPECT_EQ(situacoes_de(1), QStringLiteral("Aberta/clBlue/clWhite,Em 50% 'pronta'/clRed/$0000FFFF,Livre/clGreen/clWhite"));
}

// The order list joins an order to its status by name: a second "Aberta" of the company would show
// each of its orders twice. A name the company has is refused as the join compares it (trailing
// blanks ignored, letters as typed), new or renamed; another company's names do not count.
TEST_F(SituacoesTest, ANameTheCompanyAlreadyHasIsRefused)
{
    UiScript ui;
    TCadSituacaoForm f;
    f.show();
    auto* grade = f.findChild<QTableWidget*>();
    auto* nome = achar<QLineEdit>(f, "SITUACAO");
    const QString antes = situacoes_de(1);
    for (const char* repetido : {"Aberta", "Aberta  "}) {
        achar<QPushButton>(f, "bt_cadastrar")->click();
        nome->setText(QString::fromUtf8(repetido));
        ui.clear();
        achar<QPushButton>(f, "bt_gravar")->click();
        EXPECT_EQ(ui.texts(), QStringList{situacoes::nome_repetido()}) << repetido;
        EXPECT_TRUE(f.emEdicao()) << repetido;
        achar<QPushButton>(f, "bt_cancelar")->click();
        EXPECT_EQ(situacoes_de(1), antes) << repetido;
    }
    // renaming an unused status to a name in use
    grade->setCurrentCell(linha(grade, QStringLiteral("Livre")), 0);
    achar<QPushButton>(f, "bt_alterar")->click();
    nome->setText(QStringLiteral("Aberta"));
    ui.clear();
    achar<QPushButton>(f, "bt_gravar")->click();
    EXPECT_EQ(ui.texts(), QStringList{situacoes::nome_repetido()});
    achar<QPushButton>(f, "bt_cancelar")->click();
    EXPECT_EQ(situacoes_de(1), antes);

    // a colour change keeps its own name; another case is another name; company 2's "Aberta" is its own
    db::Record r(DM->Database, QStringLiteral("OSTIPO"), QStringLiteral("IDOSTIPO"));
    ASSERT_TRUE(r.load(1));
    r.setValue(QStringLiteral("COR"), QStringLiteral("clRed"));
    EXPECT_NO_THROW(situacoes::grava(DM->Database, r, 1));
    db::Record nova(DM->Database, QStringLiteral("OSTIPO"), QStringLiteral("IDOSTIPO"), QStringLiteral("GEN_OSTIPO_ID"));
    nova.setValue(QStringLiteral("SITUACAO"), QStringLiteral("ABERTA"));
    EXPECT_NO_THROW(situacoes::grava(DM->Database, nova, 1));
    db::Record outra(DM->Database, QStringLiteral("OSTIPO"), QStringLiteral("IDOSTIPO"), QStringLiteral("GEN_OSTIPO_ID"));
    outra.setValue(QStringLiteral("SITUACAO"), QStringLiteral("Livre"));
    EXPECT_NO_THROW(situacoes::grava(DM->Database, outra, 2));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from ostipo where situacao = 'Aberta'")).toInt(), 2);
}

// A database that already holds a second "Aberta" (saved before names were kept apart): the list
// shows its orders twice until one row goes, and that row may be deleted though orders carry the
// name, the other keeping them; the last one is refused as ever.
TEST_F(SituacoesTest, ASecondRowOfANameInUseMayBeDeleted)
{
    sql_situacoes(QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (5, 1, 'Aberta', 'clRed', 'clWhite')"));
    DM->Transaction().commitRetaining();
    const auto abertas = [] {
        return db::scalar(DM->Database, QStringLiteral("select count(*) from ostipo where empresa = 1 and situacao = 'Aberta'")).toInt();
    };
    UiScript ui;
    TCadSituacaoForm f;
    f.show();
    auto* grade = f.findChild<QTableWidget*>();
    ASSERT_EQ(grade->rowCount(), 4);
    grade->setCurrentCell(linha(grade, QStringLiteral("Aberta")), 0);
    achar<QPushButton>(f, "bt_excluir")->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nAberta"));
    EXPECT_EQ(abertas(), 1);
    ASSERT_EQ(grade->rowCount(), 3);
    ui.clear();
    grade->setCurrentCell(linha(grade, QStringLiteral("Aberta")), 0);
    achar<QPushButton>(f, "bt_excluir")->click();
    EXPECT_EQ(ui.texts(), QStringList{situacoes::aviso_exclusao(QStringLiteral("Aberta"))});
    EXPECT_EQ(abertas(), 1);
}
