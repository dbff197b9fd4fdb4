/*
 * Works out and writes the settlement of receivables and payables, one instalment at a time or
 * several on one date. The single path runs from le_conta through BaixaSimples to confere_baixa
 * and confirma_baixa; the multiple one runs from linhas_multi through BaixaMultipla to
 * confere_baixa_multipla and confirma_baixa_multipla. Both confirmations write inside one
 * db::emUnidade unit, where the instalment is read again under a lock and compared with what the
 * dialog showed. The single confirmation creates the balance instalment in that same unit, while
 * gera_saldo_multiplo does it later in a unit of its own, relying on the cash row ids kept in
 * movimentos. Amounts are handled in cents and rates as exact fractions, rounded at fixed points.
 */
#include "finance/baixas/baixas.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "finance/contas/contas.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/report/Format.h"

#include <QStringList>
#include <algorithm>

namespace baixas {

using money::Centavos;
using money::Fracao;

namespace {

const QString kNadaBaixado = QStringLiteral("Nada foi baixado.");

bool receber(Lado l) { return l == Lado::Receber; }
// Table and key names cannot be bound as parameters, so they are spliced into the SQL with arg();
// they come from these fixed literals, never from input. The generator name is built from the
// table too: CONTASREC gives GEN_CONTASREC_ID.
QString tabela(Lado l) { return receber(l) ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG"); }
QString chave(Lado l) { return receber(l) ? QStringLiteral("IDCONTAREC") : QStringLiteral("IDCONTAPAG"); }

Centavos cents(const QVariant& v) { return documentos::decimal(v).centavos(); }

// A plain number rounded to `casas` decimals, halves away from zero.
Fracao arredonda(const Fracao& x, int casas) { return money::arredonda_casas(x * Fracao(100), casas) / Fracao(100); }

// An id column copied "as an integer": empty becomes 0.
int inteiro(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// The documents whose taking back removes what a settlement wrote besides the ones the twins share:
// a refill's receivable, a service order's outsourced payable. Copied as stored.
void liga_documento(db::Record& r, Lado lado, const QVariantMap& conta)
{
    // One column per side: a receivable's own IDOS is set by the callers, not here. A null stays
    // null, unlike the columns that go through inteiro.
    const QString col = receber(lado) ? QStringLiteral("IDRECARGA") : QStringLiteral("IDOS");
    r.setValue(col, conta.value(col));
}

// The instalment under a lock for this unit. Gone, no longer open or held by another terminal
// stops the confirmation with a message of our own; nothing of it is kept.
QVariantMap trava(db::Database& db, Lado lado, int id)
{
    // The row lock lasts until the transaction ends, so what is checked on this row still holds
    // when it is updated.
    const QString sql = receber(lado) ? QStringLiteral("select * from contasrec where idcontarec = :id with lock")
                                      : QStringLiteral("select * from contaspag where idcontapag = :id with lock");
    db::Query q(db, sql);
    q.bind(QStringLiteral("id"), id);
    try {
        q.open();
    } catch (const db::Error& e) {
        // Only a lock conflict is reworded; another database error goes on unchanged.
        if (!e.isLockConflict())
            throw;
        throw db::Error(QStringLiteral("A conta %1 está sendo baixada ou alterada em outro terminal.\nNada foi baixado; tente "
                                       "novamente em instantes.")
                            .arg(id));
    }
    if (q.eof())
        throw db::Error(QStringLiteral("A conta %1 não foi localizada: ela foi excluída em outro terminal.\nNada foi baixado.").arg(id));
    // QVariantMap keys are case-sensitive and the callers ask for names such as "VALOR", so the
    // column names are put in upper case here.
    QVariantMap r;
    for (int i = 0; i < q.columnCount(); ++i)
        r.insert(q.columns().at(i).toUpper(), q.value(i));
    const QString aberta = receber(lado) ? situacao::aReceber : situacao::aPagar;
    // Tested after the lock is held: tested before it, another terminal could settle the row
    // between the check and the update, and it would be settled twice.
    if (r.value(QStringLiteral("SITUACAO")).toString() != aberta)
        throw db::Error(QStringLiteral("A conta %1 não está mais em aberto (situação \"%2\"): ela já foi baixada em outro terminal.\n"
                                       "Nada foi baixado.")
                            .arg(id)
                            .arg(r.value(QStringLiteral("SITUACAO")).toString()));
    return r;
}

// The instalment as the dialog read it against the row under the lock: the figures the dialog
// showed came from its value and due date.
void confere_lida(const QVariantMap& c, int id, Centavos valor, const QDate& vencto)
{
    // Interest, fine and balance were worked out from the value and due date on screen. If the row
    // went from 100,00 to 120,00 meanwhile, going on would settle it with 20,00 that nobody saw,
    // so the user has to open it again.
    if (const QString mudou = alteracao(valor, vencto, c); !mudou.isEmpty())
        throw db::Error(QStringLiteral("A conta %1 foi alterada em outro terminal (%2). Nada foi baixado; abra a baixa novamente.").arg(id).arg(mudou));
}

// An instalment with no row in contasrec_boletos just updates nothing, so callers need not test
// for one first. The text is cut to 200 characters here because the multiple settlement appends
// the account's name to it.
void liquida_boleto(db::Database& db, int id, const QDate& data, const QString& historico)
{
    db::execute(db,
                QStringLiteral("update contasrec_boletos set historico = :h, situacao2 = 'Liquidado', datapagto = :d"
                               " where idcontarec = :id"),
                {{QStringLiteral("h"), historico.left(200)}, {QStringLiteral("d"), data}, {QStringLiteral("id"), id}});
}

// The receivables a renegotiation replaced by this one settle with it, in proportion: what it
// received over its value, exactly; at face value when nothing came in or its value is 0.
void baixa_substituidas(db::Database& db, int id, Centavos valor, Centavos recebido, const QDate& data)
{
    // Receivables that point to this one but are no longer 'a Receber' are left as they are. The
    // lock keeps another terminal from settling the found ones before the updates below.
    db::Query q(db, QStringLiteral("select idcontarec, valor from contasrec where idcontarec_reparc = :id and situacao = 'a Receber'"
                                   " with lock"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // The rows are all fetched before the first update, so the loop does not change the table
    // while still reading from it.
    const std::vector<db::Row> linhas = q.fetchAll();
    for (const db::Row& l : linhas) {
        // For a replaced row of 60,00 under a receivable of 100,00 that received 110,00, the
        // difference is 60 x 10 / 100 = 6,00 and the row is paid with 66,00; with 90,00 received
        // it is -6,00 and 54,00. Each row is rounded on its own and no remainder is carried to the
        // next.
        const Centavos v = cents(l[1]);
        Centavos descjur;
        // Skipped when either amount is 0, which avoids the division by zero and leaves descjur at
        // 0, so the row is paid at its own value.
        if (recebido.valor() != 0 && valor.valor() != 0)
            descjur = money::arredonda_centavos(v.fracao() * (recebido - valor).fracao() / valor.fracao());
        db::execute(db,
                    QStringLiteral("update contasrec set situacao = 'Recebida', valordescjur = :dj, valorpag = :vp, datapag = :d"
                                   " where idcontarec = :id"),
                    {{QStringLiteral("dj"), descjur.reais()},
                     {QStringLiteral("vp"), (v + descjur).reais()},
                     {QStringLiteral("d"), data},
                     {QStringLiteral("id"), l[0]}});
    }
}

// The kind is the one whose name is the instalment's text exactly, as the editor finds it: a
// pattern would let "CHEQUE_1" catch "CHEQUEX1".
void baixa_cheque(db::Database& db, int empresa, int id, const QString& especie, const QDateTime& agora)
{
    // Should several groups share the description, the one with the lowest idgrupo decides.
    db::Query q(db, QStringLiteral("select tipo2 from grupofin where tipo = 'ES' and empresa = :e and descricao = :d order by idgrupo"));
    q.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("d"), especie);
    q.open();
    // An unknown kind is not an error: the settlement goes on without a cheque history row.
    if (q.eof() || q.value(0).toString() != QLatin1String("Cheque"))
        return;
    // IDCHEQUE takes the id of the settled receivable itself.
    db::Record h(db, QStringLiteral("HISTORICOCHEQUES"), QStringLiteral("CODIGO"), QStringLiteral("GEN_HISTORICOCHEQUES_ID"));
    h.setValue(QStringLiteral("IDCHEQUE"), id);
    h.setValue(QStringLiteral("DATA"), agora);
    h.setValue(QStringLiteral("STATUS"), QStringLiteral("Baixado"));
    h.insert();
}

QString agora_texto(const QDateTime& agora) { return agora.toString(QStringLiteral("dd/MM/yy - hh:mm")); }

} // namespace

// The result is a number of percent, not a factor: 2,5 % gives 2.5 and not 0.025. That is why
// valor_devido and digita_percentual divide by 100 once more when they apply it.
Fracao taxa(const money::Decimal& percentual, int casas) { return money::arredonda_casas(percentual.fracao(), casas) / Fracao(100); }

// The way back from taxa: multiplying by 100 undoes its division, so a rate held as a Fracao
// becomes a Decimal again.
money::Decimal numero(const Fracao& t) { return money::Decimal::de_fracao(t * Fracao(100)); }

QString formata(Centavos valor) { return report::formatUnits(valor.valor(), 2, QStringLiteral("R$ #,##0.00")); }

// An empty result means that nothing changed, and confere_lida relies on it. A null VALOR counts
// as a change even against 0, while a due date missing on both sides does not, since two invalid
// dates compare equal. When both figures changed, both are named.
QString alteracao(Centavos valor, const QDate& vencto, const QVariantMap& agora)
{
    QStringList r;
    const QVariant v = agora.value(QStringLiteral("VALOR"));
    if (v.isNull() || cents(v) != valor)
        r << QStringLiteral("valor de %1 para %2").arg(formata(valor), v.isNull() ? QStringLiteral("vazio") : formata(cents(v)));
    const QDate d = agora.value(QStringLiteral("DATAVENCTO")).toDate();
    if (d != vencto) {
        auto dia = [](const QDate& x) { return x.isValid() ? x.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("vazio"); };
        r << QStringLiteral("vencimento de %1 para %2").arg(dia(vencto), dia(d));
    }
    return r.join(QStringLiteral("; "));
}

// Reads without a lock and whatever the situation is: the result is for showing and calculating,
// and confirma_baixa reads the row again before writing. An id that is not found gives nullopt.
std::optional<Conta> le_conta(db::Database& db, Lado lado, int id)
{
    const bool rec = receber(lado);
    // Both queries return the same twelve columns in the same order, so one block of assignments
    // serves the two tables. Where a side lacks a column, a constant fills its place: null for
    // forneorfunc on receivables, 0 for blt_conta on payables. A column added to one must be added
    // to the other at the same position.
    db::Query q(db, rec ? QStringLiteral("select idcontarec, nomeconta, situacao, especie, parcela, datacad, datavencto, valor,"
                                         " idcliente, cliente, blt_conta, cast(null as varchar(20)) from contasrec where idcontarec = :id")
                        : QStringLiteral("select idcontapag, nomeconta, situacao, especie, parcela, datacad, datavencto, valor,"
                                         " idforne, fornecedor, 0, forneorfunc from contaspag where idcontapag = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.eof())
        return std::nullopt;
    Conta c;
    c.lado = lado;
    c.id = q.value(0).toInt();
    c.nomeconta = q.value(1).toString();
    c.situacao = q.value(2).toString();
    c.especie = q.value(3).toString();
    c.parcela = q.value(4).toString();
    c.datacad = q.value(5).toDate();
    c.vencto = q.value(6).toDate();
    c.valor = cents(q.value(7));
    c.idparte = q.value(8).toString();
    c.parte = q.value(9).toString();
    c.bltConta = q.value(10).toInt();
    c.forneorfunc = q.value(11).toString();
    return c;
}

// Interest is simple and counted per day on the original value, the fine is added once, and
// rounding happens only at the end. For 100,00 paid ten days late with juros 0.1 and multa 2, it
// gives 100 + 1,00 + 2,00 = 103,00.
Centavos valor_devido(Centavos valor, const QDate& vencto, const QDate& data, const Fracao& juros, const Fracao& multa)
{
    // Nothing is added on the due date itself, before it, or when either date is missing. This
    // also keeps the day count below positive.
    if (!vencto.isValid() || !data.isValid() || data <= vencto)
        return valor;
    const qint64 dias = vencto.daysTo(data);
    const Fracao v = valor.fracao();
    return money::arredonda_centavos(v + v * juros * Fracao(dias) / Fracao(100) + v * multa / Fracao(100));
}

void BaixaSimples::abre(const Conta& c, const Sessao& s, const QDate& hoje)
{
    conta = c;
    sessao = s;
    especie = c.especie;
    // muda_data reads conta and sessao, so they have to be set before it, and it produces the
    // devido that recebido starts from. The dialog therefore opens as a full payment with no
    // balance.
    muda_data(hoje);
    recebido = devido;
    saldo = Centavos();
}

// The rates are zero unless this is a receivable past its due date, so a payable stays at its own
// value whatever the date. Neither recebido nor saldo changes here: abre sets them afterwards, and
// atualiza_saldo has to run for the balance to follow the new devido.
void BaixaSimples::muda_data(const QDate& d)
{
    data = d;
    const bool atrasada = receber(conta.lado) && conta.vencto.isValid() && data > conta.vencto;
    juros = atrasada ? taxa(sessao.jurosvencto, 2) : Fracao();
    multa = atrasada ? taxa(sessao.multavencto, 2) : Fracao();
    devido = valor_devido(conta.valor, conta.vencto, data, juros, multa);
}

// With 100,00 due, receiving 80,00 leaves 20,00 and receiving 120,00 leaves 0, not -20,00: an
// excess never becomes a balance.
void BaixaSimples::atualiza_saldo() { saldo = recebido < devido ? devido - recebido : Centavos(); }

// The same saldo is either owed again or written off. lancaSaldo makes that choice here for the
// label and in confirma_baixa for what is stored.
QString BaixaSimples::rotulo_saldo() const { return lancaSaldo ? QStringLiteral("SALDO") : QStringLiteral("DESCONTO"); }

QString BaixaSimples::pergunta() const
{
    const bool rec = receber(conta.lado);
    QString t = rec ? QStringLiteral("Confirma recebimento do lançamento?") : QStringLiteral("Confirma pagamento da conta?");
    t += QStringLiteral("\n\nConta p/ Faturamento: ") + nomeConta;
    t += QStringLiteral("\nData: ") + data.toString(QStringLiteral("dd/MM/yyyy"));
    t += (rec ? QStringLiteral("\nValor Recebido: ") : QStringLiteral("\nValor Pago: ")) + formata(recebido);
    // saldo is 0 for a payment above the amount due, so these lines speak of a shortfall and an
    // excess goes unmentioned.
    if (saldo.valor() != 0) {
        if (!rec)
            t += QStringLiteral("\n\nObs.: O valor pago é diferente do valor da conta");
        t += (lancaSaldo ? QStringLiteral("\nSaldo p/ nova conta: ") : QStringLiteral("\nDesconto: ")) + formata(saldo);
    }
    return t;
}

// The instalment's own blt_conta is proposed only for a receivable that has one, and only when the
// user may choose the account; otherwise the default account stands. le_conta gives payables 0
// there.
int BaixaSimples::conta_inicial(const Conta& c, int contapadraofat, bool podeEscolher)
{
    if (!receber(c.lado) || !podeEscolher || c.bltConta == 0)
        return contapadraofat;
    return c.bltConta;
}

namespace {
// The balance becomes a new instalment's value or the discount written off: a document's figure,
// whose limit an amount received far below zero would pass.
QString saldo_no_limite(const BaixaSimples& b, const QString& campo)
{
    // An empty text means accepted. The refusal is worded here because the figure over the limit
    // is the derived balance, not the amount typed in the field it names.
    if (documentos::Validacao().numero(money::Decimal::de_centavos(b.saldo), campo, true).ok())
        return {};
    return QStringLiteral("Valor inválido em \"%1\": o %2 de %3 ficaria acima do limite de 9.223.372.036.854,77. Nada foi baixado.")
        .arg(campo, b.lancaSaldo ? QStringLiteral("saldo") : QStringLiteral("desconto"), formata(b.saldo));
}

// The amount goes into the account's book, whose kept month total holds what a document's figure
// may reach: past it the engine would refuse the row in its own words.
QString recebido_no_limite(const BaixaSimples& b)
{
    const QString campo = receber(b.conta.lado) ? QStringLiteral("Valor Recebido") : QStringLiteral("Valor Pago");
    // The typed amount is judged first and the balance derived from it only if that passes, so the
    // user is told of the cause before its consequence.
    const QString recusa = documentos::Validacao().numero(money::Decimal::de_centavos(b.recebido), campo, true).texto();
    return recusa.isEmpty() ? saldo_no_limite(b, campo) : recusa;
}
} // namespace

// Runs before the confirmation and does not touch the database. confirma_baixa repeats the limit
// test itself, and hands the account to confere_conta_escolhida inside its unit.
Recusa confere_baixa(const BaixaSimples& b)
{
    if (b.idconta == 0)
        return {kSemConta};
    return {recebido_no_limite(b)};
}

// confirma_baixa reads vencimentoSaldo only when this is true, so a caller needs a due date for
// the balance just in that case.
bool lanca_saldo(const BaixaSimples& b) { return b.saldo.valor() != 0 && b.lancaSaldo; }

// Locks and compares the row, updates it, settles what depends on it, creates the balance if asked
// and books the cash row, all in one unit so that a failure at a late step keeps none of the
// earlier ones. Returns the id of the balance instalment, or 0 when none was created. Refusals
// come out as db::Error with a text for the user.
int confirma_baixa(db::Database& db, const BaixaSimples& b, const QDate& vencimentoSaldo, const QDateTime& agora)
{
    if (const QString recusa = recebido_no_limite(b); !recusa.isEmpty())
        throw db::Error(recusa);
    const Lado lado = b.conta.lado;
    const bool rec = receber(lado);
    const int id = b.conta.id;
    const QDate hoje = agora.date();
    return db::emUnidade(db, [&] {
        confere_conta_escolhida(db, b.idconta, kNadaBaixado);
        const QVariantMap c = trava(db, lado, id);
        confere_lida(c, id, b.conta.valor, b.conta.vencto);
        // The cut text serves the settled row, the balance and the cheque lookup alike, so the
        // three agree; the cash row takes its first 50 characters.
        const QString especie = b.especie.left(100);
        // A shortfall is recorded once. With 100,00 due and 80,00 received, lancaSaldo puts 0 in
        // valordescjur and 20,00 in the new instalment; without it, 20,00 goes into valordescjur
        // and no instalment is created.
        db::execute(db,
                    QStringLiteral("update %1 set datapag = :d, valorpag = :vp, valordescjur = :dj, situacao = :s,"
                                   " obsfaturamento = :obs, especie = :esp where %2 = :id")
                        .arg(tabela(lado), chave(lado)),
                    {{QStringLiteral("d"), b.data},
                     {QStringLiteral("vp"), b.recebido.reais()},
                     {QStringLiteral("dj"), b.lancaSaldo ? 0.0 : b.saldo.reais()},
                     {QStringLiteral("s"), rec ? situacao::recebida : situacao::paga},
                     {QStringLiteral("obs"), b.obs.left(200)},
                     {QStringLiteral("esp"), especie},
                     {QStringLiteral("id"), id}});
        if (rec) {
            liquida_boleto(db, id, b.data, QStringLiteral("Liquidado em ") + agora_texto(agora));
            baixa_substituidas(db, id, cents(c.value(QStringLiteral("VALOR"))), b.recebido, b.data);
        }

        int novo = 0;
        if (lanca_saldo(b)) {
            // The balance takes its party and classification from the locked row rather than from
            // the dialog's copy, which carries only part of them.
            db::Record n(db, tabela(lado), chave(lado), QStringLiteral("GEN_%1_ID").arg(tabela(lado)));
            for (const char* col : {"NOMECONTA", "NDOC", "IDPLANOCONTA", "GRUPO", "TIPODOC", "EMPRESA", "CENTROCUSTO"})
                n.setValue(QString::fromLatin1(col), c.value(QString::fromLatin1(col)));
            n.setValue(QStringLiteral("ESPECIE"), especie);
            n.setValue(QStringLiteral("PARCELA"), QStringLiteral("XX/XX"));
            n.setValue(QStringLiteral("SITUACAO"), rec ? situacao::aReceber : situacao::aPagar);
            n.setValue(QStringLiteral("DATACAD"), hoje);
            n.setValue(QStringLiteral("DATAVENCTO"), vencimentoSaldo);
            n.setValue(QStringLiteral("VALOR"), b.saldo.reais());
            n.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
            if (rec) {
                n.setValue(QStringLiteral("IDCLIENTE"), c.value(QStringLiteral("IDCLIENTE")));
                n.setValue(QStringLiteral("CLIENTE"), c.value(QStringLiteral("CLIENTE")));
                // A null IDOS or IDVENDA becomes 0 while IDCONSIG is copied as stored, so the
                // balance can hold 0 where its source row holds null.
                n.setValue(QStringLiteral("IDOS"), inteiro(c.value(QStringLiteral("IDOS"))));
                n.setValue(QStringLiteral("IDVENDA"), inteiro(c.value(QStringLiteral("IDVENDA"))));
                n.setValue(QStringLiteral("IDCONSIG"), c.value(QStringLiteral("IDCONSIG")));
                n.setValue(QStringLiteral("IDCREDIARIO"), 0);
            } else {
                for (const char* col : {"FORNEORFUNC", "IDFORNE", "FORNECEDOR"})
                    n.setValue(QString::fromLatin1(col), c.value(QString::fromLatin1(col)));
                n.setValue(QStringLiteral("IDCOMPRA"), inteiro(c.value(QStringLiteral("IDCOMPRA"))));
            }
            liga_documento(n, lado, c);
            // The new row's key is known only once it is inserted, so the link from the settled
            // row has to be written after it.
            novo = n.insert().toInt();
            // the settled row names its balance, which its reversal takes back
            db::execute(db, QStringLiteral("update %1 set %2_saldo = :s where %2 = :id").arg(tabela(lado), chave(lado)),
                        {{QStringLiteral("s"), novo}, {QStringLiteral("id"), id}});
        }

        // The cash row is written whether or not a balance was created, and carries the amount
        // received, not the amount due.
        db::Record m(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
        m.setValue(QStringLiteral("IDCONTA"), b.idconta);
        m.setValue(QStringLiteral("DATA"), b.data);
        m.setValue(QStringLiteral("DESCRICAO"), c.value(QStringLiteral("NOMECONTA")));
        m.setValue(QStringLiteral("GRUPO"), c.value(QStringLiteral("GRUPO")));
        m.setValue(QStringLiteral("IDPLANOCONTA"), c.value(QStringLiteral("IDPLANOCONTA")));
        // The book is signed: a receivable settled with 80,00 goes in as 80,00 and a payable as
        // -80,00.
        m.setValue(QStringLiteral("VALOR"), rec ? b.recebido.reais() : (Centavos() - b.recebido).reais());
        // The link column has the same name in ICONTAS as the key in the instalment's table, so
        // chave serves for both.
        m.setValue(chave(lado), id);
        if (rec) {
            // With no client name, CLIFORNE is left unset rather than filled with an id and a
            // dangling " - ".
            const QString cliente = c.value(QStringLiteral("CLIENTE")).toString();
            if (!cliente.isEmpty())
                m.setValue(QStringLiteral("CLIFORNE"),
                           (c.value(QStringLiteral("IDCLIENTE")).toString() + QStringLiteral(" - ") + cliente).left(150));
            m.setValue(QStringLiteral("IDVENDA"), inteiro(c.value(QStringLiteral("IDVENDA"))));
            m.setValue(QStringLiteral("IDOS"), inteiro(c.value(QStringLiteral("IDOS"))));
            m.setValue(QStringLiteral("IDCONSIG"), c.value(QStringLiteral("IDCONSIG")));
        } else {
            m.setValue(QStringLiteral("CLIFORNE"), c.value(QStringLiteral("FORNECEDOR")));
            m.setValue(QStringLiteral("IDCOMPRA"), inteiro(c.value(QStringLiteral("IDCOMPRA"))));
        }
        liga_documento(m, lado, c);
        m.setValue(QStringLiteral("FORMAPAGTO"), especie.left(50));
        m.setValue(QStringLiteral("OBSFATURAMENTO"), b.obs.left(200));
        m.setValue(QStringLiteral("USUARIO"), b.sessao.login);
        m.setValue(QStringLiteral("ASSOCIADA"), 1);
        m.insert();

        // The kind is looked up in the session's company, not in the instalment's EMPRESA column.
        if (rec)
            baixa_cheque(db, b.sessao.empresa, id, especie, agora);
        return novo;
    });
}

// The receipt states the amount received rather than the one due, so a partial payment is not
// receipted in full.
Recibo recibo(const BaixaSimples& b)
{
    return {b.conta.parte, b.recebido, b.conta.nomeconta, QStringLiteral("Parcela: ") + b.conta.parcela};
}

// Several at once.

void BaixaMultipla::abre(Lado l, std::vector<LinhaMulti> rows, const Sessao& s, const QDate& hoje)
{
    lado = l;
    linhas = std::move(rows);
    data = hoje;
    // Unlike BaixaSimples, the rates stay set whatever the date, because the list may mix late
    // rows with others; valor_devido leaves out the rows not past due.
    juros = receber(l) ? taxa(s.jurosvencto, 2) : Fracao();
    multa = receber(l) ? taxa(s.multavencto, 2) : Fracao();
    percentual = Fracao();
    ajuste = Centavos();
    // Has to come last: it reads the side, rows, date and rates set above.
    recalcula();
}

// Brings the total received back to the total due, dropping a total typed before. The total is a
// sum of rows already rounded to cents, so it matches the figures shown row by row.
void BaixaMultipla::recalcula()
{
    totalDevido = Centavos();
    for (LinhaMulti& l : linhas) {
        // Starts from l.valor and not from the previous l.calculado; otherwise changing the date
        // twice would charge interest on interest.
        l.calculado = receber(lado) ? valor_devido(l.valor, l.vencto, data, juros, multa) : l.valor;
        totalDevido += l.calculado;
    }
    totalRecebido = totalDevido;
    // a balance left from before would post an instalment for money now counted as received
    atualiza_saldo();
}

void BaixaMultipla::muda_data(const QDate& d)
{
    data = d;
    recalcula();
}

// Needed after a change to either total, which is why recalcula and the three digita methods end
// with it.
void BaixaMultipla::atualiza_saldo() { saldo = totalRecebido < totalDevido ? totalDevido - totalRecebido : Centavos(); }

// The three digita methods take one of percentage, adjustment and total as typed and derive the
// other two. For 250,00 due, -10 gives an adjustment of -25,00, a total of 225,00 and a balance of
// 25,00.
void BaixaMultipla::digita_percentual(const money::Decimal& p)
{
    percentual = taxa(p, 3);
    // Beyond -100 the total would fall below zero for a positive amount due. Such a percentage is
    // dropped to 0, not limited to -100.
    if (percentual < Fracao(-100))
        percentual = Fracao();
    ajuste = money::arredonda_centavos(totalDevido.fracao() * percentual / Fracao(100));
    totalRecebido = totalDevido + ajuste;
    atualiza_saldo();
}

// The typed amount is kept to the cent and the percentage is only its rounded image. On 30.000,00
// an adjustment of -1.000,00 shows as -3.333, and that percentage applied again would give
// -999,90, so it must not be fed back into digita_percentual.
void BaixaMultipla::digita_ajuste(Centavos a)
{
    ajuste = a;
    // With nothing due there is no ratio to show, and the test avoids a division by zero.
    percentual = totalDevido.valor() == 0 ? Fracao() : arredonda(a.fracao() * Fracao(100) / totalDevido.fracao(), 3);
    totalRecebido = totalDevido + a;
    atualiza_saldo();
}

// For 300,00 due, a total of 270,00 gives an adjustment of -30,00, -10 % and a balance of 30,00. A
// negative total is accepted while typing and refused later by confere_baixa_multipla.
void BaixaMultipla::digita_total(Centavos t)
{
    totalRecebido = t;
    ajuste = t - totalDevido;
    percentual = totalDevido.valor() == 0 ? Fracao() : arredonda(ajuste.fracao() * Fracao(100) / totalDevido.fracao(), 3);
    atualiza_saldo();
}

// One part per row, in the order of linhas. gera_saldo_multiplo calls this again after the commit
// and expects the parts that were stored, so rows and totals must not change in between.
std::vector<Centavos> BaixaMultipla::reparte() const
{
    std::vector<Centavos> r;
    Centavos soma;
    for (size_t i = 0; i < linhas.size(); ++i) {
        Centavos parte;
        // The last row takes what is left, so the parts add up to the total received exactly.
        // Three rows of 10,00 settled with 20,00 get 6,67, 6,67 and 6,66; rounding the last one as
        // well would hand out 20,01.
        if (i + 1 == linhas.size())
            parte = totalRecebido - soma;
        else if (totalDevido.valor() == 0)
            parte = linhas[i].calculado;
        else
            parte = money::arredonda_centavos(linhas[i].calculado.fracao() * totalRecebido.fracao() / totalDevido.fracao());
        soma += parte;
        r.push_back(parte);
    }
    return r;
}

// The balance is not mentioned, since pergunta_saldo asks about it separately.
QString BaixaMultipla::pergunta() const
{
    const bool rec = receber(lado);
    return (rec ? QStringLiteral("Confirma recebimento dos lançamentos?") : QStringLiteral("Confirma pagamentos dos lançamentos?")) +
           QStringLiteral("\n\nConta p/ Faturamento: ") + nomeConta + QStringLiteral("\nData: ") + data.toString(QStringLiteral("dd/MM/yyyy")) +
           (rec ? QStringLiteral("\nValor Recebido: ") : QStringLiteral("\nValor Pago: ")) + formata(totalRecebido);
}

QString BaixaMultipla::pergunta_saldo() const
{
    return QStringLiteral("Exite um saldo de ") + formata(saldo) + QStringLiteral(".\nDeseja criar uma lançamento com o valor de saldo?");
}

namespace {
// Each row's book entry is a share of the total: within the limit, every share is.
QString total_no_limite(const BaixaMultipla& b)
{
    const QString campo = receber(b.lado) ? QStringLiteral("Total Recebido") : QStringLiteral("Total Pago");
    const QString recusa = documentos::Validacao().numero(money::Decimal::de_centavos(b.totalRecebido), campo, true).texto();
    // A refusal of the total is returned as it is; if the balance passes too, the empty text
    // returned means accepted.
    if (!recusa.isEmpty() || documentos::Validacao().numero(money::Decimal::de_centavos(b.saldo), campo, true).ok())
        return recusa;
    // the balance may become an instalment of its own, which no document could hold
    return QStringLiteral("Valor inválido em \"%1\": o saldo de %2 ficaria acima do limite de 9.223.372.036.854,77. Nada foi baixado.")
        .arg(campo, formata(b.saldo));
}
} // namespace

// A total below zero is refused before the other checks, while exactly 0 goes through. The single
// settlement has no such test.
Recusa confere_baixa_multipla(const BaixaMultipla& b)
{
    if (b.totalRecebido < Centavos())
        return {kNegativo};
    if (b.idconta == 0)
        return {kSemConta};
    return {total_no_limite(b)};
}

// Settles the whole list in one unit, so one row that is locked, changed or no longer open leaves
// the others unsettled as well. b is taken by reference because it receives the ids of the cash
// rows. The balance is not written here: gera_saldo_multiplo does that afterwards.
void confirma_baixa_multipla(db::Database& db, BaixaMultipla& b, const Sessao& s, const QDateTime& agora)
{
    if (const QString recusa = total_no_limite(b); !recusa.isEmpty())
        throw db::Error(recusa);
    const bool rec = receber(b.lado);
    // One flag for the whole list: it compares the totals, so a row whose own share happens to
    // equal its amount due still counts as adjusted.
    const bool ajustado = b.totalRecebido != b.totalDevido;
    const std::vector<Centavos> partes = b.reparte();
    // Collected apart and moved into b once the unit has ended, so a failed attempt does not leave
    // b holding ids of rows that were not kept.
    std::vector<int> movimentos;
    db::emUnidade(db, [&] {
        confere_conta_escolhida(db, b.idconta, kNadaBaixado);
        for (size_t i = 0; i < b.linhas.size(); ++i) {
            const LinhaMulti& l = b.linhas[i];
            const Centavos recebido = partes[i];
            const QVariantMap c = trava(db, b.lado, l.id);
            confere_lida(c, l.id, l.valor, l.vencto);
            // A receivable of 100,00 with 103,00 due keeps 3,00 in valordescjur when the total was
            // not adjusted and 0 when it was. A payable of 100,00 settled with 90,00 keeps -10,00.
            const Centavos valor = cents(c.value(QStringLiteral("VALOR")));
            // a receivable keeps 0 when adjusted and its interest and fine otherwise; a payable
            // keeps the signed adjustment
            const Centavos descjur = rec ? (ajustado ? Centavos() : l.calculado - valor) : recebido - valor;
            if (rec)
                liquida_boleto(db, l.id, b.data, QStringLiteral(" Liquidado em ") + agora_texto(agora) + QStringLiteral(" - ") + b.nomeConta);
            // The row's especie and obsfaturamento stay untouched, unlike in confirma_baixa, which
            // writes the dialog's values over them.
            db::execute(db,
                        QStringLiteral("update %1 set situacao = :s, valordescjur = :dj, valorpag = :vp, datapag = :d where %2 = :id")
                            .arg(tabela(b.lado), chave(b.lado)),
                        {{QStringLiteral("s"), rec ? situacao::recebida : situacao::paga},
                         {QStringLiteral("dj"), descjur.reais()},
                         {QStringLiteral("vp"), recebido.reais()},
                         {QStringLiteral("d"), b.data},
                         {QStringLiteral("id"), l.id}});
            if (rec)
                baixa_substituidas(db, l.id, valor, recebido, b.data);

            // One cash row per instalment rather than one for the total, so that each instalment
            // can be traced to its own entry.
            db::Record m(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
            m.setValue(QStringLiteral("IDCONTA"), b.idconta);
            m.setValue(QStringLiteral("DATA"), b.data);
            m.setValue(QStringLiteral("DESCRICAO"), c.value(QStringLiteral("NOMECONTA")));
            m.setValue(QStringLiteral("IDPLANOCONTA"), c.value(QStringLiteral("IDPLANOCONTA")));
            m.setValue(QStringLiteral("GRUPO"), c.value(QStringLiteral("GRUPO")));
            m.setValue(QStringLiteral("VALOR"), rec ? recebido.reais() : (Centavos() - recebido).reais());
            m.setValue(chave(b.lado), l.id);
            m.setValue(QStringLiteral("CLIFORNE"), c.value(rec ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR")));
            m.setValue(QStringLiteral("FORMAPAGTO"), c.value(QStringLiteral("ESPECIE")).toString().left(50));
            if (rec) {
                // Copied as stored, null included, where confirma_baixa turns a null IDVENDA or
                // IDOS into 0. IDRECARGA is in this list, so receivables do not need
                // liga_documento here.
                for (const char* col : {"IDVENDA", "IDOS", "IDRECARGA", "IDCONSIG"})
                    m.setValue(QString::fromLatin1(col), c.value(QString::fromLatin1(col)));
            } else {
                m.setValue(QStringLiteral("IDCOMPRA"), c.value(QStringLiteral("IDCOMPRA")));
                liga_documento(m, b.lado, c);
            }
            m.setValue(QStringLiteral("USUARIO"), s.login);
            m.setValue(QStringLiteral("ASSOCIADA"), 1);
            // Pushed once per row, so position i matches linhas[i]; gera_saldo_multiplo pairs them
            // by that index.
            movimentos.push_back(m.insert().toInt());
        }
    });
    b.movimentos = std::move(movimentos);
}

namespace {
// The ids joined by `sep`; with "," a list for "in (...)": whole numbers, never outside text.
QString junta(const std::vector<int>& ids, const QString& sep = QStringLiteral(","))
{
    QStringList r;
    for (int id : ids)
        r << QString::number(id);
    return r.join(sep);
}

// Row `id` of the settlement held for the balance's unit: a reversal by another terminal waits
// for it, or one under way there stops the balance.
std::optional<QVariantMap> trava_fonte(db::Database& db, Lado lado, int id)
{
    try {
        const auto r = db::le_linhas(db, QStringLiteral("select * from %1 where %2 = :id with lock").arg(tabela(lado), chave(lado)),
                                     {{QStringLiteral("id"), id}});
        // A row that is gone is not an error here: the caller treats it as no longer settled and
        // destino words what happened.
        if (r.empty())
            return std::nullopt;
        return r.front();
    } catch (const db::Error& e) {
        // The settlement itself is already committed by now, so the message speaks of the balance
        // alone.
        if (!e.isLockConflict())
            throw;
        throw e.comMensagem(QStringLiteral("A conta %1 está sendo estornada ou alterada em outro terminal.\nO saldo não foi lançado; "
                                           "tente novamente em instantes.")
                                .arg(id));
    }
}

// What became of a settled row that this settlement no longer holds: reversed, and maybe since
// renegotiated, deleted or settled again.
QString destino(db::Database& db, Lado lado, int id, const std::optional<QVariantMap>& agora)
{
    const QString conta = QStringLiteral("a conta %1 foi estornada").arg(id);
    // A missing row may have been replaced by a renegotiation and not just deleted. Only
    // receivables are looked up for that, and the new ids are named when found.
    if (!agora) {
        if (receber(lado)) {
            QStringList novas;
            for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select distinct idcontarec from contasrec_reparceladas"
                                                                         " where idsubstituida = :id order by 1"),
                                                      {{QStringLiteral("id"), id}}))
                novas << l.value(QStringLiteral("IDCONTAREC")).toString();
            if (!novas.isEmpty())
                return conta + (novas.size() == 1 ? QStringLiteral(" e reparcelada na conta ") : QStringLiteral(" e reparcelada nas contas "))
                       + novas.join(QStringLiteral(", "));
        }
        return conta + QStringLiteral(" e excluída");
    }
    const QString s = agora->value(QStringLiteral("SITUACAO")).toString();
    if (s == (receber(lado) ? situacao::aReceber : situacao::aPagar))
        return conta;
    // The caller passes a row with the settled status only when this settlement's cash row no
    // longer stands for it, so the status here comes from a later settlement.
    if (s == (receber(lado) ? situacao::recebida : situacao::paga))
        return conta + QStringLiteral(" e baixada de novo");
    return conta + QStringLiteral(" (situação \"%1\")").arg(s);
}
} // namespace

// Meant to run after confirma_baixa_multipla with the same b, whose parts and movimentos it uses.
// With every row still settled, the balance is b.saldo as it stands; otherwise it is only the
// remaining rows' part, and aviso tells the user why. It can also return without creating an
// instalment.
SaldoLancado gera_saldo_multiplo(db::Database& db, const BaixaMultipla& b, int idmodelo, const QDate& vencto, const QDate& hoje)
{
    const bool rec = receber(b.lado);
    const std::vector<Centavos> partes = b.reparte();
    return db::emUnidade(db, [&] {
        // the rows still settled by this settlement, held: another terminal may have reversed some
        // since its commit, whose part of the balance they owe again themselves
        std::vector<int> ficam;
        QStringList estornadas;
        // Amounts paid and original values, each summed over the whole list and again over the
        // rows still settled; the pairs give the remaining rows' weight in the balance.
        Centavos pagos, valores, pagosFicam, valoresFicam;
        for (size_t i = 0; i < b.linhas.size(); ++i) {
            const LinhaMulti& l = b.linhas[i];
            const std::optional<QVariantMap> agora = trava_fonte(db, b.lado, l.id);
            // Where movimentos has no id for this row, the status alone decides.
            bool baixada = agora && agora->value(QStringLiteral("SITUACAO")).toString() == (rec ? situacao::recebida : situacao::paga);
            // its cash row still booked for it: settled by this settlement, not reversed and settled again
            if (baixada && i < b.movimentos.size())
                baixada = db::scalar(db, QStringLiteral("select count(*) from icontas where idiconta = :m and %1 = :id and valor is not null")
                                             .arg(chave(b.lado)),
                                     {{QStringLiteral("m"), b.movimentos[i]}, {QStringLiteral("id"), l.id}})
                              .toInt() > 0;
            // Added for reversed rows too, because the share is measured against the whole
            // settlement.
            pagos += partes[i];
            valores += l.valor;
            if (baixada) {
                ficam.push_back(l.id);
                pagosFicam += partes[i];
                valoresFicam += l.valor;
            } else {
                estornadas << destino(db, b.lado, l.id, agora);
            }
        }
        // what the rows still settled alone left unpaid, by the rule their reversal takes it back
        Centavos saldo = b.saldo;
        // Two rows of 100,00 settled with 150,00 got 75,00 each and left 50,00. If one is
        // reversed, the part of those 50,00 is worked out from 75,00 against 150,00. When nothing
        // was paid the payments carry no weight, so the original values take their place.
        if (!estornadas.isEmpty())
            saldo = pagos.valor() != 0 ? estorno::parte_do_saldo(b.saldo, pagosFicam, pagos)
                                       : estorno::parte_do_saldo(b.saldo, valoresFicam, valores);
        SaldoLancado r;
        if (!estornadas.isEmpty())
            r.aviso = QStringLiteral("Depois desta baixa, em outro terminal, ") + estornadas.join(QStringLiteral("; ")) + QStringLiteral(".\n");
        // With no row left there is nobody to take the party from and nothing still owed through
        // this settlement, so only the notice is returned.
        if (ficam.empty()) {
            r.aviso += QStringLiteral("Nenhuma conta continua baixada por esta baixa: o saldo de %1 não foi lançado.").arg(formata(b.saldo));
            return r;
        }
        // The remaining part can come to nothing; an instalment of zero is not created, and a
        // notice about reversed rows is still returned.
        if (saldo <= Centavos())
            return r;
        if (!estornadas.isEmpty())
            r.aviso += QStringLiteral("O saldo lançado, %1, é só o %2: %3.")
                           .arg(formata(saldo),
                                ficam.size() == 1 ? QStringLiteral("da conta que continua baixada") : QStringLiteral("das contas que continuam baixadas"),
                                junta(ficam, QStringLiteral(", ")));
        // the party and classification of a row the balance still belongs to
        const int modelo = std::find(ficam.begin(), ficam.end(), idmodelo) != ficam.end() ? idmodelo : ficam.front();
        // Dereferenced without testing for an empty result: modelo is in ficam, whose rows were
        // found and locked earlier in this unit.
        const QVariantMap m = *db::le_linhas(db, QStringLiteral("select * from %1 where %2 = :id").arg(tabela(b.lado), chave(b.lado)),
                                             {{QStringLiteral("id"), modelo}})
                                   .begin();
        db::Record n(db, tabela(b.lado), chave(b.lado), QStringLiteral("GEN_%1_ID").arg(tabela(b.lado)));
        n.setValue(QStringLiteral("NOMECONTA"), QStringLiteral("Saldo de Baixa Múltipla"));
        n.setValue(QStringLiteral("PARCELA"), QStringLiteral("XX/XX"));
        n.setValue(QStringLiteral("SITUACAO"), rec ? situacao::aReceber : situacao::aPagar);
        n.setValue(QStringLiteral("DATACAD"), hoje);
        n.setValue(QStringLiteral("DATAVENCTO"), vencto);
        n.setValue(QStringLiteral("VALOR"), saldo.reais());
        // These come from the model row alone, even when the settled rows differ among themselves
        // in party or classification.
        QStringList copia = {QStringLiteral("IDPLANOCONTA"), QStringLiteral("GRUPO"), QStringLiteral("EMPRESA"),
                             QStringLiteral("CENTROCUSTO"), QStringLiteral("ESPECIE")};
        copia += rec ? QStringList{QStringLiteral("IDCLIENTE"), QStringLiteral("CLIENTE")}
                     : QStringList{QStringLiteral("IDFORNE"), QStringLiteral("FORNECEDOR"), QStringLiteral("FORNEORFUNC")};
        for (const QString& col : copia)
            n.setValue(col, m.value(col));
        n.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
        if (rec)
            n.setValue(QStringLiteral("IDCREDIARIO"), 0);
        // a document shared by every row it belongs to goes with the balance: the document's
        // reversal takes it as it takes the rows
        const QStringList documentos = rec ? QStringList{QStringLiteral("IDVENDA"), QStringLiteral("IDOS"), QStringLiteral("IDCONSIG"),
                                                         QStringLiteral("IDRECARGA")}
                                           : QStringList{QStringLiteral("IDCOMPRA"), QStringLiteral("IDOS")};
        for (const QString& doc : documentos) {
            // count(distinct) ignores nulls, so the empty ones are counted apart. Rows holding 7,
            // 7 and 7 pass the value on; 7, 7 and null do not, and neither do 7 and 8, since the
            // balance would then be tied to a document that not all its rows share.
            const auto unico = db::le_linhas(db, QStringLiteral("select min(%1) d, count(distinct %1) n, count(*) - count(%1) vazias"
                                                                " from %2 where %3 in (%4)")
                                                     .arg(doc, tabela(b.lado), chave(b.lado), junta(ficam)),
                                             {});
            if (!unico.empty() && unico.front().value(QStringLiteral("N")).toInt() == 1 && unico.front().value(QStringLiteral("VAZIAS")).toInt() == 0)
                n.setValue(doc, unico.front().value(QStringLiteral("D")));
        }
        r.id = n.insert().toInt();
        // each row it belongs to names it, so reversing one takes its part back
        db::execute(db, QStringLiteral("update %1 set %2_saldo = :s where %2 in (%3)").arg(tabela(b.lado), chave(b.lado), junta(ficam)),
                    {{QStringLiteral("s"), r.id}});
        return r;
    });
}

// Rows come back in the order of ids, and an id not found is skipped in silence, so the result may
// be shorter than the list given. An id given twice yields two rows, and the confirmation then
// stops at the second, already settled by the first.
std::vector<LinhaMulti> linhas_multi(db::Database& db, Lado lado, const std::vector<int>& ids)
{
    db::Query q(db, receber(lado) ? QStringLiteral("select idcontarec, datavencto, valor, nomeconta, cliente from contasrec where idcontarec = :id")
                                  : QStringLiteral("select idcontapag, datavencto, valor, nomeconta, fornecedor from contaspag where idcontapag = :id"));
    std::vector<LinhaMulti> r;
    for (int id : ids) {
        q.bind(QStringLiteral("id"), id);
        q.open();
        if (q.eof())
            continue;
        LinhaMulti l;
        l.id = q.value(0).toInt();
        l.vencto = q.value(1).toDate();
        l.valor = cents(q.value(2));
        // A starting figure only: BaixaMultipla::abre recalculates it with the date and rates.
        l.calculado = l.valor;
        l.nomeconta = q.value(3).toString();
        l.parte = q.value(4).toString();
        r.push_back(l);
        q.close();
    }
    return r;
}

// Covers receivables only. An id that is not 'Recebida', or that was replaced by a renegotiation,
// adds no row and raises no error, so the totals cover just the rows listed.
RelatorioBaixa relatorio_baixa(db::Database& db, const std::vector<int>& ids)
{
    db::Query q(db, QStringLiteral("select idcontarec, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, cliente, grupo,"
                                   " empresa from contasrec where idcontarec_reparc is null and idcontarec <> 0 and situacao = 'Recebida'"
                                   " and idcontarec = :id"));
    RelatorioBaixa r;
    for (int id : ids) {
        q.bind(QStringLiteral("id"), id);
        q.open();
        // Taken from the first query run, even if it finds no row, so the headings exist for an
        // empty report; with no ids at all they stay empty.
        if (r.colunas.isEmpty())
            r.colunas = q.columns();
        for (const db::Row& l : q.fetchAll()) {
            // The cells are read by position: 6 is valor, 7 is valorpag and, in the sort below, 4
            // is datavencto. A column inserted before them in the select would shift all three.
            // Null amounts are left out of the sums.
            if (!l[6].isNull())
                r.valor += cents(l[6]);
            if (!l[7].isNull())
                r.valorpag += cents(l[7]);
            r.linhas.push_back(l);
        }
    }
    // Ordered by due date, with rows of the same date kept in the order of ids because the sort is
    // stable.
    std::stable_sort(r.linhas.begin(), r.linhas.end(), [](const QVariantList& a, const QVariantList& b) { return a[4].toDate() < b[4].toDate(); });
    return r;
}

} // namespace baixas
