#pragma once

#include "platform/ui/EditorRegistro.h"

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

// Opens the editor on an employee (0: a new one) modally and frees it; the saved employee's id,
// or an invalid value when nothing was saved.
QVariant abre_cadastro_funcionario(int idfuncionario, QWidget* parent = nullptr);
