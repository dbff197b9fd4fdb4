/*
 * Sets up a Grade with sorting off and, given an ini path, its layout source.
 */
#include "platform/ui/GradeLinhas.h"

namespace ui {

GradeLinhas::GradeLinhas(std::vector<Coluna> colunas, const QString& arquivoIni, const QString& secao, QWidget* parent)
    : Grade(std::move(colunas), parent)
{
    setOrdenavel(false);
    // With an empty path, secao is ignored.
    if (!arquivoIni.isEmpty())
        setLayoutIni(arquivoIni, secao);
}

} // namespace ui
