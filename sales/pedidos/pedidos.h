#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/retrato.h"
#include "core/documentos/totais.h"
#include "core/documentos/validacao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// Rules of the sales order (no widgets): the order as a value from "Novo Pedido [F4]" or
// "Editar Pedido" to "Gravar [F5]", its lookups, the line actions on the kit's line rules, and
// the save of an order "a Faturar" in one unit of work.

namespace db { class Database; }

namespace pedidos {

using documentos::Decimal;

// The order being typed or shown. Nothing of it is in the database until grava_pedido.
struct Pedido
{
    QVariant idvenda;   // invalid until the first save
    QVariantMap cab;    // VENDAS columns other than the key and the totals, upper-case names
    documentos::Totais totais;
    std::vector<documentos::Linha> produtos, servicos;
    std::vector<documentos::Parcela> plano;
    std::vector<documentos::Lote> lotes;
    QString vhash;      // the provisional key of a new order's product lines
    QStringList orcamentos; // quotes imported into it: the save writes the order's number on each
    std::optional<QVariantMap> cliente_novo; // a buyer the order registers with its save (CLIENTES columns)
    // What was stored when the order was read (or last saved): the save compares it under the
    // order's lock. An order handed over without it is checked by its status alone.
    std::optional<documentos::Retrato> lido;

    bool novo() const { return !idvenda.isValid(); }
    QString nvenda() const { return cab.value(QStringLiteral("NVENDA")).toString(); }
    QString status() const { return cab.value(QStringLiteral("STATUS")).toString(); }
    QString texto(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)).toString(); }
};

// The settings the order reads, from the company's CONFIG row.
struct ConfigPedido
{
    std::array<QString, 3> tabelas, tabelas_serv; // EST_TAB01..03, SERV_TAB01..03
    int qtde_tabelas = 3, qtde_tabelas_serv = 3;
    int casas_preco = 2;              // CASASDEC_PROD
    bool permite_negativo = true;     // EST_PERMNEGATIVO is not "N"
    bool reserva = false;             // EST_RESERVA is "S"
    bool lote = true;                 // EST_LOTE is not "N"
    QString tabela_venda, status;     // V_TABELAVENDA, V_STATUS
    QString codcli, nomecli;          // V_CODCLI, V_NOMECLI
    QVariant planoconta;              // V_PLANOCONTA
    QString especie, condpagto, condpagtodesc; // V_ESPECIE, V_CONDPAGTO, V_CONDPAGTODESC
    // "N" tests of the window (a missing value is not "N").
    bool aba_notas = true, aba_entrega = true, aba_serv = true, plano_pers = true, altera_preco = true,
         desconto_total = true, calc_ipi = true, calc_icmsst = true;
    bool altera_data = false, altera_vendedor = false; // V_PERM_DATA, V_PERMVENDEDOR are "S"
    QString spclogin;

    documentos::RegraEstoque regra_estoque() const { return {!permite_negativo, reserva, true}; }
    // The settings row of the current company.
    static ConfigPedido atual();
};

// The provisional key: "ddmm" + "hhmmsszzz" + "." + the last four of the volume serial.
QString faz_vhash(const QDateTime& agora, const QString& serialVolume);

// A new order as "Novo Pedido [F4]" starts it; `codcli`/`cli` a client preset by the caller.
// `vendedor` the logged-in user's employee when it is a seller (id 0 when not).
Pedido novo_pedido(db::Database& db, int empresa, const ConfigPedido& c, const QDateTime& agora, const QString& vhash,
                   const QString& codcli = {}, const QString& cli = {}, int idvendedor = 0, const QString& vendedor = {});

// "Localizar Pedido:": one bound statement chooses one order of the company whose number ends
// with the typed text (the highest such number when several do); header, lines and plan are
// that order's. Nothing when none matches.
std::optional<Pedido> localiza_pedido(db::Database& db, int empresa, const QString& numero);
Pedido le_pedido(db::Database& db, const QVariant& idvenda);

// ---- products and services
struct Produto
{
    QVariant idproduto;
    QString nprod, descricao;
    std::array<Decimal, 3> precos;
    Decimal precocompra, precocusto;
};
// "por Código:" (the code's ending, the first by code), by the description list's id, and by
// barcode (exact). Active products of the company only, except by id (the Part reads by id alone).
std::optional<Produto> produto_por_codigo(db::Database& db, int empresa, const QString& codigo);
std::optional<Produto> produto_por_id(db::Database& db, int empresa, const QVariant& id);
std::optional<Produto> produto_por_barras(db::Database& db, int empresa, const QString& barras);
// Stock on hand and the free balance (less what saved open orders reserve when `reserva`).
// A code that matches no product gives 0 and 0.
documentos::Estoque estoque_produto(db::Database& db, int empresa, const QString& nprod, bool reserva);
// The description lists, each item with its id.
std::vector<std::pair<QString, QVariant>> itens_produtos(db::Database& db, int empresa);
std::vector<std::pair<QString, QVariant>> itens_servicos(db::Database& db, int empresa);
struct Servico
{
    QVariant idservico;
    QString nservico, descricao;
    std::array<Decimal, 3> precos;
};
std::optional<Servico> servico_por_codigo(db::Database& db, int empresa, const QString& codigo);
std::optional<Servico> servico_por_id(db::Database& db, int empresa, const QVariant& id);

// The product of exactly that code (the adding reads its stock figures and prices by code).
std::optional<Produto> produto_por_nprod(db::Database& db, int empresa, const QString& nprod);
// Whether the product's batches are followed (CONTROLALOTE "Sim").
bool controla_lote(db::Database& db, int empresa, const QString& nprod);

// The unit price of the order's table (the first equal name), at the price decimals.
std::optional<Decimal> preco_produto(const Produto& p, const QString& tabela, const ConfigPedido& c);
std::optional<Decimal> preco_servico(const Servico& s, const QString& tabela, const ConfigPedido& c);

// ---- header lookups
// A client by the ending of its code, not inactive (the first by code).
struct ClientePedido
{
    int idcliente = 0;
    QString cod, razao, especie, condpagto, condpagtodesc;
};
std::optional<ClientePedido> cliente_por_codigo(db::Database& db, int empresa, const QString& codigo);
// A seller (`papel` "vendedor") or technician ("tecnico") of the company by id.
// The client's CNPJCPF and TIPO for the credit bureau (exact code); nothing when none.
std::optional<std::pair<QString, QString>> documento_cliente(db::Database& db, int empresa, const QString& cod);
std::optional<QString> funcionario(db::Database& db, int empresa, const QString& id, const QString& papel);
QString nome_funcionario(db::Database& db, int idfuncionario);
// The window's lists: payment kinds, natures of operation, carriers, establishments and the
// revenue accounts, as (text, id) pairs.
QStringList especies(db::Database& db, int empresa);
QStringList naturezas(db::Database& db, int empresa);
std::vector<std::pair<QString, QVariant>> transportadoras(db::Database& db, int empresa);
std::vector<std::pair<QString, QVariant>> emitentes(db::Database& db, int empresa);
std::vector<std::pair<QString, QVariant>> planos_receita(db::Database& db);
// A payment term offered for a kind (the kind compared exactly).
struct Termo
{
    QVariant id;
    QString codigo, descricao;
    int qtdeparc = 1, vencinicial = 0, intdias = 0;
    Decimal pentrada, descaplicar, acraplicar;
};
std::vector<Termo> termos(db::Database& db, int empresa, const QString& especie);
// The invoice's CFOP and remarks for a nature of operation and the client's state against the
// establishment's; nothing when no operation matches.
struct FiscalPedido
{
    QString cfop, obs;
};
std::optional<FiscalPedido> fiscal_natureza(db::Database& db, int empresa, const QString& natureza, const QString& codcli,
                                            const QVariant& idemitente);

// ---- the header's totals and plan
// What a total holds beyond the order's columns (an invoice's insurance and other charges): the
// part of `total` above the sums, kept in `outros` so that the sums, as every save computes
// them, come to that total.
void guarda_outros(documentos::Totais& t, Decimal total);
// The term's percentages applied over the products total (choosing a kind or typing a code) or
// the sub-total (choosing the term in its list).
void aplica_termo(Pedido& p, const Termo& t, bool sobre_subtotal);
// "Lançar [F6]": the plan of the order's term (found by description), the total rounded to
// cents; nothing changes when the order's term is not one of its kind's, nor when the rule
// refuses the total on that term (its text then in `recusa`).
bool lanca_plano(db::Database& db, int empresa, Pedido& p, const QDate& hoje, QString* recusa = nullptr);

// ---- line actions on the order (running sums and somatotal)
// The entry paths merge by their own key: "Incluir" by code, remark and price; the barcode and
// the product picker by code; services by code.
documentos::Inclusao inclui_produto(Pedido& p, const documentos::Linha& nova, documentos::Juncao juncao,
                                    const std::optional<documentos::Estoque>& estoque, const ConfigPedido& c,
                                    const std::function<bool(const QString&)>& confirma);
documentos::Inclusao inclui_servico(Pedido& p, const documentos::Linha& nova);
void retira_produto(Pedido& p, int i, const Decimal& qtde);
void retira_servico(Pedido& p, int i, const Decimal& qtde);
// A new product line from the product and the entry values.
documentos::Linha linha_produto(const Produto& prod, const Decimal& qtde, const Decimal& valor, const Decimal& descp,
                                const Decimal& descv, const QString& obs, const QString& tabela, const ConfigPedido& c);
// Repricing to another table: lines repriced from the product as stored now, their discount
// percentages kept; the overall discount and surcharge dropped. Lines of products no longer
// found keep their values.
void repreca_pedido(db::Database& db, int empresa, Pedido& p, const QString& tabela, const ConfigPedido& c);

// ---- the save
// A refusal of "Gravar [F5]": a box, or a Yes/No question (`pergunta`) that lets the save go on.
struct Recusa
{
    QString texto, titulo;
    bool pergunta = false;
    bool aba_faturamento = false; // the plan's page comes to the front
};
// The whole order checked on the kit's base before anything is written: quantities, prices and
// discounts of the lines, then over the sums of those lines (never the header's own) the totals
// (discount 0–100 % and at most the sub-total), the plan's rows, the header's dates,
// magnitudes, each text within its column, a plan that adds up to the total, and a client. Each
// line's total is its quantity × price less its discount, whatever it carries. The refusal's
// text, or empty.
QString valida_pedido(db::Database& db, const Pedido& p);
// The same but the plan's sum: an order that arrives without its plan, which its editor makes
// before it is saved again (the mobile exchange).
QString valida_pedido_sem_plano(db::Database& db, const Pedido& p);
// The checks of a save "a Faturar", in order: blocked client, valida_pedido's values, a total of
// exactly zero (a question), plan against total, client name. The first that stops the save (or
// asks) is returned.
std::vector<Recusa> confere_pedido(db::Database& db, int empresa, const Pedido& p);
// Writes the whole order in one unit of work: the number of a new order (highest + 1 over the
// orders without OPERADOR; the unique key makes a second terminal that took the same number try
// the next one), the VENDAS row, lines (removed ones deleted), the plan rewritten, the lots. On
// success `p` carries its id, number and line ids and the sums of its lines; on failure it is
// left as it was. Refused (db::Error) by valida_pedido before anything is written, and, under the
// order's lock, when it is no longer "a Faturar" or another terminal changed its total, lines,
// plan or lots since it was read (alterado_em_outro_terminal).
void grava_pedido(db::Database& db, int empresa, Pedido& p);
QString alterado_em_outro_terminal(const QString& nvenda);
// The company's next order number ("000001" for the first), as a new order takes it; post it
// through grava_com_numero, which passes over a number another terminal holds.
QString numero_seguinte_venda(db::Database& db, int empresa);

} // namespace pedidos
