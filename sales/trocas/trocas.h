#pragma once

// Rules of returns and exchanges (no widgets): the billed order an exchange refers to, the
// exchange as a value from "Realizar Troca" to "Gravar", its lines with their limits and prices,
// and its save in one unit of work with the stock movement and the posting of the difference.

#include "core/documentos/linhas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace trocas {

using documentos::Decimal;

inline const QString entrada = QStringLiteral("Entrada");
inline const QString saida = QStringLiteral("Saída");

// The order found by "Localizar Pedido:" with its goods lines (services take no part).
struct PedidoTroca
{
    QVariant idvenda;
    int empresa = 0;
    QString nvenda, idcliente, nomecli, comprador, vendedor, tabelapreco, status, formapagto, horavenda;
    QDate datavenda;
    Decimal totalsub, totaldesc, totaldescp, totalacr, totalacrp, totalvenda;
    std::vector<documentos::Linha> itens;
};

// The company's order whose number ends with the typed text (the highest such number).
std::optional<PedidoTroca> localiza_pedido(db::Database& db, int empresa, const QString& numero);

// "Realizar Troca" on the order found: the refusal, or nothing when an exchange may start.
std::optional<QString> recusa_inicio(const std::optional<PedidoTroca>& p);

// The exchange being typed. Nothing of it is in the database until grava_troca.
struct Troca
{
    QVariant idtroca;
    QString ntroca;
    int empresa = 0;
    QString nvenda;
    QDate data;
    QString hora;
    QVariant idvendedor;
    QString vendedor, motivo, formapagto;
    Decimal totalpedido, totaldev, totaldif; // taken, returned, taken − returned
    std::vector<documentos::Linha> linhas;   // extras "TIPO": entrada or saida
};

Troca nova_troca(const PedidoTroca& p, int empresa, const QDateTime& agora);
QString tipo(const documentos::Linha& l);

// The order's goods line whose code ends with the typed text (the first), for a return.
std::optional<documentos::Linha> item_do_pedido(const PedidoTroca& p, const QString& codigo);

// The active product whose code ends with the typed text, priced by the order's table against
// EST_TAB01..03 (`tabelas`); no price when the table is none of them.
struct ProdutoTroca
{
    QString nprod, descricao;
    std::optional<Decimal> preco;
};
std::optional<ProdutoTroca> produto_troca(db::Database& db, int empresa, const QString& codigo, const QString& tabela,
                                          const std::array<QString, 3>& tabelas);

// The taken line's entry: a percentage above 100 is 100; the amount from the percentage and back.
Decimal percentual_troca(const Decimal& pct);
Decimal desconto_do_percentual(const Decimal& qtde, const Decimal& preco, const Decimal& pct);
std::optional<Decimal> percentual_do_desconto(const Decimal& qtde, const Decimal& preco, const Decimal& valor);

// "Incluir": a returned line (the order line's price and its share of the line's discount, in
// cents; the return of the last of what was sold refunds what is left of what was paid) and a
// taken line, returned first. The returned quantity may not pass what the order sold
// of the product, less what this exchange and the order's exchanges returned (counted from their
// stock movements, which outlive a deleted exchange): then the refusal and nothing is added.
// Totals follow.
struct Devolvido
{
    QString codigo;
    Decimal qtde;
};
struct Levado
{
    QString codigo, descricao;
    Decimal qtde, preco, descp, descv;
};
std::optional<QString> inclui(db::Database& db, Troca& t, const PedidoTroca& p, const std::optional<Devolvido>& devolvido,
                              const std::optional<Levado>& levado);
// "Remover": the line and its value out of its total.
void remove_linha(Troca& t, int indice);

// The save's settings and choices.
struct Faturamento
{
    QString formapagto;
    QDate vencimento;
    bool lancar = true; // "Lançar diferença no caixa/contas receber."
    QString login;
    QVariant contapadraofat;
    QDate hoje;
};
// Whether the kind asks a due date (a term kind).
bool forma_a_prazo(db::Database& db, int empresa, const QString& forma);
// The payment kinds offered (GRUPOFIN of type "ES").
QStringList formas_pagamento(db::Database& db, int empresa);

// The whole exchange checked before anything is written; the refusal or empty: its lines and totals
// (from the lines), its dates, its texts within their columns, the order still there and billed,
// and each product returned within what the order sold less what its exchanges returned, named
// when it is not.
QString valida_troca(db::Database& db, const Troca& t, const PedidoTroca& p, const Faturamento& f);
// "Gravar": the order held (another terminal saving an exchange of it is waited for up to
// `esperaMs`), each returned line priced again from the order's stored lines as "Incluir" prices
// it (whatever price it was handed), valida_troca, then the exchange numbered (the unique key makes a terminal that took
// the same number try the next one), its lines with the totals they add up to, its stock movement
// ("Troca", one line each, carrying the order's number) and, when asked, the difference posted;
// one unit of work. On success `t` carries its id, number and totals.
void grava_troca(db::Database& db, Troca& t, const PedidoTroca& p, const Faturamento& f, int esperaMs = 30000);
// The difference into receivables and the cash book (inside the save's unit).
void lanca_diferenca_troca(db::Database& db, const Troca& t, const PedidoTroca& p, const Faturamento& f);

} // namespace trocas

#include "platform/db/Consulta.h"

namespace trocas {

// The list's search: the company's exchanges with their order's client, by period, exchange
// number's ending and order number's ending (each only when given).
struct FiltroTroca
{
    int empresa = 0;
    QDate inicio, fim;
    QString ntroca, nvenda;
};
db::Consulta consulta_trocas(const FiltroTroca& f);
// "Excluir": the exchange and its lines, one unit of work; its movement and finance rows stay.
void exclui_troca(db::Database& db, int empresa, const QVariant& idtroca);

} // namespace trocas
