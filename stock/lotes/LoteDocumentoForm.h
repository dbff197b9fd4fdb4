#pragma once

#include "platform/ui/MoneyEdit.h"
#include "stock/lotes/lotes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The lot-assignment dialogs of the documents: which lots one product of a purchase, a production
// order or a sales order takes, before the document moves stock. The lot number comes only from
// the lot picker; "Incluir" adds the quantity to that lot's assignment (or a new one) and
// "Retirar" takes an assignment out. The assigned total is not compared with the line.
class TLoteDocumentoForm : public QDialog
{
    Q_OBJECT
public:
    // The product, its heading ("code - description") and the line's quantity.
    void define(const QString& nprod, const QString& descricao, const money::Decimal& qtde);
    // The document can no longer be changed: the entry panel goes.
    void ocultaEntrada();

    void pesquisar(); // the lot picker
    void incluir();
    void retirar();
    void atualiza();

    QString nprod;
    QTableWidget* grade() const { return grade_; }
    QLineEdit* lote() const { return lote_; }
    ui::MoneyEdit* quantidade() const { return qtde_; }

protected:
    TLoteDocumentoForm(const QString& titulo, QWidget* parent);
    // The document's key as the dialog's public fields hold it now.
    virtual ChaveDocumentoLote chave() const = 0;
    // The picker's mode; the purchase's and the finished products' pickers also offer "Cadastrar"
    // and hide the balance.
    virtual QString origem() const = 0;
    virtual bool cadastraNoPicker() const { return false; }

private:
    QLabel* titulo_;
    QWidget* entrada_;
    QTableWidget* grade_;
    QLineEdit* lote_;
    ui::MoneyEdit* qtde_;
    std::vector<Atribuicao> linhas_;
};
