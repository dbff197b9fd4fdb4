#include "platform/db/Error.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

// A handler that fails shows its error and the program goes on.
TEST(Aplicacao, ErrorEscapingAHandlerIsShownNotFatal)
{
    UiScript ui;
    QPushButton b;
    int vezes = 0;
    QObject::connect(&b, &QPushButton::clicked, [&vezes] {
        if (++vezes == 1)
            throw db::Error(QStringLiteral("lock conflict on no wait transaction"));
        throw std::runtime_error("falhou");
    });
    b.show();
    // through the event loop, as a user's click arrives
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(vezes, 2);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("lock conflict on no wait transaction"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("falhou"));
}

#include "platform/ui/Aplicacao.h"
#include "platform/ui/Slot.h"

#include <QDialogButtonBox>
#include <QLineEdit>

// A slot that fails is stopped where the signal entered it, even when no event handler is
// around the signal (a direct emit); the error is shown and the sender goes on.
TEST(Aplicacao, ErrorOfAWrappedSlotIsShownWhereTheSlotWasEntered)
{
    UiScript ui;
    QLineEdit caixa;
    QStringList recebidos;
    QObject::connect(&caixa, &QLineEdit::textChanged, &caixa, ui::slot([&](const QString& t) {
        recebidos << t;
        if (t == u"banco")
            throw db::Error(QStringLiteral("lock conflict on no wait transaction"));
        if (t == u"outro")
            throw std::runtime_error("falhou");
    }));
    int semArgumentos = 0;
    QObject::connect(&caixa, &QLineEdit::textChanged, &caixa, ui::slot([&] { ++semArgumentos; }));
    for (const char* t : {"banco", "ok", "outro"})
        caixa.setText(QString::fromLatin1(t));
    EXPECT_EQ(recebidos, (QStringList{QStringLiteral("banco"), QStringLiteral("ok"), QStringLiteral("outro")}));
    EXPECT_EQ(semArgumentos, 3); // the slot after the failing one still runs
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("lock conflict on no wait transaction"), QStringLiteral("falhou")}));
}

// Qt's own buttons and dialogs speak Brazilian Portuguese.
TEST(Aplicacao, QtsOwnTextsAreInBrazilianPortuguese)
{
    auto* app = qobject_cast<ui::Aplicacao*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->traduzida());
    QDialogButtonBox botoes(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    const std::pair<QDialogButtonBox::StandardButton, const char*> casos[] = {
        {QDialogButtonBox::Cancel, "&Cancelar"}, {QDialogButtonBox::Save, "&Salvar"}};
    for (auto [botao, texto] : casos)
        EXPECT_EQ(botoes.button(botao)->text().remove(u'&'), QString::fromUtf8(texto).remove(u'&'));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
}

// A box that only shows a value looks read-only and takes no focus; editable again, it is as before.
TEST(Aplicacao, ReadOnlyBoxesLookSoAndTakeNoFocus)
{
    QWidget janela;
    auto* l = new QLineEdit(&janela);
    auto* t = new QPlainTextEdit(&janela);
    const QColor base = l->palette().color(QPalette::Base);
    ASSERT_NE(base, l->palette().color(QPalette::Window));
    l->setReadOnly(true);
    t->setReadOnly(true);
    janela.show();
    EXPECT_EQ(l->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(t->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(l->palette().color(QPalette::Base), l->palette().color(QPalette::Window));
    l->setReadOnly(false);
    EXPECT_EQ(l->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(l->palette().color(QPalette::Base), base);
}

// A prefilled number box selects its value on entry: what is typed replaces it.
TEST(Aplicacao, ANumberBoxSelectsItsValueOnEntry)
{
    QWidget janela;
    auto* outro = new QLineEdit(&janela);
    auto* qtde = new ui::MoneyEdit(&janela, 0);
    qtde->move(0, 40);
    qtde->setText(QStringLiteral("1"));
    auto* texto = new QLineEdit(&janela);
    texto->move(0, 80);
    texto->setText(QStringLiteral("abc"));
    ASSERT_TRUE(abre(janela));
    outro->setFocus();
    QTest::mouseClick(qtde, Qt::LeftButton, {}, QPoint(qtde->width() - 4, qtde->height() / 2));
    assenta(); // the selection comes from a single-shot the focus posted
    EXPECT_EQ(qtde->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(qtde, QStringLiteral("3"));
    EXPECT_EQ(qtde->text(), QStringLiteral("3"));
    // a text box keeps the cursor where it was put
    texto->setFocus();
    texto->setCursorPosition(3);
    assenta();
    EXPECT_TRUE(texto->selectedText().isEmpty());
}

// The application names the machine's zone in TZ (the zone /etc/localtime links to), so local
// dates and times are made without reading that file again each time; they keep their values.
TEST(Aplicacao, TheMachinesTimeZoneIsNamedOnceAndLocalTimesKeepTheirValues)
{
    const QString alvo = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
    const qsizetype i = alvo.indexOf(QLatin1String("/zoneinfo/"));
    if (i >= 0) // the link's zone, unless the run gave one of its own
        EXPECT_FALSE(qEnvironmentVariable("TZ").isEmpty());
    const QDateTime t(QDate(2026, 3, 8), QTime(2, 30));
    EXPECT_EQ(t.date(), QDate(2026, 3, 8));
    EXPECT_EQ(t.time(), QTime(2, 30));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch()), t);
}
