#include "core/grupofin/grupofin.h"

#include "platform/db/Error.h"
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

int grava_item_grupofin(db::Database& db, int id, const QString& descricao, const QString& lida, const QString& tipo, int empresa)
{
    // a nameless entry would show as a blank choice in every list it feeds: never stored, and a
    // stored one keeps its name
    if (descricao.trimmed().isEmpty())
        return id;
    return db::emUnidade(db, [&] {
        if (id <= 0) {
            // every entry belongs to the list and company the editor was opened for
            db::Record r(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"), QStringLiteral("GEN_GRUPOFIN_ID"));
            r.setValue(QStringLiteral("DESCRICAO"), descricao);
            r.setValue(QStringLiteral("TIPO"), tipo);
            r.setValue(QStringLiteral("EMPRESA"), empresa);
            return r.insert().toInt();
        }
        // the name as the window read it is what a rename replaces: an entry another terminal
        // deleted or renamed since is left as that terminal left it
        db::Query q(db, QStringLiteral("select descricao from grupofin where idgrupo = :id with lock"));
        q.bind(QStringLiteral("id"), id).open();
        if (q.eof())
            throw db::Error(QStringLiteral("O item \"%1\" foi excluído em outro terminal. Nada foi gravado.").arg(lida));
        const QString agora = q.value(0).toString();
        q.close();
        if (agora != lida && agora != descricao)
            throw db::Error(QStringLiteral("O item \"%1\" foi alterado em outro terminal. Nada foi gravado: feche a lista e abra-a "
                                           "novamente.")
                                .arg(lida));
        db::execute(db, QStringLiteral("update grupofin set descricao = :d where idgrupo = :id"),
                    {{QStringLiteral("d"), descricao}, {QStringLiteral("id"), id}});
        return id;
    });
}

void exclui_item_grupofin(db::Database& db, int id)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from grupofin where idgrupo = :id"), {{QStringLiteral("id"), id}});
    });
}
