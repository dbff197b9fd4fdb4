/*
 * Collects status, due date period and print option for the client contracts report. Status and
 * period go into the query through consulta(), while the checkbox acts later, on the layout that
 * relatorio() creates.
 */
#include "reports/clientes/GeraRelContrForm.h"

#include "platform/ui/DateEdit.h"
#include "reports/clientes/RelContrForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

TGeraRelContrForm::TGeraRelContrForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Contratos"), QStringLiteral("RELATÓRIO DE CONTRATOS DE CLIENTES"), parent)
{
    setObjectName(QStringLiteral("GeraRelContrForm"));
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Em Andamento"), QStringLiteral("Encerrado")},
                    1, QStringLiteral("cbStatus"), 0);
    filtros()->addWidget(new QLabel(QStringLiteral("por Vencimento"), grupoFiltros), 1, 0, Qt::AlignRight);
    periodo(de_, ate_, 1, 1, 3);
    semValor_ = new QCheckBox(QStringLiteral("Não visualizar valor da parcela"), grupoFiltros);
    semValor_->setObjectName(QStringLiteral("ckSemValor"));
    filtros()->addWidget(semValor_, 2, 1, 1, 3);

    // Positions must match the order clauses in relatorio_contratos: 1, Número, sorts by numero,
    // and 0, Empresa, sorts by company and then razao.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Número"), QStringLiteral("Descritivo"), QStringLiteral("Valor"),
                  QStringLiteral("Dia de Vencto"), QStringLiteral("Inicio Vigencia"), QStringLiteral("Vencimento")},
                 1);
}

db::Consulta TGeraRelContrForm::consulta() const
{
    auto f = filtro<FiltroContratos>();
    f.status = escolha(status_);
    f.de = de_->date();
    f.ate = ate_->date();
    return relatorio_contratos(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelContrForm::relatorio() const
{
    auto rel = std::make_unique<TRelContrForm>();
    // Hiding the amounts changes the layout alone. The query still reads valor, so sorting by
    // Valor keeps working and the printed order then still reflects the hidden amounts.
    if (semValor_->isChecked())
        rel->ocultaValores();
    return rel;
}
