// Measuring the database's own indexes where their last measure no longer tells.

#include "core/upkeep/medidas.h"
#include "core/upkeep/interno.h"

#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace upkeep {
namespace {

// A table without a generator of its own is counted, and only while it is small: a count up to
// this many rows is cheap at every start.
constexpr qint64 kContagemMaxima = 20000;

// markedly: twice the rows, and a hundred more, so a handful of rows does not count
qint64 limite_de_crescimento(qint64 antes) { return 2 * antes + 100; }

QString nome_sql(QString n) { return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The rows of a table, counted up to `ate`: reads no more than that.
qint64 linhas_ate(db::Database& db, const QString& tabela, qint64 ate)
{
    return db::scalar(db, QStringLiteral("select count(*) from (select 1 x from ") + nome_sql(tabela) + QStringLiteral(" rows :n)"),
                      {{QStringLiteral("n"), ate}})
        .toLongLong();
}

// The generators' values, each read without touching it; the names come from the catalogue.
QHash<QString, qint64> valores_geradores(db::Database& db, const QStringList& geradores)
{
    QHash<QString, qint64> v;
    constexpr qsizetype kPorVez = 100;
    for (qsizetype i = 0; i < geradores.size(); i += kPorVez) {
        const QStringList parte = geradores.mid(i, kPorVez);
        QStringList colunas;
        for (const QString& g : parte)
            colunas << QStringLiteral("gen_id(%1, 0)").arg(nome_sql(g));
        db::Query q(db, QStringLiteral("select ") + colunas.join(u',') + QStringLiteral(" from rdb$database"));
        q.open();
        const db::Row r = q.fetchAll().front();
        for (qsizetype k = 0; k < parte.size(); ++k)
            v.insert(parte[k], r.value(int(k)).toLongLong());
    }
    return v;
}

struct TabelaMedida
{
    QStringList indices;
    bool semMedida = false; // an index made on an empty table
    qint64 linhasEstimadas = 0; // from a unique index's measure: 1 / selectivity
    QString gerador;
    bool conhecida = false;
    qint64 linhas = 0, valorGerador = 0; // at the last measure
};

// True when it had to be made.
bool garante_tabela_de_medidas(db::Database& db)
{
    if (!db::le_linhas(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'MEDIDAS_TABELAS'"), {}).empty())
        return false;
    // the start measures before the upkeep's steps run: the one step it needs runs here
    for (const PassoEstrutura& p : passos_estrutura())
        if (p.tipo == PassoEstrutura::Tipo::Tabela && p.nome == QLatin1String("MEDIDAS_TABELAS")) {
            db.executeImmediate(p.texto1);
            return true;
        }
    return false;
}

} // namespace

int mede(db::Database& db)
{
    if (garante_tabela_de_medidas(db))
        confirma_estrutura(db); // the engine writes into a new table only once its creation is committed
    const std::vector<QVariantMap> indices = db::le_linhas(
        db, QStringLiteral("select trim(i.rdb$relation_name) tabela, trim(i.rdb$index_name) nome, coalesce(i.rdb$statistics, 0) s,"
                           " coalesce(i.rdb$unique_flag, 0) unico, trim(g.rdb$generator_name) gerador,"
                           " m.tabela medida, m.linhas, m.gerador valor_gerador"
                           " from rdb$indices i"
                           " join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name"
                           " left join rdb$generators g on g.rdb$generator_name = 'GEN_' || trim(i.rdb$relation_name) || '_ID'"
                           " left join medidas_tabelas m on m.tabela = trim(i.rdb$relation_name)"
                           " where coalesce(i.rdb$system_flag, 0) = 0 and coalesce(i.rdb$index_inactive, 0) = 0"
                           " and coalesce(r.rdb$relation_type, 0) = 0 and r.rdb$view_blr is null"
                           " order by 1, 2"),
        {});
    QMap<QString, TabelaMedida> tabelas;
    QStringList geradores;
    for (const QVariantMap& i : indices) {
        TabelaMedida& t = tabelas[i.value(QStringLiteral("TABELA")).toString()];
        t.indices << i.value(QStringLiteral("NOME")).toString();
        const double s = i.value(QStringLiteral("S")).toDouble();
        t.semMedida = t.semMedida || s <= 0;
        if (s > 0 && i.value(QStringLiteral("UNICO")).toInt() == 1)
            t.linhasEstimadas = std::max(t.linhasEstimadas, qint64(1.0 / s + 0.5));
        t.gerador = i.value(QStringLiteral("GERADOR")).toString();
        t.conhecida = !i.value(QStringLiteral("MEDIDA")).isNull();
        t.linhas = i.value(QStringLiteral("LINHAS")).toLongLong();
        t.valorGerador = i.value(QStringLiteral("VALOR_GERADOR")).toLongLong();
        if (!t.gerador.isEmpty() && t.indices.size() == 1)
            geradores << t.gerador;
    }
    const QHash<QString, qint64> valores = valores_geradores(db, geradores);
    const QString grava = QStringLiteral("update or insert into medidas_tabelas (tabela, linhas, gerador) values (:t, :l, :g) matching (tabela)");
    int medidos = 0;
    for (auto t = tabelas.cbegin(); t != tabelas.cend(); ++t) {
        const qint64 gerador = valores.value(t->gerador);
        // a table met for the first time: its size at its indexes' last measure is what a unique
        // one's selectivity tells, its generator counted from now
        const qint64 antes = t->conhecida ? t->linhas : t->linhasEstimadas;
        bool mede = t->conhecida && !t->gerador.isEmpty() && gerador >= limite_de_crescimento(t->valorGerador);
        if (!mede && (t->semMedida || limite_de_crescimento(antes) <= kContagemMaxima)) {
            const qint64 limite = std::min(limite_de_crescimento(antes), kContagemMaxima);
            const qint64 n = linhas_ate(db, t.key(), limite);
            // an empty table's indexes stay unmeasured
            mede = n >= limite || (t->semMedida && n > 0);
        }
        if (mede) {
            for (const QString& i : t->indices) {
                try {
                    db.executeImmediate(QStringLiteral("set statistics index ") + nome_sql(i));
                    ++medidos;
                } catch (const db::Error&) {
                }
            }
        }
        if (mede || !t->conhecida)
            db::execute(db, grava,
                        {{QStringLiteral("t"), t.key()},
                         {QStringLiteral("l"), mede ? linhas_ate(db, t.key(), kContagemMaxima) : antes},
                         {QStringLiteral("g"), gerador}});
    }
    confirma_estrutura(db);
    return medidos;
}

} // namespace upkeep

int mede_indices(db::Database& db)
{
    return upkeep::mede(db);
}
