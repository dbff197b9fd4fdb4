#include "core/numeracao.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

#include <thread>

class NumeracaoTest : public DbTest {};

// A terminal that holds the numbering longer than a few seconds (a slow save) is waited for;
// one that holds it past the wait ends the other's save with a message that says why.
TEST_F(NumeracaoTest, WaitsForASlowTerminalAndThenSaysAnotherIsSaving)
{
    auto outro = segundoTerminal();
    trava_numeracao(*outro, 1);
    std::thread libera([&] {
        std::this_thread::sleep_for(std::chrono::seconds(7));
        outro->transaction().commitRetaining();
    });
    EXPECT_NO_THROW(trava_numeracao(db, 1));
    libera.join();
    db.transaction().commitRetaining();

    trava_numeracao(*outro, 1);
    try {
        trava_numeracao(db, 1, 300);
        FAIL() << "the numbering was held by the other terminal";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Outro terminal está gravando e ainda não terminou. Aguarde o término "
                                                          "da gravação no outro terminal e tente novamente.\n")))
            << e.message().toStdString();
    }
    outro->transaction().commitRetaining();
    EXPECT_NO_THROW(trava_numeracao(db, 1, 300));
}
