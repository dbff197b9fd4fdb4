/*
 * Runs the save and the closing of a one-record dialog. The button, the keys and the row editors
 * meet in the enabled state of botaoGravar_: estadoLinhas works it out and gravar obeys it. A save
 * passes the checks, fills registro_, calls salva and closes the window; an error on the way
 * leaves it open.
 */
#include "platform/ui/EditorRegistro.h"

#include "platform/db/Mensagem.h"

#include "platform/db/Error.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

EditorRegistro::EditorRegistro(db::Record registro, QWidget* parent)
    : QDialog(parent), registro_(std::move(registro)), campos_(this)
{
    campos_.tabela(registro_.table());
    teclado_ = new Teclado(this, [this] { gravar(); }, [this] { reject(); });
    // Made here and not in monta(), because estadoLinhas() uses it as soon as a row editor reports
    // or apenasLeitura() is called.
    botaoGravar_ = botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar [Alt + Enter]"));
    connect(botaoGravar_, &QPushButton::clicked, this, [this] { gravar(); });
}

void EditorRegistro::monta(QWidget* corpo)
{
    auto* cancelar = botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar [ESC]"));
    connect(cancelar, &QPushButton::clicked, this, [this] { reject(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(botaoGravar_);
    botoes->addWidget(cancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(corpo, 1);
    todo->addLayout(botoes);
}

void EditorRegistro::incluiLinhas(EditorLinhas* linhas)
{
    linhas_.push_back(linhas);
    if (leitura_)
        linhas->apenasLeitura();
    // The editor's own callback is kept and called first. Set it before this call: a later
    // assignment to acoes.estado would replace the wrapper, and "Gravar" would no longer follow
    // the rows.
    auto proprio = linhas->acoes.estado;
    linhas->acoes.estado = [this, proprio](bool editando) {
        if (proprio)
            proprio(editando);
        estadoLinhas();
    };
}

void EditorRegistro::apenasLeitura()
{
    leitura_ = true;
    for (EditorLinhas* l : linhas_)
        l->apenasLeitura();
    estadoLinhas();
}

void EditorRegistro::estadoLinhas()
{
    bool livre = true;
    // One row in edit is enough to block: with two editors, one editing and one not, livre ends
    // false.
    for (EditorLinhas* l : linhas_)
        livre = livre && !l->editando();
    botaoGravar_->setEnabled(livre && !leitura_);
}

bool EditorRegistro::gravar()
{
    // The keys reach this method without the button, so its state is checked here too.
    if (leitura_ || !botaoGravar_->isEnabled() || !confere() || !campos_.confere())
        return false;
    try {
        completa(registro_);
        campos_.grava(registro_);
        salva(registro_);
    } catch (const db::Error& e) {
        mostraErro(e);
        return false;
    }
    gravado();
    teclado_->desliga();
    accept();
    return true;
}

void EditorRegistro::mostraErro(const db::Error& e)
{
    mensagem(db::mensagem_usuario(e), QStringLiteral("ERRO"), Icon::Error);
}

void EditorRegistro::reject()
{
    teclado_->desliga();
    // Takes the row editors out of the edit state first, so none still reports an edit once the
    // window has closed.
    for (EditorLinhas* l : linhas_)
        l->abandona();
    QDialog::reject();
}

void EditorRegistro::showEvent(QShowEvent* e)
{
    ordena_tab(this);
    QDialog::showEvent(e);
}

} // namespace ui
