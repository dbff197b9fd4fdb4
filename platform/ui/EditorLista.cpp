/*
 * Wraps one EditorLinhas in a dialog and ties the keys to it: the save key goes to its gravar, and
 * Escape is spent on a running edit before it closes the window. A subclass must call monta once,
 * after its controls are made.
 */
#include "platform/ui/EditorLista.h"

#include "platform/ui/Formulario.h"

#include "platform/ui/Teclado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

EditorLista::EditorLista(db::Record registro, std::vector<ColunaGrade> colunas, QWidget* parent) : QDialog(parent)
{
    editor_ = new EditorLinhas(this, std::move(registro), QString(), std::move(colunas));
    teclado_ = new Teclado(
        this, [this] { editor_->gravar(); },
        [this] {
            if (editor_->editando())
                editor_->cancelar();
            else
                reject();
        });
}

void EditorLista::monta(QLayout* edicao, int larguraGrade, const QString& cabecalho)
{
    auto* esquerda = new QVBoxLayout;
    if (!cabecalho.isEmpty()) {
        auto* cab = new QLabel(cabecalho, this);
        cab->setStyleSheet(QStringLiteral("font-weight: bold"));
        esquerda->addWidget(cab);
    }
    esquerda->addWidget(editor_->grade());
    editor_->grade()->setFixedWidth(larguraGrade);
    editor_->figurasInteiras();
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addLayout(edicao, 1);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(corpo, 1);
    tudo->addWidget(editor_->barra());
    // This calls acoes.linhas, so the subclass sets its actions before monta(); otherwise the list
    // opens empty.
    editor_->carrega();
}

void EditorLista::reject()
{
    teclado_->desliga();
    // Clears the edit flag without touching the controls, as the window is going away.
    editor_->abandona();
    QDialog::reject();
}

void EditorLista::showEvent(QShowEvent* e)
{
    ordena_tab(this);
    QDialog::showEvent(e);
}

} // namespace ui
