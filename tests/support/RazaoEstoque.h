#pragma once

// The stock ledger's invariant, checked after a sequence of documents: every product's stock on
// hand equals its opening plus its counted lines (the stock card's QTDE_CERTA), both taken to the
// ten decimals the stock is kept at.

#include "platform/db/Query.h"
#include "platform/money/Decimal.h"

#include <QStringList>
#include <map>

namespace razao {

// Each product's stock on hand of the company, as stored.
inline std::map<QString, money::Decimal> estoques(db::Database& db, int empresa = 1)
{
    std::map<QString, money::Decimal> r;
    db::Query q(db, QStringLiteral("select nprod, qtdedisp from produtos where empresa = :e"));
    q.bind(QStringLiteral("e"), empresa);
    q.open();
    for (const db::Row& l : q.fetchAll())
        r[l[0].toString()] = money::Decimal::de_double(l[1].toDouble());
    return r;
}

// The products whose stock is not `abertura` plus their lines, each as "code: stock ≠ ledger";
// empty when all agree. The lines are summed exactly, from each stored line's decimal.
inline QStringList fora_do_razao(db::Database& db, const std::map<QString, money::Decimal>& abertura, int empresa = 1)
{
    std::map<QString, money::Decimal> razao = abertura;
    db::Query q(db, QStringLiteral("select nprod, qtde_certa from vikardex where empresa = :e"));
    q.bind(QStringLiteral("e"), empresa);
    q.open();
    for (const db::Row& l : q.fetchAll())
        razao[l[0].toString()] += money::Decimal::de_double(l[1].toDouble());
    QStringList r;
    for (const auto& [nprod, estoque] : estoques(db, empresa)) {
        const auto it = razao.find(nprod);
        const money::Decimal soma = it == razao.end() ? money::Decimal() : it->second;
        if (estoque.arredondado(10) != soma.arredondado(10))
            r << nprod + QStringLiteral(": ") + estoque.curto() + QStringLiteral(" ≠ ") + soma.curto();
    }
    return r;
}

} // namespace razao
