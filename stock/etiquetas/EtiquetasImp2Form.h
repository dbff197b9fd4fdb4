#pragma once

#include "platform/report/Report.h"
#include "stock/etiquetas/etiquetas.h"

// The A4 sheet of self-adhesive labels: the layout's columns side by side, one band per row of
// labels, each label's texts where the layout puts them and its barcode drawn by zint. A code the
// symbology cannot take leaves its label without bars; the other labels print.
class TEtiquetasImp2Form : public report::Report
{
public:
    TEtiquetasImp2Form(const etiquetas::Layout& layout, const std::vector<etiquetas::Etiqueta>& fila);
    report::Document documento() const;
    // One line per label printed without its code (not valid for the layout's symbology).
    const QStringList& avisos() const { return avisos_; }

private:
    etiquetas::Layout l_;
    std::vector<etiquetas::Etiqueta> fila_;
    QStringList colunas_;
    std::vector<QVariantList> linhas_;
    QStringList avisos_;
};
