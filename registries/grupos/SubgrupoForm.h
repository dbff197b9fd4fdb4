#pragma once

#include "platform/ui/EditorLista.h"

class QComboBox;

// "Subgrupos": the company's product subgroups, each under a group chosen when it is made.
class TSubgrupoForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TSubgrupoForm(QWidget* parent = nullptr);

private:
    QComboBox* principal_;
};
