/*
 * Feeds small in-memory spreadsheets through importa into a test database, then reads the tables
 * back with SQL to pin down what was written or refused. Each sheet is a list of text rows with
 * the titles first, and a Mapa says which sheet column, counted from 1, fills which field. The
 * shared Contexto carries the company, user, date, duplicate policy and account, so a test sets it
 * before calling importa. The later tests cover storing the Mapa itself, including two terminals
 * saving it at once, and reading a real .xls file through the same text path.
 */
#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "finance/previsao/previsao.h"
#include "fiscal/importacao/importacao_tabelas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/spreadsheet/Leitura.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QProcess>

using namespace Qt::StringLiterals;
using namespace importacao;

namespace {

// A null result comes back as an empty string here, so tests that must tell null from empty fetch
// the row and ask isNull instead.
QString texto(db::Database& db, const QString& sql, const QVariantHash& p = {})
{
    return db::scalar(db, sql, p).toString();
}

int conta(db::Database& db, const QString& sql, const QVariantHash& p = {})
{
    return db::scalar(db, sql, p).toInt();
}

double numero(db::Database& db, const QString& sql, const QVariantHash& p = {})
{
    return db::scalar(db, sql, p).toDouble();
}

// GoogleTest builds a new fixture object for each test, so what one test changes in c does not
// reach the next. Cases looped inside a single test do share c and the database, and must reset
// what they depend on.
class ImportacaoTabelas : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        c.empresa = 1;
        c.login = u"ana"_s;
        // A fixed day keeps the run independent of the clock; the clients test expects exactly
        // this date as the registration date.
        c.hoje = QDate(2026, 12, 15);
        // the rows the tests write by hand take ids below the generator's
        db::scalar(db, u"select gen_id(gen_produtos_id, 1000) from rdb$database"_s);
    }

    // Stores a product of company 1 whose two sale prices follow from cost and margin: cost 10
    // with margin 50 gives 10 * (1 + 50 / 100) = 15. The reference is a QVariant so that a caller
    // can also pass a null one.
    void produto(int id, const QString& nprod, const QVariant& ref, const QString& descricao, double custo, double margem)
    {
        db::execute(db,
                    u"insert into produtos (idproduto, empresa, nprod, reforigi, descricao, precocusto, plucro, plucro2, precovenda, "
                    "precovenda2, codbarras) values (:id, 1, :nprod, :ref, :d, :c, :m, :m, :pv, :pv, 'B0')"_s,
                    {{u"id"_s, id}, {u"nprod"_s, nprod}, {u"ref"_s, ref}, {u"d"_s, descricao}, {u"c"_s, custo}, {u"m"_s, margem},
                     {u"pv"_s, custo * (1 + margem / 100)}});
    }

    Contexto c;
};

// Sheets used with this map must keep the order reference, description, cost, brand. The third
// entry is why a bad cost is reported as column 3.
const Mapa kProdutos = {{u"PROD_REFORIGI"_s, 1}, {u"PROD_DESCRICAO"_s, 2}, {u"PROD_PRECOCUSTO"_s, 3}, {u"PROD_MARCA"_s, 4}};

} // namespace

// R1 is already stored and R2 is not, so each policy shows both of its branches. NaoCadastra
// leaves R1 alone and adds R2, CadastraMesmoAssim adds a second R1, CadastraEAtualiza updates R1
// and adds R2, and SoAtualiza updates R1 and drops R2.
TEST_F(ImportacaoTabelas, ProductPoliciesDecideBetweenSkippingInsertingAndUpdatingByReference)
{
    const std::vector<QStringList> linhas = {{u"Ref"_s, u"Descrição"_s, u"Custo"_s, u"Marca"_s},
                                             {u"R1"_s, u"Novo nome"_s, u"20"_s, u"ACME"_s},
                                             {u"R2"_s, u"Caneta"_s, u"1.234,56"_s, QString()}};
    struct Caso
    {
        Politica politica;
        int r1, r2;            // products of each reference afterwards
        double precoR1;        // the first R1's sale price
        const char* marcaR1;
    };
    // The stored R1 costs 10 with margin 50, hence 15 when it is left alone. Updated to the
    // sheet's cost of 20, it sells for 20 * 1.5 = 30.
    for (const Caso& k : {Caso{Politica::NaoCadastra, 1, 1, 15, ""}, Caso{Politica::CadastraMesmoAssim, 2, 1, 15, ""},
                          Caso{Politica::CadastraEAtualiza, 1, 1, 30, "ACME"}, Caso{Politica::SoAtualiza, 1, 0, 30, "ACME"}}) {
        // The four cases share the same assertions, so the policy's number in the failure output
        // tells which one broke.
        SCOPED_TRACE(int(k.politica));
        // Rows added under one policy would spoil the counts of the next, so every case starts
        // again from the single R1.
        db::execute(db, u"delete from produtos"_s);
        produto(1, u"7"_s, u"R1"_s, u"Antigo"_s, 10, 50);
        c.politica = k.politica;
        importa(db, Alvo::Produtos, kProdutos, c, linhas);
        EXPECT_EQ(conta(db, u"select count(*) from produtos where reforigi = 'R1'"_s), k.r1);
        EXPECT_EQ(conta(db, u"select count(*) from produtos where reforigi = 'R2'"_s), k.r2);
        EXPECT_DOUBLE_EQ(numero(db, u"select precovenda from produtos where idproduto = 1"_s), k.precoR1)
            << "an update takes the sale price from the new cost and the stored margin";
        // coalesce makes a null brand and an empty one compare alike; the case only cares that no
        // brand was written.
        EXPECT_EQ(texto(db, u"select coalesce(marca, '') from produtos where idproduto = 1"_s), QString::fromLatin1(k.marcaR1));
        EXPECT_EQ(texto(db, u"select descricao from produtos where idproduto = 1"_s), u"Antigo"_s) << "an update keeps the description";
        // Under SoAtualiza there is no R2 to look at. In the others, "1.234,56" must be read with
        // the dot grouping thousands and the comma as decimal mark, giving 1234.56.
        if (k.r2)
            EXPECT_EQ(numero(db, u"select precocusto from produtos where reforigi = 'R2'"_s), 1234.56);
    }
}

// The sale price is mapped but the second sale price is not, which separates two situations: a
// mapped column with an empty cell stores null, while an unmapped one falls back to the cost with
// margin 0.
TEST_F(ImportacaoTabelas, NewProductsTakeTheirPricesMarginsAndCodes)
{
    // This stored code is the one numbering continues from: the imported rows get 00042 and 00043,
    // zero-padded to the five digits set in digitosProduto.
    produto(1, u"00041"_s, u"R0"_s, u"Antigo"_s, 10, 50);
    Mapa m = kProdutos;
    m.insert(u"PROD_PRECOVENDA"_s, 5);
    m.insert(u"PROD_QTDEDISP"_s, 6);
    c.politica = Politica::CadastraMesmoAssim;
    c.digitosProduto = 5;
    const std::vector<QStringList> linhas = {
        {u"Ref"_s, u"Descrição"_s, u"Custo"_s, u"Marca"_s, u"Venda"_s, u"Estoque"_s},
        {u"A"_s, u"Com margem"_s, u"10"_s, QString(), u"12,5"_s, u"3"_s},
        {u"B"_s, u"Custo zero"_s, u"0"_s, QString(), u"5"_s, QString()},
        {u"C"_s, u"Sem venda"_s, u"0,30000000000000004"_s, QString(), QString(), QString()},
        {u"D"_s, QString(), u"1"_s, QString(), u"1"_s, QString()}, // no description: skipped
    };
    // The result counts the products written, so neither the title row nor the row without a
    // description is in it.
    EXPECT_EQ(importa(db, Alvo::Produtos, m, c, linhas), 3);
    // Indexes used below follow this select: 0 code, 1 sale price, 2 its margin, 3 second margin,
    // 4 second sale price, 5 stock, 6 to 8 the texts a new product receives without the sheet
    // giving them.
    const auto linha = [&](const char* ref) {
        db::Query q(db, u"select nprod, precovenda, plucro, plucro2, precovenda2, qtdedisp, situacao, controlaestoque, classe "
                        "from produtos where reforigi = :r"_s);
        q.bind(u"r"_s, QString::fromLatin1(ref));
        q.open();
        return q.row();
    };
    const auto a = linha("A");
    EXPECT_EQ(a[0].toString(), u"00042"_s);
    // Margin is worked back from the two prices read: 12.5 over a cost of 10 is 25 percent. With
    // cost 0 that division has no result, which is why row B is checked separately.
    EXPECT_DOUBLE_EQ(a[2].toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(a[4].toDouble(), 10.0) << "an unread sale price is the cost, margin 0";
    EXPECT_DOUBLE_EQ(a[3].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(a[5].toDouble(), 3.0);
    EXPECT_EQ(a[6].toString(), u"Ativo"_s);
    EXPECT_EQ(a[7].toString(), u"Sim"_s);
    EXPECT_EQ(a[8].toString(), u"Mercadoria para Revenda"_s);
    const auto b = linha("B");
    EXPECT_EQ(b[0].toString(), u"00043"_s);
    EXPECT_DOUBLE_EQ(b[1].toDouble(), 5.0);
    EXPECT_EQ(b[2].toDouble(), 0.0) << "cost 0 gives margin 0";
    // Compared exactly, not within a tolerance: 0.1 + 0.2 in doubles is 0.30000000000000004, the
    // very digits typed in row C, so any rounding on the way in would show.
    EXPECT_EQ(numero(db, u"select precocusto from produtos where reforigi = 'C'"_s), 0.1 + 0.2) << "the grid's text keeps every digit";
    EXPECT_TRUE(linha("C")[1].isNull()) << "an empty cell of a read sale price leaves it empty";
    EXPECT_EQ(conta(db, u"select count(*) from produtos where reforigi = 'D'"_s), 0);
}

// Rows are numbered as the user sees them in the sheet, with the titles as row 1; the second data
// row is therefore "Linha 3". The valid row ahead of the bad one proves that the import is all or
// nothing.
TEST_F(ImportacaoTabelas, AnUnreadableCellNamesRowAndColumnAndWritesNothing)
{
    c.politica = Politica::CadastraMesmoAssim;
    const std::vector<QStringList> linhas = {{u"Ref"_s, u"Descrição"_s, u"Custo"_s},
                                             {u"A"_s, u"Boa"_s, u"10"_s},
                                             {u"B"_s, u"Ruim"_s, u"dez"_s}};
    try {
        importa(db, Alvo::Produtos, kProdutos, c, linhas);
        // Reached only if no exception was thrown. FAIL also leaves the test at once, unlike
        // ADD_FAILURE, which later tests use where the remaining checks are still worth running.
        FAIL() << "imported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(u"Linha 3, coluna 3: \"dez\""_s)) << e.message().toStdString();
    }
    EXPECT_EQ(conta(db, u"select count(*) from produtos"_s), 0) << "the good row before it is not kept either";

    // 31/02/2026 has the right shape but is no calendar day, so the date must be validated and not
    // merely split into numbers.
    Mapa r = {{u"REC_NOME"_s, 1}, {u"REC_VENCTO"_s, 2}};
    try {
        importa(db, Alvo::ContasReceber, r, c, {{u"H"_s, u"V"_s}, {u"Conta"_s, u"31/02/2026"_s}});
        FAIL() << "imported";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(u"Linha 2, coluna 2: "_s)) << e.message().toStdString();
    }
    // The condition keeps a row numbered 0 out of the count, so that it covers just what an import
    // could have added.
    EXPECT_EQ(conta(db, u"select count(*) from contasrec where idcontarec <> 0"_s), 0);
}

// falta_chave yields a message when a required column is missing and nothing when the map will do.
// For products the answer depends on the policy, since the reference is needed only where existing
// products are looked up.
TEST_F(ImportacaoTabelas, KeyColumnsMustBeMappedBeforeAnythingIsRead)
{
    EXPECT_TRUE(falta_chave(Alvo::Clientes, {}, Politica::NaoCadastra)->contains(u"Nome / Razão"_s));
    // Mapping the clients' name does not satisfy the suppliers' key; each target looks for its own
    // column.
    EXPECT_TRUE(falta_chave(Alvo::Fornecedores, {{u"CLI_RAZAO"_s, 1}}, Politica::NaoCadastra));
    // Column 0 means "not mapped", so an entry that is present with 0 counts as missing just like
    // an absent one.
    EXPECT_TRUE(falta_chave(Alvo::ContasReceber, {{u"REC_NOME"_s, 0}}, Politica::NaoCadastra));
    EXPECT_FALSE(falta_chave(Alvo::ContasReceber, {{u"REC_NOME"_s, 3}}, Politica::NaoCadastra));
    const Mapa semRef = {{u"PROD_DESCRICAO"_s, 1}};
    for (Politica p : {Politica::NaoCadastra, Politica::CadastraEAtualiza, Politica::SoAtualiza})
        EXPECT_TRUE(falta_chave(Alvo::Produtos, semRef, p)->contains(u"Ref. Ogirinal"_s));
    EXPECT_FALSE(falta_chave(Alvo::Produtos, semRef, Politica::CadastraMesmoAssim)) << "this policy does not look products up";
    // importa makes the key check itself, so a caller that did not ask falta_chave first gets an
    // error instead of rows without a key.
    EXPECT_THROW(importa(db, Alvo::Produtos, semRef, c, {{u"D"_s}, {u"x"_s}}), db::Error);
    EXPECT_EQ(conta(db, u"select count(*) from produtos"_s), 0);
}

// Quotes, comment marks and statements inside a cell must be compared and stored as plain text.
// Products 3 and 4, with an empty and a null reference, are there to show that a blank cell does
// not match them.
TEST_F(ImportacaoTabelas, ReferencesAndNamesAreValuesNeverStatementText)
{
    produto(1, u"1"_s, u"x' OR 1=1 --"_s, u"Alvo"_s, 10, 100);
    produto(2, u"2"_s, u"R2"_s, u"Outro"_s, 10, 100);
    produto(3, u"3"_s, QString(), u"Sem referência"_s, 10, 100);
    produto(4, u"4"_s, QVariant(), u"Referência nula"_s, 10, 100);
    EXPECT_FALSE(produto_cadastrado(db, 1, QString()));
    EXPECT_TRUE(produto_cadastrado(db, 1, u"x' OR 1=1 --"_s));
    EXPECT_FALSE(produto_cadastrado(db, 2, u"R2"_s)) << "another company's";
    c.politica = Politica::SoAtualiza;
    // Two rows under an update-only policy: the first hits product 1 alone, whose price becomes 50
    // * (1 + 100 / 100) = 100. The second has no reference and changes nothing, so the other three
    // products still cost 10.
    importa(db, Alvo::Produtos, kProdutos, c,
            {{u"R"_s, u"D"_s, u"C"_s, u"M"_s}, {u"x' OR 1=1 --"_s, u"d"_s, u"50"_s, u"D'Ávila"_s}, {QString(), u"e"_s, u"70"_s, u"Z"_s}});
    EXPECT_EQ(texto(db, u"select marca from produtos where idproduto = 1"_s), u"D'Ávila"_s);
    EXPECT_DOUBLE_EQ(numero(db, u"select precovenda from produtos where idproduto = 1"_s), 100.0);
    EXPECT_EQ(conta(db, u"select count(*) from produtos where precocusto = 10"_s), 3) << "only its own row changed";
    EXPECT_EQ(conta(db, u"select count(*) from produtos"_s), 4) << "an empty reference matches no product";

    c.politica = Politica::CadastraEAtualiza;
    // With inserting allowed, the same blank reference leads to a new product and not to an update
    // of product 3 or 4; the three costs of 10 must survive.
    importa(db, Alvo::Produtos, kProdutos, c, {{u"R"_s, u"D"_s, u"C"_s, u"M"_s}, {QString(), u"Nova"_s, u"70"_s, QString()}});
    EXPECT_EQ(conta(db, u"select count(*) from produtos where precocusto = 10"_s), 3);
    EXPECT_EQ(conta(db, u"select count(*) from produtos where descricao = 'Nova'"_s), 1);

    const Mapa cli = {{u"CLI_RAZAO"_s, 1}};
    importa(db, Alvo::Clientes, cli, c, {{u"Nome"_s}, {u"Joana D'Arc'; delete from clientes --"_s}, {u"O'Brien"_s}});
    // Inside the SQL literals a doubled quote stands for one, so the names looked for are exactly
    // those in the sheet.
    EXPECT_EQ(conta(db, u"select count(*) from clientes where razao in ('Joana D''Arc''; delete from clientes --', 'O''Brien')"_s), 2);
}

// Each data row exercises a different path: a person with a known city, a company with its own
// code and an unknown city, a row skipped for lack of a name, and one whose document has neither
// length.
TEST_F(ImportacaoTabelas, ClientsAndSuppliersTakeCodesKindAndCity)
{
    db::execute(db, u"delete from cidades"_s);
    db::execute(db, u"insert into cidades (id, nome) values (4106902, 'Curitiba')"_s);
    // Its code 0041 sets where numbering resumes. Rows with a blank code get 0042 and then 0043;
    // the typed C-9 in between neither uses up a number nor disturbs the sequence.
    db::execute(db, u"insert into clientes (idcliente, empresa, cod, razao) values (90, 1, '0041', 'Existente')"_s);
    const Mapa m = {{u"CLI_RAZAO"_s, 1}, {u"CLI_CNPJCPF"_s, 2}, {u"CLI_FONE1"_s, 3}, {u"CLI_CIDADE"_s, 4},
                    {u"CLI_DATANASC"_s, 5}, {u"CLI_COD"_s, 6}, {u"CLI_CONTATO"_s, 7}};
    const std::vector<QStringList> linhas = {
        {u"Nome"_s, u"Doc"_s, u"Fone"_s, u"Cidade"_s, u"Nasc"_s, u"Cód"_s, u"Contato"_s},
        {u"Pessoa"_s, u"123.456.789-09"_s, u"(41) 3333-4444 r. 22"_s, u"Curitiba"_s, u"05/03/1990"_s, QString(), u"Ana"_s},
        {u"Firma"_s, u"12.345.678/0001-95"_s, QString(), u"Lugar Nenhum"_s, QString(), u"C-9"_s, QString()},
        {QString(), u"sem nome"_s, QString(), QString(), QString(), QString(), QString()},
        {u"Outro"_s, u"123"_s, QString(), QString(), u" "_s, QString(), QString()},
    };
    std::vector<int> progresso;
    // The callback receives the position among the data rows, 1 to 4, while the return value
    // counts the three clients written. A progress bar therefore needs the first and a summary the
    // second.
    EXPECT_EQ(importa(db, Alvo::Clientes, m, c, linhas, [&](int i) { progresso.push_back(i); }), 3);
    EXPECT_EQ(progresso, (std::vector<int>{1, 2, 3, 4})) << "a skipped row is counted in the progress";
    db::Query q(db, u"select cod, tipo, fone1, idcidade, datanasc, bloqueado, datacad, contato from clientes "
                    "where idcliente <> 90 order by idcliente"_s);
    q.open();
    const auto l = q.fetchAll();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0][0].toString(), u"0042"_s);
    // The kind comes from how many digits the document has once punctuation is ignored: 11 give F,
    // 14 give J, and any other length, such as "123", gives null.
    EXPECT_EQ(l[0][1].toString(), u"F"_s);
    // The cell is longer than the 15 characters kept, and the cut falls right after the space that
    // follows the number, hence the trailing blank.
    EXPECT_EQ(l[0][2].toString(), u"(41) 3333-4444 "_s) << "first 15 characters";
    EXPECT_EQ(l[0][3].toInt(), 4106902);
    EXPECT_EQ(l[0][4].toDate(), QDate(1990, 3, 5));
    EXPECT_EQ(l[0][5].toString(), u"Ativo"_s);
    EXPECT_EQ(l[0][6].toDate(), c.hoje);
    EXPECT_EQ(l[0][7].toString(), u"Ana"_s);
    EXPECT_EQ(l[1][0].toString(), u"C-9"_s);
    EXPECT_EQ(l[1][1].toString(), u"J"_s);
    // A city name not found in cidades leaves the link null without stopping the import.
    EXPECT_TRUE(l[1][3].isNull());
    EXPECT_EQ(l[2][0].toString(), u"0043"_s);
    EXPECT_TRUE(l[2][1].isNull()) << "a document of another length leaves the kind empty";

    importa(db, Alvo::Fornecedores, {{u"FORNE_RAZAO"_s, 1}, {u"FORNE_CNPJCPF"_s, 2}}, c,
            {{u"Nome"_s, u"Doc"_s}, {u"Fornecedor"_s, u"12.345.678/0001-95"_s}});
    // Joining with || gives null as soon as one part is null, so this one comparison also proves
    // that code, kind and status were all filled. The suppliers' codes start at 0001, independent
    // of the clients' 0043.
    EXPECT_EQ(texto(db, u"select cod || tipo || status from fornecedores where razao = 'Fornecedor'"_s), u"0001JAtivo"_s);
}

// A client's or supplier's number typed in digits other than 0 to 9 (full width, Arabic-Indic)
// stops the import naming its row and column; punctuation is kept as typed; nothing is written.
TEST_F(ImportacaoTabelas, NumbersInOtherDigitsNameRowAndColumnAndWriteNothing)
{
    const Mapa m = {{u"CLI_RAZAO"_s, 1}, {u"CLI_CNPJCPF"_s, 2}, {u"CLI_CEP"_s, 3}, {u"CLI_FONE2"_s, 4}};
    // Each case puts the odd digits in one column and expects the message to quote the cell as
    // typed. The superscript two matters because Unicode does not class it as a decimal digit, so
    // a check for decimal digits alone would let it pass.
    const struct
    {
        QStringList linha;
        QString mensagem;
    } casos[] = {
        {{u"Firma"_s, u"１２.345.678/0001-95"_s, QString(), QString()},
         u"Linha 3, coluna 2: \"１２.345.678/0001-95\" tem algarismos que não são de 0 a 9."_s},
        {{u"Firma"_s, u"12.345.678/0001-95"_s, u"80010-٠١٠"_s, QString()},
         u"Linha 3, coluna 3: \"80010-٠١٠\" tem algarismos que não são de 0 a 9."_s},
        {{u"Firma"_s, QString(), QString(), u"(41) ３３３３-4444"_s},
         u"Linha 3, coluna 4: \"(41) ３３３３-4444\" tem algarismos que não são de 0 a 9."_s},
        {{u"Firma"_s, QString(), u"8001001²"_s, QString()}, u"Linha 3, coluna 3: \"8001001²\" tem algarismos que não são de 0 a 9."_s},
    };
    const int antes = conta(db, u"select count(*) from clientes"_s);
    for (const auto& caso : casos) {
        try {
            // A valid client in row 2 precedes the faulty row 3; the unchanged count afterwards
            // shows that it was not kept either.
            importa(db, Alvo::Clientes, m, c,
                    {{u"Nome"_s, u"Doc"_s, u"CEP"_s, u"Fone"_s}, {u"Pessoa"_s, u"123.456.789-09"_s, u"80010-010"_s, QString()},
                     caso.linha});
            ADD_FAILURE() << "imported";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), caso.mensagem);
        }
        EXPECT_EQ(conta(db, u"select count(*) from clientes"_s), antes);
    }
    // The same document in plain digits goes in, punctuation included. These rows have two cells
    // although the map points to columns 3 and 4, so a row shorter than the map reads as having
    // empty cells.
    EXPECT_EQ(importa(db, Alvo::Clientes, m, c, {{u"Nome"_s, u"Doc"_s}, {u"Firma"_s, u"12.345.678/0001-95"_s}}), 1);
    EXPECT_EQ(texto(db, u"select cnpjcpf || tipo from clientes where razao = 'Firma'"_s), u"12.345.678/0001-95J"_s);
}

// Imports one settled and one open receivable twice: first with the chosen account gone, which
// must write nothing, then with it back, which must book the settled one alone.
TEST_F(ImportacaoTabelas, ReceivedReceivablesAreBookedIntoTheChosenAccount)
{
    db::execute(db, u"insert into clientes (idcliente, empresa, cod, razao) values (90, 1, '0007', 'Maria Souza')"_s);
    db::execute(db, u"insert into planodeconta (idplanoconta, descricao, descricao2, tipo) values (55, '1.01 - Vendas', 'Vendas', 'Receitas')"_s);
    db::execute(db, u"insert into contas (idconta, nome, empresa) values (7, 'CAIXA', 1)"_s);
    const Mapa m = {{u"REC_NOME"_s, 1}, {u"REC_NOMECLI"_s, 2}, {u"REC_VALOR"_s, 3}, {u"REC_VALORPAG"_s, 4},
                    {u"REC_SITUACAO"_s, 5}, {u"REC_DATAPAGTO"_s, 6}, {u"REC_PLANOCONTA"_s, 7}, {u"REC_VENCTO"_s, 8},
                    {u"REC_ESPECIE"_s, 9}};
    // Booking needs both settings: the flag asks for settled rows to be entered in icontas, and
    // conta says under which account.
    c.lancaBaixadas = true;
    c.conta = 7;
    const std::vector<QStringList> planilha = {
        {u"Hist"_s, u"Cli"_s, u"Valor"_s, u"Pago"_s, u"Sit"_s, u"Pagto"_s, u"Plano"_s, u"Vencto"_s, u"Esp"_s},
        {u"Venda 1"_s, u"Maria Souza"_s, u"100,00"_s, u"98,5"_s, u"Recebida"_s, u"10/12/2026"_s, u"Vendas"_s, u"01/12/2026"_s, u"Dinheiro"_s},
        {u"Venda 2"_s, u"Ninguém"_s, u"50"_s, QString(), u"a Receber"_s, QString(), u"Inexistente"_s, u"01/01/2027"_s, QString()}};
    // the chosen account deleted on another terminal before the import: nothing of it is written
    db.transaction().commitRetaining();
    {
        // The account had to be committed just before, or this second connection could not see the
        // row it is about to delete. Its own commit in turn makes the deletion visible to the
        // import.
        auto outro = segundoTerminal();
        db::execute(*outro, u"delete from contas where idconta = 7"_s);
        outro->transaction().commit();
    }
    try {
        importa(db, Alvo::ContasReceber, m, c, planilha);
        ADD_FAILURE() << "imported";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"A conta 7 não está cadastrada: ela foi excluída em outro terminal. Nada foi importado."_s);
    }
    // rdb$database holds a single row, which lets both counts be added into one scalar; zero means
    // that neither receivables nor account entries were left behind.
    EXPECT_EQ(db::scalar(db, u"select (select count(*) from contasrec where idcontarec <> 0) + (select count(*) from icontas) from rdb$database"_s).toInt(), 0);
    db::execute(db, u"insert into contas (idconta, nome, empresa) values (7, 'CAIXA', 1)"_s);
    importa(db, Alvo::ContasReceber, m, c, planilha);
    db::Query q(db, u"select idcliente, idplanoconta, valordescjur, datapag, datavencto, anexos, idcrediario, empresa, idcontarec "
                    "from contasrec where idcontarec <> 0 order by idcontarec"_s);
    q.open();
    const auto r = q.fetchAll();
    ASSERT_EQ(r.size(), 2u);
    // The receivable's idcliente column carries the client's code, 0007, and not the row id 90.
    EXPECT_EQ(r[0][0].toString(), u"0007"_s);
    EXPECT_EQ(r[0][1].toInt(), 55);
    // The difference is paid minus due: 98.5 - 100 = -1.5, negative for a discount.
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), -1.5);
    EXPECT_EQ(r[0][3].toDate(), QDate(2026, 12, 10));
    EXPECT_EQ(r[0][5].toString(), u"Não"_s);
    EXPECT_EQ(r[0][6].toInt(), 0);
    EXPECT_TRUE(r[1][0].isNull() || r[1][0].toString().isEmpty());
    // An account plan that is not found leaves the field null, as the unknown client above does;
    // neither stops the import.
    EXPECT_TRUE(r[1][1].isNull());
    EXPECT_EQ(r[1][4].toDate(), QDate(2027, 1, 1));
    db::Query i(db, u"select idconta, valor, data, idcontarec, cliforne, formapagto, usuario, associada, idplanoconta from icontas"_s);
    i.open();
    const auto e = i.fetchAll();
    ASSERT_EQ(e.size(), 1u) << "the open one books nothing";
    EXPECT_EQ(e[0][0].toInt(), 7);
    // The entry takes the amount and date actually paid, not the 100 due on 01/12/2026.
    EXPECT_DOUBLE_EQ(e[0][1].toDouble(), 98.5);
    EXPECT_EQ(e[0][2].toDate(), QDate(2026, 12, 10));
    // The entry points back to its receivable through idcontarec, the ninth column of the first
    // query.
    EXPECT_EQ(e[0][3], r[0][8]);
    EXPECT_EQ(e[0][4].toString(), u"0007 - Maria Souza"_s);
    EXPECT_EQ(e[0][5].toString(), u"Dinheiro"_s);
    EXPECT_EQ(e[0][6].toString(), u"ana"_s);
    EXPECT_EQ(e[0][7].toInt(), 1);
    EXPECT_EQ(e[0][8].toInt(), 55);
}

// A spreadsheet's amounts are kept to the cent as every other writer keeps them, so the forecast's
// per-item cents and its sum agree; an amount past what a cent count holds is refused by its cell.
TEST_F(ImportacaoTabelas, ReceivableAmountsAreKeptToTheCentAndTheForecastAddsThemUp)
{
    db::execute(db, u"insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo) values (56, '1.1', '1.1 - VENDAS', 'Receitas', 'sim')"_s);
    const Mapa m = {{u"REC_NOME"_s, 1}, {u"REC_VALOR"_s, 2}, {u"REC_PLANOCONTA"_s, 3}, {u"REC_VENCTO"_s, 4}, {u"REC_SITUACAO"_s, 5}};
    const QStringList titulos = {u"Hist"_s, u"Valor"_s, u"Plano"_s, u"Vencto"_s, u"Sit"_s};
    std::vector<QStringList> linhas{titulos};
    // Half cents are the interesting values: 0,125 must become 0.13 and -0,005 must become -0.01,
    // that is, rounded away from zero on both sides.
    for (const char* v : {"0,125", "0,125", "0,125", "-0,005"})
        linhas.push_back(QStringList{u"Parcela"_s, QString::fromLatin1(v), u"1.1 - VENDAS"_s, u"05/01/2027"_s, u"a Receber"_s});
    importa(db, Alvo::ContasReceber, m, c, linhas);
    db::Query q(db, u"select valor, valordescjur from contasrec where idcontarec <> 0 order by idcontarec"_s);
    q.open();
    // With nothing paid, the difference is the amount with its sign turned, taken after rounding:
    // -0.13 and not -0.125.
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{0.13, -0.13}, {0.13, -0.13}, {0.13, -0.13}, {-0.01, 0.01}}));
    const previsao::Demonstrativo d = previsao::calcula(db, 1, previsao::Periodo::Semestral, QDate(2026, 12, 17));
    ASSERT_EQ(d.saldo.size(), 6u);
    // In cents: 13 + 13 + 13 - 1 = 38. Adding the unrounded amounts would give 0.37, so this value
    // shows that the sum is made of the stored cents. The items fall due on 05/01/2027 and show up
    // in the second of the six balances.
    EXPECT_EQ(d.saldo[1].valor(), 38);

    try {
        importa(db, Alvo::ContasReceber, m, c, {titulos, {u"Parcela"_s, u"100000000000000000000"_s, u"1.1 - VENDAS"_s, u"05/01/2027"_s, u"a Receber"_s}});
        ADD_FAILURE() << "imported";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"Linha 2, coluna 2: \"100000000000000000000\" está acima do limite de 9.223.372.036.854,77."_s);
    }
    // Still the four rows of the first import: the refused one adds nothing and takes nothing
    // away.
    EXPECT_EQ(conta(db, u"select count(*) from contasrec where idcontarec <> 0"_s), 4);
}

// Saving twice must overwrite the single row numbered 1. Read back, the map holds all 82 fields,
// with 0 for those never mapped.
TEST_F(ImportacaoTabelas, MapIsOneRowForTheWholeDatabaseAndComesBackWithOlderDatabases)
{
    Mapa m;
    m.insert(u"REC_NOME"_s, 3);
    m.insert(u"PROD_CSTICMS"_s, 12);
    grava_mapa(db, m);
    grava_mapa(db, m);
    EXPECT_EQ(conta(db, u"select count(*) from importacao"_s), 1);
    EXPECT_EQ(conta(db, u"select idimportacao from importacao"_s), 1);
    const Mapa lido = le_mapa(db);
    EXPECT_EQ(lido.size(), 82);
    EXPECT_EQ(lido.value(u"REC_NOME"_s), 3);
    EXPECT_EQ(lido.value(u"PROD_CSTICMS"_s), 12);
    EXPECT_EQ(lido.value(u"CLI_RAZAO"_s), 0);
    // Guards the lists returned by campos against the table: each listed field must be a stored
    // column, and the total must match. A field added on one side only breaks one of the two
    // checks.
    size_t campos = 0;
    for (Alvo a : {Alvo::Clientes, Alvo::Fornecedores, Alvo::Produtos, Alvo::ContasReceber})
        for (const CampoMapa& c : importacao::campos(a)) {
            EXPECT_TRUE(lido.contains(QString::fromLatin1(c.coluna))) << c.coluna;
            ++campos;
        }
    EXPECT_EQ(campos, 82u);

    // a database from before the map
    db::execute(db, u"drop table importacao"_s);
    // The drop has to be committed before the upkeep looks at the structure, and the scripts
    // registered before garante_estrutura can run them.
    db.transaction().commitRetaining();
    registra_scripts_do_banco();
    garante_estrutura(db);
    // The 82 fields plus the idimportacao key.
    EXPECT_EQ(conta(db, u"select count(*) from rdb$relation_fields where rdb$relation_name = 'IMPORTACAO'"_s), 83);
    // The table is recreated without a row, which reads as an empty map and not as 82 zeros.
    EXPECT_TRUE(le_mapa(db).isEmpty());
}

// The map's window keeps the row it opened: its save writes only the boxes changed from it, so a
// field another terminal mapped meanwhile stays; a box typed over the other terminal's is refused
// by its caption, nothing written, and saved again it writes over it; two first saves store one.
TEST_F(ImportacaoTabelas, TheMapWritesOnlyTheFieldsChangedAndRefusesOneAnotherTerminalChanged)
{
    auto outro = segundoTerminal();
    // two windows open on a database with no map yet: the other terminal saves first
    db::Record a = abre_mapa(db);
    // Both records are opened before either is saved, so each believes it will store the first
    // map.
    db::Record b = abre_mapa(*outro);
    Mapa mb = mapa_de(b);
    mb[u"CLI_RAZAO"_s] = 2;
    grava_mapa(*outro, b, mb);
    Mapa ma = mapa_de(a);
    ma[u"PROD_DESCRICAO"_s] = 3;
    try {
        grava_mapa(db, a, ma);
        FAIL() << "a second first save stored a second map";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"A configuração da importação foi gravada em outro terminal. Nada foi gravado: feche a configuração e "
                               "abra-a novamente."_s);
    }
    // Read through yet another connection, so only committed data counts. "1 2 0" is one row, the
    // other terminal's clients column 2, and the refused products column still 0.
    EXPECT_EQ(texto(*segundoTerminal(), u"select count(*) || ' ' || min(cli_razao) || ' ' || min(prod_descricao) from importacao"_s),
              u"1 2 0"_s);

    // both windows open on the stored map
    db::Record a2 = abre_mapa(db);
    db::Record b2 = abre_mapa(*outro);
    mb = mapa_de(b2);
    mb[u"CLI_RAZAO"_s] = 5;
    mb[u"FORNE_RAZAO"_s] = 4;
    grava_mapa(*outro, b2, mb);
    ma = mapa_de(a2);
    ma[u"PROD_DESCRICAO"_s] = 3;
    // Compared with the record a2, only the products description differs, so just that column is
    // written. The map still holds the old clients and suppliers values, yet 5 and 4 survive.
    grava_mapa(db, a2, ma);
    EXPECT_EQ(texto(*segundoTerminal(), u"select cli_razao || ' ' || forne_razao || ' ' || prod_descricao from importacao"_s), u"5 4 3"_s)
        << "the boxes this window left as they were keep the other terminal's columns";

    db::Record b3 = abre_mapa(*outro);
    mb = mapa_de(b3);
    mb[u"CLI_RAZAO"_s] = 7;
    mb[u"PROD_DESCRICAO"_s] = 8;
    grava_mapa(*outro, b3, mb);
    // ma is carried on from the previous save. Both fields set here differ from what a2 last knew
    // and were also changed by the other terminal, so both captions must appear in the refusal.
    ma[u"CLI_RAZAO"_s] = 1;
    ma[u"PROD_DESCRICAO"_s] = 9;
    try {
        grava_mapa(db, a2, ma);
        FAIL() << "the other terminal's columns were written over unseen";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"Outro terminal alterou este registro depois que ele foi aberto (Clientes - Nome / Razão, Produtos - "
                               "Descrição).\nO que você digitou continua na tela: confira e grave novamente para substituir a alteração "
                               "do outro terminal, ou cancele para ficar com ela."_s);
    }
    EXPECT_EQ(texto(*segundoTerminal(), u"select cli_razao || ' ' || prod_descricao from importacao"_s), u"7 8"_s);
    // Must be the same record that was refused: having been told of the conflict, the user may now
    // overwrite with it. The suppliers column stays 4 even though ma holds an older value, because
    // this window never changed that box.
    grava_mapa(db, a2, ma);
    EXPECT_EQ(texto(*segundoTerminal(), u"select cli_razao || ' ' || forne_razao || ' ' || prod_descricao from importacao"_s), u"1 4 9"_s);
}

// Writes a workbook with a separate Python script, so the reader is not tested against files made
// by its own code, and then follows the path of the import screen: cells, grid text, importa.
TEST_F(ImportacaoTabelas, WorkbooksOfIndependentToolsImportThroughTheGridText)
{
    // the .xls keeps a double's every bit; the grid shows its text and the import reads that back
    const QString arquivo = test_dir() + u"/produtos.xls"_s;
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {pasta_fonte() + u"/tests/platform/spreadsheet/planilhas.py"_s, u"linhas"_s, arquivo,
                                    uR"([["Ref", "Descrição", "Custo"], ["A", "Ação", 0.30000000000000004], ["B", "D'Ávila", 1234.5678901234567]])"_s});
    EXPECT_TRUE(terminou(p));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    auto lido = sheet::lePlanilha(arquivo);
    // ASSERT, because the std::get below would throw if the variant held anything but a Planilha.
    ASSERT_TRUE(std::holds_alternative<sheet::Planilha>(lido));
    std::vector<QStringList> linhas;
    for (const QVariantList& l : std::get<sheet::Planilha>(lido).linhas) {
        QStringList t;
        // importa accepts text only, so every cell goes through textoCelula; the test thus covers
        // the conversion to text and its reading back as a pair.
        for (const QVariant& v : l)
            t << sheet::textoCelula(v);
        linhas.push_back(t);
    }
    c.politica = Politica::NaoCadastra;
    EXPECT_EQ(importa(db, Alvo::Produtos, kProdutos, c, linhas), 2);
    EXPECT_EQ(numero(db, u"select precocusto from produtos where reforigi = 'A'"_s), 0.30000000000000004);
    // Exact equality again: this cost needs 17 significant digits, so a text form with fewer would
    // come back as a different double.
    EXPECT_EQ(numero(db, u"select precocusto from produtos where reforigi = 'B'"_s), 1234.5678901234567);
    EXPECT_EQ(texto(db, u"select descricao from produtos where reforigi = 'B'"_s), u"D'Ávila"_s);
}
