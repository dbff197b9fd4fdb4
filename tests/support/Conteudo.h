#pragma once

// Every row of every table of a database, as text: to show that an undo put back exactly what
// stood before its operation, or that a refused action wrote nothing anywhere.

#include "platform/db/Consulta.h"
#include "platform/db/Database.h"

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
