/*
 * Drives the composition dialog of one product against a real database. The fixture commits a
 * product with two material rows and answers each quantity prompt from a field, so a test can take
 * out or add rows without a user. The tests then compare two states: the rows held by the form,
 * and the rows in iprodup read back by query. Those tables must stay as they were until gravar
 * succeeds.
 */
#include "service_orders/producao/CadProdProducaoForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>

namespace {

QString Tc(const char* t) { return QString::fromUtf8(t); }

class ComposicaoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        ex("insert into produtos (idproduto, empresa, nprod, descricao, qtdeproducao, producaoescolha, qtdedisp, situacao)"
           " values (500, 1, 'P', 'MESA', 2, 'N', 10, 'Ativo')");
        ex("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde, obs) values (901, 1, 'P', 'M1', 'TABUA', 'PC', 5, 'lixada')");
        ex("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (902, 1, 'P', 'M2', 'VERNIZ', 'L', 1)");
        // The seed rows must be committed, because a second terminal later updates product 500
        // over its own connection and could not see them otherwise.
        DM->Transaction().commitRetaining();
        // Records each prompt as label|offered text, then answers with resposta; returning true
        // accepts the prompt. The lambda holds this, so TearDown has to put the earlier handler
        // back before the fixture goes away.
        anterior_ = ui::setEntradaHandler([this](const QString&, const QString& rotulo, QString& t) {
            pedidos << rotulo + u'|' + t;
            t = resposta;
            return true;
        });
    }
    void TearDown() override
    {
        ui::setEntradaHandler(anterior_);
        DmTest::TearDown();
    }
    void ex(const char* sql) { db::execute(DM->Database, Tc(sql)); }
    // Sorting by quantity as well gives two rows of one material a fixed order. An empty obs still
    // leaves its separating space, hence "M2 1 " in the expectations.
    QString composicao()
    {
        QStringList r;
        db::Query q(DM->Database, Tc("select nprod, qtde, coalesce(obs, '') from iprodup where nprodorigi = 'P' order by nprod, qtde"));
        q.open();
        for (; !q.eof(); q.next())
            r << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        return r.join(u"; ");
    }
    std::unique_ptr<TCadProdProducaoForm> abre()
    {
        auto f = std::make_unique<TCadProdProducaoForm>();
        f->setProperty("idproduto", 500);
        EXPECT_TRUE(f->carrega());
        return f;
    }
    // The parsed quantity is dereferenced unchecked, so qtde must be a readable number; a decimal
    // comma is accepted.
    documentos::Linha linha(const char* nprod, const char* qtde)
    {
        documentos::Linha l;
        l.codigo = Tc(nprod);
        l.qtde = *money::Decimal::le(Tc(qtde));
        return l;
    }
    QString resposta;
    QStringList pedidos;
    ui::EntradaHandler anterior_;
};

} // namespace

TEST_F(ComposicaoTest, RemovalsAndAdditionsStayInTheDialogUntilSavedAndCancelOrCloseLeaveTheRows)
{
    const QString antes = composicao();
    EXPECT_EQ(antes, "M1 5 lixada; M2 1 ");
    for (bool fecha : {false, true}) {
        UiScript ui;
        auto f = abre();
        auto* g = achar<ui::GradeEditavel>(*f, "grade_iprodup");
        // The steps run on one open dialog and build on each other: 5 - 2 leaves 3, the unreadable
        // text changes nothing, and 1 - 1 drops the second row.
        struct Passo { int linha; const char* resposta; const char* qtdes; QStringList mensagens; } passos[] = {
            {0, "2", "3|1", {}},                                            // 2 of 5 leaves 3
            {0, "abc", "3|1", {"'abc' não é uma quantidade válida."}},       // nothing changes
            {1, "1", "3", {}},                                              // all of it removes the row
        };
        for (const Passo& p : passos) {
            ui.clear();
            g->setCurrentIndex(g->model()->index(p.linha, 0));
            resposta = Tc(p.resposta);
            f->retirar();
            QStringList q;
            for (const auto& l : f->composicao().linhas)
                q << l.qtde.curto();
            EXPECT_EQ(q.join(u'|'), Tc(p.qtdes)) << p.resposta;
            EXPECT_EQ(ui.texts(), p.mensagens) << p.resposta;
        }
        // The prompt offers the row's whole quantity, 5 for M1, as its starting text.
        EXPECT_EQ(pedidos.first(), "Digite a qtde a retirar de matéria-prima: |5");
        f->acrescenta(linha("M3", "0,5"));
        // M1 with 3 left plus the new M3 make two grid rows; neither may reach the table below.
        EXPECT_EQ(g->quantidade(), 2);
        if (fecha)
            f->close();
        else
            f->reject();
        EXPECT_EQ(composicao(), antes) << "closed: " << fecha;
    }
}

TEST_F(ComposicaoTest, SaveNeedsABatchAndWritesOnlyItsColumnsOverAnotherTerminalsStockMove)
{
    UiScript ui;
    auto f = abre();
    f->acrescenta(linha("M3", "0,1"));
    // The same material twice stays as two rows, 0.1 and 0.2, instead of merging into 0.3.
    f->acrescenta(linha("M3", "0,2"));
    auto* minima = achar<ui::MoneyEdit>(*f, "QTDEPRODUCAO");
    // An empty batch and a batch of 0 are refused alike, with one message and before any row is
    // written.
    for (const char* vazio : {"", "0"}) {
        ui.clear();
        minima->setText(Tc(vazio));
        EXPECT_FALSE(f->gravar());
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.texts()[0].startsWith("Informe a quantidade mínima para produção.")) << ui.texts()[0].toStdString();
        EXPECT_EQ(composicao(), "M1 5 lixada; M2 1 ");
    }
    // another terminal moves the stock while the dialog is open
    {
        auto outro = segundoTerminal();
        db::execute(*outro, Tc("update produtos set qtdedisp = 99 where idproduto = 500"));
        // Committed before gravar runs, so the save meets a finished change instead of a row still
        // held by the other terminal.
        outro->transaction().commit();
    }
    minima->setText("0,125");
    achar<QCheckBox>(*f, "PRODUCAOESCOLHA")->setChecked(true);
    ui.clear();
    ASSERT_TRUE(f->gravar()) << ui.texts().join(" / ").toStdString();
    EXPECT_EQ(composicao(), "M1 5 lixada; M2 1 ; M3 0.1 ; M3 0.2 ");
    const auto p = db::le_linhas(DM->Database, Tc("select qtdeproducao, producaoescolha, qtdedisp from produtos where idproduto = 500"), {});
    EXPECT_DOUBLE_EQ(p[0].value("QTDEPRODUCAO").toDouble(), 0.125);
    EXPECT_EQ(p[0].value("PRODUCAOESCOLHA").toString(), "S");
    // The dialog was loaded when the stock was 10; writing the whole product row back would undo
    // the other terminal's 99.
    EXPECT_DOUBLE_EQ(p[0].value("QTDEDISP").toDouble(), 99);
    // A separate connection sees only committed rows, so finding all four proves that gravar
    // committed.
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, Tc("select count(*) from iprodup where nprodorigi = 'P'")).toInt(), 4) << "committed";
}
