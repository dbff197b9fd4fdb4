#include "core/documentos/plano.h"

namespace documentos {

using money::Centavos;
using money::Fracao;

namespace {
Centavos aplica(ModoParcelas modo, const Fracao& f)
{
    return modo == ModoParcelas::Corta ? money::corta_centavos(f) : money::arredonda_centavos(f);
}
} // namespace

QString confere_termo(const TermoPagto& t)
{
    if (t.intdias < 0)
        return QStringLiteral("O intervalo entre as parcelas não pode ser negativo.");
    if (t.pentrada.negativo() || t.pentrada > Decimal(100))
        return QStringLiteral("Percentual de entrada inválido: informe um valor entre 0 e 100.");
    return {};
}

namespace {

// The rule's rows, the amount it split (its total in the mode's cents) beside them.
std::optional<PlanoParcelas> monta(const Decimal& valor, const TermoPagto& termo, const QDate& base, const QString& forma,
                                   ModoParcelas modo, const QDate& hoje)
{
    const int n = termo.qtdeparc;
    if (n < 1 || !confere_termo(termo).isEmpty())
        return std::nullopt;
    const bool repete = modo == ModoParcelas::Repete;
    const Fracao t = modo == ModoParcelas::Corta ? valor.fracao() : Fracao(valor.centavos().valor());
    // A single instalment takes the whole amount, entry or not: there is no rest to share.
    // P % of T, P in cents of a percent: P × T / 10000
    const Fracao p = n > 1 && !repete ? termo.pentrada.fracao() : Fracao(0);
    const Fracao entrada = p * t / Fracao(10000);
    const Fracao parte = repete ? t : p == Fracao(0) ? t / Fracao(n) : (t - entrada) / Fracao(n - 1);

    PlanoParcelas plano;
    for (int i = 1; i <= n; ++i) {
        const bool comEntrada = i == 1 && !(entrada == Fracao(0));
        const int passos = termo.vencinicial + termo.intdias * (i - 1);
        const QDate d = termo.emMeses ? base.addMonths(passos) : base.addDays(passos);
        plano.parcelas.push_back({rotulo_parcela(termo.primeira + i - 1, termo.primeira + n - 1), forma, d,
                                  aplica(modo, comEntrada ? entrada : parte)});
    }
    Parcela& ultima = plano.parcelas.back();
    Centavos s = soma(plano.parcelas);
    // The last instalment takes the difference, corrected from the unrounded share.
    if (!repete && !(Fracao(s.valor()) == t)) {
        ultima.valor = aplica(modo, parte - (Fracao(s.valor()) - t));
        s = soma(plano.parcelas);
    }
    // Where that correction would cross zero (tiny totals over many instalments), a half-cent
    // rounds the wrong way and a cent is lost: the last instalment is the rest instead.
    if (modo == ModoParcelas::Arredonda && !(Fracao(s.valor()) == t)) {
        ultima.valor += Centavos(std::int64_t((t - Fracao(s.valor())).num()));
        s = Centavos(std::int64_t(t.num()));
    }
    plano.total = s;
    plano.nf_formapagto = n == 1 && plano.parcelas.front().vencto == hoje ? QStringLiteral("1 - Pagamento à vista")
                                                                          : QStringLiteral("2 - Pagamento à prazo");
    return plano;
}

// The earlier rows took more than their share and left the last nothing, or less than nothing:
// a receivable of zero or below is no instalment. A zero amount (an order of 0,00 let through
// at its question) keeps its plan of zeros.
QString curta(const PlanoParcelas& plano)
{
    const Centavos ultima = plano.parcelas.back().valor;
    if (plano.total > Centavos(0) && ultima < Centavos(1))
        return QStringLiteral("Não é possível dividir R$ %1 em %2 parcelas: a última ficaria com R$ %3."
                              " Diminua a quantidade de parcelas.")
            .arg(plano.total.texto())
            .arg(plano.parcelas.size())
            .arg(ultima.texto());
    return {};
}

} // namespace

std::optional<PlanoParcelas> gera_parcelas(const Decimal& valor, const TermoPagto& termo, const QDate& base,
                                           const QString& forma, ModoParcelas modo, const QDate& hoje)
{
    auto plano = monta(valor, termo, base, forma, modo, hoje);
    if (plano && !curta(*plano).isEmpty())
        return std::nullopt;
    return plano;
}

QString confere_parcelas(const Decimal& valor, const TermoPagto& termo, ModoParcelas modo)
{
    if (const QString t = confere_termo(termo); !t.isEmpty())
        return t;
    const auto plano = monta(valor, termo, QDate(2000, 1, 1), {}, modo, {});
    return plano ? curta(*plano) : QString();
}

QString rotulo_parcela(int i, int n)
{
    return QStringLiteral("%1/%2").arg(i, 2, 10, QChar(u'0')).arg(n, 2, 10, QChar(u'0'));
}

money::Centavos soma(const std::vector<Parcela>& plano)
{
    money::Centavos s;
    for (const Parcela& p : plano)
        s += p.valor;
    return s;
}

void muda_quantidade(std::vector<Parcela>& plano, int n)
{
    plano.resize(size_t(std::max(n, 0)));
    for (size_t i = 0; i < plano.size(); ++i)
        plano[i].parcela = rotulo_parcela(int(i) + 1, n);
}

void redistribui(std::vector<Parcela>& plano, int r, money::Centavos total)
{
    const int n = int(plano.size());
    if (r < 0 || r >= n - 1)
        return;
    money::Centavos ate;
    for (int i = 0; i <= r; ++i)
        ate += plano[size_t(i)].valor;
    const money::Fracao cada = money::Fracao((total - ate).valor()) / money::Fracao(n - 1 - r);
    for (int i = r + 1; i < n; ++i)
        plano[size_t(i)].valor = money::arredonda_centavos(cada);
    const money::Centavos s = soma(plano);
    plano.back().valor = plano.back().valor + (total - s);
}

} // namespace documentos
