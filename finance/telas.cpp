/*
 * Puts the finance commands on the main window's tool bars and registers the screens behind them.
 * Commands and screens meet by text alone: the tab title or class name given in the command list
 * is repeated in a registration further down, so the two spellings must stay equal. Tabs carry an
 * access code in both places, while dialogs have it only in the list. Dialogs that enter a cash
 * movement pass through a factory that refreshes the open cash-book tabs, and two registrations
 * adapt an id or a callback to what the core expects.
 */
#include "finance/telas.h"

#include "core/Telas.h"
#include "core/comandos.h"
#include "finance/baixas/BaixaForm.h"
#include "finance/baixas/BaixaMultiForm.h"
#include "finance/boletos/FrameBoletos.h"
#include "finance/cadconta/CadContaForm.h"
#include "finance/condpagto/CondPagtoForm.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/caixa/FrameContas.h"
#include "finance/cheques/FrameCheques.h"
#include "finance/contas/CadContasForm.h"
#include "finance/especies/GrupoEspecieForm.h"
#include "finance/listas/ListaContas.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "finance/contratos/ContratosForms.h"
#include "finance/promissoria/PromissoriaForms.h"
#include "finance/reparcela/ReparcelaForms.h"
#include "finance/planocontas/PlanoContaForm.h"
#include "finance/recibo/ReciboForm.h"
#include "finance/crediario/CadCrediarioForm.h"
#include "finance/crediario/FrameCrediario.h"
#include "finance/crediario/crediario.h"
#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "finance/previsao/FramePrevCaixa.h"
#include "finance/promissoria/PromissoriaForms.h"
#include "finance/reparcela/ReparcelaForms.h"
#include "platform/ui/CampoBusca.h"

namespace {
// A movement entered from the main window's tool bar shows at once in the open cash-book tabs.
template <class Form>
QDialog* atualizaLivros(QWidget* pai)
{
    // The form comes back unopened, with pai as its parent. It is also the context of the
    // connection, which therefore ends when the form is destroyed.
    auto* f = new Form(pai);
    QObject::connect(f, &QDialog::accepted, f, [pai] {
        // Without a parent there is no window to search. findChildren goes down through all
        // levels, so books nested inside tab pages are found too. A cancelled form does not emit
        // accepted and reloads nothing.
        if (pai)
            for (TFrameContas* livro : pai->findChildren<TFrameContas*>())
                livro->pesquisar();
    });
    return f;
}
} // namespace

void registra_telas_finance()
{
    using namespace comandos;
    // The code given to comAtalho is not always the command's own: FIN_CRED goes with
    // FIN_CREDIARIO and FIN_MOV_ENT with FIN_MOENT, so neither can be derived from the other.
    registra(QStringLiteral("finance"), {
        aba("AdvToolBar4", "bt_fin_rec", "a Receber", "R$", "Contas a Receber", "FIN_REC").comAtalho("FIN_REC", "bt_meumenu_fin_rec"),
        aba("AdvToolBar4", "bt_fin_cheque", "Cheque", "✎", "Cheques Recebidos", "FIN_CHEQUE")
            .comAtalho("FIN_CHEQUE", "bt_meumenu_fin_cheque"),
        aba("AdvToolBar4", "bt_fin_boleto", "Boleto", "▤", "Boletos", "FIN_BOLETO")
            .com(Condicao::SemBoleto)
            .comAtalho("FIN_BOLETO", "bt_meumenu_fin_boleto"),
        aba("AdvToolBar4", "bt_fin_crediario", "Crediário", "☰", "Crediário", "FIN_CRED")
            .com(Condicao::SemCrediario)
            .comAtalho("FIN_CREDIARIO", "bt_meumenu_fin_crediario"),
        separador("AdvToolBar4", "AdvToolBarSeparatorFIN1", "FIN_PAG"),
        aba("AdvToolBar4", "bt_fin_pag", "a Pagar", "R$", "Contas a Pagar", "FIN_PAG")
            .naCor(0xc0392b)
            .comAtalho("FIN_PAG", "bt_meumenu_fin_pag"),
        aba("AdvToolBar1", "bt_fin_mov", "Mov. Contas", "↔", "Mov. Contas", "FIN_MOV").comAtalho("FIN_MOV", "bt_meumenu_fin_mov"),
        dialogo("AdvToolBar1", "bt_fin_mov_ent", "[+] Entrada", "+", "TCadIConta2Form", "FIN_MOV_ENT")
            .comAtalho("FIN_MOENT", "bt_meumenu_fin_ent"),
        dialogo("AdvToolBar1", "bt_fin_mov_sai", "[-] Saída", "−", "TCadIContaForm", "FIN_MOV_SAI")
            .comAtalho("FIN_MOVSAI", "bt_meumenu_fin_sai"),
        separador("AdvToolBar1", "AdvToolBarSeparatorFIN2", "FIN_TRANSF"),
        dialogo("AdvToolBar1", "bt_fin_transf", "Transf.", "⇆", "TTransfForm", "FIN_TRANSF"),
        aba("AdvToolBar3", "bt_fin_demons", "Demonstrativo Financeiro", "▥", "Demonstrativo Financeiro", "FIN_DEMONS"),
        dialogo("AdvToolBar3", "bt_fin_recibo", "Recibo Simples", "✉", "TReciboForm"),
    });
    // The chart-of-accounts picker is opened by its callers (busca_planoconta).
    telas::registra_dialogo<TPlanoContaForm>(QStringLiteral("TPlanoContaForm"));
    // No command in the list above names this dialog or the next two; they can be reached only by
    // the name registered here.
    telas::registra_dialogo<TCondPagtoForm>(QStringLiteral("TCondPagtoForm"));
    telas::registra_dialogo<TGrupoEspecieForm>(QStringLiteral("TGrupoEspecieForm"));
    telas::registra_dialogo<TCadContasForm>(QStringLiteral("TCadContasForm"));
    // the receipt: the main window's "Recibo Simples" and every caller that pre-fills it
    telas::registra_dialogo<TReciboForm>(QStringLiteral("TReciboForm"));
    // These three areas register their own screens, so a new form there needs no change in this
    // function.
    registra_telas_reparcela();
    registra_telas_contratos();
    registra_telas_promissoria();
    telas::registra_aba<TFrameRec>(QStringLiteral("Contas a Receber"), QStringLiteral("FIN_REC"));
    telas::registra_aba<TFramePag>(QStringLiteral("Contas a Pagar"), QStringLiteral("FIN_PAG"));
    telas::registra_aba(QStringLiteral("Boletos"), [] { return new TFrameBoletos(); }, QStringLiteral("FIN_BOLETO"));
    telas::registra_aba<TFrameCheques>(QStringLiteral("Cheques Recebidos"), QStringLiteral("FIN_CHEQUE"));
    telas::registra_aba<TFrameCrediario>(QStringLiteral("Crediário"), QStringLiteral("FIN_CRED"));
    // the contract of a sale, from the exchange screen: nothing when the sale has none
    telas::registra_abertura(QStringLiteral("TCadCrediarioForm"), [](QWidget* pai, const QVariant& idvenda) {
        // The caller passes a sale's id, but the form wants the contract's, so it is looked up
        // within the current company first. A value that is not a number becomes 0 in toInt.
        const int id = crediario::crediario_da_venda(DM->Database, DM->empresa(), idvenda.toInt());
        if (id == 0)
            return;
        // The form lives on the stack and is destroyed once execDialog returns.
        TCadCrediarioForm f(id, pai);
        ui::execDialog(f);
    });
    telas::registra_aba<TFramePrevCaixa>(QStringLiteral("Demonstrativo Financeiro"), QStringLiteral("FIN_DEMONS"));
    telas::registra_aba(QStringLiteral("Mov. Contas"), [] { return new TFrameContas(); }, QStringLiteral("FIN_MOV"));
    // The three movement dialogs are registered through atualizaLivros instead of by type, so the
    // refresh is in place whoever opens them. Another form that writes movements needs the same
    // route to update the open books.
    telas::registra_dialogo(QStringLiteral("TCadIContaForm"), atualizaLivros<TCadIContaForm>);
    telas::registra_dialogo(QStringLiteral("TCadIConta2Form"), atualizaLivros<TCadIConta2Form>);
    telas::registra_dialogo(QStringLiteral("TTransfForm"), atualizaLivros<TTransfForm>);
    // opened by the receivables and payables lists on their rows (abre)
    telas::registra_dialogo<TCadContaRecForm>(QStringLiteral("TCadContaRecForm"));
    telas::registra_dialogo<TCadContaPagForm>(QStringLiteral("TCadContaPagForm"));
    telas::registra_dialogo<TBaixaRecForm>(QStringLiteral("TBaixaRecForm"));
    telas::registra_dialogo<TBaixaPagForm>(QStringLiteral("TBaixaPagForm"));
    telas::registra_dialogo<TBaixaRecMultiForm>(QStringLiteral("TBaixaRecMultiForm"));
    telas::registra_dialogo<TBaixaPagMultiForm>(QStringLiteral("TBaixaPagMultiForm"));
    // the chart-of-accounts lookup for the core's screens: the filter is the account type, the
    // code handed back the account's id
    telas::registra_busca(QStringLiteral("planoconta"), [](QWidget* pai, const QString& tipo) -> std::optional<ui::Escolha> {
        // Turns the picker's callback into a return value: the picker reports to a receiver
        // object, while a lookup must hand back its choice.
        struct Recebe : RecebePlanoConta
        {
            // Stays empty unless the callback runs, so closing the picker without a pick returns
            // no choice.
            std::optional<ui::Escolha> escolha;
            void recebe_planoconta(int id, const QString& descricao) override
            {
                // The code travels as text: account 42 is handed back as "42".
                escolha = ui::Escolha{QString::number(id), descricao, {}};
            }
        } r;
        // The pick has to arrive before this call returns, because r is read on the next line and
        // dies with the lambda.
        busca_planoconta(&r, tipo, pai);
        return r.escolha;
    });
}
