/*
 * Collects the filters of the general client listing and hands them to relatorio_clientes, which
 * builds the SQL. One pair of dates serves two different columns, and the first combo decides
 * which of them the period applies to. The rows need no work after the query, so the base class's
 * own monta() is kept, unlike in the last-purchase dialog.
 */
#include "reports/clientes/GeraRelCliForm.h"

#include "platform/ui/DateEdit.h"
#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/relatorios_clientes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelCliForm::TGeraRelCliForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Clientes"), QStringLiteral("RELATÓRIO DE CLIENTES"), parent)
{
    setObjectName(QStringLiteral("GeraRelCliForm"));
    porData_ = lista(QStringLiteral("por Data"), {QStringLiteral("de Cadastro"), QStringLiteral("de Última Alteração")}, 0,
                     QStringLiteral("cbPorData"), 0);
    // Sets de_ and ate_, which consulta() reads without a null check, so this call has to stay in
    // the constructor.
    periodo(de_, ate_, 0, 2, 2);

    vendedor_ = vendedor(1, QStringLiteral("relcli"), QStringLiteral("sEdit3"), QStringLiteral("sEdit4"));

    cidade_ = texto(QStringLiteral("por Cidade"), QStringLiteral("sEdit6"), 2);
    uf_ = texto(QStringLiteral("por UF"), QStringLiteral("sEdit5"), 2, 1);
    uf_->setMaxLength(2);
    uf_->setMaximumWidth(50);
    // The choice is matched against the column bloqueado, not against one named status. Index 1
    // starts the list at Ativo.
    status_ = lista(QStringLiteral("por Status"),
                    {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Bloqueado")},
                    1, QStringLiteral("cbStatus"), 3);

    // Positions must match the nine order clauses in relatorio_clientes; a name added or moved
    // here needs the same change there. For example, 6, Vendedor, sorts by nomevendedor.
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                  QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Vendedor"), QStringLiteral("Cadastrado"),
                  QStringLiteral("Atualizado")},
                 2);
}

db::Consulta TGeraRelCliForm::consulta() const
{
    auto f = filtro<FiltroClientes>();
    f.status = escolha(status_);
    f.uf = uf_->text();
    f.cidade = cidade_->text();
    f.vendedor = idDe(vendedor_);
    // Tied to the order of the texts in porData_: index 0 filters on datacad, anything else on
    // dataalt.
    f.data = porData_->currentIndex() == 0 ? FiltroClientes::Data::Cadastro : FiltroClientes::Data::Alteracao;
    f.de = de_->date();
    f.ate = ate_->date();
    return relatorio_clientes(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelCliForm::relatorio() const
{
    return std::make_unique<TRelCliForm>();
}
