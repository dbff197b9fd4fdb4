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
    db::emUnidade(db, [&] {
        const QString sigla = QStringLiteral("DESCRICAO");
        if (unidade.isChanged(sigla))
            unidade.setValue(sigla, unidade.value(sigla).toString().trimmed().toUpper());
        unidade.setValue(QStringLiteral("TIPO"), QStringLiteral("UNID"));
        unidade.setValue(QStringLiteral("EMPRESA"), empresa);
        unidade.post();
    });
}

void exclui_unidade(db::Database& db, db::Record& unidade)
{
    db::emUnidade(db, [&] { unidade.remove(); });
}
