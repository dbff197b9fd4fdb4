#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Teclado.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QTableWidget* grade(QWidget* pai, bool editavel)
{
    auto* g = new QTableWidget(2, 2, pai);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* it = new QTableWidgetItem(QStringLiteral("x"));
            if (!editavel)
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            g->setItem(r, c, it);
        }
    if (!editavel)
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setCurrentCell(0, 0);
    return g;
}

QWidget* foco() { return QApplication::focusWidget(); }

} // namespace

// A plain window (no editor kit): a grid that only shows rows is left by Tab, Shift+Tab and
// Ctrl+Tab; one being typed in keeps Tab between its cells and is left by Ctrl+Tab, back by
// Shift+Ctrl+Tab, its open cell editor included; a multi-line box is left by Tab.
TEST(TeclasGerais, GridsAndMultiLineBoxesLetTheKeyboardOut)
{
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* antes = new QLineEdit(&janela);
    auto* leitura = grade(&janela, false);
    auto* meio = new QLineEdit(&janela);
    auto* editavel = grade(&janela, true);
    auto* notas = new QPlainTextEdit(&janela);
    auto* depois = new QLineEdit(&janela);
    for (QWidget* w : std::initializer_list<QWidget*>{antes, leitura, meio, editavel, notas, depois})
        l->addWidget(w);
    ASSERT_TRUE(abre(janela));

    struct Caso
    {
        QWidget* de;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        QWidget* para;
    };
    for (const Caso& c : {Caso{leitura, Qt::Key_Tab, {}, meio}, Caso{leitura, Qt::Key_Backtab, Qt::ShiftModifier, antes},
                          Caso{leitura, Qt::Key_Tab, Qt::ControlModifier, meio}, Caso{editavel, Qt::Key_Tab, {}, editavel},
                          Caso{editavel, Qt::Key_Tab, Qt::ControlModifier, notas},
                          Caso{editavel, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, meio},
                          Caso{notas, Qt::Key_Tab, {}, depois}, Caso{notas, Qt::Key_Backtab, Qt::ShiftModifier, editavel}}) {
        c.de->setFocus();
        QTest::keyClick(c.de, c.tecla, c.mods);
        EXPECT_EQ(foco(), c.para) << c.de->metaObject()->className() << " key " << c.tecla << " mods " << int(c.mods);
    }
    EXPECT_EQ(notas->toPlainText(), QString()) << "no tab character typed";

    // Tab between the cells of the typed grid, then Ctrl+Tab out of an open cell editor keeps what was typed
    editavel->setFocus();
    editavel->setCurrentCell(0, 0);
    QTest::keyClick(editavel, Qt::Key_Tab);
    EXPECT_EQ(editavel->currentColumn(), 1);
    QTest::keyClick(editavel, Qt::Key_F2);
    ASSERT_NE(qobject_cast<QLineEdit*>(foco()), nullptr);
    QWidget* celula = foco();
    QTest::keyClick(celula, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(celula, QStringLiteral("novo"));
    QTest::keyClick(celula, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(foco(), notas);
    EXPECT_EQ(editavel->item(0, 1)->text(), QStringLiteral("novo"));
}

// Enter on a focused button presses it, in any window, as Space does.
TEST(TeclasGerais, EnterPressesTheFocusedButton)
{
    QWidget janela;
    auto* l = new QHBoxLayout(&janela);
    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar"), &janela);
    auto* desligado = new QPushButton(QStringLiteral("Outro"), &janela);
    l->addWidget(pesquisar);
    l->addWidget(desligado);
    int a = 0, b = 0;
    QObject::connect(pesquisar, &QPushButton::clicked, [&] { ++a; });
    QObject::connect(desligado, &QPushButton::clicked, [&] { ++b; });
    ASSERT_TRUE(abre(janela));
    pesquisar->setFocus();
    QTest::keyClick(pesquisar, Qt::Key_Return);
    QTest::keyClick(pesquisar, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(a, 2);
    desligado->setFocus();
    desligado->setEnabled(false);
    QTest::keyClick(desligado, Qt::Key_Return);
    EXPECT_EQ(b, 0);
}

// The entry row's code resolves on Tab as on Enter, once per code typed, and a code the document
// cannot find is said and keeps the focus.
TEST(TeclasGerais, EntryRowCodeResolvesOnTabAndSaysWhenNothingMatches)
{
    UiScript caixas;
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* e = new ui::LinhaEntrada(QStringLiteral("prod"), {}, &janela);
    l->addWidget(e);
    QStringList pedidos;
    QObject::connect(e, &ui::LinhaEntrada::codigoConfirmado, [&](const QString& c) {
        pedidos << c;
        // the document pads what it finds: "2" is its "002"
        if (c.toInt() == 2) {
            e->setCodigo(QStringLiteral("002"));
            e->setDescricao(QStringLiteral("PARAFUSO"));
        } else
            e->setDescricao(QString());
    });
    ASSERT_TRUE(abre(janela));
    QLineEdit* codigo = e->campoCodigo();
    codigo->setFocus();
    QTest::keyClicks(codigo, QStringLiteral("2"));
    QTest::keyClick(codigo, Qt::Key_Tab);
    EXPECT_EQ(e->descricao(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(e->codigo(), QStringLiteral("002"));
    EXPECT_NE(foco(), codigo);
    // back and out again without a change: not asked twice
    codigo->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(codigo, Qt::Key_Tab);
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("2")});
    EXPECT_EQ(caixas.texts(), QStringList{});

    for (Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
        codigo->setFocus();
        codigo->selectAll();
        QTest::keyClicks(codigo, QStringLiteral("99"));
        QTest::keyClick(codigo, tecla);
        EXPECT_EQ(caixas.texts().value(caixas.texts().size() - 1), QStringLiteral("Registro não localizado!")) << tecla;
        EXPECT_EQ(foco(), codigo) << tecla;
        EXPECT_EQ(e->descricao(), QString());
    }
    EXPECT_EQ(caixas.texts().size(), 2);
}

// Alt+Down and the menu key open the menu of any button that has one, in any window: a split
// tool button (whose Enter runs its own command) and a push button with a menu alike.
TEST(TeclasGerais, AltDownAndTheMenuKeyOpenAButtonsMenu)
{
    QWidget janela;
    auto* l = new QHBoxLayout(&janela);
    auto* dividido = new QToolButton(&janela);
    dividido->setPopupMode(QToolButton::MenuButtonPopup);
    auto* botao = new QPushButton(QStringLiteral("Impressão"), &janela);
    int proprios = 0;
    QStringList escolhas;
    QObject::connect(dividido, &QToolButton::clicked, [&] { ++proprios; });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{dividido, botao}) {
        auto* m = new QMenu(b);
        for (const char* t : {"Primeira", "Segunda"})
            QObject::connect(m->addAction(QString::fromLatin1(t)), &QAction::triggered, [&escolhas, t] { escolhas << QString::fromLatin1(t); });
        if (auto* tb = qobject_cast<QToolButton*>(b))
            tb->setMenu(m);
        else
            static_cast<QPushButton*>(b)->setMenu(m);
        l->addWidget(b);
    }
    ASSERT_TRUE(abre(janela));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{dividido, botao})
        for (auto [tecla, mods] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
            SCOPED_TRACE(b->metaObject()->className() + std::string(" key ") + std::to_string(tecla));
            auto* m = b->findChild<QMenu*>();
            QTimer::singleShot(0, m, [m] {
                if (QApplication::activePopupWidget() != m)
                    return;
                QTest::keyClick(m, Qt::Key_Down);
                QTest::keyClick(m, Qt::Key_Down);
                QTest::keyClick(m, Qt::Key_Return);
            });
            escolhas.clear();
            b->setFocus();
            QTest::keyClick(b, tecla, mods);
            EXPECT_EQ(escolhas, QStringList{QStringLiteral("Segunda")});
            ASSERT_TRUE(abre(janela));
        }
    dividido->setFocus();
    QTest::keyClick(dividido, Qt::Key_Return);
    EXPECT_EQ(proprios, 1);
}
