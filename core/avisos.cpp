#include "core/avisos.h"

Avisos& Avisos::instancia()
{
    static Avisos a;
    return a;
}
