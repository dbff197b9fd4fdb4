#include "core/DM.h"
#include "core/Telas.h"
#include "platform/db/Query.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/acerto/AcertoEstoqueForm.h"
#include "stock/acerto/TransfProdForm.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/seriais/SerieSaidaForm.h"
#include "stock/telas.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class TelasEstoqueTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        exec(u"insert into empresa (idempresa, razao) values (2, 'FILIAL')"_s);
        produto(1, 1, u"00001"_s, u"7891000100103"_s, u"Sim"_s, 2);
        produto(2, 1, u"00002"_s, u"7891000100110"_s, u"Não"_s, 0);
        produto(3, 2, u"00001"_s, {}, u"Sim"_s, 1);
        config(u"EST_PERMNEGATIVO = 'N'"_s);
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { db::execute(DM->Database, sql, p); }
    void config(const QString& sets)
    {
        exec(u"update config set "_s + sets + u" where empresa = 1"_s);
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    void produto(int id, int empresa, const QString& nprod, const QString& barras, const QString& controla, double qtde)
    {
        exec(u"insert into produtos (idproduto, empresa, nprod, codbarras, descricao, controlaestoque, qtdedisp, situacao)"
             " values (:id, :e, :n, :b, :d, :c, :q, 'Ativo')"_s,
             {{u"id"_s, id}, {u"e"_s, empresa}, {u"n"_s, nprod}, {u"b"_s, barras.isEmpty() ? QVariant() : QVariant(barras)},
              {u"d"_s, u"PRODUTO "_s + nprod}, {u"c"_s, controla}, {u"q"_s, qtde}});
        DM->Transaction().commitRetaining();
    }
    double qtdedisp(const QString& nprod, int empresa = 1)
    {
        return db::scalar(DM->Database, u"select qtdedisp from produtos where nprod = :n and empresa = :e"_s,
                          {{u"n"_s, nprod}, {u"e"_s, empresa}})
            .toDouble();
    }
    int conta(const QString& sql) { return db::scalar(DM->Database, sql).toInt(); }
    static void digita(QLineEdit* e, const QString& t)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
};

} // namespace

// The Part's cases through the editor's own controls: what each entry path adds or refuses.
TEST_F(TelasEstoqueTest, ExitEditorEntryPaths)
{
    UiScript ui;
    TCadMovEstoqueForm f;
    f.show();
    f.novo(movimento::saida);
    struct Passo
    {
        const char* caso;
        std::function<void()> faz;
        QStringList mensagens;
        int linhas;
    };
    const QString acima = u"PRODUTO 00001\nQuantidade a retirar é maior que a quantidade em estoque.\nQuantidade desse produto em estoque = 2"_s;
    const std::vector<Passo> passos = {
        {"3* and a barcode: 3 units, no stock check on this path",
         [&] { digita(f.campoBarras(), u"3*7891000100103"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); }, {}, 1},
        {"an unknown barcode adds nothing, silently",
         [&] { digita(f.campoBarras(), u"123"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); }, {}, 1},
        {"a quantity that is no number: a message and nothing added",
         [&] { digita(f.campoBarras(), u"a*7891000100103"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); },
         {u"'a' não é uma quantidade válida."_s}, 1},
        {"an exit of 5 against 2 in stock is refused",
         [&] {
             digita(f.campoCodigo(), u"1"_s);
             QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
             digita(f.campoQtde(), u"5"_s);
             QTest::keyClick(f.campoQtde(), Qt::Key_Return);
         },
         {acima}, 1},
        {"2 go in", [&] { digita(f.campoQtde(), u"2"_s); QTest::keyClick(f.campoQtde(), Qt::Key_Return); }, {}, 2},
    };
    for (const Passo& p : passos) {
        ui.clear();
        p.faz();
        EXPECT_EQ(ui.texts(), p.mensagens) << p.caso;
        EXPECT_EQ(f.grade()->linhas(), p.linhas) << p.caso;
    }
    EXPECT_TRUE(f.campoCodigo()->text().isEmpty()) << "the entry row empties after a line";

    // with negative stock allowed the same line goes in
    config(u"EST_PERMNEGATIVO = 'S'"_s);
    digita(f.campoCodigo(), u"00001"_s);
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    digita(f.campoQtde(), u"5"_s);
    QTest::keyClick(f.campoQtde(), Qt::Key_Return);
    EXPECT_EQ(f.grade()->linhas(), 3);
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 2);

    // closing it unsaved asks; No keeps it, Yes drops its lines
    ui.answer(ui::Answer::No);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(ui.messages().last().text, u"A movimentação ainda não foi salva. Confirma o fechamento da janela?"_s);
    ui.answer(ui::Answer::Yes);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(conta(u"select count(*) from iprodmov"_s), 0);
}

TEST_F(TelasEstoqueTest, ConcludedEntryCountsAndReopensReadOnlyForLines)
{
    UiScript ui;
    Dialogos d;
    {
        TCadMovEstoqueForm f;
        f.show();
        f.novo(movimento::entrada);
        for (const char* t : {"4*7891000100103", "7891000100110"}) {
            digita(f.campoBarras(), QString::fromLatin1(t));
            QTest::keyClick(f.campoBarras(), Qt::Key_Return);
        }
        ASSERT_TRUE(f.gravar());
    }
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 2) << "Em Andamento";
    const int id = db::scalar(DM->Database, u"select idprodmov from prodmov"_s).toInt();
    {
        TCadMovEstoqueForm f;
        f.show();
        ASSERT_TRUE(f.abre(id));
        EXPECT_EQ(f.grade()->linhas(), 2);
        ASSERT_TRUE(f.concluir());
        EXPECT_EQ(ui.texts().last(), u"Confirma a conclusão da movimentação de estoque?"_s);
    }
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 6);
    EXPECT_EQ(conta(u"select count(*) from iprodmov where nprod = '00002' and status = 1"_s), 1);
    TCadMovEstoqueForm f;
    f.show();
    ASSERT_TRUE(f.abre(id));
    EXPECT_FALSE(f.campoBarras()->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>(u"bt_concluir"_s)->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>(u"bt_gravar"_s)->isEnabled());
    f.findChild<QLineEdit*>(u"RESPONSAVEL"_s)->setText(u"MARIA"_s);
    ASSERT_TRUE(f.gravar());
    EXPECT_EQ(db::scalar(DM->Database, u"select responsavel from prodmov"_s).toString(), u"MARIA"_s);
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 6);
}

TEST_F(TelasEstoqueTest, AdjustmentAndTransferFromTheProductList)
{
    registra_telas_stock();
    ASSERT_TRUE(telas::dialogo(u"TAcertoEstoqueForm"_s));
    ASSERT_TRUE(telas::dialogo(u"TTransfProdForm"_s));
    UiScript ui;
    {
        TAcertoEstoqueForm a;
        a.setProperty("idproduto", 1);
        a.setProperty("qtdedisp", 2.0);
        a.show();
        a.campoCorreta()->setText(u"7"_s);
        ui.answer(ui::Answer::Yes);
        EXPECT_TRUE(a.gravar());
        EXPECT_EQ(ui.texts().last(), u"Confirma a alteração da qtde em estoque?\r\rQtde Atual: 2\rNova Qtde: 7"_s);
    }
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 7);

    TTransfProdForm t;
    t.setProperty("empresa_origem", 1);
    t.setProperty("nprod", u"00001"_s);
    t.setProperty("descricao", u"PRODUTO 00001"_s);
    t.setProperty("qtde", u"1"_s);
    t.show();
    ui.clear();
    t.campoDestino()->setText(u"1"_s);
    EXPECT_FALSE(t.gravar());
    EXPECT_EQ(ui.texts(), QStringList{u"Empresa origem e destino não podem ser iguais."_s});
    t.campoDestino()->setText(u"2"_s);
    t.campoQtdeProdutos()->setValue(2);
    t.grade()->setItem(1, 0, new QTableWidgetItem(u"00002"_s));
    EXPECT_EQ(t.grade()->item(1, 1)->text(), u"PRODUTO 00002"_s);
    EXPECT_EQ(t.grade()->item(1, 2)->text(), u"1"_s);
    t.grade()->item(0, 2)->setText(u"3"_s);
    // No to the copy of the missing product stops everything
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);
    EXPECT_FALSE(t.gravar());
    EXPECT_EQ(conta(u"select count(*) from prodmov"_s), 1);
    EXPECT_EQ(conta(u"select count(*) from produtos where empresa = 2"_s), 1);
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::Yes);
    ui.clear();
    EXPECT_TRUE(t.gravar());
    EXPECT_EQ(ui.texts().size(), 2) << "the two questions, no error";
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 4);
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s, 2), 4);
    EXPECT_EQ(conta(u"select count(*) from produtos where empresa = 2 and nprod = '00002'"_s), 1);
}
