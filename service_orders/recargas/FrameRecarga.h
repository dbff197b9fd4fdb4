#pragma once

#include "platform/ui/ListaFrame.h"

class QAction;
class QComboBox;
class QPushButton;
class QToolButton;

// "Recargas": the company's cartridge refills, searched by number, cartridge or client, status
// and period, with their editor, billing, printout, receipt and export.
class TFrameRecarga : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameRecarga(QWidget* parent = nullptr);

    void faturar();
    void imprimir();
    void recibo();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void preparaLayout() override;

private:
    // The row's id after the list was searched again and the row found; invalid otherwise (said).
    QVariant atual();

    QComboBox* situacao_;
    QPushButton* faturar_;
    QToolButton* outros_;
    QAction* imprimir_;
    QAction* recibo_;
    QAction* exportarExcel_;
};
