/*
 * Clicks the two buttons of the mobile exchange dialog against a MariaDB server and checks the
 * boxes, the remote tables and the lines kept in config.ini. The fixture makes a remote schema and
 * stores its login encrypted in one ini file and the host and port plainly in another. The first
 * test is one long sequence: the access code, the port and the remote rows left by a step are the
 * start of the next, so the steps cannot be reordered. The second test skips the dialog and calls
 * the export directly.
 */
#include "core/DM.h"
#include "core/helpers.h"
#include "sales/flex/flex.h"
#include "platform/ini/IniFile.h"
#include "sales/mobile/VendasMobileForm.h"
#include "sales/mobile/mobile.h"
#include "tests/sales/mobile/remoto.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

QString SV(const char* t) { return QString::fromUtf8(t); }

// The dialog as the main window opens it, with config2.ini written as the installer writes it.
class VendasMobileFormTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the lines below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        MariaDbServidor& s = MariaDbServidor::instancia();
        banco = s.novoBanco();
        s.sql(banco, QString::fromUtf8(ddl_tabelas_mobile()));
        const QString c2 = pasta() + SV("/config2.ini");
        ini::IniFile::setValue(c2, SV("config"), SV("par1"), cripto(SV("C"), banco));
        ini::IniFile::setValue(c2, SV("config"), SV("par2"), cripto(SV("C"), s.usuario()));
        ini::IniFile::setValue(c2, SV("config"), SV("par3"), cripto(SV("C"), s.senha()));
        porta(s.porta());
    }
    // The first test calls this again while its dialog is open, so it passes only if a click takes
    // the host and port from the file as they are at that moment.
    void porta(int p)
    {
        const QString ini = pasta() + SV("/config.ini");
        ini::IniFile::setValue(ini, SV("vendasmobile"), SV("host"), SV("127.0.0.1"));
        ini::IniFile::setValue(ini, SV("vendasmobile"), SV("porta"), QString::number(p));
    }
    // Stores the access code and reopens the company so that DM holds the new value. A nullptr is
    // written as SQL NULL, which is how the test gets a company without a code.
    void codigo(const char* c)
    {
        db::execute(DM->Database, SV("update config set v_mobile_acesso = :c where empresa = 1"), {{SV("c"), c ? QVariant(SV(c)) : QVariant()}});
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    QString banco;
};

} // namespace

TEST_F(VendasMobileFormTest, PreambleMessagesThenTheExchangesAndTheirMemoLines)
{
    TVendasMobileForm f;
    f.show();
    // click() runs the handler before it returns, so the boxes can be checked on the next line.
    // findChild gives null for a name the form does not have, and the call would then crash.
    const auto clica = [&](const char* nome) { f.findChild<QPushButton*>(SV(nome))->click(); };
    UiScript msgs;

    codigo(nullptr);
    clica("sBitBtn1");
    EXPECT_EQ(msgs.texts(), QStringList{SV("Preencha o código de acesso nas configurações.")});
    EXPECT_EQ(msgs.messages()[0].title, SV("ATENÇÃO"));
    EXPECT_EQ(msgs.messages()[0].icon, ui::Icon::Error);

    msgs.clear();
    codigo("ERRADO");
    clica("sBitBtn2");
    EXPECT_EQ(msgs.texts(), QStringList{SV("Empresa não localizada.")});

    msgs.clear();
    codigo("ACESSO-1");
    {
        // Port 0 lets the system choose a free port. The socket closes at the end of the block,
        // after the number is stored, so the click below finds nobody listening there.
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta(livre.serverPort());
    }
    clica("sBitBtn1");
    // A failed connection does not end the checks: the tenant lookup still runs and adds its own
    // box, hence two.
    ASSERT_EQ(msgs.messages().size(), 2);
    EXPECT_TRUE(msgs.messages()[0].text.startsWith(SV("Erro ao conectar: "))) << msgs.messages()[0].text.toStdString();
    EXPECT_EQ(msgs.messages()[0].title, SV("ERRO"));
    EXPECT_EQ(msgs.messages()[1].text, SV("Empresa não localizada."));

    // answered No: nothing is sent
    porta(MariaDbServidor::instancia().porta());
    // The export copies this name to desc_preco1 of the remote company, so that column tells
    // whether an export wrote: NULL before, "Varejo" after.
    db::execute(DM->Database, SV("update config set est_tab01 = 'Varejo' where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    msgs.clear();
    msgs.answer(ui::Answer::No);
    clica("sBitBtn1");
    EXPECT_EQ(msgs.texts(), QStringList{SV("Confirma exportação dos dados?")});
    EXPECT_EQ(MariaDbServidor::instancia().linhas(banco, SV("select desc_preco1 from tb_empresas where empresa = 1")),
              (QList<QStringList>{{SV("NULL")}}));

    // another terminal exchanging with the tenant: told, nothing done
    {
        // Stands for the other terminal, with its own connection and the tenant's number 77. It
        // must go out of scope before the next click, which needs the lock free.
        mobile::Acesso a = mobile::le_acesso(pasta());
        mobile::Remoto outro(a);
        ASSERT_TRUE(outro.trava(77));
        msgs.clear();
        clica("sBitBtn1");
        ASSERT_EQ(msgs.messages().size(), 2);
        EXPECT_EQ(msgs.messages()[1].text,
                  SV("Outro terminal está executando a integração com o pedidos mobile. Aguarde o término e tente novamente."));
    }

    msgs.clear();
    clica("sBitBtn1");
    ASSERT_EQ(msgs.messages().size(), 2);
    EXPECT_EQ(msgs.messages()[1].text, mobile::mensagem_exportacao({}));
    EXPECT_EQ(msgs.messages()[1].title, SV("OK"));
    EXPECT_EQ(MariaDbServidor::instancia().linhas(banco, SV("select desc_preco1 from tb_empresas where empresa = 1")),
              (QList<QStringList>{{SV("Varejo")}}));
    // an order the editor would refuse: the error box names it, the import ends unrecorded
    MariaDbServidor::instancia().sql(banco, SV("INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, data, totalprod, totalvenda) VALUES"
                                               " (41, 77, 1, '2026-12-10', -30, -30);"
                                               "INSERT INTO tb_ivendas (idvenda, cod_controle, empresa, nprod, qtde, valor, valortot) VALUES"
                                               " (41, 77, 1, 'P1', -3, 10, -30);"));
    msgs.clear();
    clica("sBitBtn2");
    ASSERT_EQ(msgs.messages().size(), 2);
    // A refused order comes out with the same prefix as a failed connection, so the comparison
    // runs on to the order number.
    EXPECT_TRUE(msgs.messages()[1].text.startsWith(SV("Erro ao conectar: Pedido mobile 41: "))) << msgs.messages()[1].text.toStdString();
    EXPECT_EQ(msgs.messages()[1].title, SV("ERRO"));
    EXPECT_TRUE(ini::IniFile(pasta() + SV("/config.ini")).read(SV("vendasmobile"), SV("dtimp")).isEmpty());
    EXPECT_EQ(db::scalar(DM->Database, SV("select count(*) from vendas")).toInt(), 0);
    // Left in place, the refused order would stop the next import as well.
    MariaDbServidor::instancia().sql(banco, SV("DELETE FROM tb_vendas; DELETE FROM tb_ivendas;"));

    msgs.clear();
    clica("sBitBtn2");
    EXPECT_EQ(msgs.texts(), (QStringList{SV("Confirma importação dos pedidos?"), SV("Dados importados com sucesso!")}));

    const ini::IniFile ini(pasta() + SV("/config.ini"));
    const QString dtexp = ini.read(SV("vendasmobile"), SV("dtexp")), dtimp = ini.read(SV("vendasmobile"), SV("dtimp"));
    EXPECT_TRUE(dtexp.startsWith(SV("Ultima Exportação: ") + QDate::currentDate().toString(SV("dd/MM/yyyy")) + SV(" - ")));
    EXPECT_TRUE(dtimp.startsWith(SV("Ultima Importação: ")));
    EXPECT_EQ(f.findChild<QPlainTextEdit*>(SV("Memo1"))->toPlainText(), dtexp + u'\n' + dtimp);
    // a new dialog shows the stored lines
    TVendasMobileForm g;
    g.show();
    EXPECT_EQ(g.findChild<QPlainTextEdit*>(SV("Memo1"))->toPlainText(), dtexp + u'\n' + dtimp);
}

// The first export stores the remote id in cod_externo of the local row; that link is what the
// later deletion has to reach on the remote side.
TEST_F(MobileTest, AFlexAdjustmentAndADeletionReachTheRemoteSideAtTheNextExport)
{
    const QVariant id = flex::inclui_acerto(db, 1, 4, SV("Acerto de Flex"), money::Centavos(-250), QDate(2026, 12, 1));
    const auto exporta = [&] {
        mobile::Remoto r(acesso);
        mobile::exporta(db, r, tenant, 1, {.hoje = QDate(2026, 12, 15)});
    };
    exporta();
    const auto linhas = remoto(SV("select id_ivendas_flex, nvenda, nprod, descricao, qtde, valorun, valortot, valorflex, idvendedor, datacad from tb_ivendas_flex"));
    ASSERT_EQ(linhas.size(), 1);
    // mid(1) drops the remote id, which is not known beforehand and is compared with cod_externo
    // below. The -250 cents arrive as -2.5000, and "000000" fills the order and product of an
    // adjustment that has neither.
    EXPECT_EQ(linhas[0].mid(1), (QStringList{SV("000000"), SV("000000"), SV("Acerto de Flex"), SV("1.0000"), SV("-2.5000"), SV("-2.5000"),
                                             SV("-2.5000"), SV("4"), SV("2026-12-01")}));
    EXPECT_EQ(db::scalar(db, SV("select cod_externo from ivendasflex where idivendasflex = :id"), {{SV("id"), id}}).toString(), linhas[0][0]);
    flex::exclui_flex(db, id);
    exporta();
    EXPECT_EQ(remoto(SV("select count(*) from tb_ivendas_flex")), (QList<QStringList>{{SV("0")}}));
    EXPECT_EQ(db::scalar(db, SV("select count(*) from ivendasflex")).toInt(), 0);
}
