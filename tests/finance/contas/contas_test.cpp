#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "finance/contas/CadContasForm.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

class CadContasTest : public DmTest
{
};

TEST_F(CadContasTest, AnAccountIsSavedWithItsBoletoSettingsFoldersAndTheCompanyOthersAreNotListed)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (4, 'BANCO FILIAL', 2)",
                          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (90, 'Itaú', 'BC', 1)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    UiScript ui;
    int pedidos = 0;
    auto antes = ui::setPastaHandler([&](const QString&) {
        ++pedidos;
        return QStringLiteral("/srv/remessa");
    });
    TCadContasForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Contas"));
    auto* grade = achar<QTableWidget>(f, "grid_contas");
    EXPECT_EQ(grade->rowCount(), 0) << "another company's accounts are not listed";
    auto* abas = achar<QTabWidget>(f, "sPageControl1");
    ASSERT_EQ(abas->count(), 3);
    EXPECT_EQ(abas->tabText(2), QStringLiteral("Outras Informações"));
    EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("NOSSONUM")), nullptr) << "the counter is not shown";

    clica(f, "bt_cadastrar");
    clica(f, "bt_gravar");
    EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "no name, nothing happens";
    achar<QLineEdit>(f, "NOME")->setText(QStringLiteral("BANCO ITAÚ"));
    auto* tipo = achar<QComboBox>(f, "TIPO");
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("C. Corrente com Boleto")));
    auto* banco = achar<QComboBox>(f, "BANCO");
    banco->setCurrentIndex(banco->findText(QStringLiteral("Itaú")));
    achar<QLineEdit>(f, "JUROS")->setText(QStringLiteral("0,33"));
    achar<QCheckBox>(f, "INCLUIRTARIFA")->setChecked(true);
    achar<QLineEdit>(f, "END_UF")->setText(QString());
    QTest::keyClicks(achar<QLineEdit>(f, "END_UF"), QStringLiteral("sp"));
    clica(f, "bt_dirremessa");
    EXPECT_EQ(pedidos, 1);
    achar<QLineEdit>(f, "DIRRETORNO")->setText(QStringLiteral("C:/retorno"));
    abas->setCurrentIndex(1);
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/cadcontas.png")));
    clica(f, "bt_gravar");
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    EXPECT_EQ(grade->rowCount(), 1);

    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select nome, tipo, banco, juros, incluirtarifa, end_uf, protesto, dirremessa, dirretorno, empresa"
                                       " from contas where empresa = 1"));
    q.open();
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{QStringLiteral("BANCO ITAÚ"), "C. Corrente com Boleto", QStringLiteral("Itaú"), 0.33, 1, "SP",
                                                   "N", "/srv/remessa", "C:/retorno", 1}}));
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?")});
    EXPECT_EQ(grade->rowCount(), 1);
    ui::setPastaHandler(antes);
}
