/*
 * Builds lists that pair a screen's name with a factory, so a test can loop over many screens and
 * create each one only when its turn comes. Two lists are fixed in the code; the third is put
 * together from the screen registry at the moment it is asked for. No form exists until its
 * factory is called, and each call makes a new one that the caller must delete. The labels are
 * also keys: tests pick entries by comparing their text, so a renamed label drops out of those
 * selections.
 */
#pragma once

// The record and document editors and the registered screens the screen tests walk through
// (company 1 open).

#include "core/NivelAcessoForm.h"
#include "core/Telas.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "core/UsuariosForm.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/cadconta/CadContaForm.h"
#include "finance/contas/CadContasForm.h"
#include "finance/especies/GrupoEspecieForm.h"
#include "finance/planocontas/PlanoContaForm.h"
#include "registries/cfop/CadCFOPForm.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/funcionarios/CadFuncForm.h"
#include "registries/grupos/GruposForm.h"
#include "registries/patrimonio/CadPatrimonioForm.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/servicos/CadServForm.h"
#include "registries/servicos/GruposServForm.h"
#include "registries/transportadoras/CadTransportadoraForm.h"
#include "registries/unidades/UnidadesForm.h"
#include "finance/condpagto/CondPagtoForm.h"
#include "service_orders/situacoes/CadSituacaoForm.h"
#include "stock/lotes/CadLoteForm.h"
#include "quotes/consignacao/CadConsignacaoForm.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/prevendas/PreVendaForm.h"
#include "service_orders/editor/CadOSForm.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/compras.h"
#include "stock/cotacao/CotacaoForm.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/movimentos/movimentos.h"

#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <utility>
#include <vector>

using FabricaEditor = std::function<QWidget*()>;

// The document editors, each as "Novo" leaves it.
inline std::vector<std::pair<const char*, FabricaEditor>> editores_documentos()
{
    // Read once per list, so the editors that take a date share the same one even if midnight
    // passes before their factories run.
    const QDate hoje = QDate::currentDate();
    auto clicaNovo = [](QWidget* w) {
        // With no such button, or a disabled one, the form goes back as it was built. click() runs
        // the directly connected slots before it returns, so the caller gets the form with them
        // already done.
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("bt_novo")); b && b->isEnabled())
            b->click();
        return w;
    };
    // The factories outlive this function, so they capture the date and the helper by value; a
    // capture by reference would dangle as soon as the list is returned.
    return {
        {"pedido de venda", [=] { return clicaNovo(new TVendasForm); }},
        {"pré-venda", [=] { return clicaNovo(new TPreVendaForm); }},
        {"compra", [=] {
             // The pointer keeps its concrete type until the form is prepared, because the
             // std::function hands it on as a plain QWidget.
             auto* f = new TComprasForm;
             f->abre(compras::nova_compra(hoje));
             return f;
         }},
        {"orçamento", [] {
             auto* f = new TCadOrcamentoForm;
             f->novo();
             return f;
         }},
        {"consignação", [=] {
             auto* f = new TCadConsignacaoForm;
             f->abre(consignacao::nova(1, QStringLiteral("Varejo"), hoje));
             return f;
         }},
        {"ordem de serviço", [] { return new TCadOSForm(prepara_nova_os()); }},
        {"cotação", [=] {
             auto* f = new TCotacaoForm;
             f->abre(cotacao::nova(hoje));
             return f;
         }},
        {"movimento de estoque", [] {
             // This is the one kind of movement in the list; a test of another kind needs an entry
             // of its own.
             auto* f = new TCadMovEstoqueForm;
             f->novo(movimento::saida);
             return f;
         }},
    };
}

// The record editors, each ready for a new record.
inline std::vector<std::pair<const char*, FabricaEditor>> editores_registros()
{
    return {
        {"clientes", [] { return new TCadCliForm(0); }},
        {"fornecedores", [] { return new TCadForneForm(0); }},
        {"funcionarios", [] { return new TCadFuncForm(0); }},
        {"produtos", [] { return new TCadProdForm(0); }},
        {"servicos", [] { return new TCadServForm(0); }},
        {"patrimonio", [] { return new TCadPatrimonioForm(0); }},
        {"lotes", [] { return new TCadLoteForm(); }},
        {"contas a receber", [] { return new TCadContaRecForm(); }},
        {"contas a pagar", [] { return new TCadContaPagForm(); }},
        {"lançamento de caixa", [] { return new TCadIContaForm(); }},
        {"plano de contas", [] { return new TPlanoContaForm(); }},
        {"contas", [] { return new TCadContasForm(); }},
        {"espécies", [] { return new TGrupoEspecieForm(); }},
        {"condições de pagamento", [] { return new TCondPagtoForm(); }},
        {"situações de OS", [] { return new TCadSituacaoForm(); }},
        {"unidades", [] { return new TUnidadesForm(); }},
        {"grupos", [] { return new TGruposForm(); }},
        {"grupos de serviço", [] { return new TGruposServForm(); }},
        {"transportadoras", [] { return new TCadTransportadoraForm(); }},
        {"CFOP", [] { return new TCadCFOPForm(); }},
        {"usuários", [] { return new TUsuariosForm(); }},
        {"níveis de acesso", [] { return new TNivelAcessoForm(); }},
    };
}

struct Tela
{
    // Tabs get the prefix "aba ", so a tab and a dialog registered under the same name stay apart:
    // a tab "X" is listed as "aba X", a dialog "X" as "X".
    QString nome;
    std::function<QWidget*()> fabrica;
};

// Every tab, dialog and report the subsystems registered, made as the main window makes it.
inline std::vector<Tela> registradas()
{
    // The registry has to be filled before this call, since names registered later are not picked
    // up. Each factory keeps only the name and looks it up again when run, so the registry must
    // still hold it then.
    std::vector<Tela> r;
    for (const QString& t : telas::abas())
        r.push_back({QStringLiteral("aba ") + t, [t] { return telas::aba(t)->fabrica(); }});
    // A dialog's factory may return null when something it needs is missing, so check the result
    // before using it.
    for (const QString& d : telas::dialogos())
        r.push_back({d, [d]() -> QWidget* { return telas::dialogo(d)->fabrica(nullptr); }});
    for (const QString& n : telas::relatorios())
        r.push_back({n, [n]() -> QWidget* {
                         // The company is set here because only the dialog is handed on; the
                         // caller no longer sees the company part of the pair.
                         telas::DialogoEmpresa d = telas::relatorio(n)->fabrica(nullptr);
                         d.empresa->defineEmpresa(1, QStringLiteral("EMPRESA"));
                         return d.dialogo;
                     }});
    // the dialogs a list opens itself
    r.push_back({QStringLiteral("TBuscaPlanoContaForm"), [] { return new TBuscaPlanoContaForm(nullptr); }});
    // The last entry does not depend on the registry, so the list holds one screen even when
    // nothing is registered.
    return r;
}
