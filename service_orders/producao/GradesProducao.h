#pragma once

#include "core/documentos/linhas.h"

#include <QStringList>
#include <QVariantMap>
#include <vector>

class QWidget;
namespace ui { class GradeEditavel; }

// The grids of the production editor and the rows they show of the order's lines.
namespace grades_producao {

// Products to make: only the notes are typed.
ui::GradeEditavel* produtos(QWidget* pai);
// Raw materials ("Listagem"): only the notes are typed; `agrupado` the read-only grouped view.
ui::GradeEditavel* materiais(QWidget* pai, bool agrupado);
// Other materials: unit, quantity, unit cost and notes typed.
ui::GradeEditavel* outros(QWidget* pai);
// The time sheet: "Categoria" picked from `categorias` (an empty item first), times "hh:mm",
// the employees' codes with their lookup and their names read-only.
ui::GradeEditavel* horas(QWidget* pai, const QStringList& categorias);

std::vector<QVariantMap> linhas(const std::vector<documentos::Linha>& ls);
std::vector<QVariantMap> linhas_horas(const std::vector<documentos::Linha>& ls);

} // namespace grades_producao
