#pragma once

#include "platform/report/Report.h"
#include "stock/etiquetas/etiquetas.h"

// The A4 sheet of self-adhesive labels: the layout's columns side by side, one band per row of
// labels, each label's texts where the layout puts them and its barcode drawn by zint.
class TEtiquetasImp2Form : public report::Report
{
public:
    TEtiquetasImp2Form(const etiquetas::Layout& layout, const std::vector<etiquetas::Etiqueta>& fila);
    report::Document documento() const;

private:
    etiquetas::Layout l_;
    std::vector<etiquetas::Etiqueta> fila_;
    QStringList colunas_;
    std::vector<QVariantList> linhas_;
};
