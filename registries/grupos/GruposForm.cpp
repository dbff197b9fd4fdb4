#include "registries/grupos/GruposForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/grupos/grupos.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TGruposForm::TGruposForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("GRUPOS")),
                      {{QStringLiteral("COD"), QStringLiteral(" Código")}, {QStringLiteral("GRUPO"), QStringLiteral("Grupo")}}, parent)
{
    setObjectName(QStringLiteral("GruposForm"));
    setWindowTitle(QStringLiteral("Grupos"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), campos().texto(QStringLiteral("COD"), 3));
    form->addRow(QStringLiteral("Descrição:"), campos().texto(QStringLiteral("GRUPO"), 50));

    // The margins are shown, never edited here.
    QGridLayout* g = nullptr;
    QGroupBox* margens = ui::grupo(this, QStringLiteral("Margem de Lucro"), g);
    const int tabelas = config::tabelas_preco();
    std::vector<QWidget*> lucros;
    for (int i = 1; i <= 3; ++i) {
        const QString n = i == 1 ? QString() : QString::number(i);
        auto* titulo = new QLabel(config::nome_tabela_preco(i), margens);
        titulo->setObjectName(QStringLiteral("lb_tab%1").arg(i));
        ui::MoneyEdit* lucro = campos().valor(QStringLiteral("LUCRO") + n);
        lucro->setDecimaisMaximas(6); // a margin as typed, 33,333 %
        lucro->setMaximumWidth(90);
        auto* pc = new QLabel(QStringLiteral("%"), margens);
        g->addWidget(titulo, 0, i - 1);
        auto* h = new QHBoxLayout;
        h->addWidget(lucro);
        h->addWidget(pc);
        h->addStretch(1);
        g->addLayout(h, 1, i - 1);
        for (QWidget* w : {static_cast<QWidget*>(titulo), static_cast<QWidget*>(lucro), static_cast<QWidget*>(pc)})
            w->setVisible(i <= tabelas);
        lucros.push_back(lucro);
    }
    auto* edicao = new QVBoxLayout;
    edicao->addLayout(form);
    edicao->addWidget(margens);
    edicao->addStretch(1);

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& c) { return grupos(DM->Database, DM->empresa(), c); };
    ed.acoes.grava = [](db::Record& r) { grava_grupo(DM->Database, r, DM->empresa()); };
    ed.acoes.exclui = [](db::Record& r) { exclui_grupo(DM->Database, r); };
    ed.acoes.pergunta = [](int) -> std::optional<QString> { return QStringLiteral("Deseja excluir o registro selecionado?"); };
    ed.acoes.estado = [lucros](bool) {
        for (QWidget* w : lucros)
            w->setEnabled(false);
    };
    monta(edicao, 300);
    resize(680, 380);
}
