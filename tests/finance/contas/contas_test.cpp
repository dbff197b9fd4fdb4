/*
 * Drives the accounts form through its widgets and checks the result in the database and in the
 * messages shown. Each test first commits its rows, then opens the form, finds controls by object
 * name and clicks the buttons. UiScript holds the answers for the questions the form will ask and
 * collects the texts, so an answer has to be set before the click that needs it. The cases cover
 * saving a new account, refusing negative charges and refusing to delete an account that is still
 * used.
 */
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

// Adds nothing to DmTest; it gives these tests a suite name of their own.
class CadContasTest : public DmTest
{
};

TEST_F(CadContasTest, AnAccountIsSavedWithItsBoletoSettingsFoldersAndTheCompanyOthersAreNotListed)
{
    // Account 4 belongs to company 2 and must stay out of the grid. The grupofin row of type BC is
    // what puts "Itaú" among the choices of the BANCO combo, picked by its text further down.
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (4, 'BANCO FILIAL', 2)",
                          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (90, 'Itaú', 'BC', 1)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    UiScript ui;
    int pedidos = 0;
    // Stands in for the folder dialog and counts how often it is asked for. The previous handler
    // is kept and put back at the end, because this one refers to the local pedidos.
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

    // Saving with an empty name leaves the form in editing, which shows in "Gravar" staying
    // enabled; after a successful save it is disabled.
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
    // Sent as key presses, the way a user types; the lower-case "sp" must reach the table as "SP".
    QTest::keyClicks(achar<QLineEdit>(f, "END_UF"), QStringLiteral("sp"));
    // The button asks for a folder once and the answer ends up in dirremessa, while DIRRETORNO is
    // typed by hand: both ways of filling a folder are read back below.
    clica(f, "bt_dirremessa");
    EXPECT_EQ(pedidos, 1);
    achar<QLineEdit>(f, "DIRRETORNO")->setText(QStringLiteral("C:/retorno"));
    abas->setCurrentIndex(1);
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/cadcontas.png")));
    clica(f, "bt_gravar");
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    EXPECT_EQ(grade->rowCount(), 1);

    // A second connection sees what was committed, so reading from it proves that "Gravar" also
    // commits.
    auto outro = segundoTerminal();
    // protesto was not touched on the form and must come back as "N", and the empresa of 1 was not
    // typed either. The interest typed with a comma, 0,33, is stored as the number 0.33.
    db::Query q(*outro, QStringLiteral("select nome, tipo, banco, juros, incluirtarifa, end_uf, protesto, dirremessa, dirretorno, empresa"
                                       " from contas where empresa = 1"));
    q.open();
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{QStringLiteral("BANCO ITAÚ"), "C. Corrente com Boleto", QStringLiteral("Itaú"), 0.33, 1, "SP",
                                                   "N", "/srv/remessa", "C:/retorno", 1}}));
    // With "No" the account stays in the grid. The script was not cleared since the start, so the
    // single text also shows that the save without a name gave no message.
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?")});
    EXPECT_EQ(grade->rowCount(), 1);
    ui::setPastaHandler(antes);
}

// A boleto is composed with the account's fee, interest and fine: a negative one is refused at
// "Gravar" by its caption, the typed value kept and nothing written.
TEST_F(CadContasTest, ANegativeFeeInterestOrFineIsRefusedByItsCaption)
{
    // All three charges start valid and not null: guardado joins them with ||, and one null would
    // turn the whole text into null.
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, empresa, tarifabancaria, juros, multa) values (4, 'BANCO', 1, 2.5, 0.033, 2)"));
    DM->Transaction().commitRetaining();
    struct Caso
    {
        const char* campo;
        const char* valor;
        const char* legenda;
    };
    const Caso casos[] = {{"TARIFABANCARIA", "-2,50", "Valor Tarifa Bancária"}, {"JUROS", "-0,033", "Juros (Mora Diária)"}, {"MULTA", "-2", "Multa"}};
    UiScript ui;
    TCadContasForm f;
    ASSERT_TRUE(abre(f));
    auto* grade = achar<QTableWidget>(f, "grid_contas");
    ASSERT_EQ(grade->rowCount(), 1);
    // Reads the three columns as one text, so a single comparison shows whether a refused save
    // changed any of them.
    const auto guardado = [] {
        return db::scalar(DM->Database, QStringLiteral("select tarifabancaria || '|' || juros || '|' || multa from contas where idconta = 4")).toString();
    };
    const QString antes = guardado();
    for (const Caso& c : casos) {
        // Drops the message of the case before, as the check below expects exactly one.
        ui.clear();
        grade->setCurrentCell(0, 0);
        clica(f, "bt_alterar");
        auto* campo = achar<QLineEdit>(f, c.campo);
        campo->setText(QString::fromLatin1(c.valor));
        clica(f, "bt_gravar");
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido em \"%1\": não pode ser menor que zero.").arg(QString::fromUtf8(c.legenda))});
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.valor));
        EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "still editing";
        EXPECT_EQ(guardado(), antes) << c.campo;
        // Leaves editing and drops the refused value; otherwise the next case would start with two
        // negative fields.
        clica(f, "bt_cancelar");
    }
}

// An account a payment kind books to, that has movements or issued open boletos is not deleted:
// the message names what uses it. One nothing uses is deleted.
TEST_F(CadContasTest, AnAccountInUseIsNotDeletedAndTheMessageNamesItsUses)
{
    // Each account stands for one kind of use. 2 has two payment kinds and a movement, 6 just a
    // movement, 7 is the default in the settings. 4 has an open boleto on 101, while 102 is
    // already received and must not be named. The boleto of 103 has no account of its own, so 5 is
    // reached through blt_conta of the receivable; the BC group that also points to 5 is not
    // reported.
    for (const char* s : {
             "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
             "insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)",
             "insert into contas (idconta, nome, empresa) values (5, 'SEM USO', 1)",
             "insert into contas (idconta, nome, empresa) values (6, 'SÓ MOVIMENTO', 1)",
             "insert into contas (idconta, nome, empresa) values (7, 'PADRÃO', 1)",
             "update config set contapadraofat = 7 where empresa = 1",
             "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (1, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 2)",
             "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (2, 'ES', 1, 'Pix', 'Outros (a Vista)', 2)",
             "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (3, 'BC', 1, 'Banco do Brasil', null, 5)",
             "insert into icontas (idiconta, idconta, valor) values (1, 2, 10)",
             "insert into icontas (idiconta, idconta, valor) values (2, 6, 10)",
             "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, blt_conta) values (101, 'a Receber', 10, 1, 0, 4)",
             "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, blt_conta) values (102, 'Recebida', 10, 1, 0, 4)",
             "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, blt_conta) values (103, 'a Receber', 10, 1, 0, 5)",
             "insert into contasrec_boletos (idboleto, idcontarec, idconta, situacao2) values (1, 101, 4, 'Novo')",
             "insert into contasrec_boletos (idboleto, idcontarec, idconta, situacao2) values (2, 102, 4, 'Liquidado')",
             "insert into contasrec_boletos (idboleto, idcontarec, idconta, situacao2) values (3, 103, null, 'Remessa')",
         })
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    const std::pair<int, QString> casos[] = {
        {2, QStringLiteral("A conta não pode ser excluída, pois é usada por:\n- formas de pagamento: \"Dinheiro\", \"Pix\"\n- 1 lançamento(s) no caixa")},
        {4, QStringLiteral("A conta não pode ser excluída, pois é usada por:\n- boletos em aberto (Cód: 101)")},
        {5, QStringLiteral("A conta não pode ser excluída, pois é usada por:\n- boletos em aberto (Cód: 103)")},
        {6, QStringLiteral("A conta não pode ser excluída, pois é usada por:\n- 1 lançamento(s) no caixa")},
        {7, QStringLiteral("A conta não pode ser excluída, pois é usada por:\n- conta padrão de faturamento nas configurações (empresa 1)")},
    };
    UiScript ui;
    TCadContasForm f;
    ASSERT_TRUE(abre(f));
    auto* grade = achar<QTableWidget>(f, "grid_contas");
    ASSERT_EQ(grade->rowCount(), 5);
    // Finds the row by the code in column 0, so the cases do not depend on the order of the grid;
    // -1 means not listed.
    const auto linha = [&](int id) {
        for (int i = 0; i < grade->rowCount(); ++i)
            if (grade->item(i, 0)->text().toInt() == id)
                return i;
        return -1;
    };
    for (const auto& [id, texto] : casos) {
        ui.clear();
        ui.answer(ui::Answer::Yes);
        grade->setCurrentCell(linha(id), 0);
        clica(f, "bt_excluir");
        // Order matters: the confirmation comes first, and the refusal follows the "Yes".
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Deseja excluir o registro selecionado?"), texto})) << id;
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from contas where idconta = :c"), {{"c", id}}).toInt(), 1) << id;
    }
    ui.clear();
    ui.answer(ui::Answer::Yes);
    // Cancelling the receivable is enough to free account 5, although the boleto row and the BC
    // group still exist. This time the confirmation is the sole message and the account goes.
    db::execute(DM->Database, QStringLiteral("update contasrec set situacao = 'Cancelada' where idcontarec = 103"));
    DM->Transaction().commitRetaining();
    grade->setCurrentCell(linha(5), 0);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?")});
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from contas where idconta = 5")).toInt(), 0);
}
