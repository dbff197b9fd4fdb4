// Every money, quantity and date box of every registered screen shows its widest value whole at
// 1366x768: the text as the box's font draws it fits the room the box leaves for text, on every
// page of the screen, once its layout has placed it.

#include "apps/common/Registro.h"
#include "core/Telas.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <memory>

namespace {

class LargurasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        telas::limpa();
        registra_telas();
    }
    void TearDown() override
    {
        telas::limpa();
        DmTest::TearDown();
    }
};

// The room a line box leaves for its text: the style's text rectangle less the text margins and
// the two pixels a side the box keeps clear.
int espacoDoTexto(QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.features = QStyleOptionFrame::None;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    r = r.marginsRemoved(e->textMargins());
    return r.width() - 4;
}

// The widest value a box is made for, put in it: 9.999.999 with the box's places, a whole date.
QString preencheMaior(QLineEdit* e)
{
    if (auto* m = qobject_cast<ui::MoneyEdit*>(e)) {
        const int casas = m->decimais();
        m->setText(m->prefixo() + QStringLiteral("9.999.999") + (casas > 0 ? u',' + QString(casas, u'9') : QString()));
    } else if (auto* d = qobject_cast<ui::DateEdit*>(e)) {
        d->setDate(QDate(2028, 8, 28));
    }
    return e->displayText();
}

// Every box of `janela` shown now that does not show its widest value whole.
void confereCaixas(QWidget* janela, const QString& tela, const QString& pagina, QStringList& cortadas)
{
    QApplication::processEvents();
    for (QLineEdit* e : janela->findChildren<QLineEdit*>()) {
        if (!qobject_cast<ui::MoneyEdit*>(e) && !qobject_cast<ui::DateEdit*>(e))
            continue;
        if (!e->isVisibleTo(janela))
            continue;
        const QString texto = preencheMaior(e);
        const int precisa = e->fontMetrics().horizontalAdvance(texto);
        const int tem = espacoDoTexto(e);
        if (precisa > tem)
            cortadas << QStringLiteral("%1%2: %3 \"%4\" precisa de %5 px e tem %6")
                            .arg(tela, pagina.isEmpty() ? QString() : QStringLiteral(" / ") + pagina,
                                 e->objectName().isEmpty() ? QString::fromLatin1(e->metaObject()->className()) : e->objectName(), texto)
                            .arg(precisa)
                            .arg(tem);
    }
}

// The screen at its own size within 1366x768, each page of each of its tab widgets in turn.
void confereTelaInteira(QWidget* janela, const QString& tela, QStringList& cortadas)
{
    janela->show();
    QApplication::processEvents();
    janela->resize(std::min(janela->width(), 1366), std::min(janela->height(), 768));
    // a screen its boxes make wider than the screen would show them cut at its edge
    if (janela->minimumSizeHint().width() > 1366)
        cortadas << QStringLiteral("%1: a tela precisa de %2 px de largura").arg(tela).arg(janela->minimumSizeHint().width());
    confereCaixas(janela, tela, QString(), cortadas);
    for (QTabWidget* t : janela->findChildren<QTabWidget*>()) {
        if (!t->isVisibleTo(janela))
            continue;
        const int atual = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == atual || !t->isTabVisible(i))
                continue;
            t->setCurrentIndex(i);
            confereCaixas(janela, tela, t->tabText(i), cortadas);
        }
        t->setCurrentIndex(atual);
    }
}

} // namespace

TEST_F(LargurasTest, EveryRegisteredScreenShowsItsWidestFiguresWhole)
{
    UiScript caixas;
    Dialogos dialogos;
    QStringList cortadas;
    int telasVistas = 0;
    const QStringList abas = telas::abas();
    ASSERT_GE(abas.size(), 20);
    for (const QString& titulo : abas) {
        SCOPED_TRACE(titulo.toStdString());
        std::unique_ptr<QWidget> v(telas::aba(titulo)->fabrica());
        ASSERT_TRUE(v);
        // a tab fills the main window's client area
        v->resize(1366, 640);
        confereTelaInteira(v.get(), titulo, cortadas);
        ++telasVistas;
    }
    const QStringList dialogosRegistrados = telas::dialogos();
    ASSERT_GE(dialogosRegistrados.size(), 20);
    for (const QString& nome : dialogosRegistrados) {
        SCOPED_TRACE(nome.toStdString());
        std::unique_ptr<QDialog> d(telas::dialogo(nome)->fabrica(nullptr));
        if (!d)
            continue; // a factory may refuse when what it needs is missing, saying so
        confereTelaInteira(d.get(), nome, cortadas);
        ++telasVistas;
    }
    for (const QString& nome : telas::relatorios()) {
        SCOPED_TRACE(nome.toStdString());
        const telas::DialogoEmpresa r = telas::relatorio(nome)->fabrica(nullptr);
        std::unique_ptr<QDialog> d(r.dialogo);
        ASSERT_TRUE(d);
        confereTelaInteira(d.get(), nome, cortadas);
        ++telasVistas;
    }
    EXPECT_GE(telasVistas, 60);
    EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(u'\n').toStdString();
}
