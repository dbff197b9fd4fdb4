#pragma once

#include "platform/db/Record.h"
#include "platform/ui/Campos.h"

#include <QDialog>
#include <vector>

namespace db { class Error; }

class QPushButton;

namespace ui {

class EditorLinhas;
class Teclado;

// A window that edits one record: its field mapper, the keys (Enter moves on, Alt+Enter saves,
// Escape cancels) and the buttons "Gravar [Alt + Enter]" and "Cancelar [ESC]" under the body.
// "Gravar" runs the form's checks, writes the changed columns and hands the record to the
// form's save (its rules); the window closes when it succeeded. Nothing is written otherwise.
class EditorRegistro : public QDialog
{
    Q_OBJECT
public:
    EditorRegistro(db::Record registro, QWidget* parent = nullptr);

    const db::Record& registro() const { return registro_; }
    bool novo() const { return registro_.isNew(); }
    // True when the record was saved and the window closed.
    bool gravar();
    // "Cancelar", Escape or closing the window; rows being edited in the row editors are dropped.
    void reject() override;

protected:
    // Puts the body above the buttons.
    void monta(QWidget* corpo);
    // Row editors of the record: the record cannot be saved past a row still being edited.
    void incluiLinhas(EditorLinhas* linhas);
    // The record is shown, never changed: "Gravar" and Alt+Enter do nothing, and the row editors'
    // rows are read only.
    void apenasLeitura();
    // The form's checks before anything is written; false keeps the window open (it said why).
    virtual bool confere() { return true; }
    // Columns the mapper does not hold, worked out against the stored values before the mapper
    // writes its own.
    virtual void completa(db::Record&) {}
    // The rules' save; a db::Error is shown and keeps the window open.
    virtual void salva(db::Record& registro) = 0;
    // After a successful save, before the window closes.
    virtual void gravado() {}
    // The box of an error of the save (the message titled "ERRO"); a form with its own words
    // for its errors says them here.
    virtual void mostraErro(const db::Error& e);
    // Tab follows the layout of whatever the subclass built.
    void showEvent(QShowEvent* e) override;

    db::Record registro_;
    Campos campos_;
    Teclado* teclado_;
    QPushButton* botaoGravar_;

private:
    void estadoLinhas();
    std::vector<EditorLinhas*> linhas_;
    bool leitura_ = false;
};

} // namespace ui
