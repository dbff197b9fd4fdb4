/*
 * Puts the sales subsystem on the main window in two steps: a table of toolbar and popup-menu
 * commands, then the screens that such commands open. The two are tied by text alone: a dialogo or
 * aba entry names its screen, and registra_dialogo or registra_aba stores a class or a maker under
 * that name. The last two registrations serve other subsystems, which can pick a sales order or
 * open one by its number without knowing the sales forms.
 */
#include "sales/telas.h"

#include "core/Telas.h"
#include "core/comandos.h"
#include "sales/consultas/ConsultasPedidoForms.h"
#include "sales/entregas/RomaneioForm.h"
#include "sales/flex/FrameVendasFlex.h"
#include "sales/flex/IncluiFlexForm.h"
#include "sales/lista/FrameListaVendas.h"
#include "sales/mobile/VendasMobileForm.h"
#include "sales/pdv/PDVForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/pedidos/impressao_pedido.h"
#include "sales/prevendas/BuscaPrevendaForm.h"
#include "sales/prevendas/FramePreVenda.h"
#include "sales/prevendas/PreVendaForm.h"
#include "sales/prevendas/prevendas.h"
#include "sales/trocas/FrameTroca.h"
#include "sales/trocas/TrocaForm.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/Messages.h"
#include "sales/consultas/abre_consultas.h"

// The names are plain strings, so a command and a registration that disagree still compile; change
// both together. A caption may differ from the name it opens: "Trocas" in the history menu opens
// the tab "Troca/Devolução".
void registra_telas_sales()
{
    prevendas::registra_repasse();
    using namespace comandos;
    // Each popup id is used twice, by the toolbar button that opens the menu and by the entries
    // placed in it; the shared constant keeps both sides equal.
    const char* outros = "pmVENDAS_COMERCIAL";
    const char* hist = "pmHIST_COMERCIAL";
    registra(QStringLiteral("sales"), {
        aba("AdvToolBar7", "bt_com_lista_vendas", "Gestão de Pedidos", "☰", "Pedidos de Venda", "COM_VENDAS"),
        dialogo("AdvToolBar7", "bt_com_venda", "Pedido de Venda [F4]", "✚", "TVendasForm", "COM_VENDAS_CAD")
            .comAtalho("COM_VENDA", "bt_meumenu_com_venda"),
        dialogo("AdvToolBar7", "bt_com_prevenda", "Pré-Venda [F5]", "✎", "TPreVendaForm", "COM_PREVENDA_CAD")
            .comAtalho("COM_PREVENDA", "bt_meumenu_com_prevenda"),
        dialogo("AdvToolBar7", "bt_com_troca", "Troca / Devolução", "♻", "TTrocaForm", "COM_TROCA_CAD")
            .comAtalho("COM_TROCA", "bt_meumenu_com_troca"),
        // F6 is its only way in; the profile has no column for it
        dialogo("AdvToolBar7", "bt_com_pdv", "PDV - Venda Rápida [F6]", "⚡", "TPDVForm")
            .com(Estado::Oculto)
            .comAtalho("COM_PDV", "bt_meumenu_com_pdv"),
        menu("AdvToolBar7", "bt_com_consig", "Outros", "…", outros),
        separador("AdvToolBar7", "AdvToolBarSeparatorCOM1", "COM_ORC"),
        aba("AdvToolBar7", "bt_com_orc", "Orçamentos", "✍", "Orçamento", "COM_ORC").comAtalho("COM_ORC", "bt_meumenu_com_orc"),
        separador("AdvToolBar7", "AdvToolBarSeparatorCOM2"),
        acao("AdvToolBar7", "bt_com_nfe", "Nota Fiscal Eletrônica (NF-e)", "✉", "nfe").comAtalho("COM_NFE", "bt_meumenu_com_nfe"),
        aba("AdvToolBar9", "bt_com_compras", "Pedido de Compra", "▣", "Pedido de Compra", "COM_COMPRAS")
            .comAtalho("COM_COMPRA", "bt_meumenu_com_compra"),
        aba("AdvToolBar9", "bt_com_cotacao", "Cotações p/ Compra", "⚖", "Cotação p/ Compra", "COM_COTACAO")
            .comAtalho("COM_COTACAO", "bt_meumenu_com_cotacao"),
        menu("AdvToolBar8", "bt_com_historicos", "Históricos", "☷", hist),

        titulo(outros, ":: Outros ::"),
        aba(outros, "", "Consignação", "", "Consignação"),
        titulo(hist, ":: Históricos ::"),
        aba(hist, "", "Pedidos de Venda", "", "Pedidos de Venda", "COM_VENDAS"),
        aba(hist, "", "Pré-venda", "", "Pré-Vendas", "COM_PREVENDA"),
        aba(hist, "", "Trocas", "", "Troca/Devolução", "COM_TROCA"),
    });
    telas::registra_dialogo<TVendasForm>(QStringLiteral("TVendasForm"));
    telas::registra_dialogo<TPDVForm>(QStringLiteral("TPDVForm"));
    telas::registra_dialogo<TPreVendaForm>(QStringLiteral("TPreVendaForm"));
    telas::registra_dialogo<TBuscaPrevendaForm>(QStringLiteral("TBuscaPrevendaForm"));
    // The maker builds a new frame on each call and gives it no parent, so whoever asks for the
    // tab has to take it over. The column is the same one its command carries in the table above.
    telas::registra_aba(QStringLiteral("Pré-Vendas"), [] { return new TFramePreVenda(); }, QStringLiteral("COM_PREVENDA"));
    telas::registra_dialogo<TTrocaForm>(QStringLiteral("TTrocaForm"));
    telas::registra_aba(QStringLiteral("Troca/Devolução"), [] { return new TFrameTroca(); }, QStringLiteral("COM_TROCA"));
    telas::registra_dialogo<TVendasMobileForm>(QStringLiteral("TVendasMobileForm"));
    telas::registra_dialogo<TIncluiFlexForm>(QStringLiteral("TIncluiFlexForm"));
    telas::registra_aba(QStringLiteral("Controle de Flex (Vendas)"), [] { return new TFrameVendasFlex(); }, QStringLiteral("REL_0708"));
    telas::registra_dialogo<TRotaForm>(QStringLiteral("TRotaForm"));
    // One registration serves two commands: "Gestão de Pedidos" on the toolbar and "Pedidos de
    // Venda" in the history menu name this same tab.
    telas::registra_aba(QStringLiteral("Pedidos de Venda"), [] { return new TFrameListaVendas(); }, QStringLiteral("COM_VENDAS"));
    // the client list opens the history with the properties "codcli" and "nome"
    telas::registra_dialogo<THistComprasCliForm>(QStringLiteral("THistComprasCliForm"));
    pedidos::registra_impressao_pedido();
    // the sales-order lookup for other subsystems' documents (a production order's "Nº do
    // Pedido"): the chosen order's number
    telas::registra_busca(QStringLiteral("pedido"), [](QWidget* pai, const QString& variavel) -> std::optional<ui::Escolha> {
        // Stays empty when the lookup never calls back, and the caller then gets no choice. The
        // callback writes to this local by reference, so it must run before busca_pedido returns.
        std::optional<ui::Escolha> escolha;
        busca_pedido(pai, variavel, [&escolha](const QString& n) { escolha = ui::Escolha{n, {}, {}}; });
        return escolha;
    });
    // a list's "open the source": the order by its number, as its search finds it
    telas::registra_abertura(QStringLiteral("TVendasForm"), [](QWidget* pai, const QVariant& numero) {
        // The form lives only as long as this call, so execDialog has to hold until the dialog is
        // closed. localizar runs first so that the form is already on the order when it shows.
        TVendasForm f(pai);
        f.localizar(numero.toString());
        ui::execDialog(f);
    });
}
