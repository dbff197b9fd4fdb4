#pragma once

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ui {

// SQL in an editor: keywords, texts, numbers, comments and :parameters in their own colours.
// A text or a /* comment */ may run over several lines.
class RealceSql : public QSyntaxHighlighter
{
public:
    enum class Tipo { Palavra, Texto, Numero, Comentario, Parametro };

    explicit RealceSql(QTextDocument* doc);
    const QTextCharFormat& formato(Tipo t) const { return formatos_[int(t)]; }

protected:
    void highlightBlock(const QString& t) override;

private:
    QTextCharFormat formatos_[5];
    QSet<QString> palavras_;
};

} // namespace ui
