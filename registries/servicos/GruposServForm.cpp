#include "registries/servicos/GruposServForm.h"

#include "core/DM.h"
#include "registries/servicos/servicos.h"

#include <QFormLayout>
#include <QLineEdit>

TGruposServForm::TGruposServForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("GRUPOSSERV")),
                      {{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("DESCRICAO"), QStringLiteral("Grupo")}},
                      parent)
{
    setObjectName(QStringLiteral("GruposServForm"));
    setWindowTitle(QStringLiteral("Grupos de Serviço"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), campos().texto(QStringLiteral("CODIGO"), 20));
    form->addRow(QStringLiteral("Descrição:"), campos().texto(QStringLiteral("DESCRICAO"), 50));

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& c) { return grupos_servico(DM->Database, DM->empresa(), c); };
    ed.acoes.grava = [](db::Record& r) { grava_grupo_servico(DM->Database, r, DM->empresa()); };
    ed.acoes.exclui = [](db::Record& r) { exclui_grupo_servico(DM->Database, r); };
    ed.acoes.pergunta = [](int) -> std::optional<QString> { return QStringLiteral("Deseja excluir o registro selecionado?"); };
    monta(form, 320);
    resize(680, 360);
}
