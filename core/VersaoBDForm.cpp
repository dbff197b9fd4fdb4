#include "core/VersaoBDForm.h"

#include "core/SchemaUpkeep.h"

#include "core/DM.h"
#include "core/conexoes.h"
#include "core/versaobd.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TVersaoBDForm::TVersaoBDForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VersaoBDForm"));
    setWindowTitle(QStringLiteral("Atualização de Banco de Dados"));
    resize(640, 480);

    txBd_ = new QLineEdit(this);
    txBd_->setObjectName(QStringLiteral("tx_bd"));
    txBd_->setReadOnly(true);
    txBdAtual_ = new QLineEdit(this);
    txBdAtual_->setObjectName(QStringLiteral("tx_bdatual"));
    txBdAtual_->setReadOnly(true);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("sEdit1"));
    edit_->setMaxLength(10);
    atualizar_ = new QPushButton(QStringLiteral("Atualizar"), this);
    atualizar_->setObjectName(QStringLiteral("bt_atualizar"));
    pular_ = new QPushButton(QStringLiteral("Pular versão"), this);
    pular_->setObjectName(QStringLiteral("bt_pular"));
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("sMemo1"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Versão do Banco de Dados:"), txBd_);
    form->addRow(QStringLiteral("Versão Atual:"), txBdAtual_);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(atualizar_);
    botoes->addStretch();
    botoes->addWidget(edit_);
    botoes->addWidget(pular_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(botoes);
    lay->addWidget(log_, 1);

    connect(atualizar_, &QPushButton::clicked, this, &TVersaoBDForm::atualizar);
    connect(pular_, &QPushButton::clicked, this, &TVersaoBDForm::pular_versao);
}

void TVersaoBDForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    mostra_versoes();
}

void TVersaoBDForm::mostra_versoes()
{
    try {
        const QString gravada = abre_versao_banco(DM->Database);
        txBd_->setText(gravada);
        edit_->setText(gravada);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    txBdAtual_->setText(versaatual);
}

void TVersaoBDForm::atualizar()
{
    if (txBd_->text() == txBdAtual_->text()) {
        ui::show({QStringLiteral("O banco de dados já se encontra atualizado."), QStringLiteral("ATENÇÃO"),
                  ui::Icon::Warning, ui::Buttons::Ok});
        return;
    }
    if (ui::show({QStringLiteral("Deseja atualizar o banco de dados agora?\n"
                                 "É importante que o sistema de todos os computadores seja encerrado."),
                  QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    // its steps change what the other terminals run: they must be closed, as asked, and only a user
    // who sees every connection can tell
    QStringList abertos;
    try {
        if (!conexoes::ve_todas(DM->Database)) {
            ui::show({QStringLiteral("A atualização do banco de dados precisa ser feita com o usuário SYSDBA ou com o dono do banco "
                                     "de dados. Nada foi alterado."),
                      QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
            return;
        }
        abertos = sistema_aberto(DM->Database);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (!abertos.isEmpty()) {
        ui::show({QStringLiteral("Ainda há computadores com o sistema aberto:\n%1\nEncerre o sistema nesses computadores e tente novamente.")
                      .arg(abertos.join(u'\n')),
                  QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
        return;
    }
    log_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        atualiza_banco(DM->Database, versaatual, [this](const QString& linha) {
            log_->appendPlainText(linha);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        // the database's own words stay in the log for the support
        log_->appendPlainText(e.message());
        ui::show({QStringLiteral("Não foi possível atualizar o banco de dados, entre em contato com o suporte técnico."),
                  QStringLiteral("ERRO"), ui::Icon::Error, ui::Buttons::Ok});
        return;
    }
    QApplication::restoreOverrideCursor();
    atualizar_->setEnabled(false);
    ui::show({QStringLiteral("Atualização ocorrida com sucesso!\nÉ IMPORTANTE QUE O SISTEMA SEJA REINICIADO."),
              QStringLiteral("SUCESSO"), ui::Icon::Information, ui::Buttons::Ok});
}

void TVersaoBDForm::pular_versao()
{
    const QString versao = edit_->text().trimmed();
    if (!versao_valida(versao)) {
        ui::show({QStringLiteral("Informe a versão com cinco dígitos."), QStringLiteral("ATENÇÃO"),
                  ui::Icon::Warning, ui::Buttons::Ok});
        edit_->setFocus();
        return;
    }
    if (ui::show({QStringLiteral("Confirma ?"), QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        pula_versao(DM->Database, versao);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    txBd_->setText(versao);
    ui::show({QStringLiteral("Atualização ocorrida com sucesso!"), QStringLiteral("SUCESSO"), ui::Icon::Information,
              ui::Buttons::Ok});
}
