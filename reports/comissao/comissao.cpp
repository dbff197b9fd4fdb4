#include "reports/comissao/comissao.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The employee column of the document for the role; a fixed name, never typed text.
QString coluna_papel(const QString& alias, PapelComissao p)
{
    return alias + (p == PapelComissao::Vendedor ? S(".idvendedor") : S(".idtecnico"));
}

} // namespace

namespace comissao {

Valor valor(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return Decimal::de_double(d);
}

QVariant coluna(const Valor& v)
{
    return v ? QVariant(v->toDouble()) : QVariant();
}

Valor percentual(const Valor& base, const Valor& taxa)
{
    if (!base || !taxa)
        return std::nullopt;
    return *base * *taxa / Decimal(100);
}

Valor liquido(const Valor& base, const Valor& descontoPerc)
{
    if (!base)
        return std::nullopt;
    if (!descontoPerc)
        return base;
    return *base - *base * *descontoPerc / Decimal(100);
}

QStringList colunas_calculadas(Fonte f)
{
    switch (f) {
    case Fonte::Pedido:
    case Fonte::Orcamento: return {S("VLCOMI"), S("VLCOMIS")};
    case Fonte::Recebimento:
    case Fonte::OSRecebimento: return {S("VLCOMI")};
    case Fonte::Itens:
    case Fonte::ItensAgrupado: return {S("VLCOMISSAO")};
    case Fonte::OS:
    case Fonte::OSDigitada: return {S("VLCOMP"), S("VLCOMS")};
    }
    return {};
}

namespace {

// The commission columns of a row, exact.
QMap<QString, Valor> exatos(Fonte f, const QVariantMap& l)
{
    auto v = [&l](const char* c) { return valor(l.value(S(c))); };
    auto par = [](const char* a, const Valor& x, const char* b, const Valor& y) { return QMap<QString, Valor>{{S(a), x}, {S(b), y}}; };
    switch (f) {
    case Fonte::Pedido: {
        // an order without a discount percentage counts as without discount
        const Valor desconto = v("TOTALDESCP").value_or(Decimal(0));
        return par("VLCOMI", percentual(liquido(v("TOTALPROD"), desconto), v("COMVENDA")), "VLCOMIS",
                   percentual(liquido(v("TOTALSERV"), desconto), v("COMSERVICO")));
    }
    case Fonte::Recebimento: return {{S("VLCOMI"), percentual(v("VALORPAG"), v("COMVENDA"))}};
    case Fonte::Itens:
    case Fonte::ItensAgrupado: return {{S("VLCOMISSAO"), percentual(v("VALORTOTAL"), v("COMISSAO"))}};
    case Fonte::Orcamento:
        return par("VLCOMI", percentual(v("VALORPROD"), v("COMVENDA")), "VLCOMIS", percentual(v("VALORSERV"), v("COMSERVICO")));
    case Fonte::OS:
        return par("VLCOMP", percentual(liquido(v("VLPECAS"), v("VLDESCONTOPORC")), v("COMVENDA")), "VLCOMS",
                   percentual(liquido(v("VLSERVICOS"), v("VLDESCONTOPORC")), v("COMSERVICO")));
    case Fonte::OSDigitada: return par("VLCOMP", v("COMPROD"), "VLCOMS", v("COMOS"));
    case Fonte::OSRecebimento: return {{S("VLCOMI"), percentual(v("VALORPAG"), v("COMSERVICO"))}};
    }
    return {};
}

} // namespace

QVariantMap calcula(Fonte f, const QVariantMap& l)
{
    QVariantMap r;
    const QMap<QString, Valor> e = exatos(f, l);
    for (auto it = e.cbegin(); it != e.cend(); ++it)
        r.insert(it.key(), coluna(it.value()));
    return r;
}

QVariant Linhas::valor(const QVariantList& linha, const QString& coluna) const
{
    const qsizetype i = colunas.indexOf(coluna);
    return i >= 0 && i < linha.size() ? linha[i] : QVariant();
}

QMap<QString, Decimal> completa(Fonte f, Linhas& l)
{
    const QStringList novas = colunas_calculadas(f);
    QMap<QString, Decimal> somas;
    for (const QString& c : novas)
        somas.insert(c, Decimal(0));
    for (QVariantList& linha : l.linhas) {
        QVariantMap m;
        for (qsizetype i = 0; i < l.colunas.size() && i < linha.size(); ++i)
            m.insert(l.colunas[i], linha[i]);
        // the sums add the exact values, not the doubles the rows show
        const QMap<QString, Valor> r = exatos(f, m);
        for (const QString& c : novas) {
            const Valor x = r.value(c);
            linha << coluna(x);
            if (x)
                somas[c] += *x;
        }
    }
    l.colunas << novas;
    return somas;
}

Decimal soma(const Linhas& l, const QString& coluna)
{
    Decimal s(0);
    const qsizetype i = l.colunas.indexOf(coluna);
    if (i < 0)
        return s;
    for (const QVariantList& r : l.linhas)
        if (const Valor v = i < r.size() ? valor(r[i]) : std::nullopt)
            s += *v;
    return s;
}

Linhas agrupa_itens(const Linhas& itens)
{
    struct Grupo
    {
        QVariant empresa, nprod;
        QString descricao;
        Decimal total;
        bool temTotal = false;
        Valor taxa;
    };
    std::map<std::pair<qlonglong, QString>, Grupo> grupos;
    for (const QVariantList& l : itens.linhas) {
        const QVariant empresa = itens.valor(l, S("EMPRESA"));
        const QVariant nprod = itens.valor(l, S("NPROD"));
        Grupo& g = grupos[{empresa.toLongLong(), nprod.toString()}];
        g.empresa = empresa;
        g.nprod = nprod;
        g.descricao = std::max(g.descricao, itens.valor(l, S("DESCRICAO")).toString());
        if (const Valor t = valor(itens.valor(l, S("VALORTOTAL")))) {
            g.total += *t;
            g.temTotal = true;
        }
        if (const Valor x = valor(itens.valor(l, S("COMISSAO"))); x && (!g.taxa || *g.taxa < *x))
            g.taxa = x;
    }
    std::vector<const Grupo*> ordem;
    for (const auto& [chave, g] : grupos)
        ordem.push_back(&g);
    std::stable_sort(ordem.begin(), ordem.end(), [](const Grupo* a, const Grupo* b) { return a->descricao < b->descricao; });
    Linhas r;
    r.colunas = {S("EMPRESA"), S("NPROD"), S("DESCRICAO"), S("VALORTOTAL"), S("COMISSAO")};
    for (const Grupo* g : ordem)
        r.linhas.push_back({g->empresa, g->nprod, g->descricao, g->temTotal ? coluna(g->total) : QVariant(), coluna(g->taxa)});
    return r;
}

OcultoOS oculta_lados_zerados(Linhas& l)
{
    OcultoOS primeiro;
    bool produtos = false, servicos = false;
    const auto limpa = [&l](QVariantList& linha, std::initializer_list<const char*> cols) {
        for (const char* c : cols)
            if (const qsizetype i = l.colunas.indexOf(S(c)); i >= 0 && i < linha.size())
                linha[i] = QVariant();
    };
    for (std::size_t n = 0; n < l.linhas.size(); ++n) {
        QVariantList& linha = l.linhas[n];
        const auto zero = [&](const char* c) {
            const Valor x = valor(l.valor(linha, S(c)));
            return x && x->zero();
        };
        produtos = produtos || zero("COMVENDA");
        servicos = servicos || zero("COMSERVICO");
        if (n == 0)
            primeiro = {produtos, servicos};
        if (produtos)
            limpa(linha, {"VLPECAS", "COMVENDA", "VLCOMP"});
        if (servicos)
            limpa(linha, {"VLSERVICOS", "COMSERVICO", "VLCOMS"});
    }
    return primeiro;
}

QString reais(const Decimal& d)
{
    return report::formatNumber(d.arredondado(2).toDouble(), S("R$ #,##0.00"));
}

} // namespace comissao

QString filtro_comissao(PapelComissao papel, const QString& nome, const QString& data, const QDate& de, const QDate& ate,
                        bool abertas)
{
    QString t = (papel == PapelComissao::Vendedor ? S("VENDEDOR: ") : S("TÉCNICO: ")) + nome;
    if (de.isValid() || (abertas && ate.isValid()))
        t += S(" - ") + data + S(": ") + de.toString(S("dd/MM/yyyy")) + S(" À ") + ate.toString(S("dd/MM/yyyy"));
    return t;
}

namespace {

// A statement's start with its values: the employee, the period (always applied: both dates bound,
// so an empty one finds nothing) and the fixed texts, all bound; then the company filter.
struct Inicio
{
    QString sql;
    QVariantHash valores;

    Inicio& e(const QString& condicao) { sql += S(" and ") + condicao; return *this; }
    Inicio& liga(const QString& nome, const QVariant& v) { valores.insert(nome, v); return *this; }
    // The service-order commission's: an empty date is an open end, as its heading reads.
    Inicio& periodo_aberto(const QString& coluna, const QDate& de, const QDate& ate)
    {
        if (de.isValid())
            liga(S("data1"), de).e(coluna + S(" >= :data1"));
        if (ate.isValid())
            liga(S("data2"), ate).e(coluna + S(" <= :data2"));
        return *this;
    }
    Inicio& periodo(const QString& coluna, const QDate& de, const QDate& ate)
    {
        liga(S("data1"), de.isValid() ? QVariant(de) : QVariant(QMetaType(QMetaType::QDate)));
        liga(S("data2"), ate.isValid() ? QVariant(ate) : QVariant(QMetaType(QMetaType::QDate)));
        return e(coluna + S(" between :data1 and :data2"));
    }
    // "<coluna> in (:<param>0, ...)", each value bound; an empty list matches nothing.
    Inicio& em(const QString& coluna, const QString& param, const QStringList& lista)
    {
        if (lista.isEmpty())
            return e(S("0 = 1"));
        QStringList nomes;
        for (int i = 0; i < lista.size(); ++i) {
            nomes << u':' + param + QString::number(i);
            liga(param + QString::number(i), lista[i]);
        }
        return e(coluna + S(" in (") + nomes.join(S(", ")) + u')');
    }
    ComandoRelatorio comando(const QString& colunaEmpresa, const QList<int>& empresas) const
    {
        ComandoRelatorio c(sql);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            c.liga(it.key(), it.value());
        c.empresas(colunaEmpresa, empresas);
        return c;
    }
};

Inicio vendas(const QString& select, const FiltroComissao& f, const QString& data)
{
    const QString id = coluna_papel(S("v"), f.papel);
    Inicio i{select + S(" inner join funcionarios f on f.idfuncionario = ") + id + S(" and f.empresa = v.empresa where ") + id
             + S(" = :funcionario"), {}};
    i.liga(S("funcionario"), f.funcionario).liga(S("faturado"), S("Faturado")).e(S("v.status = :faturado"));
    return i.periodo(data, f.de, f.ate);
}

const char* const ordens_pedido[] = {" order by v.empresa, v.nvenda", " order by v.nvenda", " order by v.datavenda", " order by v.nomecli"};

} // namespace

db::Consulta comissao_pedido(const FiltroComissao& f)
{
    return vendas(S("select v.empresa, v.idvenda, v.nvenda, v.datavenda, v.horavenda, v.idcliente, v.nomecli, v.totalvenda, v.totalprod, "
                    "v.totalserv, v.totaldescp, v.status, v.idvendedor, v.vendedor, f.comvenda, f.comservico from vendas v"),
                  f, S("v.datavenda"))
        .comando(S("v.empresa"), f.empresas)
        .ordenado(ordens_pedido, f.ordem);
}

db::Consulta comissao_recebimento(const FiltroComissao& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda", " order by c.datapag", " order by v.nomecli"};
    return vendas(S("select v.empresa, v.idvenda, v.nvenda, v.datavenda, v.horavenda, v.idcliente, v.nomecli, v.totalvenda, v.status, "
                    "v.idvendedor, v.vendedor, f.comvenda, c.valorpag, c.situacao, c.datavencto, c.datapag from vendas v "
                    "inner join contasrec c on c.idvenda = v.idvenda and c.empresa = v.empresa"),
                  f, S("c.datapag"))
        .comando(S("v.empresa"), f.empresas)
        .ordenado(ordens, f.ordem);
}

namespace {

ComandoRelatorio itens_vendidos(const FiltroComissao& f)
{
    // the items count for the order's seller only
    Inicio i{S("select v.empresa, v.nvenda, v.datavenda, i.nprod, i.descricao, i.valortotal, p.comissao from ivendas i "
               "inner join vendas v on v.nvenda = i.nvenda and v.empresa = i.empresa "
               "inner join produtos p on p.nprod = i.nprod and p.empresa = i.empresa "
               "where v.idvendedor = :funcionario and v.status = :faturado"),
             {}};
    i.liga(S("funcionario"), f.funcionario).liga(S("faturado"), S("Faturado")).periodo(S("v.datavenda"), f.de, f.ate);
    return i.comando(S("v.empresa"), f.empresas);
}

} // namespace

db::Consulta comissao_itens(const FiltroComissao& f)
{
    return itens_vendidos(f).ordenado(ordens_pedido, f.ordem);
}

db::Consulta comissao_itens_agrupado(const FiltroComissao& f)
{
    return itens_vendidos(f).consulta();
}

db::Consulta relatorio_orcamentos(const FiltroOrcamentos& f)
{
    ComandoRelatorio c(S("select * from orcamento where norcamento is not null"));
    c.empresas(S("empresa"), f.empresas);
    c.periodo(S("data"), S("data"), f.de, f.ate);
    c.igual(S("status"), S("status"), f.status);
    c.igual(S("idvendedor"), S("vendedor"), f.vendedor);
    c.contem(S("nomecli"), S("cliente"), f.cliente);
    static const char* const ordens[] = {" order by empresa, norcamento", " order by norcamento", " order by data",
                                         " order by nomecli", " order by vendedor", " order by status"};
    return c.ordenado(ordens, f.ordem);
}

QString filtro_orcamentos(const QDate& de, const QDate& ate)
{
    if (!de.isValid())
        return {};
    return S("FILTRO POR DATA DE EMISSÃO: ") + de.toString(S("dd/MM/yyyy")) + S(" À ") + ate.toString(S("dd/MM/yyyy"));
}

db::Consulta comissao_orcamento(const FiltroComissaoOrc& f)
{
    Inicio i{S("select o.empresa, o.idorcamento, o.norcamento, o.data, o.idcliente, o.nomecli, o.valortotal3, o.valorprod, "
               "o.valorserv, o.status, o.idvendedor, o.vendedor, f.comvenda, f.comservico from orcamento o "
               "inner join funcionarios f on f.idfuncionario = o.idvendedor and f.empresa = o.empresa "
               "where o.idvendedor = :funcionario"),
             {}};
    i.liga(S("funcionario"), f.funcionario).periodo(S("o.data"), f.de, f.ate);
    QStringList status;
    if (f.status != StatusComissaoOrc::Concluido)
        status << S("Aprovado");
    if (f.status != StatusComissaoOrc::Aprovado)
        status << S("Aprovado/Concluído");
    i.em(S("o.status"), S("status"), status);
    static const char* const ordens[] = {" order by o.empresa, o.norcamento", " order by o.norcamento", " order by o.data", " order by o.nomecli"};
    return i.comando(S("o.empresa"), f.empresas).ordenado(ordens, f.ordem);
}

namespace {

db::Consulta ordena_os(ComandoRelatorio c, const FiltroComissaoOS& f, const char* data)
{
    const char* const ordens[] = {" order by o.empresa, o.nordem", " order by o.nordem", data, " order by o.nomecliente"};
    db::Consulta r = c.consulta();
    r.sql += QString::fromLatin1(ordens[std::clamp(f.ordem, 0, 3)]);
    return r;
}

db::Consulta os_por_conclusao(const QString& digitadas, const FiltroComissaoOS& f)
{
    const QString id = coluna_papel(S("o"), f.papel);
    // the employee's row of whatever company, as the orders always listed it
    Inicio i{S("select o.empresa, o.nordem, o.dataconclusao, o.vlservicos, o.vlpecas, o.vldescontoporc, o.descricao, "
               "f.comvenda, f.comservico, f.coms, f.comp, f.idfuncionario, f.nome, ")
                 + digitadas + S("o.datacadastro from ordemservico o inner join funcionarios f on f.idfuncionario = ") + id
                 + S(" where ") + id + S(" = :funcionario"),
             {}};
    i.liga(S("funcionario"), f.funcionario).periodo_aberto(S("o.dataconclusao"), f.de, f.ate);
    i.em(S("o.situacao"), S("sit"), f.situacoes);
    return ordena_os(i.comando(S("o.empresa"), f.empresas), f, " order by o.dataconclusao");
}

} // namespace

db::Consulta relos(const FiltroComissaoOS& f)
{
    return os_por_conclusao(QString(), f);
}

db::Consulta relos_os(const FiltroComissaoOS& f)
{
    return os_por_conclusao(S("o.comprod, o.comos, "), f);
}

db::Consulta relreceber(const FiltroComissaoOS& f)
{
    const QString id = coluna_papel(S("o"), f.papel);
    Inicio i{S("select o.empresa, o.nordem, o.dataconclusao, o.descricao, o.idcliente, o.nomecliente, f.comservico, f.coms, "
               "f.idfuncionario, f.nome, o.datacadastro, o.vltotal, c.valor, c.valorpag, c.situacao, c.datavencto, c.datapag "
               "from ordemservico o inner join contasrec c on c.idos = o.idordem and c.empresa = o.empresa "
               "left join funcionarios f on f.idfuncionario = ")
                 + id + S(" and f.empresa = o.empresa where ") + id + S(" = :funcionario and c.situacao = :recebida"),
             {}};
    i.liga(S("funcionario"), f.funcionario).liga(S("recebida"), S("Recebida")).periodo_aberto(S("c.datapag"), f.de, f.ate);
    i.em(S("o.situacao"), S("sit"), f.situacoes);
    return ordena_os(i.comando(S("o.empresa"), f.empresas), f, " order by c.datapag");
}

QStringList situacoes_comissao_os(db::Database& db)
{
    QStringList r;
    const auto linhas = db::le_linhas(db, S("select idostipo, situacao from ostipo order by situacao"), {});
    if (linhas.empty() || linhas.front().value(S("IDOSTIPO")).toLongLong() == 0)
        return r;
    for (const QVariantMap& l : linhas)
        r << l.value(S("SITUACAO")).toString();
    return r;
}
