#include "reports/clientes/GeraRelForneForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "reports/clientes/RelForneForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QLineEdit>

TGeraRelForneForm::TGeraRelForneForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Fornecedores"), QStringLiteral("RELATÓRIO DE FORNECEDORES"), parent)
{
    setObjectName(QStringLiteral("GeraRelForneForm"));
    sEdit6 = texto(QStringLiteral("por Cidade"), QStringLiteral("sEdit6"), 0);
    sEdit5 = texto(QStringLiteral("por UF"), QStringLiteral("sEdit5"), 0, 1);
    sEdit5->setMaxLength(2);
    sEdit5->setMaximumWidth(50);
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 0,
                    QStringLiteral("cbStatus"), 1);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Cidade"), QStringLiteral("UF")},
                 2);
}

QString TGeraRelForneForm::sql(QVariantHash& p) const
{
    QString s = sql_relatorio_fornecedores();
    s += condicaoEmpresa(QStringLiteral("empresa"), p);
    s += condicaoLista(status_, QStringLiteral("status"), QStringLiteral("status"), p);
    s += condicaoIgual(sEdit5, QStringLiteral("uf"), QStringLiteral("uf"), p);
    s += condicaoContem(sEdit6, QStringLiteral("cidade"), QStringLiteral("cidade"), p);
    return s + ordem_relatorio_fornecedores(ordem());
}

void TGeraRelForneForm::gera()
{
    QVariantHash p;
    db::Query q(DM->Database, sql(p));
    liga(q, p);
    TRelForneForm rel;
    rel.setTitulo(sEdit7->text());
    rel.setEmpresa(idsEmpresa(), nomesEmpresa());
    rel.visualiza(rel.gera(q), this);
}
