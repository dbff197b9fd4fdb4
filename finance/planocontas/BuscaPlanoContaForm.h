#pragma once

#include "platform/ui/BuscaDialog.h"

// What a caller of the chart-of-accounts picker implements to take the chosen row.
class RecebePlanoConta
{
public:
    virtual ~RecebePlanoConta() = default;
    virtual void recebe_planoconta(int idplanoconta, const QString& descricao) = 0;
};

// "Localizar Plano de Conta": the chart rows of one type, searched without regard to case.
class TBuscaPlanoContaForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaPlanoContaForm(RecebePlanoConta* receptor, QWidget* parent = nullptr);

    // "Receitas" or "Despesas", set by the caller.
    QString tipo;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebePlanoConta* receptor_;
    bool pesquisou_ = false;
};

void busca_planoconta(RecebePlanoConta* receptor, const QString& tipo, QWidget* parent = nullptr);
