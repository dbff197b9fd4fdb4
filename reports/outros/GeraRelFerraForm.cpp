#include "reports/outros/GeraRelFerraForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "registries/comum/cadastros.h"
#include "reports/outros/RelFerraForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
const char* const ordens[] = {" order by empresa, descricao", " order by codigo",      " order by descricao",
                              " order by departamento",       " order by localizaint", " order by localizaext",
                              " order by valor",              " order by funcionario"};
} // namespace

TGeraRelFerraForm::TGeraRelFerraForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Patrimônio"), QStringLiteral("RELATÓRIO DE PATRIMÔNIO"), parent)
{
    setObjectName(QStringLiteral("GeraRelFerraForm"));
    // the current company's cost centres, whatever the company filter says
    departamento_ = lista(QStringLiteral("Centro de Custo / Departamento"),
                          QStringList{QString()} + lista_grupofin(DM->Database, DM->empresa(), QStringLiteral("CC")), 0,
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
    QString s = QStringLiteral("select * from ferramentas where idferramenta is not null");
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("status"), QStringLiteral("status"), p);
    s += condicaoLista(departamento_, QStringLiteral("departamento"), QStringLiteral("depto"), p);
    s += condicaoContem(pesquisa_, tipoPesquisa_->currentIndex() == 0 ? QStringLiteral("descricao") : QStringLiteral("funcionario"),
                        QStringLiteral("texto"), p);
    return s + QString::fromLatin1(ordens[std::clamp(ordem(), 0, int(std::size(ordens)) - 1)]);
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
