/*
 * Fills the reports page of the main window with its buttons and drop-down entries, and registers
 * the dialogs they open. registra_telas_reports() is the entry point: it has comandos_reports()
 * build and register the command list, then registers a factory for each dialog. The two halves
 * meet only through text: an entry names its dialog, as in TGeraRelCliForm, and the factory is
 * registered under that same name. The columns an entry answers to go by name too: the page's, the
 * group's and, unless its item is 0, its own.
 */
#include "reports/telas.h"

#include "core/Telas.h"
#include "core/comandos.h"
#include "platform/ui/LimiteTexto.h"
#include "reports/clientes/GeraCliVendForm.h"
#include "reports/clientes/GeraRelAniForm.h"
#include "reports/clientes/GeraRelCliForm.h"
#include "reports/clientes/GeraRelContrForm.h"
#include "reports/clientes/GeraRelForneForm.h"
#include "reports/comissao/GeraRelComissaoForm.h"
#include "reports/comissao/GeraRelComissaoOSForm.h"
#include "reports/comissao/GeraRelOrcamentoForm.h"
#include "reports/estoque/GeraKardexForm.h"
#include "reports/estoque/GeraRelComprasForm.h"
#include "reports/estoque/GeraRelInventForm.h"
#include "reports/estoque/GeraRelEstoqueForm.h"
#include "reports/estoque/GeraRelEstoqueMovForm.h"
#include "reports/financeiro/GeraRelBalanceteForm.h"
#include "reports/financeiro/GeraRelContasForm.h"
#include "reports/financeiro/GeraRelContasPlanoForm.h"
#include "reports/financeiro/RelContasForm.h"
#include "reports/gerador/GeradorRelForm.h"
#include "reports/os/GeraRelOSsForm.h"
#include "reports/os/GeraRelOSsProdForm.h"
#include "reports/outros/GeraRelFerraForm.h"
#include "reports/outros/GeraRelFuncForm.h"
#include "reports/vendas/GeraRelProdVend2Form.h"
#include "reports/vendas/GeraRelProdVendForm.h"
#include "reports/vendas/GeraRelServVendForm.h"
#include "reports/vendas/GeraRelVendasGrForm.h"
#include "reports/vendas/GeraRelVendasForm.h"
#include "reports/vendas/GeraRelVendasLucroForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"

#include <QLineEdit>
#include <set>
#include <string>

// The caller owns the dialog even when a parent is given, and must let go of it before the parent
// is destroyed, since Qt deletes a widget's children with it.
std::unique_ptr<TGeraRelBaseForm> cria_GeraRelCliForm(QWidget* parent)
{
    return std::make_unique<TGeraRelCliForm>(parent);
}

std::unique_ptr<TGeraRelBaseForm> cria_GeraRelAniForm(QWidget* parent)
{
    return std::make_unique<TGeraRelAniForm>(parent);
}

namespace {
// An entry of a report drop-down: its report column is REL_<group><item>, and running it also
// asks for the page's and the group's columns. No dialog: shown disabled.
struct Rel
{
    const char* texto;
    // Registered name of the dialog; nullptr makes a disabled entry.
    const char* relatorio;
    int grupo;
    // Number within the group; 0 leaves the entry without a column of its own.
    int item;
};

// Appends a heading, a separator and the entries of one drop-down to v, in the order they are
// listed. separadoresDepois holds item numbers, not positions: a separator follows the entry whose
// item matches.
void entradas(std::vector<comandos::Comando>& v, const char* menu, const char* titulo, std::initializer_list<Rel> rels,
              std::initializer_list<int> separadoresDepois = {})
{
    using namespace comandos;
    // The parameter titulo hides the function of that name, hence the qualifier.
    v.push_back(comandos::titulo(menu, titulo));
    v.push_back(separador(menu));
    for (const Rel& r : rels) {
        // the column names live as long as the program, each once
        static std::set<std::string> textos;
        // The pointer returned stays valid while other names are added, since a std::set does not
        // move its strings. The c_str() of the temporary itself would dangle as soon as the
        // statement ended.
        auto guarda = [](const QString& t) { return textos.insert(t.toStdString()).first->c_str(); };
        // Both numbers are padded to two digits: group 2, item 1 gives REL_0201 and group 10, item
        // 4 gives REL_1004.
        const char* coluna = r.item ? guarda(QStringLiteral("REL_%1%2").arg(r.grupo, 2, 10, QLatin1Char('0')).arg(r.item, 2, 10, QLatin1Char('0')))
                                    : "";
        // The page's column and the group's, joined by a bar: ABA_RELATORIOS|REL_02 for group 2.
        // An entry with item 0 still carries these.
        const char* exige = guarda(QStringLiteral("ABA_RELATORIOS|REL_%1").arg(r.grupo, 2, 10, QLatin1Char('0')));
        v.push_back(r.relatorio ? relatorio(menu, "", r.texto, "", r.relatorio, coluna, exige) : nenhum(menu, "", r.texto, "", coluna));
        for (int s : separadoresDepois)
            if (s == r.item)
                v.push_back(separador(menu));
    }
}

// Builds the whole list before registering it. The buttons come first, then the drop-downs, each
// tied to its button by the menu name: pmRELCLI stands in the button's row and again as the first
// argument of its entries.
void comandos_reports()
{
    using namespace comandos;
    const char* pagina = "ABA_RELATORIOS";
    // The menu() buttons carry a group column and open a drop-down. The relatorio() buttons,
    // groups 06, 08 and 11, open a dialog directly and so have no entries below.
    std::vector<Comando> v = {
        dialogo("AdvToolBar23", "AdvGlowButton11", "Gerador de Relatório", "✎", "TGeradorRelForm").exigindo(pagina),
        menu("AdvToolBar11", "AdvGlowMenuButton9", "Cliente / Fornecedor", "☺", "pmRELCLI", "REL_01"),
        menu("AdvToolBar11", "AdvGlowMenuButton11", "Estoque", "▦", "pmRELESTOQUE", "REL_02"),
        menu("AdvToolBar11", "AdvGlowMenuButton10", "Outros", "…", "pmCADOUTROS", "REL_03"),
        menu("AdvToolBar13", "AdvGlowMenuButton3", "a Receber / Recebidas", "R$", "pmRELRECEBER", "REL_04"),
        menu("AdvToolBar13", "AdvGlowMenuButton7", "a Pagar / Pagas", "R$", "pmRELPAGAR", "REL_05"),
        relatorio("AdvToolBar13", "AdvGlowButton38", "Mov. Financeira", "↔", "TRelContasForm", "REL_06", pagina),
        menu("AdvToolBar12", "AdvGlowMenuButton8", "Vendas", "▤", "pmRELVENDAS", "REL_07"),
        relatorio("AdvToolBar12", "AdvGlowButton39", "Comissão de Vendas", "%", "TGeraRelComissaoForm", "REL_08", pagina),
        menu("AdvToolBar12", "AdvGlowMenuButton5", "Outros", "…", "pmCOMOUTROS", "REL_09"),
        menu("AdvToolBar18", "AdvGlowMenuButton6", "Ordens de Serviço", "⚒", "pmRELOSS", "REL_10"),
        relatorio("AdvToolBar18", "AdvGlowButton27", "Comissão de OSs", "%", "TGeraRelComissaoOSForm", "REL_11", pagina),
    };
    const char* cli = "pmRELCLI";
    // The entries of this group that are added by hand need it; it equals the text entradas()
    // builds for group 1.
    const char* exigeCli = "ABA_RELATORIOS|REL_01";
    entradas(v, cli, ":: Clientes", {{"1.1. Listagem", "TGeraRelCliForm", 1, 1}, {"1.2. Aniversariantes", "TGeraRelAniForm", 1, 2}}, {2});
    // Entries 1.3 and 1.4 open the same dialog. The preparation step sets them apart through the
    // text in sEdit7 and the property variavel; if the box is not found, its text is skipped.
    v.push_back(relatorio(cli, "", "1.3. Que compraram nos últimos x dias", "", "TGeraCliVendForm", "REL_0103", exigeCli)
                    .preparando([](QDialog& d) {
                        if (auto* e = d.findChild<QLineEdit*>(QStringLiteral("sEdit7")))
                            e->setText(QStringLiteral("CLIENTES QUE COMPRARAM NOS ÚLTIMOS [x] DIAS"));
                        d.setProperty("variavel", QStringLiteral("compram"));
                    }));
    v.push_back(relatorio(cli, "", "1.4. Que NÃO compram a x dias", "", "TGeraCliVendForm", "REL_0104", exigeCli)
                    .preparando([](QDialog& d) {
                        if (auto* e = d.findChild<QLineEdit*>(QStringLiteral("sEdit7")))
                            e->setText(QStringLiteral("CLIENTES QUE NÃO COMPRAM A MAIS DE [x] DIAS"));
                        d.setProperty("variavel", QStringLiteral("naocompram"));
                        // Only 1.4 hides these widgets; 1.3 leaves them as the dialog made them.
                        for (const char* n : {"sLabel3", "sEdit3", "sEdit4"})
                            if (auto* w = d.findChild<QWidget*>(QLatin1String(n)))
                                w->hide();
                    }));
    v.push_back(separador(cli));
    v.push_back(relatorio(cli, "", "1.5. Contratos", "", "TGeraRelContrForm", "REL_0105", exigeCli));
    // No dialog stands behind this one: the entry is listed disabled and keeps its number in the
    // column series.
    v.push_back(nenhum(cli, "", "1.6. Equipamentos", "", "REL_0106"));
    v.push_back(separador(cli));
    // A second heading in the same drop-down. The suppliers stay in group 1, so their entry shares
    // exigeCli and continues the numbering at REL_0107.
    v.push_back(titulo(cli, ":: Fornecedores"));
    v.push_back(separador(cli));
    v.push_back(relatorio(cli, "", "1.7. Listagem", "", "TGeraRelForneForm", "REL_0107", exigeCli));

    // Items 3, 5 and 8 are followed by a separator, so the drop-down falls into 2.1 to 2.3, 2.4
    // and 2.5, 2.6 to 2.8, and 2.9.
    entradas(v, "pmRELESTOQUE", ":: Estoque",
             {{"2.1. Estoque Atual", "TGeraRelEstoqueForm", 2, 1},
              {"2.2. Estoque Mínimo / Máximo", "TGeraRelEstoqueMinForm", 2, 2},
              {"2.3. Tabela de Preço", "TGeraRelEstoqueTabelaForm", 2, 3},
              {"2.4. Nº de Serie", "TGeraRelEstoqueSerieForm", 2, 4},
              {"2.5. Estoque Atual c/ Lotes", "TGeraRelEstoqueLotesForm", 2, 5},
              {"2.6. Movimentação do Estoque", "TGeraRelEstoqueMovForm", 2, 6},
              {"2.7. Produtos s/ Movimentação", "TGeraRelEstoqueSemMovForm", 2, 7},
              {"2.8. Kardex", "TGeraKardexForm", 2, 8},
              {"2.9. Registro de Inventário", "TGeraRelInventForm", 2, 9}},
             {3, 5, 8});
    entradas(v, "pmCADOUTROS", ":: Outros",
             {{"3.1. Patrimônio", "TGeraRelFerraForm", 3, 1}, {"3.2 Funcionários", "TGeraRelFuncForm", 3, 2}});
    entradas(v, "pmRELRECEBER", ":: a Receber / Recebidas",
             {{"4.1. Listagem", "TGeraRelContasReceberForm", 4, 1},
              {"4.2. Agrupada por Plano de Conta", "TGeraRelContasReceber2Form", 4, 2},
              {"4.3. Balancete", "TGeraRelBalanceteForm", 4, 3}},
             {2});
    // 5.3 opens the same dialog class as 4.3, but each answers to its own column, REL_0503 and
    // REL_0403.
    entradas(v, "pmRELPAGAR", ":: a Pagar / Pagas",
             {{"5.1. Listagem", "TGeraRelContasPagarForm", 5, 1},
              {"5.2. Agrupada por Plano de Conta", "TGeraRelContasPagar2Form", 5, 2},
              {"5.3. Balancete", "TGeraRelBalanceteForm", 5, 3}},
             {2});
    // 7.4 has a null dialog name and is shown disabled with column REL_0704. The separator after
    // item 7 sets off 7.8, which is added separately because entradas() makes report entries, not
    // tabs.
    entradas(v, "pmRELVENDAS", ":: Vendas",
             {{"7.1. Listagem", "TGeraRelVendasForm", 7, 1},
              {"7.2. Gráfico", "TGeraRelVendasGrForm", 7, 2},
              {"7.3. Produtos Vendidos", "TGeraRelProdVendForm", 7, 3},
              {"7.4. Produtos Vendidos (Gráfico)", nullptr, 7, 4},
              {"7.5. Produtos Vendidos (Preços Praticados)", "TGeraRelProdVend2Form", 7, 5},
              {"7.6. Serviços Vendidos", "TGeraRelServVendForm", 7, 6},
              {"7.7. Vendas x Lucro", "TGeraRelVendasLucroForm", 7, 7}},
             {2, 6, 7});
    // the flex ledger is a tab; it still answers to the report columns
    v.push_back(aba("pmRELVENDAS", "", "7.8. Controle de Flex", "", "Controle de Flex (Vendas)", "REL_0708")
                    .exigindo("ABA_RELATORIOS|REL_07"));
    // Item 0 gives 9.3 an empty column, so it carries only the page's column and that of group 9.
    entradas(v, "pmCOMOUTROS", ":: Outros",
             {{"9.1. Orçamentos", "TGeraRelOrcamentoForm", 9, 1},
              {"9.2. Comissão de Orçamentos", "TGeraRelComissaoOrcForm", 9, 2},
              {"9.3. Listagem de Compras", "TGeraRelComprasForm", 9, 0}});
    // Group 10 already fills two digits: the columns run from REL_1001 to REL_1004.
    entradas(v, "pmRELOSS", ":: Ordem de Serviço",
             {{"10.1. Listagem", "TGeraRelOSsForm", 10, 1},
              {"10.2. Produtos / Peças Utilizadas", "TGeraRelOSsProdForm", 10, 2},
              {"10.3. Serviços Executados", "TGeraRelOSsServForm", 10, 3},
              {"10.4. Serviços Tercerizados", "TGeraRelOSsServTercForm", 10, 4}},
             {3});
    // The list is moved out, so entries must be added before this line.
    comandos::registra(QStringLiteral("reports"), std::move(v));
}
// A report's boxes choose what it prints: none of them is stored.
template <class Form>
void relatorio(const QString& nome)
{
    // The factory makes a new dialog for each call and marks its boxes as not stored before
    // handing it over. It shares its name with comandos::relatorio, which builds a menu entry
    // instead.
    telas::registra_relatorio(nome, [](QWidget* pai) {
        auto* f = new Form(pai);
        ui::naoGravadas(f);
        return telas::DialogoEmpresa(f);
    });
}
} // namespace

void registra_telas_reports()
{
    comandos_reports();
    // the seller boxes of the report dialogs pick through the employee lookup
    define_busca_funcionario_rel(escolhe_funcionario);
    // Each name must match, letter for letter, the one in the command list, because that text is
    // the only link between an entry and its dialog.
    relatorio<TGeraRelCliForm>(QStringLiteral("TGeraRelCliForm"));
    relatorio<TGeraRelAniForm>(QStringLiteral("TGeraRelAniForm"));
    relatorio<TGeraCliVendForm>(QStringLiteral("TGeraCliVendForm"));
    relatorio<TGeraRelContrForm>(QStringLiteral("TGeraRelContrForm"));
    relatorio<TGeraRelForneForm>(QStringLiteral("TGeraRelForneForm"));
    relatorio<TGeraRelContasPagarForm>(QStringLiteral("TGeraRelContasPagarForm"));
    relatorio<TGeraRelContasReceberForm>(QStringLiteral("TGeraRelContasReceberForm"));
    // Opened by the page's own Mov. Financeira button, not from a drop-down.
    relatorio<TRelContasForm>(QStringLiteral("TRelContasForm"));
    relatorio<TGeraRelBalanceteForm>(QStringLiteral("TGeraRelBalanceteForm"));
    relatorio<TGeraRelContasPagar2Form>(QStringLiteral("TGeraRelContasPagar2Form"));
    relatorio<TGeraRelContasReceber2Form>(QStringLiteral("TGeraRelContasReceber2Form"));
    relatorio<TGeraRelEstoqueForm>(QStringLiteral("TGeraRelEstoqueForm"));
    relatorio<TGeraRelEstoqueMinForm>(QStringLiteral("TGeraRelEstoqueMinForm"));
    relatorio<TGeraRelEstoqueTabelaForm>(QStringLiteral("TGeraRelEstoqueTabelaForm"));
    relatorio<TGeraRelEstoqueMovForm>(QStringLiteral("TGeraRelEstoqueMovForm"));
    relatorio<TGeraRelEstoqueSemMovForm>(QStringLiteral("TGeraRelEstoqueSemMovForm"));
    relatorio<TGeraKardexForm>(QStringLiteral("TGeraKardexForm"));
    relatorio<TGeraRelEstoqueSerieForm>(QStringLiteral("TGeraRelEstoqueSerieForm"));
    relatorio<TGeraRelEstoqueLotesForm>(QStringLiteral("TGeraRelEstoqueLotesForm"));
    relatorio<TGeraRelComprasForm>(QStringLiteral("TGeraRelComprasForm"));
    relatorio<TGeraRelInventForm>(QStringLiteral("TGeraRelInventForm"));
    relatorio<TGeraRelFerraForm>(QStringLiteral("TGeraRelFerraForm"));
    relatorio<TGeraRelFuncForm>(QStringLiteral("TGeraRelFuncForm"));
    relatorio<TGeraRelVendasForm>(QStringLiteral("TGeraRelVendasForm"));
    relatorio<TGeraRelProdVendForm>(QStringLiteral("TGeraRelProdVendForm"));
    relatorio<TGeraRelProdVend2Form>(QStringLiteral("TGeraRelProdVend2Form"));
    relatorio<TGeraRelVendasLucroForm>(QStringLiteral("TGeraRelVendasLucroForm"));
    relatorio<TGeraRelServVendForm>(QStringLiteral("TGeraRelServVendForm"));
    relatorio<TGeraRelVendasGrForm>(QStringLiteral("TGeraRelVendasGrForm"));
    // The report generator goes through registra_dialogo instead, so its boxes are not marked by
    // ui::naoGravadas here; its button is likewise made with dialogo().
    telas::registra_dialogo<TGeradorRelForm>(QStringLiteral("TGeradorRelForm"));
    relatorio<TGeraRelOSsForm>(QStringLiteral("TGeraRelOSsForm"));
    relatorio<TGeraRelOSsProdForm>(QStringLiteral("TGeraRelOSsProdForm"));
    relatorio<TGeraRelOSsServForm>(QStringLiteral("TGeraRelOSsServForm"));
    relatorio<TGeraRelOSsServTercForm>(QStringLiteral("TGeraRelOSsServTercForm"));
    relatorio<TGeraRelComissaoForm>(QStringLiteral("TGeraRelComissaoForm"));
    relatorio<TGeraRelOrcamentoForm>(QStringLiteral("TGeraRelOrcamentoForm"));
    relatorio<TGeraRelComissaoOrcForm>(QStringLiteral("TGeraRelComissaoOrcForm"));
    relatorio<TGeraRelComissaoOSForm>(QStringLiteral("TGeraRelComissaoOSForm"));
}
