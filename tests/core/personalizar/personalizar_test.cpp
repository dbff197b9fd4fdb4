/*
 * Drives the dialog that adapts the program to a kind of business and checks what each choice
 * leaves in the database and on the main window. escolhe() queues the answer before the main
 * window opens the dialog, and three small readers then fetch the profile, settings and
 * client-settings rows for comparison with a table of expected values. The cases run in order
 * against one database, so each starts from what the one before it stored. A second test covers a
 * company without a settings row and a save that fails half way.
 */
#include "core/PrincipalForm.h"
#include "core/config.h"
#include "core/personalizar/PersonalisarForm.h"
#include "tests/core/PrincipalFixture.h"

#include <QRadioButton>
#include <QTabWidget>
#include "tests/support/QtText.h"

class PersonalizarTest : public PrincipalTest
{
protected:
    // Opens "Personalizar" from the application menu, chooses and presses "Continuar".
    void escolhe(const char* opcao)
    {
        // The handler is queued first because abre_dialogo() comes back only with the dialog's
        // result. An empty option skips the click and so accepts the choice already marked.
        dialogos.push_back([opcao](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Bem-vindo"));
            EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("rbOutros"))->isChecked()) << "Sistema Completo first";
            if (*opcao)
                d.findChild<QRadioButton*>(QString::fromLatin1(opcao))->click();
            d.findChild<QPushButton*>(QStringLiteral("bt_continuar"))->click();
            return d.result();
        });
        EXPECT_EQ(programa->principal->abre_dialogo(QStringLiteral("TPersonalisarForm")), int(QDialog::Accepted));
        // An empty queue proves that the dialog really appeared and used up its handler.
        EXPECT_TRUE(dialogos.empty());
    }
    db::Row linhaPerfil()
    {
        // The column order is fixed by the case table: index 0 is compared with the page, and 1, 3
        // and 4 with the tool bars.
        db::Query q(DM->Database, QStringLiteral("select aba_os, os_os, os_os_web, os_reca, os_producao from nivelacesso where idnivel = 1"));
        q.open();
        return q.row();
    }
    db::Row linhaConfig()
    {
        db::Query q(DM->Database, QStringLiteral("select os_nomdesc, os_nomserie, os_campos, os_campo1, os_campo2, os_campo3,"
                                                 " os_campo4, os_campo5, os_campo6 from config where empresa = 1"));
        q.open();
        return q.row();
    }
    db::Row cli()
    {
        db::Query q(DM->Database, QStringLiteral("select visivelcontrato, visivelequip from configcli where empresa = 1"));
        q.open();
        return q.row();
    }
    bool visivel(const char* nome)
    {
        // A tab widget hides the pages that are not in front, so isHidden() would mislead for a
        // page; the visibility of its tab is asked instead.
        if (QByteArray(nome) == "AdvPageOS") {
            auto* pager = achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
            return pager->isTabVisible(pager->indexOf(achar<QWidget>(QStringLiteral("AdvPageOS"))));
        }
        return !achar<QWidget>(QString::fromLatin1(nome))->isHidden();
    }
};

TEST_F(PersonalizarTest, EachKindOfBusinessPresetsProfileSettingsAndTheMainWindow)
{
    abre();
    // the profile shared by other users, the only one touched
    perfil(2, QStringLiteral("OUTRO"), {QStringLiteral("ABA_OS"), QStringLiteral("OS_OS")});
    const QVariant n = QVariant();
    const QString S = QStringLiteral("S"), N = QStringLiteral("N");
    const struct
    {
        const char* opcao;
        db::Row perfil;
        db::Row config;
        db::Row cli;
    } casos[] = {
        // after the first (Sistema Completo), "Varejo" changes only the page column
        {"rbOutros", {1, 1, 1, 1, 1}, {n, n, N, n, n, n, n, n, n}, {1, 1}},
        {"rbIndustrias", {1, 2, 2, 2, 1}, {n, n, N, n, n, n, n, n, n}, {2, 2}},
        {"rbVarejo", {2, 2, 2, 2, 1}, {n, n, N, n, n, n, n, n, n}, {2, 2}},
        {"rbOficina", {1, 1, 1, 2, 2}, {QStringLiteral("Veículo"), QStringLiteral("Placa"), S, QStringLiteral("Cor"), QStringLiteral("Km Atual"), n, n, n, n}, {2, 2}},
        {"rbInformatica", {1, 1, 1, 1, 2}, {n, n, N, n, n, n, n, n, n}, {1, 1}},
        {"rbAssistencia", {1, 1, 1, 2, 2}, {n, n, N, n, n, n, n, n, n}, {1, 1}},
        {"", {1, 1, 1, 1, 1}, {n, n, N, n, n, n, n, n, n}, {1, 1}}, // Continuar unchanged: Sistema Completo
    };
    // Leftovers of an earlier choice: the first case expects os_campos to be N and os_campo6 null,
    // so a preset must also overwrite the fields it has no value for.
    sql(QStringLiteral("update config set os_campo6 = 'Sobra', os_campos = 'S' where empresa = 1"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao);
        escolhe(c.opcao);
        EXPECT_EQ(linhaPerfil(), c.perfil);
        EXPECT_EQ(linhaConfig(), c.config);
        EXPECT_EQ(cli(), c.cli);
        // the window follows at once, without a new login
        EXPECT_EQ(visivel("AdvPageOS"), c.perfil[0] == 1);
        // In the profile row 1 shows and 2 hides: {1, 2, 2, 2, 1} of rbIndustrias keeps the page
        // and AdvToolBar16 but hides AdvToolBar14 and AdvToolBar22.
        EXPECT_EQ(visivel("AdvToolBar14"), c.perfil[1] == 1);
        EXPECT_EQ(visivel("AdvToolBar22"), c.perfil[3] == 1);
        EXPECT_EQ(visivel("AdvToolBar16"), c.perfil[4] == 1);
        EXPECT_EQ(config::campos_os(), c.config[2] == S) << "the shared settings row reads it";
        EXPECT_EQ(configcli::mostra_contratos(), c.cli[0] == 1);
    }
    EXPECT_EQ(valor(QStringLiteral("select aba_os from nivelacesso where idnivel = 2")).toInt(), 2) << "another profile is untouched";
    EXPECT_TRUE(caixas.messages().isEmpty());
}

TEST_F(PersonalizarTest, ACompanyWithoutSettingsRowsGetsThemAndAnErrorKeepsTheDialogOpen)
{
    segundaEmpresa();
    // With the row gone before the log-in, a plain update would find nothing to change; reading
    // "Placa" back below proves that a row was created.
    sql(QStringLiteral("delete from config where empresa = 2"));
    abre(QStringLiteral("ADMIN"), QStringLiteral("0629"), 2);
    escolhe("rbOficina");
    EXPECT_EQ(valor(QStringLiteral("select os_nomserie from config where empresa = 2")), QStringLiteral("Placa"));
    EXPECT_EQ(valor(QStringLiteral("select visivelequip from configcli where empresa = 2")).toInt(), 2);

    sql(QStringLiteral("create exception e_configcli 'Sem gravação'"));
    // The trigger refuses updates of configcli alone, so the failure comes after the profile has
    // been written and there is something to undo.
    sql(QStringLiteral("create trigger t_configcli for configcli before update as begin exception e_configcli; end"));
    dialogos.push_back([](QDialog& d) {
        // a kind whose client settings differ from the workshop's: a value already stored is not written
        d.findChild<QRadioButton*>(QStringLiteral("rbInformatica"))->click();
        // Called directly to see the false it returns. A failed save does not end the dialog, so
        // the handler ends it with Rejected.
        EXPECT_FALSE(dynamic_cast<TPersonalisarForm&>(d).continuar());
        return int(QDialog::Rejected);
    });
    programa->principal->abre_dialogo(QStringLiteral("TPersonalisarForm"));
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_TRUE(caixas.messages().at(0).text.contains(QStringLiteral("Sem gravação")));
    // rbOficina stored 2 here and rbInformatica would store 1, so a 2 shows the rollback. In the
    // next check "Placa" would have become null.
    EXPECT_EQ(valor(QStringLiteral("select os_reca from nivelacesso where idnivel = 1")).toInt(), 2) << "the profile written first is undone";
    EXPECT_EQ(valor(QStringLiteral("select os_nomserie from config where empresa = 2")), QStringLiteral("Placa"));
}
