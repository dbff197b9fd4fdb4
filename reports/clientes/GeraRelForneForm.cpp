/*
 * Collects city, state and status for the supplier listing, passes them to relatorio_fornecedores
 * and prints the result with the supplier layout.
 */
#include "reports/clientes/GeraRelForneForm.h"

#include "reports/clientes/RelForneForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QLineEdit>

TGeraRelForneForm::TGeraRelForneForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Fornecedores"), QStringLiteral("RELATÓRIO DE FORNECEDORES"), parent)
{
    setObjectName(QStringLiteral("GeraRelForneForm"));
    cidade_ = texto(QStringLiteral("por Cidade"), QStringLiteral("sEdit6"), 0);
    uf_ = texto(QStringLiteral("por UF"), QStringLiteral("sEdit5"), 0, 1);
    uf_->setMaxLength(2);
    uf_->setMaximumWidth(50);
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 0,
                    QStringLiteral("cbStatus"), 1);
    // Positions must match the order clauses in relatorio_fornecedores: 3, Fantasia, sorts by
    // fantasia, and 0 sorts by company and then razao.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Cidade"), QStringLiteral("UF")},
                 2);
}

db::Consulta TGeraRelForneForm::consulta() const
{
    auto f = filtro<FiltroFornecedores>();
    f.status = escolha(status_);
    f.uf = uf_->text();
    f.cidade = cidade_->text();
    return relatorio_fornecedores(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelForneForm::relatorio() const
{
    return std::make_unique<TRelForneForm>();
}
