#include "core/DM.h"
#include "core/Telas.h"
#include "finance/baixas/baixas.h"
#include "finance/listas/ListaContas.h"
#include "finance/listas/listas_contas.h"
#include "finance/reparcela/reparcela.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QRadioButton>
#include <QGroupBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using listas::Lado;

namespace {

// Receivables of company 1 whose texts try every way a search text can go wrong, plus rows the
// list never shows: a store-credit instalment (50), a replaced row (51), another company's (52).
class ListasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        const char* linhas[] = {
            "1, 'JOÃO DA SILVA', 'Mensalidade', 'X123/01', '0015', 'Receitas de Serviços', 'a Receber', '2026-03-05', 100.10, null, 0, null, 1",
            "2, 'MÊS LTDA', 'D''ÁVILA 50% OFF', '123/01', '15', 'Vendas', 'a Receber', '2026-03-20', 200.20, null, 0, null, 1",
            "3, 'ANA_MARIA', 'Taxa 50X OFF', '123/011', '00150', 'Vendas', 'Recebida', '2026-04-02', 300.30, 300.30, 0, null, 1",
            "4, 'ANAXMARIA', 'Aluguel', 'A9', '0016', 'Receitas de Serviços', 'Cancelada', '2026-04-10', 0.1, null, 0, null, 1",
            "5, 'joão pedro', 'Conserto', '77', '0017', 'Vendas', 'a Receber', '2026-05-01', 0.2, null, 0, null, 1",
            "50, 'JOÃO CREDIÁRIO', 'Parcela', '1', '0015', 'Vendas', 'a Receber', '2026-03-05', 9, null, 3, null, 1",
            "51, 'JOÃO REPARCELADO', 'Antiga', '2', '0015', 'Vendas', 'a Receber', '2026-03-05', 9, null, 0, 1, 1",
            "52, 'JOÃO OUTRA', 'Outra', '3', '0015', 'Vendas', 'a Receber', '2026-03-05', 9, null, 0, null, 2",
        };
        for (const char* l : linhas)
            db::execute(DM->Database, QStringLiteral("insert into contasrec (idcontarec, cliente, nomeconta, ndoc, idcliente, grupo, situacao,"
                                                     " datavencto, valor, valorpag, idcrediario, idcontarec_reparc, empresa) values (%1)")
                                          .arg(QString::fromUtf8(l)));
        DM->Transaction().commitRetaining();
    }

    QSet<int> busca(listas::FiltroContas f)
    {
        f.empresa = 1;
        QVariantHash p;
        db::Query q(DM->Database, listas::sql_lista(f, p));
        for (auto it = p.begin(); it != p.end(); ++it)
            q.bind(it.key(), it.value());
        QSet<int> r;
        for (q.open(); !q.eof(); q.next())
            r.insert(q.value(f.lado == Lado::Receber ? QStringLiteral("IDCONTAREC") : QStringLiteral("IDCONTAPAG")).toInt());
        return r;
    }

    static QVariant valor(const QString& sql)
    {
        return db::scalar(DM->Database, sql);
    }

    std::unique_ptr<TFrameRec> abreRec()
    {
        auto f = std::make_unique<TFrameRec>();
        f->resize(1366, 700);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
};

} // namespace

TEST_F(ListasTest, EachModeKeepsItsMatchWithAccentsWildcardsAndApostrophesLiteral)
{
    EXPECT_EQ(listas::maiusculas_acentos(QStringLiteral("joão mês çá")), QStringLiteral("joÃo mês ÇÁ"));
    struct Caso
    {
        int modo;
        const char* texto;
        QSet<int> ids;
    };
    const Caso casos[] = {
        {0, "joão", {1, 5}},        // accents meet the database's UPPER; hidden rows stay hidden
        {0, "mês", {}},             // "ê" has no pair: it misses "MÊS"
        {0, "ana_", {3}},           // "_" is itself, not any character
        {0, "  silva ", {1}},       // trimmed
        {2, "50%", {2}},            // "%" is itself
        {2, "d'ávila", {2}},        // an apostrophe is bound, not SQL
        {3, "123/01", {1, 2}},      // ends with: not 123/011
        {3, "%", {}},               // a typed "%" is no wildcard at the start either
        {1, "0015", {1}},           // the exact code: not 15, not 00150
        {1, "001%", {}},
        {0, "", {1, 2, 3, 4, 5}},
    };
    for (const Caso& c : casos) {
        listas::FiltroContas f;
        f.modo = c.modo;
        f.texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(busca(f), c.ids) << c.modo << " [" << c.texto << "]";
    }

    // the plan account, the status and the period narrow it further
    listas::FiltroContas f;
    f.plano = QStringLiteral("serviços");
    EXPECT_EQ(busca(f), (QSet<int>{1, 4}));
    f.plano.clear();
    f.situacao = 2; // "Recebida"
    EXPECT_EQ(busca(f), QSet<int>{3});
    f.situacao = 1;
    f.tipoData = 2; // "Vencimento"
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    EXPECT_EQ(busca(f), (QSet<int>{1, 2}));
    f.tipoData = 0;
    EXPECT_EQ(busca(f), (QSet<int>{1, 2, 5}));

    // the chart sums by plan account within status and period only, not the typed texts; the
    // store-credit and the replaced rows the list hides count in it
    f.texto = QStringLiteral("ninguém");
    f.tipoData = 2;
    const auto g = listas::grafico(DM->Database, {.lado = Lado::Receber, .empresa = 1, .texto = QStringLiteral("ninguém"),
                                                  .situacao = 1, .tipoData = 2, .inicio = f.inicio, .fim = f.fim},
                                   false);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].first, QStringLiteral("Receitas de Serviços"));
    EXPECT_EQ(g[1].first, QStringLiteral("Vendas"));
    EXPECT_EQ(g[1].second, money::Centavos(21820));
    EXPECT_EQ(listas::rodape_grafico({.tipoData = 2, .inicio = f.inicio, .fim = f.fim}),
              QStringLiteral("Data de Vencimento: 01/03/2026 a 31/03/2026"));
}

TEST_F(ListasTest, PayablesSearchByKindAndDocumentEnd)
{
    for (const char* l : {"1, 'Fornecedor', '7', 'ACME', 'Cartão de Crédito', '45', 'a Pagar', 10, 1",
                          "2, 'Fornecedor', '8', 'BETA', 'Boleto', '145', 'Paga', 20, 1",
                          "3, 'Funcionário', '9', 'CAIO', 'CARTEIRA', '450', 'a Pagar', 30, 1"})
        db::execute(DM->Database, QStringLiteral("insert into contaspag (idcontapag, forneorfunc, idforne, fornecedor, especie, ndoc,"
                                                 " situacao, valor, empresa) values (%1)").arg(QString::fromUtf8(l)));
    listas::FiltroContas f{.lado = Lado::Pagar};
    f.modo = 3;
    f.texto = QStringLiteral("cart");
    EXPECT_EQ(busca(f), (QSet<int>{1, 3}));
    f.modo = 2;
    f.texto = QStringLiteral("45");
    EXPECT_EQ(busca(f), (QSet<int>{1, 2}));
    f.modo = 0;
    f.texto = QStringLiteral("acme");
    f.situacao = 2;
    EXPECT_EQ(busca(f), QSet<int>{});
}

TEST_F(ListasTest, ListGuardTotalsAndGroupSums)
{
    UiScript ui;
    db::execute(DM->Database, QStringLiteral("update config set limitereg = 5 where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    auto f = abreRec();
    EXPECT_EQ(f->linhas(), 0); // nothing until asked
    f->pesquisar();
    EXPECT_EQ(f->linhas(), 5); // at the limit
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("tx_total_valor"))->text(), QStringLiteral("600,90"));
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("tx_total_valorpag"))->text(), QStringLiteral("300,30"));

    db::execute(DM->Database, QStringLiteral("insert into contasrec (idcontarec, cliente, situacao, valor, idcrediario, empresa)"
                                             " values (6, 'ZÉ', 'a Receber', 1, 0, 1)"));
    f->pesquisar(); // one past
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(ui.texts(), QStringList{"Sua busca retornou mais de 5 registros.\nRedefina a busca e tente novamente."});

    // LIMITEREG empty: 500
    db::execute(DM->Database, QStringLiteral("update config set limitereg = null where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    f->pesquisar();
    EXPECT_EQ(f->linhas(), 6);

    // grouped by client code: sums of each group
    ASSERT_TRUE(f->agrupa(4));
    QTreeWidget* t = f->grupos();
    EXPECT_EQ(t->topLevelItemCount(), 6);
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_baixa"))->isEnabled());
    EXPECT_FALSE(f->findChild<QToolButton*>(QStringLiteral("bt_outros"))->isEnabled());
    EXPECT_FALSE(f->agrupa(11)); // "Vencimento" does not group
    EXPECT_FALSE(f->findChild<QGroupBox*>(QStringLiteral("rg_tipografico"))->isEnabled());
    f->desagrupa();
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("bt_baixa"))->isEnabled());
    EXPECT_TRUE(f->findChild<QGroupBox*>(QStringLiteral("rg_tipografico"))->isEnabled());
}

// The chart panel offers its two kinds of chart; a received row is not duplicated, and says why.
TEST_F(ListasTest, ChartKindAndDuplicatingAReceivedRow)
{
    UiScript ui;
    auto f = abreRec();
    f->findChild<QCheckBox*>(QStringLiteral("ck_grafico"))->setChecked(true);
    auto* tipo = f->findChild<QGroupBox*>(QStringLiteral("rg_tipografico"));
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->title(), QStringLiteral("Tipo de Gráfico"));
    EXPECT_TRUE(tipo->isVisible()) << "in the chart panel";
    EXPECT_TRUE(f->findChild<QRadioButton*>(QStringLiteral("rb_grafico_plano"))->isChecked());
    EXPECT_EQ(f->findChild<QRadioButton*>(QStringLiteral("rb_grafico_especie"))->text(), QStringLiteral("Espécie"));

    f->pesquisar();
    ASSERT_TRUE(f->localiza(3)); // "Recebida"
    f->duplicar();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Somente contas a receber podem ser duplicadas."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Error);
}

TEST_F(ListasTest, ReversalKeepsTheMovementMarkedAndReopensTheBoleto)
{
    db::execute(DM->Database, QStringLiteral("update contasrec set datapag = '2026-04-02', valordescjur = 0, obsfaturamento = 'x' where idcontarec = 3"));
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, descricao, valor, idcontarec) values (900, 1, 'Recebimento', 300.30, 3)"));
    // booked twice (a manual liquidation and a return read again): both leave the account
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, descricao, valor, idcontarec) values (902, 1, 'Recebimento Boleto', 300.30, 3)"));
    // another receivable's movement is not touched
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, descricao, valor, idcontarec) values (903, 1, 'Outra', 5, 5)"));
    db::execute(DM->Database, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, situacao2, historico) values (70, 3, 'Liquidado', 'pago')"));
    DM->Transaction().commitRetaining();

    // the list showed it open: another terminal settled it meanwhile
    EXPECT_EQ(listas::estorna(DM->Database, Lado::Receber, 3, QStringLiteral("a Receber")),
              QStringLiteral("A conta 3 mudou em outro terminal (situação \"Recebida\"). Nada foi estornado."));
    EXPECT_EQ(valor(QStringLiteral("select valor from icontas where idiconta = 900")).toDouble(), 300.30);

    EXPECT_EQ(listas::estorna(DM->Database, Lado::Receber, 3, QStringLiteral("Recebida")), QString());
    EXPECT_EQ(valor(QStringLiteral("select descricao from icontas where idiconta = 900")).toString(), QStringLiteral("[ESTORNO] Recebimento"));
    EXPECT_TRUE(valor(QStringLiteral("select valor from icontas where idiconta = 900")).isNull());
    EXPECT_TRUE(valor(QStringLiteral("select idcontarec from icontas where idiconta = 900")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select descricao || '|' || coalesce(cast(valor as integer), -1) || '|' || coalesce(idcontarec, -1) from icontas"
                                   " where idiconta = 902")).toString(),
              QStringLiteral("[ESTORNO] Recebimento Boleto|-1|-1"));
    EXPECT_EQ(valor(QStringLiteral("select sum(valor) from icontas where idconta = 1")).toDouble(), 5.0) << "only the other receivable's";
    EXPECT_EQ(valor(QStringLiteral("select situacao2 from contasrec_boletos where idboleto = 70")).toString(), QStringLiteral("Novo"));
    EXPECT_TRUE(valor(QStringLiteral("select historico from contasrec_boletos where idboleto = 70")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select situacao || '|' || coalesce(cast(valorpag as integer), -1) || '|' || coalesce(datapag, '-') || '|' ||"
                                   " coalesce(obsfaturamento, '-') from contasrec where idcontarec = 3")).toString(),
              QStringLiteral("a Receber|-1|-|-"));
    // reversed twice from two screens: the second is refused
    EXPECT_FALSE(listas::estorna(DM->Database, Lado::Receber, 3, QStringLiteral("Recebida")).isEmpty());

    // a cancellation: only the row
    EXPECT_EQ(listas::estorna(DM->Database, Lado::Receber, 4, QStringLiteral("Cancelada")), QString());
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 4")).toString(), QStringLiteral("a Receber"));

    // a payable
    db::execute(DM->Database, QStringLiteral("insert into contaspag (idcontapag, situacao, valor, valorpag, datapag, empresa) values (8, 'Paga', 10, 10, '2026-01-01', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, descricao, valor, idcontapag) values (901, 'Pagamento', -10, 8)"));
    EXPECT_EQ(listas::estorna(DM->Database, Lado::Pagar, 8, QStringLiteral("Paga")), QString());
    EXPECT_EQ(valor(QStringLiteral("select descricao from icontas where idiconta = 901")).toString(), QStringLiteral("[ESTORNO] Pagamento"));
    EXPECT_EQ(valor(QStringLiteral("select situacao from contaspag where idcontapag = 8")).toString(), QStringLiteral("a Pagar"));
}

TEST_F(ListasTest, TwoTerminalsOnOneRowOneWinsNothingHalfDone)
{
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, descricao, valor, idcontarec) values (900, 'Recebimento', 300.30, 3)"));
    DM->Transaction().commitRetaining();
    auto outro = segundoTerminal();
    // the other terminal is changing the row and has not committed yet
    db::execute(*outro, QStringLiteral("update contasrec set obsfaturamento = 'outro' where idcontarec = 3"));
    EXPECT_ANY_THROW(listas::estorna(DM->Database, Lado::Receber, 3, QStringLiteral("Recebida")));
    EXPECT_ANY_THROW(listas::exclui(DM->Database, Lado::Receber, 3));
    EXPECT_EQ(valor(QStringLiteral("select valor from icontas where idiconta = 900")).toDouble(), 300.30);
    outro->transaction().commit();

    // it deleted the row meanwhile: both refuse
    db::execute(*outro, QStringLiteral("delete from contasrec where idcontarec = 2"));
    outro->transaction().commit();
    DM->Transaction().commitRetaining();
    EXPECT_EQ(listas::exclui(DM->Database, Lado::Receber, 2), QStringLiteral("Registro não localizado!"));
    EXPECT_EQ(listas::estorna(DM->Database, Lado::Receber, 2, QStringLiteral("Cancelada")), QStringLiteral("Registro não localizado!"));
}

TEST_F(ListasTest, DeletionRefusesSettledRowsAndFixingAPayableCopiesItsDay)
{
    UiScript ui;
    EXPECT_EQ(listas::exclui(DM->Database, Lado::Receber, 3), QStringLiteral("Estorne a conta para poder excluí-la!"));
    EXPECT_EQ(listas::exclui(DM->Database, Lado::Receber, 4), QString()); // cancelled: allowed
    EXPECT_FALSE(valor(QStringLiteral("select idcontarec from contasrec where idcontarec = 4")).isValid());

    db::execute(DM->Database, QStringLiteral("insert into contaspag (idcontapag, nomeconta, situacao, valor, datavencto, forneorfunc, idforne,"
                                             " fornecedor, empresa, especie) values (8, 'Luz', 'a Pagar', 123.45, '2026-03-05', 'Fornecedor', '7', 'CEMIG', 1, 'Boleto')"));
    db::execute(DM->Database, QStringLiteral("insert into contaspag (idcontapag, situacao, valor, empresa) values (9, 'Paga', 1, 1)"));
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, descricao, valor, idcontapag) values (901, 'x', -1, 9)"));
    EXPECT_EQ(listas::exclui(DM->Database, Lado::Pagar, 9), QStringLiteral("Estorne a conta para poder excluí-la!"));

    const int fixa = listas::fixa_conta(DM->Database, 8);
    EXPECT_EQ(valor(QStringLiteral("select diavencto || '|' || coalesce(forneorfunc, '') || '|' || fornecedor || '|' || cast(valor as numeric(15,2)) || '|' || especie"
                                   " from contaspagfixa where idcontapagfixa = %1").arg(fixa)).toString(),
              QStringLiteral("05||CEMIG|123.45|Boleto"));

    // through the list: the question, then the box; a settled row never reaches the question
    auto f = std::make_unique<TFramePag>();
    f->show();
    f->setSituacao(0);
    f->pesquisar();
    ASSERT_TRUE(f->localiza(8));
    f->fixarConta();
    EXPECT_EQ(ui.texts(), (QStringList{"Deseja fixar a conta selecionada?\n\nDescrição: Luz\nValor: R$ 123,45\nDia de Vencimento: 05",
                                       "Conta fixada com sucesso!"}));
    ui.clear();
    ASSERT_TRUE(f->localiza(9));
    f->excluir();
    EXPECT_EQ(ui.texts(), QStringList{"Estorne a conta para poder excluí-la!"});
    EXPECT_TRUE(valor(QStringLiteral("select idcontapag from contaspag where idcontapag = 9")).isValid());
}

TEST_F(ListasTest, ActionsCheckTheirRightsWhenTheyRun)
{
    UiScript ui;
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    db::execute(DM->Database, QStringLiteral("update nivelacesso set fin_rec_baixa = 2, fin_rec_out = 2, fin_rec_del = 2"));
    DM->AcessoQuery.open();
    auto f = abreRec();
    f->pesquisar();
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_baixa"))->isEnabled());
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_excluir"))->isEnabled());
    f->grade()->modelo()->setMarcada(0, true);
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_baixa_multipla"))->isEnabled());
    ASSERT_TRUE(f->localiza(3));
    f->baixaEstorno();
    f->excluir();
    f->baixaMultipla();
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 3")).toString(), QStringLiteral("Recebida"));

    // granted: reversal through the list asks first
    db::execute(DM->Database, QStringLiteral("update nivelacesso set fin_rec_baixa = 1, fin_rec_out = 1, fin_rec_del = 1"));
    DM->AcessoQuery.open();
    f->hide();
    f->show();
    ASSERT_TRUE(f->localiza(3));
    ui.answer(ui::Answer::No);
    f->baixaEstorno();
    EXPECT_EQ(ui.texts(), QStringList{"A conta encontra-se quitada, confirma o estorno da quitação?"});
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 3")).toString(), QStringLiteral("Recebida"));
    ASSERT_TRUE(f->localiza(3));
    f->baixaEstorno();
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 3")).toString(), QStringLiteral("a Receber"));
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("bt_baixa_multipla"))->isEnabled() == false); // ticks cleared by the search
}

// "Baixa / Estorno" on a row whose balance was renegotiated twice: after its own question, the
// refusal asks to undo the later renegotiation, then the earlier, and the reversal goes through;
// "Excluir" of a renegotiation's row keeps its question and names the debt that goes with it.
TEST_F(ListasTest, TheListsReversalUndoesTheRenegotiationsOfItsBalanceByItsQuestions)
{
    const QDate hoje = QDate::currentDate();
    db::execute(DM->Database, QStringLiteral("alter sequence gen_contasrec_id restart with 999"));
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into contasrec (idcontarec, cliente, idcliente, nomeconta, parcela, situacao, datacad,"
                                             " datavencto, valor, idcrediario, empresa, anexos) values (500, 'MARIA', '0010', 'Venda',"
                                             " '01/01', 'a Receber', :d, :d, 100, 0, 1, 'Não')"),
                {{QStringLiteral("d"), hoje}});
    baixas::BaixaSimples b;
    b.abre(*baixas::le_conta(DM->Database, baixas::Lado::Receber, 500), {1, QStringLiteral("ANA"), {}, {}}, hoje);
    b.idconta = 2;
    b.recebido = money::Centavos(6000);
    b.atualiza_saldo();
    const int saldo = baixas::confirma_baixa(DM->Database, b, hoje.addDays(30), QDateTime::currentDateTime());
    const auto renegocia = [&](const std::vector<int>& ids, money::Centavos total, int n) {
        reparcela::Renegociacao r;
        r.substituidas = ids;
        r.plano = reparcela::simula(total, n, hoje.addDays(30), 30);
        r.idcliente = QStringLiteral("0010");
        r.cliente = QStringLiteral("MARIA");
        r.empresa = 1;
        ASSERT_EQ(reparcela::confirma(DM->Database, r, hoje), QString());
    };
    renegocia({saldo}, money::Centavos(4000), 2);
    const QVariant primeira = valor(QStringLiteral("select min(idcontarec) from contasrec where nomeconta = 'Reparcelamento'"));
    renegocia({primeira.toInt(), primeira.toInt() + 1}, money::Centavos(4000), 1);
    DM->Transaction().commitRetaining();

    UiScript ui;
    auto f = abreRec();
    f->pesquisar();
    const int ultima = primeira.toInt() + 2;
    ASSERT_TRUE(f->localiza(ultima));
    ui.answer(ui::Answer::No);
    f->excluir();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().front().startsWith(QStringLiteral("Deseja excluir o registro selecionado?\n\nPlano de Conta: \nDescrição: "
                                                             "Reparcelamento\n\nEsta conta é de um reparcelamento e leva a dívida das "
                                                             "contas nº %1; excluí-la apaga essa dívida.")
                                                  .arg(saldo)))
        << ui.texts().front().toStdString();
    ui.clear();

    ASSERT_TRUE(f->localiza(500));
    f->baixaEstorno();
    const QStringList t = ui.texts();
    ASSERT_EQ(t.size(), 3) << t.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(t[0], QStringLiteral("A conta encontra-se quitada, confirma o estorno da quitação?"));
    EXPECT_TRUE(t[1].contains(QStringLiteral("foi reparcelado nas contas %1. Nada foi estornado.\nDesfazer o reparcelamento? As contas do "
                                             "reparcelamento nº %1 serão excluídas e voltarão as contas que ele substituiu: nº %2 (")
                                  .arg(ultima)
                                  .arg(primeira.toInt())))
        << t[1].toStdString();
    EXPECT_TRUE(t[2].contains(QStringLiteral("foi reparcelado nas contas %1, %2. Nada foi estornado.\nDesfazer o reparcelamento? As "
                                             "contas do reparcelamento nº %1, nº %2 serão excluídas e voltarão as contas que ele "
                                             "substituiu: nº %3 (")
                                  .arg(primeira.toInt())
                                  .arg(primeira.toInt() + 1)
                                  .arg(saldo)))
        << t[2].toStdString();
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 500")).toString(), QStringLiteral("a Receber"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where idcontarec >= 1000")).toInt(), 0) << "the balance went with its renegotiations";
}
