#include "registries/transportadoras/transportadoras.h"

#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

std::vector<db::Row> transportadoras(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from transportador where empresa = :pempresa order by razaosocial"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

void grava_transportadora(db::Database& db, db::Record& t, int empresa)
{
    db::grava_da_empresa(db, t, empresa);
}

void exclui_transportadora(db::Database& db, db::Record& t)
{
    db::exclui_registro(db, t);
}
