#include "sales/condpagto/condpagto.h"

#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <cmath>

using money::Centavos;
using money::Fracao;

namespace {
Centavos aplica(ModoParcelas modo, const Fracao& f)
{
    return modo == ModoParcelas::Arredonda ? money::arredonda_centavos(f) : money::corta_centavos(f);
}
} // namespace

std::optional<PlanoParcelas> gera_parcelas(double valor, const TermoPagto& termo, const QDate& base,
                                           const QString& especie, ModoParcelas modo, const QDate& hoje)
{
    const int n = termo.qtdeparc;
    if (n < 1)
        return std::nullopt;
    const Fracao t = modo == ModoParcelas::Arredonda ? Fracao(money::arredonda_centavos(valor).valor())
                                                      : Fracao::de_reais(valor);
    // A single instalment takes the whole amount, entry or not: there is no rest to share.
    // de_reais gives hundredths: P % of T is P × 100 × T / 10000
    const Fracao p = n > 1 ? Fracao::de_reais(termo.pentrada) : Fracao(0);
    const Fracao entrada = p * t / Fracao(10000);
    const Fracao parte = p == Fracao(0) ? t / Fracao(n) : (t - entrada) / Fracao(n - 1);

    PlanoParcelas plano;
    QDate d = base.addDays(termo.vencinicial);
    for (int i = 1; i <= n; ++i) {
        const bool comEntrada = i == 1 && !(entrada == Fracao(0));
        plano.parcelas.push_back({QStringLiteral("%1/%2").arg(i, 2, 10, QChar(u'0')).arg(n, 2, 10, QChar(u'0')), especie, d,
                                  aplica(modo, comEntrada ? entrada : parte)});
        d = d.addDays(termo.intdias);
    }
    // The last instalment takes the difference, corrected from the unrounded share.
    Centavos soma;
    for (const Parcela& x : plano.parcelas)
        soma += x.valor;
    Parcela& ultima = plano.parcelas.back();
    if (!(Fracao(soma.valor()) == t))
        ultima.valor = aplica(modo, parte - (Fracao(soma.valor()) - t));
    soma = {};
    for (const Parcela& x : plano.parcelas)
        soma += x.valor;
    // Where that correction would cross zero (tiny totals over many instalments), a half-cent
    // rounds the wrong way and a cent is lost: the last instalment is the rest instead.
    if (modo == ModoParcelas::Arredonda && !(Fracao(soma.valor()) == t)) {
        ultima.valor += Centavos(std::int64_t((t - Fracao(soma.valor())).num()));
        soma = Centavos(std::int64_t(t.num()));
    }
    plano.total = soma;
    plano.nf_formapagto = n == 1 && plano.parcelas.front().vencto == hoje ? QStringLiteral("1 - Pagamento à vista")
                                                                          : QStringLiteral("2 - Pagamento à prazo");
    return plano;
}

TermoPagto termo_pagto(const db::Row& r, const QStringList& colunas)
{
    auto v = [&](const char* c) { return r.at(colunas.indexOf(QLatin1String(c))); };
    TermoPagto t;
    t.qtdeparc = v("QTDEPARC").toInt();
    // at the two decimals its box shows: a binary float's tail (33.33000183105469) is no percentage
    const QVariant entrada = v("PENTRADA");
    t.pentrada = entrada.isNull() ? 0.0 : money::arredonda_casas(Fracao::de_reais(entrada.toDouble()), 2).reais();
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

void grava_condicao_pagto(db::Database& db, db::Record& termo, int empresa)
{
    const QVariant entrada = termo.value(QStringLiteral("PENTRADA"));
    if (entrada.isValid() && !entrada.isNull()) {
        const double p = entrada.toDouble();
        if (!std::isfinite(p) || p < 0 || p > 100)
            throw db::Error(QStringLiteral("Percentual de entrada inválido: informe um valor entre 0 e 100."));
    }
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
