#include "stock/lotes/ProdLoteHistForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/lotes.h"

#include <QPushButton>
#include <QVBoxLayout>

TProdLoteHistForm::TProdLoteHistForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProdLoteHistForm"));
    setWindowTitle(QStringLiteral("Lote da Movimentação do Estoque"));
    grade_ = new ui::Grade({{QStringLiteral("NUMEROLOTE"), QStringLiteral("Número"), 120},
                            {QStringLiteral("NOMELOTE"), QStringLiteral("Descrição"), 260},
                            {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 80, Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    grade_->setOrdenavel(false);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(grade_);
    resize(500, 300);
}

void TProdLoteHistForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    db::Consulta c;
    c.sql = lotes_da_linha(nprod, idiprodmov, c.parametros);
    c.ordenada = true;
    try {
        grade_->pesquisa(DM->Database, c, {});
    } catch (const db::Error& ex) {
        ui::erro(ex.message());
    }
}
