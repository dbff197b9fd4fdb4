/*
 * Tells how many characters a text column holds and keeps the answers in one map that threads
 * share under a mutex. largura() looks there first and on a miss reads all text columns of the
 * table at once. Entries do not expire, so esquece_larguras() has to run when the metadata
 * changes.
 */
#include "platform/db/Larguras.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QMutex>

#include <map>
#include <utility>

namespace db {

namespace {

QMutex gTrava;
// per connection (the object and its attachment), per table: column -> length
std::map<std::pair<const Database*, const void*>, QHash<QString, QHash<QString, int>>> gLidas;

QHash<QString, int> le_tabela(Database& db, const QString& tabela)
{
    QHash<QString, int> r;
    // Catalogue names are padded with blanks, hence the trim. The length read counts characters,
    // not bytes.
    Query q(db, QStringLiteral("select trim(rf.rdb$field_name), f.rdb$character_length from rdb$relation_fields rf"
                               " join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                               " where rf.rdb$relation_name = :t and f.rdb$field_type in (14, 37)"));
    q.bind(QStringLiteral("t"), tabela);
    for (q.open(); !q.eof(); q.next())
        r.insert(q.value(0).toString(), q.value(1).toInt());
    return r;
}

} // namespace

QString nome_coluna(const QString& coluna)
{
    static const QHash<QString, QString> nomes{
        {QStringLiteral("OBS"), QStringLiteral("Observações")},
        {QStringLiteral("ANOTA"), QStringLiteral("Anotações")},
        {QStringLiteral("ANOTAADM"), QStringLiteral("Anotações Administrativas")},
        {QStringLiteral("NF_OBS"), QStringLiteral("Informações Complementares")},
        {QStringLiteral("INTRO"), QStringLiteral("Introdução")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("NPROD"), QStringLiteral("Código")},
        {QStringLiteral("NSERV"), QStringLiteral("Código")},
        {QStringLiteral("UN"), QStringLiteral("Unidade")},
        {QStringLiteral("CODFORNE"), QStringLiteral("Código do Fornecedor")},
        {QStringLiteral("NOMECLI"), QStringLiteral("Cliente")},
        {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente")},
        {QStringLiteral("MOTIVO"), QStringLiteral("Motivo")},
    };
    return nomes.value(coluna, coluna);
}

int largura(Database& db, const QString& tabela, const QString& coluna)
{
    const QString t = tabela.toUpper();
    // With the attachment in the key, a reconnected object with a new handle does not meet its old
    // entries.
    const std::pair<const Database*, const void*> chave{&db, db.handle()};
    {
        QMutexLocker l(&gTrava);
        const auto it = gLidas.find(chave);
        if (it != gLidas.end())
            if (const auto tt = it->second.constFind(t); tt != it->second.cend())
                return tt->value(coluna.toUpper());
    }
    // Read without the lock, so other threads need not wait for the query; if two miss together,
    // the later insert replaces the earlier. An unknown table is stored as an empty hash and then
    // answers 0.
    const QHash<QString, int> lidas = le_tabela(db, t);
    QMutexLocker l(&gTrava);
    gLidas[chave].insert(t, lidas);
    return lidas.value(coluna.toUpper());
}

void esquece_larguras(const Database& db)
{
    QMutexLocker l(&gTrava);
    // Matches the object alone, so entries of its earlier attachments go too.
    for (auto it = gLidas.begin(); it != gLidas.end();)
        it = it->first.first == &db ? gLidas.erase(it) : std::next(it);
}

} // namespace db
