/*
 * Checks how service orders are numbered, totalled, timed, validated, locked and saved, partly as
 * pure functions and partly through the database fixture. The saving tests share one path: nova_os
 * fills a Documento with defaults, the helpers below put lines in its grids, soma_itens refreshes
 * the sums, grava_os stores it, and SQL or carrega_os reads the result back. The document is live
 * state across saves: after a successful one it counts as stored and a later grava_os on it
 * updates the same order, while after a failed one it must look untouched. A fixed session and
 * clock let dates, protocols and history rows be compared with literals. Tests about locks open a
 * second connection beside the fixture's own.
 */
#include "service_orders/os/ordens.h"
#include "service_orders/os/linhas_os.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <functional>
#include <stdexcept>

using namespace os;

namespace {

// Several expected literals derive from this moment: the protocol suffix 25, the start time 14:07,
// the write-off date 2025-03-05 and the delivery date three days later. Changing it means changing
// them too.
const QDateTime kAgora(QDate(2025, 3, 5), QTime(14, 7));

// Values go in through the named parameters of p; only fixed SQL text belongs in sql.
QVariant valor(db::Database& d, const QString& sql, const QVariantHash& p = {}) { return db::scalar(d, sql, p); }
// The name is appended to the SQL as it stands, so a caller may add a condition, as "grupofin
// where tipo = 'MARC'" does below. Pass literals only.
int conta(db::Database& d, const QString& tabela) { return valor(d, QStringLiteral("select count(*) from ") + tabela).toInt(); }

// Writes a bare order with an id chosen by the caller, going around grava_os, so no number is
// computed and no history row is written. A null nordem gives an order that has no number yet.
void ordem(db::Database& d, int id, int empresa, const QString& nordem)
{
    db::execute(d, QStringLiteral("insert into ordemservico (idordem, empresa, nordem) values (:id, :e, :n)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("e"), empresa}, {QStringLiteral("n"), nordem}});
}

// The count comes first so that the insert is skipped when company 2 is already there and its key
// cannot collide.
void empresa2(db::Database& d)
{
    if (valor(d, QStringLiteral("select count(*) from empresa where idempresa = 2")).toInt() == 0)
        db::execute(d, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'SEGUNDA')"));
}

// The product belongs to company 1 and has stock control on, so a write-off has a quantity to
// change; qtde is what is available at the start.
void produto(db::Database& d, const QString& nprod, double qtde)
{
    db::execute(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, qtdedisp, situacao)"
                                  " values (next value for gen_produtos_id, 1, :n, :d, 'Sim', :q, 'Ativo')"),
                {{QStringLiteral("n"), nprod}, {QStringLiteral("d"), QStringLiteral("PRODUTO ") + nprod}, {QStringLiteral("q"), qtde}});
}

// Reads company 1 only, the company produto() inserts for.
double estoque(db::Database& d, const QString& nprod)
{
    return valor(d, QStringLiteral("select qtdedisp from produtos where nprod = :n and empresa = 1"), {{QStringLiteral("n"), nprod}}).toDouble();
}

// Lines as their stored rows would read.
std::vector<documentos::Linha> linhas(Grade g, const std::vector<QVariantMap>& colunas)
{
    std::vector<documentos::Linha> r;
    // An empty map is allowed and gives a line without figures, which the totals test uses as a
    // line that adds nothing.
    for (const QVariantMap& c : colunas)
        r.push_back(linha_os(g, c));
    return r;
}

// Builds a product line the way a stored row would. An invalid qtde stands for a lot-controlled
// product that was refused: the line exists but has no quantity and no total.
documentos::Linha linhaProduto(const QString& nprod, const QVariant& qtde, double valorUnit, const QString& baixa = {})
{
    QVariantMap l{{"NPROD", nprod}, {"DESCRICAO", QStringLiteral("PRODUTO ") + nprod}, {"QTDE", qtde}, {"VALOR", valorUnit}};
    // Without a quantity the VALORTOTAL key is left out rather than set to 0, so the line reads as
    // having no total.
    if (qtde.isValid())
        l.insert(QStringLiteral("VALORTOTAL"), qtde.toDouble() * valorUnit);
    // An empty baixa leaves the key out, which gives a line that carries no write-off mark of
    // either kind.
    if (!baixa.isEmpty())
        l.insert(QStringLiteral("BAIXA"), baixa);
    return linha_os(Grade::Produtos, l);
}

// The settings shared by the saving tests. Manual write-off, mandatory CPF and numbering over
// every company are not set here; a test that needs one sets it on its own copy.
ConfigOS configuracao()
{
    ConfigOS c;
    c.digitos = QStringLiteral("6");
    c.padraoProtocolo = QStringLiteral("Número da OS+ANO");
    c.situacaoCadastro = QStringLiteral("Aberta");
    // Counted in days: from 5 March the delivery date becomes 8 March.
    c.prazoPadrao = QStringLiteral("3");
    return c;
}

// Company 1, user ADMIN and the fixed clock; the history row and the USUARIOALT column are checked
// against these.
Sessao sessao() { return {1, QStringLiteral("ADMIN"), kAgora}; }

// The tests count on 0.1 arriving as the decimal 0.1 and not as its binary neighbour; otherwise
// 0.1 + 0.2 would not come out as exactly 0.3.
Decimal dd(double v) { return Decimal::de_double(v); }

// Adds to the database fixture a way to ask for the next order number without saving an order.
class OrdensTest : public DbTest
{
protected:
    // Runs numera_os inside a unit of work, as its own small transaction step. Nothing is stored
    // under the number it returns, so asking twice gives the same answer until an order is
    // inserted.
    QString numera(int empresa, bool multi, const QString& digitos = QStringLiteral("6"))
    {
        // Starts from a default configuration, so that only the two settings under test are chosen
        // here.
        ConfigOS c;
        c.multiNumeracao = multi;
        c.digitos = digitos;
        return db::emUnidade(db, [&] { return numera_os(db, empresa, c); });
    }
};

} // namespace

// The width is a setting typed as text: blanks around it are ignored (" 4 " turns 7 into 0007),
// and "0", an empty text or "x" mean no padding. It is a minimum, not a maximum.
TEST(NumeroOS, PadsToTheWidthAndNeverCuts)
{
    struct Caso
    {
        qint64 numero;
        const char* digitos;
        const char* esperado;
    } casos[] = {
        {1, "6", "000001"},       {42, "6", "000042"},   {999999, "6", "999999"},
        {1000000, "6", "1000000"}, // a seventh digit is kept: cutting would repeat 000000
        {7, "0", "7"},             {7, "", "7"},         {7, " 4 ", "0007"}, {7, "x", "7"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(formata_numero_os(c.numero, QString::fromUtf8(c.digitos)), QString::fromUtf8(c.esperado)) << c.numero << " " << c.digitos;
}

TEST_F(OrdensTest, NextNumberPerCompanyOrOverEveryCompany)
{
    // the first order of a company
    EXPECT_EQ(numera(1, false), QStringLiteral("000001"));
    // Still 000001, because the call before it stored no order.
    EXPECT_EQ(numera(1, true), QStringLiteral("000001"));

    // Company 1 gets 20 as its highest number and company 2 gets 35, so the two modes must
    // disagree for company 1: 21 on its own, 36 over both.
    empresa2(db);
    ordem(db, 1, 1, QStringLiteral("000020"));
    ordem(db, 2, 2, QStringLiteral("000035"));
    ordem(db, 3, 1, QStringLiteral("9"));  // an older, narrower number is still lower
    ordem(db, 4, 1, QString());            // an order not numbered yet
    // Compared as plain text, "9" would sort above "000020" and the next number would be 000010.
    // The highest has to be found by value.
    EXPECT_EQ(numera(1, false), QStringLiteral("000021"));
    EXPECT_EQ(numera(2, false), QStringLiteral("000036"));
    EXPECT_EQ(numera(1, true), QStringLiteral("000036"));
    // A company without orders has 0 as its highest number, which is what makes its first order
    // number 1.
    EXPECT_EQ(maior_numero_os(db, 3, false), 0);

    // past the width: the next number grows a digit, and counting goes on from it
    ordem(db, 5, 1, QStringLiteral("999999"));
    // Text order is the trap again in the next two steps: "1000000" sorts below "999999", so a
    // textual maximum would hand out 1000000 a second time.
    EXPECT_EQ(numera(1, false), QStringLiteral("1000000"));
    ordem(db, 6, 1, QStringLiteral("1000000"));
    EXPECT_EQ(numera(1, false), QStringLiteral("1000001"));
    // With no width set nothing is padded; at seven digits the result equals the one for width 6.
    EXPECT_EQ(numera(1, false, QString()), QStringLiteral("1000001"));

    // a number that is not made of digits is refused by name, in the company's sequence and, when
    // it sorts above the longest number, in the one over every company
    struct Caso { const char* numero; bool multi; };
    // "ABC" is met when only company 2 is counted, beside its 000035. Over every company the
    // longest number is 1000000 with seven characters, so the second case needs eight letters to
    // come out on top.
    for (const Caso& c : {Caso{"ABC", false}, Caso{"ABCDEFGH", true}}) {
        // Both cases use id 7, so the order of the previous case has to go first; the first time
        // round this deletes nothing.
        db::execute(db, QStringLiteral("delete from ordemservico where idordem = 7"));
        ordem(db, 7, 2, QString::fromLatin1(c.numero));
        try {
            numera(2, c.multi);
            // Reached only when numbering accepted the text; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "counted " << c.numero;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("A ordem de serviço de número \"%1\" não é um número. Corrija a numeração antes de gravar.")
                                       .arg(QString::fromLatin1(c.numero)));
        }
    }
    EXPECT_EQ(numera(1, false), QStringLiteral("1000001")); // the other company's sequence is not read
}

// The number pattern appends the two-digit year to the formatted number: 000456 and 2025 give
// 00045625. The date patterns keep their digits and drop the dots. A blank, "Em branco" or unknown
// pattern leaves the typed protocol as it is.
TEST(ProtocoloOS, BySetting)
{
    struct Caso
    {
        const char* padrao;
        const char* esperado;
    } casos[] = {
        {"Número da OS+ANO", "00045625"},     {"DD.MM.AAAA.HH.MM", "050320251407"}, {"AAAA.MM.DD.HH.MM", "202503051407"},
        {"Número da OS", "000456"},           {"Em branco", "DIGITADO"},            {"", "DIGITADO"},
        {"qualquer outro", "DIGITADO"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(protocolo_os(QString::fromUtf8(c.padrao), QStringLiteral("000456"), kAgora, QStringLiteral("DIGITADO")),
                  QString::fromUtf8(c.esperado))
            << c.padrao;
}

TEST(TotaisOS, ExactAndUnrounded)
{
    EXPECT_EQ(total_os({100, 50, 10, 5, 15}).toDouble(), 150.0);
    // doubles would give 0.30000000000000004 and 15.314999999999998
    EXPECT_EQ(total_os({dd(0.1), dd(0.2), 0, 0, 0}).toDouble(), 0.3);
    // 15.015 + 0.1 + 0.2 is 15.315, three decimals kept; the fourth line has no total and counts
    // as nothing.
    const auto l = linhas(Grade::Produtos, {{{"VALORTOTAL", 15.015}}, {{"VALORTOTAL", 0.1}}, {{"VALORTOTAL", 0.2}}, {}});
    EXPECT_EQ(documentos::soma(l).toDouble(), 15.315);
}

// The base is the sum of the first two arguments, here 150. 10 % gives 15 and 15 gives back 10 %;
// 120 % is cut to 100 %, hence 150. Over a base of 0 the typed value of 20 stays and the
// percentage is 0, which avoids a division by zero.
TEST(TotaisOS, PercentageAndValueFollowEachOther)
{
    struct Caso
    {
        const char* nome;
        Percentual r, esperado;
    } casos[] = {
        {"10 % of 150", por_percentual(100, 50, 10), {10, 15}},
        {"120 % is capped", por_percentual(100, 50, 120), {100, 150}},
        {"15.00 of 150", por_valor(100, 50, 15), {10, 15}},
        {"a value over nothing is 0 %", por_valor(0, 0, 20), {0, 20}},
        {"a third", por_valor(dd(0.1), dd(0.2), dd(0.1)), {Decimal(100) / Decimal(3), dd(0.1)}},
    };
    for (const Caso& c : casos) {
        // A third (0.1 over 0.3) has no finite decimal form, so the percentage is compared with a
        // small tolerance. The value in the next check must match exactly.
        EXPECT_DOUBLE_EQ(c.r.percentual.toDouble(), c.esperado.percentual.toDouble()) << c.nome;
        EXPECT_EQ(c.r.valor.toDouble(), c.esperado.valor.toDouble()) << c.nome;
    }
    // 12.5 × 1.1 = 13.75. When either factor is 0 the answer is "no value" instead of 0, so a
    // caller can tell that there was nothing to compute.
    EXPECT_EQ(deslocamento(dd(12.5), dd(1.1)), std::optional<Decimal>(dd(13.75)));
    EXPECT_EQ(deslocamento(0, dd(1.1)), std::nullopt);
    EXPECT_EQ(deslocamento(10, 0), std::nullopt);
}

// A reading comes back as HH:MM, so "8:30" becomes "08:30". One or two hour digits are accepted,
// but minutes need two and the separator must be a colon. An untouched input mask, 24:00 and
// full-width digits are refused.
TEST(HorasOS, TypedTimesAreReadWithoutTheLocale)
{
    struct Caso
    {
        const char* texto;
        const char* esperado; // nullptr: not a time
    } casos[] = {
        {"08:30", "08:30"}, {"8:30", "08:30"}, {" 9:05 ", "09:05"}, {"00:00", "00:00"}, {"23:59", "23:59"},
        {"  :  ", nullptr}, {"", nullptr},     {"24:00", nullptr},  {"12:60", nullptr}, {"ab:cd", nullptr},
        {"830", nullptr},   {"08:3", nullptr}, {"08.30", nullptr},  {"-1:00", nullptr}, {"１２:００", nullptr},
    };
    for (const Caso& c : casos) {
        const std::optional<QString> h = le_hora(QString::fromUtf8(c.texto));
        if (c.esperado)
            EXPECT_EQ(h, std::optional<QString>(QString::fromUtf8(c.esperado))) << c.texto;
        else
            EXPECT_FALSE(h) << c.texto;
        // hora_valida has to agree with le_hora on each text, or a time could pass the check and
        // then fail to be read.
        EXPECT_EQ(hora_valida(QString::fromUtf8(c.texto)), c.esperado != nullptr) << c.texto;
    }
}

TEST(HorasOS, MinutesLinesAndTotals)
{
    // 8 × 60 + 30 = 510.
    EXPECT_EQ(hora_para_minutos(QStringLiteral("08:30")), 510);
    // Text that is not a time throws instead of counting as 0 minutes, and so does the blank mask
    // below; callers must validate first.
    EXPECT_THROW(hora_para_minutos(QStringLiteral("ab:cd")), std::invalid_argument);
    EXPECT_THROW(hora_para_minutos(QStringLiteral("  :  ")), std::invalid_argument);
    // The result is a duration, not a clock time, so hours run past 24: 6000 minutes are 100:00.
    for (auto [m, t] : {std::pair{0, "00:00"}, {59, "00:59"}, {510, "08:30"}, {6000, "100:00"}})
        EXPECT_EQ(minutos_para_hora(m), QString::fromLatin1(t)) << m;

    struct Caso
    {
        const char *ini, *fim;
        double valorHora;
        const char* horatot;
        double valortot;
    } casos[] = {
        {"08:15", "10:45", 60, "02:30", 150},
        {"09:00", "09:45", 80, "00:45", 60},
        {"22:00", "02:00", 30, "04:00", 120}, // across midnight
        {"10:00", "10:00", 50, "00:00", 0},
        {"08:00", "08:20", 100, "00:20", 100.0 / 3},
    };
    // 08:15 to 10:45 is 150 minutes, which at 60 an hour gives 150. An end earlier than the start
    // belongs to the next day: 22:00 to 02:00 is 240 minutes, at 30 an hour 120. Equal times are 0
    // minutes, not a full day.
    for (const Caso& c : casos) {
        const TotalHora t = total_hora(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim), dd(c.valorHora));
        EXPECT_EQ(t.horatot, QString::fromLatin1(c.horatot)) << c.ini << "-" << c.fim;
        // 20 minutes at 100 an hour are 33.333…, left unrounded, so this comparison needs a
        // tolerance.
        EXPECT_DOUBLE_EQ(t.valortot.toDouble(), c.valortot) << c.ini << "-" << c.fim;
    }
    // 45 minutes are three quarters of an hour: 0.75 × 80 = 60.
    EXPECT_EQ(valor_horas(QStringLiteral("00:45"), 80).toDouble(), 60.0);

    // A line with blank hours adds no minutes but its value still counts: 02:30 twice gives 05:00,
    // and 150 + 150 + 0.1 gives 300.1.
    const TotalHora s = soma_horas(linhas(Grade::Horas, {{{"HORATOT", "02:30"}, {"VALORTOT", 150.0}},
                                                         {{"HORATOT", "02:30"}, {"VALORTOT", 150.0}},
                                                         {{"HORATOT", ""}, {"VALORTOT", 0.1}}}));
    EXPECT_EQ(s.horatot, QStringLiteral("05:00"));
    EXPECT_EQ(s.valortot.toDouble(), 300.1);
}

// Follows one order through its life: created with defaults, filled, saved, reloaded, changed and
// saved twice more. The later steps depend on the rows that the first save wrote.
TEST_F(OrdensTest, NewOrderSavedWithItsLinesNumberProtocolAndHistory)
{
    Documento d(db);
    const ConfigOS cfg = configuracao();
    // The employee is flagged as technician but not as seller, so nova_os fills TECNICO and leaves
    // VENDEDOR without a value.
    nova_os(d, cfg, sessao(), {7, QStringLiteral("JOÃO"), true, false});
    EXPECT_EQ(d.ordem().value("DATAPENTREGA").toDate(), QDate(2025, 3, 8));
    EXPECT_EQ(d.ordem().value("TECNICO").toString(), QStringLiteral("JOÃO"));
    EXPECT_FALSE(d.ordem().value("VENDEDOR").isValid());
    EXPECT_EQ(d.ordem().value("HORAINI").toString(), QStringLiteral("14:07"));
    d.ordem().setValue("NOMECLIENTE", QStringLiteral("CLIENTE"));
    // The parts add up to 1.5 × 10.01 + 1 × 0.1 = 15.115.
    d.produtos() = {linhaProduto("P1", 1.5, 10.01), linhaProduto("P2", 1, 0.1)};
    d.servicos() = linhas(Grade::Servicos, {{{"NSERVICO", "S1"}, {"DESCRICAO", "MAO DE OBRA"}, {"QTDE", 1.0}, {"VALOR", 0.2}, {"VALORTOTAL", 0.2}}});
    d.terceirizados() = linhas(Grade::Terceirizados, {{{"CODFORNECEDOR", "F1"}, {"NSERVICO", "S9"}, {"QTDE", 2.0}, {"VALOR", 7.0}, {"VALORTOTAL", 14.0}}});
    d.horas() = linhas(Grade::Horas, {{{"HORAINI", "08:15"}, {"HORAFIN", "10:45"}, {"HORATOT", "02:30"}, {"VALORHORA", 60.0}, {"VALORTOT", 150.0}}});
    soma_itens(d);
    EXPECT_EQ(d.ordem().value("VLPECAS").toDouble(), 15.115);
    // Parts 15.115 plus services 0.2. The outsourced 14 and the 150 of hours stay out of VLTOTAL.
    EXPECT_EQ(d.ordem().value("VLTOTAL").toDouble(), 15.315);

    // The number and protocol are assigned during this call, not by nova_os; g returns the number
    // together with the new order's id.
    const Gravacao g = grava_os(db, d, cfg, sessao(), false);
    EXPECT_EQ(g.nordem, QStringLiteral("000001"));
    // The save also moves the document itself on from new to stored, which makes the next grava_os
    // an update.
    EXPECT_FALSE(d.nova());
    db::Record o(db, QStringLiteral("ORDEMSERVICO"), QStringLiteral("IDORDEM"));
    ASSERT_TRUE(o.load(g.idordem));
    // The number 000001 followed by the year 25.
    EXPECT_EQ(o.value("NPROTOCOLO").toString(), QStringLiteral("00000125"));
    EXPECT_EQ(o.value("EMPRESA").toInt(), 1);
    EXPECT_EQ(o.value("VAR_OSWEB").toString(), QStringLiteral("N"));
    EXPECT_EQ(o.value("USUARIOALT").toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(o.value("VLTOTAL").toDouble(), 15.315); // stored unrounded
    // Each table must hold its rows under the order's id and the session's company: two parts and
    // one line in each of the other three.
    for (const char* t : {"osprod", "osserv", "osservterc", "oshoras"})
        EXPECT_EQ(valor(db, QStringLiteral("select count(*) from %1 where idordem = :id and empresa = 1").arg(QString::fromLatin1(t)),
                        {{QStringLiteral("id"), g.idordem}})
                      .toInt(),
                  QString::fromLatin1(t) == u"osprod" ? 2 : 1)
            << t;
    // The third decimal of 1.5 × 10.01 survives in the column; rounding to cents would lose it.
    EXPECT_EQ(valor(db, QStringLiteral("select valortotal from osprod where nprod = 'P1'")).toDouble(), 15.015);
    // the first save writes a history row even though the status did not change
    const std::vector<QVariantMap> h = historicos(db, g.idordem);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].value("SITUACAO").toString(), QStringLiteral("Aberta"));
    EXPECT_EQ(h[0].value("HORA").toString(), QStringLiteral("14:07"));
    EXPECT_EQ(h[0].value("USUARIO").toString(), QStringLiteral("ADMIN"));

    // reopened and saved again: no history row while the status stays; a line removed, one added
    Documento e(db);
    ASSERT_TRUE(carrega_os(e, g.idordem));
    EXPECT_EQ(e.produtos().size(), 2u);
    // Slot 0 belongs to the product grid. The id must be noted before the erase on the next step,
    // because it goes away with the line; the save then deletes the stored row.
    e.removidas[0].push_back(e.produtos()[1].id);
    e.produtos().erase(e.produtos().begin() + 1);
    e.produtos().push_back(linhaProduto("P3", 2, 5));
    grava_os(db, e, cfg, sessao(), false);
    EXPECT_EQ(historicos(db, g.idordem).size(), 1u);
    // Ordering by key shows that P1 kept its row, P2 is gone and P3 was added after it.
    EXPECT_EQ(valor(db, QStringLiteral("select list(nprod, ',') from (select nprod from osprod where idordem = :id order by idosprod)"),
                    {{QStringLiteral("id"), g.idordem}})
                  .toString(),
              QStringLiteral("P1,P3"));
    EXPECT_EQ(valor(db, QStringLiteral("select nordem from ordemservico where idordem = :id"), {{QStringLiteral("id"), g.idordem}}).toString(),
              QStringLiteral("000001")); // never renumbered
    // A changed status is what adds a history row on a later save. The list comes oldest first, so
    // the new entry is at index 1.
    e.ordem().setValue("SITUACAO", QStringLiteral("Em Andamento"));
    grava_os(db, e, cfg, sessao(), false);
    ASSERT_EQ(historicos(db, g.idordem).size(), 2u);
    EXPECT_EQ(historicos(db, g.idordem)[1].value("SITUACAO").toString(), QStringLiteral("Em Andamento"));
}

// The lines live as the kit's lines from the row read to the row written: reopened and saved
// again, every column of every row is as it was, the refused lot line's figures still empty.
TEST_F(OrdensTest, LinesReadAndWrittenBackUnchanged)
{
    const ConfigOS cfg = configuracao();
    Documento d(db);
    nova_os(d, cfg, sessao());
    documentos::Linha p1 = linhaProduto("P1", 1.5, 10.01, QStringLiteral("Não"));
    p1.obs = QStringLiteral("GUARDAR");
    // The second line has no quantity and a price of 0, which must be stored as null in all three
    // figures rather than as zeros.
    d.produtos() = {p1, linhaProduto("LOTE", QVariant(), 0, QStringLiteral("Sim"))};
    d.servicos() = linhas(Grade::Servicos, {{{"NSERVICO", "S1"}, {"DESCRICAO", "MAO DE OBRA"}, {"QTDE", 3.0}, {"VALOR", 0.1}, {"VALORTOTAL", 0.3}}});
    d.terceirizados() = linhas(Grade::Terceirizados, {{{"CODFORNECEDOR", "F1"}, {"FORNECEDOR", "OFICINA"}, {"NSERVICO", "S9"}, {"QTDE", 2.0},
                                                      {"VALOR", 7.0}, {"VALORTOTAL", 14.0}, {"DATAENVIO", QDate(2025, 3, 6)}}});
    d.horas() = linhas(Grade::Horas, {{{"TIPO", "VISITA"}, {"DATA", QDate(2025, 3, 5)}, {"HORAINI", "08:15"}, {"HORAFIN", "10:45"},
                                       {"HORATOT", "02:30"}, {"VALORHORA", 60.0}, {"VALORTOT", 150.0}, {"IDTECNICO", 7}, {"TECNICO", "JOÃO"}}});
    soma_itens(d);
    const QVariant id = grava_os(db, d, cfg, sessao(), false).idordem;

    // Turns the rows of all four line tables into text, to be compared before and after the second
    // save. Nulls are spelled out, so a null that turned into an empty text would show up.
    const auto linhas_gravadas = [&] {
        QStringList r;
        for (const char* t : {"osprod", "osserv", "osservterc", "oshoras"}) {
            // Selecting every column brings a column added to a table into the comparison without
            // a change here. Ordering by the first column keeps the sequence stable.
            db::Query q(db, QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(t)));
            for (q.open(); !q.eof(); q.next()) {
                QStringList c;
                for (int i = 0; i < q.columnCount(); ++i)
                    c << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
                r << c.join(u'|');
            }
        }
        return r;
    };
    const QStringList antes = linhas_gravadas();
    // Two product lines and one in each of the other three grids; stopping on another count avoids
    // comparing an incomplete dump.
    ASSERT_EQ(antes.size(), 5);
    EXPECT_EQ(valor(db, QStringLiteral("select valortotal from osprod where nprod = 'P1'")).toDouble(), 15.015);
    EXPECT_EQ(valor(db, QStringLiteral("select count(*) from osprod where nprod = 'LOTE' and qtde is null and valor is null"
                                       " and valortotal is null")).toInt(), 1);

    Documento e(db);
    ASSERT_TRUE(carrega_os(e, id));
    // Compared as decimals, 15015 / 1000, so a detour through double on the way in or out would be
    // caught.
    EXPECT_EQ(e.produtos()[0].total, Decimal(15015) / Decimal(1000));
    EXPECT_EQ(e.produtos()[0].obs, QStringLiteral("GUARDAR"));
    // The missing quantity comes back as a flag and not as 0. The dump compared at the end expects
    // the nulls to still be there after the second save.
    EXPECT_TRUE(e.produtos()[1].sem_qtde);
    EXPECT_EQ(e.horas()[0].total, Decimal(150));
    // Nothing was edited in between, so any difference in the dump comes from reading or writing
    // the lines.
    grava_os(db, e, cfg, sessao(), false);
    EXPECT_EQ(linhas_gravadas(), antes);
}

// Saves the same document three times: with the write-off declined, accepted, and accepted again
// when nothing is left to write off.
TEST_F(OrdensTest, ManualWriteOffTakesOnlyTheMarkedLinesWithAQuantity)
{
    produto(db, QStringLiteral("P1"), 10);
    produto(db, QStringLiteral("LOTE"), 10);
    ConfigOS cfg = configuracao();
    cfg.baixaManual = true;
    Documento d(db);
    nova_os(d, cfg, sessao());
    // two lines of one product, "Sim" and "Não", and a refused lot-controlled line (no quantity)
    d.produtos() = {linhaProduto("P1", 2, 10, QStringLiteral("Sim")), linhaProduto("P1", 3, 10, QStringLiteral("Não")),
                    linhaProduto("LOTE", QVariant(), 0, QStringLiteral("Sim"))};
    // Answers whether there is something to offer for write-off; here the first P1 line, marked
    // "Sim" with a quantity, is enough.
    ASSERT_TRUE(tem_baixa_manual(d));

    // declined: the order is saved, the lines stay "Sim", nothing leaves stock
    const Gravacao g = grava_os(db, d, cfg, sessao(), false);
    EXPECT_FALSE(g.movimento);
    EXPECT_EQ(conta(db, QStringLiteral("prodmov")), 0);
    // The two are the first P1 line and the LOTE line, both still waiting.
    EXPECT_EQ(valor(db, QStringLiteral("select count(*) from osprod where baixa = 'Sim'")).toInt(), 2);

    // accepted at the next save
    const Gravacao g2 = grava_os(db, d, cfg, sessao(), true);
    ASSERT_TRUE(g2.movimento);
    // The checks below read these columns by position, so keep both in the same order.
    db::Query m(db, QStringLiteral("select tipo, historico, numeropedido, idos, data, status from prodmov"));
    m.open();
    ASSERT_FALSE(m.eof());
    EXPECT_EQ(m.value(0).toString(), QStringLiteral("Saída"));
    EXPECT_EQ(m.value(1).toString(), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(m.value(2).toString(), QStringLiteral("000001"));
    EXPECT_EQ(m.value(3).toInt(), g.idordem.toInt());
    EXPECT_EQ(m.value(4).toDate(), kAgora.date());
    // One item only, for the "Sim" line with quantity 2: P1 drops from 10 to 8. The "Não" line's 3
    // pieces and the LOTE line move nothing.
    EXPECT_EQ(valor(db, QStringLiteral("select count(*) from iprodmov")).toInt(), 1);
    EXPECT_EQ(valor(db, QStringLiteral("select qtdeent from iprodmov")).toDouble(), 2.0);
    EXPECT_EQ(estoque(db, QStringLiteral("P1")), 8.0);
    EXPECT_EQ(estoque(db, QStringLiteral("LOTE")), 10.0);
    // One mark/date pair for each line in key order, with a dash for null. Only the line that left
    // stock changes to "Baixado" and gets the session's date.
    EXPECT_EQ(valor(db, QStringLiteral("select list(coalesce(baixa, '-') || '/' || coalesce(databaixa, '-'), ',')"
                                       " from (select baixa, databaixa from osprod order by idosprod)"))
                  .toString(),
              QStringLiteral("Baixado/2025-03-05,Não/-,Sim/-"));
    // the document follows: the line is written off, and a third save moves nothing more
    EXPECT_EQ(d.produtos()[0].extras.value("BAIXA").toString(), QStringLiteral("Baixado"));
    // The LOTE line is still marked "Sim", but a line without a quantity does not count as
    // waiting; otherwise it would be offered at every save.
    EXPECT_FALSE(tem_baixa_manual(d));
    EXPECT_FALSE(grava_os(db, d, cfg, sessao(), true).movimento);
    EXPECT_EQ(conta(db, QStringLiteral("prodmov")), 1);
}

// Adding a product by its code either joins an existing line or opens a new one. Joining a
// written-off line would change a quantity that has already left stock, so the cases centre on
// which line may be chosen.
TEST(LinhasOS, ByCodeAWrittenOffLineIsNeverMergedInto)
{
    // The lines already on the order cost 7, which is none of the product's three prices, so old
    // lines and newly priced ones stay distinguishable.
    const ProdutoOS p{QStringLiteral("P1"), QStringLiteral("PRODUTO P1"), {dd(10), dd(9), dd(8)}, false};
    const std::array<QString, 3> nomes{QStringLiteral("Varejo"), QStringLiteral("Atacado"), QStringLiteral("Especial")};
    // Carries both the mark and the date, so it counts as written off in the normal and in the
    // manual mode.
    const auto baixadaEm = [](double qtde) {
        documentos::Linha l = linhaProduto("P1", qtde, 7, QStringLiteral("Baixado"));
        l.extras.insert(QStringLiteral("DATABAIXA"), QDate(2025, 3, 1));
        return l;
    };
    struct Caso
    {
        const char* nome;
        std::vector<documentos::Linha> antes;
        double qtde;
        int indice;                 // -1: refused
        std::vector<double> depois; // the lines' quantities
    };
    // With a written-off line present, a negative quantity needs one open line that holds enough:
    // −2 skips the line with 1 and takes the 3 down to 1. Over {5 written off, 1} it is refused,
    // as the 5 do not count. Without a written-off line it simply merges, even to 1 − 2 = −1.
    const std::vector<Caso> casos = {
        // a written-off line takes no more: a line of its own at the table's price
        {"positive beside a written-off line", {baixadaEm(1)}, 2, 1, {1, 2}},
        {"positive beside a line marked Baixado", {linhaProduto("P1", 2, 7, QStringLiteral("Baixado"))}, 1, 1, {2, 1}},
        {"positive into the line not written off", {baixadaEm(1), linhaProduto("P1", 1, 7, QStringLiteral("Sim"))}, 2, 1, {1, 3}},
        {"positive into a plain line", {linhaProduto("P1", 1, 7)}, 2, 0, {3}},
        {"negative from a line that has enough", {baixadaEm(1), linhaProduto("P1", 1, 7), linhaProduto("P1", 3, 7)}, -2, 2, {1, 1, 1}},
        {"negative with only written-off lines", {baixadaEm(1)}, -1, -1, {1}},
        {"negative more than the others hold", {baixadaEm(5), linhaProduto("P1", 1, 7)}, -2, -1, {5, 1}},
        {"negative without a written-off line merges", {linhaProduto("P1", 1, 7)}, -2, 0, {-1}},
    };
    for (const Caso& c : casos) {
        // inclui_produto edits the list in place, so each case works on a copy.
        std::vector<documentos::Linha> ls = c.antes;
        EXPECT_EQ(inclui_produto(ls, p, dd(c.qtde), nomes, QStringLiteral("Varejo"), false), c.indice) << c.nome;
        std::vector<double> q;
        for (const documentos::Linha& l : ls)
            q.push_back(l.qtde.toDouble());
        // Also covers the refused cases, where the quantities must be as they were.
        EXPECT_EQ(q, c.depois) << c.nome;
        // A refusal returns −1, so there is no line to look at.
        if (c.indice >= 0) {
            const documentos::Linha& l = ls[size_t(c.indice)];
            // The line's total must follow its new quantity, merged or new.
            EXPECT_EQ(l.total, l.qtde * l.valor) << c.nome;
            EXPECT_FALSE(baixada(l, false)) << c.nome;
        }
    }
    // what marks a line as written off is the mode's own: "Baixado" in the normal mode (a date typed
    // there is only the date the conclusion keeps), the write-off date in the manual one
    struct Modo
    {
        const char* nome;
        documentos::Linha linha;
        bool manual;
        // One quantity means the piece joined the line (2 + 1 = 3); two mean it got a line of its
        // own.
        std::vector<double> depois;
    };
    // Has a write-off date but no mark, the opposite of marcada below; together they separate the
    // two modes.
    documentos::Linha comData = linhaProduto("P1", 2, 7);
    comData.extras.insert(QStringLiteral("DATABAIXA"), QDate(2027, 2, 25));
    const documentos::Linha marcada = linhaProduto("P1", 2, 7, QStringLiteral("Baixado"));
    for (const Modo& m : {Modo{"a typed date, normal mode", comData, false, {3}}, Modo{"a write-off date, manual mode", comData, true, {2, 1}},
                          Modo{"marked Baixado, normal mode", marcada, false, {2, 1}}, Modo{"marked Baixado, manual mode", marcada, true, {3}}}) {
        std::vector<documentos::Linha> ls{m.linha};
        // The number of expected lines doubles as the expected answer: a written-off line is
        // exactly the one that forces a second line.
        EXPECT_EQ(baixada(m.linha, m.manual), m.depois.size() == 2) << m.nome;
        inclui_produto(ls, p, dd(1), nomes, QStringLiteral("Varejo"), m.manual);
        std::vector<double> q;
        for (const documentos::Linha& l : ls)
            q.push_back(l.qtde.toDouble());
        EXPECT_EQ(q, m.depois) << m.nome;
    }
}

// The write-off fails after the order's other rows are due to be written, so this shows that the
// save is all or nothing, both in the tables and in the document.
TEST_F(OrdensTest, SaveFailingInTheWriteOffStoresNothing)
{
    produto(db, QStringLiteral("P1"), 10);
    // The second connection sees committed rows only, so the product must be committed before that
    // connection can lock it.
    db.transaction().commitRetaining();
    ConfigOS cfg = configuracao();
    cfg.baixaManual = true;
    Documento d(db);
    nova_os(d, cfg, sessao());
    // The settings would generate a protocol, so this typed one shows whether the failed save puts
    // the old value back.
    d.ordem().setValue("NPROTOCOLO", QStringLiteral("DIGITADO"));
    d.produtos() = {linhaProduto("P1", 2, 10, QStringLiteral("Sim"))};
    // A brand waiting to be stored along with the order; the save writes it to grupofin with type
    // MARC.
    d.marcasNovas << QStringLiteral("MARCA NOVA");

    // another terminal is changing the product's stock: the write-off meets its lock
    auto outro = segundoTerminal();
    // Left uncommitted on purpose: the open transaction is what holds the lock on the product's
    // row.
    db::execute(*outro, QStringLiteral("update produtos set qtdedisp = 11 where nprod = 'P1'"));
    try {
        grava_os(db, d, cfg, sessao(), true);
        ADD_FAILURE() << "the save should fail";
    } catch (const db::Error& e) {
        // Another kind of database error would mean that the save failed for a reason this test is
        // not about.
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    // Anything the failed save had left pending would be committed here and then counted below.
    db.transaction().commitRetaining();
    // The last entry carries its own condition, which conta appends along with the table name.
    for (const char* t : {"ordemservico", "osprod", "oshist", "prodmov", "iprodmov", "grupofin where tipo = 'MARC'"})
        EXPECT_EQ(conta(db, QString::fromLatin1(t)), 0) << t;
    // the document is as the user left it: still new, unnumbered, with its brand pending
    EXPECT_TRUE(d.nova());
    EXPECT_FALSE(d.ordem().value("NORDEM").isValid());
    EXPECT_EQ(d.ordem().value("NPROTOCOLO").toString(), QStringLiteral("DIGITADO"));
    EXPECT_FALSE(d.produtos()[0].id.isValid());
    EXPECT_EQ(d.marcasNovas, QStringList{QStringLiteral("MARCA NOVA")});

    // once the other terminal is done the same save goes through with the first number
    outro->transaction().commit();
    const Gravacao g = grava_os(db, d, cfg, sessao(), true);
    // The failed attempt did not use up a number.
    EXPECT_EQ(g.nordem, QStringLiteral("000001"));
    // The other terminal's 11 is the starting point, not the 10 from the setup: 11 − 2 = 9.
    EXPECT_EQ(estoque(db, QStringLiteral("P1")), 9.0);
    EXPECT_EQ(conta(db, QStringLiteral("grupofin where tipo = 'MARC'")), 1);
}

// Two connections compete for one order: a and d work on the fixture's connection, b and e on the
// second. The lock must outlast commits on the first connection and end when it is released.
TEST_F(OrdensTest, OpenOrderIsLockedUntilTheEditorCloses)
{
    Documento d(db);
    const ConfigOS cfg = configuracao();
    nova_os(d, cfg, sessao());
    const QVariant id = grava_os(db, d, cfg, sessao(), false).idordem;

    auto outro = segundoTerminal();
    // True only for a lock conflict. When the attempt succeeds it returns false and t keeps the
    // lock it has just taken, so expect true here or release it afterwards.
    auto conflito = [&](TravaOS& t) {
        try {
            t.trava();
        } catch (const db::Error& e) {
            return e.isLockConflict();
        }
        return false;
    };

    TravaOS a(db, id);
    a.trava();
    TravaOS b(*outro, id);
    EXPECT_TRUE(conflito(b));
    // a dialog of A's editor commits the shared transaction (a client saved): the lock stays
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao) values (900, 1, '0900', 'NOVO')"));
    // Both kinds of commit are tried, the one that retains the transaction and the one that ends
    // it. The lock survives neither if it hangs on the editor's shared transaction.
    db.transaction().commitRetaining();
    db.transaction().commit();
    EXPECT_TRUE(conflito(b));
    // B's save of the order meets the lock as well, and changes nothing
    Documento e(*outro);
    // Loading is not blocked by the lock; only the save below is.
    ASSERT_TRUE(carrega_os(e, id));
    e.ordem().setValue("DESCRICAO", QStringLiteral("DE B"));
    try {
        grava_os(*outro, e, cfg, sessao(), false);
        ADD_FAILURE() << "B's save should fail";
    } catch (const db::Error& err) {
        EXPECT_TRUE(err.isLockConflict()) << err.message().toStdString();
    }

    // A's own save passes its lock, and a failed save of A keeps it
    d.ordem().setValue("DESCRICAO", QStringLiteral("DE A"));
    // Handing over the lock object lets the save through a lock that would otherwise stop it as it
    // stopped B. Reading from the other connection afterwards proves the change was committed.
    grava_os(db, d, cfg, sessao(), false, &a);
    EXPECT_EQ(valor(*outro, QStringLiteral("select descricao from ordemservico where idordem = :id"), {{QStringLiteral("id"), id}}).toString(),
              QStringLiteral("DE A"));
    // Asked for again after the save, so that the failing save below starts with the lock held.
    a.trava();
    d.produtos() = linhas(Grade::Produtos, {{{"NPROD", QString(21, u'X')}}}); // longer than the column
    EXPECT_THROW(grava_os(db, d, cfg, sessao(), false, &a), db::Error);
    // The object's own state and the other connection's failed attempt are both checked, since one
    // could be right without the other.
    EXPECT_TRUE(a.travada());
    EXPECT_TRUE(conflito(b));

    // closing A lets B in
    a.solta();
    EXPECT_NO_THROW(b.trava());
}

// Codes, brands, serials and employee ids come from typed text. Quotes in them must be matched as
// plain characters, and only the lookups that use a pattern comparison may treat % and _ as
// wildcards.
TEST_F(OrdensTest, TypedTextsAreBoundAndLikeKeepsItsWildcards)
{
    // The CNPJ/CPF is a single blank, which must count as missing just like an empty one.
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, contato, bloqueado, cnpjcpf) values"
                                   " (1, 1, '0015', 'QUINZE', 'ANA', 'Ativo', ' ')"));
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado, cnpjcpf) values"
                                   " (2, 1, '0115', 'CENTO E QUINZE', 'Ativo', '123')"));
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (3, 1, 'O''1', 'APOSTROFO', 'Ativo')"));
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (4, 1, '0016', 'INATIVO', 'Inativo')"));
    struct Caso
    {
        const char* codigo;
        const char* razao; // nullptr: none
    } casos[] = {{"15", "QUINZE"}, {"O'1", "APOSTROFO"}, {"%1_", "QUINZE"}, {"16", nullptr}, {"' or '1'='1", nullptr}, {"9", nullptr}};
    // "15" finds 0015 and not 0115, although both end in 15. "%1_" works as a pattern and yields
    // 0015. "16" finds nobody, because client 0016 is inactive.
    for (const Caso& c : casos) {
        const auto r = cliente_por_codigo(db, 1, QString::fromUtf8(c.codigo));
        if (c.razao)
            EXPECT_EQ(r ? r->razao : QString(), QString::fromUtf8(c.razao)) << c.codigo;
        else
            EXPECT_FALSE(r) << c.codigo;
    }
    EXPECT_EQ(cliente_por_codigo(db, 1, QStringLiteral("15"))->contato, QStringLiteral("ANA"));
    EXPECT_TRUE(falta_cpf(db, 1, QStringLiteral("0015")));
    EXPECT_FALSE(falta_cpf(db, 1, QStringLiteral("0115")));
    // A code that matches no client counts as missing its CPF as well.
    EXPECT_TRUE(falta_cpf(db, 1, QStringLiteral("' or '1'='1")));

    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (1, 'D''ARC', 'MARC', 1)"));
    EXPECT_TRUE(marca_existe(db, 1, QStringLiteral("D'ARC")));
    // The underscore stands for the apostrophe and % for "RC", so the pattern reaches D'ARC.
    // Company 2 has no such brand, which the next check covers.
    EXPECT_TRUE(marca_existe(db, 1, QStringLiteral("D_A%")));
    EXPECT_FALSE(marca_existe(db, 2, QStringLiteral("D'ARC")));

    ordem(db, 1, 1, QStringLiteral("000001"));
    ordem(db, 2, 1, QStringLiteral("000002"));
    // The serial holds both an apostrophe and a percent sign, so it tests the binding and the
    // exact comparison at once.
    db::execute(db, QStringLiteral("update ordemservico set nserie = 'AB''%' where idordem in (1, 2)"));
    // Both orders share the serial. With none left out the answer is 000002; naming 000002 as the
    // order to leave out gives 000001, so an order being edited does not report itself.
    EXPECT_EQ(os_com_serie(db, 1, QStringLiteral("AB'%"), QString()), QStringLiteral("000002"));
    EXPECT_EQ(os_com_serie(db, 1, QStringLiteral("AB'%"), QStringLiteral("000002")), QStringLiteral("000001"));
    EXPECT_EQ(os_com_serie(db, 1, QStringLiteral("AB%"), QString()), QString()); // an exact comparison

    db::execute(db, QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, tecnico, vendedor) values (5, 1, 'TEC', 'Sim', 'Não')"));
    // The employee is found only in a role whose flag is "Sim": as technician, not as seller. An
    // id with extra text behind it finds nobody.
    EXPECT_EQ(funcionario(db, 1, Papel::Tecnico, QStringLiteral("5")), QStringLiteral("TEC"));
    EXPECT_EQ(funcionario(db, 1, Papel::Vendedor, QStringLiteral("5")), QString());
    EXPECT_EQ(funcionario(db, 1, Papel::Tecnico, QStringLiteral("5 or 1=1")), QString());
}

// "Alterar" from the list: an open order without technician or seller takes the user's employee
// by its flags; a concluded order and names already set stay as they are.
TEST_F(OrdensTest, EditFromTheListFillsOnlyEmptyTechnicianAndSeller)
{
    ordem(db, 1, 1, QStringLiteral("000001"));
    db::execute(db, QStringLiteral("update ordemservico set vendedor = 'ANA', situacao = 'Aberta' where idordem = 1"));
    ordem(db, 2, 1, QStringLiteral("000002"));
    db::execute(db, QStringLiteral("update ordemservico set situacao = 'Concluída' where idordem = 2"));
    // The two flags are technician and seller, both on here, so that only the order's own state
    // decides what gets filled.
    const FuncionarioUsuario f{7, QStringLiteral("JOSE"), true, true};
    Documento a(db);
    ASSERT_TRUE(carrega_os(a, 1));
    // The status passed in is the one that counts as concluded; order 1 is "Aberta" and may be
    // filled.
    responsaveis_do_usuario(a, QStringLiteral("Concluída"), f);
    EXPECT_EQ(a.ordem().value(QStringLiteral("TECNICO")).toString(), QStringLiteral("JOSE"));
    // Name and id are set together, so the order does not end up with one employee's name and
    // another's id.
    EXPECT_EQ(a.ordem().value(QStringLiteral("IDTECNICO")).toInt(), 7);
    EXPECT_EQ(a.ordem().value(QStringLiteral("VENDEDOR")).toString(), QStringLiteral("ANA"));
    Documento b(db);
    ASSERT_TRUE(carrega_os(b, 2));
    responsaveis_do_usuario(b, QStringLiteral("Concluída"), f);
    EXPECT_TRUE(b.ordem().value(QStringLiteral("TECNICO")).toString().isEmpty());
    EXPECT_TRUE(b.ordem().value(QStringLiteral("VENDEDOR")).toString().isEmpty());
    Documento c(db);
    // Document a was not saved, so order 1 still has no technician when it is loaded again. With
    // both flags off it has to stay that way.
    ASSERT_TRUE(carrega_os(c, 1));
    responsaveis_do_usuario(c, QStringLiteral("Concluída"), {7, QStringLiteral("JOSE"), false, false});
    EXPECT_TRUE(c.ordem().value(QStringLiteral("TECNICO")).toString().isEmpty());
}

// Each case spoils one value of a valid order and expects the same message from valida_os and from
// grava_os, with no table touched.
TEST_F(OrdensTest, ASaveRefusesBadValuesWithItsTextAndWritesNothing)
{
    const ConfigOS cfg = configuracao();
    struct Caso
    {
        const char* nome;
        // Receives a filled, valid document and makes the one change that the case is named after.
        std::function<void(Documento&)> estraga;
        const char* texto;
    };
    const std::vector<Caso> casos = {
        {"a quantity below zero", [](Documento& d) { d.produtos()[0].qtde = -3; },
         "Produto 1 (P1): Valor inválido em \"Qtde\": não pode ser menor que zero."},
        {"a price below zero", [](Documento& d) { d.servicos()[0].valor = -10; },
         "Serviço 1 (S1): Valor inválido em \"Unitário\": não pode ser menor que zero."},
        {"an outsourced price below zero", [](Documento& d) { d.terceirizados()[0].valor = -1; },
         "Serviço Terceirizado 1 (S9): Valor inválido em \"Unitário\": não pode ser menor que zero."},
        {"an hour value below zero", [](Documento& d) { d.horas()[0].valor = -60; },
         "Valor inválido em \"Hora 1 (02:30) - Valor Hora\": não pode ser menor que zero."},
        {"1e15 × 1e15, once stored as 5,076,944,270,305,264,000",
         [](Documento& d) { d.produtos()[0].qtde = d.produtos()[0].valor = dd(1e15); },
         "Produto 1 (P1): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
        {"a product beyond the exact range of two figures within the limit",
         [](Documento& d) { d.produtos()[0].qtde = d.produtos()[0].valor = dd(9e12); },
         "Produto 1 (P1): Valor inválido em \"Total\": acima do limite de 9.223.372.036.854,77."},
        {"a total beyond the limit", [](Documento& d) { d.servicos()[0].qtde = 2; d.servicos()[0].valor = dd(6e12); },
         "Serviço 1 (S1): Valor inválido em \"Total\": acima do limite de 9.223.372.036.854,77."},
        {"a discount of 50 over 10, once saved as a total of −40", [](Documento& d) { d.ordem().setValue("VLDESCONTO", 50.0); },
         "Desconto inválido em \"Desconto\": 50,00 é maior que o valor a que se aplica (10,00)."},
        {"a discount below zero", [](Documento& d) { d.ordem().setValue("VLDESCONTO", -5.0); },
         "Valor inválido em \"Desconto\": não pode ser menor que zero."},
        {"a discount of −50 %, once saved as a surcharge", [](Documento& d) { d.ordem().setValue("VLDESCONTOPORC", -50.0); },
         "Percentual inválido em \"Desconto %\": informe um valor de 0 a 100."},
        {"a discount of 150 %", [](Documento& d) { d.ordem().setValue("VLDESCONTOPORC", 150.0); },
         "Percentual inválido em \"Desconto %\": informe um valor de 0 a 100."},
        {"a surcharge below zero", [](Documento& d) { d.ordem().setValue("VLACRESCIMO", -1.0); },
         "Valor inválido em \"Acréscimo\": não pode ser menor que zero."},
        {"a travel value below zero", [](Documento& d) { d.ordem().setValue("VLDESLOCAMENTO", -1.0); },
         "Valor inválido em \"Deslocamento\": não pode ser menor que zero."},
        // two outsourced lines of 9e12 once billed a payable of 1.8e13
        {"outsourced lines past the limit together",
         [](Documento& d) {
             // Each line alone is within the limit; only the two together, 1.8e13, go past it, so
             // the sum needs its own check.
             d.terceirizados()[0].qtde = 1;
             d.terceirizados()[0].valor = dd(9e12);
             d.terceirizados().push_back(d.terceirizados()[0]);
         },
         "Valor inválido em \"Total Terceirizado\": acima do limite de 9.223.372.036.854,77."},
        {"hours past the limit together",
         [](Documento& d) {
             // Sets the totals directly: 5e12 passes for one line, while the two add up to 1e13.
             d.horas()[0].total = dd(5e12);
             d.horas().push_back(d.horas()[0]);
         },
         "Valor inválido em \"Valor Total das Horas\": acima do limite de 9.223.372.036.854,77."},
        {"a date after 2099", [](Documento& d) { d.ordem().setValue("DATAPENTREGA", QDate(10000, 1, 1)); },
         "Data inválida em \"Prazo de Entrega\": 01/01/10000. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"a date before 1900", [](Documento& d) { d.terceirizados()[0].extras["DATAENVIO"] = QDate(1858, 11, 17); },
         "Data inválida em \"Serviço Terceirizado 1 (S9) - Data de Remessa\": 17/11/1858. Informe uma data de 01/01/1900 a 31/12/2099."},
    };
    // Taken once before the loop, so a row left behind by one case would also show in the cases
    // after it.
    const auto antes = contagem_tabelas(db);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Documento d(db);
        nova_os(d, cfg, sessao());
        // Parts of 4 and services of 6 make the 10 that the discount message quotes as its base.
        d.produtos() = {linhaProduto("P1", 1.0, 4.0)};
        d.servicos() = linhas(Grade::Servicos, {{{"NSERVICO", "S1"}, {"QTDE", 1.0}, {"VALOR", 6.0}, {"VALORTOTAL", 6.0}}});
        d.terceirizados() = linhas(Grade::Terceirizados, {{{"CODFORNECEDOR", "F1"}, {"NSERVICO", "S9"}, {"QTDE", 2.0}, {"VALOR", 7.0}, {"VALORTOTAL", 14.0}}});
        d.horas() = linhas(Grade::Horas, {{{"HORAINI", "08:15"}, {"HORAFIN", "10:45"}, {"HORATOT", "02:30"}, {"VALORHORA", 60.0}, {"VALORTOT", 150.0}}});
        soma_itens(d);
        // The order must be valid before it is spoiled, or a message could come from the setup and
        // not from the case.
        ASSERT_EQ(valida_os(d), QString());
        c.estraga(d);
        EXPECT_EQ(valida_os(d), QString::fromUtf8(c.texto));
        // Stays empty when the save goes through, so the comparison below fails in that case too.
        QString mensagem;
        try {
            grava_os(db, d, cfg, sessao(), false);
        } catch (const db::Error& e) {
            mensagem = e.message();
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.texto));
        EXPECT_TRUE(d.nova());
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList());
    }
    // what stays allowed: a surcharge, a discount of the whole, a line without quantity (a refused
    // lot-controlled product), an order without client (the save asks for none)
    Documento d(db);
    nova_os(d, cfg, sessao());
    d.produtos() = {linhaProduto("P1", 1.0, 4.0), linhaProduto("LOTE", QVariant(), 0)};
    soma_itens(d);
    // The values and percentages agree with the 4 of parts: 50 % gives 2 and 100 % gives 4. The
    // LOTE line adds nothing to the base.
    d.ordem().setValue("VLACRESCIMO", 2.0);
    d.ordem().setValue("VLACRESCIMOPORC", 50.0);
    d.ordem().setValue("VLDESCONTO", 4.0);
    d.ordem().setValue("VLDESCONTOPORC", 100.0);
    EXPECT_EQ(valida_os(d), QString());
    EXPECT_NO_THROW(grava_os(db, d, cfg, sessao(), false));

    // sums handed in are not stored: parts and services are the lines', the total follows
    Documento h(db);
    nova_os(h, cfg, sessao());
    h.produtos() = {linhaProduto("P1", 2.0, 4.0)};
    h.servicos() = linhas(Grade::Servicos, {{{"NSERVICO", "S1"}, {"QTDE", 1.0}, {"VALOR", 6.0}, {"VALORTOTAL", 999.0}}});
    // soma_itens is not called for this document, so the 999 in the header is what reaches
    // grava_os, together with the 999 on the service line.
    for (const char* c : {"VLPECAS", "VLSERVICOS", "VLTOTAL"})
        h.ordem().setValue(QString::fromLatin1(c), 999.0);
    const Gravacao g = grava_os(db, h, cfg, sessao(), false);
    db::Query q(db, QStringLiteral("select vlpecas, vlservicos, vltotal from ordemservico where idordem = :id"));
    q.bind(QStringLiteral("id"), g.idordem).open();
    ASSERT_FALSE(q.eof());
    // 2 × 4 = 8 for parts, 1 × 6 for services, 14 in all; none of the 999s is left.
    EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}), QStringList({"8", "6", "14"}));
    // The line's own total is worked out again from quantity and price as well.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select valortotal from osserv where idordem = :id"), {{"id", g.idordem}}).toString(), "6");

    // with OS_CPF_OBRIGATORIO the save itself refuses a client without CPF/CNPJ
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf) values (950, 1, '0950', 'SEM', ' ')"));
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf) values (951, 1, '0951', 'COM',"
                                   " '123.456.789-09')"));
    ConfigOS exige = cfg;
    exige.cpfObrigatorio = true;
    Documento c(db);
    nova_os(c, exige, sessao());
    // IDCLIENTE on the order holds the client's code, 0950, and not the key 950 of the clientes
    // row.
    c.ordem().setValue("IDCLIENTE", QStringLiteral("0950"));
    // Counted anew because the orders and clients added since the first count would otherwise
    // appear as changes.
    const auto sem = contagem_tabelas(db);
    try {
        grava_os(db, c, exige, sessao(), false);
        ADD_FAILURE() << "a client without CPF/CNPJ was saved";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Obrigatório o preechimento do CPF/CNPJ no cadastro do cliente."));
    }
    EXPECT_EQ(tabelas_alteradas(sem, contagem_tabelas(db)), QStringList());
    // The refused document is corrected and saved again as it is, so the refusal must not have
    // damaged it.
    c.ordem().setValue("IDCLIENTE", QStringLiteral("0951"));
    EXPECT_NO_THROW(grava_os(db, c, exige, sessao(), false));
}
