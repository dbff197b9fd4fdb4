#pragma once

#include "platform/ui/Grade.h"

namespace ui {

// The line grid of a document: the lines as the document holds them, numbers with the decimals
// of their column (rounded halves away from zero, decimal comma), not sortable (the lines keep
// the document's order), its column layout kept in the ini file (tabelas.ini) under `secao`.
class GradeLinhas : public Grade
{
    Q_OBJECT
public:
    GradeLinhas(std::vector<Coluna> colunas, const QString& arquivoIni, const QString& secao, QWidget* parent = nullptr);
};

} // namespace ui
