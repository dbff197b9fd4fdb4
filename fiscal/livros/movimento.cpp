/*
 * Loads a period's invoices and purchases into one Movimento, with their items and the
 * participants and products they name, and keeps small rules on that data: the CST with its
 * origin, the exact pairing of purchase items, the check of a CPF/CNPJ. le_movimento drives one
 * query through its statements in turn, closing each before the next. The documents come first:
 * the codes they carry go into the maps as empty entries, which the later steps fill. An entry
 * whose own code is still empty at the end had no row in its table. The selects are read by column
 * position, so a select and its reader change together.
 */
#include "fiscal/livros/movimento.h"

#include "core/helpers.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <set>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace livros {

namespace {

// Codes used as map keys or compared between tables come through here, so a value padded with
// blanks meets its unpadded twin. NULL and '' both come out empty, which is why a caller that must
// tell them apart also asks isNull().
QString t(db::Query& q, int c)
{
    return q.value(c).toString().trimmed();
}

// Fills the entries whose keys the caller has already put in `pessoas`; no key is added or removed
// here. The statement is set once and run once per code, and the lowest id wins when a code is
// stored twice.
void le_pessoas(db::Query& q, bool clientes, int empresa, std::map<QString, Pessoa>& pessoas)
{
    q.setSql(clientes ? u"select first 1 cod, razao, cnpjcpf, idcidade, suframa, endereco, numero, complemento, "
                        u"bairro, uf, paiscod, ie from clientes where empresa = :pempresa and cod = :cod "
                        u"order by idcliente"_s
                      : u"select first 1 cod, razao, cnpjcpf, idcidade, suframa, endereco, numero, complemento, "
                        u"bairro, uf, paiscod, ie from fornecedores where empresa = :pempresa and cod = :cod "
                        u"order by idfornecedor"_s);
    for (auto& [cod, p] : pessoas) {
        q.bind(u"pempresa"_s, empresa);
        q.bind(u"cod"_s, cod);
        q.open();
        // The braces fill Pessoa in the order of its declaration, which is the order of the twelve
        // selected columns. A column moved on one side alone would still compile and put, say, the
        // UF into the bairro.
        if (!q.eof())
            p = {t(q, 0), t(q, 1), t(q, 2), t(q, 3), t(q, 4), t(q, 5), t(q, 6), t(q, 7), t(q, 8), t(q, 9), t(q, 10), t(q, 11)};
        else
            p.cod.clear(); // no such row: nothing to declare
        q.close();
    }
}

// Builds a product from the current row, whose columns 0 to 11 must be those of kColunasProduto in
// that order. A select may add columns after them, as le_produtos does with idproduto at 12.
Produto produto(db::Query& q)
{
    Produto p;
    p.nprod = t(q, 0);
    p.descricao = t(q, 1);
    p.unvenda = t(q, 2);
    p.uncompra = t(q, 3);
    p.classe = t(q, 4);
    // Kept apart from the text because t() gives an empty string for NULL too.
    p.ncm_nulo = q.value(5).isNull();
    p.ncmsh = t(q, 5);
    p.cest = t(q, 6);
    p.origem = t(q, 7);
    p.icms = dec(q.value(8));
    p.ipi = dec(q.value(9));
    p.qtdedisp = dec(q.value(10));
    p.precocompra = dec(q.value(11));
    return p;
}

const QString kColunasProduto =
    u"nprod, descricao, unvenda, uncompra, classe, ncmsh, cest, origem, icms, ipi, qtdedisp, precocompra"_s;

} // namespace

// The order of the steps matters: participants and products are read last, once the invoices, the
// purchases and their items have put every code in the maps. Nothing is caught here, so a database
// error leaves the function and no partial Movimento is returned.
Movimento le_movimento(db::Query& q, const Emitente& e, const QDate& inicio, const QDate& fim,
                       const std::vector<Produto>* catalogo)
{
    Movimento m;
    // Shared by the invoice and the item selects, so both cover the same invoices; both must
    // therefore call the table `n` and bind the same three parameters. The period takes in its
    // first and its last day.
    const QString periodo = u"n.idnfemitente = :emit and n.dataemi between :ini and :fim "
                            u"and n.status in ('Cancelada', 'Enviada')"_s;
    q.setSql(u"select n.idnf, n.status, n.tiponf, n.modelo, n.serie, n.numero, n.chave, n.formapagto, n.tipodesti, "
             u"n.codcli, n.transpfrete, n.cfop, n.terceiros, n.idtransportadora, n.dataemi, n.datasai, n.totalnota, "
             u"n.vdesc, n.totalprod, n.vfrete, n.vsegur, n.voutrasdisp, n.impbicms, n.impvicms, n.impbicmss, "
             u"n.impvicmss, n.vipi, n.vpis, n.vcofins from notafiscal n where "_s
             + periodo + u" order by n.idnf"_s);
    q.bind(u"emit"_s, e.id).bind(u"ini"_s, inicio).bind(u"fim"_s, fim);
    // From IDNF to the position in m.notas. A position stays good while the vector grows; a
    // pointer to a Nota would not.
    std::unordered_map<qint64, size_t> porId;
    for (q.open(); !q.eof(); q.next()) {
        Nota n;
        n.idnf = q.value(0).toLongLong();
        n.status = t(q, 1);
        n.tiponf = t(q, 2);
        n.modelo = t(q, 3);
        n.serie = t(q, 4);
        n.numero = t(q, 5);
        n.chave = t(q, 6);
        n.formapagto = t(q, 7);
        n.tipodesti = t(q, 8);
        n.codcli = t(q, 9);
        n.transpfrete = t(q, 10);
        n.cfop = t(q, 11);
        n.terceiros = q.value(12).toInt();
        n.idtransportadora = q.value(13).toInt();
        n.dataemi = q.value(14).toDate();
        n.datasai = q.value(15).toDate();
        n.totalnota = dec(q.value(16));
        n.vdesc = dec(q.value(17));
        n.totalprod = dec(q.value(18));
        n.vfrete = dec(q.value(19));
        n.vsegur = dec(q.value(20));
        n.voutras = dec(q.value(21));
        n.impbicms = dec(q.value(22));
        n.impvicms = dec(q.value(23));
        n.impbicmss = dec(q.value(24));
        n.impvicmss = dec(q.value(25));
        n.vipi = dec(q.value(26));
        n.vpis = dec(q.value(27));
        n.vcofins = dec(q.value(28));
        // The size before the push_back is the position this invoice is about to take: 0 for the
        // first. The participant's code is also entered now, because the move below empties `n`.
        porId[n.idnf] = m.notas.size();
        (n.cliente() ? m.clientes : m.fornecedores)[n.codcli];
        m.notas.push_back(std::move(n));
    }
    q.close();

    // "+ 0": the period's invoices lead, by their profile-and-date index, and their items follow by
    // theirs; never a pass over every item of every period
    q.setSql(u"select p.idnf, p.idnfprod, p.nprod, p.descricao, p.un, p.ncm, p.cest, p.cst, p.cfop, p.origem, p.cstipi, p.piscst, "
             u"p.cofcst, p.qtde, p.valorprod, p.valortotal, p.vdesc, p.bicms, p.icms, p.vicms, p.bicmsst, p.icmsst, "
             u"p.vicmsst, p.bipi, p.ipi, p.vipi, p.pisbase, p.pisaliq, p.pisvl, p.cofbase, p.cofaliq, p.cofvl, "
             u"p.iivalor, p.bcicmsred from notafiscal n join nfprod p on p.idnf = n.idnf + 0 where "_s
             + periodo);
    q.bind(u"emit"_s, e.id).bind(u"ini"_s, inicio).bind(u"fim"_s, fim);
    for (q.open(); !q.eof(); q.next()) {
        // An item whose invoice is not in the list has nowhere to go and is passed over.
        const auto it = porId.find(q.value(0).toLongLong());
        if (it == porId.end())
            continue;
        ItemNota i;
        i.idnfprod = q.value(1).toLongLong();
        i.nprod = t(q, 2);
        i.descricao = t(q, 3);
        i.un = t(q, 4);
        i.ncm = t(q, 5);
        i.cest = t(q, 6);
        i.cst = t(q, 7);
        i.cfop = t(q, 8);
        i.origem = t(q, 9);
        i.cstipi_nulo = q.value(10).isNull();
        i.cstipi = t(q, 10);
        i.piscst = t(q, 11);
        i.cofcst = t(q, 12);
        // The addresses stand in the order of the select from column 13 on, 21 values up to column
        // 33. For k = 5 the column is 18, p.icms, and v[5] is i.icms. A new amount goes at the
        // same place in both lists.
        Decimal* v[] = {&i.qtde, &i.valorprod, &i.valortotal, &i.vdesc, &i.bicms, &i.icms, &i.vicms, &i.bicmsst,
                        &i.icmsst, &i.vicmsst, &i.bipi, &i.ipi, &i.vipi, &i.pisbase, &i.pisaliq, &i.pisvl, &i.cofbase,
                        &i.cofaliq, &i.cofvl, &i.iivalor, &i.bcicmsred};
        for (int k = 0; k < int(std::size(v)); ++k)
            *v[k] = dec(q.value(13 + k));
        // Only reserves the code, for the product steps at the end to fill; an entry already there
        // is left as it is. It must come before the item is moved.
        m.produtos[i.nprod];
        m.notas[it->second].itens.push_back(std::move(i));
    }
    q.close();
    // the engine's join gives no order; the items in the order they were saved
    for (Nota& n : m.notas)
        std::sort(n.itens.begin(), n.itens.end(),
                  [](const ItemNota& a, const ItemNota& b) { return a.idnfprod < b.idnfprod; });

    // Shared by the three purchase selects, which must call the table `c`. A NULL NFENTRADA is
    // left out along with the empty one, since in SQL its comparison with '' is not true.
    const QString compras = u"c.empresa = :pempresa and c.nfdata between :ini and :fim and c.nfentrada <> ''"_s;
    // The entry invoice comes by a subselect of one id rather than a join, so a purchase with two
    // rows in NOTAFISCALENT still gives one row here. Column 17 is NULL when it has none.
    q.setSql(u"select c.idcompra, c.ncompra, c.codfornecedor, c.nfentrada, c.nfmodelo, c.nfserie, c.nfchave, "
             u"c.freteporconta, c.nfdata, c.vltotal, c.desconto, c.vlprod, c.vlfrete, c.vlseguro, c.vloutro, c.icmsst, "
             u"c.ipi, (select first 1 e.idnotafiscalent from notafiscalent e where e.empresa = c.empresa and "
             u"e.ncompra = c.ncompra order by e.idnotafiscalent) from compras c where "_s
             + compras + u" order by c.idcompra"_s);
    q.bind(u"pempresa"_s, e.empresa).bind(u"ini"_s, inicio).bind(u"fim"_s, fim);
    // Purchases are found again by number, not by IDCOMPRA, because the two item tables refer to
    // them by NCOMPRA.
    std::map<QString, size_t> porNumero;
    // Position of the purchase and id of its entry invoice. They are set aside because `q` is
    // still walking the purchases and cannot run another select until it is closed.
    std::vector<std::pair<size_t, qint64>> entradas;
    for (q.open(); !q.eof(); q.next()) {
        Compra c;
        c.idcompra = q.value(0).toLongLong();
        c.ncompra = t(q, 1);
        c.codfornecedor = t(q, 2);
        c.nfentrada = t(q, 3);
        c.nfmodelo = t(q, 4);
        c.nfserie = t(q, 5);
        c.nfchave = t(q, 6);
        c.freteporconta = t(q, 7);
        c.nfdata = q.value(8).toDate();
        Decimal* v[] = {&c.vltotal, &c.desconto, &c.vlprod, &c.vlfrete, &c.vlseguro, &c.vloutro, &c.icmsst, &c.ipi};
        for (int k = 0; k < int(std::size(v)); ++k)
            *v[k] = dec(q.value(9 + k));
        if (!q.value(17).isNull())
            entradas.push_back({m.compras.size(), q.value(17).toLongLong()});
        // a purchase number twice in a company (older databases): its items go to the first
        porNumero.emplace(c.ncompra, m.compras.size());
        // The same map that took the suppliers of the invoices, so one who appears in both is read
        // once.
        m.fornecedores[c.codfornecedor];
        m.compras.push_back(std::move(c));
    }
    q.close();

    q.setSql(u"select datasaida, formapagto, baseicms, icms, basest, pis, cofins from notafiscalent "
             u"where idnotafiscalent = :id"_s);
    for (const auto& [k, id] : entradas) {
        q.bind(u"id"_s, id);
        q.open();
        // Only here does tem_entrada become true. Without the row the entry's taxes stay at their
        // defaults, while icmsst and ipi, read from COMPRAS above, hold in either case.
        if (!q.eof()) {
            Compra& c = m.compras[k];
            c.tem_entrada = true;
            c.datasaida = q.value(0).toDate();
            c.formapagto = t(q, 1);
            c.baseicms = dec(q.value(2));
            c.icms = dec(q.value(3));
            c.basest = dec(q.value(4));
            c.pis = dec(q.value(5));
            c.cofins = dec(q.value(6));
        }
        q.close();
    }

    q.setSql(u"select i.ncompra, i.nprod, i.descricao, i.un, i.codforne, i.qtde, i.valorprod, i.valortotal "
             u"from compras c join icompra i on i.ncompra = c.ncompra and i.empresa = c.empresa where "_s
             + compras + u" order by c.idcompra, i.idicompra"_s);
    q.bind(u"pempresa"_s, e.empresa).bind(u"ini"_s, inicio).bind(u"fim"_s, fim);
    std::set<std::pair<QString, QString>> vistos;
    for (q.open(); !q.eof(); q.next()) {
        const auto it = porNumero.find(t(q, 0));
        if (it == porNumero.end())
            continue;
        // Columns 1 to 7 in the order ItemCompra declares its fields: four texts, then quantity,
        // unit value and total.
        ItemCompra i{t(q, 1), t(q, 2), t(q, 3), t(q, 4), dec(q.value(5)), dec(q.value(6)), dec(q.value(7))};
        m.produtos[i.nprod];
        m.compras[it->second].itens.push_back(std::move(i));
    }
    q.close();

    q.setSql(u"select np.ncompra, np.nprodforne, np.cst_icms, np.cfopent, np.cst_ipi, np.cst_pis, np.cst_cofins, "
             u"np.qtde, np.vlitem, np.vl_desc, np.vl_bc_icms, np.aliq_icms, np.vl_icms, np.vl_bc_icms_st, np.aliq_st, "
             u"np.vl_icms_st, np.vl_bc_ipi, np.aliq_ipi, np.vl_ipi, np.vl_bc_pis, np.aliq_pis_perc, np.quant_bc_pis, "
             u"np.aliq_pis_r, np.vl_pis, np.vl_bc_cofins, np.aliq_cofins_perc, np.quant_bc_cofins, np.aliq_cofins_r, "
             u"np.vl_cofins from compras c join notafiscalentprod np on np.ncompra = c.ncompra and "
             u"np.empresa = c.empresa where "_s
             + compras + u" order by c.idcompra, np.idnotafiscalentprod"_s);
    q.bind(u"pempresa"_s, e.empresa).bind(u"ini"_s, inicio).bind(u"fim"_s, fim);
    for (q.open(); !q.eof(); q.next()) {
        const auto it = porNumero.find(t(q, 0));
        if (it == porNumero.end())
            continue;
        ItemEntrada i;
        i.nprodforne = t(q, 1);
        i.cst_icms = t(q, 2);
        i.cfopent = t(q, 3);
        i.cst_ipi = t(q, 4);
        i.cst_pis = t(q, 5);
        i.cst_cofins = t(q, 6);
        // Same scheme as the invoice items, from column 7 on: 22 values, ending with vl_cofins at
        // column 28.
        Decimal* v[] = {&i.qtde, &i.vlitem, &i.vl_desc, &i.vl_bc_icms, &i.aliq_icms, &i.vl_icms, &i.vl_bc_icms_st,
                        &i.aliq_st, &i.vl_icms_st, &i.vl_bc_ipi, &i.aliq_ipi, &i.vl_ipi, &i.vl_bc_pis,
                        &i.aliq_pis_perc, &i.quant_bc_pis, &i.aliq_pis_r, &i.vl_pis, &i.vl_bc_cofins,
                        &i.aliq_cofins_perc, &i.quant_bc_cofins, &i.aliq_cofins_r, &i.vl_cofins};
        for (int k = 0; k < int(std::size(v)); ++k)
            *v[k] = dec(q.value(7 + k));
        m.compras[it->second].entrada.push_back(std::move(i));
    }
    q.close();

    // Documents without a participant code have entered an empty key. It goes before the reading,
    // so no select is run for it and no nameless participant is left in the maps.
    m.clientes.erase(QString());
    m.fornecedores.erase(QString());
    le_pessoas(q, true, e.empresa, m.clientes);
    le_pessoas(q, false, e.empresa, m.fornecedores);

    // from the catalogue the caller read on the same snapshot; the rest a few codes one by one,
    // many in one pass over the company's catalogue
    size_t faltam = m.produtos.size();
    // `faltam` counts the products still to read. The isEmpty test lets the first catalogue row of
    // a code win and keeps a repeated code from being counted off twice. Products may remain: a
    // list from le_produtos, for one, lacks those its NCM filter left out. With 800 named and 790
    // found, 10 go on to the next step.
    if (catalogo) {
        for (const Produto& x : *catalogo) {
            const auto it = m.produtos.find(x.nprod);
            if (it != m.produtos.end() && it->second.nprod.isEmpty()) {
                it->second = x;
                --faltam;
            }
        }
    }
    // Nothing left to read, or no product named at all: no select is run.
    if (faltam == 0) {
    } else if (faltam <= 500) {
        // Taken for 1 to 500 missing products, one select each; from 501 on the single pass below
        // takes over. Both ways choose the row of lowest idproduto, so the limit changes the speed
        // and not the result.
        q.setSql(u"select first 1 "_s + kColunasProduto
                 + u" from produtos where empresa = :pempresa and nprod = :nprod order by idproduto"_s);
        for (auto& [cod, p] : m.produtos) {
            if (!p.nprod.isEmpty())
                continue;
            q.bind(u"pempresa"_s, e.empresa).bind(u"nprod"_s, cod);
            q.open();
            // A code without a row keeps its empty Produto, and the empty nprod tells the reader
            // of the map that the catalogue does not have it.
            if (!q.eof())
                p = produto(q);
            q.close();
        }
    } else {
        q.setSql(u"select "_s + kColunasProduto + u" from produtos where empresa = :pempresa order by idproduto"_s);
        q.bind(u"pempresa"_s, e.empresa);
        for (q.open(); !q.eof(); q.next()) {
            // Rows come by idproduto and a filled entry is not touched again, so the first row of
            // a code stays, as with "first 1" above. Products the documents do not name are
            // skipped before being built.
            const auto it = m.produtos.find(t(q, 0));
            if (it != m.produtos.end() && it->second.nprod.isEmpty())
                it->second = produto(q);
        }
        q.close();
    }
    return m;
}

// The NCM filter acts before a code's first row is chosen: if the lowest id of a code fails it,
// the next row that passes stands for the code. `<> ''` leaves out NULL and empty alike, while `is
// not null` lets an empty NCM through.
std::vector<Produto> le_produtos(db::Query& q, int empresa, bool so_com_ncm_preenchido)
{
    q.setSql(u"select "_s + kColunasProduto + u", idproduto from produtos where empresa = :pempresa and "_s
             + (so_com_ncm_preenchido ? u"ncmsh <> ''"_s : u"ncmsh is not null"_s));
    q.bind(u"pempresa"_s, empresa);
    std::vector<Produto> lidos;
    std::vector<std::pair<qint64, size_t>> ids;
    for (q.open(); !q.eof(); q.next()) {
        // idproduto is column 12, just after the twelve of kColunasProduto. `ids` and `lidos` grow
        // together, so one position serves both.
        ids.push_back({q.value(12).toLongLong(), lidos.size()});
        lidos.push_back(produto(q));
    }
    q.close();
    // by code, the first row of a code kept; sorted here, where only indexes move
    std::vector<size_t> ordem(lidos.size());
    for (size_t k = 0; k < ordem.size(); ++k)
        ordem[k] = k;
    // Compares codes by character value, case included, not by the language's alphabet. Equal
    // codes fall back on the id: rows 7 and 3 of one code come out as 3, 7, and the loop below
    // keeps 3.
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        const int c = QString::compare(lidos[a].nprod, lidos[b].nprod);
        return c != 0 ? c < 0 : ids[a].first < ids[b].first;
    });
    std::vector<Produto> r;
    r.reserve(lidos.size());
    for (size_t k : ordem) {
        // Equal codes are neighbours after the sort, so looking at the last one kept is enough.
        // Each position occurs once in `ordem`, so the row compared here has not been moved yet.
        if (!r.empty() && r.back().nprod == lidos[k].nprod)
            continue;
        r.push_back(std::move(lidos[k]));
    }
    return r;
}

// Maps DESCRICAO to TIPO2. emplace does not replace, so the lowest idgrupo of a unit wins even
// when its TIPO2 is empty.
std::map<QString, QString> le_unidades(db::Query& q)
{
    q.setSql(u"select descricao, tipo2 from grupofin where tipo = 'UNID' order by idgrupo"_s);
    std::map<QString, QString> r;
    for (q.open(); !q.eof(); q.next())
        r.emplace(t(q, 0), t(q, 1));
    q.close();
    return r;
}

// Origin "1" with CST "60" gives "160"; an empty origin, or one that does not begin with a digit,
// counts as 0, so "00" gives "000". Only the first character of the origin is used. A text that is
// not two characters long, such as "102" or an empty one, comes back trimmed and otherwise
// unchanged.
QString cst_com_origem(const QString& origem, const QString& cst)
{
    const QString c = cst.trimmed();
    if (c.size() != 2)
        return c;
    const QString o = origem.trimmed();
    return (o.isEmpty() || !o[0].isDigit() ? u"0"_s : o.left(1)) + c;
}

// The result has one number per item of c.itens, in the same order, and each is a position in
// c.entrada, good only while that list is not reordered. If the first item matches the supplier's
// second line and the second item matches none, the result is {1, -1}.
std::vector<int> pares_exatos(const Compra& c)
{
    std::vector<int> r;
    for (const ItemCompra& i : c.itens) {
        int achado = -1;
        for (int k = 0; k < int(c.entrada.size()); ++k) {
            const ItemEntrada& e = c.entrada[k];
            // The supplier's vlitem is compared with the purchase's total for the line, not with
            // its unit value. There is no tolerance: a difference of one cent leaves the item
            // without a pair.
            if (e.nprodforne == i.codforne && e.qtde == i.qtde && e.vlitem == i.valortotal) {
                achado = k;
                break;
            }
        }
        r.push_back(achado);
    }
    return r;
}

// The three texts are replaced in a single arg() call, so a "%1" inside a name is printed as it is
// and not taken for a placeholder.
QString nome_participante(const Pessoa& p, bool cliente)
{
    return u"%1 %2 - %3"_s.arg(cliente ? u"cliente"_s : u"fornecedor"_s, p.cod, p.razao.trimmed());
}

// The order of the tests matters: digitos() would drop foreign digits and letters, and what
// remained could pass for another number, so both are refused before it is called.
std::optional<QString> inscricao_invalida(const Pessoa& p, bool cliente)
{
    if (outro_algarismo(p.cnpjcpf))
        return u"O CNPJ/CPF \"%1\" do %2 tem algarismos que não são de 0 a 9. Corrija o cadastro antes de gerar o arquivo."_s
            .arg(p.cnpjcpf.trimmed(), nome_participante(p, cliente));
    if (tem_letra(p.cnpjcpf))
        return u"O CNPJ/CPF \"%1\" do %2 tem letras, e o campo só leva algarismos. Corrija o cadastro antes de gerar o arquivo."_s
            .arg(p.cnpjcpf.trimmed(), nome_participante(p, cliente));
    const QString d = digitos(p.cnpjcpf);
    // The length is tested before the check digits, so each validator gets only its own size:
    // "24.681.357/0001-41" becomes 14 digits and goes to valida_cnpj. Twelve digits are refused
    // without either being called; a field with nothing but punctuation counts as empty and
    // passes.
    if (d.isEmpty() || (d.size() == 11 && valida_cpf(d)) || (d.size() == 14 && valida_cnpj(d)))
        return std::nullopt;
    return u"O CNPJ/CPF \"%1\" do %2 não é um CPF nem um CNPJ válido. Corrija o cadastro antes de gerar o arquivo."_s
        .arg(p.cnpjcpf.trimmed(), nome_participante(p, cliente));
}

} // namespace livros
