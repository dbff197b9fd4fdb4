#pragma once

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Cadastro de Usuários": the program's users. Passwords are kept as hashes and never shown:
// a password box left empty while editing keeps the stored one.
class TUsuariosForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUsuariosForm(QWidget* parent = nullptr);

    void cadastrar();
    void alterar();
    void excluir();
    void gravar();
    void cancelar();

private:
    void carrega(const QVariant& manter = {});
    void mostraAtual();
    void modoEdicao(bool edicao);
    void ajustaEmpresa();
    QVariant idAtual() const;

    QTableWidget* grade_;
    QLineEdit *login_, *senha_, *dica_, *idFunc_, *funcionario_;
    QComboBox *perfil_, *empresa_;
    QCheckBox* restringe_;
    QPushButton *btCadastrar_, *btAlterar_, *btExcluir_, *btGravar_, *btCancelar_;
    QVariant editando_; // invalid while inserting
    bool emEdicao_ = false;
};
