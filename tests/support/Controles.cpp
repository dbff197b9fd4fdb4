/*
 * Drives widgets in a test through Qt's own click and key paths. Each helper looks its control up
 * by objectName through achar, raises the tab pages around it, then acts; when the lookup fails,
 * the test is already marked as failed and the helper returns without acting.
 */
#include "tests/support/Controles.h"
#include "tests/support/Pastas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

void frente(const QObject& f, QWidget* x)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by a stack
    // as parent and a tab widget as grandparent. Nested tabs are raised from the innermost
    // outwards.
    for (QWidget* w = x; w && w != &f; w = w->parentWidget()) {
        auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr)
            abas->setCurrentWidget(w);
    }
}

void clica(const QObject& f, const QString& nome)
{
    if (auto* b = achar<QAbstractButton>(f, nome)) {
        frente(f, b);
        b->click();
    }
}

void clica(const QObject& f, const char* nome)
{
    clica(f, QString::fromUtf8(nome));
}

void digita(const QObject& f, const QString& nome, const QString& texto)
{
    auto* e = achar<QLineEdit>(f, nome);
    if (!e)
        return;
    frente(f, e);
    e->setFocus();
    e->selectAll();
    // Erasing by key rather than clear() emits textEdited, as a user's own editing does.
    QTest::keyClick(e, Qt::Key_Backspace);
    bool ascii = true;
    for (QChar c : texto)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(e, texto);
    else
        e->insert(texto);
}

void digita(const QObject& f, const char* nome, const QString& texto)
{
    digita(f, QString::fromUtf8(nome), texto);
}

bool abre(QWidget& f)
{
    f.show();
    QApplication::setActiveWindow(&f);
    return QTest::qWaitForWindowActive(&f);
}

void tela(QWidget& f, const QString& nome, bool tamanhoAtual)
{
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    if (!tamanhoAtual)
        f.resize(1366, 768);
    EXPECT_TRUE(f.grab().save((pasta_build() + QStringLiteral("/screenshots/%1.png")).arg(nome)));
}

void assenta()
{
    // a layout that changed asks its parent's through a posted request of its own, one level of
    // widgets at a time
    QApplication::processEvents();
    // One pass per level: 24 passes carry a request up through about 24 nested widgets.
    for (int nivel = 0; nivel < 24; ++nivel)
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
}
