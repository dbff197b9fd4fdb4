#pragma once

#include "platform/ui/ListaFrame.h"

class QCheckBox;
class QPushButton;

// The "Lotes" tab: the company's lots with their balance, the lot editor, deletion, the export and
// the lot's movement history.
class TFrameLotes : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameLotes(QWidget* parent = nullptr);

    void consultaMovimentacao();
    QCheckBox* somenteComEstoque() const { return comEstoque_; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;

private:
    QCheckBox* comEstoque_;
};
