#pragma once

// Every row of every table of a database, as text: to show that an undo put back exactly what
// stood before its operation, or that a refused action wrote nothing anywhere.

#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// Each table's rows, one text a row ("COLUNA=valor|..."), sorted, so two readings compare whatever
// order the engine returns them in. `ignorar` leaves out tables ("LOG") or columns
// ("CONTASREC.DATAALT") that an undo cannot put back by design (a log of what was done, a stamp).
inline QMap<QString, QStringList> conteudo_tabelas(db::Database& base, const QStringList& ignorar = {})
{
    const QSet<QString> fora(ignorar.cbegin(), ignorar.cend());
    QMap<QString, QStringList> r;
    const auto tabelas = db::le_linhas(base, QStringLiteral("select trim(rdb$relation_name) as nome from rdb$relations"
                                                             " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"),
                                       {});
    for (const QVariantMap& t : tabelas) {
        const QString tabela = t.value(QStringLiteral("NOME")).toString();
        if (fora.contains(tabela))
            continue;
        QStringList linhas;
        // the names come from the catalogue, never from outside
        for (const QVariantMap& linha : db::le_linhas(base, QStringLiteral("select * from \"") + tabela + u'"', {})) {
            QStringList campos;
            for (auto it = linha.cbegin(); it != linha.cend(); ++it) {
                if (fora.contains(tabela + u'.' + it.key()))
                    continue;
                const QVariant& v = it.value();
                QString texto;
                if (v.isNull())
                    texto = QStringLiteral("<null>");
                else if (v.typeId() == QMetaType::QDate)
                    texto = v.toDate().toString(Qt::ISODate);
                else if (v.typeId() == QMetaType::QDateTime)
                    texto = v.toDateTime().toString(Qt::ISODateWithMs);
                else
                    texto = v.toString();
                campos << it.key() + u'=' + texto;
            }
            linhas << campos.join(u'|');
        }
        linhas.sort();
        r[tabela] = linhas;
    }
    return r;
}

// "TABELA - linha" for each row only before, "TABELA + linha" for each row only after; empty when
// the two readings hold the same rows.
inline QStringList diferencas_conteudo(const QMap<QString, QStringList>& antes, const QMap<QString, QStringList>& depois)
{
    QStringList r;
    QStringList tabelas = antes.keys() + depois.keys();
    tabelas.removeDuplicates();
    tabelas.sort();
    for (const QString& t : tabelas) {
        QStringList a = antes.value(t), d = depois.value(t);
        // rows in both, as many times as in both, are the same
        for (int i = a.size() - 1; i >= 0; --i) {
            const int j = d.indexOf(a[i]);
            if (j >= 0) {
                d.removeAt(j);
                a.removeAt(i);
            }
        }
        for (const QString& l : a)
            r << t + QStringLiteral(" - ") + l;
        for (const QString& l : d)
            r << t + QStringLiteral(" + ") + l;
    }
    return r;
}

// The kept totals take each write as a row of its difference, folded together later: an undo leaves
// rows that add up to nothing. What they hold is their sum per key.
struct TotalMantido
{
    const char *tabela, *chaves, *somas;
};
inline const TotalMantido kTotaisMantidos[] = {
    {"CONTASABERTASMES", "empresa, idplanoconta, lado, mes", "sum(valor)"},
    {"PAGOSMES", "empresa, idplanoconta, lado, mes", "sum(cast(valor * 100 as bigint))"},
    // its count of movements counts a reversed movement the book keeps without value: the money only
    {"SALDOSCONTAS", "idconta, mes", "sum(centavos)"},
    {"MOVPRODDIA", "empresa, nprod, data", "sum(cast(qtde * 1000 as bigint))"},
    {"SALDOSFLEX", "empresa, idvendedor", "sum(cast(valor * 100 as bigint))"},
    {"VENDASDIA", "empresa, datavenda, status", "sum(pedidos), sum(totais), sum(cast(total * 100 as bigint))"},
};

// conteudo_tabelas with each kept total read as its sums per key ("TABELA (somas)", a key whose
// sums are all zero left out), to compare with diferencas_conteudo.
inline QMap<QString, QStringList> conteudo_somado(db::Database& base, const QStringList& ignorar = {})
{
    QStringList fora = ignorar;
    for (const TotalMantido& m : kTotaisMantidos)
        fora << QString::fromLatin1(m.tabela);
    QMap<QString, QStringList> r = conteudo_tabelas(base, fora);
    for (const TotalMantido& m : kTotaisMantidos) {
        const QString tabela = QString::fromLatin1(m.tabela), chaves = QString::fromLatin1(m.chaves);
        if (ignorar.contains(tabela))
            continue;
        const int n = int(chaves.count(u',')) + 1;
        db::Query q(base, QStringLiteral("select %1, %2 from %3 group by %1").arg(chaves, QString::fromLatin1(m.somas), tabela));
        q.open();
        QStringList linhas;
        for (const db::Row& l : q.fetchAll()) {
            QStringList c;
            bool zero = true;
            for (int i = 0; i < l.size(); ++i) {
                c << l[i].toString();
                zero = zero && (i < n || l[i].toLongLong() == 0);
            }
            if (!zero)
                linhas << c.join(u'|');
        }
        linhas.sort();
        r[tabela + QStringLiteral(" (somas)")] = linhas;
    }
    return r;
}
