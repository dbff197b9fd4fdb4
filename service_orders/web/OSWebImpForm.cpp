/*
 * Runs the two exchanges with the outside web system from two buttons: importing its new orders
 * and sending it the company's clients. Each button reads the import connection, refuses an
 * unusable one, calls osweb and reports in the status bar and a message. importar works in two
 * steps, fetching the new rows and then saving them.
 */
#include "service_orders/web/OSWebImpForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"
#include "service_orders/os/ordens.h"
#include "service_orders/web/osweb.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QString Y(const char* s) { return QString::fromUtf8(s); }
}

TOSWebImpForm::TOSWebImpForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(Y("OSWebImpForm"));
    setWindowTitle(Y("OS Web - Importação"));
    auto* importar = new QPushButton(Y("Importar OSs"), this);
    importar->setObjectName(Y("bt_importar"));
    auto* exportar = new QPushButton(Y("Exportar Clientes"), this);
    exportar->setObjectName(Y("bt_exportar_clientes"));
    status_ = new QStatusBar(this);
    status_->setObjectName(Y("status"));
    status_->setSizeGripEnabled(false);
    // this-> is needed because the local button pointer importar hides the method; exportar below
    // has no such clash.
    connect(importar, &QPushButton::clicked, this, [this] { this->importar(); });
    connect(exportar, &QPushButton::clicked, this, [this] { exportarClientes(); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(importar);
    botoes->addWidget(exportar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(botoes);
    raiz->addWidget(status_);
    resize(420, 120);
}

void TOSWebImpForm::importar()
{
    const osweb::Conexao c = osweb::conexao_importacao();
    if (const QString r = osweb::recusa_conexao(c); !r.isEmpty()) {
        ui::erro(r);
        return;
    }
    const os::ConfigOS cfg = os::config_os();
    // Gathers the values that every imported order shares. The configured number of digits is not
    // among them, as the import uses its own.
    osweb::ContextoImportacao x;
    x.empresa = DM->empresa();
    x.login = usuario_login();
    x.padraoProtocolo = cfg.padraoProtocolo;
    x.tabelaVenda = cfg.tabelaVenda;
    x.tabelaServico = cfg.tabelaServico;
    x.planoConta = cfg.planoConta;
    x.valorKm = cfg.valorKm;
    std::vector<QVariantMap> linhas;
    // novas throws on failure, whereas importa_linhas returns its error in r.erro, so just this
    // call needs the try.
    try {
        linhas = osweb::novas(c);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // Stops before importa_linhas opens a second connection for nothing.
    if (linhas.empty()) {
        ui::mensagem(Y("Nenhum OS nova a ser importada!"), Y("Atenção"), ui::Icon::Information);
        return;
    }
    const osweb::Importacao r = osweb::importa_linhas(DM->Database, c, x, linhas);
    // Shown on failure too, since the orders before the failing one stay imported: if the third of
    // five rows fails, this says 2 and the error follows.
    status_->showMessage(Y("OSs importadas: %1").arg(r.numeros.size()));
    if (!r.erro.isEmpty())
        ui::erro(r.erro);
    else
        ui::mensagem(Y("Ordens de serviço importadas com sucesso!"), Y("OK"), ui::Icon::Information);
}

void TOSWebImpForm::exportarClientes()
{
    const osweb::Conexao c = osweb::conexao_importacao();
    if (const QString r = osweb::recusa_conexao(c); !r.isEmpty()) {
        ui::erro(r);
        return;
    }
    try {
        // n counts the clients added by this run, so it is 0 when the web system already has them
        // all.
        const int n = osweb::exporta_clientes(DM->Database, DM->empresa(), c);
        status_->showMessage(Y("Clientes exportados: %1").arg(n));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(Y("Clientes exportados com sucesso!"), Y("OK"), ui::Icon::Information);
}
