// Under a real window manager (openbox on Xvfb, 1024 x 768: the CTest entry runs this folder through
// zeltra-xvfb): what the offscreen platform cannot show, read back from the X server as the manager
// left it — the main window stays maximised and on the screen whatever list tab it shows, and the
// editors open within the screen.

#include "core/DM.h"
#include "core/PrincipalForm.h"
#include "core/Telas.h"
#include "core/sessao.h"
#include "platform/ui/EditorDocumento.h"
#include "tests/apps/TelaFixture.h"
#include "tests/apps/editores.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kEspera = 60000; // ms the window manager has to answer (a loaded machine included)

// What the X server holds of a window, read on the program's own connection.
class X
{
public:
    X()
    {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            c_ = x11->connection();
    }

    xcb_atom_t atomo(const char* nome) const
    {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(nome)), nome), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    }

    // The 32-bit items of a property.
    std::vector<uint32_t> itens(QWidget* janela, const char* propriedade) const
    {
        auto* r = xcb_get_property_reply(c_,
                                         xcb_get_property(c_, 0, xcb_window_t(janela->winId()), atomo(propriedade), XCB_ATOM_ANY,
                                                          0, 64),
                                         nullptr);
        std::vector<uint32_t> v;
        if (r && r->format == 32) {
            auto* p = static_cast<uint32_t*>(xcb_get_property_value(r));
            v.assign(p, p + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return v;
    }

    QString texto(QWidget* janela, const char* propriedade) const
    {
        auto* r = xcb_get_property_reply(c_,
                                         xcb_get_property(c_, 0, xcb_window_t(janela->winId()), atomo(propriedade), XCB_ATOM_ANY,
                                                          0, 1024),
                                         nullptr);
        QString t;
        if (r && r->format == 8)
            t = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return t;
    }

    // Both maximised states set by the manager.
    bool maximizada(QWidget* janela) const
    {
        const std::vector<uint32_t> e = itens(janela, "_NET_WM_STATE");
        auto tem = [&](const char* n) { return std::find(e.begin(), e.end(), atomo(n)) != e.end(); };
        return tem("_NET_WM_STATE_MAXIMIZED_VERT") && tem("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // The minimum the window hands the manager (WM_NORMAL_HINTS), empty when it gives none.
    QSize minimo(QWidget* janela) const
    {
        const std::vector<uint32_t> h = itens(janela, "WM_NORMAL_HINTS");
        if (h.size() < 7 || !(h[0] & (1u << 4)))
            return {};
        return QSize(int(h[5]), int(h[6]));
    }

    // The window with the manager's frame, on the root window.
    QRect quadro(QWidget* janela) const
    {
        const auto w = xcb_window_t(janela->winId());
        const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, raiz, 0, 0), nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        std::free(g);
        std::free(t);
        const std::vector<uint32_t> m = itens(janela, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
        if (m.size() == 4)
            r.adjust(-int(m[0]), -int(m[2]), int(m[1]), int(m[3]));
        return r;
    }

private:
    xcb_connection_t* c_ = nullptr;
};

class GerenciadorTest : public TelaTest
{
protected:
    QString outraTela() const override
    {
        return QGuiApplication::platformName() != QLatin1String("xcb")
                   ? QStringLiteral("runs on an X server with a window manager: its CTest entry starts them (zeltra-xvfb)")
                   : QString();
    }

    // Waits until the manager has handled everything this program asked of it so far: it copies a
    // new title into _NET_WM_VISIBLE_NAME after handling every earlier request of the program (the
    // size hints of a new minimum among them).
    void sincroniza(QWidget* janela)
    {
        static int vez = 0;
        const QString titulo = janela->windowTitle();
        const QString marca = titulo + QStringLiteral(" #%1").arg(++vez);
        janela->setWindowTitle(marca);
        EXPECT_TRUE(QTest::qWaitFor([&] { return x.texto(janela, "_NET_WM_VISIBLE_NAME") == marca; }, kEspera))
            << "the window manager's copy of the title " << marca.toStdString();
        janela->setWindowTitle(titulo);
        QApplication::processEvents();
    }

    QRect tela() const { return QApplication::primaryScreen()->geometry(); }

    // The main window of the administrator, maximised by the manager.
    void abrePrincipal(TPrincipalForm& principal)
    {
        principal.carrega_acesso();
        principal.montarmenu();
        principal.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.maximizada(&principal); }, kEspera)) << "the main window maximised";
        sincroniza(&principal);
        ASSERT_TRUE(tela().contains(x.quadro(&principal)));
    }

    X x;
};

} // namespace

TEST_F(GerenciadorTest, TheMainWindowStaysMaximisedWithEachListTabOpenedAndClosed)
{
    UiScript caixas;
    Dialogos dialogos;
    ASSERT_EQ(tela().size(), QSize(1024, 768));
    ASSERT_EQ(efetua_login(1, 1, QStringLiteral("0629")), ResultadoLogin::Ok);
    TPrincipalForm principal;
    abrePrincipal(principal);
    auto* abas = achar<QTabWidget>(principal, "sPageControl1");
    ASSERT_TRUE(abas);
    const QStringList titulos = telas::abas();
    ASSERT_GE(titulos.size(), 20);
    for (const QString& titulo : titulos) {
        SCOPED_TRACE(titulo.toStdString());
        ASSERT_TRUE(principal.abre_aba(titulo));
        QApplication::processEvents();
        sincroniza(&principal);
        EXPECT_TRUE(x.maximizada(&principal));
        const QRect quadro = x.quadro(&principal);
        EXPECT_TRUE(tela().contains(quadro))
            << quadro.x() << "," << quadro.y() << " " << quadro.width() << " x " << quadro.height();
        const QSize minimo = x.minimo(&principal);
        EXPECT_LE(minimo.width(), principal.width());
        EXPECT_LE(minimo.height(), principal.height());
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : &principal;
        QTest::keyClick(foco, Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(abas->count(), 1);
        sincroniza(&principal);
        EXPECT_TRUE(x.maximizada(&principal)) << "after Ctrl+W";
        EXPECT_TRUE(tela().contains(x.quadro(&principal))) << "after Ctrl+W";
    }
}

// The pre-sale and the sales order, opened over the maximised main window, fit the screen with
// their frames (which only the manager knows once they show).
TEST_F(GerenciadorTest, ThePreSaleAndTheSalesOrderOpenWithinTheScreen)
{
    UiScript caixas;
    Dialogos dialogos;
    ASSERT_EQ(efetua_login(1, 1, QStringLiteral("0629")), ResultadoLogin::Ok);
    TPrincipalForm principal;
    abrePrincipal(principal);
    for (const auto& [titulo, fabrica] : editores_documentos()) {
        if (std::strcmp(titulo, "pré-venda") != 0 && std::strcmp(titulo, "pedido de venda") != 0)
            continue;
        SCOPED_TRACE(titulo);
        std::unique_ptr<QWidget> w(fabrica());
        ASSERT_TRUE(w);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        sincroniza(w.get());
        const QRect quadro = x.quadro(w.get());
        EXPECT_TRUE(tela().contains(quadro))
            << quadro.x() << "," << quadro.y() << " " << quadro.width() << " x " << quadro.height();
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
        w->hide();
    }
}
