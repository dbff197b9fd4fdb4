#pragma once

#include "platform/ui/EditorLista.h"

class QComboBox;

// "Situações OS": the company's order statuses with the font and background colours the order
// list paints their rows in.
class TCadSituacaoForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TCadSituacaoForm(QWidget* parent = nullptr);

    QComboBox* corFonte() const { return fonte_; }
    QComboBox* corFundo() const { return fundo_; }

private:
    void segueLinha();
    QComboBox* fonte_;
    QComboBox* fundo_;
};
