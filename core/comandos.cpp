#include "core/comandos.h"

#include <map>

namespace comandos {

namespace {

const std::vector<Pagina>& tabela()
{
    static const std::vector<Pagina> p = {
        {"AdvPageMEUMENU", "Meu Menu", 0x2e86c1, "", "", Condicao::Nenhuma,
         {{"AdvToolBarCAD", "Cadastros"},
          {"AdvToolBarFIN", "Financeiro"},
          {"AdvToolBarCOM", "Comercial"},
          {"AdvToolBarOS", "Ordem de Serviço"}}},
        {"AdvPageCADASTROS", "Cadastros", 0x2874a6, "ABA_CADASTROS", "AdvToolBarCAD", Condicao::Nenhuma,
         {{"AdvToolBar2", "Geral", "CAD_CLI|CAD_FORNE|CAD_FUNC"},
          {"AdvToolBar5", "Produtos / Serviços", "CAD_PROD|CAD_PROD_MOV|CAD_PROD_CONSULTAPRECO|CAD_SERV"},
          {"AdvToolBar6", "Outros", "CAD_TRANSP|CAD_USUARIOS|CAD_UNIDADES_CLI|CAD_PATRIMONIO|CAD_NIVELACESSO"}}},
        {"AdvPageFINANCEIRO", "Financeiro", 0x229954, "ABA_FINANCEIRO", "AdvToolBarFIN", Condicao::Nenhuma,
         {{"AdvToolBar4", "Contas a  Receber / a Pagar", "FIN_REC|FIN_PAG|FIN_CRED|FIN_BOLETO|FIN_CHEQUE"},
          {"AdvToolBar1", "Movimentação Financeira", "FIN_TRANSF|FIN_MOV|FIN_MOV_ENT|FIN_MOV_SAI"},
          {"AdvToolBar3", "Outros"}}},
        {"AdvPageCOMERCIAL", "Comercial", 0xca6f1e, "ABA_COMERCIAL", "AdvToolBarCOM", Condicao::Nenhuma,
         {{"AdvToolBar7", "Vendas"},
          {"AdvToolBar9", "Compras", "COM_COMPRAS|COM_COTACAO"},
          {"AdvToolBar8", "Outros", "COM_VENDAS|COM_PREVENDA|COM_TROCA"}}},
        {"AdvPageOS", "Ordem de Serviço / Produção", 0x7d3c98, "ABA_OS", "AdvToolBarOS", Condicao::OSExterna,
         {{"AdvToolBar10", "Agenda", "OS_AGENDA", false},
          {"AdvToolBar14", "Ordem de Serviço", "OS_OS", false},
          {"AdvToolBar15", "OS Web", "OS_OS_WEB", false},
          {"AdvToolBar16", "Produção", "OS_PRODUCAO", false},
          {"AdvToolBar22", "Outros", "OS_RECA", false}}},
        {"AdvPageRELATORIOS", "Relatórios", 0x178f7a, "ABA_RELATORIOS", "", Condicao::Nenhuma,
         {{"AdvToolBar23", ""},
          {"AdvToolBar11", "Cadastros", "REL_01|REL_02|REL_03"},
          {"AdvToolBar13", "Financeiro", "REL_04|REL_05|REL_06"},
          {"AdvToolBar12", "Comercial", "REL_07|REL_08|REL_09"},
          {"AdvToolBar18", "Ordem de Serviço / Produção", "REL_10|REL_11", true, Condicao::OSExterna}}},
        {"AdvPageFERRAMENTAS", "Ferramentas", 0x5d6d7e, "ABA_FERRAMENTAS", "", Condicao::Nenhuma,
         {{"AdvToolBar17", "Ferramentas"},
          {"AdvToolBar19", "Importações"},
          {"AdvToolBar20", "Integração"},
          {"AdvToolBar21", "Suporte"}}},
    };
    return p;
}

struct RegistroComandos
{
    std::vector<QString> donos; // in the order of their first registration
    std::map<QString, std::vector<Comando>> linhas;
};

RegistroComandos& registro_comandos()
{
    static RegistroComandos r;
    return r;
}

} // namespace

std::span<const Pagina> paginas()
{
    return tabela();
}

const Barra* barra(const QString& nome, const Pagina** pagina)
{
    for (const Pagina& p : tabela())
        for (const Barra& b : p.barras)
            if (nome == QLatin1String(b.nome)) {
                if (pagina)
                    *pagina = &p;
                return &b;
            }
    return nullptr;
}

void registra(const QString& dono, std::vector<Comando> linhas)
{
    RegistroComandos& r = registro_comandos();
    if (!r.linhas.count(dono))
        r.donos.push_back(dono);
    r.linhas[dono] = std::move(linhas);
}

std::vector<const Comando*> todos()
{
    std::vector<const Comando*> t;
    for (const QString& d : registro_comandos().donos)
        for (const Comando& c : registro_comandos().linhas[d])
            t.push_back(&c);
    return t;
}

} // namespace comandos
