/*
 * Turns the chosen orders into draft documents inside one unit of work. emite builds an Emissor,
 * hands it to the routine of the chosen method, and has grava_ordens write the orders last, once
 * their numbers are known. For an NF-e the calls go number, nota, linhas, then the order numbers
 * and the receivable, because the lines need the header's key. Per-order methods use each order's
 * figures as stored when its turn comes; single-document methods first require the figures shown
 * at opening. The functions after emite's helpers feed the dialog its figures, lists and texts.
 */
#include "service_orders/nfe/emissao_nfe.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "service_orders/fiscal/cadastro_fiscal.h"
#include "service_orders/fiscal/numeracao_fiscal.h"

#include <map>

namespace osnfe {

namespace {

using documentos::coluna;
using documentos::decimal;
using money::Decimal;

QString S(const char* s) { return QString::fromUtf8(s); }

// Compared whole with the dialog's text: any other payment form, a blank one included, leads
// duplicatas to copy the order's installments.
const QString kAVista = S("1 - Pagamento à vista");

// Both tests are written as exclusions, so "Produtos e Serviços" passes the two of them.
bool comProdutos(Itens i) { return i != Itens::Servicos; }
bool comServicos(Itens i) { return i != Itens::Produtos; }

QString caption_itens(Itens i)
{
    switch (i) {
    case Itens::Produtos: return S("Somente Produtos");
    case Itens::Servicos: return S("Somente Serviços");
    case Itens::ProdutosEServicos: break;
    }
    return S("Produtos e Serviços");
}

// "in (...)" over the chosen orders: one bound parameter per id.
QString lista_ids(const std::vector<int>& ids, QVariantHash& p)
{
    // The ids {7, 9} give ":o0,:o1" with o0 = 7 and o1 = 9 added to p. The caller puts the text in
    // its query and binds the same hash.
    QStringList nomes;
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString n = S("o%1").arg(i);
        nomes << u':' + n;
        p.insert(n, ids[i]);
    }
    // "in ()" is a syntax error, while "in (null)" is valid and matches no row.
    return nomes.isEmpty() ? S("null") : nomes.join(u',');
}

struct Ordem
{
    int id = 0;
    QString nordem, reparo;
    Decimal vlpecas, vlservicos;
};

// Finds the order by its number within the company, not by its key. The per-order routines pass
// over an order that is no longer there.
std::optional<Ordem> le_ordem(db::Database& db, int empresa, const QString& nordem)
{
    db::Query q(db, S("select idordem, nordem, vlpecas, vlservicos, reparo from ordemservico where empresa = :pempresa and nordem = :n"));
    q.bind(S("pempresa"), empresa).bind(S("n"), nordem);
    q.open();
    if (q.eof())
        return std::nullopt;
    // The values follow the order of the struct's fields, not of the select: reparo is the last
    // column but comes before the two amounts.
    return Ordem{q.value(0).toInt(), q.value(1).toString(), q.value(4).toString(), decimal(q.value(2)), decimal(q.value(3))};
}

// A document or receivable past what one row of money holds is refused, in the documents' words,
// before it is written: no settlement could take it, and the emission's unit leaves nothing.
void no_limite(const Decimal& valor)
{
    documentos::Validacao().numero(valor, S("Valor Total")).exige();
}

// The columns are read by position: code, description, quantity, price, total and notes, with the
// notes moved to third place in the item. The three query texts below keep this column order and
// have to go on doing so. Each name in p has to occur in sql, since every entry is bound.
std::vector<fiscal::ItemDocumento> itens(db::Database& db, const QString& sql, const QVariantHash& p)
{
    db::Query q(db, sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<fiscal::ItemDocumento> r;
    for (; !q.eof(); q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(), q.value(5).toString(), decimal(q.value(2)),
                     decimal(q.value(3)), decimal(q.value(4))});
    return r;
}

// One emission's shared reads and writers.
class Emissor
{
public:
    // Both arguments are kept by reference and must outlive the object, as they do inside emite.
    // An unknown issuer throws here, before any document is written, and the client's fiscal data
    // is read once for all the lines.
    Emissor(db::Database& db, const Emissao& e) : db_(db), e_(e), numeros_(db, e.idEmitente)
    {
        const auto em = fiscal::le_emitente(db, e.idEmitente);
        if (!em)
            throw db::Error(S("Selecione o emitente da nota."));
        emitente_ = *em;
        destinatario_ = fiscal::le_destinatario(db, e.empresa, e.origem.codCli);
    }

    // The emission's next NF-e number: the issuer's numbering held once for all its notes.
    QString numero_nfe() { return numeros_.nfe(); }

    // NF-e header; totals by the item choice. Returns IDNF.
    QVariant nota(const QString& numero, const QString& info, const Decimal& servicos, const Decimal& pecas)
    {
        // A side left out by the item choice counts as zero: services of 100 and parts of 50 under
        // "Somente Serviços" give TOTALSERV 100, TOTALPROD 0 and TOTALNOTA 100. The limit is then
        // tested on what the note will hold, not on the order's full value.
        const Decimal serv = comServicos(e_.itens) ? servicos : Decimal(), prod = comProdutos(e_.itens) ? pecas : Decimal();
        no_limite(serv + prod);
        db::Record r(db_, S("NOTAFISCAL"), S("IDNF"), S("GEN_NOTAFISCAL_ID"));
        const QDate hoje = e_.sessao.agora.date();
        // Long texts are cut, not refused: the client's name at 150 characters, the nature at 100,
        // the CFOP at 4 and the additional information at 5000.
        const QVariantMap v{{S("NUMERO"), numero},
                            {S("SERIE"), 1},
                            {S("MODELO"), S("55")},
                            {S("IDNFEMITENTE"), emitente_.id},
                            {S("EMPRESA"), e_.empresa},
                            {S("FINALIDADE"), emitente_.finalidade},
                            {S("FORMADEEMISSAO"), emitente_.impressao},
                            {S("TIPODESTI"), S("Cliente")},
                            {S("CODCLI"), e_.origem.codCli},
                            {S("NOMECLI"), e_.origem.nomeCli.left(150)},
                            {S("DATAEMI"), hoje},
                            {S("DATASAI"), hoje},
                            {S("HORASAI"), e_.sessao.agora.time().toString(S("HH:mm"))},
                            {S("TIPONF"), S("1 - Saída")},
                            {S("STATUS"), S("Em Digitação")},
                            {S("TRANSPFRETE"), S("9 - Sem frete")},
                            {S("IDTRANSPORTADORA"), 0},
                            {S("NATUREZAOP"), e_.natureza.left(100)},
                            {S("CFOP"), e_.cfop.left(4)},
                            {S("INFOCOMPLEMENTARES"), info.left(5000)},
                            {S("FORMAPAGTO"), e_.formaPagto},
                            {S("CONSUMIDORFIN"), S("1 - Sim")},
                            {S("TOTALSERV"), coluna(serv)},
                            {S("TOTALPROD"), coluna(prod)},
                            {S("TOTALNOTA"), coluna(serv + prod)}};
        for (auto it = v.begin(); it != v.end(); ++it)
            r.setValue(it.key(), it.value());
        // One Emissor writes several notes when each order has its own. Without this reset the
        // credit of one note would be added to the next, so nota has to run before the linhas of
        // the same note.
        credito_ = Decimal();
        aliquota_ = Decimal();
        return r.insert();
    }

    void linhas(const QVariant& idnf, const std::vector<fiscal::ItemDocumento>& produtos,
                const std::vector<fiscal::ItemDocumento>& servicos)
    {
        // Lines with a credit rate of zero are passed over so that they do not erase a rate
        // already found. Two lines at 1.25 with credits of 2.50 and 1.00 leave credito_ at 3.50
        // and aliquota_ at 1.25; if the rates differ, the last one that is not zero stays.
        for (const auto& i : produtos) {
            QVariantMap l = fiscal::linha_produto(i, fiscal::le_produto(db_, e_.empresa, i.codigo), emitente_, destinatario_, e_.cfop.left(4));
            if (l.contains(S("PCREDSN")) && !decimal(l.value(S("PCREDSN"))).zero()) {
                credito_ += decimal(l.value(S("VCREDICMSSN")));
                aliquota_ = decimal(l.value(S("PCREDSN")));
            }
            fiscal::grava_linha(db_, S("NFPROD"), idnf, e_.empresa, l);
        }
        for (const auto& i : servicos)
            fiscal::grava_linha(db_, S("NFSERV"), idnf, e_.empresa, fiscal::linha_servico(i, fiscal::le_servico(db_, e_.empresa, i.codigo), e_.cfop.left(4)));
        // The header already exists but its credit is known just after the last product line,
        // hence an update in place of a value in nota. It also runs for a note made of services
        // alone.
        db::execute(db_, S("update notafiscal set credicms = :c, credicmsaliq = :a where idnf = :id"),
                    {{S("c"), coluna(credito_)}, {S("a"), coluna(aliquota_)}, {S("id"), idnf}});
    }

    // Copies the order's installments to the note with due date and amount as stored. They are
    // numbered from 1 in the order of idfatos, so the first row becomes duplicate 1 of this note's
    // number.
    void duplicatas(const QVariant& idnf, const QString& numero, int idordem)
    {
        if (e_.formaPagto == kAVista)
            return;
        db::Query q(db_, S("select vencto, valor from fatos where empresa = :pempresa and idos = :id order by idfatos"));
        q.bind(S("pempresa"), e_.empresa).bind(S("id"), idordem);
        q.open();
        int n = 0;
        for (; !q.eof(); q.next()) {
            db::Record r(db_, S("NFFAT"), S("IDNFFAT"), S("GEN_NFFAT_ID"));
            r.setValue(S("IDNF"), idnf);
            r.setValue(S("EMPRESA"), e_.empresa);
            r.setValue(S("NDUP"), fiscal::numero_duplicata(numero, ++n));
            r.setValue(S("VENCTO"), q.value(0));
            r.setValue(S("VALOR"), q.value(1));
            r.insert();
        }
    }

    // The document number into the orders: NF-e by the item choice; an NFS-e as "RPS 000007".
    // Kept until the orders' one write (grava_ordens).
    void preenche(const std::vector<int>& ids, const QString& numero, bool rps)
    {
        if (!e_.preencheNota)
            return;
        // "Produtos e Serviços" adds both pairs of columns, which share :n and :d, so one number
        // and one date fill the four. An NFS-e fills the service pair whatever the item choice
        // says.
        QStringList sets;
        if (rps || comServicos(e_.itens))
            sets << S("nfiscal = :n, nfiscaldata = :d");
        if (!rps && comProdutos(e_.itens))
            sets << S("nfiscalprod = :n, nfiscaldataprod = :d");
        if (sets.isEmpty())
            return;
        for (int id : ids) {
            // Nothing is written yet: the entry is created at the first mention of the order and
            // waits for grava_ordens.
            Mudanca& m = ordens_[id];
            m.sets << sets;
            m.p.insert(S("n"), rps ? S("RPS ") + numero : numero);
            m.p.insert(S("d"), e_.sessao.agora.date());
        }
    }

    void receber(const QString& ndoc, const QString& ordens, const Decimal& valor)
    {
        if (!e_.geraReceber)
            return;
        no_limite(valor);
        db::Record r(db_, S("CONTASREC"), S("IDCONTAREC"), S("GEN_CONTASREC_ID"));
        // One receivable can cover several orders, so the account, the group and the cost centre
        // come from the first chosen one. If that order is gone the three columns stay unset.
        if (!e_.origem.ids.empty()) {
            db::Query q(db_, S("select idplanodeconta, planodeconta, centrocusto from ordemservico where idordem = :id"));
            q.bind(S("id"), e_.origem.ids.front());
            q.open();
            if (!q.eof()) {
                r.setValue(S("IDPLANOCONTA"), q.value(0));
                r.setValue(S("GRUPO"), q.value(1));
                r.setValue(S("CENTROCUSTO"), q.value(2));
            }
        }
        // One installment, "01/01", carries the whole value. Its due date is the dialog's, not one
        // from the orders' own installments.
        const QVariantMap v{{S("NOMECONTA"), S("Ordens(s) de Serviço")},
                            {S("PARCELA"), S("01/01")},
                            {S("SITUACAO"), situacao::aReceber},
                            {S("NDOC"), ndoc},
                            {S("DATACAD"), e_.sessao.agora.date()},
                            {S("DATAVENCTO"), e_.vencimento},
                            {S("VALOR"), coluna(valor)},
                            {S("IDCLIENTE"), e_.origem.codCli},
                            {S("CLIENTE"), e_.origem.nomeCli.left(150)},
                            {S("EMPRESA"), e_.empresa},
                            {S("ESPECIE"), S("a Receber")},
                            {S("ANEXOS"), S("Não")},
                            {S("IDCREDIARIO"), 0},
                            {S("DESCRICAO"), (S("OS(s): ") + ordens).left(2000)}};
        for (auto it = v.begin(); it != v.end(); ++it)
            r.setValue(it.key(), it.value());
        // Called on the filled record and before the insert, so that what it completes goes out in
        // the same write.
        completa_contarec(r);
        r.insert();
    }

    // The NFS-e row; returns its RPS as written.
    QString nfse(const QString& descricao, const QString& nordem, const Decimal& valor)
    {
        no_limite(valor);
        // The number is drawn after the limit test, so a refused value takes none.
        const QString rps = numeros_.rps();
        db::Record r(db_, S("NFSE"), S("IDNFSE"), S("GEN_NFSE_ID"));
        // VLBASE equals VLSERV because deductions and discount are written as zero. The service
        // tax is worked out from that value with the issuer's own rate and calculation setting.
        const QVariantMap v{{S("RPS"), rps},
                            {S("SERIE"), emitente_.nfseserie},
                            {S("DATAEMI"), e_.sessao.agora.date()},
                            {S("UF"), emitente_.uf},
                            {S("IDCIDADE"), emitente_.codcidade},
                            {S("IDNFEMITENTE"), emitente_.id},
                            {S("EMPRESA"), emitente_.empresa},
                            {S("NATUREZAOP"), S("Tributação no Município")},
                            {S("STATUS"), S("Em Digitação")},
                            {S("CODSERVICOS"), emitente_.nfsecoditem},
                            {S("CODSERVICOSMUN"), emitente_.nfsecoditemmun},
                            {S("CODCLI"), e_.origem.codCli},
                            {S("NOMECLI"), e_.origem.nomeCli.left(150)},
                            {S("DESCSERVICOS"), descricao.left(5000)},
                            {S("NORDEM"), nordem},
                            {S("VLSERV"), coluna(valor)},
                            {S("VLDED"), 0.0},
                            {S("VLPIS"), 0.0},
                            {S("VLCOFINS"), 0.0},
                            {S("VLINSS"), 0.0},
                            {S("VLIR"), 0.0},
                            {S("VLCSLL"), 0.0},
                            {S("VLISSRET"), 0.0},
                            {S("VLDESC"), 0.0},
                            {S("VLLIQ"), 0.0},
                            {S("VLBASE"), coluna(valor)},
                            {S("VLALIQ"), coluna(emitente_.nfsealiq)},
                            {S("VLISS"), fiscal::iss_nfse(emitente_.nfsecalciss, valor, emitente_.nfsealiq)},
                            {S("ISSRETIDO"), 2}};
        for (auto it = v.begin(); it != v.end(); ++it)
            r.setValue(it.key(), it.value());
        r.insert();
        return rps;
    }

    // The orders' row written once per emission, with its numbers and its new status: an order
    // changed twice in one unit leaves the engine a version it keeps reading until the session ends.
    void grava_ordens()
    {
        // A ticked box with no status chosen changes no status and writes no history.
        const bool muda = e_.mudaSituacao && !e_.situacao.isEmpty();
        for (int id : e_.origem.ids) {
            // operator[] yields an empty change for an order that got no number, so an order with
            // just a new status passes through here too. The work is done on a copy, and the
            // stored entry stays as preenche left it.
            Mudanca m = ordens_[id];
            if (muda) {
                if (db::scalar(db_, S("select count(*) from ordemservico where idordem = :id"), {{S("id"), id}}).toInt() == 0)
                    continue; // deleted meanwhile: no history for an order that is gone
                m.sets << S("situacao = :s");
                m.p.insert(S("s"), e_.situacao);
            }
            // With neither numbers nor a status asked for, the list is empty and "set" with
            // nothing after it would not be valid SQL.
            if (m.sets.isEmpty())
                continue;
            m.p.insert(S("id"), id);
            // With numbers for both sides and a new status the list reads "nfiscal = :n,
            // nfiscaldata = :d, nfiscalprod = :n, nfiscaldataprod = :d, situacao = :s". The column
            // texts are constants of this class and the values go in as parameters.
            db::execute(db_, S("update ordemservico set %1 where idordem = :id").arg(m.sets.join(S(", "))), m.p);
            if (muda)
                os::grava_historico(db_, id, e_.empresa, e_.situacao, e_.sessao);
        }
    }

    const fiscal::Emitente& emitente() const { return emitente_; }

private:
    db::Database& db_;
    // A reference, not a copy: the emission must not change or end while the Emissor works.
    const Emissao& e_;
    fiscal::Emitente emitente_;
    fiscal::DestinatarioFiscal destinatario_;
    fiscal::Numerador numeros_;
    // Belong to the note being written: nota clears them, linhas fills them and stores them in its
    // header.
    Decimal credito_, aliquota_;
    // The assignments waiting for one order and the values of their parameters, which have to be
    // added together.
    struct Mudanca
    {
        QStringList sets;
        QVariantHash p;
    };
    // Keyed by IDORDEM; preenche fills it and grava_ordens reads it at the end of the emission.
    std::map<int, Mudanca> ordens_;
};

// The markers stand for the code column, the table and the ordering key, so one text serves parts
// and services.
const QString kItensOrdem = S("select %1, descricao, qtde, valor, valortotal, obs from %2 where idordem = :id order by %3");
// Lines stay apart and follow their order, then their description; the row's key settles ties so
// that the sequence is the same at each reading.
const QString kItensSeparados = S("select %1, descricao, qtde, valor, valortotal, obs from %2 where idordem in (%3) order by idordem, descricao, %4");
// grouped as one item only lines of one code, price and description: lines without a code are
// different goods told apart by their descriptions
const QString kItensAgrupados = S("select p.%1, p.descricao, sum(p.qtde) qtde, p.valor, sum(p.qtde * p.valor) valortotal, '' obs"
                                  " from %2 p where p.idordem in (%3) group by p.%1, p.valor, p.descricao order by 2");

void nfe_individual(db::Database& db, const Emissao& e, Emissor& em, Resultado& r)
{
    for (const QString& nordem : e.origem.ordens) {
        const auto o = le_ordem(db, e.empresa, nordem);
        if (!o)
            continue;
        // Drawn after the order has been found, so an order passed over leaves no gap in the
        // numbering.
        const QString numero = em.numero_nfe();
        const QVariant idnf = em.nota(numero, S("Referente a Ordem de Serviço de nº ") + o->nordem, o->vlservicos, o->vlpecas);
        const QVariantHash p{{S("id"), o->id}};
        // The side that was not chosen stays empty, and linhas then writes no row for it.
        std::vector<fiscal::ItemDocumento> prods, servs;
        if (comProdutos(e.itens))
            prods = itens(db, kItensOrdem.arg(S("nprod"), S("osprod"), S("idosprod")), p);
        if (comServicos(e.itens))
            servs = itens(db, kItensOrdem.arg(S("nservico"), S("osserv"), S("idosserv")), p);
        em.linhas(idnf, prods, servs);
        em.duplicatas(idnf, numero, o->id);
        em.preenche({o->id}, numero, false);
        // Repeats the rule nota uses for TOTALNOTA, so that the receivable and the note have the
        // same value. A change to one of them needs the other.
        const Decimal total = (comServicos(e.itens) ? o->vlservicos : Decimal()) + (comProdutos(e.itens) ? o->vlpecas : Decimal());
        em.receber(numero, o->nordem, total);
        r.numeros << numero;
    }
}

QString alteradas(const QStringList& ordens)
{
    return S("A(s) OS(s) %1 foram alteradas em outro terminal depois que a emissão foi aberta.\n"
             "Nada foi gravado: feche a emissão e abra-a novamente.")
        .arg(texto_ordens(ordens));
}

// The chosen orders' parts and services as they are stored now: a single document's totals and
// receivable. Each order's figures must still be what the dialog showed when it opened (an
// order's save writes them with its rows): an order another terminal changed meanwhile is named
// and nothing is written.
struct Somas
{
    Decimal pecas, servicos;
};

// The flags say which figures count, for the check as well as for the sum. An NFS-e passes
// services alone, so parts changed meanwhile do not stop it, and the side not asked for stays zero
// in the result.
Somas somas_conferidas(db::Database& db, const Emissao& e, bool produtos, bool servicos)
{
    QVariantHash p;
    const QString in = lista_ids(e.origem.ids, p);
    db::Query q(db, S("select idordem, vlpecas, vlservicos from ordemservico where idordem in (%1)").arg(in));
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::map<int, std::pair<Decimal, Decimal>> cab;
    for (const db::Row& r : q.fetchAll())
        cab[r[0].toInt()] = {decimal(r[1]), decimal(r[2])};
    QStringList mudaram;
    Somas t;
    for (size_t i = 0; i < e.origem.ids.size(); ++i) {
        const auto it = cab.find(e.origem.ids[i]);
        // The figures in origem run parallel to its ids. Where an entry is missing, the order is
        // checked just for existence here and the totals are compared after the loop.
        const bool lida = i < e.origem.pecas.size() && i < e.origem.servicos.size();
        // An order that no longer exists counts as changed. If one opened with services of 100 and
        // now holds 120, its number goes into mudaram and neither amount reaches the sum.
        if (it == cab.end()
            || (lida && ((produtos && it->second.first != e.origem.pecas[i]) || (servicos && it->second.second != e.origem.servicos[i])))) {
            mudaram << e.origem.ordens.value(int(i));
            continue;
        }
        if (produtos)
            t.pecas += it->second.first;
        if (servicos)
            t.servicos += it->second.second;
    }
    // handed over without each order's figures: their sums stand for them
    if (mudaram.isEmpty() && ((produtos && t.pecas != e.origem.totalPecas) || (servicos && t.servicos != e.origem.totalServicos)))
        mudaram = e.origem.ordens;
    // Thrown after the loop and not at the first difference, so the message names each order found
    // changed.
    if (!mudaram.isEmpty())
        throw db::Error(alteradas(mudaram));
    return t;
}

void nfe_agrupada(db::Database& db, const Emissao& e, Emissor& em, Resultado& r)
{
    const QString texto = texto_ordens(e.origem.ordens);
    QVariantHash p;
    // The text and the hash are made once and serve both item queries, each of which uses the full
    // list of ids.
    const QString in = lista_ids(e.origem.ids, p);
    // Grouped, two lines of the same code, description and price 10 with quantities 2 and 3 become
    // one line of 5 and a total of 50. Separate, they stay two lines.
    const bool agrupa = e.metodo == Metodo::NfeItensAgrupados;
    // the rows summed before and after the items are read: a change committed in between is seen
    const Somas antes = somas_conferidas(db, e, comProdutos(e.itens), comServicos(e.itens));
    std::vector<fiscal::ItemDocumento> prods, servs;
    if (comProdutos(e.itens))
        prods = itens(db, agrupa ? kItensAgrupados.arg(S("nprod"), S("osprod"), in)
                                 : kItensSeparados.arg(S("nprod"), S("osprod"), in, S("idosprod")), p);
    if (comServicos(e.itens))
        servs = itens(db, agrupa ? kItensAgrupados.arg(S("nservico"), S("osserv"), in)
                                 : kItensSeparados.arg(S("nservico"), S("osserv"), in, S("idosserv")), p);
    const Somas t = somas_conferidas(db, e, comProdutos(e.itens), comServicos(e.itens));
    if (t.pecas != antes.pecas || t.servicos != antes.servicos)
        throw db::Error(alteradas(e.origem.ordens)); // a save committed while the items were read
    // Taken after the checks, so a refusal has used no number.
    const QString numero = em.numero_nfe();
    const QVariant idnf = em.nota(numero, S("Referente a(s) Ordens(s) de Serviço de nº ") + texto, t.servicos, t.pecas);
    em.linhas(idnf, prods, servs);
    em.preenche(e.origem.ids, numero, false);
    // t holds zero for a side that was not chosen, so this sum is the note's own total without
    // testing the item choice again.
    em.receber(numero, texto, t.servicos + t.pecas);
    r.numeros << numero;
}

void nfse_individual(db::Database& db, const Emissao& e, Emissor& em, Resultado& r)
{
    for (const QString& nordem : e.origem.ordens) {
        const auto o = le_ordem(db, e.empresa, nordem);
        if (!o)
            continue;
        // The order's reparo text becomes the service description. Just the services are billed:
        // the parts enter neither the document nor the receivable.
        const QString rps = em.nfse(o->reparo, o->nordem, o->vlservicos);
        // The bare RPS goes to preenche, which adds its own prefix; the receivable's document
        // number is prefixed here, with a colon.
        em.preenche({o->id}, rps, true);
        em.receber(S("RPS: ") + rps, o->nordem, o->vlservicos);
        r.numeros << rps;
    }
}

void nfse_agrupada(db::Database& db, const Emissao& e, Emissor& em, Resultado& r)
{
    const QString texto = texto_ordens(e.origem.ordens);
    // One check is enough here because no item rows are read: the description is built from the
    // order numbers alone.
    const Decimal servicos = somas_conferidas(db, e, false, true).servicos;
    const QString rps = em.nfse(S("Prestação de serviços conforme a(s) orden(s) de serviço: ") + texto
                                    + S("\r\nValor aproximado de tributos federais, estaduais e municipais:"),
                                S("MÚLTIPLAS"), servicos);
    em.preenche(e.origem.ids, rps, true);
    em.receber(S("RPS: ") + rps, texto, servicos);
    r.numeros << rps;
}

} // namespace

Abertura abertura(db::Database& db, const std::vector<int>& idordens)
{
    Abertura a;
    // Orders not found are left out of every list, so ids, ordens, servicos and pecas keep the
    // same length and one index means one order. somas_conferidas relies on that.
    for (int id : idordens) {
        db::Query q(db, S("select nordem, idcliente, nomecliente, vlservicos, vlpecas from ordemservico where idordem = :id"));
        q.bind(S("id"), id);
        q.open();
        if (q.eof())
            continue;
        // The client comes from the first order found, which is why this stands before the id is
        // added.
        if (a.ids.empty()) {
            a.codCli = q.value(1).toString();
            a.nomeCli = q.value(2).toString();
        }
        a.ids.push_back(id);
        a.ordens << q.value(0).toString();
        a.totalServicos += decimal(q.value(3));
        a.totalPecas += decimal(q.value(4));
        a.servicos.push_back(decimal(q.value(3)));
        a.pecas.push_back(decimal(q.value(4)));
    }
    return a;
}

// Tolerates loose text: "12, x,,0,7" gives 12 and 7. Blanks around a number are trimmed, and empty
// pieces, non-numbers and zero are dropped; repeated ids are kept.
std::vector<int> ids_ordens(const QString& idordens)
{
    std::vector<int> r;
    for (const QString& p : idordens.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = p.trimmed().toInt(&ok);
        if (ok && id != 0)
            r.push_back(id);
    }
    return r;
}

QString texto_ordens(const QStringList& ordens) { return ordens.join(S(", ")); }

QString numero_previsto(db::Database& db, const Emissao& e)
{
    // NFS-e and NF-e are numbered apart, so the method decides which of the issuer's two sequences
    // is consulted.
    return nfse(e.metodo) ? fiscal::consulta_numero_rps(db, e.idEmitente) : fiscal::consulta_numero_nfe(db, e.idEmitente);
}

QString texto_confirmacao(const Emissao& e, const QString& numero)
{
    // The reminder follows the same flag that makes preenche record the numbers. The texts break
    // their lines with a bare carriage return.
    const QString lembrete = e.preencheNota ? S("\r[ SERÁ PREENCHIDO OS CAMPOS REF. A NF NA(S) OS(S) ] ") : QString();
    // The NFS-e texts leave out the item choice, which has no effect on them; the NF-e methods go
    // on to the shared text below. With no default branch, a compiler that checks enum switches
    // can point out a method added without its text.
    switch (e.metodo) {
    case Metodo::NfseIndividual:
        return S("Confirma emissão da NFS-e (Serviços) ?\r\rNotas Individuais\rRPS NFS-e: ") + numero + u'\r' + lembrete;
    case Metodo::NfseUnica:
        return S("Confirma emissão da NFS-e (Serviços) ?\r\rNota Única\rRPS NFS-e: ") + numero + u'\r' + lembrete;
    case Metodo::NfeIndividual:
    case Metodo::NfeItensSeparados:
    case Metodo::NfeItensAgrupados:
        break;
    }
    const QString abertura = e.metodo == Metodo::NfeIndividual
                                 ? S("Confirma emissão da NF-e ?\r\rNotas Individuais\rItens da NF-e: ")
                                 : e.metodo == Metodo::NfeItensSeparados ? S("Confirma emissão da NF-e ?\r\rNota Única - Itens Separados\rItens da NF-e: ")
                                                                        : S("Confirma emissão da NF-e ?\r\rNota Única - Itens Agrupados\rItens da NF-e: ");
    return abertura + caption_itens(e.itens) + u'\r' + S("Número NF-e: ") + numero + u'\r' + lembrete;
}

Resultado emite(db::Database& db, const Emissao& e)
{
    return db::emUnidade(db, [&] {
        Resultado r;
        Emissor em(db, e);
        switch (e.metodo) {
        case Metodo::NfeIndividual: nfe_individual(db, e, em, r); break;
        case Metodo::NfeItensSeparados:
        case Metodo::NfeItensAgrupados: nfe_agrupada(db, e, em, r); break;
        case Metodo::NfseIndividual: nfse_individual(db, e, em, r); break;
        case Metodo::NfseUnica: nfse_agrupada(db, e, em, r); break;
        }
        // Runs after the documents so that each order is updated once with both its number and its
        // status. An exception before or during this call leaves through emUnidade, and no result
        // is returned.
        em.grava_ordens();
        return r;
    });
}

QStringList naturezas(db::Database& db, int empresa)
{
    db::Query q(db, S("select naturezaop from cfop where empresa = :e and addvenda = 'S' order by naturezaop"));
    q.bind(S("e"), empresa);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}

// The pairs keep each key beside its name, since the dialog shows the two and later needs the key
// by position.
std::vector<std::pair<int, QString>> emitentes(db::Database& db, int empresa)
{
    db::Query q(db, S("select idnfemitente, razao from nfemitente where empresa = :e order by idnfemitente"));
    q.bind(S("e"), empresa);
    q.open();
    std::vector<std::pair<int, QString>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

QStringList situacoes(db::Database& db, int empresa)
{
    // The status set for concluding an order is withheld from the list unless the settings allow
    // every status.
    const config::ConclusaoOS conc = config::conclusao_os(db, empresa);
    const bool todas = conc.todas_situacoes;
    const QString& concluida = conc.situacao;
    db::Query q(db, S("select situacao from ostipo where empresa = :e order by situacao"));
    q.bind(S("e"), empresa);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        if (todas || q.value(0).toString() != concluida)
            r << q.value(0).toString();
    return r;
}

// Returns nothing when no nature matches, which the dialog takes as leaving its field alone; that
// differs from a match whose stored CFOP is empty.
std::optional<QString> cfop_da_natureza(db::Database& db, int empresa, const QString& natureza, const QString& codCli,
                                        const QString& ufEmitente)
{
    db::Query q(db, S("select first 1 cfopdentro, cfopfora from cfop where empresa = :e and naturezaop like :n"));
    q.bind(S("e"), empresa).bind(S("n"), natureza);
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString dentro = q.value(0).toString(), fora = q.value(1).toString();
    const QVariant uf = db::scalar(db, S("select uf from clientes where empresa = :e and cod = :c"), {{S("e"), empresa}, {S("c"), codCli}});
    const QString u = uf.toString().trimmed();
    // An issuer in SP gets the inside code for a client in SP and the outside one for a client in
    // RJ. A client not found, or with no state recorded, counts as inside.
    return (u.isEmpty() || u == ufEmitente) ? dentro : fora;
}

} // namespace osnfe
