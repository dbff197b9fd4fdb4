/*
 * Carries a consignment from draft to goods sent out, goods returned and billing, together with
 * the undoing of each of these, and supplies the list query and the editor's checks. A step takes
 * the editor's copy, runs inside tenta as one database unit, locks the header row with trava,
 * compares the stored data with what the copy was read from, and only then writes header, lines,
 * stock movement or receivables. Line totals and the sale total are recalculated from the lines on
 * every full write, so callers need not keep them right. An empty returned quantity means the
 * return was not entered yet, which is different from zero, and several steps depend on that
 * difference.
 */
#include "quotes/consignacao/consignacao.h"

#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/movimentos/movimentos.h"

#include <QRandomGenerator>
#include <QSet>
#include <QThread>

namespace consignacao {

using documentos::Linha;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The VENDAS_CONSIG columns a step writes, besides the key, the number, the company and the totals.
const QStringList& colunas_cab()
{
    // This one list feeds the insert, the full update, the reading and the comparison with the
    // stored row, so a column added here reaches all four. The number and the company stay out
    // because the insert binds them separately and the update never changes them.
    static const QStringList c{"DATAREMESSA", "HORAREMESSA", "DATARETORNO", "HORARETORNO", "IDCLIENTE", "NOMECLI",
                               "COMPRADOR", "IDVENDEDOR", "VENDEDOR", "TABELAPRECO", "ANOTA", "STATUS",
                               "FORMAPAGTO", "CONDPAGTOCOD", "CONDPAGTO", "IDPLANOCONTA", "PLANOCONTA"};
    return c;
}
// What billing writes whatever the status: the kind, the term and the account.
const QStringList& colunas_faturamento()
{
    // Has to stay a subset of colunas_cab: le_consignacao fills the copy from that list, and a
    // column only named here would be written from a value that was never read. The same five
    // names limit the comparison when the consignment has moved on to another status.
    static const QStringList c{"FORMAPAGTO", "CONDPAGTOCOD", "CONDPAGTO", "IDPLANOCONTA", "PLANOCONTA"};
    return c;
}

// A stored quantity left empty stays empty: the return is not entered yet.
std::optional<Decimal> qtde_guardada(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return documentos::decimal(v);
}

// The stored row read again under a lock that the step's commit releases: a second terminal's step
// on the same consignment waits for this one and then sees its outcome.
struct Lido
{
    // totalvenda stays empty when the column is null, that is, while no return is entered; the
    // billing reads that as zero.
    QString status, nconsig;
    int empresa = 0;
    std::optional<Decimal> totalvenda;
    Decimal totalfat;
};
Lido trava(db::Database& db, const QVariant& id)
{
    // The columns are fetched by position below, so the order of this select and the indexes 0 to
    // 4 must change together.
    db::Query q(db, S("select status, nconsig, empresa, totalvenda, totalfat from vendas_consig where idconsig = :id with lock"));
    q.bind(S("id"), id).open();
    // The row may have been deleted on another terminal since the list or the editor showed it;
    // the step then ends here, before it writes.
    if (q.eof())
        throw db::Error(S("Registro não localizado!"));
    Lido l{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), std::nullopt, documentos::decimal(q.value(4))};
    if (!q.value(3).isNull())
        l.totalvenda = documentos::decimal(q.value(3));
    return l;
}

// Declared ahead because the reading below compares the totals too, while the list itself stands
// next to poe_totais, with which it must agree.
const QStringList& colunas_totais();

// What a step must find as the editor read it: every header column a step writes from its copy,
// totals included, and the lines (what it bills is checked under the lock apart, against what is
// left to bill). Read before the copy, so a change committed in between is refused rather than
// missed.
documentos::Retrato retrato_consignacao(db::Database& db, const QVariant& id)
{
    const QVariantHash chave{{S("id"), id}};
    documentos::Retrato r;
    // The lines are reached through number and company, the link they share with the header.
    // Sorting by their id gives two readings of unchanged data the same order, without which they
    // could compare as different.
    r.cabecalho(db, S("VENDAS_CONSIG"), S("IDCONSIG"), id, colunas_cab() + colunas_totais())
        .le(db, S("select i.idivenda_consig, i.nprod, i.qtde, i.qtdedev, i.qtdevend, i.valorprod, i.valortotal from ivendas_consig i"
                  " join vendas_consig c on c.nconsig = i.nconsig and c.empresa = i.empresa where c.idconsig = :id"
                  " order by i.idivenda_consig"), chave);
    return r;
}

// Under the consignment's lock (trava): another terminal's save since this copy was read is not
// written over. `colunas`: when given, the only header columns the step writes, and the lines are
// not its own.
void confere_lido(db::Database& db, const Consignacao& c, const Lido& l, const QStringList& colunas = {})
{
    // A consignment with no reading kept has nothing to be compared with.
    if (!c.lido)
        return;
    const documentos::Retrato agora = retrato_consignacao(db, c.idconsig);
    // With no columns given, header and lines must both be equal. With columns given, only those
    // header fields count, so a price changed elsewhere does not stop a save that writes just the
    // billing columns.
    if (colunas.isEmpty() ? agora != *c.lido : !agora.mesmo_cabecalho(*c.lido, colunas))
        throw db::Error(S("A consignação Nº %1 foi alterada em outro terminal. Nada foi gravado: feche a consignação e abra-a novamente.")
                            .arg(l.nconsig));
}

// A step meets another terminal's pending step on the same consignment or product stock: that
// unit ends in a moment, then this one runs whole from the status it leaves.
template <class F>
auto tenta(db::Database& db, F&& f)
{
    // Allows 60 runs with 59 pauses between them, each of 20 to 79 ms, so roughly 1.2 to 4.7
    // seconds of pausing before the conflict is reported. Because f may run many times, it must
    // not change anything outside the database until it has succeeded; the steps therefore copy
    // the consignment inside their lambda.
    constexpr int kTentativas = 60;
    for (int tentativa = 1;; ++tentativa) {
        try {
            return db::emUnidade(db, f);
        } catch (const db::Error& e) {
            // Errors other than a lock conflict would only repeat. With a unit of the caller still
            // open, running this part again would not restart the whole work, so the conflict is
            // left to the caller.
            if (!e.isLockConflict() || db::unidadesAbertas(db) > 0)
                throw;
            if (tentativa >= kTentativas)
                throw db::Error(mensagem_erro_estoque(e));
            // The random part keeps two waiting terminals from retrying in step and colliding
            // again.
            QThread::msleep(20 + QRandomGenerator::global()->bounded(60));
        }
    }
}

const numeracao::Serie kNumeracao{S("vendas_consig"), S("nconsig"), numeracao::chave_empresa(S("nconsig")), S("A consignação de número")};

// The names bound here and those in colunas_totais must be the same set, because the insert and
// the full update build their placeholders from that list. TOTALPROD and TOTALREMESSA receive the
// same figure. TOTALFAT is left out on purpose of both: it changes through the billing alone.
void poe_totais(db::Query& q, const Consignacao& c)
{
    q.bind(S("TOTALPROD"), documentos::coluna(c.totalprod)).bind(S("TOTALREMESSA"), documentos::coluna(c.totalprod));
    q.bind(S("TOTALVENDA"), documentos::coluna(c.totalvenda));
    q.bind(S("TOTALDESC"), documentos::coluna(c.totaldesc)).bind(S("TOTALDESCP"), documentos::coluna(c.totaldescp));
    q.bind(S("TOTALACR"), documentos::coluna(c.totalacr)).bind(S("TOTALACRP"), documentos::coluna(c.totalacrp));
}
const QStringList& colunas_totais()
{
    static const QStringList c{"TOTALPROD", "TOTALREMESSA", "TOTALVENDA", "TOTALDESC", "TOTALDESCP", "TOTALACR", "TOTALACRP"};
    return c;
}

// What is stored follows from the lines alone, whatever figures the caller left on the value: each
// line's total from its quantity, price and discount, its sold quantity from what was lent and
// what came back, the header's sums from the lines.
void totaliza(Consignacao& c)
{
    // The order matters: valor_vendido, reached through calc_dev, takes its share from the line
    // total set here. With 10 pieces at 5.00 and a discount of 2.00 the total is 48.00; 4 returned
    // leave 6 sold, worth 48.00 × 6 / 10 = 28.80 in totalvenda.
    for (Linha& l : c.linhas) {
        l.total = l.bruto() - l.descv;
        poe_devolucao(l, l.qtdedev);
    }
    somatotal(c);
    calc_dev(c);
}

// A new row starts with a billed total of zero, written as a literal. Id, number and company are
// not in the column lists and are bound by hand, so they must already be on the value when this
// runs.
void insere_cabecalho(db::Database& db, const Consignacao& c)
{
    const QStringList cols = colunas_cab() + colunas_totais();
    QStringList ps;
    for (const QString& k : cols)
        ps << u':' + k;
    db::Query q(db, S("insert into vendas_consig (idconsig, nconsig, empresa, totalfat, ") + cols.join(S(", "))
                        + S(") values (:idconsig, :nconsig, :empresa, 0, ") + ps.join(S(", ")) + u')');
    for (const QString& k : colunas_cab())
        q.bind(k, c.cab.value(k));
    poe_totais(q, c);
    q.bind(S("idconsig"), c.idconsig).bind(S("nconsig"), c.nconsig()).bind(S("empresa"), c.cab.value(S("EMPRESA")));
    q.exec();
}

// `totalfat`: the billed total the same save reaches, written with the header so that the row is
// written once in the save's unit.
void atualiza_cabecalho(db::Database& db, const Consignacao& c, bool todo, const std::optional<Decimal>& totalfat = std::nullopt)
{
    QStringList sets;
    const QStringList cols = todo ? colunas_cab() + colunas_totais() : colunas_faturamento();
    for (const QString& k : cols)
        sets << k + S(" = :") + k;
    // Without a new billed total the column is not named at all, so the stored amount survives a
    // save that bills nothing.
    if (totalfat)
        sets << S("TOTALFAT = :TOTALFAT");
    db::Query q(db, S("update vendas_consig set ") + sets.join(S(", ")) + S(" where idconsig = :idconsig"));
    for (const QString& k : todo ? colunas_cab() : colunas_faturamento())
        q.bind(k, c.cab.value(k));
    if (todo)
        poe_totais(q, c);
    if (totalfat)
        q.bind(S("TOTALFAT"), documentos::coluna(*totalfat));
    q.bind(S("idconsig"), c.idconsig);
    q.exec();
}

// Lines removed since the consignment was read are deleted, stored ones updated, new ones inserted.
void grava_linhas(db::Database& db, std::vector<Linha>& linhas, const QString& nconsig, const QVariant& empresa)
{
    // The first pass gathers the ids still in use and counts the lines without one; the deletion
    // needs the former and the id reservation the latter.
    QSet<qlonglong> mantidas;
    int novas = 0;
    for (const Linha& l : linhas) {
        if (l.id.isValid())
            mantidas.insert(l.id.toLongLong());
        else
            ++novas;
    }
    db::Query ids(db, S("select idivenda_consig from ivendas_consig where nconsig = :n and empresa = :e"));
    ids.bind(S("n"), nconsig).bind(S("e"), empresa).open();
    db::Query apaga(db, S("delete from ivendas_consig where idivenda_consig = :id"));
    // All ids are fetched before the first delete, so the rows being walked are not the ones being
    // removed. A stored line whose id is not among those kept was taken out in the editor.
    for (const db::Row& r : ids.fetchAll())
        if (!mantidas.contains(r[0].toLongLong())) {
            apaga.bind(S("id"), r[0]);
            apaga.exec();
        }
    static const QStringList nomes{"nconsig", "empresa", "nprod", "descricao", "qtde", "valorprod", "descp", "descv",
                                   "valortotal", "obs", "qtdedev", "qtdevend"};
    QStringList ps, sets;
    for (const QString& k : nomes) {
        ps << u':' + k;
        sets << k + S(" = :") + k;
    }
    // Both statements are built from the same column names and reused for every line, so the binds
    // in the loop serve either one.
    db::Query ins(db, S("insert into ivendas_consig (idivenda_consig, ") + nomes.join(S(", ")) + S(") values (:id, ")
                          + ps.join(S(", ")) + u')');
    db::Query upd(db, S("update ivendas_consig set ") + sets.join(S(", ")) + S(" where idivenda_consig = :id"));
    // the new lines' ids reserved in one step
    qlonglong proximo = 0;
    // gen_id returns the last id of the reserved block. With the generator at 100 and 3 new lines
    // it returns 103, and 103 - 3 + 1 = 101 is the first id to hand out, followed by 102 and 103.
    if (novas)
        proximo = db::scalar(db, S("select gen_id(gen_ivendas_consig_id, %1) from rdb$database").arg(novas)).toLongLong() - novas + 1;
    for (Linha& l : linhas) {
        // The statement is chosen before the line gets its id; the other way round a new line
        // would look stored and be sent to an update that finds no row.
        db::Query& q = l.id.isValid() ? upd : ins;
        if (!l.id.isValid())
            l.id = proximo++;
        q.bind(S("id"), l.id).bind(S("nconsig"), nconsig).bind(S("empresa"), empresa);
        q.bind(S("nprod"), l.codigo).bind(S("descricao"), l.descricao).bind(S("qtde"), documentos::coluna(l.qtde));
        q.bind(S("valorprod"), documentos::coluna(l.valor)).bind(S("descp"), documentos::coluna(l.descp));
        q.bind(S("descv"), documentos::coluna(l.descv)).bind(S("valortotal"), documentos::coluna(l.total)).bind(S("obs"), l.obs);
        q.bind(S("qtdedev"), documentos::coluna(qtdedev(l))).bind(S("qtdevend"), documentos::coluna(qtdevend(l)));
        q.exec();
    }
}

// Header and lines of a step: a new consignment is numbered (the unique key passes over a number
// another terminal holds), a stored one written under the lock `trava` took.
void escreve(db::Database& db, Consignacao& c, const std::optional<Decimal>& totalfat = std::nullopt)
{
    // Recalculated first, so that header and lines go out with figures that agree.
    totaliza(c);
    const int empresa = c.cab.value(S("EMPRESA")).toInt();
    if (c.novo()) {
        c.idconsig = db::nextId(db, S("GEN_VENDAS_CONSIG_ID"));
        // The number is put on the header inside the callback, so that each attempt inserts the
        // number it was given and not the one tried before. The lines are written after this
        // because they carry that number.
        grava_com_numero(
            db, [&] { return numeracao::seguinte(db, kNumeracao, empresa); },
            [&](const QString& numero) {
                c.cab[S("NCONSIG")] = numero;
                insere_cabecalho(db, c);
            });
    } else {
        atualiza_cabecalho(db, c, true, totalfat);
    }
    grava_linhas(db, c.linhas, c.nconsig(), empresa);
}

// Builds the part that sending and returning have in common; the caller adds the lines and their
// total. Call it after escreve, since a new consignment has neither id nor number before that. A
// tipo other than saida is described as a return.
Movimento movimento_de(const Consignacao& c, const QString& tipo, const QDateTime& agora)
{
    Movimento m;
    m.empresa = c.cab.value(S("EMPRESA")).toInt();
    m.tipo = tipo;
    m.historico = tipo == movimento::saida ? S("Consignação - Remessa") : S("Consignação - Retorno");
    m.origem = OrigemMovimento::Consignacao;
    m.idorigem = c.idconsig;
    m.numeropedido = c.nconsig();
    m.responsavel = c.texto("VENDEDOR");
    m.data = agora.date();
    m.qtdeitens = int(c.linhas.size());
    return m;
}

// The chosen account's description, which receivables, cash and store-credit rows carry in GRUPO.
void poe_planoconta(db::Database& db, Consignacao& c)
{
    // With no account chosen the header is left alone, and so is its text when the account is no
    // longer found. A description that is found replaces the copy's text, cut to 100 characters.
    const QVariant id = c.cab.value(S("IDPLANOCONTA"));
    if (id.isNull() || id.toString().isEmpty())
        return;
    db::Query q(db, S("select descricao from planodeconta where idplanoconta = :id"));
    q.bind(S("id"), id).open();
    if (!q.eof())
        c.cab[S("PLANOCONTA")] = q.value(0).toString().left(100);
}

// achada separates a kind that does not exist from one that exists with an empty tipo2 or no
// conta.
struct Especie
{
    bool achada = false;
    QString tipo2;
    QVariant conta;
};
Especie especie(db::Database& db, int empresa, const QString& descricao)
{
    // Descriptions may repeat within a company; the order by idgrupo makes the lowest id win each
    // time.
    db::Query q(db, S("select tipo2, conta from grupofin where empresa = :pempresa and tipo = 'ES' and descricao = :d order by idgrupo"));
    q.bind(S("pempresa"), empresa).bind(S("d"), descricao).open();
    if (q.eof())
        return {};
    return {true, q.value(0).toString(), q.value(1)};
}

// The plan rows the save writes: those with a due date, from the first on.
std::vector<documentos::Parcela> a_gravar(const std::vector<documentos::Parcela>& plano)
{
    // The first row decides for the whole plan: without a due date there, nothing is billed even
    // if later rows have one. When it has one, later rows without a date are skipped, so dates on
    // rows 1 and 3 of three give those two rows.
    if (plano.empty() || !plano.front().vencto.isValid())
        return {};
    std::vector<documentos::Parcela> r;
    for (const documentos::Parcela& p : plano)
        if (p.vencto.isValid())
            r.push_back(p);
    return r;
}

// Why a plan row cannot be booked: no kind, no amount, a kind that is not a billing kind of the
// company (one renamed or deleted since would be passed over by the posting), or a boleto kind
// without its bank account. Empty when every row can.
QString recusa_formas(db::Database& db, int empresa, const std::vector<documentos::Parcela>& linhas)
{
    // Stops at the first row that fails and names its instalment. The cheap checks on the row
    // itself come before the queries on the kind.
    for (const documentos::Parcela& p : linhas) {
        const QString qual = S("Parcela ") + p.parcela + S(": ");
        if (p.forma.trimmed().isEmpty())
            return qual + S("informe a forma de pagamento.");
        if (p.valor <= money::Centavos(0))
            return qual + S("o valor deve ser maior que zero.");
        const Especie e = especie(db, empresa, p.forma);
        // The boleto class must stay first, because the bank account check below recognises it
        // through classes.front().
        static const QStringList classes{S("Boleto (a Prazo)"), S("Dinheiro (a Vista)"), S("Cheque (a Vista)"), S("Outros (a Vista)"),
                                         S("Cartão (a Vista)"), S("Cheque (a Prazo)"), S("Outros (a Prazo)"), S("Cartão (a Prazo)"),
                                         S("Crediário (a Prazo)")};
        if (!e.achada || !classes.contains(e.tipo2))
            return qual + S("a forma de pagamento \"%1\" não está cadastrada como espécie de faturamento.").arg(p.forma);
        // Being filled in is not enough for the account: it must also exist in contas, so a kind
        // pointing to a deleted account is refused as well.
        if (e.tipo2 == classes.front()
            && (e.conta.isNull() || e.conta.toString().trimmed().isEmpty()
                || db::scalar(db, S("select count(*) from contas where idconta = :c"), {{S("c"), e.conta}}).toInt() == 0))
            return qual + S("a forma de pagamento \"%1\" é do tipo boleto e não tem conta bancária cadastrada.").arg(p.forma);
    }
    return {};
}

QString reais(money::Centavos c) { return S("R$ ") + c.texto(); }

QString acima_do_saldo(money::Centavos plano, money::Centavos saldo)
{
    return S("O valor do plano de pagamento (%1) é maior que o valor a faturar da consignação (%2).").arg(reais(plano), reais(saldo));
}

// Stores the plan rows and posts them into finance, TOTALFAT raised by their sum; inside the
// caller's unit, so all of it stays or none.
// What a save bills: the plan's instalments not yet stored, within what is left to bill, and the
// billed total they bring the consignment to (none when there is nothing to bill).
struct AFaturar
{
    std::vector<documentos::Parcela> linhas;
    std::optional<Decimal> totalfat;
};

// Uses the figures in lido and not the billed total on the editor's copy, which may be old. With
// 100.00 sold and 60.00 billed, 40.00 is left: a plan of 40.00 passes and gives a totalfat of
// 100.00, while one of 50.00 is refused. An empty plan leaves totalfat unset, so the header update
// does not touch the column.
AFaturar a_faturar(const Consignacao& c, const Lido& lido)
{
    AFaturar f;
    f.linhas = a_gravar(c.plano);
    if (f.linhas.empty())
        return f;
    const money::Centavos soma = documentos::soma(f.linhas);
    // Compared in whole cents, so a fraction of a cent in the stored totals cannot decide between
    // accepting and refusing.
    const money::Centavos saldo = (lido.totalvenda.value_or(Decimal()) - lido.totalfat).centavos();
    // another terminal billed meanwhile: what was left when the plan was made is no longer there
    if (soma > saldo)
        throw db::Error(acima_do_saldo(soma, saldo));
    f.totalfat = Decimal::de_centavos(lido.totalfat.centavos() + soma);
    return f;
}

// The instalments and receivables of a billing whose total the header took with it.
void fatura(db::Database& db, Consignacao& c, const AFaturar& f, const Sessao& s)
{
    // Runs after the header write, because the rows and the receivables carry the consignment's id
    // and number, which a new one gets there. The billed total is not written here: the caller has
    // to save the same AFaturar with the header, or the rows and TOTALFAT would disagree.
    const auto& linhas = f.linhas;
    if (linhas.empty())
        return;
    db::Query ins(db, S("insert into fatvendas_consig (idfatconsig, parcela, formapagto, vencto, valor, idconsig, nconsig, empresa)"
                        " values (:id, :parcela, :forma, :vencto, :valor, :idconsig, :nconsig, :empresa)"));
    std::vector<documentos::Parcela> parcelas;
    const int empresa = c.cab.value(S("EMPRESA")).toInt();
    for (const documentos::Parcela& p : linhas) {
        const QVariant id = db::nextId(db, S("GEN_FATVENDAS_CONSIG_ID"));
        ins.bind(S("id"), id).bind(S("parcela"), p.parcela).bind(S("forma"), p.forma).bind(S("vencto"), p.vencto);
        ins.bind(S("valor"), p.valor.reais()).bind(S("idconsig"), c.idconsig).bind(S("nconsig"), c.nconsig()).bind(S("empresa"), empresa);
        ins.exec();
        // The id of the stored row goes along, so the posting receives each instalment together
        // with its fatvendas_consig key.
        parcelas.push_back({p.parcela, p.forma, p.vencto, p.valor, id});
    }
    DocumentoFaturado doc;
    doc.origem = OrigemFaturamento::Consignacao;
    doc.numero = c.nconsig();
    doc.id = c.idconsig.toInt();
    doc.idcliente = c.texto("IDCLIENTE");
    doc.cliente = c.texto("NOMECLI");
    doc.idplanoconta = c.cab.value(S("IDPLANOCONTA"));
    doc.planoconta = c.texto("PLANOCONTA");
    doc.empresa = empresa;
    gera_contas_receber(db, doc, parcelas, {s.empresa, s.login, s.contapadraofat, s.agora.date()});
    // the kinds read again after the posting read them: one renamed or deleted by another
    // terminal since the save's check is seen here, and the save's unit keeps nothing
    if (const QString r = recusa_formas(db, s.empresa, linhas); !r.isEmpty())
        throw db::Error(r);
}

Linha linha_lida(const QVariantMap& r)
{
    Linha l;
    l.id = r.value(S("IDIVENDA_CONSIG"));
    l.codigo = r.value(S("NPROD")).toString();
    l.descricao = r.value(S("DESCRICAO")).toString();
    l.obs = r.value(S("OBS")).toString();
    l.qtde = documentos::decimal(r.value(S("QTDE")));
    l.valor = documentos::decimal(r.value(S("VALORPROD")));
    l.descp = documentos::decimal(r.value(S("DESCP")));
    l.descv = documentos::decimal(r.value(S("DESCV")));
    l.total = documentos::decimal(r.value(S("VALORTOTAL")));
    l.qtdedev = qtde_guardada(r.value(S("QTDEDEV")));
    l.qtdevend = qtde_guardada(r.value(S("QTDEVEND")));
    return l;
}

} // namespace

std::optional<Decimal> qtdedev(const Linha& l) { return l.qtdedev; }
std::optional<Decimal> qtdevend(const Linha& l) { return l.qtdevend; }

// The only place that sets the pair, which keeps it consistent: both empty, or both filled and
// adding up to the quantity sent. Of 10 sent, 4 returned give 6 sold, 0 returned give 10 sold, and
// an empty return leaves the sold quantity empty too.
void poe_devolucao(Linha& l, const std::optional<Decimal>& dev)
{
    l.qtdedev = dev;
    l.qtdevend = dev ? std::optional<Decimal>(l.qtde - *dev) : std::nullopt;
}

// An empty sale total counts as zero. The result is not cut off at zero; lanca_plano treats zero
// and below as nothing left to bill.
Decimal Consignacao::a_faturar() const { return totalvenda.value_or(Decimal()) - totalfat; }

// Nothing is stored here; id and number are given by the first step that writes the consignment.
Consignacao nova(int empresa, const QString& tabela, const QDate& hoje)
{
    Consignacao c;
    c.cab[S("EMPRESA")] = empresa;
    c.cab[S("DATAREMESSA")] = hoje;
    c.cab[S("STATUS")] = andamento;
    c.cab[S("TABELAPRECO")] = tabela;
    c.status_lido = andamento;
    return c;
}

std::optional<Consignacao> le_consignacao(db::Database& db, const QVariant& idconsig)
{
    const documentos::Retrato lido = retrato_consignacao(db, idconsig);
    const QVariantMap r = db::le_por_chave(db, S("VENDAS_CONSIG"), S("IDCONSIG"), idconsig);
    if (r.isEmpty())
        return std::nullopt;
    Consignacao c;
    c.idconsig = r.value(S("IDCONSIG"));
    for (const QString& k : colunas_cab())
        c.cab[k] = r.value(k);
    // Read separately because colunas_cab leaves both out. They must be set before the lines are
    // read, which are found by exactly these two values.
    c.cab[S("NCONSIG")] = r.value(S("NCONSIG"));
    c.cab[S("EMPRESA")] = r.value(S("EMPRESA"));
    c.totalprod = documentos::decimal(r.value(S("TOTALPROD")));
    // A null stays empty instead of becoming zero, so that no return entered can be told from
    // everything returned.
    if (!r.value(S("TOTALVENDA")).isNull())
        c.totalvenda = documentos::decimal(r.value(S("TOTALVENDA")));
    c.totalfat = documentos::decimal(r.value(S("TOTALFAT")));
    c.totaldesc = documentos::decimal(r.value(S("TOTALDESC")));
    c.totaldescp = documentos::decimal(r.value(S("TOTALDESCP")));
    c.totalacr = documentos::decimal(r.value(S("TOTALACR")));
    c.totalacrp = documentos::decimal(r.value(S("TOTALACRP")));
    // grava compares this with the locked row's status to find out whether another terminal moved
    // the consignment on while it was open here.
    c.status_lido = c.status();
    c.lido = lido;
    const QVariantHash ps{{S("n"), c.nconsig()}, {S("e"), c.cab.value(S("EMPRESA"))}};
    for (const QVariantMap& l : db::le_linhas(db, S("select * from ivendas_consig where nconsig = :n and empresa = :e"
                                                    " order by idivenda_consig"), ps))
        c.linhas.push_back(linha_lida(l));
    // The billed rows hang on the consignment's id, unlike the lines, which hang on number and
    // company.
    for (const QVariantMap& p : db::le_linhas(db, S("select idfatconsig, parcela, formapagto, vencto, valor, datafat from fatvendas_consig"
                                                    " where idconsig = :id order by idfatconsig"), {{S("id"), c.idconsig}}))
        c.faturadas.push_back({p.value(S("PARCELA")).toString(), p.value(S("FORMAPAGTO")).toString(), p.value(S("VENCTO")).toDate(),
                               documentos::decimal(p.value(S("VALOR"))).centavos(), p.value(S("IDFATCONSIG")), p.value(S("DATAFAT")).toDate()});
    return c;
}

// ---- totals

void somatotal(Consignacao& c) { c.totalprod = documentos::soma(c.linhas); }

// The sold share of the line's total after discount: 48.00 for 10 pieces with 6 sold gives 28.80.
// No return entered gives zero, and so does a quantity of zero, which would otherwise be a
// division by zero.
money::Centavos valor_vendido(const Linha& l)
{
    const auto v = qtdevend(l);
    if (!v || l.qtde.zero())
        return {};
    return (l.total * *v / l.qtde).centavos();
}

money::Centavos valor_devolvido(const Linha& l)
{
    const auto d = qtdedev(l);
    if (!d || d->zero() || l.qtde.zero())
        return {};
    if (!qtdevend(l))
        return (l.total * *d / l.qtde).centavos();
    return l.total.centavos() - valor_vendido(l);
}

// One line with its return entered is enough to give the consignment a sale total. If everything
// came back the total is 0.00, not empty; it is empty only while no line has a sold quantity.
void calc_dev(Consignacao& c)
{
    bool algum = false;
    money::Centavos soma;
    for (const Linha& l : c.linhas) {
        algum = algum || qtdevend(l).has_value();
        soma += valor_vendido(l);
    }
    c.totalvenda = algum ? std::optional<Decimal>(Decimal::de_centavos(soma)) : std::nullopt;
}

// ---- lines

QString pergunta_outras_consignacoes(db::Database& db, int empresa, const QString& idcliente, const QString& nprod,
                                     const QString& descricao)
{
    // The grouping lists a consignment once even when the product stands on several of its lines.
    // An empty text tells the caller that there is nothing to ask.
    db::Query q(db, S("select v.dataremessa, v.nconsig from vendas_consig v"
                      " join ivendas_consig i on i.nconsig = v.nconsig and i.empresa = v.empresa"
                      " where v.empresa = :pempresa and v.idcliente = :cli and v.status in ('Andamento', 'Remessa')"
                      " and i.nprod = :nprod group by v.dataremessa, v.nconsig order by v.nconsig"));
    q.bind(S("pempresa"), empresa).bind(S("cli"), idcliente).bind(S("nprod"), nprod.trimmed()).open();
    QStringList lista;
    for (; !q.eof(); q.next())
        lista << S("Data: ") + q.value(0).toDate().toString(S("dd/MM/yyyy")) + S(" - Nº ") + q.value(1).toString();
    if (lista.isEmpty())
        return {};
    return descricao + S("\nEste produto já encontra-se cadastrado em outra(s) consignação(ões).\n\n") + lista.join(u'\n')
           + S("\nDeseja prosseguir?");
}

documentos::Inclusao inclui_linha(Consignacao& c, const Linha& nova, documentos::Juncao juncao,
                                  const std::optional<documentos::Estoque>& estoque, bool permite_negativo)
{
    // a merge drops the line's discount: the line is worth quantity × price; both discount boxes
    // stand under one caption, "Desconto:"
    const auto r = documentos::inclui(c.linhas, nova, juncao, estoque, regra_estoque(permite_negativo), {},
                                      documentos::DescontoJuncao::Descarta, {S("Desconto"), S("Desconto")});
    // Run whatever the result was, so totalprod matches the lines after an addition, a merge or a
    // refusal.
    somatotal(c);
    return r;
}

void retira_linha(Consignacao& c, int i, const Decimal& qtde)
{
    // An index outside the lines or a quantity of zero or less is ignored without a message, and
    // the totals stay as they are.
    if (i < 0 || i >= int(c.linhas.size()) || qtde <= Decimal())
        return;
    documentos::retira(c.linhas, i, qtde, documentos::DescontoJuncao::Descarta);
    somatotal(c);
}

// Compares the code exactly, without trimming, and returns the first line that has it, or -1.
int linha_do_produto(const Consignacao& c, const QString& nprod)
{
    for (size_t i = 0; i < c.linhas.size(); ++i)
        if (c.linhas[i].codigo == nprod)
            return int(i);
    return -1;
}

// The first flag is the opposite of the permission: it is on when negative stock is not allowed.
documentos::RegraEstoque regra_estoque(bool permite_negativo) { return {!permite_negativo, false, false}; }

// Returns the refusal to show, or nothing. An index outside the lines also returns nothing and
// changes nothing, so an empty answer does not prove that a return was entered.
std::optional<QString> devolve(Consignacao& c, int i, const std::optional<Decimal>& dev)
{
    if (c.status() != remessa)
        return S("Não é possível realizar o retorno do item pois o status da consignação não está como RETORNO.");
    if (i < 0 || i >= int(c.linhas.size()))
        return std::nullopt;
    Linha& l = c.linhas[size_t(i)];
    // An emptied box counts as zero returned, which marks the whole line as sold. For 10 pieces
    // sent, 0 and 10 are both accepted and 11 is refused.
    const Decimal d = dev.value_or(Decimal());
    if (d < Decimal())
        return S("Quantidade a devolver não pode ser menor que zero.");
    if (d > l.qtde)
        return S("Quantidade a devolver não pode ser maior que quantidade de remessa.");
    poe_devolucao(l, d);
    calc_dev(c);
    return std::nullopt;
}

std::optional<QString> todos_vendidos(Consignacao& c)
{
    if (c.status() != remessa)
        return S("Não é possível realizar a venda dos itens pois o status da consignação não está como RETORNO.");
    // A return of zero, not an empty one, is what makes a line fully sold. Returns entered before
    // are overwritten.
    for (Linha& l : c.linhas)
        poe_devolucao(l, Decimal());
    calc_dev(c);
    return std::nullopt;
}

// ---- the steps

std::optional<QString> pergunta_total_zero(const Consignacao& c)
{
    // Asks both when no sale total exists yet and when it is zero.
    if (c.totalvenda && *c.totalvenda > Decimal())
        return std::nullopt;
    return S("O total do pedido está com valor R$ 0,00 ZERO.\nDeseja prosseguir?");
}

QString valida_consignacao(db::Database& db, int empresa, const Consignacao& c)
{
    documentos::Validacao v;
    // The checks go in stages, and each stage returns before the next begins: the balance at the
    // end is worked out from lines that must already have passed, and the kinds are only looked up
    // for a plan that is sound in itself.
    v.linhas(c.linhas, S("Produto")).datas(c.cab).textos(db, S("VENDAS_CONSIG"), c.cab).textos(db, S("IVENDAS_CONSIG"), c.linhas, S("Produto"));
    for (size_t i = 0; i < c.linhas.size(); ++i) {
        const Linha& l = c.linhas[i];
        const auto d = qtdedev(l);
        const QString qual = S("Produto %1 (%2): ").arg(i + 1).arg(l.codigo);
        v.recusa(d && *d < Decimal(), qual + S("Quantidade a devolver não pode ser menor que zero."));
        v.recusa(d && *d > l.qtde, qual + S("Quantidade a devolver não pode ser maior que quantidade de remessa."));
    }
    if (!v.ok())
        return v.texto();
    const auto linhas = a_gravar(c.plano);
    v.plano(linhas);
    if (!v.ok())
        return v.texto();
    if (const QString r = recusa_formas(db, empresa, linhas); !r.isEmpty())
        return r;
    const money::Centavos soma = documentos::soma(linhas);
    // The totals on the value may be older than its lines, so they are recalculated on a copy and
    // the caller's value stays untouched. The billed total used here is the one last read; grava
    // checks the balance again under the lock.
    Consignacao pelas_linhas = c;
    totaliza(pelas_linhas);
    const money::Centavos saldo = pelas_linhas.a_faturar().centavos();
    if (!linhas.empty() && soma > saldo)
        return acima_do_saldo(soma, saldo);
    return {};
}

void grava(db::Database& db, Consignacao& original, const Sessao& s)
{
    if (const QString v = valida_consignacao(db, s.empresa, original); !v.isEmpty())
        throw db::Error(v);
    const QVariant id = tenta(db, [&] {
        // Copied anew in each run: a run that ended in a conflict may already have given the copy
        // ids, totals or a number, and the next one must not start from those.
        Consignacao c = original;
        poe_planoconta(db, c);
        Lido lido;
        AFaturar f;
        // A new consignment has no stored sale total, so its balance is zero and a plan with
        // amounts is refused before anything is inserted.
        if (c.novo()) {
            lido.empresa = c.cab.value(S("EMPRESA")).toInt();
            f = a_faturar(c, lido);
            escreve(db, c);
        } else {
            lido = trava(db, c.idconsig);
            // what is left to bill is checked first: another terminal's billing meanwhile is told
            // as such; when it moved the consignment on since it was opened here, its header and
            // lines stay theirs and only the billing's own columns are written
            if (lido.status == c.status_lido) {
                // This branch writes the copy's lines, so the sale total they lead to replaces the
                // stored one before the balance is checked. The billed total remains the one read
                // under the lock.
                totaliza(c);
                lido.totalvenda = c.totalvenda;
                f = a_faturar(c, lido);
                confere_lido(db, c, lido);
                escreve(db, c, f.totalfat);
            } else {
                // The lines are not written here, so the stored sale total counts, not the copy's.
                f = a_faturar(c, lido);
                confere_lido(db, c, lido, colunas_faturamento());
                atualiza_cabecalho(db, c, false, f.totalfat);
            }
        }
        fatura(db, c, f, s);
        return c.idconsig;
    });
    // Read again once the unit has ended, so the editor gets the new ids, the billed rows and a
    // fresh reading for its next step. If the row can no longer be found, the value passed in
    // stays as it was.
    if (auto lida = le_consignacao(db, id))
        original = *lida;
}

void remete(db::Database& db, Consignacao& original, const Sessao& s)
{
    documentos::Validacao v;
    v.linhas(original.linhas, S("Produto"))
        .datas(original.cab)
        .textos(db, S("VENDAS_CONSIG"), original.cab)
        .textos(db, S("IVENDAS_CONSIG"), original.linhas, S("Produto"))
        .exige();
    // The value is assigned only when tenta returns; after an error the editor still holds what
    // the user had. A new consignment is stored and sent in this same unit, so it cannot end up
    // saved with its stock untouched.
    original = tenta(db, [&] {
        Consignacao c = original;
        if (!c.novo()) {
            const Lido lido = trava(db, c.idconsig);
            if (lido.status != andamento)
                throw db::Error(S("A consignação Nº %1 está com o status %2 e não pode ser remetida.").arg(lido.nconsig, lido.status.toUpper()));
            confere_lido(db, c, lido);
        }
        // Set before escreve, which carries the new status to the table together with the rest of
        // the header.
        c.cab[S("STATUS")] = remessa;
        c.cab[S("HORAREMESSA")] = s.agora.toString(S("hh:mm"));
        escreve(db, c);
        Movimento m = movimento_de(c, movimento::saida, s.agora);
        m.totalitens = documentos::coluna(c.totalprod);
        for (const Linha& l : c.linhas)
            m.linhas.push_back({l.codigo, l.descricao, l.qtde, l.valor, l.total, {}});
        gera_movimento_estoque(db, m);
        c.status_lido = remessa;
        // Taken again inside the unit, after the writes. With the old reading, this terminal's
        // next step would take its own changes for another terminal's and be refused.
        c.lido = retrato_consignacao(db, c.idconsig);
        return c;
    });
}

void retorna(db::Database& db, Consignacao& original, const Sessao& s)
{
    Consignacao sem_plano = original; // the return bills nothing
    sem_plano.plano.clear();
    if (const QString v = valida_consignacao(db, s.empresa, sem_plano); !v.isEmpty())
        throw db::Error(v);
    original = tenta(db, [&] {
        Consignacao c = original;
        // A new consignment has no row to lock, so it gets an empty Lido and is refused just
        // below.
        const Lido lido = c.novo() ? Lido{} : trava(db, c.idconsig);
        if (c.novo() || lido.status != remessa)
            throw db::Error(S("A consignação Nº %1 está com o status %2 e não pode retornar.")
                                .arg(c.novo() ? QString() : lido.nconsig, (c.novo() ? andamento : lido.status).toUpper()));
        confere_lido(db, c, lido);
        calc_dev(c);
        c.cab[S("STATUS")] = retorno;
        c.cab[S("DATARETORNO")] = s.agora.date();
        c.cab[S("HORARETORNO")] = s.agora.toString(S("hh:mm"));
        escreve(db, c);
        Movimento m = movimento_de(c, movimento::entrada, s.agora);
        money::Centavos soma;
        for (const Linha& l : c.linhas) {
            const auto d = qtdedev(l);
            // Lines without a return, or with zero returned, bring nothing back and stay out of
            // the stock movement.
            if (!d || d->zero())
                continue;
            const money::Centavos valor = valor_devolvido(l);
            soma += valor;
            // The unit price is the one on the line, while the value is its share after discount.
            // For 10 pieces at 5.00 with a total of 48.00 and 4 returned, the value is 48.00 -
            // 28.80 = 19.20, not 20.00.
            m.linhas.push_back({l.codigo, l.descricao, *d, l.valor, Decimal::de_centavos(valor), {}});
        }
        m.totalitens = soma.reais();
        gera_movimento_estoque(db, m);
        c.status_lido = retorno;
        c.lido = retrato_consignacao(db, c.idconsig);
        return c;
    });
}

// ---- the list's actions

std::optional<QString> estorna_remessa(db::Database& db, const QVariant& idconsig)
{
    // A refusal is returned as text, before any write, while failures are thrown. The return type
    // is spelled out because the lambda returns both a text and nullopt.
    return tenta(db, [&]() -> std::optional<QString> {
        const Lido l = trava(db, idconsig);
        if (l.status != remessa)
            return S("Somente poderá ser estornado a consignação com status de REMESSA.");
        // Only the outgoing movement exists in this status. Its removal and the change of status
        // share one unit, so stock and status cannot drift apart.
        exclui_movimento_estoque(db, ExclusaoMovimentos{l.empresa, OrigemMovimento::Consignacao, idconsig, movimento::saida});
        db::execute(db, S("update vendas_consig set status = :s where idconsig = :id"), {{S("s"), andamento}, {S("id"), idconsig}});
        return std::nullopt;
    });
}

std::optional<QString> estorna_retorno(db::Database& db, const QVariant& idconsig)
{
    return tenta(db, [&]() -> std::optional<QString> {
        const Lido l = trava(db, idconsig);
        if (l.status != retorno)
            return S("Somente poderá ser estornado a consignação com status de RETORNO.");
        // Null and not zero: the quantities go back to not entered, which is how le_consignacao
        // will read them. Zero would mean that everything was sold.
        db::execute(db, S("update ivendas_consig set qtdedev = null, qtdevend = null where empresa = :e and nconsig = :n"),
                    {{S("e"), l.empresa}, {S("n"), l.nconsig}});
        // Limited to the incoming movement; the outgoing one must remain, since the consignment
        // goes back to the status in which its goods are out.
        exclui_movimento_estoque(db, ExclusaoMovimentos{l.empresa, OrigemMovimento::Consignacao, idconsig, movimento::entrada});
        db::execute(db, S("update vendas_consig set totalvenda = null, dataretorno = null, status = :s where idconsig = :id"),
                    {{S("s"), remessa}, {S("id"), idconsig}});
        return std::nullopt;
    });
}

void estorna_faturamento(db::Database& db, const QVariant& idconsig)
{
    tenta(db, [&] {
        // The consignment is locked before its receivables, so a save that bills the same
        // consignment waits here and cannot add rows between the deletions below.
        const Lido l = trava(db, idconsig);
        estorno::trava_documento(db, estorno::Lado::Receber, S("IDCONSIG"), idconsig);
        // a renegotiation holding the billing's debt refuses before anything is written
        if (const auto r = recusa_reparcelada(db, OrigemFaturamento::Consignacao, idconsig,
                                              S("estornar o faturamento da consignação ") + l.nconsig))
            throw *r;
        // The balances are undone while the receivables still exist, because the deletions below
        // remove them. A refusal comes back as text and is thrown, so the unit keeps nothing of
        // what was done before it.
        if (const QString recusa = estorno::desfaz_saldos_documento(db, estorno::Lado::Receber, S("IDCONSIG"), idconsig); !recusa.isEmpty())
            throw db::Error(recusa);
        const QVariantHash id{{S("id"), idconsig}};
        // The boletos have to go first: they are found through the contasrec rows that the next
        // statement deletes.
        db::execute(db, S("delete from contasrec_boletos where idcontarec in (select idcontarec from contasrec where idconsig = :id)"), id);
        db::execute(db, S("delete from contasrec where idconsig = :id"), id);
        db::execute(db, S("delete from icontas where idconsig = :id"), id);
        db::execute(db, S("delete from crediario where idconsig = :id"), id);
        db::execute(db, S("delete from fatvendas_consig where idconsig = :id"), id);
        // Back to zero together with the deleted instalments, so the whole sale total can be
        // billed again.
        db::execute(db, S("update vendas_consig set totalfat = 0 where idconsig = :id"), id);
    });
}

void exclui(db::Database& db, const QVariant& idconsig)
{
    tenta(db, [&] {
        const Lido l = trava(db, idconsig);
        // Number and company come from the locked row, because the caller passes only the id and
        // the lines are found by these two. The header goes last, and one unit holds all the
        // deletions.
        const QVariantHash ps{{S("e"), l.empresa}, {S("n"), l.nconsig}};
        db::execute(db, S("delete from ivendas_consig where empresa = :e and nconsig = :n"), ps);
        db::execute(db, S("delete from fatvendas_consig where idconsig = :id"), {{S("id"), idconsig}});
        // the remitted quantities come back to stock and the returned ones leave again
        exclui_movimento_estoque(db, ExclusaoMovimentos{l.empresa, OrigemMovimento::Consignacao, idconsig});
        db::execute(db, S("delete from vendas_consig where idconsig = :id"), {{S("id"), idconsig}});
    });
}

// ---- billing

void aplica_termo(Consignacao& c, const pedidos::Termo& t)
{
    c.cab[S("CONDPAGTOCOD")] = t.codigo;
    c.cab[S("CONDPAGTO")] = t.descricao;
    // Percentages and amounts are both kept on the header. The base is the total of the goods
    // sent, not of those sold: with 200.00 sent and a term discount of 5, totaldesc is 200.00 × 5
    // / 100 = 10.00.
    c.totaldescp = t.descaplicar;
    c.totaldesc = c.totalprod * t.descaplicar / 100;
    c.totalacrp = t.acraplicar;
    c.totalacr = c.totalprod * t.acraplicar / 100;
}

QString texto_faturada() { return S("Essa consignação já encontra-se faturada totalmente."); }

std::optional<QString> lanca_plano(Consignacao& c, const pedidos::Termo& t, const QDate& hoje)
{
    // Rounded to cents first, so that the plan is made for the same amount against which a_faturar
    // later compares its sum.
    const Decimal a = Decimal::de_centavos(c.a_faturar().centavos());
    if (a <= Decimal())
        return texto_faturada();
    const documentos::TermoPagto tp{t.qtdeparc, t.pentrada, t.vencinicial, t.intdias};
    const auto plano = documentos::gera_parcelas(a, tp, hoje, c.texto("FORMAPAGTO"), documentos::ModoParcelas::Arredonda, hoje);
    // The plan is replaced only when instalments could be made. Otherwise confere_parcelas is
    // asked for the reason, and the plan there was stays in place; if it gives no reason, the
    // function ends without a message.
    if (plano)
        c.plano = plano->parcelas;
    else if (QString recusa = documentos::confere_parcelas(a, tp, documentos::ModoParcelas::Arredonda); !recusa.isEmpty())
        return recusa;
    return std::nullopt;
}

// ---- the list

db::Consulta consulta_lista(int empresa, const Filtro& f)
{
    // Each filter adds its condition only when it is filled in, and what the user typed goes in as
    // a parameter, never into the statement's text.
    db::Consulta c;
    // the listed columns only: the notes are long and the list never shows them
    c.sql = S("select idconsig, nconsig, dataremessa, dataretorno, idcliente, nomecli, vendedor, totalremessa, totalvenda,"
              " totalfat, status, tabelapreco from vendas_consig where empresa = :pempresa");
    c.parametros[S("pempresa")] = empresa;
    if (!f.status.isEmpty() && f.status != S("Todos")) {
        c.sql += S(" and status = :status");
        c.parametros[S("status")] = f.status;
    }
    // The period applies to the sending date or the return date, both ends included. Any other
    // value leaves the list without a date limit. Rows with no return date drop out when filtering
    // by return.
    if (f.periodo == remessa || f.periodo == retorno) {
        c.sql += f.periodo == remessa ? S(" and dataremessa between :inicio and :fim") : S(" and dataretorno between :inicio and :fim");
        c.parametros[S("inicio")] = f.inicio;
        c.parametros[S("fim")] = f.fim;
    }
    if (!f.vendedor.trimmed().isEmpty()) {
        c.sql += S(" and upper(vendedor) like :vendedor escape '\\'");
        // Upper case on both sides makes the search ignore case, and the escaping lets a typed %
        // or _ match itself. Typing silva searches for %SILVA% anywhere in the name.
        c.parametros[S("vendedor")] = u'%' + db::likeEscape(f.vendedor.trimmed().toUpper()) + u'%';
    }
    if (!f.cliente.trimmed().isEmpty()) {
        c.sql += S(" and upper(nomecli) like :cliente escape '\\'");
        c.parametros[S("cliente")] = u'%' + db::likeEscape(f.cliente.trimmed().toUpper()) + u'%';
    }
    if (!f.numero.trimmed().isEmpty()) {
        // numbers ending with the text, through the reversed number's index
        QString t = f.numero.trimmed();
        // For number 00123 the reversed value is 32100; typing 23 gives 32, with which it starts.
        // A search for the end of a number thus becomes a search for a beginning, which an index
        // can serve.
        std::reverse(t.begin(), t.end());
        c.sql += S(" and reverse(nconsig) starting with :numero");
        c.parametros[S("numero")] = t;
    }
    static const QStringList ordens{"NCONSIG", "DATAREMESSA", "DATARETORNO", "IDCLIENTE", "NOMECLI", "VENDEDOR",
                                    "TOTALREMESSA", "TOTALVENDA", "TOTALFAT", "STATUS", "TABELAPRECO"};
    // A column name cannot be bound as a parameter, so it is accepted only from the fixed list. An
    // unknown or empty name sorts by NCONSIG.
    const QString ordem = ordens.contains(f.ordem.toUpper()) ? f.ordem.toUpper() : S("NCONSIG");
    c.sql += S(" order by ") + ordem + (f.desc ? S(" desc") : QString());
    c.ordenada = true;
    return c;
}

std::pair<QString, QString> emails_cliente(db::Database& db, int empresa, const QString& idcliente)
{
    db::Query q(db, S("select email1, email2 from clientes where empresa = :pempresa and cod = :cod"));
    q.bind(S("pempresa"), empresa).bind(S("cod"), idcliente).open();
    // An unknown customer gives two empty texts, the same as one with no addresses filled in.
    if (q.eof())
        return {};
    return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

} // namespace consignacao
