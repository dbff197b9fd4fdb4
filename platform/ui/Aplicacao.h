#pragma once

#include <QApplication>

class QTranslator;

namespace ui {

// Names the machine's time zone in TZ when it is not set (Linux), as the zone /etc/localtime
// links to: without it the C library reads that file again on every local date and time made
// (5 µs each; a month of 2,350 appointments spent 30 ms on it). The application object calls it.
void fixa_fuso_horario();

// The application object of the programs: Qt's own dialogs, buttons and menus speak Brazilian
// Portuguese, and an error that escapes an event handler aborts that handler and is shown to
// the user in a box, instead of ending the program.
class Aplicacao : public QApplication
{
    Q_OBJECT
public:
    Aplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Whether Qt's Brazilian Portuguese texts were found and loaded.
    bool traduzida() const { return traduzida_; }

private:
    QTranslator* traducao_;
    bool traduzida_ = false;
};

} // namespace ui
