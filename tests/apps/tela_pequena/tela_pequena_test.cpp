// A 1024 x 768 screen (this folder's tests run on one): every window the program opens fits it with
// each of its buttons and figures in reach, and the main window, maximised, keeps a minimum within it
// whatever list tab it shows.

#include "core/DM.h"
#include "core/PrincipalForm.h"
#include "core/Telas.h"
#include "core/sessao.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/CadProdVeicForm.h"
#include "sales/trocas/TrocaForm.h"
#include "tests/apps/TelaFixture.h"
#include "tests/apps/editores.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

class TelaPequenaTest : public TelaTest
{
protected:
    QString outraTela() const override
    {
        return livre().size() != QSize(1024, 768)
                   ? QStringLiteral("runs on a 1024 x 768 screen: its CTest entry sets one (tests/support/tela-1024x768.json)")
                   : QString();
    }

    static QRect livre() { return QApplication::primaryScreen()->availableGeometry(); }
};

QString nome(const QWidget* w)
{
    QString t = w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        t += QStringLiteral(" \"%1\"").arg(b->text());
    return t.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : t;
}

// Whether the user can bring `w` into view: it lies inside each of its parents up to its window, or
// inside a scroll area that scrolls that way (then the area itself must be in reach).
bool emAlcance(const QWidget* w)
{
    const QWidget* janela = w->window();
    QRect r = w->rect();
    const QWidget* atual = w;
    while (atual != janela) {
        const QWidget* pai = atual->parentWidget();
        r.translate(atual->pos());
        auto* area = qobject_cast<const QAbstractScrollArea*>(pai->parentWidget());
        if (area && pai == area->viewport()) {
            const QRect vista = pai->rect();
            const bool foraLado = r.left() < vista.left() || r.right() > vista.right();
            const bool foraAltura = r.top() < vista.top() || r.bottom() > vista.bottom();
            if ((foraLado && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
                (foraAltura && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))
                return false;
            r = area->rect();
            atual = area;
            continue;
        }
        if (!pai->rect().contains(r))
            return false;
        atual = pai;
    }
    return true;
}

// The buttons and figures of the page shown now that the user cannot reach.
void foraDeAlcance(QWidget* janela, const QString& pagina, QStringList& fora)
{
    assenta();
    QList<QWidget*> controles;
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        controles << b;
    for (ui::MoneyEdit* m : janela->findChildren<ui::MoneyEdit*>())
        controles << m;
    for (QWidget* c : controles) {
        // the bars' own arrows and the tab bars' scroll buttons are Qt's, not the window's
        if (!c->isVisibleTo(janela) || c->objectName().startsWith(QLatin1String("qt_")) ||
            !c->parentWidget()->isVisibleTo(janela))
            continue;
        if (qobject_cast<QScrollBar*>(c->parentWidget()) || qobject_cast<QAbstractItemView*>(c->parentWidget()))
            continue;
        if (!emAlcance(c))
            fora << QStringLiteral("%1%2: %3")
                        .arg(janela->windowTitle(), pagina.isEmpty() ? QString() : QStringLiteral(" / ") + pagina, nome(c));
    }
}

// The window shown as the program shows it, then what does not fit the screen or cannot be reached,
// on every page of its tab widgets.
QStringList confere(QWidget* janela, const QString& tela)
{
    QStringList r;
    janela->show();
    assenta();
    const QRect quadro = janela->frameGeometry();
    if (!QApplication::primaryScreen()->availableGeometry().contains(quadro))
        r << QStringLiteral("%1: aberta em %2,%3 %4 x %5, fora da tela")
                 .arg(tela)
                 .arg(quadro.x())
                 .arg(quadro.y())
                 .arg(quadro.width())
                 .arg(quadro.height());
    foraDeAlcance(janela, QString(), r);
    for (QTabWidget* t : janela->findChildren<QTabWidget*>()) {
        if (!t->isVisibleTo(janela))
            continue;
        const int atual = t->currentIndex();
        for (int i = 0; i < t->count(); ++i)
            if (i != atual && t->isTabVisible(i) && t->isTabEnabled(i)) {
                t->setCurrentIndex(i);
                foraDeAlcance(janela, t->tabText(i), r);
            }
        t->setCurrentIndex(atual);
    }
    janela->hide();
    return r;
}

} // namespace

// A window opens at its own size where the screen holds it, else at the screen's, inside the screen,
// never below its own minimum.
TEST_F(TelaPequenaTest, AWindowOpensWithinTheScreen)
{
    const QRect tela = livre();
    const struct
    {
        QSize projeto;
        QPoint posicao; // (0, 0): never placed
        QSize minimo;
        QSize aberta;
    } casos[] = {
        {{800, 600}, {}, {}, {800, 600}},         {{1340, 740}, {}, {}, {1024, 740}},          {{1300, 900}, {}, {}, {1024, 768}},
        {{900, 500}, {600, 500}, {}, {900, 500}}, {{1100, 700}, {}, {1050, 300}, {1050, 700}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.projeto.width()).arg(c.projeto.height()).toStdString());
        QDialog d;
        if (!c.minimo.isEmpty())
            d.setMinimumSize(c.minimo);
        d.resize(c.projeto);
        if (!c.posicao.isNull())
            d.move(c.posicao);
        d.show();
        EXPECT_EQ(d.size(), c.aberta);
        if (c.minimo.isEmpty()) {
            EXPECT_TRUE(tela.contains(d.frameGeometry())) << d.frameGeometry().x() << "," << d.frameGeometry().y();
        }
        d.hide();
    }
}

// With any list tab open, the maximised main window asks no more than the screen; closed by Ctrl+W,
// the tab gives its minimum back.
TEST_F(TelaPequenaTest, TheMainWindowKeepsItsMinimumWithinTheScreenWhateverTabItShows)
{
    UiScript caixas;
    Dialogos dialogos;
    ASSERT_EQ(efetua_login(1, 1, QStringLiteral("0629")), ResultadoLogin::Ok);
    TPrincipalForm principal;
    principal.carrega_acesso();
    principal.montarmenu();
    principal.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    QApplication::setActiveWindow(&principal);
    assenta();
    const QSize antes = principal.minimumSize();
    EXPECT_LE(antes.width(), livre().width());
    EXPECT_LE(antes.height(), livre().height());
    auto* abas = achar<QTabWidget>(principal, "sPageControl1");
    ASSERT_TRUE(abas);
    const QStringList titulos = telas::abas();
    ASSERT_GE(titulos.size(), 20);
    QStringList largas;
    for (const QString& titulo : titulos) {
        SCOPED_TRACE(titulo.toStdString());
        QWidget* view = principal.abre_aba(titulo);
        ASSERT_TRUE(view);
        assenta();
        const QSize m = principal.minimumSize();
        if (m.width() > livre().width() || m.height() > livre().height())
            largas << QStringLiteral("%1: %2 x %3").arg(titulo).arg(m.width()).arg(m.height());
        EXPECT_TRUE(principal.isMaximized());
        // the list lays out in the room the tab gives it, nothing scrolled off but its filter rows
        EXPECT_LE(view->minimumSizeHint().width(), view->width());
        QStringList fora;
        foraDeAlcance(view, titulo, fora);
        EXPECT_TRUE(fora.isEmpty()) << fora.join(u'\n').toStdString();
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : &principal;
        QTest::keyClick(foco, Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(abas->count(), 1);
        assenta();
        EXPECT_EQ(principal.minimumSize(), antes);
    }
    EXPECT_TRUE(largas.isEmpty()) << largas.join(u'\n').toStdString();
}

// Every registered dialog and report, every record and document editor and the dialogs those open
// fit the screen with each button and figure in reach.
TEST_F(TelaPequenaTest, EveryWindowFitsWithItsButtonsInReach)
{
    UiScript caixas;
    Dialogos dialogos;
    QStringList falhas;
    int vistas = 0;
    for (const Tela& t : registradas()) {
        if (t.nome.startsWith(QLatin1String("aba ")))
            continue; // the tabs: the main window's test above
        SCOPED_TRACE(t.nome.toStdString());
        std::unique_ptr<QWidget> w(t.fabrica());
        if (!w)
            continue; // a factory may refuse when what it needs is missing, saying so
        falhas << confere(w.get(), t.nome);
        ++vistas;
    }
    EXPECT_GE(vistas, 60);
    auto editores = editores_registros();
    for (auto& e : editores_documentos())
        editores.push_back(e);
    editores.push_back({"troca / devolução", [] {
                            auto* f = new TTrocaForm;
                            if (auto* b = f->findChild<QPushButton*>(QStringLiteral("bt_novo")); b && b->isEnabled())
                                b->click();
                            return f;
                        }});
    editores.push_back({"informações de veículo", [] { return new TCadProdVeicForm(0, QStringLiteral("1"), 1); }});
    for (const auto& [titulo, fabrica] : editores) {
        SCOPED_TRACE(titulo);
        std::unique_ptr<QWidget> w(fabrica());
        ASSERT_TRUE(w);
        falhas << confere(w.get(), QString::fromUtf8(titulo));
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}
