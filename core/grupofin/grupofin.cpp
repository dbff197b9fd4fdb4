#include "core/grupofin/grupofin.h"

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

std::vector<ItemGrupo> itens_grupofin(db::Database& db, const QString& tipo, int empresa)
{
    db::Query q(db, QStringLiteral("select idgrupo, descricao from grupofin where tipo = :tipo and empresa = :pempresa"
                                   " order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo).bind(QStringLiteral("pempresa"), empresa);
    q.open();
    std::vector<ItemGrupo> v;
    for (const db::Row& r : q.fetchAll())
        v.push_back({r[0].toInt(), r[1].toString()});
    return v;
}

int grava_item_grupofin(db::Database& db, int id, const QString& descricao, const QString& tipo, int empresa)
{
    // a nameless entry would show as a blank choice in every list it feeds: never stored, and a
    // stored one keeps its name
    if (descricao.trimmed().isEmpty())
        return id;
    db::Record r(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"), QStringLiteral("GEN_GRUPOFIN_ID"));
    const int novo = db::emUnidade(db, [&] {
        if (id > 0 && !r.load(id))
            r.clear();
        // every entry belongs to the list and company the editor was opened for
        r.setValue(QStringLiteral("DESCRICAO"), descricao.isEmpty() ? QVariant() : QVariant(descricao));
        r.setValue(QStringLiteral("TIPO"), tipo);
        r.setValue(QStringLiteral("EMPRESA"), empresa);
        return r.post().toInt();
    });
    return novo;
}

void exclui_item_grupofin(db::Database& db, int id)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from grupofin where idgrupo = :id"), {{QStringLiteral("id"), id}});
    });
}
