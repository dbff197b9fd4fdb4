#include "reports/outros/GeraRelFerraForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "platform/db/Query.h"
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
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Departamento"),
                  QStringLiteral("Localização Int."), QStringLiteral("Localização Ext."), QStringLiteral("Valor"),
                  QStringLiteral("Funcionário")},
                 2);
}

QString TGeraRelFerraForm::sql(QVariantHash& p) const
{
    QString s = sql_relatorio_patrimonio();
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("status"), QStringLiteral("status"), p);
    s += condicaoLista(departamento_, QStringLiteral("departamento"), QStringLiteral("depto"), p);
    s += condicaoContem(pesquisa_, tipoPesquisa_->currentIndex() == 0 ? QStringLiteral("descricao") : QStringLiteral("funcionario"),
                        QStringLiteral("texto"), p);
    return s + ordem_relatorio_patrimonio(ordem());
}

void TGeraRelFerraForm::gera()
{
    QVariantHash p;
    db::Query q(DM->Database, sql(p));
    liga(q, p);
    TRelFerraForm rel;
    rel.setTitulo(sEdit7->text());
    rel.setEmpresa(idsEmpresa(), nomesEmpresa());
    rel.visualiza(rel.gera(q), this);
}
