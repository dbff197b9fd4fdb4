#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/NivelAcessoForm.h"
#include "core/permissoes.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>

class NivelAcessoTest : public DmTest
{
protected:
    int coluna(const QString& perfil, const QString& col)
    {
        return db::scalar(DM->Database, QStringLiteral("select %1 from nivelacesso where descricao = :d").arg(col),
                          {{QStringLiteral("d"), perfil}}).toInt();
    }
};

TEST_F(NivelAcessoTest, NewProfileAllowsEverythingAndUncheckedBoxesDeny)
{
    TNivelAcessoForm f;
    f.show();
    QTest::mouseClick(achar<QPushButton>(f, "bt_cadastrar"), Qt::LeftButton);
    for (const Permissao& p : permissoes()) {
        QCheckBox* c = achar<QCheckBox>(f, p.coluna);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->isChecked()) << p.coluna;
        EXPECT_TRUE(c->isEnabled());
    }
    EXPECT_EQ(achar<QCheckBox>(f, "REL_0302")->text(), QStringLiteral("3.2. Funcionários"));

    // an empty name saves nothing and stays in edit mode
    QTest::mouseClick(achar<QPushButton>(f, "bt_gravar"), Qt::LeftButton);
    EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled());

    QTest::keyClicks(achar<QLineEdit>(f, "DESCRICAO"), QStringLiteral("CAIXA"));
    achar<QCheckBox>(f, "CAD_CLI_DEL")->setChecked(false);
    achar<QCheckBox>(f, "REL_0101")->setChecked(false);
    QTest::mouseClick(achar<QPushButton>(f, "bt_gravar"), Qt::LeftButton);
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    EXPECT_EQ(coluna(QStringLiteral("CAIXA"), QStringLiteral("CAD_CLI_DEL")), NEGADO);
    EXPECT_EQ(coluna(QStringLiteral("CAIXA"), QStringLiteral("REL_0101")), NEGADO);
    EXPECT_EQ(coluna(QStringLiteral("CAIXA"), QStringLiteral("CAD_CLI")), PERMITIDO);

    // another attachment sees it: the save committed
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from nivelacesso where descricao = 'CAIXA'")).toInt(), 1);
}

TEST_F(NivelAcessoTest, EditKeepsValuesAndDeleteAsksFirst)
{
    TNivelAcessoForm f;
    f.show();
    auto* lista = achar<QTableWidget>(f, "DBGrid1");
    ASSERT_EQ(lista->rowCount(), 1);
    EXPECT_EQ(lista->item(lista->currentRow(), 0)->text(), QStringLiteral("ADMINISTRADOR"));
    QTest::mouseClick(achar<QPushButton>(f, "bt_alterar"), Qt::LeftButton);
    EXPECT_TRUE(achar<QCheckBox>(f, "FIN_REC")->isChecked());
    achar<QCheckBox>(f, "FIN_REC")->setChecked(false);
    QTest::mouseClick(achar<QPushButton>(f, "bt_cancelar"), Qt::LeftButton);
    EXPECT_EQ(coluna(QStringLiteral("ADMINISTRADOR"), QStringLiteral("FIN_REC")), PERMITIDO);
    EXPECT_TRUE(achar<QCheckBox>(f, "FIN_REC")->isChecked());

    UiScript ui;
    ui.answer(ui::Answer::No);
    QTest::mouseClick(achar<QPushButton>(f, "bt_excluir"), Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nADMINISTRADOR"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(lista->rowCount(), 1);
    ui.answer(ui::Answer::Yes);
    QTest::mouseClick(achar<QPushButton>(f, "bt_excluir"), Qt::LeftButton);
    EXPECT_EQ(lista->rowCount(), 0);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from nivelacesso")).toInt(), 0);
}
