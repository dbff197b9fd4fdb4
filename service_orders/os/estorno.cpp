#include "service_orders/os/estorno.h"

#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/movimentos/movimentos.h"

namespace os {

namespace {

struct OrdemLida
{
    int empresa = 0;
    QString nordem;
};

// Takes the order's row first: held elsewhere, the action fails before it touched anything.
OrdemLida trava_ordem(db::Database& db, const QVariant& idordem)
{
    db::Query q(db, QStringLiteral("select empresa, nordem from ordemservico where idordem = :id with lock"));
    q.bind(QStringLiteral("id"), idordem);
    q.open();
    if (q.eof())
        throw db::Error(QStringLiteral("Registro não localizado!"));
    return {q.value(0).toInt(), q.value(1).toString()};
}

// The order's instalments and their balances held before the checks: nothing settles them between
// the checks and the deletes.
void trava_contas(db::Database& db, const QVariant& idordem)
{
    for (const estorno::Lado lado : {estorno::Lado::Receber, estorno::Lado::Pagar})
        estorno::trava_documento(db, lado, QStringLiteral("IDOS"), idordem);
}

// Refused before anything is written while a renegotiation holds the order's debt.
void confere_reparcelamento(db::Database& db, const QVariant& idordem, const QString& acao)
{
    if (const auto r = recusa_reparcelada(db, OrigemFaturamento::OrdemServico, idordem, acao))
        throw *r;
}

// The balances the settlements of the order's instalments posted outside it go with them; the
// refusal, naming one that cannot, comes before anything is written.
void desfaz_saldos(db::Database& db, const QVariant& idordem)
{
    for (const estorno::Lado lado : {estorno::Lado::Receber, estorno::Lado::Pagar})
        if (const QString recusa = estorno::desfaz_saldos_documento(db, lado, QStringLiteral("IDOS"), idordem); !recusa.isEmpty())
            throw db::Error(recusa);
}

void desfaz_faturamento(db::Database& db, const QVariant& idordem, int empresa)
{
    ExclusaoMovimentos x;
    x.empresa = empresa;
    x.origem = OrigemMovimento::OrdemServico;
    x.idorigem = idordem;
    exclui_movimento_estoque(db, x);
    // the store-credit contract its invoicing opened goes with its instalments
    for (const char* tabela : {"icontas", "contasrec", "crediario", "contaspag", "fatos", "fatosterc"})
        db::execute(db, QStringLiteral("delete from %1 where idos = :id").arg(QLatin1String(tabela)), {{QStringLiteral("id"), idordem}});
}

} // namespace

void exclui_os(db::Database& db, const QVariant& idordem, int empresa)
{
    db::emUnidade(db, [&] {
        const OrdemLida o = trava_ordem(db, idordem);
        trava_contas(db, idordem);
        confere_reparcelamento(db, idordem, QStringLiteral("excluir a OS ") + o.nordem);
        desfaz_saldos(db, idordem);
        for (const char* tabela : {"osprod", "osserv", "osservterc", "oshoras", "osimagens", "oshist"})
            db::execute(db, QStringLiteral("delete from %1 where idordem = :id").arg(QLatin1String(tabela)), {{QStringLiteral("id"), idordem}});
        desfaz_faturamento(db, idordem, o.empresa);
        db::execute(db, QStringLiteral("update orcamento set nos = null where empresa = :pempresa and nos = :n"),
                    {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("n"), o.nordem}});
        db::execute(db, QStringLiteral("delete from ordemservico where idordem = :id"), {{QStringLiteral("id"), idordem}});
    });
}

void estorna_os(db::Database& db, const QVariant& idordem, const QString& situacao, const Sessao& s)
{
    db::emUnidade(db, [&] {
        const OrdemLida o = trava_ordem(db, idordem);
        trava_contas(db, idordem);
        confere_reparcelamento(db, idordem, QStringLiteral("estornar a OS ") + o.nordem);
        desfaz_saldos(db, idordem);
        desfaz_faturamento(db, idordem, o.empresa);
        db::execute(db, QStringLiteral("update osprod set baixa = null, databaixa = null where idordem = :id"), {{QStringLiteral("id"), idordem}});
        db::execute(db, QStringLiteral("update ordemservico set situacao = :s, vlsaldo = 0 where idordem = :id"),
                    {{QStringLiteral("s"), situacao}, {QStringLiteral("id"), idordem}});
        grava_historico(db, idordem, o.empresa, situacao, s);
    });
}

} // namespace os
