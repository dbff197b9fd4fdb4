#include "sales/pdv/PDVForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString SP(const char* s) { return QString::fromUtf8(s); }
} // namespace

TPDVForm::TPDVForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(SP("PDVForm"));
    setWindowTitle(SP("PDV - Venda Rápida"));
    auto* raiz = new QVBoxLayout(this);
    auto* aviso = new QLabel(SP(":: EM DESENVOLVIMENTO ::"), this);
    QFont f = aviso->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    aviso->setFont(f);
    aviso->setAlignment(Qt::AlignCenter);
    raiz->addWidget(aviso);
    auto* botoes = new QHBoxLayout;
    for (const char* t : {"Iniciar Venda [F2]", "Formas de Pagto [F3]", "Gravar [F5]", "Novo Cliente", "Localizar Produto", "Outros"}) {
        auto* b = new QPushButton(SP(t), this);
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    auto* caixas = new QGridLayout;
    int c = 0;
    for (const char* t : {"CÓDIGO DE BARRAS", "DESCRIÇÃO DO PRODUTO", "QTDE", "PREÇO UNITÁRIO"}) {
        caixas->addWidget(new QLabel(SP(t), this), 0, c);
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        caixas->addWidget(e, 1, c++);
    }
    caixas->setColumnStretch(1, 1);
    raiz->addLayout(caixas);
    raiz->addStretch(1);
    auto* fechar = new QPushButton(SP("Fechar"), this);
    fechar->setObjectName(SP("bt_fechar"));
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(fechar);
    raiz->addLayout(fim);
    resize(900, 500);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}
