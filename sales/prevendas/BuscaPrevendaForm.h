#pragma once

#include "platform/ui/BuscaDialog.h"

namespace ui { class DateEdit; }

// "Localizar Pré Venda": the company's open tickets by number, client code or client name, of a
// day when one is typed; hands the chosen ticket's number back (also as the property "codigo").
class TBuscaPrevendaForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaPrevendaForm(QWidget* parent = nullptr);

    // The chosen ticket's CODIGO; empty when none was chosen.
    const QString& codigo() const { return codigo_; }
    ui::DateEdit* data() const { return data_; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;

private:
    ui::DateEdit* data_;
    QString codigo_;
};
