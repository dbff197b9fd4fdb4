/*
 * Fills two registries at start-up: the commands of the main window's toolbars and application
 * menu, and the functions that build the core's dialogs. The link between them is text: a command
 * names a dialog such as "TSQLForm", and the registration under the same name creates it, so both
 * spellings have to agree. Nothing is opened here. The dialog functions run later and read DM and
 * PrincipalForm at that time.
 */
#include "core/telas_core.h"

#include "core/ConfMeuMenuForm.h"
#include "core/DM.h"
#include "core/NivelAcessoForm.h"
#include "core/PrincipalForm.h"
#include "core/Telas.h"
#include "core/UsuariosForm.h"
#include "core/VersaoBDForm.h"
#include "core/comandos.h"
#include "core/ferramentas/AuditoriaForm.h"
#include "core/ferramentas/ManutTabelasForm.h"
#include "core/ferramentas/SQLForm.h"
#include "core/versaobd.h"

#include <QTabWidget>

namespace {
// Builds the whole command table in one call. Each entry gives its toolbar or menu, its caption
// and what it starts, and chained calls add the right it needs or work to do on the dialog.
void comandos_core()
{
    using namespace comandos;
    const char* pagina = "ABA_FERRAMENTAS"; // the tools have no column of their own: the page's guards them
    // Each of these ids is used in two roles: the menu entry under app declares it, and the
    // entries that follow name it as their parent. Sharing one constant keeps the two from
    // drifting apart.
    const char* mCad = "mnTabelaCadastros";
    const char* mFin = "mnTabelasFinanceiro";
    const char* mOS = "mnTabelasOS";
    const char* mFiscal = "mnEscritaFiscal";
    const char* mAdm = "mnAdministrativo";
    const char* app = "AdvPreviewMenu1";
    const char* cfg = "OUT_CONFIG";
    // Shortens the menu entries that open a dialog and need the OUT_CONFIG right. For example,
    // d(mCad, "Grupos de Produtos", "TGruposForm") becomes a dialogo with empty name and icon that
    // requires OUT_CONFIG. It returns the command itself, so preparando can still be chained.
    // Entries made with lista, menu or nenhum do not pass through it and get no right from it.
    auto d = [cfg](const char* m, const char* texto, const char* classe) {
        return dialogo(m, "", texto, "", classe).exigindo(cfg);
    };
    // The tools take the page's right one by one through exigindo(pagina), so a new tool has to
    // repeat it. The menu setup button uses its own column, MEUMENU_CONF, and is disabled when
    // denied. Logoff and remote support name no right.
    registra(QStringLiteral("core"), {
        // "Meu Menu": the fixed buttons before the shortcuts
        dialogo("AdvToolBarCAD", "bt_meumenu_conf", "Configurar Menu", "⚙", "TConfMeuMenuForm", "MEUMENU_CONF")
            .desabilitandoSeNegada(),
        acao("AdvToolBarCAD", "bt_meumenu_logoff", "Logoff [F12]", "↩", "logoff"),
        separador("AdvToolBarCAD", "AdvToolBarSeparatorMEUMENU"),

        // "Ferramentas"
        acao("AdvToolBar17", "AdvGlowButton36", "Bate Papo", "✆", "chat").exigindo(pagina),
        dialogo("AdvToolBar17", "AdvGlowButton4", "Etiquetas", "▭", "TEtiquetasImpForm").exigindo(pagina),
        dialogo("AdvToolBar17", "AdvGlowButton37", "Comandos SQL", "⌨", "TSQLForm").exigindo(pagina),
        dialogoEmpresa("AdvToolBar17", "AdvGlowButton6", "Clonar Produtos", "❐", "TProdCloneForm").exigindo(pagina),
        dialogo("AdvToolBar19", "AdvGlowButton2", "Configurar", "⚙", "TTabelasImpConfigForm").exigindo(pagina),
        dialogo("AdvToolBar19", "AdvGlowButton1", "Importar", "↓", "TTabelasImpForm").exigindo(pagina),
        dialogo("AdvToolBar20", "AdvGlowButton3", "PAF-ECF \n(Cupom)", "▤", "TPafEcfForm").exigindo(pagina),
        dialogo("AdvToolBar20", "AdvGlowButton5", "Pedidos (Mobile)", "☏", "TVendasMobileForm").exigindo(pagina),
        separador("AdvToolBar20", "AdvToolBarSeparatorINT1"),
        dialogo("AdvToolBar20", "AdvGlowButton9", "Sped Fiscal", "▦", "TSpedFiscalForm").exigindo(pagina),
        dialogo("AdvToolBar20", "AdvGlowButton10", "Sintegra", "▥", "TSintegraForm").exigindo(pagina),
        dialogoEmpresa("AdvToolBar20", "AdvGlowButton7", "Divezuro Contábeis", "⚖", "TIntegracaoContabilForm")
            .exigindo(pagina).com(Estado::Oculto),
        acao("AdvToolBar21", "AdvGlowButton8", "Suporte Remoto", "☎", "suporte"),

        // the application menu
        menu(app, "", "Tabela Cadastros", "", mCad),
        lista(mCad, "Bancos", "BC", "Bancos"),
        lista(mCad, "Categoria de Clientes", "catc", "Categoria (Clientes)"),
        lista(mCad, "Categoria de Produtos", "catpr", "Categoria (Produtos)"),
        d(mCad, "Grupos de Produtos", "TGruposForm"),
        d(mCad, "Subgrupos de Produtos", "TSubgrupoForm"),
        lista(mCad, "Marcas", "MARC", "Marcas"),
        lista(mCad, "Localização de Estoque", "LOCPR", "Localização de Estoque"),
        d(mCad, "Unidades de Medida", "TUnidadesForm"),
        d(mCad, "Grupos de Serviços", "TGruposServForm"),
        lista(mCad, "Categoria de Contratos", "catcr", "Categoria (Contratos)"),
        lista(mCad, "Rota de Entrega", "ROTA", "Rota de Entrega"),
        d(mCad, "Posição de Entrega", "TRotaForm"),
        lista(mCad, "Departamentos", "DEPTO", "Departamentos"),
        menu(app, "", "Tabelas Financeiro", "", mFin),
        d(mFin, "Plano de Conta", "TPlanoContaForm"),
        lista(mFin, "Centros de Custo", "CC", "Centros de Custo"),
        lista(mFin, "Tipos de Documento", "TD", "Tipos de Documento"),
        d(mFin, "Contas", "TCadContasForm"),
        d(mFin, "Espécies / Formas de Pagto", "TGrupoEspecieForm"),
        d(mFin, "Condições de Pagto", "TCondPagtoForm"),
        menu(app, "", "Tabelas Ordens de Serviço", "", mOS),
        lista(mOS, "Categoria (Agenda)", "catag", "Categoria (Agenda)"),
        lista(mOS, "Equipamentos", "EQUIP", "Equipamentos"),
        d(mOS, "Situação (OS)", "TCadSituacaoForm"),
        lista(mOS, "Tipo de Atendimento", "OSTP", "Tipo de Atendimento"),
        lista(mOS, "Local de Atendimento", "OSLC", "Local de Atendimento"),
        lista(mOS, "Controle de Horas (Categoria)", "OSHRS", "Categoria de Horários"),
        lista(mOS, "Modelo Impressora (Recarga)", "RCIMP", "Modelo Impressora"),
        lista(mOS, "Situação (Recarga)", "RCSIT", "Situações Recarga"),
        menu(app, "", "Escrita Fiscal", "", mFiscal),
        d(mFiscal, "Relacionamento (ST / UF / NCM)", "TRelacionamentoSTForm"),
        d(mFiscal, "CFOP", "TCadCFOPForm"),
        d(app, "Configurações Gerais", "TConfigFinForm").preparando([](QDialog& dlg) {
            // the page "Geral" first
            if (auto* pagina = dlg.findChild<QWidget*>(QStringLiteral("AdvOfficePage1")))
                for (QWidget* w = pagina->parentWidget(); w; w = w->parentWidget())
                    if (auto* t = qobject_cast<QTabWidget*>(w)) {
                        // QTabWidget keeps its pages inside an inner stacked widget, so the page's
                        // direct parent is not the tab widget and the loop has to climb. If the
                        // page is not found, the dialog opens on whatever page it has current.
                        t->setCurrentWidget(pagina);
                        // Stops at the nearest tab widget. One further out would not have this
                        // widget among its own pages.
                        break;
                    }
        }),
        d(app, "Atualização de Banco de Dados", "TVersaoBDForm").preparando([](QDialog& dlg) {
            // Hands the program's database version to the dialog by property name. Qt accepts an
            // undeclared name as a dynamic property, so a spelling that differs from the reader's
            // raises no error.
            dlg.setProperty("versaatual", VERSAO_BANCO_PROGRAMA);
        }),
        d(app, "Personalizar", "TPersonalisarForm"),
        menu(app, "", "Administrativo", "", mAdm),
        nenhum(mAdm, "", "Auditoria", ""),
        d(mAdm, "Manutenção de Tabelas", "TManutTabelasForm"),
    });
}
} // namespace

// Stores the commands and then the dialog functions. The template form serves dialogs that need no
// further setup here, and the lambdas serve those that take more constructor arguments or a
// connection.
void registra_telas_core()
{
    comandos_core();
    telas::registra_dialogo<TUsuariosForm>(QStringLiteral("TUsuariosForm"));
    telas::registra_dialogo<TNivelAcessoForm>(QStringLiteral("TNivelAcessoForm"));
    telas::registra_dialogo<TVersaoBDForm>(QStringLiteral("TVersaoBDForm"));
    telas::registra_dialogo(QStringLiteral("TConfMeuMenuForm"), [](QWidget* pai) {
        // The connection has the dialog as its context, so it ends with the dialog. Cancelling
        // does not emit accepted and leaves the page as it is, and the main window is tested when
        // the signal arrives, not when the dialog is made.
        auto* d = new TConfMeuMenuForm(pai);
        // a saved choice rebuilds the page at once
        QObject::connect(d, &QDialog::accepted, d, [] { if (PrincipalForm) PrincipalForm->montarmenu(); });
        // The cast makes the lambda return QDialog*, as the ones below do by stating their return
        // type. Without it the deduced type would be the derived class.
        return static_cast<QDialog*>(d);
    });
    telas::registra_dialogo(QStringLiteral("TSQLForm"), [](QWidget* pai) -> QDialog* {
        return new TSQLForm(DM->Database, pai);
    });
    // The company is read each time the dialog opens, so after troca_empresa the next one opened
    // gets the new company. DM must exist by then, though not yet at registration.
    telas::registra_dialogo(QStringLiteral("TManutTabelasForm"), [](QWidget* pai) -> QDialog* {
        return new TManutTabelasForm(DM->Database, DM->empresa(), pai);
    });
    telas::registra_dialogo(QStringLiteral("TAuditoriaForm"), [](QWidget* pai) -> QDialog* {
        return new TAuditoriaForm(DM->Database, pai);
    });
}
