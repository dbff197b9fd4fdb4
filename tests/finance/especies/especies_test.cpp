#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "finance/especies/GrupoEspecieForm.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class GrupoEspecieTest : public DmTest
{
};

TEST_F(GrupoEspecieTest, KindsTakeTheirClassAndBillingAccountANamelessOneIsNotSaved)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (3, 'CAIXA LOJA', 1)",
                          "insert into contas (idconta, nome, empresa) values (4, 'BANCO FILIAL', 2)",
                          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (90, 'KG', 'UNID', 1)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TGrupoEspecieForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Espécie / Formas de Pagamento"));
    auto* grade = achar<QTableWidget>(f, "grid_grupofin");
    EXPECT_EQ(grade->rowCount(), 0) << "units are not kinds";
    auto* classe = achar<QComboBox>(f, "TIPO2");
    EXPECT_EQ(classe->count(), 10);
    EXPECT_EQ(classe->itemText(9), QStringLiteral("Sem Financeiro"));
    auto* conta = achar<QComboBox>(f, "CONTA");
    EXPECT_EQ(conta->count(), 2) << "an empty item and the company's one account";

    clica(f, "bt_cadastrar");
    EXPECT_EQ(classe->currentText(), QStringLiteral("Dinheiro (a Vista)"));
    clica(f, "bt_gravar");
    EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "a kind without a name stays in edit";
    EXPECT_TRUE(ui.texts().isEmpty());
    achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("Dinheiro"));
    clica(f, "bt_gravar");
    clica(f, "bt_cadastrar");
    achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("Boleto Itaú"));
    classe->setCurrentIndex(classe->findText(QStringLiteral("Boleto (a Prazo)")));
    conta->setCurrentIndex(1);
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/grupoespecie.png")));
    clica(f, "bt_gravar");
    EXPECT_EQ(grade->rowCount(), 2);

    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select descricao, tipo, empresa, tipo2, conta from grupofin where tipo = 'ES' order by descricao"));
    q.open();
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{QStringLiteral("Boleto Itaú"), "ES", 1, "Boleto (a Prazo)", 3},
                                                  {"Dinheiro", "ES", 1, "Dinheiro (a Vista)", QVariant()}}));

    ui.answer(ui::Answer::Yes);
    grade->setCurrentCell(1, 0);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\nDinheiro")});
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from grupofin where tipo = 'ES'")).toInt(), 1);
}
