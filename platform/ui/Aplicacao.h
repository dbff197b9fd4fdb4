#pragma once

#include <QApplication>

namespace ui {

// The application object of the programs: an error that escapes an event handler aborts that
// handler and is shown to the user in a box, instead of ending the program.
class Aplicacao : public QApplication
{
    Q_OBJECT
public:
    Aplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
