#include "sales/pedidos/ImpressaoDireta.h"

namespace {
ImpressaoDireta& registrada()
{
    static ImpressaoDireta f;
    return f;
}
} // namespace

void registra_impressao_direta(ImpressaoDireta f) { registrada() = std::move(f); }

bool imprime_pedido_direto(const QVariant& idvenda, const QString& modelo, QWidget* pai)
{
    if (!registrada())
        return false;
    registrada()(idvenda, modelo, pai);
    return true;
}
