/*
 * Does the arithmetic and the database work of copying an account and of replacing open
 * receivables with a new plan. Due dates and instalments come from documentos::gera_parcelas,
 * which gets different terms for the two uses. The adjustment functions touch no data and express
 * one change as a percentage, an amount and a total. The two writing functions each run in one
 * database unit: one repeats a source row under new ids; the other locks and checks the rows to be
 * replaced, inserts the plan, records where the debt came from and only then deletes the old rows.
 */
#include "finance/reparcela/reparcela.h"

#include "finance/cadconta/cadconta.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/reparcelamentos.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/money/Decimal.h"

namespace reparcela {

// Both ends count, hence the minus 1: three copies starting at number 2 are numbered 2, 3 and 4.
int parcela_final(const Duplicacao& d) { return d.inicial + d.total - 1; }

// Numbers and due dates for the copies, counted from the source's own due date. The result is
// empty when gera_parcelas gives no plan, and duplica then inserts nothing.
std::vector<documentos::Parcela> copias(const QDate& origem, const Duplicacao& d)
{
    documentos::TermoPagto t;
    t.qtdeparc = d.total;
    t.primeira = d.inicial;
    t.emMeses = d.mensal;
    // The first offset and the step are the same number: 1 in monthly mode, where the typed days
    // are ignored, and otherwise the typed days.
    t.vencinicial = t.intdias = d.mensal ? 1 : d.dias;
    // the values are the source's, copied by the statement
    auto plano = documentos::gera_parcelas(money::Decimal(), t, origem, {}, documentos::ModoParcelas::Repete, origem);
    return plano ? std::move(plano->parcelas) : std::vector<documentos::Parcela>();
}

// An empty map means that no row has this id. The dialogs look the columns up by their upper-case
// names.
QVariantMap le_conta(db::Database& db, Lado lado, int id)
{
    const auto r = db::le_linhas(db, lado == Lado::Receber ? QStringLiteral("select * from contasrec where idcontarec = :id")
                                                           : QStringLiteral("select * from contaspag where idcontapag = :id"),
                                 {{QStringLiteral("id"), id}});
    return r.empty() ? QVariantMap() : r.front();
}

// Reads just the columns the dialog shows or keeps. The value and due date also become the
// reference for the later check under the lock.
QVariantMap le_substituida(db::Database& db, int idcontarec)
{
    const auto r = db::le_linhas(db, QStringLiteral("select idcontarec, datavencto, valor, nomeconta, idcliente, cliente,"
                                                    " idplanoconta from contasrec where idcontarec = :id"),
                                 {{QStringLiteral("id"), idcontarec}});
    return r.empty() ? QVariantMap() : r.front();
}

// Returns the new ids in the order of the copies. All inserts share one unit, and a failure is
// thrown as db::Error.
std::vector<int> duplica(db::Database& db, Lado lado, int id, const Duplicacao& d, const QDate& hoje)
{
    // The days matter only when the interval is counted in days, so a monthly request passes
    // whatever they hold. Tested before the unit begins, so a bad request does not reach the
    // database.
    if (d.total < 1 || d.inicial < 1 || (!d.mensal && d.dias < 1))
        throw db::Error(QStringLiteral("Informe quantidades de parcelas e dias de intervalo a partir de 1."));
    const bool rec = lado == Lado::Receber;
    return db::emUnidade(db, [&] {
        const QVariant vencto = db::scalar(db, rec ? QStringLiteral("select datavencto from contasrec where idcontarec = :id")
                                                   : QStringLiteral("select datavencto from contaspag where idcontapag = :id"),
                                           {{QStringLiteral("id"), id}});
        // No value at all means that the source row is gone, for example deleted after the dialog
        // read it. A due date that is merely empty is written to the copies as null further down.
        if (!vencto.isValid())
            throw db::Error(QStringLiteral("Registro não localizado!"));
        // The row is copied inside the database, so the amount, the client or supplier and the
        // plan are those stored at this moment. The id, number, situation, dates and attachment
        // mark are set anew: a copy of a settled account still starts as open.
        const QString sql = rec
            ? QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, valor, idcliente, cliente, grupo, tipodoc, centrocusto,"
                             " especie, empresa, blt_conta, idplanoconta, parcela, situacao, datacad, datavencto, anexos, idcrediario)"
                             " select :novo, nomeconta, ndoc, valor, idcliente, cliente, grupo, tipodoc, centrocusto, especie, empresa,"
                             " blt_conta, idplanoconta, :parcela, 'a Receber', :hoje, :vencto, 'Não', 0 from contasrec where idcontarec = :id")
            : QStringLiteral("insert into contaspag (idcontapag, nomeconta, ndoc, valor, idforne, fornecedor, forneorfunc, grupo, tipodoc,"
                             " centrocusto, especie, empresa, idplanoconta, parcela, situacao, datacad, datavencto, anexos)"
                             " select :novo, nomeconta, ndoc, valor, idforne, fornecedor, forneorfunc, grupo, tipodoc, centrocusto, especie,"
                             " empresa, idplanoconta, :parcela, 'a Pagar', :hoje, :vencto, 'Não' from contaspag where idcontapag = :id");
        std::vector<int> ids;
        for (const documentos::Parcela& c : copias(vencto.toDate(), d)) {
            // Drawn before the insert because the steps after it need the id of the new row.
            const int novo = int(db::nextId(db, rec ? QStringLiteral("GEN_CONTASREC_ID") : QStringLiteral("GEN_CONTASPAG_ID")));
            db::execute(db, sql,
                        {{QStringLiteral("novo"), novo},
                         {QStringLiteral("id"), id},
                         {QStringLiteral("parcela"), c.parcela},
                         {QStringLiteral("hoje"), hoje},
                         {QStringLiteral("vencto"), c.vencto.isValid() ? QVariant(c.vencto) : QVariant()}});
            // blt_conta came over with the copy, so it is read back from the new row. Payables
            // have no such column in their statement and skip this step.
            if (rec && db::scalar(db, QStringLiteral("select coalesce(blt_conta, 0) from contasrec where idcontarec = :id"),
                                  {{QStringLiteral("id"), novo}}).toInt() > 0)
                cadconta::grava_boleto(db, novo, hoje);
            ids.push_back(novo);
        }
        return ids;
    });
}

namespace {
// Shared by simula and simula_recusa, so that a reason given refers to the same terms that were
// simulated. Fields not set here keep their defaults.
documentos::TermoPagto termo_simulado(int n, int intervalo)
{
    documentos::TermoPagto t;
    t.qtdeparc = n;
    t.intdias = intervalo;
    return t;
}
} // namespace

// An empty result covers both a count outside 1..kMaxParcelas and terms that gera_parcelas turns
// down.
std::vector<documentos::Parcela> simula(money::Centavos total, int n, const QDate& primeiro, int intervalo)
{
    if (n < 1 || n > kMaxParcelas)
        return {};
    auto plano = documentos::gera_parcelas(money::Decimal::de_centavos(total), termo_simulado(n, intervalo), primeiro,
                                           QStringLiteral("Reparcelamento"), documentos::ModoParcelas::Arredonda, primeiro);
    return plano ? std::move(plano->parcelas) : std::vector<documentos::Parcela>();
}

// Checks the terms without building a plan. It does not look at kMaxParcelas, which is why the
// dialog tests that limit itself.
QString simula_recusa(money::Centavos total, int n, int intervalo)
{
    return documentos::confere_parcelas(money::Decimal::de_centavos(total), termo_simulado(n, intervalo),
                                        documentos::ModoParcelas::Arredonda);
}

// A discount beyond 100% counts as no adjustment and is not cut to the limit: -150 gives a
// percentage of 0 and a total equal to the base, while -100 is accepted and brings the total to
// zero.
Ajuste por_percentual(money::Centavos base, const money::Decimal& percentual)
{
    const money::Decimal pct = percentual < money::Decimal(-100) ? money::Decimal(0) : percentual.arredondado(3);
    // Worked out from the percentage already rounded to three decimals: 2,5% on 200,00 gives 5,00
    // and a total of 205,00.
    const money::Centavos valor = money::arredonda_centavos(base.fracao() * pct.fracao() / money::Fracao(10000));
    return {pct, valor, base + valor};
}

// With a base of zero there is nothing to divide by, so the percentage keeps its default.
// Otherwise only the percentage is rounded and the amount stays as typed: 50,00 on 150,00 gives
// 33,333%, and the total is still exactly 200,00.
Ajuste por_valor(money::Centavos base, money::Centavos valor)
{
    money::Decimal pct;
    if (base.valor() != 0)
        pct = (money::Decimal::de_centavos(valor) / money::Decimal::de_centavos(base) * money::Decimal(100)).arredondado(3);
    return {pct, valor, base + valor};
}

// Turns the wanted total into a difference first: 150,00 on a base of 200,00 is an adjustment of
// -50,00, or -25%.
Ajuste por_total(money::Centavos base, money::Centavos total)
{
    return por_valor(base, total - base);
}

namespace {
// A replaced row under the lock: still open and as the dialog read it, or why not.
QString confere_substituida(db::Database& db, const Renegociacao& r, int id)
{
    // The lock lasts until the transaction ends, so another terminal cannot settle or change the
    // row between this check and its deletion.
    const auto l = db::le_linhas(db, QStringLiteral("select situacao, valor, datavencto from contasrec where idcontarec = :id with lock"),
                                 {{QStringLiteral("id"), id}});
    if (l.empty())
        return QStringLiteral("A conta %1 não foi localizada: ela foi excluída em outro terminal. Nada foi reparcelado.").arg(id);
    const QString s = l.front().value(QStringLiteral("SITUACAO")).toString();
    if (s != situacao::aReceber)
        return QStringLiteral("A conta %1 não está mais em aberto (situação \"%2\"). Nada foi reparcelado.").arg(id).arg(s);
    // The plan was divided from the figures the dialog read. If the stored value has changed
    // since, the new instalments would no longer add up to the debt they replace.
    if (const auto lida = r.lidas.find(id); lida != r.lidas.end())
        if (const QString mudou = baixas::alteracao(lida->second.valor, lida->second.vencto, l.front()); !mudou.isEmpty())
            return QStringLiteral("A conta %1 foi alterada em outro terminal (%2). Nada foi reparcelado; abra o reparcelamento novamente.")
                .arg(id)
                .arg(mudou);
    return {};
}
// The documents the replaced row `id` came from (its own and, when it was itself a renegotiation's,
// those it was recorded with) kept against each new row. A row of no document (a balance of
// instalments of several) is kept too, so that the settlement that posted it finds what replaced
// it. Its own records stay: they lead from the rows it replaced to the rows that hold their debt
// now, and its undo puts it back with them.
void guarda_origens(db::Database& db, int id, const std::vector<QVariant>& novas)
{
    // The first part yields the row's own documents, or one record of nulls when it has neither
    // documents nor earlier records; the second yields what earlier renegotiations recorded for
    // it. A row without its own document but recorded with sales 7 and 9 gives those two. The
    // union drops repeats.
    const auto origens = db::le_linhas(
        db, QStringLiteral("select idvenda, idos, idconsig, idrecarga from contasrec where idcontarec = :id"
                           " and (idvenda is not null or idos is not null or idconsig is not null or idrecarga is not null"
                           " or not exists (select 1 from contasrec_reparceladas r where r.idcontarec = :id))"
                           " union select idvenda, idos, idconsig, idrecarga from contasrec_reparceladas where idcontarec = :id"),
        {{QStringLiteral("id"), id}});
    // Each origin is stored against each new row, so two origins and three instalments make six
    // records.
    for (const QVariantMap& o : origens)
        for (const QVariant& nova : novas)
            db::execute(db, QStringLiteral("insert into contasrec_reparceladas (idreparcelada, idcontarec, idsubstituida, idvenda, idos,"
                                           " idconsig, idrecarga) values (next value for gen_contasrec_reparceladas_id, :nova, :id,"
                                           " :idvenda, :idos, :idconsig, :idrecarga)"),
                        {{QStringLiteral("nova"), nova},
                         {QStringLiteral("id"), id},
                         {QStringLiteral("idvenda"), o.value(QStringLiteral("IDVENDA"))},
                         {QStringLiteral("idos"), o.value(QStringLiteral("IDOS"))},
                         {QStringLiteral("idconsig"), o.value(QStringLiteral("IDCONSIG"))},
                         {QStringLiteral("idrecarga"), o.value(QStringLiteral("IDRECARGA"))}});
}
} // namespace

// An empty text means success; any other is the reason for a refusal, ready to show. Database
// failures are thrown instead.
QString confirma(db::Database& db, const Renegociacao& r, const QDate& hoje)
{
    if (r.plano.empty() || r.substituidas.empty())
        return QStringLiteral("Simule o reparcelamento antes de confirmá-lo.");
    return db::emUnidade(db, [&]() -> QString {
        // The rows are all locked and checked before the first insert, so a refusal on the last of
        // them still leaves nothing written.
        for (int id : r.substituidas)
            if (const QString recusa = confere_substituida(db, r, id); !recusa.isEmpty())
                return recusa;
        std::vector<QVariant> novas;
        for (const documentos::Parcela& p : r.plano) {
            novas.push_back(db::nextId(db, QStringLiteral("GEN_CONTASREC_ID")));
            db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor,"
                                           " idcliente, cliente, grupo, idplanoconta, empresa, anexos, idcrediario)"
                                           " values (:novo, 'Reparcelamento', :parcela, 'a Receber', :hoje, :vencto, :valor, :idcliente,"
                                           " :cliente, :grupo, :idplano, :empresa, 'Não', 0)"),
                        {{QStringLiteral("novo"), novas.back()},
                         {QStringLiteral("parcela"), p.parcela},
                         {QStringLiteral("hoje"), hoje},
                         {QStringLiteral("vencto"), p.vencto},
                         {QStringLiteral("valor"), p.valor.reais()},
                         {QStringLiteral("idcliente"), r.idcliente},
                         {QStringLiteral("cliente"), r.cliente},
                         {QStringLiteral("grupo"), r.grupo},
                         {QStringLiteral("idplano"), r.idplanoconta > 0 ? QVariant(r.idplanoconta) : QVariant()},
                         {QStringLiteral("empresa"), r.empresa}});
        }
        // Called after the inserts and before the deletions, while the new rows and the replaced
        // ones both exist.
        reparcelamentos::guarda(db, novas, r.substituidas);
        for (int id : r.substituidas) {
            // Must come before the deletion below, because it reads the row's documents from
            // contasrec.
            guarda_origens(db, id, novas);
            db::execute(db, QStringLiteral("delete from contasrec_boletos where idcontarec = :id"), {{QStringLiteral("id"), id}});
            db::execute(db, QStringLiteral("delete from contasrec where idcontarec = :id"), {{QStringLiteral("id"), id}});
        }
        return QString();
    });
}

} // namespace reparcela
