#include "platform/ui/Formulario.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <tuple>
#include <vector>

namespace ui {

void linha(QGridLayout* g, int r, std::initializer_list<Par> pares)
{
    int c = 0;
    for (const Par& p : pares) {
        if (!p.rotulo.isNull()) {
            auto* lb = new QLabel(p.rotulo, g->parentWidget());
            lb->setObjectName(QStringLiteral("lb_") + p.w->objectName());
            g->addWidget(lb, r, c++, Qt::AlignRight | Qt::AlignVCenter);
        }
        g->addWidget(p.w, r, c, 1, p.colunas);
        c += p.colunas;
    }
}

QGroupBox* grupo(QWidget* pai, const QString& titulo, QGridLayout*& g)
{
    auto* gb = new QGroupBox(titulo, pai);
    g = new QGridLayout(gb);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    return gb;
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, bool ativo)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setEnabled(ativo);
    if (!ativo)
        b->setToolTip(QStringLiteral("Disponível em breve"));
    return b;
}

void maiusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

void minusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toLower());
        e->setCursorPosition(pos);
    });
}

namespace {

bool campo(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w);
}

void campos_do(QWidget* w, std::vector<QWidget*>& r);

void campos_do(QLayout* l, std::vector<QWidget*>& r)
{
    std::vector<std::tuple<int, int, int>> itens; // row, column, index
    for (int i = 0; i < l->count(); ++i) {
        int linha = i, coluna = 0, a = 0, b = 0;
        if (auto* g = qobject_cast<QGridLayout*>(l)) {
            g->getItemPosition(i, &linha, &coluna, &a, &b);
        } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
            QFormLayout::ItemRole papel;
            f->getItemPosition(i, &linha, &papel);
            coluna = int(papel);
        }
        itens.emplace_back(linha, coluna, i);
    }
    std::stable_sort(itens.begin(), itens.end());
    for (const auto& [linha, coluna, i] : itens) {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget())
            campos_do(it->widget(), r);
        else if (it->layout())
            campos_do(it->layout(), r);
    }
}

void campos_do(QWidget* w, std::vector<QWidget*>& r)
{
    if (!w)
        return;
    if (campo(w)) {
        r.push_back(w);
        return;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < t->count(); ++i)
            campos_do(t->widget(i), r);
        return;
    }
    if (auto* s = qobject_cast<QStackedWidget*>(w)) {
        for (int i = 0; i < s->count(); ++i)
            campos_do(s->widget(i), r);
        return;
    }
    if (auto* a = qobject_cast<QScrollArea*>(w))
        return campos_do(a->widget(), r);
    if (w->layout())
        campos_do(w->layout(), r);
}

} // namespace

void ordena_tab(QWidget* janela)
{
    std::vector<QWidget*> campos;
    campos_do(janela, campos);
    for (size_t i = 1; i < campos.size(); ++i)
        QWidget::setTabOrder(campos[i - 1], campos[i]);
}

} // namespace ui
