/*
 * Lays out the units in a grid where row i is unit i of the list received, and gives derived
 * dialogs access to code and serial by that row number. Derived classes connect "Gravar" to their
 * own save and call termina() once it is complete; until then the window refuses to close.
 */
#include "stock/seriais/SerieForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSerieForm::TSerieForm(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), db_(db), mov_(mov)
{
    setWindowTitle(QStringLiteral("Movimentação de Estoque - Número de Serie"));
    grade_ = new QTableWidget(int(unidades.size()), 4, this);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setHorizontalHeaderLabels({QString(), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Nº de Serie")});
    grade_->verticalHeader()->hide();
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const int larguras[] = {20, 90, 234, 118};
    for (int c = 0; c < 4; ++c)
        grade_->setColumnWidth(c, larguras[c]);
    for (int i = 0; i < int(unidades.size()); ++i) {
        const QString textos[] = {QString::number(i + 1), unidades[size_t(i)].codigo, unidades[size_t(i)].descricao, unidades[size_t(i)].serial};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Only the serial column can be edited, so codigo() returns the product code that was
            // loaded, never typed text.
            if (c < 3)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Every cell gets an item, which is why codigo(), serial() and defineSerial() use
            // item() without a null check. They still need a row from 0 to unidades() - 1.
            grade_->setItem(i, c, item);
        }
    }
    gravar_ = new QPushButton(QStringLiteral("Gravar"), this);
    gravar_->setObjectName(QStringLiteral("bt_gravar"));
    gravar_->setAutoDefault(false);
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(grade_, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar_);
    layout_->addLayout(botoes);
    resize(500, 420);
}

int TSerieForm::unidades() const
{
    return grade_->rowCount();
}

QString TSerieForm::codigo(int unidade) const
{
    return grade_->item(unidade, 1)->text();
}

QString TSerieForm::serial(int unidade) const
{
    return grade_->item(unidade, 3)->text();
}

void TSerieForm::defineSerial(int unidade, const QString& serial)
{
    grade_->item(unidade, 3)->setText(serial);
}

void TSerieForm::closeEvent(QCloseEvent* e)
{
    if (terminado_)
        e->accept();
    else
        e->ignore();
}

void TSerieForm::termina()
{
    // Set before accept(), so that a close event arriving as the dialog closes is accepted, not
    // ignored.
    terminado_ = true;
    accept();
}
