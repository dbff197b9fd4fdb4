/*
 * Builds the screen that lists and edits payment terms, each box bound to a CODPAGTO column
 * through campos(). The constructor lays out the boxes and gives the list editor its callbacks;
 * those for listing, saving and deleting go to the condpagto functions, so the database rules stay
 * out of the form. The open or closed state of the instalment boxes depends on both edit mode and
 * the "a Prazo" box, so prazo() is reached from two sides: the editor's state callback and the
 * box's own toggle.
 */
#include "finance/condpagto/CondPagtoForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "finance/condpagto/condpagto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {
// Puts the box and a "%" label side by side. The margins are zeroed so the row lines up with the
// plain boxes of the form, and the stretch at the end keeps the sign next to its box when the
// window widens.
QWidget* percentual(QWidget* pai, QWidget* caixa)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(caixa);
    l->addWidget(new QLabel(QStringLiteral("%"), w));
    l->addStretch();
    return w;
}
} // namespace

TCondPagtoForm::TCondPagtoForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("CODPAGTO")),
                      {{QStringLiteral("CODIGO"), QStringLiteral("Cód.")}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}},
                      parent)
{
    setObjectName(QStringLiteral("CondPagtoForm"));
    setWindowTitle(QStringLiteral("Condições de Pagamento"));
    ui::Campos& c = campos();
    auto* codigo = c.texto(QStringLiteral("CODIGO"), 2);
    ui::maiusculas(codigo);
    // Kept as a member because prazo() reads its tick long after the constructor has returned.
    aprazo_ = c.marca(QStringLiteral("PRAZO"), QStringLiteral("a Prazo"));
    auto* qtde = c.inteiro(QStringLiteral("QTDEPARC"));
    auto* intervalo = c.inteiro(QStringLiteral("INTDIAS"));
    auto* primeira = c.inteiro(QStringLiteral("VENCINICIAL"));
    // the count starts at 1, the days at 0: a negative number cannot be typed
    qtde->setValidator(new QIntValidator(1, 999, qtde));
    intervalo->setValidator(new QIntValidator(0, 9999, intervalo));
    primeira->setValidator(new QIntValidator(0, 9999, primeira));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), codigo);
    form->addRow(QStringLiteral("Descrição:"), c.texto(QStringLiteral("DESCRICAO"), 20));
    form->addRow(QStringLiteral("Descrição ECF:"), c.texto(QStringLiteral("DESCRICAOECF"), 20));
    form->addRow(QString(), aprazo_);
    form->addRow(QStringLiteral("Quantidade de parcelas:"), qtde);
    form->addRow(QStringLiteral("Intervalo entre parcelas (dias):"), intervalo);
    form->addRow(QStringLiteral("Vencimento da primeira parcela (dias):"), primeira);
    form->addRow(QStringLiteral("% de entrada:"), percentual(this, c.valor(QStringLiteral("PENTRADA"))));
    form->addRow(QStringLiteral("Aplicar desconto de:"), percentual(this, c.valor(QStringLiteral("DESCAPLICAR"))));
    form->addRow(QStringLiteral("Aplicar acréscimo de:"), percentual(this, c.valor(QStringLiteral("ACRAPLICAR"))));
    // The blank first entry lets a term leave a kind unset. The list is read once, while the form
    // is built, and serves all three boxes.
    const QStringList especies = QStringList{QString()} + descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("ES"));
    form->addRow(QStringLiteral("Espécie 01:"), c.opcao(QStringLiteral("ESPECIE"), especies));
    form->addRow(QStringLiteral("Espécie 02:"), c.opcao(QStringLiteral("ESPECIE2"), especies));
    form->addRow(QStringLiteral("Espécie 03:"), c.opcao(QStringLiteral("ESPECIE3"), especies));

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& colunas) { return condicoes_pagto(DM->Database, DM->empresa(), colunas); };
    // A new term starts as a cash one: a single instalment due in 0 days, with "a Prazo" off.
    ed.acoes.novo = [](db::Record& r) {
        r.setValue(QStringLiteral("PRAZO"), QStringLiteral("N"));
        r.setValue(QStringLiteral("QTDEPARC"), 1);
        r.setValue(QStringLiteral("INTDIAS"), 0);
        r.setValue(QStringLiteral("VENCINICIAL"), 0);
        return true;
    };
    ed.acoes.confere = [this] {
        // Trimmed first, so a value made of spaces counts as empty. The checks stop at the first
        // empty column, giving one message at a time.
        const auto vazio = [this](const char* col) { return campos().le(QString::fromLatin1(col)).toString().trimmed().isEmpty(); };
        if (vazio("CODIGO")) {
            ui::aviso(QStringLiteral("Campo \"Código\" de preenchimento obrigatório"));
            return false;
        }
        if (vazio("DESCRICAO")) {
            ui::aviso(QStringLiteral("Campo \"Descrição\" de preenchimento obrigatório"));
            return false;
        }
        return true;
    };
    // A validator lets a box stay empty, and toInt() reads null or empty as 0, so the count is
    // raised to 1 here, before grava_condicao_pagto stores it as given.
    ed.acoes.grava = [](db::Record& r) {
        // an emptied count is the minimum
        if (r.value(QStringLiteral("QTDEPARC")).toInt() < 1)
            r.setValue(QStringLiteral("QTDEPARC"), 1);
        grava_condicao_pagto(DM->Database, r, DM->empresa());
    };
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + editor().valor(linha, QStringLiteral("DESCRICAO")).toString();
    };
    ed.acoes.exclui = [](db::Record& r) { exclui_condicao_pagto(DM->Database, r); };
    ed.acoes.estado = [this](bool editando) { prazo(editando); };
    ed.focoAoEditar(codigo, codigo);
    // Ticking the box during an edit opens the instalment boxes at once. emEdicao() is asked each
    // time, so a tick that changes while no edit is open leaves them closed.
    connect(aprazo_, &QCheckBox::toggled, this, [this] { prazo(emEdicao()); });
    monta(form, 260);
    resize(720, 420);
}

// The instalment boxes are open only for a term "a Prazo".
void TCondPagtoForm::prazo(bool editando)
{
    // Changes the enabled state and nothing else: what was typed stays in the boxes, so unticking
    // "a Prazo" and ticking it again shows the same numbers. Discount, surcharge and kinds of
    // payment are not in this list, as they apply to cash terms too.
    for (const char* c : {"QTDEPARC", "INTDIAS", "VENCINICIAL", "PENTRADA"})
        campos().controle(QString::fromLatin1(c))->setEnabled(editando && aprazo_->isChecked());
}
