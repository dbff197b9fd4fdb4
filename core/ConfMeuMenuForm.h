#pragma once

#include <QDialog>

class QTableWidget;

// "Configuração de Menu do Usuário": the signed-in user's shortcut choice.
class TConfMeuMenuForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConfMeuMenuForm(QWidget* parent = nullptr);

    void gravar();

private:
    QTableWidget* grade_;
};
