#include "registries/unidades/unidades.h"

#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

const QStringList& formulas_unidade()
{
    static const QStringList f = {QStringLiteral("Unitário"), QStringLiteral("Comprimento"), QStringLiteral("Largura x Altura")};
    return f;
}

std::vector<db::Row> unidades(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from grupofin where tipo = 'UNID' and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

void grava_unidade(db::Database& db, db::Record& unidade, int empresa)
{
    db::grava_da_empresa(db, unidade, empresa, [](db::Record& r) {
        const QString sigla = QStringLiteral("DESCRICAO");
        if (r.isChanged(sigla))
            r.setValue(sigla, r.value(sigla).toString().trimmed().toUpper());
        r.setValue(QStringLiteral("TIPO"), QStringLiteral("UNID"));
    });
}

void exclui_unidade(db::Database& db, db::Record& unidade)
{
    db::exclui_registro(db, unidade);
}
