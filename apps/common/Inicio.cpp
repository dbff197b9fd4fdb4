#include "apps/common/Inicio.h"

#include "apps/common/NovoBanco.h"
#include "apps/common/Registro.h"
#include "core/encerramento.h"

#include <QApplication>
#include <cstdlib>

bool inicia_programa(Programa& p, const QStringList& args)
{
    registra_scripts_do_banco();
    p.dm = std::make_unique<TDM>();
    if (!p.dm->DataModuleCreate(args))
        return false;
    p.dmOs = std::make_unique<TDM_OS>(*p.dm);
    p.splash = std::make_unique<TSplashForm>();
    return true;
}

bool abre_principal(Programa& p)
{
    registra_telas();
    p.principal = std::make_unique<TPrincipalForm>();
    return p.principal->login_logoff();
}

void encerra_por_sinal(Programa& p)
{
    // The start ends by itself once it can, nothing more changed: a wait leaves at once, a run with
    // the database to itself first gives it back.
    if (p.dm && !p.dmOs) {
        encerramento::pede();
        return;
    }
    try {
        if (p.dm && p.dm->Database.connected())
            p.dm->Database.disconnect();
    } catch (const db::Error&) {
        // the engine is going away with the process: nothing more to do for it
    }
    // Inside a modal dialog its caller would go on working against the closed database.
    if (QApplication::activeModalWidget())
        std::exit(0);
    QCoreApplication::exit(0);
}
