#include "platform/ui/Formulario.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

} // namespace ui
