/*
 * Turns billed documents into receivables and keeps the rules for listing, deleting and attaching
 * files to them. gera_contas_receber is the centre: for each instalment it looks up the kind of
 * payment, writes the CONTASREC row and then, by kind, a boleto, a cash movement or a share in a
 * crediário. The kind's class text decides the path, and an account's boleto numbers come from
 * proximo_nosso_numero, which relies on a row lock held until commit. The recusa_ functions let a
 * caller find out beforehand what would stop a posting or a reversal.
 */
#include "finance/contasrec/contasrec.h"

#include "core/documentos/linhas.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Unidade.h"
#include "platform/money/Dinheiro.h"

#include <QFileInfo>
#include <QThread>

#include <map>
#include <algorithm>

// These texts are compared literally further down to choose how an instalment is posted, so a
// change here must be made there too. "Sem Financeiro" matches none of those tests and gives no
// receivable.
const QStringList& classes_especie()
{
    static const QStringList c = {
        QStringLiteral("Dinheiro (a Vista)"), QStringLiteral("Cheque (a Vista)"), QStringLiteral("Cheque (a Prazo)"),
        QStringLiteral("Cartão (a Vista)"),   QStringLiteral("Cartão (a Prazo)"), QStringLiteral("Boleto (a Prazo)"),
        QStringLiteral("Crediário (a Prazo)"), QStringLiteral("Outros (a Vista)"), QStringLiteral("Outros (a Prazo)"),
        QStringLiteral("Sem Financeiro")};
    return c;
}

// Gives 0 for a missing date, a due date of today or later, and a receivable that is not open. Due
// on the 1st and still open on the 11th, it is 10 days late.
int dias_atrazo(const QDate& vencto, const QString& situacao, const QDate& hoje)
{
    return vencto.isValid() && vencto < hoje && situacao == situacao::aReceber ? int(vencto.daysTo(hoje)) : 0;
}

// Works out the delay on the server, by the same rule as dias_atrazo but with the server's date.
// It ends right after the table name, so a caller can add its own WHERE.
QString sql_contasrec()
{
    return QStringLiteral("select (case when ((datavencto < current_date) and (situacao = 'a Receber'))"
                          " then DateDiff(day, datavencto, current_date) else 0 end) dias_atrazo, contasrec.* from contasrec");
}

// Leaves out the instalments of a crediário and the rows a renegotiation replaced. A null
// IDCREDIARIO would fail the "= 0" test, which is why completa_contarec turns it into 0. The
// caller binds :pempresa.
QString sql_lista_contasrec()
{
    return sql_contasrec() + QStringLiteral(" where idcrediario = 0 and idcontarec_reparc is null and empresa = :pempresa");
}

// Deletes a receivable together with the rows it replaced in a renegotiation. A row that is gone
// or already received comes back as a text, not an exception; an empty text means that it was
// deleted.
QString exclui_contarec(db::Database& db, int idcontarec)
{
    return db::emUnidade(db, [&]() -> QString {
        const QVariantHash id{{QStringLiteral("id"), idcontarec}};
        // read under lock: a settlement another terminal is saving is not deleted under it
        db::Query q(db, QStringLiteral("select situacao from contasrec where idcontarec = :id with lock"));
        q.bind(QStringLiteral("id"), idcontarec).open();
        if (q.eof())
            return QStringLiteral("Registro não localizado!");
        if (q.value(0).toString() == situacao::recebida)
            return QStringLiteral("Estorne a conta para poder excluí-la!");
        q.close();
        // the replaced rows' boletos go with them, or their numbers would hang on nothing
        db::execute(db, QStringLiteral("delete from contasrec_boletos where idcontarec = :id or idcontarec in"
                                       " (select idcontarec from contasrec where idcontarec_reparc = :id)"),
                    id);
        // the month a contract billed into it may be billed again; a renegotiation, which deletes
        // the rows it replaces elsewhere, keeps the month billed
        db::execute(db, QStringLiteral("delete from contratos_faturados where idcontarec = :id or idcontarec in"
                                       " (select idcontarec from contasrec where idcontarec_reparc = :id)"),
                    id);
        // Has to follow the two deletes above: they find the replaced rows through
        // IDCONTAREC_REPARC, and with those rows gone their boletos and billed months would stay
        // behind.
        db::execute(db, QStringLiteral("delete from contasrec where idcontarec_reparc = :id"), id);
        db::execute(db, QStringLiteral("delete from contasrec where idcontarec = :id"), id);
        return QString();
    });
}

// Fills in what the other queries count on and checks the status, so it must run after SITUACAO is
// set and before the insert. A null status reads as empty text and is refused like an unknown one.
void completa_contarec(db::Record& r)
{
    if (r.value(QStringLiteral("IDCREDIARIO")).isNull())
        r.setValue(QStringLiteral("IDCREDIARIO"), 0);
    if (r.value(QStringLiteral("ANEXOS")).isNull())
        r.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
    const QString s = r.value(QStringLiteral("SITUACAO")).toString();
    if (s != situacao::aReceber && s != situacao::recebida && s != situacao::cancelada)
        throw db::Error(QStringLiteral("Situação inválida para a conta a receber: \"%1\".").arg(s));
}

// Joins the parts without separators: account 15, "rec", attachment 7 and ".pdf" give
// "15rec7.pdf". The extension brings its own dot, as extensao_anexo returns it.
QString nome_anexo(int idconta, const QString& tipoconta, int codigo, const QString& extensao)
{
    return QString::number(idconta) + tipoconta + QString::number(codigo) + extensao;
}

QString extensao_anexo(const QString& arquivo)
{
    const QString sufixo = QFileInfo(arquivo).suffix();
    // Keeps the last suffix with its dot, at most five characters in all: "nota.tar.gz" gives
    // ".gz", ".jpeg" just fits and ".xhtml" is cut to ".xhtm".
    return sufixo.isEmpty() ? QString() : (u'.' + sufixo).left(5);
}

int registra_anexo(db::Database& db, int idconta, const QString& tipoconta, const QString& descricao,
                   const QString& extensao, const QDate& data)
{
    // The attachment's row and the "Sim" on its account are one unit, so a failure leaves neither
    // without the other. The code returned is the one nome_anexo needs for the file's name.
    const int codigo = db::emUnidade(db, [&] {
        db::Record a(db, QStringLiteral("ANEXOS"), QStringLiteral("CODIGO"), QStringLiteral("GEN_ANEXOS_ID"));
        a.setValue(QStringLiteral("DESCRICAO"), descricao.left(100));
        a.setValue(QStringLiteral("DATACAD"), data);
        a.setValue(QStringLiteral("IDCONTA"), idconta);
        a.setValue(QStringLiteral("TIPOCONTA"), tipoconta);
        a.setValue(QStringLiteral("EXTENSAO"), extensao);
        const int c = a.insert().toInt();
        // Any type other than "rec" is taken as a payable, and the flag then goes to CONTASPAG.
        const bool rec = tipoconta == QLatin1String("rec");
        db::execute(db, rec ? QStringLiteral("update contasrec set anexos = 'Sim' where idcontarec = :id")
                            : QStringLiteral("update contaspag set anexos = 'Sim' where idcontapag = :id"),
                    {{QStringLiteral("id"), idconta}});
        return c;
    });
    return codigo;
}

// Reads the instalments of a consignment not billed yet. Each keeps its IDFATCONSIG, which
// gera_contas_receber needs to stamp DATAFAT, after which the row no longer shows up here.
std::vector<documentos::Parcela> parcelas_consignacao(db::Database& db, int idconsig)
{
    db::Query q(db, QStringLiteral("select parcela, formapagto, vencto, valor, idfatconsig from fatvendas_consig"
                                   " where idconsig = :id and datafat is null order by idfatconsig"));
    q.bind(QStringLiteral("id"), idconsig);
    q.open();
    std::vector<documentos::Parcela> r;
    for (const db::Row& l : q.fetchAll())
        r.push_back({l[0].toString(), l[1].toString(), l[2].toDate(), documentos::decimal(l[3]).centavos(), l[4]});
    return r;
}

// Returns the first of `quantos` consecutive numbers and moves the account's counter past them.
// The lock lasts until the transaction ends, so the caller should write its boletos in that same
// transaction.
qint64 proximo_nosso_numero(db::Database& db, int idconta, int quantos)
{
    // The lock: a terminal holding it has not committed its boleto yet; wait for it a while
    // rather than read the same highest number.
    for (int tentativa = 0;; ++tentativa) {
        try {
            db::Query q(db, QStringLiteral("select idconta from contas where idconta = :c with lock"));
            q.bind(QStringLiteral("c"), idconta);
            q.open();
            if (q.eof())
                throw db::Error(QStringLiteral("Conta %1 não localizada para a emissão do boleto.").arg(idconta));
            break;
        } catch (const db::Error& e) {
            // Another terminal's lock is worth waiting for: 200 pauses of 50 ms, about 10 seconds,
            // and then the conflict goes to the caller. Other errors are passed on at the first
            // try.
            if (!e.isLockConflict() || tentativa >= 200)
                throw;
            QThread::msleep(50);
        }
    }
    // Every boleto the account issued counts, also those whose receivable a reversal deleted and
    // those whose number was typed by hand. Boletos carry their account: the highest is one step
    // down the account's descending index, however many receivables there are. Rows written
    // before boletos carried it are found through their receivable. The account's counter keeps
    // the numbers of boleto rows deleted since, so no number is issued twice.
    const qint64 pelaConta =
        db::scalar(db, QStringLiteral("select first 1 nossonumero from contasrec_boletos where idconta = :c and nossonumero is not null"
                                      " order by idconta desc, nossonumero desc"),
                   {{QStringLiteral("c"), idconta}})
            .toLongLong();
    const qint64 pelaReceber =
        db::scalar(db, QStringLiteral("select max(b.nossonumero) from contasrec_boletos b join contasrec cr on cr.idcontarec = b.idcontarec"
                                      " where b.idconta is null and cr.blt_conta = :c"),
                   {{QStringLiteral("c"), idconta}})
            .toLongLong();
    const qint64 contador =
        db::scalar(db, QStringLiteral("select nossonum from contas where idconta = :c"), {{QStringLiteral("c"), idconta}}).toLongLong();
    // The two highest numbers are already used and need the + 1, while the counter is itself the
    // next free one. With 41, 0 and a counter of 45 the candidates are 42, 1 and 45, so 45 is
    // issued.
    const qint64 numero = std::max({pelaConta + 1, pelaReceber + 1, contador, qint64(1)});
    // Taking 3 numbers from 45 leaves the counter at 48. A count of 0 or less still moves it by
    // one, since one number is always returned.
    db::execute(db, QStringLiteral("update contas set nossonum = :n where idconta = :c"),
                {{QStringLiteral("n"), numero + std::max(quantos, 1)}, {QStringLiteral("c"), idconta}});
    return numero;
}

namespace {

// What differs between the documents that can be billed. colunaOrigem names the column that ties
// the posted rows to their document, tarifa tells whether boletos get a VALORTAXA, and
// totalContrato whether a crediário gets the document's total.
struct Variante
{
    QString texto;
    QString colunaOrigem;
    bool tarifa;
    bool totalContrato;
};

// The texts end in a space because the document's number is put right after them.
Variante variante(OrigemFaturamento o)
{
    switch (o) {
    case OrigemFaturamento::Venda: return {QStringLiteral("Pedido de Venda "), QStringLiteral("IDVENDA"), true, true};
    case OrigemFaturamento::Consignacao: return {QStringLiteral("Consignação "), QStringLiteral("IDCONSIG"), false, false};
    case OrigemFaturamento::OrdemServico: return {QStringLiteral("Ordem de Serviço "), QStringLiteral("IDOS"), true, true};
    case OrigemFaturamento::Recarga: return {QStringLiteral("Recarga "), QStringLiteral("IDRECARGA"), false, false};
    }
    return {};
}

struct Especie
{
    QString tipo2;
    QVariant conta;
};

// When several kinds of the company share a description, the one with the lowest IDGRUPO counts.
// An unknown description gives an empty class, which matches none of the posting paths.
Especie especie(db::Database& db, int empresa, const QString& descricao)
{
    db::Query q(db, QStringLiteral("select tipo2, conta from grupofin where empresa = :pempresa and tipo = 'ES' and descricao = :d"
                                   " order by idgrupo"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.bind(QStringLiteral("d"), descricao);
    q.open();
    if (q.eof())
        return {};
    return {q.value(0).toString(), q.value(1)};
}

// The classes whose money counts as received when the document is billed: the receivable is born
// settled and a cash movement goes with it.
bool aVista(const QString& tipo2)
{
    return tipo2 == QLatin1String("Dinheiro (a Vista)") || tipo2 == QLatin1String("Cheque (a Vista)") ||
           tipo2 == QStringLiteral("Cartão (a Vista)") || tipo2 == QLatin1String("Outros (a Vista)");
}

// The later payments that need a receivable and nothing more. Boleto and crediário are left out
// because each has a path of its own.
bool aPrazo(const QString& tipo2)
{
    return tipo2 == QLatin1String("Cheque (a Prazo)") || tipo2 == QStringLiteral("Cartão (a Prazo)") ||
           tipo2 == QLatin1String("Outros (a Prazo)");
}

const QString kBoleto = QStringLiteral("Boleto (a Prazo)");

// The boleto numbers of one posting. Where its instalments are kept together (a caller's unit, or
// the service order's rows held to the caller's commit), an account's numbers are all taken at its
// first boleto, its counter written once past them: written again per boleto, the account's row
// would change several times in one unit. Otherwise each instalment commits on its own and takes
// its number as it goes. A posting that fails leaves at most a gap, never a number given twice.
class NumerosBoleto
{
public:
    NumerosBoleto(db::Database& db, bool juntas, std::map<int, int> porConta)
        : db_(db), juntas_(juntas), porConta_(std::move(porConta)) {}

    // With three boletos on one account, the first call takes 120 and moves the counter to 123;
    // the next two get 121 and 122 from seguinte_ without touching the database.
    qint64 proximo(int conta)
    {
        if (!juntas_)
            return proximo_nosso_numero(db_, conta);
        if (const auto it = seguinte_.find(conta); it != seguinte_.end())
            return it->second++;
        // An account missing from the map counts 0 here, which proximo_nosso_numero treats as one.
        const qint64 n = proximo_nosso_numero(db_, conta, porConta_[conta]);
        seguinte_[conta] = n + 1;
        return n;
    }

private:
    db::Database& db_;
    bool juntas_;
    std::map<int, int> porConta_;
    // The next number to hand out for each account, filled at its first boleto and used only when
    // the instalments are kept together.
    std::map<int, qint64> seguinte_;
};
const QString kCrediario = QStringLiteral("Crediário (a Prazo)");

// A "0" is not caught here; conta_caixa tests for it itself, and only for the default account.
bool sem_conta(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The account a cash instalment of the kind goes to, and whether it is registered: a movement on
// an account that is gone would count money nowhere.
struct ContaCaixa
{
    QVariant conta;
    // Remembers which rule chose the account, so that recusa_caixa can say where it has to be
    // corrected.
    enum { DaEspecie, Padrao, Primeira } origem = DaEspecie;
    bool existe = false;
};

// Tries the kind's own account, then the default billing account, then account 1. A default of "0"
// counts as not set. The first one filled in is final: if it is not registered, the next is not
// tried and `existe` stays false.
ContaCaixa conta_caixa(db::Database& db, const Especie& e, const QVariant& contapadraofat)
{
    ContaCaixa c;
    if (!sem_conta(e.conta)) {
        c.conta = e.conta;
    } else if (!sem_conta(contapadraofat) && contapadraofat.toString().trimmed() != QLatin1String("0")) {
        c.conta = contapadraofat;
        c.origem = ContaCaixa::Padrao;
    } else {
        c.conta = 1;
        c.origem = ContaCaixa::Primeira;
    }
    bool numero = false;
    const int id = c.conta.toString().trimmed().toInt(&numero);
    c.existe = numero && db::scalar(db, QStringLiteral("select count(*) from contas where idconta = :c"), {{QStringLiteral("c"), id}}).toInt() > 0;
    return c;
}

// Empty when the account is registered; otherwise the text names the account and the place to set
// it, according to the rule that chose it.
QString recusa_caixa(const ContaCaixa& c, const QString& forma)
{
    if (c.existe)
        return {};
    const QString conta = c.conta.toString().trimmed();
    switch (c.origem) {
    case ContaCaixa::DaEspecie:
        return QStringLiteral("A conta %1 da forma de pagamento \"%2\" não está cadastrada.\n"
                              "Informe a conta no cadastro da forma de pagamento para faturar.")
            .arg(conta, forma);
    case ContaCaixa::Padrao:
        return QStringLiteral("A forma de pagamento \"%1\" não tem conta e a conta padrão de faturamento (%2) não está cadastrada.\n"
                              "Informe a conta no cadastro da forma de pagamento ou nas configurações para faturar.")
            .arg(forma, conta);
    case ContaCaixa::Primeira: break;
    }
    return QStringLiteral("A forma de pagamento \"%1\" não tem conta, não há conta padrão de faturamento e a conta 1 não está cadastrada.\n"
                          "Informe a conta no cadastro da forma de pagamento ou nas configurações para faturar.")
        .arg(forma);
}

} // namespace

// Tells before billing whether a cash instalment would be refused, by the same choice of account
// that the posting makes. Kinds that are not received at once touch no cash account and give an
// empty text.
QString recusa_conta_caixa(db::Database& db, int empresa, const QString& forma, const QVariant& contapadraofat)
{
    const Especie e = especie(db, empresa, forma);
    return aVista(e.tipo2) ? recusa_caixa(conta_caixa(db, e, contapadraofat), forma) : QString();
}

ContaPadrao conta_padrao(db::Database& db, const QString& forma, const QVariant& contapadraofat)
{
    // An empty kind has no account of its own, so the choice starts at the default account. Text
    // that is no number gives account 0 together with a refusal.
    const ContaCaixa c = conta_caixa(db, Especie{}, contapadraofat);
    return {c.conta.toString().trimmed().toInt(), recusa_caixa(c, forma)};
}

// Looks among the rows a renegotiation replaced for those of this document and names the
// receivables that now hold the debt. No match gives nullopt. Several old rows can lead to the
// same new one, hence the "distinct".
std::optional<reparcelamentos::Recusa> recusa_reparcelada(db::Database& db, OrigemFaturamento origem, const QVariant& id, const QString& acao)
{
    // the column comes from the fixed variants, never from outside
    const auto novas = db::le_linhas(db, QStringLiteral("select distinct c.idcontarec, c.parcela, c.datavencto from contasrec_reparceladas r"
                                                        " join contasrec c on c.idcontarec = r.idcontarec where r.")
                                             + variante(origem).colunaOrigem + QStringLiteral(" = :id order by c.idcontarec"),
                                     {{QStringLiteral("id"), id}});
    if (novas.empty())
        return std::nullopt;
    QStringList contas;
    std::vector<int> ids;
    for (const QVariantMap& c : novas) {
        contas << QStringLiteral("nº %1 (parcela %2, vencimento %3)")
                      .arg(c.value(QStringLiteral("IDCONTAREC")).toString(), c.value(QStringLiteral("PARCELA")).toString(),
                           c.value(QStringLiteral("DATAVENCTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        // The ids travel with the refusal besides the text, so that recusa can work out which
        // renegotiation to offer for undoing.
        ids.push_back(c.value(QStringLiteral("IDCONTAREC")).toInt());
    }
    return reparcelamentos::recusa(db,
                                   QStringLiteral("Não é possível %1: suas contas a receber foram reparceladas e a dívida está agora nas "
                                                  "contas do reparcelamento %2.")
                                       .arg(acao, contas.join(QStringLiteral(", "))),
                                   ids);
}

// Posts the instalments in order, each in its own savepoint. `primeira` is the position of the
// first one, for a caller that posts a plan in more than one call; `crediario` carries an open
// crediário between such calls.
void gera_contas_receber(db::Database& db, const DocumentoFaturado& doc, const std::vector<documentos::Parcela>& parcelas,
                         const SessaoFaturamento& sessao, CrediarioAberto* crediario, int primeira)
{
    const Variante v = variante(doc.origem);
    const bool os = doc.origem == OrigemFaturamento::OrdemServico;
    CrediarioAberto local;
    // Without a crediário from the caller a local one is used, so the instalments of this call
    // share one header but a later call opens another.
    CrediarioAberto& cred = crediario ? *crediario : local;
    const QString historico = v.texto + doc.numero;
    std::vector<Especie> especies;
    std::map<int, int> boletos;
    // The kinds are looked up before anything is written because the number of boletos per account
    // must be known when its first number is taken. especies keeps the order of parcelas, and the
    // loop below relies on the same index.
    for (const documentos::Parcela& p : parcelas) {
        especies.push_back(especie(db, sessao.empresa, p.forma));
        if (especies.back().tipo2 == kBoleto && !especies.back().conta.isNull())
            ++boletos[especies.back().conta.toInt()];
    }
    // An open unit or a service order means that the rows are committed together, so the numbers
    // are reserved in one go.
    NumerosBoleto numeros(db, db::unidadesAbertas(db) > 0 || os, std::move(boletos));
    int posicao = primeira;
    for (size_t k = 0; k < parcelas.size(); ++k) {
        const documentos::Parcela& p = parcelas[k];
        const Especie& e = especies[k];
        const bool boleto = e.tipo2 == kBoleto;
        const bool imediata = aVista(e.tipo2);
        const bool credito = e.tipo2 == kCrediario;
        // False for "Sem Financeiro" and for an unknown kind: no receivable is written, yet the
        // consignment stamp and the position below still apply.
        const bool escreve = boleto || imediata || credito || aPrazo(e.tipo2);
        // Set inside the savepoint and read after it: a service order leaves its rows to the
        // caller's commit, except that confirmaAgora runs once a crediário instalment is posted.
        bool creditoLancado = false;
        // Receivable, boleto, cash movement and crediário header of one instalment stand or fall
        // together: an error in a later step takes back the earlier ones.
        db::inSavepoint(db, [&] {
            if (escreve) {
                // The header is written at the first crediário instalment alone. Later ones find
                // parcelas above 0 and reuse idcrediario.
                if (credito && cred.parcelas == 0) {
                    db::Record c(db, QStringLiteral("CREDIARIO"), QStringLiteral("IDCREDIARIO"), QStringLiteral("GEN_CREDIARIO_ID"));
                    c.setValue(QStringLiteral("DATALANCAMENTO"), sessao.hoje);
                    c.setValue(QStringLiteral("SITUACAO"), QStringLiteral("Aberto"));
                    c.setValue(QStringLiteral("EMPRESA"), sessao.empresa);
                    c.setValue(QStringLiteral("IDCLIENTE"), doc.idcliente);
                    c.setValue(QStringLiteral("NOMECLIENTE"), doc.cliente.left(70));
                    c.setValue(v.colunaOrigem, doc.id);
                    c.setValue(QStringLiteral("NMOVIMENTO"), historico.left(40));
                    c.setValue(QStringLiteral("GRUPO"), doc.planoconta);
                    c.setValue(QStringLiteral("IDPLANOCONTA"), doc.idplanoconta);
                    if (v.totalContrato)
                        c.setValue(QStringLiteral("VALORVENDA"), documentos::coluna(doc.total));
                    cred.idcrediario = c.insert();
                }
                db::Record r(db, QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"), QStringLiteral("GEN_CONTASREC_ID"));
                r.setValue(QStringLiteral("NOMECONTA"), historico.left(70));
                r.setValue(QStringLiteral("PARCELA"), p.parcela);
                // Two digits at least, filled with a zero: document 1234 at position 3 gives
                // "1234/03", and position 100 gives "1234/100".
                r.setValue(QStringLiteral("NDOC"), doc.numero + u'/' +
                                                       QStringLiteral("%1").arg(posicao, 2, 10, QChar(u'0')));
                r.setValue(QStringLiteral("DATACAD"), sessao.hoje);
                r.setValue(QStringLiteral("DATAVENCTO"), p.vencto);
                r.setValue(QStringLiteral("VALOR"), p.valor.reais());
                r.setValue(QStringLiteral("SITUACAO"), imediata ? situacao::recebida : situacao::aReceber);
                // Received at once means paid in full today; the other kinds leave both columns
                // unset until they are settled.
                if (imediata) {
                    r.setValue(QStringLiteral("VALORPAG"), p.valor.reais());
                    r.setValue(QStringLiteral("DATAPAG"), sessao.hoje);
                }
                r.setValue(QStringLiteral("IDCLIENTE"), doc.idcliente);
                r.setValue(QStringLiteral("CLIENTE"), doc.cliente);
                r.setValue(QStringLiteral("EMPRESA"), doc.empresa);
                r.setValue(QStringLiteral("IDPLANOCONTA"), doc.idplanoconta);
                r.setValue(QStringLiteral("GRUPO"), doc.planoconta);
                if (!doc.centrocusto.isEmpty())
                    r.setValue(QStringLiteral("CENTROCUSTO"), doc.centrocusto);
                // A crediário instalment carries this fixed text instead of the kind typed in the
                // document.
                r.setValue(QStringLiteral("ESPECIE"), credito ? QStringLiteral("Parcela/Crediário") : p.forma);
                r.setValue(v.colunaOrigem, doc.id);
                r.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
                // The 0 is what keeps ordinary receivables in sql_lista_contasrec; a crediário
                // instalment has its header's id and stays out of that list.
                r.setValue(QStringLiteral("IDCREDIARIO"), credito ? cred.idcrediario : QVariant(0));
                if (boleto) {
                    // The count above skipped kinds without an account, and here such a boleto is
                    // refused before its receivable is inserted.
                    if (e.conta.isNull())
                        throw db::Error(QStringLiteral("A espécie \"%1\" não tem conta para faturamento do boleto.").arg(p.forma));
                    r.setValue(QStringLiteral("BLT_CONTA"), e.conta);
                }
                completa_contarec(r);
                // The id is needed right away: the boleto or the cash movement below points back
                // to this row.
                const QVariant idrec = r.insert();

                if (boleto) {
                    const int conta = e.conta.toInt();
                    const qint64 numero = numeros.proximo(conta);
                    // The account's instructions and charges are copied into the boleto, so
                    // changing the account later does not change boletos already issued.
                    db::Query c(db, QStringLiteral("select obs, juros, multa, carac, incluirtarifa, tarifabancaria from contas where idconta = :c"));
                    c.bind(QStringLiteral("c"), conta);
                    c.open();
                    db::Record b(db, QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("IDBOLETO"), QStringLiteral("GEN_CONTASREC_BOLETOS_ID"));
                    b.setValue(QStringLiteral("IDCONTAREC"), idrec);
                    b.setValue(QStringLiteral("IDCONTA"), conta);
                    b.setValue(QStringLiteral("SITUACAO2"), QStringLiteral("Novo"));
                    b.setValue(QStringLiteral("ACEITE"), QStringLiteral("Não"));
                    b.setValue(QStringLiteral("DATAGERA"), sessao.hoje);
                    b.setValue(QStringLiteral("NOSSONUMERO"), numero);
                    b.setValue(QStringLiteral("INSTRUCAO"), c.value(0));
                    b.setValue(QStringLiteral("MORADIARIAP"), c.value(1));
                    // MORADIARIAP keeps the rate, and this column the amount per day that
                    // mora_diaria works out from the instalment's value.
                    b.setValue(QStringLiteral("MORADIARIA"), documentos::coluna(money::mora_diaria(money::Decimal::de_centavos(p.valor), documentos::decimal(c.value(1)))));
                    b.setValue(QStringLiteral("MULTA"), c.value(2));
                    b.setValue(QStringLiteral("CARAC"), c.value(3));
                    // Sales and service orders write the fee, or 0 when the account does not
                    // include it in the total. For the other documents the column is left unset.
                    if (v.tarifa)
                        b.setValue(QStringLiteral("VALORTAXA"), documentos::coluna(c.value(4).toInt() == 1 ? documentos::decimal(c.value(5)) : money::Decimal()));
                    b.insert();
                } else if (imediata) {
                    // The account is looked up again at posting time, whatever a screen checked
                    // before. A missing one throws inside the savepoint, so the receivable just
                    // inserted goes too.
                    const ContaCaixa caixa = conta_caixa(db, e, sessao.contapadraofat);
                    if (!caixa.existe)
                        throw db::Error(recusa_caixa(caixa, p.forma));
                    const QVariant conta = caixa.conta;
                    db::Record m(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
                    m.setValue(QStringLiteral("IDCONTA"), conta);
                    // A service order's money enters the cash today; for the other documents the
                    // movement takes the instalment's due date, although DATAPAG is today in both
                    // cases.
                    m.setValue(QStringLiteral("DATA"), os ? sessao.hoje : p.vencto);
                    m.setValue(QStringLiteral("DESCRICAO"), historico);
                    m.setValue(QStringLiteral("GRUPO"), doc.planoconta);
                    m.setValue(QStringLiteral("IDPLANOCONTA"), doc.idplanoconta);
                    m.setValue(QStringLiteral("VALOR"), p.valor.reais());
                    m.setValue(QStringLiteral("IDCONTAREC"), idrec);
                    // A service order gets the client text even when the name is empty; other
                    // documents leave the column unset then. Client 12 is written as "12 - " and
                    // the name, cut at 150 characters.
                    if (os || !doc.cliente.isEmpty())
                        m.setValue(QStringLiteral("CLIFORNE"), (doc.idcliente + QStringLiteral(" - ") + doc.cliente).left(150));
                    m.setValue(QStringLiteral("FORMAPAGTO"), p.forma.left(50));
                    m.setValue(v.colunaOrigem, doc.id);
                    m.setValue(QStringLiteral("USUARIO"), sessao.login);
                    m.setValue(QStringLiteral("ASSOCIADA"), 1);
                    m.insert();
                } else if (credito) {
                    // Counted once the receivable is in, so the next crediário instalment finds
                    // the header already open.
                    ++cred.parcelas;
                    creditoLancado = true;
                }
            }
            // Stands outside the block above, so an instalment whose kind posts nothing is marked
            // as billed too. Being in the same savepoint, the mark is taken back if the posting
            // fails.
            if (doc.origem == OrigemFaturamento::Consignacao && p.salva())
                db::execute(db, QStringLiteral("update fatvendas_consig set datafat = :d where idfatconsig = :id"),
                            {{QStringLiteral("d"), sessao.hoje}, {QStringLiteral("id"), p.id}});
        });
        // Moves on also after an instalment that wrote nothing, so the number in NDOC stays the
        // instalment's place in the plan.
        ++posicao;
        // each instalment is kept although a later one fails, unless a caller's unit holds them all
        if (!os || creditoLancado)
            db::confirmaAgora(db);
    }
}
