/*
 * Runs the production screens against a test database, from the order form and its dialogs to the
 * list and the printed sheet. The fixture stores a small catalogue and answers the quantity
 * prompt, while UiScript and Dialogos stand in for the user at message boxes and modal windows, so
 * their answers have to be set before the action that opens them. Tests change an order through
 * the form's methods or its grids, then compare the order in memory, the widgets and the stored
 * rows. Rows inserted by hand are committed before a screen reads them.
 */
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/EscolhaItensProducaoForm.h"
#include "service_orders/producao/FrameProducao.h"
#include "service_orders/producao/RelProducaoForm.h"
#include "service_orders/producao/impressao_producao.h"

#include "core/DM.h"
#include "platform/ui/BuscaDialog.h"
#include "sales/consultas/ConsultasPedidoForms.h"
#include "sales/telas.h"
#include "core/impressos/impressos.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/CaixasReais.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

QString Tt(const char* t) { return QString::fromUtf8(t); }

// Catalogue shared by the tests: A is made in batches of 2 and takes 3 of M1 per batch at a cost
// of 4, while O, at 3, is not part of it and serves as the other material.
class TelasProducaoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        ex("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, qtdeproducao, uncompra, controlaestoque, qtdedisp, situacao)"
           " values (801, 1, 'A', 'CADEIRA', 0, 2, 'UN', 'Sim', 0, 'Ativo')");
        ex("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, uncompra, controlaestoque, qtdedisp, situacao)"
           " values (802, 1, 'M1', 'MADEIRA', 4, 'M', 'Sim', 50, 'Ativo')");
        ex("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, uncompra, controlaestoque, qtdedisp, situacao)"
           " values (803, 1, 'O', 'COLA', 3, 'L', 'Sim', 50, 'Ativo')");
        ex("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde, obs) values (901, 1, 'A', 'M1', 'MADEIRA', 'M', 3, 'seca')");
        DM->Transaction().commitRetaining();
        // Replaces the text prompt: it returns whatever resposta holds when the prompt opens and
        // reports it as accepted. A test sets resposta just before the action that asks.
        anterior_ = ui::setEntradaHandler([this](const QString&, const QString&, QString& t) {
            t = resposta;
            return true;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so the earlier one goes back before the object is
        // gone; otherwise a later prompt would call into a destroyed test.
        ui::setEntradaHandler(anterior_);
        DmTest::TearDown();
    }
    void ex(const char* sql) { db::execute(DM->Database, Tt(sql)); }
    // The argument is pasted after "from", so it may carry a where clause as well as a table name.
    int conta(const char* t) { return db::scalar(DM->Database, Tt("select count(*) from ") + Tt(t)).toInt(); }
    // Takes the text of a SET list, with quotes already around string values. The company is
    // opened again after the commit so that forms built afterwards see the new setting.
    void config(const char* sets)
    {
        db::execute(DM->Database, Tt("update config set ") + Tt(sets) + Tt(" where empresa = 1"));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Adds by product code without going through the product lookup. With acabado false the
    // product enters as an other material instead of a finished product. The quantity must be
    // readable text, since the parse result is dereferenced unchecked.
    ResultadoItem inclui(TCadProducaoForm& f, const char* nprod, const char* q, bool acabado = true)
    {
        ProdutoEscolhido p;
        p.nprod = Tt(nprod);
        documentos::Decimal d = *documentos::Decimal::le(Tt(q));
        return f.adiciona(p, d, acabado, {});
    }
    producao::Ordem nova() { return producao::nova_ordem(QDate(2026, 12, 15), Tt("KEY")); }
    QString resposta;
    ui::EntradaHandler anterior_;
};

} // namespace

TEST_F(TelasProducaoTest, CancelAfterAddsAndRemovalsLeavesNoRowAndGravarWritesTheOrder)
{
    UiScript ui;
    // The cancelled pass comes first because its tables must still be empty; after a saved pass
    // the zero counts could not hold.
    for (bool grava : {false, true}) {
        TCadProducaoForm f(nova());
        EXPECT_EQ(inclui(f, "A", "4").situacao, ResultadoItem::Incluido);
        // A second entry of the same finished product stays a line of its own, whereas the
        // repeated other material below is summed into its existing row.
        EXPECT_EQ(inclui(f, "A", "2").situacao, ResultadoItem::Incluido);
        EXPECT_EQ(inclui(f, "O", "1", false).situacao, ResultadoItem::Incluido);
        EXPECT_EQ(inclui(f, "O", "1", false).situacao, ResultadoItem::Somado);
        auto* produtos = achar<ui::GradeEditavel>(f, "grade_iprodu");
        // Removal works on the current row, so the line of 4 is selected first; the prompt then
        // answers 2.
        produtos->setCurrentIndex(produtos->model()->index(0, 0));
        resposta = Tt("2");
        f.retirarProduto();
        // Two lines of 2 remain, each with its own M1 row of 3. The grouped grid joins them into
        // one row of 6.
        EXPECT_EQ(achar<ui::GradeEditavel>(f, "grade_iprodu2")->quantidade(), 2);
        EXPECT_EQ(achar<ui::GradeEditavel>(f, "grade_agrupado")->linha(0).value("QTDE").toDouble(), 6);
        // 6 of M1 at 4 each; before the removal it was 9, for 36.
        EXPECT_EQ(f.ordem().vlcustomat, documentos::Decimal(24));
        // The two entries of O make 2, at 3 each.
        EXPECT_EQ(f.ordem().vlcustoout, documentos::Decimal(6));
        resposta = Tt("x");
        // The row is selected again so that the bad quantity, and not a missing selection, is what
        // gets refused.
        produtos->setCurrentIndex(produtos->model()->index(0, 0));
        f.retirarProduto();
        EXPECT_EQ(ui.texts().value(0), "'x' não é uma quantidade válida.");
        // Drops the expected refusal, so that a failing save below prints just its own messages.
        ui.clear();
        if (grava) {
            ASSERT_TRUE(f.gravar()) << ui.texts().join(" / ").toStdString();
            // The first number of the company: the cancelled pass before it used none up.
            EXPECT_EQ(f.ordem().nproducao(), "000001");
        } else {
            f.cancelar();
        }
        // Expected after saving: one order, two product lines, three material rows (M1 once per
        // line, plus O), two grouped rows (M1 and O), and no lots or hours, as none were entered.
        for (const char* t : {"producao", "iprodu", "iprodu2", "iprodu3", "iprodulote", "oshoras"})
            EXPECT_EQ(conta(t), grava ? (QByteArray(t) == "iprodulote" || QByteArray(t) == "oshoras" ? 0
                                                   : QByteArray(t) == "iprodu2" ? 3 : QByteArray(t) == "producao" ? 1 : 2)
                                      : 0)
                << t << " saved: " << grava;
    }
}

// "Mão de Obra" typed "1..5" by keys (a text the one reading refuses; "1." on the way is a valid 1):
// the total cost stays at the last figure read, the box keeps the text once left, and "Gravar"
// refuses it with the focus on the box and nothing stored; mended, the order is saved with it.
TEST_F(TelasProducaoTest, ARefusedLabourCostStopsGravarAtItsBox)
{
    UiScript ui;
    TCadProducaoForm f(nova());
    // The form has to be really open here, because the test types keys and checks which widget has
    // the focus.
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(inclui(f, "A", "4").situacao, ResultadoItem::Incluido);
    ui.clear();
    // Taken after the product was added in memory, so the later comparison shows that the refused
    // save wrote to no table.
    const auto antes = conteudo_tabelas(DM->Database);
    auto* caixa = achar<ui::MoneyEdit>(f, "VLCUSTOMAOOBRA");
    digita(f, "VLCUSTOMAOOBRA", Tt("1."));
    // The total while the box reads as 1; it is the figure that must survive the unreadable text.
    const QString comUm = achar<ui::MoneyEdit>(f, "VLCUSTOTOTAL")->text();
    QTest::keyClicks(caixa, Tt(".5"));
    // Tab makes the box lose the focus, the moment at which it could reformat or drop what was
    // typed.
    QTest::keyClick(caixa, Qt::Key_Tab);
    EXPECT_EQ(caixa->text(), Tt("1..5"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "VLCUSTOTOTAL")->text(), comUm);
    EXPECT_FALSE(f.gravar());
    // The whole list is compared, which also proves that leaving the box with Tab said nothing:
    // the single message comes from the save.
    EXPECT_EQ(ui.texts(), QStringList{Tt("Valor inválido, proceda a correção.")});
    EXPECT_EQ(QApplication::focusWidget(), caixa);
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
    ui.clear();
    // Typed with a decimal comma and stored as 12.5, so the same box recovers without reopening
    // the form.
    digita(f, "VLCUSTOMAOOBRA", Tt("12,5"));
    ASSERT_TRUE(f.gravar()) << ui.texts().join(" / ").toStdString();
    EXPECT_EQ(db::scalar(DM->Database, Tt("select vlcustomaoobra from producao")).toDouble(), 12.5);
}

TEST_F(TelasProducaoTest, LotButtonsFollowTheSettingAndAConcludedOrderOpensReadOnly)
{
    UiScript ui;
    // The values are SQL text, hence the inner quotes. A null setting counts as on; of the three,
    // just 'N' hides the buttons.
    struct Caso { const char* est_lote; bool visivel; } casos[] = {{"'N'", false}, {"null", true}, {"'S'", true}};
    for (const Caso& c : casos) {
        config((std::string("EST_LOTE = ") + c.est_lote).c_str());
        TCadProducaoForm f(nova());
        f.show();
        EXPECT_EQ(achar<QPushButton>(f, "bt_lote_produto")->isVisible(), c.visivel) << c.est_lote;
        // isVisible also depends on the parents being shown, while isHidden tells the button's own
        // state. The second check therefore holds even if the button sits on a page that is not in
        // front.
        EXPECT_EQ(!achar<QPushButton>(f, "bt_lote_outro")->isHidden(), c.visivel) << c.est_lote;
        f.close();
    }
    TCadProducaoForm n(nova());
    inclui(n, "A", "2");
    // A row is made current so that the refusal is about the unsaved order and not about an empty
    // selection.
    achar<ui::GradeEditavel>(n, "grade_iprodu")->setCurrentIndex(achar<ui::GradeEditavel>(n, "grade_iprodu")->model()->index(0, 0));
    n.lote(1);
    EXPECT_EQ(ui.texts().value(0), "A produção ainda não foi gerada. Para poder selecionar o lote do produto, grave a produção e acesse novamente.");

    producao::Ordem o = nova();
    // The status is put into the order before the form is built, since the form is expected to
    // come up locked; nothing needs to be stored for this.
    o.cab["SITUACAO"] = producao::concluido;
    TCadProducaoForm f(o);
    for (const char* b : {"bt_gravar", "bt_localizar_produto", "bt_retirar_produto", "bt_retirar_tudo", "bt_retirar_outro", "bt_retirar_hora"})
        EXPECT_FALSE(achar<QPushButton>(f, b)->isEnabled()) << b;
    // The methods are called directly, past the disabled buttons: the lock has to hold in the form
    // itself, not just in its widgets.
    EXPECT_EQ(inclui(f, "A", "2").situacao, ResultadoItem::Nada);
    EXPECT_FALSE(f.gravar());
}

TEST_F(TelasProducaoTest, ListSearchesColoursConcludesDeletesAndPrintsWithoutCosts)
{
    UiScript ui;
    // Four near misses for a search on 12: two of this company end in it, 000120 merely contains
    // it, and 000012 ends in it but belongs to company 2.
    for (const char* s : {"insert into producao (idproducao, empresa, nproducao, situacao, data, vlcustototal) values (11, 1, '000112', 'Em Andamento', '2026-12-01', 55)",
                          "insert into producao (idproducao, empresa, nproducao, situacao, data) values (12, 1, '000120', 'Em Andamento', '2026-12-01')",
                          "insert into producao (idproducao, empresa, nproducao, situacao, data) values (13, 1, '000212', 'Cancelado', '2026-12-01')",
                          "insert into producao (idproducao, empresa, nproducao, situacao, data) values (14, 2, '000012', 'Em Andamento', '2026-12-01')"})
        ex(s);
    DM->Transaction().commitRetaining();
    TFrameProducao f;
    f.show();
    // Index 0 lets the different statuses through: the result below holds an order in progress and
    // a cancelled one.
    f.setSituacao(0);
    achar<QLineEdit>(f, "tx_pesquisa")->setText("12");
    f.pesquisar();
    QStringList numeros;
    for (int i = 0; i < f.linhas(); ++i)
        numeros << f.linha(i).value("NPRODUCAO").toString();
    // Sorted here so that the check does not depend on the order in which the list shows its rows.
    numeros.sort();
    EXPECT_EQ(numeros, (QStringList{"000112", "000212"})) << "numbers ending in 12, of this company";
    ASSERT_TRUE(f.localiza(13));
    // The colour is read through the model's foreground role, as the view would, from the first
    // cell of the cancelled order's row.
    EXPECT_EQ(f.grade()->model()->data(f.grade()->model()->index(f.linhaAtual(), 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // a cancelled order is refused; one in progress concludes after the question
    ASSERT_TRUE(f.localiza(13));
    f.concluir();
    EXPECT_EQ(ui.texts().value(0), "O procedimento de conclusão só pode ser feito com a produção de status EM ANDAMENTO.");
    ui.clear();
    ASSERT_TRUE(f.localiza(11));
    // The answer is queued before the call because the question opens inside concluir().
    ui.answer(ui::Answer::Yes);
    f.concluir();
    // Exactly one box, the question itself: a successful conclusion announces nothing further.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("Confirma a conclusão da produção?\rData de Conclusão: ")) << ui.messages()[0].text.toStdString();
    EXPECT_EQ(db::scalar(DM->Database, "select situacao from producao where idproducao = 11").toString(), producao::concluido);
    // These two rows, stored under the order's id, are what the deletion at the end of the test
    // must take away again.
    EXPECT_EQ(conta("prodmov where idproducao = 11"), 2);

    // the sheet: three sections when there are other materials, and no cost
    TCadProducaoForm e(nova());
    // One batch of A takes 3 of M1 at 4 each, which costs 12,00. That is the figure looked for,
    // and not to be found, on the sheet.
    inclui(e, "A", "2");
    inclui(e, "O", "1", false);
    ASSERT_TRUE(e.gravar());
    // "Imprimir OP" of the list previews the sheet of the current order
    achar<QLineEdit>(f, "tx_pesquisa")->clear();
    // With the search box emptied first, as the new order's number, 000213, does not end in 12 and
    // would stay out of the list.
    f.pesquisar();
    ASSERT_TRUE(f.localiza(e.ordem().idproducao.toInt()));
    Dialogos dlg;
    const QString pdf = pasta() + "/op.pdf";
    QString titulo;
    // Registered before imprimir() opens the preview. The title and the PDF are taken inside the
    // callback, while the preview window still exists.
    dlg.quando<TRelProducaoForm>([&](TRelProducaoForm& r) {
        titulo = r.windowTitle();
        EXPECT_TRUE(r.document().savePdf(pdf));
    }, Dialogos::Janela::Oculta, true);
    f.imprimir();
    EXPECT_EQ(titulo, "Impressão de Produção");
    const QString t = simples(pdfText(pdf));
    // The number follows 000212, the highest of this company, even though that order is cancelled.
    // The texts must appear in this sequence, so a section printed in the wrong place fails too.
    EXPECT_TRUE(emOrdem(t, {"ORDEM DE PRODUÇÃO", "Nº da Produção: 000213", "PRODUTOS A SEREM PRODUZIDOS", "A CADEIRA UN 2", "MATÉRIA-PRIMA",
                            "A M1 MADEIRA M 3", "Observações: seca", "OUTROS MATERIAIS", "O COLA L 1", "Anotações Gerais"}))
        << t.toStdString();
    EXPECT_FALSE(t.contains("R$")) << t.toStdString();
    EXPECT_FALSE(t.contains("12,00")) << "the materials' cost";
    e.close();
    // The counterpart without O: the raw materials' section is then the single one left after the
    // products.
    TCadProducaoForm sem(nova());
    inclui(sem, "A", "2");
    ASSERT_TRUE(sem.gravar());
    EXPECT_TRUE(producao::impressao_producao(DM->Database, 1, sem.ordem().idproducao).moreLines.size() == 1) << "no other materials: no section";

    // deleting a concluded order takes its movements back
    f.setSituacao(0);
    achar<QLineEdit>(f, "tx_pesquisa")->clear();
    // The list is searched again, with the filters cleared, so that order 11 can be located
    // whatever the earlier searches left showing.
    f.pesquisar();
    ASSERT_TRUE(f.localiza(11));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    f.excluir();
    EXPECT_EQ(ui.messages().value(0).text, "Deseja excluir o registro selecionado?\rNúmero: 000112");
    // Both counts matter: the order's row and its movements have to go together, or stock history
    // would point at an order that no longer exists.
    EXPECT_EQ(conta("producao where idproducao = 11"), 0);
    EXPECT_EQ(conta("prodmov where idproducao = 11"), 0);
}

// With the choice flag the product is added with the ticked materials only, with none ticked it
// is added alone, and "Cancelar" adds nothing.
TEST_F(TelasProducaoTest, ChoiceDialogAddsTheTickedMaterials)
{
    // This flag on the product is what makes adding it open the choice dialog.
    ex("update produtos set producaoescolha = 'S' where nprod = 'A'");
    ex("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (902, 1, 'A', 'O', 'COLA', 'L', 1)");
    DM->Transaction().commitRetaining();
    // The cases run on one form and add up, so produtos and materiais are running totals: one
    // product with O, a second added alone, nothing from the cancelled one, then a third bringing
    // M1 and O. In marcas, 0 is the row of M1 and 1 that of O.
    struct Caso { bool aceita; std::vector<int> marcas; int produtos; const char* materiais; } casos[] = {
        {true, {1}, 1, "O"}, {true, {}, 2, "O"}, {false, {0, 1}, 2, "O"}, {true, {0, 1}, 3, "O M1 O"}};
    TCadProducaoForm f(nova());
    UiScript ui;
    for (const Caso& c : casos) {
        ui.answer(ui::Answer::Yes); // 3 rounded up to the batch of 2
        Dialogos d(true);
        // A callback is registered for each pass, before the add, because the dialog opens and
        // closes within inclui().
        d.quando<TEscolhaItensProducaoForm>([&](TEscolhaItensProducaoForm& e) {
            for (int i : c.marcas)
                e.marca(i, true);
            // Rows are ticked in the cancelled case too, which proves that the ticks are dropped
            // along with the product.
            c.aceita ? e.accept() : e.reject();
        });
        inclui(f, "A", "3");
        EXPECT_EQ(int(f.ordem().produtos.size()), c.produtos);
        QStringList m;
        for (const auto& l : f.ordem().materiais)
            m << l.codigo;
        EXPECT_EQ(m.join(u' '), Tt(c.materiais));
    }
    EXPECT_EQ(f.ordem().produtos[0].qtde, documentos::Decimal(4)) << "rounded to the batch before the choice";
    EXPECT_EQ(f.ordem().materiais[0].qtde, documentos::Decimal(2)) << "1 per batch of 2, for 4";
}

// The time sheet as the service order's: categories of the company's hour list, a typed code
// names its technician (another company's or a non-technician's stays nameless), Enter on an
// empty code opens the employee lookup; the totals follow. "Nº do Pedido" takes the sales order
// chosen in the order lookup.
TEST_F(TelasProducaoTest, TimeSheetCategoriesAndEmployeesAndTheSalesOrderLookup)
{
    // Each row tests one filter: category 73 and employee 7 belong to company 2, and employee 6 is
    // no technician. Employees 5 and 8 both qualify, so the lookup has more than one name to
    // offer.
    for (const char* s : {"insert into grupofin (idgrupo, tipo, descricao, empresa) values (71, 'OSHRS', 'Montagem', 1)",
                          "insert into grupofin (idgrupo, tipo, descricao, empresa) values (72, 'OSHRS', 'Acabamento', 1)",
                          "insert into grupofin (idgrupo, tipo, descricao, empresa) values (73, 'OSHRS', 'Outra empresa', 2)",
                          "insert into funcionarios (idfuncionario, empresa, nome, tecnico) values (5, 1, 'PEDRO MARCENEIRO', 'Sim')",
                          "insert into funcionarios (idfuncionario, empresa, nome, tecnico) values (6, 1, 'ANA VENDAS', 'Não')",
                          "insert into funcionarios (idfuncionario, empresa, nome, tecnico) values (7, 2, 'RITA', 'Sim')",
                          "insert into funcionarios (idfuncionario, empresa, nome, tecnico, status) values (8, 1, 'JOSE LIXADOR', 'Sim', 'Ativo')",
                          "insert into vendas (idvenda, empresa, nvenda, nomecli, datavenda, status) values (61, 1, '000061', 'LOJA', current_date, 'a Faturar')"})
        ex(s);
    DM->Transaction().commitRetaining();
    UiScript ui;
    TCadProducaoForm f(nova());
    f.show();
    auto* horas = achar<ui::GradeEditavel>(f, "grade_horas");
    // The category editor is created straight from the column's delegate, so its entries can be
    // read without opening the cell. It gets no parent, so the unique_ptr has to delete it.
    std::unique_ptr<QWidget> lista(horas->itemDelegateForColumn(0)->createEditor(nullptr, {}, horas->model()->index(0, 0)));
    auto* categorias = qobject_cast<QComboBox*>(lista.get());
    ASSERT_TRUE(categorias);
    QStringList itens;
    for (int i = 0; i < categorias->count(); ++i)
        itens << categorias->itemText(i);
    // A blank entry comes first, then this company's categories by name, although Montagem was
    // inserted before Acabamento.
    EXPECT_EQ(itens, (QStringList{"", "Acabamento", "Montagem"}));

    // Finds a column by its field name, kept under the header's UserRole, or by its visible title,
    // so the test does not depend on column positions. It gives -1 when neither matches, which the
    // next helper turns into a failure.
    const auto col = [horas](const char* c) {
        for (int i = 0; i < horas->model()->columnCount(); ++i)
            if (horas->model()->headerData(i, Qt::Horizontal, Qt::UserRole).toString() == Tt(c)
                || horas->model()->headerData(i, Qt::Horizontal).toString() == Tt(c))
                return i;
        return -1;
    };
    // Writes through the model with EditRole, the role an item editor commits with, so a value
    // meets the model's own checks and recalculations. An ASSERT here leaves the lambda, not the
    // whole test.
    const auto digita = [&](int linha, const char* titulo, const QString& v) {
        ASSERT_GE(col(titulo), 0) << titulo;
        horas->model()->setData(horas->model()->index(linha, col(titulo)), v, Qt::EditRole);
    };
    horas->setFocus();
    // The time sheet starts empty; Down is what creates its first row.
    QTest::keyClick(horas, Qt::Key_Down);
    ASSERT_EQ(horas->quantidade(), 1);
    digita(0, "Categoria", "Montagem");
    digita(0, "Hora Inicial", "08:00");
    digita(0, "Hora Final", "11:30");
    digita(0, "Valor Hora", "40");
    digita(0, "Hora Inicial", "25:00"); // refused: the time stays
    const struct
    {
        const char* codigo;
        const char* nome;
    } codigos[] = {{"5", "PEDRO MARCENEIRO"}, {"6", ""}, {"7", ""}, {"x", ""}, {"", ""}};
    // The codes go into the same cell one after another, so 6 must also wipe the name that 5
    // brought in, not just find none of its own.
    for (const auto& c : codigos) {
        digita(0, "Cod Func 2", Tt(c.codigo));
        EXPECT_EQ(horas->linha(0).value("TECNICO2").toString(), Tt(c.nome)) << c.codigo;
    }
    EXPECT_TRUE(horas->linha(0).value("IDTECNICO2").toString().isEmpty()) << "a letter is refused, an empty code clears";
    // Enter on the empty first code: the lookup, its first row chosen
    Dialogos dlg;
    // The row is picked by name, so the result does not depend on how the lookup sorts its
    // employees.
    dlg.quando<ui::BuscaDialog>([](ui::BuscaDialog& b) {
        b.pesquisar();
        for (int i = 0; i < b.linhas(); ++i)
            if (b.linha(i).value("NOME").toString() == "JOSE LIXADOR")
                b.setLinhaAtual(i);
        b.confirmar();
    });
    // Enter opens the lookup for the current cell, so the first technician's code is made current
    // beforehand; it is still empty at this point.
    horas->setCurrentIndex(horas->model()->index(0, col("Cod Func")));
    QTest::keyClick(horas, Qt::Key_Return);
    EXPECT_EQ(horas->linha(0).value("TECNICO").toString(), "JOSE LIXADOR");
    EXPECT_EQ(horas->linha(0).value("IDTECNICO").toInt(), 8);
    EXPECT_EQ(horas->linha(0).value("TIPO").toString(), "Montagem");
    // From 08:00 to 11:30; had 25:00 been taken as the start, this total would differ.
    EXPECT_EQ(horas->linha(0).value("HORATOT").toString(), "03:30");
    EXPECT_EQ(achar<QLineEdit>(f, "TOTALHORAS")->text(), "03:30");
    // 3.5 hours at 40 each.
    EXPECT_EQ(achar<QLineEdit>(f, "VLTOTHORAS")->text(), "140,00");

    // "Nº do Pedido": the order lookup's choice
    registra_telas_sales();
    // The sales screens are registered first, which lets the production form open the order
    // lookup. The search must find a single sales order, so confirming it leaves no doubt about
    // which one was chosen.
    dlg.quando<TBuscaPedidoForm>([](TBuscaPedidoForm& b) {
        b.pesquisar();
        ASSERT_EQ(b.grade()->linhas(), 1);
        b.ok();
    });
    f.buscaPedido();
    EXPECT_EQ(achar<QLineEdit>(f, "NPEDIDO")->text(), "000061");

    ASSERT_TRUE(f.gravar()) << ui.texts().join(" / ").toStdString();
    // One comparison covers the whole row: joining with || gives null if any part is null, so a
    // missing field would fail as well. The cast fixes the value at two decimals.
    EXPECT_EQ(db::scalar(DM->Database, Tt("select tipo || '|' || horatot || '|' || idtecnico || '|' || tecnico || '|' || cast(valortot as numeric(18, 2)) from oshoras"))
                  .toString(),
              "Montagem|03:30|8|JOSE LIXADOR|140.00");
    // "and" binds tighter than "or": the row counts if both second-technician fields are null, or
    // if the name is an empty text. Either form of "nobody" is accepted.
    EXPECT_EQ(db::scalar(DM->Database, Tt("select count(*) from oshoras where idtecnico2 is null and tecnico2 is null or tecnico2 = ''")).toInt(), 1);
    EXPECT_EQ(db::scalar(DM->Database, Tt("select npedido from producao")).toString(), "000061");
}

// The order read back with codes of 20, units of 3, descriptions of 300, notes of 2,000 and of
// 5,000 and a quantity near the limit: every word whole, nothing smaller than the captions.
// With the real boxes up: the box taking the focus once closed the editor under it, and the cell
// went back to the date it held with the typed text lost.
TEST_F(TelasProducaoTest, ARefusedHoursDateIsSaidOnceAndKeptInItsEditorWhateverLeavesIt)
{
    TCadProducaoForm f(nova());
    // A fixed size and a window brought to the front, because the test depends on real focus
    // changes and on clicks landing on cells.
    f.resize(1366, 768);
    ASSERT_TRUE(abre(f));
    auto* horas = achar<ui::GradeEditavel>(f, "grade_horas");
    frente(f, horas);
    horas->setFocus();
    QTest::keyClick(horas, Qt::Key_Down);
    ASSERT_EQ(horas->quantidade(), 1);
    // The cell must hold a date beforehand; falling back to it is precisely what would betray lost
    // text.
    ASSERT_FALSE(horas->model()->index(0, 1).data().toString().isEmpty()) << "a new row starts on a date";
    // Both are well formed but not in the calendar: April has 30 days, and 2027 is no leap year.
    for (const char* texto : {"31/04/2026", "29/02/2027"})
        for (SaidaCelula saida : {SaidaCelula::Enter, SaidaCelula::Tab, SaidaCelula::Clique, SaidaCelula::Seta}) {
            // Names the date and the way of leaving the cell in a failure, since eight
            // combinations share the same check.
            SCOPED_TRACE(testing::Message() << texto << " saida " << int(saida));
            confere_data_recusada(horas, 0, 1, Tt(texto), saida);
        }
}

TEST_F(TelasProducaoTest, PrintoutWithTheLongestTextsReadsBackWhole)
{
    // Repeats a sentence, joined by spaces, as often as it fits into n characters, so the text
    // ends on a whole word and can be searched for word by word. A separator is counted for the
    // first copy too. The description of 27 characters with n = 300 gives 10 copies, 279
    // characters; an eleventh would need 307.
    auto ate = [](const QString& base, int n) {
        QString r;
        while (r.size() + base.size() + 1 <= n)
            r += (r.isEmpty() ? QString() : Tt(" ")) + base;
        return r;
    };
    const QString anota = ate(Tt("Montar as cadeiras na ordem do pedido e conferir o acabamento."), 5000);
    const QString descricao = ate(Tt("CADEIRA ESTOFADA COM BRAÇOS"), 300);
    const QString obs = ate(Tt("Usar a cola de secagem rápida nas junções."), 2000);
    const QString codigo = Tt("P2345678901234567890");
    db::execute(DM->Database, Tt("insert into producao (idproducao, empresa, nproducao, data, anota) values (1, 1, '000001', '2026-12-15', :a)"),
                {{Tt("a"), anota}});
    // The line's id K1 is what the material row below refers to in id_iprod, and both carry the
    // order's number; the sheet is put together from these rows.
    db::execute(DM->Database, Tt("insert into iprodu (idiprodu, empresa, id, nproducao, nprod, descricao, un, qtde, obs)"
                                 " values (1, 1, 'K1', '000001', :c, :d, 'UNI', 9999999.999, :o)"),
                {{Tt("c"), codigo}, {Tt("d"), descricao}, {Tt("o"), obs}});
    db::execute(DM->Database, Tt("insert into iprodu2 (idiprodu2, empresa, id_iprod, nproducao, nprod, descricao, un, qtde, obs, tipo)"
                                 " values (1, 1, 'K1', '000001', :c, :d, 'MTS', 9999999.999, :o, 1)"),
                {{Tt("c"), Tt("M2345678901234567890")}, {Tt("d"), descricao}, {Tt("o"), obs}});
    DM->Transaction().commitRetaining();
    // Laid out straight from the stored rows, with no form or preview involved.
    const report::Document doc = report::layout(producao::impressao_producao(DM->Database, 1, 1));
    EXPECT_TRUE(legivel(doc, 8));
    const QString pdf = pasta() + Tt("/producao_longa.pdf");
    ASSERT_TRUE(doc.savePdf(pdf));
    // Read back from the saved file, not from the document in memory, so text cut or lost while
    // writing the PDF is noticed too.
    const QString texto = pdfText(pdf);
    // The quantity goes in with a decimal point and is expected on paper with a comma and its
    // three decimals. Code, unit and description are looked for as well, since narrow columns are
    // where long words would be broken.
    for (const QString& t : {anota, descricao, obs, codigo, Tt("M2345678901234567890"), Tt("UNI"), Tt("MTS"), Tt("9999999,999")})
        EXPECT_TRUE(palavrasInteiras(texto, t));
}
