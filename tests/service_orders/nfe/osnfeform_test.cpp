/*
 * Works the emission dialog as a user would, finding widgets by object name, clicking and typing,
 * then checks both the messages shown and the rows written to DM->Database. UiScript answers the
 * message boxes and records their texts, so tests that emit create it before the dialog. The last
 * test passes one order through the invoicing dialog, the emission dialog and the invoicing dialog
 * again, and follows its status, stock and receivable. A renamed widget breaks these tests,
 * because the result of findChild is used without a null check.
 */
#include "service_orders/nfe/OSNFeForm.h"
#include "service_orders/faturamento/FaturarOSForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QString qsf(const char* s) { return QString::fromUtf8(s); }
// Gives a single value; tests that need several columns join them with || in the select.
QVariant valor_nfe_form(const char* s) { return db::scalar(DM->Database, qsf(s)); }

// Seeds one issuer in SP, one client in RJ and two open orders of that client. The differing
// states make the nature resolve to its outside CFOP.
class OSNFeFormTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The statements run in this sequence: issuer 7 is inserted first and the others are
        // deleted after it, which leaves it as the only one for the dialog to preselect.
        for (const char* s : {
                 "insert into nfemitente (idnfemitente, empresa, razao, uf, nfsealiq, nfsecalciss) values (7, 1, 'OFICINA CENTRAL', 'SP', 5, '2')",
                 "delete from nfemitente where idnfemitente <> 7",
                 "insert into clientes (idcliente, empresa, cod, razao, uf) values (next value for gen_clientes_id, 1, '000001', 'CLIENTE', 'RJ')",
                 "insert into cfop (idcfop, empresa, naturezaop, cfopdentro, cfopfora, addvenda) values (1, 1, 'Prestação de serviço', '5933', '6933', 'S')",
                 "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos, reparo, situacao)"
                 " values (1, 1, '000041', '000001', 'CLIENTE', 25, 200, 'Revisão', 'Aberta')",
                 "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos, reparo, situacao)"
                 " values (2, 1, '000042', '000001', 'CLIENTE', 0, 100, 'Troca', 'Aberta')",
             })
            db::execute(DM->Database, qsf(s));
        DM->Transaction().commitRetaining();
    }
    // Written by hand instead of being read from the database, so it must match the seeds: order
    // numbers, ids, client code and name, then services 200 + 100 = 300 and parts 25.
    static osnfe::Abertura origem() { return {{qsf("000041"), qsf("000042")}, {1, 2}, qsf("000001"), qsf("CLIENTE"), 300, 25}; }
};

} // namespace

TEST_F(OSNFeFormTest, FilledFromTheListNatureGivesTheCfopAndServiceMethodsLeaveTheItemChoice)
{
    TOSNFeForm f(origem());
    f.show();
    EXPECT_EQ(f.windowTitle(), qsf("Exportar p/ NFe"));
    auto* lista = f.findChild<QListWidget*>(qsf("sListBox1"));
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text(), qsf("000042"));
    EXPECT_EQ(f.findChild<QLineEdit*>(qsf("sEdit3"))->text(), qsf("000001"));
    EXPECT_EQ(f.findChild<QLineEdit*>(qsf("AdvEdit1"))->text(), qsf("R$ 300,00"));
    EXPECT_EQ(f.findChild<QLineEdit*>(qsf("AdvEdit2"))->text(), qsf("R$ 25,00"));
    // The sum of the two boxes above, 300 + 25.
    EXPECT_EQ(f.findChild<QLineEdit*>(qsf("AdvEdit3"))->text(), qsf("R$ 325,00"));
    EXPECT_EQ(f.findChild<QComboBox*>(qsf("cb_emitente"))->currentText(), qsf("7 - OFICINA CENTRAL"));
    // a client of another state: the outside CFOP; a text without a CFOP row keeps what was typed
    auto* natureza = f.findChild<QComboBox*>(qsf("cb_natureza"));
    auto* cfop = f.findChild<QLineEdit*>(qsf("ed_cfop"));
    natureza->setCurrentText(qsf("Prestação de serviço"));
    EXPECT_EQ(cfop->text(), qsf("6933"));
    // Overwrites the CFOP by hand so that the next change of nature can show it isn't cleared.
    cfop->setText(qsf("5102"));
    natureza->setCurrentText(qsf("Sem cadastro"));
    EXPECT_EQ(cfop->text(), qsf("5102"));

    auto* itens = f.findChild<QGroupBox*>(qsf("rg_itens"));
    // Button 3 is a service method, where the item choice has no effect and is disabled; going
    // back to an NF-e method must enable it again.
    f.findChild<QRadioButton*>(qsf("rg_metodo_3"))->click();
    EXPECT_FALSE(itens->isEnabled());
    f.findChild<QRadioButton*>(qsf("rg_metodo_2"))->click();
    EXPECT_TRUE(itens->isEnabled());
    auto* receber = f.findChild<QCheckBox*>(qsf("ck_receber"));
    auto* vencimento = f.findChild<ui::DateEdit*>(qsf("de_vencimento"));
    // The due date can be edited only while a receivable is asked for; ticking the box enables it
    // and offers today.
    EXPECT_FALSE(vencimento->isEnabled());
    receber->click();
    EXPECT_TRUE(vencimento->isEnabled());
    EXPECT_EQ(vencimento->date(), QDate::currentDate());
}

// "No" writes nothing; "Yes" emits and the dialog stays open for another emission with the next numbers.
TEST_F(OSNFeFormTest, EmitirAsksWithTheNextNumberAndStaysOpen)
{
    UiScript ui;
    TOSNFeForm f(origem());
    f.show();
    // Button 4 is the single NFS-e for all the chosen orders.
    f.findChild<QRadioButton*>(qsf("rg_metodo_4"))->click();
    f.findChild<QCheckBox*>(qsf("ck_receber"))->click();
    ui.answer(ui::Answer::No);
    f.findChild<QPushButton*>(qsf("bt_emitir"))->click();
    // One text only: after "No" there is no success message, and the count below confirms that
    // nothing was written.
    EXPECT_EQ(ui.texts(), QStringList{qsf("Confirma emissão da NFS-e (Serviços) ?\r\rNota Única\rRPS NFS-e: 000001\r")});
    EXPECT_EQ(valor_nfe_form("select count(*) from nfse").toInt(), 0);

    // No answer is scripted for the next click, and the question is then accepted. The two
    // messages are that question and the success notice. The number asked about before was not
    // used up by the "No".
    ui.clear();
    f.findChild<QPushButton*>(qsf("bt_emitir"))->click();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].title, qsf("Atenção"));
    EXPECT_EQ(ui.messages()[1].text, qsf("NFS-e gerada com sucesso"));
    EXPECT_EQ(ui.messages()[1].title, qsf("Sucesso"));
    EXPECT_TRUE(f.isVisible());
    // The services of both orders, 200 + 100 = 300, with 5% ISS, 15. The casts to integer keep
    // decimals out of the joined text.
    EXPECT_EQ(valor_nfe_form("select cast(vlserv as integer) || '|' || cast(vliss as integer) || '|' || nordem from nfse").toString(), qsf("300|15|MÚLTIPLAS"));
    EXPECT_EQ(valor_nfe_form("select ndoc || '|' || cast(valor as integer) from contasrec").toString(), qsf("RPS: 000001|300"));

    // method 2 for all: the single NF-e's box is shown always
    ui.clear();
    f.findChild<QRadioButton*>(qsf("rg_metodo_2"))->click();
    f.findChild<QPushButton*>(qsf("bt_emitir"))->click();
    // Field 4, counted from 0 between the \r marks, is the number line; an empty field follows the
    // question and counts too. The number is 000001 again because notes and RPS are numbered
    // apart.
    EXPECT_EQ(ui.texts().value(0).section(u'\r', 4, 4), qsf("Número NF-e: 000001"));
    // The single note is announced as "NFe", the notes per order, in the next test, as "NF-e".
    EXPECT_EQ(ui.texts().value(1), qsf("NFe gerada com sucesso"));
    f.findChild<QPushButton*>(qsf("bt_fechar"))->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor_nfe_form("select count(*) from notafiscal").toInt(), 1);
}

// An order concluded, set back to "Pronto" by the draft's "Após emissão alterar a situação" (which
// offers every status but the concluded one) and invoiced again: "Faturar" opens for editing,
// "Gravar" by keys asks the conclusion and Yes concludes it once more, but its parts, which left
// stock at the first conclusion, do not leave again; no receivable is written twice.
TEST_F(OSNFeFormTest, AnOrderSetBackByTheDraftAndConcludedAgainByKeysLeavesStockOnce)
{
    // Order 3 has a total of 20 and a balance of 0, so it counts as fully invoiced and saving asks
    // for the conclusion straight away. Its one line takes 2 of the 25 pieces of a product under
    // stock control.
    for (const char* s : {
             "update config set os_situacao_cad = 'Aberta', os_situacao_conc = 'Concluída' where empresa = 1",
             "insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')",
             "insert into ostipo (idostipo, empresa, situacao) values (2, 1, 'Pronto')",
             "insert into ostipo (idostipo, empresa, situacao) values (3, 1, 'Concluída')",
             "insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)",
             "insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (1, 'DINHEIRO', 'ES', 1, 'Dinheiro (a Vista)')",
             "insert into codpagto (idcondpagto, empresa, codigo, descricao, especie, qtdeparc, vencinicial, intdias)"
             " values (1, 1, 'AV', 'A VISTA', 'DINHEIRO', 1, 0, 0)",
             "insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, qtdedisp, situacao)"
             " values (next value for gen_produtos_id, 1, '000002', 'PECA', 'Sim', 25, 'Ativo')",
             "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos, vltotal, vlsaldo, situacao)"
             " values (3, 1, '000043', '000001', 'CLIENTE', 20, 0, 20, 0, 'Aberta')",
             "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal) values (1, 3, 1, '000002', 'PECA', 2, 10, 20)",
         })
        db::execute(DM->Database, qsf(s));
    DM->Transaction().commitRetaining();
    // Comes after the commit, so that the company is opened with the status settings just written.
    DM->abre_empresa(1);
    const auto estoque = [] { return valor_nfe_form("select qtdedisp from produtos where nprod = '000002'").toDouble(); };
    // Counts the product's stock movements. It backs up the quantity check, since an exit that was
    // later put back would leave the quantity unchanged.
    const auto saidas = [] { return valor_nfe_form("select count(*) from iprodmov where nprod = '000002'").toInt(); };
    // Presses the button with Space instead of a click. ASSERT_TRUE leaves just the lambda, so a
    // disabled button is reported as a failure and the test goes on without the key press.
    const auto clica = [](QPushButton* b) {
        ASSERT_TRUE(b->isEnabled());
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    };
    const QString conclusao = qsf("Valor total já faturado. Deseja concluir a ordem de serviço e dar baixa no estoque?");
    UiScript ui;
    {
        TFaturarOSForm f(3);
        f.show();
        f.findChild<QComboBox*>(qsf("sComboBox1"))->setCurrentText(qsf("DINHEIRO"));
        f.digitaCodigo(qsf("AV"));
        clica(f.findChild<QPushButton*>(qsf("bt_condpagto")));
        clica(f.findChild<QPushButton*>(qsf("sBitBtn4")));
        EXPECT_TRUE(f.gravado());
    }
    EXPECT_EQ(ui.texts(), QStringList{conclusao});
    // 25 - 2 = 23, taken by a single movement.
    EXPECT_EQ(estoque(), 23.0);
    EXPECT_EQ(saidas(), 1);

    ui.clear();
    {
        // The amounts follow the order used in origem(): services 0, then parts 20.
        TOSNFeForm f({{qsf("000043")}, {3}, qsf("000001"), qsf("CLIENTE"), 0, 20});
        f.show();
        f.findChild<QRadioButton*>(qsf("rg_metodo_0"))->click();
        f.findChild<QCheckBox*>(qsf("ck_situacao"))->click();
        auto* situacao = f.findChild<QComboBox*>(qsf("cb_situacao"));
        // The concluded status must be missing from the list, so the draft can set the order back
        // but not conclude it.
        EXPECT_EQ(situacao->findText(qsf("Concluída")), -1);
        situacao->setCurrentText(qsf("Pronto"));
        clica(f.findChild<QPushButton*>(qsf("bt_emitir")));
    }
    // Text 0 is the question and text 1 the notice; on failure the whole list of texts is printed.
    EXPECT_EQ(ui.texts().value(1), qsf("NF-e gerada com sucesso")) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(valor_nfe_form("select situacao from ordemservico where idordem = 3").toString(), qsf("Pronto"));

    ui.clear();
    {
        TFaturarOSForm f(3);
        f.show();
        // With the status back at "Pronto" the order is editable again, although it was concluded
        // before.
        EXPECT_FALSE(f.somenteLeitura());
        clica(f.findChild<QPushButton*>(qsf("sBitBtn4")));
        EXPECT_TRUE(f.gravado());
    }
    EXPECT_EQ(ui.texts(), QStringList{conclusao});
    EXPECT_EQ(valor_nfe_form("select situacao from ordemservico where idordem = 3").toString(), qsf("Concluída"));
    // Two history rows prove that the second conclusion really took place, so the unchanged stock
    // below is not due to a skipped conclusion.
    EXPECT_EQ(valor_nfe_form("select count(*) from oshist where idordem = 3 and situacao = 'Concluída'").toInt(), 2);
    EXPECT_EQ(estoque(), 23.0);
    EXPECT_EQ(saidas(), 1);
    // The draft was emitted without ticking ck_receber, and concluding again adds no second
    // receivable.
    EXPECT_EQ(valor_nfe_form("select count(*) from contasrec where idos = 3").toInt(), 1);
}
