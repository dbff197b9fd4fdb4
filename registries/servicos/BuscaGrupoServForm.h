#pragma once

#include "platform/ui/BuscaDialog.h"

// What a caller of the service-group lookup implements to take the chosen group.
class RecebeGrupoServico
{
public:
    virtual ~RecebeGrupoServico() = default;
    virtual void recebe_grupo_servico(const QString& codigo, const QString& descricao) = 0;
};

// "Localizar Grupo de Serviço": the company's service groups by description; lists them on
// opening.
class TBuscaGrupoServForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaGrupoServForm(RecebeGrupoServico* receptor, QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebeGrupoServico* receptor_;
    bool aberto_ = false;
};

// Creates the lookup, shows it modally and frees it; the receiver is called at most once.
void busca_grupo_servico(RecebeGrupoServico* receptor, QWidget* parent = nullptr);
