/*
 * Reverses the settlement of receivables and payables, one row at a time or for the instalments of
 * a whole document, with one body of code for both sides. A settlement may have left an unpaid
 * balance posted as a new row that the settled row links to, and most of the work here deals with
 * that row. Control runs in a fixed order: lock the rows, check whether the balance can still be
 * undone, lower or delete it, then clear the settlement itself. Refusals come back as text to
 * show, empty meaning go ahead, while lock conflicts and renegotiated balances are thrown. No
 * function here opens a transaction, so the caller's unit must span the whole sequence for the
 * locks and checks to hold.
 */
#include "finance/contasrec/estorno.h"

#include "core/documentos/linhas.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/reparcelamentos.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace estorno {

namespace {

// The side alone picks the table, key, link column and status texts below. Statements are built
// from these fixed names, and ids and values are bound as parameters.
bool receber(Lado l) { return l == Lado::Receber; }
QString tabela(Lado l) { return receber(l) ? QStringLiteral("contasrec") : QStringLiteral("contaspag"); }
QString chave(Lado l) { return receber(l) ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag"); }
// The column on a settled row that holds the key of the row its unpaid balance was posted as.
// Several rows settled together can hold the same key.
QString ligacao(Lado l) { return receber(l) ? QStringLiteral("idcontarec_saldo") : QStringLiteral("idcontapag_saldo"); }
QString quitada(Lado l) { return receber(l) ? situacao::recebida : situacao::paga; }
QString aberta(Lado l) { return receber(l) ? situacao::aReceber : situacao::aPagar; }

money::Centavos cents(const QVariant& v) { return documentos::decimal(v).centavos(); }

// The whole row by key, or nothing when it no longer exists. Column names come back in upper case,
// which is why callers pass `chave` and `ligacao` through toUpper() before a lookup.
std::optional<QVariantMap> le(db::Database& db, Lado lado, const QVariant& id)
{
    const auto r = db::le_linhas(db, QStringLiteral("select * from %1 where %2 = :id").arg(tabela(lado), chave(lado)),
                                 {{QStringLiteral("id"), id}}, 1);
    if (r.empty())
        return std::nullopt;
    return r.front();
}

QString recusa(int id, const QVariantMap& saldo, Lado lado, const QString& motivo)
{
    // `motivo` continues the sentence after the amount and must end with its own full stop,
    // because "Nada foi estornado." follows it. The four texts go in through one arg() call, so a
    // "%" inside an instalment's label is not taken for a placeholder.
    return QStringLiteral("Não é possível estornar a baixa da conta %1: o saldo lançado nela, a conta %2 (parcela \"%3\", R$ %4), %5 "
                          "Nada foi estornado.")
        .arg(id)
        .arg(saldo.value(chave(lado).toUpper()).toString(), saldo.value(QStringLiteral("PARCELA")).toString(),
             cents(saldo.value(QStringLiteral("VALOR"))).texto(), motivo);
}

// The column is one of the document columns of the side, never outside input.
QString coluna_documento(Lado lado, const QString& coluna)
{
    // The name is pasted into SQL as an identifier, which cannot be bound, so only listed columns
    // pass. "IDVENDA" on the receivable side comes back as "idvenda"; the same name on the payable
    // side throws.
    const QString col = coluna.toLower();
    const QStringList aceitas = receber(lado) ? QStringList{QStringLiteral("idvenda"), QStringLiteral("idos"), QStringLiteral("idconsig"),
                                                            QStringLiteral("idrecarga")}
                                              : QStringList{QStringLiteral("idcompra"), QStringLiteral("idos")};
    if (!aceitas.contains(col))
        throw db::Error(QStringLiteral("Documento inválido para o estorno: %1.").arg(coluna));
    return col;
}

void reabre_linha(db::Database& db, Lado lado, int id)
{
    // Resets only the row's own settlement fields and status. The link to a balance is left alone
    // here: desfaz_saldo needs it and clears it.
    db::execute(db, QStringLiteral("update %1 set obsfaturamento = null, valorpag = null, valordescjur = null, datapag = null,"
                                   " situacao = :sit where %2 = :id").arg(tabela(lado), chave(lado)),
                {{QStringLiteral("id"), id}, {QStringLiteral("sit"), aberta(lado)}});
}

// Row `id` of `tab` held for the caller's unit: another terminal's settlement, renegotiation or
// remittance of it then meets the lock until the reversal ends; one under way there stops the
// reversal here, with `quem` named (a plain refusal: the reversal is not tried again by itself,
// as a stock movement's conflict is).
void trava_linha(db::Database& db, const QString& tab, const QString& col, const QVariant& id, const QString& quem)
{
    try {
        // An id that matches no row locks nothing and raises no error, so a balance already
        // deleted passes here and is dealt with by recusa_saldo.
        db::le_linhas(db, QStringLiteral("select %1 from %2 where %1 = :id with lock").arg(col, tab), {{QStringLiteral("id"), id}});
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        throw db::Error(quem + QStringLiteral(" em outro terminal.\nNada foi estornado; tente novamente em instantes."));
    }
}

} // namespace

// Locks what a reversal of row `id` reads and may change: the row, its balance and, for a
// receivable, the balance's boletos. It must run before recusa_saldo, whose answer could otherwise
// be outdated by another terminal before desfaz_saldo acts on it.
void trava_quitada(db::Database& db, Lado lado, int id)
{
    trava_linha(db, tabela(lado), chave(lado), id, QStringLiteral("A conta %1 está sendo baixada ou alterada").arg(id));
    // Read once the row is held, when another terminal can no longer change the link.
    const QVariant idsaldo = db::scalar(db, QStringLiteral("select %1 from %2 where %3 = :id").arg(ligacao(lado), tabela(lado), chave(lado)),
                                        {{QStringLiteral("id"), id}});
    if (idsaldo.isNull() || !idsaldo.isValid())
        return;
    trava_linha(db, tabela(lado), chave(lado), idsaldo,
                QStringLiteral("O saldo da baixa da conta %1, a conta %2, está sendo baixado ou alterado").arg(id).arg(idsaldo.toString()));
    if (!receber(lado))
        return;
    // Boletos are rows of their own, so the lock on the balance does not cover them.
    for (const QVariantMap& b : db::le_linhas(db, QStringLiteral("select idboleto from contasrec_boletos where idcontarec = :id"),
                                              {{QStringLiteral("id"), idsaldo}}))
        trava_linha(db, QStringLiteral("contasrec_boletos"), QStringLiteral("idboleto"), b.value(QStringLiteral("IDBOLETO")),
                    QStringLiteral("O boleto do saldo da baixa da conta %1, a conta %2, está sendo alterado").arg(id).arg(idsaldo.toString()));
}

void trava_documento(db::Database& db, Lado lado, const QString& coluna, const QVariant& id)
{
    // Locks are taken in key order, so two reversals of the same document meet at its first
    // instalment instead of each holding rows the other needs.
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select %1 id from %2 where %3 = :id order by 1")
                                                      .arg(chave(lado), tabela(lado), coluna_documento(lado, coluna)),
                                              {{QStringLiteral("id"), id}}))
        trava_quitada(db, lado, l.value(QStringLiteral("ID")).toInt());
}

// Tells whether the balance posted by this settlement can still be undone, changing nothing. Empty
// means yes, including when there is no balance. A balance that is settled, cancelled, kept under
// a renegotiation or sent to the bank gives a text; one replaced by a renegotiation is thrown, so
// callers must expect both forms.
QString recusa_saldo(db::Database& db, Lado lado, int id)
{
    const QVariant idsaldo = db::scalar(db, QStringLiteral("select %1 from %2 where %3 = :id").arg(ligacao(lado), tabela(lado), chave(lado)),
                                        {{QStringLiteral("id"), id}});
    if (idsaldo.isNull() || !idsaldo.isValid())
        return {};
    const std::optional<QVariantMap> saldo = le(db, lado, idsaldo);
    if (!saldo) {
        // gone: deleted by hand, which the undo need not put back, or replaced by a renegotiation
        // (again and again, maybe), whose rows standing now hold the debt the reopened row would owe
        // again: refused with the renegotiation's undo, thrown so that the screens ask it
        if (!receber(lado))
            return {};
        // Follows the renegotiations from the missing key to the rows standing now. None found
        // means no row holds that debt any more, and the reversal may go on.
        const std::vector<int> novas = reparcelamentos::atuais(db, {idsaldo.toInt()});
        if (novas.empty())
            return {};
        QStringList ids;
        for (int n : novas)
            ids << QString::number(n);
        throw reparcelamentos::recusa(db,
                                      QStringLiteral("Não é possível estornar a baixa da conta %1: o saldo lançado nela, a conta %2, foi "
                                                     "reparcelado nas contas %3. Nada foi estornado.")
                                          .arg(id)
                                          .arg(idsaldo.toString(), ids.join(QStringLiteral(", "))),
                                      novas);
    }
    const QString s = saldo->value(QStringLiteral("SITUACAO")).toString();
    if (s != aberta(lado))
        return recusa(id, *saldo, lado,
                      QStringLiteral("está \"%1\". Estorne antes %2 do saldo.")
                          .arg(s, s == situacao::cancelada ? QStringLiteral("o cancelamento") : QStringLiteral("a baixa")));
    if (!receber(lado))
        return {};
    // the renegotiation row's delete takes every row it kept with it: the advice names their debts
    if (const QVariant nova = saldo->value(QStringLiteral("IDCONTAREC_REPARC")); !nova.isNull())
        return recusa(id, *saldo, lado,
                      QStringLiteral("foi reparcelado na conta %1. Exclua antes a conta do reparcelamento; com ela serão excluídas as contas "
                                     "que ela substituiu, e a dívida delas: %2.")
                          .arg(nova.toString(), reparcelamentos::substituidas_mantidas(db, nova)));
    // Either sign is enough: a boleto marked 'Remessa', or one with a remittance date whatever its
    // status.
    const bool remessa = db::scalar(db, QStringLiteral("select count(*) from contasrec_boletos where idcontarec = :id"
                                                       " and (situacao2 = 'Remessa' or dataremessa is not null)"),
                                    {{QStringLiteral("id"), idsaldo}})
                             .toInt() > 0;
    if (remessa)
        return recusa(id, *saldo, lado,
                      QStringLiteral("foi enviado ao banco em remessa de boleto. Volte antes o boleto do saldo ao status \"Novo\"."));
    return {};
}

// The share of `saldo` that falls to one row, in proportion `deste` / `de_todos`. It is rounded to
// cents once, at the end: a balance of 100.00 with 60.00 out of 150.00 gives 40.00. A zero total
// gives zero instead of a division by zero.
money::Centavos parte_do_saldo(money::Centavos saldo, money::Centavos deste, money::Centavos de_todos)
{
    if (de_todos.valor() == 0)
        return money::Centavos();
    return money::arredonda_centavos(saldo.fracao() * deste.fracao() / de_todos.fracao());
}

// Takes this row's share out of the balance and unlinks the row. With a balance of 100.00 left by
// rows that received 60.00 and 40.00, undoing the first lowers it to 40.00; undoing the second
// then finds no other source and deletes it. It makes no check of its own, so recusa_saldo must
// have passed first.
void desfaz_saldo(db::Database& db, Lado lado, int id)
{
    const std::optional<QVariantMap> conta = le(db, lado, id);
    if (!conta)
        return;
    const QVariant idsaldo = conta->value(ligacao(lado).toUpper());
    if (idsaldo.isNull())
        return;
    const QVariantHash pid{{QStringLiteral("id"), id}}, psaldo{{QStringLiteral("id"), idsaldo}};
    const std::optional<QVariantMap> saldo = le(db, lado, idsaldo);
    // the rows settled with it, this one included: what came in was spread over them by their
    // amounts due, interest and fine included, so each left unpaid a share of the balance in
    // proportion to what it received; by their values when nothing came in
    const auto fontes = db::le_linhas(db, QStringLiteral("select %1 id, valor, valorpag from %2 where %3 = :saldo and (situacao = :q or %1 = :id)")
                                              .arg(chave(lado), tabela(lado), ligacao(lado)),
                                      {{QStringLiteral("saldo"), idsaldo}, {QStringLiteral("q"), quitada(lado)}, {QStringLiteral("id"), id}});
    // Cleared even when the balance row is gone, so the row does not keep pointing at a missing
    // key. It also takes the row out of the group for the next call.
    db::execute(db, QStringLiteral("update %1 set %2 = null where %3 = :id").arg(tabela(lado), ligacao(lado), chave(lado)), pid);
    if (!saldo)
        return;
    money::Centavos pago, pagos, valor, valores;
    for (const QVariantMap& f : fontes) {
        const bool esta = f.value(QStringLiteral("ID")).toInt() == id;
        const money::Centavos vp = cents(f.value(QStringLiteral("VALORPAG"))), v = cents(f.value(QStringLiteral("VALOR")));
        pagos += vp;
        valores += v;
        if (esta) {
            pago = vp;
            valor = v;
        }
    }
    // Stays zero when this row is the only source, so the whole balance is deleted whatever its
    // amount.
    money::Centavos resta;
    if (fontes.size() > 1) {
        const money::Centavos atual = cents(saldo->value(QStringLiteral("VALOR")));
        // The remainder is found by subtraction, so rounding neither creates nor loses a cent:
        // share and remainder add up to the current value.
        resta = atual - (pagos.valor() != 0 ? parte_do_saldo(atual, pago, pagos) : parte_do_saldo(atual, valor, valores));
    }
    if (resta > money::Centavos()) {
        db::execute(db, QStringLiteral("update %1 set valor = :v where %2 = :id").arg(tabela(lado), chave(lado)),
                    {{QStringLiteral("v"), resta.reais()}, {QStringLiteral("id"), idsaldo}});
        return;
    }
    // The boletos go first, so none is left pointing at a deleted receivable.
    if (receber(lado))
        db::execute(db, QStringLiteral("delete from contasrec_boletos where idcontarec = :id"), psaldo);
    db::execute(db, QStringLiteral("delete from %1 where %2 = :id").arg(tabela(lado), chave(lado)), psaldo);
}

// Reverses one settlement completely: balance, cash movements, boletos, renegotiated rows and the
// row itself. A returned text means nothing was changed. A row found not settled gets only the
// field reset, with its balance, cash and boletos untouched.
QString reabre_quitada(db::Database& db, Lado lado, int id)
{
    const QVariantHash pid{{QStringLiteral("id"), id}};
    trava_quitada(db, lado, id);
    // The status is read again under the lock, since the row may have changed after the caller
    // last saw it.
    const QVariant agora = db::scalar(db, QStringLiteral("select situacao from %1 where %2 = :id").arg(tabela(lado), chave(lado)), pid);
    if (agora.toString() != quitada(lado)) {
        // not settled (reopened or cancelled elsewhere): only the row, as it stands
        reabre_linha(db, lado, id);
        return {};
    }
    if (const QString r = recusa_saldo(db, lado, id); !r.isEmpty())
        return r;
    desfaz_saldo(db, lado, id);
    // every movement still booked for it: one left counting would keep money in the account for
    // an instalment that reads open again
    db::execute(db, QStringLiteral("update icontas set descricao = substring('[ESTORNO] ' || coalesce(descricao, '') from 1 for 150),"
                                   " valor = null, %1 = null where %1 = :id").arg(chave(lado)),
                pid);
    if (receber(lado)) {
        db::execute(db, QStringLiteral("update contasrec_boletos set historico = null, situacao2 = 'Novo', datapagto = null where idcontarec = :id"),
                    pid);
        // the rows a renegotiation replaced were settled with it: they reopen with it
        db::execute(db, QStringLiteral("update contasrec set obsfaturamento = null, valorpag = null, valordescjur = null,"
                                       " datapag = null, situacao = 'a Receber' where idcontarec_reparc = :id and situacao = 'Recebida'"),
                    pid);
    }
    reabre_linha(db, lado, id);
    return {};
}

namespace {
// The document's instalments whose settlement posted a balance the document's reversal would not
// delete itself: one outside the document.
std::vector<int> com_saldo_fora(db::Database& db, Lado lado, const QString& coluna, const QVariant& id)
{
    const QString col = coluna_documento(lado, coluna);
    std::vector<int> r;
    // `is distinct from` also counts a balance whose document column is null as outside the
    // document; a plain `<>` would yield null and drop it.
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select c.%1 id from %2 c join %2 s on s.%1 = c.%3 where c.%4 = :id"
                                                                 " and s.%4 is distinct from c.%4 order by c.%1")
                                                      .arg(chave(lado), tabela(lado), ligacao(lado), col),
                                              {{QStringLiteral("id"), id}}))
        r.push_back(l.value(QStringLiteral("ID")).toInt());
    return r;
}
} // namespace

// Undoes the balances that lie outside the document, ahead of the document's own reversal. It does
// not reopen the instalments or touch their cash movements.
QString desfaz_saldos_documento(db::Database& db, Lado lado, const QString& coluna, const QVariant& id)
{
    trava_documento(db, lado, coluna, id);
    const std::vector<int> contas = com_saldo_fora(db, lado, coluna, id);
    // Every balance is checked before the first is changed, so a refusal on the last instalment
    // leaves the earlier ones as they were.
    for (int conta : contas)
        if (const QString r = recusa_saldo(db, lado, conta); !r.isEmpty())
            return r;
    // Instalments sharing one balance work in turn: each call reads the amount the previous one
    // left, and the last deletes the row.
    for (int conta : contas)
        desfaz_saldo(db, lado, conta);
    return {};
}

} // namespace estorno
