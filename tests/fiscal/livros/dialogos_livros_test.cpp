/*
 * Drives the two fiscal export dialogs through their own widgets, against a database holding one
 * prepared month and a clock fixed at 9 December 2026. Each test opens a form, checks what it
 * shows by default, then fills in November 2026 and a test folder and clicks the generate button.
 * The messages collected by the UI script, the file on disk and the form's log box are then
 * compared with expected text. The fixture sets the clock before a form exists, because default
 * dates and some dates inside the files depend on it.
 */
#include "core/DM.h"
#include "fiscal/livros/livros.h"
#include "fiscal/sintegra/SintegraForm.h"
#include "fiscal/sped/SpedFiscalForm.h"
#include "tests/fiscal/livros/mes_fiscal.h"
#include "tests/fiscal/sintegra/verifica_sintegra.h"
#include "tests/fiscal/sped/verifica_sped.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace teste_dialogos_livros {

const QString kSucesso = u"Arquivo gerado com sucesso!\nPasse o validador no arquivo, pra verificar se o mesmo possui erros"_s;

// Returns an empty array when the file cannot be opened, so a file that was never written shows up
// as failed content checks in the caller.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DialogosLivrosTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next step fills the month through DM->Database.
        DmTest::SetUp();
        mes_fiscal::monta(DM->Database);
        anterior_ = livros::define_relogio([] { return QDateTime(QDate(2026, 12, 9), QTime(15, 0)); });
    }
    void TearDown() override
    {
        // The clock is put back so that tests run later in the same process do not inherit the
        // fixed date.
        livros::define_relogio(anterior_);
        DmTest::TearDown();
    }
    // Holds the clock that define_relogio returned when the fixed one was installed.
    std::function<QDateTime()> anterior_;
};


// The SPED dialog: its defaults, the month's file written where the folder box says, its log,
// and a reversed period refused with nothing written.
TEST_F(DialogosLivrosTest, SpedFiscal)
{
    UiScript ui;
    TSpedFiscalForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), u"Sped Fiscal"_s);
    // Both defaults follow from the fixed clock: the first day of its month and the day itself.
    EXPECT_EQ(achar<QLineEdit>(f, "sDateEdit1")->text(), u"01/12/2026"_s);
    EXPECT_EQ(achar<QLineEdit>(f, "sDateEdit2")->text(), u"09/12/2026"_s);
    EXPECT_EQ(achar<QLineEdit>(f, "tx_dir")->text(), livros::pasta_desktop());
    EXPECT_EQ(achar<QComboBox>(f, "cb_versao")->currentText(), u"1.10"_s);
    EXPECT_EQ(achar<QComboBox>(f, "cb_versao")->count(), 11);
    EXPECT_EQ(achar<QComboBox>(f, "cb_finalidade")->currentText(), u"0 - Remessa do arquivo original"_s);
    EXPECT_EQ(achar<QComboBox>(f, "cb_perfil")->currentText(), u"A"_s);
    EXPECT_EQ(achar<QComboBox>(f, "cb_atividade")->currentText(), u"0 - Industrial ou equiparado a industrial"_s);
    EXPECT_EQ(achar<QComboBox>(f, "DBLookupComboBox1")->currentText(), u"OFICINA AÇÃO LTDA"_s);
    tela(f, u"sped_fiscal"_s, true);

    digita(f, "sDateEdit1", u"01/11/2026"_s);
    digita(f, "sDateEdit2", u"30/11/2026"_s);
    digita(f, "tx_dir", pasta());
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(true);
    achar<QCheckBox>(f, "sCheckBox2")->setChecked(true);
    clica(f, "sBitBtn1");
    EXPECT_EQ(ui.texts(), QStringList{kSucesso});
    const QByteArray b = le(pasta() + u"/Sped.txt"_s);
    EXPECT_EQ(verifica::sped(b, {{QString::fromLatin1(mes_fiscal::kCompraIncompleta)}}), QStringList());
    // participants by their CNPJ/CPF digits
    EXPECT_TRUE(b.contains("|0150|33444555000181|PARAFUSOS BRASIL SA|"));
    EXPECT_TRUE(b.contains("|C100|0|1|33444555000181|55|00|"));
    // due on the day of the run
    EXPECT_TRUE(b.contains("|E116|000|0,00|09122026|123|||||112026|"));
    const QString log = achar<QPlainTextEdit>(f, "sMemo1")->toPlainText();
    EXPECT_TRUE(log.startsWith(u"Bloco 0\n- Registro 0000\n"_s));
    EXPECT_EQ(log.count(u"- Registro H010"_s), 1);

    // Dropping the earlier message and file makes the checks below speak only for the second
    // click.
    ui.clear();
    QFile::remove(pasta() + u"/Sped.txt"_s);
    // The end date is still 30/11/2026, so moving only the start to 01/12/2026 reverses the
    // period.
    digita(f, "sDateEdit1", u"01/12/2026"_s);
    clica(f, "sBitBtn1");
    EXPECT_EQ(ui.texts(), QStringList{u"O período inicial é posterior ao período final."_s});
    EXPECT_FALSE(QFile::exists(pasta() + u"/Sped.txt"_s));
}

// The Sintegra dialog: its defaults and boxes, and the month's file.
TEST_F(DialogosLivrosTest, Sintegra)
{
    UiScript ui;
    TSintegraForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), u"Sintegra"_s);
    EXPECT_EQ(achar<QLineEdit>(f, "sDateEdit1")->text(), u"01/12/2026"_s);
    EXPECT_EQ(achar<QLineEdit>(f, "sDateEdit2")->text(), u"09/12/2026"_s);
    EXPECT_EQ(achar<QComboBox>(f, "cb_identificacao")->currentText(), u"3 - Convênio 57/95 Alt. 76/03"_s);
    EXPECT_EQ(achar<QComboBox>(f, "cb_natureza")->currentText(), u"3 - Totalidade das operações do informante"_s);
    EXPECT_EQ(achar<QComboBox>(f, "cb_finalidade")->currentText(), u"1 - Normal"_s);
    // One row per record box: its name, whether it starts ticked and whether the user can change
    // it. Boxes 10, 11 and 90 are ticked and locked, while 51 and 74 start clear.
    struct Marca
    {
        const char* nome;
        bool marcada, habilitada;
    };
    for (const Marca& m : {Marca{"ck_reg10", true, false}, Marca{"ck_reg11", true, false}, Marca{"ck_reg50", true, true},
                           Marca{"ck_reg51", false, true}, Marca{"ck_reg54", true, true}, Marca{"ck_reg70", true, true},
                           Marca{"ck_reg74", false, true}, Marca{"ck_reg75", true, true}, Marca{"ck_reg90", true, false}}) {
        EXPECT_EQ(achar<QCheckBox>(f, m.nome)->isChecked(), m.marcada) << m.nome;
        EXPECT_EQ(achar<QCheckBox>(f, m.nome)->isEnabled(), m.habilitada) << m.nome;
    }
    tela(f, u"sintegra"_s, true);

    digita(f, "sDateEdit1", u"01/11/2026"_s);
    digita(f, "sDateEdit2", u"30/11/2026"_s);
    digita(f, "tx_dir", pasta());
    digita(f, "sEdit1", u"MARIA"_s);
    achar<QComboBox>(f, "cb_finalidade")->setCurrentIndex(2);
    // This box starts clear, so it has to be ticked for the record 74 check at the end.
    achar<QCheckBox>(f, "ck_reg74")->setChecked(true);
    clica(f, "sBitBtn1");
    EXPECT_EQ(ui.texts(), QStringList{kSucesso});
    const QByteArray b = le(pasta() + u"/Sintegra.txt"_s);
    EXPECT_EQ(verifica::sintegra(b), QStringList());
    // Offsets 123 to 125 are the last three characters of the 126-character first record. The two
    // 3s match the identification and nature defaults left untouched, and the 5 comes from
    // choosing index 2 for the purpose.
    EXPECT_EQ(b.mid(123, 3), QByteArray("335"));
    EXPECT_TRUE(achar<QPlainTextEdit>(f, "sMemo1")->toPlainText().contains(u"- Registro 50 E"_s));
    // record 74 dated by the run
    EXPECT_TRUE(b.contains("\r\n7420261209P001"));
}

} // namespace teste_dialogos_livros
