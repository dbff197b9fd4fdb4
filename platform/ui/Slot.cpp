#include "platform/ui/Slot.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

namespace ui {

void protegido(const std::function<void()>& corpo)
{
    try {
        corpo();
    } catch (const db::Error& e) {
        erro(e.message());
    } catch (const std::exception& e) {
        erro(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace ui
