#pragma once

#include "platform/ui/EditorLista.h"

#include <QHash>
#include <QVariant>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

// "Níveis de Acesso": access profiles, one check box per permission column (checked 1,
// unchecked 2), grouped on the pages of the permission table.
class TNivelAcessoForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TNivelAcessoForm(QWidget* parent = nullptr);

    void cadastrar() override;
    void alterar() override;
    void excluir() override;
    void gravar() override;
    void cancelar() override;

protected:
    void habilitaEdicao(bool edicao) override;

private:
    void carrega();
    void mostraAtual();
    QVariant idAtual() const;

    QListWidget* lista_;
    QLineEdit* descricao_;
    QTabWidget* paginas_;
    QHash<QString, QCheckBox*> caixas_;
    QVariant editando_; // id being edited; invalid while inserting
};
