/*
 * Derives a document's sub-total and total from their parts, keeps the percentage and amount of
 * discount and surcharge in step by computing one from the other over the sub-total, and merges
 * lot quantities.
 */
#include "core/documentos/totais.h"

namespace documentos {

void Totais::somatotal()
{
    sub = prod + serv;
    // With prod 100, serv 50, frete 10, desc 15 and the rest 0, sub is 150 and total 145, or 135
    // when the freight stays out.
    total = (frete_no_total ? frete : Decimal()) + sub + ipi + icmsst + seguro + outros + ii + acr - desc;
}

void Totais::desconto_percentual(const Decimal& p, const Decimal& teto)
{
    somatotal(); // the sub-total they apply to
    // Over a sub of 150, p 10 gives desc 15; p 120 with teto 100 is cut to 100 and gives 150.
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
    // 15 over a sub of 150 gives 10; the test for zero avoids the division.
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
