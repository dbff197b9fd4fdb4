#include "reports/vendas/relatorios_vendas.h"

#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"
#include "platform/report/Format.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {
// the account's description starts with its hierarchy code, as do those of the accounts under it
const QString conta_e_abaixo = QStringLiteral("exists (select 1 from planodeconta pc where pc.idplanoconta = :planoconta"
                                              " and v.planoconta starting with pc.codhierarquia)");

// An item's product by its code, of the item's company. The company is compared, not looked up:
// by the company's index too, the engine read the whole company's products for every item.
QString produto_do_item(const QString& item)
{
    return QStringLiteral("p.nprod = ") + item + QStringLiteral(".nprod and p.empresa + 0 = ") + item + QStringLiteral(".empresa");
}

// a brand ends with the typed text, case kept
QString termina_com(const QString& texto) { return u'%' + db::likeEscape(texto.trimmed()); }

// the order filters every order report shares, in their order
ComandoRelatorio& pedidos(ComandoRelatorio& c, const FiltroPedidos& f)
{
    return c.empresas(QStringLiteral("v.empresa"), f.empresas)
        .periodo(QStringLiteral("v.datavenda"), QStringLiteral("data"), f.de, f.ate)
        // most orders share a status: as an expression it keeps its index, read whole, out of the plan
        .igual(QStringLiteral("coalesce(v.status, v.status)"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("v.idvendedor"), QStringLiteral("vendedor"), f.vendedor)
        .contem(QStringLiteral("v.nomecli"), QStringLiteral("cliente"), f.cliente)
        .terminaEm(QStringLiteral("v.nvenda"), QStringLiteral("numero"), f.numero);
}

} // namespace

db::Consulta relatorio_vendas(const FiltroVendas& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda",   " order by v.datavenda",
                                         " order by v.nomecli",           " order by v.vendedor", " order by v.formapagto"};
    ComandoRelatorio c(QStringLiteral("select v.* from vendas v where v.nvenda is not null"));
    pedidos(c, f)
        // an order counts once however many of its items carry the brand
        // walked from the order's own items, not from the company's products
        .condicao(QStringLiteral("exists (select 1 from ivendas i where i.nvenda = v.nvenda and i.empresa = v.empresa and exists"
                                 " (select 1 from produtos p where p.nprod = i.nprod and p.empresa = i.empresa and p.marca like ")
                      + db::searchParam(QStringLiteral("marca")) + QStringLiteral(" escape '\\'))"),
                  QStringLiteral("marca"), f.marca.trimmed().isEmpty() ? QString() : termina_com(f.marca))
        .condicao(conta_e_abaixo, QStringLiteral("planoconta"), f.planoconta ? QVariant(*f.planoconta) : QVariant());
    db::Consulta r = c.consulta();
    r.sql += clausula_ordem(ordens, f.ordem);
    return r;
}

namespace {
// The stored values of a column added exactly, however far past 64 bits of cents, and printed
// rounded once; past exact reach the total says so instead of a wrong figure or none.
struct SomaExata
{
    money::Fracao total;
    bool fora = false;
    void soma(const QVariant& v)
    {
        if (fora || v.isNull())
            return;
        const std::optional<money::Fracao> f = report::exactCents(v.typeId() == QMetaType::QString ? QVariant(v.toDouble()) : v);
        try {
            if (f)
                total = total + *f;
            else
                fora = true;
        } catch (const std::overflow_error&) {
            fora = true;
        }
    }
    QString texto(const QString& mascara) const { return fora ? report::outOfReachText() : report::formatExact(total, mascara); }
};
const QString kReais = QStringLiteral("R$ #,##0.00");
} // namespace

TotaisVendas totais_vendas(const QStringList& colunas, const std::vector<QVariantList>& linhas)
{
    const int status = colunas.indexOf(QStringLiteral("STATUS"));
    const int total = colunas.indexOf(QStringLiteral("TOTALVENDA"));
    SomaExata soma[3];
    if (status >= 0 && total >= 0)
        for (const QVariantList& l : linhas) {
            const QString s = l.value(status).toString();
            const int i = s == QLatin1String("a Faturar") ? 0 : s == QLatin1String("Faturado") ? 1 : s == QLatin1String("Estornado") ? 2 : -1;
            if (i >= 0)
                soma[i].soma(l.value(total));
        }
    return {soma[0].texto(kReais), soma[1].texto(kReais), soma[2].texto(kReais)};
}

QString filtro_data_pedido(const QDate& de, const QDate& ate)
{
    if (de.isNull())
        return {};
    return QStringLiteral("FILTRO POR DATA DO PEDIDO: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
           + ate.toString(QStringLiteral("dd/MM/yyyy"));
}

db::Consulta relatorio_vendas_lucro(const FiltroVendasLucro& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda", " order by v.datavenda",
                                         " order by v.nomecli",           " order by i.nprod",  " order by i.descricao"};
    ComandoRelatorio c(QStringLiteral(
        "select v.datavenda, i.*, (i.precocusto * i.qtde) as totalcusto, (i.valortotal - (i.precocusto * i.qtde)) as lucro, p.grupo"
        " from ivendas i inner join vendas v on v.nvenda = i.nvenda and v.empresa = i.empresa"
        " left join produtos p on ") + produto_do_item(QStringLiteral("i")) + QStringLiteral(" where v.nvenda is not null"));
    FiltroPedidos faturados = f;
    faturados.status = QStringLiteral("Faturado");
    pedidos(c, faturados)
        .condicao(QStringLiteral("p.grupo = ") + db::searchParam(QStringLiteral("grupo")), QStringLiteral("grupo"), f.grupo);
    db::Consulta r = c.consulta();
    r.sql += clausula_ordem(ordens, f.ordem);
    return r;
}

QStringList grupos_principais_rel(db::Database& db, int empresa)
{
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select grupo from grupos where subgrupo = 'nao' and empresa = :pempresa order by grupo"),
                                             {{QStringLiteral("pempresa"), empresa}}))
        r << l.value(QStringLiteral("GRUPO")).toString();
    return r;
}

namespace {
// The items with their order (VIPRODVEND). When a filter on the order's own columns is set, an
// item without its order is out anyway, so the view's outer join is written as an inner one: the
// engine then starts from the period's orders by their date index instead of reading every item.
QString itens(const FiltroProdVend& f)
{
    if (!f.de.isValid() && f.status.isEmpty() && !f.vendedor && !f.planoconta)
        return QStringLiteral("viprodvend v");
    return QStringLiteral("(select i.nvenda, i.nprod, i.descricao, i.qtde, i.valorprod, i.valortotal, i.empresa, x.datavenda,"
                          " x.idcliente, x.nomecli, x.idvendedor, x.vendedor, x.status, i.obs, x.planoconta"
                          " from ivendas i join vendas x on x.nvenda = i.nvenda and x.empresa = i.empresa) v");
}

ComandoRelatorio& itens_filtrados(ComandoRelatorio& c, const FiltroProdVend& f)
{
    return pedidos(c, f)
        .terminaEm(QStringLiteral("v.nprod"), QStringLiteral("produto"), f.produto)
        .condicao(conta_e_abaixo, QStringLiteral("planoconta"), f.planoconta ? QVariant(*f.planoconta) : QVariant());
}

db::Consulta produtos(const QString& inicio, const FiltroProdVend& f)
{
    ComandoRelatorio c(inicio);
    itens_filtrados(c, f).condicao(QStringLiteral("p.grupo = ") + db::searchParam(QStringLiteral("grupo")), QStringLiteral("grupo"), f.grupo);
    return c.consulta();
}
} // namespace

db::Consulta relatorio_produtos_itens(const FiltroProdVend& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda", " order by v.datavenda",
                                         " order by v.nomecli",           " order by v.nprod",  " order by v.descricao",
                                         " order by v.qtde desc"};
    db::Consulta c = produtos(QStringLiteral("select v.* from ") + itens(f)
                                  + QStringLiteral(" inner join produtos p on ") + produto_do_item(QStringLiteral("v"))
                                  + QStringLiteral(" where v.nvenda is not null"),
                              f);
    c.sql += clausula_ordem(ordens, f.ordem);
    return c;
}

db::Consulta relatorio_produtos_agrupados(const FiltroProdVend& f)
{
    // Not summed by the engine: its sort carried each item's texts at their full declared width
    // and took longer than reading the items.
    ComandoRelatorio c(QStringLiteral("select v.nprod, v.descricao, v.qtde, v.valortotal, v.empresa, v.planoconta from ") + itens(f)
                       + QStringLiteral(" where v.nprod is not null"));
    itens_filtrados(c, f);
    return c.consulta();
}

namespace {
// the greater text, nulls aside, as max() takes it
void maior_texto(QVariant& atual, const QVariant& novo)
{
    if (!novo.isNull() && (atual.isNull() || compara_como_banco(novo, atual) > 0))
        atual = novo;
}
// Adds exactly, however far past 64 bits of cents: the running total is the exact decimal
// (null until a value comes, as a sum of nulls is); past exact reach it says so.
void soma(QVariant& total, const QVariant& parcela)
{
    if (parcela.isNull() || total.metaType() == QMetaType::fromType<report::OutOfReach>())
        return;
    const auto p = report::exactCents(parcela.typeId() == QMetaType::QString ? QVariant(parcela.toDouble()) : parcela);
    const money::Fracao t = total.isNull() ? money::Fracao() : total.value<money::Decimal>().fracao();
    try {
        total = p ? QVariant::fromValue(money::Decimal::de_fracao(t + *p)) : QVariant::fromValue(report::OutOfReach{});
    } catch (const std::overflow_error&) {
        total = QVariant::fromValue(report::OutOfReach{});
    }
}

// An exact sum `n` times (the engine's join counts an item once per row of its product): a double
// where a double holds it as it is, which is what the statement's own sum would give, else the
// exact decimal, printed whole.
QVariant vezes(const QVariant& total, int n)
{
    if (total.metaType() != QMetaType::fromType<money::Decimal>())
        return total;
    try {
        const money::Decimal d = total.value<money::Decimal>() * money::Decimal(n);
        try {
            if (const double x = d.toDouble(); money::Decimal::de_double(x) == d)
                return x;
        } catch (const std::overflow_error&) {
        }
        return QVariant::fromValue(d);
    } catch (const std::overflow_error&) {
        return QVariant::fromValue(report::OutOfReach{});
    }
}

using Chave = QPair<QString, int>; // a product's code, trailing blanks aside, and its company

// The product rows of each (code, company) of `chaves`, in the group when one is chosen; read by
// the code's index twenty codes at a time.
QHash<Chave, int> linhas_de_produto(db::Database& db, const QList<Chave>& chaves, const QString& grupo)
{
    QHash<Chave, int> n;
    constexpr qsizetype kPorVez = 20;
    for (qsizetype de = 0; de < chaves.size(); de += kPorVez) {
        QString sql = QStringLiteral("select p.nprod, p.empresa from produtos p where p.nprod in (");
        QVariantHash par;
        QSet<int> empresas;
        // the last few codes repeated to a full list: one statement, prepared once, serves every list
        for (qsizetype i = 0; i < kPorVez; ++i) {
            const Chave& c = chaves[std::min(de + i, chaves.size() - 1)];
            const QString nome = QStringLiteral("c%1").arg(i);
            sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + nome;
            par.insert(nome, c.first);
            empresas.insert(c.second);
        }
        // the company compared, not looked up: its index would add the company's every product
        sql += QStringLiteral(") and p.empresa + 0 in (");
        int k = 0;
        for (int e : empresas) {
            const QString nome = QStringLiteral("e%1").arg(k);
            sql += (k++ ? QStringLiteral(", :") : QStringLiteral(":")) + nome;
            par.insert(nome, e);
        }
        sql += u')';
        if (!grupo.isEmpty()) {
            sql += QStringLiteral(" and p.grupo = :grupo");
            par.insert(QStringLiteral("grupo"), grupo);
        }
        db::Query q(db, sql);
        for (auto it = par.cbegin(); it != par.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        for (const QVariantList& p : q.fetchAll())
            ++n[{sem_brancos_finais(p.value(0).toString()), p.value(1).toInt()}];
    }
    return n;
}
} // namespace

void agrupa_produtos(db::Database& db, const FiltroProdVend& f, QStringList& colunas, std::vector<QVariantList>& linhas)
{
    enum { Nprod, Descricao, Qtde, Valortotal, Empresa, Planoconta };
    const int col[] = {int(colunas.indexOf(QStringLiteral("NPROD"))),      int(colunas.indexOf(QStringLiteral("DESCRICAO"))),
                       int(colunas.indexOf(QStringLiteral("QTDE"))),       int(colunas.indexOf(QStringLiteral("VALORTOTAL"))),
                       int(colunas.indexOf(QStringLiteral("EMPRESA"))),    int(colunas.indexOf(QStringLiteral("PLANOCONTA")))};
    // per code and company, in the order first read; a company-less item has no product row
    QHash<Chave, qsizetype> grupo;
    QList<Chave> chaves;
    std::vector<QVariantList> somas;
    for (const QVariantList& l : linhas) {
        const QVariant empresa = l.value(col[Empresa]);
        if (empresa.isNull())
            continue;
        const Chave chave{sem_brancos_finais(l.value(col[Nprod]).toString()), empresa.toInt()};
        auto it = grupo.find(chave);
        if (it == grupo.end()) {
            it = grupo.insert(chave, qsizetype(somas.size()));
            chaves << chave;
            // empty until an item has a value, as a sum or max() of nulls is
            somas.push_back({l.value(col[Nprod]), QVariant(), QVariant(), QVariant(), empresa, QVariant()});
        }
        QVariantList& s = somas[size_t(*it)];
        maior_texto(s[Descricao], l.value(col[Descricao]));
        soma(s[Qtde], l.value(col[Qtde]));
        soma(s[Valortotal], l.value(col[Valortotal]));
        maior_texto(s[Planoconta], l.value(col[Planoconta]));
    }
    const QHash<Chave, int> produtos = linhas_de_produto(db, chaves, f.grupo);
    linhas.clear();
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        const int n = produtos.value(chaves[i]);
        if (n == 0)
            continue;
        QVariantList& s = somas[size_t(i)];
        for (int c : {int(Qtde), int(Valortotal)})
            s[c] = vezes(s[c], n);
        linhas.push_back(std::move(s));
    }
    colunas = {QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("QTDE"), QStringLiteral("VALORTOTAL"),
               QStringLiteral("EMPRESA"), QStringLiteral("PLANOCONTA")};
    switch (f.ordem) {
    case 0:
        ordena_como_banco(linhas, {{Empresa}});
        break;
    case 4:
        ordena_como_banco(linhas, {{Nprod}});
        break;
    case 5:
        ordena_como_banco(linhas, {{Descricao}});
        break;
    case 6:
        ordena_como_banco(linhas, {{Qtde, true}});
        break;
    default:
        break;
    }
}

db::Consulta relatorio_servicos_vendidos(const FiltroServVend& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda", " order by v.datavenda",
                                         " order by v.nomecli",           " order by i.nserv",  " order by i.descricao",
                                         " order by i.qtde desc"};
    ComandoRelatorio c(QStringLiteral("select i.nserv, i.descricao, i.qtde, i.valorserv, i.valortotal, i.obs, v.nvenda, v.datavenda, v.empresa"
                                      " from ivendas2 i inner join vendas v on v.nvenda = i.nvenda and v.empresa = i.empresa"
                                      " where v.nvenda is not null"));
    pedidos(c, f)
        .terminaEm(QStringLiteral("i.nserv"), QStringLiteral("servico"), f.servico);
    return c.ordenado(ordens, f.ordem);
}

TotaisItens totais_itens(const QStringList& colunas, const std::vector<QVariantList>& linhas)
{
    const int qtde = colunas.indexOf(QStringLiteral("QTDE"));
    const int total = colunas.indexOf(QStringLiteral("VALORTOTAL"));
    SomaExata q, soma;
    for (const QVariantList& l : linhas) {
        q.soma(l.value(qtde));
        soma.soma(l.value(total));
    }
    return {q.texto(QStringLiteral("00")), soma.texto(kReais)};
}

QString filtro_itens(const QDate& de, const QDate& ate, const QString& cliente)
{
    QString r;
    if (!de.isNull())
        r = QStringLiteral("Filtro por data do pedido: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
            + ate.toString(QStringLiteral("dd/MM/yyyy"));
    if (!cliente.isEmpty())
        r += QStringLiteral(" - Cliente: ") + cliente;
    return r;
}

const QStringList& nomes_meses()
{
    static const QStringList m = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),  QStringLiteral("Abril"),
                                  QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"),  QStringLiteral("Agosto"),
                                  QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro"), QStringLiteral("Dezembro")};
    return m;
}

namespace {
// the chosen months as a date range
std::pair<QDate, QDate> periodo_grafico(const FiltroVendasGrafico& f)
{
    if (f.porAno)
        return {QDate(f.ano, f.mesInicial, 1), QDate(f.ano, f.mesFinal, 1).addMonths(1).addDays(-1)};
    return {f.de, f.ate};
}

// Past this many kept rows per day shown, the chart folds the period's rows: each order's write adds some.
constexpr int kJuntaAcima = 4;

// Folds each day's kept rows of one company into one, in a transaction of its own: it changes no
// figure, and must not commit what other screens have pending. Each row is taken out through the
// cursor that summed it, so a row another terminal adds meanwhile stays; another terminal folding
// the same rows makes this one give way. The sum is kept as whole reais and the rest, and a day
// whose total one row cannot hold is written in rows of at most 9 trillion.
void junta_vendas_dia(db::Database& db, int empresa, const QDate& de, const QDate& ate)
{
    db::executaAParte(db,
                      QStringLiteral("execute block (e integer = :e, de date = :de, ate date = :ate) as"
                                     " declare d date; declare s varchar(20); declare p integer; declare t integer;"
                                     " declare v numeric(18, 6); declare sp integer; declare st integer; declare sr bigint;"
                                     " declare sf numeric(18, 6); declare x bigint;"
                                     " begin"
                                     "  for select datavenda, status from vendasdia where empresa = :e and datavenda between :de and :ate"
                                     "   group by datavenda, status having count(*) > 1 into :d, :s do"
                                     "  begin"
                                     "   sp = 0; st = 0; sr = 0; sf = 0;"
                                     "   for select pedidos, totais, total from vendasdia where empresa = :e and datavenda = :d and status = :s"
                                     "    into :p, :t, :v as cursor k do"
                                     "   begin"
                                     "    sp = sp + p; st = st + t; sr = sr + cast(trunc(v) as bigint); sf = sf + (v - trunc(v));"
                                     "    delete from vendasdia where current of k;"
                                     "   end"
                                     "   while (sr > 9000000000000 or sr < -9000000000000) do"
                                     "   begin"
                                     "    x = iif(sr > 0, 9000000000000, -9000000000000);"
                                     "    insert into vendasdia (empresa, datavenda, status, pedidos, totais, total) values (:e, :d, :s, 0, 0, :x);"
                                     "    sr = sr - x;"
                                     "   end"
                                     "   if (sp <> 0 or st <> 0 or sr <> 0 or sf <> 0) then"
                                     "    insert into vendasdia (empresa, datavenda, status, pedidos, totais, total)"
                                     "     values (:e, :d, :s, :sp, :st, :sr + :sf);"
                                     "  end"
                                     " end"),
                      {{QStringLiteral("e"), empresa}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
}
} // namespace

db::Consulta grafico_vendas(const FiltroVendasGrafico& f)
{
    const auto [de, ate] = periodo_grafico(f);
    // Summed from the orders' kept day sums: reading the year's orders themselves took a visit to
    // every one of them. A day counts while it holds an order; its total stays empty when none of
    // its orders has one. The months add up the days.
    // A day's total is summed as whole reais and what is left of each row: one row holds an
    // order, but the sum of a day's orders may pass what a row holds.
    ComandoRelatorio c(QStringLiteral("select datavenda, extract(month from datavenda) mes, extract(year from datavenda) ano,"
                                      " iif(sum(totais) > 0, sum(cast(trunc(total) as bigint)), null) reais,"
                                      " iif(sum(totais) > 0, sum(total - trunc(total)), null) resto, count(*) linhas from vendasdia"
                                      " where status = :faturado and datavenda between :de and :ate"));
    c.liga(QStringLiteral("faturado"), QStringLiteral("Faturado"))
        .liga(QStringLiteral("de"), de)
        .liga(QStringLiteral("ate"), ate)
        .empresas(QStringLiteral("empresa"), f.empresas);
    db::Consulta r = c.consulta();
    r.sql = f.porAno ? QStringLiteral("select d.mes, max(d.ano) ano, sum(d.reais) reais, sum(d.resto) resto, count(*) dias,"
                                      " sum(d.linhas) linhas from (")
                           + r.sql + QStringLiteral(" group by datavenda having sum(pedidos) > 0) d group by d.mes order by d.mes")
                     : QStringLiteral("select d.reais, d.resto, d.datavenda, 1 dias, d.linhas from (") + r.sql
                           + QStringLiteral(" group by datavenda having sum(pedidos) > 0) d order by d.datavenda");
    return r;
}

std::vector<PontoGrafico> pontos_grafico(db::Database& db, const FiltroVendasGrafico& f)
{
    const db::Consulta c = grafico_vendas(f);
    std::vector<PontoGrafico> pontos;
    qint64 dias = 0, linhas = 0;
    for (const QVariantMap& l : db::le_linhas(db, c.sql, c.parametros)) {
        const QString rotulo = f.porAno ? nomes_meses().value(l.value(QStringLiteral("MES")).toInt() - 1)
                                        : l.value(QStringLiteral("DATAVENDA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        pontos.push_back({rotulo, double(l.value(QStringLiteral("REAIS")).toLongLong()) + l.value(QStringLiteral("RESTO")).toDouble()});
        dias += l.value(QStringLiteral("DIAS")).toLongLong();
        linhas += l.value(QStringLiteral("LINHAS")).toLongLong();
    }
    if (linhas > kJuntaAcima * std::max<qint64>(dias, 1)) {
        const auto [de, ate] = periodo_grafico(f);
        for (int empresa : f.empresas)
            junta_vendas_dia(db, empresa, de, ate);
    }
    return pontos;
}

QString nome_imagem_bmp(const QString& nome)
{
    return nome.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? nome : nome + QStringLiteral(".bmp");
}
