/*
 * Checks the save rules, lookups and attachment handling of instalments by running them against a
 * test database and a scratch folder. The fixture commits a few accounts and payment groups, and
 * its helper hands out a complete unsaved receivable in which a test spoils one field at a time.
 * The save test is one long sequence on the same record, so its later expectations, such as the
 * boleto number and the row counts, depend on the saves before them. The other tests read seeded
 * rows or insert their own, and use the fixture's own connection.
 */
#include "finance/cadconta/cadconta.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using cadconta::Lado;

namespace {
// A fixed day stands in for today, so the due date and the boleto's DATAGERA can be compared
// exactly whatever the clock says.
const QDate kHojeCadConta(2026, 12, 14);
}

class CadContaTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Account 4 carries the interest, fine, fee and note that a saved boleto is expected to
        // copy. Account 5 has another type and account 6 another company, so a boleto account list
        // for company 1 must leave both out. Group 3 is literally named "Boleto%", which tells an
        // exact match from a pattern match.
        for (const char* s : {
                 "insert into contas (idconta, nome, tipo, empresa, juros, multa, obs, incluirtarifa, tarifabancaria)"
                 " values (4, 'BANCO', 'C. Corrente com Boleto', 1, 0.5, 2, 'Não receber após 30 dias', 1, 3.5)",
                 "insert into contas (idconta, nome, tipo, empresa) values (5, 'CAIXA', 'Dinheiro', 1)",
                 "insert into contas (idconta, nome, tipo, empresa) values (6, 'OUTRA EMPRESA', 'C. Corrente com Boleto', 2)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (2, 'ES', 1, 'Cheque', 'Cheque (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (3, 'ES', 1, 'Boleto%', 'Dinheiro (a Vista)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (4, 'ES', 2, 'Dinheiro', 'Cheque (a Vista)')",
             })
            db::execute(db, QString::fromUtf8(s));
        // Committed here so that a rollback after a failed save cannot take the accounts and
        // groups with it.
        db.transaction().commit();
    }
    // Builds the row in memory without writing it. It satisfies the checks as it stands, so a test
    // that empties one field knows which message to expect. BLT_CONTA must name a seeded account,
    // because the boleto's figures are taken from it.
    db::Record nova(double valor)
    {
        db::Record r(db, QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"), QStringLiteral("GEN_CONTASREC_ID"));
        r.setValue(QStringLiteral("NOMECONTA"), QStringLiteral("MANUAL"));
        r.setValue(QStringLiteral("SITUACAO"), QStringLiteral("a Receber"));
        r.setValue(QStringLiteral("PARCELA"), QStringLiteral("01/01"));
        r.setValue(QStringLiteral("IDPLANOCONTA"), 12);
        r.setValue(QStringLiteral("DATAVENCTO"), kHojeCadConta);
        r.setValue(QStringLiteral("VALOR"), valor);
        r.setValue(QStringLiteral("ESPECIE"), QStringLiteral("Boleto"));
        r.setValue(QStringLiteral("BLT_CONTA"), 4);
        return r;
    }
};

TEST_F(CadContaTest, KindsShowTheirGroupsByExactDescription)
{
    struct Caso
    {
        int empresa;
        const char* especie;
        cadconta::Adicionais esperado;
    };
    // The kind is decided by the group's TIPO2 and not by its description: in company 2 "Dinheiro"
    // has 'Cheque (a Vista)' and so shows the cheque fields. "Bol%" must find nothing, although as
    // a LIKE pattern it would match "Boleto", and "Boleto" in company 2 finds nothing because that
    // group belongs to company 1.
    for (const Caso c : {Caso{1, "Boleto", cadconta::Adicionais::Boleto}, Caso{1, "Cheque", cadconta::Adicionais::Cheque},
                         Caso{1, "Boleto%", cadconta::Adicionais::Nenhum}, Caso{1, "Bol%", cadconta::Adicionais::Nenhum},
                         Caso{1, "", cadconta::Adicionais::Nenhum}, Caso{2, "Boleto", cadconta::Adicionais::Nenhum},
                         Caso{2, "Dinheiro", cadconta::Adicionais::Cheque}}) {
        SCOPED_TRACE(c.especie);
        EXPECT_EQ(cadconta::adicionais(cadconta::tipo2_especie(db, c.empresa, QString::fromUtf8(c.especie))), c.esperado);
    }
    const auto contas = cadconta::contas_boleto(db, 1);
    ASSERT_EQ(contas.size(), 1u);
    EXPECT_EQ(contas[0].second, QStringLiteral("BANCO"));
}

TEST_F(CadContaTest, SaveChecksThenWritesInstalmentAndBoletoTogether)
{
    // The field spoiled in one step is put back before the next, so each message can come from one
    // cause alone. The result of confere converts to true when there is an objection and carries
    // the text and the column it concerns.
    db::Record r = nova(200);
    r.setValue(QStringLiteral("IDPLANOCONTA"), QVariant());
    EXPECT_EQ(cadconta::confere(r, true).mensagem, QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!"));
    r.setValue(QStringLiteral("IDPLANOCONTA"), 12);
    r.setValue(QStringLiteral("DATAVENCTO"), QDate());
    EXPECT_EQ(cadconta::confere(r, true).mensagem, QStringLiteral("Campo \"Vencimento\" de preenchimento obrigatório!"));
    r.setValue(QStringLiteral("DATAVENCTO"), kHojeCadConta);
    r.setValue(QStringLiteral("BLT_CONTA"), QVariant());
    EXPECT_EQ(cadconta::confere(r, true).mensagem,
              QStringLiteral("Campo \"Conta - Adicionais Boleto Bancário\" de preenchimento obrigatório!"));
    // BLT_CONTA is still empty and ESPECIE still says "Boleto", yet the row passes: the second
    // argument, not the kind stored in the row, decides whether the boleto account is required.
    EXPECT_FALSE(cadconta::confere(r, false));
    r.setValue(QStringLiteral("BLT_CONTA"), 4);
    // settled, the value goes into the account's kept month total: what it cannot hold is refused
    r.setValue(QStringLiteral("VALOR"), 9223372036854.78);
    const int antes = db::scalar(db, QStringLiteral("select count(*) from contasrec")).toInt();
    const QString acima = QStringLiteral("Valor inválido em \"Valor da Conta\": acima do limite de 9.223.372.036.854,77.");
    EXPECT_EQ(cadconta::confere(r, true).mensagem, acima);
    EXPECT_EQ(cadconta::confere(r, true).coluna, QStringLiteral("VALOR"));
    // The save runs the same check itself and throws the same text, so a caller that skips confere
    // gets no further. The count taken before shows that the refusal came without leaving a row
    // behind.
    try {
        cadconta::grava_conta(db, Lado::Receber, r, 1, true, kHojeCadConta);
        ADD_FAILURE() << "saved";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), acima);
    }
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec")).toInt(), antes);
    r.setValue(QStringLiteral("VALOR"), 200.0);

    // the account has issued number 57 through a boleto whose receivable is gone
    db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero) values (900, 900, 4, 57)"));
    // Number 58 follows from the highest number stored for account 4, which is 57, even though
    // that boleto's receivable 900 does not exist. A search joined to CONTASREC would miss it and
    // issue a number again.
    const int id = cadconta::grava_conta(db, Lado::Receber, r, 1, true, kHojeCadConta);
    db::Query b(db, QStringLiteral("select nossonumero, idconta, situacao2, aceite, instrucao, moradiariap, moradiaria, multa, valortaxa, datagera"
                                   " from contasrec_boletos where idcontarec = :id"));
    b.bind(QStringLiteral("id"), id);
    b.open();
    // The daily interest is the value times the account's rate: 200 x 0.5% = 1.0. The rate 0.5,
    // the fine 2 and the fee 3.5 come straight from the account, the instruction from its OBS, and
    // DATAGERA is the day passed to the save.
    EXPECT_EQ(b.row(), (db::Row{qlonglong(58), 4, QStringLiteral("Novo"), QStringLiteral("Não"), QStringLiteral("Não receber após 30 dias"), 0.5,
                                1.0, 2.0, 3.5, kHojeCadConta}));
    // The helper set none of these three columns, so the save filled them in. In SQL a null in a
    // concatenation makes the whole text null, so one comparison covers the three.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select idcrediario || anexos || empresa from contasrec where idcontarec = :id"), {{"id", id}}).toString(),
              QStringLiteral("0Não1"));

    // saved again with a new value: only the daily interest follows
    r.setValue(QStringLiteral("VALOR"), 300.0);
    // The record now has its id, so this save updates: there is still one boleto, it keeps number
    // 58, and 300 x 0.5% gives 1.5.
    cadconta::grava_conta(db, Lado::Receber, r, 1, true, kHojeCadConta);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) || '/' || max(nossonumero) || '/' || max(moradiaria) from contasrec_boletos"
                                            " where idcontarec = :id"), {{"id", id}}).toString(),
              QStringLiteral("1/58/1.500000000000000"));
    // another kind keeps the boleto as it was
    r.setValue(QStringLiteral("ESPECIE"), QStringLiteral("Cheque"));
    cadconta::grava_conta(db, Lado::Receber, r, 1, false, kHojeCadConta);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec_boletos where idcontarec = :id"), {{"id", id}}).toInt(), 1);

    // a boleto that fails to be written takes its instalment with it
    db::Record falha = nova(10);
    // Account 999 does not exist, but the field is filled, so the failure comes while writing and
    // not from the check for an empty field.
    falha.setValue(QStringLiteral("BLT_CONTA"), 999);
    EXPECT_THROW(cadconta::grava_conta(db, Lado::Receber, falha, 1, true, kHojeCadConta), db::Error);
    // Committing after the failure would make a half-written instalment permanent, so the count of
    // 0 shows that none was left pending.
    db.transaction().commit();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec where blt_conta = 999")).toInt(), 0);
    // mended in the editor, the same row saves as a new one
    EXPECT_TRUE(falha.isNew());
    falha.setValue(QStringLiteral("BLT_CONTA"), 4);
    const int outro = cadconta::grava_conta(db, Lado::Receber, falha, 1, true, kHojeCadConta);
    EXPECT_EQ(falha.id().toInt(), outro);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec_boletos where idcontarec = :id"), {{"id", outro}}).toInt(), 1);
}

TEST_F(CadContaTest, LinkedInstalmentsStayInTheCompanyAndTotalByStatus)
{
    // Row 4 shares the document number but belongs to company 2, and its 999 would stand out in a
    // total. Rows 5 and 6 have an empty and a null document number, which must be treated alike.
    for (const char* s : {
             "insert into contasrec (idcontarec, ndoc, empresa, situacao, valor, valorpag, datavencto) values (1, '452/01', 1, 'a Receber', 100, null, '2027-01-10')",
             "insert into contasrec (idcontarec, ndoc, empresa, situacao, valor, valorpag, datavencto) values (2, '452/01', 1, 'Recebida', 100, 95, '2026-12-10')",
             "insert into contasrec (idcontarec, ndoc, empresa, situacao, valor, valorpag, datavencto) values (3, '452/01', 1, 'Cancelada', 70, null, '2026-12-11')",
             "insert into contasrec (idcontarec, ndoc, empresa, situacao, valor, valorpag, datavencto) values (4, '452/01', 2, 'a Receber', 999, null, '2026-12-11')",
             "insert into contasrec (idcontarec, ndoc, empresa, situacao, valor, valorpag, datavencto) values (5, '', 1, 'a Receber', 5, null, '2026-12-11')",
             "insert into contasrec (idcontarec, ndoc, empresa, situacao, valor, valorpag, datavencto) values (6, null, 1, 'a Receber', 6, null, '2026-12-12')",
         })
        db::execute(db, QString::fromUtf8(s));
    const cadconta::Vinculadas v = cadconta::vinculadas(db, Lado::Receber, QStringLiteral("452/01"), 1);
    ASSERT_EQ(v.linhas.size(), 3u);
    // Row 2 comes first because the lines are ordered by due date and not by id: 10 December, 11
    // December, then 10 January.
    EXPECT_EQ(v.linhas[0].value(QStringLiteral("IDCONTAREC")).toInt(), 2);
    // The open total takes VALOR of the "a Receber" row, 100.00 or 10000 cents, and leaves out the
    // cancelled 70. The paid total takes VALORPAG, 95.00, and not the 100 originally due.
    EXPECT_EQ(v.aberto, money::Centavos(10000));
    EXPECT_EQ(v.pago, money::Centavos(9500));
    // Without a document number the search returns the rows that have none, whether stored empty
    // or null: 5 + 6 = 11.00, or 1100 cents. A number made of spaces behaves the same.
    const cadconta::Vinculadas vazio = cadconta::vinculadas(db, Lado::Receber, QString(), 1);
    EXPECT_EQ(vazio.linhas.size(), 2u);
    EXPECT_EQ(vazio.aberto, money::Centavos(1100));
    EXPECT_EQ(cadconta::vinculadas(db, Lado::Receber, QStringLiteral("  "), 1).linhas.size(), 2u);
}

TEST_F(CadContaTest, AttachmentCopiesAreNamedFromIdsAndNeverRunAsPrograms)
{
    struct Caso
    {
        const char* escolhido;
        const char* extensao;
    };
    // An extension is kept with its case when it is short and plain, and of "tar.gz" just the last
    // part counts. Separators, spaces or too long a tail give an empty extension instead of a
    // shortened one: "a.toolong" yields nothing, not ".tool".
    for (const Caso c : {Caso{"/home/ana/nota fiscal.PDF", ".PDF"}, Caso{"/tmp/foto.jpeg", ".jpeg"}, Caso{"/tmp/arquivo.tar.gz", ".gz"},
                         Caso{"/tmp/sem extensao", ""}, Caso{"C:\\temp\\recibo.png", ".png"}, Caso{"/tmp/x.p/../../../etc/passwd", ""},
                         Caso{"/tmp/a.e\\..\\..\\x", ""}, Caso{"/tmp/a.toolong", ""}, Caso{"/tmp/a.p df", ""}}) {
        SCOPED_TRACE(c.escolhido);
        EXPECT_EQ(cadconta::extensao_segura(QString::fromUtf8(c.escolhido)), QString::fromUtf8(c.extensao));
    }
    const QString pasta = test_dir() + QStringLiteral("/anexos");
    QDir().mkpath(pasta);
    // whatever the stored extension holds, the path stays in the folder
    EXPECT_EQ(cadconta::caminho_anexo(pasta, 152, Lado::Receber, 7, QStringLiteral(".pdf")), pasta + QStringLiteral("/152rec7.pdf"));
    // The extension is checked again when the path is built, so a bad one read from the table is
    // dropped and the file simply has none. The name is the instalment's id, "rec" or "pag", then
    // the attachment's code.
    EXPECT_EQ(cadconta::caminho_anexo(pasta, 152, Lado::Pagar, 8, QStringLiteral("/../../x")), pasta + QStringLiteral("/152pag8"));

    const QString origem = test_dir() + QStringLiteral("/origem.sh");
    {
        // The inner block closes the file, which flushes its text to disk before it is copied.
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho oi\n");
    }
    // The source is made executable on purpose: a plain QFile::copy carries permissions over, so
    // the check on the copy shows that copia_anexo takes the right to execute away.
    QFile::setPermissions(origem, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString copia = cadconta::caminho_anexo(pasta, 1, Lado::Receber, 2, cadconta::extensao_segura(origem));
    ASSERT_TRUE(cadconta::copia_anexo(origem, copia));
    EXPECT_FALSE(QFileInfo(copia).isExecutable());
    EXPECT_FALSE(cadconta::pode_visualizar(copia)) << "a script is not opened";
    // The same bytes under a .pdf name may be opened, so the decision goes by the extension and
    // not the content. The last check has an accepted extension but no file, which is refused too.
    const QString pdf = cadconta::caminho_anexo(pasta, 1, Lado::Receber, 3, QStringLiteral(".pdf"));
    ASSERT_TRUE(cadconta::copia_anexo(origem, pdf));
    EXPECT_TRUE(cadconta::pode_visualizar(pdf));
    EXPECT_FALSE(cadconta::pode_visualizar(pasta + QStringLiteral("/1rec99.pdf")));

    // a description without a file registers the attachment and marks the instalment
    db::execute(db, QStringLiteral("insert into contasrec (idcontarec, anexos, empresa) values (1, 'Não', 1)"));
    const int codigo = registra_anexo(db, 1, QStringLiteral("rec"), QStringLiteral("Contrato"), QString(), kHojeCadConta);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select anexos from contasrec where idcontarec = 1")).toString(), QStringLiteral("Sim"));
    ASSERT_EQ(cadconta::anexos(db, Lado::Receber, 1).size(), 1u);
    // Deleting the last attachment removes its row but leaves the instalment's ANEXOS at "Sim", so
    // that flag does not prove that there still is one.
    cadconta::exclui_anexo(db, codigo);
    EXPECT_TRUE(cadconta::anexos(db, Lado::Receber, 1).empty());
    EXPECT_EQ(db::scalar(db, QStringLiteral("select anexos from contasrec where idcontarec = 1")).toString(), QStringLiteral("Sim"));
}
