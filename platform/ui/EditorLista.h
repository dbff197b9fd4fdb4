#pragma once

#include "platform/ui/EditorLinhas.h"

#include <QDialog>

class QLayout;

namespace ui {

class Teclado;

// A small register editor: the rows' list on the left, the edit controls on the right and the
// buttons "Cadastrar", "Alterar", "Excluir" and "Gravar", "Cancelar" below, on the row editor.
// Keys: Enter moves on, Alt+Enter saves, Escape cancels an edit or closes the window. A subclass
// builds its controls with campos(), lays them out with monta() and fills in the actions.
class EditorLista : public QDialog
{
    Q_OBJECT
public:
    EditorLista(db::Record registro, std::vector<ColunaGrade> colunas, QWidget* parent = nullptr);

    EditorLinhas& editor() { return *editor_; }
    Campos& campos() { return editor_->campos(); }
    bool emEdicao() const { return editor_->editando(); }

    // Closing the window drops a pending edit.
    void reject() override;

protected:
    // Lays out the grid beside the edit controls (and above them, a heading), the buttons below;
    // then reads the rows.
    void monta(QLayout* edicao, int larguraGrade, const QString& cabecalho = QString());
    Teclado* teclado() const { return teclado_; }
    // Tab follows the layout of whatever the subclass built.
    void showEvent(QShowEvent* e) override;

private:
    EditorLinhas* editor_;
    Teclado* teclado_;
};

} // namespace ui
