/*
 * Lets the user build a list of order numbers and post them to the web portal or remove them from
 * it. The constructor fills the list from the caller's numbers and the three ticks from
 * config.ini, and the destructor writes the ticks back. postar and removerDoPortal follow the same
 * path: read the connection, refuse an unusable one, pass numeros() to osweb and show the result.
 * Both block the window until the remote work ends.
 */
#include "service_orders/web/OSWebForm.h"

#include "service_orders/web/abre_osweb.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "service_orders/web/osweb.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString X(const char* s) { return QString::fromUtf8(s); }
QString arquivo_config() { return arquivo_programa(X("config.ini")); }
// "-1" ticked, "0" not; anything else keeps the form's tick
bool le_marca(const char* chave)
{
    // Just a trimmed "0" unticks the box; an empty value ticks it, so a configuration with nothing
    // stored starts with the three kinds included.
    const QString v = ini::IniFile::value(arquivo_config(), X("ordemservico"), X(chave)).trimmed();
    return v != u"0";
}

} // namespace

void abre_osweb(QWidget* pai, const QStringList& numeros)
{
    TOSWebForm f(numeros, pai);
    ui::execDialog(f);
}

TOSWebForm::TOSWebForm(const QStringList& numeros, QWidget* parent) : QDialog(parent)
{
    setObjectName(X("OSWebForm"));
    setWindowTitle(X("OS Web - Exportação"));
    adicionar_ = new QLineEdit(this);
    adicionar_->setObjectName(X("tx_adicionar"));
    auto* adicionar = new QPushButton(X("Adicionar"), this);
    adicionar->setObjectName(X("bt_adicionar"));
    auto* retirar = new QPushButton(X("Remover"), this);
    retirar->setObjectName(X("bt_retirar"));
    lista_ = new QListWidget(this);
    lista_->setObjectName(X("lst_ordens"));
    // The numbers are kept as plain text in the list widget, which is the single store that
    // numeros() reads back.
    lista_->addItems(numeros);
    auto* grupo = new QGroupBox(X("Exportar"), this);
    auto* lg = new QVBoxLayout(grupo);
    produtos_ = new QCheckBox(X("Produtos / Peças"), grupo);
    produtos_->setObjectName(X("ck_produtos"));
    servicos_ = new QCheckBox(X("Serviços"), grupo);
    servicos_->setObjectName(X("ck_servicos"));
    historico_ = new QCheckBox(X("Histórico de Situações"), grupo);
    historico_->setObjectName(X("ck_historico"));
    produtos_->setChecked(le_marca("osweb_prod"));
    servicos_->setChecked(le_marca("osweb_serv"));
    historico_->setChecked(le_marca("osweb_hist"));
    for (QCheckBox* c : {produtos_, servicos_, historico_})
        lg->addWidget(c);
    auto* postar = new QPushButton(X("Postar / Atualizar"), this);
    postar->setObjectName(X("bt_postar"));
    auto* remover = new QPushButton(X("Remover"), this);
    remover->setObjectName(X("bt_remover"));

    // Shared by the button and the Enter key. A blank field adds nothing, and since the field is
    // cleared after adding, a second call with nothing retyped stops at that test. Repeated
    // numbers are accepted.
    auto acrescenta = [this] {
        const QString n = adicionar_->text().trimmed();
        if (n.isEmpty())
            return;
        lista_->addItem(n);
        adicionar_->clear();
    };
    connect(adicionar, &QPushButton::clicked, this, acrescenta);
    connect(adicionar_, &QLineEdit::returnPressed, this, acrescenta);
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing. This button touches the list alone; the other one
    // captioned "Remover" deletes on the portal.
    connect(retirar, &QPushButton::clicked, this, [this] { delete lista_->currentItem(); });
    // this-> is needed because the local button pointer postar hides the method of the same name.
    connect(postar, &QPushButton::clicked, this, [this] { this->postar(); });
    connect(remover, &QPushButton::clicked, this, [this] { removerDoPortal(); });

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(X("Adicionar OS:"), this));
    topo->addWidget(adicionar_, 1);
    topo->addWidget(adicionar);
    topo->addWidget(retirar);
    auto* meio = new QHBoxLayout;
    meio->addWidget(lista_, 1);
    auto* dir = new QVBoxLayout;
    dir->addWidget(grupo);
    dir->addStretch(1);
    dir->addWidget(postar);
    dir->addWidget(remover);
    meio->addLayout(dir);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addLayout(meio, 1);
    resize(560, 400);
}

// Runs however the window is closed, so the ticks are kept even when nothing was posted. The check
// boxes are still alive here: the QWidget base destroys its children after this body ends.
TOSWebForm::~TOSWebForm()
{
    ini::IniFile f;
    // The file is loaded before the three writes so that saveAs works on its present content and
    // not on an empty set.
    f.load(arquivo_config());
    f.write(X("ordemservico"), X("osweb_prod"), produtos_->isChecked() ? X("-1") : X("0"));
    f.write(X("ordemservico"), X("osweb_serv"), servicos_->isChecked() ? X("-1") : X("0"));
    f.write(X("ordemservico"), X("osweb_hist"), historico_->isChecked() ? X("-1") : X("0"));
    f.saveAs(arquivo_config());
}

// Gives the numbers in list order, with repeats kept.
QStringList TOSWebForm::numeros() const
{
    QStringList r;
    for (int i = 0; i < lista_->count(); ++i)
        r << lista_->item(i)->text();
    return r;
}

void TOSWebForm::postar()
{
    if (lista_->count() == 0) {
        ui::erro(X("Nenhuma ordem de serviço para exportação."));
        return;
    }
    // The settings are read at each click, so a corrected host counts without reopening the
    // window.
    const osweb::Conexao c = osweb::conexao_portal();
    if (const QString r = osweb::recusa_conexao(c); !r.isEmpty()) {
        ui::erro(r);
        return;
    }
    // The three ticks go by position as products, services and history. An unticked kind is not
    // sent, and what the portal already holds of it stays.
    const osweb::Publicacao p = osweb::publica(DM->Database, DM->empresa(), c, numeros(),
                                               {produtos_->isChecked(), servicos_->isChecked(), historico_->isChecked()},
                                               QDateTime::currentDateTime());
    // An error replaces the success text, though orders handled before it may already be on the
    // portal; publica has marked those locally.
    if (!p.erro.isEmpty()) {
        ui::erro(p.erro);
        return;
    }
    QString t = X("Ordens de Serviço postada(s) com sucesso!");
    // Numbers not found locally don't stop the others: with 10 and 99 listed and 99 unknown, 10 is
    // posted and 99 is named here.
    if (!p.ausentes.isEmpty())
        t += u'\n' + X("OS não localizada(s), não postada(s): ") + p.ausentes.join(X(", "));
    ui::mensagem(t, X("Informação"), ui::Icon::Information);
}

void TOSWebForm::removerDoPortal()
{
    const osweb::Conexao c = osweb::conexao_portal();
    if (const QString r = osweb::recusa_conexao(c); !r.isEmpty()) {
        ui::erro(r);
        return;
    }
    // The whole list is sent for removal, not just the selected row.
    const osweb::Remocao r = osweb::remove(DM->Database, DM->empresa(), c, numeros());
    if (!r.erro.isEmpty())
        ui::erro(r.erro);
    else
        ui::mensagem(X("Ordens de Serviço removida(s) com sucesso!"), X("Informação"), ui::Icon::Information);
}
