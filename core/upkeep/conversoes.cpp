// The long conversions: a column turned into a long text with its values, copied in parts by the
// table's integer key so the start repaints its splash between them.

#include "core/upkeep/conversoes.h"
#include "core/upkeep/interno.h"

#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace upkeep {

// The integer primary key of a table, by which a long statement over all its rows runs in parts;
// empty when it has none.
QString chave_inteira(db::Database& db, const QString& tabela)
{
    const std::vector<QVariantMap> c = db::le_linhas(
        db, QStringLiteral("select trim(s.rdb$field_name) campo from rdb$relation_constraints k"
                           " join rdb$index_segments s on s.rdb$index_name = k.rdb$index_name"
                           " join rdb$relation_fields r on r.rdb$relation_name = k.rdb$relation_name and r.rdb$field_name = s.rdb$field_name"
                           " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                           " where k.rdb$relation_name = :t and k.rdb$constraint_type = 'PRIMARY KEY'"
                           " and f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0"
                           " and (select count(*) from rdb$index_segments x where x.rdb$index_name = k.rdb$index_name) = 1"),
        {{QStringLiteral("t"), tabela}});
    return c.empty() ? QString() : c.front().value(QStringLiteral("CAMPO")).toString();
}

namespace {

// Runs `sql` (an UPDATE of `tabela` ending in its WHERE) over all the rows in parts by the integer
// key, so the start repaints its splash between them; at once when the table has no such key.
void em_partes(db::Database& db, const QString& tabela, const QString& chave, const QString& sql)
{
    if (chave.isEmpty()) {
        db.executeImmediate(sql);
        return;
    }
    const std::vector<QVariantMap> faixa =
        db::le_linhas(db, QStringLiteral("select min(%1) de, max(%1) ate from %2").arg(chave, tabela), {});
    if (faixa.empty() || faixa.front().value(QStringLiteral("DE")).isNull())
        return;
    const qint64 de = faixa.front().value(QStringLiteral("DE")).toLongLong(), ate = faixa.front().value(QStringLiteral("ATE")).toLongLong();
    const qint64 lote = std::max(1, lote_conversao());
    for (qint64 a = de; a <= ate; a += lote) {
        avisa();
        db::execute(db, sql + QStringLiteral(" AND %1 BETWEEN :de AND :ate").arg(chave),
                    {{QStringLiteral("de"), a}, {QStringLiteral("ate"), std::min(ate, a + lote - 1)}});
    }
}

} // namespace

int tipo_coluna(db::Database& db, const QString& tabela, const QString& coluna)
{
    return db::scalar(db, QStringLiteral("select f.rdb$field_type from rdb$relation_fields r"
                                         " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                         " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                      {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), coluna}})
        .toInt();
}

// The engine turns no column into a BLOB: a new column takes the values, then the old one's name
// and place, in one transaction. A refused drop (something depends on the column) leaves the table
// as it was. `reescritas` gets the table once its rows were written again.
void converte_em_blob(db::Database& db, db::Catalog& cat, const PassoEstrutura& p, QStringList& reescritas)
{
    const int posicao = db::scalar(db, QStringLiteral("select r.rdb$field_position from rdb$relation_fields r"
                                                      " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                                   {{QStringLiteral("t"), p.nome}, {QStringLiteral("c"), p.coluna}})
                            .toInt()
                        + 1; // ALTER ... POSITION counts from 1
    const QString nova = (QStringLiteral("NOVO_") + p.coluna).left(31);
    const QString chave = chave_inteira(db, p.nome);
    const auto tira_nova = [&] {
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, nova));
        confirma_estrutura(db);
    };
    if (cat.hasColumn(p.nome, nova)) // left by a start that stopped half-way
        tira_nova();
    db.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(p.nome, nova, p.texto1));
    confirma_estrutura(db); // the engine writes a new column only once its creation is committed
    try {
        // Only the rows that hold a text are written, once. A row keeps the format it was written
        // in until it is next written: read the same, a little slower.
        em_partes(db, p.nome, chave, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 IS NOT NULL").arg(p.nome, nova, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(p.nome, nova, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(p.nome, p.coluna).arg(posicao));
        confirma_estrutura(db);
    } catch (const db::Error& e) {
        db.transaction().rollbackRetaining();
        try {
            tira_nova();
        } catch (const db::Error&) {
            db.transaction().rollbackRetaining(); // the next run takes it away
        }
        throw e.comMensagem(
            QStringLiteral("Não foi possível converter o campo em texto longo; os dados foram mantidos como estavam.\n%1")
                .arg(e.message()));
    }
    cat.noteColumn(p.nome, p.coluna);
    reescritas << p.nome;
}

} // namespace upkeep

int& lote_conversao()
{
    static int n = 50000;
    return n;
}
