/*
 * Drives the boleto tab, its return and settlement dialogs and the boleto editor the way a user
 * would, then checks the messages shown, the remittance file and the rows stored. The fixture
 * commits one boleto account and four boletos, which the tests reach by grid row or by receivable
 * id. UiScript gathers the messages, Dialogos runs a callback on a dialog opened inside a call,
 * and handlers answer the file chooser and the text prompt. Callbacks and handlers must be in
 * place before the call that needs them.
 */
#include "core/DM.h"
#include "finance/boletos/BaixaBoletoForm.h"
#include "finance/boletos/BoletoRetornoForm.h"
#include "finance/boletos/CadBoletoForm.h"
#include "finance/boletos/FrameBoletos.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/db/Error.h"
#include "tests/support/Contagem.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// The boleto tab over a Bradesco account (CNAB 400) with four new boletos of 101.00 to 104.00.
class TelasBoletosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a fixture that was not set up.
        if (HasFatalFailure())
            return;
        // the account keeps its folder in 150 characters: a short folder, whatever the checkout's depth
        pastaRemessa = pastaCurta.path();
        QDir().mkpath(pastaRemessa);
        db::Database& d = DM->Database;
        // The assignor code, agency, number and digit are repeated in the records that retorno()
        // writes, so keep the two in step. The 2.5 of tarifabancaria is the fee the return dialog
        // is expected to charge for each paid boleto.
        db::execute(d, QStringLiteral("insert into contas (idconta, nome, tipo, empresa, numerobanco, banco, agencia, numero, numerodig,"
                                      " codcedente, carteira, nomefavorecido, cpfcnpj, cnab, dirremessa, tarifabancaria)"
                                      " values (4, 'BRADESCO', 'C. Corrente com Boleto', 1, '237', 'Bradesco', '1234', '1234567', '1',"
                                      " '4567890', '09', 'FIRMA', '12345678000195', '400', :d, 2.5)"),
                    {{QStringLiteral("d"), pastaRemessa}});
        // A second account, so that a manual liquidation can be sent somewhere other than the
        // account of the boletos.
        db::execute(d, QStringLiteral("insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)"));
        db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta)"
                                      " values (6, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)"));
        // The id and the value share one parameter, so receivable 103 is worth 103.00. Due dates
        // run backwards as 10 - i: 101 falls due on 9 April and 104 on 6 April, so a grid in
        // due-date order has 104 in row 0 and 101 in row 3.
        for (int i = 1; i <= 4; ++i) {
            // idcliente takes the same text as the client name, which is also what clientes.cod
            // receives below; it is not the generated clientes.idcliente.
            db::execute(d, QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, situacao, datacad, datavencto, valor,"
                                          " idcliente, cliente, especie, empresa, blt_conta, idcrediario) values (:id, 'Venda', :nd,"
                                          " 'a Receber', '2026-03-02', :v, :id, :c, :c, 'Boleto', 1, 4, 0)"),
                        {{QStringLiteral("id"), 100 + i}, {QStringLiteral("nd"), QStringLiteral("452-%1").arg(i)},
                         {QStringLiteral("v"), QDate(2026, 4, 10 - i)}, {QStringLiteral("c"), i == 4 ? "OUTRO" : "JOSE"}});
            // The boleto shares its receivable's id, but its own number is just i, from 1 to 4.
            // The fee of 1 is what makes the row total of receivable 104 come to 105.00.
            db::execute(d, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, valortaxa)"
                                          " values (:id, :id, 4, :n, 'Novo', 1)"),
                        {{QStringLiteral("id"), 100 + i}, {QStringLiteral("n"), i}});
        }
        // the bank registers a payer by its document and postcode
        for (const char* c : {"JOSE", "OUTRO"})
            db::execute(d, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, cep) values"
                                          " (gen_id(gen_clientes_id, 1), 1, :c, :c, '123.456.789-09', '90010-150')"),
                        {{QStringLiteral("c"), c}});
        // Another connection, such as the second terminal of the editor test, sees these rows only
        // once they are committed; commitRetaining leaves the transaction usable for the test
        // itself.
        DM->Transaction().commitRetaining();
    }

    // Opens the tab and waits until its window is exposed, so the test acts on a shown grid.
    // Inside the tests this name hides the global abre, which has to be called as ::abre.
    std::unique_ptr<TFrameBoletos> abre()
    {
        auto f = std::make_unique<TFrameBoletos>();
        f->resize(1366, 700);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    // Rows are positions in the grid as it is now: once boletos leave the filter the same index
    // means another boleto, so work the rows out again after a remittance or a cancellation.
    static void marca(TFrameBoletos& f, std::initializer_list<int> linhas)
    {
        for (int l : linhas)
            f.grade()->modelo()->setMarcada(l, true);
    }
    QVariant um(const QString& sql) { return db::scalar(DM->Database, sql); }

    // Bradesco's return naming our numbers 1 and 2 as paid.
    QString retorno()
    {
        auto linha = [] { return QByteArray(400, ' '); };
        // Writes v over the blanks at a position counted from 1, as bank layouts number them:
        // position 77 with 11 characters replaces bytes 76 to 86. Since it replaces as many bytes
        // as it puts in, the record stays 400 long; a value running past the end would lengthen
        // it.
        auto poe = [](QByteArray& l, int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
        QByteArray h = linha();
        poe(h, 1, "02RETORNO01COBRANCA");
        poe(h, 27, QByteArray("4567890").rightJustified(20, '0'));
        poe(h, 77, "237BRADESCO");
        QByteArray r = h + "\r\n";
        for (int n : {1, 2}) {
            // One record for each paid boleto, differing only in the number at position 71: for 2
            // it is eleven digits, 00000000002, followed by a 0. The value at position 254 is the
            // same in both, so a total of 203,00 can only come from the stored values 101 and 102.
            QByteArray d = linha();
            poe(d, 1, "1");
            poe(d, 21, "00090123412345671");
            poe(d, 71, QByteArray::number(n).rightJustified(11, '0') + "0");
            poe(d, 109, "06090326");
            poe(d, 176, "0000000000150");
            poe(d, 254, "0000000010200");
            r += d + "\r\n";
        }
        const QString arquivo = pasta() + QStringLiteral("/retorno.ret");
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The closing record is padded to 400 bytes like the others. The file is flushed and
        // closed when f goes out of scope, before the caller uses the path.
        f.write(r + QByteArray(1, '9') + QByteArray(399, ' ') + "\r\n");
        return arquivo;
    }

    // Each test gets its own fixture object, so this folder starts empty and is removed with the
    // fixture.
    QTemporaryDir pastaCurta;
    QString pastaRemessa;
};

// Checks order and totals, then the refusal of a remittance with nothing marked, then a remittance
// of part of the list. The footer's 410,00 is 101 + 102 + 103 + 104, without the four fees.
TEST_F(TelasBoletosTest, ListsTheAccountsNewBoletosAndSendsTheMarkedOnesInAFile)
{
    UiScript ui;
    auto f = abre();
    EXPECT_EQ(f->findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox1"))->currentText(), "BRADESCO");
    ASSERT_EQ(f->linhas(), 4);
    // by due date, the value with the fee, the footer without it
    EXPECT_EQ(f->linha(0).value(QStringLiteral("IDCONTAREC")), 104);
    EXPECT_EQ(f->linha(0).value(QStringLiteral("TOTAL")), 105.0);
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("lb_total"))->text(), "Total: R$ 410,00");

    f->remessa(boleto::Movimento::Registro);
    EXPECT_EQ(ui.texts(), QStringList{"Marque o(s) boleto(s) desejados para poder gerar a remessa."});
    ui.clear();
    // Rows 1 and 2 are receivables 103 and 102.
    marca(*f, {1, 2});
    f->remessa(boleto::Movimento::Registro);
    // An ASSERT, because the next lines index the first message and would read past an empty list.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, "Sucesso") << ui.messages()[0].text.toStdString();
    EXPECT_TRUE(ui.messages()[0].text.startsWith("Arquivo de remessa gerado com sucesso.\r"));
    EXPECT_TRUE(QFile::exists(pastaRemessa + "/cb" + QDate::currentDate().toString("ddMM") + "01.rem"));
    EXPECT_EQ(f->linhas(), 2); // the sent ones left the "Novo" filter
    f->findChild<QRadioButton*>(QStringLiteral("rb_situacao1"))->click();
    EXPECT_EQ(f->linhas(), 2);
    EXPECT_EQ(um("select count(*) from contasrec_boletos where situacao2 = 'Remessa'"), 2);
}

// All four boletos are sent first, then a return that names two of them is read. The callback
// confirms the dialog while lerRetorno is still running, so the stored rows can be checked as soon
// as it returns.
TEST_F(TelasBoletosTest, ReturnDialogListsMatchesAndSettlesOnConfirmation)
{
    UiScript ui;
    auto f = abre();
    marca(*f, {0, 1, 2, 3});
    f->remessa(boleto::Movimento::Registro);
    ui.clear();
    const QString arquivo = retorno();
    auto escolha = ui::setEscolherHandler([&](const QString&) { return arquivo; });
    Dialogos d;
    d.quando<TBoletoRetornoForm>([](TBoletoRetornoForm& r) {
        EXPECT_EQ(r.grade(0)->rowCount(), 2);
        EXPECT_EQ(r.grade(1)->rowCount(), 2);
        EXPECT_EQ(r.findChild<QLineEdit*>(QStringLiteral("ed_total"))->text(), "R$ 203,00");
        EXPECT_EQ(r.findChild<QLineEdit*>(QStringLiteral("ed_taxas"))->text(), "5,00"); // the account's 2.50 twice
        r.confirmar();
    });
    f->lerRetorno();
    // Puts back the earlier handler: the one set above refers to a local variable and must not
    // outlive this test.
    ui::setEscolherHandler(escolha);
    EXPECT_EQ(ui.texts(), (QStringList{"Confirma faturamento?\r\rTotal dos Boletos: R$ 203,00\rTotal dos Taxas: R$ 5,00",
                                       "Faturamento ocorrido com sucesso!"}));
    EXPECT_EQ(um("select count(*) from contasrec where situacao = 'Recebida'"), 2);
    // Both fees are booked as a single payable of 5.00.
    EXPECT_EQ(um("select valor from contaspag"), 5.0);
}

// A fee is money the bank takes: a negative one would be booked as income (a payable below zero
// and a cash entry in). Refused by the box's name, asked nothing, written nothing; the rules
// refuse it as well.
TEST_F(TelasBoletosTest, ReturnRefusesANegativeFeeAndWritesNothing)
{
    UiScript ui;
    auto f = abre();
    marca(*f, {0, 1, 2, 3});
    f->remessa(boleto::Movimento::Registro);
    ui.clear();
    const QString arquivo = retorno();
    const auto antes = contagem_tabelas(DM->Database);
    const QString texto = QStringLiteral("Valor inválido em \"Total de Taxas\": não pode ser menor que zero.");
    auto escolha = ui::setEscolherHandler([&](const QString&) { return arquivo; });
    Dialogos d;
    d.quando<TBoletoRetornoForm>([&](TBoletoRetornoForm& r) {
        auto* taxas = r.findChild<QLineEdit*>(QStringLiteral("ed_taxas"));
        // One plain negative and the smallest one, a single cent below zero, so that a check which
        // rounds or tolerates small amounts would be caught.
        for (const char* t : {"-5,00", "-0,01"}) {
            taxas->setText(QString::fromLatin1(t));
            r.confirmar();
            EXPECT_EQ(ui.texts(), QStringList{texto}) << t;
            EXPECT_TRUE(r.isVisible()) << t;
            // Cleared on each pass, so the next value is judged only by its own message.
            ui.clear();
        }
        // The refused confirmation leaves the dialog open, so the callback has to close it itself
        // for lerRetorno to finish.
        r.reject();
    });
    f->lerRetorno();
    ui::setEscolherHandler(escolha);
    EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(DM->Database)), QStringList());
    EXPECT_EQ(um("select count(*) from contasrec where situacao = 'Recebida'"), 0);

    // Second half: the same file is read and matched without the dialog, and the settlement
    // function is called directly with -500 cents, that is -5.00. It must throw the very text the
    // screen shows.
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    const boletos::ContaBoleto conta = boletos::le_conta(DM->Database, 4);
    const auto achados = boletos::localiza_boletos(DM->Database, conta, boletos::le_retorno(conta, lido.readAll()).liquidacoes).boletos;
    ASSERT_EQ(achados.size(), 2u);
    try {
        boletos::liquida_retorno(DM->Database, conta, achados, QDate(2026, 3, 10), money::Centavos(-500),
                                 {1, QStringLiteral("ADMIN")});
        ADD_FAILURE() << "a negative fee was booked";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), texto);
    }
    EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(DM->Database)), QStringList());
}

TEST_F(TelasBoletosTest, ReturnOfAnAccountWithoutAssignorCodeIsRefusedBeforeChoosingAFile)
{
    UiScript ui;
    auto f = abre();
    // The code is cleared after the tab is already open, so the refusal has to come from the
    // account as stored when lerRetorno is called.
    db::execute(DM->Database, QStringLiteral("update contas set codcedente = null where idconta = 4"));
    DM->Transaction().commitRetaining();
    bool escolheu = false;
    auto escolha = ui::setEscolherHandler([&](const QString&) {
        // Records that the chooser was reached; the empty name alone would look the same as a user
        // who cancelled.
        escolheu = true;
        return QString();
    });
    f->lerRetorno();
    ui::setEscolherHandler(escolha);
    EXPECT_FALSE(escolheu);
    EXPECT_EQ(ui.texts(), QStringList{"A conta não tem Cód. Cedente preenchido: o retorno só é lido contra os dados do cedente."});
}

TEST_F(TelasBoletosTest, CancelAsksTheReasonAndManualLiquidationGoesToTheChosenAccount)
{
    UiScript ui;
    auto f = abre();
    // Row 0 is receivable 104. Once it is cancelled the grid holds 103, 102 and 101, so the rows 0
    // and 1 marked further down are 103 and 102.
    marca(*f, {0});
    auto entrada = ui::setEntradaHandler([](const QString& titulo, const QString& rotulo, QString& texto) {
        EXPECT_EQ(titulo, "Cancelamento");
        EXPECT_EQ(rotulo, "Digite o motivo do cancelamento:");
        texto = QStringLiteral("desistiu");
        return true;
    });
    f->statusCancelado();
    ui::setEntradaHandler(entrada);
    EXPECT_EQ(ui.messages().at(0).text, "Confirma o cancelamento dos boletos selecionados?\rCom isso as contas a receber pertencentes "
                                        "aos boletos serão também canceladas.\r\rCód: 104");
    EXPECT_EQ(um("select situacao from contasrec where idcontarec = 104"), "Cancelada");
    EXPECT_EQ(f->linhas(), 3);

    ui.clear();
    f->liquidar();
    EXPECT_EQ(ui.texts(), QStringList{"Marque o(s) boleto(s) desejados para poder liquidar."});
    ui.clear();
    marca(*f, {0, 1});
    Dialogos d;
    d.quando<TBaixaBoletoForm>([](TBaixaBoletoForm& b) {
        // The dialog proposes the boletos' own account; changing it to CAIXA shows that the
        // entries follow the choice, with both landing in account 2.
        EXPECT_EQ(b.conta()->currentText(), "BRADESCO");
        b.conta()->setCurrentIndex(b.conta()->findText("CAIXA"));
        b.confirmar();
    });
    f->liquidar();
    EXPECT_EQ(ui.texts().last(), "Boletos liquidados com sucesso.");
    EXPECT_EQ(um("select count(*) from icontas where idconta = 2 and idcontarec in (103, 102)"), 2);
}

// The percentage and the money are two views of one interest on the value of 101.00: typing either
// recalculates the other, with two decimals for money and four for the percentage.
TEST_F(TelasBoletosTest, EditorKeepsInterestPercentAndMoneyInStepAndSavesTheTypedNumber)
{
    UiScript ui;
    TCadBoletoForm e(101);
    e.show();
    auto* p = e.findChild<QLineEdit*>(QStringLiteral("MORADIARIAP"));
    auto* m = e.findChild<QLineEdit*>(QStringLiteral("MORADIARIA"));
    p->clear();
    // Keys are sent instead of calling setText, which does not emit textEdited, so the box
    // receives the figure as a user would type it.
    QTest::keyClicks(p, "1");
    EXPECT_EQ(m->text(), "1,01"); // 1 % of 101.00
    m->clear();
    // 2.02 over 101.00 is 2 %.
    QTest::keyClicks(m, "2,02");
    EXPECT_EQ(p->text(), "2,0000");
    auto* n = e.findChild<QLineEdit*>(QStringLiteral("NOSSONUMERO"));
    n->setText("3"); // another boleto's number: kept as typed
    e.gravar();
    EXPECT_EQ(um("select nossonumero from contasrec_boletos where idcontarec = 101"), 3);
    EXPECT_EQ(um("select moradiaria from contasrec_boletos where idcontarec = 101"), 2.02);
    n->setText("12x");
    e.gravar();
    // The list holds everything said since the test began, so a single entry also shows that the
    // earlier save with a number already used by boleto 103 raised no message.
    EXPECT_EQ(ui.texts(), QStringList{"Nosso número inválido."});
    n->setText("3");

    // a figure typed wrong in any of the four boxes: said with the focus there, nothing written
    ASSERT_TRUE(::abre(e));
    for (const char* nome : {"MORADIARIAP", "MORADIARIA", "MULTA", "VALORTAXA"}) {
        SCOPED_TRACE(nome);
        ui.clear();
        auto* caixa = e.findChild<QLineEdit*>(QString::fromLatin1(nome));
        // Kept to restore the box at the end of the pass, so that only one box is wrong at a time.
        const QString antes = caixa->text();
        digita(e, nome, QStringLiteral("1..5"));
        QTest::keyClick(caixa, Qt::Key_Tab);
        e.gravar();
        // Leaving the box with Tab and then saving give one message between them, not two.
        EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        EXPECT_EQ(um("select moradiaria from contasrec_boletos where idcontarec = 101"), 2.02);
        caixa->setText(antes);
    }
}

// The editor writes only the boxes the user changed: what another terminal wrote after it opened
// (the interest of a raised value, the number for the return) stays beside the typed instructions;
// an interest typed over the other terminal's is refused, nothing written; a boleto deleted
// meanwhile is not "saved".
TEST_F(TelasBoletosTest, EditorWritesOnlyWhatWasTypedOverWhatIsStored)
{
    UiScript ui;
    auto outro = segundoTerminal();
    // Commits at once on the other connection. Each block calls it after the editor has opened, so
    // the form still holds the values from before the change.
    const auto outro_grava = [&](const char* sql) {
        db::execute(*outro, QString::fromUtf8(sql));
        outro->transaction().commit();
    };
    {
        TCadBoletoForm e(101);
        e.show();
        outro_grava("update contasrec_boletos set moradiaria = 10, nossonumcompleto = '0900001' where idcontarec = 101");
        e.findChild<QPlainTextEdit*>(QStringLiteral("INSTRUCAO"))->setPlainText(QStringLiteral("NAO RECEBER APOS O VENCIMENTO"));
        e.gravar();
        EXPECT_EQ(ui.texts(), QStringList());
        EXPECT_EQ(e.result(), QDialog::Accepted);
        // The three columns are joined to be compared in one go: 10 and 0900001 come from the
        // other terminal, the instructions from this form.
        EXPECT_EQ(um("select cast(moradiaria as integer) || ' ' || nossonumcompleto || ' ' || instrucao from contasrec_boletos where idcontarec = 101")
                      .toString(),
                  QStringLiteral("10 0900001 NAO RECEBER APOS O VENCIMENTO"));
    }
    {
        TCadBoletoForm e(102);
        e.show();
        outro_grava("update contasrec_boletos set moradiaria = 7, moradiariap = 7 where idcontarec = 102");
        auto* p = e.findChild<QLineEdit*>(QStringLiteral("MORADIARIAP"));
        p->clear();
        // Typing the percentage also recalculates the money box, so both fields count as changed
        // and both are named in the conflict.
        QTest::keyClicks(p, "2");
        e.gravar();
        // each box by its caption; the percentage has none of its own
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (Valor Mora "
                                                         "Diária, Mora Diária (%)).\nO que você digitou continua na tela: confira e grave "
                                                         "novamente para substituir a alteração do outro terminal, ou cancele para ficar "
                                                         "com ela.")});
        EXPECT_NE(e.result(), QDialog::Accepted);
        // In SQL a null operand makes the whole concatenation null; coalesce keeps the result
        // readable if the percentage was never stored.
        EXPECT_EQ(um("select cast(moradiaria as integer) || ' ' || cast(coalesce(moradiariap, 0) as integer) from contasrec_boletos where idcontarec = 102").toString(),
                  QStringLiteral("7 7"));
        ui.clear();
    }
    {
        TCadBoletoForm e(103);
        e.show();
        // With the row gone the save has nothing to update, and the form must neither report
        // success nor insert the boleto again.
        outro_grava("delete from contasrec_boletos where idcontarec = 103");
        e.findChild<QPlainTextEdit*>(QStringLiteral("INSTRUCAO"))->setPlainText(QStringLiteral("PROTESTAR"));
        e.gravar();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Este boleto foi excluído em outro terminal. Nada foi gravado.")});
        EXPECT_NE(e.result(), QDialog::Accepted);
        EXPECT_EQ(um("select count(*) from contasrec_boletos where idcontarec = 103").toInt(), 0);
    }
}
