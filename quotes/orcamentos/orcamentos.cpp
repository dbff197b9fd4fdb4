/*
 * Carries a quote through its life apart from the screens: totals, tax estimate, cost and profit,
 * checks, numbering, save, load, deletion, copy and the filtered list. The work is done on an
 * Orcamento in memory, where soma derives the three grand totals from the figures in totais.
 * carrega keeps a Retrato of what was stored, and grava compares it under a row lock before
 * writing, so that two terminals do not overwrite each other. Lines are tied to their header by
 * number and company, not by the header's id, so the number must be settled before they are
 * written.
 */
#include "quotes/orcamentos/orcamentos.h"

#include "core/config.h"
#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QSet>

#include <algorithm>

namespace orcamentos {

namespace {

using documentos::coluna;
using documentos::decimal;

// The header's figures and their columns.
struct ColunaTotal
{
    const char* coluna;
    // A pointer to the member lets the save and the load walk the same table, so a column is read
    // back into the figure it was written from.
    Decimal documentos::Totais::*campo;
};
// An entry here takes part at once in the insert, the update, the load and the comparison between
// terminals.
const ColunaTotal kTotais[] = {
    {"VALORPROD", &documentos::Totais::prod}, {"VALORSERV", &documentos::Totais::serv},
    {"VLFRETE", &documentos::Totais::frete},  {"PDESC", &documentos::Totais::descp},
    {"DESCONTO", &documentos::Totais::desc},  {"PACRE", &documentos::Totais::acrp},
    {"ACRESCIMO", &documentos::Totais::acr},  {"VLIPI", &documentos::Totais::ipi},
    {"VICMSST", &documentos::Totais::icmsst},
};
// These are bound one by one in grava_cabecalho, so a name added here needs its own bind there.
const char* const kCalculados[] = {"VALORTOTAL", "VALORTOTAL2", "VALORTOTAL3", "VLPRODCUSTO", "VLPRODLUCRO", "VLPRODLUCROP"};

// The header's other columns the editor writes.
const QStringList& colunas_cab()
{
    // Each name is both a key of cab and a column of the table. The text is split at single
    // blanks, so a continued piece must begin with one or two names would run together.
    static const QStringList c = S("DATA VALIDADE IDVENDEDOR VENDEDOR IDCLIENTE NOMECLI AC CLI_TIPO CLI_CPF CLI_IE CLI_ENDERECO"
                                   " CLI_NUMERO CLI_BAIRRO CLI_CIDADE CLI_UF CLI_CEP CLI_FONE CLI_EMAIL INTRO ANOTA ANOTAADM"
                                   " CAMPO1 CAMPO2 CAMPO3 TABELAPRECO TABELAPRECOS STATUS")
                                     .split(u' ');
    return c;
}
// Shown by the editor, never written by it: the sales order's save and the conversion into a
// service order write them.
const char* const kSoLidas[] = {"NVENDA", "NOS"};

// Every header column the save writes from its copy.
const QStringList& colunas_gravadas()
{
    // Also the list of header columns that retrato_orcamento compares. The names in kSoLidas stay
    // out, so a save cannot put an old NVENDA or NOS back over a newer one.
    static const QStringList c = [] {
        QStringList r = colunas_cab();
        for (const ColunaTotal& t : kTotais)
            r << S(t.coluna);
        for (const char* k : kCalculados)
            r << S(k);
        return r;
    }();
    return c;
}

} // namespace

const QStringList& situacoes()
{
    // The position of a status here is its slot in the result of somas_por_status, so a new order
    // here changes the order of those sums.
    static const QStringList s{S("Aguard. Aprovação"), S("Aprovado"), S("Aprovado/Concluído"), S("Não Aprovado")};
    return s;
}

ConfigOrcamento ConfigOrcamento::atual()
{
    const auto c = [](const char* n) { return config::coluna(S(n)); };
    ConfigOrcamento r;
    r.padroes = {c("O_INTRO"), c("O_ANOTA"), c("O_TABELAVENDA"), c("O_TABELASERVICO")};
    // Compared with S, so an unset value leaves typed numbers off. The permissions compared with N
    // work the other way round: unset means allowed.
    r.numeroDigitado = c("O_PERM_NUM") == u"S";
    r.alteraData = c("O_PERM_DATA") != u"N";
    r.alteraVendedor = c("O_PERMVENDEDOR") != u"N";
    r.descontoTotal = c("O_PERM_DESCTOT") != u"N";
    r.ipi = c("O_CALCIPI") != u"N";
    r.icmsst = c("O_CALCICMSST") != u"N";
    // One setting gives three states: N turns both flags off, S turns both on, and another value
    // turns on adicionais alone.
    r.adicionais = c("O_VABA_CLIENTE") != u"N";
    r.buscaAdicionais = c("O_VABA_CLIENTE") == u"S";
    r.campos = {c("O_CAMPO1"), c("O_CAMPO2"), c("O_CAMPO3")};
    r.infoProd = config::info_produto_orcamento();
    r.maximiza = config::maximiza_janelas();
    return r;
}

Orcamento novo_orcamento(int empresa, const QDate& hoje, const Padroes& p, const QString& idcliente, const QString& nomecli)
{
    // The id and the number are left unset; grava gives both at the first save.
    Orcamento o;
    o.cab = {{S("EMPRESA"), empresa}, {S("DATA"), hoje}, {S("STATUS"), aguardando()}, {S("INTRO"), p.intro},
             {S("ANOTA"), p.anota}, {S("TABELAPRECO"), p.tabela}, {S("TABELAPRECOS"), p.tabelaServico}};
    // Either of the two is enough to fill both keys, so a client known only by name gets an empty
    // code.
    if (!idcliente.isEmpty() || !nomecli.isEmpty()) {
        o.cab[S("IDCLIENTE")] = idcliente;
        o.cab[S("NOMECLI")] = nomecli;
    }
    soma(o);
    return o;
}

// ---- totals

void soma(Orcamento& o)
{
    documentos::Totais& t = o.totais;
    t.somatotal(); // the kit's sub-total, which its discount and checks read
    // Products 100, services 50, freight 10 and discount 5 give total 150 and total2 155; with IPI
    // 4 and ICMS-ST 6, total3 is 165.
    o.total = t.prod + t.serv;
    o.total2 = o.total + t.frete - t.desc;
    o.total3 = o.total2 + t.ipi + t.icmsst;
}

void recalcula(Orcamento& o)
{
    // The order matters: the line totals are rebuilt first, then added up, and soma works from
    // those sums. Service lines are recounted without a discount.
    documentos::refaz_totais(o.produtos);
    documentos::refaz_totais(o.servicos, documentos::TotalLinha::SemDesconto);
    o.totais.prod = documentos::soma(o.produtos);
    o.totais.serv = documentos::soma(o.servicos);
    soma(o);
}

void desconto_percentual(Orcamento& o, const Decimal& p)
{
    // The kit works from the sub-total left by the last soma, so the totals must be current before
    // this call; the soma that follows carries the new discount into total2 and total3.
    o.totais.desconto_percentual(p);
    soma(o);
}

void desconto_valor(Orcamento& o, const Decimal& v)
{
    o.totais.desconto_valor(v);
    soma(o);
}

void frete(Orcamento& o, const Decimal& v)
{
    o.totais.frete = v;
    soma(o);
}

// ---- tax estimate

std::optional<RelacionamentoST> relacionamento_st(db::Database& db, const QString& uf, const QString& ncm)
{
    // Several rows may hold the same state and NCM; ordering by codigo makes the lowest one win
    // each time.
    db::Query q(db, S("select first 1 aliqori, aliqdesti, mva from relacionamentost where uf = :uf and ncm = :ncm"
                      " order by codigo"));
    q.bind(S("uf"), uf).bind(S("ncm"), ncm).open();
    if (q.eof())
        return std::nullopt;
    return RelacionamentoST{decimal(q.value(0)), decimal(q.value(1)), decimal(q.value(2))};
}

// The parameter ipi is a rate in percent, not an amount. With base 100, ipi 10, mva 40, aliqdesti
// 18 and aliqori 12, comIpi is 110 and baseSt 154, so the result is 27.72 - 12 = 15.72. Without a
// row for the state and NCM the tax is zero.
Decimal calc_icmsst(const std::optional<RelacionamentoST>& r, const Decimal& base, const Decimal& ipi)
{
    if (!r)
        return {};
    const Decimal comIpi = base + base * ipi / 100;
    const Decimal baseSt = comIpi + comIpi * r->mva / 100;
    return baseSt * r->aliqdesti / 100 - base * r->aliqori / 100;
}

void estima_impostos(db::Database& db, int empresa, Orcamento& o)
{
    db::Query p(db, S("select ipi, ncmsh from produtos where empresa = :pempresa and nprod = :nprod"));
    // The state comes from the client data copied into the quote, so the estimate has to be run
    // again when that changes.
    const QString uf = o.texto("CLI_UF");
    Decimal somaIpi, somaSt;
    for (Linha& l : o.produtos) {
        p.bind(S("pempresa"), empresa).bind(S("nprod"), l.codigo).open();
        // A product that is not found counts with rate zero and an empty NCM, and the loop goes on
        // with the other lines.
        const Decimal aliq = p.eof() ? Decimal() : decimal(p.value(0));
        const QString ncm = p.eof() ? QString() : p.value(1).toString();
        p.close();
        // The base is price times quantity; the line's discount does not lower it.
        const Decimal base = l.valor * l.qtde;
        // The line keeps the amount, while the rate itself goes to calc_icmsst: 200 at 5 percent
        // stores 10.
        l.ipi = base * aliq / 100;
        l.icmsst = calc_icmsst(relacionamento_st(db, uf, ncm), base, aliq);
        l.totalfinal = base + l.ipi + l.icmsst;
        somaIpi += l.ipi;
        somaSt += l.icmsst;
    }
    // The sums replace the earlier figures, so running the estimate twice does not double the
    // taxes.
    o.totais.ipi = somaIpi;
    o.totais.icmsst = somaSt;
    soma(o);
}

// ---- cost and profit

namespace {

// An empty result stands both for a missing product and for a cost that was never filled in;
// callers decide what that means.
std::optional<Decimal> preco_custo(db::Query& q, int empresa, const QString& nprod)
{
    q.bind(S("pempresa"), empresa).bind(S("nprod"), nprod).open();
    std::optional<Decimal> r;
    if (!q.eof() && !q.value(0).isNull())
        r = decimal(q.value(0));
    // Closed so that custo_produtos can bind and open the same query for the next line.
    q.close();
    return r;
}

const char* const kCusto = "select precocusto from produtos where empresa = :pempresa and nprod = :nprod";

} // namespace

Decimal custo_produtos(db::Database& db, int empresa, const std::vector<Linha>& linhas)
{
    // One query serves the whole loop, with only the code changing between lines.
    db::Query q(db, S(kCusto));
    Decimal custo;
    for (const Linha& l : linhas) {
        if (l.codigo.isEmpty())
            continue;
        // A line without a known cost adds nothing, so the sum covers only the products whose cost
        // is filled in.
        if (const auto c = preco_custo(q, empresa, l.codigo))
            custo += l.qtde * *c;
    }
    return custo;
}

void calcula_gerencia(db::Database& db, int empresa, Orcamento& o)
{
    const Decimal custo = custo_produtos(db, empresa, o.produtos);
    o.custo = custo;
    // Only products count here, less the header's discount; services and freight stay out.
    // Products 200, cost 120 and discount 20 give a profit of 60, which is 50 percent of the cost.
    o.lucro = o.totais.prod - custo - o.totais.desc;
    // The percentage is taken on the cost, so a zero cost would mean a division by zero.
    if (!custo.zero())
        o.lucrop = *o.lucro / custo * 100;
}

QString reais(const Decimal& d)
{
    QString t = d.texto(2);
    // The sign is taken off before grouping; left in, it would count as a digit and -123,00 would
    // come out as -.123,00.
    const bool neg = t.startsWith(u'-');
    if (neg)
        t.remove(0, 1);
    const int virgula = int(t.indexOf(u','));
    // Walks left from the comma in steps of three. For 1234567,50 the comma is at 7, so points go
    // in at 4 and then 1, giving 1.234.567,50. The test i > 0 keeps 123,00 from starting with a
    // point.
    for (int i = virgula - 3; i > 0; i -= 3)
        t.insert(i, u'.');
    return S("R$ ") + (neg ? S("-") : QString()) + t;
}

QString mensagem_lucro(db::Database& db, int empresa, const Orcamento& o)
{
    const Decimal custo = custo_produtos(db, empresa, o.produtos);
    // Starts from total2, so services, freight and the header's discount are in. The profit shown
    // can therefore differ from the one calcula_gerencia stores, which looks at products only. The
    // quote itself is not changed.
    const Decimal lucro = o.total2 - custo;
    // With no cost the percentage is shown as zero instead of dividing by it.
    const Decimal p = custo.zero() ? Decimal() : lucro / custo * 100;
    return S("Valor Total Orçamento: ") + reais(o.total2) + u'\r' + S("Valor Total Custo: ") + reais(custo) + u'\r'
           + S("Valor Lucro: ") + reais(lucro) + S(" / ") + p.texto(2) + S(" %");
}

QString mensagem_custo_item(db::Database& db, int empresa, const Linha& l)
{
    if (l.codigo.isEmpty())
        return {};
    db::Query q(db, S(kCusto));
    // An unknown cost is shown as zero; only a line without a code gives an empty message.
    return l.descricao + u'\r' + S("Valor Custo: ") + reais(preco_custo(q, empresa, l.codigo).value_or(Decimal()));
}

// ---- header look-ups

QVariantMap cliente_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    // a client whose BLOQUEADO was never set is not inactive
    db::Query q(db, S("select first 1 cod, razao, cnpjcpf, endereco, numero, bairro, cidade, uf, fone1, email1, cep, ie, rg,"
                      " tipo from clientes where cod like :cod escape '\\' and coalesce(bloqueado, '') <> 'Inativo'"
                      " and empresa = :pempresa order by cod"));
    // The wildcard stands only in front, so the typed text must end the code: 12 finds 00012 as
    // well as 112, and the first in the order of cod is taken. Escaping makes a typed percent sign
    // or underscore match itself.
    q.bind(S("cod"), u'%' + db::likeEscape(codigo.trimmed())).bind(S("pempresa"), empresa).open();
    if (q.eof())
        return {};
    const auto v = [&q](const char* c) { return q.value(QString::fromLatin1(c)).toString(); };
    const QString tipo = v("TIPO");
    // The keys are those of the quote's cab. CLI_IE takes the client's IE for type J and the RG
    // for the others, so one column serves both kinds.
    return {{S("IDCLIENTE"), v("COD")},    {S("NOMECLI"), v("RAZAO")},      {S("CLI_CPF"), v("CNPJCPF")},
            {S("CLI_ENDERECO"), v("ENDERECO")}, {S("CLI_NUMERO"), v("NUMERO")}, {S("CLI_BAIRRO"), v("BAIRRO")},
            {S("CLI_CIDADE"), v("CIDADE")}, {S("CLI_UF"), v("UF")},          {S("CLI_FONE"), v("FONE1")},
            {S("CLI_EMAIL"), v("EMAIL1")}, {S("CLI_CEP"), v("CEP")},        {S("CLI_TIPO"), tipo},
            {S("CLI_IE"), tipo == u"J" ? v("IE") : v("RG")}};
}

// ---- numbering and save

QString numero_seguinte(db::Database& db, int empresa)
{
    // only numbers made of digits count, as the numbering index holds them
    static const numeracao::Serie serie{S("orcamento"), S("norcamento"),
                                        S("case when norcamento similar to '[0-9]+' then ") + numeracao::chave_empresa(S("norcamento"))
                                            + S(" end"),
                                        S("O orçamento de número")};
    return numeracao::seguinte(db, serie, empresa);
}

QString numero_repetido() { return S("Já existe um orçamento com esse número!"); }

std::optional<Recusa> recusa_numero_digitado(const QString& numero)
{
    // Quote numbers are handed to the sales order as a list joined by commas, so a quote numbered
    // 12,3 would be read there as quotes 12 and 3.
    if (numero.contains(u','))
        return Recusa{S("O número do orçamento não pode conter vírgula."), S("ATENÇÃO")};
    return std::nullopt;
}

std::optional<Recusa> valida(db::Database& db, const Orcamento& o, bool numeroDigitado)
{
    if (o.texto("NOMECLI").trimmed().isEmpty())
        return Recusa{S("Campo \"Cliente\" de preenchimento obrigatório!"), S("ATENÇÃO")};
    // A typed number is asked for only while the quote is new; a stored quote keeps the number it
    // has.
    if (numeroDigitado && o.novo() && o.numero().trimmed().isEmpty())
        return Recusa{S("Campo \"Número do orçamento\" de preenchimento obrigatório!"), S("ATENÇÃO")};
    if (numeroDigitado && o.novo())
        if (auto r = recusa_numero_digitado(o.numero()))
            return r;
    documentos::Validacao v;
    // The checks run on a recounted copy, as grava also recounts before writing, so they see the
    // figures that would be stored while the caller's quote stays as it is.
    Orcamento r = o;
    recalcula(r);
    documentos::ColunasLinha servico;
    // Service lines keep their code in NSERV, so the text check needs to be told the column.
    servico.codigo = "NSERV";
    v.linhas(r.produtos, S("Produto")).linhas(r.servicos, S("Serviço")).totais(r.totais).datas(r.cab);
    v.textos(db, S("ORCAMENTO"), r.cab).textos(db, S("IORCAMENTO"), r.produtos, S("Produto")).textos(db, S("IORCAMENTO2"), r.servicos, S("Serviço"), servico);
    if (!v.ok())
        return Recusa{v.texto(), S("ATENÇÃO")};
    return std::nullopt;
}

namespace {

bool existe(db::Database& db, int empresa, const QString& numero)
{
    // Looks for the number within the company only. It gives an early, clear answer; two terminals
    // typing the same number at once can both pass it, and the insert's own error settles that
    // case.
    return db::scalar(db, S("select count(idorcamento) from orcamento where empresa = :pempresa and norcamento = :n"),
                      {{S("pempresa"), empresa}, {S("n"), numero}})
               .toInt()
           > 0;
}

void grava_cabecalho(db::Database& db, const Orcamento& o, bool insere)
{
    // Only the fixed names from this list are joined into the SQL text; the values are all bound.
    const QStringList& cols = colunas_gravadas();
    QString sql;
    if (insere) {
        QStringList ps;
        for (const QString& c : cols)
            ps << u':' + c;
        sql = S("insert into orcamento (idorcamento, norcamento, empresa, ") + cols.join(S(", "))
              + S(") values (:idorcamento, :norcamento, :empresa, ") + ps.join(S(", ")) + u')';
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + S(" = :") + c;
        // Number and company are not in the update, so saving a stored quote never renumbers its
        // header.
        sql = S("update orcamento set ") + sets.join(S(", ")) + S(" where idorcamento = :idorcamento");
    }
    db::Query q(db, sql);
    // A key absent from cab yields an empty value, so the column is written empty rather than left
    // alone. espelha relies on this to drop fields from a copy.
    for (const QString& c : colunas_cab())
        q.bind(c, o.cab.value(c));
    for (const ColunaTotal& t : kTotais)
        q.bind(S(t.coluna), coluna(o.totais.*(t.campo)));
    q.bind(S("VALORTOTAL"), coluna(o.total)).bind(S("VALORTOTAL2"), coluna(o.total2)).bind(S("VALORTOTAL3"), coluna(o.total3));
    q.bind(S("VLPRODCUSTO"), coluna(o.custo)).bind(S("VLPRODLUCRO"), coluna(o.lucro)).bind(S("VLPRODLUCROP"), coluna(o.lucrop));
    q.bind(S("idorcamento"), o.id);
    // Bound only for the insert, since the update has no such parameters.
    if (insere)
        q.bind(S("norcamento"), o.numero()).bind(S("empresa"), o.cab.value(S("EMPRESA")));
    q.exec();
}

// Lines: those removed since the quote was read are deleted, stored ones updated, new ones inserted.
void grava_linhas(db::Database& db, std::vector<Linha>& linhas, bool produtos, const QString& numero, const QVariant& empresa)
{
    const QString tabela = produtos ? S("iorcamento") : S("iorcamento2");
    const QString id = produtos ? S("idiorcamento") : S("idiorcamento2");
    // The stored lines that the copy still holds; a stored id missing from this set was removed in
    // the editor.
    QSet<qlonglong> mantidas;
    for (const Linha& l : linhas)
        if (l.id.isValid())
            mantidas.insert(l.id.toLongLong());
    db::Query ids(db, S("select ") + id + S(" from ") + tabela + S(" where norcamento = :n and empresa = :e"));
    ids.bind(S("n"), numero).bind(S("e"), empresa).open();
    db::Query apaga(db, S("delete from ") + tabela + S(" where ") + id + S(" = :id"));
    // The ids are fetched in full before the first deletion, so the list is not being read while
    // its rows disappear.
    for (const db::Row& r : ids.fetchAll())
        if (!mantidas.contains(r[0].toLongLong())) {
            apaga.bind(S("id"), r[0]);
            apaga.exec();
        }
    // The same names produce the column list, the placeholders and the assignments. A column added
    // here also needs a bind in the loop below, and a place in linha_lida if it is to be read
    // back.
    const QStringList nomes = (produtos ? S("norcamento empresa nprod descricao un qtde valorprod descp descv valortotal ipi"
                                            " icmsst vipi totalicmsst novaonline obs")
                                        : S("norcamento empresa nserv descricao un qtde valorserv valortotal obs"))
                                  .split(u' ');
    QStringList ps, sets;
    for (const QString& c : nomes) {
        ps << u':' + c;
        sets << c + S(" = :") + c;
    }
    db::Query ins(db, S("insert into ") + tabela + u'(' + id + S(", ") + nomes.join(S(", ")) + S(") values (:id, ")
                          + ps.join(S(", ")) + u')');
    db::Query upd(db, S("update ") + tabela + S(" set ") + sets.join(S(", ")) + S(" where ") + id + S(" = :id"));
    const QString gerador = produtos ? S("GEN_IORCAMENTO_ID") : S("GEN_IORCAMENTO2_ID");
    for (Linha& l : linhas) {
        db::Query& q = l.id.isValid() ? upd : ins;
        // The new id is put into the line itself, so the next save of this copy updates the row
        // instead of inserting it again.
        if (!l.id.isValid())
            l.id = db::nextId(db, gerador);
        // The update writes number and company too, so a line with a stored id is moved to the
        // quote given here.
        q.bind(S("id"), l.id).bind(S("norcamento"), numero).bind(S("empresa"), empresa);
        q.bind(produtos ? S("nprod") : S("nserv"), l.codigo).bind(S("descricao"), l.descricao);
        q.bind(S("un"), l.extras.value(S("UN"))).bind(S("qtde"), coluna(l.qtde)).bind(S("obs"), l.obs);
        q.bind(produtos ? S("valorprod") : S("valorserv"), coluna(l.valor)).bind(S("valortotal"), coluna(l.total));
        if (produtos) {
            q.bind(S("descp"), coluna(l.descp)).bind(S("descv"), coluna(l.descv));
            q.bind(S("ipi"), coluna(l.ipi)).bind(S("icmsst"), coluna(l.icmsst));
            // VIPI receives the line's final total, taxes included, and not the IPI amount, which
            // goes to IPI.
            q.bind(S("VIPI"), coluna(l.totalfinal)).bind(S("TOTALICMSST"), coluna(l.totalicmsst));
            q.bind(S("NOVAONLINE"), l.extras.value(S("NOVAONLINE")));
        }
        q.exec();
    }
}

// Mirrors the binds of grava_linhas; the two must agree on which column holds which figure.
Linha linha_lida(const QVariantMap& r, bool produtos)
{
    Linha l;
    l.id = r.value(produtos ? S("IDIORCAMENTO") : S("IDIORCAMENTO2"));
    l.servico = !produtos;
    l.codigo = r.value(produtos ? S("NPROD") : S("NSERV")).toString();
    l.descricao = r.value(S("DESCRICAO")).toString();
    l.obs = r.value(S("OBS")).toString();
    l.qtde = decimal(r.value(S("QTDE")));
    l.valor = decimal(r.value(produtos ? S("VALORPROD") : S("VALORSERV")));
    // The stored total is taken as it is and not worked out again from quantity and price.
    l.total = decimal(r.value(S("VALORTOTAL")));
    l.extras[S("UN")] = r.value(S("UN"));
    if (produtos) {
        l.descp = decimal(r.value(S("DESCP")));
        l.descv = decimal(r.value(S("DESCV")));
        l.ipi = decimal(r.value(S("IPI")));
        l.icmsst = decimal(r.value(S("ICMSST")));
        // an empty stored figure stays empty
        const auto guardado = [&r](const char* c) { const QVariant v = r.value(S(c)); return v.isNull() ? std::nullopt : std::optional(decimal(v)); };
        l.totalfinal = guardado("VIPI");
        l.totalicmsst = guardado("TOTALICMSST");
        l.extras[S("NOVAONLINE")] = r.value(S("NOVAONLINE"));
    }
    return l;
}

std::vector<Linha> linhas_do(db::Database& db, bool produtos, const QString& numero, const QVariant& empresa)
{
    const QString id = produtos ? S("idiorcamento") : S("idiorcamento2");
    std::vector<Linha> r;
    // Ordering by id keeps the lines in a stable order from one load to the next.
    for (const QVariantMap& m : db::le_linhas(db, S("select * from ") + (produtos ? S("iorcamento") : S("iorcamento2"))
                                                      + S(" where norcamento = :n and empresa = :e order by ") + id,
                                              {{S("n"), numero}, {S("e"), empresa}}))
        r.push_back(linha_lida(m, produtos));
    return r;
}

// What a save must find as the editor read it: every header column it writes (the status
// included) and the lines. Read before the copy, so a change committed in between is refused
// rather than missed.
documentos::Retrato retrato_orcamento(db::Database& db, const QVariant& id, const QVariant& numero, const QVariant& empresa)
{
    // The lines are found by number and company, the same pair that grava_linhas writes into them.
    const QVariantHash doOrcamento{{S("n"), numero}, {S("e"), empresa}};
    documentos::Retrato r;
    // Uses the very list of columns the save writes, so a change to one of them is noticed. The
    // line queries are ordered by id so that unchanged rows come back in the same order both
    // times.
    r.cabecalho(db, S("ORCAMENTO"), S("IDORCAMENTO"), id, colunas_gravadas())
        .le(db, S("select idiorcamento, nprod, qtde, valorprod, descp, descv, valortotal from iorcamento"
                  " where norcamento = :n and empresa = :e order by idiorcamento"), doOrcamento)
        .le(db, S("select idiorcamento2, nserv, qtde, valorserv, valortotal from iorcamento2"
                  " where norcamento = :n and empresa = :e order by idiorcamento2"), doOrcamento);
    return r;
}

// Under the quote's lock: another terminal's save since this copy was read is not written over.
void confere_lido(db::Database& db, const Orcamento& o)
{
    // The lock holds the header row until the transaction ends, so no other save of this quote can
    // slip in between the comparison and the writes.
    const auto r = db::le_linhas(db, S("select norcamento, empresa from orcamento where idorcamento = :id with lock"), {{S("id"), o.id}});
    // The quote was deleted since it was opened, so there is no row left to update.
    if (r.empty())
        throw db::Error(S("Registro não localizado!"));
    // A copy without a Retrato is not compared. The number and company come from the locked row,
    // not from the copy in memory.
    if (o.lido && retrato_orcamento(db, o.id, r.front().value(S("NORCAMENTO")), r.front().value(S("EMPRESA"))) != *o.lido)
        throw db::Error(S("O orçamento %1 foi alterado em outro terminal. Nada foi gravado: feche o orçamento e abra-o novamente.")
                            .arg(r.front().value(S("NORCAMENTO")).toString()));
}

} // namespace

void grava(db::Database& db, int empresa, Orcamento& original, bool numeroDigitado)
{
    // Checked before the unit of work begins, so a refusal opens no transaction.
    if (const auto r = valida(db, original, numeroDigitado))
        throw db::Error(r->texto);
    // The ids, the number and the recounted totals go into a copy. If a step fails, the caller's
    // quote is still what it was, and a new one is still new for the next try.
    Orcamento o = original;
    recalcula(o);
    db::Unidade u(db);
    // A company already in the quote wins; the parameter only fills a missing one.
    o.cab[S("EMPRESA")] = o.cab.value(S("EMPRESA"), empresa);
    const int emp = o.cab.value(S("EMPRESA")).toInt();
    if (o.novo()) {
        o.id = db::nextId(db, S("GEN_ORCAMENTO_ID"));
        if (numeroDigitado) {
            const QString n = o.numero().trimmed();
            // Spares the user a database error in the usual case; the catch below covers the
            // number taken after this test.
            if (existe(db, emp, n))
                throw db::Error(numero_repetido());
            o.cab[S("NORCAMENTO")] = n;
            try {
                grava_cabecalho(db, o, true);
            } catch (const db::Error& e) {
                // typed on another terminal at the same moment
                if (e.isUniqueViolation() || e.isLockConflict())
                    throw db::Error(numero_repetido());
                throw;
            }
        } else {
            // The writer puts the number into cab just before the insert, so the lines saved
            // afterwards carry the number the header was stored with.
            grava_com_numero(
                db, [&] { return numero_seguinte(db, emp); },
                [&](const QString& n) {
                    o.cab[S("NORCAMENTO")] = n;
                    grava_cabecalho(db, o, true);
                });
        }
    } else {
        // Must come before the first write, since it takes the lock and compares against rows
        // still untouched.
        confere_lido(db, o);
        grava_cabecalho(db, o, false);
    }
    // Written after the header, when the number is known for both new and stored quotes.
    grava_linhas(db, o.produtos, true, o.numero(), emp);
    grava_linhas(db, o.servicos, false, o.numero(), emp);
    // what the next save of this copy compares against: what it has just written
    o.lido = retrato_orcamento(db, o.id, o.numero(), emp);
    u.conclui();
    // Reached only after the unit is concluded, so the caller receives ids and a number that are
    // really stored.
    original = o;
}

bool carrega(db::Database& db, const QVariant& id, Orcamento& o)
{
    std::optional<documentos::Retrato> lido;
    for (const QVariantMap& k : db::le_linhas(db, S("select norcamento, empresa from orcamento where idorcamento = :id"), {{S("id"), id}}))
        lido = retrato_orcamento(db, id, k.value(S("NORCAMENTO")), k.value(S("EMPRESA")));
    const QVariantMap r = db::le_por_chave(db, S("ORCAMENTO"), S("IDORCAMENTO"), id);
    // Returns before touching the caller's quote, so a failed load leaves it unchanged.
    if (r.isEmpty())
        return false;
    o = Orcamento{};
    o.id = id;
    o.lido = lido;
    for (const QString& c : colunas_cab())
        o.cab[c] = r.value(c);
    // Loaded for display; the save does not write them back.
    for (const char* c : kSoLidas)
        o.cab[S(c)] = r.value(S(c));
    o.cab[S("NORCAMENTO")] = r.value(S("NORCAMENTO"));
    o.cab[S("EMPRESA")] = r.value(S("EMPRESA"));
    for (const ColunaTotal& t : kTotais)
        o.totais.*(t.campo) = decimal(r.value(S(t.coluna)));
    // Keeps an empty column apart from a stored zero: a cost that was never worked out stays
    // empty.
    const auto opcional = [&r](const char* c) {
        const QVariant v = r.value(S(c));
        return v.isNull() || !v.isValid() ? std::optional<Decimal>() : std::optional<Decimal>(decimal(v));
    };
    o.custo = opcional("VLPRODCUSTO");
    o.lucro = opcional("VLPRODLUCRO");
    o.lucrop = opcional("VLPRODLUCROP");
    // Needs the number and company already in cab, so it comes after the header is filled.
    o.produtos = linhas_do(db, true, o.numero(), o.cab.value(S("EMPRESA")));
    o.servicos = linhas_do(db, false, o.numero(), o.cab.value(S("EMPRESA")));
    // The product and service sums are the stored ones; only the grand totals are derived again
    // from them, and the lines are not recounted.
    soma(o);
    return true;
}

void exclui(db::Database& db, int empresa, const QVariant& id)
{
    db::emUnidade(db, [&] {
        // The header is read first because its number is the key to the lines. They are deleted
        // before it, within one unit, so a failure leaves the whole quote in place.
        const QVariantMap r = db::le_por_chave(db, S("ORCAMENTO"), S("IDORCAMENTO"), id);
        if (r.isEmpty())
            throw db::Error(S("Registro não localizado!"));
        const QVariantHash p{{S("pempresa"), empresa}, {S("n"), r.value(S("NORCAMENTO"))}};
        db::execute(db, S("delete from iorcamento where empresa = :pempresa and norcamento = :n"), p);
        db::execute(db, S("delete from iorcamento2 where empresa = :pempresa and norcamento = :n"), p);
        db::exclui_por_chave(db, S("ORCAMENTO"), S("IDORCAMENTO"), id);
    });
}

QVariant espelha(db::Database& db, int empresa, const QVariant& id, const std::optional<QString>& numeroDigitado)
{
    if (numeroDigitado && numeroDigitado->trimmed().isEmpty())
        throw db::Error(S("Número do orçamento de preenchimento obrigatório!"));
    if (numeroDigitado)
        if (const auto r = recusa_numero_digitado(*numeroDigitado))
            throw db::Error(r->texto);
    return db::emUnidade(db, [&] {
        Orcamento o;
        // A quote of another company is answered as if it did not exist.
        if (!carrega(db, id, o) || o.cab.value(S("EMPRESA")).toInt() != empresa)
            throw db::Error(S("Registro não localizado!"));
        o.id = QVariant();
        // Removed keys reach the insert as empty values, so the client type, the IE and the
        // internal note do not pass to the copy; NVENDA and NOS are outside the insert altogether.
        for (const char* c : {"CLI_TIPO", "CLI_IE", "NVENDA", "NOS", "ANOTAADM"})
            o.cab.remove(S(c));
        o.cab[S("STATUS")] = aguardando();
        // Cost and profit start empty in the copy until they are worked out for it.
        o.custo.reset();
        o.lucro.reset();
        o.lucrop.reset();
        for (auto* ls : {&o.produtos, &o.servicos})
            for (Linha& l : *ls) {
                // Without this, grava_linhas would take the lines as stored ones and its update
                // would move the source quote's rows to the new number instead of inserting
                // copies.
                l.id = QVariant();
                l.extras.remove(S("NOVAONLINE"));
            }
        const int emp = o.cab.value(S("EMPRESA")).toInt();
        o.id = db::nextId(db, S("GEN_ORCAMENTO_ID"));
        // the figures as they were: a copy is not recounted
        if (numeroDigitado) {
            const QString n = numeroDigitado->trimmed();
            if (existe(db, emp, n))
                throw db::Error(numero_repetido());
            o.cab[S("NORCAMENTO")] = n;
            try {
                grava_cabecalho(db, o, true);
            } catch (const db::Error& e) {
                if (e.isUniqueViolation() || e.isLockConflict())
                    throw db::Error(numero_repetido());
                throw;
            }
        } else {
            grava_com_numero(
                db, [&] { return numero_seguinte(db, emp); },
                [&](const QString& n) {
                    o.cab[S("NORCAMENTO")] = n;
                    grava_cabecalho(db, o, true);
                });
        }
        // cab now holds the new number, so the lines are inserted under the copy.
        grava_linhas(db, o.produtos, true, o.numero(), emp);
        grava_linhas(db, o.servicos, false, o.numero(), emp);
        return o.id;
    });
}

// ---- the list

namespace {
QString invertido(const QString& t)
{
    QString r = t;
    std::reverse(r.begin(), r.end());
    return r;
}
} // namespace

db::Consulta consulta(int empresa, const Filtro& f)
{
    db::Consulta c;
    // The text carries no order by: ordem supplies it apart, and somas_por_status wraps the same
    // text as a subquery. Each filter adds its condition together with its parameter.
    c.sql = S("select * from orcamento where empresa = :pempresa");
    c.parametros[S("pempresa")] = empresa;
    // The start date decides: without it there is no date filter, even when an end is given. A
    // start without an end means that single day.
    if (f.inicio.isValid()) {
        c.sql += S(" and data between :inicio and :fim");
        c.parametros[S("inicio")] = f.inicio;
        c.parametros[S("fim")] = f.fim.isValid() ? f.fim : f.inicio;
    }
    if (!f.status.isEmpty()) {
        c.sql += S(" and status = :status");
        c.parametros[S("status")] = f.status;
    }
    if (f.idvendedor.isValid() && !f.idvendedor.isNull()) {
        c.sql += S(" and idvendedor = :idvendedor");
        c.parametros[S("idvendedor")] = f.idvendedor;
    }
    if (!f.cliente.trimmed().isEmpty()) {
        c.sql += S(" and upper(nomecli) like :cliente escape '\\'");
        // Both sides are put in upper case, and the text may stand anywhere in the name.
        c.parametros[S("cliente")] = u'%' + db::likeEscape(f.cliente.trimmed().toUpper()) + u'%';
    }
    const QString n = f.numero.trimmed();
    if (!n.isEmpty()) {
        switch (f.tipo) {
        case TipoNumero::Numero:
            // through the reversed number's index
            c.sql += S(" and reverse(norcamento) starting with :numero");
            // Searches by the end of the number: 145 is turned into 541, which begins the reversed
            // form of 00145.
            c.parametros[S("numero")] = invertido(n);
            break;
        case TipoNumero::Venda:
        case TipoNumero::OS:
            c.sql += f.tipo == TipoNumero::Venda ? S(" and nvenda like :numero escape '\\'") : S(" and nos like :numero escape '\\'");
            // Matches by the ending too, but with a leading wildcard on the column itself.
            c.parametros[S("numero")] = u'%' + db::likeEscape(n);
            break;
        default: {
            // the additional fields are the user's own patterns
            const int i = int(f.tipo) - int(TipoNumero::Campo1) + 1;
            // The position is counted from Campo1, which gives 1, so the three members must stay
            // consecutive in the enumeration. Only this whole number enters the SQL text.
            c.sql += S(" and campo%1 like :numero").arg(i);
            c.parametros[S("numero")] = n;
        }
        }
    }
    return c;
}

QString ordem(const QString& coluna, bool descendente)
{
    static const QStringList campos = S("NORCAMENTO DATA IDCLIENTE NOMECLI VENDEDOR VALORPROD VALORSERV VALORTOTAL3 STATUS"
                                        " TABELAPRECO TABELAPRECOS NVENDA NOS CAMPO1 CAMPO2 CAMPO3")
                                          .split(u' ');
    const QString c = coluna.toUpper();
    // A column name cannot be bound as a parameter, so only names from the list are let into the
    // text; another one sorts by NORCAMENTO. For example data with descendente gives order by DATA
    // desc.
    return S(" order by ") + (campos.contains(c) ? c : S("NORCAMENTO")) + (descendente ? S(" desc") : QString());
}

std::vector<Decimal> somas_por_status(db::Database& db, const db::Consulta& c)
{
    // One slot per status of situacoes, starting at zero, so a status without quotes in the filter
    // shows zero.
    std::vector<Decimal> r(size_t(situacoes().size()));
    const QString sql = S("select status, sum(valortotal3) from (") + c.sql + S(") group by status");
    db::Query q(db, sql);
    for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    while (!q.eof()) {
        const qsizetype i = situacoes().indexOf(q.value(0).toString());
        // A stored status that is not in the list is left out of the sums.
        if (i >= 0)
            r[size_t(i)] = decimal(q.value(1));
        q.next();
    }
    return r;
}

std::vector<QVariantMap> vendedores(db::Database& db, int empresa)
{
    return db::le_linhas(db, QStringLiteral("select idfuncionario, nome from funcionarios where vendedor = 'Sim'"
                                            " and empresa = :pempresa order by nome"),
                         {{QStringLiteral("pempresa"), empresa}});
}

} // namespace orcamentos
