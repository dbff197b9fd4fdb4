/*
 * Turns a service order's grid rows into document lines and back, looks up the products, services
 * and suppliers typed into them, and keeps each line's price and total in step. A row enters
 * through linha_os as a map of columns, is changed as a documentos::Linha, and leaves through
 * colunas_os. Columns with no field of their own travel in the line's extras, where the hours and
 * write-off rules read them. Lookups return an empty optional when no product or service matches,
 * and the functions that fill a line expect an item already found.
 */
#include "service_orders/os/linhas_os.h"

#include "service_orders/os/ordens.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"

namespace os {

namespace {
using documentos::coluna;
using documentos::decimal;
using money::Decimal;

// Expects a query with its parameters already bound. Columns are read by name, so both product
// lookups must select all six of them.
std::optional<ProdutoOS> produto(db::Query& q)
{
    q.open();
    if (q.eof())
        return std::nullopt;
    return ProdutoOS{q.value(QStringLiteral("NPROD")).toString(),
                     q.value(QStringLiteral("DESCRICAO")).toString(),
                     {decimal(q.value(QStringLiteral("PRECOVENDA"))), decimal(q.value(QStringLiteral("PRECOVENDA2"))),
                      decimal(q.value(QStringLiteral("PRECOVENDA3")))},
                     q.value(QStringLiteral("CONTROLALOTE")).toString() == u"Sim"};
}
} // namespace

// Unlike produto_por_leitura, this does not filter on SITUACAO, so a product that is not 'Ativo'
// is still found by its code.
std::optional<ProdutoOS> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 nprod, descricao, precovenda, precovenda2, precovenda3, controlalote from produtos"
                                   " where empresa = :pempresa and nprod like ")
                        + db::searchParam(QStringLiteral("codigo")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("codigo"), codigo);
    return produto(q);
}

std::optional<ProdutoOS> produto_por_leitura(db::Database& db, int empresa, ModoCodigo modo, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 nprod, descricao, precovenda, precovenda2, precovenda3, controlalote from produtos"
                                   " where situacao = 'Ativo' and empresa = :pempresa and ")
                        + (modo == ModoCodigo::Barras ? QStringLiteral("codbarras") : QStringLiteral("reforigi"))
                        + QStringLiteral(" like ") + db::searchParam(QStringLiteral("codigo")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("codigo"), codigo);
    return produto(q);
}

// The columns are read by position below: code, description, then the three prices in table order.
// Reordering the select would shift them silently.
std::optional<ServicoOS> servico_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 nservico, descricao, valor, valor2, valor3 from servicos"
                                   " where empresa = :pempresa and nservico like ")
                        + db::searchParam(QStringLiteral("codigo")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("codigo"), codigo);
    q.open();
    if (q.eof())
        return std::nullopt;
    return ServicoOS{q.value(0).toString(), q.value(1).toString(), {decimal(q.value(2)), decimal(q.value(3)), decimal(q.value(4))}};
}

QString fornecedor_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    return db::scalar(db, QStringLiteral("select first 1 razao from fornecedores where empresa = :pempresa and cod like ")
                              + db::searchParam(QStringLiteral("codigo")),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("codigo"), codigo}})
        .toString();
}

// When the rule yields no price the result is zero, so callers can total the line without testing
// for a missing value.
Decimal preco_os(const std::array<Decimal, 3>& precos, const std::array<QString, 3>& nomes, const QString& tabela, int casas)
{
    // the kit's table rule, so a product costs on a service order what it costs on a sales order
    return documentos::preco_tabela(precos, nomes, tabela, documentos::RegraTabela::SegundaTerceiraOuPrimeira, casas)
        .value_or(Decimal());
}

namespace {

// Where a grid keeps the kit line's own fields.
struct Campos
{
    QString codigo;    // empty: none (hours)
    QString valor, total;
    bool qtde = true;
};

// Hours fall through to the last return: no code column, other names for price and total, and no
// quantity.
Campos campos(Grade g)
{
    switch (g) {
    case Grade::Produtos: return {QStringLiteral("NPROD"), QStringLiteral("VALOR"), QStringLiteral("VALORTOTAL")};
    case Grade::Servicos:
    case Grade::Terceirizados: return {QStringLiteral("NSERVICO"), QStringLiteral("VALOR"), QStringLiteral("VALORTOTAL")};
    case Grade::Horas: break;
    }
    return {QString(), QStringLiteral("VALORHORA"), QStringLiteral("VALORTOT"), false};
}

// an empty text stays an empty column
QVariant texto(const QString& t) { return t.isNull() ? QVariant() : QVariant(t); }

} // namespace

// Routes one column to the field that holds it for this grid; names must match exactly. Whatever
// has no field goes to extras and is written back by colunas_os. For hours that includes DESCRICAO
// and QTDE, should a row carry them.
void poe_coluna(Grade g, documentos::Linha& l, const QString& c, const QVariant& v)
{
    const Campos k = campos(g);
    if (c == coluna_id(g))
        l.id = v;
    else if (!k.codigo.isEmpty() && c == k.codigo)
        l.codigo = v.toString();
    else if (g != Grade::Horas && c == u"DESCRICAO")
        l.descricao = v.toString();
    else if (c == u"OBS")
        l.obs = v.toString();
    else if (k.qtde && c == u"QTDE") {
        // A null quantity is not the same as zero: the flag remembers it, so colunas_os can write
        // null back instead of 0.
        l.sem_qtde = !v.isValid() || v.isNull();
        l.qtde = decimal(v);
    } else if (c == k.valor)
        l.valor = decimal(v);
    else if (c == k.total)
        l.total = decimal(v);
    else
        l.extras.insert(c, v);
}

documentos::Linha linha_os(Grade g, const QVariantMap& colunas)
{
    documentos::Linha l;
    l.servico = g != Grade::Produtos;
    l.sem_qtde = campos(g).qtde; // until a quantity is read
    for (auto i = colunas.cbegin(); i != colunas.cend(); ++i)
        poe_coluna(g, l, i.key(), i.value());
    return l;
}

// The inverse of linha_os. It starts from the extras and then sets the line's own fields, so a
// field wins over an extra of the same name.
QVariantMap colunas_os(Grade g, const documentos::Linha& l)
{
    const Campos k = campos(g);
    QVariantMap m = l.extras;
    // A zero goes out as null only on a line without quantity. With no quantity, 0 becomes null
    // but 12.50 stays 12.50; with quantity 2, a price of 0 stays 0.
    const auto numero = [&](const Decimal& d) { return l.sem_qtde && d.zero() ? QVariant() : coluna(d); };
    m.insert(coluna_id(g), l.id);
    if (!k.codigo.isEmpty())
        m.insert(k.codigo, texto(l.codigo));
    if (g != Grade::Horas)
        m.insert(QStringLiteral("DESCRICAO"), texto(l.descricao));
    m.insert(QStringLiteral("OBS"), texto(l.obs));
    if (k.qtde)
        m.insert(QStringLiteral("QTDE"), l.sem_qtde ? QVariant() : coluna(l.qtde));
    m.insert(k.valor, numero(l.valor));
    m.insert(k.total, numero(l.total));
    return m;
}

// To be called after a change of quantity or price; it replaces whatever total the line had. Hour
// lines get theirs from hora_digitada instead.
void total_linha(documentos::Linha& l) { l.total = l.bruto(); }

void poe_produto(documentos::Linha& l, const ProdutoOS& p, const std::array<QString, 3>& nomes, const QString& tabela)
{
    l.codigo = p.nprod;
    // A product controlled by lot is refused on the line itself: the code stays, the description
    // becomes the refusal text, and quantity, price and total go out as null.
    if (p.lote) {
        l.descricao = documentos::descricao_lote_recusado();
        l.sem_qtde = true;
        l.qtde = l.valor = l.total = Decimal();
        return;
    }
    documentos::Linha n = l;
    n.descricao = p.descricao;
    n.valor = preco_os(p.precos, nomes, tabela, config::casas_decimais_produto());
    // Only a missing quantity becomes 1; a typed one, even zero, is kept.
    if (n.sem_qtde) {
        n.qtde = 1;
        n.sem_qtde = false;
    }
    total_linha(n);
    l = n;
}

// The line is built on a copy and assigned last, so an exception on the way leaves the original
// untouched. Service prices use two decimals, not the configured product decimals.
void poe_servico(documentos::Linha& l, const ServicoOS& s, const std::array<QString, 3>& nomes, const QString& tabela)
{
    documentos::Linha n = l;
    n.codigo = s.nservico;
    n.descricao = s.descricao;
    n.valor = preco_os(s.precos, nomes, tabela, 2);
    if (n.sem_qtde) {
        n.qtde = 1;
        n.sem_qtde = false;
    }
    total_linha(n);
    l = n;
}

// Keeps the typed code and the quantity, and clears only what came from the item.
void sem_item(documentos::Linha& l)
{
    l.descricao = QString();
    l.valor = Decimal();
    total_linha(l);
}

// Expects the edited value to be in the line already. Each time that le_hora can read is rewritten
// in its form; an unreadable one stays as typed.
void hora_digitada(documentos::Linha& l, const QString& campo)
{
    const QString ini = l.extras.value(QStringLiteral("HORAINI")).toString(), fim = l.extras.value(QStringLiteral("HORAFIN")).toString();
    if (campo == u"HORAINI" || campo == u"HORAFIN") {
        for (const QString& c : {QStringLiteral("HORAINI"), QStringLiteral("HORAFIN")})
            if (const auto h = le_hora(l.extras.value(c).toString()))
                l.extras.insert(c, *h);
        // Until both times are valid, the previous HORATOT and total stay. The dereferences rely
        // on hora_valida accepting only what le_hora can read.
        if (hora_valida(ini) && hora_valida(fim)) {
            const TotalHora t = total_hora(*le_hora(ini), *le_hora(fim), l.valor);
            l.extras.insert(QStringLiteral("HORATOT"), t.horatot);
            l.total = t.valortot;
        }
    } else if (campo == u"VALORHORA") {
        const QString horatot = l.extras.value(QStringLiteral("HORATOT")).toString();
        if (!horatot.isEmpty())
            l.total = valor_horas(horatot, l.valor);
    }
}

// The write-off mode decides which column counts: the BAIXA text, or the presence of DATABAIXA
// when write-off is manual. estorna_os clears both, so a reversed order's lines count as open in
// either mode.
bool baixada(const documentos::Linha& l, bool baixaManual)
{
    if (!baixaManual)
        return l.extras.value(QStringLiteral("BAIXA")).toString() == u"Baixado";
    const QVariant data = l.extras.value(QStringLiteral("DATABAIXA"));
    return data.isValid() && !data.isNull();
}

QString texto_retirada_baixada()
{
    return QStringLiteral("Não é possível remover o produto da OS pois o mesmo já foi dado baixa do estoque.\r"
                          "Para conseguir remover o produto estorne a OS, pelo botão OUTROS na lista de OSs.");
}

namespace {

// The line of the code a typed quantity merges into: the first with a quantity not written off,
// and for a negative quantity one that has enough. -1: a new line; -2: refused, only written-off
// lines could give it. A written-off line keeps what left stock in either write-off mode: grown, the
// next conclusion would charge parts it never takes out.
int linha_da_soma(const std::vector<documentos::Linha>& linhas, const QString& codigo, const Decimal& qtde, bool baixaManual)
{
    bool temBaixada = false;
    int primeira = -1;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const documentos::Linha& l = linhas[i];
        // Lines without quantity cannot take a sum; this also passes over the refused lot lines,
        // which keep their code.
        if (l.codigo != codigo || l.sem_qtde)
            continue;
        if (baixada(l, baixaManual)) {
            temBaixada = true;
            continue;
        }
        // With open lines of 2 and 5 and a typed -3, the first would fall to -1 and is only
        // remembered; the second leaves 2 and is chosen.
        if (!qtde.negativo() || l.qtde + qtde >= Decimal())
            return int(i);
        if (primeira < 0)
            primeira = int(i);
    }
    if (qtde.negativo() && temBaixada)
        return -2;
    // Set only for a negative quantity that no open line covers; a positive one has already
    // returned at the first open line.
    return primeira;
}

} // namespace

// Returns the index of the line changed or added, or -1 when refused, with the lines untouched. A
// merge keeps the existing line's price and recalculates only its total; the price table matters
// for a new line alone. Lot products never merge.
int inclui_produto(std::vector<documentos::Linha>& linhas, const ProdutoOS& p, const Decimal& qtde, const std::array<QString, 3>& nomes,
                   const QString& tabela, bool baixaManual)
{
    if (!p.lote) {
        const int i = linha_da_soma(linhas, p.nprod, qtde, baixaManual);
        if (i == -2)
            return -1;
        if (i >= 0) {
            documentos::Linha l = linhas[size_t(i)];
            l.qtde += qtde;
            total_linha(l);
            linhas[size_t(i)] = l;
            return i;
        }
    }
    documentos::Linha l;
    l.qtde = qtde;
    poe_produto(l, p, nomes, tabela);
    linhas.push_back(l);
    return int(linhas.size()) - 1;
}

std::vector<std::pair<int, QString>> planos_conta(db::Database& db, const QString& tipo)
{
    db::Query q(db, QStringLiteral("select idplanoconta, descricao from planodeconta where tipo = :tipo order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo);
    std::vector<std::pair<int, QString>> r;
    for (q.open(); !q.eof(); q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// The hours become one service line of quantity 1 with the whole amount as its price: "12:30" and
// 250.00 give "Horas Trabalhadas (12:30)" with price and total 250.00.
documentos::Linha linha_horas_trabalhadas(const QString& horatotal, const Decimal& vltothoras)
{
    documentos::Linha l;
    l.servico = true;
    l.codigo = QStringLiteral("9999");
    l.descricao = QStringLiteral("Horas Trabalhadas (") + horatotal + u')';
    l.qtde = 1;
    l.valor = vltothoras;
    l.total = vltothoras;
    return l;
}

} // namespace os
