/*
 * Offers the shared order filters without the number and seller boxes, plus a product code, for a
 * single company. The statement and the layout are the ones TGeraRelProdVendForm uses in its list
 * mode.
 */
#include "reports/vendas/GeraRelProdVend2Form.h"

#include "platform/ui/DateEdit.h"
#include "reports/vendas/RelProdVendListas.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

// The company box takes digits only, so 1 is accepted and 1,2 is not; left empty it still fits the
// pattern.
TGeraRelProdVend2Form::TGeraRelProdVend2Form(QWidget* parent)
    : TGeraRelPedidosForm(QStringLiteral("Relatório de Produtos Vendidos"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"), {.numero = false}, parent)
{
    setObjectName(QStringLiteral("GeraRelProdVend2Form"));
    // one company only
    if (auto* empresa = findChild<QLineEdit*>(QStringLiteral("sEdit1")))
        empresa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), empresa));
    // Takes row 1, column 1, the place of the order number box that this dialog leaves out.
    produto_ = texto(QStringLiteral("Código do Produto"), QStringLiteral("sEdit8"), 1, 1);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Cód. Produto"), QStringLiteral("Descrição"), QStringLiteral("Qtde")},
                 2);
    findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->setEnabled(false);
}

db::Consulta TGeraRelProdVend2Form::consulta() const
{
    auto f = filtro<FiltroProdVend>();
    preenche(f);
    f.produto = produto_->text();
    return relatorio_produtos_itens(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelProdVend2Form::relatorio() const { return std::make_unique<TRelProdVendItensForm>(); }
