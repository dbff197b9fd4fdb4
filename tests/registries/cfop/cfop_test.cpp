#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "registries/cfop/CadCFOPForm.h"
#include "registries/cfop/RelacionamentoSTForm.h"
#include "registries/cfop/cfop.h"
#include "registries/telas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
QString arquivo(const QString& pasta, const char* nome, const QByteArray& bytes)
{
    const QString p = pasta + u'/' + QString::fromLatin1(nome);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
}

void rel(int codigo, int empresa, const char* uf, const char* ncm, const char* descricao, double aliqori = 0)
{
    db::execute(DM->Database,
                QStringLiteral("insert into relacionamentost (codigo, empresa, uf, ncm, descricaoncm, aliqori) values (:c, :e, :uf, :ncm, :d, :a)"),
                {{QStringLiteral("c"), codigo}, {QStringLiteral("e"), empresa}, {QStringLiteral("uf"), QString::fromLatin1(uf)},
                 {QStringLiteral("ncm"), QString::fromLatin1(ncm)}, {QStringLiteral("d"), QString::fromUtf8(descricao)},
                 {QStringLiteral("a"), aliqori}});
}
} // namespace

class CfopTest : public DmTest
{
};

TEST_F(CfopTest, NaturesBelongToTheFiscalSettingsCompanyStartSwitchedOffAndNeedTheCfopInsideTheState)
{
    // the fiscal settings row of company 1 names company 1; another company's natures stay out
    db::execute(DM->Database, QStringLiteral("insert into nfemitente (idnfemitente, empresa, razao) values (1, 1, 'EMITENTE')"));
    db::execute(DM->Database, QStringLiteral("insert into cfop (idcfop, naturezaop, cfopdentro, empresa) values (90, 'DE OUTRA', '5102', 2)"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript ui;
    TCadCFOPForm f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de CFOP"));
    EXPECT_EQ(f.empresa(), 1);
    auto* grade = achar<QTableWidget>(f, "grid_cfop");
    EXPECT_EQ(grade->rowCount(), 0);

    clica(f, "bt_cadastrar");
    EXPECT_EQ(QApplication::focusWidget(), achar<QLineEdit>(f, "CFOPDENTRO"));
    for (const char* m : {"ADDVENDA", "ADDCOMPRA", "CALCICMS", "CALCST"})
        EXPECT_FALSE(achar<QCheckBox>(f, m)->isChecked()) << m;
    QTest::keyClicks(achar<QLineEdit>(f, "CFOPDENTRO"), QStringLiteral("51a02x")); // digits only
    EXPECT_EQ(achar<QLineEdit>(f, "CFOPDENTRO")->text(), QStringLiteral("5102"));
    achar<QLineEdit>(f, "CFOPDENTRO")->clear();
    achar<QLineEdit>(f, "NATUREZAOP")->setText(QStringLiteral("VENDA"));
    clica(f, "bt_gravar");
    EXPECT_TRUE(ui.texts().isEmpty()) << "nothing is said";
    EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "nothing is saved without the CFOP inside the state";
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from cfop where naturezaop = 'VENDA'")).toInt(), 0);

    achar<QLineEdit>(f, "CFOPDENTRO")->setText(QStringLiteral("5102"));
    achar<QLineEdit>(f, "CFOPFORA")->setText(QStringLiteral("6102"));
    achar<QPlainTextEdit>(f, "ANOTACOESNFE")->setPlainText(QStringLiteral("Documento emitido por ME."));
    achar<QCheckBox>(f, "ADDVENDA")->setChecked(true);
    clica(f, "bt_gravar");
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select cfopdentro || cfopfora || naturezaop || addvenda || addcompra || calcicms || calcst"
                                                " || empresa || anotacoesnfe from cfop where idcfop <> 90"))
                  .toString(),
              QStringLiteral("51026102VENDASNNN1Documento emitido por ME."));
    tela(f, "cfop");

    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nVENDA"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(grade->rowCount(), 1);
    clica(f, "bt_excluir");
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from cfop")).toInt(), 1);
}

TEST_F(CfopTest, WithoutAFiscalSettingsRowTheNaturesAreTheCurrentCompanys)
{
    DM->abre_empresa(1);
    TCadCFOPForm f;
    EXPECT_EQ(f.empresa(), DM->empresa());
}

TEST_F(CfopTest, IcmsStRowsNeedUfAndNcmAndTheStateNcmPairStaysUniqueOnNewRowsAndEdits)
{
    rel(1, 2, "SP", "84713012", "Outra empresa");
    rel(2, 1, "MG", "22021000", "Aguas");
    rel(3, 1, "RJ", "22021000", "Aguas");
    DM->Transaction().commitRetaining();
    db::execute(DM->Database, QStringLiteral("alter sequence gen_relacionamentost_id restart with 10"));
    UiScript ui;
    TRelacionamentoSTForm f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Relacionamento (ICMS / ICMS ST / UF / NCM)"));
    auto* grade = achar<QTableWidget>(f, "grid_relacionamentost");
    EXPECT_EQ(grade->rowCount(), 2) << "searched on opening, the company's rows";
    auto* uf = achar<QComboBox>(f, "UF");
    auto* ncm = achar<QLineEdit>(f, "NCM");

    clica(f, "bt_cadastrar");
    EXPECT_EQ(QApplication::focusWidget(), ncm);
    EXPECT_EQ(achar<QLineEdit>(f, "ALIQORI")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(achar<QLineEdit>(f, "MVA")->text(), QStringLiteral("0,00"));
    QTest::keyClicks(ncm, QStringLiteral("84a7.13"));
    EXPECT_EQ(ncm->text(), QStringLiteral("84713")) << "digits only";
    QTest::keyClicks(achar<QLineEdit>(f, "CST"), QStringLiteral("6x0"));
    EXPECT_EQ(achar<QLineEdit>(f, "CST")->text(), QStringLiteral("60"));
    ncm->setText(QStringLiteral("84713012"));

    const struct { const char* uf; const char* ncm; const char* mensagem; } recusas[] = {
        {"", "84713012", "Campo \"UF\" de preenchimento obrigatório!"},
        {"PR", "", "Campo \"NCM\" de preenchimento obrigatório!"},
        {"SP", "84713012", "Já existe um NCM cadastrado a UF selecionada."}, // even another company's
    };
    for (const auto& r : recusas) {
        ui.clear();
        uf->setCurrentText(QString::fromLatin1(r.uf));
        ncm->setText(QString::fromLatin1(r.ncm));
        clica(f, "bt_gravar");
        ASSERT_EQ(ui.messages().size(), 1) << r.mensagem;
        EXPECT_EQ(ui.messages()[0].text, QString::fromUtf8(r.mensagem));
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
        EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "stays in its edit state";
    }
    ui.clear();
    uf->setCurrentText(QStringLiteral("PR"));
    ncm->setText(QStringLiteral("84713012"));
    clica(f, "bt_gravar");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select uf || ncm || empresa || cst from relacionamentost where codigo > 10")).toString(),
              QStringLiteral("PR84713012160"));

    // an edit may not make the pair of another row either; keeping its own pair is fine
    ASSERT_EQ(grade->rowCount(), 3);
    grade->setCurrentCell(0, 0); // ordered by NCM: MG 22021000 first
    clica(f, "bt_alterar");
    EXPECT_EQ(uf->currentText(), QStringLiteral("MG"));
    achar<QLineEdit>(f, "MVA")->setText(QStringLiteral("40"));
    clica(f, "bt_gravar");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    grade->setCurrentCell(0, 0);
    clica(f, "bt_alterar");
    uf->setCurrentText(QStringLiteral("RJ"));
    clica(f, "bt_gravar");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Já existe um NCM cadastrado a UF selecionada."));
    clica(f, "bt_cancelar");
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from relacionamentost where uf = 'RJ' and ncm = '22021000'")).toInt(), 1);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select mva from relacionamentost where codigo = 2")).toDouble(), 40.0);

    ui.clear();
    grade->setCurrentCell(0, 0);
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\n22021000"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
}

TEST_F(CfopTest, TheIcmsStSearchBindsTheTypedTextAndAHeaderClickTurnsTheOrder)
{
    rel(1, 1, "MG", "22021000", "AGUAS 100% NATURAIS", 18);
    rel(2, 1, "SP", "84713012", "MAQUINAS PORTATEIS", 12);
    rel(3, 1, "RJ", "22021000", "AGUAS 100 NATURAIS", 20);
    rel(4, 2, "PR", "22021000", "AGUAS 100% NATURAIS", 17);
    DM->Transaction().commitRetaining();
    UiScript ui;
    TRelacionamentoSTForm f;
    EXPECT_TRUE(abre(f));
    auto* grade = achar<QTableWidget>(f, "grid_relacionamentost");
    auto* criterio = achar<QComboBox>(f, "cb_pesquisa");
    auto* texto = achar<QLineEdit>(f, "tx_pesquisa");
    const struct { int criterio; const char* texto; int linhas; } casos[] = {
        {0, "22021000", 2}, {0, "2202", 0}, {0, "' or 1=1 --", 0}, {1, "100%", 1}, {1, "aguas", 2}, {1, "portat", 1}, {1, "", 3}};
    for (const auto& c : casos) {
        criterio->setCurrentIndex(c.criterio);
        texto->setText(QString::fromLatin1(c.texto));
        QTest::keyClick(texto, Qt::Key_Return);
        EXPECT_EQ(grade->rowCount(), c.linhas) << c.texto;
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(grade->item(0, 1)->text(), QStringLiteral("22021000"));
    grade->horizontalHeader()->sectionClicked(3); // "Alíq. Interna", descending
    EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("RJ"));
    EXPECT_EQ(grade->item(2, 0)->text(), QStringLiteral("SP"));
    grade->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("SP"));
}

TEST_F(CfopTest, TheNcmDescriptionComesFromTheImportedOfficialListWhichSaysWhenItIsEmpty)
{
    UiScript ui;
    TRelacionamentoSTForm f;
    EXPECT_TRUE(abre(f));
    auto* vazia = achar<QLabel>(f, "lb_ncm_vazia");
    EXPECT_TRUE(vazia->isVisibleTo(&f));
    clica(f, "bt_cadastrar");
    auto* ncm = achar<QLineEdit>(f, "NCM");
    auto* descricao = achar<QLineEdit>(f, "DESCRICAONCM");
    QTest::keyClicks(ncm, QStringLiteral("22021000"));
    QTest::keyClick(ncm, Qt::Key_Return);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("A tabela NCM está vazia"))) << ui.messages()[0].text.toStdString();
    tela(f, "relacionamentost_vazia");
    clica(f, "bt_cancelar");
    ui.clear();

    // a malformed file changes nothing
    const QString ruim = arquivo(pasta(), "ruim.csv", "isto nao e uma tabela\nnem isto\n");
    const QString boa = arquivo(pasta(), "ncm.csv",
                                "\"Código\";\"Descrição\";\"Data Início\"\n"
                                "\"22\";\"Bebidas, líquidos alcoólicos e vinagres.\";\"01/04/2022\"\n"
                                "\"22.02\";\"Águas, incluindo as águas minerais\";\"01/04/2022\"\n"
                                "\"2202.10.00\";\"- Águas, incluindo as águas minerais e as águas gaseificadas; adicionadas de açúcar\";\"01/04/2022\"\n"
                                "\"8471.30.12\";\"Com teclado; \"\"portáteis\"\"\";\"01/04/2022\"\n");
    // the same list as Windows-1252 text, comma separated, without a heading
    const QString ansi = arquivo(pasta(), "ncm1252.csv", QByteArray("2202.10.00,\"- \xC1guas com a\xE7\xFA" "car\"\r\n"));
    QString escolhido = ruim;
    ui::setEscolherHandler([&](const QString&) { return escolhido; });
    clica(f, "bt_importar_ncm");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("O arquivo %1 não contém códigos NCM.").arg(ruim));
    EXPECT_TRUE(ncm_vazia(DM->Database));
    ui.clear();

    escolhido = boa;
    clica(f, "bt_importar_ncm");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Tabela NCM importada: 4 códigos."));
    EXPECT_FALSE(vazia->isVisibleTo(&f));
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select descricao from ncm where numero = '84713012'")).toString(),
              QStringLiteral("Com teclado; \"portáteis\""));
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from ncm where numero in ('22', '2202', '22021000')")).toInt(), 3);
    ui.clear();

    clica(f, "bt_cadastrar");
    ncm->setText(QStringLiteral("22021000"));
    QTest::keyClick(ncm, Qt::Key_Return);
    EXPECT_EQ(descricao->text(), QStringLiteral("- Águas, incluindo as águas minerais e as águas gaseificadas; adicionadas de açúcar"));
    ncm->setText(QStringLiteral("99999999"));
    QTest::keyClick(ncm, Qt::Key_Return);
    EXPECT_EQ(descricao->text(), QStringLiteral("- Águas, incluindo as águas minerais e as águas gaseificadas; adicionadas de açúcar"))
        << "an unknown NCM keeps the description";
    ncm->setText(QStringLiteral("84713012"));
    achar<QLineEdit>(f, "CST")->setFocus();
    ncm->setFocus(); // leaving the CST looks the NCM up too
    achar<QLineEdit>(f, "CST")->setFocus();
    EXPECT_EQ(descricao->text(), QStringLiteral("Com teclado; \"portáteis\""));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    tela(f, "relacionamentost");
    clica(f, "bt_cancelar");

    escolhido = ansi;
    clica(f, "bt_importar_ncm");
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select descricao from ncm")).toString(), QStringLiteral("- Águas com açúcar"))
        << "the list is replaced";
    ui::setEscolherHandler({});
}

TEST_F(CfopTest, TheApplicationMenuEntriesFindTheEditors)
{
    telas::limpa();
    registra_telas_registries();
    for (const char* nome : {"TCadCFOPForm", "TRelacionamentoSTForm"}) {
        const telas::Dialogo* d = telas::dialogo(QString::fromLatin1(nome));
        ASSERT_NE(d, nullptr) << nome;
        std::unique_ptr<QDialog> f(d->fabrica(nullptr));
        EXPECT_NE(f, nullptr);
    }
}

// A CFOP is four digits: fewer, inside or outside the state, is refused with the typed code kept
// and the stored nature as it was.
TEST_F(CfopTest, ACfopThatIsNotFourDigitsIsRefused)
{
    db::execute(DM->Database, QStringLiteral("insert into cfop (idcfop, naturezaop, cfopdentro, cfopfora, empresa)"
                                             " values (91, 'VENDA', '5102', '6102', 1)"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript ui;
    TCadCFOPForm f;
    EXPECT_TRUE(abre(f));
    auto* grade = achar<QTableWidget>(f, "grid_cfop");
    ASSERT_EQ(grade->rowCount(), 1);
    struct Caso { const char *campo, *codigo; };
    for (const Caso& c : {Caso{"CFOPDENTRO", "510"}, Caso{"CFOPFORA", "61"}}) {
        ui.clear();
        grade->setCurrentCell(0, 0);
        clica(f, "bt_alterar");
        achar<QLineEdit>(f, c.campo)->setText(QString::fromLatin1(c.codigo));
        clica(f, "bt_gravar");
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("CFOP %1 inválido: o código tem quatro dígitos.").arg(QLatin1String(c.codigo))});
        EXPECT_EQ(achar<QLineEdit>(f, c.campo)->text(), QString::fromLatin1(c.codigo));
        EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "still editing";
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select cfopdentro || '/' || cfopfora from cfop where idcfop = 91")).toString(),
                  QStringLiteral("5102/6102"));
        clica(f, "bt_cancelar");
    }
}
