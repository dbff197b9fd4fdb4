/*
 * Lists a company's products and writes a chosen set of them into another company inside one unit
 * of work. clona_produtos walks the set in order and asks produto_cadastrado whether the
 * destination has the code: copia inserts a missing product, while atualiza may rewrite one that
 * is there. mapeia_grupos follows either write, since both first bring over the source's group
 * codes as they stand. Source rows are found by id and origin company, destination rows by product
 * code and destination company.
 */
#include "registries/produtos/clone/clonagem.h"

#include "core/trava_produtos.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QStringList>
#include <cmath>

namespace {

// What a copy takes from the source unchanged.
const QStringList& colunas_copia()
{
    // These names serve both as the insert's column list and as the select's, so each value lands
    // in the column of the same name. IDPRODUTO, EMPRESA and QTDEDISP must stay out: copia
    // supplies them itself, and a second mention would name a column twice.
    static const QStringList c = {
        "ALIQ_COFINS", "ALIQ_PIS", "ANOTA", "BCICMS", "CATEGORIA", "CFOPESTADO", "CFOPFORAESTADO", "CLASSE", "CNPJPROD",
        "CODBARRAS", "CONTROLAESTOQUE", "CONTROLASERIAL", "CONTROLALOTE", "CSTCOFINS", "CSTICMS", "CSTIPI", "CSTPIS",
        "DATAALT", "DATACAD", "DESCRICAO", "DESCRICAOGERAL", "FABRICANTE", "FATCONVERSAO", "GRUPO", "GRUPOCOD", "ICMS",
        "IDST", "IMAGEM", "IMAGEMEXT", "IPI", "LOCALIZA", "MARCA", "NCMSH", "NPROD", "ORIGEM", "PESOB", "PESOL", "PLUCRO",
        "PLUCRO2", "PLUCRO3", "PRECOCOMPRA", "PRECOCOMPRA_IDCOMPRA", "PRECOCOMPRA_OLD", "PRECOCUSTO", "PRECOVENDA",
        "PRECOVENDA2", "PRECOVENDA3", "PRODPROP", "PRODUCAOESCOLHA", "QTDEMIN", "QTDEPRODUCAO", "REFORIGI", "SITUACAO",
        "SUBGRUPO", "SUBGRUPOCOD", "UNCOMPRA", "UNVENDA", "VAR_MOBILE", "VAR_PAF"};
    return c;
}

// What an update takes from the source as text, in this order (UNVENDA last, after the prices).
const QStringList& colunas_cadastro()
{
    // The group columns are written here with the source's values and then replaced by
    // mapeia_grupos, so an update without that second step would leave foreign codes in the
    // destination.
    static const QStringList c = {"ANOTA", "CATEGORIA", "CLASSE", "CODBARRAS", "CONTROLAESTOQUE", "CONTROLASERIAL",
                                  "CONTROLALOTE", "CSTCOFINS", "CSTICMS", "CSTIPI", "CSTPIS", "DESCRICAO",
                                  "DESCRICAOGERAL", "FABRICANTE", "GRUPO", "GRUPOCOD", "LOCALIZA", "MARCA", "NCMSH",
                                  "ORIGEM", "REFORIGI", "SUBGRUPO", "SUBGRUPOCOD", "UNCOMPRA"};
    return c;
}

// Read from the source in both update modes, but written only in AtualizaPrecos.
const QStringList& colunas_precos()
{
    static const QStringList c = {"PRECOCOMPRA", "PRECOCUSTO", "PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3",
                                  "PLUCRO", "PLUCRO2", "PLUCRO3"};
    return c;
}

// A zero counts as a value, so a source price of 0 does overwrite the destination's.
bool tem_valor(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

void copia(db::Database& db, const Clonagem& c, const ProdutoClonavel& p)
{
    // the id from the generator: two terminals cloning at once never take the same one
    const QString colunas = colunas_copia().join(QStringLiteral(", "));
    // Insert and select are one statement, so the values go from row to row without passing
    // through the program. Both places marked %1 receive the same column list, which keeps the two
    // sides aligned.
    db::execute(db,
                QStringLiteral("insert into produtos (idproduto, empresa, qtdedisp, %1)"
                               " select gen_id(gen_produtos_id, 1), :destino, 0, %1 from produtos"
                               " where idproduto = :id and empresa = :origem")
                    .arg(colunas),
                {{QStringLiteral("destino"), c.destino}, {QStringLiteral("id"), p.idproduto}, {QStringLiteral("origem"), c.origem}});
}

// False when the source has no description (nothing is updated).
bool atualiza(db::Database& db, const Clonagem& c, const ProdutoClonavel& p)
{
    const bool precos = c.modo == ModoClonagem::AtualizaPrecos;
    // One select serves both update modes; the prices are read even when they will not be used.
    const QStringList lidas = colunas_cadastro() + colunas_precos() + QStringList{QStringLiteral("UNVENDA")};
    db::Query fonte(db, QStringLiteral("select %1 from produtos where idproduto = :id and empresa = :origem").arg(lidas.join(QStringLiteral(", "))));
    fonte.bind(QStringLiteral("id"), p.idproduto).bind(QStringLiteral("origem"), c.origem);
    fonte.open();
    // This return comes before any write, and the caller then counts the product as kept.
    if (fonte.eof() || fonte.value(QStringLiteral("DESCRICAO")).toString().isEmpty())
        return false;

    QStringList sets;
    QVariantHash valores;
    // The column name doubles as the parameter name: MARCA adds "MARCA = :MARCA" to the list and
    // its value under the key MARCA. It reads from the open query, so it must run before fonte is
    // closed.
    const auto texto = [&](const QString& col) {
        const QVariant v = fonte.value(col);
        sets << QStringLiteral("%1 = :%1").arg(col);
        valores.insert(col, tem_valor(v) ? v.toString() : QStringLiteral(""));
    };
    for (const QString& col : colunas_cadastro())
        texto(col);
    if (precos)
        for (const QString& col : colunas_precos()) {
            // an empty or infinite source price leaves the destination's as it is
            const QVariant v = fonte.value(col);
            // Skipping keeps the column out of the statement altogether. With PRECOVENDA 12.5 and
            // PRECOVENDA2 null, only PRECOVENDA is set.
            if (!tem_valor(v) || !std::isfinite(v.toDouble()))
                continue;
            sets << QStringLiteral("%1 = :%1").arg(col);
            valores.insert(col, v.toDouble());
        }
    texto(QStringLiteral("UNVENDA"));
    fonte.close();
    // The parameters of the where clause share the hash with the values to set. Neither name is in
    // the column lists, so they do not overwrite one another.
    valores.insert(QStringLiteral("nprod"), p.nprod);
    valores.insert(QStringLiteral("destino"), c.destino);
    db::execute(db,
                QStringLiteral("update produtos set %1 where nprod = :nprod and empresa = :destino").arg(sets.join(QStringLiteral(", "))),
                valores);
    return true;
}

// Groups and subgroups are the company's own: the destination product takes the destination's
// group and subgroup of the source's codes, with their names there, or none when it has no such
// code. True when a code of the source found nothing.
bool mapeia_grupos(db::Database& db, const Clonagem& c, const ProdutoClonavel& p)
{
    db::Query fonte(db, QStringLiteral("select grupocod, subgrupocod from produtos where idproduto = :id and empresa = :origem"));
    fonte.bind(QStringLiteral("id"), p.idproduto).bind(QStringLiteral("origem"), c.origem);
    fonte.open();
    if (fonte.eof())
        return false;
    // A code made only of blanks becomes empty here and counts as no code, not as a missing group.
    const QString grupocod = fonte.value(0).toString().trimmed();
    const QString subcod = fonte.value(1).toString().trimmed();
    fonte.close();

    QVariant grupo, grupoNome, sub, subNome;
    bool faltou = false;
    // A main group is a row not marked 'sim' as a subgroup, a null mark included. If several rows
    // share the code, the lowest idgrupo gives the name.
    if (!grupocod.isEmpty()) {
        grupoNome = db::scalar(db,
                               QStringLiteral("select first 1 grupo from grupos where empresa = :destino and cod = :cod"
                                              " and coalesce(subgrupo, 'nao') <> 'sim' order by idgrupo"),
                               {{QStringLiteral("destino"), c.destino}, {QStringLiteral("cod"), grupocod}});
        if (grupoNome.isValid() && !grupoNome.isNull())
            grupo = grupocod;
        else
            faltou = true;
    }
    // A subgroup belongs to its main group, so it is sought only when that group was found. If the
    // destination has group 10 but no subgroup 3 under it, the product keeps 10, gets a null
    // subgroup, and the result is true.
    if (!subcod.isEmpty()) {
        if (!grupo.isNull())
            subNome = db::scalar(db,
                                 QStringLiteral("select first 1 grupo from grupos where empresa = :destino and cod = :cod"
                                                " and subgrupo = 'sim' and principalcod = :principal order by idgrupo"),
                                 {{QStringLiteral("destino"), c.destino}, {QStringLiteral("cod"), subcod},
                                  {QStringLiteral("principal"), grupocod}});
        if (subNome.isValid() && !subNome.isNull())
            sub = subcod;
        else
            faltou = true;
    }
    // Runs even when nothing was found, because the nulls are what clear the source's codes and
    // names already written to this product.
    db::execute(db,
                QStringLiteral("update produtos set grupocod = :g, grupo = :gn, subgrupocod = :s, subgrupo = :sn"
                               " where nprod = :nprod and empresa = :destino"),
                {{QStringLiteral("g"), grupo},
                 {QStringLiteral("gn"), grupo.isNull() ? QVariant() : grupoNome},
                 {QStringLiteral("s"), sub},
                 {QStringLiteral("sn"), sub.isNull() ? QVariant() : subNome},
                 {QStringLiteral("nprod"), p.nprod},
                 {QStringLiteral("destino"), c.destino}});
    return faltou;
}

} // namespace

std::vector<ProdutoClonavel> produtos_clonaveis(db::Database& db, int empresa)
{
    // Columns are read by position, so their order here must match the fields of ProdutoClonavel.
    db::Query q(db, QStringLiteral("select idproduto, nprod, reforigi, descricao, marca from produtos where empresa = :pempresa"
                                   " order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    std::vector<ProdutoClonavel> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()});
    return out;
}

bool produto_cadastrado(db::Database& db, int empresa, const QString& nprod)
{
    return db::scalar(db, QStringLiteral("select count(idproduto) as total from produtos where empresa = :pempresa and nprod = :nprod"),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("nprod"), nprod}})
               .toInt() != 0;
}

ResultadoClonagem clona_produtos(db::Database& db, const Clonagem& c, const std::function<void(int, int)>& progresso)
{
    ResultadoClonagem r;
    // An error thrown inside leaves through this call, so the counts gathered in r are not
    // returned for a failed run.
    db::emUnidade(db, [&] {
        // one clone or transfer into a company at a time, held to the run's commit: what the
        // destination lacks is looked up by this run alone; another one is refused at once
        trava_produtos_empresa(db, c.destino, CadastroProdutos::Clonagem, 0);
        const int n = int(c.produtos.size());
        for (int i = 0; i < n; ++i) {
            const ProdutoClonavel& p = c.produtos[size_t(i)];
            // Asked for each product during the run, so copies already made count. Two rows with
            // the same code under NaoAtualiza give one copied and one kept.
            if (!produto_cadastrado(db, c.destino, p.nprod)) {
                copia(db, c, p);
                ++r.copiados;
                if (mapeia_grupos(db, c, p))
                    r.semGrupo << p.nprod;
            } else if (c.modo != ModoClonagem::NaoAtualiza && atualiza(db, c, p)) {
                ++r.atualizados;
                if (mapeia_grupos(db, c, p))
                    r.semGrupo << p.nprod;
            } else {
                // Reached when the mode forbids updates or when atualiza found no description to
                // take.
                ++r.mantidos;
            }
            // Called while the unit is still open: (n, n) means the last product was handled, not
            // that the run is committed.
            if (progresso)
                progresso(i + 1, n);
        }
    });
    return r;
}
