/*
 * Offers the two printouts of a saved exchange as a menu and carries out the one clicked. The menu
 * keeps a function rather than an id, so the exchange is chosen at the click. The record is then
 * read afresh from the database and goes either to the receipt printer as bytes or to a preview as
 * an A4 page.
 */
#include "sales/trocas/ImpressaoTroca.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Messages.h"
#include "sales/pedidos/relvenda.h"
#include "sales/trocas/impressao_troca.h"

#include <QMenu>

namespace trocas {

namespace {

void imprime_troca(const QVariant& idtroca, QWidget* parent, bool cupom, bool comCliente)
{
    // An exchange not yet saved has a null id and ends here silently; text that is no number
    // converts to 0 and ends here too.
    if (!idtroca.isValid() || idtroca.isNull() || idtroca.toInt() == 0)
        return;
    try {
        const auto t = le_troca_impressa(DM->Database, DM->empresa(), idtroca);
        // The id was given but the company has no such row, for instance when it was deleted after
        // the list was loaded.
        if (!t) {
            ui::mensagem(QStringLiteral("Registro não localizado!"), QStringLiteral("ERRO"), ui::Icon::Error);
            return;
        }
        if (cupom) {
            const auto c = relvenda::Config::atual();
            textprint::writeDevice(impressos::porta_impressora(arquivo_programa(QStringLiteral("config.ini"))),
                                   cupom_troca(*t, c.cab, c.colunas_cupom, comCliente).bytes());
            return;
        }
        report::Printout p = troca_a4(*t, config::casas_decimais_produto());
        impressos::poe_cabecalho(p);
        report::PreviewDialog d(report::layout(p, report::Copies::TwoPerSheet), parent);
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        ui::execDialog(d);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    }
}

} // namespace

QMenu* menu_impressao_troca(QWidget* parent, std::function<QVariant()> idtroca, bool comCliente)
{
    auto* m = new QMenu(parent);
    m->setObjectName(QStringLiteral("pmIMPRESSAO"));
    for (const auto& [texto, cupom] : {std::pair{"A4", false}, {"Cupom", true}}) {
        QAction* a = m->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(cupom ? "Cupom1" : "A41"));
        const bool c = cupom;
        // Using parent as the context object ends the connection when that widget is destroyed, so
        // the captured pointer is not used after it.
        QObject::connect(a, &QAction::triggered, parent, [=] { imprime_troca(idtroca(), parent, c, comCliente); });
    }
    return m;
}

} // namespace trocas
