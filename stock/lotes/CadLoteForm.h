#pragma once

#include "platform/ui/EditorRegistro.h"

class QLineEdit;

// "Cadastro de Lote": a lot's number, dates, description and notes. A lot's number is typed only
// when it is created.
class TCadLoteForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    // idlote empty: a new lot of the current company.
    explicit TCadLoteForm(const QVariant& idlote = QVariant(), QWidget* parent = nullptr);

protected:
    bool confere() override;
    void salva(db::Record& registro) override;

private:
    QLineEdit* numero_;
};

// Opens the editor on a new lot (empty id) or on a lot; true when it was saved.
bool abre_cadastro_lote(const QVariant& idlote, QWidget* pai = nullptr);
