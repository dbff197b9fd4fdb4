/*
 * Checks the cloning of products from one company into another, first by calling clona_produtos
 * and then by driving the dialog. The fixture gives the two companies overlapping products, and
 * the tests clone a chosen set and compare the destination's rows with what the mode allows. Many
 * results are read through a second connection, so only committed work counts. The remaining tests
 * cover a failure halfway, two clones into one company at the same time, and the matching of
 * groups by code.
 */
#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "registries/produtos/clone/ProdCloneForm.h"
#include "registries/produtos/clone/clonagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <limits>

namespace {

// Leaves the change uncommitted. Tests commit before they look from another terminal, which would
// not see it otherwise.
void exec(db::Database& base, const QString& sql, const QVariantHash& p = {})
{
    db::execute(base, sql, p);
}

// Takes the connection as a parameter so that the same question can be put to this terminal or to
// another one.
QVariant valor(db::Database& base, const QString& sql, const QVariantHash& p = {})
{
    return db::scalar(base, sql, p);
}

} // namespace

// Company 1 (origin) and company 2 (destination). Company 1: P1 the destination lacks, with
// supplier codes; P2 and P3 (an apostrophe in its texts) that company 2 already holds under
// other texts, prices and stock; P4 nobody ticks. Ids up to 22, the product generator at 500.
class ClonagemTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp. Without this check the
        // inserts would go on with a database that may not be there.
        if (HasFatalFailure())
            return;
        db::Database& d = DM->Database;
        exec(d, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL CENTRO')"));
        // P1 has values in many columns so that the copy can be compared field by field. It is
        // inactive and has a stock of 1250: the first must be carried over, the second must not.
        // Its group code 01 has no row in company 2, so a clone that does not add one leaves the
        // copy without a group.
        exec(d, QStringLiteral(
                    "insert into produtos (idproduto, empresa, nprod, reforigi, descricao, marca, grupo, grupocod, unvenda, uncompra,"
                    " precocompra, precocusto, plucro, plucro2, plucro3, precovenda, precovenda2, precovenda3, qtdedisp, qtdemin,"
                    " situacao, controlaestoque, controlaserial, controlalote, datacad, dataalt, imagem, imagemext, ncmsh,"
                    " csticms, icms, ipi, fatconversao, categoria, classe, anota, var_mobile, var_paf)"
                    " values (11, 1, 'P1', 'REF-1', 'PARAFUSO 1/4', 'CISER', 'FIXACAO', '01', 'PC', 'CX', 0.35, 0.42, 30, 20, 45,"
                    " 0.546, 0.504, 0.609, 1250, 200, 'Inativo', 'Sim', 'Não', 'Não', '2026-03-02', '2026-11-30', 'AB12',"
                    " '.jpg', '73181500', '00', 18, 5, 100, 'PARAFUSOS', 'Mercadoria para Revenda', 'nota', 'S', 'N')"));
        // This row hangs on the product of company 1 and must not get a counterpart for the copy.
        exec(d, QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, idempresa)"
                               " values (1, 11, 'P1', 'PX-14', '0001', 1)"));
        const double inf = std::numeric_limits<double>::infinity();
        // Lives until the end of SetUp and so covers the insert below that binds the infinite
        // value.
        const db::AceitaNaoFinito legado; // an infinite price, as an older program left it
        exec(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, marca, unvenda, precocompra, precocusto,"
                               " plucro, precovenda, precovenda2, qtdedisp, situacao, categoria, controlaestoque)"
                               " values (12, 1, 'P2', 'PORCA SEXTAVADA', 'CISER', 'UN', 4, 5, 50, 7.5, :inf, 80, 'Ativo', null, 'Sim')"),
             {{QStringLiteral("inf"), inf}});
        // Doubled apostrophes are SQL escapes: the stored texts are ARRUELA D'OURO, D'OESTE and
        // R'1. They would break a clone that pasted values into its statements.
        exec(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, marca, reforigi, precocusto, situacao)"
                               " values (13, 1, 'P3', 'ARRUELA D''OURO', 'D''OESTE', 'R''1', 3, 'Ativo')"));
        exec(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, situacao)"
                               " values (14, 1, 'P4', 'ZARCAO', 'Ativo')"));
        // company 2's own rows of P2 and P3
        exec(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, marca, unvenda, precocompra, precocusto,"
                               " plucro, precovenda, precovenda2, qtdedisp, situacao, categoria, icms, controlaestoque)"
                               " values (21, 2, 'P2', 'PORCA VELHA', 'OUTRA', 'PC', 1, 1, 1, 1, 2, 7, 'Inativo', 'X', 12, 'Não')"));
        // Brand and reference stay null, so the values that arrive from the source are easy to
        // tell apart.
        exec(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, qtdedisp, situacao)"
                               " values (22, 2, 'P3', 'ARRUELA', 9, 3, 'Ativo')"));
        // Puts the generator far above the fixed ids used here, so an id drawn by a clone cannot
        // collide with one of them.
        exec(d, QStringLiteral("alter sequence gen_produtos_id restart with 500"));
        // Other terminals read these rows, so they have to be committed before a test begins.
        DM->Transaction().commitRetaining();
    }

    // The ticked products P1, P2, P3 as the grid lists them.
    std::vector<ProdutoClonavel> marcados()
    {
        // Keeps the order of produtos_clonaveis, which is by description: P3 (ARRUELA), P1
        // (PARAFUSO), P2 (PORCA). Tests rely on it for the point of failure and for the list of
        // products without a group.
        std::vector<ProdutoClonavel> r;
        for (const ProdutoClonavel& p : produtos_clonaveis(DM->Database, 1))
            if (p.nprod != u"P4")
                r.push_back(p);
        return r;
    }

    // Reads one column of a product in company 2. The column name cannot be a bound parameter and
    // is put into the text, while the code is bound. A product that does not exist reads as null.
    QVariant destino(db::Database& base, const char* coluna, const char* nprod)
    {
        return valor(base, QStringLiteral("select %1 from produtos where empresa = 2 and nprod = :n").arg(QLatin1String(coluna)),
                     {{QStringLiteral("n"), QString::fromLatin1(nprod)}});
    }
};

TEST_F(ClonagemTest, EachModeCopiesTheMissingAndLeavesOrUpdatesWhatTheDestinationHas)
{
    // What each mode leaves in company 2. NaoAtualiza keeps P2 and P3 as they were;
    // AtualizaCadastro brings the texts but no prices; AtualizaPrecos brings both, so P2's cost
    // goes from 1 to 5, its sale price from 1 to 7.5 and its margin from 1 to 50. The counts add
    // up to the three ticked products in every row.
    const struct
    {
        ModoClonagem modo;
        const char* descricaoP2;
        QVariant categoriaP2;
        double custoP2, vendaP2, margemP2;
        const char* descricaoP3;
        int copiados, atualizados, mantidos;
    } casos[] = {
        {ModoClonagem::NaoAtualiza, "PORCA VELHA", QStringLiteral("X"), 1, 1, 1, "ARRUELA", 1, 0, 2},
        {ModoClonagem::AtualizaCadastro, "PORCA SEXTAVADA", QStringLiteral(""), 1, 1, 1, "ARRUELA D'OURO", 1, 2, 0},
        {ModoClonagem::AtualizaPrecos, "PORCA SEXTAVADA", QStringLiteral(""), 5, 7.5, 50, "ARRUELA D'OURO", 1, 2, 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(int(k.modo));
        // The modes run one after the other on the same database. If P1 stayed from the turn
        // before, it would count as already present and nothing would be copied.
        exec(DM->Database, QStringLiteral("delete from produtos where empresa = 2 and nprod = 'P1'"));
        // Resets the columns that a mode may change. Stock, status, ICMS and precovenda2 are not
        // reset, as no mode may touch them; a change made in one turn would still show in the
        // next.
        exec(DM->Database, QStringLiteral("update produtos set descricao = 'PORCA VELHA', categoria = 'X', precocusto = 1,"
                                          " precovenda = 1, plucro = 1 where idproduto = 21"));
        exec(DM->Database, QStringLiteral("update produtos set descricao = 'ARRUELA', marca = null, reforigi = null, precocusto = 9 where idproduto = 22"));
        DM->Transaction().commitRetaining();
        // An increment of 0 reads the generator without moving it. It is read again in each turn
        // because every copy of P1 draws an id and the value keeps rising.
        const qint64 gerador = valor(DM->Database, QStringLiteral("select gen_id(gen_produtos_id, 0) from rdb$database")).toLongLong();

        std::vector<std::pair<int, int>> passos;
        const ResultadoClonagem r = clona_produtos(DM->Database, {1, 2, k.modo, marcados()},
                                                   [&](int i, int n) { passos.emplace_back(i, n); });
        EXPECT_EQ(r.copiados, k.copiados);
        EXPECT_EQ(r.atualizados, k.atualizados);
        EXPECT_EQ(r.mantidos, k.mantidos);
        EXPECT_EQ(passos, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}})) << "every ticked row counts";

        // Opened after the clone returned, so it sees just what the clone itself has committed.
        auto outro = segundoTerminal(); // committed
        // the copy: an id from the generator, no stock, the source's registry, prices and status
        EXPECT_EQ(destino(*outro, "idproduto", "P1").toLongLong(), gerador + 1);
        // Exactly one id was drawn: products that are updated or kept do not use up the generator.
        EXPECT_EQ(valor(*outro, QStringLiteral("select gen_id(gen_produtos_id, 0) from rdb$database")).toLongLong(), gerador + 1);
        EXPECT_EQ(destino(*outro, "qtdedisp", "P1").toDouble(), 0);
        // Both dates are those of the source, not the day of the clone.
        EXPECT_EQ(destino(*outro, "datacad", "P1").toDate(), QDate(2026, 3, 2));
        EXPECT_EQ(destino(*outro, "dataalt", "P1").toDate(), QDate(2026, 11, 30));
        EXPECT_EQ(destino(*outro, "precovenda3", "P1").toDouble(), 0.609);
        EXPECT_EQ(destino(*outro, "plucro2", "P1").toDouble(), 20);
        EXPECT_EQ(destino(*outro, "situacao", "P1").toString(), QStringLiteral("Inativo"));
        // Joined so that the image and its extension are checked together.
        EXPECT_EQ(destino(*outro, "imagem", "P1").toString() + destino(*outro, "imagemext", "P1").toString(), QStringLiteral("AB12.jpg"));
        EXPECT_EQ(destino(*outro, "icms", "P1").toDouble(), 18);
        EXPECT_EQ(destino(*outro, "fatconversao", "P1").toDouble(), 100);
        EXPECT_EQ(destino(*outro, "anota", "P1").toString(), QStringLiteral("nota"));
        EXPECT_EQ(valor(*outro, QStringLiteral("select count(*) from produtosforne f join produtos p on p.idproduto = f.idproduto"
                                               " where p.empresa = 2")).toInt(), 0) << "supplier codes stay behind";
        // P4 was left out of the list and must not appear.
        EXPECT_EQ(valor(*outro, QStringLiteral("select count(*) from produtos where empresa = 2 and nprod = 'P4'")).toInt(), 0);
        // what the destination already had: never duplicated, stock, status and tax rates untouched
        EXPECT_EQ(valor(*outro, QStringLiteral("select count(*) from produtos where empresa = 2 and nprod in ('P2', 'P3')")).toInt(), 2);
        EXPECT_EQ(destino(*outro, "descricao", "P2").toString(), QString::fromLatin1(k.descricaoP2));
        // Compared as QVariant on purpose: toString() gives an empty text for a null as well and
        // would hide the difference.
        EXPECT_EQ(destino(*outro, "categoria", "P2"), k.categoriaP2) << "an empty source value is an empty text, not null";
        EXPECT_EQ(destino(*outro, "precocusto", "P2").toDouble(), k.custoP2);
        EXPECT_EQ(destino(*outro, "precovenda", "P2").toDouble(), k.vendaP2);
        EXPECT_EQ(destino(*outro, "plucro", "P2").toDouble(), k.margemP2);
        // Holds for AtualizaPrecos too: the source has infinity in this column, so the
        // destination's 2 survives.
        EXPECT_EQ(destino(*outro, "precovenda2", "P2").toDouble(), 2) << "an infinite source price is left out";
        EXPECT_EQ(destino(*outro, "qtdedisp", "P2").toDouble(), 7);
        EXPECT_EQ(destino(*outro, "situacao", "P2").toString(), QStringLiteral("Inativo"));
        EXPECT_EQ(destino(*outro, "icms", "P2").toDouble(), 12);
        EXPECT_EQ(destino(*outro, "descricao", "P3").toString(), QString::fromLatin1(k.descricaoP3));
        // P3 costs 3 in the source and 9 in the destination, and only the mode that updates prices
        // may replace the 9.
        EXPECT_EQ(destino(*outro, "precocusto", "P3").toDouble(), k.modo == ModoClonagem::AtualizaPrecos ? 3 : 9);
        // Under NaoAtualiza both columns remain null, so there is nothing to compare.
        if (k.modo != ModoClonagem::NaoAtualiza) {
            EXPECT_EQ(destino(*outro, "marca", "P3").toString(), QStringLiteral("D'OESTE"));
            EXPECT_EQ(destino(*outro, "reforigi", "P3").toString(), QStringLiteral("R'1"));
        }
    }
}

TEST_F(ClonagemTest, AFailureLeavesNothingAndASecondCloneIntoTheCompanyIsRefusedWhileTheFirstRuns)
{
    // the last ticked row (P3, P1, P2 by description) refuses its update: the update and the copy
    // before it go too
    exec(DM->Database, QStringLiteral("create exception e_recusa 'recusado'"));
    // Firebird needs the exception committed before the trigger below can refer to it.
    DM->Transaction().commitRetaining();
    // Refuses only the update of company 2's P2, so P3 has already been updated and P1 copied when
    // the clone fails.
    exec(DM->Database, QStringLiteral("create trigger t_recusa for produtos active before update as begin"
                                      " if (new.nprod = 'P2' and new.empresa = 2) then exception e_recusa; end"));
    DM->Transaction().commitRetaining();
    EXPECT_THROW(clona_produtos(DM->Database, {1, 2, ModoClonagem::AtualizaCadastro, marcados()}), db::Error);
    // Commits whatever might still be pending. Had the clone left its first two writes in the
    // transaction instead of undoing them, the other terminal would now see them.
    DM->Transaction().commitRetaining();
    auto outro = segundoTerminal();
    // Still the two rows of the fixture, P2 and P3.
    EXPECT_EQ(valor(*outro, QStringLiteral("select count(*) from produtos where empresa = 2")).toInt(), 2);
    EXPECT_EQ(destino(*outro, "descricao", "P2").toString(), QStringLiteral("PORCA VELHA"));
    EXPECT_EQ(destino(*outro, "descricao", "P3").toString(), QStringLiteral("ARRUELA"));
    EXPECT_TRUE(destino(*outro, "idproduto", "P1").isNull());

    // while this terminal's clone of P1 is not yet committed, another terminal's clone into the same
    // company is refused at once, naming it, with nothing written; once this one is committed it
    // copies P4 under an id of its own
    std::vector<ProdutoClonavel> p1, p4;
    // Two lists without a common product, so the refusal below can come only from the shared
    // destination company.
    for (const ProdutoClonavel& p : produtos_clonaveis(DM->Database, 1)) {
        if (p.nprod == u"P1")
            p1.push_back(p);
        if (p.nprod == u"P4")
            p4.push_back(p);
    }
    QString recusa;
    // The progress callback runs inside the first clone, before its commit, which lets a single
    // thread play both terminals. The second clone must fail without waiting: if it waited for the
    // first, neither could go on, since the first is waiting for this callback.
    clona_produtos(DM->Database, {1, 2, ModoClonagem::NaoAtualiza, p1}, [&](int, int) {
        try {
            // The error is caught inside the callback, so it does not pass through the first clone
            // and make that one fail as well.
            clona_produtos(*outro, {1, 2, ModoClonagem::NaoAtualiza, p4});
        } catch (const db::Error& e) {
            recusa = e.message();
        }
    });
    // If the second clone had gone through, `recusa` would still be empty.
    EXPECT_EQ(recusa, QStringLiteral("Uma clonagem de produtos para a empresa 2 está em andamento em outro terminal.\nNada foi gravado; "
                                     "aguarde o término e tente novamente."));
    EXPECT_EQ(valor(*outro, QStringLiteral("select count(*) from produtos where empresa = 2 and nprod = 'P4'")).toInt(), 0);
    // The first clone has returned and committed, so the same request on the same connection now
    // succeeds.
    EXPECT_EQ(clona_produtos(*outro, {1, 2, ModoClonagem::NaoAtualiza, p4}).copiados, 1);
    auto terceiro = segundoTerminal();
    // Four different ids: 21 and 22 from the fixture and one drawn by each terminal. Counting
    // distinct values would show an id given out twice.
    const auto ids = valor(*terceiro, QStringLiteral("select count(distinct idproduto) from produtos where empresa = 2")).toInt();
    EXPECT_EQ(ids, 4);
    EXPECT_EQ(valor(*terceiro, QStringLiteral("select count(*) from produtos where empresa = 2 and nprod in ('P1', 'P4')")).toInt(), 2);
}

TEST_F(ClonagemTest, TheDialogChecksTheCompaniesAsksWithTheModeAndClonesTheTickedRows)
{
    UiScript caixas;
    TProdCloneForm f;
    // Sets the origin company, whose four products fill the grid.
    f.defineEmpresa(1, QStringLiteral("MATRIZ"));
    f.show();
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("AdvStringGrid1"));
    ASSERT_EQ(grade->rowCount(), 4);
    QStringList codigos;
    // Column 2 of the grid holds the product code; column 1, used further down, carries the tick.
    for (int l = 0; l < 4; ++l)
        codigos << grade->item(l, 2)->text();
    EXPECT_EQ(codigos, (QStringList{"P3", "P1", "P2", "P4"})) << "by description, inactive ones too";
    auto* destino = f.findChild<QLineEdit*>(QStringLiteral("tx_empresa_desti"));
    auto* nome = f.findChild<QLineEdit*>(QStringLiteral("tx_empresanome_desti"));
    auto* gravar = f.findChild<QPushButton*>(QStringLiteral("sBitBtn1"));

    // The destination is compared as a number, so "01" is the same company as "1". An id without a
    // company, such as 7, gets the same message as an empty box.
    const struct
    {
        const char* id;
        const char* nome;
        const char* mensagem;
    } recusas[] = {
        {"", "", "Empresa destino de preenchimento obrigatório!"},
        {"7", "", "Empresa destino de preenchimento obrigatório!"}, // no such company
        {"1", "", "Empresa origem e destino não podem ser iguais."},
        {"01", "", "Empresa origem e destino não podem ser iguais."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.id);
        caixas.clear();
        destino->setText(QString::fromLatin1(r.id));
        // The lookup has to run before the click, so that the checks judge the id just typed and
        // not the one before.
        f.buscaDestino();
        gravar->click();
        EXPECT_EQ(caixas.texts(), QStringList{QString::fromUtf8(r.mensagem)});
        // value(0) gives an empty message when none was shown, so the check fails instead of
        // reading past the end.
        EXPECT_EQ(caixas.messages().value(0).title, QStringLiteral("ERRO"));
    }

    destino->setText(QStringLiteral("2"));
    f.buscaDestino();
    EXPECT_EQ(nome->text(), QStringLiteral("FILIAL CENTRO"));
    // In this mode the question announces that products already registered will be updated, and
    // P2's description changes accordingly.
    f.findChild<QRadioButton*>(QStringLiteral("rb_modo1"))->setChecked(true);
    auto* todos = f.findChild<QPushButton*>(QStringLiteral("sBitBtn6"));
    todos->click();
    todos->click(); // released: every row unticked again
    // Rows count from 0 in the order checked above, so row 0 is P3, which stays unticked and must
    // remain ARRUELA at the end.
    grade->item(1, 1)->setCheckState(Qt::Checked); // P1
    grade->item(2, 1)->setCheckState(Qt::Checked); // P2
    EXPECT_EQ(grade->item(1, 4)->background().color(), f.palette().highlight().color()) << "a ticked row in the selection colour";

    caixas.clear();
    // Only one answer is queued. It serves the first question; the second click finds none waiting
    // and the clone goes ahead.
    caixas.answer(ui::Answer::No);
    gravar->click();
    EXPECT_EQ(valor(DM->Database, QStringLiteral("select count(*) from produtos where empresa = 2")).toInt(), 2) << "No writes nothing";
    gravar->click();
    // The question answered with No, the question of the second click, and the closing message.
    ASSERT_EQ(caixas.messages().size(), 3);
    EXPECT_EQ(caixas.messages()[1].text,
              QStringLiteral("Confirma clonagem de produtos?\n\nEmpresa Origem: 1 - MATRIZ\nEmpresa Destino: 2 - FILIAL CENTRO\n\n"
                             "Caso o produto já se encontre cadastrado na empresa destino, o sistema atualizará informações dos"
                             " que já estão cadastrados."));
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("Atenção"));
    // P1's group code 01 is not a group of company 2: the copy goes without it, and the end says so
    EXPECT_EQ(caixas.messages()[2].text,
              QStringLiteral("Processo de clonagem de produtos ocorrida com sucesso.\n\n"
                             "A empresa destino não tem o grupo ou subgrupo destes produtos, que ficaram sem ele: P1."));
    EXPECT_EQ(caixas.messages()[2].title, QStringLiteral("Sucesso"));
    // Progress counts the ticked rows, not the four in the grid.
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("sLabel3"))->text(), QStringLiteral("Progresso: 2 de 2"));
    EXPECT_EQ(grade->item(1, 1)->checkState(), Qt::Checked) << "the ticks stay";
    auto outro = segundoTerminal();
    // P2 and P3 were there already, and P1 is the new one.
    EXPECT_EQ(valor(*outro, QStringLiteral("select count(*) from produtos where empresa = 2")).toInt(), 3);
    EXPECT_EQ(valor(*outro, QStringLiteral("select descricao from produtos where empresa = 2 and nprod = 'P2'")).toString(),
              QStringLiteral("PORCA SEXTAVADA"));
    EXPECT_EQ(valor(*outro, QStringLiteral("select descricao from produtos where empresa = 2 and nprod = 'P3'")).toString(),
              QStringLiteral("ARRUELA")) << "not ticked";
}

// Groups are each company's own rows: a clone takes the destination's group and subgroup of the
// same codes (with the destination's names), and none where the destination lacks the code.
TEST_F(ClonagemTest, GroupsAndSubgroupsMapByCodeToTheDestinationsOwnOrStayEmpty)
{
    db::Database& d = DM->Database;
    // In these rows `subgrupo` tells a group ('nao') from a subgroup ('sim'), and a subgroup names
    // its parent in `principalcod`.
    exec(d, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (1, '01', 'FIXACAO', 'nao', 1)"));
    exec(d, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, principal, empresa)"
                           " values (2, '01.01', 'PARAFUSOS', 'sim', '01', 'FIXACAO', 1)"));
    exec(d, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (3, '07', 'FERRAGENS', 'nao', 1)"));
    // company 2: group 01 under another name, its subgroup 01.01, and a group 07 only as a subgroup code
    exec(d, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (11, '01', 'FIXAÇÃO E VEDAÇÃO', 'nao', 2)"));
    exec(d, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, principal, empresa)"
                           " values (12, '01.01', 'PARAFUSOS E PINOS', 'sim', '01', 'FIXAÇÃO E VEDAÇÃO', 2)"));
    // A match on the code alone would give P2 the group NAO E GRUPO. The row is a subgroup, so
    // code 07 must count as missing among company 2's groups.
    exec(d, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, principal, empresa)"
                           " values (13, '07', 'NAO E GRUPO', 'sim', '01', 'FIXAÇÃO E VEDAÇÃO', 2)"));
    // P1 now has a group and a subgroup that company 2 knows. P2 gets a group it lacks, and P3 a
    // known group with a subgroup, 01.09, that it lacks.
    exec(d, QStringLiteral("update produtos set subgrupocod = '01.01', subgrupo = 'PARAFUSOS' where idproduto = 11"));
    exec(d, QStringLiteral("update produtos set grupocod = '07', grupo = 'FERRAGENS' where idproduto = 12"));
    exec(d, QStringLiteral("update produtos set grupocod = '01', grupo = 'FIXACAO', subgrupocod = '01.09', subgrupo = 'X'"
                           " where idproduto = 13"));
    DM->Transaction().commitRetaining();

    Clonagem c;
    c.origem = 1;
    c.destino = 2;
    // An updating mode is needed here: under NaoAtualiza, P2 and P3 would be kept and their groups
    // never mapped.
    c.modo = ModoClonagem::AtualizaCadastro;
    c.produtos = marcados();
    const ResultadoClonagem r = clona_produtos(d, c);

    struct Caso { const char* nprod; QVariant grupocod, grupo, subgrupocod, subgrupo; };
    const Caso casos[] = {
        // copied: both codes exist in company 2
        {"P1", "01", "FIXAÇÃO E VEDAÇÃO", "01.01", "PARAFUSOS E PINOS"},
        // updated: 07 is no group of company 2
        {"P2", QVariant(), QVariant(), QVariant(), QVariant()},
        // updated: the group exists, the subgroup does not
        {"P3", "01", "FIXAÇÃO E VEDAÇÃO", QVariant(), QVariant()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nprod);
        EXPECT_EQ(destino(d, "grupocod", k.nprod).toString(), k.grupocod.toString());
        EXPECT_EQ(destino(d, "grupo", k.nprod).toString(), k.grupo.toString());
        EXPECT_EQ(destino(d, "subgrupocod", k.nprod).toString(), k.subgrupocod.toString());
        EXPECT_EQ(destino(d, "subgrupo", k.nprod).toString(), k.subgrupo.toString());
        // The comparisons above go through toString(), where null and empty text look the same.
        // This one makes sure that a missing group code is stored as null.
        if (k.grupocod.isNull()) {
            EXPECT_TRUE(destino(d, "grupocod", k.nprod).isNull());
        }
    }
    // One missing code is enough to be listed: P3 lacks only its subgroup, P2 its group. P1 found
    // both and is absent.
    EXPECT_EQ(r.semGrupo, (QStringList{QStringLiteral("P3"), QStringLiteral("P2")})); // in list order
    // the origin's rows are untouched
    EXPECT_EQ(valor(d, QStringLiteral("select grupo from produtos where idproduto = 11")).toString(), QStringLiteral("FIXACAO"));
}
