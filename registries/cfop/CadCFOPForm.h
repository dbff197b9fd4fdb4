#pragma once

#include "platform/ui/EditorLista.h"

// "Cadastro de CFOP": the natures of operation of the company of the fiscal settings row, with
// their CFOP codes, the invoice text and four switches.
class TCadCFOPForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TCadCFOPForm(QWidget* parent = nullptr);

    // The company the rows belong to: EMPRESA of the fiscal settings row (NFEMITENTE), or the
    // current company when it has none.
    int empresa() const { return empresa_; }

private:
    int empresa_;
};
