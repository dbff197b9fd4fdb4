#include "core/documentos/totais.h"

namespace documentos {

void Totais::somatotal()
{
    sub = prod + serv;
    total = frete + sub + ipi + icmsst + acr - desc;
}

void Totais::desconto_percentual(const Decimal& p, const Decimal& teto)
{
    somatotal(); // the sub-total they apply to
    descp = money::min(p, teto);
    desc = sub * descp / 100;
    somatotal();
}

void Totais::acrescimo_percentual(const Decimal& p, const Decimal& teto)
{
    somatotal(); // the sub-total they apply to
    acrp = money::min(p, teto);
    acr = sub * acrp / 100;
    somatotal();
}

void Totais::desconto_valor(const Decimal& v)
{
    somatotal(); // the sub-total they apply to
    desc = v;
    descp = sub.zero() ? Decimal() : v / sub * 100;
    somatotal();
}

void Totais::acrescimo_valor(const Decimal& v)
{
    somatotal(); // the sub-total they apply to
    acr = v;
    acrp = sub.zero() ? Decimal() : v / sub * 100;
    somatotal();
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

void adiciona_lote(std::vector<Lote>& lotes, const QString& codigo, const QString& lote, const Decimal& qtde)
{
    for (Lote& l : lotes)
        if (l.codigo == codigo && l.lote == lote) {
            l.qtde += qtde;
            return;
        }
    lotes.push_back({QVariant(), codigo, lote, qtde});
}

} // namespace documentos
