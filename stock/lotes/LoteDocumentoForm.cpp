#include "stock/lotes/LoteDocumentoForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/BuscaLoteForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TLoteDocumentoForm::TLoteDocumentoForm(const QString& titulo, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(titulo);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("lb_produto"));
    QFont f = titulo_->font();
    f.setBold(true);
    titulo_->setFont(f);

    grade_ = new QTableWidget(0, 2, this);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Qtde")});
    grade_->verticalHeader()->hide();
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setColumnWidth(0, 200);
    grade_->horizontalHeader()->setStretchLastSection(true);

    entrada_ = new QWidget(this);
    lote_ = new QLineEdit(entrada_);
    lote_->setObjectName(QStringLiteral("ed_lote"));
    lote_->setReadOnly(true);
    auto* pesquisar = ui::botao(entrada_, QStringLiteral("bt_pesquisar"), QStringLiteral("Pesquisar"));
    qtde_ = new ui::MoneyEdit(entrada_, 3);
    qtde_->setObjectName(QStringLiteral("ed_qtde"));
    qtde_->setExato(1);
    auto* incluir = ui::botao(entrada_, QStringLiteral("bt_incluir"), QStringLiteral("Incluir"));
    auto* retirar = ui::botao(entrada_, QStringLiteral("bt_retirar"), QStringLiteral("Retirar"));
    auto* linha = new QHBoxLayout(entrada_);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel(QStringLiteral("Lote:"), entrada_));
    linha->addWidget(lote_, 1);
    linha->addWidget(pesquisar);
    linha->addWidget(new QLabel(QStringLiteral("Qtde:"), entrada_));
    linha->addWidget(qtde_);
    linha->addWidget(incluir);
    linha->addWidget(retirar);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(titulo_);
    todo->addWidget(entrada_);
    todo->addWidget(grade_, 1);
    connect(pesquisar, &QPushButton::clicked, this, &TLoteDocumentoForm::pesquisar);
    connect(incluir, &QPushButton::clicked, this, &TLoteDocumentoForm::incluir);
    connect(retirar, &QPushButton::clicked, this, &TLoteDocumentoForm::retirar);
    resize(560, 380);
}

void TLoteDocumentoForm::define(const QString& codigo, const QString& descricao, const money::Decimal& qtde)
{
    nprod = codigo;
    titulo_->setText(codigo + QStringLiteral(" - ") + descricao);
    qtde_->setExato(qtde);
    atualiza();
}

void TLoteDocumentoForm::ocultaEntrada()
{
    entrada_->hide();
}

void TLoteDocumentoForm::atualiza()
{
    try {
        linhas_ = atribuicoes(DM->Database, chave(), nprod);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        linhas_.clear();
    }
    grade_->setRowCount(int(linhas_.size()));
    for (int i = 0; i < int(linhas_.size()); ++i) {
        grade_->setItem(i, 0, new QTableWidgetItem(linhas_[size_t(i)].nlote));
        auto* q = new QTableWidgetItem(ui::MoneyEdit::formata(linhas_[size_t(i)].qtde, 3));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade_->setItem(i, 1, q);
    }
}

void TLoteDocumentoForm::pesquisar()
{
    TBuscaLoteForm p(nprod, origem(), [this](const QString& numero) { lote_->setText(numero); }, this);
    if (cadastraNoPicker()) {
        p.cadastrar()->show();
        p.ocultaQuantidade();
    }
    ui::execDialog(p);
}

void TLoteDocumentoForm::incluir()
{
    if (lote_->text().isEmpty())
        return;
    const std::optional<money::Decimal> q = qtde_->exato();
    if (!q || q->negativo()) {
        ui::erro(QStringLiteral("'%1' não é uma quantidade válida.").arg(qtde_->text()));
        qtde_->setFocus();
        return;
    }
    try {
        inclui_atribuicao(DM->Database, chave(), nprod, lote_->text(), *q);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    lote_->clear();
    atualiza();
}

void TLoteDocumentoForm::retirar()
{
    const int i = grade_->currentRow();
    if (i < 0 || i >= int(linhas_.size()))
        return;
    if (ui::show({QStringLiteral("Deseja retirada do lote selecionado?\r") + linhas_[size_t(i)].nlote, QStringLiteral("Excluir"),
                  ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        retira_atribuicao(DM->Database, chave().documento, linhas_[size_t(i)].id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    atualiza();
}
