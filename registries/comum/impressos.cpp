#include "registries/comum/impressos.h"

#include "core/config.h"

QStringList linhas_cabecalho()
{
    return config::cabecalho();
}
