// Every money, quantity and date box and every money and quantity column of a grid or a plain
// table, of every registered screen and document editor, shows its widest value whole at
// 1366x768: the text as the control's font draws it fits the room the control leaves for text, on
// every page of the screen, once its layout has placed it. A grid's money reaches the documents'
// limit, a box of a sum the largest sum, and a grid whose columns were all in view keeps them so.

#include "apps/common/NovoBanco.h"
#include "apps/common/Registro.h"
#include "core/Telas.h"
#include "core/documentos/validacao.h"
#include "finance/baixas/BaixaForm.h"
#include "finance/boletos/BoletoRetornoForm.h"
#include "finance/reparcela/ReparcelaForms.h"
#include "platform/db/Consulta.h"
#include "sales/lista/FatVendasMultiForm.h"
#include "sales/trocas/TrocaForm.h"
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/producao.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Grade.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Rolagem.h"
#include "tests/apps/editores.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>
#include <memory>
#include <set>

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

// The widest value a box is made for, put in it: 9.999.999 with the box's places (or the limit it
// takes), a whole date.
QString preencheMaior(QLineEdit* e)
{
    if (auto* m = qobject_cast<ui::MoneyEdit*>(e)) {
        const int casas = m->decimais();
        QString padrao = m->prefixo() + QStringLiteral("9.999.999") + (casas > 0 ? u',' + QString(casas, u'9') : QString());
        // a document's entry row takes a price and a discount up to what the line's save takes
        if (auto* linha = qobject_cast<ui::LinhaEntrada*>(m->parentWidget()); linha && m != linha->campoQtde() && m != linha->campoDescp())
            padrao = ui::MoneyEdit::formata(documentos::limite(), casas);
        m->setText(m->maior().size() > padrao.size() ? m->maior() : padrao);
    } else if (auto* d = qobject_cast<ui::DateEdit*>(e)) {
        d->setDate(QDate(2028, 8, 28));
    }
    return e->displayText();
}

// Every box of `janela` shown now that does not show its widest value whole.
void conferePlanilhas(QWidget* janela, const QString& tela, const QString& pagina, QStringList& cortadas);
void confereGrades(QWidget* janela, const QString& tela, const QString& pagina, QStringList& cortadas);

void confereCaixas(QWidget* janela, const QString& tela, const QString& pagina, QStringList& cortadas)
{
    QApplication::processEvents();
    confereGrades(janela, tela, pagina, cortadas);
    conferePlanilhas(janela, tela, pagina, cortadas);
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

// The room a grid's cell leaves for its text: the style's text rectangle less its margins.
int espacoDaCelula(QAbstractItemView* v, const QModelIndex& i)
{
    QStyleOptionViewItem opt;
    opt.initFrom(v);
    opt.rect = v->visualRect(i);
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = i.data().toString();
    const QRect r = v->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, v);
    return r.width() - 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
}

// The widest value of a column of `casas` places: 9999999 with those places (a quantity's three
// when the column shows its numbers in their shortest form).
double maiorValor(int casas)
{
    if (casas < 0)
        casas = casas == ui::kNumeroCurto ? 3 : 2;
    return 9999999.0 + 1.0 - std::pow(10.0, -casas);
}

// The largest amount a document saves: a money column's widest figure.
double maiorDinheiro() { return documentos::limite().toDouble(); }

// The columns of `v` shown, side by side, as wide as they are.
int larguraColunas(QAbstractItemView* v, const QHeaderView* h)
{
    int soma = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            soma += h->sectionSize(c);
    return soma;
}

// Every money and quantity column of the grids of `janela` shown now that does not show its widest
// value whole (money at the documents' limit), as the column writes it, and every grid whose columns
// were all in view and no longer are once the figures came.
void confereGrades(QWidget* janela, const QString& tela, const QString& pagina, QStringList& cortadas)
{
    auto emVista = [&](QAbstractItemView* v, QHeaderView* h, bool antes) {
        if (antes && larguraColunas(v, h) > v->viewport()->width())
            cortadas << QStringLiteral("%1%2: %3 tem colunas fora da vista (%4 px em %5)")
                            .arg(tela, pagina.isEmpty() ? QString() : QStringLiteral(" / ") + pagina, v->objectName())
                            .arg(larguraColunas(v, h))
                            .arg(v->viewport()->width());
    };
    auto anota = [&](QAbstractItemView* v, int c, const QString& titulo) {
        const QModelIndex i = v->model()->index(0, c);
        const QString texto = i.data().toString();
        // as the cell lays the text out: a fraction of a pixel past its room elides it
        const int precisa = int(std::ceil(QFontMetricsF(v->font()).horizontalAdvance(texto)));
        const int tem = espacoDaCelula(v, i);
        if (precisa > tem)
            cortadas << QStringLiteral("%1%2: %3 / %4 \"%5\" precisa de %6 px e tem %7")
                            .arg(tela, pagina.isEmpty() ? QString() : QStringLiteral(" / ") + pagina, v->objectName(), titulo, texto)
                            .arg(precisa)
                            .arg(tem);
    };
    // one money column at a time at the limit (a line total near it), the others at 9.999.999,99
    auto casos = [](const std::vector<bool>& dinheiro) {
        std::vector<int> r{-1};
        for (int c = 0; c < int(dinheiro.size()); ++c)
            if (dinheiro[size_t(c)])
                r.push_back(c);
        return r;
    };
    for (ui::Grade* g : janela->findChildren<ui::Grade*>()) {
        if (!g->isVisibleTo(janela))
            continue;
        const bool cabia = larguraColunas(g, g->horizontalHeader()) <= g->viewport()->width();
        std::vector<bool> dinheiro;
        for (const ui::Coluna& c : g->colunas())
            dinheiro.push_back(c.dinheiro && !g->isColumnHidden(g->modelo()->coluna(int(dinheiro.size()))));
        for (const int noLimite : casos(dinheiro)) {
            QVariantMap l;
            for (int c = 0; c < int(g->colunas().size()); ++c)
                l.insert(g->colunas()[size_t(c)].campo.toUpper(), c == noLimite ? maiorDinheiro() : maiorValor(g->colunas()[size_t(c)].casas));
            g->modelo()->setLinhas({l});
            QApplication::processEvents();
            for (int c = 0; c < int(g->colunas().size()); ++c) {
                const ui::Coluna& col = g->colunas()[size_t(c)];
                const int coluna = g->modelo()->coluna(c);
                if ((col.dinheiro || col.casas >= 0 || col.casas == ui::kNumeroCurto) && !g->isColumnHidden(coluna))
                    anota(g, coluna, col.titulo);
            }
            emVista(g, g->horizontalHeader(), cabia);
        }
    }
    for (ui::GradeEditavel* g : janela->findChildren<ui::GradeEditavel*>()) {
        if (!g->isVisibleTo(janela))
            continue;
        const bool cabia = larguraColunas(g, g->horizontalHeader()) <= g->viewport()->width();
        std::vector<bool> dinheiro;
        for (const ui::ColunaEditavel& c : g->colunas())
            dinheiro.push_back(c.milhar && !g->isColumnHidden(int(dinheiro.size())));
        for (const int noLimite : casos(dinheiro)) {
            QVariantMap l;
            for (int c = 0; c < int(g->colunas().size()); ++c)
                l.insert(g->colunas()[size_t(c)].campo, c == noLimite ? maiorDinheiro() : maiorValor(g->colunas()[size_t(c)].casas));
            g->setLinhas({l});
            QApplication::processEvents();
            for (int c = 0; c < int(g->colunas().size()); ++c)
                if (g->colunas()[size_t(c)].casas >= 0 && !g->isColumnHidden(c))
                    anota(g, c, g->colunas()[size_t(c)].titulo);
            emVista(g, g->horizontalHeader(), cabia);
        }
    }
}

// A plain table's money column: one its table marks as a figure, or one whose caption names an amount.
bool colunaDeDinheiro(QTableView* v, int c)
{
    static const QRegularExpression titulo(QStringLiteral("^(Valor|Vlr\\.|Total|Tarifa|Pago|Saldo|Unitário|Juros|Multa|Desconto)"));
    if (v->property("colunasFiguras").toList().contains(c))
        return true;
    return titulo.match(v->model()->headerData(c, Qt::Horizontal).toString()).hasMatch();
}

// Every money column of the plain tables of `janela` shown now (plan grids, settlement grids) that
// does not show the documents' limit whole once a cell holds it, with thousands separators.
void conferePlanilhas(QWidget* janela, const QString& tela, const QString& pagina, QStringList& cortadas)
{
    const QString maior = ui::MoneyEdit::formata(documentos::limite());
    // a screen may rebuild a table while the events run: only those still there are looked at
    QList<QPointer<QTableView>> tabelas;
    for (QTableView* v : janela->findChildren<QTableView*>())
        tabelas << v;
    for (const QPointer<QTableView>& p : tabelas) {
        QTableView* v = p.data();
        if (!v || !v->model() || qobject_cast<ui::Grade*>(v) || qobject_cast<ui::GradeEditavel*>(v) || !v->isVisibleTo(janela))
            continue;
        auto* t = qobject_cast<QTableWidget*>(v);
        if (!t && v->model()->rowCount() == 0)
            continue;
        std::vector<int> colunas;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!v->isColumnHidden(c) && colunaDeDinheiro(v, c))
                colunas.push_back(c);
        if (colunas.empty())
            continue;
        {
            // the figure put in as the table's own code would, none of its reactions to a typed cell
            const QSignalBlocker quieta(v);
            if (t && t->rowCount() == 0)
                t->setRowCount(1);
            for (const int c : colunas) {
                if (t)
                    t->setItem(0, c, new QTableWidgetItem(maior));
                else
                    v->model()->setData(v->model()->index(0, c), maior);
            }
        }
        QApplication::processEvents();
        if (!p)
            continue;
        for (const int c : colunas) {
            const QModelIndex i = v->model()->index(0, c);
            const QString texto = i.data().toString();
            const int precisa = int(std::ceil(QFontMetricsF(v->font()).horizontalAdvance(texto)));
            const int tem = espacoDaCelula(v, i);
            if (precisa > tem)
                cortadas << QStringLiteral("%1%2: %3 / %4 \"%5\" precisa de %6 px e tem %7")
                                .arg(tela, pagina.isEmpty() ? QString() : QStringLiteral(" / ") + pagina, v->objectName(),
                                     v->model()->headerData(c, Qt::Horizontal).toString(), texto)
                                .arg(precisa)
                                .arg(tem);
        }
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

// The room a 1024 x 768 screen leaves a window under its title bar, beside a panel.
const QSize kTelaPequena(1000, 700);

// What a clerk works with: a button or a box, not the parts of another control (a list's own box,
// a grid's corner, a tab bar's arrows).
bool eComando(QWidget* w, QWidget* janela)
{
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)
        && !qobject_cast<QAbstractSpinBox*>(w))
        return false;
    for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return false;
    return true;
}

QString nomeComando(QWidget* w)
{
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"%1\"").arg(b->text());
    return n;
}

// `c` whole in its window, its rectangle clipped by each widget it lies in; a grid or a memo larger
// than the room, its top left.
bool inteiro(QWidget* c, QWidget* janela)
{
    QRect r = c->rect();
    QSize precisa = c->size();
    if (qobject_cast<QAbstractScrollArea*>(c))
        precisa = precisa.boundedTo(QSize(100, 40));
    for (QWidget* p = c; p != janela && p->parentWidget(); p = p->parentWidget()) {
        r.translate(p->pos());
        r &= p->parentWidget()->rect();
    }
    return r.width() >= precisa.width() && r.height() >= precisa.height();
}

// Every command of the page of `janela` in view: whole once the area it lies in is scrolled to it,
// and reached by Tab (and Shift+Tab) from the focus, each control the focus lands on whole.
void confereAlcance(QWidget* janela, const QString& tela, QStringList& falhas)
{
    std::vector<QPointer<QWidget>> comandos;
    for (QWidget* c : janela->findChildren<QWidget*>())
        if (eComando(c, janela) && c->isVisibleTo(janela) && c->isEnabled())
            comandos.emplace_back(c);
    for (const QPointer<QWidget>& c : comandos) {
        if (!c)
            continue;
        for (QWidget* p = c->parentWidget(); p && p != janela; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                ui::mostraInteiro(area, c);
        QApplication::processEvents();
        if (!inteiro(c, janela))
            falhas << QStringLiteral("%1: %2 fora da janela").arg(tela, nomeComando(c));
    }
    for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Backtab}) {
        std::set<QWidget*> alcancados;
        QWidget* primeiro = QApplication::focusWidget();
        if (!primeiro || !janela->isAncestorOf(primeiro)) {
            falhas << QStringLiteral("%1: sem foco").arg(tela);
            return;
        }
        QPointer<QWidget> atual = primeiro;
        for (int i = 0; i < 400 && atual; ++i) {
            QTest::keyClick(atual, tecla);
            QApplication::processEvents();
            QWidget* f = QApplication::focusWidget();
            if (!f || !janela->isAncestorOf(f) || f == primeiro)
                break;
            if (!alcancados.insert(f).second && f == atual)
                break; // a grid moving among its cells, or a box keeping the key
            if (!inteiro(f, janela))
                falhas << QStringLiteral("%1: %2 leva o foco a %3, fora da janela")
                              .arg(tela, tecla == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), nomeComando(f));
            atual = f;
        }
        if (tecla != Qt::Key_Tab)
            continue;
        for (const QPointer<QWidget>& c : comandos)
            if (c && (c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(janela) && c->isEnabled() && !alcancados.count(c) && c != primeiro
                && !(c->focusProxy() && alcancados.count(c->focusProxy())))
                falhas << QStringLiteral("%1: Tab não alcança %2").arg(tela, nomeComando(c));
        primeiro->setFocus(Qt::TabFocusReason);
    }
}

} // namespace

// On a 1024 x 768 screen a document editor fits whole: its minimum within the room the screen
// leaves, and at that size every button, total and box reached, scrolled to where an area scrolls
// and by Tab, on each of its pages.
TEST_F(LargurasTest, DocumentEditorsWorkWithinA1024x768Screen)
{
    cria_demonstracao(DM->Database);
    DM->abre_empresa(1);
    UiScript caixas;
    Dialogos dialogos;
    QStringList falhas;
    auto editores = editores_documentos();
    editores.emplace_back("troca", [] { return new TTrocaForm; });
    // the purchase with every group its totals page can show: freight billed apart and the
    // instalments being generated
    editores.emplace_back("compra, frete à parte", [] {
        auto* f = new TComprasForm;
        f->abre(compras::nova_compra(QDate::currentDate()));
        achar<QComboBox>(*f, "FRETEINC")->setCurrentText(QString::fromUtf8("Não"));
        achar<QPushButton>(*f, "bt_gerar_prazo")->click();
        return f;
    });
    const std::set<std::string> daTela = {"pedido de venda", "pré-venda", "compra", "compra, frete à parte",
                                          "orçamento", "ordem de serviço", "troca"};
    int vistos = 0;
    for (const auto& [titulo, fabrica] : editores) {
        if (!daTela.count(titulo))
            continue;
        SCOPED_TRACE(titulo);
        ++vistos;
        const QString tela = QString::fromUtf8(titulo);
        std::unique_ptr<QWidget> w(fabrica());
        ASSERT_TRUE(w);
        ASSERT_TRUE(abre(*w));
        const QSize minimo = w->minimumSize().expandedTo(w->minimumSizeHint());
        if (minimo.width() > kTelaPequena.width() || minimo.height() > kTelaPequena.height())
            falhas << QStringLiteral("%1: mínimo de %2 x %3").arg(tela).arg(minimo.width()).arg(minimo.height());
        w->resize(kTelaPequena);
        QApplication::processEvents();
        if (w->width() > kTelaPequena.width() || w->height() > kTelaPequena.height())
            falhas << QStringLiteral("%1: não cabe em %2 x %3, fica com %4 x %5")
                          .arg(tela).arg(kTelaPequena.width()).arg(kTelaPequena.height()).arg(w->width()).arg(w->height());
        confereAlcance(w.get(), tela, falhas);
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
            if (!t->isVisibleTo(w.get()))
                continue;
            const int atual = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == atual || !t->isTabVisible(i) || !t->isTabEnabled(i))
                    continue;
                t->setCurrentIndex(i);
                QApplication::processEvents();
                t->tabBar()->setFocus(Qt::TabFocusReason);
                confereAlcance(w.get(), tela + QStringLiteral(" / ") + t->tabText(i), falhas);
            }
            t->setCurrentIndex(atual);
        }
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
    }
    EXPECT_EQ(vistos, int(daTela.size()));
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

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

TEST_F(LargurasTest, EveryDocumentEditorShowsItsWidestFiguresWhole)
{
    cria_demonstracao(DM->Database);
    DM->abre_empresa(1);
    UiScript caixas;
    Dialogos dialogos;
    QStringList cortadas;
    for (const auto& [titulo, fabrica] : editores_documentos()) {
        SCOPED_TRACE(titulo);
        std::unique_ptr<QWidget> w(fabrica());
        ASSERT_TRUE(w);
        w->resize(1366, 768);
        confereTelaInteira(w.get(), QString::fromUtf8(titulo), cortadas);
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
    }
    EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(u'\n').toStdString();
}

// The dialogs a list opens on its ticked rows, which need rows to open: the multiple billing of
// orders, the bank return's settlement, the renegotiation of receivables and the production
// order with its time sheet, each with the documents' largest figure where a figure comes from.
TEST_F(LargurasTest, DialogsOnChosenRowsShowTheirWidestFiguresWhole)
{
    UiScript caixas;
    Dialogos dialogos;
    const money::Centavos limite = documentos::limite().centavos();
    const QString maior = ui::MoneyEdit::formata(documentos::limite());
    for (const char* s : {
             "insert into contasrec (idcontarec, nomeconta, valor, idcliente, cliente, situacao, datavencto, empresa, idcrediario)"
             " values (1002, 'A', 9223372036854.77, '0015', 'JOÃO', 'a Receber', '2026-02-10', 1, 0)",
             "insert into contasrec (idcontarec, nomeconta, valor, idcliente, cliente, situacao, datavencto, empresa, idcrediario)"
             " values (1003, 'B', 9223372036854.77, '0015', 'JOÃO', 'a Receber', '2026-03-10', 1, 0)",
         })
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();
    QStringList cortadas;
    auto confere = [&](QWidget* w, const QString& nome) {
        w->resize(1366, 768);
        confereTelaInteira(w, nome, cortadas);
    };
    {
        fatmulti::Escolha e;
        fatmulti::PedidoEscolhido p;
        p.nvenda = QStringLiteral("000001");
        p.data = QDate(2026, 2, 10);
        p.idcliente = QStringLiteral("0015");
        p.nomecli = QStringLiteral("JOÃO");
        p.total = limite;
        e.pedidos = {p};
        e.total = limite;
        TFatVendasMultiForm f(e);
        f.simular();
        ASSERT_EQ(f.simulacao()->rowCount(), 1);
        // the receivable to be made shows its amount as money, as the order's total beside it
        EXPECT_EQ(f.simulacao()->item(0, 6)->text(), maior);
        EXPECT_EQ(f.pedidos()->item(0, 5)->text(), maior);
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("advAREC"))->text(), QStringLiteral("R$ ") + maior);
        // as the dialog opens, each amount in view, not past the table's right edge
        f.show();
        QApplication::processEvents();
        for (QTableWidget* t : {f.pedidos(), f.simulacao()}) {
            const int c = t == f.pedidos() ? 5 : 6;
            const QRect celula = t->visualRect(t->model()->index(0, c));
            EXPECT_LE(celula.right(), t->viewport()->width()) << t->objectName().toStdString() << " column " << c;
        }
        confere(&f, f.windowTitle());
    }
    {
        boletos::LeituraRetorno leitura;
        boletos::LinhaRetorno l;
        l.chave = QStringLiteral("00000000001");
        l.titulo.data = QDate(2026, 2, 10);
        l.titulo.valorRecebido = l.titulo.valorDocumento = l.titulo.valorDespesaCobranca = limite;
        l.titulo.descricao = QStringLiteral("Liquidação");
        leitura.liquidacoes = {l};
        leitura.outras = {l};
        TBoletoRetornoForm f(boletos::ContaBoleto{}, leitura, {1, QStringLiteral("ADMIN")});
        confere(&f, QStringLiteral("Retorno - Baixa de Boletos"));
    }
    {
        // the settlement of one receivable, as opened on it: its figures as they come, whole
        BaixaForm f(baixas::Lado::Receber);
        ASSERT_TRUE(f.abre(1002));
        f.resize(1366, 768);
        f.show();
        QApplication::processEvents();
        f.resize(std::min(f.width(), 1366), std::min(f.height(), 768));
        QApplication::processEvents();
        for (ui::MoneyEdit* m : f.findChildren<ui::MoneyEdit*>()) {
            const int precisa = m->fontMetrics().horizontalAdvance(m->displayText());
            if (m->isVisibleTo(&f) && precisa > espacoDoTexto(m))
                cortadas << QStringLiteral("%1: %2 \"%3\" precisa de %4 px e tem %5")
                                .arg(f.windowTitle(), m->objectName(), m->displayText())
                                .arg(precisa)
                                .arg(espacoDoTexto(m));
        }
        confere(&f, f.windowTitle());
    }
    {
        ReparcelamentoForm f({1002, 1003});
        confere(&f, QStringLiteral("Reparcelamento"));
    }
    {
        TCadProducaoForm f(producao::nova_ordem(QDate(2026, 12, 15), QStringLiteral("LARGURAS")));
        confere(&f, QStringLiteral("Ordem de Produção"));
    }
    EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(u'\n').toStdString();
}
