#include "service_orders/busca/BuscaOSForm.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/helpers.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "service_orders/busca/busca_os.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// The search row of the lookup base: where a dialog adds its own filters.
QBoxLayout* linhaPesquisa(QDialog* d)
{
    return qobject_cast<QBoxLayout*>(d->layout()->itemAt(0)->layout());
}
} // namespace

TBuscaOSForm::TBuscaOSForm(QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Ordem de Serviço"),
                      {QStringLiteral("Nº da OS"), QStringLiteral("Cód. Cliente"), QStringLiteral("Nome Cliente")},
                      {{QStringLiteral("NORDEM"), QStringLiteral("Nº da OS"), 80},
                       {QStringLiteral("DATACADASTRO"), QStringLiteral("Data"), 80},
                       {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 70},
                       {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente"), 280},
                       {QStringLiteral("VLTOTAL"), QStringLiteral("Total"), 90, Qt::AlignRight | Qt::AlignVCenter, QString(), true},
                       {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 130}},
                      parent)
{
    setObjectName(QStringLiteral("BuscaOSForm"));
    porData_ = new QCheckBox(QStringLiteral("por Data:"), this);
    porData_->setObjectName(QStringLiteral("ck_data"));
    porData_->setChecked(true);
    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("tx_data"));
    data_->setDate(QDate::currentDate());
    data_->setMaximumWidth(100);
    connect(porData_, &QCheckBox::toggled, data_, &QWidget::setEnabled);
    if (QBoxLayout* l = linhaPesquisa(this)) {
        l->insertWidget(3, porData_);
        l->insertWidget(4, data_);
    }
    setGuarda(guarda_registros());
    setOrdem(0);
    resize(820, 440);
}

db::Consulta TBuscaOSForm::consulta(int criterio, const QString& texto)
{
    QVariantHash p;
    const QDate d = porData_->isChecked() ? data_->date() : QDate();
    const QString sql = busca_os::ordens(DM->empresa(), d, busca_os::CriterioOS(std::clamp(criterio, 0, 2)), texto, p);
    return {sql, p};
}

bool TBuscaOSForm::entrega(const QVariantMap& l)
{
    numero_ = l.value(QStringLiteral("NORDEM")).toString();
    return true;
}

QString busca_ordem_servico(QWidget* parent)
{
    TBuscaOSForm f(parent);
    ui::execDialog(f);
    return f.numero();
}

TBuscaEquipForm::TBuscaEquipForm(RecebeEquipamento* receptor, const QString& cod, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QString(),
                      {QStringLiteral("Descrição"), QStringLiteral("Código"), QStringLiteral("Nº de Serie")},
                      {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70},
                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 240},
                       {QStringLiteral("MARCA"), QStringLiteral("Marca"), 120},
                       {QStringLiteral("NSERIE"), QStringLiteral("Nº de Serie"), 120},
                       {QStringLiteral("VOLTAGEM"), QStringLiteral("Voltagem"), 70},
                       {QStringLiteral("DATAGARANTIA"), QStringLiteral("Garantia"), 80},
                       {QStringLiteral("STATUS"), QStringLiteral("Status"), 80}},
                      parent),
      codcli(cod), receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaEquipForm"));
    setOrdenavel(false);
    setOrdem(1);
    setFicaSemEscolha(true);
    resize(820, 400);
}

db::Consulta TBuscaEquipForm::consulta(int criterio, const QString& texto)
{
    QVariantHash p;
    const QString sql = busca_os::equipamentos(DM->empresa(), codcli, busca_os::CriterioEquipamento(std::clamp(criterio, 0, 2)), texto, p);
    return {sql, p};
}

bool TBuscaEquipForm::entrega(const QVariantMap& l)
{
    if (receptor_ && receptor_->editandoOS()) {
        auto t = [&](const char* c) { return l.value(QString::fromLatin1(c)).toString(); };
        receptor_->recebe_equipamento({t("DESCRICAO"), t("NSERIE"), t("VOLTAGEM"), t("MARCA"), t("CAMPO1"), t("CAMPO2"), t("CAMPO3")});
    }
    return true;
}

void TBuscaEquipForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!pesquisou_) {
        pesquisou_ = true;
        pesquisar();
    }
}

TBuscaEquipOSForm::TBuscaEquipOSForm(RecebeEquipamento* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Equipamento"), {},
                      {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 400}}, parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaEquipOSForm"));
    setOrdenavel(false);
    setOrdem(0);
    setFicaSemEscolha(true);
    resize(480, 400);
}

db::Consulta TBuscaEquipOSForm::consulta(int, const QString& texto)
{
    QVariantHash p;
    const QString sql = busca_os::nomes_equipamento(DM->empresa(), texto, p);
    return {sql, p};
}

bool TBuscaEquipOSForm::entrega(const QVariantMap& l)
{
    if (receptor_ && receptor_->editandoOS())
        receptor_->recebe_descricao_equipamento(l.value(QStringLiteral("DESCRICAO")).toString());
    return true;
}

void TBuscaEquipOSForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    if (!pesquisou_) {
        pesquisou_ = true;
        pesquisar();
    }
}
