// Tab through every screen follows its layout: the focus chain of each page reaches the enabled
// fields (of the documents, lists and dialogs: the buttons and grids as well) in the order the
// layout shows them, skipping none; and every control shows that it holds the focus.

#include "apps/common/NovoBanco.h"
#include "apps/common/Registro.h"
#include "core/DM.h"
#include "core/PrincipalForm.h"
#include "core/Telas.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "core/NivelAcessoForm.h"
#include "core/UsuariosForm.h"
#include "platform/ui/EditorLista.h"
#include "platform/ui/EditorRegistro.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/cadconta/CadContaForm.h"
#include "finance/contas/CadContasForm.h"
#include "finance/especies/GrupoEspecieForm.h"
#include "finance/planocontas/PlanoContaForm.h"
#include "registries/cfop/CadCFOPForm.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/funcionarios/CadFuncForm.h"
#include "registries/grupos/GruposForm.h"
#include "registries/patrimonio/CadPatrimonioForm.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/servicos/CadServForm.h"
#include "registries/servicos/GruposServForm.h"
#include "registries/transportadoras/CadTransportadoraForm.h"
#include "registries/unidades/UnidadesForm.h"
#include "finance/condpagto/CondPagtoForm.h"
#include "service_orders/situacoes/CadSituacaoForm.h"
#include "stock/lotes/CadLoteForm.h"
#include "quotes/consignacao/CadConsignacaoForm.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/prevendas/PreVendaForm.h"
#include "service_orders/editor/CadOSForm.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/compras.h"
#include "stock/cotacao/CotacaoForm.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/movimentos/movimentos.h"
#include "tests/apps/editores.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QRadioButton>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// A document's editor, a list and a dialog are walked over their grids, buttons and tab bars as
// well: a day is typed through them.
bool gDocumento = false;

bool campo(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w)
           || (gDocumento
               && (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QTabBar*>(w)));
}

// Of a group of options Tab reaches the one chosen; the arrows move between them.
bool opcao_de_fora(const QWidget* w)
{
    auto* r = qobject_cast<const QRadioButton*>(w);
    return r && r->autoExclusive() && !r->isChecked();
}

// The field a widget of the chain belongs to: the outermost field holding it (a combo's own line
// box is the combo), or none.
QWidget* campo_de(QWidget* w, const QWidget* janela)
{
    QWidget* achado = nullptr;
    for (QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (campo(p))
            achado = p;
    return achado;
}

bool ativo(const QWidget* w, const QWidget* janela)
{
    return w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

void visita(QWidget* w, std::vector<QWidget*>& r);

// A layout's items as it places them: a grid by row then column, a form by row then role. A
// column beside several rows of a grid (an item spanning them, others on its left) is read after
// those rows.
void percorre(QLayout* l, std::vector<QWidget*>& r)
{
    struct Celula
    {
        int linha, coluna, linhas;
    };
    std::vector<Celula> celulas;
    for (int i = 0; i < l->count(); ++i) {
        Celula c{i, 0, 1};
        int colunas = 1;
        if (auto* g = qobject_cast<QGridLayout*>(l)) {
            g->getItemPosition(i, &c.linha, &c.coluna, &c.linhas, &colunas);
        } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
            QFormLayout::ItemRole papel;
            f->getItemPosition(i, &c.linha, &papel);
            c.coluna = int(papel);
        }
        celulas.push_back(c);
    }
    std::vector<std::tuple<int, int, int>> itens; // row read at, column, index
    for (int i = 0; i < l->count(); ++i) {
        const Celula& c = celulas[size_t(i)];
        int lida = c.linha;
        for (const Celula& o : celulas)
            if (o.linha > c.linha && o.linha < c.linha + c.linhas && o.coluna < c.coluna)
                lida = std::max(lida, o.linha);
        itens.emplace_back(lida, c.coluna, i);
    }
    std::stable_sort(itens.begin(), itens.end());
    for (const auto& [linha, coluna, i] : itens) {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget())
            visita(it->widget(), r);
        else if (it->layout())
            percorre(it->layout(), r);
    }
}

void visita(QWidget* w, std::vector<QWidget*>& r)
{
    if (!w || w->isHidden())
        return;
    if (campo(w)) {
        r.push_back(w);
        return;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        // the bar first, the tabs over the page they show
        if (gDocumento)
            r.push_back(t->tabBar());
        return visita(t->currentWidget(), r);
    }
    if (auto* s = qobject_cast<QStackedWidget*>(w))
        return visita(s->currentWidget(), r);
    if (auto* a = qobject_cast<QScrollArea*>(w))
        return visita(a->widget(), r);
    if (w->layout())
        percorre(w->layout(), r);
}

QString nome(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The first field Tab skips on the page shown, as "after A, Tab goes to B and skips C"; empty
// when the chain follows the layout.
QString pulado(QWidget* janela)
{
    std::vector<QWidget*> layout;
    visita(janela, layout);
    std::erase_if(layout, [&](QWidget* w) { return !ativo(w, janela) || opcao_de_fora(w); });
    if (layout.size() < 2)
        return {};
    std::vector<QWidget*> cadeia{layout.front()};
    QWidget* w = layout.front();
    if (gDocumento) {
        // the keys themselves: Tab, and Ctrl+Tab out of a grid
        janela->activateWindow();
        w->setFocus(Qt::TabFocusReason);
    }
    for (int n = 0; n < 20000; ++n) {
        if (gDocumento) {
            if (!QApplication::focusWidget())
                break;
            const bool grade = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, grade ? Qt::ControlModifier : Qt::NoModifier);
            w = QApplication::focusWidget();
            if (!w || n > 400)
                break;
        } else {
            w = w->nextInFocusChain();
        }
        if (w == layout.front())
            break;
        QWidget* c = campo_de(w, janela);
        if (c && std::find(layout.begin(), layout.end(), c) != layout.end() && std::find(cadeia.begin(), cadeia.end(), c) == cadeia.end())
            cadeia.push_back(c);
    }
    for (size_t i = 1; i < layout.size(); ++i)
        if (i >= cadeia.size() || cadeia[i] != layout[i])
            return QStringLiteral("após %1, o Tab vai para %2 e pula %3")
                .arg(nome(cadeia[i - 1]), i < cadeia.size() ? nome(cadeia[i]) : QStringLiteral("o início"), nome(layout[i]));
    return {};
}

// Every page of every tab widget in turn, the first skip of each.
QStringList pulados(QWidget* janela)
{
    QStringList r;
    const QString s = pulado(janela);
    if (!s.isEmpty())
        r << s;
    for (QTabWidget* t : janela->findChildren<QTabWidget*>()) {
        const int atual = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabEnabled(i) || !t->isTabVisible(i))
                continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            const QString p = pulado(janela);
            if (!p.isEmpty() && !r.contains(p))
                r << QStringLiteral("[%1] ").arg(t->tabText(i)) + p;
        }
        t->setCurrentIndex(atual);
    }
    return r;
}

} // namespace

class OrdemTabTest : public DmTest
{
};

TEST_F(OrdemTabTest, EveryEditorsTabFollowsItsLayout)
{
    UiScript caixas;
    const auto editores = editores_registros();
    QStringList falhas;
    for (const auto& [titulo, fabrica] : editores) {
        std::unique_ptr<QWidget> w(fabrica());
        w->resize(1366, 768);
        w->show();
        QApplication::processEvents();
        // a register of rows edits a new one after "Cadastrar"
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("bt_cadastrar")); b && b->isEnabled())
            b->click();
        QApplication::processEvents();
        for (const QString& p : pulados(w.get()))
            falhas << QString::fromUtf8(titulo) + QStringLiteral(": ") + p;
        w->hide();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// The document editors on the demonstration database, each as "Novo" leaves it.
class OrdemTabDocumentosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
        gDocumento = true;
    }
    void TearDown() override
    {
        gDocumento = false;
        DmTest::TearDown();
    }
};

TEST_F(OrdemTabDocumentosTest, EveryDocumentEditorsTabFollowsItsLayout)
{
    UiScript caixas;
    auto editores = editores_documentos();
    editores.emplace_back("entrada de caixa", [] { return new TCadIConta2Form; });
    QStringList falhas;
    for (const auto& [titulo, fabrica] : editores) {
        std::unique_ptr<QWidget> w(fabrica());
        w->resize(1366, 768);
        ASSERT_TRUE(abre(*w));
        QApplication::processEvents();
        for (const QString& p : pulados(w.get()))
            falhas << QString::fromUtf8(titulo) + QStringLiteral(": ") + p;
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
        w->hide();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// ---- every registered screen ---------------------------------------------------------------------

namespace {

// The controls of the page shown that take the focus, as the layout shows them.
std::vector<QWidget*> focaveis(QWidget* janela)
{
    std::vector<QWidget*> r;
    visita(janela, r);
    std::erase_if(r, [&](QWidget* w) { return !ativo(w, janela); });
    return r;
}

// The controls of the page shown that paint the same with the focus as without it.
QStringList foco_invisivel(QWidget* janela)
{
    QStringList r;
    janela->activateWindow();
    // as after a Tab: a window reached by the keyboard shows where its focus is
    janela->setAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* w : focaveis(janela)) {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        const QImage sem = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != w && !w->isAncestorOf(QApplication::focusWidget()))
            continue; // a control that hands its focus on (a proxy) is shown by the one it hands it to
        if (w->grab().toImage() == sem)
            r << nome(w);
        // a multi-line box shows it with its blinking caret off as well
        auto* texto = qobject_cast<QPlainTextEdit*>(w);
        auto* rico = qobject_cast<QTextEdit*>(w);
        if (texto || rico) {
            const int largura = texto ? texto->cursorWidth() : rico->cursorWidth();
            texto ? texto->setCursorWidth(0) : rico->setCursorWidth(0);
            const QImage comFoco = w->grab().toImage();
            w->clearFocus();
            const QImage semFoco = w->grab().toImage();
            texto ? texto->setCursorWidth(largura) : rico->setCursorWidth(largura);
            if (comFoco == semFoco)
                r << nome(w) + QStringLiteral(" (sem o cursor)");
        }
    }
    return r;
}


// Each registered screen on the demonstration database, shown at 1366x768 when it is a tab; a
// dialog a screen opens on its own is dismissed.
class TelasTest : public OrdemTabDocumentosTest
{
protected:
    void SetUp() override
    {
        OrdemTabDocumentosTest::SetUp();
        registra_telas();
    }
    void TearDown() override
    {
        telas::limpa();
        OrdemTabDocumentosTest::TearDown();
    }

    // Runs `confere` on every screen, the main window first; the lines of what it finds.
    QStringList cada_tela(const std::function<QStringList(QWidget*)>& confere)
    {
        UiScript caixas;
        Dialogos dialogos;
        QStringList falhas;
        auto anota = [&](const QString& tela, const QStringList& achados) {
            for (const QString& a : achados)
                falhas << tela + QStringLiteral(": ") + a;
        };
        TPrincipalForm principal;
        principal.resize(1366, 768);
        EXPECT_TRUE(abre(principal));
        anota(QStringLiteral("janela principal"), confere(&principal));
        principal.hide();
        const std::vector<Tela> todas = registradas();
        EXPECT_GE(todas.size(), 100u);
        for (const Tela& t : todas) {
            std::unique_ptr<QWidget> w(t.fabrica());
            if (!w) {
                falhas << t.nome + QStringLiteral(": não abre");
                continue;
            }
            if (!w->isWindow() || t.nome.startsWith(QStringLiteral("aba ")))
                w->resize(1366, 768);
            if (!abre(*w)) {
                // a dialog that needs what its caller prepares (a product) closes itself
                if (w->isVisible())
                    falhas << t.nome + QStringLiteral(": não fica ativa");
                continue;
            }
            QApplication::processEvents();
            anota(t.nome, confere(w.get()));
            if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
                e->setEstado(ui::EditorDocumento::Estado::Navegando);
            w->hide();
        }
        return falhas;
    }
};

} // namespace

TEST_F(TelasTest, EveryRegisteredListAndDialogsTabFollowsItsLayout)
{
    const QStringList falhas = cada_tela([](QWidget* w) {
        // a record editor is held to its fields' order (the test above); the rest to all controls'
        gDocumento = !qobject_cast<ui::EditorRegistro*>(w) && !qobject_cast<ui::EditorLista*>(w);
        const QStringList r = pulados(w);
        gDocumento = true;
        return r;
    });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_F(TelasTest, EveryControlOfEveryRegisteredScreenShowsItHoldsTheFocus)
{
    // the text cursor steady: a blink never decides what a picture shows
    const int piscar = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const QStringList falhas = cada_tela([](QWidget* w) {
        QStringList r = foco_invisivel(w);
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
            const int atual = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == atual || !t->isTabEnabled(i) || !t->isTabVisible(i) || !t->isVisible())
                    continue;
                t->setCurrentIndex(i);
                for (const QString& c : foco_invisivel(w))
                    if (!r.contains(c))
                        r << c;
            }
            t->setCurrentIndex(atual);
        }
        return r;
    });
    QApplication::setCursorFlashTime(piscar);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// The main window's top row comes first: "Menu", the pages' tabs, then the page's commands; and
// back the same way.
TEST_F(TelasTest, TheMainWindowsTopRowComesFirstInTabOrder)
{
    TPrincipalForm principal;
    principal.resize(1366, 768);
    ASSERT_TRUE(abre(principal));
    auto* menu = achar<QToolButton>(principal, "AdvShapeButton1");
    auto* pager = achar<QTabWidget>(principal, "AdvToolBarPagerPRINCIPAL");
    ASSERT_TRUE(menu && pager);
    menu->setEnabled(true); // as a login leaves it
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), menu);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pager->tabBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* comando = QApplication::focusWidget();
    ASSERT_TRUE(comando);
    EXPECT_TRUE(pager->currentWidget()->isAncestorOf(comando)) << nome(comando).toStdString();
    QTest::keyClick(comando, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), pager->tabBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), menu);
}
