#pragma once

#include "platform/ui/EditorRegistro.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"

class QLineEdit;

// "Cadastro de Patrimônio": one asset, with its responsible employee and the supplier of its
// purchase invoice taken from their lookups.
class TCadPatrimonioForm : public ui::EditorRegistro, public RecebeFornecedor, public RecebeFuncionario
{
    Q_OBJECT
public:
    // idferramenta 0 starts a new asset.
    explicit TCadPatrimonioForm(int idferramenta, QWidget* parent = nullptr);

    const db::Record& ferramenta() const { return registro(); }
    void recebe_fornecedor(const QString& cod, const QString& razao) override;
    void recebe_funcionario(int idfuncionario, const QString& nome, int tipo) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool confere() override;
    void salva(db::Record& ferramenta) override;

private:
    bool codigoFuncionario();

    QLineEdit *descricao_ = nullptr, *idFunc_ = nullptr, *func_ = nullptr, *idForne_ = nullptr, *forne_ = nullptr;
    QString funcResolvido_; // the code the name shown belongs to
};

// Opens the editor on an asset (0: a new one) modally and frees it; the saved asset's id, or an
// invalid value when nothing was saved.
QVariant abre_cadastro_patrimonio(int idferramenta, QWidget* parent = nullptr);
