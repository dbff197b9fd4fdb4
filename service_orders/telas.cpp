/*
 * Registers the service-order tabs and dialogs by name, then the toolbar and menu commands that
 * open them. The two halves meet through text keys: a command's target must be spelled exactly as
 * the screen was registered. The compiler can't check those keys, so a rename has to be made on
 * both sides.
 */
#include "service_orders/telas.h"

#include "core/comandos.h"
#include "core/config.h"
#include "core/Telas.h"
#include "service_orders/agenda/FrameAgenda.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/impressao/ImpressaoOS.h"
#include "service_orders/lista/FrameOS.h"
#include "service_orders/os/ordens.h"
#include "service_orders/producao/CadProdProducaoForm.h"
#include "service_orders/producao/FrameProducao.h"
#include "service_orders/recargas/FrameRecarga.h"
#include "service_orders/situacoes/CadSituacaoForm.h"
#include "service_orders/web/OSWebForm.h"
#include "service_orders/web/OSWebImpForm.h"

void registra_telas_service_orders()
{
    os::registra_repasse();
    // The first text is the tab's key, accents included; the last is the same OS_ code that the
    // tab's own command carries where the table below gives one.
    telas::registra_aba(QStringLiteral("Ordem de Serviço"), [] { return new TFrameOS(); }, QStringLiteral("OS_OS"));
    telas::registra_aba<TFrameProducao>(QStringLiteral("Produção"), QStringLiteral("OS_PRODUCAO"));
    telas::registra_aba(QStringLiteral("Recargas"), [] { return new TFrameRecarga(); }, QStringLiteral("OS_RECA"));
    telas::registra_aba(QStringLiteral("Agenda"), [] { return new TFrameAgenda(); }, QStringLiteral("OS_AGENDA"));
    // Dialogs are keyed by their class name as text, which is what the dialogo() entries below
    // name as their target.
    telas::registra_dialogo<TCadSituacaoForm>(QStringLiteral("TCadSituacaoForm"));
    telas::registra_dialogo<TCadProdProducaoForm>(QStringLiteral("TCadProdProducaoForm"));
    osimp::registra_impressao_os();
    // "Abrir OS": a new order with the settings' defaults
    telas::registra_dialogo(QStringLiteral("TCadOSForm"), [](QWidget* pai) { return new TCadOSForm(prepara_nova_os(), pai); });
    // another feature's window shows a stored order, never changes it (the list's "Alterar" edits)
    telas::registra_abertura(QStringLiteral("TCadOSForm"), [](QWidget* pai, const QVariant& idordem) { mostra_os(pai, idordem); });
    // the main window's "Exportar OS p/ Web" with an empty list; the import stays disabled there
    telas::registra_dialogo(QStringLiteral("TOSWebForm"), [](QWidget* pai) { return new TOSWebForm({}, pai); });
    telas::registra_dialogo<TOSWebImpForm>(QStringLiteral("TOSWebImpForm"));
    using namespace comandos;
    // This key ties the "Impressão em Branco" button to its entries: the menu command opens it,
    // and the title and the three models are filed under it.
    const char* branco = "pmOSBRANCO";
    // each opening shows the current company's names of the three models
    auto modelo = [branco](const char* texto, const char* layout, int n) {
        // Model number and layout number differ: model 2 prints with TRelOS3Form and model 3 with
        // TRelOS2Form. n is captured by value because the caption function is called after this
        // one has returned.
        return dialogo(branco, "", texto, "", layout).exigindo("OS_OS_IMP").legendaDe([n] { return config::modelo_os(n); });
    };
    // In these rows the fifth argument is the target: a tab key for aba, a dialog key for dialogo
    // and the popup's key for menu.
    registra(QStringLiteral("service_orders"), {
        aba("AdvToolBar10", "bt_os_agenda", "Agenda", "☑", "Agenda", "OS_AGENDA").comAtalho("OS_AGENDA", "bt_meumenu_os_agenda"),
        acao("AdvToolBar14", "bt_os_os", "Gestão de OSs", "⚒", "os", "OS_OS").comAtalho("OS_OS", "bt_meumenu_os_os"),
        dialogo("AdvToolBar14", "bt_os_cad", "Abrir OS", "✚", "TCadOSForm", "OS_OS_CAD"),
        menu("AdvToolBar14", "bt_os_imp", "Impressão em Branco", "▤", branco, "OS_OS_IMP"),
        acao("AdvToolBar14", "bt_os_nfse", "Nota Fiscal Serviço (NFS-e)", "✉", "nfse").comAtalho("OS_NFSE", "bt_meumenu_os_nfse"),
        dialogo("AdvToolBar15", "bt_os_expweb", "Exportar OS p/ Web", "↑", "TOSWebForm", "OS_OS_WEB"),
        dialogo("AdvToolBar15", "bt_os_impweb", "Importar OSs da Web", "↓", "TOSWebImpForm", "OS_OS_WEB")
            .com(Estado::Desabilitado),
        aba("AdvToolBar16", "bt_os_producao", "Gestão de Produção", "⚙", "Produção", "OS_PRODUCAO"),
        aba("AdvToolBar22", "bt_os_recargas", "Recarga de Cartucho", "♻", "Recargas", "OS_RECA"),

        titulo(branco, ":: OS em Branco"),
        modelo("Modelo 01", "TRelOS1Form", 1),
        modelo("Modelo 02", "TRelOS3Form", 2),
        modelo("Modelo 03", "TRelOS2Form", 3),
    });
}
