/*
 * Shows the rows it is given in a grid with a close button; it does no database work of its own,
 * so the caller reads the rows and handles any error first.
 */
#include "service_orders/recargas/HistRecargaForm.h"

#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The grid columns are matched by name to what recargas::historico selects, so a column renamed or
// dropped there would no longer find its values here. The widgets belong to the dialog through
// Qt's parent chain.
THistRecargaForm::THistRecargaForm(const std::vector<QVariantMap>& linhas, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"HistRecargaForm"_s);
    setWindowTitle(u"Histórico do Cartucho"_s);
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    auto* grade = new ui::Grade({{u"NRECARGA"_s, u"Nº da Recarga"_s, 110},
                                 {u"DATACAD"_s, u"Cadastro"_s, 90},
                                 {u"DATAENTREGA"_s, u"Data Entrega"_s, 95},
                                 {u"SITUACAO"_s, u"Situação"_s, 160},
                                 {u"VALOR"_s, u"Valor Total"_s, 100, dir, QString(), true}},
                                this);
    grade->setObjectName(u"grade_historico"_s);
    grade->setLinhas(linhas);
    auto* fechar = ui::botao(this, u"bt_fechar"_s, u"Fechar"_s);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* v = new QVBoxLayout(this);
    v->addWidget(grade, 1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(fechar);
    v->addLayout(h);
    resize(620, 360);
}
