#pragma once

#include "core/documentos/retrato.h"
#include "core/documentos/linhas.h"
#include "core/documentos/repasse.h"
#include "core/documentos/totais.h"
#include "platform/db/Consulta.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

// Rules of the pre-sale ticket (no widgets): the ticket as a value from "Nova Pré-Venda[F5]" or
// "Editar Pedido" to "Gravar", its line actions on the kit's line rules, its save and delete as
// units of work, and the searches of its list and lookup.

namespace db { class Database; }

namespace prevendas {

using documentos::Decimal;

inline const QString aberto = QStringLiteral("Aberto");
inline const QString concluido = QStringLiteral("Concluído");

// The settings the ticket reads, from the company's CONFIG row.
struct ConfigPreVenda
{
    std::array<QString, 3> tabelas, tabelas_serv; // EST_TAB01..03, SERV_TAB01..03
    int qtde_tabelas = 3, qtde_tabelas_serv = 3;
    int casas_preco = 2;
    QString tabela_venda, especie, codcli, nomecli; // V_TABELAVENDA, V_ESPECIE, V_CODCLI, V_NOMECLI
    bool altera_data = false, altera_vendedor = false; // V_PERM_DATA, V_PERMVENDEDOR are "S"
    bool altera_preco = true, desconto_total = true, aba_serv = true; // V_PERM_ALTPRECO, V_PERM_DESCTOT, V_ABASERV not "N"

    static ConfigPreVenda atual();
};

// The ticket being typed or shown. Nothing of it is in the database until grava_prevenda.
struct PreVenda
{
    QVariant id;       // IDPREVENDA; invalid until the first save
    QVariantMap cab;   // CODIGO, DATA, HORA, IDCLIENTE, NOMECLIENTE, IDVENDEDOR, NOMEVENDEDOR, OBS,
                       // FORMAPAGTO, TABELAPRECO, TABELAPRECOS, FICHA, STATUS, EMPRESA
    documentos::Totais totais; // prod = TOTALPRODUTOS, acrp/acr = TOTALACREP/TOTALACRE, total = TOTAL
    std::vector<documentos::Linha> produtos, servicos;
    // What was stored when it was opened (or last saved): the save compares it under the lock.
    std::optional<documentos::Retrato> lido;

    bool novo() const { return !id.isValid() || id.isNull(); }
    QString codigo() const { return cab.value(QStringLiteral("CODIGO")).toString(); }
    QString texto(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)).toString(); }
};

// A new ticket as "Nova Pré-Venda[F5]" starts it; `idvendedor` 0 when the user is no seller.
PreVenda nova_prevenda(const ConfigPreVenda& c, int empresa, const QDateTime& agora, int idvendedor = 0,
                       const QString& vendedor = {});
// The stored ticket with its lines; nothing when it is gone.
std::optional<PreVenda> le_prevenda(db::Database& db, const QVariant& idprevenda);

// ---- lookups of the entry boxes
struct ProdutoPV
{
    QVariant id;
    QString nprod, descricao;
    std::array<Decimal, 3> precos;
};
// "por Código:" (an active product whose code ends with the text), by the description list's
// id, and "por Código de Barras:" (an active product of exactly that barcode).
std::optional<ProdutoPV> produto_por_codigo(db::Database& db, int empresa, const QString& codigo);
std::optional<ProdutoPV> produto_por_id(db::Database& db, int empresa, const QVariant& id);
std::optional<ProdutoPV> produto_por_barras(db::Database& db, int empresa, const QString& barras);
std::optional<ProdutoPV> servico_por_codigo(db::Database& db, int empresa, const QString& codigo);
std::optional<ProdutoPV> servico_por_id(db::Database& db, int empresa, const QVariant& id);
// The stock on hand of exactly that code; 0 for a code no product has.
Decimal estoque(db::Database& db, int empresa, const QString& nprod);
// The price of the ticket's table: the first of EST_TAB01..03 (SERV_TAB01..03) equal to it.
std::optional<Decimal> preco_produto(const ProdutoPV& p, const QString& tabela, const ConfigPreVenda& c);
std::optional<Decimal> preco_servico(const ProdutoPV& s, const QString& tabela, const ConfigPreVenda& c);
// The client of the code box: the lowest code ending with the text that is not "Inativo".
struct Cliente
{
    int idcliente = 0;
    QString cod, razao;
};
std::optional<Cliente> cliente_por_codigo(db::Database& db, int empresa, const QString& codigo);
// A seller of the company by id ("Sim" in VENDEDOR); its name.
std::optional<QString> vendedor(db::Database& db, int empresa, const QString& id);

// ---- line actions (running sums, then somatotal)
// "Incluir" merges by code and remark (at any price), the barcode by code; the stock on hand
// alone is tested (no setting, no reservation). A merge keeps the line's discount percentage.
enum class Caminho { Incluir, Barras };
documentos::Inclusao inclui_produto(PreVenda& p, documentos::Linha nova, Caminho caminho, const Decimal& estoque);
// Services merge by code; no stock.
documentos::Inclusao inclui_servico(PreVenda& p, documentos::Linha nova);
// "Retirar": the whole line at its quantity or more, part of it (discount percentage kept) below.
void retira_produto(PreVenda& p, int i, const Decimal& qtde);
void retira_servico(PreVenda& p, int i, const Decimal& qtde);
// The overall discount and surcharge typed as percentage (at most 100) or value; over a
// sub-total of 0 the percentage is 0. Kept as values when lines change later.
void desconto_percentual(PreVenda& p, const Decimal& v);
void desconto_valor(PreVenda& p, const Decimal& v);
void acrescimo_percentual(PreVenda& p, const Decimal& v);
void acrescimo_valor(PreVenda& p, const Decimal& v);

// ---- save, delete, status
// The whole ticket checked before anything is written (its date, its lines, each text within
// its column, then the totals over the sums of those lines): the refusal's text, or empty.
// Neither client nor seller is required.
QString valida_prevenda(db::Database& db, const PreVenda& p);
// "Gravar": ticket, number and lines in one unit of work, or nothing. The sums are the lines'
// own, whatever the ticket carried. A new ticket takes the
// company's highest number + 1 ("000001" first); a number another terminal holds is passed
// over. On success `p` carries its id, number and line ids.
void grava_prevenda(db::Database& db, PreVenda& p);
// The company's next ticket number.
QString numero_seguinte(db::Database& db, int empresa);
// "Excluir": the ticket with its product and service lines, one unit of work.
void exclui_prevenda(db::Database& db, int empresa, const QVariant& idprevenda);
// The status question of the order's import: the ticket 'Concluído', committed on its own.
void conclui_prevenda(db::Database& db, int empresa, const QString& codigo);

// ---- searches
// The list tab: period (only with the initial date), seller, client name part, number ending;
// the grid adds the order of its column.
struct FiltroLista
{
    int empresa = 0;
    QDate inicio, fim;
    QVariant idvendedor; // invalid: any
    QString cliente, numero;
};
db::Consulta consulta_lista(const FiltroLista& f);
// The lookup: open tickets only, by day and by "Código", "Cód. Cliente" or "Nome Cliente" (0..2).
struct FiltroBusca
{
    int empresa = 0;
    QDate data;
    int criterio = 0;
    QString texto;
};
db::Consulta consulta_busca(const FiltroBusca& f);
// The sellers of the list's filter (name, id).
std::vector<std::pair<QString, QVariant>> vendedores(db::Database& db, int empresa);
// The payment kinds, and the description lists with their ids.
QStringList formas_pagamento(db::Database& db, int empresa);
std::vector<std::pair<QString, QVariant>> itens_produtos(db::Database& db, int empresa);
std::vector<std::pair<QString, QVariant>> itens_servicos(db::Database& db, int empresa);

// The ticket handed to a sales order: "F" + a card number takes the newest ticket with that card,
// any status; otherwise the ticket whose number ends with the text (the lowest such number).
std::vector<documentos::Repasse> repasse(db::Database& db, int empresa, const QString& texto);
void registra_repasse();

} // namespace prevendas
