/*
 * Takes a purchase order from pending to delivered to invoiced, undoes a delivery, deletes an
 * order with its dependent rows and fills the label table. entrega, fatura, estorna and exclui
 * follow one path: read the order without a lock, check it, ask the user, then open a unit, read
 * it again under lock and repeat the check before writing. Only conclui() completes the unit, so a
 * refusal after the lock returns without it. Delivery stamps each product it prices with the
 * order's id and stores the former prices beside the new ones; reversal and deletion find the
 * products by that stamp.
 */
#include "stock/compras/compras.h"

#include "finance/contasrec/estorno.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/compras/comum_compras.h"
#include "stock/seriais/seriais.h"

#include <array>
#include <map>

// The list's actions on a purchase order: delivery into stock with the price update, invoicing
// into payables, reversal, deletion and the labels.
namespace compras {

using namespace detalhe;

// ---- list actions

namespace {

// Used by both the delivery and the reversal checks. The lone \r is the line break of these
// messages.
const QString kSemCadastro = S("Existem produtos que não estão cadastrados no estoque.\rProdutos com código 0 (ZERO), são produtos"
                               " que não constam no estoque. Para cadastra-los abra o pedido e clique com o botão direito"
                               " sobre os mesmos.");
const QString kNaoLocalizado = S("Registro não localizado!");

// Two keys are in use: `ncompra` with `empresa` finds the lines, lots and instalments, while `id`
// finds the payables, the stock movement and the price stamp on the products.
struct Cabeca
{
    QVariant id;
    QString ncompra, situacao, codforne, fornecedor, comprador, centrocusto, planoconta, freteinc;
    QVariant idplano, empresa;
    Decimal vlprod;
    // The whole row under upper-case names; fatura takes the freight columns from it.
    QVariantMap resto;
};

// The order as stored now; `trava` reads it under a lock that the unit's end releases, so a
// second terminal's action on it waits for nothing and is refused at once.
std::optional<Cabeca> le_cabeca(db::Database& db, const QVariant& idcompra, bool trava)
{
    // The read without a lock serves only the first check and the prompt. Anything written must
    // rest on the locked read, since the order can change while the prompt is open.
    db::Query q(db, S("select * from compras where idcompra = :id") + (trava ? S(" with lock") : QString()));
    q.bind(S("id"), idcompra).open();
    // The order may have been deleted since the list was loaded; the callers turn the empty result
    // into kNaoLocalizado.
    if (q.eof())
        return std::nullopt;
    Cabeca c;
    c.resto = mapa(q);
    c.id = q.value(S("IDCOMPRA"));
    c.ncompra = q.value(S("NCOMPRA")).toString();
    c.situacao = q.value(S("SITUACAO")).toString();
    c.codforne = q.value(S("CODFORNECEDOR")).toString();
    c.fornecedor = q.value(S("FORNECEDOR")).toString();
    c.comprador = q.value(S("COMPRADOR")).toString();
    c.centrocusto = q.value(S("CENTROCUSTO")).toString();
    c.planoconta = q.value(S("PLANODECONTA")).toString();
    c.idplano = q.value(S("IDPLANODECONTA"));
    c.freteinc = q.value(S("FRETEINC")).toString();
    c.empresa = q.value(S("EMPRESA"));
    c.vlprod = decimal(q.value(S("VLPROD")));
    return c;
}

bool tem_sem_cadastro(db::Database& db, const Cabeca& c)
{
    // The code is compared as the text '0'. With no such line the scalar comes back invalid, which
    // is the good case.
    return db::scalar(db, S("select first 1 1 from icompra where ncompra = :n and empresa = :e and nprod = '0'"),
                      {{S("n"), c.ncompra}, {S("e"), c.empresa}})
        .isValid();
}

// Lots are counted in stock units: the lines' QTDEENT of each lot-controlled product against its
// lot rows, at the quantities' shown decimals (a factor of ten decimals gives longer quantities).
bool lotes_conferem(db::Database& db, const Cabeca& c)
{
    std::map<QString, Decimal> itens, lotes;
    for (const db::Row& r : linhas(db, S("select i.nprod, i.qtdeent from icompra i join produtos p on p.nprod = i.nprod"
                                         " and p.empresa = i.empresa where i.ncompra = :n and i.empresa = :e"
                                         " and p.controlalote = 'Sim'"),
                                   {{S("n"), c.ncompra}, {S("e"), c.empresa}})) {
        itens[r[0].toString()] += decimal(r[1]);
        // The zero entry has two uses: a product without lot rows is compared as 0 against its
        // quantity, and lot rows of products not in this map are ignored below.
        lotes.emplace(r[0].toString(), Decimal());
    }
    for (const db::Row& r : linhas(db, S("select nprod, qtde from icompralote where ncompra = :n and empresa = :e"),
                                   {{S("n"), c.ncompra}, {S("e"), c.empresa}})) {
        const auto it = lotes.find(r[0].toString());
        if (it != lotes.end())
            it->second += decimal(r[1]);
    }
    // Totals are compared per product, not per line: lines of 6 and 4 of one product need lot rows
    // that add up to 10, however they are split.
    for (const auto& [nprod, q] : itens)
        if (!documentos::mesma_qtde(lotes[nprod], q))
            return false;
    return true;
}

// The lines in stock units, as the serial picker will count them after the delivery.
std::vector<LinhaSerie> linhas_serie(db::Database& db, const Cabeca& c)
{
    std::vector<LinhaSerie> r;
    for (const db::Row& l : linhas(db, S("select nprod, descricao, qtdeent from icompra where ncompra = :n and empresa = :e"),
                                   {{S("n"), c.ncompra}, {S("e"), c.empresa}}))
        r.push_back({l[0].toString(), l[1].toString(), decimal(l[2])});
    return r;
}

// Builds the refused result that the checks hand back; the caller returns it unchanged, so the
// text here is the one that travels to the interface.
Resultado recusa(const QString& texto, const QString& titulo = S("ERRO"))
{
    Resultado r;
    r.tipo = Resultado::Recusado;
    r.recusa = {texto, titulo};
    return r;
}

// An empty return means the delivery may go on, and also that `c` holds an order, which is why
// callers dereference it afterwards. It runs once before the prompt and once under the lock, so it
// must not write.
std::optional<Resultado> confere_entrega(db::Database& db, const Sessao& s, const std::optional<Cabeca>& c)
{
    if (!c)
        return recusa(kNaoLocalizado);
    if (c->situacao != pendente)
        return recusa(S("O procedimento de confirmação de entrega só pode ser feito com o pedido de status PENDENTE."));
    if (tem_sem_cadastro(db, *c))
        return recusa(kSemCadastro);
    // The same switch makes entrada_estoque_compra hand the order's lots to the movement, so lots
    // are checked exactly when they are going to be used.
    if (s.lote && !lotes_conferem(db, *c))
        return recusa(S("Produtos com quantidade incorreta no lote.\rFavor verificar o lote dos produtos."));
    if (auto serie = recusa_unidades_serie(db, c->empresa.toInt(), linhas_serie(db, *c)))
        return recusa(*serie);
    return std::nullopt;
}

// A product's prices as the delivery carries them from line to line.
struct Precos
{
    // `existe` stays false for a code with no product row, and then no price is written. `conta`
    // tells whether received quantities add to `qtde` between lines.
    bool existe = false, conta = true;
    // Kept as variants so that a null price goes into the "_old" columns as null and not as 0.
    QVariant compra0, compra20, custo0; // as stored before the delivery
    Decimal custo, qtde, compra, compra2;
    std::array<Decimal, 3> venda;
    std::array<QVariant, 3> margem;
    // Set by aplica_metodo and never cleared between lines: once one line changes a group of
    // prices, grava_precos writes that group with its latest values.
    bool muda_custo = false, muda_venda = false, muda_margem = false;
};

// Index n ties a sale price to its margin here, in Precos and in the select of
// entrada_estoque_compra; the three must keep the same order.
const std::array<const char*, 3> kVenda = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
const std::array<const char*, 3> kMargem = {"PLUCRO", "PLUCRO2", "PLUCRO3"};

// Uses the margins as they stand in `p`, which an earlier line of the same product may have
// recalculated.
void vendas_do_custo(Precos& p, const Decimal& k)
{
    for (size_t n = 0; n < 3; ++n)
        p.venda[n] = preco_venda(k, p.margem[n]);
    p.muda_venda = true;
}

void margens_do_custo(Precos& p, const Decimal& k)
{
    // over a cost of 0 a margin has no meaning: it keeps its value
    if (k.zero())
        return;
    // The reverse of preco_venda: a sale price of 15.00 over a cost of 10.00 gives (15 - 10) / 10
    // * 100 = 50.
    for (size_t n = 0; n < 3; ++n)
        p.margem[n] = coluna((p.venda[n] - k) / k * Decimal(100));
    p.muda_margem = true;
}

// Applies one order line to the product's running prices. `c0` is the cost left by the previous
// line of the same product, or the stored one for the first. A method that matches no branch
// leaves cost, sale prices and margins alone.
void aplica_metodo(Precos& p, const QString& metodo, const Linha& i)
{
    const Decimal k = i.custoun;
    const Decimal c0 = p.custo;
    if (metodo == metodo::todos) {
        p.custo = k;
        p.muda_custo = true;
        vendas_do_custo(p, k);
    } else if (metodo == metodo::se_maior) {
        // With a cost of 10.00, a line at 9.00 or at 10.00 changes neither cost nor sale prices;
        // only the purchase prices below move.
        if (k > c0) {
            p.custo = k;
            p.muda_custo = true;
            vendas_do_custo(p, k);
        }
    } else if (metodo == metodo::margem) {
        p.custo = k;
        p.muda_custo = true;
        // Cost 10.00, sale 15.00, margin 50: a new cost of 12.00 keeps the margin and raises the
        // sale price to 18.00, while 8.00 keeps the sale price and raises the margin to 87.5. An
        // equal cost takes the second way.
        if (k > c0)
            vendas_do_custo(p, k);
        else
            margens_do_custo(p, k);
    } else if (metodo == metodo::medio) {
        // Stock of 10 at 4.00, then lines of 10 at 6.00 and 20 at 8.00: the first gives (60 + 40)
        // / 20 = 5.00, the second (160 + 100) / 40 = 6.50.
        const Decimal a = custo_medio(k, i.qtdeent, c0, p.qtde);
        p.custo = a;
        p.muda_custo = true;
        vendas_do_custo(p, a);
    }
    // Done for every method, so the last line of a product decides both purchase prices.
    p.compra = i.valorunent;
    p.compra2 = i.valor;
}

void grava_precos(db::Database& db, const QVariant& empresa, const QString& nprod, const Precos& p, const QVariant& idcompra)
{
    // The former prices are stored even when the method leaves the cost alone, because
    // restaura_precos writes all three back.
    QStringList sets = {S("precocompra_old = :c0"), S("precocompra2_old = :c20"), S("precocusto_old = :cu0"),
                        S("precocompra = :c"), S("precocompra2 = :c2")};
    if (p.muda_custo)
        sets << S("precocusto = :cu");
    for (size_t n = 0; n < 3; ++n) {
        if (p.muda_venda)
            sets << QString::fromLatin1(kVenda[n]).toLower() + S(" = :v") + QString::number(n);
        if (p.muda_margem)
            sets << QString::fromLatin1(kMargem[n]).toLower() + S(" = :m") + QString::number(n);
    }
    // The stamp names the last order that priced the product. After a later delivery replaces it,
    // reversing this order leaves the product's prices as they are.
    sets << S("precocompra_idcompra = :id");
    db::Query q(db, S("update produtos set ") + sets.join(S(", ")) + S(" where empresa = :e and nprod = :n"));
    q.bind(S("c0"), p.compra0).bind(S("c20"), p.compra20).bind(S("cu0"), p.custo0);
    q.bind(S("c"), coluna(p.compra)).bind(S("c2"), coluna(p.compra2)).bind(S("id"), idcompra);
    if (p.muda_custo)
        q.bind(S("cu"), coluna(p.custo));
    // These conditions have to mirror the ones that built `sets`: a parameter is bound only if its
    // column was added above.
    for (size_t n = 0; n < 3; ++n) {
        if (p.muda_venda)
            q.bind(S("v") + QString::number(n), coluna(p.venda[n]));
        if (p.muda_margem)
            q.bind(S("m") + QString::number(n), p.margem[n]);
    }
    q.bind(S("e"), empresa).bind(S("n"), nprod);
    q.exec();
}

void preco_fornecedor(db::Database& db, const Cabeca& c, const Linha& i)
{
    // a row under a negative key waits for a new product's save: no product's price
    const QVariant id = db::scalar(db, S("select first 1 idprodutosforne from produtosforne where idempresa = :e and codigo = :n"
                                         " and idfornecedor = :f and coalesce(idproduto, 0) >= 0"),
                                   {{S("e"), c.empresa}, {S("n"), i.codigo}, {S("f"), c.codforne}});
    // An existing supplier row gets only a new price and date and keeps its own idcompra. An id of
    // 0 counts as no row.
    if (id.isValid() && id.toInt() != 0) {
        db::execute(db, S("update produtosforne set preco = :p, dataatualiza = current_date where idprodutosforne = :id"),
                    {{S("p"), coluna(i.valor)}, {S("id"), id}});
        return;
    }
    const QVariant idproduto = db::scalar(db, S("select first 1 idproduto from produtos where empresa = :e and nprod = :n"),
                                          {{S("e"), c.empresa}, {S("n"), i.codigo}});
    // The new row carries the order's id, which is how desfaz_entrega removes the rows this
    // delivery created and leaves those it merely updated.
    db::execute(db,
                S("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, fornecedor, preco,"
                  " dataatualiza, idempresa, idcompra) values (gen_id(gen_produtosforne_id, 1), :idp, :n, :cf, :f, :fn, :p,"
                  " current_date, :e, :idc)"),
                {{S("idp"), idproduto}, {S("n"), i.codigo}, {S("cf"), i.codforne}, {S("f"), c.codforne},
                 {S("fn"), c.fornecedor}, {S("p"), coluna(i.valor)}, {S("e"), c.empresa}, {S("idc"), c.id}});
}

std::vector<Linha> itens_da_compra(db::Database& db, const Cabeca& c)
{
    std::vector<Linha> r;
    db::Query l(db, S("select * from icompra where ncompra = :n and empresa = :e order by idicompra"));
    l.bind(S("n"), c.ncompra).bind(S("e"), c.empresa).open();
    for (; !l.eof(); l.next())
        r.push_back(item_de(l));
    return r;
}

// Works in four steps: lock and read each product, run the lines through the price method in
// memory, post one movement for the whole order, then write prices per product and per supplier.
// Needs an open unit, because the product locks must last until the prices are written.
MovimentoGravado entrada_estoque_compra(db::Database& db, const Sessao& s, const Cabeca& c)
{
    const std::vector<Linha> itens = itens_da_compra(db, c);
    // every product's cost and stock read once, under its lock, before the movement moves it
    std::map<QString, Precos> precos;
    db::Query prod(db, S("select controlaestoque, precocusto, qtdedisp, precocompra, precocompra2, precovenda, precovenda2,"
                         " precovenda3, plucro, plucro2, plucro3 from produtos where nprod = :n and empresa = :e with lock"));
    for (const Linha& i : itens) {
        // A product on several lines is read once; its later lines go on from the running values.
        if (precos.count(i.codigo))
            continue;
        Precos p;
        prod.bind(S("n"), i.codigo).bind(S("e"), c.empresa).open();
        if (!prod.eof()) {
            p.existe = true;
            // Only the text "Não" switches stock control off; a null or empty column counts as
            // controlled.
            p.conta = prod.value(0).toString() != S("Não");
            p.custo0 = prod.value(1);
            p.custo = decimal(prod.value(1));
            p.qtde = decimal(prod.value(2));
            p.compra0 = prod.value(3);
            p.compra20 = prod.value(4);
            for (size_t n = 0; n < 3; ++n) {
                p.venda[n] = decimal(prod.value(int(5 + n)));
                p.margem[n] = prod.value(int(8 + n));
            }
        }
        // The same query is bound and opened again for the next product, so it is closed on each
        // pass, found or not.
        prod.close();
        precos.emplace(i.codigo, p);
    }

    Movimento m;
    m.empresa = c.empresa.toInt();
    m.tipo = movimento::entrada;
    m.historico = S("Pedido de Compra");
    m.origem = OrigemMovimento::Compra;
    m.idorigem = c.id;
    m.numeropedido = c.ncompra;
    m.responsavel = c.comprador;
    m.data = s.hoje;
    m.totalitens = coluna(c.vlprod);
    m.status = movimento::concluido;
    if (s.lote) {
        m.lotes = LotesDocumento::Compra;
        m.numerolotes = c.ncompra;
    }
    // each line sees the cost and stock the lines before it left
    for (const Linha& i : itens) {
        m.linhas.push_back({i.codigo, i.descricao, i.qtdeent, i.valor, i.total, {}});
        Precos& p = precos[i.codigo];
        aplica_metodo(p, s.metodo, i);
        // For a product without stock control the quantity stays as read, so a second line is
        // averaged against the same stock figure as the first.
        if (p.conta)
            p.qtde += i.qtdeent;
    }
    const MovimentoGravado mov = gera_movimento_estoque(db, m);
    // One update per product, holding the result of its last line.
    for (const auto& [nprod, p] : precos)
        if (p.existe)
            grava_precos(db, c.empresa, nprod, p, c.id);
    // Run per line, in line order: with the same product on two lines, the second price is the one
    // that stays.
    for (const Linha& i : itens)
        preco_fornecedor(db, c, i);
    return mov;
}

// The prices of the products this order priced last: purchase, purchase-unit and cost prices
// from the values before it, sale prices from that cost and the current margins.
void restaura_precos(db::Database& db, const Cabeca& c)
{
    db::Query q(db, S("select idproduto, precocompra_old, precocompra2_old, precocusto_old, plucro, plucro2, plucro3"
                      " from produtos where precocompra_idcompra = :id and empresa = :e with lock"));
    q.bind(S("id"), c.id).bind(S("e"), c.empresa).open();
    // All rows are fetched before the first update, because the updates change
    // precocompra_idcompra, the column this select filters on.
    const std::vector<db::Row> rows = q.fetchAll();
    db::Query u(db, S("update produtos set precocompra = :c, precocompra2 = :c2, precocusto = :cu, precocompra_old = 0,"
                      " precocompra2_old = 0, precocusto_old = 0, precocompra_idcompra = 0, precovenda = :v0,"
                      " precovenda2 = :v1, precovenda3 = :v2 where idproduto = :id"));
    for (const db::Row& r : rows) {
        const Decimal custo = decimal(r[3]);
        // Setting the stamp and the "_old" columns to 0 makes this a single step back: a second
        // run finds no product for this order.
        u.bind(S("c"), r[1]).bind(S("c2"), r[2]).bind(S("cu"), r[3]).bind(S("id"), r[0]);
        for (int n = 0; n < 3; ++n)
            u.bind(S("v") + QString::number(n), coluna(preco_venda(custo, r[size_t(4 + n)])));
        u.exec();
    }
}

} // namespace

// The margin is applied to the cut cost but added to the full one. For a cost of 12.3456 and a
// margin of 50, the fraction is 1234.56 cents, cut to 1234.5, that is 12.345; the result is
// 12.3456 + 6.1725 = 18.5181.
Decimal preco_venda(const Decimal& custo, const QVariant& margem)
{
    // an empty margin (or one that is no finite number) reads as 0: the cost
    const money::Fracao& f = custo.fracao(); // in cents
    // cut toward zero to thousandths of a real (tenths of a cent)
    const money::Fracao cortado(f.num() * 10 / f.den(), 10);
    try {
        return custo + Decimal::de_fracao(cortado) * decimal(margem) / Decimal(100);
    } catch (const documentos::NaoFinito&) {
        // Reached when decimal() meets a margin that is not finite; the delivery goes on instead
        // of failing over one product.
        return custo;
    }
}

Decimal custo_medio(const Decimal& custo, const Decimal& qtde, const Decimal& custo0, const Decimal& qtde0)
{
    const Decimal total = qtde + qtde0;
    // Avoids a division by zero, for instance 10 units arriving on a stock of -10; the arriving
    // cost is then taken as it is.
    if (total.zero())
        return custo;
    const Decimal a = (custo * qtde + custo0 * qtde0) / total;
    // A quotient such as 50 / 30 has no end, so it is rounded before it is stored or used for the
    // product's next line.
    return Decimal::de_fracao(money::arredonda_casas_par(a.fracao(), 6));
}

Resultado entrega(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma)
{
    if (auto r = confere_entrega(db, s, le_cabeca(db, idcompra, false)))
        return *r;
    // Neither lock nor unit is open while the user decides, so a prompt left open holds up no
    // other terminal. The price method is shown because it decides which prices will change.
    if (!confirma(S("Confirma a entrega do pedido?\rCom isso os itens serão creditados no estoque e o pedido não poderá mais"
                    " ser alterado.\r\rMétodo de atualização de preços:\r")
                  + s.metodo))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    // Another terminal may have delivered the order during the prompt; without this second check
    // the stock would be credited twice.
    if (auto r = confere_entrega(db, s, c))
        return *r;
    // Status, movement and prices belong to one unit: if the stock entry throws, conclui() is not
    // reached and the order is not marked delivered.
    db::execute(db, S("update compras set situacao = :s, dataentrega = :d where idcompra = :id"),
                {{S("s"), entregue}, {S("d"), s.hoje}, {S("id"), idcompra}});
    Resultado r;
    r.movimento = entrada_estoque_compra(db, s, *c);
    u.conclui();
    r.tipo = Resultado::Feito;
    return r;
}

namespace {

// Like the other checks, an empty return also guarantees that `c` holds an order. The account plan
// is required because it becomes the `grupo` of the payables.
std::optional<Resultado> confere_fatura(const std::optional<Cabeca>& c)
{
    if (!c)
        return recusa(kNaoLocalizado);
    if (c->situacao != entregue)
        return recusa(S("O procedimento de faturamento só pode ser feito com o pedido de status ENTREGUE."));
    if (c->planoconta.isEmpty())
        return recusa(S("O procedimento de faturamento só pode ser feito se o PLANO DE CONTA estiver preenchido."));
    return std::nullopt;
}

// `v` must supply every named parameter of the statement; a value with no content is passed as an
// empty QVariant, as the freight does with `especie`. New payables start as 'a Pagar', the status
// exclui looks for.
void insere_pagar(db::Database& db, const QVariantHash& v)
{
    db::execute(db,
                S("insert into contaspag (idcontapag, datacad, parcela, situacao, anexos, nomeconta, ndoc, datavencto, valor,"
                  " especie, forneorfunc, idforne, fornecedor, idplanoconta, grupo, centrocusto, empresa, idcompra)"
                  " values (gen_id(gen_contaspag_id, 1), :datacad, :parcela, 'a Pagar', 'Não', :nomeconta, :ndoc, :vencto,"
                  " :valor, :especie, 'Fornecedor', :idforne, :fornecedor, :idplano, :grupo, :cc, :empresa, :idcompra)"),
                v);
}

} // namespace

Resultado fatura(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma)
{
    const auto antes = le_cabeca(db, idcompra, false);
    if (auto r = confere_fatura(antes))
        return *r;
    if (!confirma(S("Confirma faturamento do pedido de compra?\rNúmero: ") + antes->ncompra))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (auto r = confere_fatura(c))
        return *r;
    // The order by matters, since the position in this list becomes the instalment number on the
    // payable.
    const std::vector<db::Row> parcelas =
        linhas(db, S("select numero, vencto, valor, formapagto from fatcompras where ncompra = :n and empresa = :e"
                     " order by idfatcompras"),
               {{S("n"), c->ncompra}, {S("e"), c->empresa}});
    const int n = int(parcelas.size());
    // An order without instalments creates no payable here and still moves on to invoiced.
    for (int k = 0; k < n; ++k) {
        const db::Row& p = parcelas[size_t(k)];
        insere_pagar(db, {{S("datacad"), s.hoje},
                          {S("parcela"), documentos::rotulo_parcela(k + 1, n)},
                          {S("nomeconta"), S("Pedido de Compra ") + c->ncompra},
                          {S("ndoc"), p[0]},
                          {S("vencto"), p[1]},
                          {S("valor"), p[2]},
                          {S("especie"), p[3]},
                          {S("idforne"), c->codforne},
                          {S("fornecedor"), c->fornecedor},
                          {S("idplano"), c->idplano},
                          {S("grupo"), c->planoconta},
                          {S("cc"), c->centrocusto},
                          {S("empresa"), c->empresa},
                          {S("idcompra"), c->id}});
    }
    db::execute(db, S("update compras set situacao = :s, dataentrega = :d where idcompra = :id"),
                {{S("s"), faturado}, {S("d"), s.hoje}, {S("id"), idcompra}});
    // Freight marked "Não" gets a payable of its own, with its own supplier, due date and account
    // plan, but under the order's cost centre and id, so exclui removes it with the others.
    if (c->freteinc == S("Não")) {
        const QVariantMap& r = c->resto;
        insere_pagar(db, {{S("datacad"), s.hoje},
                          {S("parcela"), S("01/01")},
                          {S("nomeconta"), S("(Frete) Pedido de Compra ") + c->ncompra},
                          {S("ndoc"), r.value(S("FRETE_NDOC"))},
                          {S("vencto"), r.value(S("FRETE_VENC"))},
                          {S("valor"), r.value(S("VLFRETE"))},
                          {S("especie"), QVariant()},
                          {S("idforne"), r.value(S("FRETE_CODFORNECEDOR"))},
                          {S("fornecedor"), r.value(S("FRETE_FORNECEDOR"))},
                          {S("idplano"), r.value(S("FRETE_IDPLANODECONTA"))},
                          {S("grupo"), r.value(S("FRETE_PLANODECONTA"))},
                          {S("cc"), c->centrocusto},
                          {S("empresa"), c->empresa},
                          {S("idcompra"), c->id}});
    }
    u.conclui();
    Resultado r;
    r.tipo = Resultado::Feito;
    return r;
}

namespace {

std::optional<Resultado> confere_estorno(db::Database& db, const std::optional<Cabeca>& c)
{
    if (!c)
        return recusa(kNaoLocalizado);
    // An invoiced order is refused as well, so payables never remain for an order that is pending
    // again through this action.
    if (c->situacao != entregue)
        return recusa(S("O procedimento de estorno de entrega só pode ser feito com o pedido de status ENTREGUE."));
    if (tem_sem_cadastro(db, *c))
        return recusa(kSemCadastro);
    return std::nullopt;
}

// Shared by reversal and deletion. It leaves the product prices alone; each caller restores those
// in its own way afterwards.
void desfaz_entrega(db::Database& db, const Cabeca& c)
{
    ExclusaoMovimentos x;
    x.empresa = c.empresa.toInt();
    x.origem = OrigemMovimento::Compra;
    x.idorigem = c.id;
    exclui_movimento_estoque(db, x);
    db::execute(db, S("delete from produtosforne where idcompra = :id and idempresa = :e"), {{S("id"), c.id}, {S("e"), c.empresa}});
}

} // namespace

Resultado estorna(db::Database& db, const Sessao&, const QVariant& idcompra, const Confirma& confirma)
{
    if (auto r = confere_estorno(db, le_cabeca(db, idcompra, false)))
        return *r;
    if (!confirma(S("Confirma a estorno de entrega do pedido?\rCom isso os itens serão debitados no estoque.")))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (auto r = confere_estorno(db, c))
        return *r;
    desfaz_entrega(db, *c);
    // Runs after the stock is undone and before the status returns to pending, all in one unit, so
    // the order cannot be delivered again with the old prices half restored.
    restaura_precos(db, *c);
    db::execute(db, S("update compras set situacao = :s, dataentrega = null where idcompra = :id"),
                {{S("s"), pendente}, {S("id"), idcompra}});
    u.conclui();
    Resultado r;
    r.tipo = Resultado::Feito;
    return r;
}

// Does not look at the status: pending, delivered and invoiced orders all go through the same
// steps. `exclui_pagas` is the caller's permission to remove payables that are no longer open.
Resultado exclui(db::Database& db, const Sessao&, const QVariant& idcompra, bool exclui_pagas, const Confirma& confirma)
{
    const auto antes = le_cabeca(db, idcompra, false);
    if (!antes)
        return recusa(kNaoLocalizado);
    if (!confirma(S("Deseja excluir o registro selecionado?\rCom isso os produtos desse pedido serão debitados do estoque e seu"
                    " faturamento será excluido.\rNúmero do Pedido: ")
                  + antes->ncompra))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (!c)
        return recusa(kNaoLocalizado);
    // The two key sets used below: number and company for the tables tied to the order's number,
    // id and company for those tied to its id.
    const QVariantHash ne{{S("n"), c->ncompra}, {S("e"), c->empresa}};
    const QVariantHash ie{{S("id"), c->id}, {S("e"), c->empresa}};
    estorno::trava_documento(db, estorno::Lado::Pagar, S("IDCOMPRA"), c->id);
    // "is distinct from" also catches a null status, so anything but 'a Pagar' counts as paid
    // here.
    if (!exclui_pagas
        && db::scalar(db, S("select first 1 1 from contaspag where idcompra = :id and empresa = :e"
                            " and situacao is distinct from 'a Pagar'"),
                      ie)
               .isValid())
        return recusa(S("O pedido tem contas a pagar já pagas e você não tem permissão de excluir contas a pagar.\r"
                        "Sem permissão de acesso."));
    // A text that is not empty is a reason to refuse, and the order stays. It has to come before
    // the deletes, while the payables still exist.
    if (const QString r = estorno::desfaz_saldos_documento(db, estorno::Lado::Pagar, S("IDCOMPRA"), c->id); !r.isEmpty())
        return recusa(r);
    desfaz_entrega(db, *c);
    db::execute(db, S("delete from icompralote where ncompra = :n and empresa = :e"), ne);
    // Only the purchase price goes back here, unlike restaura_precos, which also resets cost and
    // sale prices. Products already reversed by estorna carry the stamp 0 and are not matched.
    db::execute(db, S("update produtos set precocompra = precocompra_old, precocompra_idcompra = null, precocompra_old = null"
                      " where precocompra_idcompra = :id and empresa = :e"),
                ie);
    db::execute(db, S("delete from fatcompras where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from icontas where idcompra = :id"), {{S("id"), c->id}});
    db::execute(db, S("delete from icompra where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from contaspag where idcompra = :id and empresa = :e"), ie);
    // the fiscal entry goes with its order, or the next order of that number would inherit it
    db::execute(db, S("delete from notafiscalentprod where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from notafiscalent where ncompra = :n and empresa = :e"), ne);
    // The order's own row goes last, so its lock covers all the deletes above.
    db::execute(db, S("delete from compras where idcompra = :id"), {{S("id"), c->id}});
    u.conclui();
    Resultado r;
    r.tipo = Resultado::Feito;
    return r;
}

int gera_etiquetas(db::Database& db, int empresa, const QString& ncompra)
{
    return db::emUnidade(db, [&] {
        // The table is emptied without a filter by order or company, so it holds the labels of one
        // order at a time. Delete and inserts share the unit.
        db::execute(db, S("delete from etiquetas"));
        // The left join keeps lines whose code has no product; their labels carry the code and
        // null in the product's fields. The first seven columns fill var1 to var7 in this order,
        // and the eighth is the quantity.
        const std::vector<db::Row> rows =
            linhas(db, S("select i.nprod, p.reforigi, p.descricao, p.codbarras, p.precovenda, p.precovenda2, p.precovenda3,"
                         " i.qtde from icompra i left join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                         " where i.empresa = :e and i.ncompra = :n order by i.idicompra"),
                   {{S("e"), empresa}, {S("n"), ncompra}});
        db::Query ins(db, S("insert into etiquetas (idetiqueta, var1, var2, var3, var4, var5, var6, var7)"
                            " values (gen_id(gen_etiquetas_id, 1), :v1, :v2, :v3, :v4, :v5, :v6, :v7)"));
        int total = 0;
        for (const db::Row& r : rows) {
            // one label per whole unit: 2.5 gives two, below 1 none
            const money::Fracao f = decimal(r[7]).fracao();
            // The fraction is in hundredths, hence the factor 100: 12.75 is 1275, and 1275 / 100
            // in whole numbers gives 12 labels.
            const qlonglong n = qlonglong(f.num() / (f.den() * 100));
            for (qlonglong k = 0; k < n; ++k) {
                for (int v = 0; v < 7; ++v)
                    ins.bind(S("v") + QString::number(v + 1), r[size_t(v)]);
                ins.exec();
                ++total;
            }
        }
        // The number of labels written, not of order lines; 0 when no line reaches a whole unit.
        return total;
    });
}

} // namespace compras
