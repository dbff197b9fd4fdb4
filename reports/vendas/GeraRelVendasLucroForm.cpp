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
    : TGeraRelBaseForm(QStringLiteral("Relatório de Vendas x Lucro"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"), parent)
{
    setObjectName(QStringLiteral("GeraRelVendasLucroForm"));
    filtros()->addWidget(new QLabel(QStringLiteral("por Data do Pedido"), grupoFiltros), 0, 0);
    periodo(de_, ate_, 0, 1, 3);
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());

    cliente_ = texto(QStringLiteral("Cliente"), QStringLiteral("sEdit4"), 1);
    numero_ = texto(QStringLiteral("Nº do Pedido"), QStringLiteral("sEdit3"), 1, 1);

    vendedor_ = vendedor(2, QStringLiteral("relvendlucro"));

    grupo_ = lista(QStringLiteral("Grupo"), {QString()}, 0, QStringLiteral("sComboBox1"), 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Cód. Produto"), QStringLiteral("Descrição")},
                 2);
}

void TGeraRelVendasLucroForm::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    grupo_->clear();
    grupo_->addItem(QString());
    try {
        grupo_->addItems(grupos_principais_rel(DM->Database, DM->empresa()));
    } catch (const db::Error&) {
    }
    grupo_->setCurrentIndex(0);
}

db::Consulta TGeraRelVendasLucroForm::consulta() const
{
    auto f = filtro<FiltroVendasLucro>();
    f.de = de_->date();
    f.ate = ate_->date();
    f.vendedor = idDe(vendedor_);
    f.cliente = cliente_->text();
    f.numero = numero_->text();
    f.grupo = escolha(grupo_);
    return relatorio_vendas_lucro(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelVendasLucroForm::relatorio() const
{
    auto rel = std::make_unique<TRelVendasLucroForm>();
    rel->setFiltro(filtro_data_pedido(de_->date(), ate_->date()));
    return rel;
}
