#pragma once

#include "core/DM.h"
#include "core/PrincipalForm.h"
#include "core/SplashForm.h"
#include "service_orders/DM_OS.h"

#include <memory>

// The objects that live for the whole run of Zeltra5, in their creation order.
struct Programa
{
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDM_OS> dmOs;
    std::unique_ptr<TPrincipalForm> principal;
    std::unique_ptr<TSplashForm> splash;
};

// Start-up of Zeltra5 up to the event loop. `args` are the arguments after the program name.
// False when the program must end (the database could not be reached).
bool inicia_programa(Programa& p, const QStringList& args);

// The main window, created after the data modules: registers the subsystems' screens, creates
// the window and runs the login. False when the user closed the program at the login.
bool abre_principal(Programa& p);

// SIGTERM or SIGINT: ends the run without asking, as closing the main window does: what is
// pending is rolled back and the database detached. During the start it is noted for the start's
// waits, which end it with nothing more changed (core/encerramento.h).
void encerra_por_sinal(Programa& p);
