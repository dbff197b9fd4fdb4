/*
 * Runs exports and imports between a local Firebird database and a MariaDB service, then checks
 * the rows, the sent marks and the user's message on both sides. Tests seed the local side with
 * exec and the service with remotoSql, call mobile::exporta or mobile::importa through a fixture
 * helper, and compare what remoto() reads back as text. Clients and products go out while
 * var_mobile is 'N'; remote rows come in while var_import is 0. Data and marks live in two
 * databases with no common commit, so several tests interrupt a run midway and require the next
 * one to finish without duplicates.
 */
#include "tests/sales/mobile/remoto.h"

#include "core/senhas.h"
#include "platform/db/Query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Literals here hold accents, so they are decoded as UTF-8 explicitly and reach both databases as
// the same characters.
QString S(const char* t) { return QString::fromUtf8(t); }
// Builds one expected row in the shape remoto() returns: every column as text, with the word NULL
// for a null. A number must therefore be written with the decimals of its remote column, such as
// "3.2500".
QStringList L(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* c : l)
        r << QString::fromUtf8(c);
    return r;
}

// A name with every character a hand-built statement would break on.
const char* kNomeDificil = "D'Ávila \"Bar\" \\ Norte\nFilial";

// Fixture for the export tests. The local database, the service's access data and the tenant come
// from MobileTest; the helpers below only shorten the calls.
class MobileExportaTest : public MobileTest
{
protected:
    // Parameter names are given without the colon that marks them in the SQL, so :id is bound by
    // the key "id".
    void exec(const char* sql, const QVariantHash& p = {}) { db::execute(db, S(sql), p); }
    // Exports as company 1 under the fixture's tenant. Each call opens its own Remoto, so a second
    // export in the same test depends on nothing but what the two databases hold, as a later run
    // would.
    mobile::ResultadoExportacao exporta(const mobile::OpcoesExportacao& o)
    {
        mobile::Remoto r(acesso);
        return mobile::exporta(db, r, tenant, 1, o);
    }
};

} // namespace

TEST_F(MobileExportaTest, SendsTablesClientsProductsUsersAndFlexAsTheServiceReadsThem)
{
    // Three users cover the three outcomes: 901 has a hashed password and goes out with it, 902
    // has a password in the clear that must not leave, and 903 is already known to the service.
    exec("insert into usuarios (idusuario, login, senha, idfunc, funcionario) values (901, 'ANA', :h, 5, 'Ana Lima')",
         {{S("h"), hash_senha(S("SEGREDO"))}});
    exec("insert into usuarios (idusuario, login, senha, idfunc, funcionario) values (902, 'BETO', 'SEGREDO', 6, 'Beto')");
    exec("insert into usuarios (idusuario, login, senha, idfunc, funcionario) values (903, 'CAIO', 'NOVA', 7, 'Caio')");
    // The remote copy of 903 differs from the local user in login and password on purpose. If the
    // export updated known users, 'caio-antigo' and 'x' would be overwritten and the check on
    // usuarios[2] would fail.
    remotoSql(S("INSERT INTO tb_usuarios (cod_controle, codusuario, codvendedor, nomevendedor, login, senha) VALUES (77, 903, '7', 'Caio', 'caio-antigo', 'x');"));
    // sent: new and edited; not sent: never edited (null mark), inactive, already sent, another company's
    const char* cli = "insert into clientes (idcliente, cod, empresa, tipo, razao, cnpjcpf, bloqueado, var_mobile, limitecred, idvendedor,"
                      " socio1, socio1cpf, socio2, socio2cpf, email1, tabpreco1, tabpreco2, tabpreco3, fone1, cidade, uf)"
                      " values (:id, :cod, :emp, 'J', :razao, '11.444.777/0001-61', :bloq, :mob, :lim, :vend, 'Sócio Um', '111', 'Sócio Dois', '222',"
                      " 'a@b.c', 'S', 'N', 'S', '1133334444', 'Campinas', 'SP')";
    // The mark, credit limit and salesman are QVariants so that a null can be stored. A null limit
    // must arrive as 0.00 and a null salesman as 0, while a null mark means the client is not sent
    // at all.
    const auto cliente = [&](int id, const char* razao, const char* bloq, const QVariant& mob, const QVariant& lim, const QVariant& vend, int emp) {
        exec(cli, {{S("id"), id}, {S("cod"), QString::number(id)}, {S("emp"), emp}, {S("razao"), S(razao)}, {S("bloq"), S(bloq)},
                   {S("mob"), mob}, {S("lim"), lim}, {S("vend"), vend}});
    };
    // The service does not hold 701, so it is inserted and counted as added. Its name also proves
    // that quotes, backslash and line break reach the service intact.
    cliente(701, kNomeDificil, "Ativo", S("N"), QVariant(), QVariant(), 1);
    // Blocked is not inactive: 702 is still sent, with its status. The service already holds it,
    // so it is counted as updated, and 1500.5 arrives as 1500.50.
    cliente(702, "Editado Ltda", "Bloqueado", S("N"), 1500.5, 9, 1);
    cliente(703, "Nunca Editado", "Ativo", QVariant(), QVariant(), QVariant(), 1);
    cliente(704, "Inativo SA", "Inativo", S("N"), QVariant(), QVariant(), 1);
    cliente(705, "Ja Enviado", "Ativo", S("S"), QVariant(), QVariant(), 1);
    // Marked for sending like 701, but it belongs to company 2 while the export runs for company
    // 1, so its mark must still be 'N' afterwards.
    cliente(706, "Outra Empresa", "Ativo", S("N"), QVariant(), QVariant(), 2);
    remotoSql(S("INSERT INTO tb_clientes (cod_controle, codcliente, razao, var_import) VALUES (77, 702, 'velho', 0);"));
    // The three prices have different numbers of decimals, so a swapped column or a lost digit
    // shows: 12.5, 11 and 10.125 must read 12.5000, 11.0000 and 10.1250 on the service.
    const char* prod = "insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, grupo, precovenda, precovenda2, precovenda3, empresa,"
                       " situacao, var_mobile) values (:id, :nprod, :d, 3.25, 'UN', 'Bebidas', 12.5, 11, 10.125, 1, :sit, 'N')";
    exec(prod, {{S("id"), 801}, {S("nprod"), S("P801")}, {S("d"), S("Café \"Forte\"")}, {S("sit"), S("Ativo")}});
    exec(prod, {{S("id"), 802}, {S("nprod"), S("P802")}, {S("d"), S("Chá")}, {S("sit"), S("Ativo")}});
    // Marked 'N' yet inactive: it must be neither sent nor marked, which is why two marked
    // products are expected further down and not three.
    exec(prod, {{S("id"), 803}, {S("nprod"), S("P803")}, {S("d"), S("Fora de linha")}, {S("sit"), S("Inativo")}});
    // P802 exists remotely without a company. The update does not write that column, so it still
    // reads NULL at the end while the inserted P801 has 1.
    remotoSql(S("INSERT INTO tb_produtos (cod_controle, nprod, codproduto, descricao) VALUES (77, 'P802', 802, 'velho');"));
    // flex: a new row, a deletion never sent (id 0), a deletion of a sent row, another company's new row
    remotoSql(S("INSERT INTO tb_ivendas_flex (id_ivendas_flex, cod_controle, empresa, nvenda, var_import) VALUES (500, 77, 1, '000009', 1), (501, 88, 2, 'x', 1);"));
    // The flex value is per unit: sold at 9.5 against an original 10 gives -0.5, whatever the
    // quantity of 2. The cod_externo column holds the id of the remote copy, with 0 for a row not
    // sent yet.
    const char* fx = "insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi, valortotorigi,"
                     " valorflex, idvendedor, excluido, cod_externo, idatacad) values (:id, :emp, :nv, 'P801', :d, 2, 9.5, 19, 10, 20, -0.5, 4,"
                     " :exc, :ext, '2026-11-30')";
    // The one row this export has to send. Its cod_externo goes from 0 to the id the service gave
    // it, and that id is what keeps the second export from sending it again.
    exec(fx, {{S("id"), 1}, {S("emp"), 1}, {S("nv"), S("000007")}, {S("d"), S(kNomeDificil)}, {S("exc"), 0}, {S("ext"), 0}});
    // Deleted before it was ever sent: there is no remote copy to remove, so the local row just
    // disappears.
    exec(fx, {{S("id"), 2}, {S("emp"), 1}, {S("nv"), S("000008")}, {S("d"), S("apagado")}, {S("exc"), 1}, {S("ext"), 0}});
    // Deleted after it was sent: cod_externo 500 points at the remote row seeded above, and both
    // copies have to go.
    exec(fx, {{S("id"), 3}, {S("emp"), 1}, {S("nv"), S("000009")}, {S("d"), S("apagado enviado")}, {S("exc"), 1}, {S("ext"), 500}});
    // Company 2's row cannot be sent without that company's own tenant. It has to stay with
    // cod_externo 0, so that a later export can still pick it up.
    exec(fx, {{S("id"), 4}, {S("emp"), 2}, {S("nv"), S("000001")}, {S("d"), S("empresa 2")}, {S("exc"), 0}, {S("ext"), 0}});
    // a deleted order: its remote copy goes, another tenant's order of that number stays
    exec("insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (1, 1, '000012')");
    // Both tenants hold company 1 with order 000012, so a delete by company and number alone would
    // remove both. Rows with id 2 must survive in the order and in the item table.
    remotoSql(S("INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, nvenda) VALUES (1, 77, 1, '000012'), (2, 88, 1, '000012');"
                "INSERT INTO tb_ivendas (idvenda, cod_controle, empresa, nvenda) VALUES (1, 77, 1, '000012'), (2, 88, 1, '000012');"));

    // The third table name is a null QString, and the service must receive it as an empty text,
    // not as NULL. The date is fixed because it is written to data_import and compared below.
    mobile::OpcoesExportacao o{.clientes = true, .produtos = true, .usuarios = true, .tabela1 = S("Varejo"), .tabela2 = S("Atacado"),
                               .tabela3 = QString(), .hoje = QDate(2026, 12, 15)};
    const mobile::ResultadoExportacao r = exporta(o);
    // company 2 has no access code here: its flex row is not sent under company 1's tenant
    EXPECT_EQ(mobile::mensagem_exportacao(r), S("Dados exportados com sucesso!\r\rClientes Adicionados: 1\rClientes Atualizados: 1\r"
                                                "Produtos Adicionados: 1\rProdutos Atualizados: 1\r\rEmpresa 2 não localizada no pedidos"
                                                " mobile: seus pedidos excluídos e lançamentos de flex não foram enviados."));

    // Company 2's row still holds NULL in the three names: only the exporting company's names are
    // written.
    EXPECT_EQ(remoto(S("select empresa, desc_preco1, desc_preco2, desc_preco3 from tb_empresas order by empresa")),
              (QList<QStringList>{L({"1", "Varejo", "Atacado", ""}), L({"2", "NULL", "NULL", "NULL"})}));
    // a hash goes as stored, a password still in the clear goes empty, a known user is left alone
    const auto usuarios = remoto(S("select codusuario, codvendedor, nomevendedor, login, senha from tb_usuarios where codusuario > 900 order by codusuario"));
    // An assertion that ends the test, because the following lines index the list and would read
    // past its end if a user were missing.
    ASSERT_EQ(usuarios.size(), 3);
    // The fifth column, the password, is left out here. It is checked on the next line by
    // verifying the original password against the hash that arrived, not by comparing text.
    EXPECT_EQ(usuarios[0].mid(0, 4), L({"901", "5", "Ana Lima", "ANA"}));
    EXPECT_TRUE(senha_confere(S("SEGREDO"), usuarios[0][4]));
    EXPECT_EQ(usuarios[1], L({"902", "6", "Beto", "BETO", ""}));
    EXPECT_EQ(usuarios[2], L({"903", "7", "Caio", "caio-antigo", "x"}));

    // Client 701 was inserted and has company 1. Client 702 was updated, which leaves the company
    // of its remote row at NULL, and its old name 'velho' is replaced. Both end with var_import 1.
    EXPECT_EQ(remoto(S("select codcliente, tipo, cod, razao, cnpj, telefone1, cidade, uf, limite, status, empresa, codvendedor, socio1, socio1cpf,"
                       " socio2, socio2cpf, email, preco1, preco2, preco3, var_import from tb_clientes order by codcliente")),
              (QList<QStringList>{
                  L({"701", "J", "701", kNomeDificil, "11.444.777/0001-61", "1133334444", "Campinas", "SP", "0.00", "Ativo", "1", "0", "Sócio Um",
                     "111", "Sócio Dois", "222", "a@b.c", "S", "N", "S", "1"}),
                  L({"702", "J", "702", "Editado Ltda", "11.444.777/0001-61", "1133334444", "Campinas", "SP", "1500.50", "Bloqueado", "NULL", "9",
                     "Sócio Um", "111", "Sócio Dois", "222", "a@b.c", "S", "N", "S", "1"})}));
    EXPECT_EQ(remoto(S("select nprod, codproduto, descricao, qtdedisp, un, grupo, preco1, preco2, preco3, empresa from tb_produtos order by nprod")),
              (QList<QStringList>{L({"P801", "801", "Café \"Forte\"", "3.2500", "UN", "Bebidas", "12.5000", "11.0000", "10.1250", "1"}),
                                  L({"P802", "802", "Chá", "3.2500", "UN", "Bebidas", "12.5000", "11.0000", "10.1250", "NULL"})}));
    // Reads the marks of the six clients, sent or not. A null mark turns into an empty text, so
    // the never edited client appears as "703=" and stays distinct from "704=N".
    db::Query marcas(db, S("select idcliente, var_mobile from clientes where idcliente between 701 and 706 order by idcliente"));
    marcas.open();
    QStringList m;
    for (const db::Row& row : marcas.fetchAll())
        m << row[0].toString() + u'=' + row[1].toString();
    EXPECT_EQ(m, L({"701=S", "702=S", "703=", "704=N", "705=S", "706=N"}));
    // Products 801 and 802, one inserted and one updated: both ways of sending end in the same
    // mark.
    EXPECT_EQ(db::scalar(db, S("select count(*) from produtos where var_mobile = 'S'")).toInt(), 2);

    // the deleted flex rows are gone on both sides; new rows went with their values as text and keep the remote id
    EXPECT_EQ(remoto(S("select cod_controle, empresa, nvenda from tb_ivendas_flex where id_ivendas_flex in (500, 501) order by 1")),
              (QList<QStringList>{L({"88", "2", "x"})}));
    // Leaves out 501, the other tenant's seeded row, so what remains is what this export inserted.
    const auto novos = remoto(S("select id_ivendas_flex, cod_controle, empresa, nvenda, idvenda, nprod, descricao, qtde, valorun, valortot,"
                                " valorunorigi, valortotorigi, valorflex, idvendedor, var_import, data_import, datacad from tb_ivendas_flex"
                                " where id_ivendas_flex not in (501) order by nvenda"));
    ASSERT_EQ(novos.size(), 1);
    // The first column is skipped because the service generates the id. The rest shows where two
    // dates come from: data_import is the date in the options, datacad the local row's own
    // idatacad.
    EXPECT_EQ(novos[0].mid(1), L({"77", "1", "000007", "0", "P801", kNomeDificil, "2.0000", "9.5000", "19.0000", "10.0000", "20.0000", "-0.5000",
                                  "4", "1", "2026-12-15", "2026-11-30"}));
    // Reads the local rows after the export: of the four seeded, the deleted 2 and 3 are gone,
    // leaving 1 and 4.
    db::Query ext(db, S("select idivendasflex, cod_externo from ivendasflex order by idivendasflex"));
    ext.open();
    const auto locais = ext.fetchAll();
    ASSERT_EQ(locais.size(), 2u);
    // Closes the link between the two copies: the local row now holds the id generated by the
    // service, which a later deletion needs to find its remote row.
    EXPECT_EQ(locais[0][1].toString(), novos[0][0]);
    EXPECT_EQ(locais[1][1].toString(), S("0")) << "company 2's row waits, unmarked";
    EXPECT_EQ(remoto(S("select id_vendas from tb_vendas")), (QList<QStringList>{L({"2"})}));
    EXPECT_EQ(remoto(S("select idvenda from tb_ivendas")), (QList<QStringList>{L({"2"})}));
    // The list of deleted orders is emptied once their remote copies are gone, so the next export
    // does not ask for them again.
    EXPECT_EQ(db::scalar(db, S("select count(*) from vendasflexdel")).toInt(), 0);

    // nothing left to send: a second export adds and updates nothing and sends no flex row again
    mobile::ResultadoExportacao nada;
    // Company 2 still has no tenant, so its row is still waiting and the second message names the
    // company again, although all the counts are zero.
    nada.empresasSemTenant = {2};
    EXPECT_EQ(mobile::mensagem_exportacao(exporta(o)), mobile::mensagem_exportacao(nada));
    // The two rows are 501 of the other tenant and the one sent by the first export. A resend
    // would make three.
    EXPECT_EQ(remoto(S("select count(*) from tb_ivendas_flex")), (QList<QStringList>{L({"2"})}));
}

// The tenant's codes are read once; a code the server takes for one it holds (case, accents) is
// still updated, one only alike in its letters is still added, and more rows than one batch of
// local marks all end marked.
TEST_F(MobileExportaTest, ProductsAlikeInCodeFollowTheServersComparisonAcrossBatches)
{
    // Tenant 77 holds two codes spelled differently from the local ones. Tenant 88's 'abc1' equals
    // local product 903's code, and must not make 903 count as existing.
    remotoSql(S("INSERT INTO tb_produtos (cod_controle, nprod, codproduto, descricao) VALUES (77, 'ABC-1', 901, 'velho'), (77, 'Açaí', 902, 'velho'),"
                " (88, 'abc1', 777, 'outro inquilino');"));
    const char* prod = "insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, grupo, precovenda, precovenda2, precovenda3, empresa,"
                       " situacao, var_mobile) values (:id, :nprod, :d, 1, 'UN', 'G', 2, 2, 2, 1, 'Ativo', 'N')";
    // 'abc-1' and 'acai' equal the remote 'ABC-1' and 'Açaí' under the server's comparison, so
    // both are updates. 'abc1' lacks the hyphen, which that comparison does not ignore, so it is
    // an insert.
    exec(prod, {{S("id"), 901}, {S("nprod"), S("abc-1")}, {S("d"), S("novo 901")}});
    exec(prod, {{S("id"), 902}, {S("nprod"), S("acai")}, {S("d"), S("novo 902")}});
    exec(prod, {{S("id"), 903}, {S("nprod"), S("abc1")}, {S("d"), S("novo 903")}});
    // One Firebird block creates 1200 products without a round trip for each. Their ids start at
    // 10001, which keeps them apart from 901 to 903 in the query limited to codproduto below 1000.
    db::execute(db, S("execute block as declare i integer = 1; begin while (i <= 1200) do begin"
                      " insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, grupo, precovenda, precovenda2, precovenda3, empresa,"
                      " situacao, var_mobile) values (10000 + :i, 'N' || lpad(:i, 5, '0'), 'LOTE', 1, 'UN', 'G', 2, 2, 2, 1, 'Ativo', 'N'); i = i + 1;"
                      " end end"));
    const mobile::ResultadoExportacao r = exporta({.produtos = true, .hoje = QDate(2026, 12, 15)});
    // 1200 generated products plus 'abc1' are added; 'abc-1' and 'acai' are the two updates.
    EXPECT_EQ(r.produtosAdicionados, 1201);
    EXPECT_EQ(r.produtosAtualizados, 2);
    // The update also writes the code, so the remote rows take the local spelling: 'ABC-1' becomes
    // 'abc-1'.
    EXPECT_EQ(remoto(S("select codproduto, nprod, descricao from tb_produtos where cod_controle = 77 and codproduto < 1000 order by codproduto")),
              (QList<QStringList>{L({"901", "abc-1", "novo 901"}), L({"902", "acai", "novo 902"}), L({"903", "abc1", "novo 903"})}));
    // The distinct count is made by the server with its own comparison, so two codes it takes for
    // the same would make the second figure lower than the first: 1200 + 3 on both sides.
    EXPECT_EQ(remoto(S("select count(*), count(distinct nprod) from tb_produtos where cod_controle = 77")), (QList<QStringList>{L({"1203", "1203"})}));
    // Checked from both directions: 1203 rows marked, and none left with another mark. A run that
    // marked the first batch alone would pass neither check.
    EXPECT_EQ(db::scalar(db, S("select count(*) from produtos where var_mobile = 'S'")).toInt(), 1203);
    EXPECT_EQ(db::scalar(db, S("select count(*) from produtos where var_mobile <> 'S'")).toInt(), 0);
}

// Two new codes the server takes for one: the second is asked to the server after the first went
// out, so the tenant never holds the code twice.
TEST_F(MobileExportaTest, TwoNewCodesTheServerTakesForOneEndAsOneRemoteRow)
{
    // The codes differ only in case, so the local database keeps two products where the service
    // can hold one.
    exec("insert into produtos (idproduto, nprod, descricao, empresa, situacao, var_mobile) values (1, 'Novo-X', 'A', 1, 'Ativo', 'N')");
    exec("insert into produtos (idproduto, nprod, descricao, empresa, situacao, var_mobile) values (2, 'NOVO-X', 'B', 1, 'Ativo', 'N')");
    const auto r = exporta({.produtos = true, .hoje = QDate(2026, 12, 15)});
    // One insert and one update, though both products were unknown to the service when the export
    // began. Two inserts would mean the second code was judged by the list read at the start.
    EXPECT_EQ(r.produtosAdicionados, 1);
    EXPECT_EQ(r.produtosAtualizados, 1);
    // A single remote row remains, with product 1's id and spelling.
    EXPECT_EQ(remoto(S("select codproduto, nprod from tb_produtos")), (QList<QStringList>{L({"1", "Novo-X"})}));
}

// A product priced in one table only, on a server that refuses an empty text for a number: the
// other prices go as null, or as 0 where the service's column takes no null, on insert and update.
TEST_F(MobileExportaTest, AProductWithOnePriceGoesOutWithNullOrZeroForTheOthers)
{
    // A precondition of the test: without strict mode the server turns an empty text into 0 with a
    // warning, and the case under test would not arise. The value(0) calls give an empty text, not
    // a crash, if nothing came back.
    ASSERT_TRUE(remoto(S("select @@sql_mode")).value(0).value(0).contains(S("STRICT_TRANS_TABLES")));
    // Makes preco3 refuse nulls while preco2 still takes them, so one product shows both outcomes
    // for a missing price.
    remotoSql(S("ALTER TABLE tb_produtos MODIFY preco3 DECIMAL(15,4) NOT NULL DEFAULT 0;"));
    exec("insert into clientes (idcliente, cod, empresa, razao, bloqueado, var_mobile) values (701, '0001', 1, 'Cliente', 'Ativo', 'N')");
    // Only precovenda is filled; the second and third prices are null in the local row.
    exec("insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, precovenda, empresa, situacao, var_mobile)"
         " values (801, 'P801', 'Um preço', 1, 'UN', 12.5, 1, 'Ativo', 'N')");
    // Clients go in the same run, and the client must be counted too: the missing prices must not
    // stop the rest of the export.
    const mobile::OpcoesExportacao o{.clientes = true, .produtos = true, .hoje = QDate(2026, 12, 15)};
    const auto r = exporta(o);
    EXPECT_EQ(r.clientesAdicionados, 1);
    EXPECT_EQ(r.produtosAdicionados, 1);
    const QString precos = S("select preco1, preco2, preco3 from tb_produtos where nprod = 'P801'");
    // The filled price arrives as it is, the second as NULL and the third as 0, because its column
    // takes no null.
    EXPECT_EQ(remoto(precos), (QList<QStringList>{L({"12.5000", "NULL", "0.0000"})}));
    EXPECT_EQ(db::scalar(db, S("select var_mobile from produtos where idproduto = 801")).toString(), S("S"));

    // edited here: the update carries the same nulls
    remotoSql(S("UPDATE tb_produtos SET preco2 = 7, preco3 = 7;"));
    // The mark goes back to 'N' by hand along with the new price. Without it the product would
    // count as already sent and the export would skip it.
    exec("update produtos set precovenda = 13, var_mobile = 'N' where idproduto = 801");
    EXPECT_EQ(exporta(o).produtosAtualizados, 1);
    // The two sevens planted on the service must be gone. An update that left out the missing
    // prices would pass on the first price and still leave 7 in the others.
    EXPECT_EQ(remoto(precos), (QList<QStringList>{L({"13.0000", "NULL", "0.0000"})}));
}

// New rows go several to a statement: a count that fills no statement evenly, an existing
// product met midway (its code asked to the server after the rows held back went out), an
// inactive one left alone; every row arrives with its own values and every sent one is marked.
TEST_F(MobileExportaTest, ManyNewProductsAndClientsArriveRowByRowAndAllEndMarked)
{
    // Product 500 and client 130 already exist remotely, in the middle of the generated ranges, so
    // an update interrupts the run of inserts. The third price again takes no null.
    remotoSql(S("ALTER TABLE tb_produtos MODIFY preco3 DECIMAL(15,4) NOT NULL DEFAULT 0;"
                "INSERT INTO tb_produtos (cod_controle, nprod, codproduto, descricao) VALUES (77, 'N0500', 500, 'velho');"
                "INSERT INTO tb_clientes (cod_controle, codcliente, razao) VALUES (77, 130, 'velho');"));
    // Odd sizes on purpose: neither 1037 nor 261 is a multiple of a round group size, so the last
    // statement is a partly filled one and must still be sent.
    constexpr int kProdutos = 1037, kClientes = 261;
    // Creates one product more than kProdutos; the last, 1038, is inactive. Nulls fall at
    // different steps, each 7th quantity, 3rd second price and 5th third price, so neighbouring
    // rows in one statement differ in which values are missing. Row 35 lacks the quantity and the
    // third price but has the second.
    db::execute(db, S("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                      " insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, grupo, precovenda, precovenda2, precovenda3, empresa,"
                      " situacao, var_mobile) values (:i, 'N' || lpad(:i, 4, '0'), 'PRODUTO ' || lpad(:i, 4, '0'),"
                      " iif(mod(:i, 7) = 0, null, :i * 0.25), 'UN', 'G' || mod(:i, 10), :i + 0.5, iif(mod(:i, 3) = 0, null, :i),"
                      " iif(mod(:i, 5) = 0, null, 2), 1, iif(:i = %1, 'Inativo', 'Ativo'), 'N'); i = i + 1; end end")
                          .arg(kProdutos + 1));
    // The limit equals the client's number, so a value attached to the wrong row of a multi-row
    // insert is noticed.
    db::execute(db, S("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                      " insert into clientes (idcliente, cod, empresa, razao, bloqueado, var_mobile, limitecred)"
                      " values (:i, lpad(:i, 4, '0'), 1, 'CLIENTE ' || lpad(:i, 4, '0'), 'Ativo', 'N', :i); i = i + 1; end end")
                          .arg(kClientes));

    const auto r = exporta({.clientes = true, .produtos = true, .hoje = QDate(2026, 12, 15)});
    // The expected message is built by the same function from the counts wanted: 260 clients and
    // 1036 products added, and one of each updated. The inactive product is in neither figure.
    EXPECT_EQ(mobile::mensagem_exportacao(r), mobile::mensagem_exportacao({.clientesAdicionados = kClientes - 1, .clientesAtualizados = 1,
                                                                          .produtosAdicionados = kProdutos - 1, .produtosAtualizados = 1}));

    // Recomputes in C++ what the Firebird block stored, with the missing values as the service
    // keeps them. Product 500 gives 125.0000 in quantity, 500.5000, 500.0000 and 0.0000 in prices,
    // and NULL as company, since it was updated and not inserted.
    QList<QStringList> produtos;
    for (int i = 1; i <= kProdutos; ++i) {
        const QString cod = QString::number(i).rightJustified(4, u'0');
        produtos << QStringList{QString::number(i), u'N' + cod, S("PRODUTO ") + cod,
                                i % 7 == 0 ? S("0.0000") : QString::number(i * 0.25, 'f', 4), S("UN"), S("G%1").arg(i % 10),
                                QString::number(i + 0.5, 'f', 4), i % 3 == 0 ? S("NULL") : QString::number(i) + S(".0000"),
                                i % 5 == 0 ? S("0.0000") : S("2.0000"), i == 500 ? S("NULL") : S("1")};
    }
    EXPECT_EQ(remoto(S("select codproduto, nprod, descricao, qtdedisp, un, grupo, preco1, preco2, preco3, empresa from tb_produtos order by codproduto")),
              produtos);
    QList<QStringList> clientes;
    // Client 130 is expected exactly like the inserted ones, var_import 1 included, although it
    // went out as an update.
    for (int i = 1; i <= kClientes; ++i)
        clientes << QStringList{QString::number(i), S("CLIENTE ") + QString::number(i).rightJustified(4, u'0'), QString::number(i) + S(".00"), S("1")};
    EXPECT_EQ(remoto(S("select codcliente, razao, limite, var_import from tb_clientes order by codcliente")), clientes);

    // Counts marks up to 1037 only; the inactive 1038 is looked at by itself on the next line and
    // must still hold 'N'.
    EXPECT_EQ(db::scalar(db, S("select count(*) from produtos where var_mobile = 'S' and idproduto <= %1").arg(kProdutos)).toInt(), kProdutos);
    EXPECT_EQ(db::scalar(db, S("select var_mobile from produtos where idproduto = %1").arg(kProdutos + 1)).toString(), S("N"));
    EXPECT_EQ(db::scalar(db, S("select count(*) from clientes where var_mobile = 'S'")).toInt(), kClientes);
}

// A row the server refuses midway through the second batch of marks: the first batch stays sent
// and marked, nothing of the second is on the server or marked, and a re-run sends the rest once.
// The existing product 10 shifts the rows held back out of step with the batches of marks.
TEST_F(MobileExportaTest, ARowTheServerRefusesLeavesNoProductMarkedThatItDoesNotHold)
{
    // Narrowing the column is how the refusal is provoked. Ordinary texts such as 'PRODUTO 1100'
    // have 12 characters and fit in 20; the long one has 42, which the server rejects.
    remotoSql(S("ALTER TABLE tb_produtos MODIFY descricao VARCHAR(20);"
                "INSERT INTO tb_produtos (cod_controle, nprod, codproduto, descricao) VALUES (77, 'N0010', 10, 'velho');"));
    // Marks are written in batches of 1000 here, so product 1100 falls in the second batch, with
    // 99 good products before it and 200 after it.
    constexpr int kProdutos = 1300, kRecusado = 1100;
    db::execute(db, S("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                      " insert into produtos (idproduto, nprod, descricao, qtdedisp, unvenda, grupo, precovenda, empresa, situacao, var_mobile)"
                      " values (:i, 'N' || lpad(:i, 4, '0'), iif(:i = %2, 'UMA DESCRICAO LONGA DEMAIS PARA O SERVIDOR', 'PRODUTO ' || lpad(:i, 4, '0')),"
                      " 1, 'UN', 'G', 2, 1, 'Ativo', 'N'); i = i + 1; end end")
                          .arg(kProdutos)
                          .arg(kRecusado));
    // Returns the marked ids as one-column rows of text, the shape remoto() gives, so that the
    // marks and the remote rows can be compared as whole lists.
    const auto marcados = [&] {
        QList<QStringList> r;
        db::Query q(db, S("select idproduto from produtos where var_mobile = 'S' order by idproduto"));
        q.open();
        for (const db::Row& row : q.fetchAll())
            r << QStringList{row[0].toString()};
        return r;
    };
    // Ordered by the same number as marcados(), because the lists are compared position by
    // position.
    const QString remotos = S("select codproduto from tb_produtos order by codproduto");

    // Written as a try block and not as EXPECT_THROW because the text of the error is checked too:
    // it has to name the column the server complained about.
    try {
        exporta({.produtos = true, .hoje = QDate(2026, 12, 15)});
        // Reached only if no exception came, which would mean the server accepted the long text
        // and the checks below prove nothing.
        ADD_FAILURE() << "the export went through";
    } catch (const mobile::Erro& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(S("descricao"))) << e.what();
    }
    const auto enviados = remoto(remotos);
    // Products 1 to 1000, counting number 10 that was there before. Products 1001 to 1099 are fine
    // in themselves, but belong to the refused batch and must not be on the server.
    EXPECT_EQ(enviados.size(), 1000);
    // The heart of the test: the marked products are exactly those the service holds. A product
    // marked but absent there would be skipped by later exports.
    EXPECT_EQ(marcados(), enviados);

    // Only the description changes. The product still has its 'N' mark from before the refusal, so
    // nothing else is needed for it to be sent.
    exec("update produtos set descricao = 'CURTA' where idproduto = :id", {{S("id"), kRecusado}});
    // The re-run adds the 300 products of the second batch and does not repeat the first thousand.
    EXPECT_EQ(exporta({.produtos = true, .hoje = QDate(2026, 12, 15)}).produtosAdicionados, kProdutos - 1000);
    EXPECT_EQ(remoto(S("select count(*), count(distinct codproduto) from tb_produtos")), (QList<QStringList>{L({"1300", "1300"})}));
    EXPECT_EQ(marcados(), remoto(remotos));
}

// With no box ticked the client and the user stay at home, while table names, order deletions and
// flex rows travel in every export. The options leave out the date as well.
TEST_F(MobileExportaTest, NoBoxTickedStillSendsTableNamesDeletionsAndFlex)
{
    exec("insert into clientes (idcliente, cod, empresa, razao, bloqueado, var_mobile) values (701, '0001', 1, 'Cliente', 'Ativo', 'N')");
    exec("insert into usuarios (idusuario, login, senha) values (901, 'ANA', 'x')");
    // A flex row that belongs to no order or product: both numbers are zeros and the value of 5 is
    // a plain adjustment. It has to be sent like the others.
    exec("insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi, valortotorigi,"
         " valorflex, idvendedor, excluido, cod_externo, idatacad) values (1, 1, '000000', '000000', 'Acerto de Flex', 1, 5, 5, 0, 0, 5, 4, 0, 0,"
         " '2026-12-01')");
    exec("insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (1, 1, '000003')");
    remotoSql(S("INSERT INTO tb_vendas (cod_controle, empresa, nvenda) VALUES (77, 1, '000003');"));
    const auto r = exporta({.tabela1 = S("Tabela A")});
    // Equal to the message of an empty result: table names, deletions and flex rows do not appear
    // in the counts shown to the user.
    EXPECT_EQ(mobile::mensagem_exportacao(r), mobile::mensagem_exportacao({}));
    EXPECT_EQ(remoto(S("select desc_preco1 from tb_empresas where empresa = 1")), (QList<QStringList>{L({"Tabela A"})}));
    EXPECT_EQ(remoto(S("select count(*) from tb_vendas")), (QList<QStringList>{L({"0"})}));
    EXPECT_EQ(remoto(S("select nvenda, nprod, valorflex from tb_ivendas_flex")), (QList<QStringList>{L({"000000", "000000", "5.0000"})}));
    // Adds the two one-row results into one list, so a single comparison covers clients and users.
    EXPECT_EQ(remoto(S("select count(*) from tb_clientes")) + remoto(S("select count(*) from tb_usuarios")),
              (QList<QStringList>{L({"0"}), L({"0"})}));
}

// Each company's rows, read for every company, go and are deleted under that company's own tenant;
// a company the service does not know keeps its rows, unsent and unmarked, and is named.
TEST_F(MobileExportaTest, EachCompanysFlexRowsAndDeletionsGoUnderItsOwnTenant)
{
    // The tenant of a company is found through its access code in config. The service knows the
    // first two codes; 'ACESSO-3' is unknown to it, which makes company 3 the one to be named.
    exec("update config set v_mobile_acesso = 'ACESSO-1' where empresa = 1");
    exec("insert into config (idconfig, empresa, v_mobile_acesso) values (2, 2, 'ACESSO-2')");
    exec("insert into config (idconfig, empresa, v_mobile_acesso) values (3, 3, 'ACESSO-3')");
    // Company, deletion flag and remote id are the values that decide what happens to a row, so
    // they are parameters; the rest is the same for all rows.
    const char* fx = "insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi, valortotorigi,"
                     " valorflex, idvendedor, excluido, cod_externo, idatacad) values (:id, :emp, :nv, 'P1', 'x', 1, 1, 1, 1, 1, 0, 4, :exc, :ext,"
                     " '2026-12-01')";
    // company 1: many new rows and a deletion of a row it sent; company 2: one new row; company 3: unknown to the service
    for (int i = 1; i <= 1001; ++i)
        exec(fx, {{S("id"), i}, {S("emp"), 1}, {S("nv"), S("000001")}, {S("exc"), 0}, {S("ext"), 0}});
    // Already sent as remote row 500 under tenant 77. The export is run by company 2, so the
    // deletion works only if it uses company 1's tenant and not the caller's.
    exec(fx, {{S("id"), 2001}, {S("emp"), 1}, {S("nv"), S("000002")}, {S("exc"), 1}, {S("ext"), 500}});
    exec(fx, {{S("id"), 2002}, {S("emp"), 2}, {S("nv"), S("000003")}, {S("exc"), 0}, {S("ext"), 0}});
    // Company 3 gets one new row and one deletion, so both kinds of pending work are shown to
    // wait.
    exec(fx, {{S("id"), 2003}, {S("emp"), 3}, {S("nv"), S("000004")}, {S("exc"), 0}, {S("ext"), 0}});
    exec(fx, {{S("id"), 2004}, {S("emp"), 3}, {S("nv"), S("000005")}, {S("exc"), 1}, {S("ext"), 502}});
    exec("insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (1, 1, '000012')");
    exec("insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (2, 3, '000013')");
    // Rows of tenant 99 stand for company 3's copies on the service. They must outlive the export,
    // as no tenant can be found for that company's code.
    remotoSql(S("INSERT INTO tb_ivendas_flex (id_ivendas_flex, cod_controle, empresa, nvenda, var_import) VALUES (500, 77, 1, '000002', 1),"
                " (502, 99, 3, '000005', 1);"
                "INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, nvenda) VALUES (1, 77, 1, '000012'), (2, 99, 3, '000013');"));

    // company 2 runs it, on tenant 88
    mobile::Remoto remoto2(acesso);
    // Calls mobile::exporta directly because the fixture's helper is tied to company 1 and its
    // tenant.
    const mobile::ResultadoExportacao r = mobile::exporta(db, remoto2, 88, 2, {.tabela1 = S("Filial")});

    // Grouping by tenant and company shows both at once: a row of company 1 sent under tenant 88
    // would appear as an extra group. The 1001 rows exclude 500, which was deleted.
    EXPECT_EQ(remoto(S("select cod_controle, empresa, count(*) from tb_ivendas_flex group by cod_controle, empresa order by 1, 2")),
              (QList<QStringList>{L({"77", "1", "1001"}), L({"88", "2", "1"}), L({"99", "3", "1"})}))
        << "company 1's rows under its tenant 77, and its sent row 500 deleted there";
    EXPECT_EQ(remoto(S("select id_vendas from tb_vendas")), (QList<QStringList>{L({"2"})}));
    // Rows of companies 1 and 2 were sent and received their remote ids, including the last of the
    // 1001.
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex where empresa in (1, 2) and cod_externo = 0")).toInt(), 0);
    // Still at 0 and not deleted, so it can go out once the company has a valid access code.
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex where empresa = 3 and cod_externo = 0 and excluido = 0")).toInt(), 1);
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex where empresa = 3 and excluido = 1")).toInt(), 1);
    // Company 1's entry was handled and removed; the one that remains belongs to company 3, whose
    // remote order was not touched.
    EXPECT_EQ(db::scalar(db, S("select empresa from vendasflexdel")).toInt(), 3);
    EXPECT_EQ(r.empresasSemTenant, std::vector<int>{3});
    EXPECT_TRUE(mobile::mensagem_exportacao(r).endsWith(
        S("\r\rEmpresa 3 não localizada no pedidos mobile: seus pedidos excluídos e lançamentos de flex não foram enviados.")));
}

// A second company of the database exchanging with its own tenant while the first one's export
// runs: told another terminal is exchanging, before it sends or reads anything.
TEST_F(MobileExportaTest, ASecondCompanyExchangingMeanwhileIsToldAndSendsNothing)
{
    // A second connection to the same database, playing another terminal.
    auto segundo = segundoTerminal();
    int recusas = 0;
    // The hook may run at several commits, including any made inside the attempt itself. This flag
    // is set before the attempt starts, so the attempt happens once and does not call itself.
    bool tentou = false;
    // Keeps the hook that was there before, to be put back after the export. Committing is the
    // moment chosen because it lies inside the first export, which a single-threaded test could
    // not reach otherwise.
    const db::CommitHook antes = db::setCommitHook([&] {
        // the first export holds the database from here until it ends
        if (std::exchange(tentou, true))
            return;
        mobile::Remoto r(acesso);
        try {
            // Another company and another tenant are used on purpose: the exchange is exclusive
            // for the whole database, not for each company.
            mobile::exporta(*segundo, r, 88, 2, {.tabela1 = S("Filial")});
        } catch (const mobile::Ocupado&) {
            ++recusas;
        }
        try {
            // The import is tried as well, since both directions must respect the same hold. It
            // has its own try block, so it runs even though the export before it has thrown.
            mobile::importa(*segundo, r, 88, 2, {});
        } catch (const mobile::Ocupado&) {
            ++recusas;
        }
    });
    exporta({.tabela1 = S("Matriz")});
    // Restored before the checks and before the second company's real export, which would
    // otherwise run with the hook still in place.
    db::setCommitHook(antes);
    // One refusal for the export and one for the import. Any other exception type would leave the
    // hook and fail the test.
    EXPECT_EQ(recusas, 2);
    // Company 2's name is still NULL, so the refused export stopped before writing even the table
    // names, which are sent whatever is ticked.
    EXPECT_EQ(remoto(S("select empresa, desc_preco1 from tb_empresas order by empresa")), (QList<QStringList>{L({"1", "Matriz"}), L({"2", "NULL"})}));
    EXPECT_EQ(remoto(S("select count(*) from tb_ivendas_flex where cod_controle = 88")), (QList<QStringList>{L({"0"})}));

    // once it is done the second company's exchange goes through
    mobile::Remoto r(acesso);
    mobile::exporta(*segundo, r, 88, 2, {.tabela1 = S("Filial")});
    EXPECT_EQ(remoto(S("select desc_preco1 from tb_empresas where empresa = 2")), (QList<QStringList>{L({"Filial"})}));
}

namespace {

// Fixture for the import tests, with helpers that seed remote orders and check the state left by
// an import that stopped.
class MobileImportaTest : public MobileTest
{
protected:
    void exec(const char* sql, const QVariantHash& p = {}) { db::execute(db, S(sql), p); }
    // Takes the database as a parameter so that a second terminal can import too. The optional
    // callback receives the name of a step and a count after something is stored; tests use it to
    // stop the server or to start a competing import at a known point.
    mobile::ResultadoImportacao importa(db::Database& banco, const std::function<void(const QString&, int)>& apos = {})
    {
        mobile::Remoto r(acesso);
        // Plan 9001 and the price table are copied into the orders. Only the first import test
        // registers the plan locally, and the date is fixed because it is written as data_import.
        mobile::OpcoesImportacao o{.planoConta = 9001, .tabelaPrecos = S("Serviços A"), .hoje = QDate(2026, 12, 15), .aposGravar = apos};
        return mobile::importa(banco, r, tenant, 1, o);
    }
    // n remote orders of company 1 with two items and a flex row each, for a client known here
    void pedidosRemotos(int n)
    {
        // The client is already marked and has a local code, so no client is imported and the
        // orders go straight to code '0001'.
        remotoSql(S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, cnpj, razao, var_import, cod) VALUES (1, 77, 1, '1', 'C', 1, '0001');"));
        // The orders are collected into one text and sent together. Each has items of 1 x 4 and 2
        // x 3, which add up to its total of 10, and a flex value of 0.5 for one unit.
        QString sql;
        for (int i = 1; i <= n; ++i)
            sql += S("INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, idcliente, data, hora, nomecli, totalprod, totalvenda, status)"
                     " VALUES (%1, 77, 1, 1, '2026-12-10', '10:00:00', 'C', 10, 10, 'Pendente');"
                     "INSERT INTO tb_ivendas (idvenda, cod_controle, empresa, nprod, descricao, qtde, valor, valortot) VALUES"
                     " (%1, 77, 1, 'P1', 'Um', 1, 4, 4), (%1, 77, 1, 'P2', 'Dois', 2, 3, 6);"
                     "INSERT INTO tb_ivendas_flex (cod_controle, empresa, idvenda, nprod, qtde, valorflex, datacad) VALUES (77, 1, %1, 'P1', 1, 0.5, '2026-12-10');")
                       .arg(i);
        remotoSql(sql);
    }
    // Limited to company 1 because that is the company importa() works for.
    int pedidosLocais(db::Database& banco) { return db::scalar(banco, S("select count(*) from vendas where empresa = 1")).toInt(); }
    // An import refused at remote order 3 of three (groups: order 1, then orders 2 and 3): the
    // refusal's text; order 1 is kept and marked, nothing of orders 2 and 3 is.
    QString recusaNoTerceiro()
    {
        // Stays empty if the import does not throw, so the callers' checks on the text fail as
        // well.
        QString texto;
        try {
            importa(db);
            ADD_FAILURE() << "the import went through";
        } catch (const mobile::Erro& e) {
            texto = QString::fromStdString(e.what());
        }
        // The counts are those of a single order: one order, two items, one flex row. Order 2 is
        // valid, but shares its group with order 3 and must vanish with it.
        EXPECT_EQ(pedidosLocais(db), 1);
        EXPECT_EQ(db::scalar(db, S("select count(*) from ivendas")).toInt(), 2);
        EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex")).toInt(), 1);
        // The marks on the service tell the same story as the local rows: order 1 done, 2 and 3
        // still to come, so a later run can fetch both.
        EXPECT_EQ(remoto(S("select id_vendas, var_import from tb_vendas order by id_vendas")),
                  (QList<QStringList>{L({"1", "1"}), L({"2", "0"}), L({"3", "0"})}));
        // The flex rows of orders 2 and 3 are unmarked too, so they will come in with their
        // orders.
        EXPECT_EQ(remoto(S("select count(*) from tb_ivendas_flex where var_import = 0")), (QList<QStringList>{L({"2"})}));
        return texto;
    }
};

} // namespace

// A full import checked column by column: what is created, what is matched to existing rows, how
// numbers continue, and which marks go back to the service.
TEST_F(MobileImportaTest, BringsClientsOrdersItemsAndFlexNumberedHereAndMarksThemRemotely)
{
    // The plan has to exist here because the order stores its description as well as its id.
    exec("insert into planodeconta (idplanoconta, descricao) values (9001, 'Vendas Mobile')");
    exec("insert into cidades (id, nome, uf) values (990001, 'Vila Zeltra', 'SP')");
    // P1 has cost figures to be copied into the order's items. The remote item 'SEM' has no
    // product here, and its costs must come out as 0.
    exec("insert into produtos (idproduto, nprod, descricao, precocompra, precocusto, empresa) values (801, 'P1', 'Um', 2.5, 2.75, 1)");
    // a client holding the document without punctuation, and one whose document is an empty text
    exec("insert into clientes (idcliente, cod, empresa, razao, cnpjcpf) values (9001, '0007', 1, 'Conhecido', '11444777000161')");
    // Two roles: its code '0012' sets the next one to '0013', and its empty document must not be
    // taken as a match for the remote client whose document is empty too.
    exec("insert into clientes (idcliente, cod, empresa, razao, cnpjcpf) values (9002, '0012', 1, 'Sem documento', '')");
    // the numbering counts orders without an operator only
    exec("insert into vendas (idvenda, nvenda, empresa, status) values (9001, '000041', 1, 'Faturado')");
    // Order 000100 was made by an operator. If it counted, the first imported order would be
    // 000101 and not 000042.
    exec("insert into vendas (idvenda, nvenda, empresa, status, operador) values (9002, '000100', 1, 'PDV', 'CAIXA')");
    // The %1 is the difficult name escaped by hand for this literal. The backslash is doubled
    // first; done last, it would also double the backslashes added before the quote and the line
    // break. Client 3 belongs to another tenant and order 12 to another company, so neither may be
    // brought in.
    remotoSql(S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, tipo, razao, cnpj, telefone1, telefone2, cidade, uf, codvendedor,"
                " preco1, var_import) VALUES"
                " (1, 77, 1, 'J', 'Conhecido Remoto', '11.444.777/0001-61', '1', '', 'Vila Zeltra', 'SP', 3, 'S', 0),"
                " (2, 77, 1, 'F', '%1', '', '19 3333-4444', NULL, 'vila zeltra', 'SP', 4, 'N', 0),"
                " (3, 88, 1, 'F', 'Outro inquilino', '', '', '', '', '', 0, 'N', 0);"
                "INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, idcliente, data, hora, nomecli, idvendedor, vendedor, totalprod, totalvenda,"
                " obs, tabelapreco, status) VALUES"
                " (10, 77, 1, 2, '2026-12-10', '09:15:00', 'Novo', 4, 'Vendedor 4', 10, 9.5, 'obs', 'Varejo', 'Pendente Mobile'),"
                " (11, 77, 1, 1, '2026-12-11', '10:00:00', 'Conhecido', 3, 'Vendedor 3', 5, 5, NULL, 'Varejo', 'Aberto'),"
                " (12, 77, 2, 1, '2026-12-11', '10:00:00', 'Outra empresa', 3, 'V', 5, 5, NULL, 'Varejo', 'Aberto');"
                "INSERT INTO tb_ivendas (idvenda, cod_controle, empresa, nprod, descricao, qtde, valor, valortot) VALUES"
                " (10, 77, 1, 'P1', 'Um', 2, 4, 8), (10, 77, 1, 'SEM', 'Sem cadastro', 1, 2, 2), (11, 77, 1, 'P1', 'Um', 1, 5, 5);"
                "INSERT INTO tb_ivendas_flex (id_ivendas_flex, cod_controle, empresa, idvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi,"
                " valortotorigi, valorflex, idvendedor, datacad) VALUES (300, 77, 1, 10, 'P1', 'Um', 2, 4, 8, 4.5, 9, -0.5, 4, '2026-12-09');")
                  .arg(QString::fromUtf8(kNomeDificil).replace(u'\\', S("\\\\")).replace(u'\'', S("\\'")).replace(u'\n', S("\\n"))));

    const auto r = importa(db);
    // Counts the clients dealt with, not those created: one was matched by its document and one is
    // new.
    EXPECT_EQ(r.clientes, 2);
    EXPECT_EQ(r.pedidos, 2);

    // Ids below 9000 single out what the import created, as the seeds were given 9001 and up.
    db::Query c(db, S("select cod, razao, cnpjcpf, fone1, fone1tipo, fone2tipo, idcidade, idvendedor, tabpreco1, limitecred, bloqueado, datacad,"
                      " var_mobile from clientes where idcliente < 9000"));
    c.open();
    const auto novos = c.fetchAll();
    ASSERT_EQ(novos.size(), 1u);
    // One after the highest code, '0012', with the zeros kept.
    EXPECT_EQ(novos[0][0].toString(), S("0013"));
    EXPECT_EQ(novos[0][1].toString(), S(kNomeDificil));
    EXPECT_EQ(novos[0][2].toString(), S(""));
    // The phone type is filled because there is a first phone; with no second phone its type stays
    // null.
    EXPECT_EQ(novos[0][4].toString(), S("Comercial"));
    EXPECT_TRUE(novos[0][5].isNull());
    // The remote city is written 'vila zeltra' and the local one 'Vila Zeltra': the search ignores
    // case.
    EXPECT_EQ(novos[0][6].toInt(), 990001);
    EXPECT_EQ(novos[0][7].toInt(), 4);
    EXPECT_EQ(novos[0][8].toString(), S("N"));
    EXPECT_EQ(novos[0][9].toDouble(), 0.0);
    EXPECT_EQ(novos[0][10].toString(), S("Ativo"));
    EXPECT_EQ(novos[0][11].toDate(), QDate(2026, 12, 15));
    // A null mark means not edited here, and the export skips such clients, so what just came from
    // the service is not sent back to it.
    EXPECT_TRUE(novos[0][12].isNull());
    // The matched client keeps its local name; the service's 'Conhecido Remoto' does not overwrite
    // it.
    EXPECT_EQ(db::scalar(db, S("select razao from clientes where idcliente = 9001")).toString(), S("Conhecido"));
    // Client 1 was matched although one side writes the document with punctuation and the other
    // without. Both clients of the tenant receive their local code; the one of tenant 88 is
    // unchanged.
    EXPECT_EQ(remoto(S("select id_cliente, var_import, data_import, cod from tb_clientes order by id_cliente")),
              (QList<QStringList>{L({"1", "1", "2026-12-15", "0007"}), L({"2", "1", "2026-12-15", "0013"}), L({"3", "0", "NULL", "NULL"})}));

    db::Query v(db, S("select nvenda, idcliente, nomecli, datavenda, horavenda, idvendedor, vendedor, totalprod, totalsub, totalvenda, totaldesc,"
                      " anota, tabelapreco, status, idplanoconta, planoconta, tabelaprecos, idnfemitente, condpagto from vendas where idvenda < 9000"
                      " order by nvenda"));
    v.open();
    const auto vendas = v.fetchAll();
    ASSERT_EQ(vendas.size(), 2u);
    // Continues from 000041, and the next order takes 000043.
    EXPECT_EQ(vendas[0][0].toString(), S("000042"));
    // Despite its name, idcliente in the order holds the client's code as text, not the numeric
    // id.
    EXPECT_EQ(vendas[0][1].toString(), S("0013"));
    EXPECT_EQ(vendas[0][3].toDate(), QDate(2026, 12, 10));
    EXPECT_EQ(vendas[0][4].toString(), S("09:15:00"));
    EXPECT_EQ(vendas[0][7].toDouble(), 10.0);
    EXPECT_EQ(vendas[0][8].toDouble(), 10.0);
    // The subtotal equals the product total of 10; the final total is the 9.5 sent by the service,
    // not a sum made here.
    EXPECT_EQ(vendas[0][9].toDouble(), 9.5);
    EXPECT_EQ(vendas[0][11].toString(), S("obs"));
    EXPECT_EQ(vendas[0][13].toString(), S("Pendente Mobile"));
    EXPECT_EQ(vendas[0][14].toInt(), 9001);
    // The description was read from planodeconta by the id in the options. The price table on the
    // next line comes from the options too, not from the remote order's 'Varejo'.
    EXPECT_EQ(vendas[0][15].toString(), S("Vendas Mobile"));
    EXPECT_EQ(vendas[0][16].toString(), S("Serviços A"));
    EXPECT_EQ(vendas[0][17].toInt(), 1);
    EXPECT_TRUE(vendas[0][18].isNull());
    EXPECT_EQ(vendas[1][0].toString(), S("000043"));
    EXPECT_EQ(vendas[1][1].toString(), S("0007"));
    EXPECT_EQ(vendas[1][13].toString(), S("Aberto"));
    // no plan, no stock
    EXPECT_EQ(db::scalar(db, S("select count(*) from fatvendas")).toInt(), 0);
    // The sort by order and product makes the positions below fixed: P1, then SEM of the first
    // order, then the item of the second.
    db::Query i(db, S("select nvenda, nprod, qtde, valorprod, valortotal, precocompra, precocusto from ivendas order by nvenda, nprod"));
    i.open();
    const auto itens = i.fetchAll();
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0], (db::Row{S("000042"), S("P1"), 2.0, 4.0, 8.0, 2.5, 2.75}));
    EXPECT_EQ(itens[1], (db::Row{S("000042"), S("SEM"), 1.0, 2.0, 2.0, 0.0, 0.0}));
    // The remote id 300 is kept in cod_externo, the column the export uses to tell sent rows from
    // new ones, so an imported flex row does not go out again.
    db::Query f(db, S("select nvenda, empresa, nprod, qtde, valorflex, valorunorigi, idvendedor, excluido, cod_externo, idatacad from ivendasflex"));
    f.open();
    EXPECT_EQ(f.fetchAll(), (std::vector<db::Row>{{S("000042"), 1, S("P1"), 2.0, -0.5, 4.5, 4, 0, 300, QDate(2026, 12, 9)}}));
    // Each imported order is marked with the date and the local number it received. Order 12 of
    // company 2 keeps its null columns.
    EXPECT_EQ(remoto(S("select id_vendas, var_import, data_import, nvenda from tb_vendas order by id_vendas")),
              (QList<QStringList>{L({"10", "1", "2026-12-15", "000042"}), L({"11", "1", "2026-12-15", "000043"}), L({"12", "0", "NULL", "NULL"})}));
    EXPECT_EQ(remoto(S("select idvenda, var_import, nvenda from tb_ivendas order by id_ivendas")),
              (QList<QStringList>{L({"10", "1", "000042"}), L({"10", "1", "000042"}), L({"11", "1", "000043"})}));
    EXPECT_EQ(remoto(S("select var_import, data_import, nvenda from tb_ivendas_flex")), (QList<QStringList>{L({"1", "2026-12-15", "000042"})}));

    // everything was marked: a second import brings nothing
    const auto r2 = importa(db);
    EXPECT_EQ(r2.clientes + r2.pedidos, 0);
}

TEST_F(MobileImportaTest, ServerStoppedMidImportLosesNoOrderAndARerunRepeatsAtMostTheOneInFlight)
{
    // Five orders, so that some are still untouched when the server goes away after the third.
    pedidosRemotos(5);
    MariaDbServidor& s = MariaDbServidor::instancia();
    // the server goes away after the third order is kept here, before the service hears of it
    EXPECT_THROW(importa(db,
                         [&](const QString& etapa, int n) {
                             // Reacts to the order step only and at the third count, which fixes
                             // the point of the stop.
                             if (etapa == S("pedido") && n == 3)
                                 s.para();
                         }),
                 mobile::Erro);
    // Later tests use this same server instance, and the re-run needs it, so the test ends here if
    // it does not come back.
    ASSERT_TRUE(s.inicia());
    // The third order stays here although its mark never reached the service: the local commit
    // comes first, so a stop cannot lose an order.
    EXPECT_EQ(pedidosLocais(db), 3);
    importa(db);
    const int locais = pedidosLocais(db);
    // Five orders at least, as none may be lost, and six at most, as the only one open to
    // repetition is the one in flight.
    EXPECT_GE(locais, 5);
    EXPECT_LE(locais, 6);
    EXPECT_EQ(remoto(S("select count(*) from tb_vendas where var_import = 1")), (QList<QStringList>{L({"5"})}));
    // each order kept its items and flex row with it
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendas")).toInt(), 2 * locais);
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex")).toInt(), locais);
}

// Orders commit here in groups before their marks go out: a stop after a group of several is
// kept leaves them all here unmarked, and the re-run marks them without bringing any in twice.
TEST_F(MobileImportaTest, ARerunAfterAStopMidGroupMarksTheKeptOrdersWithoutImportingThemAgain)
{
    pedidosRemotos(12);
    MariaDbServidor& s = MariaDbServidor::instancia();
    // Holds the last count reported before the stop, to compare with what was really stored.
    int vistos = 0;
    EXPECT_THROW(importa(db,
                         [&](const QString& etapa, int n) {
                             vistos = n;
                             if (etapa == S("pedido") && n == 5)
                                 s.para();
                         }),
                 mobile::Erro);
    ASSERT_TRUE(s.inicia());
    const int antes = pedidosLocais(db);
    // The whole group is stored before its orders are reported one by one, so more orders may be
    // here than the callback saw.
    EXPECT_GE(antes, vistos);
    // Some orders have to be still missing, otherwise the re-run would have nothing to import and
    // the test would not cover both cases.
    EXPECT_LT(antes, 12);
    // some were kept here and are not marked there
    const QString naoMarcados = S("select count(*) from tb_vendas where var_import = 0");
    // The situation the test needs: more orders here than marks there. With 12 orders, the marks
    // are 12 less those still at 0.
    EXPECT_GT(antes, 12 - remoto(naoMarcados).value(0).value(0).toInt());

    // Taken before the re-run, which changes it. As an example, 7 orders here with 3 marked would
    // mean 5 to import and 4 to be marked only, and 3 + 4 + 5 gives the 12.
    const int marcadosAntes = 12 - remoto(naoMarcados).value(0).value(0).toInt();
    const auto r = importa(db);
    EXPECT_EQ(r.pedidos, 12 - antes);
    EXPECT_EQ(r.pedidosJaPresentes, antes - marcadosAntes);
    EXPECT_EQ(pedidosLocais(db), 12);
    EXPECT_EQ(remoto(naoMarcados), (QList<QStringList>{L({"0"})}));
    // Exactly two items for each of the 12 orders; an order brought in twice would raise this
    // figure.
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendas")).toInt(), 24);
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex")).toInt(), 12);
    // each remote order names the one local order it became
    EXPECT_EQ(remoto(S("select count(distinct nvenda) from tb_vendas")), (QList<QStringList>{L({"12"})}));
    // The ledger has one entry for each imported order. It is what lets the re-run recognise an
    // order that is stored here but not marked on the service.
    EXPECT_EQ(db::scalar(db, S("select count(*) from vendas_mobile_pendentes")).toInt(), 12);
}

// The service sending an imported order again (its marks set back): marked with the order it
// became, counted as already here; neither the order nor its flex row comes in twice.
TEST_F(MobileImportaTest, AnOrderSentAgainIsMarkedNotImportedTwice)
{
    pedidosRemotos(2);
    EXPECT_EQ(importa(db).pedidos, 2);
    const QString marcas = S("select id_vendas, var_import, nvenda from tb_vendas order by id_vendas");
    const auto antes = remoto(marcas);
    // The flex balance is value times quantity over the rows not deleted. Two orders with 0.5 for
    // one unit give 1.0, and a flex row imported twice would raise it.
    const QString saldo = S("select sum(valorflex * qtde) from ivendasflex where excluido = 0");
    EXPECT_EQ(db::scalar(db, saldo).toDouble(), 1.0);

    // Puts order 2 back to how the service first offered it, with marks off and the local number
    // forgotten. Order 1 stays marked.
    remotoSql(S("UPDATE tb_vendas SET var_import = 0, nvenda = NULL WHERE id_vendas = 2;"
                "UPDATE tb_ivendas SET var_import = 0 WHERE idvenda = 2; UPDATE tb_ivendas_flex SET var_import = 0 WHERE idvenda = 2;"));
    const auto r = importa(db);
    EXPECT_EQ(r.pedidos, 0);
    EXPECT_EQ(r.pedidosJaPresentes, 1);
    EXPECT_EQ(pedidosLocais(db), 2);
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendas")).toInt(), 4);
    EXPECT_EQ(db::scalar(db, saldo).toDouble(), 1.0);
    // The same local number is written again, so the remote rows look as they did after the first
    // import.
    EXPECT_EQ(remoto(marcas), antes);
    // The items and the flex row of the repeated order are marked again too, although nothing of
    // it was stored here this time.
    EXPECT_EQ(remoto(S("select count(*) from tb_ivendas where var_import = 0")) + remoto(S("select count(*) from tb_ivendas_flex where var_import = 0")),
              (QList<QStringList>{L({"0"}), L({"0"})}));
}

// A line the sales order's own save would refuse stops the import as a database refusal does:
// the text names the remote order; the order's group is not kept, the groups before are; once
// the service mends the line the rest comes in.
TEST_F(MobileImportaTest, ALineTheOrderWouldRefuseStopsTheImportWithTheRemoteOrderNamed)
{
    pedidosRemotos(3);
    // A negative quantity is a value the remote table accepts, so the refusal has to come from the
    // import's own check and not from a database.
    remotoSql(S("UPDATE tb_ivendas SET qtde = -3, valortot = -30 WHERE idvenda = 3 AND nprod = 'P2';"));
    const QString texto = recusaNoTerceiro();
    // The prefix names the order by its remote id, the one number the user can look up on the
    // service, as no local number was kept.
    EXPECT_TRUE(texto.startsWith(S("Pedido mobile 3: "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("P2"))) << texto.toStdString();

    remotoSql(S("UPDATE tb_ivendas SET qtde = 2, valortot = 6 WHERE idvenda = 3 AND nprod = 'P2';"));
    // Both orders of the dropped group come in now. None counts as already present, which shows
    // that the ledger entry of order 2 was undone together with the order.
    const auto r = importa(db);
    EXPECT_EQ(r.pedidos, 2);
    EXPECT_EQ(r.pedidosJaPresentes, 0);
    EXPECT_EQ(pedidosLocais(db), 3);
    EXPECT_EQ(db::scalar(db, S("select count(*) from ivendasflex")).toInt(), 3);
}

// A refusal by the database keeps its text, after the remote order and the line it met.
TEST_F(MobileImportaTest, ADatabaseRefusalNamesTheRemoteOrderAndLine)
{
    // A Firebird exception raised by a trigger stands in for any refusal by the database, with a
    // text that can be recognised afterwards.
    db.executeImmediate(S("create exception e_mobile_recusa 'linha recusada'"));
    db.executeImmediate(S("create trigger ivendas_recusa for ivendas before insert as begin"
                          " if (new.nprod = 'RECUSA') then exception e_mobile_recusa; end"));
    // Firebird makes the new trigger effective when the transaction commits, so this has to come
    // before the import.
    db.transaction().commitRetaining();
    pedidosRemotos(3);
    remotoSql(S("UPDATE tb_ivendas SET nprod = 'RECUSA' WHERE idvenda = 3 AND nprod = 'P2';"));
    const QString texto = recusaNoTerceiro();
    // Here the line is named too: the refused product was P2, the second item of remote order 3.
    EXPECT_TRUE(texto.startsWith(S("Pedido mobile 3, item 2 (RECUSA): "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("linha recusada"))) << texto.toStdString();
}

// A new remote client is looked up by its document through the index of the client list.
TEST_F(MobileImportaTest, ARemoteClientIsLookedUpThroughTheDocumentIndex)
{
    // The local document has punctuation and the remote one has none, so the search must compare a
    // form without it and still use an index.
    exec("insert into clientes (idcliente, cod, empresa, razao, cnpjcpf) values (9001, '0007', 1, 'Conhecido', '11.444.777/0001-61')");
    remotoSql(S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, razao, cnpj, var_import) VALUES (1, 77, 1, 'R', '11444777000161', 0);"));
    QStringList consultas;
    // Records each local statement that mentions the document column, to find the search the
    // import really runs.
    const db::StatementHook antes = db::setStatementHook([&](db::Database&, const QString& sql) {
        if (sql.contains(S("cnpjcpf"), Qt::CaseInsensitive))
            consultas << sql;
    });
    const auto r = importa(db);
    // Put back before the plan is asked for, so that the statements of the checks are not recorded
    // with those of the import.
    db::setStatementHook(antes);
    EXPECT_EQ(r.clientes, 1);
    EXPECT_EQ(remoto(S("select cod from tb_clientes")), (QList<QStringList>{L({"0007"})}));
    // One search for the one client: not several attempts with different ways of writing the
    // document. The next line also needs the entry to exist.
    ASSERT_EQ(consultas.size(), 1);
    // Asks Firebird for the plan of the very text that was run, so a change in that statement that
    // stops using the index is noticed.
    const QString plano = db::Query(db, consultas[0]).plan();
    EXPECT_TRUE(plano.contains(S("CLIENTES_IDX_DOCUMENTO"))) << plano.toStdString();
}

// A remote client without a document, kept here when the service stops before its mark: the next
// run finds the client it registered (by the remote id and name) instead of registering it again,
// and its orders go to that one. A re-seeded service giving that id to another client gets a new one.
TEST_F(MobileImportaTest, AClientKeptBeforeAStopIsFoundAgainByItsRemoteIdAndName)
{
    // The client has a name but no document, and an order waits for it, so the re-run must also
    // connect the order to the right client.
    remotoSql(S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, razao, cnpj, var_import) VALUES (5, 77, 1, 'SEM DOC', NULL, 0);"
                "INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, idcliente, data, hora, nomecli, totalprod, totalvenda, status)"
                " VALUES (1, 77, 1, 5, '2026-12-10', '10:00:00', 'SEM DOC', 4, 4, 'Pendente');"
                "INSERT INTO tb_ivendas (idvenda, cod_controle, empresa, nprod, descricao, qtde, valor, valortot) VALUES (1, 77, 1, 'P1', 'Um', 1, 4, 4);"));
    MariaDbServidor& s = MariaDbServidor::instancia();
    // The server stops right after the client is stored here and before its code and mark are
    // written on the service.
    EXPECT_THROW(importa(db,
                         [&](const QString& etapa, int) {
                             if (etapa == S("cliente"))
                                 s.para();
                         }),
                 mobile::Erro);
    ASSERT_TRUE(s.inicia());
    const QString clientes = S("select count(*) from clientes where razao = 'SEM DOC'");
    EXPECT_EQ(db::scalar(db, clientes).toInt(), 1);
    // The code given by the interrupted run; the re-run must use this one and not a new number.
    const QString cod = db::scalar(db, S("select cod from clientes where razao = 'SEM DOC'")).toString();

    const auto r = importa(db);
    // The client counts as handled in the re-run, though it is only found and marked; the next
    // check shows there is still one.
    EXPECT_EQ(r.clientes, 1);
    EXPECT_EQ(r.pedidos, 1);
    EXPECT_EQ(db::scalar(db, clientes).toInt(), 1);
    EXPECT_EQ(remoto(S("select cod from tb_clientes where id_cliente = 5")), (QList<QStringList>{QStringList{cod}}));
    EXPECT_EQ(db::scalar(db, S("select idcliente from vendas where empresa = 1")).toString(), cod);

    // the service re-seeded: id 5 is now another client
    remotoSql(S("UPDATE tb_clientes SET razao = 'OUTRO SEM DOC', var_import = 0, cod = NULL WHERE id_cliente = 5;"));
    // The id is the same but the name is another, so a new client is registered instead of reusing
    // the earlier one.
    EXPECT_EQ(importa(db).clientes, 1);
    const QString outro = db::scalar(db, S("select cod from clientes where razao = 'OUTRO SEM DOC'")).toString();
    EXPECT_FALSE(outro.isEmpty());
    EXPECT_NE(outro, cod);
    // The first client is still there once: the new one neither replaced nor repeated it.
    EXPECT_EQ(db::scalar(db, clientes).toInt(), 1);
}

// The same stop for a client with neither name nor document: it is kept with a null name, and the
// next run still finds it rather than registering a second one.
TEST_F(MobileImportaTest, AClientWithNoNameKeptBeforeAStopIsRegisteredOnce)
{
    // With no document and no name, only the remote id is left to tell who this client is.
    remotoSql(S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, razao, cnpj, var_import) VALUES (6, 77, 1, NULL, NULL, 0);"));
    MariaDbServidor& s = MariaDbServidor::instancia();
    EXPECT_THROW(importa(db,
                         [&](const QString& etapa, int) {
                             if (etapa == S("cliente"))
                                 s.para();
                         }),
                 mobile::Erro);
    ASSERT_TRUE(s.inicia());
    // Searches for a null name, not an empty one, so it also shows how the missing name is stored.
    const QString semNome = S("select count(*) from clientes where empresa = 1 and razao is null");
    ASSERT_EQ(db::scalar(db, semNome).toInt(), 1);
    const QString cod = db::scalar(db, S("select cod from clientes where empresa = 1 and razao is null")).toString();

    // Finding it again takes a comparison that accepts null on both sides, since in SQL null =
    // null is not true.
    EXPECT_EQ(importa(db).clientes, 1);
    EXPECT_EQ(db::scalar(db, semNome).toInt(), 1);
    EXPECT_EQ(remoto(S("select cod from tb_clientes where id_cliente = 6")), (QList<QStringList>{QStringList{cod}}));
}

// A restored or re-seeded service may send a new order under an id imported long ago: the ledger
// still marks an order sent again as it was, but one whose client, date, total or count of items
// differs from the order the id became is brought in as new, and the message counts the marked.
TEST_F(MobileImportaTest, AnOldRemoteIdOnAnotherOrderIsImportedAsNew)
{
    pedidosRemotos(2);
    EXPECT_EQ(importa(db).pedidos, 2);
    // A second known client for the case that changes the client. It is already marked, so it is
    // not counted as an import.
    remotoSql(S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, cnpj, razao, var_import, cod) VALUES (2, 77, 1, '2', 'D', 1, '0002');"));
    // Each case has a name for the failure message and the statement that makes remote order 1
    // differ.
    struct Caso
    {
        const char* nome;
        const char* muda;
    };
    // The changes add up, as none is undone: after the first case the ledger points to an order
    // with total 11, and the second case differs from that one in the client alone. So each case
    // tests one difference.
    const Caso casos[] = {
        {"outro total", "UPDATE tb_vendas SET totalvenda = 11 WHERE id_vendas = 1;"},
        {"outro cliente", "UPDATE tb_vendas SET idcliente = 2 WHERE id_vendas = 1;"},
        {"outra data", "UPDATE tb_vendas SET data = '2026-12-11' WHERE id_vendas = 1;"},
        {"outros itens", "DELETE FROM tb_ivendas WHERE idvenda = 1 AND nprod = 'P2';"},
    };
    // Starts at the two orders of the first import and grows by one in each case, up to six.
    int locais = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // the order sent again unchanged beside it is only marked
        remotoSql(S("UPDATE tb_vendas SET var_import = 0 WHERE id_vendas IN (1, 2); UPDATE tb_ivendas SET var_import = 0;"
                    "UPDATE tb_ivendas_flex SET var_import = 0;")
                  + S(c.muda));
        // Order 1 comes in as new because it was changed, while order 2 was sent again as it was
        // and is only marked.
        const auto r = importa(db);
        EXPECT_EQ(r.pedidos, 1);
        EXPECT_EQ(r.pedidosJaPresentes, 1);
        EXPECT_EQ(pedidosLocais(db), ++locais);
        const QString nvenda = remoto(S("select nvenda from tb_vendas where id_vendas = 1")).value(0).value(0);
        // The ledger follows the id to its newest order. Without that, the next case would be
        // compared with an outdated one.
        EXPECT_EQ(db::scalar(db, S("select nvenda from vendas_mobile_pendentes where id_vendas = 1")).toString(), nvenda);
        // Compares the number of items on both sides: two in the first three cases, and one after
        // the last has removed P2.
        EXPECT_EQ(db::scalar(db, S("select count(*) from ivendas where nvenda = :n"), {{S("n"), nvenda}}),
                  remoto(S("select count(*) from tb_ivendas where idvenda = 1")).value(0).value(0).toInt());
        EXPECT_EQ(mobile::mensagem_importacao(r), S("Dados importados com sucesso!\r\r1 pedido(s) já importado(s) foram apenas marcados."));
    }
    // With nothing already present, the message has no second paragraph.
    EXPECT_EQ(mobile::mensagem_importacao({}), S("Dados importados com sucesso!"));
}

TEST_F(MobileImportaTest, TwoTerminalsImportingAtOnceImportEachOrderOnce)
{
    pedidosRemotos(3);
    auto segundo = segundoTerminal();
    bool recusado = false;
    // The second import is tried from inside the first, at the first count only, so the overlap is
    // certain and needs no threads.
    importa(db, [&](const QString&, int n) {
        if (n != 1)
            return;
        try {
            importa(*segundo);
        } catch (const mobile::Ocupado&) {
            // The refusal is caught here so that the first import can go on; if it escaped from
            // the callback, it would break the run being tested.
            recusado = true;
        }
    });
    EXPECT_TRUE(recusado);
    EXPECT_EQ(pedidosLocais(db), 3);
    // the second terminal, run again once the first is done, finds nothing left
    EXPECT_EQ(importa(*segundo).pedidos, 0);
    EXPECT_EQ(pedidosLocais(*segundo), 3);
}

// Three outcomes have to be told apart: found, not found and not reachable. An invalid result with
// an empty erro means the code is wrong; an invalid result with a text means the service could not
// be used.
TEST_F(MobileTest, TenantLookupTellsAWrongAccessCodeFromAnUnreachableHost)
{
    QString erro;
    EXPECT_EQ(mobile::localiza_empresa(acesso, S("ACESSO-1"), 1, &erro), QVariant(77));
    EXPECT_TRUE(erro.isEmpty());
    // The code is right but belongs to company 1: code and company have to match together.
    EXPECT_FALSE(mobile::localiza_empresa(acesso, S("ACESSO-1"), 2, &erro).isValid());
    // The quotes are part of the value and do not change the query, so this is just a code that no
    // company has.
    EXPECT_FALSE(mobile::localiza_empresa(acesso, S("' or '1'='1"), 1, &erro).isValid());
    EXPECT_TRUE(erro.isEmpty());
    mobile::Acesso senhaErrada = acesso;
    // The server answers but refuses the login, which must give an error text and not look like a
    // wrong access code.
    senhaErrada.senha = S("outra");
    EXPECT_FALSE(mobile::localiza_empresa(senhaErrada, S("ACESSO-1"), 1, &erro).isValid());
    EXPECT_FALSE(erro.isEmpty());
    // Cleared so that the last check cannot pass on the text left by the refused login.
    erro.clear();
    mobile::Acesso fora = acesso;
    // Port 0 makes the system choose a free port. Closing the server right after leaves a number
    // where nothing listens, so the connection is refused quickly and needs no fixed port.
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    fora.porta = livre.serverPort();
    livre.close();
    EXPECT_FALSE(mobile::localiza_empresa(fora, S("ACESSO-1"), 1, &erro).isValid());
    EXPECT_TRUE(erro.contains(S("connect"), Qt::CaseInsensitive)) << erro.toStdString();
}

// Figures go to the service rounded to their places first: a stored 0.1 + 0.2 is 0.3 there.
TEST(MobileTextos, FiguresGoOutRoundedToTheirPlaces)
{
    // The sum is stored as slightly more than 0.3. With two places it becomes 0.30, and the
    // trailing zero is dropped from the text.
    EXPECT_EQ(mobile::texto_decimal(0.1 + 0.2, 2), S("0.3"));
    // The nearest double to 2.675 lies just below it, so rounding the binary value would give
    // 2.67. The expected 2.68 follows the figure as a person writes it.
    EXPECT_EQ(mobile::texto_decimal(2.675, 2), S("2.68"));
    EXPECT_EQ(mobile::texto_decimal(0.12345, 4), S("0.1235"));
    // A null value goes out as 0 and not as an empty text, which a strict server refuses for a
    // number.
    EXPECT_EQ(mobile::texto_decimal(QVariant(), 2), S("0"));
}
