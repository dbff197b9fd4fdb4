/*
 * Describes the settings screen as data and moves its values to and from the database and
 * config.ini. One table, built on first use and then kept, says for each setting which column
 * holds it, on which page and with which control it is shown, and which other setting it depends
 * on. The remaining functions read that description or serve it: they fill the choice lists, limit
 * numbers, and translate typed passwords and colours. A company's rows are found by company
 * number, edited by the caller and posted inside a unit of work. Once saved, the queries held by
 * DM have to be reopened for their readers to see the new values.
 */
#include "core/configuracoes/configuracoes.h"

#include "core/DM.h"
#include "core/principal.h"
#include "core/programa.h"
#include "core/senhas.h"
#include "platform/db/Unidade.h"
#include "platform/ini/IniFile.h"

#include <QSet>
#include <algorithm>

namespace configuracoes {

namespace {
using C = Controle;

// Builders of the table's rows.
Ajuste tx(const char* c, int p, const char* r, int n, const char* g = "") { return {c, p, r, C::Texto, n, Fonte::Nenhuma, "", g}; }
Ajuste senha(const char* c, int p, const char* r, int n, const char* g = "") { return {c, p, r, C::Senha, n, Fonte::Nenhuma, "", g}; }
Ajuste in(const char* c, int p, const char* r, const char* g = "") { return {c, p, r, C::Inteiro, 0, Fonte::Nenhuma, "", g}; }
Ajuste nu(const char* c, int p, const char* r, const char* g = "") { return {c, p, r, C::Numero, 0, Fonte::Nenhuma, "", g}; }
Ajuste mk(const char* c, int p, const char* r, const char* g = "") { return {c, p, r, C::Marca, 0, Fonte::Nenhuma, "", g}; }
// Separate from mk because the stored values differ: the off value here is 2, where a Marca has
// "N". vazio_ligado treats both kinds as check boxes.
Ajuste m12(const char* c, int p, const char* r) { return {c, p, r, C::MarcaUmDois}; }
Ajuste op(const char* c, int p, const char* r, const char* itens, int n, const char* g = "") { return {c, p, r, C::Opcao, n, Fonte::Nenhuma, itens, g}; }
Ajuste li(const char* c, int p, const char* r, Fonte f, int n, const char* g = "") { return {c, p, r, C::Lista, n, f, "", g}; }
// Goes with sources whose lista pairs hold a row id beside the caption, such as Contas, the two
// account plans and Emails. The li builder goes with sources where the text itself is the value,
// so a new source has to pick the builder that fits its pairs.
Ajuste ch(const char* c, int p, const char* r, Fonte f) { return {c, p, r, C::Chave, 0, f}; }
Ajuste me(const char* c, int p, const char* r, int n, const char* g = "") { return {c, p, r, C::Memo, n, Fonte::Nenhuma, "", g}; }
Ajuste pa(const char* c, int p, const char* r, int n) { return {c, p, r, C::Pasta, n}; }
Ajuste im(const char* c, int p, const char* r, int n, const char* g = "") { return {c, p, r, C::Imagem, n, Fonte::Nenhuma, "", g}; }
// The next three wrappers only change where a finished row is stored, so any builder can be
// combined with any table. A row that gets no wrapper keeps the default table of Ajuste.
Ajuste em(Ajuste a) { a.tabela = Tabela::Email; return a; }
Ajuste ini(Ajuste a) { a.tabela = Tabela::Ini; return a; }
Ajuste os(Ajuste a) { a.tabela = Tabela::ItensOS; return a; }
// The depende field has two uses. Here it names the check box that governs the row; in tab it
// names the setting that says how many price tables are in use, and ordem gives the row's place
// among them.
Ajuste se(Ajuste a, const char* marca) { a.depende = marca; return a; }
Ajuste tab(Ajuste a, const char* qtde, int ordem) { a.depende = qtde; a.ordem = ordem; return a; }

// quantas_tabelas compares the saved text with these sentences letter by letter. Rewording one
// here alone would make it count as three tables, and rows already saved with the old wording
// would do the same.
constexpr const char* kQtdeTabelas =
    "Trabalhar com 01 tabela de preço|Trabalhar com 02 tabelas de preço|Trabalhar com 03 tabelas de preço";
// These texts equal the labels of the V_MOD_ check boxes on the sales page, so a printout model
// that is renamed or added concerns both places.
constexpr const char* kModelosVenda = "A4 - 1 via|A4 - 2 vias|Matricial - 1 via|Matricial - 2 vias|Cupom";

// Ajuste holds plain char pointers, not copies, so every text given to a row must live as long as
// the table: a literal, or static storage as for the ITENS rows. The page number in each row is an
// index into paginas(), and rows are kept in the order they are pushed.
std::vector<Ajuste> monta()
{
    std::vector<Ajuste> t;
    // "Geral"
    Ajuste limite = in("LIMITEREG", 0, "Limite de registros a visualizar nas tabelas:");
    t.push_back(limite);
    t.push_back(pa("DIRETORIOANEXOS", 0, "Diretório Anexos", 250));
    t.push_back(senha("SENHAMASTER", 0, "Senha Gerência", 30));
    t.push_back(mk("ATIVA_COD", 0, "Permitir digitar o código de clientes, fornecedores, produtos e serviços"));
    t.push_back(tx("SPCLOGIN", 0, "Login:", 50, "Consulta SPC (CDL)"));
    t.push_back(senha("SPCSENHA", 0, "Senha:", 50, "Consulta SPC (CDL)"));
    t.push_back(tx("SPCCOD", 0, "Código do Produto:", 10, "Consulta SPC (CDL)"));
    // For a config.ini row the column is written as section/key: "consultas/spc" is key "spc" in
    // section "consultas". le_ini and grava_ini split it at the first slash.
    t.push_back(ini(tx("consultas/spc", 0, "Endereço do serviço SPC:", 250, "Consulta SPC (CDL)")));
    t.push_back(ini(tx("consultas/spc_namespace", 0, "Namespace da consulta SPC:", 250, "Consulta SPC (CDL)")));
    t.push_back(ini(tx("consultas/cep", 0, "Endereço da consulta de CEP:", 250, "Consultas na Web")));
    t.push_back(ini(tx("consultas/mapa", 0, "Endereço da busca de mapas:", 250, "Consultas na Web")));
    t.push_back(ini(tx("consultas/cnpj", 0, "Endereço da consulta de CNPJ:", 250, "Consultas na Web")));
    // This name has no slash, so le_ini and grava_ini would take all of it as the section and be
    // left with no key. The colour is therefore written by grava_cor_fundo, which names section
    // and key itself.
    t.push_back({"corfundo", 0, "", C::Cor, 0, Fonte::Nenhuma, "", "", Tabela::Ini}); // its own box
    // "Impressos"
    t.push_back(tx("CAB1", 1, "1ª linha cabeçalho", 150));
    t.push_back(tx("CAB2", 1, "2ª linha cabeçalho", 150));
    t.push_back(tx("CAB3", 1, "3ª linha cabeçalho", 150));
    t.push_back(tx("CAB4", 1, "4ª linha cabeçalho", 150));
    t.push_back(im("LOGOREL", 1, "Logotipo", 250));
    t.push_back(im("TIMBRADO", 1, "Papel Timbrado", 250));
    t.push_back(mk("TIMB_COMPRA", 1, "Impressão de Pedido de Compra", "Papel Timbrado"));
    t.push_back(mk("TIMB_ORCAMENTO", 1, "Impressão de Orçamento", "Papel Timbrado"));
    t.push_back(mk("TIMB_COTACAO", 1, "Impressão de Cotação", "Papel Timbrado"));
    t.push_back(mk("TIMB_VENDA", 1, "Impressão de Pedido de Venda - Modelo A4 - 1 Via", "Papel Timbrado"));
    // "Financeiro"
    t.push_back(ch("CONTAPADRAOFAT", 2, "Conta Padrão para Faturamento", Fonte::Contas));
    t.push_back(ch("PLANODECONTA_TARIFABOLETO", 2, "Plano de Conta Padrão para faturamento das tarifas bancárias", Fonte::PlanosDespesas));
    t.push_back(nu("MULTAVENCTO", 2, "Multa após o vencimento (Contas a Receber):"));
    t.push_back(nu("JUROSVENCTO", 2, "Juros Diário após o vencimento (Contas a Receber):"));
    t.push_back(m12("USACREDIARIO", 2, "Habilitar Crediário"));
    t.push_back(m12("USABOLETO", 2, "Habilitar Boleto Bancário"));
    // "Produtos / Estoque"
    t.push_back(op("EST_QTDETABPRECOS", 3, "Tabelas de Preços", kQtdeTabelas, 50));
    // n counts from 1 because it is also the ordem of the rows, while the arrays count from 0. For
    // n = 2 it adds EST_TAB02 and EST_TAB02MG, both with ordem 2 and both depending on
    // EST_QTDETABPRECOS, so a name and its margin belong to the same price table.
    for (int n = 1; n <= 3; ++n) {
        static const char* nomes[] = {"EST_TAB01", "EST_TAB02", "EST_TAB03"};
        static const char* margens[] = {"EST_TAB01MG", "EST_TAB02MG", "EST_TAB03MG"};
        static const char* rotulos[] = {"Tabela 01:", "Tabela 02:", "Tabela 03:"};
        t.push_back(tab(tx(nomes[n - 1], 3, rotulos[n - 1], 30), "EST_QTDETABPRECOS", n));
        t.push_back(tab(nu(margens[n - 1], 3, "Margem de Lucro"), "EST_QTDETABPRECOS", n));
    }
    t.push_back(in("EST_QTDEDIGCODPROD", 3, "Qtde de dígitos no código do produto:"));
    Ajuste casas = in("CASASDEC_PROD", 3, "Casas decimais para os preços dos produtos:");
    // The only row given its own range here. limita then brings a typed 0 up to 1 and a typed 9
    // down to 6.
    casas.minimo = 1;
    casas.maximo = 6;
    t.push_back(casas);
    t.push_back(in("CASASDECQTDE_PROD", 3, "Casas decimais para a qtde dos produtos:"));
    t.push_back(pa("DIRETORIOANEXOS_PROD", 3, "Diretório Anexos", 250));
    // The adjacent literals join into one string that itens() splits at the bars. Each piece but
    // the last must end with a bar, otherwise two of the five choices would melt into one.
    t.push_back(op("EST_METODOPRECO", 3, "Método de alteração de preço na entrada (compra)",
                   "Atualiza somente preço de compra|Atualiza preço de compra, custo e de venda|"
                   "Atualiza preço de custo e de venda - Apenas se for maior que entrada anterior|"
                   "Atualiza preço de compra e custo e (margem se custo menor ou venda se custo maior)|"
                   "Atualiza preço de compra, calcula custo médio, e atualiza preço de venda",
                   100));
    t.push_back(mk("EST_LOTE", 3, "Controlar Lote"));
    t.push_back(mk("EST_SERIAL", 3, "Controlar Serial (Nº de Serie)"));
    t.push_back(mk("EST_PERMNEGATIVO", 3, "Permitir estoque negativo"));
    t.push_back(mk("EST_RESERVA", 3, "Trabalhar com reserva de estoque"));
    t.push_back(mk("EST_COPIARCOD", 3, "Copiar código do produto para o código de barras"));
    // "Serviços"
    t.push_back(op("SERV_QTDETABPRECOS", 4, "Tabelas de Preços", kQtdeTabelas, 50));
    // Service tables follow the same depende and ordem scheme as the product ones, but count from
    // their own setting and have no margin rows.
    t.push_back(tab(tx("SERV_TAB01", 4, "Tabela 01:", 30), "SERV_QTDETABPRECOS", 1));
    t.push_back(tab(tx("SERV_TAB02", 4, "Tabela 02:", 30), "SERV_QTDETABPRECOS", 2));
    t.push_back(tab(tx("SERV_TAB03", 4, "Tabela 03:", 30), "SERV_QTDETABPRECOS", 3));
    t.push_back(in("SERV_QTDEDIGCODPROD", 4, "Qtde de dígitos no código do serviço:"));
    // "E-mails"
    t.push_back(em(tx("NOMEREMETENTE", 5, "Nome Remetente:", 100)));
    t.push_back(em(tx("EMAIL", 5, "E-mail:", 100)));
    t.push_back(em(tx("HOST", 5, "Host (SMTP):", 100)));
    t.push_back(em(tx("USUARIO", 5, "Usuário:", 100)));
    t.push_back(em(senha("SENHA", 5, "Senha:", 50)));
    t.push_back(em(tx("PORTA", 5, "Porta:", 10)));
    t.push_back(em(tx("ASSUNTOPADRAO", 5, "Assunto Padrão:", 50)));
    t.push_back(em(me("MENSAGEMPADRAO", 5, "Mensagem Padrão:", 1000)));
    t.push_back(em(tx("IDENTIFICA", 5, "Identificação:", 50)));
    t.push_back(em(tx("COPIAPARA", 5, "Copia Para:", 100)));
    t.push_back(em(mk("USASSL", 5, "SSL")));
    // Column names go to the database as they stand, so the spelling USATSL has to stay even
    // though the label reads TLS.
    t.push_back(em(mk("USATSL", 5, "TLS")));
    t.push_back(em(mk("AUTENTICA", 5, "Meu servidor SMTP requer autenticação")));
    // "Pedido Venda"
    Ajuste cliente{"V_CODCLI", 6, "Cliente", C::Cliente, 20};
    // The customer's code and name are two columns. preenche names the one that receives the name,
    // and that row is read-only so the name can't drift from the code by hand editing.
    // cliente_por_codigo returns both parts together.
    cliente.preenche = "V_NOMECLI";
    t.push_back(cliente);
    Ajuste nome = tx("V_NOMECLI", 6, "", 300);
    nome.somenteLeitura = true;
    t.push_back(nome);
    t.push_back(li("V_TABELAVENDA", 6, "Tabela de Preço (Produtos)", Fonte::TabelasProduto, 30));
    t.push_back(li("V_ESPECIE", 6, "Espécie", Fonte::Especies, 100));
    Ajuste plano = li("V_CONDPAGTODESC", 6, "Plano de Pagamento", Fonte::Condicoes, 100);
    // The plans on offer depend on the chosen V_ESPECIE, which lista takes as its especie
    // argument. The row keeps the plan's description, and preenche points to V_CONDPAGTO for the
    // matching code, which codigo_condicao looks up. A change of V_ESPECIE can therefore make both
    // values stale.
    plano.depende = "V_ESPECIE";
    plano.preenche = "V_CONDPAGTO";
    t.push_back(plano);
    Ajuste codigo = tx("V_CONDPAGTO", 6, "", 10);
    codigo.somenteLeitura = true;
    t.push_back(codigo);
    t.push_back(op("V_STATUS", 6, "Status Inicial", "Faturado|a Faturar", 20));
    t.push_back(ch("V_PLANOCONTA", 6, "Plano de Conta Padrão para faturamento", Fonte::PlanosReceitas));
    t.push_back(mk("V_PERM_DATA", 6, "Permitir alterar data"));
    t.push_back(mk("V_PERM_PLANOPERS", 6, "Permitir utilizar plano personalizado"));
    t.push_back(mk("V_ABANOTAS", 6, "Aba \"Informações p/ Nota Fiscal\""));
    t.push_back(mk("V_ABAENTREGA", 6, "Aba \"Dados da Entrega\""));
    t.push_back(mk("V_ABASERV", 6, "Aba \"Serviços\""));
    t.push_back(mk("V_PERMVENDEDOR", 6, "Permitir alterar o vendedor"));
    t.push_back(mk("V_PERM_ALTPRECO", 6, "Permitir alterar o preço unitário do produto"));
    t.push_back(mk("V_PERM_DESCTOT", 6, "Permitir desconto no valor total"));
    const char* modelos = "Habilitar Modelos de Impressão";
    t.push_back(mk("V_MOD_A1", 6, "A4 - 1 via", modelos));
    t.push_back(mk("V_MOD_A2", 6, "A4 - 2 vias", modelos));
    t.push_back(mk("V_MOD_MAT1", 6, "Matricial - 1 via", modelos));
    t.push_back(mk("V_MOD_MAT2", 6, "Matricial - 2 vias", modelos));
    t.push_back(mk("V_MOD_CUPOM", 6, "Cupom", modelos));
    t.push_back(in("V_MOD_CUPOMCOL", 6, "Qtde colunas cupom:", modelos));
    t.push_back(op("V_PAD_BOLETO", 6, "Impressão Boleto", "Folha Inteira|Meia Folha", 20));
    t.push_back(mk("V_IMPDIRETO", 6, "Ao finalizar pedido imprimir recibo"));
    t.push_back(op("V_IMPDIRETO_MOD", 6, "Modelo:", kModelosVenda, 50));
    t.push_back(me("V_TERMOS", 6, "Termos de Garantia (Modelos A4)", 1000));
    // "Orçamento"
    t.push_back(li("O_TABELAVENDA", 7, "Tabela de Preço Itens", Fonte::TabelasProduto, 30));
    t.push_back(li("O_TABELASERVICO", 7, "Tabela de Preço Serviços", Fonte::TabelasServico, 30));
    t.push_back(mk("O_PERM_DATA", 7, "Permitir alterar data"));
    t.push_back(mk("O_PERM_ALTPRECO", 7, "Permitir alterar o preço unitário do produto"));
    t.push_back(mk("O_PERM_DESCTOT", 7, "Permitir desconto no valor total"));
    t.push_back(mk("O_PERMVENDEDOR", 7, "Permitir alterar o vendedor"));
    t.push_back(mk("O_CALCIPI", 7, "Calcular IPI"));
    t.push_back(mk("O_CALCICMSST", 7, "Calcular ICMS ST"));
    t.push_back(mk("O_VABA_CLIENTE", 7, "Campos Adicionais", "Campos Adicionais"));
    // The three field names depend on the O_VABA_CLIENTE check box, which must be a row of this
    // table under exactly that column name.
    t.push_back(se(tx("O_CAMPO1", 7, "Campo 01", 30, "Campos Adicionais"), "O_VABA_CLIENTE"));
    t.push_back(se(tx("O_CAMPO2", 7, "Campo 02", 30, "Campos Adicionais"), "O_VABA_CLIENTE"));
    t.push_back(se(tx("O_CAMPO3", 7, "Campo 03", 30, "Campos Adicionais"), "O_VABA_CLIENTE"));
    t.push_back(mk("O_INFOPROD", 7, "Puxar informações adicionais do produto"));
    t.push_back(me("O_INTRO", 7, "Texto padrão p/ Introdução", 2000));
    t.push_back(me("O_ANOTA", 7, "Texto padrão p/ Observações Finais", 3000));
    t.push_back(mk("O_MAXIMIZA", 7, "Trabalhar em tela cheia"));
    t.push_back(mk("O_PERM_NUM", 7, "Permitir alterar número"));
    // "Ordem de Serviço"
    t.push_back(li("OS_SITUACAO_CAD", 8, "Situação Inicial", Fonte::Situacoes, 30));
    t.push_back(li("OS_SITUACAO_CONC", 8, "Situação de OS Concluída", Fonte::Situacoes, 30));
    t.push_back(in("OS_PRAZOPADRAO", 8, "Prazo de conclusão padrão (dias)"));
    t.push_back(ch("OS_PLANOCONTA", 8, "Plano de Conta Padrão para faturamento", Fonte::PlanosReceitas));
    t.push_back(in("OS_QTDEDIGNORDEM", 8, "Qtde de dígitos no numero da OS:"));
    t.push_back(li("OS_TABELAVENDA", 8, "Tabela de Preço Itens", Fonte::TabelasProduto, 30));
    t.push_back(li("OS_TABELASERVICO", 8, "Tabela de Preço Serviços", Fonte::TabelasServico, 30));
    t.push_back(nu("OS_VLKM", 8, "Valor por KM"));
    t.push_back(mk("OS_PERM_ALTDATACAD", 8, "Permitir alterar data de cadastro"));
    t.push_back(mk("OS_PERM_ALT_PRAZO", 8, "Permitir alterar prazo de conclusão"));
    t.push_back(mk("OS_PERM_ALTOSCONC", 8, "Permitir alterações após OS Concluída"));
    t.push_back(mk("OS_PERM_CONCFAT", 8, "Permitir concluir sem faturar"));
    t.push_back(mk("OS_PERM_ALTPROTOCOLO", 8, "Permitir alterar", "Nº de Protocolo"));
    t.push_back(op("OS_PADRAOPROTOCOLO", 8, "Padrão",
                   "Em branco|Número da OS|DD.MM.AAAA.HH.MM|AAAA.MM.DD.HH.MM|Número da OS+ANO", 30, "Nº de Protocolo"));
    t.push_back(mk("OS_PERM_IMPRESSAOREC", 8, "Permitir imprimir recibo sem estar concluída"));
    t.push_back(mk("OS_DATACONC", 8, "Ao concluir preencher data de conclusão"));
    t.push_back(mk("OS_ABA_TERCERIZADOS", 8, "Utilizar aba de serviços tercerizados"));
    t.push_back(mk("OS_PERMALTPRECO", 8, "Permitir alterar o preço unitário do produto"));
    t.push_back(mk("OS_PERMALTPRECOS", 8, "Permitir alterar o preço unitário do serviço"));
    t.push_back(mk("OS_CONTROLEHORAS", 8, "Utilizar controle de horas"));
    t.push_back(mk("OS_CPF_OBRIGATORIO", 8, "Obrigatório cliente ter CPF/CNPJ em seu cadastro"));
    t.push_back(mk("OS_BAIXAPROD_MANUAL", 8, "Baixa de estoque manual"));
    t.push_back(mk("OS_PERMSERVAVULSO", 8, "Permitir lançar serviço avulso"));
    t.push_back(mk("OS_PERMPRODAVULSO", 8, "Permitir lançar produto avulso"));
    t.push_back(mk("OS_ACESSORIOS", 8, "Acessórios na aba de informações da OS"));
    t.push_back(mk("OS_PRAZO_DESTACA", 8, "Destacar PRAZO vencido."));
    // "OS (Personalizações)"
    t.push_back(tx("OS_NOMDESC", 9, "Nomenclatura Descrição", 50));
    t.push_back(tx("OS_NOMSERIE", 9, "Nomenclatura Nº de Serie", 50));
    t.push_back(mk("OS_CAMPOS", 9, "Campos Adicionais", "Campos Adicionais"));
    for (int n = 1; n <= 6; ++n) {
        static const char* cols[] = {"OS_CAMPO1", "OS_CAMPO2", "OS_CAMPO3", "OS_CAMPO4", "OS_CAMPO5", "OS_CAMPO6"};
        static const char* rots[] = {"Campo 01", "Campo 02", "Campo 03", "Campo 04", "Campo 05", "Campo 06"};
        t.push_back(se(tx(cols[n - 1], 9, rots[n - 1], 30, "Campos Adicionais"), "OS_CAMPOS"));
    }
    // "OS (Impressão)"
    t.push_back(me("OS_TERMOS", 10, "Termos de Garantia (Modelos 01, 03 e 09)", 2000));
    t.push_back(me("OS_TERMOS2", 10, "Termos de Garantia (Modelo 10)", 1000));
    const char* m2 = "Configurações - Modelo 02";
    for (int n = 1; n <= 25; ++n) {
        static std::vector<QByteArray> nomes, rotulos; // the table keeps pointers into these
        // All 25 names are made during the first pass, before the first constData() is taken, so
        // no later append can move text that a row already points to. The size test keeps a second
        // call from appending them again, which would disturb pointers in use.
        if (nomes.size() < 25)
            for (int i = 1; i <= 25; ++i) {
                // Only the label is padded to two digits: i = 3 gives column "ITENS3" with label
                // "Item 03", and i = 12 gives "ITENS12" with "Item 12".
                nomes.push_back("ITENS" + QByteArray::number(i));
                rotulos.push_back("Item " + QByteArray::number(i).rightJustified(2, '0'));
            }
        t.push_back(os(tx(nomes[n - 1].constData(), 10, rotulos[n - 1].constData(), 40, m2)));
    }
    t.push_back(os(me("PLANTAO", 10, "Plantão", 500, m2)));
    t.push_back(os(me("GARANTIAS", 10, "Garantias", 1000, m2)));
    const char* m1 = "Configurações - Modelo 1 e 10";
    // The MOD1_ and MOD7_ options live in ITENSOS and need the os wrapper. The OS_MOD columns of
    // the loop below, despite the similar names, do not get it and belong with the general
    // settings row.
    t.push_back(os(mk("MOD1_ACESSORIOS", 10, "Imprimir acessórios", m1)));
    t.push_back(os(mk("MOD1_OBS", 10, "Imprimir observações", m1)));
    t.push_back(os(mk("MOD1_HORAS", 10, "Imprimir controle de horas", m1)));
    static const char* modelosOS[] = {
        "01. Modelo OS - (Jato Tinta/Toner)", "02. Modelo OS - (Jato Tinta/Toner)", "03. Modelo OS 2 vias - (Jato Tinta/Toner)",
        "04. Modelo OS - (Matricial)", "05. Modelo OS 2 vias - (Matricial)", "06. Modelo OS - (Cupom)",
        "07. Modelo - Checklist de Entrada (Jato Tinta/Toner)", "08. Modelo - Recibo de Pagamento (Jato Tinta/Toner)",
        "09. Modelo - Comprovante de Entrega (Jato Tinta/Toner)", "10. Modelo OS - (Jato Tinta/Toner) - Idem Modelo 01"};
    static const char* ativa[] = {"OS_MOD1_ATIVA", "OS_MOD2_ATIVA", "OS_MOD3_ATIVA", "OS_MOD4_ATIVA", "OS_MOD5_ATIVA",
                                  "OS_MOD6_ATIVA", "OS_MOD7_ATIVA", "OS_MOD8_ATIVA", "OS_MOD9_ATIVA", "OS_MOD10_ATIVA"};
    static const char* desc[] = {"OS_MOD1_DESC", "OS_MOD2_DESC", "OS_MOD3_DESC", "OS_MOD4_DESC", "OS_MOD5_DESC",
                                 "OS_MOD6_DESC", "OS_MOD7_DESC", "OS_MOD8_DESC", "OS_MOD9_DESC", "OS_MOD10_DESC"};
    static const char* titulo[] = {"OS_MOD1_TITULO", "OS_MOD2_TITULO", "OS_MOD3_TITULO", "OS_MOD4_TITULO", "OS_MOD5_TITULO",
                                   "", "OS_MOD7_TITULO", "OS_MOD8_TITULO", "OS_MOD9_TITULO", "OS_MOD10_TITULO"};
    const char* hab = "Habilitar Modelos de Impressão";
    // The four arrays run in parallel, and index n stands for model n + 1: n = 0 joins "01. Modelo
    // OS" with OS_MOD1_ATIVA, OS_MOD1_DESC and OS_MOD1_TITULO. A new model needs an entry at the
    // same position in all four, and a higher loop limit.
    for (int n = 0; n < 10; ++n) {
        t.push_back(mk(ativa[n], 10, modelosOS[n], hab));
        // Index 5 is model 06, the receipt-printer one, whose name may take 100 characters instead
        // of 30.
        t.push_back(tx(desc[n], 10, "Nome:", n == 5 ? 100 : 30, hab));
        if (*titulo[n]) // model 6 has no title
            t.push_back(tx(titulo[n], 10, "Título:", 100, hab));
    }
    const char* m7 = "Configurações - Modelo 07";
    t.push_back(os(tx("MOD7_P1", 10, "Pergunta 1", 200, m7)));
    t.push_back(os(tx("MOD7_P2", 10, "Pergunta 2", 200, m7)));
    t.push_back(os(tx("MOD7_P3", 10, "Pergunta 3", 200, m7)));
    t.push_back(os(tx("MOD7_P4", 10, "Pergunta 4", 200, m7)));
    t.push_back(os(tx("MOD7_P5", 10, "Pergunta 5", 200, m7)));
    t.push_back(os(me("MOD7_TERMOS", 10, "Termos", 2000, m7)));
    t.push_back(os(im("MOD7_IMG", 10, "Imagem", 200, m7)));
    t.push_back(os(mk("MOD7_MOD1", 10, "Incluir Modelo 01", m7)));
    // "Integração Web"
    t.push_back(tx("OSWHOST", 11, "Host", 100));
    t.push_back(tx("OSPORTA", 11, "Porta do Mysql", 10));
    t.push_back(tx("OSWUSUARIO", 11, "Usuário", 50));
    t.push_back(senha("OSWSENHA", 11, "Senha", 50));
    t.push_back(tx("OSWBANCODADOS", 11, "Nome do banco de dados", 50));
    // the outside system the orders are imported from; user, password and database by default
    t.push_back(tx("OSIMPHOST", 11, "Host (Importação)", 100));
    t.push_back(tx("OSIMPPORTA", 11, "Porta (Importação)", 10));
    t.push_back(tx("OSIMPUSUARIO", 11, "Usuário (Importação)", 50));
    t.push_back(senha("OSIMPSENHA", 11, "Senha (Importação)", 50));
    t.push_back(tx("OSIMPBANCODADOS", 11, "Banco de dados (Importação)", 50));
    t.push_back(m12("OSWENVIAEMAIL", 11, "Enviar uma notificação para o e-mail do cliente ao exportar"));
    // lista offers each account as its idemail with the IDENTIFICA text as caption, so the account
    // can be renamed without touching this setting.
    t.push_back(ch("OSWCONTAEMAIL", 11, "Utilizar Conta de E-mail", Fonte::Emails));
    t.push_back(tx("V_MOBILE_ACESSO", 11, "Código de Acesso", 100));
    // "Módulo de Recargas"
    t.push_back(li("RECA_STATUSINI", 12, "Situação Inicial", Fonte::Recargas, 50));
    t.push_back(li("RECA_STATUSFIN", 12, "Situação de Concluída", Fonte::Recargas, 50));
    // "Multi-Empresa"
    t.push_back(mk("MULTI_LANCAMENTOS", 13, "Permitir baixa de lançamentos (a receber/a pagar) em contas de outras empresas."));
    t.push_back(mk("MULTI_NUMOS", 13, "Compartilhar número de OS entre empresas."));
    return t;
}

// A database null and an empty text become the same empty QString, which lets callers test
// isEmpty() without looking for null first.
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Finds the company's row in a settings table and loads it. When the company has none, the record
// comes back unloaded but with its table, key and generator set, so the caller can fill it and
// post it as usual. The generator name follows the table: CONFIG gives GEN_CONFIG_ID.
db::Record linha(db::Database& db, const QString& tabela, const QString& id, int empresa)
{
    db::Record r(db, tabela, id, QStringLiteral("GEN_%1_ID").arg(tabela));
    // the table name comes from this file, never from users
    const QVariant achado = db::scalar(db, QStringLiteral("select first 1 %1 from %2 where empresa = :pempresa order by %1")
                                               .arg(db::checkIdentifier(id), db::checkIdentifier(tabela)),
                                       {{QStringLiteral("pempresa"), empresa}});
    if (achado.isValid())
        r.load(achado);
    return r;
}

// Posts a copy, so a failed save leaves the caller's record as it was.
void posta(const db::Record& r, int empresa)
{
    db::Record c = r;
    // linha finds rows by this column. Setting it just before each post gives a newly created row
    // its company, without which the next load would not find it.
    c.setValue(QStringLiteral("EMPRESA"), empresa);
    c.post();
}

// Sorts by caption under the rules of the user's language, so accented letters fall where a reader
// expects them and not after "z". Entries with equal captions keep the order in which the query
// gave them.
std::vector<Item> ordenados(std::vector<Item> v)
{
    std::stable_sort(v.begin(), v.end(), [](const Item& a, const Item& b) {
        return QString::localeAwareCompare(a.second, b.second) < 0;
    });
    return v;
}

// Rows of `select *` whose owner may not have given the table its column yet: the column's
// values, or nothing.
std::vector<Item> coluna(db::Query& q, const QString& id, const QString& nome)
{
    q.open();
    // Positions are looked up by name because `select *` promises no column order. Without the
    // caption column the list is empty; without the id column the caption also serves as the
    // value.
    const int i = q.columnIndex(id), n = q.columnIndex(nome);
    std::vector<Item> v;
    if (n < 0)
        return v;
    for (const db::Row& r : q.fetchAll())
        v.push_back({i < 0 ? r[n] : r[i], texto(r[n])});
    return v;
}
} // namespace

bool vazio_ligado(const Ajuste& a)
{
    // what only "N" (or 2) switches off; every other check box is off when empty
    static const QSet<QByteArray> ligados = {
        "USACREDIARIO", "USABOLETO", "EST_LOTE", "EST_SERIAL", "EST_PERMNEGATIVO", "V_PERM_ALTPRECO", "O_PERM_ALTPRECO",
        "V_PERM_PLANOPERS", "V_ABASERV", "V_PERM_DESCTOT", "V_MOD_A1", "V_MOD_A2", "V_MOD_MAT1", "V_MOD_MAT2", "V_MOD_CUPOM",
        "O_CALCIPI", "O_CALCICMSST", "OS_PERM_ALTOSCONC", "OS_PERM_IMPRESSAOREC", "OS_ABA_TERCERIZADOS", "OS_CONTROLEHORAS",
        "MOD1_ACESSORIOS", "MOD1_OBS", "MOD7_MOD1"};
    return (a.controle == Controle::Marca || a.controle == Controle::MarcaUmDois) && ligados.contains(QByteArray(a.coluna));
}

const QStringList& paginas()
{
    // The order is fixed by the page numbers written in monta, from 0 for "Geral" to 13 for
    // "Multi-Empresa". Inserting a page in the middle means renumbering every row of the pages
    // after it.
    static const QStringList p = {
        QStringLiteral("Geral"), QStringLiteral("Impressos"), QStringLiteral("Financeiro"), QStringLiteral("Produtos / Estoque"),
        QStringLiteral("Serviços"), QStringLiteral("E-mails"), QStringLiteral("Pedido Venda"), QStringLiteral("Orçamento"),
        QStringLiteral("Ordem de Serviço"), QStringLiteral("OS (Personalizações)"), QStringLiteral("OS (Impressão)"),
        QStringLiteral("Integração Web"), QStringLiteral("Módulo de Recargas"), QStringLiteral("Multi-Empresa")};
    return p;
}

const std::vector<Ajuste>& ajustes()
{
    // Built once and not changed afterwards, so the address of each row stays valid for the whole
    // run. The settings window relies on that, since it keys a hash by Ajuste pointers.
    static const std::vector<Ajuste> t = monta();
    return t;
}

// Tells which columns of the settings row the window leaves alone. The name is raised to upper
// case first, so "pdv_x" counts as a PDV_ column just like "PDV_X".
bool fora_do_dialogo(const QString& coluna)
{
    const QString c = coluna.toUpper();
    return c == u"IDCONFIG" || c == u"EMPRESA" || c == u"ETQ_IMP" || c.startsWith(QLatin1String("PDV_"));
}

QStringList itens(const Ajuste& a)
{
    // "Faturado|a Faturar" becomes two choices. Empty pieces are dropped, so a row without choices
    // gives an empty list and not one blank entry.
    return QString::fromUtf8(a.itens).split(u'|', Qt::SkipEmptyParts);
}

// Turns the saved sentence into a number. Only the exact texts for one and two tables are
// recognised; anything else, an empty value included, counts as three, so a company that has not
// chosen yet sees all its tables.
int quantas_tabelas(const QString& qtde)
{
    if (qtde == u"Trabalhar com 01 tabela de preço")
        return 1;
    if (qtde == u"Trabalhar com 02 tabelas de preço")
        return 2;
    return 3;
}

QStringList tabelas_preco(const QString& qtde, const QStringList& nomes)
{
    // Keeps the names from the front: with the text for 02 tables, three names are cut to the
    // first two. A list shorter than the count is returned whole.
    return nomes.mid(0, quantas_tabelas(qtde));
}

int limita(const Ajuste& a, const QVariant& v)
{
    // Null or text that is not a number becomes 0 here, and is then raised to the minimum if the
    // row has a range.
    const int n = v.toInt();
    // A maximum of zero or less means the row has no range, and then the minimum is ignored as
    // well. Where there is a range, minimo must not exceed maximo, because std::clamp is undefined
    // otherwise.
    if (a.maximo <= 0)
        return n;
    return std::clamp(n, a.minimo, a.maximo);
}

db::Record linha_config(db::Database& db, int empresa) { return linha(db, QStringLiteral("CONFIG"), QStringLiteral("IDCONFIG"), empresa); }
db::Record linha_itensos(db::Database& db, int empresa) { return linha(db, QStringLiteral("ITENSOS"), QStringLiteral("IDITENSOS"), empresa); }
db::Record linha_configcli(db::Database& db, int empresa)
{
    return linha(db, QStringLiteral("CONFIGCLI"), QStringLiteral("IDCONFIGCLI"), empresa);
}

// Fills the choices of a list control as pairs: the first part is the value to store, the second
// the caption. especie matters only to Fonte::Condicoes. The account plans and mail accounts are
// read without a company filter, so they are the same for every company.
std::vector<Item> lista(db::Database& db, Fonte f, int empresa, const QString& especie)
{
    const QString pe = QStringLiteral("pempresa");
    std::vector<Item> v;
    switch (f) {
    case Fonte::Especies:
    case Fonte::Recargas: {
        // A blank first choice lets the user leave the setting empty. The kinds and refill
        // statuses have no separate id, so the description is used as both value and caption.
        v.push_back({QString(), QString()});
        for (const QString& d : descricoes_grupofin(db, empresa, f == Fonte::Especies ? QStringLiteral("ES") : QStringLiteral("RCSIT")))
            v.push_back({d, d});
        return v;
    }
    case Fonte::Condicoes: {
        // A payment plan can belong to up to three kinds, hence the three comparisons against the
        // same :k, which is bound once by name. codigo_condicao repeats this filter, and the two
        // must agree or a plan offered here could find no code there.
        db::Query q(db, QStringLiteral("select descricao from codpagto where empresa = :pempresa"
                                       " and (especie = :k or especie2 = :k or especie3 = :k) order by descricao"));
        q.bind(pe, empresa).bind(QStringLiteral("k"), especie);
        q.open();
        for (const db::Row& r : q.fetchAll())
            v.push_back({texto(r[0]), texto(r[0])});
        return v;
    }
    case Fonte::Situacoes: {
        // the service-order statuses' owner gives OSTIPO its SITUACAO column
        db::Query q(db, QStringLiteral("select * from ostipo where empresa = :pempresa"));
        q.bind(pe, empresa);
        return ordenados(coluna(q, QStringLiteral("SITUACAO"), QStringLiteral("SITUACAO")));
    }
    case Fonte::Contas: {
        db::Query q(db, QStringLiteral("select * from contas where empresa = :pempresa"));
        q.bind(pe, empresa);
        return ordenados(coluna(q, QStringLiteral("IDCONTA"), QStringLiteral("NOME")));
    }
    case Fonte::PlanosReceitas:
    case Fonte::PlanosDespesas: {
        // one type only, in the tree's order: each row under its parent, indented by its level
        db::Query q(db, QStringLiteral("select idplanoconta, codhierarquia, descricao from planodeconta where tipo = :tipo"
                                       " order by codhierarquia, descricao"));
        q.bind(QStringLiteral("tipo"), f == Fonte::PlanosReceitas ? QStringLiteral("Receitas") : QStringLiteral("Despesas"));
        q.open();
        for (const db::Row& r : q.fetchAll()) {
            const QString cod = texto(r[1]);
            // The code is put before the description unless it is empty or the description already
            // starts with it. Code "1.02" with "Vendas" gives "1.02 - Vendas", while "1.02 Vendas"
            // stays as it is.
            const QString nome = cod.isEmpty() || texto(r[2]).startsWith(cod) ? texto(r[2]) : cod + QStringLiteral(" - ") + texto(r[2]);
            // Each dot in the code is one level and adds two spaces: "1.02" is indented by two and
            // "1.02.03" by four. The spaces are part of the caption only; the stored value is the
            // row's id.
            v.push_back({r[0], QString(2 * int(cod.count(u'.')), u' ') + nome});
        }
        return v;
    }
    case Fonte::Emails: {
        db::Query q(db, QStringLiteral("select idemail, identifica from email order by identifica"));
        q.open();
        for (const db::Row& r : q.fetchAll())
            v.push_back({r[0], texto(r[1])});
        return v;
    }
    // Price tables have no query: their names are settings themselves, and tabelas_preco picks the
    // ones in use from the names it is given.
    case Fonte::TabelasProduto:
    case Fonte::TabelasServico:
    case Fonte::Nenhuma:
        break;
    }
    return v;
}

// Goes from the plan's description, which is what the list stores, back to its code. The result is
// an empty string when no plan of that kind and company has the description.
QString codigo_condicao(db::Database& db, int empresa, const QString& especie, const QString& descricao)
{
    return texto(db::scalar(db,
                            QStringLiteral("select first 1 codigo from codpagto where empresa = :pempresa"
                                           " and (especie = :k or especie2 = :k or especie3 = :k) and descricao = :d"),
                            {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("k"), especie}, {QStringLiteral("d"), descricao}}));
}

ClienteCodigo cliente_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 cod, razao from clientes where cod like :c escape '\\' and empresa = :pempresa"
                                   " order by cod"));
    // The pattern is open at the front, so a customer can be found by the end of the code: "25"
    // finds "00025". It also fits "00125", and the lowest code wins. likeEscape together with the
    // escape clause makes a typed % or _ count as an ordinary character.
    q.bind(QStringLiteral("c"), QStringLiteral("%") + db::likeEscape(codigo)).bind(QStringLiteral("pempresa"), empresa);
    q.open();
    if (q.eof())
        return {};
    return {texto(q.value(0)), texto(q.value(1))};
}

std::vector<db::Row> emails(db::Database& db, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from email order by idemail"));
    q.open();
    // The column names are handed back beside the rows because `select *` leaves their number and
    // order to the table; the caller needs them to know what each position in a row holds.
    colunas = q.columns();
    return q.fetchAll();
}

void grava_email(db::Database& db, db::Record& conta)
{
    // Unlike posta, this posts the caller's own record and not a copy, so whatever the post
    // changes in it is seen by the caller.
    db::emUnidade(db, [&] { conta.post(); });
}

void exclui_email(db::Database& db, db::Record& conta)
{
    db::emUnidade(db, [&] { conta.remove(); });
}

// Gives the value to put in the row for a password that was just typed. The manager's password is
// replaced by its hash, so it must pass through here once only: hashing an already stored value
// again would make the real password stop matching. Other columns get the text as typed.
QVariant senha_digitada(const QString& coluna, const QString& texto)
{
    return coluna == u"SENHAMASTER" ? hash_senha_gerente(texto) : texto;
}

void grava_configuracoes(db::Database& db, const db::Record& config, const db::Record& itensos, int empresa)
{
    // Both posts share one unit of work, so an error in the second also undoes the first and the
    // two rows can't end up from different saves.
    db::emUnidade(db, [&] {
        posta(config, empresa);
        posta(itensos, empresa);
    });
}

void grava_configcli(db::Database& db, const db::Record& configcli, int empresa)
{
    db::emUnidade(db, [&] { posta(configcli, empresa); });
}

QString texto_cor(const QColor& c)
{
    // An invalid colour means none was chosen and is written as "0".
    if (!c.isValid())
        return QStringLiteral("0");
    // "$00BBGGRR", as the settings files have always written colours without a name
    return QStringLiteral("$00%1%2%3")
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void grava_cor_fundo(const QString& t)
{
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("corfundo"), t);
}

QString le_ini(const Ajuste& a)
{
    const QString c = QString::fromUtf8(a.coluna);
    // Only the first slash separates; the second section() call takes everything after it, so a
    // key may itself contain slashes. grava_ini has to split the same way to reach the entry read
    // here.
    return ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), c.section(u'/', 0, 0), c.section(u'/', 1));
}

void grava_ini(const Ajuste& a, const QString& valor)
{
    const QString c = QString::fromUtf8(a.coluna);
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), c.section(u'/', 0, 0), c.section(u'/', 1), valor);
}

void reabre_configuracoes()
{
    // Without a data module there are no open queries to refresh, so the call does nothing.
    if (!DM)
        return;
    // every settings row other screens read, the service-order items (ITENSOS) among them
    for (db::Query* q : DM->tabelasFixas()) {
        // Queries that have no SQL yet, or still lack a parameter value, are not ready to run and
        // are passed over, as is AcessoQuery.
        if (q == &DM->AcessoQuery || q->sql().isEmpty() || !q->allBound())
            continue;
        // The query has to be closed first, since the rows it already holds date from before the
        // save; opening it again runs the select anew.
        q->close();
        q->open();
    }
}

} // namespace configuracoes
