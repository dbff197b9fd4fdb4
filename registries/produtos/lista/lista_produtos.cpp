/*
 * Builds the SQL that finds, sorts and prices products, deletes a product, and turns found
 * products into the fixed-width lines of an e-commerce file. The query builders add conditions to
 * a text and their values to the caller's parameter hash in the same step, so a text must be run
 * with the hash it filled. The table aliases hold the pieces together: the source, the filters and
 * the sort are written apart and agree only through them. The grid and the e-commerce file share
 * the filters, while the bar-code search and the price check build their own conditions from the
 * same helpers.
 */
#include "registries/produtos/lista/lista_produtos.h"

#include "core/helpers.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/db/Consulta.h"

#include "platform/ini/Gravacao.h"
#include "registries/comum/cadastros.h"
#include <algorithm>
#include <QStringEncoder>
#include <cmath>
#include <map>

namespace {
// The company given by the program as a number; the company typed in the filter is bound under
// "empresa" instead.
const QString kEmpresa = QStringLiteral("pempresa");

QString texto(const char* s) { return QString::fromUtf8(s); }

// A wildcard rules out the index shortcuts of terminaCom() and inteiro(): "=" and STARTING WITH
// take "%" and "_" as plain characters and would drop rows that LIKE accepts.
bool curinga(const QString& t) { return t.contains(u'%') || t.contains(u'_'); }

// by characters, not UTF-16 units, as the engine's REVERSE counts them
QString invertido(const QString& t)
{
    // One element per code point, so a character made of two UTF-16 units moves whole instead of
    // having its halves swapped.
    QList<uint> c = t.toUcs4();
    std::reverse(c.begin(), c.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData()), c.size());
}

// Stores the value and returns the SQL text that refers to it. Names must be unique within one
// hash: a second value under the same name replaces the first in both conditions.
QString param(QVariantHash& p, const QString& nome, const QVariant& valor)
{
    p[nome] = valor;
    return db::searchParam(nome);
}

// " and <coluna> like <texto>"
QString like(const QString& coluna, QVariantHash& p, const QString& nome, const QString& padrao)
{
    return QStringLiteral(" and %1 like %2").arg(coluna, param(p, nome, padrao));
}

// A code that ends with the text: without wildcards the reversed-code index finds the candidates
// and LIKE keeps the exact comparison (trailing blanks included).
QString terminaCom(const QString& coluna, QVariantHash& p, const QString& t)
{
    // For "123" this gives reverse(x.nprod) starting with "321" and x.nprod like "%123", each
    // bound under its own name. For "1%3" only the LIKE is left.
    QString r;
    if (!curinga(t))
        r = QStringLiteral(" and reverse(%1) starting with %2").arg(coluna, param(p, QStringLiteral("codinv"), invertido(t)));
    return r + like(coluna, p, QStringLiteral("codigo"), u'%' + t);
}

// A whole value on an indexed column: "=" finds the candidates through the index, LIKE decides
// (it tells trailing blanks apart, and keeps a typed "%" or "_" a wildcard).
QString inteiro(const QString& coluna, QVariantHash& p, const QString& nome, const QString& t)
{
    // The "=" value takes the name plus "_valor" because the plain name belongs to the LIKE that
    // follows.
    QString r;
    if (!curinga(t))
        r = QStringLiteral(" and %1 = %2").arg(coluna, param(p, nome + QStringLiteral("_valor"), t));
    return r + like(coluna, p, nome, t);
}

// The code on the row with the highest idprodutosforne, or null when the product has none. The
// "first 1" is needed because a subquery used as a value may return one row at most. The filter
// and the sort share this text, so both judge the same code.
QString codigoForne(const QString& alias)
{
    return QStringLiteral("(select first 1 f.codigoforne from produtosforne f where f.idproduto = %1.idproduto"
                          " order by f.idprodutosforne desc)")
        .arg(alias);
}

// The company field: digits only; anything else finds nothing rather than failing.
QVariant empresaDigitada(const QString& t)
{
    // " 12 " is bound as 12 and "12a" as -1, which relies on no company having that number.
    bool ok = false;
    const qlonglong v = t.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(qlonglong(-1));
}

// A description search reads the narrow search rows (alias d) and joins the product row only for
// the descriptions that match; every other search reads the products.
bool porDescricao(const FiltroProdutos& f)
{
    // fonte() and filtros() must get the same answer here: a condition on alias d without its join
    // would not be valid SQL. A text of blanks counts as no search and reads the products alone.
    return f.criterio == ProdDescricao && !f.texto.trimmed().isEmpty();
}

QString fonte(const FiltroProdutos& f)
{
    // "+ 0": the search rows lead, each product row is read by its key
    return porDescricao(f) ? QStringLiteral("produtos_pesquisa d join produtos x on x.idproduto = d.idproduto + 0")
                           : QStringLiteral("produtos x");
}

// The conditions of the filters on the product alias x (and d, see fonte()), in the order the
// list builds them. `ecommerce`: the file's own reading of the text criteria.
QString filtros(const FiltroProdutos& f, QVariantHash& p, bool ecommerce)
{
    // Each condition begins with " and ", so the caller must already have opened a WHERE; both
    // callers do it with "x.nprod is not null".
    QString w;
    if (!f.empresa.trimmed().isEmpty()) {
        w += porDescricao(f) ? QStringLiteral(" and d.empresa = :empresa") : QStringLiteral(" and x.empresa = :empresa");
        p[QStringLiteral("empresa")] = empresaDigitada(f.empresa);
    }
    if (!f.classe.isEmpty() && f.classe != QLatin1String("Todas"))
        w += QStringLiteral(" and x.classe = ") + param(p, QStringLiteral("classe"), f.classe);
    if (!f.inativos)
        w += QStringLiteral(" and x.situacao = 'Ativo'");
    if (f.comEstoque)
        w += QStringLiteral(" and x.qtdedisp > 0");
    // These three values are tested and bound untrimmed, unlike the search text below, and LIKE
    // without an added "%" makes them match as whole values.
    if (!f.marca.isEmpty())
        w += like(QStringLiteral("x.marca"), p, QStringLiteral("marca"), f.marca);
    if (!f.localizacao.isEmpty())
        w += like(QStringLiteral("x.localiza"), p, QStringLiteral("localiza"), f.localizacao);
    if (!f.grupo.isEmpty())
        w += like(QStringLiteral("x.grupo"), p, QStringLiteral("grupo"), f.grupo);
    const QString t = f.texto.trimmed();
    if (t.isEmpty())
        return w;
    const QString nome = QStringLiteral("texto");
    switch (f.criterio) {
    case ProdDescricao: {
        // "caneta azul" becomes "%CANETA%AZUL%" for the grid, which also finds "CANETA BIC AZUL";
        // the e-commerce file searches "%CANETA AZUL%", with the blank as typed.
        QString d = t;
        if (!ecommerce)
            d.replace(u' ', u'%');
        // the search rows hold the description upper-cased by the engine
        w += like(QStringLiteral("d.descricao"), p, nome, u'%' + d.toUpper() + u'%');
        break;
    }
    case ProdCodigo: w += terminaCom(QStringLiteral("x.nprod"), p, t); break;
    case ProdReferencia: w += like(QStringLiteral("x.reforigi"), p, nome, t); break;
    case ProdCodigoForne: w += like(codigoForne(QStringLiteral("x")), p, nome, t); break;
    case ProdFornecedor:
        if (!ecommerce)
            w += QStringLiteral(" and exists (select 1 from produtosforne f where f.idproduto = x.idproduto"
                                " and upper(f.fornecedor) like %1)")
                     .arg(param(p, nome, u'%' + t.toUpper() + u'%'));
        break;
    case ProdAnotacao:
        if (!ecommerce)
            w += like(QStringLiteral("upper(x.anota)"), p, nome, u'%' + t.toUpper() + u'%');
        break;
    default: break;
    }
    return w;
}

// Both variants deliver QTDE_RES and QTDE_SALDO, so the grid reads the same columns either way.
// With the reservation the text names alias e, so juncaoReserva() must be called with the same
// flag.
QString colunasLista(bool reserva)
{
    return reserva ? QStringLiteral("select p.*, case when e.qtde is null then 0 else e.qtde end qtde_res,"
                                    " (p.qtdedisp - (case when e.qtde is null then 0 else e.qtde end)) qtde_saldo from ")
                   : QStringLiteral("select p.*, cast(0 as float) qtde_res, p.qtdedisp as qtde_saldo from ");
}

QString juncaoReserva(bool reserva)
{
    return reserva ? QStringLiteral(" left join vi_estoque_reserva e on e.nprod = p.nprod and e.empresa = p.empresa") : QString();
}

// The sort runs on the product row, where the reservation view is not joined, so the quantity is
// looked up for each row. The 0 for a missing reservation matches colunasLista(): rows are sorted
// by the number the grid shows.
QString reservado(const QString& alias)
{
    return QStringLiteral("coalesce((select r.qtde from vi_estoque_reserva r where r.nprod = %1.nprod and r.empresa = %1.empresa), 0)")
        .arg(alias);
}
} // namespace

const QStringList& criterios_produto()
{
    static const QStringList c = {texto("por Descrição"), texto("por Código"), texto("por Referência"),
                                  texto("por Código Forne."), texto("por Fornecedor"), texto("por Anotação")};
    return c;
}

const QStringList& classes_filtro()
{
    static const QStringList c = {texto("Todas"), texto("Mercadoria para Revenda"), texto("Matéria-Prima"),
                                  texto("Produto Intermediário"), texto("Produto Acabado"), texto("Material de Uso e Consumo"),
                                  texto("Imobilizado")};
    return c;
}

QString ordem_produtos(const QString& campo, bool decrescente, bool reserva)
{
    // Grid fields that are plain columns of the product table. The supplier code and the two
    // reservation columns are computed below, and an unknown field sorts by description, so no
    // other name reaches the SQL text.
    static const QStringList simples = {"EMPRESA", "NPROD", "REFORIGI", "DESCRICAO", "MARCA", "GRUPO", "SUBGRUPO",
                                        "LOCALIZA", "QTDEDISP", "UNVENDA", "PRECOCOMPRA", "PRECOCUSTO", "PRECOVENDA",
                                        "PRECOVENDA2", "PRECOVENDA3", "CODBARRAS", "CLASSE", "CATEGORIA", "SITUACAO"};
    const QString c = campo.toUpper();
    QString expr;
    if (c == QLatin1String("NPROD_FORNE"))
        expr = codigoForne(QStringLiteral("c"));
    else if (c == QLatin1String("QTDE_RES"))
        // without reservations the column is 0 on every row
        expr = reserva ? reservado(QStringLiteral("c")) : QStringLiteral("c.idproduto");
    else if (c == QLatin1String("QTDE_SALDO"))
        expr = reserva ? QStringLiteral("(c.qtdedisp - %1)").arg(reservado(QStringLiteral("c"))) : QStringLiteral("c.qtdedisp");
    else
        // the sort comes from the fixed column list, never from typed text
        expr = QStringLiteral("c.") + (simples.contains(c) ? c : QStringLiteral("DESCRICAO"));
    return QStringLiteral(" ORDER BY ") + expr + (decrescente ? QStringLiteral(" DESC") : QString());
}

// The hash receives the filter values only; :plimite stands in the text and has to be bound by
// whoever runs it. The sort passed in must use alias c, as ordem_produtos() writes it, because c
// is the product row of the middle select.
QString sql_lista_produtos(const FiltroProdutos& f, bool reserva, const QString& ordem, QVariantHash& p)
{
    // the ids are chosen (stopping at the limit + 1) and sorted with their key alone, then the wide
    // rows of the view are read for them
    return colunasLista(reserva)
        + QStringLiteral("(select s.idproduto from (select first (:plimite) x.idproduto from ") + fonte(f)
        + QStringLiteral(" where x.nprod is not null") + filtros(f, p, false) + QStringLiteral(") s join produtos c on c.idproduto = s.idproduto") + ordem
        + QStringLiteral(") t join vi_lista_prod p on p.idproduto = t.idproduto") + juncaoReserva(reserva);
}

QString sql_barras_produtos(const QString& barras, const QString& empresa, bool reserva, QVariantHash& p)
{
    // The condition on idproduto only opens the WHERE for the ones appended after it. No situation
    // filter is added, so inactive products are found too.
    QString sql = colunasLista(reserva) + QStringLiteral("vi_lista_prod p") + juncaoReserva(reserva)
        + QStringLiteral(" where p.idproduto is not null") + inteiro(QStringLiteral("p.codbarras"), p, QStringLiteral("barras"), barras);
    if (!empresa.trimmed().isEmpty()) {
        sql += QStringLiteral(" and p.empresa = :empresa");
        p[QStringLiteral("empresa")] = empresaDigitada(empresa);
    }
    return sql;
}

OpcoesFiltroProdutos opcoes_filtro_produtos(db::Database& db, int empresa)
{
    OpcoesFiltroProdutos o;
    const QVariantHash p = {{kEmpresa, empresa}};
    // One query fills two lists: MARC rows go to the brands, and the rest can only be LOCPR
    // because of the WHERE. Splitting keeps the order of the query, so each list stays sorted.
    for (const QVariantMap& l : db::le_linhas(db,
                                              QStringLiteral("select descricao, tipo from grupofin where tipo in ('MARC', 'LOCPR')"
                                                             " and empresa = :pempresa order by descricao"),
                                              p))
        (l.value(QStringLiteral("TIPO")).toString() == QLatin1String("MARC") ? o.marcas : o.localizacoes)
            << l.value(QStringLiteral("DESCRICAO")).toString();
    for (const QVariantMap& l : db::le_linhas(
             db, QStringLiteral("select grupo from grupos where subgrupo = 'nao' and empresa = :pempresa order by grupo"), p))
        o.grupos << l.value(QStringLiteral("GRUPO")).toString();
    return o;
}

void exclui_produto(db::Database& db, int idproduto)
{
    const QVariantHash p = {{QStringLiteral("id"), idproduto}};
    // The order matters: the company is checked before anything is written, the code is marked
    // while the product row still exists, and the dependent rows go before the product itself. A
    // product that is gone or has no company reads as null and skips the company check.
    db::emUnidade(db, [&] {
        // a user restricted to a company deletes its products only
        const QVariant empresa = db::scalar(db, QStringLiteral("select empresa from produtos where idproduto = :id"), p);
        if (const auto recusa = empresa.isNull() ? std::nullopt : recusa_empresa(empresa.toInt()))
            throw db::Error(*recusa);
        // its kardex and document lines stay under its code: no product registered later may take it
        marca_codigo_excluido(db, QStringLiteral("PRODUTOS"), QStringLiteral("NPROD"), QStringLiteral("IDPRODUTO"), idproduto);
        db::execute(db, QStringLiteral("delete from produtosforne where idproduto = :id"), p);
        db::execute(db, QStringLiteral("delete from produtosveic where idproduto = :id"), p);
        db::execute(db, QStringLiteral("delete from produtos where idproduto = :id"), p);
    });
}

// Compared by exact text, case and accents included, so these strings must stay equal to the ones
// in classes_produto().
bool aceita_materia_prima(const QString& classe)
{
    return classe == texto("Mercadoria para Revenda") || classe == texto("Produto Acabado")
        || classe == texto("Produto Intermediário");
}

QString recusa_materia_prima()
{
    return texto("Permitido somente incluir matérias-primas nas classes \"Mercadoria para Revenda\", "
                 "\"Produto Intermediário\" e \"Produto Acabado\"");
}

// ---- the e-commerce file

std::vector<ProdutoEcommerce> produtos_ecommerce(db::Database& db, const FiltroProdutos& f)
{
    // The filters of the grid without :plimite, so the file is not cut at the number of rows the
    // grid shows.
    QVariantHash p;
    const QString sql = QStringLiteral("select x.nprod, x.qtdedisp, x.precovenda from ") + fonte(f)
        + QStringLiteral(" where x.nprod is not null") + filtros(f, p, true);
    std::vector<ProdutoEcommerce> r;
    for (const QVariantMap& l : db::le_linhas(db, sql, p))
        r.push_back({l.value(QStringLiteral("NPROD")).toString(), l.value(QStringLiteral("QTDEDISP")),
                     l.value(QStringLiteral("PRECOVENDA"))});
    return r;
}

QString numero_texto(double v)
{
    // Minus zero also compares equal to 0, so it never prints as "-0"; infinities and NaN end here
    // as well.
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0,3". Very large or small
    // values switch to an exponent, 1e+15 becoming "1E15" and 0.00001 becoming "1E-05".
    QString t = QString::number(v, 'g', 15);
    t.replace(QStringLiteral("e+"), QStringLiteral("E"));
    t.replace(u'e', u'E');
    t.replace(u'.', u',');
    return t;
}

QString linha_ecommerce(const ProdutoEcommerce& p)
{
    const QString codigo = completa_texto(p.nprod.trimmed(), 11, true);
    const QString estoque = completa_texto(numero_texto(p.qtdedisp.toDouble()), 5, true);
    // "00000000000.00" without its point or sign: the price in cents
    double preco = std::abs(p.precovenda.toDouble());
    // std::llround has no defined result for infinity or NaN, so such a price is written as zero.
    if (!std::isfinite(preco))
        preco = 0;
    // Rounding to cents comes before the split, so a carry reaches the whole part: 1.999 gives 200
    // cents, then "00000000002" and "00". A price of 12.5 gives 1250, then "00000000012" and "50".
    const qint64 centavos = std::llround(preco * 100.0);
    const QString inteiros = QString::number(centavos / 100).rightJustified(11, u'0');
    return codigo + estoque + inteiros + QString::number(centavos % 100).rightJustified(2, u'0');
}

QByteArray texto_ecommerce(const std::vector<ProdutoEcommerce>& produtos)
{
    QString t;
    for (const ProdutoEcommerce& p : produtos)
        t += linha_ecommerce(p) + QStringLiteral("\r\n");
    // Whether Qt knows this encoding by name depends on how it was built; without it the text is
    // written as Latin-1, which agrees with Windows-1252 on the accented Portuguese letters.
    QStringEncoder ansi("windows-1252");
    return ansi.isValid() ? QByteArray(ansi(t)) : t.toLatin1();
}

bool grava_ecommerce(const QString& arquivo, const std::vector<ProdutoEcommerce>& produtos, QString* erro)
{
    return ini::grava_arquivo(arquivo, texto_ecommerce(produtos), erro);
}

// ---- the price check

const QStringList& criterios_consulta_preco()
{
    static const QStringList c = {texto("por Cód. de Barras"), texto("por Código"), texto("por Referência")};
    return c;
}

std::optional<QVariantMap> consulta_preco(db::Database& db, int empresa, int criterio, const QString& t)
{
    QVariantHash p = {{kEmpresa, empresa}};
    QString sql = QStringLiteral("select x.descricao, x.marca, x.localiza, x.precovenda, x.precovenda2, x.precovenda3,"
                                 " x.qtdedisp, x.nprod, x.imagem, x.imagemext from produtos x where x.empresa = :pempresa"
                                 " and x.situacao = 'Ativo'");
    // Whatever is not one of the two named criteria is read as a bar code. The text is bound as it
    // comes, without trimming.
    switch (criterio) {
    case ConsCodigo: sql += terminaCom(QStringLiteral("x.nprod"), p, t); break;
    case ConsReferencia: sql += like(db::semAcento(QStringLiteral("x.reforigi")), p, QStringLiteral("texto"), t); break;
    default: sql += inteiro(QStringLiteral("x.codbarras"), p, QStringLiteral("barras"), t); break;
    }
    // One row is enough for the check. The query has no ORDER BY, so when several products match,
    // the database decides which one comes first.
    const auto r = db::le_linhas(db, sql, p, 1);
    if (r.empty())
        return std::nullopt;
    return r.front();
}
