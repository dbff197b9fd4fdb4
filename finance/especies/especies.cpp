#include "finance/especies/especies.h"

#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

std::vector<db::Row> especies(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from grupofin where tipo = 'ES' and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

void grava_especie(db::Database& db, db::Record& especie, int empresa)
{
    db::grava_da_empresa(db, especie, empresa, [](db::Record& r) { r.setValue(QStringLiteral("TIPO"), QStringLiteral("ES")); });
}

void exclui_especie(db::Database& db, db::Record& especie)
{
    db::exclui_registro(db, especie);
}
