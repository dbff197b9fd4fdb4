/*
 * Offers the extra actions of a sales order in a menu: creating a draft invoice and previewing its
 * payment slips or its instalment booklet. Each menu entry asks for the order's id when clicked
 * and hands it to one of the functions above. Those catch database errors and show them as
 * messages, so they don't escape into Qt's event handling.
 */
#include "sales/pedidos/OutrosPedido.h"

#include "core/DM.h"
#include "platform/boleto/boleto.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "sales/boletos/boletos_pedido.h"
#include "sales/nfe/rascunho_nfe.h"

#include <QDate>
#include <QDateTime>
#include <QMenu>

#define S QStringLiteral

namespace pedidos {

void gera_nfe(const QString& modelo, const QVariant& idvenda)
{
    try {
        // Success is announced only on a true result; a false one ends here without a message.
        if (gera_nfe_rascunho(DM->Database, idvenda, modelo, QDate::currentDate()))
            ui::mensagem(S("Nota Fiscal gerada com sucesso"), S("Sucesso"), ui::Icon::Information);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

namespace {

// Reduces a missing id to 0, which the print functions take as "no order": an invalid or null
// variant gives 0, and so does text that isn't a number, while 15 stays 15.
int id_venda(const QVariant& idvenda) { return idvenda.isValid() && !idvenda.isNull() ? idvenda.toInt() : 0; }

void previa_outros(const report::Document& doc, QWidget* parent)
{
    report::PreviewDialog d(doc, parent);
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    ui::execDialog(d);
}

} // namespace

void imprime_boletos_pedido(const QVariant& idvenda, QWidget* parent)
{
    if (id_venda(idvenda) == 0)
        return ui::aviso(sem_pedido_boletos());
    // Building the slips can fail in two ways: a boleto::Erro is shown as a notice, a database
    // failure as an error.
    try {
        previa_outros(boletos_do_pedido(DM->Database, id_venda(idvenda), padrao_boleto(), QDateTime::currentDateTime()), parent);
    } catch (const boleto::Erro& e) {
        ui::aviso(e.mensagem());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void imprime_carne_pedido(const QVariant& idvenda, QWidget* parent)
{
    if (id_venda(idvenda) == 0)
        return ui::aviso(sem_pedido_crediario());
    try {
        const auto doc = carne_do_pedido(DM->Database, DM->empresa(), id_venda(idvenda));
        // An empty result means there is no booklet to print for this order, which gets a notice
        // instead of an empty preview.
        if (!doc)
            return ui::aviso(sem_crediario());
        previa_outros(*doc, parent);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Takes a function rather than an id because the menu can outlive the order on screen: built while
// order 10 is open and clicked when 11 is, it acts on 11. The parent owns the menu and is the
// context of the connections, so they end with it.
QMenu* menu_outros(QWidget* parent, std::function<QVariant()> idvenda)
{
    auto* m = new QMenu(parent);
    m->setObjectName(S("pmOUTROS"));
    const struct { const char* submenu; const char* nome; const char* texto; const char* modelo; } nfe[] = {
        {"Nota Fiscal Eletrônica (NFe)", "GerarNFe1", "Gerar NFe", "55"},
        {"Nota Fiscal Consumidor (NFC-e)", "GerarNFCe1", "Gerar NFC-e", "65"},
    };
    for (const auto& n : nfe) {
        QAction* a = m->addMenu(QString::fromUtf8(n.submenu))->addAction(QString::fromUtf8(n.texto));
        a->setObjectName(QString::fromLatin1(n.nome));
        // Copied into the lambda by value, since the click comes long after the loop variable and
        // the local table are gone.
        const QString modelo = QString::fromLatin1(n.modelo);
        QObject::connect(a, &QAction::triggered, parent, [idvenda, modelo] { gera_nfe(modelo, idvenda()); });
    }
    QAction* boletos = m->addAction(S("Imprimir Boletos"));
    boletos->setObjectName(S("ImprimirBoletos1"));
    QObject::connect(boletos, &QAction::triggered, parent, [idvenda, parent] { imprime_boletos_pedido(idvenda(), parent); });
    QAction* carne = m->addAction(S("Imprimir Crediário"));
    carne->setObjectName(S("ImprimirCredirio1"));
    QObject::connect(carne, &QAction::triggered, parent, [idvenda, parent] { imprime_carne_pedido(idvenda(), parent); });
    return m;
}

} // namespace pedidos

#undef S
