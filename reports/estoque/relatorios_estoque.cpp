#include "reports/estoque/relatorios_estoque.h"

#include "core/principal.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QStringView>

#include <algorithm>

namespace {

// Orders of the stock listings: "Empresa", "Código", "Descrição", "Grupo", "Localização",
// "Qtde Disponível", "Marca".
const char* const ordensEstoque[] = {" order by empresa, descricao", " order by nprod",     " order by descricao",
                                     " order by grupo",              " order by localiza",  " order by qtdedisp desc",
                                     " order by marca"};

ComandoRelatorio& produtos(ComandoRelatorio& c, const FiltroProdutosEstoque& f)
{
    return c.igual(QStringLiteral("classe"), QStringLiteral("classe"), f.classe)
        .como(QStringLiteral("grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("marca"), QStringLiteral("marca"), f.marca)
        .como(QStringLiteral("localiza"), QStringLiteral("localiza"), f.localiza);
}

// A statement around another's text, with its bound values.
ComandoRelatorio com_valores(const QString& sql, const db::Consulta& de)
{
    ComandoRelatorio c(sql);
    for (auto it = de.parametros.cbegin(); it != de.parametros.cend(); ++it)
        c.liga(it.key(), it.value());
    return c;
}

} // namespace

db::Consulta relatorio_estoque(const FiltroEstoque& f)
{
    ComandoRelatorio c((f.modelo == FiltroEstoque::Modelo::Um
                            ? QStringLiteral("select empresa, nprod, reforigi, descricao, marca, grupo, localiza, qtdedisp, qtdemin,"
                                             " precocompra, precovenda, precovenda2, precovenda3, unvenda from produtos"
                                             " where idproduto is not null")
                            : QStringLiteral("select empresa, nprod, reforigi, nprod_forne, descricao, marca, grupo, localiza,"
                                             " qtdedisp from vi_lista_prod where idproduto is not null"))
                       + (f.somenteComEstoque ? QStringLiteral(" and qtdedisp > 0") : QString()));
    c.empresas(QStringLiteral("empresa"), f.empresas);
    produtos(c, f).igual(QStringLiteral("situacao"), QStringLiteral("situacao"), f.status);
    return c.ordenado(ordensEstoque, f.ordem);
}

db::Consulta relatorio_estoque_min(const FiltroEstoqueMin& f)
{
    const QString falta = QStringLiteral("case when qtdemin > qtdedisp then qtdemin - qtdedisp else 0 end");
    ComandoRelatorio c(QStringLiteral("select empresa, nprod, reforigi, descricao, marca, grupo, localiza, qtdedisp, qtdemin,"
                                      " qtdemax, precocompra, unvenda, ")
                       + falta + QStringLiteral(" qtdecompra, (") + falta
                       + QStringLiteral(") * precocompra totalcompra from produtos where situacao = :ativo")
                       + (f.acimaMaximo ? QStringLiteral(" and qtdedisp > qtdemax and qtdemax > 0")
                                        : QStringLiteral(" and qtdemin > qtdedisp")));
    return c.liga(QStringLiteral("ativo"), QStringLiteral("Ativo"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("classe"), QStringLiteral("classe"), f.classe)
        .ordenado(ordensEstoque, f.ordem);
}

db::Consulta relatorio_tabela_preco(const FiltroTabelaPreco& f)
{
    static const char* const ordens[] = {" order by empresa, descricao", " order by nprod",     " order by descricao",
                                         " order by grupo",              " order by localiza",  " order by marca"};
    ComandoRelatorio c(QStringLiteral("select empresa, nprod, reforigi, descricao, marca, grupo, localiza, qtdedisp, qtdemin,"
                                      " precocompra, precovenda, precovenda2, precovenda3, unvenda from produtos"
                                      " where situacao = :ativo")
                       + (f.somenteComEstoque ? QStringLiteral(" and qtdedisp > 0") : QString()));
    c.liga(QStringLiteral("ativo"), QStringLiteral("Ativo")).empresas(QStringLiteral("empresa"), f.empresas);
    return produtos(c, f).ordenado(ordens, f.ordem);
}

QString coluna_tabela_preco(const QStringList& nomes, const QString& escolhida)
{
    static const char* const precos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
    for (int i = 0; i < 2; ++i)
        if (nomes.value(i) == escolhida)
            return QString::fromLatin1(precos[i]);
    return QString::fromLatin1(precos[2]);
}

db::Consulta relatorio_mov_estoque(const FiltroMovEstoque& f)
{
    // by date along a date index: the period's headers come in order, no rows to sort
    static const char* const ordens[] = {" order by i.empresa, i.descricao", " order by i.nprod", " order by i.descricao",
                                         " order by p.grupo",                " order by m.tipo",  " order by m.data"};
    // the rows of VIPRODMOV, its join written out so that the companies and the period pick the
    // headers by their (empresa, data) index
    return ComandoRelatorio(QStringLiteral("select i.idiprodmov, i.nprod, i.descricao, p.reforigi, p.grupo, p.localiza, p.classe,"
                                           " i.qtdeent, i.valor, i.valortotal, i.empresa, m.tipo, m.historico, m.data, m.numeropedido,"
                                           " p.precocompra from prodmov m"
                                           " join iprodmov i on i.codigomovimento = m.codigo and i.empresa = m.empresa"
                                           " left join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                                           " where i.idiprodmov is not null"))
        .empresas(QStringLiteral("m.empresa"), f.empresas)
        .igual(QStringLiteral("p.classe"), QStringLiteral("classe"), f.classe)
        .como(QStringLiteral("p.grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("p.localiza"), QStringLiteral("localiza"), f.localiza)
        .terminaCom(QStringLiteral("i.nprod"), QStringLiteral("codigo"), f.codigo)
        .igual(QStringLiteral("m.tipo"), QStringLiteral("tipo"), f.tipo)
        .periodo(QStringLiteral("m.data"), QStringLiteral("data"), f.de, f.ate)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_sem_mov_estoque(const FiltroSemMovEstoque& f)
{
    // In no order, read straight through the table: walked along the order's index each product
    // was fetched out of place, and most of the time went there; sem_movimento orders the few it
    // keeps.
    ComandoRelatorio c(QStringLiteral("select e.empresa, e.nprod, e.reforigi, e.descricao, e.marca, e.grupo, e.localiza,"
                                      " e.qtdedisp, e.qtdemin, e.precocompra, e.precovenda, e.precovenda2, e.precovenda3,"
                                      " e.unvenda from produtos e where e.idproduto is not null"));
    c.empresas(QStringLiteral("e.empresa"), f.empresas)
        .igual(QStringLiteral("e.classe"), QStringLiteral("classe"), f.classe)
        .como(QStringLiteral("e.grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("e.localiza"), QStringLiteral("localiza"), f.localiza)
        .terminaCom(QStringLiteral("e.nprod"), QStringLiteral("codigo"), f.codigo)
        .igual(QStringLiteral("e.situacao"), QStringLiteral("situacao"), f.status);
    return c.consulta();
}

db::Consulta movidos_sem_mov_estoque(const FiltroSemMovEstoque& f)
{
    // the period's concluded lines, read once through the movements' (empresa, data) index
    ComandoRelatorio c(QStringLiteral("select distinct ip.nprod from prodmov p join iprodmov ip on ip.codigomovimento = p.codigo"
                                      " and ip.empresa = p.empresa where p.status = :concluido and ip.nprod is not null"));
    c.liga(QStringLiteral("concluido"), QStringLiteral("Concluído"))
        .empresas(QStringLiteral("ip.empresa"), f.empresas)
        .empresas(QStringLiteral("p.empresa"), f.empresas)
        .igual(QStringLiteral("p.tipo"), QStringLiteral("tipo"), f.tipo);
    if (f.de.isValid())
        c.condicao(QStringLiteral("p.data >= :de"), QStringLiteral("de"), f.de);
    if (f.ate.isValid())
        c.condicao(QStringLiteral("p.data <= :ate"), QStringLiteral("ate"), f.ate);
    return c.consulta();
}

namespace {

// The period's moved codes, compared as the engine compares them: trailing blanks aside. Every
// product is looked up, so the table is one flat array of each code's hash and place, probed in
// turn, and a lookup takes a view of the product's code: a set of copies, hashed by Qt or kept in
// a node each, took a good part of leaving the moved out.
class CodigosMovidos
{
public:
    explicit CodigosMovidos(const std::vector<QVariantList>& movidos)
    {
        codigos_.reserve(movidos.size());
        for (const QVariantList& m : movidos)
            codigos_.push_back(sem_brancos_finais(m.value(0).toString()));
        size_t n = 16;
        while (n < 2 * codigos_.size())
            n *= 2;
        mascara_ = n - 1;
        vagas_.assign(n, Vaga{});
        for (size_t i = 0; i < codigos_.size(); ++i) {
            const quint32 h = hash(codigos_[i]);
            size_t v = h & mascara_;
            while (vagas_[v].lugar)
                v = (v + 1) & mascara_;
            vagas_[v] = {h, quint32(i + 1)};
        }
    }
    // a product without a code has no movement
    bool moveu(const QVariant& codigo) const
    {
        if (codigo.isNull())
            return false;
        const bool texto = codigo.metaType().id() == QMetaType::QString;
        const QString copia = texto ? QString() : codigo.toString();
        QStringView t = texto ? QStringView(*static_cast<const QString*>(codigo.constData())) : QStringView(copia);
        while (t.endsWith(u' '))
            t.chop(1);
        const quint32 h = hash(t);
        for (size_t v = h & mascara_; vagas_[v].lugar; v = (v + 1) & mascara_)
            if (vagas_[v].hash == h && codigos_[vagas_[v].lugar - 1] == t)
                return true;
        return false;
    }

private:
    static quint32 hash(QStringView t)
    {
        quint32 h = 2166136261u;
        for (const QChar c : t)
            h = (h ^ c.unicode()) * 16777619u;
        return h;
    }
    struct Vaga
    {
        quint32 hash = 0, lugar = 0; // lugar: the code's place in codigos_ plus one; 0: free
    };
    std::vector<QString> codigos_;
    std::vector<Vaga> vagas_;
    size_t mascara_ = 0;
};

void ordena_sem_movimento(const FiltroSemMovEstoque& f, const QStringList& colunas, std::vector<QVariantList>& linhas)
{
    const auto c = [&](const char* nome, bool desc = false) { return ColunaOrdem{int(colunas.indexOf(QString::fromLatin1(nome))), desc}; };
    switch (std::clamp(f.ordem, 0, 6)) {
    case 0: ordena_como_banco(linhas, {c("EMPRESA"), c("DESCRICAO")}); break;
    case 1: ordena_como_banco(linhas, {c("NPROD")}); break;
    case 2: ordena_como_banco(linhas, {c("DESCRICAO")}); break;
    case 3: ordena_como_banco(linhas, {c("GRUPO")}); break;
    case 4: ordena_como_banco(linhas, {c("LOCALIZA")}); break;
    case 5: ordena_como_banco(linhas, {c("QTDEDISP", true)}); break;
    default: ordena_como_banco(linhas, {c("MARCA")}); break;
    }
}

} // namespace

void sem_movimento(const FiltroSemMovEstoque& f, const QStringList& colunas, std::vector<QVariantList>& linhas,
                   const std::vector<QVariantList>& movidos)
{
    const CodigosMovidos m(movidos);
    const qsizetype produto = colunas.indexOf(QStringLiteral("NPROD"));
    std::erase_if(linhas, [&](const QVariantList& l) { return m.moveu(l[produto]); });
    ordena_sem_movimento(f, colunas, linhas);
}

std::vector<QVariantList> sem_movimento(const FiltroSemMovEstoque& f, db::Query& produtos, const std::vector<QVariantList>& movidos)
{
    const CodigosMovidos m(movidos);
    const QStringList colunas = produtos.columns();
    const qsizetype produto = colunas.indexOf(QStringLiteral("NPROD"));
    std::vector<QVariantList> linhas;
    // a moved product is left while its row is at hand: kept and taken out after, each was
    // visited again, cold, and freed with the rest
    for (; !produtos.eof(); produtos.next())
        if (!m.moveu(produtos.row().value(produto)))
            linhas.push_back(produtos.row());
    produtos.close();
    ordena_sem_movimento(f, colunas, linhas);
    return linhas;
}

db::Consulta relatorio_kardex(const FiltroKardex& f)
{
    // The balance is summed by saldo_kardex in one walk: a window sum here buffers each line with
    // its header's whole record, and the headers are wide. The rows of VIKARDEX, without the
    // view's own order, which would walk every line in id order.
    ComandoRelatorio c(QStringLiteral(
        "select i.idiprodmov, i.nprod, i.tipo, i.status, m.data,"
        " case when i.tipo = :entrada then i.qtdeent else -i.qtdeent end qtde_certa, i.qtdeent, i.valor, i.valortotal,"
        " m.historico, m.numeropedido, i.empresa, m.idvenda, m.idcompra idcomrpa, m.idos, m.idproducao, m.idprodmov,"
        " n.serie, n.numero, c.nfentrada, c.nfserie"
        " from iprodmov i join prodmov m on m.codigo = i.codigomovimento and m.empresa = i.empresa"
        " left join vendas v on v.empresa = i.empresa and v.idvenda = m.idvenda"
        " left join notafiscal n on n.empresa = v.empresa and n.npedido = m.numeropedido and n.status <> :cancelada"
        " left join compras c on c.empresa = i.empresa and c.idcompra = m.idcompra"
        " where i.status = 2"));
    c.liga(QStringLiteral("entrada"), QStringLiteral("Entrada")).liga(QStringLiteral("cancelada"), QStringLiteral("Cancelada"));
    // a code without wildcards is looked up by the code's index, as like with a value cannot
    if (f.codigo.contains(u'%') || f.codigo.contains(u'_'))
        c.como(QStringLiteral("i.nprod"), QStringLiteral("codigo"), f.codigo);
    else
        c.condicao(QStringLiteral("i.nprod = :codigo"), QStringLiteral("codigo"), f.codigo);
    c.empresas(QStringLiteral("i.empresa"), f.empresas);
    // In no order: saldo_kardex puts the lines in id order. Sorted here, each line went through
    // the sort with its header's wide columns; walked along the id index, every line was visited.
    return c.consulta();
}

void saldo_kardex(const FiltroKardex& f, QStringList& colunas, std::vector<QVariantList>& linhas)
{
    const qsizetype id = colunas.indexOf(QStringLiteral("IDIPRODMOV")), produto = colunas.indexOf(QStringLiteral("NPROD")),
                    empresa = colunas.indexOf(QStringLiteral("EMPRESA")), qtde = colunas.indexOf(QStringLiteral("QTDE_CERTA")),
                    data = colunas.indexOf(QStringLiteral("DATA")), cabecalho = colunas.indexOf(QStringLiteral("IDPRODMOV"));
    colunas << QStringLiteral("SALDOQTDE");
    // in id order, the lines of one id in the order they came
    std::stable_sort(linhas.begin(), linhas.end(),
                     [id](const QVariantList& a, const QVariantList& b) { return a[id].toLongLong() < b[id].toLongLong(); });
    // a sum over lines without quantity stays empty, as SQL's does; the rows of one id (a number
    // two headers share) are counted together, each showing the balance after both, once per
    // header: a sale with two invoices gives its line twice, and it moved the stock once
    QHash<std::pair<QString, qlonglong>, QVariant> saldos;
    QList<QVariant> contados;
    // an empty date box is an open end, as the heading reads; the balance still counts from the
    // first movement
    const bool periodo = f.de.isValid() || f.ate.isValid();
    std::vector<QVariantList> mantidas;
    mantidas.reserve(linhas.size());
    for (size_t i = 0; i < linhas.size();) {
        size_t fim = i + 1;
        while (fim < linhas.size() && linhas[fim][id] == linhas[i][id])
            ++fim;
        QVariant& saldo = saldos[{sem_brancos_finais(linhas[i][produto].toString()), linhas[i][empresa].toLongLong()}];
        contados.clear();
        for (size_t j = i; j < fim; ++j) {
            if (cabecalho >= 0) {
                if (contados.contains(linhas[j][cabecalho]))
                    continue;
                contados << linhas[j][cabecalho];
            }
            if (!linhas[j][qtde].isNull())
                saldo = (saldo.isNull() ? 0.0 : saldo.toDouble()) + linhas[j][qtde].toDouble();
        }
        for (; i < fim; ++i) {
            const QDate d = linhas[i][data].toDate();
            if (periodo && (d.isNull() || (f.de.isValid() && d < f.de) || (f.ate.isValid() && d > f.ate)))
                continue;
            linhas[i] << saldo;
            mantidas.push_back(std::move(linhas[i]));
        }
    }
    linhas = std::move(mantidas);
}

std::optional<std::pair<QString, QString>> produto_kardex(db::Database& db, int empresa, const QString& finalCodigo)
{
    const db::Consulta c = ComandoRelatorio(QStringLiteral("select first 1 nprod, descricao from produtos where situacao = :ativo"
                                                           " and empresa = :empresa"))
                               .liga(QStringLiteral("ativo"), QStringLiteral("Ativo"))
                               .liga(QStringLiteral("empresa"), empresa)
                               .terminaCom(QStringLiteral("nprod"), QStringLiteral("codigo"), finalCodigo)
                               .consulta();
    const auto linhas = db::le_linhas(db, c.sql, c.parametros);
    if (linhas.empty() || linhas.front().value(QStringLiteral("DESCRICAO")).toString().isEmpty())
        return std::nullopt;
    return std::make_pair(linhas.front().value(QStringLiteral("NPROD")).toString(),
                          linhas.front().value(QStringLiteral("DESCRICAO")).toString());
}

ListasEstoque listas_estoque(db::Database& db, int empresa)
{
    ListasEstoque l;
    l.marcas = descricoes_grupofin(db, empresa, QStringLiteral("MARC"));
    l.localizacoes = descricoes_grupofin(db, empresa, QStringLiteral("LOCPR"));
    for (const QVariantMap& g : db::le_linhas(db, QStringLiteral("select grupo from grupos where subgrupo = 'nao'"
                                                                   " and empresa = :e order by grupo"),
                                               {{QStringLiteral("e"), empresa}}))
        l.grupos << g.value(QStringLiteral("GRUPO")).toString();
    return l;
}

db::Consulta relatorio_serie_estoque(const FiltroSerieEstoque& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.descricao", " order by v.codigo", " order by v.descricao",
                                         " order by v.grupo",                " order by v.localiza", " order by v.marca",
                                         " order by v.serial"};
    return ComandoRelatorio(QStringLiteral("select v.*, m.historico, m.numeropedido, m.data from viprodserie v"
                                           " left join prodmov m on m.idprodmov = v.idprodmov where v.codigo is not null"))
        .empresas(QStringLiteral("v.empresa"), f.empresas)
        .como(QStringLiteral("v.grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("v.marca"), QStringLiteral("marca"), f.marca)
        .como(QStringLiteral("v.localiza"), QStringLiteral("localiza"), f.localiza)
        .igual(QStringLiteral("v.situacao"), QStringLiteral("situacao"), f.status)
        .terminaCom(QStringLiteral("v.codigo"), QStringLiteral("codigo"), f.codigo)
        .como(QStringLiteral("v.serial"), QStringLiteral("serial"), f.serial)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_lotes_estoque(const FiltroProdutosEstoque& f)
{
    const QString saldo = QStringLiteral("sum(case when li.tipo = :entrada then li.qtde else li.qtde * -1 end)");
    ComandoRelatorio c(QStringLiteral("select ") + saldo
                       + QStringLiteral(" tot, l.nomelote, l.numerolote, l.datainicio, l.datafinal, p.nprod, p.descricao, p.reforigi,"
                                        " p.grupo, p.marca, p.qtdedisp, p.empresa, p.classe from produtosloteitens li"
                                        " inner join produtoslote l on l.idprodutoslote = li.idprodutoslote"
                                        " left join produtos p on p.nprod = li.nprod and p.empresa = li.empresa"
                                        " where p.nprod is not null"));
    c.liga(QStringLiteral("entrada"), QStringLiteral("Entrada")).empresas(QStringLiteral("p.empresa"), f.empresas);
    c.igual(QStringLiteral("p.classe"), QStringLiteral("classe"), f.classe)
        .como(QStringLiteral("p.grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("p.marca"), QStringLiteral("marca"), f.marca)
        .como(QStringLiteral("p.localiza"), QStringLiteral("localiza"), f.localiza);
    // company and code keep a product's lots together whatever its description shares
    static const char* const ordem[] = {" order by p.descricao, p.empresa, p.nprod, l.datainicio"};
    return com_valores(c.consulta().sql
                           + QStringLiteral(" group by l.nomelote, l.numerolote, l.datainicio, l.datafinal, p.nprod, p.descricao,"
                                            " p.reforigi, p.grupo, p.marca, p.qtdedisp, p.empresa, p.classe having ")
                           + saldo + QStringLiteral(" > 0.01"),
                       c.consulta())
        .ordenado(ordem, 0);
}

db::Consulta relatorio_compras(const FiltroCompras& f)
{
    static const char* const ordens[] = {" order by empresa, ncompra", " order by nfdata", " order by datapedido",
                                         " order by ncompra",          " order by fornecedor"};
    ComandoRelatorio c(QStringLiteral("select * from compras where ncompra is not null"));
    c.empresas(QStringLiteral("empresa"), f.empresas);
    if (f.porData != FiltroCompras::PorData::Nenhum) {
        const QString coluna = f.porData == FiltroCompras::PorData::Pedido ? QStringLiteral("datapedido") : QStringLiteral("nfdata");
        if (f.de.isValid())
            c.condicao(coluna + QStringLiteral(" >= :de"), QStringLiteral("de"), f.de);
        if (f.ate.isValid())
            c.condicao(coluna + QStringLiteral(" <= :ate"), QStringLiteral("ate"), f.ate);
    }
    return c.igual(QStringLiteral("situacao"), QStringLiteral("situacao"), f.situacao)
        .contem(QStringLiteral("fornecedor"), QStringLiteral("fornecedor"), f.fornecedor)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_inventario(const FiltroInventario& f)
{
    // in no order: walking the description index, the engine fetched the products in a random
    // order (and sorting them, it carried their wide records); ordena_inventario orders them
    // the days the product's own company moved it up to the date (movement numbers repeat across
    // companies), kept per day by the movements' writes
    const QString quantidade =
        f.retroativa ? QStringLiteral("(select coalesce(sum(k.qtde), 0) from movproddia k"
                                      " where k.empresa = p.empresa and k.nprod = p.nprod and k.data <= :ate)")
                     : QStringLiteral("p.qtdedisp");
    ComandoRelatorio c(QStringLiteral("select p.nprod, p.descricao, p.uncompra, p.ncmsh, ") + quantidade
                       + QStringLiteral(" qtdedisp, p.precocompra, p.unvenda from produtos p where p.situacao = :ativo")
                       + (f.somenteComNcm ? QStringLiteral(" and char_length(p.ncmsh) > 0") : QString())
                       + (f.somenteComEstoque ? QStringLiteral(" and ") + quantidade + QStringLiteral(" > 0") : QString()));
    c.liga(QStringLiteral("ativo"), QStringLiteral("Ativo"))
        .empresas(QStringLiteral("p.empresa"), f.empresas)
        .como(QStringLiteral("p.grupo"), QStringLiteral("grupo"), f.grupo);
    if (f.data.isValid())
        c.condicao(QStringLiteral("p.datacad <= :data"), QStringLiteral("data"), f.data);
    if (f.retroativa)
        c.liga(QStringLiteral("ate"), f.data.isValid() ? f.data : QDate::currentDate());
    return c.consulta();
}

void ordena_inventario(const QStringList& colunas, std::vector<QVariantList>& linhas)
{
    ordena_como_banco(linhas, {{int(colunas.indexOf(QStringLiteral("DESCRICAO")))}});
}
