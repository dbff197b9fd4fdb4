/*
 * Lets the user choose purchase orders by status, supplier and a period, and builds the query and
 * the report from those choices. The period counts for one of two dates, picked in porData_, whose
 * position enables the date fields, goes into the filter and selects the subtitle. The order of
 * its items is therefore relied on in all three places.
 */
#include "reports/estoque/GeraRelComprasForm.h"

#include "platform/ui/DateEdit.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/estoque/relatorios_estoque.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGeraRelComprasForm::TGeraRelComprasForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Compras"), QStringLiteral("RELATÓRIO DE PEDIDOS DE COMPRAS"), parent)
{
    setObjectName(QStringLiteral("GeraRelComprasForm"));
    setTravaEmpresa(false);
    status_ = lista(QStringLiteral("Status"),
                    {QStringLiteral("Todos"), QStringLiteral("Pendente"), QStringLiteral("Entregue"), QStringLiteral("Entregue / Faturado")}, 1,
                    QStringLiteral("rgStatus"), 0);
    porData_ = lista(QStringLiteral("Por Data"), {QStringLiteral("Nenhum"), QStringLiteral("Data do Pedido"), QStringLiteral("Data da Nota Fiscal")},
                     0, QStringLiteral("rgData"), 0, 1);
    // Each logical column takes two grid columns, label then field: 0 gives 0 and 1, 1 gives 2 and
    // 3.
    auto data = [this](const QString& rotulo, const QString& nome, int coluna) {
        auto* d = new ui::DateEdit(grupoFiltros);
        d->setObjectName(nome);
        d->setEnabled(false);
        auto* l = new QLabel(rotulo, grupoFiltros);
        l->setBuddy(d);
        filtros()->addWidget(l, 1, coluna * 2);
        filtros()->addWidget(d, 1, coluna * 2 + 1);
        return d;
    };
    de_ = data(QStringLiteral("Período Inicial"), QStringLiteral("sDateEdit1"), 0);
    ate_ = data(QStringLiteral("Período Final"), QStringLiteral("sDateEdit2"), 1);
    connect(porData_, &QComboBox::currentIndexChanged, this, [this](int i) {
        de_->setEnabled(i > 0);
        ate_->setEnabled(i > 0);
    });
    fornecedor_ = texto(QStringLiteral("Fornecedor"), QStringLiteral("edFornecedor"), 2);
    // Adding the widget again moves it, since Qt takes it out of its former cell; it now spans
    // columns 1 to 3, level with the date fields above.
    filtros()->addWidget(fornecedor_, 2, 1, 1, 3);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Data da Nota Fiscal"), QStringLiteral("Data do Pedido"),
                  QStringLiteral("Nº do Pedido"), QStringLiteral("Fornecedor")},
                 2);
}

db::Consulta TGeraRelComprasForm::consulta() const
{
    auto f = filtro<FiltroCompras>();
    f.situacao = escolha(status_);
    // The combo position is cast straight to the enum, so the items in the constructor and the
    // values of PorData must keep the same order.
    f.porData = FiltroCompras::PorData(porData_->currentIndex());
    f.de = de_->date();
    f.ate = ate_->date();
    f.fornecedor = fornecedor_->text();
    return relatorio_compras(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelComprasForm::relatorio() const
{
    // Stays empty for "Nenhum". Position 1 with the dates 1 and 31 March 2024 gives "FILTRO POR
    // DATA DO PEDIDO: 01/03/2024 à 31/03/2024"; an invalid date prints as nothing.
    QString filtro;
    if (porData_->currentIndex() > 0)
        filtro = (porData_->currentIndex() == 1 ? QStringLiteral("FILTRO POR DATA DO PEDIDO: ") : QStringLiteral("FILTRO POR DATA DA NF: "))
                 + de_->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
                 + ate_->date().toString(QStringLiteral("dd/MM/yyyy"));
    return std::make_unique<TRelComprasForm>(filtro);
}
