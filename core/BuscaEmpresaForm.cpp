/*
 * Shows the companies in a grid and switches the signed-in user to the one picked. The constructor
 * fills the grid and stores each id in its row; ok reads that id back and asks troca_empresa for
 * the switch. Only a successful switch records the id and closes the dialog as accepted. DM must
 * already exist, because the constructor asks it for the current company.
 */
#include "core/BuscaEmpresaForm.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TBuscaEmpresaForm::TBuscaEmpresaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuscaEmpresaForm"));
    setWindowTitle(QStringLiteral("Selecionar Empresa"));
    resize(620, 360);

    grade_ = new QTableWidget(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setColumnCount(3);
    grade_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ")});
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grade_->setAlternatingRowColors(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setDefault(true);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grade_);
    lay->addLayout(botoes);

    std::vector<EmpresaLista> empresas;
    try {
        empresas = lista_empresas();
    } catch (const db::Error& e) {
        // After a failed read the vector is still empty, so the dialog opens with no rows and ok
        // does nothing.
        ui::erro(e.message());
    }
    grade_->setRowCount(int(empresas.size()));
    for (int i = 0; i < int(empresas.size()); ++i) {
        const EmpresaLista& e = empresas[size_t(i)];
        grade_->setItem(i, 0, new QTableWidgetItem(QString::number(e.id)));
        grade_->setItem(i, 1, new QTableWidgetItem(e.razao));
        grade_->setItem(i, 2, new QTableWidgetItem(e.cnpj));
        // The id travels as data in column 0, so ok does not have to parse the text shown.
        grade_->item(i, 0)->setData(Qt::UserRole, e.id);
        if (e.id == DM->empresa())
            grade_->selectRow(i);
    }
    // When the current company is not in the list, the first row is selected instead, so OK has
    // something to act on.
    if (grade_->rowCount() && grade_->currentRow() < 0)
        grade_->selectRow(0);
    grade_->resizeColumnToContents(0);
    grade_->setColumnWidth(2, 150);

    connect(ok, &QPushButton::clicked, this, &TBuscaEmpresaForm::ok);
    connect(grade_, &QTableWidget::cellDoubleClicked, this, &TBuscaEmpresaForm::ok);
}

void TBuscaEmpresaForm::ok()
{
    const int linha = grade_->currentRow();
    if (linha < 0)
        return;
    const int id = grade_->item(linha, 0)->data(Qt::UserRole).toInt();
    // 0 is what escolhida() returns for no choice, so it cannot be accepted as a company.
    if (id == 0)
        return;
    try {
        if (!troca_empresa(id)) {
            ui::mensagem(QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada."), QStringLiteral("ATENÇÃO"),
                         ui::Icon::Error);
            // Returning without accept keeps the dialog open for another pick.
            return;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    escolhida_ = id;
    accept();
}
