#pragma once

#include "registries/funcionarios/BuscaFuncForm.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace db { class Record; }

// "Parâmetros do Cliente": what the mobile ordering uses for the client being edited (its seller
// and the price tables it may be sold at). It writes into the editor's client row only; the
// editor saves or drops the values with the client.
class TCliParForm : public QDialog, public RecebeFuncionario
{
    Q_OBJECT
public:
    explicit TCliParForm(db::Record& cliente, QWidget* parent = nullptr);

    // Enter in the seller code box: an empty box opens the employee lookup; a code is accepted
    // only when it is a seller of the company. False when a typed code was refused.
    bool confirmaVendedor();
    void recebe_funcionario(int idfuncionario, const QString& nome, int tipo) override;
    void done(int r) override;

private:
    void poe(const QString& coluna, const QVariant& v);
    void mostraVendedor();

    db::Record& cliente_;
    QLineEdit* idVendedor_;
    QLineEdit* nomeVendedor_;
    QCheckBox* tabela_[3];
};

// Opens the dialog modally on the client row.
void abre_parametros_cliente(db::Record& cliente, QWidget* parent = nullptr);
