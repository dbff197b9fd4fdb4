/*
 * Builds the dialog that exchanges data with the mobile ordering service. Both buttons take the
 * same path: preambulo checks the access code, finds the tenant and asks for confirmation, executa
 * runs the exchange and reports failures, and registra notes the time of a success. Those times
 * are kept under vendasmobile in config.ini and shown in a two-line memo, the export first and the
 * import second.
 */
#include "sales/mobile/VendasMobileForm.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "sales/mobile/mobile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QString SM(const char* t) { return QString::fromUtf8(t); }
QString ini_config() { return arquivo_programa(SM("config.ini")); }
// The prefix goes before every text sent here, database errors from executa included, so the
// message alone does not prove a connection problem.
void falha(const QString& texto) { ui::mensagem(SM("Erro ao conectar: ") + texto, SM("ERRO"), ui::Icon::Error); }
} // namespace

// Every widget has the dialog or one of its groups as parent, so Qt deletes them with it and the
// class needs no destructor of its own.
TVendasMobileForm::TVendasMobileForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SM("VendasMobileForm"));
    setWindowTitle(SM("Integração com Pedidos Mobile"));
    auto* exp = new QGroupBox(SM("Exportação de Dados - Zeltra p/ Mobile"), this);
    auto* btExp = new QPushButton(SM("Exportar Agora"), exp);
    btExp->setObjectName(SM("sBitBtn1"));
    clientes_ = new QCheckBox(SM("Tabela de Clientes"), exp);
    clientes_->setObjectName(SM("CheckBoxClientes"));
    produtos_ = new QCheckBox(SM("Tabela de Produtos"), exp);
    produtos_->setObjectName(SM("CheckBoxProdutos"));
    usuarios_ = new QCheckBox(SM("Tabela de Usuários"), exp);
    usuarios_->setObjectName(SM("CheckBoxVendedores"));
    auto* le = new QHBoxLayout(exp);
    le->addWidget(btExp);
    auto* marcas = new QVBoxLayout;
    marcas->addWidget(clientes_);
    marcas->addWidget(produtos_);
    marcas->addWidget(usuarios_);
    le->addLayout(marcas, 1);

    auto* imp = new QGroupBox(SM("Importação de Dados - Mobile p/ Zeltra"), this);
    auto* btImp = new QPushButton(SM("Importar Agora"), imp);
    btImp->setObjectName(SM("sBitBtn2"));
    auto* li = new QHBoxLayout(imp);
    li->addWidget(btImp);
    li->addStretch(1);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(SM("Memo1"));
    memo_->setReadOnly(true);
    // Room for two lines of text, the number registra keeps.
    memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * 2 + 16);
    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    barra->showMessage(SM("Módulo de integração do sistema de gestão com o pedidos mobile."));

    auto* l = new QVBoxLayout(this);
    l->addWidget(exp);
    l->addWidget(imp);
    l->addWidget(memo_);
    l->addWidget(barra);
    setMinimumWidth(480);

    connect(btExp, &QPushButton::clicked, this, &TVendasMobileForm::exportar);
    connect(btImp, &QPushButton::clicked, this, &TVendasMobileForm::importar);
}

void TVendasMobileForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ini::IniFile ini(ini_config());
    memo_->setPlainText(ini.read(SM("vendasmobile"), SM("dtexp")) + u'\n' + ini.read(SM("vendasmobile"), SM("dtimp")));
}

// linha must be 0 or 1, and chave the matching key, so that the screen and config.ini agree the
// next time the dialog is shown.
void TVendasMobileForm::registra(int linha, const QString& chave, const QString& texto)
{
    QStringList linhas = memo_->toPlainText().split(u'\n');
    while (linhas.size() < 2)
        linhas << QString();
    linhas[linha] = texto;
    memo_->setPlainText(linhas.mid(0, 2).join(u'\n'));
    ini::IniFile::setValue(ini_config(), SM("vendasmobile"), chave, texto);
}

// An invalid QVariant tells the caller to stop; the user has by then seen the reason or answered
// no.
QVariant TVendasMobileForm::preambulo(const QString& pergunta)
{
    const mobile::Configuracao c = mobile::configuracao();
    if (c.codigoAcesso.isEmpty()) {
        ui::mensagem(SM("Preencha o código de acesso nas configurações."), SM("ATENÇÃO"), ui::Icon::Error);
        return {};
    }
    QString erro;
    const QVariant tenant = mobile::localiza_empresa(mobile::le_acesso(pasta_programa()), c.codigoAcesso, DM->empresa(), &erro);
    if (!erro.isEmpty())
        falha(erro);
    if (!tenant.isValid()) {
        ui::mensagem(SM("Empresa não localizada."), SM("ERRO"), ui::Icon::Error);
        return {};
    }
    // Asked last, so nobody confirms an exchange that lacks an access code or a tenant.
    if (ui::show({pergunta, SM("ATENÇÃO"), ui::Icon::Question, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return {};
    return tenant;
}

namespace {
// Runs an exchange under the one trap: every failure is told, nothing else happens.
template <typename F>
bool executa(F&& f)
{
    // The result separates a finished exchange from one that was only reported, so that the
    // callers show success and store the time just for the first.
    try {
        f();
        return true;
    } catch (const mobile::Ocupado&) {
        // Shown as a warning with its own text, without the connection prefix that falha would
        // add.
        ui::mensagem(mobile::Ocupado::mensagem(), SM("ATENÇÃO"), ui::Icon::Warning);
    } catch (const mobile::Erro& e) {
        falha(QString::fromStdString(e.what()));
    } catch (const db::Error& e) {
        falha(e.message());
    }
    return false;
}
} // namespace

void TVendasMobileForm::exportar()
{
    const QVariant tenant = preambulo(SM("Confirma exportação dos dados?"));
    if (!tenant.isValid())
        return;
    const mobile::Configuracao c = mobile::configuracao();
    mobile::OpcoesExportacao o;
    o.clientes = clientes_->isChecked();
    o.produtos = produtos_->isChecked();
    o.usuarios = usuarios_->isChecked();
    o.tabela1 = c.tabela1;
    o.tabela2 = c.tabela2;
    o.tabela3 = c.tabela3;
    mobile::ResultadoExportacao r;
    // Set after preambulo, so its messages and question appear with the normal pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = executa([&] {
        // remoto exists only inside the lambda and is destroyed before the result is shown. r is
        // declared outside and captured by reference, so the counts outlive it.
        mobile::Remoto remoto(mobile::le_acesso(pasta_programa()));
        r = mobile::exporta(DM->Database, remoto, tenant, DM->empresa(), o);
    });
    // Qt stacks override cursors, so each one set needs one restore; it stands before the early
    // return to cover failures too.
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    ui::mensagem(mobile::mensagem_exportacao(r), SM("OK"), ui::Icon::Information);
    // Reached only on success, so a failed export leaves the previous time standing.
    registra(0, SM("dtexp"), mobile::linha_exportacao(QDateTime::currentDateTime()));
}

// Follows the same steps as exportar, but has no tables to tick: the account plan and the price
// table come from the settings.
void TVendasMobileForm::importar()
{
    const QVariant tenant = preambulo(SM("Confirma importação dos pedidos?"));
    if (!tenant.isValid())
        return;
    const mobile::Configuracao c = mobile::configuracao();
    mobile::OpcoesImportacao o;
    o.planoConta = c.planoConta;
    o.tabelaPrecos = c.tabelaServico;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mobile::ResultadoImportacao r;
    const bool ok = executa([&] {
        mobile::Remoto remoto(mobile::le_acesso(pasta_programa()));
        r = mobile::importa(DM->Database, remoto, tenant, DM->empresa(), o);
    });
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    ui::mensagem(mobile::mensagem_importacao(r), SM("OK"), ui::Icon::Information);
    registra(1, SM("dtimp"), mobile::linha_importacao(QDateTime::currentDateTime()));
}
