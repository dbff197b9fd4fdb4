/*
 * Builds the log window and passes the table chosen in the combo to the auditoria functions. A
 * search puts the columns and rows it gets back into the model behind the grid. A purge only
 * deletes in the database, so the grid goes on listing the old rows until the next search. Both
 * show a db::Error in a message box, and a failed search leaves the earlier rows in place.
 */
#include "core/ferramentas/AuditoriaForm.h"

#include "core/ferramentas/ModeloResultado.h"
#include "core/ferramentas/auditoria.h"
#include "platform/db/Mensagem.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The connection is kept by reference, so it must outlive the window. The controls and the model
// are children of the window and are deleted with it.
TAuditoriaForm::TAuditoriaForm(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("AuditoriaForm"));
    setWindowTitle(QStringLiteral("Auditoria"));

    tabela_ = new QComboBox(this);
    tabela_->setObjectName(QStringLiteral("cb_tabela"));
    tabela_->addItems({QStringLiteral("Todos"), QStringLiteral("Clientes")});
    // shown, but neither the search nor the purge reads the period
    de_ = new ui::DateEdit(this);
    de_->setObjectName(QStringLiteral("ed_data1"));
    ate_ = new ui::DateEdit(this);
    ate_->setObjectName(QStringLiteral("ed_data2"));
    for (ui::DateEdit* d : {de_, ate_})
        d->setMaximumWidth(100);

    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));
    auto* excluir = new QPushButton(QStringLiteral("Excluir"), this);
    excluir->setObjectName(QStringLiteral("bt_excluir"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    fechar->setObjectName(QStringLiteral("bt_fechar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
    // field could then click one of them. Here a search or a purge takes a deliberate click.
    for (QPushButton* b : {pesquisar, excluir, fechar})
        b->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela:"), this));
    topo->addWidget(tabela_);
    topo->addSpacing(16);
    topo->addWidget(new QLabel(QStringLiteral("Período:"), this));
    topo->addWidget(de_);
    topo->addWidget(new QLabel(QStringLiteral("a"), this));
    topo->addWidget(ate_);
    topo->addSpacing(16);
    topo->addWidget(pesquisar);
    topo->addWidget(excluir);
    topo->addStretch();
    topo->addWidget(fechar);

    modelo_ = new ModeloResultado(this);
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->setDefaultSectionSize(22);

    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grade_);
    resize(960, 560);

    connect(pesquisar, &QPushButton::clicked, this, &TAuditoriaForm::pesquisar);
    connect(excluir, &QPushButton::clicked, this, &TAuditoriaForm::excluir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
}

namespace {
auditoria::Tabela escolhida(const QComboBox* c)
{
    // Index 1 is the second entry the constructor adds, "Clientes"; any other index, also the -1
    // of an empty choice, means the whole log. Since the purge uses this too, a change in the
    // order of the entries changes what gets deleted.
    return c->currentIndex() == 1 ? auditoria::Tabela::Clientes : auditoria::Tabela::Todos;
}
} // namespace

void TAuditoriaForm::pesquisar()
{
    try {
        auditoria::Resultado r = auditoria::pesquisa(db_, escolhida(tabela_));
        modelo_->setResultado(std::move(r.colunas), std::move(r.linhas));
        grade_->resizeColumnsToContents();
    } catch (const db::Error& e) {
        ui::mensagem(db::mensagem_tecnica(e), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}

void TAuditoriaForm::excluir()
{
    try {
        auditoria::exclui(db_, escolhida(tabela_));
    } catch (const db::Error& e) {
        ui::mensagem(db::mensagem_tecnica(e), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}
