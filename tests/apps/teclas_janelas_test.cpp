// Windows worked by keys on the demonstration database: what a new document starts with, what
// Enter does in a report dialog, where the focus goes when a tab opens, and the two largest
// windows on a small screen.

#include "apps/common/NovoBanco.h"
#include "apps/common/Registro.h"
#include "core/DM.h"
#include "core/PrincipalForm.h"
#include "core/Telas.h"
#include "core/sessao.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Arquivos.h"
#include "quotes/consignacao/FrameConsignacao.h"
#include "quotes/orcamentos/FrameOrcamentos.h"
#include "registries/produtos/CadProdForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/prevendas/PreVendaForm.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class TeclasJanelasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
    }
};

class TeclasTelasTest : public TeclasJanelasTest
{
protected:
    void SetUp() override
    {
        TeclasJanelasTest::SetUp();
        telas::limpa();
        registra_telas();
    }
    void TearDown() override
    {
        telas::limpa();
        TeclasJanelasTest::TearDown();
    }
};

const QString kScan = QStringLiteral("2*7890000000028");

// Presses the button as a user does by keys: the focus on it, then Space.
void pressiona(QAbstractButton* b)
{
    ASSERT_TRUE(b && b->isEnabled() && b->isVisible());
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
}

// A code scanned into the box: typed, then Enter.
void le(QLineEdit* caixa)
{
    ASSERT_TRUE(caixa && caixa->isEnabled());
    caixa->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(caixa, kScan);
    QTest::keyClick(caixa, Qt::Key_Return);
}

} // namespace

// The bar-code box of a window kept open between documents is emptied by "Cancelar" and by a new
// document; in the quote and the consignment, each new document from their tabs starts with an
// empty box after one was scanned into and cancelled.
TEST_F(TeclasJanelasTest, TheBarCodeBoxIsEmptyOnEveryNewDocument)
{
    UiScript caixas;
    struct Janela
    {
        const char* nome;
        std::function<QWidget*()> fabrica;
        Qt::Key novo;
    };
    const Janela janelas[] = {
        {"pedido de venda", [] { return new TVendasForm; }, Qt::Key_F4},
        {"pré-venda", [] { return new TPreVendaForm; }, Qt::Key_F5},
    };
    for (const Janela& j : janelas) {
        SCOPED_TRACE(j.nome);
        std::unique_ptr<QWidget> w(j.fabrica());
        ASSERT_TRUE(abre(*w));
        auto* barras = achar<QLineEdit>(*w, "ed_codbarras");
        for (int vez = 0; vez < 2; ++vez) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), j.novo);
            EXPECT_EQ(barras->text(), QString()) << "new document " << vez;
            le(barras);
            EXPECT_EQ(barras->text(), kScan) << "a scan stays selected for the next one";
            pressiona(achar<QPushButton>(*w, "bt_cancelar"));
            EXPECT_EQ(barras->text(), QString()) << "Cancelar " << vez;
        }
    }
    EXPECT_EQ(caixas.texts(), QStringList{});

    struct Aba
    {
        const char* nome;
        std::function<QWidget*()> fabrica;
        const char* caixa;
        const char* cancelar;
    };
    const Aba abas[] = {
        {"orçamento", [] { return new TFrameOrcamentos; }, "ed_codbarras", "bt_cancelar"},
        {"consignação", [] { return new TFrameConsignacao; }, "sEdit3", "sBitBtn1"},
    };
    for (const Aba& a : abas) {
        SCOPED_TRACE(a.nome);
        std::unique_ptr<QWidget> lista(a.fabrica());
        lista->resize(1366, 640);
        ASSERT_TRUE(abre(*lista));
        QStringList vistas;
        Dialogos dialogos;
        dialogos.outros = [&](QDialog& d) {
            Dialogos::mostra(d, Dialogos::Janela::Ativa);
            auto* barras = achar<QLineEdit>(d, a.caixa);
            vistas << barras->text();
            le(barras);
            pressiona(achar<QPushButton>(d, a.cancelar));
            EXPECT_FALSE(d.isVisible());
            return d.result();
        };
        for (int vez = 0; vez < 2; ++vez)
            pressiona(achar<QPushButton>(*lista, "bt_cadastrar"));
        EXPECT_EQ(vistas, (QStringList{QString(), QString()}));
    }
}

// Enter in a report dialog's boxes moves on or fills in, never presses a button: no spreadsheet
// is asked for, no report previewed, the dialog stays; in the company box it fills in the names.
TEST_F(TeclasTelasTest, EnterInAReportDialogsBoxesNeitherExportsNorGenerates)
{
    UiScript caixas;
    Dialogos dialogos;
    // a code box may open its lookup on Enter: that one is let be, a preview is not
    int previas = 0;
    dialogos.quando<report::PreviewDialog>([&](report::PreviewDialog&) { ++previas; }, Dialogos::Janela::Oculta, true);
    int salvar = 0;
    const ui::SalvarHandler anterior = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) {
        ++salvar;
        return QString();
    });
    QStringList falhas;
    const QStringList relatorios = telas::relatorios();
    ASSERT_GE(relatorios.size(), 20);
    for (const QString& nome : relatorios) {
        const telas::DialogoEmpresa r = telas::relatorio(nome)->fabrica(nullptr);
        std::unique_ptr<QDialog> d(r.dialogo);
        ASSERT_TRUE(d) << nome.toStdString();
        r.empresa->defineEmpresa(1, QString());
        if (!abre(*d)) {
            falhas << nome + QStringLiteral(": não abre");
            continue;
        }
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool caixa = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
            if (!caixa || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, Qt::Key_Return);
            if (!d->isVisible() || salvar || previas || !caixas.messages().isEmpty()) {
                falhas << QStringLiteral("%1: Enter em %2 (%3)").arg(nome, w->objectName(), caixas.texts().join(u'|'));
                salvar = previas = 0;
                caixas.clear();
                if (!abre(*d))
                    break;
            }
        }
    }
    ui::setSalvarHandler(anterior);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();

    // the receivables' company box: Enter names the companies typed
    const telas::DialogoEmpresa r = telas::relatorio(QStringLiteral("TGeraRelContasReceberForm"))->fabrica(nullptr);
    std::unique_ptr<QDialog> d(r.dialogo);
    ASSERT_TRUE(abre(*d));
    auto* empresa = achar<QLineEdit>(*d, "sEdit1");
    empresa->setFocus(Qt::TabFocusReason);
    QTest::keyClick(empresa, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(empresa, QStringLiteral("1"));
    QTest::keyClick(empresa, Qt::Key_Return);
    EXPECT_EQ(achar<QLineEdit>(*d, "sEdit2")->text(), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(previas, 0);
}

// A tab without a list's search box takes the focus into its first box when its command opens it,
// and again when it is brought to front; the command's button keeps none.
TEST_F(TeclasTelasTest, TabsWithoutASearchTakeTheFocusIntoTheirFirstBox)
{
    UiScript caixas;
    Dialogos dialogos;
    ASSERT_EQ(efetua_login(1, 1, QStringLiteral("0629")), ResultadoLogin::Ok);
    TPrincipalForm principal;
    principal.resize(1366, 768);
    ASSERT_TRUE(abre(principal));
    auto* abas = achar<QTabWidget>(principal, "sPageControl1");
    const struct
    {
        const char* botao;
        const char* caixa; // empty: any control of the tab
    } casos[] = {{"bt_fin_mov", "cb_conta"}, {"bt_fin_demons", "rb_periodo1"}, {"bt_os_agenda", "cb_categoria"}};
    for (int vez = 0; vez < 2; ++vez) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.botao) + " " + std::to_string(vez));
            auto* bt = achar<QToolButton>(principal, c.botao);
            ASSERT_TRUE(bt);
            auto* pager = achar<QTabWidget>(principal, "AdvToolBarPagerPRINCIPAL");
            for (int i = 0; i < pager->count(); ++i)
                if (pager->widget(i)->isAncestorOf(bt))
                    pager->setCurrentIndex(i);
            pressiona(bt);
            QWidget* foco = QApplication::focusWidget();
            ASSERT_TRUE(foco);
            EXPECT_TRUE(abas->currentWidget()->isAncestorOf(foco)) << foco->objectName().toStdString();
            EXPECT_EQ(foco->objectName(), QString::fromLatin1(c.caixa));
        }
    }
    EXPECT_EQ(caixas.texts(), QStringList{});
}

// The product editor and the main window fit a 1024 x 768 screen, scrolling what is wider; on
// 1366 x 768 the editor's pages show whole, as before.
TEST_F(TeclasTelasTest, TheProductEditorFitsASmallScreenAndShowsWholeOnALargeOne)
{
    UiScript caixas;
    Dialogos dialogos;
    const QSize pequena(1024, 768);
    {
        TCadProdForm f(0);
        const QSize m = f.minimumSizeHint();
        EXPECT_LE(m.width(), pequena.width());
        EXPECT_LE(m.height(), pequena.height());
        f.resize(1366, 738);
        ASSERT_TRUE(abre(f));
        auto* rolagem = achar<QScrollArea>(f, "PageControl1_rolagem");
        ASSERT_TRUE(rolagem);
        EXPECT_GE(rolagem->viewport()->width(), rolagem->widget()->minimumSizeHint().width());
        EXPECT_GE(rolagem->viewport()->height(), rolagem->widget()->minimumSizeHint().height());
        // on the small screen, "Gravar" and "Cancelar" stay in the window
        f.resize(pequena.width(), pequena.height() - 30);
        QApplication::processEvents();
        for (const char* b : {"bt_gravar", "bt_cancelar"}) {
            auto* botao = achar<QPushButton>(f, b);
            EXPECT_TRUE(f.rect().contains(botao->geometry().translated(botao->parentWidget()->mapTo(&f, QPoint())))) << b;
        }
    }
}

TEST_F(TeclasTelasTest, TheMainWindowFitsASmallScreenWhateverPageItShowed)
{
    UiScript caixas;
    Dialogos dialogos;
    const QSize pequena(1024, 768);
    // every command shown, as the administrator sees them
    ASSERT_EQ(efetua_login(1, 1, QStringLiteral("0629")), ResultadoLogin::Ok);
    TPrincipalForm principal;
    principal.carrega_acesso();
    principal.montarmenu();
    principal.resize(1366, 768);
    ASSERT_TRUE(abre(principal));
    auto* pager = achar<QTabWidget>(principal, "AdvToolBarPagerPRINCIPAL");
    for (int i = 0; i < pager->count(); ++i) {
        pager->setCurrentIndex(i);
        QApplication::processEvents();
        SCOPED_TRACE(pager->tabText(i).toStdString());
        EXPECT_LE(principal.minimumSizeHint().width(), pequena.width());
        EXPECT_LE(principal.minimumSizeHint().height(), pequena.height());
        // on 1366 x 768 the page's bars show whole, nothing to scroll
        for (QScrollArea* a : pager->widget(i)->findChildren<QScrollArea*>())
            EXPECT_FALSE(a->horizontalScrollBar()->isVisible());
    }
    principal.resize(pequena);
    QApplication::processEvents();
    EXPECT_LE(principal.width(), pequena.width());
}
