#include "reports/outros/GeraRelFuncForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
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
    salario_ = new QCheckBox(QStringLiteral("Mostrar Salário"), grupoFiltros);
    salario_->setObjectName(QStringLiteral("ckSalario"));
    filtros()->addWidget(salario_, 2, 1);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Cidade"), QStringLiteral("Nome"), QStringLiteral("Departamento"),
                  QStringLiteral("UF"), QStringLiteral("Data Admissão"), QStringLiteral("Data Demissão")},
                 2);
}

void TGeraRelFuncForm::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    // the current company's departments, read again at each show, the first (empty) item chosen
    departamento_->clear();
    departamento_->addItem(QString());
    try {
        departamento_->addItems(descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("DEPTO")));
    } catch (const db::Error&) {
    }
    departamento_->setCurrentIndex(0);
}

QString TGeraRelFuncForm::sql(QVariantHash& p) const
{
    QString s = sql_relatorio_funcionarios();
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("status"), QStringLiteral("status"), p);
    s += condicaoLista(departamento_, QStringLiteral("cargo"), QStringLiteral("cargo"), p);
    return s + ordem_relatorio_funcionarios(ordem());
}

void TGeraRelFuncForm::gera()
{
    QVariantHash p;
    db::Query q(DM->Database, sql(p));
    liga(q, p);
    TRelFuncForm rel;
    if (!salario_->isChecked())
        rel.ocultaSalario();
    rel.setTitulo(sEdit7->text());
    rel.setEmpresa(idsEmpresa(), nomesEmpresa());
    rel.visualiza(rel.gera(q), this);
}
