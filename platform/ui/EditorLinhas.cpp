/*
 * Keeps a grid of rows and the edit controls of one row in step, with editando_ deciding which
 * side is live. carrega fills linhas_ through a callback and the grid from linhas_; moving in the
 * grid copies the current row to the controls through mostra. cadastrar and alterar put a record
 * into reg_ and the controls, then muda switches the state; gravar and cancelar switch it back. A
 * successful save and a delete both read the rows again.
 */
#include "platform/ui/EditorLinhas.h"

#include "platform/ui/Grade.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
QPushButton* botao_linhas(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // In a dialog a QPushButton is auto-default, so Enter could press it; this leaves Enter to the
    // rest of the window.
    b->setAutoDefault(false);
    return b;
}

// `casas` counts for doubles only, which are also right-aligned; an integer takes the plain
// toString(), and an invalid value gives a blank cell.
QTableWidgetItem* celula(const QVariant& v, int casas)
{
    auto* it = new QTableWidgetItem;
    switch (v.typeId()) {
    case QMetaType::QDate: it->setText(v.toDate().toString(QStringLiteral("dd/MM/yyyy"))); break;
    case QMetaType::QDateTime: it->setText(v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))); break;
    case QMetaType::Double:
        it->setText(MoneyEdit::formata(v.toDouble(), casas));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default: it->setText(v.toString());
    }
    return it;
}
} // namespace

EditorLinhas::EditorLinhas(QWidget* pai, db::Record registro, const QString& prefixo, std::vector<ColunaGrade> colunas,
                           Botoes botoes)
    : QObject(pai), reg_(std::move(registro)), campos_(pai, prefixo), colunas_(std::move(colunas))
{
    campos_.tabela(reg_.table());
    grade_ = new QTableWidget(0, int(colunas_.size()), pai);
    grade_->setObjectName(QStringLiteral("grid_") + reg_.table().toLower());
    QStringList titulos;
    for (const ColunaGrade& c : colunas_)
        titulos << c.titulo;
    grade_->setHorizontalHeaderLabels(titulos);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->setVisible(false);
    grade_->horizontalHeader()->setStretchLastSection(true);

    barra_ = new QWidget(pai);
    auto* h = new QHBoxLayout(barra_);
    h->setContentsMargins(0, 0, 0, 0);
    const QString bt = QStringLiteral("bt_") + prefixo;
    cadastrar_ = botao_linhas(barra_, bt + QStringLiteral("cadastrar"), QStringLiteral("Cadastrar"));
    alterar_ = botao_linhas(barra_, bt + QStringLiteral("alterar"), QStringLiteral("Alterar"));
    excluir_ = botao_linhas(barra_, bt + QStringLiteral("excluir"), QStringLiteral("Excluir"));
    if (botoes == Botoes::Icones) {
        gravar_ = botao_linhas(barra_, bt + QStringLiteral("confirmar"), QString());
        gravar_->setIcon(barra_->style()->standardIcon(QStyle::SP_DialogApplyButton));
        gravar_->setToolTip(QStringLiteral("Confirmar"));
        cancelar_ = botao_linhas(barra_, bt + QStringLiteral("cancelar"), QString());
        cancelar_->setIcon(barra_->style()->standardIcon(QStyle::SP_DialogCancelButton));
        cancelar_->setToolTip(QStringLiteral("Cancelar"));
    } else {
        gravar_ = botao_linhas(barra_, bt + QStringLiteral("gravar"), QStringLiteral("Gravar"));
        cancelar_ = botao_linhas(barra_, bt + QStringLiteral("cancelar"), QStringLiteral("Cancelar"));
    }
    for (QPushButton* b : {cadastrar_, alterar_, excluir_})
        h->addWidget(b);
    if (botoes == Botoes::Textos)
        h->addStretch(1);
    h->addWidget(gravar_);
    h->addWidget(cancelar_);
    if (botoes == Botoes::Icones)
        h->addStretch(1);

    connect(cadastrar_, &QPushButton::clicked, this, &EditorLinhas::cadastrar);
    connect(alterar_, &QPushButton::clicked, this, &EditorLinhas::alterar);
    connect(excluir_, &QPushButton::clicked, this, &EditorLinhas::excluir);
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar_, &QPushButton::clicked, this, &EditorLinhas::cancelar);
    connect(grade_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (alterar_->isEnabled())
            alterar();
    });
    connect(grade_, &QTableWidget::currentCellChanged, this, [this] { mostra(); });
}

void EditorLinhas::figurasInteiras()
{
    // a column whose edit box is a number's shows its widest figure whole
    std::vector<int> figuras;
    for (int c = 0; c < int(colunas_.size()); ++c)
        if (qobject_cast<MoneyEdit*>(campos_.controle(colunas_[size_t(c)].coluna)))
            figuras.push_back(c);
    if (!figuras.empty())
        figuras_inteiras(grade_, figuras);
}

// The edit controls must exist by now, since figurasInteiras() looks them up. The page is made
// without a parent, so the caller has to place it.
QWidget* EditorLinhas::pagina(QWidget* edicao)
{
    figurasInteiras();
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    v->addWidget(grade_, 1);
    v->addWidget(barra_);
    v->addWidget(edicao);
    return p;
}

void EditorLinhas::focoAoEditar(QWidget* cadastrar, QWidget* alterar)
{
    focoCadastrar_ = cadastrar;
    focoAlterar_ = alterar;
}

int EditorLinhas::atual() const
{
    // The grid can still hold its old rows while carrega() has emptied linhas_, so its row is
    // checked against quantas(); -1 means no current row.
    const int r = grade_->currentRow();
    return r >= 0 && r < quantas() ? r : -1;
}

QVariant EditorLinhas::valor(int linha, const QString& coluna) const
{
    // carrega() keeps nomes_ in upper case, so the case of `coluna` does not matter; an unknown
    // column or a row out of range gives an invalid QVariant.
    const int c = nomes_.indexOf(coluna.toUpper());
    return linha >= 0 && linha < quantas() && c >= 0 ? linhas_[size_t(linha)][c] : QVariant();
}

void EditorLinhas::carrega(const QVariant& manter)
{
    // Taken before linhas_ and nomes_ are cleared, because valor() needs both to find the current
    // row's id.
    const QVariant alvo = manter.isValid() ? manter : valor(atual(), reg_.idColumn());
    linhas_.clear();
    nomes_.clear();
    try {
        if (acoes.linhas)
            linhas_ = acoes.linhas(nomes_);
    } catch (const db::Error& e) {
        // The assignment did not happen, so linhas_ stays empty and the grid ends with no rows.
        erro(e.message());
    }
    for (QString& n : nomes_)
        n = n.toUpper();
    // Filling the grid would fire currentCellChanged and run mostra() on the way; with the signals
    // held, the call at the end does it once.
    QSignalBlocker b(grade_);
    grade_->clearContents();
    grade_->setRowCount(quantas());
    // Row 0 is taken when no id matches: after the third of five rows is deleted, the first of the
    // four left becomes current.
    int escolhida = 0;
    for (int r = 0; r < quantas(); ++r) {
        for (int c = 0; c < int(colunas_.size()); ++c)
            grade_->setItem(r, c, celula(valor(r, colunas_[size_t(c)].coluna), colunas_[size_t(c)].casas));
        if (alvo.isValid() && valor(r, reg_.idColumn()) == alvo)
            escolhida = r;
    }
    if (quantas())
        grade_->setCurrentCell(escolhida, 0);
    if (!editando_)
        muda(false);
    mostra();
}

void EditorLinhas::mostra()
{
    // A reload during an edit must not overwrite what was typed.
    if (editando_)
        return;
    const int r = atual();
    campos_.poe([this, r](const QString& coluna) { return r >= 0 ? valor(r, coluna) : QVariant(); });
}

void EditorLinhas::muda(bool editando)
{
    editando_ = editando;
    campos_.habilita(editando);
    for (QWidget* w : extras_)
        w->setEnabled(editando);
    grade_->setEnabled(!editando);
    // leitura_ holds back the list buttons only. With it set, muda(false) leaves all five buttons
    // off and the grid on, so the rows can still be browsed.
    cadastrar_->setEnabled(!editando && !leitura_);
    alterar_->setEnabled(!editando && !leitura_);
    excluir_->setEnabled(!editando && !leitura_);
    gravar_->setEnabled(editando);
    cancelar_->setEnabled(editando);
    if (acoes.estado)
        acoes.estado(editando);
}

void EditorLinhas::apenasLeitura()
{
    leitura_ = true;
    muda(false);
}

void EditorLinhas::cadastrar()
{
    if (editando_ || leitura_)
        return;
    reg_.clear();
    if (acoes.novo && !acoes.novo(reg_))
        return;
    // This drops the highlight but not the current cell, so cancelar() still finds the row to show
    // again.
    grade_->clearSelection();
    campos_.poe(reg_);
    muda(true);
    if (QWidget* f = focoCadastrar_ ? focoCadastrar_ : campos_.primeiro())
        f->setFocus();
}

void EditorLinhas::alterar()
{
    const int r = atual();
    if (editando_ || leitura_ || r < 0)
        return;
    // The row is read afresh by its id, since the grid may be older than the table.
    if (!reg_.load(valor(r, reg_.idColumn()))) {
        erro(QStringLiteral("Registro não localizado!"));
        carrega();
        return;
    }
    campos_.poe(reg_);
    muda(true);
    if (QWidget* f = focoAlterar_ ? focoAlterar_ : campos_.primeiro())
        f->setFocus();
}

bool EditorLinhas::gravar()
{
    if (!editando_ || !campos_.confere() || (acoes.confere && !acoes.confere()))
        return false;
    try {
        // a row another terminal deleted meanwhile is not written back
        if (!reg_.isNew() && !db::Record(reg_).load(reg_.id())) {
            erro(QStringLiteral("Registro não localizado!"));
            muda(false);
            carrega();
            return false;
        }
        campos_.grava(reg_);
        if (acoes.grava)
            acoes.grava(reg_);
    } catch (const db::Error& e) {
        erro(e.message());
        return false;
    }
    // The state goes first: mostra(), which carrega() calls, does nothing while editando_ is set.
    // Passing the saved id makes a new row the current one.
    muda(false);
    carrega(reg_.id());
    return true;
}

void EditorLinhas::cancelar()
{
    if (!editando_)
        return;
    muda(false);
    mostra();
}

void EditorLinhas::abandona()
{
    // Only the flag changes: the widgets keep their state, acoes.estado is not told, and a later
    // gravar() returns false.
    editando_ = false;
}

void EditorLinhas::excluir()
{
    const int r = atual();
    if (editando_ || leitura_ || r < 0)
        return;
    if (acoes.pergunta) {
        const std::optional<QString> texto = acoes.pergunta(r);
        if (!texto)
            return;
        if (!texto->isEmpty() && show({*texto, QStringLiteral("Excluir"), Icon::Warning, Buttons::YesNo}) != Answer::Yes)
            return;
    }
    try {
        // When load() finds no row the delete is skipped; the list is read again in either case,
        // also after an error.
        if (reg_.load(valor(r, reg_.idColumn())) && acoes.exclui)
            acoes.exclui(reg_);
    } catch (const db::Error& e) {
        erro(e.message());
    }
    carrega();
}

} // namespace ui
