/*
 * Brings older databases up to date and checks what comes out, along two paths: the versioned
 * upgrade started from the dialog, and the upkeep steps that a start runs. AtualizacaoTest swaps
 * the test's database for an older copy, starts the program on it and clicks the dialog's buttons.
 * LoteTest and UpkeepTest work on a new database, the latter after taking parts of it away.
 * Results are read back from the catalogue, the stored version, the rows and the scripted message
 * boxes. garante_estrutura returns how many steps it carried out, so a further call that returns 0
 * shows that nothing is left to do.
 */
#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "core/VersaoBDForm.h"
#include "core/config.h"
#include "core/senhas.h"
#include "core/sessao.h"
#include "core/versaobd.h"
#include "platform/db/Catalog.h"
#include "tests/core/BancoAntigo.h"
#include "tests/core/PrincipalFixture.h"

#include <QPlainTextEdit>
#include "tests/support/Controles.h"

namespace {
// Asked before an upgrade is tried, even one that is then refused or fails. A database already at
// the program's version gets another message and not this question. The tests compare the whole
// list of boxes, so both the wording and the order count.
const QString kPergunta = QStringLiteral("Deseja atualizar o banco de dados agora?\n"
                                         "É importante que o sistema de todos os computadores seja encerrado.");
const QString kSucesso = QStringLiteral("Atualização ocorrida com sucesso!\nÉ IMPORTANTE QUE O SISTEMA SEJA REINICIADO.");
// The same text answers a failed schema phase, a failed data phase and a stored version that is
// not a number. To tell these apart a test has to look at the database, not at the box.
const QString kFalha = QStringLiteral("Não foi possível atualizar o banco de dados, entre em contato com o suporte técnico.");
const QString kAviso = QStringLiteral("Versão do banco de dados desatualizada.\n"
                                      "Atualize a versão do banco de dados ou solicite auxlio a Marvo Divezuro.");
} // namespace

// The program on an older database. `inicia` replaces the test's database with a copy of the
// given one and starts the data modules as a normal start does (upkeep included).
class AtualizacaoTest : public PrincipalTest
{
protected:
    void SetUp() override
    {
        PrincipalTest::SetUp();
        // The function returns a reference to a setting shared by the whole process, so the
        // assignment lasts beyond this test until it is written again. That is why TearDown
        // restores 3000.
        duracao_splash_ms() = 0;
    }
    void TearDown() override
    {
        PrincipalTest::TearDown();
        duracao_splash_ms() = 3000;
    }
    void inicia(const QString& modelo, const QStringList& args = {})
    {
        // The running program goes first, which closes its connection to the file at path before
        // the copy takes that file's place.
        programa.reset();
        // ASSERT_TRUE needs a function that returns void and leaves only this one. A test that
        // calls inicia continues after a failed copy or start, with the failure recorded.
        ASSERT_TRUE(copia_banco(modelo, path));
        programa = std::make_unique<Programa>();
        ASSERT_TRUE(inicia_programa(*programa, args));
    }
    // The dialog as the main window opens it.
    std::unique_ptr<TVersaoBDForm> dialogo()
    {
        auto f = std::make_unique<TVersaoBDForm>();
        // The dialog gets the version to reach through this property rather than finding it out
        // itself. It is set before show, so the form already has it when it appears, and
        // tx_bdatual can display 50026 at once.
        f->setProperty("versaatual", VERSAO_BANCO_PROGRAMA);
        f->show();
        return f;
    }
    // The pointer from findChild is used unchecked, so nome has to be the object name of a
    // QLineEdit that exists in the dialog.
    static QString campo(TVersaoBDForm& f, const char* nome)
    {
        return f.findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    }
    static QString registro(TVersaoBDForm& f)
    {
        return f.findChild<QPlainTextEdit*>(QStringLiteral("sMemo1"))->toPlainText();
    }
    // Read as text and not as a number, because the stored version may hold letters: one test
    // stores '5002X' and expects to find it again unchanged.
    QString versao() { return valor(QStringLiteral("select versao from versaobd")).toString(); }
    // The catalogue of a database made by `zeltra-db create`.
    QStringList catalogoNovo()
    {
        // The name is the same on each call. The local connection ends on return, which leaves the
        // file free for the next call in the same test to copy over it.
        const QString p = pasta() + QStringLiteral("/novo.fdb");
        EXPECT_TRUE(copia_banco(template_database(), p));
        db::Database novo;
        db::ConnectParams cp;
        cp.path = p;
        novo.connect(cp);
        return descreve_catalogo(novo);
    }
    void comparaComNovo()
    {
        // diferenca looks one way only: it lists what the first catalogue has and the second
        // lacks. Both directions are needed, since an upgraded database with one object too many
        // would pass the first check alone.
        const QStringList novo = catalogoNovo();
        const QStringList este = descreve_catalogo(DM->Database);
        EXPECT_EQ(diferenca(novo, este), QStringList()) << "only in the new database";
        EXPECT_EQ(diferenca(este, novo), QStringList()) << "only in the upgraded database";
    }
};

TEST_F(AtualizacaoTest, OldDatabaseUpgradedThroughTheDialogEqualsANewOneAndASecondRunChangesNothing)
{
    {
        // the old database really lacks what the upkeep and the versions bring
        const QString p = pasta() + QStringLiteral("/antigo.fdb");
        // This copy is only looked at. It has its own file name and its connection ends with the
        // block, so it does not touch the database that inicia puts in place below.
        ASSERT_TRUE(copia_banco(banco_50001(), p));
        db::Database antigo;
        antigo.connect({p});
        // Without a large difference at the outset, the equality checked at the end of the test
        // could hold even if the upgrade did nothing.
        EXPECT_GT(diferenca(catalogoNovo(), descreve_catalogo(antigo)).size(), 700);
    }
    inicia(banco_50001());
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    auto f = dialogo();
    // the empty version table gets its first row
    EXPECT_EQ(campo(*f, "tx_bd"), QStringLiteral("50001"));
    // The field for the version to skip to starts out with the stored version, not with the
    // program's.
    EXPECT_EQ(campo(*f, "sEdit1"), QStringLiteral("50001"));
    EXPECT_EQ(campo(*f, "tx_bdatual"), QStringLiteral("50026"));
    EXPECT_EQ(versao(), QStringLiteral("50001"));

    clica(*f, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kSucesso}));
    // Success takes the button away. After a failure or a refusal it stays enabled, so the user
    // can try again in the same dialog.
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_atualizar"))->isEnabled());
    EXPECT_EQ(versao(), QStringLiteral("50026"));
    EXPECT_FALSE(banco_desatualizado(DM->Database));

    const QString log = registro(*f);
    // The pieces are matched character for character, including the prefix: some versions write
    // "50011- " and others "50002 - ". Tidying those prefixes in the scripts would break these
    // checks.
    for (const char* trecho : {"50002 - alter table equipcli alter ANOTA type varchar(5000)\n\n50002 - ", "50002 - DROP VIEW VIPRODSERIE\n",
                               "50011- CREATE TABLE PRODUTOSLOTE", "50012- CREATE TABLE IVENDASLOTE",
                               "50016 - CREATE INDEX HISTORICOCHEQUES_IDX_DATA ON HISTORICOCHEQUES (IDCHEQUE)",
                               "50025 - DROP VIEW VI_LISTA_PROD",
                               // a data fix shows one update per paragraph
                               "50013 - EXECUTE BLOCK AS BEGIN update config set CASASDECQTDE_PROD = 0 \n\n END"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(trecho))) << trecho;

    // the old rows are kept and the data fixes reached them
    struct Caso { const char* sql; QVariant esperado; };
    const Caso casos[] = {
        {"select os_mod7_desc from config where empresa = 1", QStringLiteral("CHECKLIST")},
        {"select os_mod10_titulo from config where empresa = 1", QStringLiteral("ORDEM DE SERVIÇO")},
        {"select casasdecqtde_prod from config where empresa = 1", 0},
        {"select est_metodopreco from config where empresa = 1", QStringLiteral("Atualiza somente preço de compra")},
        {"select est_reserva from config where empresa = 1", QStringLiteral("N")},
        {"select mod1_horas from itensos where empresa = 1", QStringLiteral("N")},
        {"select count(*) from nivelacesso where rel_0101 = 1 and rel_11 = 1", 2},
        {"select fatconversao from produtos where idproduto = 1", 1.0},
        {"select precocompra2 from produtos where idproduto = 1", 2.5},
        {"select controlalote from produtos where idproduto = 1", QStringLiteral("Não")},
        {"select freteinc from compras where idcompra = 1", QStringLiteral("Sim")},
        {"select qtde from vi_estoque_reserva where nprod = '000001' and empresa = 1", 3.0},
        {"select nprod_forne from vi_lista_prod where idproduto = 1", QStringLiteral("PF-9")},
        {"select qtdedisp from produtos where idproduto = 1", 10.0},
    };
    // Both sides are turned into text, so the type the driver returns does not matter: a stored 1
    // and an expected 1.0 both read "1", and 2.5 reads "2.5". The printed query tells which case
    // failed.
    for (const Caso& c : casos)
        EXPECT_EQ(valor(QString::fromUtf8(c.sql)).toString(), c.esperado.toString()) << c.sql;

    comparaComNovo();

    // a second start and a second upgrade find nothing to do
    const QStringList antes = descreve_catalogo(DM->Database);
    // inicia has already run the upkeep and the upgrade came after it, so 0 also shows that the
    // upgrade left no new work for the upkeep.
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
    caixas.clear();
    auto g = dialogo();
    // With nothing to upgrade, the click ends in one message. Neither the question nor the success
    // text appears.
    clica(*g, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("O banco de dados já se encontra atualizado.")});
    // Calls the upgrade directly, without the dialog's own check in front of it, so it is the
    // upgrade itself that must see there is no version left to run.
    atualiza_banco(DM->Database, VERSAO_BANCO_PROGRAMA);
    EXPECT_EQ(descreve_catalogo(DM->Database), antes);

    // and so does a run of every version again over objects that are all there
    QStringList linhas;
    // Writes the first version back without undoing anything. The upgrade then starts from the
    // beginning while the objects it makes already exist, so the steps have to cope with finding
    // them there.
    pula_versao(DM->Database, VERSAO_BANCO_INICIAL);
    atualiza_banco(DM->Database, VERSAO_BANCO_PROGRAMA, [&](const QString& l) { linhas << l; });
    // The count shows that the versions were gone through again. An unchanged catalogue alone
    // would also fit a run that stopped at once.
    EXPECT_GT(linhas.size(), 100);
    EXPECT_EQ(descreve_catalogo(DM->Database), antes);
    EXPECT_EQ(versao(), QStringLiteral("50026"));
}

TEST_F(AtualizacaoTest, NewDatabaseNeedsNoUpkeepAndNoUpgrade)
{
    // Taken before the first call, so that a step which rebuilt something differently without
    // being counted would still show up in the comparison.
    const QStringList antes = descreve_catalogo(DM->Database);
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
    QStringList linhas;
    atualiza_banco(DM->Database, VERSAO_BANCO_PROGRAMA, [&](const QString& l) { linhas << l; });
    // The callback gets the lines of the log as the upgrade produces them. An empty list means
    // that no version ran, not merely that the result came out the same.
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_EQ(descreve_catalogo(DM->Database), antes);
    EXPECT_FALSE(banco_desatualizado(DM->Database));

    // a version above the program's runs nothing and takes the program's
    sql(QStringLiteral("update versaobd set versao = '50030'"));
    // linhas is still empty from the first run, so it can be reused here without being cleared.
    atualiza_banco(DM->Database, VERSAO_BANCO_PROGRAMA, [&](const QString& l) { linhas << l; });
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_EQ(versao(), QStringLiteral("50026"));
}

// Breaks the upgrade once in each of its two phases. The schema phase and the data phase are
// committed separately, and the stored version moves only when both are done. A failure in the
// second phase therefore leaves the new objects in place under the old version, and the next run
// has to start from there.
TEST_F(AtualizacaoTest, FailureRollsBackItsPhaseOnlyAndALaterRunFinishesTheUpgrade)
{
    inicia(banco_50001());
    // a table where version 50018 puts a view makes the schema phase fail late
    sql(QStringLiteral("create table VI_ESTOQUE_RESERVA (X integer)"));
    auto f = dialogo();
    // another screen's row, not yet committed
    db::execute(DM->Database, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'PENDENTE')"));
    // The dialog works on the same connection as the pending insert above, so undoing the failed
    // phase with a plain rollback would take that row too.
    clica(*f, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kFalha}));
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("bt_atualizar"))->isEnabled());
    // The version still names the starting point, so the next attempt begins from the same place.
    EXPECT_EQ(versao(), QStringLiteral("50001"));
    // nothing of the failed phase is left for a later commit to keep ...
    EXPECT_FALSE(db::Catalog(DM->Database).hasView(QStringLiteral("VIKARDEX")));
    // PRODUTOSLOTE comes with 50011, well before the clash at 50018. Its absence shows that steps
    // which had already succeeded were undone with the one that failed.
    EXPECT_FALSE(db::Catalog(DM->Database).hasTable(QStringLiteral("PRODUTOSLOTE")));
    // ... while the other screen's row is still pending, neither lost nor committed
    EXPECT_EQ(valor(QStringLiteral("select count(*) from empresa where idempresa = 2")).toInt(), 1);
    {
        // A second connection sees only what is committed. The row counts 1 on the program's own
        // connection and 0 here, which together mean that it is still pending.
        auto outro = segundoTerminal();
        EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from empresa where idempresa = 2")).toInt(), 0);
    }
    // The pending row has served its purpose and is dropped, so that no later commit keeps it. The
    // retaining form lets the connection go on with its transaction context.
    DM->Transaction().rollbackRetaining();

    // the data phase fails after the schema phase has been committed: a half-done upgrade
    sql(QStringLiteral("drop table VI_ESTOQUE_RESERVA"));
    // The upgrade's data fix writes 'Sim' into freteinc, as the first test checks. A constraint
    // that accepts only null makes that update fail, which places the failure after the schema
    // changes.
    sql(QStringLiteral("alter table compras add constraint ck_teste check (freteinc is null)"));
    caixas.clear();
    auto g = dialogo();
    clica(*g, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kFalha}));
    EXPECT_EQ(versao(), QStringLiteral("50001"));
    // The view proves that the schema phase was committed this time, unlike in the first failure,
    // where it was gone.
    EXPECT_TRUE(db::Catalog(DM->Database).hasView(QStringLiteral("VIKARDEX")));
    // The null reads as an empty text: the column exists, but the fix that sets it to 0 was undone
    // along with the rest of the data phase.
    EXPECT_EQ(valor(QStringLiteral("select casasdecqtde_prod from config")).toString(), QString());

    // the next run skips what exists and completes
    sql(QStringLiteral("alter table compras drop constraint ck_teste"));
    caixas.clear();
    auto h = dialogo();
    clica(*h, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kSucesso}));
    EXPECT_EQ(versao(), QStringLiteral("50026"));
    EXPECT_EQ(valor(QStringLiteral("select casasdecqtde_prod from config")).toInt(), 0);
    // Two interrupted attempts must leave no trace: the catalogue has to match that of a database
    // that never went through an upgrade.
    comparaComNovo();
}

// "Atualizar" changes what the other terminals run: with the system still open on another
// computer it names it, asks that it be closed and runs nothing; once it is closed it runs.
TEST_F(AtualizacaoTest, TheUpgradeRunsNothingWhileTheSystemIsOpenOnAnotherComputer)
{
    inicia(banco_50001());
    // Any second connection to the database counts as another terminal. This one is opened from
    // the same machine, which is why the message lists it as "este computador".
    auto outro = segundoTerminal();
    auto f = dialogo();
    clica(*f, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, QStringLiteral("Ainda há computadores com o sistema aberto:\neste computador\n"
                                                                     "Encerre o sistema nesses computadores e tente novamente.")}));
    // value(1) picks the second box and yields a default one if there is none, so a missing box
    // makes the check fail instead of reading past the end.
    EXPECT_EQ(caixas.messages().value(1).title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(versao(), QStringLiteral("50001"));
    // The empty log shows that the refusal came before the first statement, not after work that
    // was then undone.
    EXPECT_TRUE(registro(*f).isEmpty());
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("bt_atualizar"))->isEnabled());

    // Closing the connection is enough. The same dialog is clicked again without being reopened,
    // so the check for open terminals has to be made afresh at each click.
    outro.reset();
    caixas.clear();
    clica(*f, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kSucesso}));
    EXPECT_EQ(versao(), QStringLiteral("50026"));
}

TEST_F(AtualizacaoTest, StartAt50010WarnsAndTheUpgradeBringsItTo50026WithItsDataFixes)
{
    inicia(banco_50010());
    // settings the later data fixes give their defaults
    sql(QStringLiteral("update config set est_lote = 'S', est_serial = 'N', casasdecqtde_prod = 3, est_reserva = 'S'"));
    // Two is neither of the usual results of the fix, which sets both columns to 1. A row that the
    // fix missed would therefore be left out of the count below.
    sql(QStringLiteral("update nivelacesso set rel_0101 = 2, rel_11 = 2"));
    sql(QStringLiteral("update produtos set controlalote = 'Sim'"));
    EXPECT_EQ(versao(), QStringLiteral("50010"));
    // The view is there and the table is not, which places the copy between the versions that
    // bring them: PRODUTOSLOTE belongs to 50011, the first version still to run.
    EXPECT_TRUE(db::Catalog(DM->Database).hasView(QStringLiteral("VI_LISTA_PROD")));
    EXPECT_FALSE(db::Catalog(DM->Database).hasTable(QStringLiteral("PRODUTOSLOTE")));

    TPrincipalForm& w = abre();
    // Cleared after the window is made and before it is shown, so the one box counted below comes
    // from showing it.
    caixas.clear();
    w.show();
    // ASSERT and not EXPECT, because the next lines read element 0 of the list.
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, kAviso);
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));

    caixas.clear();
    auto f = dialogo();
    EXPECT_EQ(campo(*f, "tx_bd"), QStringLiteral("50010"));
    clica(*f, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kSucesso}));
    EXPECT_EQ(versao(), QStringLiteral("50026"));
    const QString log = registro(*f);
    // The log has to open with 50011, the version right after the stored 50010. The stored version
    // itself counts as done and is not run again.
    EXPECT_TRUE(log.startsWith(QStringLiteral("50011- CREATE TABLE PRODUTOSLOTE"))) << log.left(200).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("50010 - ")));
    EXPECT_FALSE(log.contains(QStringLiteral("50004 - ")));
    // The four columns are joined in order: est_lote 'N', est_serial 'S', casasdecqtde_prod 0 and
    // est_reserva 'N' give "NS0N". Each differs from the value written above, and a null in any of
    // them would make the whole result null.
    EXPECT_EQ(valor(QStringLiteral("select est_lote || est_serial || casasdecqtde_prod || est_reserva from config")).toString(),
              QStringLiteral("NS0N"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nivelacesso where rel_0101 = 1 and rel_11 = 1")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select controlalote from produtos")).toString(), QStringLiteral("Não"));
    comparaComNovo();

    // the next start does not warn
    programa->principal->hide();
    // The old program has to be gone before a new one is made, as this stands for closing the
    // system and opening it again on the same file.
    programa.reset();
    programa = std::make_unique<Programa>();
    ASSERT_TRUE(inicia_programa(*programa, {}));
    TPrincipalForm& w2 = abre();
    caixas.clear();
    w2.show();
    EXPECT_TRUE(caixas.messages().isEmpty());
}

TEST_F(AtualizacaoTest, SkipVersionTakesOnlyFiveDigitsAndALaterUpgradeRunsFromThere)
{
    struct Caso { const char* texto; bool aceita; };
    // The refused texts cover a letter among the digits, too few, too many, none, and SQL after a
    // valid start. Blanks around five digits are accepted and not stored. The accepted case must
    // stay last, because the refused ones expect the version to be 50026 still.
    const Caso casos[] = {{"5002X", false}, {"500", false}, {"500170", false}, {"", false},
                          {"50017'; delete from versaobd; --", false}, {" 50017 ", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        caixas.clear();
        // Each case gets a dialog of its own, so nothing left in the fields by one case reaches
        // the next.
        auto f = dialogo();
        auto* edit = f->findChild<QLineEdit*>(QStringLiteral("sEdit1"));
        edit->setText(QString::fromUtf8(c.texto));
        clica(*f, "bt_pular");
        if (c.aceita) {
            EXPECT_EQ(caixas.texts(), (QStringList{QStringLiteral("Confirma ?"), QStringLiteral("Atualização ocorrida com sucesso!")}));
            EXPECT_EQ(versao(), QStringLiteral("50017"));
        } else {
            // A refused text gets this one box. The confirmation is not asked, so the format is
            // checked before it.
            EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Informe a versão com cinco dígitos.")});
            EXPECT_EQ(versao(), QStringLiteral("50026"));
        }
    }
    // answering No writes nothing
    caixas.clear();
    // Sets the reply to the confirmation. The other clicks in these tests give no reply of their
    // own and go ahead.
    caixas.answer(ui::Answer::No);
    auto f = dialogo();
    f->findChild<QLineEdit*>(QStringLiteral("sEdit1"))->setText(QStringLiteral("50001"));
    clica(*f, "bt_pular");
    // 50001 was a well-formed version, so only the No can have kept the stored 50017.
    EXPECT_EQ(versao(), QStringLiteral("50017"));

    caixas.clear();
    auto g = dialogo();
    clica(*g, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kSucesso}));
    const QString log = registro(*g);
    // The run starts at 50018, right after the version that was skipped to. The log names the view
    // although this database was new and already had it, so an entry in the log does not mean that
    // the object was missing.
    EXPECT_TRUE(log.startsWith(QStringLiteral("50018 - CREATE VIEW VI_ESTOQUE_RESERVA"))) << log.left(200).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("50020 - EXECUTE BLOCK")));
    // 50013 lies below 50017. Skipping to a version leaves out the data fixes of those before it,
    // and a later upgrade does not make up for them.
    EXPECT_FALSE(log.contains(QStringLiteral("50013 - ")));
    EXPECT_EQ(versao(), QStringLiteral("50026"));
}

TEST_F(AtualizacaoTest, StoredVersionThatIsNotANumberIsReportedAndChangesNothing)
{
    sql(QStringLiteral("update versaobd set versao = '5002X'"));
    auto f = dialogo();
    clica(*f, "bt_atualizar");
    // The question comes first, so the bad value is found only when the upgrade begins. It is
    // reported as a failed upgrade and is not replaced by a default version.
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kFalha}));
    EXPECT_EQ(versao(), QStringLiteral("5002X"));
}

// ---- the lot balance ---------------------------------------------------------------------

// A database whose users' and manager passwords an older version kept as typed (the manager's in
// text of 30), with the e-mail and credit-bureau passwords beside them: the upgrade keeps only the
// hashes of the first two, each user still enters with their own password, the manager password
// is checked with its case, and the passwords sent to outside services stay as they were.
TEST_F(AtualizacaoTest, TheUpgradeKeepsOnlyHashesOfTheUsersAndManagerPasswordsAndEveryoneStillEnters)
{
    const QString antigo = pasta() + QStringLiteral("/senhas.fdb");
    {
        ASSERT_TRUE(copia_banco(template_database(), antigo));
        db::Database b;
        // The connection lives only inside this block. The file has to be closed again before
        // inicia copies it.
        b.connect({antigo});
        // as the older version made the column
        for (const char* s : {"ALTER TABLE CONFIG ADD SENHA_ANTIGA VARCHAR(30)", "ALTER TABLE CONFIG DROP SENHAMASTER",
                              "ALTER TABLE CONFIG ALTER SENHA_ANTIGA TO SENHAMASTER"})
            b.executeImmediate(QString::fromLatin1(s));
        // The changed column must be committed before the updates below can use it. It takes three
        // statements to make, because Firebird does not shorten a VARCHAR column in place: a new
        // column of 30 is added, the wide one is dropped, and the new one takes its name.
        b.transaction().commit();
        for (const char* s : {"update usuarios set senha = '0629' where idusuario = 1",
                              "insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr) values (2, 'CAIXA', 'ABC123', 'ADMINISTRADOR', 2)",
                              "insert into empresa (idempresa, razao) values (2, 'SEM GERENTE')",
                              "insert into config (idconfig, empresa, senhamaster) values (2, 2, '')",
                              "update config set senhamaster = 'G3r3nte', spcsenha = 'Spc-Segredo1', oswsenha = 'Web-Segredo1' where empresa = 1",
                              "insert into email (idemail, identifica, senha) values (1, 'LOJA', 'Mail-Segredo1')",
                              "update versaobd set versao = '50025'"})
            db::execute(b, QString::fromLatin1(s));
        // Committed before the connection ends, otherwise the copy would lack these rows. The
        // stored version 50025 leaves a single version to run, the one that hashes the passwords.
        b.transaction().commit();
    }
    inicia(antigo, {QStringLiteral("-sc")});
    auto f = dialogo();
    clica(*f, "bt_atualizar");
    EXPECT_EQ(caixas.texts(), (QStringList{kPergunta, kSucesso}));

    EXPECT_EQ(valor(QStringLiteral("select count(*) from usuarios where senha starting with 'pbkdf2_sha256$'")).toInt(), 2);
    // Complements the count of hashed rows: no row may still hold a password as it was typed.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from usuarios where senha in ('0629', 'ABC123')")).toInt(), 0);
    // An empty manager password must not be hashed. A hash of the empty text would look like a
    // password that has been set.
    EXPECT_EQ(valor(QStringLiteral("select senhamaster from config where empresa = 2")).toString(), QString())
        << "no manager password stays none";
    const QString gerente = valor(QStringLiteral("select senhamaster from config where empresa = 1")).toString();
    EXPECT_TRUE(gerente.startsWith(QStringLiteral("pbkdf2_sha256$"))) << gerente.toStdString();
    // The comparison ignores case, so a copy of the password put in upper or lower case would be
    // found too.
    EXPECT_FALSE(gerente.contains(QStringLiteral("G3r3nte"), Qt::CaseInsensitive));
    // Asks the catalogue for the column's length in characters. The old 30 cannot hold a hash
    // together with its prefix, so the upgrade has to widen the column to 200 before it writes
    // one.
    EXPECT_EQ(valor(QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f"
                                   " on f.rdb$field_name = r.rdb$field_source"
                                   " where r.rdb$relation_name = 'CONFIG' and r.rdb$field_name = 'SENHAMASTER'"))
                  .toInt(),
              200);
    EXPECT_EQ(valor(QStringLiteral("select spcsenha || '|' || oswsenha from config where empresa = 1")).toString(),
              QStringLiteral("Spc-Segredo1|Web-Segredo1"));
    EXPECT_EQ(valor(QStringLiteral("select senha from email where idemail = 1")).toString(), QStringLiteral("Mail-Segredo1"));

    struct Entrada { int usuario; const char* senha; ResultadoLogin r; };
    // "abc123" opens the account stored as 'ABC123', so a user's password is compared without
    // regard to case, and the hash has to be made in a way that allows for it. A shortened
    // password and another user's password are both refused.
    for (const Entrada e : {Entrada{1, "0629", ResultadoLogin::Ok}, Entrada{2, "abc123", ResultadoLogin::Ok},
                            Entrada{2, "ABC12", ResultadoLogin::SenhaIncorreta}, Entrada{1, "ABC123", ResultadoLogin::SenhaIncorreta}})
        EXPECT_EQ(efetua_login(e.usuario, 1, QString::fromLatin1(e.senha)), e.r) << e.usuario << ' ' << e.senha;
    EXPECT_TRUE(senha_gerente_confere(QStringLiteral("G3r3nte"), config::senha_master()));
    // The same word in another case is refused here, unlike for the users, and so is an empty
    // entry.
    for (const char* errada : {"g3r3nte", "G3R3NTE", ""})
        EXPECT_FALSE(senha_gerente_confere(QString::fromLatin1(errada), config::senha_master())) << errada;

    // a second run finds every password hashed already and leaves it
    const auto guardadas = [] {
        // Collects the users' and the companies' stored values in one sorted list. The key is 'S'
        // in capitals because Firebird folds an unquoted alias to upper case.
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, QStringLiteral("select senha as s from usuarios union all"
                                                                               " select senhamaster from config order by 1"), {}))
            r << l.value(QStringLiteral("S")).toString();
        return r;
    };
    const QStringList antes = guardadas();
    // Steps back one version so that the hashing runs again over values already hashed. Hashing a
    // hash would leave the users and the manager unable to enter.
    pula_versao(DM->Database, QStringLiteral("50025"));
    atualiza_banco(DM->Database, VERSAO_BANCO_PROGRAMA);
    EXPECT_EQ(guardadas(), antes);
}

class LoteTest : public DbTest
{
protected:
    // Commits after each statement but keeps the transaction context, so the connection can go
    // straight on to the next read.
    void sql(const QString& s)
    {
        db::execute(db, s);
        db.transaction().commitRetaining();
    }
    // Reads the balance kept in the lot's row rather than summing the lot's lines, since the
    // triggers' upkeep of that column is what is tested.
    QVariant saldo(int lote)
    {
        return db::scalar(db, QStringLiteral("select qtdedisp from produtoslote where idprodutoslote = :l"),
                          {{QStringLiteral("l"), lote}});
    }
};

TEST_F(LoteTest, TriggersKeepEachLotBalanceThroughInsertUpdateAndDelete)
{
    // The lot starts at 7 with no lines behind it. A trigger that summed the lines afresh would
    // lose the 7; adding and subtracting keeps it, and the last step comes back to it.
    sql(QStringLiteral("insert into produtoslote (idprodutoslote, empresa, nomelote, qtdedisp) values (1, 1, 'L1', 7)"));
    // No balance is given. The steps expect this lot to count from 0, so the first exit that
    // reaches it gives -5 and not null.
    sql(QStringLiteral("insert into produtoslote (idprodutoslote, empresa, nomelote) values (2, 1, 'L2')"));
    // A lot of another company that no line refers to. It shows whether a trigger updates more
    // rows than it should.
    sql(QStringLiteral("insert into produtoslote (idprodutoslote, empresa, nomelote, qtdedisp) values (3, 2, 'L3', 100)"));
    struct Passo { const char* sql; double lote1; double lote2; };
    // Each step builds on the one before. For lot 1: 7 + 10 = 17, an exit of 4 gives 13, and
    // raising it to 5 gives 12. Moving that line away returns its 5, so lot 1 has 17 and lot 2 has
    // -5. Turning the entry of 10 into 'Devolução' takes 10 off twice, 17 - 20 = -3, because only
    // 'Entrada' adds.
    const Passo passos[] = {
        {"insert into produtosloteitens (idprodutosloteitens, idprodutoslote, empresa, nprod, qtde, tipo)"
         " values (1, 1, 1, 'P', 10, 'Entrada')", 17, 0},
        {"insert into produtosloteitens (idprodutosloteitens, idprodutoslote, empresa, nprod, qtde, tipo)"
         " values (2, 1, 1, 'P', 4, 'Saída')", 13, 0},
        {"update produtosloteitens set qtde = 5 where idprodutosloteitens = 2", 12, 0},
        // a line moved to another lot takes its share along
        {"update produtosloteitens set idprodutoslote = 2 where idprodutosloteitens = 2", 17, -5},
        {"update produtosloteitens set tipo = 'Devolução' where idprodutosloteitens = 1", -3, -5},
        {"update produtosloteitens set tipo = 'Entrada' where idprodutosloteitens = 1", 17, -5},
        {"insert into produtosloteitens (idprodutosloteitens, idprodutoslote, empresa, nprod, qtde)"
         " values (3, 2, 1, 'P', 2)", 17, -7}, // no type counts as an exit
        {"delete from produtosloteitens where idprodutosloteitens = 3", 17, -5},
        // a line of another company does not reach this company's lot
        {"insert into produtosloteitens (idprodutosloteitens, idprodutoslote, empresa, nprod, qtde, tipo)"
         " values (4, 1, 2, 'P', 50, 'Entrada')", 17, -5},
        {"delete from produtosloteitens where idprodutosloteitens = 4", 17, -5},
        {"delete from produtosloteitens where idprodutosloteitens = 2", 17, 0},
        {"delete from produtosloteitens where idprodutosloteitens = 1", 7, 0},
    };
    // Both lots are checked after each step, so a change that reaches the wrong lot is seen at the
    // step that causes it.
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.sql);
        sql(QString::fromUtf8(p.sql));
        EXPECT_DOUBLE_EQ(saldo(1).toDouble(), p.lote1);
        EXPECT_DOUBLE_EQ(saldo(2).toDouble(), p.lote2);
    }
    EXPECT_DOUBLE_EQ(saldo(3).toDouble(), 100);
}

// ---- the start-up upkeep -----------------------------------------------------------------

class UpkeepTest : public DbTest
{
protected:
    // These tests do not start the program, and garante_estrutura works from a registered list of
    // steps. The lot tests do without this because they rest only on triggers already in the
    // database.
    void SetUp() override
    {
        DbTest::SetUp();
        registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    }
};

TEST_F(UpkeepTest, MissingTableComesBackWithItsGeneratorAndLaterColumns)
{
    for (const char* s : {"DROP INDEX OSHORAS_IDX_IDORDEM", "DROP TABLE OSHORAS", "DROP GENERATOR GEN_OSHORAS_ID",
                          "ALTER TABLE CONFIG DROP PDV_ZERO", "ALTER TABLE NIVELACESSO DROP REL_0302"})
        db.executeImmediate(QString::fromLatin1(s));
    // The drops are committed first, so the upkeep sees them as a finished state of the database
    // and not as changes in progress.
    db.transaction().commit();
    // table, generator, its two later columns, the index production orders read it by and the
    // two other columns
    EXPECT_EQ(garante_estrutura(db), 7);
    db::Catalog cat(db);
    EXPECT_TRUE(cat.hasTable(QStringLiteral("OSHORAS")));
    for (const char* c : {"IDOSHORAS", "VALORTOT", "TIPO", "IDPRODUCAO"})
        EXPECT_TRUE(cat.hasColumn(QStringLiteral("OSHORAS"), QString::fromLatin1(c))) << c;
    EXPECT_TRUE(cat.hasColumn(QStringLiteral("CONFIG"), QStringLiteral("PDV_ZERO")));
    EXPECT_TRUE(cat.hasColumn(QStringLiteral("NIVELACESSO"), QStringLiteral("REL_0302")));
    EXPECT_TRUE(cat.hasIndex(QStringLiteral("OSHORAS_IDX_IDPRODUCAO")));
    // A first value of 1 shows that the generator was made anew and not left over with an earlier
    // count.
    EXPECT_EQ(db::nextId(db, QStringLiteral("GEN_OSHORAS_ID")), 1);
    // committed: another terminal sees it
    auto outro = segundoTerminal();
    EXPECT_TRUE(db::Catalog(*outro).hasColumn(QStringLiteral("OSHORAS"), QStringLiteral("IDPRODUCAO")));
    // Nothing that was put back may be judged missing at the next start.
    EXPECT_EQ(garante_estrutura(db), 0);
}

// A database whose kept totals' triggers an older version stored, folding without locking their
// rows: the start puts in the current ones, and a second start finds them current.
TEST_F(UpkeepTest, TriggersAnOlderVersionStoredAreReplacedByTheCurrentOnes)
{
    const QStringList gatilhos{QStringLiteral("ICONTAS_SALDOSCONTAS"), QStringLiteral("CONTASPAG_ABERTASMES"),
                               QStringLiteral("CONTASREC_ABERTASMES"), QStringLiteral("CONTASPAG_PAGOSMES"),
                               QStringLiteral("CONTASREC_PAGOSMES"), QStringLiteral("VENDAS_ULTIMASVENDAS")};
    // Reads the trigger's source as the database stores it, so the test compares what is really
    // installed and not what the step list says.
    const auto fonte = [&](const QString& g) {
        return db::scalar(db, QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = :n"),
                          {{QStringLiteral("n"), g}})
            .toString();
    };
    int antigos = 0;
    // Ages the triggers by taking the current text of each step and removing the lock from it. The
    // test needs no old copies of the bodies, and the result stays in step with later edits of the
    // scripts.
    for (const PassoEstrutura& p : passos_estrutura())
        if (p.tipo == PassoEstrutura::Tipo::Gatilho && gatilhos.contains(p.nome)) {
            // If the text had no "WITH LOCK", removing it would change nothing and the upkeep
            // would rightly find the trigger current.
            ASSERT_TRUE(p.texto1.contains(QLatin1String("WITH LOCK"))) << p.nome.toStdString();
            db.executeImmediate(QString(p.texto1).replace(QLatin1String("WITH LOCK"), QString()));
            ++antigos;
        }
    // Each listed name must match exactly one step, or the count expected below would be wrong.
    ASSERT_EQ(antigos, gatilhos.size());
    // a sum the earlier triggers left wrong
    db.executeImmediate(QStringLiteral("INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES ('R', 1, DATE '2020-01-01', 3, 999)"));
    db.transaction().commit();
    for (const QString& g : gatilhos)
        ASSERT_FALSE(fonte(g).contains(QLatin1String("WITH LOCK"))) << g.toStdString();

    // four of them are bodies an earlier version had (the payables' and receivables' monthly
    // sums): what they feed is summed again, PAGOSMES and CONTASABERTASMES by two fill steps each
    EXPECT_EQ(garante_estrutura(db), gatilhos.size() + 4);
    // The sum of 999 has no receivable behind it. It disappears only if the refill clears the old
    // sums first; one that merely wrote over matching rows would keep it.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from pagosmes where mes = date '2020-01-01'")).toInt(), 0);
    for (const QString& g : gatilhos)
        EXPECT_TRUE(fonte(g).contains(QLatin1String("WITH LOCK"))) << g.toStdString();
    EXPECT_EQ(garante_estrutura(db), 0);
}

TEST_F(UpkeepTest, ColumnsOfATableALaterVersionCreatesWait)
{
    db.executeImmediate(QStringLiteral("DROP TABLE NFSE"));
    db.transaction().commit();
    // The steps that add columns to this table find no table and pass over it, without an error
    // and without being counted. The upkeep does not create the table itself.
    EXPECT_EQ(garante_estrutura(db), 0);
    EXPECT_FALSE(db::Catalog(db).hasTable(QStringLiteral("NFSE")));
}

TEST_F(UpkeepTest, FailingStepNamesItsObjectAndTheStartGoesOn)
{
    // a view holds the name of a table the upkeep makes
    for (const char* s : {"DROP INDEX OSHIST_IDX_IDORDEM", "DROP TABLE OSHIST",
                          "CREATE VIEW OSHIST (X) AS SELECT IDEMPRESA FROM EMPRESA"})
        db.executeImmediate(QString::fromLatin1(s));
    db.transaction().commit();
    try {
        garante_estrutura(db);
        // Reached only if the call returned normally. Without it the test would pass when no error
        // is thrown.
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        // The object's name stands alone on the first line of the message, followed by the cause.
        // The box shown at start-up keeps the same form.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("OSHIST\n"))) << e.message().toStdString();
    }
    // Ends the transaction that the failure left open, so the start below begins from the
    // committed state.
    db.transaction().rollback();

    UiScript caixas;
    duracao_splash_ms() = 0;
    // Unlike garante_estrutura, which throws, this call turns the error into one box and returns,
    // so the start can continue.
    atualiza_estrutura(db, false);
    // Restored before the ASSERT below, which could otherwise leave the test with the shared
    // setting still at 0.
    duracao_splash_ms() = 3000;
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_TRUE(caixas.messages()[0].text.startsWith(QStringLiteral("OSHIST\n")));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));
}

// An older database whose movements already share a number: each start used to stop on the
// unique index with a box. The older duplicates are told apart and the index comes, so the start
// is quiet and a new movement still never takes a number in use.
TEST_F(UpkeepTest, OlderMovementsSharingANumberNoLongerStopTheStartAndTheNumberingStaysProtected)
{
    // Without the index and the column, the database accepts the repeated numbers inserted below,
    // as an older one did.
    for (const char* s : {"DROP INDEX PRODMOV_IDX_EMPRESA_CODIGO", "ALTER TABLE PRODMOV DROP REPETICAO"})
        db.executeImmediate(QString::fromLatin1(s));
    db.transaction().commit();
    for (const char* s : {"insert into prodmov (idprodmov, codigo, empresa) values (1, '000005', 1)",
                          "insert into prodmov (idprodmov, codigo, empresa) values (2, '000005', 1)",
                          "insert into prodmov (idprodmov, codigo, empresa) values (3, '000006', 1)",
                          "insert into prodmov (idprodmov, codigo, empresa) values (4, '000005', 1)",
                          "insert into prodmov (idprodmov, codigo, empresa) values (5, '000005', 2)"})
        db::execute(db, QString::fromLatin1(s));
    db.transaction().commit();

    UiScript caixas;
    duracao_splash_ms() = 0;
    // The same step list has to tell the rows apart before it makes the index, since a unique
    // index cannot be built over rows that repeat its key.
    atualiza_estrutura(db, false);
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_TRUE(db::Catalog(db).hasIndex(QStringLiteral("PRODMOV_IDX_EMPRESA_CODIGO")));
    db::Query q(db, QStringLiteral("select idprodmov, repeticao from prodmov order by idprodmov"));
    q.open();
    // Company 1 has '000005' in rows 1, 2 and 4, which are numbered 0, 1 and 2 in order of their
    // ids. Row 3 has another code and row 5 another company, so both start at 0.
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 0}}));
    try {
        // The insert names no repeticao and must still clash with the older rows. The column
        // separates old duplicates without opening a way to make new ones.
        db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (6, '000005', 1)"));
        ADD_FAILURE() << "a number in use was taken";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    // Clears the refused insert before the next start runs on the same connection.
    db.transaction().rollback();
    atualiza_estrutura(db, false); // the next start: nothing to do, no box
    duracao_splash_ms() = 3000;
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(garante_estrutura(db), 0);
}

TEST_F(UpkeepTest, ClientSearchRowsComeToADatabaseThatHadClientsBeforeThem)
{
    // a database made before the search rows existed, with clients already in it
    for (const char* s : {"DROP TRIGGER CLIENTES_PESQUISA_AIUD", "DROP TABLE CLIENTES_PESQUISA",
                          "DROP TRIGGER CLIENTES_PESQUISA_NOME_AIUD", "DROP TABLE CLIENTES_PESQUISA_NOME",
                          "DROP INDEX CLIENTES_IDX_DOCUMENTO", "DROP INDEX CLIENTES_IDX_CEP", "DROP INDEX CLIENTES_IDX_UF"})
        db.executeImmediate(QString::fromLatin1(s));
    db.transaction().commit();
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cidade, bloqueado) "
                       "values (1, 1, '0001', 'José d''Ávila', 'São Paulo', 'Ativo')"));
    // This client differs in company and status from the first but shares its code, so a fill that
    // mixed up rows would show in the values below.
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (2, 2, '0001', 'Bálsamo', 'Inativo')"));
    db.transaction().commit();

    // each search table with its fill, index and trigger, and the three indexes of whole values
    EXPECT_EQ(garante_estrutura(db), 11);
    db::Catalog cat(db);
    for (const char* i : {"CLIENTES_PESQUISA_IDX_EMPRESA", "CLIENTES_PESQUISA_NOME_EMPRESA", "CLIENTES_IDX_DOCUMENTO",
                          "CLIENTES_IDX_CEP", "CLIENTES_IDX_UF"})
        EXPECT_TRUE(cat.hasIndex(QString::fromLatin1(i))) << i;
    EXPECT_TRUE(cat.hasTrigger(QStringLiteral("CLIENTES_PESQUISA_AIUD")));
    EXPECT_TRUE(cat.hasTrigger(QStringLiteral("CLIENTES_PESQUISA_NOME_AIUD")));
    // The name is kept in upper case with its accent, while the status is copied as it was
    // written. Searches depend on that difference.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao || '|' || bloqueado from clientes_pesquisa_nome where idcliente = 2")).toString(),
              QStringLiteral("BÁLSAMO|Inativo"));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao || '|' || cidade || '|' || empresa from clientes_pesquisa where idcliente = 1")).toString(),
              QStringLiteral("JOSÉ D'ÁVILA|SÃO PAULO|1"));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select bloqueado from clientes_pesquisa where idcliente = 2")).toString(), QStringLiteral("Inativo"));

    // kept from now on, and nothing is filled twice
    db::execute(db, QStringLiteral("update clientes set razao = 'Maria' where idcliente = 2"));
    // Read in the same transaction as the update: the trigger has already rewritten the search
    // row, with no upkeep run in between.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from clientes_pesquisa where idcliente = 2")).toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from clientes_pesquisa_nome where idcliente = 2")).toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(garante_estrutura(db), 0);
    // Two clients, one search row each. A fill repeated by the second run, or a trigger that
    // inserted instead of updating, would give more.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from clientes_pesquisa")).toInt(), 2);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from clientes_pesquisa_nome")).toInt(), 2);
}

TEST_F(UpkeepTest, OlderBoletoRowsTakeTheAccountOfTheirReceivable)
{
    for (const char* s : {"insert into contasrec (idcontarec, blt_conta, empresa) values (1, 4, 1)",
                          "insert into contasrec (idcontarec, empresa) values (2, 1)",
                          "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (1, 1, 57)",
                          "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (2, 2, 3)",
                          "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (3, 99, 8)"})
        db::execute(db, QString::fromLatin1(s));
    db.transaction().commit();
    // The fill counts as one step however many rows it changes. Only boleto 1 can be filled, from
    // receivable 1 with account 4. Receivable 2 has no account, and receivable 99 does not exist.
    EXPECT_EQ(garante_estrutura(db), 1);
    db::Query q(db, QStringLiteral("select idconta from contasrec_boletos order by idboleto"));
    q.open();
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{4}, {QVariant()}, {QVariant()}}))
        << "a receivable without a boleto account, or none at all, leaves the row as it was";
    // Two rows still have no account. The step must not take them as work to do, or each start
    // would run it again for nothing.
    EXPECT_EQ(garante_estrutura(db), 0);
}

TEST_F(UpkeepTest, AUniqueKeyComesOnlyWhenNoRowsRepeatItAndThenHolds)
{
    // With the index gone, the rows below can repeat the key. Firebird lets rows whose key is
    // wholly null repeat in a unique index, but not rows that share a company and lack only the
    // code. So 5 and 6 do no harm, 1 and 2 do, and 3 belongs to another company.
    db.executeImmediate(QStringLiteral("DROP INDEX EQUIPCLI_UNQ_EMPRESA_CODIGO"));
    db.transaction().commit();
    for (const char* s : {"insert into equipcli (idequipcli, empresa, codigo) values (1, 1, '000001')",
                          "insert into equipcli (idequipcli, empresa, codigo) values (2, 1, '000001')",
                          "insert into equipcli (idequipcli, empresa, codigo) values (3, 2, '000001')",
                          "insert into equipcli (idequipcli, empresa, codigo) values (4, 1, null)",
                          "insert into equipcli (idequipcli, empresa, codigo) values (5, null, null)",
                          "insert into equipcli (idequipcli, empresa, codigo) values (6, null, null)"})
        db::execute(db, QString::fromLatin1(s));
    db.transaction().commit();
    // a repeated code: no key and no error, at every start until it is mended
    EXPECT_EQ(garante_estrutura(db), 0);
    EXPECT_EQ(garante_estrutura(db), 0);
    EXPECT_FALSE(db::Catalog(db).hasIndex(QStringLiteral("EQUIPCLI_UNQ_EMPRESA_CODIGO")));
    // Repeats row 4, company 1 without a code. The next line mends the clash between rows 1 and 2,
    // which leaves this as the only one.
    db::execute(db, QStringLiteral("insert into equipcli (idequipcli, empresa, codigo) values (7, 1, null)"));
    db::execute(db, QStringLiteral("update equipcli set codigo = '000002' where idequipcli = 2"));
    db.transaction().commit();
    EXPECT_EQ(garante_estrutura(db), 0) << "a company's two rows without a code repeat the key too";
    EXPECT_FALSE(db::Catalog(db).hasIndex(QStringLiteral("EQUIPCLI_UNQ_EMPRESA_CODIGO")));

    db::execute(db, QStringLiteral("delete from equipcli where idequipcli = 7"));
    db.transaction().commit();
    // Rows 5 and 6, null in both columns, are still there and do not hold the index back.
    EXPECT_EQ(garante_estrutura(db), 1);
    // Looked up from a second connection, so the index has to be committed. The temporary
    // connection lasts until the end of this statement.
    EXPECT_TRUE(db::Catalog(*segundoTerminal()).hasIndex(QStringLiteral("EQUIPCLI_UNQ_EMPRESA_CODIGO")));
    try {
        // The code is the one row 2 was given above, in the same company, so the new index has to
        // refuse it.
        db::execute(db, QStringLiteral("insert into equipcli (idequipcli, empresa, codigo) values (8, 1, '000002')"));
        ADD_FAILURE() << "a repeated code went in";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
}

// ---- the clients' notes, kept as a VARCHAR(5000) by older databases --------------------------

namespace {

std::vector<db::Row> linhas(db::Database& base, const char* sql)
{
    db::Query q(base, QString::fromLatin1(sql));
    q.open();
    return q.fetchAll();
}

// A table's columns in their order, each with its type.
std::vector<db::Row> colunas_da_tabela(db::Database& base, const QString& tabela)
{
    // Names, types and sizes come from the system tables. The names are padded there, hence trim.
    // coalesce turns missing attributes into 0, so that two layouts compare by plain equality, and
    // the position is included so that a column in another place counts as a difference.
    db::Query q(base, QStringLiteral("select trim(rf.rdb$field_name), rf.rdb$field_position, f.rdb$field_type,"
                                     " coalesce(f.rdb$field_sub_type, 0), coalesce(f.rdb$character_set_id, 0),"
                                     " coalesce(f.rdb$character_length, 0), coalesce(rf.rdb$null_flag, 0)"
                                     " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                                     " where rf.rdb$relation_name = :t order by rf.rdb$field_position"));
    // The name is compared with the catalogue's as it stands, so it must be given in upper case.
    q.bind(QStringLiteral("t"), tabela);
    q.open();
    return q.fetchAll();
}

std::vector<db::Row> colunas_clientes(db::Database& base) { return colunas_da_tabela(base, QStringLiteral("CLIENTES")); }

} // namespace

// A new database's clients table turned back into an older one's, with the same steps the other
// way round, and clients whose notes are the texts that go wrong in a conversion.
class NotasClientesTest : public UpkeepTest
{
protected:
    void SetUp() override
    {
        UpkeepTest::SetUp();
        // Taken before anything is changed: this is the layout that the conversion has to arrive
        // at.
        nova = colunas_clientes(db);
        // The system table counts positions from 0 and ALTER ... POSITION counts from 1, hence the
        // + 1: a stored 4 is asked for as POSITION 5.
        const int posicao = db::scalar(db, QStringLiteral("select rdb$field_position + 1 from rdb$relation_fields"
                                                          " where rdb$relation_name = 'CLIENTES' and rdb$field_name = 'ANOTACOES'"))
                                .toInt();
        db.executeImmediate(QStringLiteral("ALTER TABLE CLIENTES ADD ANOTACOES_VELHA VARCHAR(5000)"));
        // The new column has to be committed before the UPDATE below can refer to it.
        db.transaction().commit();
        for (const QString& s : {QStringLiteral("UPDATE CLIENTES SET ANOTACOES_VELHA = ANOTACOES"),
                                 QStringLiteral("ALTER TABLE CLIENTES DROP ANOTACOES"),
                                 QStringLiteral("ALTER TABLE CLIENTES ALTER ANOTACOES_VELHA TO ANOTACOES"),
                                 QStringLiteral("ALTER TABLE CLIENTES ALTER ANOTACOES POSITION %1").arg(posicao)})
            db.executeImmediate(s);
        db.transaction().commit();

        // Fills the column to its exact width. The line has 29 characters, 5000 / 29 = 172 repeats
        // make 4988, and 12 letters make up the remaining 12. The accented letters take more than
        // one byte each, so a limit counted in bytes would cut the text.
        const QString cheia = QStringLiteral("Ação à vista; ônibus às 7h —\n").repeated(5000 / 29) + QStringLiteral("ç").repeated(5000 % 29);
        struct Cliente { int id; QVariant notas; };
        // No note, an empty note, a note with both kinds of line break and blanks at its end, and
        // one that fills the column. A careless conversion would turn the second into null or trim
        // the third.
        const Cliente clientes[] = {
            {1, QVariant()},
            {2, QStringLiteral("")},
            {3, QStringLiteral("Entregar só à tarde.\r\nPortão azul, falar com Dona Conceição\n\n  recuo de 2 espaços  ")},
            {4, cheia},
        };
        ASSERT_EQ(cheia.size(), 5000);
        for (const Cliente& c : clientes)
            db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, fantasia, cnpjcpf, cidade, bloqueado,"
                                           " datacad, dataalt, limitecred, var_mobile, var_paf, campo1, posicaoentrega, anotacoes)"
                                           " values (:id, 1, :cod, :razao, 'Fantasia', :doc, 'São João', :status, '2024-02-29',"
                                           " '2025-12-31', 1234.56, 'S', 'S', 'extra', :posicao, :notas)"),
                        {{QStringLiteral("id"), c.id},
                         {QStringLiteral("cod"), QStringLiteral("%1").arg(c.id, 4, 10, QChar(u'0'))},
                         {QStringLiteral("razao"), QStringLiteral("Cliente Nº %1").arg(c.id)},
                         {QStringLiteral("doc"), QStringLiteral("123.456.789-0%1").arg(c.id)},
                         {QStringLiteral("status"), c.id == 2 ? QStringLiteral("Inativo") : QStringLiteral("Ativo")},
                         {QStringLiteral("posicao"), c.id * 10},
                         {QStringLiteral("notas"), c.notas}});
        db.transaction().commit();
        // Builds the expected measures from the texts themselves, not from the database: client 1
        // gives null and no length, client 2 gives not null and 0, client 4 gives 5000.
        for (const Cliente& c : clientes)
            medidas.push_back({c.id, c.notas.isNull(), c.notas.isNull() ? QVariant() : QVariant(c.notas.toString().size())});
        // Confirms that the older column took the texts whole. Otherwise a loss while preparing
        // the data would look like one made by the conversion.
        ASSERT_EQ(medidas_gravadas(), medidas);
        antes = retrato();
    }
    // Every value of every client row, and their search rows.
    std::vector<db::Row> retrato()
    {
        // Selects all columns in table order, so a column that changed place would alter the rows
        // as well. The search rows are included because rewriting a client could set off their
        // triggers.
        std::vector<db::Row> r = linhas(db, "select * from clientes order by idcliente");
        for (const char* s : {"select * from clientes_pesquisa order by idcliente", "select * from clientes_pesquisa_nome order by idcliente"})
            for (db::Row& l : linhas(db, s))
                r.push_back(l);
        return r;
    }
    // Each note's NULL and length as the engine tells them: '' apart from NULL, the texts whole.
    std::vector<db::Row> medidas_gravadas()
    {
        return linhas(db, "select idcliente, anotacoes is null, char_length(anotacoes) from clientes order by 1");
    }
    // nova is the new database's layout, antes the rows before the conversion and medidas the
    // expected null flags and lengths. SetUp fills all three, and the tests only compare against
    // them.
    std::vector<db::Row> nova, antes, medidas;
};

TEST_F(NotasClientesTest, TheStartTurnsTheNotesIntoATextBlobInTheirPlaceKeepingEveryValue)
{
    ASSERT_NE(colunas_clientes(db), nova); // really the older column
    // The conversion takes several statements but counts as a single step.
    EXPECT_EQ(garante_estrutura(db), 1);
    EXPECT_EQ(colunas_clientes(db), nova);
    EXPECT_EQ(retrato(), antes);
    // Checked apart from retrato, because the engine's own null flag and length do not depend on
    // how the program reads a text blob.
    EXPECT_EQ(medidas_gravadas(), medidas);
    // another terminal sees it done
    EXPECT_EQ(colunas_clientes(*segundoTerminal()), nova);

    // the notes are written and read as texts, and the next start finds nothing to do
    db::execute(db, QStringLiteral("update clientes set anotacoes = :a where idcliente = 1"), {{QStringLiteral("a"), QStringLiteral("Nova nota ç")}});
    EXPECT_EQ(db::scalar(db, QStringLiteral("select anotacoes from clientes where idcliente = 1")), QVariant(QStringLiteral("Nova nota ç")));
    db.transaction().commit();
    const QStringList catalogo = descreve_catalogo(db);
    EXPECT_EQ(garante_estrutura(db), 0);
    EXPECT_EQ(descreve_catalogo(db), catalogo);
}

// Something of the shop's own depends on the column: its drop is refused. The start says so and
// goes on with the notes as they were; once the dependency is gone, a later start converts them.
TEST_F(NotasClientesTest, ARefusedDropLeavesTheNotesAsTheyWereAndALaterStartConvertsThem)
{
    // Firebird refuses to drop a column that a view uses, which stops the conversion at the point
    // where the old column should go.
    db.executeImmediate(QStringLiteral("CREATE VIEW NOTAS_DA_LOJA AS SELECT IDCLIENTE, ANOTACOES FROM CLIENTES"));
    // an index the steps after the conversion make: the refusal must not keep them from it
    const auto& passos = passos_estrutura();
    const auto conversao = std::find_if(passos.begin(), passos.end(), [](const PassoEstrutura& p) {
        return p.tipo == PassoEstrutura::Tipo::Blob && p.nome == QLatin1String("CLIENTES") && p.coluna == QLatin1String("ANOTACOES");
    });
    ASSERT_NE(conversao, passos.end());
    // Searches backwards from the last step and stops just after the conversion, so what it finds
    // is certain to come later in the list. An index made before the conversion would prove
    // nothing about the start going on.
    const auto depois = std::find_if(passos.rbegin(), std::make_reverse_iterator(conversao + 1), [](const PassoEstrutura& p) {
        return p.tipo == PassoEstrutura::Tipo::Indice && p.texto2.isEmpty();
    });
    ASSERT_NE(depois, std::make_reverse_iterator(conversao + 1));
    // Taken away so that its return can be checked after the failed conversion.
    db.executeImmediate(QStringLiteral("DROP INDEX ") + depois->nome);
    db.transaction().commit();
    // The older layout as it stands now, which the refused conversion must leave exactly as it is.
    const std::vector<db::Row> velha = colunas_clientes(db);

    UiScript caixas;
    duracao_splash_ms() = 0;
    atualiza_estrutura(db, false);
    duracao_splash_ms() = 3000;
    ASSERT_EQ(caixas.messages().size(), 1);
    const QString texto = caixas.messages()[0].text;
    // Only the beginning and the end of the message are fixed. What stands between them is left
    // open.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("CLIENTES.ANOTACOES\nNão foi possível converter o campo em texto longo;"
                                                " os dados foram mantidos como estavam.\n")))
        << texto.toStdString();
    // the reason in the user's words
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\nA estrutura do banco de dados não pôde ser alterada: outro objeto do banco "
                                              "depende dela ou ela está em uso.")))
        << texto.toStdString();
    // Ends the current transaction, so the checks below read the committed state.
    db.transaction().commit();
    EXPECT_EQ(colunas_clientes(db), velha);
    EXPECT_EQ(retrato(), antes);
    // A count of 1 means that the later step ran in the same start, after the conversion had been
    // refused.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from rdb$indices where rdb$index_name = :n"), {{QStringLiteral("n"), depois->nome}}).toInt(), 1)
        << depois->nome.toStdString();

    // a start stopped half-way also leaves the new column behind
    db.executeImmediate(QStringLiteral("DROP VIEW NOTAS_DA_LOJA"));
    db.executeImmediate(QStringLiteral("ALTER TABLE CLIENTES ADD NOVO_ANOTACOES BLOB SUB_TYPE TEXT"));
    db.transaction().commit();
    // The leftover column holds a text that belongs to no client. If the conversion took up that
    // column as it was, the comparison with antes below would fail.
    db::execute(db, QStringLiteral("update clientes set novo_anotacoes = 'pela metade'"));
    db.transaction().commit();
    EXPECT_EQ(garante_estrutura(db), 1);
    // The layout also shows that the leftover column is gone and did not stay beside the converted
    // one.
    EXPECT_EQ(colunas_clientes(db), nova);
    EXPECT_EQ(retrato(), antes);
}

// ---- a receivable's notes and a boleto's statement, kept as VARCHAR(2000) by older databases ----

TEST_F(UpkeepTest, TheReceivablesNotesAndTheBoletosStatementBecomeTextBlobsKeepingEveryValue)
{
    struct Campo { QString tabela, coluna, chave; };
    const Campo campos[] = {{QStringLiteral("CONTASREC"), QStringLiteral("DESCRICAO"), QStringLiteral("IDCONTAREC")},
                            {QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("DEMONSTRATIVO"), QStringLiteral("IDBOLETO")}};
    std::vector<std::vector<db::Row>> novas;
    for (const Campo& c : campos) {
        novas.push_back(colunas_da_tabela(db, c.tabela));
        // the older column, in the same place
        const int posicao = db::scalar(db, QStringLiteral("select rdb$field_position + 1 from rdb$relation_fields"
                                                          " where rdb$relation_name = :t and rdb$field_name = :c"),
                                       {{QStringLiteral("t"), c.tabela}, {QStringLiteral("c"), c.coluna}})
                                .toInt();
        // Nothing is copied across, unlike for the clients' notes, because the rows under test are
        // inserted only after the column has its older type.
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(c.tabela, c.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(2000)").arg(c.tabela, c.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(c.tabela, c.coluna).arg(posicao));
        db.transaction().commit();
        // Makes sure the table really went back to the older type, as otherwise the start would
        // have nothing to convert.
        ASSERT_NE(colunas_da_tabela(db, c.tabela), novas.back()) << c.tabela.toStdString();
    }

    // the texts that go wrong in a conversion: none, empty, line breaks and blanks, the whole
    // width in letters of two bytes
    const QString cheia = QStringLiteral("Parcela paga em espécie — ação nº 5;\r\n").repeated(2000 / 38)
                          + QStringLiteral("ç").repeated(2000 % 38);
    ASSERT_EQ(cheia.size(), 2000);
    const QVariant textos[] = {QVariant(), QStringLiteral(""), QStringLiteral("  Cliente pediu 2ª via.\n\nLigar à tarde  "), cheia};
    // The receivables take the texts in order and the boletos in reverse, so row 1 has no note but
    // a full statement. Values swapped between the two tables would not go unnoticed.
    for (int i = 0; i < 4; ++i) {
        db::execute(db, QStringLiteral("insert into contasrec (idcontarec, empresa, situacao, datacad, datavencto, valor, cliente, descricao)"
                                       " values (:id, 1, 'a Receber', '2025-01-31', '2025-02-28', 123.45, 'Cliente', :t)"),
                    {{QStringLiteral("id"), i + 1}, {QStringLiteral("t"), textos[i]}});
        db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, situacao2, nossonumero, demonstrativo)"
                                       " values (:id, :id, 'Novo', :id, :t)"),
                    {{QStringLiteral("id"), i + 1}, {QStringLiteral("t"), textos[3 - i]}});
    }
    db.transaction().commit();
    // Reads every column of both tables, followed by the null flag and length of the converted
    // one. It captures by reference, so the same lambda serves before and after the start.
    auto retrato = [&] {
        std::vector<db::Row> r;
        for (const Campo& c : campos) {
            db::Query q(db, QStringLiteral("select t.*, %2 is null, char_length(%2) from %1 t order by %3").arg(c.tabela, c.coluna, c.chave));
            q.open();
            for (db::Row& l : q.fetchAll())
                r.push_back(std::move(l));
        }
        return r;
    };
    const std::vector<db::Row> antes = retrato();

    UiScript caixas;
    duracao_splash_ms() = 0;
    atualiza_estrutura(db, false);
    duracao_splash_ms() = 3000;
    // Both conversions have to succeed without a box, since atualiza_estrutura reports a failed
    // step in one and does not throw.
    EXPECT_TRUE(caixas.messages().empty());
    // The rows written again leave no former version for another terminal's first read to clear
    db.transaction().commit();
    {
        auto outro = segundoTerminal();
        // Counting visits each row of both tables, which would make this connection clean up any
        // older row versions it met.
        for (const Campo& c : campos)
            db::scalar(*outro, QStringLiteral("select count(*) from %1").arg(c.tabela));
        // The statistics are those of this one connection, picked by current_connection. Zero
        // means that it removed nothing and read no former version, so the cost of cleaning up
        // does not fall on whoever opens the system next.
        EXPECT_EQ(db::scalar(*outro, QStringLiteral("select r.mon$record_purges + r.mon$record_expunges + r.mon$backversion_reads"
                                                    " from mon$attachments a join mon$record_stats r on r.mon$stat_id = a.mon$stat_id"
                                                    " where a.mon$attachment_id = current_connection"))
                      .toInt(),
                  0);
    }
    // novas was filled in the order of campos, so the same index pairs each table with its own
    // layout.
    for (size_t i = 0; i < std::size(campos); ++i)
        EXPECT_EQ(colunas_da_tabela(db, campos[i].tabela), novas[i]) << campos[i].tabela.toStdString();
    EXPECT_EQ(retrato(), antes);
    // Receivable 4 got the last of the texts, the one of full width, so this compares all 2000
    // characters with the original and not with an earlier read.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select descricao from contasrec where idcontarec = 4")), QVariant(cheia));
    db.transaction().commit();
    EXPECT_EQ(garante_estrutura(db), 0);
}
