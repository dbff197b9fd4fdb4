#include "finance/especies/GrupoEspecieForm.h"

#include "core/DM.h"
#include "finance/contas/contas.h"
#include "finance/contasrec/contasrec.h"
#include "finance/especies/especies.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TGrupoEspecieForm::TGrupoEspecieForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("GRUPOFIN")), {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}}, parent)
{
    setObjectName(QStringLiteral("GrupoEspecieForm"));
    setWindowTitle(QStringLiteral("Espécie / Formas de Pagamento"));
    ui::Campos& c = campos();
    auto* descricao = c.texto(QStringLiteral("DESCRICAO"), 100);
    auto* conta = c.chave(QStringLiteral("CONTA"));
    conta->addItem(QString(), QVariant());
    for (const auto& [id, nome] : contas_da_empresa(DM->Database, DM->empresa()))
        conta->addItem(nome, id);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Descrição"), descricao);
    form->addRow(QStringLiteral("Espécie / Forma de Pagamento"), c.opcao(QStringLiteral("TIPO2"), classes_especie()));
    form->addRow(new QLabel(QStringLiteral("* Lançamentos a vista serão faturados na conta / caixa."), this));
    form->addRow(new QLabel(QStringLiteral("* Lançamentos a prazo serão faturados no contas a receber."), this));
    form->addRow(QStringLiteral("Conta p/ Faturamento"), conta);

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& colunas) { return especies(DM->Database, DM->empresa(), colunas); };
    ed.acoes.novo = [](db::Record& r) {
        r.setValue(QStringLiteral("TIPO2"), QStringLiteral("Dinheiro (a Vista)"));
        return true;
    };
    // a kind without a name is not saved, without a word
    ed.acoes.confere = [this] { return !campos().le(QStringLiteral("DESCRICAO")).toString().trimmed().isEmpty(); };
    ed.acoes.grava = [](db::Record& r) { grava_especie(DM->Database, r, DM->empresa()); };
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + editor().valor(linha, QStringLiteral("DESCRICAO")).toString();
    };
    ed.acoes.exclui = [](db::Record& r) { exclui_especie(DM->Database, r); };
    ed.focoAoEditar(descricao, descricao);
    monta(form, 260);
    resize(760, 360);
}
