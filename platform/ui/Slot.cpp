#include "platform/ui/Slot.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

namespace ui {

namespace {
ConexaoPerdida& conexaoPerdida()
{
    static ConexaoPerdida h;
    return h;
}
} // namespace

void setConexaoPerdida(ConexaoPerdida h)
{
    conexaoPerdida() = std::move(h);
}

void protegido(const std::function<void()>& corpo)
{
    try {
        corpo();
    } catch (const db::Error& e) {
        if (e.isConnectionLost() && conexaoPerdida())
            erro(conexaoPerdida()(e));
        else
            erro(e.message());
    } catch (const std::exception& e) {
        erro(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace ui
