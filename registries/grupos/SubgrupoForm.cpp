#include "registries/grupos/SubgrupoForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "registries/grupos/grupos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>

TSubgrupoForm::TSubgrupoForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("GRUPOS")),
                      {{QStringLiteral("PRINCIPALCOD"), QStringLiteral("Cód. Grupo")},
                       {QStringLiteral("PRINCIPAL"), QStringLiteral("Grupo")},
                       {QStringLiteral("COD"), QStringLiteral(" Código")},
                       {QStringLiteral("GRUPO"), QStringLiteral("Subgrupo")}},
                      parent)
{
    setObjectName(QStringLiteral("SubgrupoForm"));
    setWindowTitle(QStringLiteral("Subgrupos"));
    principal_ = campos().chave(QStringLiteral("PRINCIPALCOD"));
    for (const GrupoPrincipal& g : grupos_principais(DM->Database, DM->empresa()))
        principal_->addItem(g.nome, g.cod);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Grupo:"), principal_);
    form->addRow(QStringLiteral("Código:"), campos().texto(QStringLiteral("COD"), 5));
    form->addRow(QStringLiteral("Descrição:"), campos().texto(QStringLiteral("GRUPO"), 50));

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& c) { return subgrupos(DM->Database, DM->empresa(), c); };
    ed.acoes.confere = [this] {
        if (principal_->currentIndex() >= 0)
            return true;
        ui::mensagem(QStringLiteral("Seleciona o grupo!"), QStringLiteral("Atenção"), ui::Icon::Error);
        return false;
    };
    ed.acoes.grava = [](db::Record& r) { grava_subgrupo(DM->Database, r, DM->empresa()); };
    ed.acoes.exclui = [](db::Record& r) { exclui_grupo(DM->Database, r); };
    ed.acoes.pergunta = [](int) -> std::optional<QString> { return QStringLiteral("Deseja excluir o registro selecionado?"); };
    // the parent of an existing subgroup stays
    ed.acoes.estado = [this](bool editando) { principal_->setEnabled(editando && editor().registro().isNew()); };
    monta(form, 440);
    QTableWidget* grade = ed.grade();
    for (int i = 0; i < 3; ++i)
        grade->setColumnWidth(i, i == 1 ? 130 : 80);
    resize(760, 360);
}
