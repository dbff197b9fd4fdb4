#pragma once

#include "platform/ui/ListaFrame.h"

class QComboBox;
class QPushButton;

// The "Patrimônio" tab: searches the assets of the current company by a criterion and a
// department (no size guard), opens the asset editor, deletes and exports the list.
class TFramePatrimonio : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFramePatrimonio(QWidget* parent = nullptr);

    // Refills the department filter from the company's cost centres (first item empty).
    void atualizaDepartamentos();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    void exclui(const QVariant& id) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QComboBox* departamento_;
};
