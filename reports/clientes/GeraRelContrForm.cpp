#include "reports/clientes/GeraRelContrForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/clientes/RelContrForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>

TGeraRelContrForm::TGeraRelContrForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Contratos"), QStringLiteral("RELATÓRIO DE CONTRATOS DE CLIENTES"), parent)
{
    setObjectName(QStringLiteral("GeraRelContrForm"));
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Em Andamento"), QStringLiteral("Encerrado")},
                    1, QStringLiteral("cbStatus"), 0);
    filtros()->addWidget(new QLabel(QStringLiteral("por Vencimento"), grupoFiltros), 1, 0, Qt::AlignRight);
    sDateEdit1 = new ui::DateEdit(grupoFiltros);
    sDateEdit1->setObjectName(QStringLiteral("sDateEdit1"));
    sDateEdit2 = new ui::DateEdit(grupoFiltros);
    sDateEdit2->setObjectName(QStringLiteral("sDateEdit2"));
    auto* datas = new QHBoxLayout;
    datas->addWidget(sDateEdit1);
    datas->addWidget(new QLabel(QStringLiteral("à"), grupoFiltros));
    datas->addWidget(sDateEdit2);
    datas->addStretch();
    filtros()->addLayout(datas, 1, 1, 1, 3);
    semValor_ = new QCheckBox(QStringLiteral("Não visualizar valor da parcela"), grupoFiltros);
    semValor_->setObjectName(QStringLiteral("ckSemValor"));
    filtros()->addWidget(semValor_, 2, 1, 1, 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Número"), QStringLiteral("Descritivo"), QStringLiteral("Valor"),
                  QStringLiteral("Dia de Vencto"), QStringLiteral("Inicio Vigencia"), QStringLiteral("Vencimento")},
                 1);
}

QString TGeraRelContrForm::sql(QVariantHash& p) const
{
    QString s = sql_relatorio_contratos();
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("status"), QStringLiteral("status"), p);
    s += condicaoPeriodo(sDateEdit1, sDateEdit2, QStringLiteral("datavencto"), QStringLiteral("vencto"), p);
    return s + ordem_relatorio_contratos(ordem());
}

void TGeraRelContrForm::gera()
{
    QVariantHash p;
    db::Query q(DM->Database, sql(p));
    liga(q, p);
    TRelContrForm rel;
    if (semValor_->isChecked())
        rel.ocultaValores();
    rel.setTitulo(sEdit7->text());
    rel.setEmpresa(idsEmpresa(), nomesEmpresa());
    rel.visualiza(rel.gera(q), this);
}
