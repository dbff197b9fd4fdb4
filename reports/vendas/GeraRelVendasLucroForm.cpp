/*
 * Lists billed order items with their cost and profit on the shared order-report dialog, with a
 * group as an extra filter. The group list is read anew each time the dialog is shown, consulta
 * adds the chosen group to the shared filters, and relatorio creates the list with its date line.
 */
#include "reports/vendas/GeraRelVendasLucroForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "reports/vendas/RelVendasLucroForm.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGeraRelVendasLucroForm::TGeraRelVendasLucroForm(QWidget* parent)
    : TGeraRelPedidosForm(QStringLiteral("Relatório de Vendas x Lucro"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"),
                          {.status = false, .tagVendedor = QStringLiteral("relvendlucro")}, parent)
{
    setObjectName(QStringLiteral("GeraRelVendasLucroForm"));
    grupo_ = lista(QStringLiteral("Grupo"), {QString()}, 0, QStringLiteral("sComboBox1"), 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Cód. Produto"), QStringLiteral("Descrição")},
                 2);
}

void TGeraRelVendasLucroForm::showEvent(QShowEvent* e)
{
    TGeraRelPedidosForm::showEvent(e);
    // Refilling resets the choice: an earlier group is not kept, and the blank entry is selected
    // again at the end.
    grupo_->clear();
    grupo_->addItem(QString());
    try {
        // On a database error the blank entry remains alone and the dialog still opens, without a
        // message.
        grupo_->addItems(grupos_principais_rel(DM->Database, DM->empresa()));
    } catch (const db::Error&) {
    }
    grupo_->setCurrentIndex(0);
}

db::Consulta TGeraRelVendasLucroForm::consulta() const
{
    auto f = filtro<FiltroVendasLucro>();
    preenche(f);
    f.grupo = escolha(grupo_);
    return relatorio_vendas_lucro(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelVendasLucroForm::relatorio() const
{
    auto rel = std::make_unique<TRelVendasLucroForm>();
    rel->setFiltro(filtro_data_pedido(de_->date(), ate_->date()));
    return rel;
}
