#include "quotes/consignacao/GeraNfConsigForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

TGeraNfConsigForm::TGeraNfConsigForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GeraNfConsigForm"));
    setWindowTitle(QStringLiteral("Selecionar Certificado"));
    setFixedSize(370, 95);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 6, 8, 0);
    g->addWidget(new QLabel(QStringLiteral("Emitente (Certificado):"), this), 0, 0, 1, 2);
    emitente_ = new QComboBox(this);
    emitente_->setObjectName(QStringLiteral("sDBLookupComboBox2"));
    g->addWidget(emitente_, 1, 0);
    auto* gerar = new QPushButton(QStringLiteral("Gerar NF-e"), this);
    gerar->setObjectName(QStringLiteral("sBitBtn5"));
    gerar->setAutoDefault(false);
    g->addWidget(gerar, 1, 1);
    auto* barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("sStatusBar1"));
    barra->setSizeGripEnabled(false);
    g->addWidget(barra, 2, 0, 1, 2);
    g->setColumnStretch(0, 1);
    try {
        for (const auto& [id, razao] : consignacao::emitentes_nf(DM->Database, DM->empresa()))
            emitente_->addItem(razao, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    emitente_->setCurrentIndex(emitente_->count() > 0 ? 0 : -1);
    connect(gerar, &QPushButton::clicked, this, &TGeraNfConsigForm::gerar);
}

void TGeraNfConsigForm::gerar()
{
    const auto t = consignacao::tipo_nf(tipo);
    if (!t)
        return;
    try {
        if (consignacao::gera_nfe_rascunho(DM->Database, idconsig, *t, emitente_->currentData(), QDate::currentDate()))
            ui::mensagem(QStringLiteral("Nota Fiscal gerada com sucesso!"), QStringLiteral("Sucesso"), ui::Icon::Information);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}
