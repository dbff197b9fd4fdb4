#pragma once

#include "platform/db/Record.h"
#include "platform/ui/Campos.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace ui { class Teclado; }

// "Plano de Conta": the chart of accounts as a tree, each row under its parent, with the row's
// fields beside it.
class TPlanoContaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPlanoContaForm(QWidget* parent = nullptr);

    void cadastrar();
    void alterar();
    void excluir();
    bool gravar();
    void cancelar();
    void reject() override;

private:
    void carrega(const QVariant& manter = QVariant());
    void modo(bool editando);
    QVariant atual() const;

    db::Record reg_;
    ui::Campos campos_;
    ui::Teclado* teclado_;
    QTreeWidget* arvore_;
    QLineEdit *mae_, *idmae_;
    QString codigoMae_, nomeMae_; // of the row a new account goes under
    QRadioButton *principal_, *subgrupo_;
    QCheckBox* fluxo_;
    QPushButton *cadastrar_, *alterar_, *excluir_, *gravar_, *cancelar_;
    bool editando_ = false;
    bool fluxoLido_ = false; // the box as the account was opened
};
