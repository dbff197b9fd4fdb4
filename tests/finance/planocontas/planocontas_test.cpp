/*
 * Drives the chart-of-accounts editor and its search window through their widgets, and checks the
 * rules behind them, on the fixture's database. UiScript records the messages shown and supplies
 * the answers to questions, so a test clears it before an action whose messages it compares.
 * Results are read back through a second connection where it matters that they were committed, and
 * that same connection plays another terminal that changes a row during an edit. The rules on
 * codes, parents and groups are also tested directly through confere_plano, which returns the
 * problem as text, or an empty text when there is none.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "finance/planocontas/PlanoContaForm.h"
#include "finance/planocontas/planocontas.h"
#include "finance/telas.h"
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
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {
// Reads the columns that the editor fills, ordered by display name so that the result can be
// compared as a list. The generated ids are left out, as the test cannot know them beforehand.
std::vector<db::Row> linhas(db::Database& d)
{
    db::Query q(d, QStringLiteral("select codhierarquia, descricao2, descricao, tipo, fluxo, idcontamae, contabilidade from planodeconta"
                                  " order by descricao"));
    q.open();
    return q.fetchAll();
}

// Looks through all levels of the tree for the exact display text and gives null when there is
// none, so a caller can also test that a node exists.
QTreeWidgetItem* item(QTreeWidget* t, const QString& texto)
{
    const auto l = t->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
    return l.isEmpty() ? nullptr : l.first();
}

// Stands in for the window that opened the search and keeps what it is handed. An id still at 0
// means that no account was passed on.
struct Receptor : RecebePlanoConta
{
    int id = 0;
    QString descricao;
    void recebe_planoconta(int i, const QString& d) override
    {
        id = i;
        descricao = d;
    }
};
} // namespace

class PlanoContaTest : public DmTest
{
};

TEST_F(PlanoContaTest, TheTreeEditorBuildsABranchDerivesTheDisplayNameAndRefusesBrokenCodes)
{
    UiScript ui;
    TPlanoContaForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Plano de Conta"));
    auto* arvore = achar<QTreeWidget>(f, "JvDBTreeView1");
    auto* codigo = achar<QLineEdit>(f, "CODHIERARQUIA");
    auto* nome = achar<QLineEdit>(f, "DESCRICAO2");
    auto* grupo = achar<QComboBox>(f, "TIPO");

    // on an empty chart: no parent, and no code of a parent in front
    clica(f, "bt_cadastrar");
    // With no rows there is nothing selected to serve as the parent, so neither the code nor the
    // parent box is filled in beforehand.
    EXPECT_EQ(codigo->text(), QString());
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    // Tab from the code reaches the name; a nameless account is refused
    QTest::keyClicks(codigo, QStringLiteral("1"));
    QTest::keyClick(codigo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), nome);
    // Spaces alone count as no name. The tree is checked too, since a message does not by itself
    // prove that nothing was saved.
    for (const char* vazio : {"", "   "}) {
        nome->setText(QString::fromLatin1(vazio));
        ui.clear();
        clica(f, "bt_gravar");
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Campo \"Nomenclatura\" de preenchimento obrigatório.")});
        EXPECT_EQ(arvore->topLevelItemCount(), 0);
    }
    ui.clear();
    // A refused save leaves the entry open with its values: the code typed earlier is still there,
    // and the test goes on filling the same record. With the name given, the missing group is the
    // next thing reported.
    nome->setText(QStringLiteral("Receitas operacionais"));
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Campo \"Grupo\" de preenchimento obrigatório.")});
    EXPECT_EQ(ui.messages().value(0).title, QStringLiteral("Atenção"));
    EXPECT_EQ(ui.messages().value(0).icon, ui::Icon::Error);
    grupo->setCurrentIndex(grupo->findText(QStringLiteral("Receitas")));
    achar<QCheckBox>(f, "FLUXO")->setChecked(true);
    clica(f, "bt_gravar");
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    EXPECT_EQ(arvore->topLevelItem(0)->text(0), QStringLiteral("1 - Receitas operacionais"));

    // a child of the selected row
    arvore->setCurrentItem(arvore->topLevelItem(0));
    // The row selected at the time of the click becomes the parent, and its code with a dot is put
    // in front, ready for the child's own part.
    clica(f, "bt_cadastrar");
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QStringLiteral("1 - Receitas operacionais")) << "the parent, by name";
    EXPECT_EQ(codigo->text(), QStringLiteral("1."));
    // made "Principal", it goes under nobody; back to "Sub-grupos", under the selected row again
    achar<QRadioButton>(f, "rb_principal")->setChecked(true);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QString());
    EXPECT_EQ(codigo->text(), QString());
    achar<QRadioButton>(f, "rb_subgrupos")->setChecked(true);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QStringLiteral("1 - Receitas operacionais"));
    EXPECT_EQ(codigo->text(), QStringLiteral("1."));
    QTest::keyClicks(codigo, QStringLiteral("01"));
    nome->setText(QStringLiteral("Vendas"));
    // The group differs from the parent's on purpose; the code is a proper child's code, so the
    // refusal can come from the group alone.
    grupo->setCurrentIndex(grupo->findText(QStringLiteral("Despesas")));
    ui.clear();
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("A conta mãe \"1\" é do grupo \"Receitas\".")}) << "a branch keeps one type";
    grupo->setCurrentIndex(grupo->findText(QStringLiteral("Receitas")));
    // The parent is looked up from the code itself, by dropping the last part: 2.01 needs an
    // account 2, which does not exist. That is reported even though account 1 is the one chosen on
    // the form.
    codigo->setText(QStringLiteral("2.01"));
    ui.clear();
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Conta mãe \"2\" não cadastrada no plano de contas.")});
    codigo->setText(QStringLiteral("1.01"));
    // Alt+Enter in the code box saves like the button does. The button being disabled afterwards
    // shows that the form has left editing, which a refused save would not do.
    QTest::keyClick(codigo, Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    QTreeWidgetItem* vendas = item(arvore, QStringLiteral("1.01 - Vendas"));
    ASSERT_NE(vendas, nullptr);
    EXPECT_EQ(vendas->parent(), arvore->topLevelItem(0)) << "the tree is expanded under the parent";

    // the same code twice is refused
    arvore->setCurrentItem(arvore->topLevelItem(0));
    clica(f, "bt_cadastrar");
    codigo->setText(QStringLiteral("1.01"));
    nome->setText(QStringLiteral("Outra"));
    grupo->setCurrentIndex(grupo->findText(QStringLiteral("Receitas")));
    // Clearing first leaves just this save's message in the list, so the comparison also fails if
    // a second one appears.
    ui.clear();
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Código \"1.01\" já cadastrado no plano de contas.")});
    clica(f, "bt_cancelar");

    // renaming changes the row's own display name only; an empty code gives the name alone
    arvore->setCurrentItem(item(arvore, QStringLiteral("1.01 - Vendas")));
    clica(f, "bt_alterar");
    nome->setText(QStringLiteral("Vendas de balcão"));
    clica(f, "bt_gravar");
    // With no row selected, the new account goes in at the top level. Keeping the selection would
    // make it a child of the account just renamed.
    arvore->setCurrentItem(nullptr);
    clica(f, "bt_cadastrar");
    codigo->clear();
    nome->setText(QStringLiteral("Avulsas"));
    grupo->setCurrentIndex(grupo->findText(QStringLiteral("Despesas")));
    clica(f, "bt_gravar");

    auto outro = segundoTerminal();
    // The id is generated, so the test asks for it in order to compare it with the child's
    // idcontamae.
    const QVariant idRaiz = db::scalar(*outro, QStringLiteral("select idplanoconta from planodeconta where codhierarquia = '1'"));
    // Display names are the code, a dash and the name, or the name alone where the code is empty,
    // which is stored as null. For accounts created on the form, an unticked box is stored as
    // "nao" and not as null. The child points to its parent's id, and the two top-level accounts
    // have none.
    EXPECT_EQ(linhas(*outro), (std::vector<db::Row>{
                                  {"1", "Receitas operacionais", "1 - Receitas operacionais", "Receitas", "sim", QVariant(), QVariant()},
                                  {"1.01", QStringLiteral("Vendas de balcão"), QStringLiteral("1.01 - Vendas de balcão"), "Receitas", "nao", idRaiz, QVariant()},
                                  {QVariant(), "Avulsas", "Avulsas", "Despesas", "nao", QVariant(), QVariant()},
                              }));

    // The folder is made first because saving an image does not create it. The picture is taken
    // while editing, so that it shows the boxes filled in.
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    arvore->setCurrentItem(item(arvore, QStringLiteral("1.01 - Vendas de balcão")));
    clica(f, "bt_alterar");
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/planoconta.png")));
    clica(f, "bt_cancelar");

    // deleting asks with the display name; the children stay
    arvore->setCurrentItem(arvore->topLevelItem(0)->text(0) == QStringLiteral("1 - Receitas operacionais") ? arvore->topLevelItem(0)
                                                                                                             : arvore->topLevelItem(1));
    ui.clear();
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    ui.answer(ui::Answer::Yes);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\n1 - Receitas operacionais")});
    EXPECT_EQ(ui.messages().value(0).title, QStringLiteral("Excluir"));
    // Three accounts less the deleted one: the child is neither deleted nor does it block the
    // deletion. Reading over the other connection shows that the deletion was committed.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from planodeconta")).toInt(), 2);
    EXPECT_NE(item(arvore, QStringLiteral("1.01 - Vendas de balcão")), nullptr) << "an orphan stands at the top";
}

// Another terminal renames an account while this window has it open: ticking only "Mostrar no
// demonstrativo financeiro." saves at once and keeps both of its names, an account stored without
// the box keeps none until it is ticked, and a name typed over the other terminal's is refused by
// the captions of the boxes it met, then written over once saved again.
TEST_F(PlanoContaTest, AnAccountRenamedByAnotherTerminalKeepsItsNamesUnlessTypedOver)
{
    for (const char* s : {"insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (1, '1', 'Vendas',"
                          " '1 - Vendas', 'Receitas')",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (2, '2', 'Compras',"
                          " '2 - Compras', 'Despesas')"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    auto outro = segundoTerminal();
    // Changes the names as another terminal would and commits, so the open form can meet the
    // change. A null fluxo goes through coalesce and leaves the stored value as it was.
    const auto renomeia = [&](int id, const char* nome, const char* fluxo) {
        db::execute(*outro, QStringLiteral("update planodeconta set descricao2 = :n, descricao = codhierarquia || ' - ' || :n,"
                                           " fluxo = coalesce(:f, fluxo) where idplanoconta = :id"),
                    {{QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("id"), id},
                     {QStringLiteral("f"), fluxo ? QVariant(QString::fromLatin1(fluxo)) : QVariant()}});
        outro->transaction().commit();
    };
    // Opens a new connection for each reading, so it sees the latest commits and not an older view
    // of the row. An unset fluxo is shown as "-"; without the coalesce, one null would make the
    // whole joined text null.
    const auto guardado = [&](int id) {
        return db::scalar(*segundoTerminal(), QStringLiteral("select descricao2 || '|' || descricao || '|' || coalesce(fluxo, '-')"
                                                              " from planodeconta where idplanoconta = :id"),
                          {{QStringLiteral("id"), id}})
            .toString();
    };
    UiScript ui;
    TPlanoContaForm f;
    ASSERT_TRUE(abre(f));
    auto* arvore = achar<QTreeWidget>(f, "JvDBTreeView1");
    auto* fluxo = achar<QCheckBox>(f, "FLUXO");

    arvore->setCurrentItem(item(arvore, QStringLiteral("1 - Vendas")));
    clica(f, "bt_alterar");
    // The form still shows the old name when it saves. The result holds the new name and the tick
    // together, so the save may write just what the user changed and must not put the stale names
    // back.
    renomeia(1, "Vendas de balcão", nullptr);
    fluxo->setChecked(true);
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_EQ(guardado(1), QStringLiteral("Vendas de balcão|1 - Vendas de balcão|sim"));

    // opened and saved untouched: the box stays unset
    arvore->setCurrentItem(item(arvore, QStringLiteral("2 - Compras")));
    clica(f, "bt_alterar");
    // The box looks unticked for a null as well as for "nao". Saving must not turn the first into
    // the second, as the user did not touch it.
    clica(f, "bt_gravar");
    EXPECT_EQ(guardado(2), QStringLiteral("Compras|2 - Compras|-"));

    // both boxes typed over the other terminal's
    arvore->setCurrentItem(item(arvore, QStringLiteral("2 - Compras")));
    clica(f, "bt_alterar");
    // Both fields that the user is about to change are changed elsewhere first, so the message has
    // to name both.
    renomeia(2, "Compras a prazo", "nao");
    achar<QLineEdit>(f, "DESCRICAO2")->setText(QStringLiteral("Mercadorias"));
    fluxo->setChecked(true);
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (Nomenclatura, "
                                                     "Mostrar no demonstrativo financeiro.).\nO que você digitou continua na tela: "
                                                     "confira e grave novamente para substituir a alteração do outro terminal, ou "
                                                     "cancele para ficar com ela.")});
    // The refused save wrote nothing: neither the name nor the tick has replaced the other
    // terminal's values.
    EXPECT_EQ(guardado(2), QStringLiteral("Compras a prazo|2 - Compras a prazo|nao"));
    ui.clear();
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList());
    // The second save counts as the user's consent and replaces both fields. The display name is
    // built again from the code and the new name, so the two names agree.
    EXPECT_EQ(guardado(2), QStringLiteral("Mercadorias|2 - Mercadorias|sim"));
    EXPECT_NE(item(arvore, QStringLiteral("2 - Mercadorias")), nullptr);
}

TEST_F(PlanoContaTest, ABranchKeepsOneGroupWhicheverRowChangesAndACodeBelongsToItsChosenParent)
{
    for (const char* s : {"insert into planodeconta (idplanoconta, codhierarquia, descricao2, tipo) values (1, '1', 'Receitas', 'Receitas')",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao2, tipo, idcontamae)"
                          " values (2, '1.01', 'Vendas', 'Receitas', 1)",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao2, tipo) values (3, '2', 'Despesas', 'Despesas')"})
        db::execute(DM->Database, QString::fromUtf8(s));
    // An id of 0 stands for a new account and an idmae of 0 for no chosen parent; the loop passes
    // both as null. An empty problema means that the change is accepted.
    const struct
    {
        const char* caso;
        int id;
        const char *codigo, *tipo;
        int idmae; // 0: none chosen
        const char* problema;
    } casos[] = {
        {"a parent whose group changes over its branch", 1, "1", "Despesas", 0, "A sub-conta \"1.01\" é do grupo \"Receitas\"."},
        {"a code naming another parent than the chosen one", 0, "2.05", "Despesas", 1,
         "O código \"2.05\" não é de uma sub-conta da conta mãe \"1\"."},
        {"a grandchild's code under a parent", 0, "1.01.01", "Receitas", 1,
         "O código \"1.01.01\" não é de uma sub-conta da conta mãe \"1\"."},
        {"a top-level code under a parent", 0, "7", "Receitas", 1, "O código \"7\" não é de uma sub-conta da conta mãe \"1\"."},
        {"a child of its parent", 0, "1.02", "Receitas", 1, ""},
        {"a grandchild of its parent", 0, "1.01.01", "Receitas", 2, ""},
        {"a renamed parent keeping its group", 1, "1", "Receitas", 0, ""},
        {"a sibling prefix is no child", 3, "2", "Despesas", 0, ""},
    };
    // Account 20.1 starts with the character 2 but is not below account 2, and its group is
    // another one. If the search for sub-accounts left out the dot, the last case would be refused
    // because of it.
    db::execute(DM->Database, QStringLiteral("insert into planodeconta (idplanoconta, codhierarquia, tipo) values (4, '20.1', 'Receitas')"));
    for (const auto& c : casos)
        EXPECT_EQ(confere_plano(DM->Database, c.id ? QVariant(c.id) : QVariant(), QString::fromUtf8(c.codigo), QString::fromUtf8(c.tipo),
                                c.idmae ? QVariant(c.idmae) : QVariant()),
                  QString::fromUtf8(c.problema))
            << c.caso;
}

TEST_F(PlanoContaTest, ThePickerListsOneTypeSearchesInAnyCaseAndHandsTheRowOver)
{
    for (const char* s : {"insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (1, '1', 'Vendas', '1 - Vendas', 'Receitas')",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (2, '1.01', 'Serviços', '1.01 - Serviços', 'Receitas')",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (3, '2', 'Vendas perdidas', '2 - Vendas perdidas', 'Despesas')",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (4, '1.02', '100% à vista', '1.02 - 100% à vista', 'Receitas')"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();

    // busca_planos takes this list as an argument and may fill it; the checks here look at the
    // number of rows returned.
    QStringList colunas;
    EXPECT_EQ(busca_planos(DM->Database, QStringLiteral("Receitas"), QStringLiteral("vendas"), colunas).size(), 1u)
        << "an expense account never shows under \"Receitas\"";
    // As a wildcard it would match all three accounts of the group; as a plain character it is
    // found just in "100% à vista".
    EXPECT_EQ(busca_planos(DM->Database, QStringLiteral("Receitas"), QStringLiteral("%"), colunas).size(), 1u) << "% is a letter";
    EXPECT_EQ(busca_planos(DM->Database, QStringLiteral("Receitas"), QString(), colunas).size(), 3u);

    Receptor r;
    TBuscaPlanoContaForm f(&r);
    // The group has to be set before the window is shown, because the search that fills the list
    // runs at that moment.
    f.tipo = QStringLiteral("Receitas");
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Localizar Plano de Conta"));
    EXPECT_EQ(f.linhas(), 3) << "the search runs on show";
    EXPECT_EQ(f.linha(0).value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("1 - Vendas"));
    auto* texto = f.findChild<QLineEdit*>();
    ASSERT_NE(texto, nullptr);
    // Typed in lower case, accented letter included, to find "Serviços". Enter runs the search
    // again, and the three rows come down to one.
    texto->setText(QStringLiteral("serviç"));
    QTest::keyClick(texto, Qt::Key_Return);
    ASSERT_EQ(f.linhas(), 1);
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/buscaplanoconta.png")));
    // Hands over the id and the display name with its code, not the plain name, and so the
    // receiver can show the text as it is.
    f.confirmar();
    EXPECT_EQ(r.id, 2);
    EXPECT_EQ(r.descricao, QStringLiteral("1.01 - Serviços"));

    // "OK" on an empty list closes without a choice
    Receptor nada;
    TBuscaPlanoContaForm vazio(&nada);
    // No account in the table has this group, so the list is empty from the start.
    vazio.tipo = QStringLiteral("Outros");
    vazio.show();
    EXPECT_EQ(vazio.linhas(), 0);
    vazio.confirmar();
    EXPECT_FALSE(vazio.isVisible());
    EXPECT_EQ(nada.id, 0);
}

TEST_F(PlanoContaTest, TheApplicationMenuEntriesFindTheFinanceEditors)
{
    // Empties the register first, so that the entries found below come from registra_telas_finance
    // and not from something registered earlier in the same run.
    telas::limpa();
    registra_telas_finance();
    for (const char* nome : {"TPlanoContaForm", "TGrupoEspecieForm", "TCadContasForm"}) {
        const telas::Dialogo* d = telas::dialogo(QString::fromLatin1(nome));
        ASSERT_NE(d, nullptr) << nome;
        // Built without a parent, the dialog belongs to the unique_ptr, which deletes it at the
        // end of the round. It is created but not shown: the test is that the name leads to a form
        // that can be constructed.
        std::unique_ptr<QDialog> f(d->fabrica(nullptr));
        EXPECT_NE(f, nullptr) << nome;
    }
}
