/*
 * Tests the settings dialogs against the database rows and the config.ini entries they save. The
 * general dialog is driven by the table ajustes(), which says for each column its page, kind of
 * control and dependencies: preenche() walks it, escreve() types a value and returns what the row
 * must then hold, and linha() with mesmo() compares that with what was stored. Most of these tests
 * run on company 2, which starts without settings rows, while the seed tests use company 1.
 * Further cases cover mail accounts, secrets, colours, service addresses, the chart-of-accounts
 * lookup and the client settings.
 */
#include "apps/common/Inicio.h"
#include "core/senhas.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/configuracoes/ConfigCliForm.h"
#include "core/configuracoes/ConfigFinForm.h"
#include "core/configuracoes/configuracoes.h"
#include "core/cores.h"
#include "core/programa.h"
#include "finance/telas.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/MoneyEdit.h"
#include "service_orders/DM_OS.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace configuracoes;

namespace {
// Reads a company's single settings row as a map from column to value. No row gives an empty map,
// which the tests use as the sign that nothing was saved.
QVariantMap linha(db::Database& d, const QString& tabela, int empresa)
{
    // The table's name is put into the text because a parameter can only stand for a value; the
    // company is bound as one.
    db::Query q(d, QStringLiteral("select * from %1 where empresa = :e").arg(tabela)); // names of the test
    q.bind(QStringLiteral("e"), empresa).open();
    QVariantMap m;
    if (q.eof())
        return m;
    for (int i = 0; i < q.columnCount(); ++i)
        m.insert(q.columns().at(i), q.value(i));
    EXPECT_FALSE(q.next()) << "one row per company";
    return m;
}

// Compares a typed value with a stored one although their types may differ: 4 equals "4", and
// fractions may be off by less than 1e-9. Null equals only null, so a save that turns an empty
// setting into 0 or a text counts as a change.
bool mesmo(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return qAbs(a.toDouble() - b.toDouble()) < 1e-9;
    return a.toString() == b.toString();
}
} // namespace

// Prepares company 2 with the rows from which the dialog's lists are filled, and gives the tests
// the means to type through the whole table of settings.
class ConfigFinTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it is asked about here
        // before a database that may not be open is used.
        if (HasFatalFailure())
            return;
        // the lists' owners: a payment kind with a term, a recharge status, a service-order
        // status, an account, a plan account, a mail account and a client
        sql("insert into empresa (idempresa, razao) values (2, 'SEGUNDA LTDA')");
        sql("insert into grupofin (idgrupo, descricao, tipo, empresa) values (50, 'Dinheiro', 'ES', 2)");
        sql("insert into grupofin (idgrupo, descricao, tipo, empresa) values (51, 'Cheque', 'ES', 2)");
        sql("insert into grupofin (idgrupo, descricao, tipo, empresa) values (52, 'Aguardando', 'RCSIT', 2)");
        sql("insert into grupofin (idgrupo, descricao, tipo, empresa) values (53, 'Pronta', 'RCSIT', 2)");
        // "Dinheiro" is the kind of both terms, once in especie and once in especie2; "Cheque" has
        // none. The test of kinds and terms relies on this two against zero.
        sql("insert into codpagto (idcondpagto, codigo, descricao, especie, empresa) values (1, '07', 'A Vista', 'Dinheiro', 2)");
        sql("insert into codpagto (idcondpagto, codigo, descricao, especie2, empresa) values (2, '08', '30 dias', 'Dinheiro', 2)");
        // Two types, each with a parent and a child, so that the boxes can be checked for both the
        // filter by type and the indentation.
        sql("insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo) values (8, '1', 'Receitas', 'Receitas')");
        sql("insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, idcontamae) values (9, '1.1', 'Vendas', 'Receitas', 8)");
        sql("insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo) values (10, '2', 'Despesas', 'Despesas')");
        sql("insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, idcontamae) values (11, '2.1', 'Tarifas bancárias', 'Despesas', 10)");
        sql("insert into email (idemail, identifica, email) values (3, 'Vendas', 'vendas@exemplo.com.br')");
        // The code is stored with leading zeros: typing 7 has to find 0007.
        sql("insert into clientes (idcliente, cod, razao, empresa) values (70, '0007', 'CLIENTE SETE', 2)");
        // the owners of these tables give them their columns; here the test does
        colunaSeFalta("OSTIPO", "SITUACAO", "VARCHAR(30)");
        colunaSeFalta("CONTAS", "NOME", "VARCHAR(100)");
        sql("insert into ostipo (idostipo, empresa, situacao) values (1, 2, 'Aberta')");
        sql("insert into ostipo (idostipo, empresa, situacao) values (2, 2, 'Concluída')");
        sql("insert into contas (idconta, empresa, nome) values (4, 2, 'Caixa')");
        // Comes last, after the column changes and their full commits, which close open rows.
        // Dialogs created from here on edit company 2.
        DM->abre_empresa(2);
    }

    // Retaining the transaction makes the row visible to other connections and still leaves the
    // open cursors usable.
    void sql(const char* texto) { db::execute(DM->Database, QString::fromUtf8(texto)); DM->Transaction().commitRetaining(); }
    // The system tables hold plain names in capitals and the comparison is exact, so table and
    // column have to be passed in capitals; otherwise an existing column would be added again.
    void colunaSeFalta(const char* tabela, const char* coluna, const char* tipo)
    {
        const QVariant tem = db::scalar(DM->Database, QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = :t"
                                                                     " and rdb$field_name = :c"),
                                        {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), coluna}});
        if (tem.toInt() == 0) {
            db::execute(DM->Database, QStringLiteral("alter table %1 add %2 %3").arg(tabela, coluna, tipo));
            // The new column can be used by the inserts that follow only after a full commit.
            DM->Transaction().commit();
        }
    }

    // Types a value into the control of a row in its own way; the value the row must then hold.
    QVariant escreve(TConfigFinForm& f, const Ajuste& a, bool ligado)
    {
        // Returns the value in the form the row is expected to store it: a text, a number, S or N,
        // 1 or 2, or the key behind a list entry. A control that is not found gives an invalid
        // value.
        const QString col = QString::fromUtf8(a.coluna);
        QWidget* w = achar(f, col);
        if (!w)
            return {};
        // Rows are typed in the order of the table, so a check box that enables others has to come
        // before them there.
        EXPECT_TRUE(w->isEnabled()) << a.coluna << " is enabled by what was typed before it";
        switch (a.controle) {
        case Controle::Texto:
        case Controle::Pasta:
        case Controle::Imagem: {
            auto* e = qobject_cast<QLineEdit*>(w);
            if (!e) // a path box sits beside its button
                e = w->findChild<QLineEdit*>(col);
            // Nothing is typed here; the text is taken as it stands, which is right only if the
            // control that fills it comes earlier in the table. Choosing the term "A Vista", for
            // instance, leaves 07 in V_CONDPAGTO.
            if (a.somenteLeitura) // filled by another control: the term's code, the client's name
                return e->text();
            QString v = QStringLiteral("v") + col;
            // Price tables get names that can be told apart in the lists: EST_TAB03 becomes "Tab
            // TAB03", which V_TABELAVENDA must later offer and store.
            if (a.depende == QByteArray("EST_QTDETABPRECOS") || a.depende == QByteArray("SERV_QTDETABPRECOS"))
                v = QStringLiteral("Tab ") + col.right(5);
            e->clear();
            // The text is cut to the column's length before it is typed, so the value expected and
            // the value in the box stay the same.
            QTest::keyClicks(e, v.left(a.tamanho));
            return v.left(a.tamanho);
        }
        case Controle::Senha: {
            auto* e = qobject_cast<QLineEdit*>(w);
            EXPECT_EQ(e->echoMode(), QLineEdit::Password) << a.coluna;
            EXPECT_TRUE(e->text().isEmpty()) << a.coluna << " never shows the stored secret";
            // The two passes use different secrets, so the second save has to replace the first
            // one's and not merely keep it.
            const QString v = ligado ? QStringLiteral("s3gr3d0") : QStringLiteral("0utr4");
            QTest::keyClicks(e, v);
            return v;
        }
        case Controle::Inteiro: {
            auto* e = qobject_cast<QLineEdit*>(w);
            e->clear();
            // 4 lies within the range of 1 to 6 allowed for price decimals, so the clamp leaves it
            // alone; it is also the number of decimals the caller looks for after saving.
            QTest::keyClicks(e, QStringLiteral("4"));
            return 4;
        }
        case Controle::Numero:
            qobject_cast<ui::MoneyEdit*>(w)->setValue(12.5);
            return 12.5;
        case Controle::Marca:
        case Controle::MarcaUmDois: {
            auto* c = qobject_cast<QCheckBox*>(w);
            // A click is made only if the state differs, as a second one would undo it. click()
            // sends the signals of a real click, on which dependent controls may rely.
            if (c->isChecked() != ligado)
                c->click();
            // Two ways to store a tick: S and N for Marca, 1 and 2 for MarcaUmDois, where 2, not
            // 0, is off.
            if (a.controle == Controle::Marca)
                return ligado ? QStringLiteral("S") : QStringLiteral("N");
            return ligado ? 1 : 2;
        }
        case Controle::Opcao:
        case Controle::Lista:
        case Controle::Chave: {
            auto* c = qobject_cast<QComboBox*>(w);
            EXPECT_GT(c->count(), 0) << a.coluna << " lists its owner's rows";
            // The last entry is taken because the first may be the empty item. Chave columns store
            // the key kept with the entry, the others its text.
            c->setCurrentIndex(c->count() - 1);
            return a.controle == Controle::Chave ? c->currentData() : QVariant(c->currentText());
        }
        case Controle::Memo: {
            auto* m = qobject_cast<QPlainTextEdit*>(w);
            // The line break is part of the test: it has to survive the save and the reading.
            m->setPlainText(QStringLiteral("linha 1\nlinha 2 ") + col);
            return m->toPlainText();
        }
        case Controle::Cliente: {
            auto* e = qobject_cast<QLineEdit*>(w);
            e->clear();
            // The box needs the focus for Enter to act on it, and Enter is what turns the typed 7
            // into the stored code 0007.
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("7"));
            QTest::keyClick(e, Qt::Key_Return);
            EXPECT_EQ(e->text(), QStringLiteral("0007")) << "the code is looked up";
            return e->text();
        }
        // Colours are not typed here; they go to config.ini and have a test of their own.
        case Controle::Cor: break;
        }
        return {};
    }

    // Every CONFIG and ITENSOS row of the table, typed page by page; the values the rows must hold.
    QVariantMap preenche(TConfigFinForm& f, bool ligado)
    {
        QVariantMap esperado;
        auto* paginas = achar<QTabWidget>(f, QStringLiteral("AdvOfficePager1"));
        for (const Ajuste& a : ajustes()) {
            // Rows of the other tables are saved by other means and are left to their own tests.
            if (a.tabela != Tabela::Config && a.tabela != Tabela::ItensOS)
                continue;
            // Controls on a page that is not current cannot take the focus, so the page is brought
            // forward before its control is typed into.
            paginas->setCurrentIndex(a.pagina);
            QWidget* w = f.findChild<QWidget*>(QString::fromUtf8(a.coluna));
            if (!ligado && w && !w->isEnabled()) // switched off with its check box: keeps its value
                continue;
            esperado.insert(QString::fromUtf8(a.coluna), escreve(f, a, ligado));
        }
        return esperado;
    }

    // Records the message boxes and supplies the scripted answers. An empty list of messages after
    // a save means that it went through without complaint.
    UiScript caixas;
};

// Holds the table and the database together in both directions: a new CONFIG column without a
// control fails, and so does a control for a column that is meant to stay out.
TEST_F(ConfigFinTest, TheTableCoversEveryColumnTheDialogEditsAndNoOther)
{
    QStringList colunas = linha(DM->Database, QStringLiteral("CONFIG"), 1).keys();
    // A set, so that a column listed twice counts once and the size can be compared with the
    // number of columns below.
    QSet<QString> daTabela;
    for (const Ajuste& a : ajustes())
        if (a.tabela == Tabela::Config)
            daTabela.insert(QString::fromUtf8(a.coluna));
    for (const QString& c : colunas) {
        if (fora_do_dialogo(c))
            EXPECT_FALSE(daTabela.contains(c)) << c.toStdString() << " stays out of the dialog";
        else
            EXPECT_TRUE(daTabela.contains(c)) << c.toStdString() << " has its control";
    }
    // The 17 are 3 + 14: the three columns named in the message and the PDV_ group.
    EXPECT_EQ(daTabela.size(), colunas.size() - 17) << "IDCONFIG, EMPRESA, ETQ_IMP and the fourteen PDV_ columns";
    for (const QString& c : linha(DM->Database, QStringLiteral("ITENSOS"), 1).keys())
        if (c != u"IDITENSOS" && c != u"EMPRESA") {
            EXPECT_TRUE(std::any_of(ajustes().begin(), ajustes().end(), [&](const Ajuste& a) {
                return a.tabela == Tabela::ItensOS && c == QString::fromUtf8(a.coluna);
            })) << c.toStdString();
        }
    EXPECT_EQ(paginas().size(), 14);
}

// Three saves are compared with the same expectations: all values typed, nothing touched, and then
// the opposite check boxes. Company 2 starts without rows, so the first save also has to create
// them.
TEST_F(ConfigFinTest, EveryColumnRoundTripsThroughItsControlAndACompanyWithoutRowsGetsThem)
{
    ASSERT_TRUE(linha(DM->Database, QStringLiteral("CONFIG"), 2).isEmpty());
    ASSERT_TRUE(linha(DM->Database, QStringLiteral("ITENSOS"), 2).isEmpty());
    QVariantMap esperado;
    {
        TConfigFinForm f;
        ASSERT_TRUE(abre(f));
        esperado = preenche(f, true);
        EXPECT_TRUE(f.gravar());
    }
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(esperado.value(QStringLiteral("V_CONDPAGTO")), QStringLiteral("07")) << "the chosen term's code";
    EXPECT_EQ(esperado.value(QStringLiteral("V_NOMECLI")), QStringLiteral("CLIENTE SETE"));
    // The list offers the names typed earlier on the same form, and the last of the three was
    // chosen.
    EXPECT_EQ(esperado.value(QStringLiteral("V_TABELAVENDA")), QStringLiteral("Tab TAB03"));

    // Reads both rows afresh at each call and sees later changes of esperado, which it holds by
    // reference. A failed ASSERT in it ends only this function, not the test.
    const auto confere = [&](const char* etapa) {
        auto cfg = linha(DM->Database, QStringLiteral("CONFIG"), 2);
        auto its = linha(DM->Database, QStringLiteral("ITENSOS"), 2);
        ASSERT_FALSE(cfg.isEmpty()) << etapa;
        ASSERT_FALSE(its.isEmpty()) << etapa;
        for (const Ajuste& a : ajustes()) {
            if (a.tabela != Tabela::Config && a.tabela != Tabela::ItensOS)
                continue;
            const QString c = QString::fromUtf8(a.coluna);
            const QVariant gravado = (a.tabela == Tabela::Config ? cfg : its).value(c);
            // the manager password is kept as its hash, which takes the text typed
            if (c == u"SENHAMASTER") {
                // A hash cannot be compared with the typed text, so the stored value is asked
                // whether it accepts that text, and must not itself be plain text.
                EXPECT_TRUE(senha_gerente_confere(esperado.value(c).toString(), gravado.toString())) << etapa;
                EXPECT_FALSE(senha_em_texto(gravado.toString())) << etapa;
                continue;
            }
            EXPECT_TRUE(mesmo(gravado, esperado.value(c))) << etapa << ' ' << a.coluna << ": " << gravado.toString().toStdString()
                                                           << " != " << esperado.value(c).toString().toStdString();
        }
    };
    confere("typed");
    // Read through the program's shared settings row, not from the table, which shows that the
    // save refreshed that row too.
    EXPECT_EQ(config::casas_decimais_produto(), 4) << "the shared row reads what was saved";

    {
        // opened again: the secrets are not shown back, and saving untouched keeps every value
        TConfigFinForm f;
        for (const char* s : {"SENHAMASTER", "SPCSENHA", "OSWSENHA"}) {
            // The box is empty and even its hint does not contain the secret; the save below must
            // therefore take an empty box as "keep".
            auto* e = achar<QLineEdit>(f, QString::fromLatin1(s));
            EXPECT_TRUE(e->text().isEmpty()) << s;
            EXPECT_FALSE(e->placeholderText().contains(QStringLiteral("s3gr3d0"))) << s;
        }
        EXPECT_TRUE(f.gravar());
    }
    confere("saved again untouched");

    {
        // the other state of every check box, and the texts once more
        TConfigFinForm f;
        ASSERT_TRUE(abre(f));
        // Boxes that get disabled by their unticked check box are skipped and are missing from
        // this map.
        const QVariantMap outro = preenche(f, false);
        // Only what was typed in this pass replaces the old expectation. A skipped control keeps
        // its value from the first pass, which is what the row must still hold.
        for (auto it = outro.begin(); it != outro.end(); ++it)
            esperado[it.key()] = it.value();
        EXPECT_TRUE(f.gravar());
    }
    confere("unticked");
}

// Covers the rules between controls that act while typing, before any save: check boxes that
// enable fields, the number of price tables, kinds that refill terms, and the limits on decimals.
TEST_F(ConfigFinTest, DependentControlsKindsAndTermsPriceTablesAndDecimals)
{
    TConfigFinForm f;
    ASSERT_TRUE(abre(f));

    // extra fields follow their check boxes
    auto* vaba = achar<QCheckBox>(f, QStringLiteral("O_VABA_CLIENTE"));
    auto* oscampos = achar<QCheckBox>(f, QStringLiteral("OS_CAMPOS"));
    // Both extra fields start disabled because company 2 has no settings and neither check box is
    // ticked.
    EXPECT_FALSE(achar(f, QStringLiteral("O_CAMPO2"))->isEnabled());
    EXPECT_FALSE(achar(f, QStringLiteral("OS_CAMPO6"))->isEnabled());
    vaba->click();
    oscampos->click();
    EXPECT_TRUE(achar(f, QStringLiteral("O_CAMPO2"))->isEnabled());
    EXPECT_TRUE(achar(f, QStringLiteral("OS_CAMPO6"))->isEnabled());
    vaba->click();
    EXPECT_FALSE(achar(f, QStringLiteral("O_CAMPO1"))->isEnabled());

    // with EST_QTDETABPRECOS empty the lists offer all three tables; one table enables one name
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("EST_TAB01")), QStringLiteral("Varejo"));
    // The names are typed first because the lists show them as they stand in these boxes, not as
    // saved.
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("EST_TAB02")), QStringLiteral("Atacado"));
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("EST_TAB03")), QStringLiteral("Especial"));
    auto* venda = achar<QComboBox>(f, QStringLiteral("V_TABELAVENDA"));
    EXPECT_EQ(venda->count(), 3);
    auto* qtde = achar<QComboBox>(f, QStringLiteral("EST_QTDETABPRECOS"));
    qtde->setCurrentText(QStringLiteral("Trabalhar com 01 tabela de preço"));
    EXPECT_EQ(venda->count(), 1);
    EXPECT_EQ(venda->itemText(0), QStringLiteral("Varejo"));
    EXPECT_FALSE(achar(f, QStringLiteral("EST_TAB02"))->isEnabled());
    EXPECT_FALSE(achar(f, QStringLiteral("EST_TAB02MG"))->isEnabled());
    EXPECT_TRUE(achar(f, QStringLiteral("EST_TAB01MG"))->isEnabled());
    // The count governs more than one list: the service-order list shrinks to two along with the
    // one for sales.
    qtde->setCurrentText(QStringLiteral("Trabalhar com 02 tabelas de preço"));
    EXPECT_EQ(achar<QComboBox>(f, QStringLiteral("OS_TABELAVENDA"))->count(), 2);
    EXPECT_FALSE(achar(f, QStringLiteral("EST_TAB03"))->isEnabled());

    // a kind refills the terms and clears the chosen one; a kind without terms leaves none
    auto* especie = achar<QComboBox>(f, QStringLiteral("V_ESPECIE"));
    auto* plano = achar<QComboBox>(f, QStringLiteral("V_CONDPAGTODESC"));
    auto* codigo = achar<QLineEdit>(f, QStringLiteral("V_CONDPAGTO"));
    EXPECT_EQ(especie->itemText(0), QString()) << "the kinds start with an empty item";
    especie->setCurrentText(QStringLiteral("Dinheiro"));
    // Both terms are found, one through especie and the other through especie2.
    ASSERT_EQ(plano->count(), 2);
    // No term is preselected after a change of kind, so the code below is filled by a choice and
    // not by the refill.
    EXPECT_EQ(plano->currentIndex(), -1);
    plano->setCurrentText(QStringLiteral("A Vista"));
    EXPECT_EQ(codigo->text(), QStringLiteral("07"));
    // The old code has to go with the old kind; otherwise a term that "Cheque" does not have would
    // be saved.
    especie->setCurrentText(QStringLiteral("Cheque"));
    EXPECT_EQ(plano->count(), 0);
    EXPECT_TRUE(codigo->text().isEmpty());

    // decimals of prices clamped into 1..6 when the box is left; those of quantities as typed
    const struct { const char* digitado; int preco; } casos[] = {{"9", 6}, {"0", 1}, {"-3", 1}, {"5", 5}};
    auto* casas = achar<QLineEdit>(f, QStringLiteral("CASASDEC_PROD"));
    auto* qtdes = achar<QLineEdit>(f, QStringLiteral("CASASDECQTDE_PROD"));
    // The page must be in front for setFocus() to work; the limit is applied when the box loses
    // the focus.
    achar<QTabWidget>(f, QStringLiteral("AdvOfficePager1"))->setCurrentIndex(3);
    // Moving the focus to the other box is the step that corrects the value: 9 becomes 6, 0 and -3
    // become 1, and 5 stays. setText() is used because it also gets past any limit on typed
    // characters.
    for (const auto& c : casos) {
        casas->setFocus();
        casas->setText(QString::fromLatin1(c.digitado));
        qtdes->setFocus();
        EXPECT_EQ(casas->text().toInt(), c.preco) << c.digitado;
    }
    casas->setText(QStringLiteral("9")); // not left: the save clamps it too
    qtdes->setText(QStringLiteral("0"));
    ASSERT_TRUE(f.gravar());
    auto cfg = linha(DM->Database, QStringLiteral("CONFIG"), 2);
    EXPECT_EQ(cfg.value(QStringLiteral("CASASDEC_PROD")).toInt(), 6);
    // The 0 is kept as typed: the limit of 1 to 6 belongs to prices, not to quantities.
    EXPECT_EQ(cfg.value(QStringLiteral("CASASDECQTDE_PROD")), QVariant(0));
    EXPECT_EQ(cfg.value(QStringLiteral("EMPRESA")).toInt(), 2);
}

TEST_F(ConfigFinTest, ListsWhoseOwnersHaveNoRowsAreEmptyAndTheDialogStillSaves)
{
    // The rows written in SetUp() belong to company 2, so company 1 finds its lists without
    // entries.
    DM->abre_empresa(1);
    TConfigFinForm f;
    // One entry is tolerated, since a list may begin with an empty item.
    for (const char* c : {"V_ESPECIE", "OS_SITUACAO_CAD", "RECA_STATUSINI", "CONTAPADRAOFAT"})
        EXPECT_LE(achar<QComboBox>(f, QString::fromLatin1(c))->count(), 1) << c;
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("CAB1")), QStringLiteral("MINHA EMPRESA"));
    ASSERT_TRUE(f.gravar());
    EXPECT_EQ(linha(DM->Database, QStringLiteral("CONFIG"), 1).value(QStringLiteral("CAB1")), QStringLiteral("MINHA EMPRESA"));
    EXPECT_EQ(linha(DM->Database, QStringLiteral("CONFIG"), 1).value(QStringLiteral("LIMITEREG")), QVariant(500)) << "untouched";
}

// First cancels over a company without rows, then makes the second of the two saved rows fail, to
// show that a save is kept or undone as a whole.
TEST_F(ConfigFinTest, CancelLeavesTheRowsAsTheyWereAndADatabaseErrorKeepsTheDialogOpen)
{
    {
        TConfigFinForm f;
        QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("CAB1")), QStringLiteral("ALTERADO"));
        QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("ITENS1")), QStringLiteral("Fonte"));
        f.reject();
    }
    EXPECT_TRUE(linha(DM->Database, QStringLiteral("CONFIG"), 2).isEmpty()) << "no row for the company after Cancelar";
    EXPECT_TRUE(linha(DM->Database, QStringLiteral("ITENSOS"), 2).isEmpty());

    // a printout row the database refuses
    sql("create exception e_itensos 'Texto recusado'");
    // The trigger refuses one particular text only, so the same dialog can be corrected and saved
    // later in the test.
    sql("create trigger t_itensos for itensos before insert or update as begin"
        " if (new.itens1 = 'FALHA') then exception e_itensos; end");
    DM->abre_empresa(1);
    // Taken before anything is typed; the whole row is compared with it after the failed save.
    const QVariantMap antes = linha(DM->Database, QStringLiteral("CONFIG"), 1);
    TConfigFinForm f;
    f.show();
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("CAB1")), QStringLiteral("NOVO CABEÇALHO"));
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("SPCSENHA")), QStringLiteral("n40-m0str4r"));
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("ITENS1")), QStringLiteral("FALHA"));
    EXPECT_FALSE(f.gravar());
    EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages().at(0).title, QStringLiteral("ERRO"));
    EXPECT_TRUE(caixas.messages().at(0).text.contains(QStringLiteral("Texto recusado")));
    // The secret was typed in the same attempt, and the database's error text must not carry it
    // onto the screen.
    EXPECT_FALSE(caixas.messages().at(0).text.contains(QStringLiteral("n40-m0str4r")));
    EXPECT_EQ(linha(DM->Database, QStringLiteral("CONFIG"), 1), antes) << "the settings row saved before the failure is undone";
    // The other connection would see the header if the settings row had been committed before the
    // printout row failed.
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select cab1 from config where empresa = 1")), QVariant()) << "nothing committed";

    // mended, the same dialog saves
    auto* itens = achar<QLineEdit>(f, QStringLiteral("ITENS1"));
    // Only the refused field is typed again. The header and the secret come from the boxes as the
    // failed save left them, which proves that it did not empty them.
    itens->clear();
    QTest::keyClicks(itens, QStringLiteral("Fonte"));
    EXPECT_TRUE(f.gravar());
    auto cfg = linha(DM->Database, QStringLiteral("CONFIG"), 1);
    EXPECT_EQ(cfg.value(QStringLiteral("CAB1")), QStringLiteral("NOVO CABEÇALHO"));
    EXPECT_EQ(cfg.value(QStringLiteral("SPCSENHA")), QStringLiteral("n40-m0str4r"));
    EXPECT_EQ(linha(DM->Database, QStringLiteral("ITENSOS"), 1).value(QStringLiteral("ITENS1")), QStringLiteral("Fonte"));
}

// Mail accounts have a save of their own, separate from that of the dialog: each one is committed
// on its page, and closing the dialog with Cancelar does not take it back.
TEST_F(ConfigFinTest, MailAccountsAreSavedOnTheirPageAndStayWhenTheDialogIsCancelled)
{
    TConfigFinForm f;
    ASSERT_TRUE(abre(f));
    achar<QTabWidget>(f, QStringLiteral("AdvOfficePager1"))->setCurrentIndex(5);
    f.emails().cadastrar();
    EXPECT_EQ(QApplication::focusWidget(), achar(f, QStringLiteral("email_NOMEREMETENTE")));
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("email_IDENTIFICA")), QStringLiteral("Financeiro"));
    QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("email_HOST")), QStringLiteral("smtp.exemplo.com.br"));
    auto* senha = achar<QLineEdit>(f, QStringLiteral("email_SENHA"));
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    QTest::keyClicks(senha, QStringLiteral("c0nt4"));
    achar<QCheckBox>(f, QStringLiteral("email_AUTENTICA"))->click();
    ASSERT_TRUE(f.emails().gravar());
    // The password comes first in the select because the comparisons below look at that single
    // value.
    const QString sel = QStringLiteral("select senha, autentica, host from email where identifica = 'Financeiro'");
    EXPECT_EQ(db::scalar(DM->Database, sel), QStringLiteral("c0nt4"));
    auto* conta = achar<QComboBox>(f, QStringLiteral("OSWCONTAEMAIL"));
    EXPECT_NE(conta->findText(QStringLiteral("Financeiro")), -1) << "the new account is offered at once";

    // changed without typing the password again: it stays, and the box never shows it
    f.emails().alterar();
    // An empty box has to mean "unchanged" here as well; the save below changes the host and must
    // leave the password alone.
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_TRUE(senha->isEnabled());
    auto* host = achar<QLineEdit>(f, QStringLiteral("email_HOST"));
    host->clear();
    QTest::keyClicks(host, QStringLiteral("smtp2.exemplo.com.br"));
    ASSERT_TRUE(f.emails().gravar());
    EXPECT_EQ(db::scalar(DM->Database, sel), QStringLiteral("c0nt4"));

    f.reject();
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select host from email where identifica = 'Financeiro'")),
              QStringLiteral("smtp2.exemplo.com.br"))
        << "Cancelar leaves the accounts saved on their page";

    // deleting asks first; No keeps the row
    TConfigFinForm g;
    auto* grade = achar<QTableWidget>(g, QStringLiteral("grid_email"));
    // The seeded "Vendas" and the new "Financeiro".
    ASSERT_EQ(grade->rowCount(), 2);
    grade->setCurrentCell(1, 0);
    // The No holds for one question only: the second excluir() further down goes through and takes
    // the count from 2 to 1.
    caixas.answer(ui::Answer::No);
    g.emails().excluir();
    ASSERT_FALSE(caixas.messages().isEmpty());
    EXPECT_TRUE(caixas.messages().last().text.startsWith(QStringLiteral("Deseja excluir o registro selecionado?")));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from email")).toInt(), 2);
    g.emails().excluir();
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from email")).toInt(), 1);
}

TEST_F(ConfigFinTest, ColourChoicesAreWrittenToConfigIniAtOnce)
{
    const QString ini = arquivo_programa(QStringLiteral("config.ini"));
    TConfigFinForm f;
    // Replaces the colour picker by a fixed answer, as the real one would wait for a user. The
    // hook is static and outlives the form, so the previous function is kept and put back at the
    // end.
    auto anterior = TConfigFinForm::escolheCor.set([](QWidget*) { return QColor(192, 192, 192); });
    achar<QPushButton>(f, QStringLiteral("bt_alterar_cor"))->click();
    // The file is read again right after the click: the colour is written without waiting for the
    // dialog's save.
    const QString gravada = ini::IniFile(ini).read(QStringLiteral("geral"), QStringLiteral("corfundo"));
    EXPECT_EQ(cor_texto(gravada), QColor(192, 192, 192)) << gravada.toStdString();
    achar<QPushButton>(f, QStringLiteral("bt_transparente"))->click();
    EXPECT_EQ(ini::IniFile(ini).read(QStringLiteral("geral"), QStringLiteral("corfundo")), QStringLiteral("0"));
    f.reject();
    EXPECT_EQ(ini::IniFile(ini).read(QStringLiteral("geral"), QStringLiteral("corfundo")), QStringLiteral("0"))
        << "Cancelar does not take it back";
    // Reached even when a check above fails, because none of them is an ASSERT.
    TConfigFinForm::escolheCor.set(anterior);
}

// The web services' addresses live in config.ini: "Gravar" writes them, "Cancelar" does not, and
// the dialog shows them again.
TEST_F(ConfigFinTest, ServiceAddressesAreKeptInConfigIni)
{
    const QString ini = arquivo_programa(QStringLiteral("config.ini"));
    // Opens the file anew at each call, so it returns what is on disk and nothing remembered by
    // the form.
    const auto le = [&](const char* chave) { return ini::IniFile(ini).read(QStringLiteral("consultas"), QString::fromLatin1(chave)); };
    const char* chaves[] = {"cep", "mapa", "cnpj", "spc", "spc_namespace"};
    {
        TConfigFinForm f;
        // Each address is typed with a blank on either side; the save has to drop them, as the
        // comparison after Gravar expects the address alone.
        for (const char* c : chaves)
            achar<QLineEdit>(f, QStringLiteral("consultas_") + QString::fromLatin1(c))->setText(QStringLiteral(" https://%1.exemplo/ ").arg(QString::fromLatin1(c)));
        f.reject();
    }
    // Cancelled, so not one of the keys may have been written.
    for (const char* c : chaves)
        EXPECT_EQ(le(c), QString()) << c;
    {
        TConfigFinForm f;
        for (const char* c : chaves)
            achar<QLineEdit>(f, QStringLiteral("consultas_") + QString::fromLatin1(c))->setText(QStringLiteral(" https://%1.exemplo/ ").arg(QString::fromLatin1(c)));
        EXPECT_TRUE(f.gravar());
    }
    for (const char* c : chaves)
        EXPECT_EQ(le(c), QStringLiteral("https://%1.exemplo/").arg(QString::fromLatin1(c))) << c;
    // A new form has to fill its boxes from the file, not from what the earlier form held.
    TConfigFinForm f;
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("consultas_mapa"))->text(), QStringLiteral("https://mapa.exemplo/"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("SPCSENHA"))->echoMode(), QLineEdit::Password);
}

// The settings of company 1 as a new database seeds them.
class ConfigSementeTest : public DmTest
{
protected:
    // Every column of the three rows and what the program reads from them.
    QVariantMap estado()
    {
        // Gathers the stored columns under names such as CONFIG.CAB1 and, beside them, the answers
        // the program derives from them. A save could leave the program's behaviour alone and
        // still change a column, or the reverse; either shows up here.
        QVariantMap m;
        for (const char* t : {"CONFIG", "ITENSOS", "CONFIGCLI"}) {
            const QVariantMap l = linha(DM->Database, QString::fromLatin1(t), 1);
            for (auto it = l.begin(); it != l.end(); ++it)
                m.insert(QString::fromLatin1(t) + u'.' + it.key(), it.value());
        }
        m.insert(QStringLiteral("negativo"), config::permite_estoque_negativo());
        m.insert(QStringLiteral("altpreco"), config::altera_preco_venda());
        m.insert(QStringLiteral("altprecoorc"), config::altera_preco_orcamento());
        m.insert(QStringLiteral("lote"), config::controla_lote());
        m.insert(QStringLiteral("serial"), config::controla_serial());
        m.insert(QStringLiteral("crediario"), config::usa_crediario());
        m.insert(QStringLiteral("casas"), config::casas_decimais_produto());
        m.insert(QStringLiteral("contratos"), configcli::mostra_contratos());
        m.insert(QStringLiteral("equipamentos"), configcli::mostra_equipamentos());
        return m;
    }

    // Compares two such states entry by entry and names each one that changed.
    static void iguais(const QVariantMap& antes, const QVariantMap& depois, const char* etapa)
    {
        // The keys come first because looking up a missing one gives a null value, which would
        // pass as equal to an empty setting.
        ASSERT_EQ(antes.keys(), depois.keys()) << etapa;
        for (auto it = antes.begin(); it != antes.end(); ++it)
            EXPECT_TRUE(mesmo(it.value(), depois.value(it.key())))
                << etapa << ' ' << it.key().toStdString() << ": " << it.value().toString().toStdString() << " became "
                << depois.value(it.key()).toString().toStdString();
    }

    UiScript caixas;
};

// Opening and saving must be harmless. The comparison tells null from a value, so a dialog that
// fills an empty seed column with the default it displays would fail.
TEST_F(ConfigSementeTest, BothDialogsSavedUntouchedOverTheSeedRowsChangeNoSetting)
{
    const QVariantMap antes = estado();
    {
        TConfigFinForm f;
        ASSERT_TRUE(f.gravar());
    }
    {
        TConfigCliForm f;
        ASSERT_TRUE(f.gravar());
    }
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    iguais(antes, estado(), "saved untouched");
}

TEST_F(ConfigSementeTest, EmptySettingsShowWhatTheProgramDoesAndStayEmptyWhenAnotherIsTyped)
{
    // Sets up two delicate values: an interest with four decimals, which must not be rounded, and
    // an empty number of decimals, which must stay empty.
    db::execute(DM->Database, QStringLiteral("update config set jurosvencto = 0.0333, casasdec_prod = null where empresa = 1"));
    DM->Transaction().commitRetaining();
    // The update went past the open settings row, so it is opened again before the state is taken.
    DM->abre_empresa(1);
    const QVariantMap antes = estado();
    {
        TConfigFinForm f;
        // an empty setting the program reads as allowed shows ticked; one it reads as off, not
        for (const char* c : {"EST_PERMNEGATIVO", "V_PERM_ALTPRECO", "O_PERM_ALTPRECO"})
            EXPECT_TRUE(achar<QCheckBox>(f, QString::fromLatin1(c))->isChecked()) << c;
        for (const char* c : {"EST_RESERVA", "ATIVA_COD"})
            EXPECT_FALSE(achar<QCheckBox>(f, QString::fromLatin1(c))->isChecked()) << c;
        // Shown with a decimal comma and all four decimals.
        EXPECT_EQ(achar<ui::MoneyEdit>(f, QStringLiteral("JUROSVENCTO"))->text(), QStringLiteral("0,0333"));
        auto* cab = achar<QLineEdit>(f, QStringLiteral("CAB1"));
        QTest::keyClicks(cab, QStringLiteral("LOJA DO CENTRO"));
        ASSERT_TRUE(f.gravar());
    }
    // The earlier state with a single key changed is the whole expectation: typing a header may
    // not turn the empty settings around it into stored values.
    QVariantMap esperado = antes;
    esperado[QStringLiteral("CONFIG.CAB1")] = QStringLiteral("LOJA DO CENTRO");
    iguais(esperado, estado(), "a header typed");

    {
        // a daily interest of 0,033 % is typed as it is
        TConfigFinForm f;
        auto* juros = achar<ui::MoneyEdit>(f, QStringLiteral("JUROSVENCTO"));
        juros->clear();
        QTest::keyClicks(juros, QStringLiteral("0,033"));
        EXPECT_EQ(juros->text(), QStringLiteral("0,033"));
        ASSERT_TRUE(f.gravar());
    }
    // The text 0,033 has to arrive as the number 0.033, neither cut to two decimals nor misread
    // because of the comma.
    EXPECT_EQ(linha(DM->Database, QStringLiteral("CONFIG"), 1).value(QStringLiteral("JUROSVENCTO")), QVariant(0.033));
}

// Adds nothing to the database fixture; its test creates company 2 by itself and needs none of the
// lists of the general dialog.
class ConfigCliTest : public DmTest
{
};

TEST_F(ConfigCliTest, ClientFormSettingsRoundTripAndACompanyWithoutTheRowGetsOne)
{
    db::execute(DM->Database, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'SEGUNDA LTDA')"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(2);
    {
        // Opening and cancelling must not leave a row behind, although the company has none yet.
        TConfigCliForm f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações Clientes"));
        f.reject();
    }
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from configcli where empresa = 2")).toInt(), 0);
    {
        TConfigCliForm f;
        for (int n = 1; n <= 10; ++n)
            QTest::keyClicks(f.findChild<QLineEdit*>(QStringLiteral("CAMPO%1").arg(n)), QStringLiteral("Extra %1").arg(n));
        // without a row the client editor shows every tab: so do the boxes
        for (const char* c : {"VISIVELCAMPOS", "VISIVELCONTRATO", "VISIVELEQUIP"})
            EXPECT_TRUE(f.findChild<QCheckBox*>(QString::fromLatin1(c))->isChecked()) << c;
        // One of the three boxes is unticked, so the save has to write one 2 next to two 1s.
        f.findChild<QCheckBox*>(QStringLiteral("VISIVELCAMPOS"))->click();
        ASSERT_TRUE(f.gravar());
    }
    db::Query q(DM->Database, QStringLiteral("select campo1, campo10, visivelcampos, visivelcontrato, visivelequip from configcli where empresa = 2"));
    q.open();
    ASSERT_FALSE(q.eof());
    // The order follows the select: the first and last extra field, then 2 for the unticked tab
    // and 1 for the two others.
    EXPECT_EQ(q.row(), (db::Row{QStringLiteral("Extra 1"), QStringLiteral("Extra 10"), 2, 1, 1}));
    EXPECT_EQ(configcli::campo(10), QStringLiteral("Extra 10")) << "the shared row reads it at once";
    EXPECT_FALSE(configcli::mostra_campos());
    EXPECT_TRUE(configcli::mostra_contratos()) << "the two tabs nobody touched stay";
}

// The service-order items are read again after the save, as the other settings rows are: a
// screen opened next uses what was just saved, also for a company that had no row yet.
TEST_F(ConfigFinTest, ServiceOrderItemsAreReadAgainAfterTheSave)
{
    TConfigFinForm f;
    auto* item = achar<QLineEdit>(f, QStringLiteral("ITENS1"));
    ASSERT_NE(item, nullptr);
    item->setText(QStringLiteral("Carregador"));
    ASSERT_TRUE(f.gravar());
    // Read from the service-order module's open row, without reopening it here; the company
    // checked next is 2, which had no such row before the save.
    EXPECT_EQ(DM_OS->ItensOSQuery.value(QStringLiteral("ITENS1")).toString(), QStringLiteral("Carregador"));
    EXPECT_EQ(DM_OS->ItensOSQuery.value(QStringLiteral("EMPRESA")).toInt(), 2);
}

// An empty secret box keeps the stored secret; "Limpar" removes it on purpose, for the settings'
// secrets and a mail account's password alike, and typing after it stores the new one.
TEST_F(ConfigFinTest, AStoredSecretIsClearedOnlyByLimpar)
{
    // Gives the seeded account a password, to be cleared at the end of the test.
    sql("update email set senha = 'c0nt4' where idemail = 3");
    {
        TConfigFinForm f;
        QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("SPCSENHA")), QStringLiteral("s3gr3d0"));
        QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("OSWSENHA")), QStringLiteral("0utr0"));
        ASSERT_TRUE(f.gravar());
    }
    // Asks the table each time and not the shared row, so it shows what was stored.
    const auto guardada = [](const char* c) {
        return db::scalar(DM->Database, QStringLiteral("select %1 from config where empresa = 2").arg(QString::fromLatin1(c)));
    };
    {
        TConfigFinForm f;
        // The hint is the only sign that a secret is stored, and it disappears as soon as Limpar
        // is pressed, before the save.
        EXPECT_FALSE(achar<QLineEdit>(f, QStringLiteral("SPCSENHA"))->placeholderText().isEmpty());
        achar<QPushButton>(f, QStringLiteral("bt_limpar_SPCSENHA"))->click();
        EXPECT_TRUE(achar<QLineEdit>(f, QStringLiteral("SPCSENHA"))->placeholderText().isEmpty());
        ASSERT_TRUE(f.gravar());
    }
    // The column becomes null, while the secret whose button was not pressed survives the same
    // save.
    EXPECT_TRUE(guardada("SPCSENHA").isNull());
    EXPECT_EQ(guardada("OSWSENHA").toString(), QStringLiteral("0utr0")) << "an untouched secret stays";
    {
        TConfigFinForm f;
        achar<QPushButton>(f, QStringLiteral("bt_limpar_OSWSENHA"))->click();
        // What is typed after Limpar wins over the pending removal, so the save stores the new
        // secret and not null.
        QTest::keyClicks(achar<QLineEdit>(f, QStringLiteral("OSWSENHA")), QStringLiteral("n0v4"));
        ASSERT_TRUE(f.gravar());
    }
    EXPECT_EQ(guardada("OSWSENHA").toString(), QStringLiteral("n0v4"));

    TConfigFinForm f;
    auto* grade = achar<QTableWidget>(f, QStringLiteral("grid_email"));
    ASSERT_EQ(grade->rowCount(), 1);
    grade->setCurrentCell(0, 0);
    // The mail page works on the selected account and is saved by its own gravar(), so its Limpar
    // is tested apart from the dialog's.
    f.emails().alterar();
    achar<QPushButton>(f, QStringLiteral("bt_limpar_email_SENHA"))->click();
    ASSERT_TRUE(f.emails().gravar());
    EXPECT_TRUE(db::scalar(DM->Database, QStringLiteral("select senha from email where idemail = 3")).isNull());
}

// The chart-of-accounts boxes hold the rows of their own type as a tree, and Enter opens the
// chart-of-accounts lookup of that type, whose choice the box takes.
TEST_F(ConfigFinTest, ChartBoxesShowTheirTypeAsATreeAndEnterOpensTheLookup)
{
    registra_telas_finance(); // the lookup is finance's, reached through the screen registry
    TConfigFinForm f;
    auto* tarifa = achar<QComboBox>(f, QStringLiteral("PLANODECONTA_TARIFABOLETO"));
    auto* venda = achar<QComboBox>(f, QStringLiteral("V_PLANOCONTA"));
    auto* os = achar<QComboBox>(f, QStringLiteral("OS_PLANOCONTA"));
    // Entries without a key, such as an empty first item, are left out; the rest is compared in
    // order.
    const auto itens = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            if (!c->itemData(i).isNull())
                l << c->itemText(i);
        return l;
    };
    // A child is indented by two blanks under its parent. Accounts of the other type must not
    // appear at all.
    EXPECT_EQ(itens(tarifa), (QStringList{QStringLiteral("2 - Despesas"), QStringLiteral("  2.1 - Tarifas bancárias")}));
    EXPECT_EQ(itens(venda), (QStringList{QStringLiteral("1 - Receitas"), QStringLiteral("  1.1 - Vendas")}));
    EXPECT_EQ(itens(os), itens(venda));

    Dialogos dialogos;
    QString tipo;
    // Plays the user in the lookup: notes the type it was opened for, selects account 11 by its
    // key, wherever it stands in the list, and confirms.
    dialogos.quando<TBuscaPlanoContaForm>([&](TBuscaPlanoContaForm& b) {
        tipo = b.tipo;
        for (int i = 0; i < b.linhas(); ++i)
            if (b.linha(i).value(QStringLiteral("IDPLANOCONTA")).toInt() == 11)
                b.setLinhaAtual(i);
        b.confirmar();
    });
    ASSERT_TRUE(abre(f));
    auto* paginas = achar<QTabWidget>(f, QStringLiteral("AdvOfficePager1"));
    // The page is found by what it contains and not by a number; it has to be in front for the box
    // to take the focus and receive Enter.
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->widget(i)->isAncestorOf(tarifa))
            paginas->setCurrentIndex(i);
    tarifa->setFocus();
    QTest::keyClick(tarifa, Qt::Key_Return);
    EXPECT_EQ(dialogos.aberturas, 1);
    EXPECT_EQ(tipo, QStringLiteral("Despesas"));
    // The box holds the account's key, and that key is what the save writes to the column checked
    // last.
    EXPECT_EQ(tarifa->currentData().toInt(), 11);
    ASSERT_TRUE(f.gravar());
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select planodeconta_tarifaboleto from config where empresa = 2")).toInt(), 11);
}
