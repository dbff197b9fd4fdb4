/*
 * Drives the instalment editor as a user would, through its named controls, and compares what it
 * saved with what a second database connection reads. The fixture prepares two linked receivables,
 * one boleto account and an attachment folder, commits them and then opens company 1. Message
 * boxes are collected by a script object in the order they appear, so the indexes used in the
 * expectations follow the order of the failed saves. The tests cover a new boleto receivable, an
 * existing row with locked fields and attachments, and a long note.
 */
#include "core/DM.h"
#include "finance/cadconta/CadContaForm.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Seeds the shared data module's database and not a connection of its own, because the forms under
// test are opened without being handed a database.
class TelasCadContaTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        anexos = pasta() + QStringLiteral("/anexos");
        // The folder must exist and be the same one that the CONFIG row names below, since the
        // tests look for the copied files there.
        QDir().mkpath(anexos);
        for (const char* s : {
                 "insert into contas (idconta, nome, tipo, empresa, juros) values (4, 'BANCO', 'C. Corrente com Boleto', 1, 1)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (2, 'ES', 1, 'Cheque', 'Cheque (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (3, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)')",
                 "insert into planodeconta (idplanoconta, descricao, tipo) values (12, '1.01 - Vendas', 'Receitas')",
                 "insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datavencto, valor, empresa, idcrediario, anexos,"
                 " idplanoconta, grupo, especie) values (1, 'PEDIDO', '452/01', '01/02', 'a Receber', '2027-01-10', 100, 1, 0, 'Não', 12,"
                 " '1.01 - Vendas', 'Dinheiro')",
                 "insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datavencto, valor, valorpag, empresa, idcrediario)"
                 " values (2, 'PEDIDO', '452/01', '02/02', 'Recebida', '2027-02-10', 100, 90, 1, 0)",
             })
            db::execute(DM->Database, QString::fromUtf8(s));
        db::execute(DM->Database, QStringLiteral("update config set diretorioanexos = :d where empresa = 1"), {{"d", anexos}});
        // Rows 1 and 2 were inserted with ids of their own choosing. Moving the sequence to 100
        // keeps the ids it gives to new receivables clear of them.
        db::execute(DM->Database, QStringLiteral("alter sequence gen_contasrec_id restart with 100"));
        DM->Transaction().commitRetaining();
        // The company is opened last, once the attachment folder and the seeded rows are
        // committed, so whatever it loads is already in its final state.
        DM->abre_empresa(1);
    }
    // Reads through a separate connection, which sees committed data only. An expectation built on
    // it therefore also shows that the form committed its save.
    QVariant valor(const QString& sql)
    {
        auto outro = segundoTerminal();
        return db::scalar(*outro, sql);
    }
    QString anexos;
};

TEST_F(TelasCadContaTest, NewBoletoReceivableNeedsItsAccountAndSavesItsBoleto)
{
    UiScript caixas;
    TCadContaRecForm f;
    f.resize(1366, 768);
    // Qt reports a child as not visible while its window is hidden, so the form must be shown
    // before the isVisible checks below mean anything.
    f.show();
    EXPECT_FALSE(achar<QTabWidget>(f, "abas")->isTabVisible(1)) << "a new row has no linked instalments yet";
    auto* especie = achar<QComboBox>(f, "ESPECIE");
    // Switching the kind back and forth must swap the boleto fields for the cheque fields. The
    // sequence ends on "Boleto" because the rest of the test saves one.
    especie->setCurrentText(QStringLiteral("Boleto"));
    EXPECT_TRUE(f.findChild<QComboBox*>(QStringLiteral("BLT_CONTA"))->isVisible());
    especie->setCurrentText(QStringLiteral("Cheque"));
    EXPECT_FALSE(f.findChild<QComboBox*>(QStringLiteral("BLT_CONTA"))->isVisible());
    EXPECT_TRUE(f.findChild<QLineEdit*>(QStringLiteral("CH_NUMERO"))->isVisible());
    especie->setCurrentText(QStringLiteral("Boleto"));

    achar<QLineEdit>(f, "NOMECONTA")->setText(QStringLiteral("MANUAL"));
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(caixas.texts().value(0), QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!"));
    // Hands over the chosen account plan directly, without going through a search window. The id
    // and the name travel together and end up in IDPLANOCONTA and GRUPO.
    f.recebe_planoconta(12, QStringLiteral("1.01 - Vendas"));
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(caixas.texts().value(1), QStringLiteral("Campo \"Vencimento\" de preenchimento obrigatório!"));
    achar<ui::DateEdit>(f, "DATAVENCTO")->setDate(QDate(2027, 3, 1));
    achar<ui::MoneyEdit>(f, "VALOR")->setValue(250.0);
    // Index -1 means no selection in a QComboBox. Clearing it explicitly makes the save reach the
    // missing account message whatever the list had selected before.
    achar<QComboBox>(f, "BLT_CONTA")->setCurrentIndex(-1);
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(caixas.texts().value(2), QStringLiteral("Campo \"Conta - Adicionais Boleto Bancário\" de preenchimento obrigatório!"));
    // Index 0 is BANCO, the one seeded account, which is why BLT_CONTA is expected to be 4.
    achar<QComboBox>(f, "BLT_CONTA")->setCurrentIndex(0);
    ASSERT_TRUE(f.gravar()) << caixas.texts().join(u'\n').toStdString();
    const int id = f.registro().id().toInt();
    EXPECT_EQ(valor(QStringLiteral("select grupo || '|' || idplanoconta || '|' || blt_conta || '|' || idcrediario || '|' || empresa from contasrec"
                                   " where idcontarec = %1").arg(id)).toString(),
              QStringLiteral("1.01 - Vendas|12|4|0|1"));
    // The account has no boleto yet, so numbering starts at 1. Its rate is 1, so the daily
    // interest is 250 x 1% = 2.5.
    EXPECT_EQ(valor(QStringLiteral("select nossonumero || '|' || idconta || '|' || moradiaria from contasrec_boletos where idcontarec = %1").arg(id))
                  .toString(),
              QStringLiteral("1|4|2.500000000000000"));
}

TEST_F(TelasCadContaTest, ExistingRowLinkedTabAttachmentsAndLockedFields)
{
    UiScript caixas;
    QStringList abertos;
    // Replaces the opening of files with a recorder that reports success, so no viewer starts. The
    // lambda refers to a local list, so the handler must be cleared before the test ends.
    ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    CadContaForm f(cadconta::Lado::Receber, 1);
    // Locks the value and both dates while leaving the rest of the row editable, as the name field
    // shows.
    f.travaValores();
    f.resize(1366, 768);
    f.show();
    for (const char* c : {"VALOR", "DATACAD", "DATAVENCTO"})
        EXPECT_FALSE(achar(f, c)->isEnabled()) << c;
    EXPECT_TRUE(achar(f, "NOMECONTA")->isEnabled());
    auto* abas = achar<QTabWidget>(f, "abas");
    abas->setCurrentIndex(1);
    // Both seeded rows share document 452/01. The open total is row 1's value of 100, and the paid
    // total is the 90 received for row 2, not its face value of 100.
    EXPECT_EQ(achar<QTableWidget>(f, "grade_vinculadas")->rowCount(), 2);
    EXPECT_EQ(achar<QLabel>(f, "lb_total_aberto")->text(), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(achar<QLabel>(f, "lb_total_pago")->text(), QStringLiteral("R$ 90,00"));

    // an attachment whose chosen name tries to leave the folder: the copy is named from the ids
    const QString origem = pasta() + QStringLiteral("/a.e\\..\\..\\fora");
    {
        QFile o(origem);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write("conteúdo");
    }
    abas->setCurrentIndex(2);
    f.gravaAnexo(QStringLiteral("Contrato"), origem);
    const int codigo = valor(QStringLiteral("select max(codigo) from anexos")).toInt();
    // The copy has no extension because the text after the last dot of the chosen name holds a
    // backslash. Counting the files shows that exactly one copy was made in the folder.
    EXPECT_TRUE(QFile::exists(anexos + QStringLiteral("/1rec%1").arg(codigo)));
    EXPECT_EQ(QDir(anexos).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select anexos from contasrec where idcontarec = 1")).toString(), QStringLiteral("Sim"));
    // a real picture
    const QString foto = pasta() + QStringLiteral("/foto.jpeg");
    QFile(origem).copy(foto);
    f.gravaAnexo(QStringLiteral("Foto"), foto);
    auto* grade = achar<QTableWidget>(f, "grade_anexos");
    ASSERT_EQ(grade->rowCount(), 2);
    grade->setCurrentCell(1, 0); // by description: "Contrato", "Foto"
    f.visualizaAnexo();
    // Row 1 of the grid is "Foto", which was registered second and so has the next code. The
    // recorded path is the copy in the attachment folder, not the file the user chose.
    EXPECT_EQ(abertos, QStringList{anexos + QStringLiteral("/1rec%1.jpeg").arg(codigo + 1)});

    // saving keeps "Sim" although the editor opened with "Não"
    ASSERT_TRUE(f.gravar()) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select anexos from contasrec where idcontarec = 1")).toString(), QStringLiteral("Sim"));
    ui::setAbrirHandler({});
}

// A note longer than the editor's former 2,000 characters, as an import keeps it: opened and saved
// untouched it stays whole, and text typed into it is saved with all of it.
TEST_F(TelasCadContaTest, ALongNoteIsKeptWholeThroughOpenAndSave)
{
    // Numbered pieces make a lost, repeated or moved part of the text show up in the comparison.
    // The loop overshoots and truncate then cuts to exactly 3000 characters, accented letters
    // counting as one each.
    QString nota;
    for (int i = 0; nota.size() < 3000; ++i)
        nota += QStringLiteral("linha %1 da observação; ").arg(i);
    nota.truncate(3000);
    db::execute(DM->Database, QStringLiteral("update contasrec set descricao = :d where idcontarec = 1"), {{QStringLiteral("d"), nota}});
    DM->Transaction().commitRetaining();
    UiScript caixas;
    {
        CadContaForm f(cadconta::Lado::Receber, 1);
        f.show();
        EXPECT_EQ(achar<QPlainTextEdit>(f, "DESCRICAO")->toPlainText(), nota);
        ASSERT_TRUE(f.gravar()) << caixas.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select descricao from contasrec where idcontarec = 1")).toString(), nota);
    {
        // The first form is gone by now, so this one loads the saved note from the database and
        // does not reuse text still held by a control.
        CadContaForm f(cadconta::Lado::Receber, 1);
        f.show();
        auto* memo = achar<QPlainTextEdit>(f, "DESCRICAO");
        memo->setFocus();
        // The cursor is moved to the end because the typed text is expected after the last
        // character. Key events are sent one by one, so a length limit that applies to typing
        // would show here, which setting the text from code might bypass.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(" fim"));
        ASSERT_TRUE(f.gravar()) << caixas.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select descricao from contasrec where idcontarec = 1")).toString(), nota + QStringLiteral(" fim"));
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
}
