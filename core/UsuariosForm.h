#pragma once

#include "platform/ui/EditorLista.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

// "Cadastro de Usuários": the program's users. Passwords are kept as hashes and never shown:
// a password box left empty while editing keeps the stored one.
class TUsuariosForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TUsuariosForm(QWidget* parent = nullptr);

    void cadastrar() override;
    void alterar() override;
    void excluir() override;
    void gravar() override;
    void cancelar() override;

protected:
    void habilitaEdicao(bool edicao) override;

private:
    void carrega(const QVariant& manter = {});
    void mostraAtual();
    void ajustaEmpresa();
    QVariant idAtual() const;

    QTableWidget* grade_;
    QLineEdit *login_, *senha_, *dica_, *idFunc_, *funcionario_;
    QComboBox *perfil_, *empresa_;
    QCheckBox* restringe_;
    QVariant editando_; // invalid while inserting
};
