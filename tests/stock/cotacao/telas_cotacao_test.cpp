// The quotations tab, its editor and its e-mail on a started program.

#include "core/DM.h"
#include "core/email/EnvioEmailForm.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/cotacao/CotacaoForm.h"
#include "stock/cotacao/FrameCotacao.h"
#include "stock/cotacao/cotacoes.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Keeps accents intact when comparing with what the screens show.
QString TT(const char* s) { return QString::fromUtf8(s); }

// Finds a control by its object name and type. A miss is recorded as a failure but still returns
// null, and callers use the pointer at once, so renaming a control in a form means changing the
// name here too.
template <class T = QWidget>
T* acharCot(QWidget& f, const char* nome)
{
    T* c = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Saves a picture of the window for looking at, and only when the variable names a folder.
// Otherwise it returns before touching the window, so a normal run neither resizes nor shows it
// here.
void fotoCot(QWidget& w, const char* nome)
{
    const QByteArray pasta = qgetenv("ZELTRA_FOTOS");
    if (pasta.isEmpty())
        return;
    w.resize(1366, 768);
    w.show();
    // The picture must wait until the resized window has settled.
    assenta();
    w.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QString::fromLatin1(nome) + TT(".png")));
}

// One product, one supplier with an address and one employee, all of company 1: what the editor,
// the mail and the order need to find by code.
class TelasCotacaoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* sql :
             {"insert into produtos (idproduto, empresa, nprod, descricao, situacao, uncompra, codbarras) values"
              " (1, 1, '000010', 'CAIXA DE PARAFUSOS', 'Ativo', 'CX', '7891000100103')",
              "insert into fornecedores (idfornecedor, empresa, cod, razao, email1) values (5, 1, '0005', 'FERRAGENS SUL', 'sul@f.com')",
              "insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (3, 1, 'ANA COMPRAS', 'Sim')"})
            db::execute(DM->Database, TT(sql));
    }
};

} // namespace

TEST_F(TelasCotacaoTest, TheEditorTakesLinesByCodeAndBarcodeAndSavesWhole)
{
    UiScript ui;
    TCotacaoForm f;
    f.abre(cotacao::nova(QDate::currentDate()));
    auto* codigo = acharCot<QLineEdit>(f, "entrada_codigo");
    QStringList rotulos;
    // Labels are compared by their text, since this one is not looked up by an object name.
    for (const QLabel* l : f.findChildren<QLabel*>())
        rotulos << l->text();
    EXPECT_TRUE(rotulos.contains(TT("por Código:")));
    codigo->setText(TT("10"));
    // setText alone sends no key. Return is what resolves "10" into 000010 and brings the unit.
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(codigo->text(), TT("000010"));
    EXPECT_EQ(acharCot<QLineEdit>(f, "ed_un")->text(), TT("CX"));
    acharCot<ui::MoneyEdit>(f, "entrada_qtde")->setText(TT("2"));
    f.incluir();
    auto* barras = acharCot<QLineEdit>(f, "ed_barras");
    // The same product by bar code, with the quantity before the star. It joins the line typed
    // above, so one line of 2 + 5 = 7 is expected.
    barras->setText(TT("5*7891000100103"));
    f.porBarras();
    ASSERT_EQ(f.cotacao().itens.size(), 1u);
    EXPECT_EQ(f.cotacao().itens[0].qtde, money::Decimal(7));
    barras->setText(TT("0000"));
    f.porBarras();
    // Exactly one message also shows that the steps before this one raised none.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, TT("Produto não localizado."));
    EXPECT_EQ(ui.messages()[0].title, TT("ATENÇÃO"));

    // Both fields are filled directly, so this covers adding the supplier and not searching for
    // it.
    acharCot<QLineEdit>(f, "ed_codforne")->setText(TT("0005"));
    acharCot<QLineEdit>(f, "ed_fornecedor")->setText(TT("FERRAGENS SUL"));
    f.incluirFornecedor();
    ASSERT_EQ(f.cotacao().fornecedores.size(), 1u);
    acharCot<QLineEdit>(f, "funcionario_codigo")->setText(TT("3"));
    // Return resolves the employee's code; the name checked after saving comes from this lookup.
    QTest::keyClick(acharCot<QLineEdit>(f, "funcionario_codigo"), Qt::Key_Return);
    auto* forne = acharCot<QComboBox>(f, "IDFORNECEDOR");
    // Chosen by the text shown. The choice has to end up in both CODFORNECEDOR and FORNECEDOR of
    // the stored header.
    forne->setCurrentIndex(forne->findText(TT("FERRAGENS SUL")));
    fotoCot(f, "cotacao_editor");
    ASSERT_TRUE(f.gravar());
    // Read from the table and not from the form, so what is checked is what was written.
    const QVariantMap c = db::le_por_chave(DM->Database, TT("COTACAO"), TT("IDCOTACAO"), f.cotacao().idcotacao);
    EXPECT_EQ(c.value(TT("NCOTACAO")).toString(), TT("000001"));
    EXPECT_EQ(c.value(TT("FUNCIONARIO")).toString(), TT("ANA COMPRAS"));
    EXPECT_EQ(c.value(TT("IDFUNCIONARIO")).toInt(), 3);
    EXPECT_EQ(c.value(TT("CODFORNECEDOR")).toString(), TT("0005"));
    EXPECT_EQ(c.value(TT("FORNECEDOR")).toString(), TT("FERRAGENS SUL"));
    EXPECT_EQ(c.value(TT("STATUS")).toString(), TT("Pendente"));
    EXPECT_EQ(db::scalar(DM->Database, TT("select qtde from cotacao_itens")).toDouble(), 7.0);

    // "Cancelar" drops the editor's changes only, and closes it
    TCotacaoForm g;
    g.abre(*cotacao::le(DM->Database, f.cotacao().idcotacao));
    ASSERT_TRUE(abre(g));
    // Removes the supplier from the editor's copy only; the count at the end must still find its
    // row.
    g.retirarFornecedor();
    acharCot<QPushButton>(g, "bt_cancelar")->click();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_EQ(db::scalar(DM->Database, TT("select count(*) from cotacao_forne")).toInt(), 1);
}

// Every way out of the editor closes it with nothing written and no question: "Cancelar" by keys,
// Esc, and the window system's close request (Alt+F4 or the title bar's button), whether nothing
// was typed, a line was typed, or a saved quotation was being changed.
TEST_F(TelasCotacaoTest, EveryWayOutClosesWithNothingWrittenAndNoQuestion)
{
    cotacao::Cotacao salva = cotacao::nova(QDate::currentDate());
    {
        // The block ends the first editor and its script before the table contents are recorded.
        UiScript ui;
        TCotacaoForm f;
        f.abre(salva);
        acharCot<QLineEdit>(f, "ed_barras")->setText(TT("3*7891000100103"));
        f.porBarras();
        ASSERT_TRUE(f.gravar());
        // Read back from the database, so the later editors start from the quotation as stored.
        salva = *cotacao::le(DM->Database, f.cotacao().idcotacao);
    }
    // One record serves all nine runs, since none of them may write.
    const auto antes = conteudo_tabelas(DM->Database);
    enum class Saida { Cancelar, Esc, Fechar };
    enum class Inicio { Vazia, ComLinha, SalvaAlterada };
    // Three ways out times three starting states. The trace number holds both: 12 is Esc (1) on a
    // changed saved quotation (2).
    for (const Saida saida : {Saida::Cancelar, Saida::Esc, Saida::Fechar}) {
        for (const Inicio inicio : {Inicio::Vazia, Inicio::ComLinha, Inicio::SalvaAlterada}) {
            SCOPED_TRACE(int(saida) * 10 + int(inicio));
            UiScript ui;
            Dialogos dialogos;
            TCotacaoForm f;
            f.abre(inicio == Inicio::SalvaAlterada ? salva : cotacao::nova(QDate::currentDate()));
            ASSERT_TRUE(abre(f));
            auto* barras = acharCot<QLineEdit>(f, "ed_barras");
            // Typed key by key with the field in focus, as a user would. On the saved quotation
            // this adds 2 to the stored 3, but only in memory.
            if (inicio != Inicio::Vazia) {
                barras->setFocus();
                QTest::keyClicks(barras, TT("2*7891000100103"));
                QTest::keyClick(barras, Qt::Key_Return);
                // Without a line taken, the run would repeat the empty case and prove nothing
                // about unsaved changes.
                ASSERT_FALSE(f.cotacao().itens.empty());
            }
            switch (saida) {
            case Saida::Cancelar: {
                auto* cancelar = acharCot<QPushButton>(f, "bt_cancelar");
                // Space presses a button only while it has the focus.
                cancelar->setFocus(Qt::TabFocusReason);
                QTest::keyClick(cancelar, Qt::Key_Space);
                break;
            }
            case Saida::Esc:
                barras->setFocus();
                // Sent to the bar code field, not to the dialog, so it also shows that the field
                // does not keep Esc for itself.
                QTest::keyClick(barras, Qt::Key_Escape);
                break;
            case Saida::Fechar:
                // what Alt+F4 and the title bar's button ask of the window
                f.close();
                break;
            }
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(f.result(), QDialog::Rejected);
            // value(0) gives a blank message when the list is empty, so the failure text can be
            // built either way.
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().value(0).text.toStdString();
            // Counts dialogs opened, in case a question were asked through a window of its own and
            // not as a message.
            EXPECT_EQ(dialogos.aberturas, 0);
            // Compares contents and not just row counts, so a changed value would show too.
            EXPECT_TRUE(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)).isEmpty());
        }
    }
}

// A buyer's code retyped without Enter is resolved again at "Gravar": the name saved is that code's,
// and a code of nobody (another company's employee included) is refused, nothing written.
TEST_F(TelasCotacaoTest, ABuyersCodeRetypedWithoutEnterSavesItsOwnName)
{
    db::execute(DM->Database, TT("insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (502, 1, 'JOAO DA SILVA', 'Sim')"));
    // The code exists, but in company 2, so company 1 must be told that it was not found.
    db::execute(DM->Database, TT("insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (777, 2, 'DE OUTRA EMPRESA', 'Sim')"));
    UiScript ui;
    TCotacaoForm f;
    f.abre(cotacao::nova(QDate::currentDate()));
    acharCot<QLineEdit>(f, "entrada_codigo")->setText(TT("10"));
    QTest::keyClick(acharCot<QLineEdit>(f, "entrada_codigo"), Qt::Key_Return);
    acharCot<ui::MoneyEdit>(f, "entrada_qtde")->setText(TT("2"));
    f.incluir();
    auto* codigo = acharCot<QLineEdit>(f, "funcionario_codigo");
    codigo->setText(TT("3"));
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(acharCot<QLineEdit>(f, "funcionario_nome")->text(), TT("ANA COMPRAS"));

    // No Return follows, so only gravar can notice that the code no longer matches the name
    // resolved for code 3.
    codigo->setText(TT("777"));
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(ui.texts(), QStringList{TT("Registro não localizado!")});
    // The refusal comes before writing: neither the header nor its number is used up.
    EXPECT_EQ(db::scalar(DM->Database, TT("select count(*) from cotacao")).toInt(), 0);
    ui.clear();

    codigo->setText(TT("502"));
    // The same editor saves after the refusal, with the line typed earlier still in it.
    ASSERT_TRUE(f.gravar());
    const QVariantMap c = db::le_por_chave(DM->Database, TT("COTACAO"), TT("IDCOTACAO"), f.cotacao().idcotacao);
    EXPECT_EQ(c.value(TT("IDFUNCIONARIO")).toInt(), 502);
    EXPECT_EQ(c.value(TT("FUNCIONARIO")).toString(), TT("JOAO DA SILVA"));
}

TEST_F(TelasCotacaoTest, TheTabSearchesMailsAndTurnsAQuotationIntoAnOrder)
{
    UiScript ui;
    // Stored without the editor, so this test depends only on the tab.
    cotacao::Cotacao c = cotacao::nova(QDate::currentDate());
    cotacao::inclui(c, *cotacao::produto_por_codigo(DM->Database, 1, TT("10")), money::Decimal(2));
    cotacao::inclui_fornecedor(c, TT("0005"), TT("FERRAGENS SUL"));
    cotacao::grava(DM->Database, 1, c);
    TFrameCotacao f;
    f.show();
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    // enviarEmail and transformar take no id, so the row has to be current before they are called.
    ASSERT_TRUE(f.localiza(c.idcotacao));
    fotoCot(f, "cotacao_lista");

    Dialogos dialogos(true);
    QStringList para;
    // Registered before enviarEmail because it runs while that call has the e-mail form open. The
    // addresses are collected in a list outside it.
    dialogos.quando<TEnvioEmailForm>([&](TEnvioEmailForm& e) {
        para << acharCot<QLineEdit>(e, "ed_email")->text();
        EXPECT_EQ(acharCot<QLineEdit>(e, "ed_assunto")->text(), TT("Pedido de Cotação"));
        EXPECT_EQ(e.documento.tipo, TT("cotacao"));
    }, Dialogos::Janela::Oculta, true);
    f.enviarEmail();
    // Also proves that the form opened, and only once: with no opening the list would be empty.
    EXPECT_EQ(para, QStringList{TT("sul@f.com")});

    // The answer must be waiting before transformar asks for confirmation.
    ui.answer(ui::Answer::Yes);
    f.transformar();
    // The question and the success notice.
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().last().text, TT("Pedido de compra criado com sucesso!"));
    EXPECT_EQ(db::scalar(DM->Database, TT("select ncompra from compras")).toString(), TT("000001"));

    // Turning the quotation into an order left it pending, so the concluded filter finds nothing.
    // The list changes only when pesquisar runs again.
    acharCot<QRadioButton>(f, "rb_concluido")->setChecked(true);
    f.pesquisar();
    EXPECT_EQ(f.linhas(), 0);
}
