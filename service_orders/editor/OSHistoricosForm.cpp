/*
 * Builds a window that shows an order's status history in a grid, with its registration and web
 * stamps in boxes below. Everything happens in the constructor: the rows and the order's columns
 * are turned into text once, and nothing is written back.
 */
#include "service_orders/editor/OSHistoricosForm.h"

#include "platform/db/Record.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

// The texts are copied into the widgets, so neither `historicos` nor `o` is needed once the
// constructor returns. An empty history leaves a grid with headings and no rows.
TOSHistoricosForm::TOSHistoricosForm(const std::vector<QVariantMap>& historicos, const db::Record& o, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OSHistoricosForm"));
    setWindowTitle(QStringLiteral("Históricos da OS"));
    auto* grade = new QTableWidget(int(historicos.size()), 4, this);
    grade->setObjectName(QStringLiteral("grid_historicos"));
    grade->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Usuário"), QStringLiteral("Situação")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(historicos.size()); ++i) {
        const QVariantMap& h = historicos[size_t(i)];
        // The four texts follow the order of the headings. A missing or null DATA formats to an
        // empty text and so gives a blank cell.
        const QStringList t = {h.value("DATA").toDate().toString(QStringLiteral("dd/MM/yyyy")), h.value("HORA").toString(),
                               h.value("USUARIO").toString(), h.value("SITUACAO").toString()};
        for (int c = 0; c < 4; ++c)
            grade->setItem(i, c, new QTableWidgetItem(t[c]));
    }
    grade->horizontalHeader()->setStretchLastSection(true);
    auto ro = [](const QString& t) {
        auto* e = new QLineEdit(t);
        e->setReadOnly(true);
        return e;
    };
    // Same day format as the grid; a column without a date leaves its box blank.
    auto data = [&](const char* c) { return o.value(QString::fromLatin1(c)).toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    auto* cad = new QGroupBox(QStringLiteral("Informações de Cadastro"), this);
    auto* fc = new QFormLayout(cad);
    fc->addRow(QStringLiteral("Data de Cadastro:"), ro(data("DATACAD")));
    fc->addRow(QStringLiteral("Usuário:"), ro(o.value("USUARIOCAD").toString()));
    fc->addRow(QStringLiteral("Última Alteração:"), ro(data("DATAALT")));
    fc->addRow(QStringLiteral("Usuário:"), ro(o.value("USUARIOALT").toString()));
    auto* web = new QGroupBox(QStringLiteral("OS Web (Data Postagem / Data Última Atualização)"), this);
    auto* fw = new QHBoxLayout(web);
    // The web stamps are shown as their columns' own text, without the day format used above.
    fw->addWidget(ro(o.value("WEBDATAPOST").toString()));
    fw->addWidget(ro(o.value("WEBDATAATUALIZA").toString()));
    auto* v = new QVBoxLayout(this);
    v->addWidget(grade, 1);
    v->addWidget(cad);
    v->addWidget(web);
    resize(560, 480);
}
