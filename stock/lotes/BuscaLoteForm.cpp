#include "stock/lotes/BuscaLoteForm.h"

#include "core/DM.h"
#include "platform/ui/Formulario.h"
#include "stock/lotes/CadLoteForm.h"
#include "stock/lotes/lotes.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

TBuscaLoteForm::TBuscaLoteForm(const QString& nprod_, const QString& origem_, std::function<void(const QString&)> recebe,
                               QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Lote"), {QStringLiteral("por Descrição"), QStringLiteral("por Número")},
                      {{QStringLiteral("NUMEROLOTE"), QStringLiteral("Número"), 110},
                       {QStringLiteral("NOMELOTE"), QStringLiteral("Descrição"), 280},
                       {QStringLiteral("DATAINICIO"), QStringLiteral("Data Inicio"), 90},
                       {QStringLiteral("DATAFINAL"), QStringLiteral("Validade"), 90},
                       {QStringLiteral("TOT"), QStringLiteral("Quantidade"), 90, Qt::AlignRight | Qt::AlignVCenter}},
                      parent),
      nprod(nprod_), origem(origem_), recebe_(std::move(recebe))
{
    setObjectName(QStringLiteral("BuscaLoteForm"));
    criterio_->setCurrentIndex(1);
    setOrdenavel(false);
    setFicaSemEscolha(true);
    ok_->setText(QStringLiteral("Selecionar"));
    cadastrar_ = ui::botao(this, QStringLiteral("bt_cadastrar"), QStringLiteral("Cadastrar"));
    cadastrar_->hide();
    if (auto* base = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        base->insertWidget(1, cadastrar_);
    // the list is not searched again after a new lot
    connect(cadastrar_, &QPushButton::clicked, this, [this] { abre_cadastro_lote(QVariant(), this); });
    resize(720, 420);
}

db::Consulta TBuscaLoteForm::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = busca_lotes_picker(DM->empresa(), nprod, origem, criterio == 0 ? CriterioLote::Descricao : CriterioLote::Numero, texto,
                               c.parametros);
    c.ordenada = true; // by start date, or in no order
    return c;
}

bool TBuscaLoteForm::entrega(const QVariantMap& l)
{
    if (recebe_)
        recebe_(l.value(QStringLiteral("NUMEROLOTE")).toString());
    return true;
}

void TBuscaLoteForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!std::exchange(aberto_, true))
        pesquisar();
}
