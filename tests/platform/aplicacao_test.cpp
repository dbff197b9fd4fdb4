#include "platform/db/Error.h"
#include "tests/support/UiScript.h"

#include <QCoreApplication>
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
