#include "core/ferramentas/SQLForm.h"
#include "firmadmin/CadForm.h"
#include "firmadmin/PrincipalForm.h"
#include "firmadmin/empresas.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Grade.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// firmadmin on a database of its own (a fresh copy per test): its window opened on a config.ini
// that holds only `base`, as the program reads it; `db` is another attachment that checks what
// was committed.
class FirmadminTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("base"), path);
    }
    void TearDown() override
    {
        janela.reset();
        DbTest::TearDown();
    }

    firmadmin::TPrincipalForm& abre()
    {
        janela = std::make_unique<firmadmin::TPrincipalForm>(pasta() + QStringLiteral("/config.ini"));
        janela->show();
        return *janela;
    }
    template <class W>
    W* achar(const char* nome)
    {
        return ::achar<W>(*janela, nome);
    }
    ui::Grade* grade() { return achar<ui::Grade>("DBAdvGrid1"); }
    void clica(const char* botao) { ::clica(*janela, botao); }

    // "Cadastro" filled and closed by `fim` ("sBitBtn1" Gravar, "sBitBtn2" Cancelar, "" the window's close).
    void cadastro(Dialogos& d, const QString& razao, const QString& cnpj, const QString& fantasia, const char* fim,
                  QString* tipo = nullptr)
    {
        d.fila.push_back([=](QDialog& dlg) {
            auto& f = dynamic_cast<firmadmin::TCadForm&>(dlg);
            Dialogos::mostra(f, Dialogos::Janela::Visivel);
            if (tipo)
                *tipo = f.tipo;
            for (auto [nome, valor] : {std::pair{"RAZAO", razao}, {"CNPJ", cnpj}, {"NOMEFANTASIA", fantasia}}) {
                auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(nome));
                e->clear();
                QTest::keyClicks(e, valor);
            }
            if (*fim)
                f.findChild<QPushButton*>(QString::fromLatin1(fim))->click();
            else
                f.close();
            return f.result();
        });
    }

    QVariant valor(const QString& sql, const QVariantHash& p = {}) { return db::scalar(db, sql, p); }
    int conta(const QString& tabela, const QString& filtro = QStringLiteral("1 = 1"))
    {
        return valor(QStringLiteral("select count(*) from %1 where %2").arg(tabela, filtro)).toInt();
    }
    db::Row linhaConfig(int empresa)
    {
        db::Query q(db, QStringLiteral("select %1 from config where empresa = :e").arg(firmadmin::colunas_copiadas().join(u',')));
        q.bind(QStringLiteral("e"), empresa);
        q.open();
        EXPECT_FALSE(q.eof()) << "no settings row for company " << empresa;
        return q.row();
    }

    std::unique_ptr<firmadmin::TPrincipalForm> janela;
};

} // namespace

// A company made in an empty table: an id from the generator and a copy of company 1's settings
// row under a new IDCONFIG; the columns outside the copy are left empty.
TEST_F(FirmadminTest, CompanyCreatedInAnEmptyTableGetsAnIdAndCompanyOnesSettings)
{
    UiScript caixas;
    db::execute(db, QStringLiteral("update config set cab1 = 'MODELO COMÉRCIO LTDA', limitereg = 777, multavencto = 2.5,"
                                   " os_termos = 'Termos da OS', senhamaster = 'segredo', v_termos = 'fora da cópia',"
                                   " est_lote = 'S' where empresa = 1"));
    db::execute(db, QStringLiteral("delete from empresa"));
    db.transaction().commit();

    abre();
    EXPECT_EQ(grade()->linhas(), 0);
    // "Alterar" and "Excluir" on the empty list do nothing
    Dialogos d(true);
    clica("sBitBtn3");
    clica("sBitBtn4");
    EXPECT_EQ(d.aberturas, 0);
    EXPECT_TRUE(caixas.messages().isEmpty());

    QString tipo;
    cadastro(d, QStringLiteral("NOVA EMPRESA LTDA"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("Nova"), "sBitBtn1", &tipo);
    clica("sBitBtn2");
    EXPECT_EQ(tipo, QStringLiteral("cad"));
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();

    ASSERT_EQ(conta(QStringLiteral("empresa")), 1);
    const int id = valor(QStringLiteral("select idempresa from empresa")).toInt();
    EXPECT_EQ(id, 2); // GEN_EMPRESA_ID of a new database hands out 2 next
    EXPECT_EQ(valor(QStringLiteral("select razao || '|' || cnpj || '|' || nomefantasia from empresa")).toString(),
              QStringLiteral("NOVA EMPRESA LTDA|11.222.333/0001-81|Nova"));
    ASSERT_EQ(grade()->linhas(), 1);
    EXPECT_EQ(grade()->linha(0).value(QStringLiteral("RAZAO")).toString(), QStringLiteral("NOVA EMPRESA LTDA"));

    ASSERT_EQ(conta(QStringLiteral("config"), QStringLiteral("empresa = %1").arg(id)), 1);
    const db::Row modelo = linhaConfig(1), copia = linhaConfig(id);
    for (int i = 0; i < firmadmin::colunas_copiadas().size(); ++i)
        EXPECT_EQ(copia.value(i), modelo.value(i)) << firmadmin::colunas_copiadas()[i].toStdString();
    EXPECT_EQ(copia.value(firmadmin::colunas_copiadas().indexOf(QStringLiteral("CAB1"))).toString(), QStringLiteral("MODELO COMÉRCIO LTDA"));
    EXPECT_EQ(valor(QStringLiteral("select coalesce(v_termos, '-') || coalesce(est_lote, '-') from config where empresa = :e"),
                    {{QStringLiteral("e"), id}})
                  .toString(),
              QStringLiteral("--"));
    EXPECT_GT(valor(QStringLiteral("select idconfig from config where empresa = :e"), {{QStringLiteral("e"), id}}).toInt(),
              valor(QStringLiteral("select idconfig from config where empresa = 1")).toInt());
}

// Editing changes the names and makes no settings row; "Cancelar" or closing "Cadastro" leaves
// nothing, of a new company or of a change.
TEST_F(FirmadminTest, EditingMakesNoSettingsRowAndCancellingLeavesNothing)
{
    UiScript caixas;
    abre();
    ASSERT_EQ(grade()->linhas(), 1);
    Dialogos d(true);
    const int configs = conta(QStringLiteral("config"));

    QString tipo = QStringLiteral("?");
    cadastro(d, QStringLiteral("EMPRESA RENOMEADA"), QStringLiteral("00.000.000/0001-91"), QStringLiteral("Renomeada"), "sBitBtn1", &tipo);
    clica("sBitBtn3");
    EXPECT_EQ(tipo, QString());
    EXPECT_EQ(valor(QStringLiteral("select razao || '|' || cnpj || '|' || nomefantasia from empresa where idempresa = 1")).toString(),
              QStringLiteral("EMPRESA RENOMEADA|00.000.000/0001-91|Renomeada"));
    EXPECT_EQ(conta(QStringLiteral("config")), configs);
    EXPECT_EQ(grade()->linha(0).value(QStringLiteral("RAZAO")).toString(), QStringLiteral("EMPRESA RENOMEADA"));

    struct Caso
    {
        const char* nome;
        const char* botao; // of the main window
        const char* fim;   // of "Cadastro"
    };
    for (const Caso& c : {Caso{"new company, Cancelar", "sBitBtn2", "sBitBtn2"}, Caso{"new company, window closed", "sBitBtn2", ""},
                          Caso{"change, Cancelar", "sBitBtn3", "sBitBtn2"}, Caso{"change, window closed", "sBitBtn3", ""}}) {
        SCOPED_TRACE(c.nome);
        cadastro(d, QStringLiteral("NUNCA GRAVADA"), QStringLiteral("1"), QStringLiteral("2"), c.fim);
        clica(c.botao);
        EXPECT_EQ(conta(QStringLiteral("empresa")), 1);
        EXPECT_EQ(conta(QStringLiteral("empresa"), QStringLiteral("razao = 'EMPRESA RENOMEADA'")), 1);
        EXPECT_EQ(conta(QStringLiteral("config")), configs);
        EXPECT_EQ(grade()->linhas(), 1);
    }
    EXPECT_TRUE(caixas.messages().isEmpty());
}

// "Excluir" asks first and removes the EMPRESA row alone: the company's settings and its other
// rows stay.
TEST_F(FirmadminTest, DeletingRemovesOnlyTheCompanyRow)
{
    UiScript caixas;
    abre();
    Dialogos d(true);
    cadastro(d, QStringLiteral("FILIAL"), QString(), QString(), "sBitBtn1");
    clica("sBitBtn2");
    const int id = valor(QStringLiteral("select max(idempresa) from empresa")).toInt();
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (gen_id(gen_grupofin_id, 1), 'BANCO DA FILIAL', 'BC', :e)"),
                {{QStringLiteral("e"), id}});
    db.transaction().commit();
    ASSERT_EQ(grade()->linhas(), 2);
    grade()->setLinhaAtual(1);

    caixas.answer(ui::Answer::No);
    clica("sBitBtn4");
    ASSERT_EQ(caixas.messages().size(), 1);
    const ui::Message& m = caixas.messages()[0];
    EXPECT_EQ(m.text, QStringLiteral("Deseja excluir a empresa selecionada?\nFILIAL"));
    EXPECT_EQ(m.title, QStringLiteral("Excluir"));
    EXPECT_EQ(m.icon, ui::Icon::Warning);
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(conta(QStringLiteral("empresa")), 2);

    caixas.answer(ui::Answer::Yes);
    clica("sBitBtn4");
    EXPECT_EQ(conta(QStringLiteral("empresa"), QStringLiteral("idempresa = %1").arg(id)), 0);
    EXPECT_EQ(conta(QStringLiteral("empresa"), QStringLiteral("idempresa = 1")), 1);
    EXPECT_EQ(conta(QStringLiteral("config"), QStringLiteral("empresa = %1").arg(id)), 1);
    EXPECT_EQ(conta(QStringLiteral("grupofin"), QStringLiteral("empresa = %1").arg(id)), 1);
    EXPECT_EQ(grade()->linhas(), 1);
}

// "Outros" -> "Comandos SQL": the main program's console on firmadmin's own connection; what it
// runs is committed for everybody.
TEST_F(FirmadminTest, SqlConsoleRunsOnTheProgramsOwnConnection)
{
    UiScript caixas;
    firmadmin::TPrincipalForm& w = abre();
    auto* menu = achar<QToolButton>("sSpeedButton1")->menu();
    ASSERT_TRUE(menu);
    QStringList entradas;
    for (QAction* a : menu->actions())
        entradas << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
    EXPECT_EQ(entradas, (QStringList{QStringLiteral(":: Outros (off)"), QStringLiteral("Comandos SQL")}));

    const QString conexao = db::scalar(w.Database, QStringLiteral("select current_connection from rdb$database")).toString();
    ASSERT_NE(conexao, db::scalar(db, QStringLiteral("select current_connection from rdb$database")).toString());
    QString vista;
    Dialogos d(true);
    d.quando<TSQLForm>([&](TSQLForm& f) {
        auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
        memo->setPlainText(QStringLiteral("select current_connection from rdb$database"));
        f.executar();
        vista = f.findChild<QTableView*>(QStringLiteral("DBAdvGrid1"))->model()->index(0, 0).data().toString();
        memo->setPlainText(QStringLiteral("update empresa set razao = 'PELO CONSOLE' where idempresa = 1"));
        f.executar();
        f.close();
    });
    achar<QAction>("ComandosSQL1")->trigger();
    EXPECT_EQ(vista, conexao);
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Comando SQL Executado com Sucesso !!!")});
    EXPECT_EQ(valor(QStringLiteral("select razao from empresa where idempresa = 1")).toString(), QStringLiteral("PELO CONSOLE"));
    // the list shows the change when the console closes
    EXPECT_EQ(grade()->linha(0).value(QStringLiteral("RAZAO")).toString(), QStringLiteral("PELO CONSOLE"));
}

// "Outros" is reached by Tab with the other buttons and as they do (not only when every control is
// reached by Tab), its menu opened by Space and "Comandos SQL" chosen by the arrows and Enter.
TEST_F(FirmadminTest, OutrosAndItsSqlConsoleAreReachedByKeys)
{
    UiScript caixas;
    firmadmin::TPrincipalForm& w = abre();
    ASSERT_TRUE(::abre(w));
    auto* outros = achar<QToolButton>("sSpeedButton1");
    grade()->setFocus(Qt::TabFocusReason);
    QStringList visto;
    for (int i = 0; i < 10 && QApplication::focusWidget() != outros; ++i) {
        visto << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), outros) << visto.join(u' ').toStdString();
    EXPECT_EQ(visto, (QStringList{QStringLiteral("DBAdvGrid1"), QStringLiteral("sBitBtn2"), QStringLiteral("sBitBtn3"),
                                  QStringLiteral("sBitBtn4")}))
        << "as laid out: Cadastrar, Alterar, Excluir, Outros";
    EXPECT_EQ(outros->focusPolicy(), Qt::StrongFocus);

    bool console = false;
    Dialogos d(true);
    d.quando<TSQLForm>([&](TSQLForm& f) {
        console = true;
        f.close();
    });
    // the menu runs its own loop: the keys reach it once it is up
    QTimer::singleShot(0, &w, [] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_TRUE(menu) << "the menu did not open";
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(outros, Qt::Key_Space);
    EXPECT_TRUE(console);
    EXPECT_EQ(caixas.texts(), QStringList{});
}

// A failed save shows the database's message, keeps "Cadastro" open with what was typed and
// leaves neither the company nor its settings row; the next "Gravar" goes through.
TEST_F(FirmadminTest, FailedSaveLeavesNeitherCompanyNorSettingsRow)
{
    UiScript caixas;
    db::execute(db, QStringLiteral("create exception e_teste 'Razão recusada'"));
    db.transaction().commit();
    db::execute(db, QStringLiteral("create trigger empresa_teste for empresa before insert as begin"
                                   " if (new.razao = 'RECUSADA') then exception e_teste; end"));
    db.transaction().commit();
    abre();
    const int configs = conta(QStringLiteral("config"));
    Dialogos d(true);
    bool abertaAposFalha = false;
    d.fila.push_back([&](QDialog& dlg) {
        Dialogos::mostra(dlg, Dialogos::Janela::Visivel);
        auto* razao = dlg.findChild<QLineEdit*>(QStringLiteral("RAZAO"));
        razao->setText(QStringLiteral("RECUSADA"));
        dlg.findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->click();
        abertaAposFalha = dlg.isVisible();
        EXPECT_EQ(conta(QStringLiteral("empresa")), 1);
        EXPECT_EQ(conta(QStringLiteral("config")), configs);
        razao->setText(QStringLiteral("ACEITA"));
        dlg.findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->click();
        return dlg.result();
    });
    clica("sBitBtn2");
    EXPECT_TRUE(abertaAposFalha);
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_TRUE(caixas.messages()[0].text.contains(QStringLiteral("Razão recusada"))) << caixas.messages()[0].text.toStdString();
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(conta(QStringLiteral("empresa"), QStringLiteral("razao = 'ACEITA'")), 1);
    EXPECT_EQ(conta(QStringLiteral("config")), configs + 1);
}

// New ids never collide: generators left behind by rows numbered "highest + 1" catch up, and two
// programs creating companies at the same moment take different settings ids (highest + 1 would
// give both the same).
TEST_F(FirmadminTest, NewCompaniesNeverShareAnId)
{
    db::execute(db, QStringLiteral("insert into empresa (idempresa, razao) values (5, 'NUMERADA À MÃO')"));
    db::execute(db, QStringLiteral("insert into config (idconfig, empresa) values (9, 5)"));
    db.transaction().commit();
    db::execute(db, QStringLiteral("alter sequence gen_empresa_id restart with 0"));
    db::execute(db, QStringLiteral("alter sequence gen_config_id restart with 0"));
    db.transaction().commit();

    db::Record a = firmadmin::registro_empresa(db);
    a.setValue(QStringLiteral("RAZAO"), QStringLiteral("A"));
    EXPECT_EQ(firmadmin::grava_empresa(db, a, true).toInt(), 6);
    EXPECT_EQ(valor(QStringLiteral("select idconfig from config where empresa = 6")).toInt(), 10);

    // the first program's save is still uncommitted while the second one saves and commits
    auto outro = segundoTerminal();
    {
        db::Unidade pendente(db);
        db::Record b = firmadmin::registro_empresa(db);
        b.setValue(QStringLiteral("RAZAO"), QStringLiteral("B"));
        firmadmin::grava_empresa(db, b, true);
        db::Record c = firmadmin::registro_empresa(*outro);
        c.setValue(QStringLiteral("RAZAO"), QStringLiteral("C"));
        firmadmin::grava_empresa(*outro, c, true);
        pendente.conclui();
    }
    EXPECT_EQ(conta(QStringLiteral("empresa")), 5);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct idconfig) from config")).toInt(), conta(QStringLiteral("config")));
    EXPECT_EQ(conta(QStringLiteral("config"), QStringLiteral("empresa in (select idempresa from empresa where razao in ('B', 'C'))")), 2);
}

// The program on its own folder: a stop signal (a desktop log-out, Ctrl+C) ends it once it holds
// the database, and it lets go of the file.
TEST(FirmadminPrograma, EndsOnAStopSignalAndDetaches)
{
    const QString pasta = test_dir() + QStringLiteral("/firmadmin-programa");
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    ASSERT_TRUE(QFile::copy(pasta_build() + QStringLiteral("/bin/firmadmin"), pasta + QStringLiteral("/firmadmin")));
    const QString base = pasta + QStringLiteral("/DADOS5.FDB");
    ASSERT_TRUE(QFile::copy(template_database(), base));
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    ini::IniFile::setValue(pasta + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("base"), base);
    const auto abriu = [&](qint64 pid) {
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget() == base)
                return true;
        return false;
    };
    for (int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(amb);
        p.start(pasta + QStringLiteral("/firmadmin"));
        ASSERT_TRUE(p.waitForStarted(-1)) << p.errorString().toStdString();
        EXPECT_TRUE(espera_enquanto_roda(p, [&] { return abriu(p.processId()); })) << "the program ended before it opened its database";
        // signalled again until it ends: the first may come before its handler is in place
        do
            ::kill(pid_t(p.processId()), sinal);
        while (!p.waitForFinished(500));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        db::Database db;
        ASSERT_NO_THROW(db.connect({base}));
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from empresa")).toInt(), 1);
    }
}
