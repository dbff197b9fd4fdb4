/*
 * Builds the rows of account statements: an opening balance, the movements by date and a closing
 * balance, for one account or for all of them grouped by id. Balances come from monthly sums kept
 * in SALDOSCONTAS, completed with the single movements of the period's first and last months, so
 * old movements need not be read again. Balance rows and movements share one column order, and a
 * movement id of 0 tells a balance row apart. Where the kept sums have gathered too many rows,
 * they are folded after being read. The totals are then taken from the finished rows.
 */
#include "reports/financeiro/extrato_contas.h"

#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <algorithm>


namespace {

// Positions inside a row. saldo, movimento and colunas_extrato write the same eleven columns in
// this order, so a column added or moved here must change in all three.
enum Col { IdConta, IdIConta, Data, Descricao, Grupo, CliForne, FormaPagto, Nome, Tipo, Tipo2, Valor };

// The 0 in the movement id's place marks a balance row; data_saldo and totais_extrato skip rows by
// it. tipo2 is 1 for the opening row and 3 for the closing one, with 2 for the movements between
// them.
QVariantList saldo(const ContaMov& c, const QDate& data, const char* descricao, int tipo2, double valor)
{
    return {c.id, 0, data, QString::fromLatin1(descricao), QVariant(), QVariant(), QVariant(), c.nome, c.tipo, tipo2, valor};
}

QDate primeiro_dia(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// An empty date box is an open end: the statement runs from the account's first movement, or up
// to its last. Nothing comes before the first, so no opening balance row is printed then.
QDate desde(const QDate& de) { return de.isValid() ? de : QDate(1, 1, 1); }
QDate ate_o_fim(const QDate& ate) { return ate.isValid() ? ate : QDate(9999, 12, 31); }
// The closing row's date: the last day asked for, or with none the last movement listed.
QDate data_saldo(const QDate& ate, const QDate& de, std::vector<QVariantList>::const_iterator i,
                 std::vector<QVariantList>::const_iterator fim)
{
    if (ate.isValid())
        return ate;
    // With both ends open this starts as an invalid date, which Qt orders before every valid one,
    // so the first movement replaces it. With a first day but no movements, the closing row is
    // dated on that first day.
    QDate d = de;
    for (; i != fim; ++i)
        if ((*i)[IdIConta].toLongLong() != 0)
            d = std::max(d, (*i)[Data].toDate());
    return d;
}

// Folds the kept monthly sums (SALDOSCONTAS) of an account, or of every account, into one row per
// account and month, in a transaction of its own: it changes no figure, and must not commit what
// other screens have pending. Each row is locked as it is read and taken out through the cursor
// that summed it, so a row another terminal adds meanwhile stays and one another terminal's fold
// took away is passed over; another terminal folding the same rows makes this one give way.
void junta_saldos(db::Database& db, std::optional<int> conta)
{
    // A null conta folds every account. Only months with more than one row are touched, and "is
    // not distinct from" lets rows without a month fold together too. Null values are passed over:
    // rows of 10, null and -4 become one row of 6, with their qtde and centavos added up. The sum
    // stays null only if no row had a value.
    db::executaAParte(db,
                      QStringLiteral(
                          "execute block (conta integer = :conta) as"
                          " declare c integer; declare m date; declare v double precision; declare n integer;"
                          " declare s double precision; declare q integer; declare x bigint; declare t bigint;"
                          " begin"
                          "  for select idconta, mes from saldoscontas where :conta is null or idconta = :conta"
                          "   group by idconta, mes having count(*) > 1 into :c, :m do"
                          "  begin"
                          "   s = null; q = 0; t = 0;"
                          "   for select valor, qtde, centavos from saldoscontas where idconta = :c and mes is not distinct from :m"
                          "    with lock into :v, :n, :x as cursor k do"
                          "   begin"
                          "    if (v is not null) then s = coalesce(s, 0) + v;"
                          "    q = q + n;"
                          "    t = t + coalesce(x, 0);"
                          "    delete from saldoscontas where current of k;"
                          "   end"
                          "   insert into saldoscontas (idconta, mes, valor, qtde, centavos) values (:c, :m, :s, :q, :t);"
                          "  end"
                          " end"),
                      {{QStringLiteral("conta"), conta ? QVariant(*conta) : QVariant(QMetaType(QMetaType::Int))}});
}

// The movements keep an account's month within eight rows; more means rows left from before.
bool mais_que_os_lancamentos_deixam(const QVariantMap& l)
{
    // With three months kept, 24 rows are still accepted and the 25th asks for a fold. With no
    // rows both counts are 0 and nothing is folded.
    return l.value(QStringLiteral("LINHAS")).toInt() > 8 * l.value(QStringLiteral("MESES")).toInt();
}

// An account's balances from its kept monthly sums and the movements of the period's first and
// last months: ANTERIOR before `de`, SALDO up to `ate`, ATUAL over all, N movements in all.
// Several rows for one month fold afterwards.
const QString kSaldosMeses = QStringLiteral(
    "select s.idconta, count(*) as linhas, count(distinct coalesce(s.mes, date '0001-01-01')) as meses, sum(s.qtde) as n,"
    " sum(s.valor) as atual, sum(case when s.mes < :mde then s.valor end) as anterior,"
    " sum(case when s.mes < :mate then s.valor end) as saldo");
// The part of each balance that whole months cannot give. For 10 March to 20 May, mde is 1 March
// and mate is 1 May: ANTERIOR is the months before March plus the movements of 1 to 9 March, and
// SALDO is the months before May plus the movements of 1 to 20 May. Both callers must limit the
// dates to :mde through :ate, or movements already inside the monthly sums would count twice.
const QString kSaldosResto = QStringLiteral(
    "select i.idconta, sum(case when i.data < :de then i.valor end) as anterior,"
    " sum(case when i.data >= :mate then i.valor end) as saldo from icontas i");

// Movements by date and id, sorted here: the engine's sort moved each wide row many times.
void ordena(std::vector<QVariantList>::iterator de, std::vector<QVariantList>::iterator ate)
{
    // The id settles movements of the same day, so equal dates list in the same order each time.
    std::sort(de, ate, [](const QVariantList& a, const QVariantList& b) {
        const QDate dataA = a[Data].toDate(), dataB = b[Data].toDate();
        return dataA != dataB ? dataA < dataB : a[IdIConta].toLongLong() < b[IdIConta].toLongLong();
    });
}

QVariantList movimento(const QVariantMap& l, int tipo2)
{
    return {l.value(QStringLiteral("IDCONTA")), l.value(QStringLiteral("IDICONTA")), l.value(QStringLiteral("DATA")),
            l.value(QStringLiteral("DESCRICAO")), l.value(QStringLiteral("GRUPO")), l.value(QStringLiteral("CLIFORNE")),
            l.value(QStringLiteral("FORMAPAGTO")), l.value(QStringLiteral("NOME")), l.value(QStringLiteral("TIPO")), tipo2,
            l.value(QStringLiteral("VALOR"))};
}

} // namespace

std::vector<ContaMov> carrega_contas(db::Database& db, int empresa)
{
    std::vector<ContaMov> v;
    // Ordered by name for display; the selector is filled in this order and its index is used to
    // find the account again.
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select idconta, nome, tipo from contas where empresa = :pempresa order by nome"),
                                              {{QStringLiteral("pempresa"), empresa}}))
        v.push_back({l.value(QStringLiteral("IDCONTA")).toInt(), l.value(QStringLiteral("NOME")).toString(),
                     l.value(QStringLiteral("TIPO")).toString()});
    return v;
}

QStringList colunas_extrato()
{
    return {QStringLiteral("IDCONTA"), QStringLiteral("IDICONTA"), QStringLiteral("DATA"),     QStringLiteral("DESCRICAO"),
            QStringLiteral("GRUPO"),   QStringLiteral("CLIFORNE"), QStringLiteral("FORMAPAGTO"), QStringLiteral("NOME"),
            QStringLiteral("TIPO"),    QStringLiteral("TIPO2"),    QStringLiteral("VALOR")};
}

// Returns the opening row, the sorted movements and the closing row. The balance rows exist only
// for a detailed statement of an account that is not caixa() and has movements counted; otherwise
// the movements stand alone.
std::vector<QVariantList> extrato_conta(db::Database& db, const ContaMov& conta, bool detalhado, const QDate& de_, const QDate& ate_,
                                        double* atual)
{
    const QDate de = desde(de_), ate = ate_o_fim(ate_);
    const QVariantHash p{{QStringLiteral("conta"), conta.id}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate},
                         {QStringLiteral("nome"), conta.nome}, {QStringLiteral("tipo"), conta.tipo}};
    std::vector<QVariantList> v;
    // When this is false *atual is left untouched, so the caller has to set its own starting
    // value.
    const bool saldos = detalhado && !conta.caixa();
    std::optional<QVariantMap> s;
    if (saldos) {
        const QVariantHash ps{{QStringLiteral("conta"), conta.id}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate},
                              {QStringLiteral("mde"), primeiro_dia(de)}, {QStringLiteral("mate"), primeiro_dia(ate)}};
        const auto l = db::le_linhas(db, kSaldosMeses + QStringLiteral(" from saldoscontas s where s.idconta = :conta group by s.idconta"), ps);
        const auto r = db::le_linhas(db, kSaldosResto + QStringLiteral(" where i.idconta = :conta and i.data between :mde and :ate"
                                                                       " group by i.idconta"),
                                     ps);
        // An account whose kept sums count no movements gets no balance rows, although *atual is
        // still written below.
        if (!l.empty() && l.front().value(QStringLiteral("N")).toInt() > 0) {
            QVariantMap m = l.front();
            // No row here means no movements between :mde and :ate, and the monthly sums are
            // already the whole balance. Null sums on either side read as 0.
            if (!r.empty()) {
                m[QStringLiteral("ANTERIOR")] = m.value(QStringLiteral("ANTERIOR")).toDouble() + r.front().value(QStringLiteral("ANTERIOR")).toDouble();
                m[QStringLiteral("SALDO")] = m.value(QStringLiteral("SALDO")).toDouble() + r.front().value(QStringLiteral("SALDO")).toDouble();
            }
            s = m;
        }
        if (atual)
            *atual = l.empty() ? 0.0 : l.front().value(QStringLiteral("ATUAL")).toDouble();
        // Folding comes after the sums have been read and leaves the figures as they are, so this
        // statement does not depend on it.
        if (!l.empty() && mais_que_os_lancamentos_deixam(l.front()))
            junta_saldos(db, conta.id);
    }
    const bool anterior = s && de_.isValid();
    if (anterior)
        v.push_back(saldo(conta, de, "SALDO ANTERIOR", 1, s->value(QStringLiteral("ANTERIOR")).toDouble()));
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select idconta, idiconta, data, descricao, grupo, cliforne, formapagto, "
                                                                 "cast(:nome as varchar(100)) as nome, cast(:tipo as varchar(30)) as tipo, valor "
                                                                 "from icontas where idconta = :conta and data between :de and :ate"),
                                              p))
        v.push_back(movimento(l, 2));
    // Sorting starts after the opening row, when there is one, so that it keeps its place at the
    // top.
    ordena(v.begin() + (anterior ? 1 : 0), v.end());
    // Takes the dates as typed, not the filled-in de and ate: with an open end the row would
    // otherwise be dated 31/12/9999.
    if (s)
        v.push_back(saldo(conta, data_saldo(ate_, de_, v.cbegin(), v.cend()), "SALDO", 3, s->value(QStringLiteral("SALDO")).toDouble()));
    return v;
}

// Gathers balances and movements for all accounts in a few queries, then joins them by account id
// in memory instead of querying account by account. *atuais is filled only for a detailed
// statement.
std::vector<QVariantList> extrato_todas_contas(db::Database& db, bool detalhado, const QDate& de_, const QDate& ate_,
                                               std::optional<int> empresa, std::map<int, double>* atuais)
{
    const QDate de = desde(de_), ate = ate_o_fim(ate_);
    QVariantHash p{{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}};
    QString daEmpresa;
    if (empresa) {
        // Begins with "and", so each query it is appended to must already have its where clause,
        // and must call the accounts table c.
        daEmpresa = QStringLiteral(" and c.empresa = :pempresa");
        p.insert(QStringLiteral("pempresa"), *empresa);
    }
    // the balances of every bank account with any movement, by account
    std::map<int, std::pair<ContaMov, QVariantMap>> saldos;
    if (detalhado) {
        QVariantHash ps = p;
        ps.insert(QStringLiteral("mde"), primeiro_dia(de));
        ps.insert(QStringLiteral("mate"), primeiro_dia(ate));
        // %1 takes the alias of the table being joined, i for movements or s for monthly sums. The
        // coalesce keeps accounts with no type: they count as bank accounts, where a plain
        // comparison with null would drop them.
        const QString bancos = QStringLiteral(" join contas c on c.idconta = %1.idconta where coalesce(c.tipo, '') <> 'Dinheiro'");
        // Read first and kept by account, so the loop over the monthly sums can add each account's
        // part as it goes.
        std::map<int, QVariantMap> resto;
        for (const QVariantMap& l : db::le_linhas(db, kSaldosResto + bancos.arg(QLatin1Char('i')) + daEmpresa
                                                          + QStringLiteral(" and i.data between :mde and :ate group by i.idconta"),
                                                  ps))
            resto.emplace(l.value(QStringLiteral("IDCONTA")).toInt(), l);
        bool juntar = false;
        // The grouping is by account alone, so max() just carries the name and type through. The
        // having clause matches the N > 0 test of extrato_conta: accounts with no counted
        // movements get no balances.
        for (QVariantMap l : db::le_linhas(db, kSaldosMeses + QStringLiteral(", max(c.nome) as nome, max(c.tipo) as tipo from saldoscontas s")
                                                   + bancos.arg(QLatin1Char('s')) + daEmpresa
                                                   + QStringLiteral(" group by s.idconta having sum(s.qtde) > 0"),
                                           ps)) {
            juntar = juntar || mais_que_os_lancamentos_deixam(l);
            const ContaMov c{l.value(QStringLiteral("IDCONTA")).toInt(), l.value(QStringLiteral("NOME")).toString(),
                             l.value(QStringLiteral("TIPO")).toString()};
            const auto r = resto.find(c.id);
            if (r != resto.end()) {
                l[QStringLiteral("ANTERIOR")] = l.value(QStringLiteral("ANTERIOR")).toDouble() + r->second.value(QStringLiteral("ANTERIOR")).toDouble();
                l[QStringLiteral("SALDO")] = l.value(QStringLiteral("SALDO")).toDouble() + r->second.value(QStringLiteral("SALDO")).toDouble();
            }
            if (atuais)
                (*atuais)[c.id] = l.value(QStringLiteral("ATUAL")).toDouble();
            saldos.emplace(c.id, std::pair{c, l});
        }
        // One fold over every account, once all sums are read, however many accounts asked for it;
        // the company filter does not narrow it.
        if (juntar)
            junta_saldos(db, std::nullopt);
    }
    std::map<int, std::vector<QVariantList>> movimentos;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select i.idconta, i.idiconta, i.data, i.descricao, i.grupo, i.cliforne, "
                                                                 "i.formapagto, c.nome, c.tipo, i.valor from icontas i "
                                                                 "join contas c on c.idconta = i.idconta where i.data between :de and :ate") +
                                                  daEmpresa,
                                              p))
        movimentos[l.value(QStringLiteral("IDCONTA")).toInt()].push_back(movimento(l, 2));
    for (auto& [_, m] : movimentos)
        ordena(m.begin(), m.end());
    std::vector<QVariantList> v;
    // The union of both sets of ids, in ascending order. An account with balances but no movements
    // in the period still prints its balance rows, and one with movements but no balances, such as
    // a cash account, prints just those.
    std::map<int, bool> contas;
    for (const auto& [id, s] : saldos)
        contas[id] = true;
    for (const auto& [id, m] : movimentos)
        contas[id] = true;
    for (const auto& [id, _] : contas) {
        const auto s = saldos.find(id);
        if (s != saldos.end() && de_.isValid())
            v.push_back(saldo(s->second.first, de, "SALDO ANTERIOR", 1, s->second.second.value(QStringLiteral("ANTERIOR")).toDouble()));
        // Marks where this account's movements begin, so that data_saldo looks for the last date
        // among them and not among the accounts already listed.
        const size_t inicio = v.size();
        // For an account with balances only, this lookup adds an empty list to movimentos; the
        // loop runs over contas, so that does not disturb it.
        for (QVariantList& l : movimentos[id])
            v.push_back(std::move(l));
        if (s != saldos.end())
            v.push_back(saldo(s->second.first, data_saldo(ate_, de_, v.cbegin() + qsizetype(inicio), v.cend()), "SALDO", 3,
                              s->second.second.value(QStringLiteral("SALDO")).toDouble()));
    }
    return v;
}

double saldo_conta(db::Database& db, int idconta)
{
    // Adds all kept months whatever their date; an account with no rows gives a null sum, which
    // reads as 0.
    return db::scalar(db, QStringLiteral("select sum(valor) from saldoscontas where idconta = :conta"), {{QStringLiteral("conta"), idconta}})
        .toDouble();
}

TotaisExtrato totais_extrato(const std::vector<QVariantList>& linhas)
{
    TotaisExtrato t;
    for (const QVariantList& l : linhas) {
        // Balance rows carry sums of movements, so counting them would add the same money twice.
        // Movements without a value are left out as well.
        if (l[IdIConta].toLongLong() == 0 || l[Valor].isNull())
            continue;
        // a stored value past any amount stops the statement with the exact arithmetic's own message
        const std::optional<money::Fracao> f = report::exactCents(l[Valor]);
        // Uses the exact cents when exactCents gives them and converts the double otherwise.
        // Amounts are sorted by sign and keep it: 100, -30 and 5 give entradas 105 and saidas -30.
        const money::Decimal x = money::Decimal::de_fracao(f ? *f : money::Fracao::de_reais(l[Valor].toDouble()));
        (x.negativo() ? t.saidas : t.entradas) += x;
    }
    return t;
}
