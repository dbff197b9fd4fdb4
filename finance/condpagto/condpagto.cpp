#include "finance/condpagto/condpagto.h"

#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <cmath>

documentos::TermoPagto termo_pagto(const db::Row& r, const QStringList& colunas)
{
    auto v = [&](const char* c) { return r.at(colunas.indexOf(QLatin1String(c))); };
    documentos::TermoPagto t;
    t.qtdeparc = v("QTDEPARC").toInt();
    // at the two decimals its box shows: a binary float's tail (33.33000183105469) is no percentage
    const QVariant entrada = v("PENTRADA");
    t.pentrada = entrada.isNull() ? money::Decimal() : documentos::decimal(entrada).arredondado(2);
    t.vencinicial = v("VENCINICIAL").toInt();
    t.intdias = v("INTDIAS").toInt();
    return t;
}

std::vector<db::Row> condicoes_pagto(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from codpagto where empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

QString recusa_percentuais(const db::Record& termo)
{
    // the order refuses a discount past the whole and a surcharge past ten times the value at its
    // save: a term that sets them would only be refused there
    const struct
    {
        const char* coluna;
        const char* campo;
        int maximo;
    } campos[] = {{"DESCAPLICAR", "Aplicar desconto de", 100}, {"ACRAPLICAR", "Aplicar acréscimo de", 1000}};
    for (const auto& c : campos) {
        const QVariant v = termo.value(QString::fromLatin1(c.coluna));
        if (!v.isValid() || v.isNull())
            continue;
        const std::optional<money::Decimal> p = money::Decimal::le(v.toString());
        if (!p || p->negativo() || *p > money::Decimal(c.maximo))
            return QStringLiteral("Percentual inválido em \"%1\": informe um valor de 0 a %2.").arg(QString::fromUtf8(c.campo)).arg(c.maximo);
    }
    return {};
}

void grava_condicao_pagto(db::Database& db, db::Record& termo, int empresa)
{
    const QVariant entrada = termo.value(QStringLiteral("PENTRADA"));
    if (entrada.isValid() && !entrada.isNull()) {
        // read as the number it stands for: a value that is no number (or beyond range) is refused too
        const std::optional<money::Decimal> p = money::Decimal::le(entrada.toString());
        if (!p || p->negativo() || *p > money::Decimal(100))
            throw db::Error(QStringLiteral("Percentual de entrada inválido: informe um valor entre 0 e 100."));
    }
    if (const QString r = recusa_percentuais(termo); !r.isEmpty())
        throw db::Error(r);
    const QVariant intervalo = termo.value(QStringLiteral("INTDIAS"));
    if (intervalo.isValid() && !intervalo.isNull() && intervalo.toInt() < 0)
        throw db::Error(documentos::confere_termo({1, {}, 0, intervalo.toInt()}));
    db::grava_da_empresa(db, termo, empresa, [](db::Record& r) {
        const QString codigo = QStringLiteral("CODIGO");
        if (r.isChanged(codigo))
            r.setValue(codigo, r.value(codigo).toString().trimmed().toUpper());
    });
}

void exclui_condicao_pagto(db::Database& db, db::Record& termo)
{
    db::exclui_registro(db, termo);
}
