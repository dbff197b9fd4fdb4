#include "reports/estoque/relatorios_estoque.h"

#include "core/principal.h"
#include "platform/db/Query.h"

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

db::Consulta relatorio_mov_estoque(const FiltroMovEstoque& f)
{
    static const char* const ordens[] = {" order by empresa, descricao", " order by nprod", " order by descricao",
                                         " order by grupo",              " order by tipo",  " order by data"};
    return ComandoRelatorio(QStringLiteral("select * from viprodmov where idiprodmov is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("classe"), QStringLiteral("classe"), f.classe)
        .como(QStringLiteral("grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("localiza"), QStringLiteral("localiza"), f.localiza)
        .terminaCom(QStringLiteral("nprod"), QStringLiteral("codigo"), f.codigo)
        .igual(QStringLiteral("tipo"), QStringLiteral("tipo"), f.tipo)
        .periodo(QStringLiteral("data"), QStringLiteral("data"), f.de, f.ate)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_sem_mov_estoque(const FiltroSemMovEstoque& f)
{
    static const char* const ordens[] = {" order by e.empresa, e.descricao", " order by e.nprod",     " order by e.descricao",
                                         " order by e.grupo",                " order by e.localiza",  " order by e.qtdedisp desc",
                                         " order by e.marca"};
    // not exists: a movement line without a code must not hide every product
    QString mov = QStringLiteral(" and not exists (select 1 from iprodmov ip join prodmov p on p.codigo = ip.codigomovimento"
                                 " and p.empresa = ip.empresa where ip.nprod = e.nprod and p.status = :concluido");
    if (f.de.isValid())
        mov += QStringLiteral(" and p.data >= :de");
    if (f.ate.isValid())
        mov += QStringLiteral(" and p.data <= :ate");
    if (!f.tipo.isEmpty())
        mov += QStringLiteral(" and p.tipo = :tipo");
    ComandoRelatorio sub(mov);
    sub.empresas(QStringLiteral("ip.empresa"), f.empresas);
    ComandoRelatorio c(QStringLiteral("select e.empresa, e.nprod, e.reforigi, e.descricao, e.marca, e.grupo, e.localiza, e.qtdedisp,"
                                      " e.qtdemin, e.precocompra, e.precovenda, e.precovenda2, e.precovenda3, e.unvenda"
                                      " from produtos e where e.idproduto is not null")
                       + sub.consulta().sql + u')');
    for (auto it = sub.consulta().parametros.cbegin(); it != sub.consulta().parametros.cend(); ++it)
        c.liga(it.key(), it.value());
    c.liga(QStringLiteral("concluido"), QStringLiteral("Concluído"));
    if (f.de.isValid())
        c.liga(QStringLiteral("de"), f.de);
    if (f.ate.isValid())
        c.liga(QStringLiteral("ate"), f.ate);
    if (!f.tipo.isEmpty())
        c.liga(QStringLiteral("tipo"), f.tipo);
    return c.empresas(QStringLiteral("e.empresa"), f.empresas)
        .igual(QStringLiteral("e.classe"), QStringLiteral("classe"), f.classe)
        .como(QStringLiteral("e.grupo"), QStringLiteral("grupo"), f.grupo)
        .como(QStringLiteral("e.localiza"), QStringLiteral("localiza"), f.localiza)
        .terminaCom(QStringLiteral("e.nprod"), QStringLiteral("codigo"), f.codigo)
        .igual(QStringLiteral("e.situacao"), QStringLiteral("situacao"), f.status)
        .ordenado(ordens, f.ordem);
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
