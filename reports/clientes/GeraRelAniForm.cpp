/*
 * Asks for a birth month and a client status, and prints the matching clients with the general
 * client layout switched to show birth dates. The combo's position carries the month: it counts
 * from 0, while QDate and the SQL count from 1, so the code converts on the way in and on the way
 * out.
 */
#include "reports/clientes/GeraRelAniForm.h"

#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QDate>

TGeraRelAniForm::TGeraRelAniForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Clientes Aniversariantes"), QStringLiteral("RELATÓRIO DE ANIVERSARIANTES"),
                       parent)
{
    setObjectName(QStringLiteral("GeraRelAniForm"));
    mes_ = lista(QStringLiteral("por Mês"),
                 {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
                  QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
                  QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")},
                 QDate::currentDate().month() - 1, QStringLiteral("cbMes"), 0);
    status_ = lista(QStringLiteral("por Status"),
                    {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")},
                    1, QStringLiteral("cbStatus"), 1);
    // Positions must match the order clauses in relatorio_aniversariantes. Nascimento sorts by the
    // full birth date, year first, so 20/03/1990 comes before 05/03/2001.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Nascimento")},
                 2);
}

void TGeraRelAniForm::showEvent(QShowEvent* e)
{
    // The constructor's choice goes stale in a dialog that is kept: built in January and shown in
    // February, it moves from index 0 to 1. A month picked during an earlier showing is replaced
    // too.
    mes_->setCurrentIndex(QDate::currentDate().month() - 1);
    TGeraRelBaseForm::showEvent(e);
}

db::Consulta TGeraRelAniForm::consulta() const
{
    auto f = filtro<FiltroAniversariantes>();
    // Março is index 2 and becomes 3, the value extract(month from datanasc) gives for March.
    f.mes = mes_->currentIndex() + 1;
    f.status = escolha(status_);
    return relatorio_aniversariantes(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelAniForm::relatorio() const
{
    auto rel = std::make_unique<TRelCliForm>();
    rel->mostraNascimento();
    return rel;
}
