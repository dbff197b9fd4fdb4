#pragma once

#include "platform/ui/ListaFrame.h"

class QComboBox;
class QPushButton;

// The "Serviços" tab: searches the services of the current company by description or by the
// end of their code, narrowed to a group; opens the service editor, deletes and exports.
class TFrameServicos : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameServicos(QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    void exclui(const QVariant& id) override;
    void preparaLayout() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Price headers and columns by the service price tables; the group filter refilled.
    void ajusta();
    void recarregaGrupos();

    QComboBox* grupo_;
};
