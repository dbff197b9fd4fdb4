#pragma once

#include "platform/ui/ListaFrame.h"

// "Produção": the production orders of the company, searched by number or notes, status and
// date, sorted on the server; new orders and changes through the editor, the conclusion into
// stock, deletion with everything the order wrote, and the order sheet.
class TFrameProducao : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameProducao(QWidget* parent = nullptr);

    void concluir();
    void imprimir();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    QVariantMap carrega(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    // Searches again and finds the row last selected; false (and said) when it is gone.
    bool relocaliza();
};
