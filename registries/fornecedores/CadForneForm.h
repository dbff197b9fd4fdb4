#pragma once

#include "platform/ui/EditorRegistro.h"
#include "registries/fornecedores/abre_fornecedor.h"

class CaixaCidade;
class QComboBox;
class QLineEdit;

// "Cadastro de Fornecedor": one supplier.
class TCadForneForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    // idfornecedor 0 starts a new supplier.
    explicit TCadForneForm(int idfornecedor, QWidget* parent = nullptr);

    const db::Record& fornecedor() const { return registro(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool confere() override;
    void completa(db::Record& fornecedor) override;
    void salva(db::Record& fornecedor) override;

private:
    QWidget* montaPrincipal();
    QWidget* montaOutros();
    void regras();

    QLineEdit *razao_ = nullptr, *documento_ = nullptr;
    QComboBox *tipo_ = nullptr, *uf_ = nullptr;
    CaixaCidade *cidade_ = nullptr, *entCidade_ = nullptr;
};
