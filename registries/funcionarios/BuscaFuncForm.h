#pragma once

#include "platform/ui/BuscaDialog.h"

// What a caller of the employee lookup implements to take the chosen employee; `tipo` is the
// role the caller asked for (1 seller, 2 technician, 3 and 4 technicians of an hours line).
class RecebeFuncionario
{
public:
    virtual ~RecebeFuncionario() = default;
    virtual void recebe_funcionario(int idfuncionario, const QString& nome, int tipo) = 0;
};

// "Localizar Funcionário": active employees of the current company by name.
class TBuscaFuncForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaFuncForm(RecebeFuncionario* receptor, QWidget* parent = nullptr);

    int tipo = 0;          // the role asked for; 0 names none
    QString variavel;      // the caller's tag
    bool restrito = false; // list only the employees of role 1 (sellers) or 2 (technicians)

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;

private:
    RecebeFuncionario* receptor_;
};

// The lookup for a caller that only wants the chosen employee's id and name (role 0, all
// active employees); false when none was chosen.
bool escolhe_funcionario(QWidget* parent, const QString& variavel, int& id, QString& nome);

// Creates the lookup, shows it modally and frees it; the receiver is called at most once.
void busca_funcionario(RecebeFuncionario* receptor, int tipo = 0, bool restrito = false,
                       const QString& variavel = QString(), QWidget* parent = nullptr);
