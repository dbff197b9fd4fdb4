#pragma once

#include "platform/ui/EditorRegistro.h"
#include "registries/servicos/BuscaGrupoServForm.h"
#include "registries/servicos/servicos.h"

class QLineEdit;

// "Cadastro de Serviço": one service with its prices per service price table, its group and
// its ISS data.
class TCadServForm : public ui::EditorRegistro, public RecebeGrupoServico
{
    Q_OBJECT
public:
    // idservico 0 starts a new service.
    explicit TCadServForm(int idservico, QWidget* parent = nullptr);

    const db::Record& servico() const { return registro(); }
    void recebe_grupo_servico(const QString& codigo, const QString& descricao) override;

protected:
    bool confere() override;
    void salva(db::Record& servico) override;

private:
    // The typed group code is looked up; an unknown one clears the group and opens the lookup.
    void confereGrupo();
    // Why the code cannot be used, said to the user; false then.
    bool codigoAceito(const GravacaoServico& g);

    QLineEdit* grupoCod_;
    QLineEdit* grupo_;
};

// Opens the editor on a service (0: a new one) modally and frees it; the saved service's id,
// or nothing when it was not saved.
QVariant abre_cadastro_servico(int idservico, QWidget* parent = nullptr);
