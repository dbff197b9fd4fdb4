#pragma once

#include "platform/ui/ListaFrame.h"

class QLineEdit;
namespace ui { class DateEdit; }

// "Troca / Devolução": the company's exchanges by period and numbers; a new exchange, deletion
// (its movement and finance rows stay) and the printouts of the selected one.
class TFrameTroca : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameTroca(QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant&) override {}
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    bool confereFiltros() override;
    void preparaLayout() override;

private:
    ui::DateEdit *inicio_, *fim_;
    QLineEdit *ntroca_, *nvenda_;
};
