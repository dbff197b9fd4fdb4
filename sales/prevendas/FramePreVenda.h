#pragma once

#include "platform/ui/ListaFrame.h"

class QComboBox;
class QLineEdit;
namespace ui { class DateEdit; }

// "Pré-Venda": the company's tickets by period, client, seller and number, open ones in blue;
// "Nova Pré Venda" and "Editar" open the ticket's editor, "Excluir" removes a ticket with its
// lines. With COM_PREVENDA_SOMENTESEUS the search keeps to the user's own employee.
class TFramePreVenda : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFramePreVenda(QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    bool confereFiltros() override;
    void preparaLayout() override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    bool somenteSeus() const;

    ui::DateEdit *inicio_, *fim_;
    QLineEdit *cliente_, *numero_;
    QComboBox* vendedor_;
};
