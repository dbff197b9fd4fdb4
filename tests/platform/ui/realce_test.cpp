/*
 * Checks a SQL highlighter by painting one sample statement and asking for the colour at chosen
 * characters. The sample is laid out so that states carry over line ends: a block comment and a
 * quoted text each open on one line and close on the next. A helper reads the colour from the
 * formats stored in the text layout, and a table pairs positions with the expected colour. Lines
 * and columns count from 0.
 */
#include "platform/ui/RealceSql.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {
// The colour the highlighter gave the character at `coluna` of line `linha`; none when unpainted.
QColor cor(const QTextDocument& doc, int linha, int coluna)
{
    // Ranges are relative to the block and exclude their end: start 0 and length 6 cover columns 0
    // to 5. A character in no range gives an invalid QColor, equal to the QColor() used in the
    // table for unpainted text.
    const QTextBlock b = doc.findBlockByNumber(linha);
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (coluna >= r.start && coluna < r.start + r.length)
            return r.format.foreground().color();
    return {};
}
} // namespace

// Words inside texts, comments and quoted names keep the colour of what holds them; a comment or
// a text left open runs into the next lines and stops where it closes.
TEST(RealceSql, PaintsEachKindOfTokenOnASampleStatement)
{
    QTextDocument doc;
    ui::RealceSql realce(&doc);
    doc.setPlainText(QStringLiteral("SELECT nome, 12.5 FROM clientes -- from 'x'\n"
                                    "where data between :pdata1 and :pdata2 and nome = 'it''s from 3' and \"select\" = 1\n"
                                    "/* order\n"
                                    "by */ order by x1, 'a\n"
                                    "b' || 7"));
    realce.rehighlight(); // the editor does it when it next paints
    // Expected colours come from the highlighter's own formats, so a change of palette does not
    // break the test.
    const QColor palavra = realce.formato(ui::RealceSql::Tipo::Palavra).foreground().color();
    const QColor texto = realce.formato(ui::RealceSql::Tipo::Texto).foreground().color();
    const QColor numero = realce.formato(ui::RealceSql::Tipo::Numero).foreground().color();
    const QColor comentario = realce.formato(ui::RealceSql::Tipo::Comentario).foreground().color();
    const QColor parametro = realce.formato(ui::RealceSql::Tipo::Parametro).foreground().color();
    const QString l1 = doc.findBlockByNumber(1).text();

    struct Caso { int linha, coluna; QColor esperada; const char* oque; };
    const Caso casos[] = {
        {0, 0, palavra, "SELECT in capitals"},
        {0, 7, QColor(), "a column name"},
        {0, 13, numero, "12.5"},
        {0, 18, palavra, "FROM"},
        {0, 35, comentario, "a line comment"},
        {0, 40, comentario, "a quote inside the comment"},
        {1, int(l1.indexOf(u':')), parametro, ":pdata1"},
        {1, int(l1.indexOf(QStringLiteral("pdata2"))), parametro, "pdata2"},
        {1, int(l1.indexOf(QStringLiteral("it''s"))) + 3, texto, "past the doubled quote"},
        {1, int(l1.indexOf(QStringLiteral("from 3"))), texto, "a keyword inside a text"},
        {1, int(l1.indexOf(QStringLiteral("from 3"))) + 5, texto, "a digit inside a text"},
        {1, int(l1.indexOf(QStringLiteral("select"))), QColor(), "a quoted name"},
        {2, 3, comentario, "a block comment"},
        {3, 0, comentario, "the block comment's next line"},
        {3, 6, palavra, "after the comment closes"},
        {3, 16, QColor(), "x1 is a name, not a number"},
        {3, 20, texto, "a text left open"},
        {4, 0, texto, "the open text's next line"},
        {4, 6, numero, "after the text closes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        EXPECT_EQ(cor(doc, c.linha, c.coluna), c.esperada);
    }
}
