/*
 * Edits the chat client's nickname and server address in the ini file named by the caller. Both
 * fields are filled from the file once, during construction, and written back together by gravar.
 * The dialog is accepted only after the file has been saved.
 */
#include "chat/ConfigForm.h"

#include "chat/mensagem.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace chat {

TConfigForm::TConfigForm(const QString& arquivoIni, QWidget* parent) : QDialog(parent), ini_(arquivoIni)
{
    setObjectName(QStringLiteral("ConfigForm"));
    setWindowTitle(QStringLiteral("Configurações"));
    apelido_ = new QLineEdit(this);
    apelido_->setObjectName(QStringLiteral("sEdit1"));
    ip_ = new QLineEdit(this);
    ip_->setObjectName(QStringLiteral("sEdit2"));
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), this);
    gravar->setObjectName(QStringLiteral("sBitBtn1"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Apelido:"), apelido_);
    form->addRow(QStringLiteral("IP Servidor:"), ip_);
    form->addRow(gravar);
    ip_->setMinimumWidth(150); // a full address stays in view
    resize(167, 103);

    const Preferencias p = le_preferencias(ini_);
    apelido_->setText(p.apelido);
    ip_->setText(p.ip);
    connect(gravar, &QPushButton::clicked, this, &TConfigForm::gravar);
}

void TConfigForm::gravar()
{
    // Only the address is trimmed; spaces around the nickname are kept as typed. When saving
    // fails, the dialog stays open with both values still in the fields, so the user can try
    // again.
    if (!grava_preferencias(ini_, {apelido_->text(), ip_->text().trimmed()})) {
        ui::erro(QStringLiteral("Não foi possível gravar o arquivo ") + ini_ + u'.');
        return;
    }
    accept();
}

} // namespace chat
