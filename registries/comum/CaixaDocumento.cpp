#include "registries/comum/CaixaDocumento.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"
#include "registries/comum/cadastros.h"

#include <QLineEdit>

void confere_caixa_documento(QLineEdit* documento, bool novo,
                             const std::function<bool(const QString&, const QString&)>& duplicado, const QString& aviso)
{
    // the boxes take the focus from the box: leaving it again while they are up checks nothing
    if (documento->text().trimmed().isEmpty() || documento->property("conferindo").toBool())
        return;
    documento->setProperty("conferindo", true);
    const ConferenciaDocumento c = verifica_documento(documento->text());
    if (c.erro)
        ui::erro(c.recusa);
    else if (!c.recusa.isEmpty())
        ui::aviso(c.recusa);
    else if (ui::pergunta(c.pergunta, QStringLiteral("Formatar")))
        documento->setText(c.formatado);
    if (novo) {
        try {
            if (duplicado(c.digitos, documento->text()))
                ui::aviso(aviso);
        } catch (const db::Error& e) {
            ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        }
    }
    documento->setProperty("conferindo", false);
}
