#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "registries/telas.h"
#include "registries/unidades/UnidadesForm.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
std::vector<db::Row> linhas(db::Database& d)
{
    db::Query q(d, QStringLiteral("select empresa, tipo, descricao, tipo2, formula from grupofin order by empresa, descricao"));
    q.open();
    return q.fetchAll();
}
} // namespace

class UnidadesTest : public DmTest
{
};

TEST_F(UnidadesTest, UnitsOfTheCompanyAreTypedInUpperCaseSavedAndDeletedWithoutAQuestion)
{
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo2, tipo, empresa) values (100, 'CX', 'Caixa da filial', 'UNID', 2)"));
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (101, 'Boleto', 'ES', 1)"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TUnidadesForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Unidades"));
    auto* grade = achar<QTableWidget>(f, "grid_grupofin");
    EXPECT_EQ(grade->rowCount(), 0) << "another company's units and other lists are not shown";

    const struct { const char* sigla; const char* descricao; const char* formula; } novas[] = {
        {"m", "Metro", "Comprimento"}, {"kg", "Quilograma", "Unitário"}, {"m2", "Metro quadrado", "Largura x Altura"}};
    for (const auto& n : novas) {
        clica(f, "bt_cadastrar");
        auto* sigla = achar<QLineEdit>(f, "DESCRICAO");
        EXPECT_EQ(QApplication::focusWidget(), sigla);
        QTest::keyClicks(sigla, QString::fromLatin1(n.sigla));
        QTest::keyClick(sigla, Qt::Key_Return); // Enter moves on
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(n.descricao));
        auto* formula = achar<QComboBox>(f, "FORMULA");
        formula->setCurrentIndex(formula->findText(QString::fromUtf8(n.formula)));
        QTest::keyClick(formula, Qt::Key_Return, Qt::AltModifier); // Alt+Enter saves
        EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    }
    EXPECT_EQ(grade->rowCount(), 3);
    EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("KG"));
    EXPECT_EQ(grade->item(grade->currentRow(), 0)->text(), QStringLiteral("M2")) << "the row saved is current";

    // committed: another terminal sees them
    auto outro = segundoTerminal();
    EXPECT_EQ(linhas(*outro), (std::vector<db::Row>{{1, "ES", "Boleto", QVariant(), QVariant()},
                                                    {1, "UNID", "KG", "Quilograma", "Unitário"},
                                                    {1, "UNID", "M", "Metro", "Comprimento"},
                                                    {1, "UNID", "M2", "Metro quadrado", "Largura x Altura"},
                                                    {2, "UNID", "CX", "Caixa da filial", QVariant()}}));

    // a change writes what changed; Escape drops an edit
    grade->setCurrentCell(1, 0);
    clica(f, "bt_alterar");
    auto* descricao = achar<QLineEdit>(f, "TIPO2");
    descricao->setText(QStringLiteral("Metro linear"));
    clica(f, "bt_gravar");
    clica(f, "bt_alterar");
    descricao->setText(QStringLiteral("não fica"));
    QTest::keyClick(descricao, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(descricao->text(), QStringLiteral("Metro linear"));

    // deleted at once
    clica(f, "bt_excluir");
    EXPECT_EQ(grade->rowCount(), 2);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from grupofin where tipo = 'UNID' and empresa = 1")).toInt(), 2);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from grupofin where descricao = 'M'")).toInt(), 0);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
}

TEST_F(UnidadesTest, TheApplicationMenuEntryFindsTheEditor)
{
    telas::limpa();
    EXPECT_EQ(telas::dialogo(QStringLiteral("TUnidadesForm")), nullptr);
    registra_telas_registries();
    const telas::Dialogo* d = telas::dialogo(QStringLiteral("TUnidadesForm"));
    ASSERT_NE(d, nullptr);
    std::unique_ptr<QDialog> f(d->fabrica(nullptr));
    EXPECT_NE(qobject_cast<TUnidadesForm*>(f.get()), nullptr);
}
