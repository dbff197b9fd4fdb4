#include "platform/ui/Formulario.h"

#include "platform/ui/Janela.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QTabBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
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

struct Posicao
{
    int linha, coluna, i;
};

// Where each item of a layout is read: a grid by row then column, a form by row then role. A
// grid item spanning rows beside others on its left (a side column) is read after them.
std::vector<Posicao> posicoes(QLayout* l)
{
    struct Area
    {
        int linha, coluna, linhas, colunas;
    };
    std::vector<Area> areas;
    for (int i = 0; i < l->count(); ++i) {
        Area a{i, 0, 1, 1};
        if (auto* g = qobject_cast<QGridLayout*>(l)) {
            g->getItemPosition(i, &a.linha, &a.coluna, &a.linhas, &a.colunas);
        } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
            QFormLayout::ItemRole papel;
            f->getItemPosition(i, &a.linha, &papel);
            a.coluna = int(papel);
        }
        areas.push_back(a);
    }
    std::vector<Posicao> r;
    for (int i = 0; i < int(areas.size()); ++i) {
        const Area& a = areas[size_t(i)];
        int linha = a.linha;
        for (const Area& b : areas)
            if (a.linhas > 1 && b.linha > a.linha && b.linha < a.linha + a.linhas && b.coluna + b.colunas <= a.coluna)
                linha = std::max(linha, b.linha);
        r.push_back({linha, a.coluna, i});
    }
    return r;
}

struct Ordem
{
    bool controles; // buttons, grids and tab bars take their places as well
    std::vector<QWidget*> r;

    bool campo(const QWidget* w) const
    {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
               || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w)
               || (controles && (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w)));
    }

    void de(QLayout* l)
    {
        std::vector<std::tuple<int, int, int>> itens; // row, column, index
        for (const Posicao& p : posicoes(l))
            itens.emplace_back(p.linha, p.coluna, p.i);
        std::stable_sort(itens.begin(), itens.end());
        for (const auto& [linha, coluna, i] : itens) {
            QLayoutItem* it = l->itemAt(i);
            if (it->widget())
                de(it->widget());
            else if (it->layout())
                de(it->layout());
        }
    }

    void de(QWidget* w)
    {
        if (!w)
            return;
        if (campo(w)) {
            r.push_back(w);
            return;
        }
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            // the bar takes the tab widget's place: the widget itself, left a stop of the chain, would
            // send Tab to its bar from wherever the chain left it
            if (controles) {
                // the widget hands its policy on to the bar, its focus proxy: the bar keeps its own
                const Qt::FocusPolicy barra = t->tabBar()->focusPolicy();
                t->setFocusPolicy(Qt::NoFocus);
                t->tabBar()->setFocusPolicy(barra);
                r.push_back(t->tabBar());
            }
            for (int i = 0; i < t->count(); ++i)
                de(t->widget(i));
            return;
        }
        if (auto* s = qobject_cast<QStackedWidget*>(w)) {
            for (int i = 0; i < s->count(); ++i)
                de(s->widget(i));
            return;
        }
        if (auto* a = qobject_cast<QScrollArea*>(w))
            return de(a->widget());
        if (w->layout())
            de(w->layout());
    }
};

// Whether another option of the button's exclusive group is chosen.
bool escolhaNoGrupo(const QAbstractButton* b)
{
    if (!b->isCheckable())
        return false;
    QList<QAbstractButton*> grupo;
    if (b->group()) {
        if (!b->group()->exclusive())
            return false;
        grupo = b->group()->buttons();
    } else if (b->autoExclusive() && b->parentWidget()) {
        for (QAbstractButton* o : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (o->autoExclusive() && !o->group())
                grupo << o;
    }
    return std::any_of(grupo.begin(), grupo.end(), [b](const QAbstractButton* o) { return o != b && o->isChecked(); });
}

const char* const kOrdem = "ordemTab"; // unset: none asked; false: at the first show; true: set

} // namespace

void ordena_tab(QWidget* janela, bool controles)
{
    janela->setProperty(kOrdem, true);
    Ordem o{controles, {}};
    o.de(janela);
    // the chain refuses a control that never takes the focus (a box that only shows)
    std::erase_if(o.r, [](const QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
    // Tab reaches the option chosen of a group, the arrows the others (as Qt leaves a group once
    // one of its options had the focus)
    for (QWidget* w : o.r)
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->isChecked() && escolhaNoGrupo(b))
            b->setFocusPolicy(Qt::FocusPolicy(b->focusPolicy() & ~Qt::TabFocus));
    for (size_t i = 1; i < o.r.size(); ++i)
        QWidget::setTabOrder(o.r[i - 1], o.r[i]);
}

void ordena_tab_ao_mostrar(QWidget* tela)
{
    if (!tela->property(kOrdem).isValid())
        tela->setProperty(kOrdem, false);
}

void mostrada(QWidget* w)
{
    if (w->isWindow())
        cabe_na_tela(w);
    const QVariant ordem = w->property(kOrdem);
    if (ordem.isValid()) {
        if (!ordem.toBool())
            ordena_tab(w, true);
        return;
    }
    // Qt's own dialogs (boxes, file choosers) keep the order Qt gives them
    const QMetaObject* m = w->metaObject();
    const bool doQt = m != &QDialog::staticMetaObject && m->className()[0] == 'Q';
    if (w->isWindow() && qobject_cast<QDialog*>(w) && !doQt)
        ordena_tab(w, true);
}

} // namespace ui
