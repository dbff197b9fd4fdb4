/*
 * Plays a user at the employee and asset lists, their editors, the lookups and the user editor,
 * then compares both the widgets and the stored rows. The fixture seeds employees of two companies
 * and opens company 1, so a row of company 2 showing up means a lost company filter. List tests
 * set a criterion, press Enter in the search box and compare one column. Editor tests install a
 * dialog handler first, because the modal call runs the script and returns only when the script
 * has finished. Messages collect in a UiScript, which is created before the screens so that it
 * catches their questions.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "core/UsuariosForm.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/funcionarios/CadFuncForm.h"
#include "registries/funcionarios/FrameFuncionarios.h"
#include "registries/patrimonio/CadPatrimonioForm.h"
#include "registries/patrimonio/FramePatrimonio.h"
#include "registries/patrimonio/patrimonio.h"
#include "registries/telas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Drives the modal dialogs the screens open.
class DialogosFuncionarios
{
public:
    // Called for each dialog that opens, nested ones included, so a script that meets several
    // kinds must tell them apart by type. Its return value becomes the result of the modal call.
    std::function<int(QDialog&)> passos;
    // Object names in order of opening. The name is added before the script runs, so a lookup
    // opened from an editor comes after that editor.
    QStringList abertos;
    DialogosFuncionarios()
    {
        // The handler captures this, so the object has to stay in place until the destructor puts
        // the earlier handler back.
        previous_ = ui::setDialogHandler([this](QDialog& d) -> int {
            abertos << d.objectName();
            d.show();
            if (passos)
                return passos(d);
            // Without a script the dialog is shown and cancelled at once, so the modal call ends
            // instead of waiting for a user.
            d.reject();
            return d.result();
        });
    }
    ~DialogosFuncionarios() { ui::setDialogHandler(previous_); }

private:
    ui::DialogHandler previous_;
};

// Keeps the rows in displayed order, so comparing the result checks the sorting as well as the
// filter.
QStringList coluna_lista(const ui::ListaFrame& f, const char* campo)
{
    QStringList l;
    for (int i = 0; i < f.linhas(); ++i)
        l << f.linha(i).value(QString::fromLatin1(campo)).toString();
    return l;
}

} // namespace

class FuncionariosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this test the
        // inserts would go on with a fixture that was never completed.
        if (HasFatalFailure())
            return;
        // Each row has a purpose: 3 is inactive, 4 carries an apostrophe and a percent sign, and 5
        // is a second ANA in company 2 who must stay out of the results.
        const char* funcionarios[] = {
            "(1, 1, 'ANA SOUZA', 'Vendas', 'Rua A', 'Ativo', 'Sim', 'Não')",
            "(2, 1, 'BRUNO LIMA', 'Oficina', 'Rua B', 'Ativo', 'Não', 'Sim')",
            "(3, 1, 'CARLA INATIVA', 'Vendas', 'Rua A', 'Inativo', 'Sim', 'Sim')",
            "(4, 1, 'D''AVILA 50%', 'Compras', 'Av. C', 'Ativo', 'Não', 'Não')",
            "(5, 2, 'ANA DA FILIAL', 'Vendas', 'Rua A', 'Ativo', 'Sim', 'Sim')",
        };
        for (const char* f : funcionarios)
            db::execute(DM->Database, QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, cargo, endereco, status,"
                                                     " vendedor, tecnico) values ") + QString::fromUtf8(f));
        // The rows above bring their own ids, so the sequence is moved past them. The new employee
        // test relies on the next id being 10.
        db::execute(DM->Database, QStringLiteral("alter sequence gen_funcionarios_id restart with 9"));
        // DEPTO rows fill the CARGO box of the employee editor, CC rows the department box of the
        // asset list, and LOCPR gives the asset editor its internal location. Row 905 belongs to
        // company 2 and must not be offered.
        for (const char* g : {"(900, 'Oficina', 'DEPTO', 1)", "(901, 'Vendas', 'DEPTO', 1)", "(902, 'Almoxarifado', 'LOCPR', 1)",
                              "(903, 'Administrativo', 'CC', 1)", "(904, 'Produção', 'CC', 1)", "(905, 'Outra', 'CC', 2)"})
            db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values ") + QString::fromUtf8(g));
        // Committed so that a second connection sees the seed and a later rollback cannot take it
        // away.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // Shows the screen and waits until the window system has exposed it, so that later key presses
    // and focus changes reach a visible window. The caller owns the result, and a window that is
    // never exposed fails the test without stopping it.
    template <class F>
    std::unique_ptr<F> abre()
    {
        auto f = std::make_unique<F>();
        f->resize(1366, 600);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    // The criterion is the index in the combo box. Setting the text is not enough: the Return key
    // starts the search, so the other filters must be set before this call.
    static void pesquisa(QWidget& f, int criterio, const QString& texto)
    {
        f.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
        auto* t = f.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
        t->setText(texto);
        QTest::keyClick(t, Qt::Key_Return);
    }
};

TEST_F(FuncionariosTest, EmployeeListCriteriaInactiveRowsAndTheSizeGuard)
{
    UiScript ui;
    auto f = abre<TFrameFuncionarios>();
    // The names are expected in alphabetical order. " ana " finds ANA SOUZA, so outer blanks and
    // case do not matter, and ANA DA FILIAL stays out as an employee of company 2. Criterion 1
    // searches the job: "vend" with inactive rows gives ANA SOUZA and CARLA INATIVA. Criterion 2
    // searches the address: "rua a" without them gives ANA SOUZA alone.
    const struct { int criterio; const char* texto; bool inativos; QStringList nomes; } casos[] = {
        {0, "", false, {"ANA SOUZA", "BRUNO LIMA", "D'AVILA 50%"}},
        {0, "", true, {"ANA SOUZA", "BRUNO LIMA", "CARLA INATIVA", "D'AVILA 50%"}},
        {0, " ana ", false, {"ANA SOUZA"}},
        {0, "d'av", false, {"D'AVILA 50%"}},
        {0, "50%", false, {"D'AVILA 50%"}},
        {1, "vend", true, {"ANA SOUZA", "CARLA INATIVA"}},
        {2, "rua a", false, {"ANA SOUZA"}},
    };
    for (const auto& c : casos) {
        f->findChild<QCheckBox*>(QStringLiteral("ck_inativos"))->setChecked(c.inativos);
        pesquisa(*f, c.criterio, QString::fromUtf8(c.texto));
        EXPECT_EQ(coluna_lista(*f, "NOME"), c.nomes) << c.texto;
    }
    EXPECT_TRUE(ui.texts().isEmpty());

    // The limit drops to 2 while three active employees match an empty search. The list must then
    // stay empty and explain itself, not show the first two. The company is opened again so that
    // the new limit holds for the search.
    db::execute(DM->Database, QStringLiteral("update config set limitereg = 2 where empresa = 1"));
    DM->abre_empresa(1);
    f->findChild<QCheckBox*>(QStringLiteral("ck_inativos"))->setChecked(false);
    pesquisa(*f, 0, QString());
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente.")});
    tela(*f, QStringLiteral("framefuncionarios_vazia"), true);
}

TEST_F(FuncionariosTest, NewEmployeeStartsAsTechnicianAndSellerWithoutCommissions)
{
    UiScript ui;
    DialogosFuncionarios d;
    auto f = abre<TFrameFuncionarios>();
    // Runs inside f->cadastrar(). The cast to a reference throws if some other dialog opens, so a
    // wrong screen cannot pass unnoticed.
    d.passos = [](QDialog& dlg) {
        auto& e = dynamic_cast<TCadFuncForm&>(dlg);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Cadastro de Funcionario"));
        EXPECT_EQ(achar<QComboBox>(e, "TECNICO")->currentText(), QStringLiteral("Sim"));
        EXPECT_EQ(achar<QComboBox>(e, "VENDEDOR")->currentText(), QStringLiteral("Sim"));
        EXPECT_EQ(achar<QComboBox>(e, "STATUS")->currentText(), QStringLiteral("Ativo"));
        EXPECT_FALSE(achar<QCheckBox>(e, "COMS")->isChecked());
        EXPECT_FALSE(achar(e, "COMSERVICO")->isEnabled());
        EXPECT_FALSE(achar(e, "COMVENDA")->isEnabled());
        QStringList deptos;
        auto* cargo = achar<QComboBox>(e, "CARGO");
        for (int i = 0; i < cargo->count(); ++i)
            deptos << cargo->itemText(i);
        EXPECT_EQ(deptos, (QStringList{"Oficina", "Vendas"}));
        // The refused save leaves the form open, and the same form is then completed and saved.
        // The message it produced is compared after cadastrar() returns.
        EXPECT_FALSE(e.gravar()) << "the name is required";
        achar<QLineEdit>(e, "NOME")->setText(QStringLiteral("EDU NOVO"));
        // Only the product commission is ticked; COMS stays off so that the stored row shows both
        // states.
        achar<QCheckBox>(e, "COMP")->click();
        EXPECT_TRUE(achar(e, "COMVENDA")->isEnabled());
        achar<ui::MoneyEdit>(e, "COMVENDA")->setValue(2.5);
        achar<QComboBox>(e, "ESTADO")->setCurrentText(QStringLiteral("PR"));
        achar<QComboBox>(e, "CIDADE")->setCurrentText(QStringLiteral("Curitiba"));
        tela(e, QStringLiteral("cadfunc"), true);
        e.gravar();
        return e.result();
    };
    f->cadastrar();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Campo \"Nome\" de preenchimento obrigatório!")});
    // A second connection sees committed data only, so finding the row there proves that the save
    // committed it.
    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select idfuncionario, empresa, tecnico, vendedor, coms, comp, comvenda, datacad, cidade, idcidade"
                                       " from funcionarios where nome = 'EDU NOVO'"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value("IDFUNCIONARIO").toInt(), 10);
    EXPECT_EQ(q.value("EMPRESA").toInt(), 1);
    EXPECT_EQ(q.value("TECNICO").toString(), QStringLiteral("Sim"));
    // The boxes are stored as 1 for ticked and 2 for unticked: COMS was left alone and gives 2,
    // COMP was clicked and gives 1.
    EXPECT_EQ(q.value("COMS").toInt(), 2);
    EXPECT_EQ(q.value("COMP").toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value("COMVENDA").toDouble(), 2.5);
    EXPECT_EQ(q.value("DATACAD").toDate(), QDate::currentDate());
    // The script chose the city by its text, so the stored id is checked against the cidades row
    // for PR and Curitiba.
    EXPECT_EQ(q.value("IDCIDADE"), db::scalar(*outro, QStringLiteral("select id from cidades where uf = 'PR' and nome = 'Curitiba'")));
    // After the save the list holds the id of the new employee as its current code.
    EXPECT_EQ(f->codigo.toInt(), 10);
}

TEST_F(FuncionariosTest, UntickingProductCommissionZeroesItsRateAndTheSignatureTakesThePath)
{
    UiScript ui;
    // Both commissions start ticked, with rates 3 and 4. Only COMP is unticked below, so the save
    // must give 2 and 0 for products while services keep 1 and 4.
    db::execute(DM->Database, QStringLiteral("update funcionarios set comp = 1, comvenda = 3, coms = 1, comservico = 4 where idfuncionario = 2"));
    TCadFuncForm e(2);
    // The leading :: is needed because the fixture's own abre template hides the support function
    // of the same name inside a test body.
    EXPECT_TRUE(::abre(e));
    EXPECT_TRUE(achar(e, "COMVENDA")->isEnabled());
    EXPECT_EQ(achar<ui::MoneyEdit>(e, "COMSERVICO")->text(), QStringLiteral("4,0"));
    achar<QCheckBox>(e, "COMP")->click();
    EXPECT_FALSE(achar(e, "COMVENDA")->isEnabled());

    const QString figura = QStringLiteral("/srv/assinaturas/bruno.jpg");
    // Stands in for the file chooser: it checks the filter offered and answers with a fixed path.
    // The lambda refers to the local figura, so the earlier handler goes back right after the
    // click.
    auto anterior = ui::setEscolherHandler([&](const QString& filtro) {
        EXPECT_TRUE(filtro.startsWith(QStringLiteral("Todos (*.gif *.jpg *.jpeg *.bmp)")));
        return figura;
    });
    clica(e, "bt_assinatura");
    ui::setEscolherHandler(anterior);
    clica(e, "bt_info_assinatura");
    // Asserted rather than expected, because the next line indexes the first message.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Assinatura do funcionário"));
    ASSERT_TRUE(e.gravar());
    // Reads over the program's own connection, so this checks the values written and not that they
    // were committed.
    db::Query q(DM->Database, QStringLiteral("select comp, comvenda, coms, comservico, assinatura from funcionarios where idfuncionario = 2"));
    q.open();
    EXPECT_EQ(q.value("COMP").toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value("COMVENDA").toDouble(), 0.0);
    EXPECT_EQ(q.value("COMS").toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value("COMSERVICO").toDouble(), 4.0);
    EXPECT_EQ(q.value("ASSINATURA").toString(), figura);
}

TEST_F(FuncionariosTest, EmployeeListDeletesAfterTheQuestionAndHonoursTheAccessRow)
{
    UiScript ui;
    auto f = abre<TFrameFuncionarios>();
    pesquisa(*f, 0, QStringLiteral("bruno"));
    // The answer is queued beforehand, because the question is asked and answered inside
    // excluir().
    ui.answer(ui::Answer::Yes);
    f->excluir();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\nBRUNO LIMA")});
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_TRUE(db::scalar(DM->Database, QStringLiteral("select nome from funcionarios where idfuncionario = 2")).isNull());

    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    // Changed before the query is opened, so the access row is read with the new values. With 2 in
    // the columns for adding and changing, those two buttons must be off in a newly opened list,
    // while the delete right is untouched and its button stays on.
    db::execute(DM->Database, QStringLiteral("update nivelacesso set cad_func_cad = 2, cad_func_alt = 2"));
    DM->AcessoQuery.open();
    auto g = abre<TFrameFuncionarios>();
    EXPECT_FALSE(achar(*g, "bt_cadastrar")->isEnabled());
    EXPECT_FALSE(achar(*g, "bt_alterar")->isEnabled());
    EXPECT_TRUE(achar(*g, "bt_excluir")->isEnabled());
}

TEST_F(FuncionariosTest, AssetListCriteriaDepartmentAndInactiveRows)
{
    UiScript ui;
    // AB123 and 123AB tell a match at the end from a match anywhere. Row 3 is inactive, and row 4
    // repeats the code and serial number of row 1 in company 2.
    const char* bens[] = {
        "(1, 1, 'PAT-001', 'Furadeira', 'AB123', 'ANA SOUZA', 'Produção', 'Ativo', 250)",
        "(2, 1, 'PAT-002', 'Notebook', '123AB', 'BRUNO LIMA', 'Administrativo', 'Ativo', 3000.5)",
        "(3, 1, 'X-9001', 'Escada 50%', 'ZZ9', 'ANA SOUZA', 'Produção', 'Inativo', 80)",
        "(4, 2, 'PAT-001', 'Da filial', 'AB123', 'ANA', 'Outra', 'Ativo', 1)",
    };
    for (const char* b : bens)
        db::execute(DM->Database, QStringLiteral("insert into ferramentas (idferramenta, empresa, codigo, descricao, nserie, funcionario,"
                                                 " departamento, status, valor) values ") + QString::fromUtf8(b));
    auto f = abre<TFramePatrimonio>();
    // The first item is blank and stands for no department filter. "Outra" is missing because it
    // belongs to company 2.
    auto* depto = achar<QComboBox>(*f, "cb_departamento");
    QStringList itens;
    for (int i = 0; i < depto->count(); ++i)
        itens << depto->itemText(i);
    EXPECT_EQ(itens, (QStringList{"", "Administrativo", "Produção"}));

    using C = CriterioPatrimonio;
    // Rows come sorted by description even when searched by code: "001" with inactive rows gives
    // X-9001 (Escada 50%) before PAT-001 (Furadeira). In the last case text, department and the
    // inactive switch act together, and the same two rows remain.
    const struct { C criterio; const char* texto; const char* depto; bool inativos; QStringList codigos; } casos[] = {
        {C::Codigo, "", "", false, {"PAT-001", "PAT-002"}},          // by description
        {C::Codigo, "001", "", true, {"X-9001", "PAT-001"}},         // codes ending with the text
        {C::NSerie, "123", "", false, {"PAT-001"}},                  // AB123, not 123AB
        {C::Descricao, "50%", "", true, {"X-9001"}},
        {C::Funcionario, "ana", "", false, {"PAT-001"}},
        {C::Codigo, "", "Administrativo", false, {"PAT-002"}},
        {C::Funcionario, "ana", "Produção", true, {"X-9001", "PAT-001"}},
    };
    for (const auto& c : casos) {
        f->findChild<QCheckBox*>(QStringLiteral("ck_inativos"))->setChecked(c.inativos);
        // An empty department selects the blank item again, which drops the filter left by the
        // case before.
        depto->setCurrentText(QString::fromUtf8(c.depto));
        // The enum values double as indexes of the criterion box, so the two orders must stay in
        // step.
        pesquisa(*f, int(c.criterio), QString::fromUtf8(c.texto));
        EXPECT_EQ(coluna_lista(*f, "CODIGO"), c.codigos) << c.texto << " " << c.depto;
    }
    EXPECT_TRUE(ui.texts().isEmpty());
    tela(*f, QStringLiteral("framepatrimonio"), true);
}

TEST_F(FuncionariosTest, AssetEditorTakesEmployeeAndSupplierFromTheirLookupsAndNeedsADescription)
{
    UiScript ui;
    // The id 1 and the code 0007 differ on purpose: the asset's IDFORNECEDOR is expected to hold
    // the code, leading zeros included.
    db::execute(DM->Database, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao, status, tipo)"
                                             " values (1, 1, '0007', 'Ferragens Sul', 'Ativo', 'J')"));
    DialogosFuncionarios d;
    auto f = abre<TFramePatrimonio>();
    // This script is re-entered: while it works on the asset editor, that editor opens the
    // lookups, and each one calls it again. The lookup types are therefore tested first and return
    // on their own.
    d.passos = [&ui](QDialog& dlg) -> int {
        if (auto* forne = dynamic_cast<TBuscaForneForm*>(&dlg)) {
            forne->pesquisar();
            forne->setLinhaAtual(0);
            forne->confirmar();
            return forne->result();
        }
        if (auto* func = dynamic_cast<TBuscaFuncForm*>(&dlg)) {
            EXPECT_EQ(func->tipo, 0);
            // Active employees of the company come sorted by name: ANA SOUZA, BRUNO LIMA, D'AVILA
            // 50%. Row 1 is therefore the employee with id 2.
            func->pesquisar();
            func->setLinhaAtual(1); // BRUNO LIMA
            func->confirmar();
            return func->result();
        }
        auto& e = dynamic_cast<TCadPatrimonioForm&>(dlg);
        // The application reports a focus widget only while one of its windows is active, so the
        // focus checks below depend on this.
        QApplication::setActiveWindow(&e);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&e));
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Cadastro de Patrimônio"));
        EXPECT_EQ(achar<QComboBox>(e, "STATUS")->currentText(), QStringLiteral("Ativo"));
        // a code of no employee leaves the name empty and the focus in place
        auto* idFunc = achar<QLineEdit>(e, "IDFUNCIONARIO");
        idFunc->setFocus();
        idFunc->setText(QStringLiteral("99"));
        QTest::keyClick(idFunc, Qt::Key_Return);
        EXPECT_TRUE(achar<QLineEdit>(e, "FUNCIONARIO")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), idFunc);
        // A known code fills in the name and lets the focus move on, the opposite of what 99 did.
        idFunc->setText(QStringLiteral("1"));
        QTest::keyClick(idFunc, Qt::Key_Return);
        EXPECT_EQ(achar<QLineEdit>(e, "FUNCIONARIO")->text(), QStringLiteral("ANA SOUZA"));
        EXPECT_NE(QApplication::focusWidget(), idFunc);
        // an empty code opens the lookup
        idFunc->setFocus();
        idFunc->clear();
        // The lookup opens and closes within this key press, so both boxes are already filled on
        // the next line.
        QTest::keyClick(idFunc, Qt::Key_Return);
        EXPECT_EQ(idFunc->text(), QStringLiteral("2"));
        EXPECT_EQ(achar<QLineEdit>(e, "FUNCIONARIO")->text(), QStringLiteral("BRUNO LIMA"));
        clica(e, "bt_localizar_forne");
        EXPECT_EQ(achar<QLineEdit>(e, "IDFORNECEDOR")->text(), QStringLiteral("0007"));
        EXPECT_EQ(achar<QLineEdit>(e, "FORNECEDOR")->text(), QStringLiteral("Ferragens Sul"));
        EXPECT_FALSE(e.gravar()) << "no description, silently";
        achar<QLineEdit>(e, "DESCRICAO")->setText(QStringLiteral("Serra circular"));
        // a code retyped without Enter is resolved at the save: one of nobody is refused, named
        idFunc->setText(QStringLiteral("99"));
        EXPECT_FALSE(e.gravar());
        // The whole list is compared and nothing was cleared before, so this also shows that the
        // save without a description and the Enter on 99 gave no message.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Funcionário não localizado.")});
        ui.clear();
        EXPECT_EQ(QApplication::focusWidget(), idFunc);
        // Code 1 is resolved by Enter to ANA SOUZA, then 2 is typed without Enter. The save has to
        // look the name up again, or the row would pair id 2 with the wrong person.
        idFunc->setText(QStringLiteral("1"));
        QTest::keyClick(idFunc, Qt::Key_Return);
        idFunc->setText(QStringLiteral("2"));
        achar<QComboBox>(e, "DEPARTAMENTO")->setCurrentText(QStringLiteral("Produção"));
        achar<QComboBox>(e, "LOCALIZAINT")->setCurrentText(QStringLiteral("Almoxarifado"));
        tela(e, QStringLiteral("cadpatrimonio"), true);
        e.gravar();
        return e.result();
    };
    f->cadastrar();
    // One lookup of each kind: the employee codes that were typed, 99, 1 and 2, opened none.
    EXPECT_EQ(d.abertos, (QStringList{"CadPatrimonioForm", "BuscaFuncForm", "BuscaForneForm"}));
    EXPECT_TRUE(ui.texts().isEmpty());
    db::Query q(DM->Database, QStringLiteral("select empresa, idfuncionario, funcionario, idfornecedor, fornecedor, departamento,"
                                             " localizaint, status, datacad from ferramentas where descricao = 'Serra circular'"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value("EMPRESA").toInt(), 1);
    EXPECT_EQ(q.value("IDFUNCIONARIO").toInt(), 2);
    EXPECT_EQ(q.value("FUNCIONARIO").toString(), QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(q.value("IDFORNECEDOR").toString(), QStringLiteral("0007"));
    EXPECT_EQ(q.value("FORNECEDOR").toString(), QStringLiteral("Ferragens Sul"));
    EXPECT_EQ(q.value("DEPARTAMENTO").toString(), QStringLiteral("Produção"));
    EXPECT_EQ(q.value("LOCALIZAINT").toString(), QStringLiteral("Almoxarifado"));
    EXPECT_EQ(q.value("DATACAD").toDate(), QDate::currentDate());
}

TEST_F(FuncionariosTest, UsersEditorLinksAnEmployeeByItsIdOrThroughTheLookup)
{
    UiScript ui;
    // Links the user editor to the employee lookup. The registration is shared by the whole
    // program, so the end of the test empties it.
    registra_telas_registries();
    DialogosFuncionarios d;
    d.passos = [](QDialog& dlg) -> int {
        auto& b = dynamic_cast<TBuscaFuncForm&>(dlg);
        b.pesquisar();
        // The inactive CARLA is not listed, so row 2 holds the employee with id 4, not 3.
        b.setLinhaAtual(2); // D'AVILA 50%
        b.confirmar();
        return b.result();
    };
    TUsuariosForm f;
    EXPECT_TRUE(::abre(f));
    clica(f, "bt_alterar"); // ADMIN: the employee boxes stay open to him
    auto* id = achar<QLineEdit>(f, "IDFUNC");
    auto* nome = achar<QLineEdit>(f, "FUNCIONARIO");
    ASSERT_TRUE(id->isEnabled());
    id->setFocus();
    id->setText(QStringLiteral("2"));
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(nome->text(), QStringLiteral("BRUNO LIMA"));
    id->setFocus();
    id->setText(QStringLiteral("5")); // another company's
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_TRUE(nome->text().isEmpty());
    id->setFocus();
    id->clear();
    QTest::keyClick(id, Qt::Key_Return);
    // A single opening: ids 2 and 5 were looked up directly, and only the empty box called for the
    // picker.
    EXPECT_EQ(d.abertos, QStringList{QStringLiteral("BuscaFuncForm")});
    EXPECT_EQ(id->text(), QStringLiteral("4"));
    EXPECT_EQ(nome->text(), QStringLiteral("D'AVILA 50%"));
    clica(f, "bt_gravar");
    EXPECT_FALSE(f.emEdicao());
    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select idfunc, funcionario from usuarios where idusuario = 1"));
    q.open();
    EXPECT_EQ(q.value("IDFUNC").toInt(), 4);
    EXPECT_EQ(q.value("FUNCIONARIO").toString(), QStringLiteral("D'AVILA 50%"));

    // leaving the id empty clears the name
    clica(f, "bt_alterar");
    id->setFocus();
    id->clear();
    // The focus leaves without Enter, so the picker must not open. If it did, the script would
    // choose D'AVILA 50% again and the name would not be empty.
    achar(f, "DICA")->setFocus();
    EXPECT_TRUE(nome->text().isEmpty());
    tela(f, QStringLiteral("usuariosform"), true);
    clica(f, "bt_cancelar");
    telas::limpa();
    define_funcionarios_usuarios({});
}
