#include "reports/clientes/GeraRelAniForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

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
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Nascimento")},
                 2);
}

void TGeraRelAniForm::showEvent(QShowEvent* e)
{
    mes_->setCurrentIndex(QDate::currentDate().month() - 1);
    TGeraRelBaseForm::showEvent(e);
}

QString TGeraRelAniForm::sql(QVariantHash& p) const
{
    p.insert(QStringLiteral("mes"), mes_->currentIndex() + 1);
    QString s = sql_relatorio_aniversariantes();
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("bloqueado"), QStringLiteral("status"), p);
    return s + ordem_relatorio_aniversariantes(ordem());
}

void TGeraRelAniForm::gera()
{
    QVariantHash p;
    db::Query q(DM->Database, sql(p));
    liga(q, p);
    TRelCliForm rel;
    rel.mostraNascimento();
    rel.QuickRep2.setTitulo(sEdit7->text());
    rel.QuickRep2.setEmpresa(idsEmpresa(), nomesEmpresa());
    rel.QuickRep2.visualiza(rel.QuickRep2.gera(q), this);
}
