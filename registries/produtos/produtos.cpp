/*
 * Holds the rules for editing and saving a product: how cost, margin and price follow one another,
 * how a new row gets its code, and what makes a save refuse. An editor changes a db::Record
 * through the pricing functions; grava_produto() then checks a copy, posts it in one unit of work
 * and reloads the editor's row. Supplier codes entered before a new product has an id wait under a
 * negative key, which the save replaces by the real id. The rest reads serials, lots, statistics,
 * history and reservations, stores picture files, queues labels and keeps a product to one vehicle
 * row.
 */
#include "registries/produtos/produtos.h"


#include "core/documentos/validacao.h"
#include "core/helpers.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/money/Decimal.h"
#include "registries/comum/cadastros.h"
#include "platform/db/Consulta.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {
const QString kEmpresa = QStringLiteral("pempresa");
const QString kNprod = QStringLiteral("nprod");

// Null and invalid values count as 0, so sums and prices can be computed on a half-filled row.
// Where null must differ from 0, the callers test the variant themselves.
double numero(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? 0.0 : v.toDouble();
}

// Runs a query for its first column and first row. The optional separates "no row" from a row
// whose description is empty: the latter returns an empty string, so a product without a
// description still counts as found.
std::optional<QString> primeira_descricao(db::Database& db, const QString& sql, const QVariantHash& p)
{
    db::Query q(db, sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString d = q.value(0).toString();
    q.close();
    return d;
}
} // namespace

// ---- prices and margins

QString coluna_margem(int n)
{
    // The first price table has no number in its column name: 1 gives PLUCRO, 2 gives PLUCRO2.
    // coluna_preco() follows the same pattern, so one index from 1 to 3 always reaches a matching
    // pair.
    return n == 1 ? QStringLiteral("PLUCRO") : QStringLiteral("PLUCRO%1").arg(n);
}

QString coluna_preco(int n)
{
    return n == 1 ? QStringLiteral("PRECOVENDA") : QStringLiteral("PRECOVENDA%1").arg(n);
}

// The margin is a percentage added on top of the cost: cost 50 at 30 gives 65. A margin that is
// not finite counts as 0, so the price equals the cost. A cost that is not finite stays in plain
// doubles and never reaches the decimal conversion, and the result is not finite either.
double preco_por_margem(double margem, double custo)
{
    if (!std::isfinite(margem))
        margem = 0;
    if (!std::isfinite(custo))
        return margem / 100 * custo + custo;
    // in exact decimals: 12,35 at 10 % is 13,585, which doubles would store as 13,58499…
    const money::Decimal c = money::Decimal::de_double(custo);
    return (money::Decimal::de_double(margem) * c / money::Decimal(100) + c).toDouble();
}

// The inverse of preco_por_margem(): price 65 on cost 50 gives 30, price 40 gives -20. Without a
// cost the division has no meaning, and a zero price counts as not filled in; both return nothing,
// so the caller keeps the margin it has.
std::optional<double> margem_por_preco(double preco, double custo)
{
    if (preco == 0 || custo == 0)
        return std::nullopt;
    const double m = (preco - custo) / custo * 100;
    if (!std::isfinite(m))
        return std::nullopt;
    return m;
}

// Tells a usable margin from a null, infinite or NaN one. The functions that recompute all three
// prices replace a missing margin by 0, which makes that price equal to the cost.
std::optional<double> margem_valida(const QVariant& margem)
{
    if (margem.isNull() || !margem.isValid())
        return std::nullopt;
    const double m = margem.toDouble();
    if (!std::isfinite(m))
        return std::nullopt;
    return m;
}

// A typed cost keeps the margins and moves the three prices. The cost is stored as given, so a
// cleared field stays null in the row while the prices are computed as if it were 0.
void digita_custo(db::Record& p, const QVariant& custo)
{
    p.setValue(QStringLiteral("PRECOCUSTO"), custo);
    const double c = numero(custo);
    for (int n = 1; n <= 3; ++n)
        p.setValue(coluna_preco(n), preco_por_margem(margem_valida(p.value(coluna_margem(n))).value_or(0), c));
}

// Only the price of table n follows its margin; the cost and the other two tables stay. A cleared
// margin is stored as null and gives a price equal to the cost.
void digita_margem(db::Record& p, int n, const QVariant& margem)
{
    p.setValue(coluna_margem(n), margem);
    p.setValue(coluna_preco(n), preco_por_margem(numero(margem), numero(p.value(QStringLiteral("PRECOCUSTO")))));
}

// The typed price is kept as it is and the margin is derived from it. When no margin can be
// computed, with price or cost at zero, the stored margin stays, so a later change of cost still
// has one to work with.
void digita_preco(db::Record& p, int n, const QVariant& preco)
{
    p.setValue(coluna_preco(n), preco);
    if (const auto m = margem_por_preco(numero(preco), numero(p.value(QStringLiteral("PRECOCUSTO")))))
        p.setValue(coluna_margem(n), *m);
}

// Purchase price plus IPI, ST and freight, with empty parts as 0: 100 + 10 + 5 + 2.5 gives 117.5.
// It only computes; atualiza_custo() is what writes a cost and moves the prices.
double novo_custo(const db::Record& p)
{
    return numero(p.value(QStringLiteral("PRECOCOMPRA"))) + numero(p.value(QStringLiteral("CUSTO_IPI"))) +
           numero(p.value(QStringLiteral("CUSTO_ST"))) + numero(p.value(QStringLiteral("CUSTO_FRETE")));
}

// The same recalculation as digita_custo() for a cost that is already a number, such as the result
// of novo_custo().
void atualiza_custo(db::Record& p, double custo)
{
    p.setValue(QStringLiteral("PRECOCUSTO"), custo);
    for (int n = 1; n <= 3; ++n)
        p.setValue(coluna_preco(n), preco_por_margem(margem_valida(p.value(coluna_margem(n))).value_or(0), custo));
}

// ---- the record

const QStringList& classes_produto()
{
    // The position and the text both matter: inicia_produto() takes the first entry as the class
    // of a new product, and aceita_materia_prima() and the class filter compare these texts
    // exactly.
    static const QStringList l = {QStringLiteral("Mercadoria para Revenda"), QStringLiteral("Matéria-Prima"),
                                  QStringLiteral("Produto Intermediário"),  QStringLiteral("Produto Acabado"),
                                  QStringLiteral("Material de Uso e Consumo"), QStringLiteral("Imobilizado")};
    return l;
}

const QStringList& origens_produto()
{
    // The first entry is the origin inicia_produto() gives a new product, so another entry must
    // not be put before it.
    static const QStringList l = {
        QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5"),
        QStringLiteral("1 - Estrangeira - Importação direta, exceto a indicada no código 6"),
        QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7"),
        QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%"),
        QStringLiteral("4 - Nacional, cuja produção tenha sido feita em conformidade com os processos..."),
        QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"),
        QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional, constante em lista de Resolução CAMEX"),
        QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista de Resolução CAMEX"),
        QStringLiteral("8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%")};
    return l;
}

const QStringList& situacoes_tributarias()
{
    static const QStringList l = {QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("F"), QStringLiteral("T"),
                                  QStringLiteral("S")};
    return l;
}

// Fills a new row with its starting values. The array bound in the parameter is not enforced by
// the language, so the caller must pass three margins, one for each price table. The prices are
// not computed here; they follow once a cost, margin or price is entered.
void inicia_produto(db::Record& p, int empresa, const QVariant margens[3])
{
    p.setValue(QStringLiteral("QTDEDISP"), 0.0);
    p.setValue(QStringLiteral("QTDEMIN"), 0.0);
    p.setValue(QStringLiteral("DATACAD"), QDate::currentDate());
    p.setValue(QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"));
    p.setValue(QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
    p.setValue(QStringLiteral("CONTROLALOTE"), QStringLiteral("Não"));
    p.setValue(QStringLiteral("PRODPROP"), QStringLiteral("Não"));
    p.setValue(QStringLiteral("SITUACAO"), QStringLiteral("Ativo"));
    p.setValue(QStringLiteral("CLASSE"), classes_produto().first());
    for (int n = 1; n <= 3; ++n)
        p.setValue(coluna_margem(n), margens[n - 1]);
    p.setValue(QStringLiteral("EMPRESA"), empresa);
    p.setValue(QStringLiteral("ORIGEM"), origens_produto().first());
    p.setValue(QStringLiteral("PRODUCAOESCOLHA"), QStringLiteral("N"));
}

// Pads with zeros up to the width and never cuts: 42 with 6 digits gives "000042", 1234567 stays
// whole. A width of zero or less means no padding; passing a negative one on to arg() would align
// the text to the left.
QString formata_codigo_produto(qint64 n, int digitos)
{
    return QStringLiteral("%1").arg(n, digitos > 0 ? digitos : 0, 10, QLatin1Char('0'));
}

// One more than the highest code in use or ever marked as deleted in the company. With 120 the
// highest stored and 125 the highest deleted the next is 126, so the lines of a deleted product
// are not taken over by a new one. The cast compares codes as numbers; as text "999" would rank
// above "1000".
QString proximo_codigo_produto(db::Database& db, int empresa, int digitos)
{
    const QVariant maior = db::scalar(
        db, QStringLiteral("select max(cast(nprod as bigint)) as numero from produtos where empresa = :pempresa"), {{kEmpresa, empresa}});
    const qint64 excluido = maior_codigo_excluido(db, QStringLiteral("PRODUTOS"), empresa);
    return formata_codigo_produto((maior.isNull() || !maior.isValid() ? excluido : std::max<qint64>(maior.toLongLong(), excluido)) + 1,
                                  digitos);
}

// Returns the description of the product that holds the code, for the refusal to show, or nothing
// when the code is free. The code is compared as text, so "42" and "000042" are different codes
// here.
std::optional<QString> produto_com_codigo(db::Database& db, int empresa, const QString& nprod)
{
    return primeira_descricao(db, QStringLiteral("select first 1 descricao from produtos where empresa = :pempresa and nprod = :nprod"),
                              {{kEmpresa, empresa}, {kNprod, nprod}});
}

std::optional<QString> produto_com_barras(db::Database& db, int empresa, const QString& codbarras)
{
    return primeira_descricao(db,
                              QStringLiteral("select first 1 descricao from produtos where empresa = :pempresa and codbarras = :barras"),
                              {{kEmpresa, empresa}, {QStringLiteral("barras"), codbarras}});
}

// A copy of the values a save hands to its callback, taken after the post so that the id and a
// generated code are in it. The conversion factor stays a variant, so an empty factor can still be
// told from 0; the prices turn null into 0.
ProdutoGravado produto_gravado(const db::Record& p)
{
    ProdutoGravado g;
    g.idproduto = p.id();
    g.nprod = p.value(QStringLiteral("NPROD")).toString();
    g.descricao = p.value(QStringLiteral("DESCRICAO")).toString();
    g.unvenda = p.value(QStringLiteral("UNVENDA")).toString();
    g.uncompra = p.value(QStringLiteral("UNCOMPRA")).toString();
    g.fatconversao = p.value(QStringLiteral("FATCONVERSAO"));
    g.precocompra = numero(p.value(QStringLiteral("PRECOCOMPRA")));
    g.precovenda = numero(p.value(QStringLiteral("PRECOVENDA")));
    g.precovenda2 = numero(p.value(QStringLiteral("PRECOVENDA2")));
    g.precovenda3 = numero(p.value(QStringLiteral("PRECOVENDA3")));
    return g;
}

namespace {

// The purchase proposes the purchase-unit price; it follows the editor's price and factor, and a
// price a delivery wrote stays until one of them changes.
void poe_preco_compra_unidade(db::Record& p)
{
    const QString compra = QStringLiteral("PRECOCOMPRA"), fator = QStringLiteral("FATCONVERSAO"), un = QStringLiteral("PRECOCOMPRA2");
    // For a stored row the price per purchase unit is rebuilt only if the purchase price or the
    // factor changed, or if it is still empty. This reads the change marks, so it has to run
    // before the row is posted.
    if (!p.isNew() && !p.isChanged(compra) && !p.isChanged(fator) && !p.value(un).isNull())
        return;
    const QVariant v = p.value(compra);
    // Without a usable purchase price the derived one is emptied too, rather than left at an old
    // value.
    if (v.isNull() || !v.isValid() || !std::isfinite(v.toDouble())) {
        p.setValue(un, QVariant());
        return;
    }
    // A null, zero, negative or infinite factor counts as 1. With price 2.50 and factor 12 the
    // purchase unit costs 30, multiplied in decimals as in preco_por_margem().
    const double f = p.value(fator).toDouble();
    const money::Decimal por = f > 0 && std::isfinite(f) ? money::Decimal::de_double(f) : money::Decimal(1);
    p.setValue(un, (money::Decimal::de_double(v.toDouble()) * por).toDouble());
}

// A user restricted to a company saves its products only: the company the row goes into, and for
// a stored row the one it is in.
std::optional<QString> recusa_empresa_produto(db::Database& db, const db::Record& p)
{
    // Both companies are checked because the editor may have changed the field: looking at the new
    // one alone would let a user move another company's product into his own. An empty company
    // passes here and is refused later by grava_produto().
    const QVariant empresa = p.value(QStringLiteral("EMPRESA"));
    if (!empresa.isNull() && !empresa.toString().isEmpty())
        if (auto r = recusa_empresa(empresa.toInt()))
            return r;
    if (p.isNew())
        return std::nullopt;
    // Read from the database and not from the record, which already carries the edited company. A
    // row deleted in the meantime gives null and no refusal.
    const QVariant guardada =
        db::scalar(db, QStringLiteral("select empresa from produtos where idproduto = :id"), {{QStringLiteral("id"), p.id()}});
    return guardada.isNull() ? std::nullopt : recusa_empresa(guardada.toInt());
}

} // namespace

// Checks the numeric fields and returns the message to show, empty when there is nothing to
// refuse. Each column is paired with the label the user knows, and the price tables use their
// configured names.
QString valida_valores_produto(const db::Record& produto, const QStringList& tabelas)
{
    std::vector<std::pair<QString, QString>> campos = {{QStringLiteral("PRECOCOMPRA"), QStringLiteral("Preço Atual de Compra")},
                                                       {QStringLiteral("PRECOCUSTO"), QStringLiteral("Preço Real de Custo")}};
    for (int n = 1; n <= 3; ++n) {
        // The names may be fewer than three or blank; the table number then stands in, as in
        // "Preço (2)".
        const QString tabela = n <= tabelas.size() && !tabelas.at(n - 1).isEmpty() ? tabelas.at(n - 1) : QString::number(n);
        campos.push_back({coluna_margem(n), QStringLiteral("Marg. de Lucro (%1)").arg(tabela)});
        campos.push_back({coluna_preco(n), QStringLiteral("Preço (%1)").arg(tabela)});
    }
    for (const auto& [coluna, rotulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"QTDEMIN", "Mínimo"},
             {"QTDEMAX", "Máx"},
             {"FATCONVERSAO", "1 unidade de compra = X unidade(s) de venda"},
             {"PESOB", "Peso Bruto (kg)"},
             {"PESOL", "Peso Líquido (kg)"},
             {"ALTURA", "Altura"},
             {"LARGURA", "Largura"},
             {"PROFUNDIDADE", "Profundidade"},
             {"COMISSAO", "Comissão (%)"},
             {"ICMS", "ICMS (%)"},
             {"BCICMS", "Base"},
             {"IPI", "IPI (%)"},
             {"ALIQ_PIS", "PIS (%)"},
             {"ALIQ_COFINS", "Cofins (%)"}})
        campos.push_back({QString::fromLatin1(coluna), QString::fromUtf8(rotulo)});
    // Only changed fields are checked, so an odd value stored long ago does not block an edit of
    // something else. Emptied fields are skipped, since null is allowed.
    const QStringList mudadas = produto.changedColumns();
    documentos::Validacao v;
    for (const auto& [coluna, rotulo] : campos) {
        const QVariant valor = produto.value(coluna);
        if (mudadas.contains(coluna) && !valor.isNull() && valor.isValid())
            v.numero(valor, rotulo, true);
    }
    return v.texto();
}

// Saves the product in one unit of work and tells the outcome through the result; refusals are
// returned, while database failures and a changed stock are thrown. Checks that need no database
// come first. The editor's record is touched only at the end, after the unit is concluded.
GravacaoProduto grava_produto(db::Database& db, db::Record& produto, const OpcoesGravacao& o)
{
    GravacaoProduto r;
    // Serial and lot control exclude each other; this is tested on the row as edited, for new and
    // stored products alike.
    if (produto.value(QStringLiteral("CONTROLASERIAL")).toString() == u"Sim" &&
        produto.value(QStringLiteral("CONTROLALOTE")).toString() == u"Sim") {
        r.situacao = GravacaoProduto::SerialELote;
        return r;
    }
    if (const QString recusa = valida_valores_produto(produto, o.tabelas); !recusa.isEmpty()) {
        r.situacao = GravacaoProduto::ValorInvalido;
        r.mensagem = recusa;
        return r;
    }
    // the save works on a copy: a refusal or a failure leaves the editor's row as it was
    db::Record p = produto;
    const QVariant empresa = p.value(QStringLiteral("EMPRESA"));
    // Remembered before the post, because the supplier codes are moved afterwards and only for a
    // product that was new when the save began.
    const bool novo = p.isNew();
    // a refused save leaves its unit unconcluded: nothing of it is kept and nothing else committed
    db::Unidade unidade(db);
    // A return inside this block leaves only the block, so all refusals meet at the test of
    // situacao below, ahead of the conclusion of the unit. The success path does not set situacao
    // and relies on the result starting as Gravado.
    [&] {
        if (auto recusa = recusa_empresa_produto(db, p)) {
            r.situacao = GravacaoProduto::EmpresaNaoPermitida;
            r.mensagem = *recusa;
            return;
        }
        if (p.isNew()) {
            const QString codigo = p.value(QStringLiteral("NPROD")).toString();
            // A typed code must be free in the company, and the result carries the code and the
            // description of its holder. An empty one is filled with the next code, inside the
            // unit that posts the row.
            if (!codigo.isEmpty()) {
                if (const auto d = produto_com_codigo(db, empresa.toInt(), codigo)) {
                    r = {GravacaoProduto::CodigoEmUso, codigo, *d, {}};
                    return;
                }
            } else {
                p.setValue(QStringLiteral("NPROD"), proximo_codigo_produto(db, empresa.toInt(), o.digitos));
            }
            // This follows the block that settles NPROD, because an empty bar code may take the
            // code as its value when the option asks for it.
            const QString barras = p.value(QStringLiteral("CODBARRAS")).toString();
            if (!barras.isEmpty()) {
                if (const auto d = produto_com_barras(db, empresa.toInt(), barras)) {
                    r = {GravacaoProduto::BarrasEmUso, barras, *d, {}};
                    return;
                }
            } else if (o.copiarCodigo) {
                p.setValue(QStringLiteral("CODBARRAS"), p.value(QStringLiteral("NPROD")));
            }
        }
        if (empresa.isNull() || !empresa.isValid() || empresa.toString().isEmpty()) {
            r.situacao = GravacaoProduto::SemEmpresa;
            return;
        }
        p.setValue(QStringLiteral("DATAALT"), QDate::currentDate());
        poe_preco_compra_unidade(p);
        p.setPorRegra(QStringLiteral("VAR_MOBILE"), QStringLiteral("N"));
        p.setPorRegra(QStringLiteral("VAR_PAF"), QStringLiteral("N"));
        // A new product starts with no stock whatever the row holds. For a stored one a changed
        // QTDEDISP stops the save by exception, which skips the conclusion of the unit.
        if (p.isNew())
            p.setValue(QStringLiteral("QTDEDISP"), 0.0);
        else if (p.isChanged(QStringLiteral("QTDEDISP")))
            // the stock ledger owns the stock on hand; an editor never writes it over
            throw db::Error(QStringLiteral("O estoque disponível não é alterado pelo cadastro do produto."));
        p.post();
        r.codigo = p.value(QStringLiteral("NPROD")).toString();
        // The callback runs after the post but before the unit is concluded, so an exception from
        // it also prevents the save from being concluded.
        if (o.gravado)
            o.gravado(produto_gravado(p));
        // only the codes its own editor saved for it: an existing product has its own already
        if (o.fornecedoresPendentes < 0 && novo)
            db::execute(db, QStringLiteral("update produtosforne set idproduto = :id, codigo = :nprod where idproduto = :chave"),
                        {{QStringLiteral("id"), p.id()}, {kNprod, r.codigo}, {QStringLiteral("chave"), o.fornecedoresPendentes}});
    }();
    // Leaving here destroys the unit without concluding it, and the editor's record still holds
    // what the user typed.
    if (r.situacao != GravacaoProduto::Gravado)
        return r;
    unidade.conclui();
    // The post was made on the copy, so the editor's record is read again to take over the id, the
    // generated code and the derived prices.
    produto.load(p.id());
    return r;
}

bool marca_cadastrada(db::Database& db, int empresa, const QString& marca)
{
    // compared with LIKE as typed: a % in the box matches like one in the list
    return primeira_descricao(db,
                              QStringLiteral("select first 1 descricao from grupofin where tipo in ('MARC') and descricao like :marca"
                                             " and empresa = :pempresa"),
                              {{QStringLiteral("marca"), marca}, {kEmpresa, empresa}})
        .has_value();
}

// Inserts without looking for an equal brand; marca_cadastrada() answers that question beforehand.
// The type MARC is what puts the row into the brand list of the product filters.
void cadastra_marca(db::Database& db, int empresa, const QString& marca)
{
    db::emUnidade(db, [&] {
        db::Record r(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"), QStringLiteral("GEN_GRUPOFIN_ID"));
        r.setValue(QStringLiteral("DESCRICAO"), marca);
        r.setValue(QStringLiteral("TIPO"), QStringLiteral("MARC"));
        r.setValue(QStringLiteral("EMPRESA"), empresa);
        r.post();
    });
}

// ---- supplier codes

std::vector<db::Row> fornecedores_produto(db::Database& db, int empresa, int idproduto, QStringList& colunas)
{
    // Newest first, with the row id deciding between rows of the same day. The id may also be the
    // negative key of a product not saved yet, which lists the codes waiting for it.
    db::Query q(db, QStringLiteral("select * from produtosforne where idempresa = :pempresa and idproduto = :pidproduto"
                                   " order by dataatualiza desc, idprodutosforne desc"));
    q.bind(kEmpresa, empresa).bind(QStringLiteral("pidproduto"), idproduto);
    q.open();
    // The query selects every column of the table, so the names are handed back for the caller to
    // match the values of each row by position.
    colunas = q.columns();
    return q.fetchAll();
}

void grava_fornecedor_produto(db::Database& db, db::Record& c, int empresa, int idproduto, const QString& nprod)
{
    db::emUnidade(db, [&] {
        c.setValue(QStringLiteral("IDPRODUTO"), idproduto);
        // a new product's rows wait under its editor's negative key without a code: a code typed
        // there may end as another product's, and a row a stop leaves would read as that product's
        c.setValue(QStringLiteral("CODIGO"), idproduto < 0 ? QVariant() : QVariant(nprod));
        c.setValue(QStringLiteral("DATAATUALIZA"), QDate::currentDate());
        c.setValue(QStringLiteral("IDEMPRESA"), empresa);
        c.post();
    });
}

void exclui_fornecedor_produto(db::Database& db, db::Record& c)
{
    db::emUnidade(db, [&] { c.remove(); });
}

// Draws a number and negates it: 57 becomes -57. Firebird generators work outside transactions, so
// a number once drawn is not given out again and two editors open at the same time have different
// keys.
int chave_fornecedores_pendentes(db::Database& db)
{
    // the rows' own generator: every terminal draws from it, and no row id is ever negative
    return -db::scalar(db, QStringLiteral("select gen_id(gen_produtosforne_id, 1) from rdb$database")).toInt();
}

void descarta_fornecedores_pendentes(db::Database& db, int chave)
{
    // Zero or above could be the id of a stored product, and the delete would then take its
    // supplier codes. After a successful save the waiting rows carry the new id, so a late call
    // with the old key finds nothing.
    if (chave >= 0)
        return;
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from produtosforne where idproduto = :chave"), {{QStringLiteral("chave"), chave}});
    });
}

// ---- side pages

std::vector<QVariantMap> seriais_disponiveis(db::Database& db, int empresa, const QString& nprod)
{
    // One row per serial with the number of entries that are still available; a serial recorded
    // twice shows 2 rather than two rows.
    return db::le_linhas(db,
                         QStringLiteral("select serial, count(codigo) qtde from produtosserial where empresa = :pempresa"
                                        " and status = 'Disponível' and codigo = :nprod group by serial"),
                         {{kEmpresa, empresa}, {kNprod, nprod}});
}

// The balance of a lot is its entries minus everything else: 10 in, then 4 and 6 out, gives 0 and
// the lot is left out. Rounding to 10 places and asking for more than 0.01 keep floating-point
// remainders from showing an empty lot as available. The lot that expires first comes first.
std::vector<QVariantMap> lotes_disponiveis(db::Database& db, int empresa, const QString& nprod)
{
    return db::le_linhas(
        db,
        QStringLiteral("select round(sum(case when li.tipo = 'Entrada' then li.qtde else li.qtde * -1 end), 10) tot, li.idprodutoslote,"
                       " l.nomelote, l.numerolote, l.datainicio, l.datafinal"
                       " from produtosloteitens li inner join produtoslote l on l.idprodutoslote = li.idprodutoslote"
                       " where li.nprod = :nprod and li.empresa = :pempresa"
                       " group by li.idprodutoslote, l.nomelote, l.numerolote, l.datainicio, l.datafinal"
                       " having round(sum(case when li.tipo = 'Entrada' then li.qtde else li.qtde * -1 end), 10) > 0.01"
                       " order by l.datafinal"),
        {{kEmpresa, empresa}, {kNprod, nprod}});
}

EstatisticasProduto estatisticas_produto(db::Database& db, int empresa, const QString& nprod, const QDate& hoje)
{
    EstatisticasProduto e;
    const QVariantHash p = {{kEmpresa, empresa}, {kNprod, nprod}};
    // The latest sale is the one with the highest idvenda, not the latest date. Only invoiced
    // sales count, and because the conditions are on the sale, the left join drops items without
    // one just as an inner join would.
    auto venda = db::le_linhas(db,
                               QStringLiteral("select first 1 i.valorprod, v.datavenda, v.idcliente, v.nomecli, v.vendedor"
                                              " from ivendas i left join vendas v on i.nvenda = v.nvenda and i.empresa = v.empresa"
                                              " where v.status = 'Faturado' and i.nprod = :nprod and v.empresa = :pempresa"
                                              " order by v.idvenda desc"),
                               p);
    // A product never sold leaves these fields at their defaults. The client number is shown only
    // together with a name.
    if (!venda.empty()) {
        const QVariantMap& v = venda.front();
        const QString nome = v.value(QStringLiteral("NOMECLI")).toString();
        e.cliente = nome.isEmpty() ? QString() : v.value(QStringLiteral("IDCLIENTE")).toString() + QStringLiteral(" - ") + nome;
        e.dataVenda = v.value(QStringLiteral("DATAVENDA"));
        e.vendedor = v.value(QStringLiteral("VENDEDOR")).toString();
        e.precoVenda = v.value(QStringLiteral("VALORPROD"));
    }
    // the columns are dates: the month runs from its first to its last day, the 90 days from the
    // first day of the month of today minus 90 days to today
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    const QDate fimMes(hoje.year(), hoje.month(), hoje.daysInMonth());
    // With today on 20 May of a common year, 90 days back is 19 February, so the sum starts on 1
    // February and covers 109 days, not 90.
    const QDate antes = hoje.addDays(-90);
    const QDate inicio90(antes.year(), antes.month(), 1);
    // Each call works on its own copy of the shared parameters, so one period's dates never reach
    // another query. A sum over no rows is null in SQL and becomes 0 here.
    const auto soma = [&](const QString& sql, const QDate& de, const QDate& ate) {
        QVariantHash q = p;
        q[QStringLiteral("de")] = de;
        q[QStringLiteral("ate")] = ate;
        return numero(db::scalar(db, sql, q));
    };
    const QString vendidos = QStringLiteral(
        "select sum(i.qtde) as total from ivendas i left join vendas v on i.nvenda = v.nvenda and i.empresa = v.empresa"
        " where v.status = 'Faturado' and i.nprod = :nprod and v.empresa = :pempresa and v.datavenda between :de and :ate");
    e.vendidosMes = soma(vendidos, inicioMes, fimMes);
    e.vendidos90 = soma(vendidos, inicio90, hoje);

    // The mirror of the sale above, by the highest idcompra. Pending purchases are left out, and
    // so are those with a null situation, since a comparison with null is not true in SQL.
    auto compra = db::le_linhas(db,
                                QStringLiteral("select first 1 i.valorprod, c.datapedido, c.codfornecedor, c.fornecedor, c.nfentrada"
                                               " from icompra i left join compras c on i.ncompra = c.ncompra and i.empresa = c.empresa"
                                               " where c.situacao <> 'Pendente' and i.nprod = :nprod and c.empresa = :pempresa"
                                               " order by c.idcompra desc"),
                                p);
    if (!compra.empty()) {
        const QVariantMap& c = compra.front();
        e.fornecedor = c.value(QStringLiteral("CODFORNECEDOR")).toString() + QStringLiteral(" - ") +
                       c.value(QStringLiteral("FORNECEDOR")).toString();
        e.dataCompra = c.value(QStringLiteral("DATAPEDIDO"));
        e.nota = c.value(QStringLiteral("NFENTRADA")).toString();
        e.precoCompra = c.value(QStringLiteral("VALORPROD"));
    }
    e.compradosMes = soma(QStringLiteral("select sum(i.qtde) as total from icompra i left join compras c on i.ncompra = c.ncompra"
                                         " and i.empresa = c.empresa where c.situacao <> 'Pendente' and i.nprod = :nprod"
                                         " and c.empresa = :pempresa and c.datapedido between :de and :ate"),
                          inicioMes, fimMes);
    return e;
}

// The movements of the product in the period, both days included, oldest first. The name column
// comes from the document behind each movement: the first filled id among sale, purchase, service
// order and consignment decides, and a movement with none of them has a null name.
std::vector<QVariantMap> historico_produto(db::Database& db, int empresa, const QString& nprod, const QDate& de, const QDate& ate)
{
    return db::le_linhas(
        db,
        QStringLiteral(
            "select p.historico, p.data, p.numeropedido, i.nprod, i.descricao, i.qtdeent, i.valor, i.valortotal, i.tipo,"
            " i.idiprodmov,"
            " case when p.idvenda is not null then (select nomecli from vendas where idvenda = p.idvenda)"
            " when p.idcompra is not null then (select fornecedor from compras where idcompra = p.idcompra)"
            " when p.idos is not null then (select nomecliente from ordemservico where idordem = p.idos)"
            " when p.idconsig is not null then (select nomecli from vendas_consig where idconsig = p.idconsig)"
            " else null end cliorforne, p.idprodmov"
            " from iprodmov i inner join prodmov p on p.codigo = i.codigomovimento and p.empresa = i.empresa"
            " where i.empresa = :pempresa and i.nprod = :nprod and p.data between :de and :ate order by p.data"),
        {{kEmpresa, empresa}, {kNprod, nprod}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
}

// Stock, reserved quantity and balance, followed by the orders that make up the reservation. With
// 10 in stock and 12 reserved the balance is -2; it is not held at zero. A product the view does
// not return leaves the three numbers at their defaults.
ReservaProduto reserva_produto(db::Database& db, int empresa, const QString& nprod)
{
    ReservaProduto r;
    const QVariantHash p = {{kEmpresa, empresa}, {kNprod, nprod}};
    const auto estoque = db::le_linhas(
        db,
        QStringLiteral("select p.qtdedisp, coalesce(e.qtde, 0) qtde_res, p.qtdedisp - coalesce(e.qtde, 0) qtde_saldo"
                       " from vi_lista_prod p left join vi_estoque_reserva e on e.nprod = p.nprod and e.empresa = p.empresa"
                       " where p.empresa = :pempresa and p.nprod = :nprod"),
        p);
    if (!estoque.empty()) {
        r.estoque = numero(estoque.front().value(QStringLiteral("QTDEDISP")));
        r.reservado = numero(estoque.front().value(QStringLiteral("QTDE_RES")));
        r.saldo = numero(estoque.front().value(QStringLiteral("QTDE_SALDO")));
    }
    // Orders waiting to be invoiced, one row for each: lines of 2 and 3 of the same product in one
    // order show as 5.
    r.pedidos = db::le_linhas(
        db,
        QStringLiteral("select v.nvenda, v.datavenda, v.idcliente, v.nomecli, v.vendedor, i.nprod, sum(i.qtde) qtde"
                       " from ivendas i inner join vendas v on v.nvenda = i.nvenda and v.empresa = i.empresa"
                       " where v.empresa = :pempresa and v.status = 'a Faturar' and i.nprod = :nprod"
                       " group by v.nvenda, v.datavenda, v.idcliente, v.nomecli, v.vendedor, i.nprod, i.empresa order by v.nvenda"),
        p);
    return r;
}

// ---- picture

QString arquivo_imagem(const QString& pasta, const QString& imagem, const QString& extensao)
{
    // An empty folder would make QDir point at the current directory of the program, so it gives
    // no path at all.
    if (pasta.isEmpty() || imagem.isEmpty())
        return {};
    // The extension brings its own dot and is joined before the test, so separators in either part
    // are caught.
    const QString nome = imagem + extensao;
    // the name comes from the row: it must stay a plain file name inside the folder
    if (nome.contains(u'/') || nome.contains(u'\\') || nome == u".." || nome.startsWith(QStringLiteral("..")))
        return {};
    return QDir(QDir::fromNativeSeparators(pasta)).filePath(nome);
}

QString nome_imagem(const QDateTime& agora)
{
    // day, month, year, hours, minutes, seconds with two digits and once more without
    return cripto(QStringLiteral("C"), agora.toString(QStringLiteral("ddMMyyyyhhmmss")) + QString::number(agora.time().second()));
}

// Copies the chosen picture into the folder under the given name, keeping the extension of the
// source. The target path goes out through destino, which is empty when the name was not accepted;
// false also reports a failed copy.
bool guarda_imagem(const QString& origem, const QString& pasta, const QString& nome, QString& destino)
{
    const QString ext = QFileInfo(origem).suffix();
    destino = arquivo_imagem(pasta, nome, ext.isEmpty() ? QString() : u'.' + ext);
    if (destino.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // The picture chosen may already be the stored one. Removing the target first would then
    // delete the source, so there is nothing to do.
    if (QFileInfo(origem).absoluteFilePath() == QFileInfo(destino).absoluteFilePath())
        return true;
    // QFile::copy does not overwrite an existing file, so the old picture has to go first.
    QFile::remove(destino);
    return QFile::copy(origem, destino);
}

// ---- labels

void esvazia_etiquetas(db::Database& db)
{
    // The delete has no condition, so it empties the queue whole, whichever product or company the
    // labels were for.
    db::emUnidade(db, [&] { db::execute(db, QStringLiteral("delete from etiquetas")); });
}

void enfileira_etiquetas(db::Database& db, const db::Record& p, int quantidade)
{
    // One row is written per label wanted, all in one unit of work; a quantity of zero or less
    // writes none.
    db::emUnidade(db, [&] {
        for (int i = 0; i < quantidade; ++i) {
            db::Record e(db, QStringLiteral("ETIQUETAS"), QStringLiteral("IDETIQUETA"), QStringLiteral("GEN_ETIQUETAS_ID"));
            e.setValue(QStringLiteral("VAR1"), p.value(QStringLiteral("NPROD")));
            e.setValue(QStringLiteral("VAR2"), p.value(QStringLiteral("REFORIGI")));
            // The description is cut to its first 100 characters for the label.
            e.setValue(QStringLiteral("VAR3"), p.value(QStringLiteral("DESCRICAO")).toString().left(100));
            e.setValue(QStringLiteral("VAR4"), p.value(QStringLiteral("CODBARRAS")));
            // The three prices follow the four texts: table 1 goes to VAR5, table 2 to VAR6 and
            // table 3 to VAR7.
            for (int n = 1; n <= 3; ++n)
                e.setValue(QStringLiteral("VAR%1").arg(4 + n), p.value(coluna_preco(n)));
            e.post();
        }
    });
}

// ---- vehicle data

const QStringList& opcoes_veiculo(const QString& coluna)
{
    // The choices for each coded vehicle column, by its name in capitals. Each list opens with an
    // empty entry, so a field can be left unfilled.
    static const QHash<QString, QStringList> listas = {
        {QStringLiteral("TIPOOP"),
         {QString(), QStringLiteral("1 - Venda concessionária"), QStringLiteral("2 - Faturamento direto para consumidor final"),
          QStringLiteral("3 - Venda direta para grandes consumidores (frotista, governo, ...)"), QStringLiteral("0 - Outros")}},
        {QStringLiteral("COMBUSTIVEL"),
         {QString(), QStringLiteral("01 - Álcool"), QStringLiteral("02 - Gasolina"), QStringLiteral("03 - Diesel"),
          QStringLiteral("16 - Álcool/Gasolina"), QStringLiteral("17 - Gasolina/Álcool/GNV"), QStringLiteral("18 - Gasolina/Elétrico")}},
        {QStringLiteral("TIPOVEIC"),
         {QString(), QStringLiteral("06 - AUTOMÓVEL"), QStringLiteral("14 - CAMINHÃO"), QStringLiteral("13 - CAMINHONETA"),
          QStringLiteral("24 - CARGA / CAM"), QStringLiteral("02 - CICLOMOTO"), QStringLiteral("22 - ESP / ÔNIBUS"),
          QStringLiteral("07 - MICROÔNIBUS"), QStringLiteral("23 - MISTO / CAM"), QStringLiteral("04 - MOTOCICLO"),
          QStringLiteral("03 - MOTONETA"), QStringLiteral("08 - ÔNIBUS"), QStringLiteral("10 - REBOQUE"), QStringLiteral("05 - TRICICLO"),
          QStringLiteral("17 - C. TRATOR")}},
        {QStringLiteral("ESPECIEVEIC"),
         {QString(), QStringLiteral("1 - PASSAGEIRO"), QStringLiteral("2 - CARGA"), QStringLiteral("3 - MISTO"),
          QStringLiteral("4 - CORRIDA"), QStringLiteral("5 - TRAÇÃO"), QStringLiteral("6 - ESPECIAL")}},
        {QStringLiteral("CONDICAOVIN"), {QString(), QStringLiteral("R - Remarcado"), QStringLiteral("N - Normal")}},
        {QStringLiteral("CONDICAOVEIC"),
         {QString(), QStringLiteral("1 - Acabado"), QStringLiteral("2 - Inacabado"), QStringLiteral("3 - Semi-acabado")}},
        {QStringLiteral("COR"),
         {QString(), QStringLiteral("AMARELO"), QStringLiteral("AZUL"), QStringLiteral("BEGE"), QStringLiteral("BRANCA"),
          QStringLiteral("CINZA"), QStringLiteral("DOURADA"), QStringLiteral("GRENA"), QStringLiteral("LARANJA"),
          QStringLiteral("MARROM"), QStringLiteral("PRATA"), QStringLiteral("PRETA"), QStringLiteral("ROSA"), QStringLiteral("ROXA"),
          QStringLiteral("VERDE"), QStringLiteral("VERMELHA"), QStringLiteral("FANTASIA")}},
        {QStringLiteral("RESTRICAO"),
         {QString(), QStringLiteral("0 - Não há"), QStringLiteral("1 - Alienação Fiduciária"), QStringLiteral("2 - Arrendamento Mercantil"),
          QStringLiteral("3 - Reserva de Domínio"), QStringLiteral("4 - Penhor de Veículos"), QStringLiteral("9 - Outras")}},
    };
    // The function returns a reference, so an unknown column needs an empty list that outlives the
    // call.
    static const QStringList nenhuma;
    const auto it = listas.constFind(coluna);
    return it == listas.constEnd() ? nenhuma : *it;
}

void abre_veiculo(db::Database& db, db::Record& veiculo, int idproduto)
{
    // Cleared first, so that a product without vehicle data does not show what the record held for
    // another one.
    veiculo.clear();
    // the first one saved: a database may hold two from before the save was guarded
    const QVariant id = db::scalar(db, QStringLiteral("select first 1 idprodutosveic from produtosveic where idproduto = :id"
                                                      " order by idprodutosveic"),
                                   {{QStringLiteral("id"), idproduto}});
    if (id.isValid() && !id.isNull())
        veiculo.load(id);
}

// Saves the vehicle data as the single row of its product. The lock on the product comes before
// the count: a second terminal saving the same product waits for it, and then finds the row the
// first one wrote.
void grava_veiculo(db::Database& db, db::Record& veiculo, int idproduto, int empresa, const QString& nprod)
{
    db::emUnidade(db, [&] {
        // the product's row, held to the end: one vehicle row per product
        if (db::scalar(db, QStringLiteral("select idproduto from produtos where idproduto = :id with lock"), {{QStringLiteral("id"), idproduto}})
                .isNull())
            throw db::Error(QStringLiteral("O produto %1 foi excluído em outro terminal. Nada foi gravado.").arg(nprod));
        // Only a new row can add a second one, so an edit of the existing row skips the count.
        if (veiculo.isNew()
            && db::scalar(db, QStringLiteral("select count(*) from produtosveic where idproduto = :id"), {{QStringLiteral("id"), idproduto}})
                       .toInt() > 0)
            throw db::Error(QStringLiteral("As informações de veículo do produto %1 foram gravadas em outro terminal. Nada foi gravado: "
                                           "feche a janela e abra-a novamente.")
                                .arg(nprod));
        // The code, id and company are written on every save, so the row follows the product even
        // when it was stored with other values.
        veiculo.setValue(QStringLiteral("NPROD"), nprod);
        veiculo.setValue(QStringLiteral("IDPRODUTO"), idproduto);
        veiculo.setValue(QStringLiteral("EMPRESA"), empresa);
        veiculo.post();
    });
}
