/*
 * Carries an exchange from the order it refers to, through its typed lines, to one database save,
 * and also searches and deletes saved exchanges. Before the save the exchange lives only in a
 * Troca value: localiza_pedido supplies the order, nova_troca the empty exchange, and inclui and
 * remove_linha change its lines and running totals. grava_troca works on a copy in one unit of
 * work, where the order of steps matters: lock the order, reprice the returns, sum, validate,
 * number, insert, move the stock, post the difference. Both inclui and valida_troca count earlier
 * returns from stock movements, not from the exchange rows.
 */
#include "sales/trocas/trocas.h"

#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "stock/movimentos/movimentos.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace trocas {

namespace {

// The literals hold accented text that is stored and compared, such as "Não" or "Cartão (a
// Prazo)", so they must be decoded as UTF-8.
QString S(const char* s) { return QString::fromUtf8(s); }

using documentos::coluna;
using documentos::decimal;

const QString kTipo = S("TIPO");

// The empty check matters because endsWith is true for an empty ending: without it a blank code
// would match the first item of the order.
bool termina_com(const QString& codigo, const QString& fim) { return !fim.isEmpty() && codigo.endsWith(fim); }

void soma_totais(Troca& t) { t.totaldif = t.totalpedido - t.totaldev; }

Decimal centavos(const Decimal& v) { return v.arredondado(2); }

// The totals from the lines, as the save stores them; a taken line's total is its quantity times
// its price less its discount, whatever it was handed.
void soma_linhas(Troca& t)
{
    // Starts again from zero, so calling it twice is harmless: grava_troca sums its copy and
    // valida_troca then sums another copy of that.
    t.totalpedido = t.totaldev = Decimal();
    for (auto& l : t.linhas) {
        if (tipo(l) == saida) {
            try {
                // Three units at 9.99 with 1.50 off give 29.97 - 1.50 = 28.47. If this throws, the
                // line keeps the total it came with, and that is what gets added below.
                l.total = centavos(l.bruto() - l.descv);
            } catch (const std::overflow_error&) {
                // beyond the exact type: the check refuses the line
            }
            t.totalpedido += l.total;
        } else {
            // A returned line's total is taken as it stands, since preco_devolvido sets it. A line
            // of unknown type lands here too, and valida_troca refuses it after the sums.
            t.totaldev += l.total;
        }
    }
    soma_totais(t);
}

// What the order's exchanges returned of the product and refunded for it, read from their stock
// movements: a deleted exchange keeps its movement, so its goods stay returned.
struct Devolvidos
{
    // The quantity limits what may still be returned, the value what may still be refunded.
    Decimal qtde, valor;
};
Devolvidos devolvidos(db::Database& db, const PedidoTroca& p, const QString& nprod)
{
    // from the order's few exchange movements to their lines: a product's lines run to thousands,
    // and with NVENDA empty on every other movement its index looks no better to the optimizer
    // than the product's, which `|| ''` keeps it off
    db::Query q(db, S("select sum(i.qtdeent), sum(i.valortotal) from prodmov m join iprodmov i on i.codigomovimento = m.codigo"
                      " and i.empresa = m.empresa and i.idtroca = m.idtroca where m.nvenda = :n and m.empresa = :e"
                      " and m.idtroca > 0 and i.tipo = :tipo and i.nprod || '' = :p"));
    // Relies on grava_troca writing NVENDA on the movement after generating it; a movement without
    // it would not be counted. The type filter leaves out the goods the client took.
    q.bind(S("e"), p.empresa).bind(S("n"), p.nvenda).bind(S("tipo"), entrada).bind(S("p"), nprod).open();
    // A sum without "group by" gives one row even when no movement matches, so there is no
    // end-of-data check.
    return {decimal(q.value(0)), decimal(q.value(1))};
}
Decimal ja_devolvido(db::Database& db, const PedidoTroca& p, const QString& nprod) { return devolvidos(db, p, nprod).qtde; }

const numeracao::Serie kNumeracao{S("troca"), S("ntroca"), numeracao::chave_empresa(S("ntroca")), S("A troca de número")};

// Adds up all the order's lines of the product, since one may appear more than once: lines of 2
// and 3 allow 5 to be returned. The code must be the full one, as item_do_pedido resolves it.
Decimal vendido(const PedidoTroca& p, const QString& nprod)
{
    Decimal r;
    for (const auto& l : p.itens)
        if (l.codigo == nprod)
            r += l.qtde;
    return r;
}

// What the order sold of a product, as its stored lines hold it: the quantity and what was paid
// over all of them, and its first line, whose price and discount a return takes.
struct Vendido
{
    Decimal qtde, pago;
    // These come from the first line only. The discount amount belongs to the whole of that line,
    // so it is shared out over qtde_linha and not over the product's total quantity.
    Decimal valor, descp, descv, qtde_linha;
};
std::optional<Vendido> vendido_no_pedido(db::Database& db, const PedidoTroca& p, const QString& nprod)
{
    // Reads the stored lines instead of p.itens, which may be older than the save. The ordering by
    // idivenda keeps "first line" the same on every read.
    db::Query q(db, S("select qtde, valorprod, descp, descv, valortotal from ivendas where empresa = :e and nvenda = :n"
                      " and nprod = :p order by idivenda"));
    q.bind(S("e"), p.empresa).bind(S("n"), p.nvenda).bind(S("p"), nprod).open();
    if (q.eof())
        return std::nullopt;
    Vendido v;
    v.qtde_linha = decimal(q.value(0));
    v.valor = decimal(q.value(1));
    v.descp = decimal(q.value(2));
    v.descv = decimal(q.value(3));
    // The cursor still stands on the first row here, so that row is part of the sums as well.
    for (; !q.eof(); q.next()) {
        v.qtde += decimal(q.value(0));
        v.pago += decimal(q.value(4));
    }
    return v;
}

// A return of `l.qtde` priced by the order: its line's price and its share of the line's discount,
// in cents as it is paid back; the return that brings back the last of what was sold takes what is
// left of what was paid, so that the refunds never pass it. `antes`: what the returns before this
// one brought back and refunded.
void preco_devolvido(documentos::Linha& l, const Vendido& v, const Devolvidos& antes)
{
    l.valor = v.valor;
    l.descp = v.descp;
    const Decimal bruto = l.bruto();
    // What is still refundable, never below zero even when earlier returns already refunded as
    // much as was paid.
    const Decimal resta = money::max(v.pago - antes.valor, Decimal());
    Decimal total;
    // Three units at 10.00 with 1.00 off were paid 29.00. Returned one by one, the first two each
    // refund 10.00 - 0.33 = 9.67; the third reaches the quantity sold and takes 29.00 - 19.34 =
    // 9.66, so the cents lost to rounding come out even. In the other branch a first line with
    // zero quantity uses its whole discount, which avoids dividing by zero.
    if (antes.qtde + l.qtde >= v.qtde)
        total = resta;
    else
        total = centavos(bruto - centavos(v.qtde_linha.zero() ? v.descv : v.descv * l.qtde / v.qtde_linha));
    // Keeps the refund between zero and the smaller of what is left and the line's gross. If the
    // product was sold once at 10.00 and then once at 6.00, both returns are priced at 10.00, but
    // the second refunds only the remaining 6.00.
    l.total = money::max(money::min(money::min(total, resta), bruto), Decimal());
    // Worked back from the final total, so gross less discount equals the total exactly even after
    // the limits above. The percentage stays the order line's and may differ slightly from this
    // amount.
    l.descv = bruto - l.total;
}

// Every returned line priced by the order as it is stored now, in the order of the lines.
void refaz_devolucoes(db::Database& db, Troca& t, const PedidoTroca& p)
{
    // Must run forward: each line counts the totals of the earlier lines of the same product,
    // which have to be repriced already.
    for (size_t k = 0; k < t.linhas.size(); ++k) {
        documentos::Linha& l = t.linhas[k];
        // Taken lines keep the price and discount they were typed with.
        if (tipo(l) != entrada)
            continue;
        const auto v = vendido_no_pedido(db, p, l.codigo);
        if (!v)
            continue; // not sold by the order: valida_troca refuses it
        // Starts from the returns already saved, then adds the earlier lines of this exchange,
        // which have no stock movement yet.
        Devolvidos antes = devolvidos(db, p, l.codigo);
        for (size_t j = 0; j < k; ++j)
            if (tipo(t.linhas[j]) == entrada && t.linhas[j].codigo == l.codigo) {
                antes.qtde += t.linhas[j].qtde;
                antes.valor += t.linhas[j].total;
            }
        preco_devolvido(l, *v, antes);
    }
}

// The order held for the save: another terminal's exchange of it waits until this one commits.
void trava_pedido(db::Database& db, const PedidoTroca& p, int esperaMs)
{
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            // The row lock lasts until the transaction ends, so this has to run inside the save's
            // unit of work. An order that no longer exists gives no row and no error here;
            // valida_troca refuses it afterwards.
            db::Query q(db, S("select idvenda from vendas where idvenda = :id with lock"));
            q.bind(S("id"), p.idvenda).open();
            return;
        } catch (const db::Error& e) {
            // Only a lock conflict is worth another try; any other database error goes straight to
            // the caller.
            if (!e.isLockConflict())
                throw;
            // Tested after a failed attempt, so the lock is tried at least once even with a wait
            // of zero.
            if (relogio.elapsed() >= esperaMs)
                throw e.comMensagem(
                    S("O pedido %1 está sendo alterado em outro terminal.\nNada foi gravado; tente novamente em instantes.")
                        .arg(p.nvenda));
        }
        // Blocks the calling thread for a moment between attempts, so the wait does not become a
        // busy loop.
        QThread::msleep(25);
    }
}

// Writes the single receivable of an exchange and returns what the insert gives back, which the
// cash book row uses as its link. `paga` chooses between one received today and one still open
// until the due date. Both callers pass a positive difference, so the value is never negative.
QVariant receber(db::Database& db, const Troca& t, const PedidoTroca& p, const Faturamento& f, bool paga)
{
    db::Record r(db, S("CONTASREC"), S("IDCONTAREC"), S("GEN_CONTASREC_ID"));
    const QVariantMap v{{S("NOMECONTA"), S("Troca de Mercadoria ") + t.ntroca},
                        {S("PARCELA"), S("01/01")},
                        {S("SITUACAO"), paga ? situacao::recebida : situacao::aReceber},
                        {S("NDOC"), t.ntroca + S("/01")},
                        {S("DATACAD"), f.hoje},
                        {S("DATAVENCTO"), paga ? f.hoje : f.vencimento},
                        {S("VALOR"), coluna(t.totaldif)},
                        {S("IDCLIENTE"), p.idcliente},
                        {S("CLIENTE"), p.nomecli.left(150)},
                        {S("EMPRESA"), t.empresa},
                        {S("ESPECIE"), t.formapagto},
                        {S("ANEXOS"), S("Não")},
                        {S("IDCREDIARIO"), 0}};
    for (auto it = v.begin(); it != v.end(); ++it)
        r.setValue(it.key(), it.value());
    // An open receivable leaves the payment date and amount unset.
    if (paga) {
        r.setValue(S("DATAPAG"), f.hoje);
        r.setValue(S("VALORPAG"), coluna(t.totaldif));
    }
    completa_contarec(r);
    return r.insert();
}

} // namespace

// A line without the entry gives an empty text, which is neither type, and valida_troca refuses
// it.
QString tipo(const documentos::Linha& l) { return l.extras.value(kTipo).toString(); }

std::optional<PedidoTroca> localiza_pedido(db::Database& db, int empresa, const QString& numero)
{
    const QString fim = numero.trimmed();
    // A blank text would turn the pattern into a bare "%" and match any order of the company.
    if (fim.isEmpty())
        return std::nullopt;
    // The numbers are text, so length is compared before content: for "15" the order 1015 wins
    // over 115, whereas text order alone would put 115 first.
    db::Query q(db, S("select first 1 idvenda, empresa, nvenda, idcliente, nomecli, comprador, vendedor, tabelapreco, status, formapagto,"
                      " horavenda, datavenda, totalsub, totaldesc, totaldescp, totalacr, totalacrp, totalvenda from vendas"
                      " where empresa = :e and nvenda like :n escape '\\' order by char_length(nvenda) desc, nvenda desc"));
    // Escaping makes a typed "%" or "_" match only itself.
    q.bind(S("e"), empresa).bind(S("n"), u'%' + db::likeEscape(fim));
    q.open();
    if (q.eof())
        return std::nullopt;
    PedidoTroca p;
    // The positions follow the column list of the select above; a column added in the middle
    // shifts all those after it.
    p.idvenda = q.value(0);
    p.empresa = q.value(1).toInt();
    p.nvenda = q.value(2).toString();
    p.idcliente = q.value(3).toString();
    p.nomecli = q.value(4).toString();
    p.comprador = q.value(5).toString();
    p.vendedor = q.value(6).toString();
    p.tabelapreco = q.value(7).toString();
    p.status = q.value(8).toString();
    p.formapagto = q.value(9).toString();
    p.horavenda = q.value(10).toString();
    p.datavenda = q.value(11).toDate();
    p.totalsub = decimal(q.value(12));
    p.totaldesc = decimal(q.value(13));
    p.totaldescp = decimal(q.value(14));
    p.totalacr = decimal(q.value(15));
    p.totalacrp = decimal(q.value(16));
    p.totalvenda = decimal(q.value(17));
    db::Query i(db, S("select nprod, descricao, qtde, valorprod, descp, descv, valortotal from ivendas where empresa = :e and nvenda = :n"
                      " order by idivenda"));
    // Uses the full number of the order found, not the ending that was typed.
    i.bind(S("e"), p.empresa).bind(S("n"), p.nvenda);
    i.open();
    for (; !i.eof(); i.next()) {
        // These lines carry no "TIPO"; inclui builds a new line for a return and sets it there.
        documentos::Linha l;
        l.codigo = i.value(0).toString();
        l.descricao = i.value(1).toString();
        l.qtde = decimal(i.value(2));
        l.valor = decimal(i.value(3));
        l.descp = decimal(i.value(4));
        l.descv = decimal(i.value(5));
        l.total = decimal(i.value(6));
        p.itens.push_back(l);
    }
    return p;
}

std::optional<QString> recusa_inicio(const std::optional<PedidoTroca>& p)
{
    if (!p)
        return S("Localize o pedido para poder realizar a troca/devolução.");
    // Only an early answer for the screen: valida_troca reads the status again at the save, as it
    // may have changed by then.
    if (p->status != u"Faturado")
        return S("Somente é possível realizar a troca/devolução em um pedido já faturado.");
    return std::nullopt;
}

Troca nova_troca(const PedidoTroca& p, int empresa, const QDateTime& agora)
{
    // The id and number stay empty until grava_troca; seller and reason are left for the caller to
    // fill in.
    Troca t;
    t.empresa = empresa;
    t.nvenda = p.nvenda;
    t.data = agora.date();
    t.hora = agora.toString(S("hh:mm"));
    return t;
}

std::optional<documentos::Linha> item_do_pedido(const PedidoTroca& p, const QString& codigo)
{
    // Follows the order's own line sequence, so an ending shared by two products picks the one
    // sold first on the order.
    for (const auto& l : p.itens)
        if (termina_com(l.codigo, codigo.trimmed()))
            return l;
    return std::nullopt;
}

std::optional<ProdutoTroca> produto_troca(db::Database& db, int empresa, const QString& codigo, const QString& tabela,
                                          const std::array<QString, 3>& tabelas)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    // When several active products share the ending, the lowest code is taken.
    db::Query q(db, S("select first 1 nprod, descricao, precovenda, precovenda2, precovenda3 from produtos where situacao = 'Ativo'"
                      " and empresa = :e and nprod like :n escape '\\' order by nprod"));
    q.bind(S("e"), empresa).bind(S("n"), u'%' + db::likeEscape(codigo.trimmed()));
    q.open();
    if (q.eof())
        return std::nullopt;
    ProdutoTroca r{q.value(0).toString(), q.value(1).toString(), std::nullopt};
    // Index i pairs tabelas[i] with the price in column 2 + i: a match on tabelas[1] reads column
    // 3, precovenda2. An empty table name is never matched, even against a blank setting, and the
    // price then stays absent.
    for (int i = 0; i < 3; ++i)
        if (!tabela.isEmpty() && tabela == tabelas[size_t(i)]) {
            r.preco = decimal(q.value(2 + i));
            break;
        }
    return r;
}

Decimal percentual_troca(const Decimal& pct) { return pct > Decimal(100) ? Decimal(100) : pct; }

Decimal desconto_do_percentual(const Decimal& qtde, const Decimal& preco, const Decimal& pct)
{
    // Two units at 50.00 with 10% give 10.00 off, and 150% counts as 100% and gives 100.00. The
    // result is not rounded here; inclui rounds the amount to cents.
    return qtde * preco * percentual_troca(pct) / Decimal(100);
}

std::optional<Decimal> percentual_do_desconto(const Decimal& qtde, const Decimal& preco, const Decimal& valor)
{
    const Decimal bruto = qtde * preco;
    // A zero gross has no percentage, and dividing by it must be avoided.
    if (bruto.zero())
        return std::nullopt;
    // 10.00 off a gross of 100.00 gives 10. The result is not capped here; inclui caps it when the
    // line is added.
    return valor / bruto * Decimal(100);
}

std::optional<QString> inclui(db::Database& db, Troca& t, const PedidoTroca& p, const std::optional<Devolvido>& devolvido,
                              const std::optional<Levado>& levado)
{
    // The returned line is prepared aside and added only once accepted, so a refusal leaves the
    // exchange as it was, without the taken line either.
    std::optional<documentos::Linha> volta;
    // A blank code or a zero quantity means this side was not filled in, so it is skipped and not
    // refused.
    if (devolvido && !devolvido->codigo.trimmed().isEmpty() && !devolvido->qtde.zero()) {
        const auto item = item_do_pedido(p, devolvido->codigo);
        Decimal livre;
        if (item) {
            // With 5 sold, 1 returned by an earlier exchange and 2 already in this one, 2 are
            // free: asking for 3 is refused.
            livre = vendido(p, item->codigo) - ja_devolvido(db, p, item->codigo);
            for (const auto& l : t.linhas)
                if (tipo(l) == entrada && l.codigo == item->codigo)
                    livre -= l.qtde;
        }
        // A code that matches nothing on the order gets this same refusal.
        if (!item || devolvido->qtde > livre)
            return S("Qtde a devolver maior que a qtde vendida.");
        documentos::Linha l;
        l.codigo = item->codigo;
        l.descricao = item->descricao;
        l.qtde = devolvido->qtde;
        l.extras.insert(kTipo, entrada);
        // Priced in a copy with the new line last, so that it takes account of the returns already
        // typed. Only that last line is taken from the copy; the earlier ones keep their totals
        // until the save reprices them.
        Troca com = t;
        com.linhas.push_back(l);
        refaz_devolucoes(db, com, p);
        volta = com.linhas.back();
    }
    if (volta) {
        t.totaldev += volta->total;
        t.linhas.push_back(*volta);
    }
    if (levado && !levado->codigo.trimmed().isEmpty() && !levado->qtde.zero()) {
        documentos::Linha l;
        l.codigo = levado->codigo;
        l.descricao = levado->descricao;
        l.qtde = levado->qtde;
        l.valor = levado->preco;
        // The percentage is only recorded: the total below is computed from the discount amount,
        // so the caller must hand over both in agreement.
        l.descp = percentual_troca(levado->descp);
        l.descv = centavos(levado->descv);
        // Three units at 19.90 with 5.97 off give 59.70 - 5.97 = 53.73.
        l.total = centavos(l.bruto() - l.descv);
        l.extras.insert(kTipo, saida);
        t.totalpedido += l.total;
        t.linhas.push_back(l);
    }
    soma_totais(t);
    return std::nullopt;
}

void remove_linha(Troca& t, int indice)
{
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (indice < 0 || size_t(indice) >= t.linhas.size())
        return;
    // A reference into the vector: the totals must be corrected before the erase below, which
    // makes it invalid.
    const documentos::Linha& l = t.linhas[size_t(indice)];
    if (tipo(l) == saida)
        t.totalpedido -= l.total;
    else
        t.totaldev -= l.total;
    t.linhas.erase(t.linhas.begin() + indice);
    soma_totais(t);
}

bool forma_a_prazo(db::Database& db, int empresa, const QString& forma)
{
    // Any other value of tipo2, an empty one included, counts as immediate payment, which sends
    // the difference to the cash book.
    const QString tipo2 = db::scalar(db, S("select first 1 tipo2 from grupofin where empresa = :e and tipo = 'ES' and descricao = :d"),
                                     {{S("e"), empresa}, {S("d"), forma}})
                              .toString();
    // store credit is a term kind too: a receivable, no cash
    return tipo2 == u"Cheque (a Prazo)" || tipo2 == u"Cartão (a Prazo)" || tipo2 == u"Boleto (a Prazo)" || tipo2 == u"Outros (a Prazo)"
           || tipo2 == u"Crediário (a Prazo)";
}

QStringList formas_pagamento(db::Database& db, int empresa)
{
    db::Query q(db, S("select descricao from grupofin where tipo = 'ES' and empresa = :e order by descricao"));
    q.bind(S("e"), empresa);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}

QString valida_troca(db::Database& db, const Troca& t, const PedidoTroca& p, const Faturamento& f)
{
    if (f.formapagto.trimmed().isEmpty())
        return S("Selecione a forma de pagamento.");
    // Checks a copy with freshly summed totals, so the result does not depend on the totals the
    // caller passed in.
    Troca s = t;
    soma_linhas(s);
    documentos::Validacao v;
    v.linhas(s.linhas, S("Item"))
        .numero(s.totalpedido, S("Total Saída"))
        .numero(s.totaldev, S("Total Entrada"))
        .numero(s.totaldif, S("Diferença"), true)
        .data(s.data, S("Data"))
        .data(f.vencimento, S("Vencimento"))
        .textos(db, S("TROCA"), {{S("VENDEDOR"), s.vendedor}, {S("MOTIVO"), s.motivo}, {S("FORMAPAGTO"), f.formapagto}})
        .textos(db, S("ITROCA"), s.linhas, S("Item"));
    for (size_t i = 0; i < s.linhas.size(); ++i)
        v.recusa(tipo(s.linhas[i]) != entrada && tipo(s.linhas[i]) != saida,
                 S("Item %1 (%2): o tipo deve ser \"Entrada\" ou \"Saída\".").arg(i + 1).arg(s.linhas[i].codigo));
    if (!v.ok())
        return v.texto();

    // The order in `p` may have been read long before, so its existence and status are read again.
    db::Query q(db, S("select status from vendas where idvenda = :id"));
    q.bind(S("id"), p.idvenda).open();
    if (q.eof())
        return S("O pedido %1 não foi localizado: ele foi excluído em outro terminal.\nNada foi gravado.").arg(p.nvenda);
    if (q.value(0).toString() != u"Faturado")
        return S("Somente é possível realizar a troca/devolução em um pedido já faturado.");

    // what this exchange returns of each product, against what the order sold less what its
    // exchanges returned so far (another terminal's included, once the order is held)
    std::vector<std::pair<QString, Decimal>> volta;
    // Quantities are gathered per product first, because lines that fit one by one may not fit
    // together: two lines of 2 pass separately against 3 sold, but not as 4.
    for (const auto& l : s.linhas) {
        if (tipo(l) != entrada)
            continue;
        auto it = std::find_if(volta.begin(), volta.end(), [&](const auto& x) { return x.first == l.codigo; });
        if (it == volta.end())
            volta.emplace_back(l.codigo, l.qtde);
        else
            it->second += l.qtde;
    }
    for (const auto& [nprod, qtde] : volta) {
        const Decimal vend = decimal(db::scalar(db, S("select sum(qtde) from ivendas where empresa = :e and nvenda = :n and nprod = :p"),
                                                {{S("e"), p.empresa}, {S("n"), p.nvenda}, {S("p"), nprod}}));
        const Decimal ja = ja_devolvido(db, p, nprod);
        // With 5 sold and 3 already returned, 2 more are accepted and 3 are refused.
        if (qtde > vend - ja) {
            QString descricao;
            for (const auto& l : s.linhas)
                if (l.codigo == nprod)
                    descricao = l.descricao;
            return S("Qtde a devolver maior que a qtde vendida.\nProduto: %1 - %2\nVendida: %3; já devolvida: %4; nesta troca: %5.")
                .arg(nprod, descricao, vend.curto(), ja.curto(), qtde.curto());
        }
    }
    // a cash difference goes to the settings' account: one that is gone would count it nowhere
    if (f.lancar && !s.totaldif.zero() && !forma_a_prazo(db, s.empresa, f.formapagto))
        return conta_padrao(db, f.formapagto, f.contapadraofat).recusa;
    return {};
}

void grava_troca(db::Database& db, Troca& t, const PedidoTroca& p, const Faturamento& f, int esperaMs)
{
    // Tested before the unit of work opens, so a missing payment kind does not wait for the
    // order's lock.
    if (f.formapagto.trimmed().isEmpty())
        throw db::Error(S("Selecione a forma de pagamento."));
    // All work is done on this copy; a save that throws leaves the caller's exchange without an id
    // or number, ready to be tried again.
    Troca n = t;
    n.formapagto = f.formapagto;
    db::emUnidade(db, [&] {
        // Has to come first: the repricing and the limits below read what other exchanges
        // returned, and that must not change before this save ends.
        trava_pedido(db, p, esperaMs);
        // refunds priced by the order and by what its returns refunded so far, once it is held
        refaz_devolucoes(db, n, p);
        // Needed after the repricing, as the refunds may have changed; these sums are what gets
        // stored and posted.
        soma_linhas(n);
        const QString recusa = valida_troca(db, n, p, f);
        if (!recusa.isEmpty())
            throw db::Error(recusa);
        // Generator values are not given back when a transaction fails, so gaps in the ids are
        // normal.
        n.idtroca = db::nextId(db, S("GEN_TROCA_ID"));
        // The insert is passed in as a function because it may run again with another number. It
        // should hold only the header row; the lines and the movement below need the final number.
        n.ntroca = grava_com_numero(
            db, [&] { return numeracao::seguinte(db, kNumeracao, n.empresa); },
            [&](const QString& numero) {
                db::execute(db, S("insert into troca (idtroca, ntroca, empresa, nvenda, data, hora, idvendedor, vendedor, motivo, totalpedido,"
                                  " totaldev, totaldif, formapagto) values (:id, :nt, :e, :nv, :d, :h, :iv, :v, :m, :tp, :td, :tdif, :f)"),
                            {{S("id"), n.idtroca}, {S("nt"), numero}, {S("e"), n.empresa}, {S("nv"), n.nvenda}, {S("d"), n.data},
                             {S("h"), n.hora}, {S("iv"), n.idvendedor}, {S("v"), n.vendedor.left(100)}, {S("m"), n.motivo.left(200)},
                             {S("tp"), coluna(n.totalpedido)}, {S("td"), coluna(n.totaldev)}, {S("tdif"), coluna(n.totaldif)},
                             {S("f"), n.formapagto}});
            });
        db::Query i(db, S("insert into itroca (iditroca, idtroca, empresa, nvenda, tipo, nprod, descricao, qtde, valorprod, valortotal,"
                          " descp, descv) values (next value for gen_itroca_id, :t, :e, :nv, :tipo, :p, :d, :q, :v, :vt, :dp, :dv)"));
        Movimento m;
        m.empresa = n.empresa;
        m.tipo = movimento::troca;
        m.historico = S("Troca de Mercadoria");
        m.origem = OrigemMovimento::Troca;
        m.idorigem = n.idtroca;
        // This is the exchange's number; the order's own number goes into NVENDA by the update
        // below.
        m.numeropedido = n.ntroca;
        m.responsavel = n.vendedor;
        m.data = f.hoje;
        m.qtdeitens = int(n.linhas.size());
        // The signed difference, negative when more was returned than taken, and not the sum of
        // the lines.
        m.totalitens = coluna(n.totaldif);
        for (documentos::Linha& l : n.linhas) {
            i.bind(S("t"), n.idtroca).bind(S("e"), p.empresa).bind(S("nv"), n.nvenda).bind(S("tipo"), tipo(l)).bind(S("p"), l.codigo);
            i.bind(S("d"), l.descricao.left(300)).bind(S("q"), coluna(l.qtde)).bind(S("v"), coluna(l.valor)).bind(S("vt"), coluna(l.total));
            i.bind(S("dp"), coluna(l.descp)).bind(S("dv"), coluna(l.descv));
            i.exec();
            // The type goes along with each line because devolvidos later counts only the movement
            // lines marked as returned.
            m.linhas.push_back({l.codigo, l.descricao, l.qtde, l.valor, l.total, tipo(l)});
        }
        const MovimentoGravado g = gera_movimento_estoque(db, m);
        // the order it returns to, kept on the movement: it outlives the exchange's own rows
        db::execute(db, S("update prodmov set nvenda = :n where idprodmov = :id"), {{S("n"), p.nvenda}, {S("id"), g.idprodmov}});
        // Comes last because the posted texts carry the exchange's number, and stays inside the
        // unit so that a failed posting undoes the whole save.
        if (f.lancar)
            lanca_diferenca_troca(db, n, p, f);
    });
    // Reached only when the unit has finished without an error.
    t = n;
}

void lanca_diferenca_troca(db::Database& db, const Troca& t, const PedidoTroca& p, const Faturamento& f)
{
    // An even exchange leaves no trace in receivables or the cash book.
    if (t.totaldif.zero())
        return;
    const bool positiva = t.totaldif > Decimal();
    // A term kind never touches the cash book: a positive difference becomes an open receivable, a
    // negative one posts nothing.
    if (forma_a_prazo(db, t.empresa, t.formapagto)) {
        if (positiva)
            receber(db, t, p, f, false);
        return;
    }
    // checked by valida_troca before anything was written; again here for any other caller
    const ContaPadrao conta = conta_padrao(db, t.formapagto, f.contapadraofat);
    if (!conta.recusa.isEmpty())
        throw db::Error(conta.recusa);
    // The receivable must exist before the cash row that points to it. A difference of 30.00 gives
    // a received receivable and a linked entry of 30.00; one of -30.00 gives only a cash entry of
    // -30.00 with no link.
    const QVariant idrec = positiva ? receber(db, t, p, f, true) : QVariant();
    db::Record m(db, S("ICONTAS"), S("IDICONTA"), S("GEN_ICONTAS_ID"));
    m.setValue(S("IDCONTA"), conta.conta);
    m.setValue(S("DATA"), f.hoje);
    m.setValue(S("DESCRICAO"), S("Troca de Mercadoria ") + t.ntroca);
    m.setValue(S("VALOR"), coluna(t.totaldif));
    m.setValue(S("IDCONTAREC"), idrec);
    if (!p.nomecli.isEmpty())
        m.setValue(S("CLIFORNE"), (p.idcliente + S(" - ") + p.nomecli).left(150));
    m.setValue(S("FORMAPAGTO"), t.formapagto.left(50));
    m.setValue(S("USUARIO"), f.login);
    // Set only on the entry that has a receivable behind it.
    if (positiva)
        m.setValue(S("ASSOCIADA"), 1);
    m.insert();
}

} // namespace trocas

namespace trocas {

// Builds the text and its parameters without running them. Each filter adds its condition and its
// parameter together, so the two must stay in step.
db::Consulta consulta_trocas(const FiltroTroca& f)
{
    db::Consulta c;
    // the client read per row: orders of the front of store may share a number
    c.sql = S("select t.*, (select first 1 v.idcliente from vendas v where v.nvenda = t.nvenda and v.empresa = t.empresa) as idcliente,"
              " (select first 1 v.nomecli from vendas v where v.nvenda = t.nvenda and v.empresa = t.empresa) as nomecli"
              " from troca t where t.empresa = :pempresa");
    c.parametros.insert(S("pempresa"), f.empresa);
    // The start date alone switches the period on; both ends are included, so the caller must also
    // give a valid end date.
    if (f.inicio.isValid()) {
        c.sql += S(" and t.data between :inicio and :fim");
        c.parametros.insert(S("inicio"), f.inicio);
        c.parametros.insert(S("fim"), f.fim);
    }
    if (!f.ntroca.trimmed().isEmpty()) {
        c.sql += S(" and t.ntroca like :ntroca escape '\\'");
        c.parametros.insert(S("ntroca"), u'%' + db::likeEscape(f.ntroca.trimmed()));
    }
    if (!f.nvenda.trimmed().isEmpty()) {
        c.sql += S(" and t.nvenda like :nvenda escape '\\'");
        c.parametros.insert(S("nvenda"), u'%' + db::likeEscape(f.nvenda.trimmed()));
    }
    return c;
}

void exclui_troca(db::Database& db, int empresa, const QVariant& idtroca)
{
    db::emUnidade(db, [&] {
        const QVariantHash p{{S("pempresa"), empresa}, {S("id"), idtroca}};
        // Lines go before their header, and the shared unit keeps a failure in the second delete
        // from leaving an exchange without lines. The company in both conditions keeps another
        // company's rows out of reach.
        db::execute(db, S("delete from itroca where empresa = :pempresa and idtroca = :id"), p);
        db::execute(db, S("delete from troca where empresa = :pempresa and idtroca = :id"), p);
    });
}

} // namespace trocas
