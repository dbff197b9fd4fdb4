#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message
{
    QString text;
    QString title;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    // "Não" as the default button, where "Sim" is the answer to think twice about
    bool naoPadrao = false;
};

// Every box of the program goes through here, so tests can read the texts and answer.
Answer show(const Message& m);
inline Answer mensagem(const QString& text, const QString& title, Icon icon = Icon::Information)
{
    return show({text, title, icon, Buttons::Ok});
}
inline void aviso(const QString& text) { mensagem(text, QStringLiteral("ATENÇÃO"), Icon::Warning); }
inline void erro(const QString& text) { mensagem(text, QStringLiteral("ERRO"), Icon::Error); }
// A yes/no question; true on "Sim".
inline bool pergunta(const QString& text, const QString& title = QStringLiteral("ATENÇÃO"))
{
    return show({text, title, Icon::Question, Buttons::YesNo}) == Answer::Yes;
}

using MessageHandler = std::function<Answer(const Message&)>;
// Replaces the real boxes (tests); an empty handler restores them. Returns the previous one.
MessageHandler setMessageHandler(MessageHandler h);

// Opens a modal dialog; tests replace the event loop with a handler that drives the dialog
// and returns its result code.
int execDialog(QDialog& dialog);
using DialogHandler = std::function<int(QDialog&)>;
DialogHandler setDialogHandler(DialogHandler h);

} // namespace ui
