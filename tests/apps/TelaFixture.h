#pragma once

// The registered screens over the demonstration database (company 1 open), for the folders that run
// on a screen of their own: a run on another screen skips, saying which one its CTest entry sets.

#include "apps/common/NovoBanco.h"
#include "apps/common/Registro.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "tests/support/DbFixture.h"

#include <QString>

class TelaTest : public DmTest
{
protected:
    // Why this run's screen is not the folder's; empty when it is.
    virtual QString outraTela() const = 0;

    void SetUp() override
    {
        if (const QString motivo = outraTela(); !motivo.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
        telas::limpa();
        registra_telas();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return; // nothing was set up
        telas::limpa();
        DmTest::TearDown();
    }
};
