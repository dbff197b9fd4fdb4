#include "stock/acerto/AcertoEstoqueForm.h"

#include "core/documentos/linhas.h"
#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/acerto/acerto.h"
#include "stock/movimentos/movimentos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TAcertoEstoqueForm::TAcertoEstoqueForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"AcertoEstoqueForm"_s);
    setWindowTitle(u"Acerto de Estoque"_s);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(u"ed_codigo"_s);
    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(u"ed_descricao"_s);
    disponivel_ = new ui::MoneyEdit(this, 3);
    disponivel_->setObjectName(u"ed_disponivel"_s);
    for (QLineEdit* e : {codigo_, descricao_, static_cast<QLineEdit*>(disponivel_)}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    correta_ = new ui::MoneyEdit(this, 3);
    correta_->setObjectName(u"ed_correta"_s);
    movimento_ = new QCheckBox(u"Gravar na movimentação de estoque."_s, this);
    movimento_->setObjectName(u"ck_movimento"_s);
    movimento_->setChecked(true);
    ui::linha(g, 0, {{u"Código"_s, codigo_}});
    ui::linha(g, 1, {{u"Descrição"_s, descricao_}});
    ui::linha(g, 2, {{u"Qtde. Disponível"_s, disponivel_}});
    ui::linha(g, 3, {{u"Qtde. Correta"_s, correta_}});
    raiz->addLayout(g);
    raiz->addWidget(movimento_);
    auto* b = new QHBoxLayout;
    auto* btGravar = ui::botao(this, u"bt_gravar"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(this, u"bt_cancelar"_s, u"Cancelar [ESC]"_s);
    b->addStretch();
    b->addWidget(btGravar);
    b->addWidget(cancelar);
    raiz->addLayout(b);
    connect(btGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 220);
}

bool TAcertoEstoqueForm::carrega()
{
    carregado_ = true;
    idproduto_ = property("idproduto").toInt();
    std::optional<acerto::Produto> p;
    try {
        p = acerto::le_produto(DM->Database, idproduto_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (!p) {
        ui::erro(u"Registro não localizado!"_s);
        return false;
    }
    codigo_->setText(p->nprod);
    descricao_->setText(p->descricao);
    disponivel_->setDecimal(p->qtdedisp);
    const QVariant lista = property("qtdedisp");
    correta_->setDecimal(lista.isValid() ? documentos::decimal(lista) : p->qtdedisp);
    return true;
}

void TAcertoEstoqueForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!carregado_)
        carrega();
    correta_->setFocus();
    correta_->selectAll();
}

bool TAcertoEstoqueForm::gravar()
{
    if (!carregado_ && !carrega())
        return false;
    const auto nova = correta_->decimal();
    if (!nova) {
        ui::aviso(u"'%1' não é uma quantidade válida."_s.arg(correta_->text()));
        correta_->setFocus();
        return false;
    }
    std::optional<acerto::Produto> p;
    try {
        p = acerto::le_produto(DM->Database, idproduto_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    if (!p) {
        ui::erro(u"Registro não localizado!"_s);
        return false;
    }
    if (*nova == p->qtdedisp)
        return false;
    if (ui::show({acerto::pergunta_acerto(p->qtdedisp, *nova), u"ATENÇÃO"_s, ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    const auto recusa = executa_movimentacao(DM->Database, [&] {
        acerto::grava_acerto(DM->Database, idproduto_, *nova, movimento_->isChecked(), QDate::currentDate());
    });
    if (recusa) {
        ui::erro(*recusa);
        return false;
    }
    accept();
    return true;
}
