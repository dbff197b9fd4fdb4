#pragma once

#include <QDialog>

class QLayout;
class QPushButton;

namespace ui {

// A small register editor: a list on the left, the edit controls on the right and the buttons
// "Cadastrar", "Alterar", "Excluir" (list mode) and "Gravar", "Cancelar" (edit mode). In list
// mode the list and the three list buttons are enabled and the edit controls disabled; edit
// mode is the reverse. Subclasses fill in the five actions and say which controls edit.
class EditorLista : public QDialog
{
    Q_OBJECT
public:
    explicit EditorLista(QWidget* parent = nullptr);

    virtual void cadastrar() = 0;
    virtual void alterar() = 0;
    virtual void excluir() = 0;
    virtual void gravar() = 0;
    virtual void cancelar() = 0;

    bool emEdicao() const { return emEdicao_; }

protected:
    // Lays out the list (with its heading) beside the edit controls, the buttons below.
    void monta(QWidget* lista, QLayout* edicao);
    void modoEdicao(bool edicao);
    // Enables or disables the subclass's edit controls (and locks what must stay locked).
    virtual void habilitaEdicao(bool edicao) = 0;

    QPushButton *btCadastrar, *btAlterar, *btExcluir, *btGravar, *btCancelar;

private:
    QWidget* lista_ = nullptr;
    bool emEdicao_ = false;
};

} // namespace ui
