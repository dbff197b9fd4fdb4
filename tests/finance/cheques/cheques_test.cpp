#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/SchemaUpkeep.h"
#include "finance/baixas/baixas.h"
#include "finance/cheques/CadChequeForm.h"
#include "finance/cheques/FrameCheques.h"
#include "finance/cheques/cheques.h"
#include "platform/db/Catalog.h"
#include "platform/db/Query.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QGroupBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTest>

namespace {

// Kinds of payment of company 1: two cheque kinds, one of them named twice, and cash; company 2
// has a cheque kind of a name company 1 uses for cash.
class ChequesTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        const char* especies[] = {
            "1, 'Cheque Pré', 'ES', 1, 'Cheque (a Prazo)'", "2, 'Cheque Pré', 'ES', 1, 'Cheque (a Prazo)'",
            "3, 'Cheque à Vista', 'ES', 1, 'Cheque (a Vista)'", "4, 'Dinheiro', 'ES', 1, 'Dinheiro (a Vista)'",
            "5, 'Dinheiro', 'ES', 2, 'Cheque (a Prazo)'",
        };
        for (const char* e : especies)
            db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (%1)")
                                          .arg(QString::fromUtf8(e)));
        DM->Transaction().commitRetaining();
    }

    void cheque(int id, const QString& cliente, const QString& idcliente, const QString& numero, const QString& especie,
                const QDate& vencto, const QString& situacao = QStringLiteral("a Receber"), double valor = 100.0)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into contasrec (idcontarec, cliente, idcliente, ch_numero, ch_banco, especie, datacad,"
                                   " datavencto, situacao, valor, empresa) values (:id, :c, :ic, :n, 'BANCO X', :e, :dc, :v, :s, :vl, 1)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("c"), cliente}, {QStringLiteral("ic"), idcliente},
                     {QStringLiteral("n"), numero}, {QStringLiteral("e"), especie}, {QStringLiteral("dc"), QDate(2026, 1, 10)},
                     {QStringLiteral("v"), vencto}, {QStringLiteral("s"), situacao}, {QStringLiteral("vl"), valor}});
    }

    QSet<int> busca(cheques::Filtro f)
    {
        f.empresa = 1;
        QString sql;
        QVariantHash p;
        EXPECT_FALSE(cheques::sql_cheques(DM->Database, f, sql, p).has_value());
        QSet<int> r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, sql, p))
            EXPECT_FALSE(r.contains(l.value(QStringLiteral("IDCONTAREC")).toInt())) << "listed twice";
        for (const QVariantMap& l : db::le_linhas(DM->Database, sql, p))
            r.insert(l.value(QStringLiteral("IDCONTAREC")).toInt());
        return r;
    }

    // The search by name, for some names and every status, against a search over the
    // receivables themselves.
    void confereBuscaPorNome(const char* passo)
    {
        const auto direto = [](const QString& texto, int situacao) {
            QSet<int> r;
            db::Query q(DM->Database, QStringLiteral("select idcontarec from contasrec where empresa = 1"
                                                     " and especie in ('Cheque Pré', 'Cheque à Vista')"
                                                     " and (cast(:s as varchar(9)) = '' or situacao = cast(:s as varchar(9)))"
                                                     " and position(upper(cast(:t as varchar(100))) in upper(cliente)) > 0"));
            q.bind(QStringLiteral("s"), situacao ? cheques::situacoes()[situacao] : QString()).bind(QStringLiteral("t"), texto);
            for (q.open(); !q.eof(); q.next())
                r.insert(q.value(0).toInt());
            return r;
        };
        for (const char* texto : {"maria", "joão", "ltda"})
            for (int situacao : {0, 1, 2}) {
                cheques::Filtro f;
                f.texto = QString::fromUtf8(texto);
                f.situacao = situacao;
                EXPECT_EQ(busca(f), direto(f.texto, situacao)) << passo << " / " << texto << " / " << situacao;
            }
    }
};

const QDate kHojeCheque = QDate::currentDate();

} // namespace

TEST_F(ChequesTest, SearchModesMatchAsTheirNamesSayWithEveryTypedCharacterLiteral)
{
    cheque(1, QStringLiteral("JOÃO DA SILVA"), QStringLiteral("0015"), QStringLiteral("850001"), QStringLiteral("Cheque Pré"), kHojeCheque);
    cheque(2, QStringLiteral("50% OFF LTDA"), QStringLiteral("115"), QStringLiteral("85000"), QStringLiteral("Cheque à Vista"), kHojeCheque,
           QStringLiteral("Recebida"));
    cheque(3, QStringLiteral("ANA_MARIA"), QStringLiteral("150"), QStringLiteral("1_2"), QStringLiteral("Cheque Pré"), kHojeCheque);
    cheque(4, QStringLiteral("ANAXMARIA D'ÁVILA"), QStringLiteral("1%5"), QStringLiteral("1%2"), QStringLiteral("Cheque Pré"), kHojeCheque,
           QStringLiteral("Cancelada"));
    cheque(5, QStringLiteral("JOÃO EM DINHEIRO"), QStringLiteral("0015"), QStringLiteral("850001"), QStringLiteral("Dinheiro"), kHojeCheque);
    cheque(6, QStringLiteral("JOÃO SEM ESPÉCIE"), QStringLiteral("0015"), QStringLiteral("850001"), QString(), kHojeCheque);
    DM->Transaction().commitRetaining();

    struct Caso
    {
        int modo;
        const char* texto;
        int situacao;
        QSet<int> ids;
    };
    const Caso casos[] = {
        {0, "", 0, {1, 2, 3, 4}},      // "Todos" lists cancelled cheques too; cash never
        {0, "", 1, {1, 3}},            // "a Receber" at start
        {0, "", 2, {2}},
        {0, "joão", 0, {1}},           // capitals, accents included
        {0, "50%", 0, {2}},
        {0, "%", 0, {2}},
        {0, "ana_", 0, {3}},           // "_" is itself
        {0, "d'ávila", 0, {4}},
        {1, "15", 0, {1, 2}},          // the client's code ends with the text
        {1, "1%5", 0, {4}},
        {1, "_5", 0, {}},
        {1, "'", 0, {}},
        {2, "85000", 0, {2}},          // the cheque number whole
        {2, "850", 0, {}},
        {2, "1_2", 0, {3}},
        {2, "1%2", 0, {4}},
        {2, "%", 0, {}},
        {2, "'", 0, {}},
        {3, " 3 ", 0, {3}},
        {3, "5", 0, {}},               // cash, though its code is asked
    };
    for (const Caso& c : casos) {
        cheques::Filtro f;
        f.modo = c.modo;
        f.texto = QString::fromUtf8(c.texto);
        f.situacao = c.situacao;
        EXPECT_EQ(busca(f), c.ids) << c.modo << " [" << c.texto << "] " << c.situacao;
    }

    // a code that is no whole number is refused, not searched
    for (const char* t : {"abc", "1.5", "%", "'", "99999999999"}) {
        cheques::Filtro f;
        f.modo = 3;
        f.texto = QString::fromUtf8(t);
        QString sql;
        QVariantHash p;
        const auto r = cheques::sql_cheques(DM->Database, f, sql, p);
        ASSERT_TRUE(r.has_value()) << t;
        EXPECT_EQ(*r, QStringLiteral("'%1' não é um número inteiro válido.").arg(QString::fromUtf8(t)));
        EXPECT_TRUE(sql.isEmpty());
    }

    // the three dates
    db::execute(DM->Database, QStringLiteral("update contasrec set datapag = '2026-02-01', datacad = '2026-01-20' where idcontarec = 2"));
    DM->Transaction().commitRetaining();
    cheques::Filtro f;
    f.situacao = 0;
    f.inicio = QDate(2026, 1, 15);
    f.fim = QDate(2026, 2, 1);
    f.tipoData = 1;
    EXPECT_EQ(busca(f), QSet<int>{2});
    f.tipoData = 3;
    EXPECT_EQ(busca(f), QSet<int>{2});
    f.tipoData = 2;
    f.inicio = kHojeCheque;
    f.fim = kHojeCheque;
    EXPECT_EQ(busca(f), (QSet<int>{1, 2, 3, 4}));
}

// The name search reads a narrow copy of each receivable's company, kind and client, kept by the
// receivable's own writes, and takes the status from the receivable: after every kind of change it
// finds what a search over the receivables themselves finds, a settlement leaves the copy alone,
// and an older database gets the copy from its receivables.
TEST_F(ChequesTest, TheNameSearchFollowsEveryChangeOfTheReceivables)
{
    // the copy itself: one row per receivable of a kind, with what the receivable holds now
    const auto linhas = [](const QString& sql) {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral("select idcontarec || '|' || coalesce(cast(empresa as varchar(11)), '-') || '|'"
                                                 " || especie || '|' || coalesce(cliente, '-')"
                                                 " from (%1) order by 1")
                                      .arg(sql));
        for (q.open(); !q.eof(); q.next())
            r << q.value(0).toString();
        return r;
    };
    const QString copia = QStringLiteral("select idcontarec, empresa, especie, cliente from contasrecbusca");
    const QString daOrigem = QStringLiteral("select idcontarec, empresa, especie, upper(cliente) cliente from contasrec"
                                            " where especie is not null");
    const auto confere = [&](const char* passo) {
        EXPECT_EQ(linhas(copia), linhas(daOrigem)) << passo;
        confereBuscaPorNome(passo);
    };
    cheque(1, QStringLiteral("João da Silva"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Cheque Pré"), kHojeCheque);
    cheque(2, QStringLiteral("MARIA LTDA"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Cheque à Vista"), kHojeCheque,
           QStringLiteral("Recebida"));
    cheque(3, QStringLiteral("Ana Maria"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("Dinheiro"), kHojeCheque);
    cheque(4, QStringLiteral("JOÃO SEM ESPÉCIE"), QStringLiteral("4"), QStringLiteral("4"), QString(), kHojeCheque);
    confere("inserted");
    EXPECT_EQ(busca({.texto = QStringLiteral("maria"), .situacao = 0}), (QSet<int>{2}));
    const char* passos[] = {
        "update contasrec set cliente = 'Maria José' where idcontarec = 1",
        "update contasrec set situacao = 'a Receber' where idcontarec = 2",
        "update contasrec set especie = 'Cheque Pré' where idcontarec = 3",   // cash turned cheque
        "update contasrec set especie = 'Cheque Pré' where idcontarec = 4",   // a kind at last
        "update contasrec set especie = null where idcontarec = 1",
        "update contasrec set empresa = 2 where idcontarec = 2",
        "update contasrec set cliente = null where idcontarec = 3",
        "update contasrec set valor = 5 where idcontarec = 4",                 // moves nothing
        "update contasrec set idcontarec = 40 where idcontarec = 4",
        "delete from contasrec where idcontarec = 40",
    };
    for (const char* passo : passos) {
        DM->Database.executeImmediate(QString::fromUtf8(passo));
        confere(passo);
    }
    DM->Database.executeImmediate(QStringLiteral("update contasrec set empresa = 1 where idcontarec = 2"));
    DM->Transaction().commitRetaining();

    // a change of status writes nothing into the copy: its row keeps the version an earlier
    // transaction wrote, while the search by status follows the receivable
    const auto versao = [] {
        return db::scalar(DM->Database, QStringLiteral("select rdb$record_version from contasrecbusca where idcontarec = 2")).toLongLong();
    };
    const qint64 gravada = versao();
    ASSERT_GT(gravada, 0);
    ASSERT_NE(gravada, db::scalar(DM->Database, QStringLiteral("select current_transaction from rdb$database")).toLongLong());
    for (const char* situacao : {"Recebida", "a Receber", "Recebida"}) {
        db::execute(DM->Database, QStringLiteral("update contasrec set situacao = :s where idcontarec = 2"),
                    {{QStringLiteral("s"), QString::fromUtf8(situacao)}});
        confere(situacao);
        EXPECT_EQ(versao(), gravada) << situacao;
        const int s = cheques::situacoes().indexOf(QString::fromUtf8(situacao));
        EXPECT_EQ(busca({.texto = QStringLiteral("maria ltda"), .situacao = s}), (QSet<int>{2})) << situacao;
        EXPECT_EQ(busca({.texto = QStringLiteral("maria ltda"), .situacao = 3 - s}), QSet<int>()) << situacao;
    }
    // a change of name rewrites the copy's row where it stands, not a new row each time
    const auto chave = [] {
        return db::scalar(DM->Database, QStringLiteral("select rdb$db_key from contasrecbusca where idcontarec = 2")).toByteArray();
    };
    const QByteArray antes = chave();
    ASSERT_FALSE(antes.isEmpty());
    DM->Database.executeImmediate(QStringLiteral("update contasrec set cliente = 'Maria Souza' where idcontarec = 2"));
    confere("renamed");
    EXPECT_EQ(chave(), antes);
    EXPECT_NE(versao(), gravada);
    // a receivable whose copy went missing gets it back at its next change of what the copy holds
    DM->Database.executeImmediate(QStringLiteral("delete from contasrecbusca where idcontarec = 3"));
    DM->Database.executeImmediate(QStringLiteral("update contasrec set cliente = 'Ana Maria' where idcontarec = 3"));
    confere("lost copy");
    DM->Transaction().commitRetaining();

    // the search by name reaches the receivables through an index: the settled ones (and every
    // status) through the copy's and their key, the open ones through their own by company and
    // status (which one, the measure of the indexes tells)
    for (const auto& [situacao, indice] : {std::pair{1, "CR INDEX (CONTASREC_IDX_EMP_"},
                                           std::pair{2, "B INDEX (CONTASRECBUSCA_IDX_EMP_ESP"},
                                           std::pair{0, "B INDEX (CONTASRECBUSCA_IDX_EMP_ESP"}}) {
        QString sql;
        QVariantHash p;
        ASSERT_FALSE(cheques::sql_cheques(DM->Database, {.empresa = 1, .texto = QStringLiteral("maria"), .situacao = situacao}, sql, p)
                         .has_value());
        db::Query q(DM->Database, sql);
        const QString plano = q.plan();
        EXPECT_TRUE(plano.contains(QLatin1String(indice))) << situacao << "\n" << plano.toStdString();
        if (situacao != 1)
            EXPECT_TRUE(plano.contains(QLatin1String("CR INDEX (PK_CONTASREC)"))) << situacao << "\n" << plano.toStdString();
        EXPECT_FALSE(plano.contains(QLatin1String("NATURAL"))) << situacao << "\n" << plano.toStdString();
    }

    // an older database, without the copy: the upkeep makes it from the receivables
    for (const char* s : {"drop trigger contasrec_busca", "drop table contasrecbusca"}) {
        DM->Database.executeImmediate(QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    }
    cheque(5, QStringLiteral("MARIA DE TAL"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("Cheque Pré"), kHojeCheque);
    DM->Transaction().commitRetaining();
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    // the table, its fill, the trigger, the older copy's mend (nothing to mend here) and the index
    EXPECT_EQ(garante_estrutura(DM->Database), 5);
    confere("upkeep");
    EXPECT_EQ(busca({.texto = QStringLiteral("maria"), .situacao = 0}), (QSet<int>{2, 3, 5}));
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}

// A database whose copy an older version made with the status in it, indexed and kept by that
// version's trigger: the start takes the status out (trigger, index and column), once, and the
// search by name finds the same cheques before and after.
TEST_F(ChequesTest, AnOlderCopyHoldingTheStatusIsReshapedAtTheStartAndTheSearchFindsTheSame)
{
    cheque(1, QStringLiteral("João da Silva"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Cheque Pré"), kHojeCheque);
    cheque(2, QStringLiteral("MARIA LTDA"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Cheque à Vista"), kHojeCheque,
           QStringLiteral("Recebida"));
    cheque(3, QStringLiteral("Ana Maria"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("Cheque Pré"), kHojeCheque,
           QStringLiteral("Cancelada"));
    cheque(4, QStringLiteral("Maria em Dinheiro"), QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("Dinheiro"), kHojeCheque);
    DM->Transaction().commitRetaining();

    // the older shape, as that version made it
    for (const char* s : {
             "DROP INDEX CONTASRECBUSCA_IDX_EMP_ESP",
             "ALTER TABLE CONTASRECBUSCA ADD SITUACAO VARCHAR(9)",
             "ALTER TABLE CONTASRECBUSCA ALTER SITUACAO POSITION 4",
             "UPDATE CONTASRECBUSCA B SET SITUACAO = (SELECT SITUACAO FROM CONTASREC R WHERE R.IDCONTAREC = B.IDCONTAREC)",
             "CREATE INDEX CONTASRECBUSCA_IDX_EMP_ESPECIE ON CONTASRECBUSCA (EMPRESA, ESPECIE, SITUACAO)",
             "CREATE OR ALTER TRIGGER CONTASREC_BUSCA FOR CONTASREC ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 21 AS BEGIN"
             " IF (UPDATING AND OLD.IDCONTAREC IS NOT DISTINCT FROM NEW.IDCONTAREC AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA"
             " AND OLD.ESPECIE IS NOT DISTINCT FROM NEW.ESPECIE AND OLD.SITUACAO IS NOT DISTINCT FROM NEW.SITUACAO"
             " AND OLD.CLIENTE IS NOT DISTINCT FROM NEW.CLIENTE) THEN EXIT;"
             " IF (UPDATING AND NEW.IDCONTAREC = OLD.IDCONTAREC AND NEW.ESPECIE IS NOT NULL) THEN BEGIN"
             " UPDATE CONTASRECBUSCA SET EMPRESA = NEW.EMPRESA, ESPECIE = NEW.ESPECIE, SITUACAO = NEW.SITUACAO,"
             " CLIENTE = UPPER(NEW.CLIENTE) WHERE IDCONTAREC = NEW.IDCONTAREC; IF (ROW_COUNT > 0) THEN EXIT; END"
             " IF (NOT INSERTING) THEN DELETE FROM CONTASRECBUSCA WHERE IDCONTAREC = OLD.IDCONTAREC;"
             " IF (NOT DELETING AND NEW.ESPECIE IS NOT NULL) THEN INSERT INTO CONTASRECBUSCA (IDCONTAREC, EMPRESA, ESPECIE, SITUACAO, CLIENTE)"
             " VALUES (NEW.IDCONTAREC, NEW.EMPRESA, NEW.ESPECIE, NEW.SITUACAO, UPPER(NEW.CLIENTE)); END"}) {
        DM->Database.executeImmediate(QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    }
    // which the older trigger keeps, status included
    db::execute(DM->Database, QStringLiteral("update contasrec set situacao = 'Recebida' where idcontarec = 1"));
    cheque(5, QStringLiteral("Maria de Tal"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("Cheque Pré"), kHojeCheque);
    DM->Transaction().commitRetaining();
    ASSERT_EQ(db::scalar(DM->Database, QStringLiteral("select cast(list(idcontarec || situacao, ',') as varchar(200)) from"
                                                      " (select idcontarec, situacao from contasrecbusca order by 1)"))
                  .toString(),
              QStringLiteral("1Recebida,2Recebida,3Cancelada,4a Receber,5a Receber"));
    const auto antes = [&] {
        std::vector<QSet<int>> r;
        for (const char* texto : {"maria", "joão", "ltda"})
            for (int situacao : {0, 1, 2})
                r.push_back(busca({.texto = QString::fromUtf8(texto), .situacao = situacao}));
        return r;
    };
    const std::vector<QSet<int>> achados = antes();
    EXPECT_EQ(busca({.texto = QStringLiteral("maria"), .situacao = 0}), (QSet<int>{2, 3, 5}));

    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    // the earlier version's trigger is known as such: what it fed is summed again
    EXPECT_EQ(garante_estrutura(DM->Database), 4) << "the trigger, the mend, the index and the search table's fill";
    db::Catalog cat(DM->Database);
    EXPECT_FALSE(cat.hasColumn(QStringLiteral("CONTASRECBUSCA"), QStringLiteral("SITUACAO")));
    EXPECT_FALSE(cat.hasIndex(QStringLiteral("CONTASRECBUSCA_IDX_EMP_ESPECIE")));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select cast(list(trim(rdb$field_name), ',') as varchar(200)) from"
                                                      " (select rdb$field_name from rdb$index_segments"
                                                      "  where rdb$index_name = 'CONTASRECBUSCA_IDX_EMP_ESP' order by rdb$field_position)"))
                  .toString(),
              QStringLiteral("EMPRESA,ESPECIE"));
    const QString gatilho =
        db::scalar(DM->Database, QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = 'CONTASREC_BUSCA'"))
            .toString();
    EXPECT_TRUE(gatilho.contains(QLatin1String("UPDATE CONTASRECBUSCA"))) << gatilho.toStdString();
    EXPECT_FALSE(gatilho.contains(QLatin1String("SITUACAO"))) << gatilho.toStdString();
    EXPECT_EQ(antes(), achados);
    // committed: another terminal's next start finds nothing to do
    EXPECT_EQ(garante_estrutura(*segundoTerminal()), 0);
    EXPECT_EQ(garante_estrutura(DM->Database), 0);

    // from now on a settlement leaves the copy alone and the search still follows it
    db::execute(DM->Database, QStringLiteral("update contasrec set situacao = 'a Receber' where idcontarec = 2"));
    confereBuscaPorNome("after the start");
    EXPECT_EQ(busca({.texto = QStringLiteral("maria"), .situacao = 1}), (QSet<int>{2, 5}));
}

TEST_F(ChequesTest, RowsTakeTheirColourFromStatusAndGoodForDate)
{
    using cheques::Cor;
    const QDate h(2026, 3, 10);
    const struct
    {
        const char* situacao;
        int dias;
        Cor cor;
    } casos[] = {
        {"a Receber", -1, Cor::Vencida}, {"a Receber", 0, Cor::AVencer},  {"a Receber", 1, Cor::AVencer},
        {"a Receber", 2, Cor::AVencer},  {"a Receber", 3, Cor::AReceber}, {"Recebida", -1, Cor::Recebida},
        {"Recebida", 1, Cor::Recebida},  {"Cancelada", -1, Cor::Padrao},  {"Cancelada", 1, Cor::Padrao},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cheques::cor(QString::fromUtf8(c.situacao), h.addDays(c.dias), h), c.cor) << c.situacao << " " << c.dias;
    EXPECT_EQ(cheques::cor(QStringLiteral("a Receber"), QDate(), h), Cor::Padrao);
}

// The latest event is the one of greatest DATA, the later row on a tie; a settlement on the same
// day as an earlier return comes after it.
TEST_F(ChequesTest, TheLatestEventFollowsTheTimeOfDayAndTheOrderOfRecording)
{
    cheque(1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Cheque Pré"), kHojeCheque);
    cheque(2, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("Cheque Pré"), kHojeCheque);
    cheque(3, QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("Cheque Pré"), kHojeCheque);
    const QDateTime manha(QDate(2026, 3, 10), QTime(9, 0)), tarde(QDate(2026, 3, 10), QTime(15, 30, 5));
    cheques::inclui_evento(DM->Database, 1, tarde, QStringLiteral("voltou"), QStringLiteral("Devolvido 1ª vez"));
    cheques::inclui_evento(DM->Database, 1, manha, QString(), QStringLiteral("Reapresentado 2ª vez"));
    cheques::inclui_evento(DM->Database, 2, manha, QString(), QStringLiteral("Devolvido 1ª vez"));
    cheques::inclui_evento(DM->Database, 2, manha, QString(), QStringLiteral("Repassado"));

    cheques::Filtro f;
    f.empresa = 1;
    QString sql;
    QVariantHash p;
    ASSERT_FALSE(cheques::sql_cheques(DM->Database, f, sql, p));
    QMap<int, QVariantMap> l;
    for (const QVariantMap& r : db::le_linhas(DM->Database, sql + QStringLiteral(" order by cr.idcontarec"), p))
        l[r.value(QStringLiteral("IDCONTAREC")).toInt()] = r;
    EXPECT_EQ(l[1].value(QStringLiteral("HIST_STATUS")).toString(), QStringLiteral("Devolvido 1ª vez"));
    EXPECT_EQ(l[1].value(QStringLiteral("HIST_DATA")).toDateTime(), tarde);
    EXPECT_EQ(l[2].value(QStringLiteral("HIST_STATUS")).toString(), QStringLiteral("Repassado"));
    EXPECT_TRUE(l[3].value(QStringLiteral("HIST_STATUS")).isNull());
    EXPECT_TRUE(l[3].value(QStringLiteral("HIST_DATA")).isNull());
    const auto h = cheques::historico(DM->Database, 1);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].status, QStringLiteral("Reapresentado 2ª vez"));
    EXPECT_EQ(h[1].descricao, QStringLiteral("voltou"));

    // the settlement writes the time of day: after a return earlier the same day
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (9, 'Cheque', 'ES', 1, 'Cheque')"));
    db::execute(DM->Database, QStringLiteral("update contasrec set especie = 'Cheque' where idcontarec = 3"));
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
    cheques::inclui_evento(DM->Database, 3, QDateTime(kHojeCheque, QTime(8, 0)), QString(), QStringLiteral("Devolvido 1ª vez"));
    baixas::Sessao s{1, QStringLiteral("ADMIN")};
    auto conta = baixas::le_conta(DM->Database, baixas::Lado::Receber, 3);
    ASSERT_TRUE(conta);
    baixas::BaixaSimples b;
    b.abre(*conta, s, kHojeCheque);
    b.especie = QStringLiteral("Cheque");
    b.idconta = 1;
    baixas::confirma_baixa(DM->Database, b, kHojeCheque, QDateTime(kHojeCheque, QTime(8, 30)));
    const auto h3 = cheques::historico(DM->Database, 3);
    ASSERT_EQ(h3.size(), 2u);
    EXPECT_EQ(h3.back().status, QStringLiteral("Baixado"));
    EXPECT_EQ(h3.back().data, QDateTime(kHojeCheque, QTime(8, 30)));
}

// The tab and the dialog as the user drives them: a header click sorts on the server, an event
// recorded shows in the list once the dialog closes, "Excluir" asks first.
TEST_F(ChequesTest, TheListShowsTheLatestEventRecordedInTheDialog)
{
    for (int i = 0; i < 5; ++i)
        cheque(10 + i, QStringLiteral("CLIENTE %1").arg(i), QString::number(i), QString::number(900 + i), QStringLiteral("Cheque Pré"),
               kHojeCheque.addDays(i - 1), QStringLiteral("a Receber"), 10.10 * (i + 1));
    cheque(20, QStringLiteral("PAGO"), QStringLiteral("9"), QStringLiteral("999"), QStringLiteral("Cheque Pré"), kHojeCheque.addDays(1),
           QStringLiteral("Recebida"), 1000);
    cheque(21, QStringLiteral("CANCELADO"), QStringLiteral("9"), QStringLiteral("998"), QStringLiteral("Cheque Pré"), kHojeCheque,
           QStringLiteral("Cancelada"), 1000);
    DM->Transaction().commitRetaining();
    UiScript ui;
    TFrameCheques f;
    f.resize(1366, 700);
    ASSERT_TRUE(abre(f));
    ASSERT_EQ(f.linhas(), 5); // "a Receber", by good-for date
    EXPECT_EQ(achar<QGroupBox>(f, "gb_status")->title(), QStringLiteral("por Status da Conta"));
    EXPECT_EQ(f.linha(0).value(QStringLiteral("IDCONTAREC")).toInt(), 10);
    EXPECT_EQ(f.total(QStringLiteral("VALOR")), money::Centavos(15150));
    const QColor esperadas[] = {Qt::red, QColor(128, 0, 128), QColor(128, 0, 128), QColor(128, 0, 128), Qt::black};
    auto* m = f.grade()->model();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m->data(m->index(i, 0), Qt::ForegroundRole).value<QColor>(), esperadas[i]) << i;

    // the first header click sorts descending, on the server
    f.grade()->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(f.linha(0).value(QStringLiteral("CLIENTE")).toString(), QStringLiteral("CLIENTE 4"));
    EXPECT_EQ(f.total(QStringLiteral("VALOR")), money::Centavos(15150));
    clica(f, "rb_status0");
    ASSERT_EQ(f.linhas(), 7);
    f.localiza(21);
    EXPECT_FALSE(m->data(m->index(f.linhaAtual(), 0), Qt::ForegroundRole).value<QColor>().isValid()) << "cancelled: default colour";
    f.localiza(20);
    EXPECT_EQ(m->data(m->index(f.linhaAtual(), 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));

    // the date boxes follow the criterion, which does not search
    auto* inicial = achar(f, "dt_inicial");
    EXPECT_FALSE(inicial->isEnabled());
    clica(f, "rb_data2");
    EXPECT_TRUE(inicial->isEnabled());
    EXPECT_EQ(f.linhas(), 7);
    clica(f, "rb_data0");

    // "por Cód." with a non-number: a message and the list as it was
    achar<QComboBox>(f, "cb_pesquisa")->setCurrentIndex(3);
    digita(f, "tx_pesquisa", QStringLiteral("12a"));
    clica(f, "bt_pesquisar");
    EXPECT_EQ(ui.texts(), QStringList{"'12a' não é um número inteiro válido."});
    EXPECT_EQ(f.linhas(), 7);
    digita(f, "tx_pesquisa", QString());
    ui.clear();
    tela(f, "cheques");

    // the dialog on cheque 12: "Incluir" needs a status; the list shows it after closing
    f.localiza(12);
    ui::setDialogHandler([&](QDialog& d) {
        auto& c = dynamic_cast<TCadChequeForm&>(d);
        d.show();
        EXPECT_EQ(achar<QLineEdit>(d, "tx_numero")->text(), QStringLiteral("902"));
        EXPECT_TRUE(achar<QLineEdit>(d, "tx_numero")->isReadOnly());
        EXPECT_LE(std::abs(achar<QDateTimeEdit>(d, "ed_data")->dateTime().secsTo(QDateTime::currentDateTime())), 5);
        clica(d, "bt_incluir");
        EXPECT_EQ(c.eventos()->rowCount(), 0);
        digita(d, "tx_historico", QStringLiteral("sem fundos"));
        achar<QComboBox>(d, "cb_status")->setCurrentIndex(0);
        clica(d, "bt_incluir");
        EXPECT_EQ(c.eventos()->rowCount(), 1);
        EXPECT_EQ(c.eventos()->item(0, 2)->text(), QStringLiteral("Devolvido 1ª vez"));
        EXPECT_TRUE(achar<QLineEdit>(d, "tx_historico")->text().isEmpty());
        EXPECT_EQ(achar<QComboBox>(d, "cb_status")->currentIndex(), -1);
        // a second one, then removed after the question
        achar<QComboBox>(d, "cb_status")->setCurrentIndex(4);
        clica(d, "bt_incluir");
        c.eventos()->setCurrentCell(1, 0);
        ui.answer(ui::Answer::No);
        clica(d, "bt_excluir");
        EXPECT_EQ(c.eventos()->rowCount(), 2);
        clica(d, "bt_excluir");
        EXPECT_EQ(c.eventos()->rowCount(), 1);
        EXPECT_EQ(ui.messages().size(), 2);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?"));
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Warning);
        tela(d, "cadcheque", true);
        clica(d, "bt_fechar");
        return d.result();
    });
    clica(f, "bt_historico");
    ui::setDialogHandler({});
    ASSERT_GE(f.linhaAtual(), 0);
    EXPECT_EQ(f.linha(f.linhaAtual()).value(QStringLiteral("IDCONTAREC")).toInt(), 12);
    EXPECT_EQ(f.linha(f.linhaAtual()).value(QStringLiteral("HIST_STATUS")).toString(), QStringLiteral("Devolvido 1ª vez"));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select descricao from historicocheques where idcheque = 12")).toString(),
              QStringLiteral("sem fundos"));
    // the event's moment as the dialog showed it, never the engine's text of a timestamp
    int coluna = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Data Ultimo Hist."))
            coluna = c;
    ASSERT_GE(coluna, 0);
    const QDateTime momento = db::scalar(DM->Database, QStringLiteral("select data from historicocheques where idcheque = 12")).toDateTime();
    EXPECT_EQ(m->data(m->index(f.linhaAtual(), coluna)).toString(), momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// A database of an older version: the history with a date only, short events and no free text,
// and neither forecast view. The start-up upkeep brings it up to date, keeping its rows.
TEST_F(ChequesTest, TheUpkeepWidensAnOlderHistoryAndMakesTheForecastViews)
{
    auto exec = [](const char* s) {
        DM->Database.executeImmediate(QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    };
    for (const char* s : {"drop view contasapagplanoconta", "drop view contasarecplanoconta", "drop table historicocheques",
                          "create table historicocheques (codigo integer not null primary key, idcheque integer, empresa integer,"
                          " data date, historico varchar(200), status varchar(20))",
                          "insert into historicocheques (codigo, idcheque, data, status) values (1000, 7, '2024-05-06', 'Baixado')"})
        exec(s);
    const auto tipo = [](const char* coluna) {
        return db::scalar(DM->Database, QStringLiteral("select f.rdb$field_type || '/' || coalesce(f.rdb$character_length, 0)"
                                                       " from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                                       " where r.rdb$relation_name = 'HISTORICOCHEQUES' and r.rdb$field_name = :c"),
                          {{QStringLiteral("c"), QString::fromLatin1(coluna)}})
            .toString();
    };
    EXPECT_EQ(tipo("DATA"), QStringLiteral("12/0"));
    EXPECT_GE(garante_estrutura(DM->Database), 4);
    EXPECT_EQ(tipo("DATA"), QStringLiteral("35/0")); // timestamp
    EXPECT_EQ(tipo("STATUS"), QStringLiteral("37/30"));
    EXPECT_EQ(tipo("DESCRICAO"), QStringLiteral("37/150"));
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select data from historicocheques where codigo = 1000")).toDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    cheques::inclui_evento(DM->Database, 7, QDateTime(QDate(2024, 5, 6), QTime(17, 1)), QString(), QStringLiteral("Reapresentado 2ª vez"));
    EXPECT_EQ(cheques::historico(DM->Database, 7).back().status, QStringLiteral("Reapresentado 2ª vez"));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from contasarecplanoconta")).toInt(), 0);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from contasapagplanoconta")).toInt(), 0);
}
