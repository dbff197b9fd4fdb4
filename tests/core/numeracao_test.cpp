#include "core/numeracao.h"
#include "core/trava_produtos.h"
#include "platform/db/Error.h"
#include "platform/db/Unidade.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Espera.h"

#include <QElapsedTimer>

class NumeracaoTest : public DbTest {};

// A terminal that holds the numbering longer than a few seconds (a slow save) is waited for;
// one that holds it past the wait ends the other's save with a message that says why.
TEST_F(NumeracaoTest, WaitsForASlowTerminalAndThenSaysAnotherIsSaving)
{
    auto outro = segundoTerminal();
    trava_numeracao(*outro, 1);
    // the other terminal ends its save right after a refusal that comes 7 s after this one's first:
    // timed by this terminal's own tries, the hold races nothing on a slow machine
    QElapsedTimer desde;
    bool liberou = false;
    int recusas = 0;
    {
        espera::Conflitos conflitos([&](espera::Recusa) {
            if (++recusas == 1)
                desde.start();
            else if (!liberou && desde.elapsed() >= 7000) {
                outro->transaction().commitRetaining();
                liberou = true;
            }
        });
        EXPECT_NO_THROW(trava_numeracao(db, 1));
    }
    EXPECT_TRUE(liberou) << "the other terminal's save did not end while this one waited (" << recusas << " refusals)";
    db.transaction().commitRetaining();

    trava_numeracao(*outro, 1);
    try {
        trava_numeracao(db, 1, 300);
        FAIL() << "the numbering was held by the other terminal";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict());
        // the program's words alone, the engine's kept apart
        EXPECT_EQ(e.message(), QStringLiteral("Outro terminal está gravando e ainda não terminou. Aguarde o término da gravação "
                                              "no outro terminal e tente novamente."));
        EXPECT_TRUE(e.tecnico().contains(QStringLiteral("deadlock"))) << e.tecnico().toStdString();
    }
    outro->transaction().commitRetaining();
    EXPECT_NO_THROW(trava_numeracao(db, 1, 300));
}

// One count for every numbered document: the highest number of the sequence, whatever the gaps
// and the padding; a stored text or a number past the 64-bit range is refused by name, never
// counted as 0 (which would hand out "000001" again) nor left to the engine's English error.
TEST_F(NumeracaoTest, CountsTheHighestNumberAndRefusesWhatCannotBeFollowed)
{
    const numeracao::Serie serie{QStringLiteral("troca"), QStringLiteral("ntroca"), numeracao::chave_empresa(QStringLiteral("ntroca")),
                                 QStringLiteral("A troca de número")};
    struct Caso { const char* nome; std::vector<const char*> numeros; const char* esperado; const char* recusa; };
    const std::vector<Caso> casos = {
        {"none", {}, "000001", nullptr},
        {"gaps and padding", {"000003", "41", "000007"}, "000042", nullptr},
        {"an empty number counts as none", {"", "000002"}, "000003", nullptr},
        {"only empty numbers", {""}, "000001", nullptr},
        {"past six digits", {"999999"}, "1000000", nullptr},
        {"the highest that can be followed", {"9223372036854775806"}, "9223372036854775807", nullptr},
        {"a text", {"000041", "ABC"}, nullptr, "A troca de número \"ABC\" não é um número. Corrija a numeração antes de gravar."},
        {"digits and a letter", {"12A"}, nullptr, "A troca de número \"12A\" não é um número. Corrija a numeração antes de gravar."},
        {"nineteen nines", {"000041", "9999999999999999999"}, nullptr,
         "A troca de número \"9999999999999999999\" é grande demais para a numeração continuar depois dele. Corrija a "
         "numeração antes de gravar."},
        {"the 64-bit ceiling", {"9223372036854775807"}, nullptr,
         "A troca de número \"9223372036854775807\" é grande demais para a numeração continuar depois dele. Corrija a "
         "numeração antes de gravar."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::execute(db, QStringLiteral("delete from troca"));
        int id = 0;
        for (const char* n : c.numeros)
            db::execute(db, QStringLiteral("insert into troca (idtroca, empresa, ntroca) values (:id, 1, :n)"),
                        {{QStringLiteral("id"), ++id}, {QStringLiteral("n"), QString::fromUtf8(n)}});
        // another company's numbers, higher or not numbers at all, are not read
        db::execute(db, QStringLiteral("insert into troca (idtroca, empresa, ntroca) values (99, 2, 'XYZ')"));
        if (c.esperado) {
            EXPECT_EQ(numeracao::seguinte(db, serie, 1), QString::fromUtf8(c.esperado));
            continue;
        }
        try {
            numeracao::seguinte(db, serie, 1);
            ADD_FAILURE() << "counted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.recusa));
        }
    }
    EXPECT_TRUE(numeracao::plano(db, serie).contains(QStringLiteral("TROCA_IDX_NUMERO"))) << numeracao::plano(db, serie).toStdString();
}

// One transfer or clone into a company at a time, on a row of its own: while one terminal holds
// company 2's products, the other's run into company 2 is refused naming the run under way, and
// the refused unit leaves nothing held; a run into company 3, and the company's own row (which
// every numbered save takes), stay free. Once the first ends, the next goes.
TEST_F(NumeracaoTest, OneRunIntoACompanyAtATimeTheOtherToldWhichIsUnderWay)
{
    auto outro = segundoTerminal();
    const QString emAndamento = QStringLiteral("Uma %1 de produtos para a empresa 2 está em andamento em outro terminal.\nNada foi gravado; "
                                               "aguarde o término e tente novamente.");
    for (const auto& [tomada, nome] : {std::pair{CadastroProdutos::Transferencia, "transferência"},
                                       std::pair{CadastroProdutos::Clonagem, "clonagem"}}) {
        SCOPED_TRACE(nome);
        trava_produtos_empresa(*outro, 2, tomada); // held until its transaction ends
        for (const CadastroProdutos esta : {CadastroProdutos::Transferencia, CadastroProdutos::Clonagem}) {
            try {
                db::emUnidade(db, [&] { trava_produtos_empresa(db, 2, esta, 0); });
                ADD_FAILURE() << "the company's products were held by the other terminal";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), emAndamento.arg(QString::fromUtf8(nome)));
            }
        }
        for (const char* marca : {"PRODUTOS TRANSFERENCIA", "PRODUTOS CLONAGEM"})
            EXPECT_NO_THROW(db::scalar(*outro, QStringLiteral("select 1 from travas_empresa where empresa = 2 and assunto = :a with lock"),
                                       {{QStringLiteral("a"), QString::fromLatin1(marca)}}))
                << marca << ": left held by the refused run";
        EXPECT_NO_THROW(db::emUnidade(db, [&] { trava_produtos_empresa(db, 3, CadastroProdutos::Clonagem, 0); }));
        EXPECT_NO_THROW(db::scalar(db, QStringLiteral("select idempresa from empresa where idempresa = 2 with lock")));
        db.transaction().commitRetaining();
        outro->transaction().commitRetaining();
        EXPECT_NO_THROW(db::emUnidade(db, [&] { trava_produtos_empresa(db, 2, CadastroProdutos::Transferencia, 0); }));
        db.transaction().commitRetaining();
    }
}
