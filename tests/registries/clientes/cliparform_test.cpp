#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/clientes/CliParForm.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the editor, the parameters dialog opened from it and the employee lookup opened from that.
struct TelasParametros : Dialogos
{
    std::function<void(TCadCliForm&)> editor;
    std::function<void(TCliParForm&)> parametros;
    std::function<void(TBuscaFuncForm&)> funcionario;
    TelasParametros()
    {
        const bool fecha = true; // what the steps leave open is cancelled
        quando<TBuscaFuncForm>([this](TBuscaFuncForm& f) { if (funcionario) funcionario(f); }, Janela::Visivel, fecha);
        quando<TCliParForm>([this](TCliParForm& p) { if (parametros) parametros(p); }, Janela::Visivel, fecha);
        quando<TCadCliForm>([this](TCadCliForm& e) { if (editor) editor(e); }, Janela::Visivel, fecha);
    }
};

void vendedor(TCliParForm& p, const QString& codigo)
{
    auto* e = p.findChild<QLineEdit*>(QStringLiteral("IDVENDEDOR"));
    e->setFocus();
    e->setText(codigo);
    QTest::keyClick(e, Qt::Key_Return);
}

QString nome(TCliParForm& p) { return p.findChild<QLineEdit*>(QStringLiteral("NOMEVENDEDOR"))->text(); }
QString codigo(TCliParForm& p) { return p.findChild<QLineEdit*>(QStringLiteral("IDVENDEDOR"))->text(); }

} // namespace

class CliParTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        struct F { int id, empresa; const char *nome, *vendedor, *status; };
        for (const F& f : {F{1, 1, "Vendedor Um", "Sim", "Ativo"}, F{2, 1, "Técnico Dois", "Não", "Ativo"},
                           F{3, 2, "Vendedora da Filial", "Sim", "Ativo"}, F{4, 1, "Vendedor Antigo", "Sim", "Inativo"}})
            db::execute(DM->Database, QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, vendedor, tecnico, status)"
                                                     " values (:id, :e, :n, :v, 'Sim', :s)"),
                        {{"id", f.id}, {"e", f.empresa}, {"n", QString::fromUtf8(f.nome)}, {"v", QString::fromUtf8(f.vendedor)},
                         {"s", QString::fromLatin1(f.status)}});
        id = db::nextId(DM->Database, QStringLiteral("GEN_CLIENTES_ID"));
        db::execute(DM->Database, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, tipo, bloqueado, tabpreco1,"
                                                 " tabpreco2, tabpreco3) values (:id, 1, '0001', 'Maria', 'F', 'Ativo', 'S', 'S', 'S')"),
                    {{"id", id}});
        db::execute(DM->Database, QStringLiteral("update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial'"
                                                 " where empresa = 1"));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    QVariant coluna(const char* c)
    {
        return db::scalar(DM->Database, QStringLiteral("select %1 from clientes where idcliente = :id").arg(QLatin1String(c)), {{"id", id}});
    }

    qint64 id = 0;
};

TEST_F(CliParTest, SellerMustBeASellerOfTheCompanyAndIsSavedWithTheClient)
{
    UiScript ui;
    TelasParametros telas;
    telas.parametros = [&ui](TCliParForm& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Parâmetros do Cliente"));
        vendedor(p, QStringLiteral("1"));
        EXPECT_EQ(nome(p), QStringLiteral("Vendedor Um"));
        EXPECT_TRUE(ui.texts().isEmpty());
        // not a seller, a seller of another company, no employee at all: refused, the last seller stays
        for (const char* c : {"2", "3", "99"}) {
            vendedor(p, QString::fromLatin1(c));
            EXPECT_EQ(ui.texts().last(), QStringLiteral("Vendedor não localizado!")) << c;
            EXPECT_EQ(ui.messages().last().title, QStringLiteral("ATENÇÃO"));
            EXPECT_EQ(codigo(p), QStringLiteral("1"));
            EXPECT_EQ(nome(p), QStringLiteral("Vendedor Um"));
        }
        EXPECT_EQ(ui.messages().size(), 3);
        // a code typed without Enter is checked when the dialog closes
        p.findChild<QLineEdit*>(QStringLiteral("IDVENDEDOR"))->setText(QStringLiteral("2"));
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(ui.messages().size(), 4);
        p.findChild<QCheckBox*>(QStringLiteral("TABPRECO2"))->setChecked(false);
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("bt_ok")), Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    };
    telas.editor = [](TCadCliForm& e) {
        QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("bt_parametros")), Qt::LeftButton);
        EXPECT_TRUE(e.gravar());
    };
    EXPECT_TRUE(abre_cadastro_cliente(int(id)));
    EXPECT_EQ(coluna("IDVENDEDOR"), QVariant(1));
    EXPECT_EQ(coluna("NOMEVENDEDOR"), QVariant(QStringLiteral("Vendedor Um")));
    EXPECT_EQ(coluna("TABPRECO1"), QVariant(QStringLiteral("S")));
    EXPECT_EQ(coluna("TABPRECO2"), QVariant(QStringLiteral("N")));

    // cancelling the editor drops what the dialog changed; an emptied code clears the seller
    ui.clear();
    telas.parametros = [](TCliParForm& p) {
        EXPECT_EQ(codigo(p), QStringLiteral("1"));
        EXPECT_EQ(nome(p), QStringLiteral("Vendedor Um"));
        EXPECT_FALSE(p.findChild<QCheckBox*>(QStringLiteral("TABPRECO2"))->isChecked());
        p.findChild<QLineEdit*>(QStringLiteral("IDVENDEDOR"))->clear();
        p.findChild<QCheckBox*>(QStringLiteral("TABPRECO3"))->setChecked(false);
        p.accept();
    };
    telas.editor = [](TCadCliForm& e) {
        QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("bt_parametros")), Qt::LeftButton);
        e.reject();
    };
    EXPECT_FALSE(abre_cadastro_cliente(int(id)));
    EXPECT_EQ(coluna("IDVENDEDOR"), QVariant(1));
    EXPECT_EQ(coluna("TABPRECO3"), QVariant(QStringLiteral("S")));
    telas.editor = [](TCadCliForm& e) {
        QTest::mouseClick(e.findChild<QPushButton*>(QStringLiteral("bt_parametros")), Qt::LeftButton);
        EXPECT_TRUE(e.gravar());
    };
    EXPECT_TRUE(abre_cadastro_cliente(int(id)));
    EXPECT_TRUE(coluna("IDVENDEDOR").isNull());
    EXPECT_TRUE(coluna("NOMEVENDEDOR").isNull());
    EXPECT_EQ(coluna("TABPRECO3"), QVariant(QStringLiteral("N")));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(CliParTest, EmptyCodeOpensTheLookupOfTheCompanysActiveSellers)
{
    UiScript ui;
    TelasParametros telas;
    telas.funcionario = [](TBuscaFuncForm& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Localizar Funcionário"));
        auto* tx = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
        tx->setText(QStringLiteral("ninguém"));
        QTest::keyClick(tx, Qt::Key_Return);
        b.confirmar(); // nothing chosen: it stays open
        EXPECT_TRUE(b.isVisible());
        tx->clear();
        QTest::keyClick(tx, Qt::Key_Return);
        ASSERT_EQ(b.linhas(), 1);
        EXPECT_EQ(b.linha(0).value(QStringLiteral("NOME")).toString(), QStringLiteral("Vendedor Um"));
        QTest::keyClick(b.findChild<QTableView*>(QStringLiteral("grid")), Qt::Key_Return);
        EXPECT_FALSE(b.isVisible());
    };
    db::Record cliente = DM->registro(QStringLiteral("CLIENTES"));
    ASSERT_TRUE(cliente.load(id));
    telas.parametros = [](TCliParForm& p) {
        vendedor(p, QString());
        EXPECT_EQ(codigo(p), QStringLiteral("1"));
        EXPECT_EQ(nome(p), QStringLiteral("Vendedor Um"));
        p.accept();
    };
    abre_parametros_cliente(cliente);
    EXPECT_EQ(cliente.value(QStringLiteral("IDVENDEDOR")), QVariant(1));
    EXPECT_EQ(cliente.value(QStringLiteral("NOMEVENDEDOR")), QVariant(QStringLiteral("Vendedor Um")));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(CliParTest, PriceTableBoxesFollowTheSettings)
{
    struct Caso { QString qtde; bool dois, tres; };
    const Caso casos[] = {
        {"", true, true},
        {"Trabalhar com 01 tabela de preço", false, false},
        {"Trabalhar com 02 tabelas de preço", true, false},
        {"Trabalhar com 03 tabelas de preço", true, true},
    };
    db::Record cliente = DM->registro(QStringLiteral("CLIENTES"));
    ASSERT_TRUE(cliente.load(id));
    for (const Caso& c : casos) {
        db::execute(DM->Database, QStringLiteral("update config set est_qtdetabprecos = :q where empresa = 1"), {{"q", c.qtde}});
        DM->abre_empresa(1);
        TCliParForm p(cliente);
        p.show();
        const auto caixa = [&p](int i) { return p.findChild<QCheckBox*>(QStringLiteral("TABPRECO%1").arg(i)); };
        EXPECT_TRUE(caixa(1)->isVisible());
        EXPECT_EQ(caixa(2)->isVisible(), c.dois) << c.qtde.toStdString();
        EXPECT_EQ(caixa(3)->isVisible(), c.tres) << c.qtde.toStdString();
        EXPECT_EQ(caixa(1)->text(), QStringLiteral("Varejo"));
        EXPECT_EQ(caixa(2)->text(), QStringLiteral("Atacado"));
        EXPECT_EQ(caixa(3)->text(), QStringLiteral("Especial"));
        EXPECT_TRUE(caixa(3)->isChecked());
    }
    EXPECT_TRUE(cliente.changedColumns().isEmpty()); // showing the dialog changes nothing
}
