#include "apps/common/Inicio.h"

bool inicia_programa(Programa& p, const QStringList& args)
{
    p.dm = std::make_unique<TDM>();
    if (!p.dm->DataModuleCreate(args))
        return false;
    p.dmOs = std::make_unique<TDM_OS>(*p.dm);
    p.dmLista = std::make_unique<TDM_LISTA>(*p.dm);
    // The main window and its login come here.
    p.splash = std::make_unique<TSplashForm>();
    return true;
}
