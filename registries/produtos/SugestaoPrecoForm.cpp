/*
 * Builds the price-formation dialog and keeps its boxes in step with the caller's product row. An
 * accepted keystroke in one of the three entry costs goes into the row first; calcula() then works
 * out novo_ from the row and shows it. atualiza() passes that same novo_ to atualiza_custo once
 * the user agrees. The row is held by reference, so it must outlive the dialog.
 */
#include "registries/produtos/SugestaoPrecoForm.h"

#include "platform/db/Record.h"
#include "platform/ui/Figura.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/produtos/produtos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::linha;

namespace {
// A read-only box also refuses the focus, so Tab and the mouse pass over it.
ui::MoneyEdit* caixa(QWidget* pai, const QString& nome, int decimais, bool leitura)
{
    auto* e = new ui::MoneyEdit(pai, decimais);
    e->setObjectName(nome);
    e->setMaximumWidth(120);
    if (leitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}
} // namespace

TSugestaoPrecoForm::TSugestaoPrecoForm(db::Record& produto, int casas, QWidget* parent)
    : QDialog(parent), produto_(produto)
{
    setObjectName(u"SugestaoPrecoForm"_s);
    setWindowTitle(u"Formação de Preço"_s);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QWidget(this);
    auto* gt = new QGridLayout(topo);
    auto* compra = caixa(topo, u"PRECOCOMPRA2"_s, casas, true);
    compra->setValue(produto_.value(u"PRECOCOMPRA2"_s));
    linha(gt, 0, {{u"Preço de Compra:"_s, compra}});
    v->addWidget(topo);

    QGridLayout* g;
    auto* custos = ui::grupo(this, u"Custos Entrada"_s, g);
    ipi_ = caixa(custos, u"CUSTO_IPI"_s, 3, false);
    st_ = caixa(custos, u"CUSTO_ST"_s, 3, false);
    frete_ = caixa(custos, u"CUSTO_FRETE"_s, 3, false);
    linha(g, 0, {{u"IPI:"_s, ipi_}, {u"ST:"_s, st_}, {u"Frete:"_s, frete_}});
    v->addWidget(custos);

    auto* fim = new QWidget(this);
    auto* gf = new QGridLayout(fim);
    atual_ = caixa(fim, u"PRECOCUSTO"_s, casas, true);
    novoCusto_ = caixa(fim, u"vl_novo_custo"_s, casas, true);
    linha(gf, 0, {{u"Preço Atual de Custo:"_s, atual_}, {u"Novo Preço de Custo:"_s, novoCusto_}});
    v->addWidget(fim);

    auto* atualizar = ui::botao(this, u"bt_atualizar_custo"_s, u"Atualizar Custo Atual"_s);
    auto* fechar = ui::botao(this, u"bt_fechar"_s, u"Fechar"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(atualizar);
    botoes->addWidget(fechar);
    v->addLayout(botoes);

    ipi_->setValue(produto_.value(u"CUSTO_IPI"_s));
    st_->setValue(produto_.value(u"CUSTO_ST"_s));
    frete_->setValue(produto_.value(u"CUSTO_FRETE"_s));
    atual_->setValue(produto_.value(u"PRECOCUSTO"_s));
    // calcula() reads the row and not the boxes, so the costs already stored give a new cost
    // before anything is typed.
    calcula();

    // the entry costs live in the product row; each one typed refreshes the new cost
    const auto liga = [this](ui::MoneyEdit* e, const QString& coluna) {
        // The handler copies e and coluna because the parameters of liga are gone by the time the
        // user types.
        connect(e, &QLineEdit::textEdited, this, [this, e, coluna] {
            if (!e->valida())
                return; // a text the box refuses leaves the new cost as it was
            produto_.setValue(coluna, e->value());
            calcula();
        });
    };
    liga(ipi_, u"CUSTO_IPI"_s);
    liga(st_, u"CUSTO_ST"_s);
    liga(frete_, u"CUSTO_FRETE"_s);
    connect(atualizar, &QPushButton::clicked, this, [this] { atualiza(); });
    // Closing undoes nothing, whether it accepts or rejects: the typed costs are already in the
    // row.
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    new ui::Teclado(this, [this] { atualiza(); }, [this] { reject(); });
}

void TSugestaoPrecoForm::calcula()
{
    novo_ = novo_custo(produto_);
    novoCusto_->setValue(novo_);
}

void TSugestaoPrecoForm::atualiza()
{
    // A refused text leaves novo_ at its last figure, so the boxes must pass here first; otherwise
    // the cost written could differ from what they show.
    if (!ui::figuras({ipi_, st_, frete_}, ui::Vazio::Zero))
        return;
    const QString pergunta = u"Deseja atualizar o preço de custo atual e o preço de venda baseado na margem de lucro?\r\rCusto Anterior: "_s +
                             atual_->text() + u"\r"_s + u"Novo Custo: "_s + novoCusto_->text();
    if (ui::show({pergunta, u"Atenção"_s, ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    atualiza_custo(produto_, novo_);
    // Read back from the row, so that a second update asks with the cost just stored as the
    // previous one.
    atual_->setValue(produto_.value(u"PRECOCUSTO"_s));
}
