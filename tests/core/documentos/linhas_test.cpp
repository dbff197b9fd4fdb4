// The document kit's line rules, widget-free: exact decimals, the entry row, "qtde * cod", the
// stock and reserve checks, merge, removal and repricing.

#include "core/documentos/linhas.h"
#include "core/documentos/totais.h"

#include <gtest/gtest.h>

using namespace documentos;
using money::Decimal;

namespace {

// The parse result is dereferenced without a check, so each text passed here must be a valid
// decimal. Texts meant to fail go straight to Decimal::le, as the bad ones below do.
Decimal d(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }

// Builds a line whose discount is given as a percentage; calcula works out the amount and the
// total, so 4 × 10 with 10 % arrives with a total of 36. The description is "CABO " plus the code,
// which the expected stock messages repeat word for word.
Linha linha(const char* codigo, const char* qtde, const char* valor, const char* descp = "0", const char* obs = "")
{
    Linha l;
    l.codigo = QString::fromLatin1(codigo);
    l.descricao = QStringLiteral("CABO ") + l.codigo;
    l.obs = QString::fromLatin1(obs);
    l.qtde = d(qtde);
    l.valor = d(valor);
    l.descp = d(descp);
    // Has to come after quantity, price and percentage are set, since the total is worked out from
    // them.
    calcula(l);
    return l;
}

} // namespace

TEST(Decimal, ExactProductsAndTexts)
{
    EXPECT_EQ((d("1,5") * d("10,01")).curto(), "15,015");
    EXPECT_EQ((d("2,5") * d("1,003")).curto(), "2,5075");
    EXPECT_EQ(Decimal::de_double(0.1 + 0.2).curto(), "0,30000000000000004"); // a double is what it is
    EXPECT_EQ(d("15,015").texto(2), "15,02"); // halves away from zero on the decimal, not the double
    EXPECT_EQ(d("-15,015").texto(2), "-15,02");
    EXPECT_EQ(d("1.234,5").texto(2), "1234,50");
    // One digit after the point makes it a decimal separator, unlike the grouping point in
    // "1.234,5". Output uses the comma in both cases.
    EXPECT_EQ(d("2.5").curto(), "2,5");
    EXPECT_EQ(d("1.000").curto(), "1000"); // a point before three digits groups thousands
    // Each of these has to come back empty rather than as zero or as the part that could be read,
    // such as the 2 of "2*".
    for (const char* ruim : {"", "abc", "1,2,3", "2*", "1..2"})
        EXPECT_FALSE(Decimal::le(QString::fromLatin1(ruim))) << ruim;
    // With the 0,30000000000000004 case above, this pins de_double to the digits that identify the
    // double: the sum needs all seventeen, while 15,015 must come back without a binary tail.
    EXPECT_EQ(Decimal::de_double(d("15,015").toDouble()), d("15,015")); // stored and read back
}

TEST(LinhasDocumento, PriceTablesByTheDocumentsRule)
{
    const std::array<QString, 3> nomes{QStringLiteral("Varejo"), QStringLiteral("Atacado"), QStringLiteral("Especial")};
    const std::array<Decimal, 3> precos{d("10,005"), d("9"), d("8")};
    // The column is counted from 1, and an empty optional means that no table name matched.
    struct Caso { const char* tabela; RegraTabela regra; std::optional<int> coluna; };
    const Caso casos[] = {
        {"Atacado", RegraTabela::PrimeiraIgual, 2},
        {"Especial", RegraTabela::PrimeiraIgual, 3},
        {"Outra", RegraTabela::PrimeiraIgual, std::nullopt}, // the unit price keeps its value
        {"", RegraTabela::PrimeiraIgual, std::nullopt},
        {"Outra", RegraTabela::SegundaTerceiraOuPrimeira, 1},
        {"Especial", RegraTabela::SegundaTerceiraOuPrimeira, 3},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(coluna_preco(nomes, QString::fromLatin1(c.tabela), c.regra), c.coluna) << c.tabela;
    // two tables of the same name: the sales order takes the first, the service order the second
    const std::array<QString, 3> iguais{QStringLiteral("A"), QStringLiteral("A"), QString()};
    EXPECT_EQ(coluna_preco(iguais, QStringLiteral("A"), RegraTabela::PrimeiraIgual), 1);
    // This rule compares the second name, then the third, and falls back to column 1 without
    // comparing the first. That is why "Outra" gives 1 above and the duplicate name gives 2 here.
    EXPECT_EQ(coluna_preco(iguais, QStringLiteral("A"), RegraTabela::SegundaTerceiraOuPrimeira), 2);
    // The table price is rounded on the decimal, halves away from zero: 10,005 becomes 10,01 with
    // 2 as the last argument.
    EXPECT_EQ(preco_tabela(precos, nomes, QStringLiteral("Varejo"), RegraTabela::PrimeiraIgual, 2), d("10,01"));
    // The count limits the choice to the first tables in order, so "Especial" is left out at 2 and
    // offered at 3.
    EXPECT_EQ(tabelas_oferecidas(2, nomes), (QStringList{"Varejo", "Atacado"}));
    EXPECT_EQ(tabelas_oferecidas(3, nomes).size(), 3);
}

TEST(LinhasDocumento, EntryRowKeepsTheAmountWhereThePickerFollowsThePercentage)
{
    // The fields are quantity, unit price, discount percentage, discount amount and total, in that
    // order.
    Entrada e{d("2"), d("10"), d("0"), d("0"), d("20")};
    e.descv = d("3");
    // The typed amount is turned into a percentage of the gross value: 3 over 2 × 10 is 15 %,
    // leaving 17.
    desconto_digitado(e);
    EXPECT_EQ(e.descp, d("15"));
    EXPECT_EQ(e.total, d("17"));

    // Both copies start with a discount of 3 and 15 %, which agree at a gross value of 20.
    // Doubling the quantity makes them disagree, so the two rules give different totals.
    Entrada linha_venda = e, painel = e;
    linha_venda.qtde = painel.qtde = d("4");
    qtde_ou_valor_digitado(linha_venda, RegraDescontoQtde::MantemValor);
    qtde_ou_valor_digitado(painel, RegraDescontoQtde::SeguePercentual);
    EXPECT_EQ(linha_venda.total, d("37")); // 40 − 3
    EXPECT_EQ(painel.total, d("34"));      // 40 − 15 %

    // A percentage above 100 is cut to 100, which keeps the total from going below zero.
    e.descp = d("150");
    percentual_digitado(e);
    EXPECT_EQ(e.descp, d("100"));
    EXPECT_EQ(e.total, d("0"));

    // With a quantity of 0 the percentage would need a division by zero. The typed amount is
    // cleared as well, so no discount remains on an empty row.
    Entrada zero{d("0"), d("10"), d("0"), d("0"), d("0")};
    zero.descv = d("5");
    desconto_digitado(zero); // over a gross value of 0 there is no percentage
    EXPECT_EQ(zero.descp, d("0"));
    EXPECT_EQ(zero.descv, d("0"));
}

// The entry row's one recalculation sends each box to its rule; a service line ignores discounts.
TEST(LinhasDocumento, EachTypedBoxTakesItsRule)
{
    // The first four values are what the row holds when the box named by campo has just been
    // typed; the last two are the total and discount amount expected afterwards.
    struct Caso { CampoEntrada campo; const char* qtde; const char* valor; const char* descp; const char* descv; const char* total; const char* descv_depois; };
    const Caso casos[] = {
        {CampoEntrada::Qtde, "4", "10", "15", "3", "37", "3"},   // the amount stays
        {CampoEntrada::Valor, "2", "20", "15", "3", "37", "3"},
        {CampoEntrada::Percentual, "2", "10", "150", "3", "0", "20"}, // at most 100 %
        {CampoEntrada::Desconto, "2", "10", "15", "30", "0", "20"},  // at most the gross value
    };
    for (const Caso& c : casos) {
        // The starting total of 17 is out of date in each case, so a rule that forgot to
        // recalculate it would fail.
        Entrada e{d(c.qtde), d(c.valor), d(c.descp), d(c.descv), d("17")};
        entrada_digitada(c.campo, e);
        EXPECT_EQ(e.total, d(c.total)) << int(c.campo);
        EXPECT_EQ(e.descv, d(c.descv_depois)) << int(c.campo);
    }
    // The discount of 2 is filled in on purpose: the total must still be 1,5 × 10,01 = 15,015, not
    // 13,015.
    Entrada servico{d("1,5"), d("10,01"), d("0"), d("2"), d("0")};
    entrada_servico_digitada(CampoEntrada::Desconto, servico);
    EXPECT_EQ(servico.total, d("15,015"));
}

// The text is split at the first asterisk and both sides are trimmed, so a code may itself contain
// asterisks. Without one, the whole text is the code and the quantity is 1.
TEST(LinhasDocumento, QuantityTimesCode)
{
    struct Caso { const char* texto; const char* qtde; const char* codigo; };
    const Caso casos[] = {
        {"7891234", "1", "7891234"},
        {"2,5*7891234", "2,5", "7891234"},
        {" 3 * XYZ ", "3", "XYZ"},
        {"2*A*B", "2", "A*B"},
    };
    for (const Caso& c : casos) {
        const auto r = le_qtde_codigo(QString::fromLatin1(c.texto));
        // Stops here on a failed parse, because the next lines dereference the result.
        ASSERT_TRUE(r) << c.texto;
        EXPECT_EQ(r->qtde, d(c.qtde)) << c.texto;
        EXPECT_EQ(r->codigo, QString::fromLatin1(c.codigo)) << c.texto;
    }
    // The error pointer is optional, as the calls in the loop above leave it out. The message
    // quotes only the part before the asterisk.
    QString erro;
    EXPECT_FALSE(le_qtde_codigo(QStringLiteral("dois*XYZ"), &erro));
    EXPECT_EQ(erro, "'dois' não é uma quantidade válida.");
    EXPECT_FALSE(codigo_aceito(QStringLiteral("AB'C")));
}

// The Part's cases, one table: what adding does to the lines, with the stock and reserve rules
// and the merge key of the entry path.
TEST(LinhasDocumento, AddingCases)
{
    // The second flag is the reserve rule and is off here, so exceeding the stock refuses the line
    // outright. A default RegraEstoque{}, used further down, checks nothing: 7 units go in with a
    // stock of 0.
    const RegraEstoque confere{true, false, true};
    const RegraEstoque reserva{true, true, true};
    const QString acima = QStringLiteral("Quantidade a retirar é maior que a quantidade em estoque.\r"
                                         "Quantidade desse produto em estoque = ");
    struct Caso
    {
        const char* nome;
        std::vector<Linha> antes;
        Linha nova;
        Juncao juncao;
        // The first number is the stock on hand and the second the balance after reservations, so
        // {10, 2} means 10 in stock with 8 reserved.
        Estoque estoque;
        RegraEstoque regra;
        bool responde; // the reserve question
        Inclusao::Situacao situacao;
        QString mensagem;
        // Left empty when no line is expected to be touched; the size check then falls back to the
        // number of lines before.
        std::vector<const char*> qtdes;   // the lines' quantities after
        std::vector<const char*> totais;  // and totals
    };
    // The stock check counts what the merged line would hold: 3 + 3 = 6 exceeds 5 and is refused,
    // while 3 + 2 = 5 just fits. When the remark differs nothing merges, so only the new 3 is
    // compared with 5, although both lines together hold 6. In the reserve cases 3 exceeds the
    // balance of 2 but not the stock of 10, so the user is asked instead of refused.
    const std::vector<Caso> casos = {
        {"estoque 5, linha de 3, mais 3: recusa mostrando 5", {linha("P1", "3", "10")}, linha("P1", "3", "10"),
         Juncao::CodigoObsValor, {5, 5}, confere, false, Inclusao::Recusado, "CABO P1\r\r" + acima + "5", {"3"}, {"30"}},
        {"estoque 5, linha de 3, mais 2: junta numa linha de 5", {linha("P1", "3", "10")}, linha("P1", "2", "10"),
         Juncao::CodigoObsValor, {5, 5}, confere, false, Inclusao::Somada, {}, {"5"}, {"50"}},
        {"outra observação: nova linha, conta só a nova quantidade", {linha("P1", "3", "10")},
         linha("P1", "3", "10", "0", "presente"), Juncao::CodigoObsValor, {5, 5}, confere, false, Inclusao::Incluida, {},
         {"3", "3"}, {"30", "30"}},
        {"outro preço: nova linha", {linha("P1", "1", "10")}, linha("P1", "1", "9"), Juncao::CodigoObsValor, {9, 9},
         confere, false, Inclusao::Incluida, {}, {"1", "1"}, {"10", "9"}},
        {"código de barras junta pelo código, qualquer observação", {linha("P1", "1", "10", "0", "x")},
         linha("P1", "2,5", "10"), Juncao::Codigo, {9, 9}, confere, false, Inclusao::Somada, {}, {"3,5"}, {"35"}},
        {"reserva: estoque 10, 8 reservados, 3 -> pergunta, Sim inclui", {}, linha("P1", "3", "10"), Juncao::Codigo,
         {10, 2}, reserva, true, Inclusao::Incluida, {}, {"3"}, {"30"}},
        {"reserva, Não desiste", {}, linha("P1", "3", "10"), Juncao::Codigo, {10, 2}, reserva, false,
         Inclusao::Desistiu, {}, {}, {}},
        {"sem controle de estoque e estoque 0: recusa com negativo proibido", {}, linha("P1", "1", "10"), Juncao::Codigo,
         {0, 0}, confere, false, Inclusao::Recusado, "CABO P1\r\r" + acima + "0", {}, {}},
        {"negativo permitido: não confere", {}, linha("P1", "7", "10"), Juncao::Codigo, {0, 0}, RegraEstoque{}, false,
         Inclusao::Incluida, {}, {"7"}, {"70"}},
        {"junta mantendo o percentual de desconto", {linha("P1", "2", "10", "10")}, linha("P1", "2", "10", "10"),
         Juncao::CodigoObsValor, {9, 9}, RegraEstoque{}, false, Inclusao::Somada, {}, {"4"}, {"36"}},
        {"serviço: junta pelo código", {linha("S1", "1", "50")}, linha("S1", "1,5", "50"), Juncao::Codigo, {}, RegraEstoque{},
         false, Inclusao::Somada, {}, {"2,5"}, {"125"}},
    };
    for (const Caso& c : casos) {
        // inclui changes the vector in place, so it works on a copy and c.antes stays available
        // for the comparison of sums at the end.
        std::vector<Linha> ls = c.antes;
        QString perguntado;
        // The callback stands in for the question box: it keeps the text for checking and gives
        // the case's answer.
        const Inclusao r = inclui(ls, c.nova, c.juncao, c.estoque, c.regra, [&](const QString& t) {
            perguntado = t;
            return c.responde;
        });
        EXPECT_EQ(r.situacao, c.situacao) << c.nome;
        EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
        // Must hold before the loop indexes the lines. A refusal or a "Não" has to leave the
        // number of lines as it was.
        ASSERT_EQ(ls.size(), c.qtdes.empty() ? c.antes.size() : c.qtdes.size()) << c.nome;
        for (size_t i = 0; i < c.qtdes.size(); ++i) {
            EXPECT_EQ(ls[i].qtde, d(c.qtdes[i])) << c.nome;
            EXPECT_EQ(ls[i].total, d(c.totais[i])) << c.nome;
            // The discount amount must follow the merged quantity. Joining 2 and 2 at 10 with 10 %
            // needs an amount of 4, giving 36; keeping the old amount of 2 would give 38.
            EXPECT_EQ(ls[i].total, ls[i].qtde * ls[i].valor - ls[i].descv) << c.nome;
        }
        // Both cases with the reserve rule exceed the balance, so the question must have been
        // asked whatever the answer was.
        if (c.regra.reserva) {
            EXPECT_EQ(perguntado, "CABO P1\r\r** UTILIZANDO RESERVA DE ESTOQUE **\r"
                                  "Quantidade a retirar é maior que o saldo disponível em estoque.\r"
                                  "Quantidade desse produto em estoque = 10\r"
                                  "Saldo desse produto em estoque (descontando o reservado) = 2\r\rDeseja continuar?")
                << c.nome;
        }
        // The returned change equals the difference between the sums, and is 0 when nothing was
        // added, so a caller can apply it to a running total without summing the lines again.
        EXPECT_EQ(r.variacao, soma(ls) - soma(c.antes)) << c.nome;
    }
}

TEST(LinhasDocumento, RemovalAndRepricingKeepTheDiscountPercentage)
{
    std::vector<Linha> ls{linha("P1", "4", "10", "10"), linha("P2", "1", "5")};
    EXPECT_EQ(retira(ls, 0, d("1")), d("-9")); // 4 × 10 − 10 % = 36 -> 3 × 10 − 10 % = 27
    EXPECT_EQ(ls[0].qtde, d("3"));
    EXPECT_EQ(ls[0].descv, d("3"));
    // Asking for 10 of the remaining 3 removes the line, and the change returned is the line's own
    // total of 27, not ten times the price.
    EXPECT_EQ(retira(ls, 0, d("10")), d("-27")); // more than the line: the whole line
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].codigo, "P2");
    // An index past the end changes the total by 0 instead of reading outside the vector.
    EXPECT_EQ(retira(ls, 5, d("1")), d("0"));

    std::vector<Linha> r{linha("P1", "2", "10", "10"), linha("P2", "1,5", "10,01"), linha("GONE", "1", "7")};
    // The callback supplies the new unit price for each line, and the result is the sum over all
    // lines, including those without a new price.
    const Decimal total = repreca(r, [](const Linha& l) -> std::optional<Decimal> {
        if (l.codigo == "GONE")
            return std::nullopt; // the product is no longer found: the line keeps its values
        return l.codigo == "P1" ? d("9") : d("10,01");
    });
    EXPECT_EQ(r[0].valor, d("9"));
    EXPECT_EQ(r[0].precovenda, d("9"));
    EXPECT_EQ(r[0].descp, d("10"));
    // The percentage is kept and applied to the new price: 2 × 9 = 18, less 10 %, is 16,2.
    EXPECT_EQ(r[0].total, d("16,2"));
    EXPECT_EQ(r[1].total, d("15,015")); // not rounded
    EXPECT_EQ(r[2].total, d("7"));
    // 16,2 + 15,015 + 7; the sum keeps the third decimal too.
    EXPECT_EQ(total, d("38,215"));
}

// The rules a quote and a consignment choose: "Incluir" merges by code and remark at any price,
// a merge or partial removal drops the discount, repricing sets the discount of one unit.
TEST(LinhasDocumento, QuoteRulesDropTheDiscountOnMergeAndRemovalAndRepriceByTheUnit)
{
    struct Caso
    {
        const char* nome;
        std::vector<Linha> antes;
        Linha nova;
        Juncao juncao;
        std::vector<const char*> qtdes, totais; // the lines after
    };
    // In the first case the line of 2 at 10 takes the new unit at its own price, not at 12, and
    // loses its 10 %: 3 × 10 = 30. The "verde" case shows that the search goes on past a line with
    // the same code but another remark. Juncao::Nenhuma keeps even identical lines apart.
    const std::vector<Caso> casos = {
        {"mesmo código e observação, outro preço: junta ao preço da linha, sem o desconto",
         {linha("P1", "2", "10", "10")}, linha("P1", "1", "12"), Juncao::CodigoObs, {"3"}, {"30"}},
        {"outra observação: nova linha", {linha("P1", "2", "10")}, linha("P1", "1", "10", "0", "azul"),
         Juncao::CodigoObs, {"2", "1"}, {"20", "10"}},
        {"a segunda linha do código tem a observação: junta nela", {linha("P1", "1", "10", "0", "azul"), linha("P1", "1", "10", "0", "verde")},
         linha("P1", "2", "10", "0", "verde"), Juncao::CodigoObs, {"1", "3"}, {"10", "30"}},
        {"código de barras: pelo código, qualquer observação", {linha("P1", "1", "10", "50", "x")}, linha("P1", "1", "10"),
         Juncao::Codigo, {"2"}, {"20"}},
        {"linha por medidas nunca junta", {linha("P1", "6", "10", "0", "QTDE = 1, COMP = 6")},
         linha("P1", "6", "10", "0", "QTDE = 1, COMP = 6"), Juncao::Nenhuma, {"6", "6"}, {"60", "60"}},
    };
    for (const Caso& c : casos) {
        std::vector<Linha> ls = c.antes;
        // No stock is passed and the default rule checks none, so the empty question function is
        // enough here.
        const Inclusao r = inclui(ls, c.nova, c.juncao, std::nullopt, RegraEstoque{}, {}, DescontoJuncao::Descarta);
        ASSERT_EQ(ls.size(), c.qtdes.size()) << c.nome;
        for (size_t i = 0; i < ls.size(); ++i) {
            EXPECT_EQ(ls[i].qtde, d(c.qtdes[i])) << c.nome;
            EXPECT_EQ(ls[i].total, d(c.totais[i])) << c.nome;
            EXPECT_EQ(ls[i].total, ls[i].qtde * ls[i].valor - ls[i].descv) << c.nome;
        }
        if (r.situacao == Inclusao::Somada) {
            // r.linha is the index of the line that received the quantity, which need not be the
            // first of that code: it is 1 in the "verde" case.
            EXPECT_EQ(ls[size_t(r.linha)].descp, d("0")) << c.nome;
            EXPECT_EQ(ls[size_t(r.linha)].descv, d("0")) << c.nome;
        }
        EXPECT_EQ(r.variacao, soma(ls) - soma(c.antes)) << c.nome;
    }

    // removal: part of the line loses its discount, 0 or less takes nothing, the whole goes
    std::vector<Linha> ls{linha("P1", "4", "10", "10")};
    EXPECT_EQ(retira(ls, 0, d("0"), DescontoJuncao::Descarta), d("0"));
    EXPECT_EQ(retira(ls, 0, d("-2"), DescontoJuncao::Descarta), d("0"));
    // The two calls that took nothing must also leave the discount alone: 40 − 10 % is still 36.
    EXPECT_EQ(ls[0].total, d("36"));
    EXPECT_EQ(retira(ls, 0, d("1"), DescontoJuncao::Descarta), d("-6")); // 36 -> 3 × 10
    EXPECT_EQ(ls[0].descp, d("0"));
    EXPECT_EQ(ls[0].descv, d("0"));
    // Taking exactly the remaining quantity removes the line rather than leaving one with quantity
    // 0.
    EXPECT_EQ(retira(ls, 0, d("3"), DescontoJuncao::Descarta), d("-30"));
    EXPECT_TRUE(ls.empty());

    // repricing: DESCV is the discount of one unit, total (price − DESCV) × quantity
    std::vector<Linha> r{linha("P1", "3", "10", "10"), linha("GONE", "1", "7", "50")};
    // The price is wrapped in std::optional because the two arms of the conditional need a common
    // type, which std::nullopt and a bare Decimal do not have.
    const Decimal total = repreca(
        r, [](const Linha& l) -> std::optional<Decimal> { return l.codigo == "GONE" ? std::nullopt : std::optional(d("20")); },
        DescontoRepreco::PorUnidade);
    EXPECT_EQ(r[0].valor, d("20"));
    EXPECT_EQ(r[0].descp, d("10"));
    EXPECT_EQ(r[0].descv, d("2"));
    // (20 − 2) × 3 = 54. Under this rule the discount amount belongs to one unit, so quantity ×
    // price − discount, which would give 58, does not hold for a repriced line.
    EXPECT_EQ(r[0].total, d("54"));
    EXPECT_EQ(r[1].total, d("3,5")); // a product no longer found keeps its values and still counts
    EXPECT_EQ(total, d("57,5"));
}

// What a save stores for each line, whatever total the line carries.
TEST(LinhasDocumento, TheSavesTotalIsTheEntryRowsWhateverTheLineCarries)
{
    struct Caso
    {
        // The last of these is the total the line already carries, set to a value the save must
        // either replace or, for an NF-e line, compare with quantity × price.
        const char *qtde, *valor, *descv, *levado;
        TotalLinha regra;
        // With this set, a carried total close enough to quantity × price is kept. 100 ×
        // 0,1234567891 is 12,34567891: 12,35 is less than a cent away and stands, while 12,36 is
        // more than a cent away and is recalculated.
        bool nota;
        const char* total;
    } casos[] = {
        {"1", "10", "0", "999", TotalLinha::ComDesconto, false, "10"},
        {"3", "10", "1", "-5", TotalLinha::ComDesconto, false, "29"},
        {"1,5", "10,01", "0", "0", TotalLinha::ComDesconto, false, "15,015"},
        {"2", "50", "7", "999", TotalLinha::SemDesconto, false, "100"}, // a service, a purchase: no discount
        // an NF-e's vProd within a cent of quantity × price stands, its discount in the document's total
        {"100", "0,1234567891", "0", "12,35", TotalLinha::SemDesconto, true, "12,35"},
        {"2", "50", "10", "100", TotalLinha::ComDesconto, true, "100"},
        {"100", "0,1234567891", "0", "12,36", TotalLinha::SemDesconto, true, "12,34567891"},
        {"1", "10", "0", "999", TotalLinha::ComDesconto, true, "10"},
    };
    for (const Caso& k : casos) {
        // The fields are filled directly, without linha(), because calcula would overwrite the
        // carried total under test.
        std::vector<Linha> ls(1);
        ls[0].qtde = d(k.qtde);
        ls[0].valor = d(k.valor);
        ls[0].descv = d(k.descv);
        ls[0].total = d(k.levado);
        ls[0].da_nota = k.nota;
        refaz_totais(ls, k.regra);
        EXPECT_EQ(ls[0].total, d(k.total)) << k.qtde << " × " << k.valor << " handed " << k.levado;
    }
}

TEST(TotaisDocumento, DiscountAndSurcharge)
{
    Totais t;
    t.prod = d("100");
    t.serv = d("50");
    t.frete = d("10");
    // The percentage is cut to 100 and applies to products plus services only: the 150 is
    // discounted in full and the freight of 10 remains.
    t.desconto_percentual(d("150"));
    EXPECT_EQ(t.descp, d("100"));
    EXPECT_EQ(t.total, d("10"));
    // A surcharge may exceed the sub-total, but its percentage stops at 1000.
    t.acrescimo_percentual(d("1500"));
    EXPECT_EQ(t.acrp, d("1000"));
    // The amount replaces the earlier 100 % and is measured against the sub-total of 150, without
    // freight or surcharge: 15 is 10 %.
    t.desconto_valor(d("15"));
    EXPECT_EQ(t.descp, d("10"));
    t.acrescimo_valor(d("0"));
    // The zero surcharge clears the earlier 1000 %, leaving 150 − 15 + 10.
    EXPECT_EQ(t.total, d("145"));

    Totais vazio;
    vazio.desconto_valor(d("5")); // over a sub-total of 0: 0 %
    EXPECT_EQ(vazio.descp, d("0"));
    // Unlike the entry row, which clears the amount over a gross value of 0, the document keeps
    // it, so the total goes negative.
    EXPECT_EQ(vazio.total, d("-5"));
}

TEST(PlanoDocumento, CustomPlanSpreadsTheRest)
{
    std::vector<Parcela> p;
    muda_quantidade(p, 3);
    EXPECT_EQ(p[2].parcela, "03/03");
    p[0].valor = money::Centavos(5000);
    // The rows up to the edited one stay as they are and the later rows share what is left: 9000 −
    // 5000 is 4000, or 2000 each. Amounts are whole cents.
    redistribui(p, 0, money::Centavos(9000));
    EXPECT_EQ(p[1].valor, money::Centavos(2000));
    EXPECT_EQ(p[2].valor, money::Centavos(2000));
    p[1].valor = money::Centavos(1000);
    redistribui(p, 1, money::Centavos(10000)); // 100 − 60 over one row
    EXPECT_EQ(p[2].valor, money::Centavos(4000));
    p[2].valor = money::Centavos(1);
    redistribui(p, 2, money::Centavos(10000)); // the last row: nothing else changes
    // With no later row to absorb the difference, the plan's sum of 5000 + 1000 + 1 stays short of
    // the 10000 asked for.
    EXPECT_EQ(soma(p), money::Centavos(6001));
    std::vector<Parcela> q;
    muda_quantidade(q, 3);
    redistribui(q, 0, money::Centavos(10000)); // 33,33 33,33 33,34
    // The edited row still holds 0, so the full 10000 is split between the two rows after it.
    EXPECT_EQ(q[1].valor, money::Centavos(5000));
    q[0].valor = money::Centavos(0);
    muda_quantidade(q, 4);
    redistribui(q, 0, money::Centavos(10000));
    EXPECT_EQ(q[1].valor, money::Centavos(3333));
    // 10000 over three rows does not divide evenly; the leftover cent goes to the last row, so the
    // parts still add up to the total.
    EXPECT_EQ(q[3].valor, money::Centavos(3334));

    std::vector<Lote> lotes;
    adiciona_lote(lotes, "P1", "L1", d("1"));
    // Same product and same lot add up in the existing entry, 1 + 1,5 = 2,5, while another lot of
    // the same product gets its own.
    adiciona_lote(lotes, "P1", "L1", d("1,5"));
    adiciona_lote(lotes, "P1", "L2", d("1"));
    ASSERT_EQ(lotes.size(), 2u);
    EXPECT_EQ(lotes[0].qtde, d("2,5"));
}
