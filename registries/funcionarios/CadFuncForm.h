#pragma once

#include "platform/ui/EditorRegistro.h"
#include "registries/funcionarios/abre_funcionario.h"

class CaixaCidade;
class QCheckBox;
class QLineEdit;
namespace ui { class MoneyEdit; }

// "Cadastro de Funcionario": one employee.
class TCadFuncForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    // idfuncionario 0 starts a new employee.
    explicit TCadFuncForm(int idfuncionario, QWidget* parent = nullptr);

    const db::Record& funcionario() const { return registro(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool confere() override;
    void completa(db::Record& funcionario) override;
    void salva(db::Record& funcionario) override;

private:
    void comissao(QCheckBox* marca, ui::MoneyEdit* taxa);
    void assinatura();

    QLineEdit* nome_ = nullptr;
    CaixaCidade* cidade_ = nullptr;
};
