#include "reports/vendas/GeraRelServVendForm.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/vendas/RelProdVendListas.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelServVendForm::TGeraRelServVendForm(QWidget* parent)
    : TGeraRelBaseForm(QStringLiteral("Relatório de Serviços Vendidos"), QStringLiteral("RELATÓRIO DE SERVIÇOS VENDIDOS"), parent)
{
    setObjectName(QStringLiteral("GeraRelServVendForm"));
    status_ = lista(QStringLiteral("Status"),
                    {QStringLiteral("Todos"), QStringLiteral("a Faturar"), QStringLiteral("Faturado"), QStringLiteral("Estornado")}, 2,
                    QStringLiteral("sRadioGroup1"), 0);
    periodo(de_, ate_, 0, 2, 2);
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());

    cliente_ = texto(QStringLiteral("Cliente"), QStringLiteral("sEdit4"), 1);
    numero_ = texto(QStringLiteral("Nº do Pedido"), QStringLiteral("sEdit3"), 1, 1);

    vendedor_ = vendedor(2, QStringLiteral("relservvend"));

    servico_ = texto(QStringLiteral("Código do Serviço"), QStringLiteral("sEdit8"), 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Cód. Serviço"), QStringLiteral("Descrição"), QStringLiteral("Qtde")},
                 2);
}

db::Consulta TGeraRelServVendForm::consulta() const
{
    auto f = filtro<FiltroServVend>();
    f.de = de_->date();
    f.ate = ate_->date();
    f.status = escolha(status_);
    f.vendedor = idDe(vendedor_);
    f.cliente = cliente_->text();
    f.numero = numero_->text();
    f.servico = servico_->text();
    return relatorio_servicos_vendidos(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelServVendForm::relatorio() const
{
    auto rel = std::make_unique<TRelServVendForm>();
    rel->setFiltro(filtro_itens(de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelServVendForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    return comLinhas(rel, q, [&](const QStringList& colunas, const std::vector<QVariantList>& linhas) {
        const TotaisItens t = totais_itens(colunas, linhas);
        static_cast<TRelServVendForm&>(rel).setTotais(t.quantidade, t.valor);
    });
}
