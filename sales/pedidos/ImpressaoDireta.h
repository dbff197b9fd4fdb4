#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// The printing that follows a save when V_IMPDIRETO is "S": the order's printouts register the
// routine that prints order `idvenda` by the model of V_IMPDIRETO_MOD ("A4 - 1 via", "A4 - 2
// vias", "Matricial - 1 via", "Matricial - 2 vias", "Cupom"; anything else the A4 order, one copy).
using ImpressaoDireta = std::function<void(const QVariant& idvenda, const QString& modelo, QWidget* pai)>;
void registra_impressao_direta(ImpressaoDireta f);
// False when no printout has registered.
bool imprime_pedido_direto(const QVariant& idvenda, const QString& modelo, QWidget* pai);
