#include "registries/telas.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "registries/clientes/CadCliForm.h"
#include "core/Telas.h"
#include "core/comandos.h"
#include "core/funcionarios_usuarios.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/Messages.h"
#include "registries/cfop/CadCFOPForm.h"
#include "registries/cfop/RelacionamentoSTForm.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/RelFichaCliForm.h"
#include "registries/clientes/listagem_clientes.h"
#include "registries/fornecedores/FrameForne.h"
#include "registries/grupos/GruposForm.h"
#include "registries/grupos/SubgrupoForm.h"
#include "registries/servicos/FrameServicos.h"
#include "registries/servicos/GruposServForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/funcionarios/FrameFuncionarios.h"
#include "registries/funcionarios/funcionarios.h"
#include "registries/patrimonio/FramePatrimonio.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/clone/ProdCloneForm.h"
#include "registries/produtos/edicao/UpdateProdForm.h"
#include "registries/produtos/lista/ConsultaProdForm.h"
#include "registries/produtos/lista/FrameProdutos.h"
#include "registries/transportadoras/CadTransportadoraForm.h"
#include "registries/unidades/UnidadesForm.h"

namespace {
void comandos_registries()
{
    using namespace comandos;
    const char* pm = "pmPRODUTOS";
    registra(QStringLiteral("registries"), {
        aba("AdvToolBar2", "bt_cad_cli", "Clientes", "☺", "Clientes", "CAD_CLI").comAtalho("CAD_CLIENTES", "bt_meumenu_cad_cli"),
        aba("AdvToolBar2", "bt_cad_forne", "Fornecedores", "⚑", "Fornecedores", "CAD_FORNE")
            .comAtalho("CAD_FORNECEDORES", "bt_meumenu_cad_forne"),
        aba("AdvToolBar2", "bt_cad_func", "Funcionários", "☻", "Funcionários", "CAD_FUNC")
            .comAtalho("CAD_FUNCIONARIOS", "bt_meumenu_cad_func"),
        // the click opens the product list (its tab asks for CAD_PROD); the arrow drops the menu
        menu("AdvToolBar5", "bt_cad_prod", "Produtos", "▦", pm, "", "Produtos / Estoque")
            .comAtalho("CAD_PRODUTOS", "bt_meumenu_cad_prod"),
        aba("AdvToolBar5", "bt_cad_serv", "Serviços", "⚙", "Serviços", "CAD_SERV").comAtalho("CAD_SERVICOS", "bt_meumenu_cad_serv"),
        dialogo("AdvToolBar6", "bt_cad_usuarios", "Usuários", "☺", "TUsuariosForm", "CAD_USUARIOS"),
        dialogo("AdvToolBar6", "bt_cad_transp", "Transportadoras", "✈", "TCadTransportadoraForm", "CAD_TRANSP"),
        nenhum("AdvToolBar6", "bt_cad_unidades", "Unidades (Clientes)", "⌂", "CAD_UNIDADES_CLI"),
        aba("AdvToolBar6", "bt_cad_patrimonio", "Patrimônio", "⚖", "Patrimônio", "CAD_PATRIMONIO"),
        dialogo("AdvToolBar6", "bt_cad_nivelacesso", "Níveis de Acesso", "☑", "TNivelAcessoForm", "CAD_NIVELACESSO"),

        titulo(pm, ":: Produtos ::"),
        separador(pm),
        aba(pm, "", "Listagem", "", "Produtos / Estoque", "CAD_PROD"),
        aba(pm, "", "Movimentação de Estoque", "", "Movimentação de Estoque", "CAD_PROD_MOV"),
        separador(pm),
        dialogo(pm, "", "Consulta de Preço", "", "TConsultaProdForm", "CAD_PROD_CONSULTAPRECO"),
        separador(pm),
        aba(pm, "", "Lotes", "", "Lotes").com(Condicao::SemLote),
        separador(pm),
        dialogo(pm, "", "Edição / Atualizar Preços", "", "TUpdateProdForm", "CAD_PROD_ALT"),
    });
}
} // namespace

void registra_telas_registries()
{
    comandos_registries();
    // The client editor and the client, city and employee lookups are opened by their callers
    // (abre_cadastro_cliente, busca_cliente, busca_cidade, busca_funcionario); the client lookup
    // also through the registry, for the core's screens.
    telas::registra_busca(QStringLiteral("cliente"), [](QWidget* pai, const QString& filtro) -> std::optional<ui::Escolha> {
        struct Recebe : RecebeCliente
        {
            std::optional<ui::Escolha> escolha;
            void recebe_cliente(const ClienteBusca& c) override { escolha = ui::Escolha{c.COD, c.RAZAO, {}}; }
        } r;
        busca_cliente(&r, filtro, pai);
        return r.escolha;
    });
    telas::registra_aba(QStringLiteral("Clientes"), [] { return new TFrameCli(); }, QStringLiteral("CAD_CLI"));
    // other features open the client editor on a stored client by the opener's "idcliente"
    // property (none: a new client)
    telas::registra_dialogo(QStringLiteral("TCadCliForm"), [](QWidget* pai) -> QDialog* {
        const int id = pai ? pai->property("idcliente").toInt() : 0;
        if (id == 0 && !confere_direito(direitos::CAD_CLI_CAD))
            return nullptr;
        return new TCadCliForm(id, nullptr, pai);
    });
    telas::registra_dialogo<TUnidadesForm>(QStringLiteral("TUnidadesForm"));
    telas::registra_aba(QStringLiteral("Fornecedores"), [] { return new TFrameForne(); }, QStringLiteral("CAD_FORNE"));
    telas::registra_dialogo<TCadTransportadoraForm>(QStringLiteral("TCadTransportadoraForm"));
    telas::registra_dialogo<TGruposForm>(QStringLiteral("TGruposForm"));
    telas::registra_dialogo<TSubgrupoForm>(QStringLiteral("TSubgrupoForm"));
    telas::registra_dialogo<TCadCFOPForm>(QStringLiteral("TCadCFOPForm"));
    telas::registra_dialogo<TRelacionamentoSTForm>(QStringLiteral("TRelacionamentoSTForm"));
    telas::registra_aba(QStringLiteral("Serviços"), [] { return new TFrameServicos(); }, QStringLiteral("CAD_SERV"));
    telas::registra_dialogo<TGruposServForm>(QStringLiteral("TGruposServForm"));
    telas::registra_aba(QStringLiteral("Funcionários"), [] { return new TFrameFuncionarios(); }, QStringLiteral("CAD_FUNC"));
    telas::registra_aba(QStringLiteral("Patrimônio"), [] { return new TFramePatrimonio(); }, QStringLiteral("CAD_PATRIMONIO"));
    // a new product; openers that hand a product, tags or a receiver call abre_cadastro_produto
    telas::registra_dialogo(QStringLiteral("TCadProdForm"), [](QWidget* pai) { return new TCadProdForm(0, pai); });
    telas::registra_dialogo<TUpdateProdForm>(QStringLiteral("TUpdateProdForm"));
    // opened from the tools page for the current company, which it clones from
    telas::registra_relatorio<TProdCloneForm>(QStringLiteral("TProdCloneForm"));
    telas::registra_aba(QStringLiteral("Produtos / Estoque"), [] { return new TFrameProdutos(); }, QStringLiteral("CAD_PROD"));
    telas::registra_dialogo<TConsultaProdForm>(QStringLiteral("TConsultaProdForm"));
    define_funcionarios_usuarios({[](QWidget* pai, int& id, QString& nome) { return escolhe_funcionario(pai, QString(), id, nome); },
                                  [](int id) { return nome_funcionario(DM->Database, DM->empresa(), id); }});

    define_listagem_clientes([](const ListagemClientes& l) {
        if (!listagem_clientes(DM->Database, l.sql, l.parametros, l.titulo).savePdf(l.arquivo))
            ui::erro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(l.arquivo));
    });
    define_ficha_cliente([](int idcliente, QWidget* pai) { imprime_ficha_cliente(idcliente, pai); });
}
