/*
 * Loads the products for the bulk edit grid, turns each into display texts, reads the edited texts
 * back as a set of changes and writes those changes in one unit of work. The search result is kept
 * beside the texts: le_alteracao compares the cells with it to find what was changed, and
 * aplica_edicao compares it with the stored row to find what someone else changed meanwhile.
 * Product columns go out as updates, while new stock quantities are gathered into one stock
 * movement generated after the last row. When a run comes back refused, rele_recusados refreshes
 * the listed products and their cells so that the run can be repeated.
 */
#include "registries/produtos/edicao/edicao_produtos.h"

#include "core/documentos/validacao.h"
#include "platform/db/Larguras.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/money/Decimal.h"
#include "registries/produtos/produtos.h"
#include "stock/movimentos/movimentos.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Null, invalid, infinite and NaN values all become 0, so callers can do arithmetic and cost tests
// without checking first.
double numero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    const double d = v.toDouble();
    return std::isfinite(d) ? d : 0;
}

// A number as an exact decimal, rounded by one of the money rules to `casas` decimals.
double arredondado(double v, int casas, bool par)
{
    const money::Fracao f = money::Fracao::de_reais(v);
    return (par ? money::arredonda_casas_par(f, casas) : money::arredonda_casas(f, casas)).reais();
}

} // namespace

namespace col_edicao {

// Tests the column against 11, 15 and 19, the places novaMargem gives for tables 1 to 3. The 0 for
// no match works as "false" in editavel.
int tabela_nova_margem(int coluna)
{
    for (int k = 1; k <= 3; ++k)
        if (coluna == novaMargem(k))
            return k;
    return 0;
}

// The same search over columns 12, 16 and 20.
int tabela_novo_preco(int coluna)
{
    for (int k = 1; k <= 3; ++k)
        if (coluna == novoPreco(k))
            return k;
    return 0;
}

bool editavel(int coluna)
{
    // celulas_relidas relies on this list to decide which typed texts survive a re-read, so a
    // column missing here goes back to the stored value.
    switch (coluna) {
    case Descricao: case Ncm: case Cest: case Marca: case Cst: case FatConversao: case QtdeMin: case NovaQtde:
        return true;
    default:
        return tabela_nova_margem(coluna) != 0 || tabela_novo_preco(coluna) != 0;
    }
}

} // namespace col_edicao

const QStringList& titulos_edicao()
{
    // Positions must follow the col_edicao enum, because titulo_coluna indexes this list by column
    // number. The four titles from "Margem Atual" to "Novo Preço" repeat for each table to match
    // the step of 4 in margem() and its siblings.
    static const QStringList t = {
        QString(), QStringLiteral("Código"), QStringLiteral("Referência"), QStringLiteral("Descrição"), QStringLiteral("Grupo"),
        QStringLiteral("NCM"), QStringLiteral("CEST"), QStringLiteral("Preco Compra"), QStringLiteral("Preco Custo"),
        QStringLiteral("Margem Atual"), QStringLiteral("Preco Atual 1"), QStringLiteral("Nova Margem"), QStringLiteral("Novo Preço 1"),
        QStringLiteral("Margem Atual"), QStringLiteral("Preco Atual 2"), QStringLiteral("Nova Margem"), QStringLiteral("Novo Preço 2"),
        QStringLiteral("Margem Atual"), QStringLiteral("Preco Atual 3"), QStringLiteral("Nova Margem"), QStringLiteral("Novo Preço 3"),
        QStringLiteral("Marca"), QStringLiteral("CST"), QStringLiteral("Fat. Conv."), QStringLiteral("Qtde Min."),
        QStringLiteral("Qtde Disp."), QStringLiteral("Nova Qtde Disp.")};
    return t;
}

namespace {

// The order is a contract with produto_lido, which reads by position: adding or moving a name here
// means renumbering the indexes there.
const QString kColunasEdicao = QStringLiteral(
    "nprod, reforigi, descricao, grupo, ncmsh, cest, precocompra, precocusto, plucro, plucro2, plucro3, precovenda,"
    " precovenda2, precovenda3, marca, csticms, fatconversao, qtdemin, qtdedisp, idproduto");

ProdutoEdicao produto_lido(const db::Query& q)
{
    ProdutoEdicao e;
    e.nprod = q.value(0).toString();
    e.reforigi = q.value(1).toString();
    e.descricao = q.value(2).toString();
    e.grupo = q.value(3).toString();
    e.ncmsh = q.value(4).toString();
    e.cest = q.value(5).toString();
    // Figures stay as QVariant so that a null column remains distinct from a stored 0;
    // mesmo_edicao depends on that difference.
    e.precocompra = q.value(6);
    e.precocusto = q.value(7);
    // The three margins sit at positions 8 to 10 and the three prices at 11 to 13, so k = 1 takes
    // plucro2 and precovenda2.
    for (int k = 0; k < 3; ++k) {
        e.margem[k] = q.value(8 + k);
        e.preco[k] = q.value(11 + k);
    }
    e.marca = q.value(14).toString();
    e.csticms = q.value(15).toString();
    e.fatconversao = q.value(16);
    e.qtdemin = q.value(17);
    e.qtdedisp = q.value(18);
    e.idproduto = q.value(19);
    return e;
}

} // namespace

std::vector<ProdutoEdicao> produtos_edicao(db::Database& db, int empresa, const QString& grupo, const QString& descricao)
{
    // Filters are appended to the text and their values collected in `p`, so only placeholders
    // that are really in the statement get bound below.
    QString sql = QStringLiteral("select %1 from produtos where empresa = :pempresa and nprod is not null and situacao = 'Ativo'")
                      .arg(kColunasEdicao);
    QVariantHash p{{QStringLiteral("pempresa"), empresa}};
    if (!grupo.isEmpty()) {
        sql += QStringLiteral(" and grupo = %1").arg(db::searchParam(QStringLiteral("grupo")));
        p.insert(QStringLiteral("grupo"), grupo);
    }
    if (!descricao.isEmpty()) {
        // The typed text is escaped before the outer % signs are added, so a % or _ in it is
        // matched literally. Both sides are upper-cased to ignore case.
        sql += QStringLiteral(" and upper(descricao) like %1 escape '\\'").arg(db::searchParam(QStringLiteral("descricao")));
        p.insert(QStringLiteral("descricao"), u'%' + db::likeEscape(descricao.toUpper()) + u'%');
    }
    sql += QStringLiteral(" order by descricao");
    db::Query q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    std::vector<ProdutoEdicao> out;
    for (q.open(); !q.eof(); q.next())
        out.push_back(produto_lido(q));
    return out;
}

// Looks up by idproduto alone, without the search's "Ativo" filter, so a product deactivated since
// the search is still found and is not taken for a deleted one.
std::optional<ProdutoEdicao> produto_edicao(db::Database& db, const QVariant& idproduto)
{
    db::Query q(db, QStringLiteral("select %1 from produtos where idproduto = :id").arg(kColunasEdicao));
    q.bind(QStringLiteral("id"), idproduto);
    q.open();
    if (q.eof())
        return std::nullopt;
    return produto_lido(q);
}

QStringList celulas_edicao(const ProdutoEdicao& p, int numero, int casas)
{
    using namespace col_edicao;
    // Starts with Total empty cells, and those not assigned below stay empty. That matters for the
    // new price and new quantity cells, where le_alteracao takes empty as "not given".
    QStringList c;
    c.reserve(Total);
    for (int i = 0; i < Total; ++i)
        c << QString();
    c[Numero] = QString::number(numero);
    c[Codigo] = p.nprod;
    c[Referencia] = p.reforigi;
    c[Descricao] = p.descricao;
    c[Grupo] = p.grupo;
    c[Ncm] = p.ncmsh;
    c[Cest] = p.cest;
    c[PrecoCompra] = texto_preco(p.precocompra, casas);
    c[PrecoCusto] = texto_preco(p.precocusto, casas);
    for (int k = 1; k <= 3; ++k) {
        // The " %" suffix goes only on the current margin, which is read-only and is not parsed
        // back; the new margin cells hold a bare number that le_valor can read.
        c[margem(k)] = texto_margem(p.margem[k - 1]) + QStringLiteral(" %");
        c[preco(k)] = texto_preco(p.preco[k - 1], casas);
    }
    c[Marca] = p.marca;
    c[Cst] = p.csticms;
    c[FatConversao] = texto_numero(p.fatconversao);
    c[QtdeMin] = texto_numero(p.qtdemin);
    c[QtdeDisp] = texto_numero(p.qtdedisp);
    return c;
}

// ---- arithmetic

double preco_pela_margem(double custo, double margem)
{
    // Written as a negated comparison so that a NaN cost is caught too, along with zero and
    // negative ones.
    if (!(custo > 0))
        return 0;
    return preco_por_margem(margem, custo); // the product editor's rule
}

// Works in fractions up to the final rounding, so the division adds no binary error. A cost of 10
// and a price of 12.5 give 25; a cost of 3 and a price of 4 give 33.333. A price below the cost
// gives a negative margin, which is why le_alteracao accepts one.
double margem_pelo_preco(double custo, double preco)
{
    if (!(custo > 0) || !std::isfinite(preco))
        return 0;
    const money::Fracao c = money::Fracao::de_reais(custo);
    const money::Fracao m = (money::Fracao::de_reais(preco) - c) / c * money::Fracao::de_reais(100);
    return money::arredonda_casas_par(m, 3).reais();
}

// ---- texts

QString texto_numero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return {};
    // Format 'f' keeps exponents out of the cell, and the shortest precision writes only the
    // digits needed to read the same double back.
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    if (s == u"-0")
        s = QStringLiteral("0");
    return s.replace(u'.', u',');
}

QString texto_preco(const QVariant& v, int casas)
{
    const double d = numero(v);
    // Outside 1 to 6 decimals the plain form is used. It receives `d`, not `v`, so a missing price
    // still shows "0" instead of an empty cell.
    if (casas < 1 || casas > 6)
        return texto_numero(d);
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Brazilian formatting is fixed here whatever the system's locale: 1234.5 with 2 decimals
    // becomes "1.234,50".
    return br.toString(money::preco_produto(d, casas).toDouble(), 'f', casas);
}

QString texto_margem(const QVariant& v)
{
    // Display uses the ordinary rounding rule (`par` false), unlike margem_pelo_preco, which
    // rounds to even.
    return QString::number(arredondado(numero(v), 3, false), 'f', 3).replace(u'.', u',');
}

std::optional<double> le_quantidade(const QString& texto)
{
    if (const std::optional<money::Decimal> d = money::Decimal::le(texto))
        return d->toDouble();
    // a plain figure past the exact range still reads, for the run to refuse it by its limit
    static const QRegularExpression simples(QStringLiteral("^-?\\d+(,\\d*)?$"));
    // This fallback accepts only an optional minus, digits and one decimal comma; group separators
    // are not read here. Text in any other form returns nothing, which le_alteracao reports as an
    // invalid number.
    const QString t = texto.trimmed();
    if (!simples.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<double> le_valor(const QString& texto) { return le_quantidade(texto); }

// ---- the run

NumeroInvalido::NumeroInvalido(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem)
{
}

// Only the five text columns get an entry. In le_alteracao a column without an entry, or with a
// width of 0 or less, has no length limit.
std::map<int, int> larguras_edicao(db::Database& db)
{
    using namespace col_edicao;
    std::map<int, int> r;
    for (const auto& [c, coluna] : std::initializer_list<std::pair<int, const char*>>{
             {Descricao, "DESCRICAO"}, {Ncm, "NCMSH"}, {Cest, "CEST"}, {Marca, "MARCA"}, {Cst, "CSTICMS"}})
        r[c] = db::largura(db, QStringLiteral("PRODUTOS"), QString::fromLatin1(coluna));
    return r;
}

namespace {

// The caption a refusal names a column by: the grid's title, with its table for the repeated ones.
QString titulo_coluna(int c)
{
    using namespace col_edicao;
    const QString t = titulos_edicao().at(c);
    // "Nova Margem" and "Margem Atual" occur three times, so the table number is added, as in
    // "Nova Margem 2". The price titles already carry theirs.
    for (int k = 1; k <= 3; ++k)
        if (c == novaMargem(k) || c == margem(k))
            return QStringLiteral("%1 %2").arg(t).arg(k);
    return t;
}

// The cells the run may write, by PRODUTOS' column.
struct CelulaEscrita
{
    int celula;
    const char* coluna;
    // Chooses both how the cell is parsed and how mesmo_edicao compares it.
    bool numero;
};
// Prices and margins are absent because they are written in pairs through AlteracaoProduto::novo,
// and the new quantity because it becomes a stock movement item instead of a column update.
constexpr CelulaEscrita kEscritas[] = {
    {col_edicao::Descricao, "DESCRICAO", false}, {col_edicao::Ncm, "NCMSH", false},         {col_edicao::Cest, "CEST", false},
    {col_edicao::Marca, "MARCA", false},         {col_edicao::Cst, "CSTICMS", false},       {col_edicao::QtdeMin, "QTDEMIN", true},
    {col_edicao::FatConversao, "FATCONVERSAO", true},
};

// What the search read in a column the run writes.
QVariant lido_edicao(const ProdutoEdicao& p, const QString& coluna)
{
    // Maps each column name to the member that holds it, so the comparison code can work from
    // names alone. A column added to kEscritas needs an entry here too; otherwise its listed value
    // comes back as an invalid QVariant.
    static const QHash<QString, QVariant ProdutoEdicao::*> variantes{
        {QStringLiteral("QTDEMIN"), &ProdutoEdicao::qtdemin}, {QStringLiteral("FATCONVERSAO"), &ProdutoEdicao::fatconversao},
        {QStringLiteral("PRECOCUSTO"), &ProdutoEdicao::precocusto}};
    static const QHash<QString, QString ProdutoEdicao::*> textos{
        {QStringLiteral("DESCRICAO"), &ProdutoEdicao::descricao}, {QStringLiteral("NCMSH"), &ProdutoEdicao::ncmsh},
        {QStringLiteral("CEST"), &ProdutoEdicao::cest},           {QStringLiteral("MARCA"), &ProdutoEdicao::marca},
        {QStringLiteral("CSTICMS"), &ProdutoEdicao::csticms}};
    if (const auto v = variantes.constFind(coluna); v != variantes.cend())
        return p.*(*v);
    if (const auto t = textos.constFind(coluna); t != textos.cend())
        return p.*(*t);
    for (int k = 1; k <= 3; ++k) {
        if (coluna == coluna_preco(k))
            return p.preco[k - 1];
        if (coluna == coluna_margem(k))
            return p.margem[k - 1];
    }
    return {};
}

// Two values of a column alike: a text shown empty is empty whether stored so or not; numbers by
// their figure.
bool mesmo_edicao(const QVariant& a, const QVariant& b, bool numero)
{
    if (!numero)
        return a.toString() == b.toString();
    // Null equals only null: a minimum quantity that was empty and is now 0 counts as changed.
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb;
    return a.toDouble() == b.toDouble();
}

} // namespace

bool AlteracaoProduto::alterada() const
{
    // An empty description vetoes the whole row, even with other changes present, matching the
    // early return in le_alteracao.
    return !descricao.isEmpty() && (!colunas.empty() || novo[0] || novo[1] || novo[2] || novaQtde);
}

AlteracaoProduto le_alteracao(const ProdutoEdicao& listado, const QStringList& celulas, const std::map<int, int>& larguras)
{
    using namespace col_edicao;
    // A row shorter than the grid reads as empty cells instead of going out of range.
    const auto celula = [&](int c) { return c < celulas.size() ? celulas.at(c) : QString(); };
    // Only builds the exception; the callers throw it.
    const auto recusa = [&](int c, const QString& motivo) {
        return NumeroInvalido(QStringLiteral("%1\nProduto %2, coluna \"%3\".\nNada foi gravado.").arg(motivo, listado.nprod, titulo_coluna(c)));
    };
    // a figure past what a document carries, or below zero where the column allows none, is
    // refused here: nothing the run writes may stop a later save of the product or its documents
    const double limite = documentos::limite().toDouble();
    // `negativo` says whether a value below zero is allowed. An empty cell is not a number and is
    // refused, so callers test for emptiness first where empty is acceptable.
    const auto le = [&](int c, bool valor, bool negativo) {
        const QString t = celula(c);
        const std::optional<double> d = valor ? le_valor(t) : le_quantidade(t);
        if (!d)
            throw recusa(c, QStringLiteral("'%1' não é um número válido.").arg(t));
        if (std::fabs(*d) > limite)
            throw recusa(c, QStringLiteral("'%1' passa do limite de 9.223.372.036.854,77.").arg(t));
        if (!negativo && *d < 0)
            throw recusa(c, QStringLiteral("'%1' não pode ser menor que zero.").arg(t));
        return *d;
    };
    const auto texto = [&](int c) {
        const QString t = celula(c);
        const auto it = larguras.find(c);
        if (it != larguras.end() && it->second > 0 && t.size() > it->second)
            throw recusa(c, QStringLiteral("O texto tem %1 caracteres; a coluna aceita no máximo %2.").arg(t.size()).arg(it->second));
        return t;
    };

    AlteracaoProduto a;
    a.listado = listado;
    a.descricao = celula(Descricao);
    // Returns before any other cell is parsed, so an invalid number in a skipped row raises
    // nothing.
    if (a.descricao.isEmpty())
        return a;
    // a cell left as the search showed it writes nothing: another terminal's value of it stays
    const QStringList mostradas = celulas_edicao(listado, 0, 0);
    for (const CelulaEscrita& e : kEscritas) {
        // An untouched cell is passed over before validation, so a stored value that breaks a
        // width or range rule does not block edits to the other cells.
        if (celula(e.celula) == mostradas.value(e.celula))
            continue;
        const QString coluna = QString::fromLatin1(e.coluna);
        // An emptied number cell becomes a null, not a 0.
        const QVariant v = !e.numero                            ? QVariant(texto(e.celula))
                           : celula(e.celula).trimmed().isEmpty() ? QVariant()
                                                                  : QVariant(le(e.celula, false, false));
        // Second filter, by value: "1,50" typed over "1,5" differs as text but is the same figure,
        // so nothing is written.
        if (!mesmo_edicao(v, lido_edicao(listado, coluna), e.numero))
            a.colunas[coluna] = v;
    }
    // Without a cost above 0 the new price and margin cells are ignored and not even parsed. With
    // one, a filled price requires a readable margin beside it, since the pair is stored together;
    // only the margin may be negative.
    if (numero(listado.precocusto) > 0)
        for (int k = 1; k <= 3; ++k)
            if (!celula(novoPreco(k)).isEmpty())
                a.novo[k - 1] = NovoPreco{le(novoPreco(k), true, false), le(novaMargem(k), true, true)};
    // Zero and negative counts are accepted; only an empty cell means no stock change.
    if (!celula(NovaQtde).isEmpty())
        a.novaQtde = le(NovaQtde, false, true);
    return a;
}

QStringList celulas_relidas(const ProdutoEdicao& antes, const ProdutoEdicao& agora, const QStringList& celulas, int casas,
                            const Digitadas& digitadas)
{
    using namespace col_edicao;
    // Must use the same `casas` the grid was filled with, or untouched price cells would be
    // formatted differently from `celulas`.
    const QStringList mostradas = celulas_edicao(antes, 0, casas);
    QStringList r = celulas_edicao(agora, celulas.value(Numero).toInt(), casas);
    // An editable cell that differs from what `antes` showed was typed or worked out, and replaces
    // the fresh value; the rest keep the text of `agora`.
    for (int c = 0; c < Total; ++c)
        if (editavel(c) && c < celulas.size() && celulas.at(c) != mostradas.value(c))
            r[c] = celulas.at(c);
    // the cell worked out from the typed one follows the cost as it is now, as typing it here would
    const double custo = numero(agora.precocusto);
    // With a margin of 50 typed on a cost of 10, the price cell held 15; if the cost is now 12,
    // the margin stays and the price becomes 18. Had the price 15 been typed last, it would stay
    // and the margin would become 25,000.
    for (int k = 1; k <= 3; ++k) {
        const Digitada d = digitadas[size_t(k - 1)];
        if (d == Digitada::Nenhuma)
            continue;
        const int digitada = d == Digitada::Margem ? novaMargem(k) : novoPreco(k);
        const std::optional<double> v = le_valor(r[digitada]);
        // Text that is not a number leaves both cells as they are, for le_alteracao to report on
        // the next run.
        if (!v)
            continue;
        if (d == Digitada::Margem)
            r[novoPreco(k)] = texto_preco(preco_pela_margem(custo, *v), casas);
        else
            r[novaMargem(k)] = texto_margem(margem_pelo_preco(custo, *v));
    }
    return r;
}

// Goes through the rows once, checking and writing in the same pass. The first refusal turns off
// writing but not checking, so the message can name every affected product.
AplicacaoEdicao aplica_edicao(db::Database& db, int empresa, const QDate& hoje, const std::vector<AlteracaoProduto>& linhas,
                              const std::function<void(int, int)>& progresso)
{
    using namespace col_edicao;
    AplicacaoEdicao r;
    QStringList recusados; // a line of the refusal each
    // a refused run leaves its unit unconcluded: nothing of it is kept
    db::Unidade unidade(db);
    // One movement header for the whole run; rows add their items to it, and it is generated only
    // if it ends up with some.
    Movimento acerto;
    acerto.empresa = empresa;
    acerto.tipo = movimento::entSai;
    acerto.historico = QStringLiteral("Acerto de Estoque");
    acerto.data = hoje;
    acerto.totalitens = 0.0;
    acerto.status = movimento::concluido;
    const int n = int(linhas.size());
    for (int i = 0; i < n; ++i) {
        const AlteracaoProduto& a = linhas[size_t(i)];
        if (a.alterada()) {
            const ProdutoEdicao& p = a.listado;
            // the row as stored now, held to the end: what this run writes is compared with what
            // the search read, and the count is set against the stock at the run
            static const QStringList lidas{QStringLiteral("DESCRICAO"),   QStringLiteral("NCMSH"),       QStringLiteral("CEST"),
                                           QStringLiteral("MARCA"),       QStringLiteral("CSTICMS"),     QStringLiteral("QTDEMIN"),
                                           QStringLiteral("FATCONVERSAO"), QStringLiteral("PRECOCUSTO"), QStringLiteral("PRECOVENDA"),
                                           QStringLiteral("PRECOVENDA2"), QStringLiteral("PRECOVENDA3"), QStringLiteral("PLUCRO"),
                                           QStringLiteral("PLUCRO2"),     QStringLiteral("PLUCRO3"),     QStringLiteral("QTDEDISP")};
            // The select list is built from `lidas`, and `agora` finds a value by its position in
            // the same list, so a column to be compared must be added there.
            db::Query q(db, QStringLiteral("select %1 from produtos where idproduto = :id with lock").arg(lidas.join(u',')));
            q.bind(QStringLiteral("id"), p.idproduto);
            q.open();
            if (q.eof()) {
                r.excluidos << p.nprod;
                recusados << QStringLiteral("Produto %1 (excluído)").arg(p.nprod);
            } else {
                const auto agora = [&](const QString& coluna) { return q.value(int(lidas.indexOf(coluna))); };
                QStringList mudadas;
                // A conflict needs the stored value to differ both from what the search read and
                // from what this run writes. Read 10, stored 12: writing 15 is a conflict, writing
                // 12 is not, since both terminals agree. Each caption is listed once, because the
                // cost is checked again for each table.
                const auto confere = [&](const QString& coluna, const QString& titulo, const QVariant& escrito, bool numero) {
                    const QVariant v = agora(coluna);
                    if (!mesmo_edicao(v, lido_edicao(p, coluna), numero) && !mesmo_edicao(v, escrito, numero) && !mudadas.contains(titulo))
                        mudadas << titulo;
                };
                for (const CelulaEscrita& e : kEscritas) {
                    const QString coluna = QString::fromLatin1(e.coluna);
                    if (const auto it = a.colunas.find(coluna); it != a.colunas.end())
                        confere(coluna, titulo_coluna(e.celula), it->second, e.numero);
                }
                for (int k = 1; k <= 3; ++k)
                    if (const auto& novo = a.novo[k - 1]) {
                        // the new price stands on the cost it was worked out from
                        confere(QStringLiteral("PRECOCUSTO"), titulo_coluna(PrecoCusto), p.precocusto, true);
                        confere(coluna_preco(k), titulo_coluna(preco(k)), novo->preco, true);
                        confere(coluna_margem(k), titulo_coluna(margem(k)), novo->margem, true);
                    }
                if (!mudadas.isEmpty()) {
                    r.alterados << p.nprod;
                    recusados << QStringLiteral("Produto %1 (%2)").arg(p.nprod, mudadas.join(QStringLiteral(", ")));
                } else if (recusados.isEmpty()) {
                    QStringList sets;
                    QVariantHash valores{{QStringLiteral("hoje"), hoje}, {QStringLiteral("id"), p.idproduto}};
                    for (const auto& [coluna, v] : a.colunas) {
                        // The column name doubles as the placeholder name. Names come from
                        // kEscritas, while the typed values are bound, not put into the statement
                        // text.
                        sets << QStringLiteral("%1 = :%1").arg(coluna);
                        valores.insert(coluna, v);
                    }
                    for (int k = 1; k <= 3; ++k)
                        if (const auto& novo = a.novo[k - 1]) {
                            // The table number keeps placeholders apart when one row has several
                            // new prices, as in :preco2 and :margem2.
                            sets << QStringLiteral("%1 = :preco%3, %2 = :margem%3").arg(coluna_preco(k), coluna_margem(k)).arg(k);
                            valores.insert(QStringLiteral("preco%1").arg(k), novo->preco);
                            valores.insert(QStringLiteral("margem%1").arg(k), novo->margem);
                        }
                    // A row with only a new quantity skips this update, so it does not count in
                    // `produtos`; it shows up in `itens` instead.
                    if (!sets.isEmpty()) {
                        db::execute(db, QStringLiteral("update produtos set dataalt = :hoje, %1 where idproduto = :id").arg(sets.join(u',')),
                                    valores);
                        ++r.produtos;
                    }
                    if (a.novaQtde) {
                        // an unchanged quantity still gives its item, an exit of 0; the difference
                        // of the two decimals as typed, without a binary remainder
                        const money::Fracao de = money::Fracao::de_reais(agora(QStringLiteral("QTDEDISP")).toDouble());
                        const money::Fracao para = money::Fracao::de_reais(*a.novaQtde);
                        // The item carries the absolute difference, and its type gives the
                        // direction: from a stock of 10, typing 12 makes an entry of 2 and typing
                        // 7,5 an exit of 2.5.
                        const bool entra = de < para;
                        acerto.linhas.push_back({p.nprod, a.descricao, money::Decimal::de_fracao(entra ? para - de : de - para), 0, 0,
                                                 entra ? movimento::entrada : movimento::saida});
                    }
                }
            }
        }
        // Outside the test for changes, so skipped rows also advance the count and it ends at n of
        // n.
        if (progresso)
            progresso(i + 1, n);
    }
    if (!recusados.isEmpty()) {
        // Rows updated before the first refusal were already counted, but none of them is kept.
        r.produtos = 0;
        r.recusa = QStringLiteral("Outro terminal alterou produtos depois da pesquisa:\n%1\nNada foi gravado. Os produtos foram lidos "
                                  "novamente e o que você digitou continua na grade: confira e aplique novamente para substituir a "
                                  "alteração do outro terminal.")
                       .arg(recusados.join(u'\n'));
        return r;
    }
    // Runs after all rows passed, inside the same unit, so the stock adjustment and the product
    // updates are kept or lost together.
    if (!acerto.linhas.empty()) {
        acerto.qtdeitens = int(acerto.linhas.size());
        const MovimentoGravado m = gera_movimento_estoque(db, acerto);
        r.movimento = m.codigo;
        r.itens = int(acerto.linhas.size());
    }
    // Has to come last: an exception thrown earlier leaves without reaching it, and nothing is
    // kept.
    unidade.conclui();
    return r;
}

void rele_recusados(db::Database& db, const AplicacaoEdicao& r, std::vector<ProdutoEdicao>& listados,
                    std::vector<QStringList>& celulas, int casas, std::vector<Digitadas>* digitadas)
{
    // A missing list, or one shorter than the products, counts as nothing typed, so no price or
    // margin is worked out again for that row.
    const auto digitadasDa = [&](size_t i) { return digitadas && i < digitadas->size() ? (*digitadas)[i] : Digitadas{}; };
    // Goes from the last row to the first so that erasing one does not shift the rows still to be
    // visited. The three lists are erased at the same index to stay aligned.
    for (size_t i = listados.size(); i-- > 0;) {
        std::optional<ProdutoEdicao> agora;
        if (r.alterados.contains(listados[i].nprod))
            agora = produto_edicao(db, listados[i].idproduto);
        else if (!r.excluidos.contains(listados[i].nprod))
            continue;
        // Covers products the run found deleted and also those it found changed that were gone by
        // the time of this re-read.
        if (!agora) {
            listados.erase(listados.begin() + std::ptrdiff_t(i));
            if (i < celulas.size())
                celulas.erase(celulas.begin() + std::ptrdiff_t(i));
            if (digitadas && i < digitadas->size())
                digitadas->erase(digitadas->begin() + std::ptrdiff_t(i));
            continue;
        }
        // Must run before listados[i] is replaced, since the old reading is what tells typed cells
        // from untouched ones.
        if (i < celulas.size())
            celulas[i] = celulas_relidas(listados[i], *agora, celulas[i], casas, digitadasDa(i));
        listados[i] = *agora;
    }
    // Closes the gaps left by removed rows; a row without cells has no number cell to write to.
    for (size_t i = 0; i < celulas.size(); ++i)
        if (!celulas[i].isEmpty())
            celulas[i][col_edicao::Numero] = QString::number(i + 1);
}
