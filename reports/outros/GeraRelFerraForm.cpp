/*
 * Builds the filter dialog of the asset report and supplies its two products: the statement and
 * the layout that prints it. The constructor adds the report's own boxes to those of
 * TGeraRelBaseForm; consulta() later reads them into a FiltroPatrimonio, on top of what filtro<>()
 * fills in, and relatorio() makes the TRelFerraForm.
 */
#include "reports/outros/GeraRelFerraForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "registries/comum/cadastros.h"
#include "reports/outros/RelFerraForm.h"
#include "reports/outros/relatorios_outros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelFerraForm::TGeraRelFerraForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Patrimônio"), QStringLiteral("RELATÓRIO DE PATRIMÔNIO"), parent)
{
    setObjectName(QStringLiteral("GeraRelFerraForm"));
    // the current company's cost centres, whatever the company filter says
    departamento_ = lista(QStringLiteral("Centro de Custo / Departamento"),
                          QStringList{QString()} + descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("CC")), 0,
                          QStringLiteral("cbDepartamento"), 0);
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1,
                    QStringLiteral("cbStatus"), 1);
    tipoPesquisa_ = lista(QStringLiteral("Pesquisa"), {QStringLiteral("por Descrição"), QStringLiteral("por Funcionário")}, 0,
                          QStringLiteral("cbTipoPesquisa"), 2);
    pesquisa_ = new QLineEdit(grupoFiltros);
    pesquisa_->setObjectName(QStringLiteral("sEdit3"));
    filtros()->addWidget(pesquisa_, 2, 2, 1, 2);
    // These captions go in step with the ordens array of relatorio_patrimonio: position 3 counted
    // from zero, Departamento, sorts by departamento. A new order needs an entry at the same place
    // in both.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Departamento"),
                  QStringLiteral("Localização Int."), QStringLiteral("Localização Ext."), QStringLiteral("Valor"),
                  QStringLiteral("Funcionário")},
                 2);
}

db::Consulta TGeraRelFerraForm::consulta() const
{
    auto f = filtro<FiltroPatrimonio>();
    f.status = escolha(status_);
    f.departamento = escolha(departamento_);
    // Item 0 of the box searches the description and the other one the employee, so the items must
    // keep this order.
    f.pesquisa = tipoPesquisa_->currentIndex() == 0 ? FiltroPatrimonio::Pesquisa::Descricao : FiltroPatrimonio::Pesquisa::Funcionario;
    f.texto = pesquisa_->text();
    return relatorio_patrimonio(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelFerraForm::relatorio() const
{
    return std::make_unique<TRelFerraForm>();
}
