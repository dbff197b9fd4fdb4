/*
 * Answers real message boxes by watching the application's events, and uses that to check how a
 * grid cell refuses a bad date. Showing a box records its text and queues an Enter for it; hiding
 * one queues the return of the activation to its window. Both steps are queued because they must
 * run after the current event is finished. The date check types into a cell, leaves it while such
 * a watcher is alive, and then looks at the texts, focus and cell.
 */
#include "tests/support/CaixasReais.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeEditavel.h"
#include "tests/support/Controles.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

CaixasReais::CaixasReais()
{
    // With an empty handler the real boxes open, and the filter on qApp sees the events of each of
    // them.
    anterior_ = ui::setMessageHandler({});
    qApp->installEventFilter(this);
}

CaixasReais::~CaixasReais()
{
    qApp->removeEventFilter(this);
    ui::setMessageHandler(anterior_);
}

void CaixasReais::limpa()
{
    textos_.clear();
    // The peak restarts from the boxes still open, not from zero, so it can never be below the
    // present count.
    maisAbertas_ = abertas_;
}

bool CaixasReais::eventFilter(QObject* o, QEvent* e)
{
    auto* caixa = qobject_cast<QMessageBox*>(o);
    if (!caixa || (e->type() != QEvent::Show && e->type() != QEvent::Hide))
        return false;
    if (e->type() == QEvent::Hide) {
        --abertas_;
        // the window manager gives the activation back to the window under the box (offscreen
        // leaves none active)
        QPointer<QWidget> dono = caixa->parentWidget() ? caixa->parentWidget()->window() : nullptr;
        QMetaObject::invokeMethod(
            qApp,
            [dono] {
                // Skipped when the window has gone, is hidden, or another modal window is up,
                // which must keep the activation.
                if (dono && dono->isVisible() && !QApplication::activeModalWidget())
                    QApplication::setActiveWindow(dono);
            },
            Qt::QueuedConnection);
        return false;
    }
    textos_ << caixa->text();
    maisAbertas_ = std::max(maisAbertas_, ++abertas_);
    // once the box's own loop runs: Enter where its focus is, as a clerk answers it
    QMetaObject::invokeMethod(
        caixa,
        [caixa] {
            QWidget* alvo = QApplication::focusWidget();
            // Enter goes to the box's focused button, or to the box itself when the focus is
            // elsewhere.
            QTest::keyClick(alvo && caixa->isAncestorOf(alvo) ? alvo : caixa, Qt::Key_Return);
            if (caixa->isVisible()) {
                ADD_FAILURE() << "Enter did not close the box \"" << caixa->text().toStdString() << '"';
                // Forces the box shut after the failure, or its loop would hang the test.
                caixa->done(0);
            }
        },
        Qt::QueuedConnection);
    return false;
}

void confere_data_recusada(ui::GradeEditavel* g, int linha, int coluna, const QString& texto, SaidaCelula saida)
{
    const QModelIndex celula = g->model()->index(linha, coluna);
    const QString antes = celula.data().toString();
    QApplication::setActiveWindow(g->window());
    frente(*g->window(), g);
    g->setFocus();
    g->setCurrentIndex(celula);
    QTest::keyClick(g, Qt::Key_F2);
    // The QPointer turns null if the grid deletes the editor, so the checks below can report that
    // instead of using a dead object.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && editor->parentWidget() == g->viewport()) << "F2 opens the cell's editor";
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, texto);

    CaixasReais caixas;
    switch (saida) {
    case SaidaCelula::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case SaidaCelula::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
    case SaidaCelula::Seta: QTest::keyClick(editor, Qt::Key_Down); break; // the grid's, past the line box
    case SaidaCelula::Clique: {
        // Picks a column other than the one tested, in the same row.
        const QModelIndex outra = g->model()->index(linha, coluna == 1 ? 2 : 1);
        g->scrollTo(outra);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(outra).center());
        break;
    }
    }
    ASSERT_TRUE(editor) << "the cell's editor was deleted";
    // The focus returns only through queued events, so the wait has to let them run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor && QApplication::focusWidget() == editor; }))
        << "the focus back in the cell's editor; it is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    ASSERT_TRUE(editor) << "the cell's editor was deleted";
    EXPECT_EQ(caixas.textos(), QStringList{ui::texto_data_invalida()});
    EXPECT_EQ(caixas.maisAbertas(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), texto) << "what was typed stays, to be mended";
    EXPECT_EQ(g->currentIndex(), celula) << "the grid stays on the refused cell";
    EXPECT_EQ(celula.data().toString(), antes) << "nothing taken into the line";

    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor || !editor->isVisible(); })) << "Esc closes the cell's editor";
    EXPECT_EQ(celula.data().toString(), antes) << "Esc gives the stored value back";
    // Still one text: leaving by Esc must not bring up the box again.
    EXPECT_EQ(caixas.textos().size(), 1) << caixas.textos().join(u'|').toStdString();
}
