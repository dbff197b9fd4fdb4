/*
 * Collects the filters of the employee report and hands over its statement and layout. The
 * department box is filled each time the dialog shows, not in the constructor, and consulta()
 * reads the boxes at the moment it is called. The salary box does not touch the statement:
 * relatorio() acts on it by hiding a column of the layout.
 */
#include "reports/outros/GeraRelFuncForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "platform/db/Error.h"
#include "registries/comum/cadastros.h"
#include "reports/outros/RelFuncForm.h"
#include "reports/outros/relatorios_outros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelFuncForm::TGeraRelFuncForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Funcionários"), QStringLiteral("RELATÓRIO DE FUNCIONÁRIOS"), parent)
{
    setObjectName(QStringLiteral("GeraRelFuncForm"));
    setTravaEmpresa(false); // this list lets any user choose the companies
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1,
                    QStringLiteral("cbStatus"), 0);
    departamento_ = lista(QStringLiteral("Departamento"), {QString()}, 0, QStringLiteral("cbDepartamento"), 1);
    // A new QCheckBox is unticked, so salaries stay off the report until the user asks for them.
    salario_ = new QCheckBox(QStringLiteral("Mostrar Salário"), grupoFiltros);
    salario_->setObjectName(QStringLiteral("ckSalario"));
    filtros()->addWidget(salario_, 2, 1);
    // Same order as ordens in relatorio_funcionarios: position 3 counted from zero, Departamento,
    // sorts by cargo.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Cidade"), QStringLiteral("Nome"), QStringLiteral("Departamento"),
                  QStringLiteral("UF"), QStringLiteral("Data Admissão"), QStringLiteral("Data Demissão")},
                 2);
}

void TGeraRelFuncForm::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    // the current company's departments, read again at each show, the first (empty) item chosen
    departamento_->clear();
    // If the read below fails, this empty item, which means any department, is all the box holds
    // and the dialog still opens.
    departamento_->addItem(QString());
    try {
        departamento_->addItems(descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("DEPTO")));
    } catch (const db::Error&) {
    }
    departamento_->setCurrentIndex(0);
}

db::Consulta TGeraRelFuncForm::consulta() const
{
    auto f = filtro<FiltroFuncionarios>();
    f.status = escolha(status_);
    f.departamento = escolha(departamento_);
    return relatorio_funcionarios(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelFuncForm::relatorio() const
{
    auto rel = std::make_unique<TRelFuncForm>();
    if (!salario_->isChecked())
        rel->ocultaSalario();
    return rel;
}
