/*
 * Checks the opening of many orders in one go, per client or per contract, first through the
 * functions that do the work and then through the dialogs and the list's menu. A test seeds its
 * rows with the small SQL helpers, starts a run and reads the tables back as text lines. The
 * helpers and the runs share the connection DM->Database, so what a run writes can be read before
 * a commit. Calls to the run functions get the settings, session and clock from the fixture, which
 * makes numbers, dates and times predictable; the dialogs are prepared through database rows
 * instead.
 */
#include "service_orders/multi/CadOSMultiContratosForm.h"
#include "service_orders/multi/CadOSMultiForm.h"
#include "service_orders/multi/abertura_multipla.h"
#include "service_orders/lista/FrameOS.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace osmulti;

namespace {

// The moment given to the direct runs. Day, month, hour and minute all have one digit, so a
// protocol or history time that loses a leading zero is noticed.
const QDateTime kMomento(QDate(2026, 4, 7), QTime(9, 5));

void sql_multi(const QString& s, const QVariantHash& p = {}) { db::execute(DM->Database, s, p); }
QVariant um_multi(const QString& s, const QVariantHash& p = {}) { return db::scalar(DM->Database, s, p); }

// Returns one text per row, its columns joined by a bar. Nulls are spelled <null> so that a column
// left unset can be told from one holding an empty text; several expectations below depend on that
// difference.
QStringList coluna_multi(const QString& sql)
{
    QStringList r;
    db::Query q(DM->Database, sql);
    for (q.open(); !q.eof(); q.next()) {
        QStringList campos;
        for (int i = 0; i < q.columnCount(); ++i)
            campos << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        r << campos.join(u'|');
    }
    return r;
}

// The contact is made from the name, so an order whose applicant reads CONTATO ALFA shows that the
// run took it from the client's record.
void cliente_multi(int id, const QString& cod, const QString& razao, const QString& bloqueado = QStringLiteral("Ativo"), int empresa = 1)
{
    sql_multi(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, contato, bloqueado) values (:id, :e, :cod, :razao, :contato, :b)"),
              {{"id", id}, {"e", empresa}, {"cod", cod}, {"razao", razao}, {"contato", QStringLiteral("CONTATO ") + razao}, {"b", bloqueado}});
}

// The contract is inserted without a company; it belongs to one through its client.
void contrato_multi(int id, int idcliente, const QString& categoria, const QString& status, const QString& anota = {})
{
    // Empty notes are stored as null, so a contract without notes takes the null path in the run.
    sql_multi(QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, categoria, status, anota) values (:id, :c, :cat, :s, :a)"),
              {{"id", id}, {"c", idcliente}, {"cat", categoria}, {"s", status}, {"a", anota.isEmpty() ? QVariant() : QVariant(anota)}});
}

class MultiTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Six digits give numbers such as 000041.
        cfg.digitos = QStringLiteral("6");
        cfg.padraoProtocolo = QStringLiteral("Número da OS");
        // The two price tables and the account plan 7 are copied to each order of the per-client
        // run, where they appear as VENDA, SERV and 7.
        cfg.tabelaVenda = QStringLiteral("VENDA");
        cfg.tabelaServico = QStringLiteral("SERV");
        cfg.planoConta = 7;
    }
    // Company 1 and user ANA; both return in the orders or in their history rows.
    os::Sessao sessao() const { return {1, QStringLiteral("ANA"), kMomento}; }
    // A clock that stands still, so every history row of a run shows 09:05.
    static Relogio relogio() { return [] { return kMomento; }; }
    // Builds a run of n pieces of equipment that differ in description and serial number, EQUIP 1
    // with S1 and so on, so that swapped rows would show. The promised date agrees with the days:
    // 7 April plus 3 is 10 April. The protocols stay empty, which leaves them to the setting.
    PorCliente porCliente(int n) const
    {
        PorCliente p;
        p.comum.cadastro = QDate(2026, 4, 7);
        p.comum.dias = 3;
        p.comum.prazo = QDate(2026, 4, 10);
        p.comum.situacao = QStringLiteral("Aberta");
        p.idcliente = QStringLiteral("0012");
        p.nomecliente = QStringLiteral("ACME");
        p.solicitante = QStringLiteral("JOSE");
        for (int i = 0; i < n; ++i)
            p.equipamentos.push_back({QStringLiteral("EQUIP %1").arg(i + 1), QStringLiteral("S%1").arg(i + 1), QStringLiteral("MARCA"),
                                      QStringLiteral("NAO LIGA"), QStringLiteral("BALCAO"), QString(), {QStringLiteral("A1"), QString(), QString()}});
        return p;
    }
    // Inserts a bare order whose purpose is to set the highest number a company has reached.
    void ordem(int id, int empresa, const QString& nordem)
    {
        sql_multi(QStringLiteral("insert into ordemservico (idordem, empresa, nordem) values (:id, :e, :n)"), {{"id", id}, {"e", empresa}, {"n", nordem}});
    }
    // A test may change these settings before a run; the next test starts with a new fixture
    // object.
    os::ConfigOS cfg;
};

} // namespace

// The protocols of a run by the setting: the grid's text wins for its row; "Número da OS" counts
// the run from its first number, the contract run takes each order's own number.
TEST_F(MultiTest, ProtocolsBySetting)
{
    // Here i is the position in the run, counted from 1, and n the size of the run.
    struct Caso
    {
        const char* padrao;
        const char* digitado;
        int i, n;
        const char* esperado;
    } casos[] = {
        {"Número da OS", "", 1, 3, "000041 - 01/03"},
        {"Número da OS", "", 3, 3, "000041 - 03/03"},
        {"Número da OS", "PROT-9", 2, 3, "PROT-9"},
        {"Em branco", "PROT-9", 2, 3, "PROT-9"},
        {"DD.MM.AAAA.HH.MM", "", 1, 1, "070420260905"},
        {"AAAA.MM.DD.HH.MM", "", 1, 1, "202604070905"},
        {"Número da OS+ANO", "", 2, 2, "00004226"},
        {"Em branco", "", 1, 1, ""},
        {"", "", 1, 1, ""},
    };
    for (const Caso& c : casos) {
        // Gives the order's own number next to the run's first, 000041. In the case with the year,
        // i is 2, so the number is 000042 and the result 00004226; the plain "Número da OS"
        // ignores it and writes 000041 - 03/03 for the third order.
        const QString nordem = QStringLiteral("0000%1").arg(40 + c.i);
        EXPECT_EQ(protocolo_por_cliente(QString::fromUtf8(c.padrao), QStringLiteral("000041"), nordem, c.i, c.n, kMomento,
                                        QString::fromUtf8(c.digitado)),
                  QString::fromUtf8(c.esperado))
            << c.padrao << " " << c.i;
    }
}

// A per-client run: consecutive numbers after the company's highest, each order with the
// dialog's and the row's columns and its first history row; 0 days leaves both promised
// columns empty; the same run over every company's numbers with MULTI_NUMOS.
TEST_F(MultiTest, PerClientRunNumbersAndFillsEveryOrder)
{
    sql_multi(QStringLiteral("insert into empresa (idempresa, razao) values (2, 'SEGUNDA')"));
    // Company 1 has reached 40 and company 2 has reached 77. The first run must go on from 41; the
    // second, numbering across companies, from 78.
    ordem(90, 1, QStringLiteral("000040"));
    ordem(91, 2, QStringLiteral("000077"));
    PorCliente p = porCliente(3);
    // A typed protocol replaces the text of its own row and leaves the counting alone: the third
    // order still says 03/03.
    p.equipamentos[1].protocolo = QStringLiteral("DIGITADO");
    // A technician is set but no seller, so the seller's two columns have to stay null instead of
    // receiving 0 or an empty text.
    p.comum.idtecnico = 5;
    p.comum.tecnico = QStringLiteral("TEC");
    p.comum.tipoAtendimento = QStringLiteral("Externo");
    EXPECT_EQ(abre_por_cliente(DM->Database, p, cfg, sessao(), relogio()), (QStringList{"000041", "000042", "000043"}));
    EXPECT_EQ(coluna_multi(QStringLiteral(
                  "select nordem, nprotocolo, idcliente, nomecliente, solicitante, descricao, nserie, marca, defeito, localatendimento,"
                  " campo1, datapentregadias, datapentrega, situacao, tabelapreco, tabelaprecos, idplanodeconta, usuariocad, datacad,"
                  " prioridade, vltotal, vlsaldo, idtecnico, tecnico, idvendedor, vendedor, tipoatendimento"
                  " from ordemservico where empresa = 1 and nordem > '000040' order by nordem")),
              (QStringList{
                  "000041|000041 - 01/03|0012|ACME|JOSE|EQUIP 1|S1|MARCA|NAO LIGA|BALCAO|A1|3|2026-04-10|Aberta|VENDA|SERV|7|ANA|2026-04-07|Normal|0|0|5|TEC|<null>|<null>|Externo",
                  "000042|DIGITADO|0012|ACME|JOSE|EQUIP 2|S2|MARCA|NAO LIGA|BALCAO|A1|3|2026-04-10|Aberta|VENDA|SERV|7|ANA|2026-04-07|Normal|0|0|5|TEC|<null>|<null>|Externo",
                  "000043|000041 - 03/03|0012|ACME|JOSE|EQUIP 3|S3|MARCA|NAO LIGA|BALCAO|A1|3|2026-04-10|Aberta|VENDA|SERV|7|ANA|2026-04-07|Normal|0|0|5|TEC|<null>|<null>|Externo",
              }));
    // The join pairs each history row with its order, so a missing row, a second one or one tied
    // to the wrong order changes the list.
    EXPECT_EQ(coluna_multi(QStringLiteral("select o.nordem, h.situacao, h.data, h.hora, h.usuario, h.empresa from oshist h"
                                          " join ordemservico o on o.idordem = h.idordem order by o.nordem")),
              (QStringList{"000041|Aberta|2026-04-07|09:05|ANA|1", "000042|Aberta|2026-04-07|09:05|ANA|1",
                           "000043|Aberta|2026-04-07|09:05|ANA|1"}));

    // no client shown: no client columns; 0 days: no promised columns though a date is given
    PorCliente q = porCliente(2);
    q.idcliente.clear();
    q.nomecliente.clear();
    q.comum.dias = 0;
    cfg.multiNumeracao = true;
    EXPECT_EQ(abre_por_cliente(DM->Database, q, cfg, sessao(), relogio()), (QStringList{"000078", "000079"}));
    // There is no company condition here; starting above 000077 is enough to leave out the first
    // run and the seeded orders.
    EXPECT_EQ(coluna_multi(QStringLiteral("select nordem, nprotocolo, idcliente, nomecliente, datapentregadias, datapentrega from ordemservico"
                                          " where nordem > '000077' order by nordem")),
              (QStringList{"000078|000078 - 01/02|<null>|<null>|<null>|<null>", "000079|000078 - 02/02|<null>|<null>|<null>|<null>"}));
}

// The contract run takes the running contracts of the company's active clients (a client with
// two gets two orders), of one category when chosen; each order's protocol is its own number and
// its reported defect takes the contract's notes when asked.
TEST_F(MultiTest, ContractRunTakesRunningContractsOfActiveClients)
{
    sql_multi(QStringLiteral("insert into empresa (idempresa, razao) values (2, 'SEGUNDA')"));
    cliente_multi(1, QStringLiteral("0001"), QStringLiteral("ALFA"));
    cliente_multi(2, QStringLiteral("0002"), QStringLiteral("BETA"));
    cliente_multi(3, QStringLiteral("0003"), QStringLiteral("GAMA"), QStringLiteral("Bloqueado"));
    cliente_multi(4, QStringLiteral("0004"), QStringLiteral("DELTA"), QStringLiteral("Inativo"));
    cliente_multi(5, QStringLiteral("0001"), QStringLiteral("OUTRA EMPRESA"), QStringLiteral("Ativo"), 2);
    // Contracts 1 and 2 qualify. Each of the others fails for one reason: 3 has ended, 4 has a
    // blocked client, 5 an inactive one, and 6 a client of company 2.
    contrato_multi(1, 1, QStringLiteral("MANUTENCAO"), QStringLiteral("Em Andamento"), QStringLiteral("VISITA MENSAL"));
    contrato_multi(2, 1, QStringLiteral("LOCACAO"), QStringLiteral("Em Andamento"));
    contrato_multi(3, 2, QStringLiteral("MANUTENCAO"), QStringLiteral("Encerrado"));
    contrato_multi(4, 3, QStringLiteral("MANUTENCAO"), QStringLiteral("Em Andamento"));
    contrato_multi(5, 4, QStringLiteral("MANUTENCAO"), QStringLiteral("Em Andamento"));
    contrato_multi(6, 5, QStringLiteral("MANUTENCAO"), QStringLiteral("Em Andamento"));
    // The count has to choose the same contracts as the run, which opens two orders below. An
    // empty category means all of them.
    EXPECT_EQ(conta_contratos(DM->Database, 1, QString()), 2);
    EXPECT_EQ(conta_contratos(DM->Database, 1, QStringLiteral("LOCACAO")), 1);
    EXPECT_EQ(conta_contratos(DM->Database, 1, QStringLiteral("NENHUMA")), 0);

    PorContrato p;
    p.comum.cadastro = QDate(2026, 4, 7);
    p.comum.situacao = QStringLiteral("Aberta");
    p.local = QStringLiteral("CLIENTE");
    p.defeito = QStringLiteral("REVISAO");
    p.incluiObs = true;
    EXPECT_EQ(abre_por_contrato(DM->Database, p, cfg, sessao(), relogio()), (QStringList{"000001", "000002"}));
    // The contract's category becomes the description and the client's contact the applicant.
    // Contract 2 has no notes, and its defect text still ends with the line break that follows
    // REVISAO.
    EXPECT_EQ(coluna_multi(QStringLiteral("select nordem, nprotocolo, idcliente, nomecliente, solicitante, descricao, localatendimento, defeito"
                                          " from ordemservico order by nordem")),
              (QStringList{"000001|000001|0001|ALFA|CONTATO ALFA|MANUTENCAO|CLIENTE|REVISAO\r\nVISITA MENSAL",
                           "000002|000002|0001|ALFA|CONTATO ALFA|LOCACAO|CLIENTE|REVISAO\r\n"}));
    EXPECT_EQ(um_multi(QStringLiteral("select count(*) from oshist")).toInt(), 2);

    // With no text typed the notes stand alone, without a line break in front; with the option off
    // the notes are left out.
    EXPECT_EQ(defeito_contrato(QString(), QStringLiteral("NOTAS"), true), QStringLiteral("NOTAS"));
    EXPECT_EQ(defeito_contrato(QStringLiteral("MEMO"), QStringLiteral("NOTAS"), false), QStringLiteral("MEMO"));
}

// A trigger refusing the 30th of 50 orders: the run leaves no order, no history row, and the
// numbering is free again.
TEST_F(MultiTest, AFailureInTheMiddleLeavesNoOrderOfTheRun)
{
    sql_multi(QStringLiteral("create exception os_recusada 'trigesima recusada'"));
    // The exception is committed before the trigger that names it, and the trigger before the run,
    // because Firebird puts such definitions into effect at commit.
    DM->Transaction().commitRetaining();
    sql_multi(QStringLiteral("create trigger os_recusa for ordemservico before insert as begin"
                             " if (new.nordem = '000030') then exception os_recusada; end"));
    DM->Transaction().commitRetaining();
    // With no orders yet, the run starts at 000001, so the trigger refuses its 30th insert, when
    // 29 orders have already been written.
    EXPECT_THROW(abre_por_cliente(DM->Database, porCliente(50), cfg, sessao(), relogio()), db::Error);
    // Committing after the failure makes permanent whatever the run might have left pending, so
    // the zero counts below show that it undid its own work.
    DM->Transaction().commitRetaining();
    EXPECT_EQ(um_multi(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);
    EXPECT_EQ(um_multi(QStringLiteral("select count(*) from oshist")).toInt(), 0);
    // Numbering begins at 000001 again, without a gap, and a run of two stays clear of the number
    // the trigger refuses.
    EXPECT_EQ(abre_por_cliente(DM->Database, porCliente(2), cfg, sessao(), relogio()), (QStringList{"000001", "000002"}));
}

// A typed code matches the end of the client's code, never an inactive client; of several, the
// one equal to the text padded with zeros, otherwise the lowest; wildcards are plain text.
TEST_F(MultiTest, ClientCodeMatchesAsASuffix)
{
    // The codes overlap on purpose. "12" ends four of them and is settled by the padded 0012. "13"
    // ends 1113 and 0113, but no 0013 exists, so the lower 0113 wins. "7" fits just the inactive
    // client and finds nobody.
    cliente_multi(1, QStringLiteral("0112"), QStringLiteral("CENTO E DOZE"));
    cliente_multi(2, QStringLiteral("0012"), QStringLiteral("DOZE"));
    cliente_multi(3, QStringLiteral("0212"), QStringLiteral("DUZENTOS E DOZE"));
    cliente_multi(4, QStringLiteral("0007"), QStringLiteral("SETE"), QStringLiteral("Inativo"));
    cliente_multi(5, QStringLiteral("A%12"), QStringLiteral("PORCENTO"));
    cliente_multi(6, QStringLiteral("1113"), QStringLiteral("MIL"));
    cliente_multi(7, QStringLiteral("0113"), QStringLiteral("CENTO E TREZE"));
    struct Caso
    {
        const char* digitado;
        const char* razao;
    } casos[] = {{"12", "DOZE"},  {"212", "DUZENTOS E DOZE"}, {"0012", "DOZE"}, {"7", ""},
                 {"%12", "PORCENTO"}, {"113", "CENTO E TREZE"}, {"13", "CENTO E TREZE"}, {"99", ""}};
    for (const Caso& c : casos) {
        const auto r = cliente_por_final(DM->Database, 1, QString::fromUtf8(c.digitado));
        // No match is compared as an empty name, which is how the cases for "7" and "99" are
        // written.
        EXPECT_EQ(r ? r->razao : QString(), QString::fromUtf8(c.razao)) << c.digitado;
    }
}

// The per-client dialog: its presets and permissions, the additional columns by their captions,
// the status list that takes no typing; its run confirms, closes silently and leaves the orders.
TEST_F(MultiTest, PerClientDialog)
{
    UiScript ui;
    // These settings decide what is checked below: the registration date is locked, the days can
    // be edited and start at 4, and the second additional column gets the caption Placa.
    sql_multi(QStringLiteral("update config set os_situacao_cad = 'Aberta', os_prazopadrao = '4', os_perm_altdatacad = 'N',"
                             " os_perm_alt_prazo = 'S', os_campo2 = 'Placa', os_qtdedignordem = '6' where empresa = 1"));
    sql_multi(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')"));
    sql_multi(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (2, 1, 'Bancada')"));
    // The employee is a technician but not a seller. Linked to the user, he is preset in the
    // technician field, while the seller field stays empty.
    sql_multi(QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, tecnico, vendedor) values (5, 1, 'TEC', 'Sim', 'Não')"));
    sql_multi(QStringLiteral("update usuarios set idfunc = 5 where idusuario = 1"));
    DM->AcessoQuery.setSql(QStringLiteral("select u.idusuario, u.login, n.* from usuarios u"
                                          " join nivelacesso n on n.descricao = u.perfilacesso where u.idusuario = 1"));
    cliente_multi(1, QStringLiteral("0012"), QStringLiteral("ACME"));
    DM->Transaction().commitRetaining();
    // Company and access rights are loaded after the rows above are in place and before the dialog
    // is built, so its presets and locks reflect them.
    DM->abre_empresa(1);
    DM->AcessoQuery.open();

    TCadOSMultiForm f;
    f.show();
    tela(f, QStringLiteral("cadosmulti"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Abertura de Multiplas OSs"));
    EXPECT_FALSE(achar(f, "dt_cadastro")->isEnabled());
    EXPECT_TRUE(achar(f, "sp_dias")->isEnabled());
    EXPECT_EQ(achar<QSpinBox>(f, "sp_dias")->value(), 4);
    // The dialog counts from the real current date, not from the fixed moment given to the direct
    // runs.
    EXPECT_EQ(achar<ui::DateEdit>(f, "dt_prazo")->date(), QDate::currentDate().addDays(4));
    EXPECT_EQ(achar<QLineEdit>(f, "tecnico_nome")->text(), QStringLiteral("TEC"));
    EXPECT_TRUE(achar<QLineEdit>(f, "vendedor_nome")->text().isEmpty());
    auto* situacao = achar<QComboBox>(f, "cb_situacao");
    EXPECT_EQ(situacao->currentText(), QStringLiteral("Aberta"));
    situacao->setFocus();
    // In a list without typing, Qt uses a key press to jump to an entry with that first letter.
    // Bancada is there to be jumped to, and the selection must stay on Aberta.
    QTest::keyClicks(situacao, QStringLiteral("B"));
    EXPECT_EQ(situacao->currentText(), QStringLiteral("Aberta"));
    QTableWidget* g = f.equipamentos();
    // The first additional column has no caption in the settings and is hidden; the second appears
    // under its caption.
    EXPECT_TRUE(g->isColumnHidden(7));
    EXPECT_FALSE(g->isColumnHidden(8));
    EXPECT_EQ(g->horizontalHeaderItem(8)->text(), QStringLiteral("Placa"));
    EXPECT_EQ(g->rowCount(), 1);

    // Setting 0 days has to clear the promised date, which the saved orders below confirm with a
    // null.
    achar<QSpinBox>(f, "sp_dias")->setValue(0);
    achar<QLineEdit>(f, "cliente_codigo")->setText(QStringLiteral("12"));
    // Confirming the search resolves the short code 12 to client 0012 and fills in the name and
    // the applicant.
    f.findChild<ui::CampoBusca*>(QStringLiteral("cliente"))->confirma();
    EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), QStringLiteral("ACME"));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_solicitante")->text(), QStringLiteral("CONTATO ACME"));
    // The quantity sets the number of grid rows and has to come before the items, since a
    // QTableWidget does not take an item for a row it lacks.
    achar<QSpinBox>(f, "sp_qtde")->setValue(2);
    g->setItem(0, 1, new QTableWidgetItem(QStringLiteral("IMPRESSORA")));
    g->setItem(1, 8, new QTableWidgetItem(QStringLiteral("ABC-1234")));

    // A single No is lined up: it answers the first question, and the second call goes through.
    ui.answer(ui::Answer::No);
    EXPECT_TRUE(f.cadastrar().isEmpty());
    EXPECT_EQ(um_multi(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);
    EXPECT_EQ(f.cadastrar(), (QStringList{"000001", "000002"}));
    // The question appears once per call and nothing follows it, so this dialog reports no success
    // message.
    EXPECT_EQ(ui.texts(), (QStringList{"Confirma a abertura das OSs ?", "Confirma a abertura das OSs ?"}));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The second connection sees just what has been committed; reading through DM->Database alone
    // would also show pending orders.
    auto outro = segundoTerminal();
    EXPECT_EQ(coluna_multi(QStringLiteral("select nordem, idcliente, descricao, campo2, idtecnico, situacao, datapentrega from ordemservico order by nordem")),
              (QStringList{"000001|0012|IMPRESSORA||5|Aberta|<null>", "000002|0012||ABC-1234|5|Aberta|<null>"}));
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from ordemservico")).toInt(), 2) << "committed";
}

// The contract dialog: no contract says so; a run asks with the count, says it is done and stays
// open; its status list takes typed text.
TEST_F(MultiTest, ContractDialog)
{
    UiScript ui;
    // This group row is what offers MANUTENCAO in the category list.
    sql_multi(QStringLiteral("insert into grupofin (idgrupo, empresa, tipo, descricao) values (1, 1, 'catcr', 'MANUTENCAO')"));
    cliente_multi(1, QStringLiteral("0001"), QStringLiteral("ALFA"));
    contrato_multi(1, 1, QStringLiteral("MANUTENCAO"), QStringLiteral("Em Andamento"));
    DM->Transaction().commitRetaining();
    TCadOSMultiContratosForm f;
    f.show();
    tela(f, QStringLiteral("cadosmulticontratos"));
    auto* cat = achar<QComboBox>(f, "cb_categoria");
    EXPECT_EQ(cat->currentText(), QStringLiteral(":: Todos"));
    EXPECT_TRUE(achar<QComboBox>(f, "cb_situacao")->isEditable());
    achar<QComboBox>(f, "cb_situacao")->setCurrentText(QStringLiteral("Agendada"));
    cat->setCurrentText(QStringLiteral("MANUTENCAO"));
    // Added once the dialog is open and under another category. The total must stay at 1, as the
    // choice limits the contracts.
    contrato_multi(2, 1, QStringLiteral("LOCACAO"), QStringLiteral("Em Andamento"));
    // This test sets no digit count in the settings, so the number comes back as a bare 1, unlike
    // the six digits of the per-client dialog.
    EXPECT_EQ(f.cadastrar(), (QStringList{"1"}));
    EXPECT_EQ(ui.texts(), (QStringList{"Confirma a abertura das OSs ?\nTotal de Contratos: 1", "OSs de contratos cadastradas com sucesso!"}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(um_multi(QStringLiteral("select situacao from ordemservico")).toString(), QStringLiteral("Agendada"));
    // Forgets the texts recorded so far, so the last check sees the second attempt alone: one
    // message and no question.
    ui.clear();
    sql_multi(QStringLiteral("update contratoscli set status = 'Encerrado'"));
    EXPECT_TRUE(f.cadastrar().isEmpty());
    EXPECT_EQ(ui.texts(), (QStringList{"Nenhum contrato foi localizado!"}));
}

// The list's batch entries: "Abrir várias OSs" follows OS_OS_CAD; both open their dialogs.
TEST_F(MultiTest, ListEntries)
{
    UiScript ui;
    // The access query is pointed at a single level whose os_os_cad value the test switches: 2
    // disables the entry and 1 enables it.
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    sql_multi(QStringLiteral("update nivelacesso set os_os_cad = 2"));
    DM->AcessoQuery.open();
    TFrameOS lista;
    lista.show();
    auto* varias = lista.findChild<QAction*>(QStringLiteral("act_varias"));
    auto* contratos = lista.findChild<QAction*>(QStringLiteral("act_contratos"));
    // Ends the test if an entry was not found, before the pointers are used.
    ASSERT_TRUE(varias && contratos);
    // The entries take their state when the menu is about to open, so the signal is sent by hand
    // after each change of rights.
    Q_EMIT achar<QToolButton>(lista, "bt_varias")->menu()->aboutToShow();
    EXPECT_FALSE(varias->isEnabled());
    EXPECT_TRUE(contratos->isEnabled());
    QStringList abertos;
    // The handler stands in for showing a dialog: it notes the name and answers Rejected, so
    // neither dialog waits for a user.
    auto antes = ui::setDialogHandler([&](QDialog& d) {
        abertos << d.objectName();
        return int(QDialog::Rejected);
    });
    // Triggering a disabled QAction does nothing, so this call leaves no name, and the list at the
    // end has two entries for three triggers.
    varias->trigger();
    contratos->trigger();
    sql_multi(QStringLiteral("update nivelacesso set os_os_cad = 1"));
    // Opening the query again reads the changed right; the menu signal that follows applies it to
    // the entry.
    DM->AcessoQuery.open();
    Q_EMIT achar<QToolButton>(lista, "bt_varias")->menu()->aboutToShow();
    EXPECT_TRUE(varias->isEnabled());
    varias->trigger();
    // The former handler is put back before the test ends, because the lambda refers to the local
    // list of names.
    ui::setDialogHandler(antes);
    EXPECT_EQ(abertos, (QStringList{"CadOSMultiContratosForm", "CadOSMultiForm"}));
}
