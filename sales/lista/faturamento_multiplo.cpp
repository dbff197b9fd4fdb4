/*
 * Bills a set of ticked sales orders together. escolhe turns the list rows into orders or a
 * refusal, simula shows the receivables that would result without touching the database, and
 * fatura does the writing. Inside one unit of work fatura calls fatura_um for each order, which
 * locks and rereads the sale, marks it billed, replaces its plan rows, adds a receivable and hands
 * the stock exit to gera_movimento_estoque. An exception on one order abandons the unit for all of
 * them, and a lock conflict makes the whole set run again.
 */
#include "sales/lista/faturamento_multiplo.h"

#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "sales/lista/lista_vendas.h"
#include "stock/movimentos/movimentos.h"

#include <QRandomGenerator>
#include <QThread>

namespace fatmulti {

namespace {

QString SFm(const char* s) { return QString::fromUtf8(s); }

// Values read under the lock. fatura_um writes these and not the copies in PedidoEscolhido, which
// may be old by the time the user confirms.
struct PedidoLido
{
    QString nvenda, status, idcliente, nomecli, planoconta;
    QVariant idplanoconta;
    money::Centavos total;
};

// Firebird keeps the row lock until the transaction ends, so no other terminal can change the sale
// between this check and the writes in fatura_um. Only the billed status is turned away here; an
// order in another status goes through.
PedidoLido trava(db::Database& db, const PedidoEscolhido& e)
{
    db::Query q(db, SFm("select nvenda, status, idcliente, nomecli, idplanoconta, planoconta, totalvenda from vendas"
                      " where idvenda = :id with lock"));
    q.bind(SFm("id"), e.idvenda);
    try {
        q.open();
    } catch (const db::Error& x) {
        // Just the lock conflict is reworded. The text takes the number from the list, as no row
        // could be read.
        if (!x.isLockConflict())
            throw;
        throw db::Error(SFm("O pedido %1 está sendo faturado ou alterado em outro terminal.\nNenhum pedido foi faturado; tente "
                          "novamente em instantes.")
                            .arg(e.nvenda));
    }
    if (q.eof())
        throw db::Error(SFm("O pedido %1 não foi localizado: ele foi excluído em outro terminal.\nNenhum pedido foi faturado.").arg(e.nvenda));
    // PedidoLido declares planoconta before idplanoconta, so column 5 comes ahead of column 4
    // here.
    PedidoLido l{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(5).toString(),
                 q.value(4), documentos::decimal(q.value(6)).centavos()};
    if (l.status == vendaslista::faturado)
        throw db::Error(SFm("O pedido %1 já foi faturado em outro terminal.\nNenhum pedido foi faturado.").arg(l.nvenda));
    return l;
}

// A reversal marked the order's flex rows deleted and queued its number for the handhelds; billed
// again before the next exchange ran, the sale keeps its flex. After the exchange the rows are gone
// here too and nothing is restored.
void restaura_flex(db::Database& db, const QVariant& idvenda, const QString& nvenda)
{
    const QVariant emp = db::scalar(db, SFm("select empresa from vendas where idvenda = :id"), {{SFm("id"), idvenda}});
    const QVariantHash p{{SFm("n"), nvenda}, {SFm("e"), emp}};
    if (db::scalar(db, SFm("select count(*) from vendasflexdel where nvenda = :n and empresa = :e"), p).toInt() == 0)
        return;
    // Both statements belong together: with the queue row left behind, the next exchange would
    // still remove the flex of a sale that is billed again.
    db::execute(db, SFm("update ivendasflex set excluido = 0 where nvenda = :n and empresa = :e and excluido = 1"), p);
    db::execute(db, SFm("delete from vendasflexdel where nvenda = :n and empresa = :e"), p);
}

// Expects fatura to have opened the unit, and trava to run before the first write.
void fatura_um(db::Database& db, int empresa, const PedidoEscolhido& e, const QDate& vencimento, const QDate& hoje)
{
    const PedidoLido p = trava(db, e);
    const QVariant id = e.idvenda;
    // If the same order were in the list twice, the second pass would read this new status in
    // trava and stop the unit.
    db::execute(db, SFm("update vendas set status = :s where idvenda = :id"), {{SFm("s"), vendaslista::faturado}, {SFm("id"), id}});
    restaura_flex(db, id, p.nvenda);
    // the plan rows of this order (older rows carry only its number)
    db::execute(db, SFm("delete from fatvendas where idvenda = :id or (idvenda is null and empresa = :pempresa and nvenda = :n)"),
                {{SFm("id"), id}, {SFm("pempresa"), empresa}, {SFm("n"), p.nvenda}});
    // The locked total goes from centavos to reais, 12345 becoming 123.45. Plan row, receivable
    // and movement all take this one value, so they agree.
    const double valor = p.total.reais();
    // The delete above clears earlier plan rows, so the order is left with this single instalment
    // for the full value.
    db::execute(db,
                SFm("insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
                  " values (gen_id(gen_fatvendas_id, 1), '01/01', 'a Receber', :v, :valor, :id, :n, :pempresa)"),
                {{SFm("v"), vencimento}, {SFm("valor"), valor}, {SFm("id"), id}, {SFm("n"), p.nvenda}, {SFm("pempresa"), empresa}});
    // idvenda ties the receivable to the sale; vendaslista::reabre_pedido finds it by that id.
    // Texts are cut before binding, and order 4711 gets the document number 4711/01.
    db::execute(db,
                SFm("insert into contasrec (idcontarec, nomeconta, parcela, situacao, ndoc, datacad, datavencto, valor, idcliente,"
                  " cliente, empresa, idplanoconta, grupo, centrocusto, especie, idvenda, anexos, idcrediario)"
                  " values (gen_id(gen_contasrec_id, 1), :nome, '01/01', 'a Receber', :ndoc, :hoje, :v, :valor, :idcli, :cli,"
                  " :pempresa, :idplano, :plano, '', '', :id, 'Não', 0)"),
                {{SFm("nome"), (SFm("Pedido de Venda ") + p.nvenda).left(70)},
                 {SFm("ndoc"), (p.nvenda + SFm("/01")).left(20)},
                 {SFm("hoje"), hoje},
                 {SFm("v"), vencimento},
                 {SFm("valor"), valor},
                 {SFm("idcli"), p.idcliente},
                 {SFm("cli"), p.nomecli.left(150)},
                 {SFm("pempresa"), empresa},
                 {SFm("idplano"), p.idplanoconta},
                 {SFm("plano"), p.planoconta},
                 {SFm("id"), id}});
    // origem and idorigem mark the exit as this sale's. Deleting or reopening the order looks for
    // the same pair, so they must stay alike in both places.
    Movimento m;
    m.empresa = empresa;
    m.tipo = movimento::saida;
    m.historico = SFm("Pedido de Venda");
    m.origem = OrigemMovimento::Venda;
    m.idorigem = id;
    m.numeropedido = p.nvenda;
    m.data = hoje;
    m.totalitens = valor;
    m.status = movimento::concluido;
    db::Query q(db, SFm("select nprod, descricao, qtde, valorprod, valortotal from ivendas where empresa = :pempresa and nvenda = :n"
                      " order by idivenda"));
    q.bind(SFm("pempresa"), empresa).bind(SFm("n"), p.nvenda);
    for (q.open(); !q.eof(); q.next())
        m.linhas.push_back({q.value(0).toString(), q.value(1).toString(), documentos::decimal(q.value(2)),
                            documentos::decimal(q.value(3)), documentos::decimal(q.value(4)), {}});
    q.close();
    gera_movimento_estoque(db, m);
}

} // namespace

// Refuses before it copies anything, so a refusal comes with an empty pedidos and not with part of
// the choice.
Escolha escolhe(const std::vector<QVariantMap>& marcadas)
{
    Escolha r;
    if (marcadas.empty()) {
        r.recusa = SFm("Marque os pedidos desejados para poder faturar.");
        return r;
    }
    for (const QVariantMap& l : marcadas)
        if (l.value(SFm("STATUS")).toString() == vendaslista::faturado) {
            r.recusa = SFm("Existem pedidos marcados que já se encontram FATURADOS.");
            return r;
        }
    // The keys are the upper-case column names of vendaslista::colunas_lista. QVariantMap is
    // case-sensitive and gives an empty value for an unknown key, without an error.
    for (const QVariantMap& l : marcadas) {
        PedidoEscolhido p;
        p.idvenda = l.value(SFm("IDVENDA"));
        p.nvenda = l.value(SFm("NVENDA")).toString();
        p.data = l.value(SFm("DATAVENDA")).toDate();
        p.hora = l.value(SFm("HORAVENDA")).toString();
        p.idcliente = l.value(SFm("IDCLIENTE")).toString();
        p.nomecli = l.value(SFm("NOMECLI")).toString();
        p.total = documentos::decimal(l.value(SFm("TOTALVENDA"))).centavos();
        p.idplanoconta = l.value(SFm("IDPLANOCONTA"));
        p.planoconta = l.value(SFm("PLANOCONTA")).toString();
        r.total += p.total;
        r.pedidos.push_back(p);
    }
    return r;
}

// Uses the values of the list, while fatura_um uses the reread ones, so the two can differ if an
// order was changed in between.
std::vector<ContaSimulada> simula(const std::vector<PedidoEscolhido>& pedidos, const QDate& hoje, const QDate& vencimento)
{
    std::vector<ContaSimulada> r;
    for (const PedidoEscolhido& p : pedidos)
        r.push_back({hoje, vencimento, p.planoconta, SFm("Pedido de Venda ") + p.nvenda, p.idcliente, p.nomecli, p.total});
    return r;
}

QString pergunta() { return SFm("Confirma o faturamento dos pedidos?"); }

void fatura(db::Database& db, int empresa, const std::vector<PedidoEscolhido>& pedidos, const QDate& vencimento, const QDate& hoje)
{
    // At most 60 attempts with 59 pauses of 20 to 79 ms, so the pauses add up to between 1.2 and
    // 4.7 seconds.
    constexpr int kTentativas = 60;
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Each attempt is a new unit that starts again at the first order, since the failed
            // one left nothing written.
            db::emUnidade(db, [&] {
                for (const PedidoEscolhido& p : pedidos)
                    fatura_um(db, empresa, p, vencimento, hoje);
            });
            return;
        } catch (const db::Error& e) {
            // another terminal moving the same product's stock: its unit ends in a moment
            if (!e.isLockConflict())
                throw;
            if (tentativa >= kTentativas)
                throw db::Error(mensagem_erro_estoque(e));
            // The random part keeps two terminals that collided from trying again in step. The
            // calling thread sleeps meanwhile.
            QThread::msleep(20 + QRandomGenerator::global()->bounded(60));
        }
    }
}

} // namespace fatmulti
