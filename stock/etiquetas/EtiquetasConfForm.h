#pragma once

#include "stock/etiquetas/etiquetas.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTableWidget;

// "Etiquetas - Configurações": the label layout (which fields print, where and how) and the
// company's choice of sheets or thermal printer. "Gravar" saves both; closing otherwise keeps
// neither.
class TEtiquetasConfForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEtiquetasConfForm(QWidget* parent = nullptr);

    bool gravar();

    QTableWidget* grade() const { return grade_; }
    QComboBox* campoImpressora() const { return impressora_; }
    QComboBox* campoTipo() const { return tipo_; }
    QSpinBox* campoColunas() const { return colunas_; }

    // Grid rows in their order: the text fields with the barcode fourth.
    static constexpr int kLinhaBarras = 3;

private:
    void mostra();

    etiquetas::Layout l_;
    etiquetas::Layout lido_;  // the layout as read: what the save compares
    QString impressoraLida_;  // ETQ_IMP as read
    QString impressoraPosta_; // the printer the box showed for it
    QComboBox *impressora_, *tipo_;
    QSpinBox *colunas_, *horiz_, *vert_, *temp_;
    QDoubleSpinBox *topo_, *esq_, *dir_, *espaco_;
    QTableWidget* grade_;
};
