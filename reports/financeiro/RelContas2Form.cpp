/*
 * Lays out the financial movement report in four shapes, from two switches: detailed or short, one
 * account or all. For one account the footer holds blank labels that setTotais() and
 * setSaldoAtual() fill; for all accounts the rows are grouped by IDCONTA, and group and footer add
 * up the rows themselves. Setters reach labels by name, so a name changed in the constructor must
 * change there too. Stripe flag and balances sit behind shared pointers that the printing lambdas
 * hold.
 */
#include "reports/financeiro/RelContas2Form.h"

#include "platform/report/Format.h"

namespace {

const QString kMoedaMov = QStringLiteral("R$ #,##0.00");
const QString kTotalMov = QStringLiteral("R$ ##,###,##0.00");

TRelBaseForm::Opcoes opcoes(bool detalhado, bool todas)
{
    TRelBaseForm::Opcoes o;
    o.paisagem = detalhado;
    // Gives 1 for short and 3 for detailed with one account, 2 and 4 with all accounts. The
    // subtitle's name is derived from it.
    o.nomeTitulo = QStringLiteral("QRTitRep%1").arg(todas ? (detalhado ? 4 : 2) : (detalhado ? 3 : 1));
    o.nomeEmpresa = todas ? QStringLiteral("qrl_empresa2") : QStringLiteral("qrl_empresa");
    return o;
}

// An empty IDICONTA converts to 0 as well, so such a row is also taken for a balance.
bool saldo(const report::Row& r) { return r[QStringLiteral("IDICONTA")].toLongLong() == 0; }

// What a row adds to the entries or to the exits: balance rows and empty values nothing.
report::Value parte(bool entradas)
{
    return [entradas](const report::Row& r) -> QVariant {
        const QVariant v = r[QStringLiteral("VALOR")];
        if (saldo(r) || v.isNull())
            return 0.0;
        const double x = v.toDouble();
        // Exits keep their minus sign: for rows of 100 and -30 the entries add up to 100, the
        // exits to -30 and the period's total to 70.
        return (entradas ? x > 0 : x < 0) ? x : 0.0;
    };
}

// Takes entries and exits together with their signs, leaving out balance rows, which would
// otherwise count an amount that is no movement of the period.
report::Value movimento()
{
    return [](const report::Row& r) -> QVariant {
        const QVariant v = r[QStringLiteral("VALOR")];
        return saldo(r) || v.isNull() ? 0.0 : v.toDouble();
    };
}

} // namespace

TRelContas2Form::TRelContas2Form(bool detalhado, bool todas, const CabecalhoRel& c)
    : TRelBaseForm(opcoes(detalhado, todas), c), detalhado_(detalhado), todas_(todas)
{
    setName(QStringLiteral("Relatório de Mov. Financeira"));
    setPlanilha(false);
    const QString n = opcoes(detalhado, todas).nomeTitulo;
    title().label({0, 27, 0, 0}, QString()).center().name(n + QStringLiteral("Sub"));
    title().hline(32, 0.3);
    title().height(33);
    const qreal largura = contentWidth();
    const qreal valor = 30;
    coluna(QStringLiteral("DATA EMISSÃO"), QStringLiteral("DATA"), 24, QStringLiteral("dd/mm/yyyy"));
    // Returns text, not a number, so that balance rows can stand out between asterisks. An empty
    // value stays blank instead of printing as zero.
    const auto valorImpresso = [](const report::Row& r) -> QVariant {
        const QVariant v = r[QStringLiteral("VALOR")];
        if (v.isNull())
            return QVariant();
        const QString t = report::formatNumber(v.toDouble(), kMoedaMov);
        return saldo(r) ? QStringLiteral("** ") + t + QStringLiteral(" **") : t;
    };
    if (detalhado) {
        // Date, value and payment columns take 94 and the gaps 9; the three text columns share the
        // remainder as 40, 30 and 30 percent.
        const qreal resto = largura - 24 - valor - 40 - 6 * 1.5;
        coluna(QStringLiteral("HISTÓRICO"), QStringLiteral("DESCRICAO"), resto * 0.4);
        coluna(QStringLiteral("PLANO DE CONTA"), QStringLiteral("GRUPO"), resto * 0.3);
        coluna(QStringLiteral("CLIENTE / FORNECEDOR"), QStringLiteral("CLIFORNE"), resto * 0.3);
        auto v = coluna(QStringLiteral("VALOR"), valorImpresso, valor);
        v.caption.right();
        v.field.right().mask(kMoedaMov);
        coluna(QStringLiteral("FORMA DE PAGTO."), QStringLiteral("FORMAPAGTO"), 40);
    } else {
        coluna(QStringLiteral("HISTÓRICO"), QStringLiteral("DESCRICAO"), largura - 24 - valor - 3);
        auto v = coluna(QStringLiteral("VALOR"), valorImpresso, valor);
        v.caption.right();
        v.field.right().mask(kMoedaMov);
    }

    // "[+] ENTRADAS:", "[-] SAÍDAS:", "TOTAL DO PERÍODO:" on the right half, one under the other
    const qreal x = largura - 90;
    auto totais = [&](report::Band& b, qreal y, const QString& sufixo, bool somas) {
        const char* rotulos[] = {"[+] ENTRADAS:", "[-] SAÍDAS:", "TOTAL DO PERÍODO:"};
        const report::Value valores[] = {parte(true), parte(false), movimento()};
        for (int i = 0; i < 3; ++i) {
            b.label({x, y + 4.5 * i, 55, 0}, QString::fromUtf8(rotulos[i])).right().bold();
            const QRectF r{x + 56, y + 4.5 * i, 34, 0};
            if (somas)
                b.sum(r, valores[i], QStringLiteral("R$ #,##0.00")).right().bold().name(QStringLiteral("tot%1").arg(i) + sufixo);
            else
                b.label(r, QString()).right().bold().mask(kTotalMov).name(QStringLiteral("tot%1").arg(i) + sufixo);
        }
    };
    if (!todas) {
        totais(rodape(), yTotais, QString(), false);
        if (detalhado) {
            // Fourth line of the block, 3 x 4.5 below the first. It is created hidden, so nothing
            // is printed unless setSaldoAtual() supplies a balance.
            rodape().label({x, yTotais + 13.5, 55, 0}, QStringLiteral("SALDO ATUAL DA CONTA:")).right().bold().name(QStringLiteral("qrlbl2")).visible(false);
            rodape().label({x + 56, yTotais + 13.5, 34, 0}, QString()).right().bold().mask(kTotalMov).name(QStringLiteral("QRTot2Rep2")).visible(false);
        }
        rodape().height(20);
        return;
    }
    // The copy lets the header's lambda hold the flag itself, without reaching through this form.
    auto listra = listra_;
    report::Group& g = addGroup(QStringLiteral("IDCONTA"));
    // each account's stripes start again
    g.header().field({0, 1, largura, 0}, [listra](const report::Row& r) -> QVariant {
        *listra = false;
        return QStringLiteral("CONTA: ") + r[QStringLiteral("NOME")].toString();
    }).bold();
    g.header().height(6);
    g.footer().hline(0.5, 0.2);
    totais(g.footer(), 1.5, QStringLiteral("g"), true);
    if (detalhado) {
        // Only the pointer is captured here; the map is looked up when a footer is printed, so
        // balances handed over after construction are still found.
        auto saldos = saldos_;
        auto atual = [saldos](const report::Row& r) { return saldos->find(r[QStringLiteral("IDCONTA")].toInt()); };
        // An account that is not in the map gets neither caption nor figure, as both fields make
        // the same lookup.
        g.footer().field({x, 15, 55, 0}, [saldos, atual](const report::Row& r) -> QVariant {
            return atual(r) == saldos->end() ? QString() : QStringLiteral("SALDO ATUAL DA CONTA:");
        }).right().bold();
        g.footer().field({x + 56, 15, 34, 0}, [saldos, atual](const report::Row& r) -> QVariant {
            const auto it = atual(r);
            return it == saldos->end() ? QString() : report::formatNumber(it->second, kTotalMov);
        }, kTotalMov).right().bold();
    }
    // The three totals start at 1.5, 6 and 10.5; the detailed shape needs room for the balance
    // line at 15.
    g.footer().height(detalhado ? 21 : 16);
    totais(rodape(), yTotais, QString(), true);
    rodape().height(17);
}

// Rebuilds the name the constructor gave the subtitle from the same two switches.
void TRelContas2Form::setPeriodo(const QString& linha)
{
    item(opcoes(detalhado_, todas_).nomeTitulo + QStringLiteral("Sub")).text(linha);
}

// The order is fixed by the names: tot0 entries, tot1 exits, tot2 the period's total.
void TRelContas2Form::setTotais(const money::Decimal& entradas, const money::Decimal& saidas, const money::Decimal& total)
{
    const money::Decimal* v[] = {&entradas, &saidas, &total};
    for (int i = 0; i < 3; ++i)
        item(QStringLiteral("tot%1").arg(i)).text(report::formatExact(v[i]->fracao(), kTotalMov));
}

// These two items are created only in the detailed shape for one account, so call it for that
// shape alone.
void TRelContas2Form::setSaldoAtual(double saldo)
{
    item(QStringLiteral("qrlbl2")).visible(true);
    item(QStringLiteral("QRTot2Rep2")).text(report::formatNumber(saldo, kTotalMov)).visible(true);
}

// Replaces the map's contents, not the pointer; a new pointer would leave the footer lambdas
// reading the old map.
void TRelContas2Form::setSaldos(std::map<int, double> saldos) { *saldos_ = std::move(saldos); }

report::Document TRelContas2Form::gera(const QStringList& colunas, std::vector<QVariantList> linhas)
{
    // The detail band gets the same flag that the group header resets, which is how the stripes
    // restart with an account.
    if (zebra_)
        detail().alternate(QColor(0xc0, 0xc0, 0xc0), Qt::white, listra_.get());
    return TRelBaseForm::gera(colunas, std::move(linhas));
}
