/*
 * Shows a dialog for up to three numbers and a message, and hands the resulting gateway addresses
 * to abre_endereco instead of sending anything itself. abre_sms_os looks the client up first and
 * fills the form from it. The account in conta_ is read when the form opens, for the caption and
 * the default message, and again at each send. Both sending and the balance pass through temHost
 * before an address is built.
 */
#include "service_orders/sms/OSSMSForm.h"

#include "service_orders/sms/abre_sms.h"

#include "core/DM.h"
#include "core/externos.h"
#include "core/programa.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString M(const char* s) { return QString::fromUtf8(s); }
}

void abre_sms_os(QWidget* pai, const QString& codcli, const QString& nomecliente)
{
    TOSSMSForm f(ossms::destino_cliente(DM->Database, DM->empresa(), codcli, nomecliente), pai);
    ui::execDialog(f);
}

TOSSMSForm::TOSSMSForm(const ossms::Destino& destino, QWidget* parent) : QDialog(parent)
{
    setObjectName(M("OSSMSForm"));
    conta_ = ossms::le_conta(arquivo_programa(M("sms.ini")));
    setWindowTitle(M("Envio de SMS (") + conta_.dominio + u')');
    auto* form = new QFormLayout;
    auto* nome = new QLineEdit(destino.nome, this);
    nome->setObjectName(M("tx_nome"));
    nome->setReadOnly(true);
    form->addRow(M("Nome do Cliente"), nome);
    for (int i = 0; i < 3; ++i) {
        celulares_[size_t(i)] = new QLineEdit(destino.celulares[size_t(i)], this);
        // Object names count without padding and labels with it: i = 0 gives tx_celular1 and
        // "Celular 01".
        celulares_[size_t(i)]->setObjectName(M("tx_celular%1").arg(i + 1));
        form->addRow(M("Celular %1").arg(i + 1, 2, 10, QChar(u'0')), celulares_[size_t(i)]);
    }
    mensagem_ = new QPlainTextEdit(this);
    mensagem_->setObjectName(M("mm_mensagem"));
    if (!conta_.mensagem.isEmpty())
        mensagem_->appendPlainText(conta_.mensagem);
    form->addRow(M("Mensagem"), mensagem_);
    auto* botoes = new QHBoxLayout;
    const std::pair<const char*, const char*> nomes[] = {
        {"Enviar SMS", "bt_enviar"}, {"Saldo", "bt_saldo"}, {"Info", "bt_info"}, {"Fechar Janela", "bt_fechar"}};
    // Paired with nomes by index: acoes[0] runs for bt_enviar and acoes[3] closes for bt_fechar. A
    // button added to one array needs its partner at the same place in the other.
    std::function<void()> acoes[] = {[this] { enviar(); }, [this] { saldo(); },
                                     [] { ui::mensagem(ossms::codigos_resposta(), M("Código das Mensagens"), ui::Icon::Information); },
                                     [this] { reject(); }};
    for (size_t i = 0; i < std::size(nomes); ++i) {
        auto* b = new QPushButton(M(nomes[i].first), this);
        b->setObjectName(M(nomes[i].second));
        connect(b, &QPushButton::clicked, this, acoes[i]);
        botoes->addWidget(b);
    }
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(form, 1);
    raiz->addLayout(botoes);
    resize(520, 380);
}

bool TOSSMSForm::temHost()
{
    if (!conta_.host.trimmed().isEmpty())
        return true;
    ui::erro(M("Informe o endereço do serviço de SMS (HOST) no arquivo sms.ini."));
    return false;
}

void TOSSMSForm::enviar()
{
    if (!temHost())
        return;
    // the account as the file holds it now
    const QString dominio = conta_.dominio;
    // dominio is put back after the reload so that conta_ keeps matching the window title, which
    // was set from it at construction.
    conta_ = ossms::le_conta(arquivo_programa(M("sms.ini")));
    conta_.dominio = dominio;
    const std::array<QString, 3> numeros{celulares_[0]->text(), celulares_[1]->text(), celulares_[2]->text()};
    // One address opens for each filled number; with the three fields blank the list is empty and
    // nothing opens.
    for (const QString& url : ossms::enderecos_envio(conta_, numeros, mensagem_->toPlainText()))
        abre_endereco(url);
}

void TOSSMSForm::saldo()
{
    if (temHost())
        abre_endereco(ossms::endereco_saldo(conta_));
}
