#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// "Níveis de Acesso": access profiles, one check box per permission column (checked 1,
// unchecked 2), grouped on the pages of the permission table.
class TNivelAcessoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNivelAcessoForm(QWidget* parent = nullptr);

    void cadastrar();
    void alterar();
    void excluir();
    void gravar();
    void cancelar();

private:
    void carrega();
    void mostraAtual();
    void modoEdicao(bool edicao);
    QVariant idAtual() const;

    QListWidget* lista_;
    QLineEdit* descricao_;
    QTabWidget* paginas_;
    QHash<QString, QCheckBox*> caixas_;
    QPushButton *btCadastrar_, *btAlterar_, *btExcluir_, *btGravar_, *btCancelar_;
    QVariant editando_; // id being edited; invalid while inserting
    bool emEdicao_ = false;
};
