/*
 * Serves the sales order list: it builds the filtered query and its sorting, sums the totals by
 * status and changes one order at a time. consulta and ordem work from the same Pesquisa, and
 * pedidos joins their texts and runs the result. To delete or reopen, a check on the status shown
 * comes first, then the question, then the change, which locks the order in its own unit and
 * compares the stored status, because the list may be old. Errors raised inside the unit abandon
 * all its writes.
 */
#include "sales/lista/lista_vendas.h"

#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "sales/pedidos/faturamento.h"
#include "stock/movimentos/movimentos.h"

#include <algorithm>

namespace vendaslista {

namespace {

QString SL(const char* s) { return QString::fromUtf8(s); }

// empresa is the company stored in the order itself; the flex statements use it in place of the
// caller's.
struct Lido
{
    QString nvenda, status;
    int empresa = 0;
};

// The order under a lock for this unit; gone or held by another terminal stops the unit.
Lido trava_pedido(db::Database& db, const QVariant& idvenda, const QString& acao)
{
    db::Query q(db, SL("select nvenda, status, empresa from vendas where idvenda = :id with lock"));
    q.bind(SL("id"), idvenda);
    try {
        // The select runs here, so this is where a conflict shows. acao is the participle that
        // completes the message, such as "excluído" or "reaberto".
        q.open();
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        throw db::Error(SL("O pedido está sendo alterado ou faturado em outro terminal.\nNada foi %1; tente novamente em instantes.")
                            .arg(acao));
    }
    if (q.eof())
        throw db::Error(SL("Registro não localizado!"));
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
}

// Shows the status just read under the lock, not the one in the list. All three values go into one
// arg call, so a percent sign inside a value is not taken for a placeholder.
[[noreturn]] void mudou(const Lido& l, const QString& acao)
{
    throw db::Error(SL("O pedido %1 mudou para o status \"%2\" em outro terminal.\nNada foi %3.").arg(l.nvenda, l.status, acao));
}

} // namespace

// totais and fatmulti::escolhe read the rows by these names; a column dropped here would reach
// them as an empty value, not as an error.
QString colunas_lista()
{
    return SL("IDVENDA, EMPRESA, NVENDA, DATAVENDA, HORAVENDA, IDCLIENTE, NOMECLI, IDVENDEDOR, VENDEDOR, TOTALDESC, TOTALVENDA,"
             " STATUS, FORMAPAGTO, CONDPAGTO, TABELAPRECO, OBS, IDPLANOCONTA, PLANOCONTA");
}

// The company condition is always present, so each filter can simply append itself with "and". A
// condition and its parameter are added in the same branch and must stay together.
db::Consulta consulta(const Pesquisa& p, int empresa)
{
    db::Consulta c;
    c.sql = SL("select ") + colunas_lista() + SL(" from vendas where empresa = :pempresa");
    c.parametros.insert(SL("pempresa"), empresa);
    if (p.inicio.isValid()) {
        c.sql += SL(" and datavenda between :inicio and :fim");
        c.parametros.insert(SL("inicio"), p.inicio);
        // Without a valid end the period is the single day of inicio.
        c.parametros.insert(SL("fim"), p.fim.isValid() ? p.fim : p.inicio);
    }
    if (!p.status.isEmpty()) {
        c.sql += SL(" and status = :status");
        c.parametros.insert(SL("status"), p.status);
    }
    if (p.idvendedor > 0) {
        c.sql += SL(" and idvendedor = :idvendedor");
        c.parametros.insert(SL("idvendedor"), p.idvendedor);
    }
    const QString cli = p.cliente.trimmed().toUpper();
    if (!cli.isEmpty()) {
        c.sql += SL(" and upper(nomecli) like ") + db::searchParam(SL("cliente")) + SL(" escape '\\'");
        // The outer wildcards are added after likeEscape, so they still work as wildcards while
        // the typed text is escaped. Typing "ana" gives the pattern %ANA%, matched against the
        // upper-cased name.
        c.parametros.insert(SL("cliente"), u'%' + db::likeEscape(cli) + u'%');
    }
    const QString num = p.numero.trimmed();
    if (!num.isEmpty()) {
        // the reversed-number index finds the numbers that end with the text; LIKE decides
        QString inverso = num;
        // For the ending 123 the reversed text is 321. Number A0123 reversed is 3210A, which
        // starts with it, and the pattern %123 then confirms the match.
        std::reverse(inverso.begin(), inverso.end());
        c.sql += SL(" and reverse(nvenda) starting with ") + db::searchParam(SL("inverso")) + SL(" and nvenda like ")
                 + db::searchParam(SL("numero")) + SL(" escape '\\'");
        c.parametros.insert(SL("inverso"), inverso);
        c.parametros.insert(SL("numero"), u'%' + db::likeEscape(num));
    }
    return c;
}

QString ordem(const Pesquisa& p, const QString& campo, bool desc)
{
    // campo is joined into the SQL as it stands, since a sort column cannot be a bound parameter,
    // so callers must pass a column of the list.
    QString c = campo;
    if (!p.numero.trimmed().isEmpty()) {
        // Adding zero or an empty text turns the column into an expression, which a plain index on
        // that column cannot serve. DATAVENDA becomes DATAVENDA + 0, and NOMECLI becomes NOMECLI
        // || ''.
        const bool numerica = campo == QLatin1String("DATAVENDA") || campo.startsWith(QLatin1String("TOTAL"));
        c += numerica ? SL(" + 0") : SL(" || ''");
    }
    return SL(" ORDER BY ") + c + (desc ? SL(" DESC") : QString());
}

// The parameter ordem hides the function of that name and carries its finished text, whose leading
// space lets it be appended directly.
std::vector<QVariantMap> pedidos(db::Database& db, const Pesquisa& p, int empresa, const QString& ordem)
{
    const db::Consulta c = consulta(p, empresa);
    return db::le_linhas(db, c.sql + ordem, c.parametros);
}

// Statuses are compared exactly, case included. Rows of 10.00 "Faturado" and 5.50 "Estornado" give
// 1000 and 550 centavos in their own sums.
Totais totais(const std::vector<QVariantMap>& linhas)
{
    Totais t;
    for (const QVariantMap& l : linhas) {
        const QString s = l.value(SL("STATUS")).toString();
        const money::Centavos v = documentos::decimal(l.value(SL("TOTALVENDA"))).centavos();
        if (s == aFaturar)
            t.aFaturar += v;
        else if (s == faturado)
            t.faturado += v;
        else if (s == estornado)
            t.estornado += v;
    }
    return t;
}

std::vector<std::pair<int, QString>> vendedores(db::Database& db, int empresa)
{
    std::vector<std::pair<int, QString>> r;
    db::Query q(db, SL("select idfuncionario, nome from funcionarios where vendedor = 'Sim' and empresa = :pempresa order by nome"));
    q.bind(SL("pempresa"), empresa);
    for (q.open(); !q.eof(); q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// Judges only the status passed in. An empty result lets the caller go on to the question;
// exclui_pedido checks again against the stored row.
std::optional<QString> recusa_exclusao(const QString& status)
{
    if (status == faturado)
        return SL("Não é possivel excluir um pedido faturado. Para conseguir excluir estorne o pedido.");
    return std::nullopt;
}

QString pergunta_exclusao(const QString& nvenda) { return SL("Deseja excluir o registro selecionado?\nNº do Pedido: ") + nvenda; }

// The lock comes first also because the child rows are deleted by the order number it returns, not
// by idvenda.
void exclui_pedido(db::Database& db, int empresa, const QVariant& idvenda, const QString& status)
{
    db::emUnidade(db, [&] {
        const Lido l = trava_pedido(db, idvenda, SL("excluído"));
        // Needed besides the next test: if the list already showed the order as billed, both
        // statuses would match and that test would let it through.
        if (l.status == faturado)
            mudou(l, SL("excluído"));
        if (l.status != status)
            mudou(l, SL("excluído"));
        const QVariantHash pn{{SL("pempresa"), empresa}, {SL("n"), l.nvenda}};
        // A table name cannot be bound, so it comes from this fixed list while the values remain
        // parameters.
        for (const char* t : {"fatvendas", "ivendaslote", "ivendas", "ivendas2"})
            db::execute(db, SL("delete from %1 where empresa = :pempresa and nvenda = :n").arg(QString::fromLatin1(t)), pn);
        ExclusaoMovimentos x;
        x.empresa = empresa;
        x.origem = OrigemMovimento::Venda;
        x.idorigem = idvenda;
        exclui_movimento_estoque(db, x);
        // Flex rows are marked here and not deleted. Mark and queue entry are written in the same
        // unit, so one never stands without the other.
        if (l.status == aFaturar) {
            // the next mobile export removes the order's flex rows from the remote database
            db::execute(db, SL("update ivendasflex set excluido = 1 where nvenda = :n and empresa = :e"), {{SL("n"), l.nvenda}, {SL("e"), l.empresa}});
            db::execute(db, SL("insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (gen_id(gen_vendasflexdel_id, 1), :e, :n)"),
                        {{SL("e"), l.empresa}, {SL("n"), l.nvenda}});
        }
        db::execute(db, SL("delete from vendas where idvenda = :id"), {{SL("id"), idvenda}});
    });
}

// Goes from the status given, which needs no query, to received accounts and then to
// pedidos::recusa_desfazer. An empty result means no objection was found.
std::optional<reparcelamentos::Recusa> recusa_reabertura(db::Database& db, const QVariant& idvenda, const QString& status)
{
    if (status != faturado)
        return reparcelamentos::Recusa(SL("Não é possivel reabrir um pedido que ainda não foi faturado."));
    if (db::scalar(db, SL("select count(idcontarec) from contasrec where situacao = 'Recebida' and idvenda = :id"), {{SL("id"), idvenda}}).toInt() > 0)
        return reparcelamentos::Recusa(
            SL("Existem lançamentos com status de recebido, para poder editar o pedido será preciso estornar as contas recebidas."));
    const auto v = db::le_linhas(db, SL("select nvenda, empresa from vendas where idvenda = :id"), {{SL("id"), idvenda}});
    // A vanished order is not refused here; reabre_pedido reports it when trava_pedido finds no
    // row.
    if (v.empty())
        return std::nullopt;
    const QString nvenda = v.front().value(SL("NVENDA")).toString();
    return pedidos::recusa_desfazer(db, v.front().value(SL("EMPRESA")).toInt(), idvenda, nvenda, SL("reabrir o pedido ") + nvenda);
}

QString pergunta_reabertura(const QString& nvenda)
{
    return SL("Deseja reabrir o pedido selecionado?\nCom isso os itens voltarão para o estoque e os lançamentos financeiros serão "
             "excluídos.\n\nNº do Pedido: ")
           + nvenda;
}

// Undoes a billing. The sale and its receivables are both locked and checked before the first
// delete.
void reabre_pedido(db::Database& db, int empresa, const QVariant& idvenda)
{
    db::emUnidade(db, [&] {
        const Lido l = trava_pedido(db, idvenda, SL("reaberto"));
        if (l.status != faturado)
            mudou(l, SL("reaberto"));
        if (const auto r = pedidos::recusa_desfazer(db, l.empresa, idvenda, l.nvenda, SL("reabrir o pedido ") + l.nvenda))
            throw *r;
        // its receivables held for this unit: a settlement on another terminal waits for it or is refused
        db::Query q(db, SL("select situacao from contasrec where idvenda = :id with lock"));
        q.bind(SL("id"), idvenda);
        try {
            q.open();
            // Firebird locks each row as it is fetched, so the loop has to reach the end to hold
            // every receivable. The refusal text is borrowed from recusa_reabertura, called with
            // faturado so that it passes the status test and finds the received account.
            for (; !q.eof(); q.next())
                if (q.value(0).toString() == QLatin1String("Recebida"))
                    throw db::Error(SL("O pedido %1 tem conta recebida em outro terminal.\n").arg(l.nvenda)
                                    + recusa_reabertura(db, idvenda, faturado)->message() + SL("\nNada foi reaberto."));
        } catch (const db::Error& e) {
            // The error thrown inside the loop also lands in this catch and leaves it unchanged,
            // as it is no lock conflict.
            if (!e.isLockConflict())
                throw;
            throw db::Error(SL("Uma conta do pedido %1 está sendo baixada ou alterada em outro terminal.\nNada foi reaberto; tente "
                              "novamente em instantes.")
                                .arg(l.nvenda));
        }
        q.close();
        ExclusaoMovimentos x;
        x.empresa = empresa;
        x.origem = OrigemMovimento::Venda;
        x.idorigem = idvenda;
        exclui_movimento_estoque(db, x);
        // Deletes whatever the situacao, so it depends on the loop above having found no received
        // account.
        db::execute(db, SL("delete from contasrec where idvenda = :id"), {{SL("id"), idvenda}});
        db::execute(db, SL("delete from crediario where idvenda = :id"), {{SL("id"), idvenda}});
        // With this status the order can be billed again or deleted.
        db::execute(db, SL("update vendas set status = :s where idvenda = :id"), {{SL("s"), aFaturar}, {SL("id"), idvenda}});
    });
}

// Takes no lock and looks at no status, so the remarks of a billed order can be changed too. Text
// beyond 200 characters is dropped before it is bound.
void altera_obs(db::Database& db, const QVariant& idvenda, const QString& obs)
{
    db::emUnidade(db, [&] {
        db::execute(db, SL("update vendas set obs = :obs where idvenda = :id"), {{SL("obs"), obs.left(kTamanhoObs)}, {SL("id"), idvenda}});
    });
}

// Two empty texts come back both for an unknown client and for one without addresses, so the
// caller cannot tell these cases apart.
std::pair<QString, QString> emails_cliente(db::Database& db, int empresa, const QString& codcli)
{
    db::Query q(db, SL("select first 1 email1, email2 from clientes where empresa = :pempresa and cod = :cod"));
    q.bind(SL("pempresa"), empresa).bind(SL("cod"), codcli).open();
    if (q.eof())
        return {};
    return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

} // namespace vendaslista
