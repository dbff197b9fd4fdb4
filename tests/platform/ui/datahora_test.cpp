#include "platform/ui/DataHoraEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Janela
{
    QWidget janela; // not a dialog: Esc here only gives the date back
    ui::DataHoraEdit* data = nullptr;
    QLineEdit* outro = nullptr;

    explicit Janela(const QDateTime& valor, const QString& formato = QStringLiteral("dd/MM/yyyy hh:mm"))
    {
        auto* l = new QVBoxLayout(&janela);
        data = new ui::DataHoraEdit(valor, formato, &janela);
        outro = new QLineEdit(&janela);
        l->addWidget(data);
        l->addWidget(outro);
    }
    // reached by Tab, its day selected, as a clerk reaches it
    void digita(const QString& texto)
    {
        data->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(data, texto);
    }
    void sai()
    {
        outro->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

} // namespace

// A date typed whole is read whole: a 31st typed while the box shows February, the time it showed
// kept, the time typed after the date; a Backspace mends the part being typed, Esc gives back the
// date it held; the arrows still step the section.
TEST(DataHoraEdit, ADateTypedWholeIsReadWholeWithItsTimeAndTheArrowsStillStep)
{
    UiScript ui;
    Janela j(QDateTime(QDate(2026, 2, 15), QTime(8, 0)));
    ASSERT_TRUE(abre(j.janela));

    j.digita(QStringLiteral("31/03/2027"));
    j.sai();
    EXPECT_EQ(j.data->dateTime(), QDateTime(QDate(2027, 3, 31), QTime(8, 0)));
    EXPECT_EQ(j.data->text(), QStringLiteral("31/03/2027 08:00"));

    j.digita(QStringLiteral("25/02/2027 09:30"));
    j.sai();
    EXPECT_EQ(j.data->dateTime(), QDateTime(QDate(2027, 2, 25), QTime(9, 30)));

    j.digita(QStringLiteral("25/0"));
    QTest::keyClick(j.data, Qt::Key_Backspace);
    QTest::keyClicks(j.data, QStringLiteral("3/2027"));
    j.sai();
    EXPECT_EQ(j.data->date(), QDate(2027, 3, 25));

    j.digita(QStringLiteral("1"));
    QTest::keyClick(j.data, Qt::Key_Escape);
    EXPECT_EQ(j.data->text(), QStringLiteral("25/03/2027 09:30"));
    j.sai();
    EXPECT_EQ(j.data->date(), QDate(2027, 3, 25));

    j.data->setFocus(Qt::TabFocusReason);
    QTest::keyClick(j.data, Qt::Key_Up);
    EXPECT_EQ(j.data->date(), QDate(2027, 3, 26)) << "Up on the day: " << j.data->text().toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
}

// A date that does not exist stays shown and refused until it is mended, the focus kept; the day
// is typed again over it.
TEST(DataHoraEdit, ADateThatDoesNotExistIsRefusedAndMendedInTheBox)
{
    UiScript ui;
    Janela j(QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    ASSERT_TRUE(abre(j.janela));
    j.digita(QStringLiteral("31/04/2026"));
    EXPECT_FALSE(j.data->valida());
    j.outro->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(j.data->confere()) << "said once, while the focus goes back";
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")});
    EXPECT_EQ(QApplication::focusWidget(), j.data);
    EXPECT_EQ(j.data->text(), QStringLiteral("31/04/2026 08:00"));
    EXPECT_EQ(j.data->date(), QDate(2026, 12, 18)) << "the date it held, not a nearby one";

    QTest::keyClicks(j.data, QStringLiteral("30"));
    j.sai();
    EXPECT_EQ(QApplication::focusWidget(), j.outro);
    EXPECT_EQ(j.data->dateTime(), QDateTime(QDate(2026, 4, 30), QTime(8, 0)));
    EXPECT_EQ(ui.texts().size(), 1);
}

// A two-digit year typed from the day ends at the blank or colon before the time, which then
// reads as typed; in a box of a date alone the key right after a whole date is ignored rather than
// starting the day again; a date outside the box's range is refused as one that does not exist.
TEST(DataHoraEdit, AShortYearEndsAtItsSeparatorAndNoKeyPastAWholeDateMakesAnotherDate)
{
    UiScript ui;
    Janela j(QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    ASSERT_TRUE(abre(j.janela));
    for (const auto& [texto, esperado] : {std::pair{"25/02/27 14:30", QDateTime(QDate(2027, 2, 25), QTime(14, 30))},
                                          {"3/4/28:09:15", QDateTime(QDate(2028, 4, 3), QTime(9, 15))},
                                          {"25/02/2027 16:45", QDateTime(QDate(2027, 2, 25), QTime(16, 45))},
                                          {"25/02/20277", QDateTime(QDate(2027, 2, 25), QTime(16, 45))}}) {
        j.digita(QString::fromLatin1(texto));
        j.sai();
        EXPECT_EQ(j.data->dateTime(), esperado) << texto;
    }

    Janela so(QDateTime(QDate(2026, 12, 18), QTime(0, 0)), QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(abre(so.janela));
    so.digita(QStringLiteral("25/02/20277"));
    EXPECT_TRUE(so.data->valida());
    so.sai();
    EXPECT_EQ(so.data->date(), QDate(2027, 2, 25));
    EXPECT_EQ(so.data->text(), QStringLiteral("25/02/2027"));
    // another key first, and the next date is typed whole again
    so.digita(QStringLiteral("10/03/2027"));
    QTest::keyClick(so.data, Qt::Key_Home);
    QTest::keyClicks(so.data, QStringLiteral("11/03/2027"));
    so.sai();
    EXPECT_EQ(so.data->date(), QDate(2027, 3, 11));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();

    so.data->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
    for (const char* fora : {"31/12/9999", "01/01/1899", "25/02/0207"}) {
        ui.clear();
        so.digita(QString::fromLatin1(fora));
        EXPECT_FALSE(so.data->confere()) << fora;
        QApplication::processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")}) << fora;
        EXPECT_EQ(so.data->date(), QDate(2027, 3, 11)) << fora;
        QTest::keyClick(so.data, Qt::Key_Escape);
    }
}
