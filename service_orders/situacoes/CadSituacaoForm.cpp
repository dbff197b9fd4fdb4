/*
 * Lets a user edit the order statuses of the current company, with a swatch beside each colour it
 * can read. The constructor makes the name and colour fields, then hands the list editor callbacks
 * for loading, starting, checking, saving and deleting a row, which lean on the situacoes
 * functions for the rules. Outside an edit, moving through the grid makes the colour boxes follow
 * the row, and a new status starts from what they show.
 */
#include "service_orders/situacoes/CadSituacaoForm.h"

#include "core/DM.h"
#include "core/cores.h"
#include "platform/ui/Messages.h"
#include "service_orders/situacoes/situacoes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

namespace {
// Works on the items already in the box, so it must run after the box is filled; a text that gives
// no valid colour keeps its entry without a swatch.
void pinta(QComboBox* c)
{
    for (int i = 0; i < c->count(); ++i) {
        const QColor cor = cor_texto(c->itemText(i));
        if (!cor.isValid())
            continue;
        QPixmap p(14, 14);
        p.fill(cor);
        c->setItemIcon(i, p);
    }
}
} // namespace

TCadSituacaoForm::TCadSituacaoForm(QWidget* parent)
    : ui::EditorLista(db::Record(DM->Database, QStringLiteral("OSTIPO"), QStringLiteral("IDOSTIPO")),
                      {{QStringLiteral("SITUACAO"), QStringLiteral("Situação")}}, parent)
{
    setObjectName(QStringLiteral("CadSituacaoForm"));
    setWindowTitle(QStringLiteral("Situações OS"));
    auto* nome = campos().texto(QStringLiteral("SITUACAO"), 30);
    fonte_ = campos().opcao(QStringLiteral("COR"), situacoes::cores_padrao(), false, 50);
    fundo_ = campos().opcao(QStringLiteral("CORFUNDO"), situacoes::cores_padrao(), false, 50);
    fonte_->setObjectName(QStringLiteral("COR"));
    fundo_->setObjectName(QStringLiteral("CORFUNDO"));
    pinta(fonte_);
    pinta(fundo_);
    auto* nota = new QLabel(QStringLiteral("*clWhite = fundo transparente."));
    QFont f = nota->font();
    f.setItalic(true);
    nota->setFont(f);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Situação"), nome);
    form->addRow(QStringLiteral("Cor de Fonte"), fonte_);
    form->addRow(QStringLiteral("Cor do Fundo"), fundo_);
    form->addRow(nota);

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& colunas) { return situacoes::lista(DM->Database, DM->empresa(), colunas); };
    // a new status starts with the colours the boxes show: those of the row selected before
    ed.acoes.novo = [this](db::Record& r) {
        r.setValue(QStringLiteral("COR"), fonte_->currentText());
        r.setValue(QStringLiteral("CORFUNDO"), fundo_->currentText());
        return true;
    };
    // "Gravar" without a name stays in the edit, without a word
    ed.acoes.confere = [nome] { return !nome->text().isEmpty(); };
    ed.acoes.grava = [](db::Record& r) { situacoes::grava(DM->Database, r, DM->empresa()); };
    // Orders carry the status by name, so a name in use is locked as the edit opens while the
    // colours stay editable. A new row has no stored name to protect. situacoes::grava checks
    // again, since orders may arrive during the edit.
    ed.acoes.estado = [this, nome](bool editando) {
        const db::Record& r = editor().registro();
        if (!editando || r.isNew())
            return;
        const QString s = r.value(QStringLiteral("SITUACAO")).toString();
        if (situacoes::ordens_com_situacao(DM->Database, DM->empresa(), s) > 0) {
            ui::mensagem(situacoes::aviso_alteracao(s), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
            nome->setEnabled(false);
        }
    };
    // A refusal shows its own message and returns nullopt, leaving no question to ask; otherwise
    // the text returned is the question, ending with the status name.
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        const QString s = editor().valor(linha, QStringLiteral("SITUACAO")).toString();
        if (situacoes::exclusao_recusada(DM->Database, DM->empresa(), s, editor().valor(linha, QStringLiteral("IDOSTIPO")))) {
            ui::mensagem(situacoes::aviso_exclusao(s), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
            return std::nullopt;
        }
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + s;
    };
    ed.acoes.exclui = [](db::Record& r) { situacoes::exclui(DM->Database, r, DM->empresa()); };
    connect(ed.grade(), &QTableWidget::currentCellChanged, this, [this] { segueLinha(); });
    monta(form, 260);
    segueLinha();
    resize(560, 330);
}

// The colour boxes follow the selected row, each only when the row has a colour.
void TCadSituacaoForm::segueLinha()
{
    // During an edit the boxes hold the user's choices, which following the row would overwrite.
    if (emEdicao())
        return;
    const int r = editor().atual();
    if (r < 0)
        return;
    // With COR "clRed" and CORFUNDO empty, the font box moves to clRed and the background box
    // keeps the colour of an earlier row.
    for (auto [caixa, coluna] : {std::pair{fonte_, "COR"}, {fundo_, "CORFUNDO"}}) {
        const QString t = editor().valor(r, QString::fromLatin1(coluna)).toString();
        if (t.isEmpty())
            continue;
        // A stored colour outside the standard list, such as "$00AB3412", is added first, because
        // a box that is not editable ignores setCurrentText for a text it lacks.
        if (caixa->findText(t) < 0)
            caixa->addItem(t);
        caixa->setCurrentText(t);
    }
}
