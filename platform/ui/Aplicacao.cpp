#include "platform/ui/Aplicacao.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

namespace ui {

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Error& e) {
        erro(e.message());
    } catch (const std::exception& e) {
        erro(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace ui
