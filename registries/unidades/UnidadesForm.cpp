#include "registries/unidades/UnidadesForm.h"

#include "core/DM.h"
#include "platform/ui/Formulario.h"
#include "registries/unidades/unidades.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TUnidadesForm::TUnidadesForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("GRUPOFIN")),
                      {{QStringLiteral("DESCRICAO"), QStringLiteral("Sigla")}, {QStringLiteral("TIPO2"), QStringLiteral("Descrição")}},
                      parent)
{
    setObjectName(QStringLiteral("UnidadesForm"));
    setWindowTitle(QStringLiteral("Unidades"));
    auto* sigla = campos().texto(QStringLiteral("DESCRICAO"), 3);
    ui::maiusculas(sigla);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sigla:"), sigla);
    form->addRow(QStringLiteral("Descrição:"), campos().texto(QStringLiteral("TIPO2"), 30));
    form->addRow(QStringLiteral("Fórmula para Orçamento:"), campos().opcao(QStringLiteral("FORMULA"), formulas_unidade()));

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& colunas) { return unidades(DM->Database, DM->empresa(), colunas); };
    ed.acoes.grava = [](db::Record& r) { grava_unidade(DM->Database, r, DM->empresa()); };
    ed.acoes.pergunta = [](int) -> std::optional<QString> { return QString(); }; // deleted at once
    ed.acoes.exclui = [](db::Record& r) { exclui_unidade(DM->Database, r); };
    monta(form, 300);
    resize(680, 360);
}
