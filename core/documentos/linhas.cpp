/*
 * Computes and edits document lines in a vector the caller owns, and keeps no state between calls.
 * inclui is the way in: it checks the new line, looks for one to merge with, puts the combined
 * quantity to the stock rule and only then changes the vector. junta and retira return the change
 * in total so a caller can adjust a running sum, while repreca returns a fresh sum. For purchases,
 * conversao must come before custo or rateia, since the unit cost divides by the stock quantity it
 * sets.
 */
#include "core/documentos/linhas.h"

#include "core/documentos/validacao.h"

#include <algorithm>
#include <stdexcept>
#include <cmath>

namespace documentos {

Decimal decimal(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && !std::isfinite(d))
        throw NaoFinito();
    return ok ? Decimal::de_double(d) : Decimal();
}

NaoFinito::NaoFinito() : std::domain_error("Valor inválido: não é um número.") {}

QVariant coluna(const Decimal& d) { return d.toDouble(); }
QVariant coluna(const std::optional<Decimal>& d) { return d ? coluna(*d) : QVariant(); }

QStringList tabelas_oferecidas(int quantas, const std::array<QString, 3>& nomes)
{
    QStringList r;
    // A count of 0 still offers the first table and 7 offers three, which keeps the index inside
    // the array.
    for (int i = 0; i < std::clamp(quantas, 1, 3); ++i)
        r << nomes[size_t(i)];
    return r;
}

std::optional<int> coluna_preco(const std::array<QString, 3>& nomes, const QString& tabela, RegraTabela regra)
{
    switch (regra) {
    case RegraTabela::PrimeiraIgual:
        for (int i = 0; i < 3; ++i)
            if (tabela == nomes[size_t(i)])
                return i + 1;
        return std::nullopt;
    case RegraTabela::SegundaTerceiraOuPrimeira:
        // Slots 2 and 3 are tested first, so a name shared by slots 1 and 2 gives column 2 here
        // but column 1 under PrimeiraIgual.
        if (tabela == nomes[1])
            return 2;
        if (tabela == nomes[2])
            return 3;
        return 1;
    }
    return std::nullopt;
}

std::optional<Decimal> preco_tabela(const std::array<Decimal, 3>& precos, const std::array<QString, 3>& nomes,
                                    const QString& tabela, RegraTabela regra, int casas)
{
    const auto c = coluna_preco(nomes, tabela, regra);
    if (!c)
        return std::nullopt;
    return precos[size_t(*c - 1)].arredondado(casas);
}

void qtde_ou_valor_digitado(Entrada& e, RegraDescontoQtde regra)
{
    // Under MantemValor descp is left alone: 2 × 10 less 2 (10 %) raised to 3 pieces totals 28 and
    // still shows 10 %.
    if (regra == RegraDescontoQtde::SeguePercentual)
        e.descv = e.qtde * e.valor * e.descp / 100;
    e.total = e.qtde * e.valor - e.descv;
}

void percentual_digitado(Entrada& e)
{
    if (e.descp > Decimal(100))
        e.descp = 100;
    e.descv = e.qtde * e.valor * e.descp / 100;
    e.total = e.qtde * e.valor - e.descv;
}

void desconto_digitado(Entrada& e)
{
    const Decimal bruto = e.qtde * e.valor;
    // Guards the division below, as a gross of 0 has no percentage.
    if (bruto.zero()) {
        e.descp = 0;
        e.descv = 0;
    } else {
        if (e.descv > bruto)
            e.descv = bruto;
        // Runs after the cut above, so a positive gross never yields more than 100: 6 off 3 × 10
        // is 20 %.
        e.descp = e.descv / bruto * 100;
    }
    e.total = bruto - e.descv;
}

void limpa(Entrada& e) { e = Entrada{}; }

void entrada_digitada(CampoEntrada c, Entrada& e)
{
    switch (c) {
    case CampoEntrada::Qtde:
    case CampoEntrada::Valor: qtde_ou_valor_digitado(e, RegraDescontoQtde::MantemValor); break;
    case CampoEntrada::Percentual: percentual_digitado(e); break;
    case CampoEntrada::Desconto: desconto_digitado(e); break;
    case CampoEntrada::Total: break; // not typed in these rows
    }
}

void entrada_servico_digitada(CampoEntrada, Entrada& e) { e.total = e.qtde * e.valor; }

std::optional<QtdeCodigo> le_qtde_codigo(const QString& texto, QString* erro)
{
    // Only the first asterisk splits: "2*AB*3" is quantity 2 of code "AB*3".
    const qsizetype i = texto.indexOf(u'*');
    if (i < 0)
        return QtdeCodigo{1, texto.trimmed()};
    const QString q = texto.left(i).trimmed();
    const auto n = Decimal::le(q);
    if (!n) {
        if (erro)
            *erro = QStringLiteral("'%1' não é uma quantidade válida.").arg(q);
        return std::nullopt;
    }
    return QtdeCodigo{*n, texto.mid(i + 1).trimmed()};
}

bool codigo_aceito(const QString& codigo) { return !codigo.contains(u'\''); }
QString descricao_lote_recusado() { return QStringLiteral("**ERRO** PRODUTO COM CONTROLE DE LOTE NÃO PERMITIDO"); }
QString pergunta_retirada() { return QStringLiteral("Confirma retirada?"); }
QString titulo_retirada() { return QStringLiteral("Atenção"); }

bool qtde_excede(const Decimal& q, const Decimal& limite)
{
    // Both sides are rounded before comparing: against a limit of 10, 10.0004 passes and 10.0006
    // exceeds.
    return q.arredondado(casas_qtde_conferida) > limite.arredondado(casas_qtde_conferida);
}

bool mesma_qtde(const Decimal& a, const Decimal& b)
{
    return a.arredondado(casas_qtde_conferida) == b.arredondado(casas_qtde_conferida);
}

Verificacao verifica_estoque(const QString& descricao, const Decimal& q, const Estoque& e, const RegraEstoque& r)
{
    // Without `confere` the `reserva` flag has no effect either.
    if (!r.confere)
        return {};
    const QString topo = descricao + QStringLiteral("\r") + (r.linha_em_branco ? QStringLiteral("\r") : QString());
    // The refusal is tested before the question. With 10 on hand and a balance of 6, 12 is
    // refused, 8 is asked about (if `reserva` is set) and 5 passes.
    if (qtde_excede(q, e.qtdedisp))
        return {Verificacao::Recusa, topo + QStringLiteral("Quantidade a retirar é maior que a quantidade em estoque.\r"
                                                           "Quantidade desse produto em estoque = ")
                                         + e.qtdedisp.curto()};
    if (r.reserva && qtde_excede(q, e.saldo))
        return {Verificacao::Pergunta,
                topo + QStringLiteral("** UTILIZANDO RESERVA DE ESTOQUE **\r"
                                      "Quantidade a retirar é maior que o saldo disponível em estoque.\r"
                                      "Quantidade desse produto em estoque = ")
                    + e.qtdedisp.curto()
                    + QStringLiteral("\rSaldo desse produto em estoque (descontando o reservado) = ") + e.saldo.curto()
                    + QStringLiteral("\r\rDeseja continuar?")};
    return {};
}

int linha_para_juntar(const std::vector<Linha>& linhas, const Linha& nova, Juncao juncao)
{
    if (juncao == Juncao::Nenhuma)
        return -1;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const Linha& l = linhas[i];
        if (l.codigo != nova.codigo)
            continue;
        // CodigoObs searches on past a line with another remark: with lines A/x and A/y, adding
        // A/y finds index 1, where CodigoObsValor stops at A/x and returns -1.
        if (juncao == Juncao::CodigoObs) {
            if (l.obs == nova.obs)
                return int(i);
            continue;
        }
        // only the first line of the product is looked at
        if (juncao == Juncao::CodigoObsValor && (l.obs != nova.obs || l.valor != nova.valor))
            return -1;
        return int(i);
    }
    return -1;
}

// descp is the source and descv is overwritten: 3 × 10 at 20 % gives descv 6 and total 24.
void calcula(Linha& l)
{
    l.descv = l.bruto() * l.descp / 100;
    l.total = l.bruto() - l.descv;
}

bool total_da_nota(const Linha& l)
{
    // A gross value that overflows counts as no match instead of letting the exception out.
    try {
        const Decimal d = l.total - l.bruto(), centavo = Decimal::de_centavos(money::Centavos(1));
        return !(d > centavo) && !(d < -centavo);
    } catch (const std::overflow_error&) {
        return false;
    }
}

void refaz_totais(std::vector<Linha>& linhas, TotalLinha regra)
{
    for (Linha& l : linhas) {
        // Tested first, so the invoice total is restored even if l.total was changed; a new
        // quantity or price sends the line to the rules below.
        if (l.base_nota && l.base_nota->qtde == l.qtde && l.base_nota->valor == l.valor) {
            l.total = l.base_nota->total;
            continue;
        }
        if (l.da_nota && total_da_nota(l))
            continue;
        // On overflow the line keeps its previous total and the loop goes on. descv is used as it
        // stands, not rederived from descp as in calcula.
        try {
            l.total = regra == TotalLinha::ComDesconto ? l.bruto() - l.descv : l.bruto();
        } catch (const std::overflow_error&) {
        }
    }
}

// A negative `qtde` is how retira takes part of a line. Adding 1 to 2 × 10 at 10 % moves the total
// from 18 to 27 and returns 9; with Descarta it becomes 30 and returns 12.
Decimal junta(Linha& l, const Decimal& qtde, DescontoJuncao regra)
{
    const Decimal antes = l.total;
    l.qtde += qtde;
    if (regra == DescontoJuncao::Descarta)
        l.descp = 0;
    calcula(l);
    return l.total - antes;
}

Decimal retira(std::vector<Linha>& linhas, int i, const Decimal& qtde, DescontoJuncao regra)
{
    if (i < 0 || size_t(i) >= linhas.size() || qtde <= Decimal(0))
        return {};
    Linha& l = linhas[size_t(i)];
    if (qtde >= l.qtde) {
        // Copied before the erase, which invalidates `l` and shifts later lines down one index.
        const Decimal t = l.total;
        linhas.erase(linhas.begin() + i);
        return -t;
    }
    return junta(l, -qtde, regra);
}

Decimal repreca(std::vector<Linha>& linhas, const std::function<std::optional<Decimal>(const Linha&)>& preco,
                DescontoRepreco regra)
{
    for (Linha& l : linhas) {
        if (const auto p = preco(l)) {
            l.valor = *p;
            l.precovenda = *p;
            if (regra == DescontoRepreco::PorUnidade) {
                // descv is for one unit here: price 50 at 10 % and quantity 4 give descv 5 and
                // total 180.
                l.descv = l.descp / 100 * l.valor;
                l.total = (l.valor - l.descv) * l.qtde;
            } else {
                calcula(l);
            }
        }
    }
    return soma(linhas);
}

Decimal soma(const std::vector<Linha>& linhas)
{
    Decimal s;
    for (const Linha& l : linhas)
        s += l.total;
    return s;
}

Inclusao inclui(std::vector<Linha>& linhas, const Linha& nova, Juncao juncao, const std::optional<Estoque>& estoque,
                const RegraEstoque& regra, const std::function<bool(const QString&)>& confirma,
                DescontoJuncao desconto, const RotulosDesconto& rotulos)
{
    Inclusao r;
    // A zero quantity leaves as Nada, before any check or question.
    if (nova.qtde.zero())
        return r;
    if (const QString t = confere_linha(nova, {}, rotulos); !t.isEmpty()) {
        r.situacao = Inclusao::Recusado;
        r.mensagem = t;
        return r;
    }
    const int i = linha_para_juntar(linhas, nova, juncao);
    // Stock is judged on the merged quantity, so 8 already on the line plus 5 typed is checked as
    // 13; otherwise repeated small adds would pass the limit.
    const Decimal q = nova.qtde + (i >= 0 ? linhas[size_t(i)].qtde : Decimal());
    // No stock record counts as zero stock, so with `confere` on a quantity that rounds above 0 is
    // refused.
    const Verificacao v = verifica_estoque(nova.descricao, q, estoque.value_or(Estoque{}), regra);
    if (v.tipo == Verificacao::Recusa) {
        r.situacao = Inclusao::Recusado;
        r.mensagem = v.mensagem;
        return r;
    }
    // An unset `confirma` must be tested before the call, as calling an empty std::function
    // throws. Up to here the lines are untouched.
    if (v.tipo == Verificacao::Pergunta && !(confirma && confirma(v.mensagem))) {
        r.situacao = Inclusao::Desistiu;
        return r;
    }
    if (i >= 0) {
        // The existing line keeps its own price, and only the quantity of `nova` is taken.
        r.variacao = junta(linhas[size_t(i)], nova.qtde, desconto);
        r.linha = i;
        r.situacao = Inclusao::Somada;
    } else {
        linhas.push_back(nova);
        r.variacao = nova.total;
        r.linha = int(linhas.size()) - 1;
        r.situacao = Inclusao::Incluida;
    }
    return r;
}

void conversao(Linha& l)
{
    if (!l.com_fator()) {
        l.qtdeent = l.qtde;
        l.valorunent = l.valor;
        return;
    }
    l.qtdeent = l.qtde * *l.fator;
    // The price comes from the total, so that must be current: 2 boxes totalling 120 with factor
    // 12 make 24 units at 5. Without a factor the price is copied before any discount.
    if (!l.qtdeent.zero())
        l.valorunent = l.total / l.qtdeent;
}

void custo(Linha& l)
{
    l.custototal = l.total + l.ipi + l.icmsst + l.frete + l.seguro + l.outros + l.ii;
    if (!l.qtdeent.zero())
        l.custoun = l.custototal / l.qtdeent;
}

void rateia(std::vector<Linha>& linhas, Decimal Linha::*encargo, const Decimal& valor, const Decimal& base)
{
    if (base.zero())
        return;
    for (Linha& l : linhas) {
        // Replaces the earlier share instead of adding to it, so a charge can be spread again. A
        // charge of 10 over totals 30 and 70 with base 100 gives 3 and 7; shares add up to `valor`
        // when `base` is the sum of the totals.
        l.*encargo = l.total * valor / base;
        custo(l);
    }
}

} // namespace documentos
