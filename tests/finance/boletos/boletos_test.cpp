#include "finance/boletos/boletos.h"
#include "finance/listas/listas_contas.h"
#include "platform/db/Query.h"
#include "tests/platform/boleto/leiaute.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Espera.h"
#include "tests/support/Parada.h"
#include "tests/support/QtText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include <sys/mount.h>

using boleto::Movimento;
using money::Centavos;

namespace {

const QDateTime kAgoraBoletos(QDate(2026, 3, 7), QTime(9, 41));

QVariant um(db::Database& d, const QString& sql, const QVariantHash& p = {}) { return db::scalar(d, sql, p); }

} // namespace

namespace {

// A disk of its own mounted over `pasta` while it lives (tmpfs with `opcoes`: "size=4k",
// "nr_inodes=1"), for a write the disk does not take: a full disk is a real one, not a device
// standing in for a file.
class DiscoPequeno
{
public:
    DiscoPequeno(const QString& pasta, const char* opcoes) : pasta_(pasta.toLocal8Bit())
    {
        QDir().mkpath(pasta);
        ok_ = ::mount("tmpfs", pasta_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes) == 0;
        if (!ok_)
            erro_ = QStringLiteral("tmpfs não montado em %1 (%2): o teste precisa montar um disco pequeno")
                        .arg(pasta, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~DiscoPequeno()
    {
        if (ok_)
            ::umount2(pasta_.constData(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;
    bool ok() const { return ok_; }
    const QString& erro() const { return erro_; }

private:
    QByteArray pasta_;
    bool ok_ = false;
    QString erro_;
};

} // namespace

// Company 1 with a Bradesco account (4, CNAB 400), a client, and four open boletos (receivables
// 101 to 104, numbers 1 to 4); receivable 105 was renegotiated into 101.
class BoletosTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // the account keeps its folder in 150 characters: a short folder, whatever the checkout's depth
        remessas = pastaCurta.path();
        QDir().mkpath(remessas);
        db::execute(db, QStringLiteral(
                            "insert into contas (idconta, nome, tipo, empresa, numerobanco, banco, agencia, agenciadig, numero,"
                            " numerodig, codcedente, carteira, nomefavorecido, cpfcnpj, cnab, dirremessa, tarifabancaria)"
                            " values (4, 'BRADESCO', 'C. Corrente com Boleto', 1, '237', 'Bradesco', '1234', '0', '1234567', '1',"
                            " '4567890', '09', 'Ótica Visão Ltda', '12.345.678/0001-95', '400', :d, 0)"),
                    {{QStringLiteral("d"), remessas}});
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (6, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                 "insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, endereco, numero, bairro, cidade, uf, cep)"
                 " values (1, 1, 'C0001', 'JOSÉ AÇAÍ', '123.456.789-09', 'Rua São João', '45', 'Centro', 'Pôrto Alegre', 'RS', '90010-150')",
                 "insert into planodeconta (idplanoconta, descricao) values (30, '2.05 - Tarifas bancárias')",
                 "update config set planodeconta_tarifaboleto = 30 where empresa = 1",
             })
            db::execute(db, QString::fromUtf8(s));
        for (int i = 1; i <= 4; ++i) {
            db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto,"
                                           " valor, idcliente, cliente, grupo, especie, empresa, blt_conta, idcrediario, idvenda)"
                                           " values (:id, :nc, :nd, '01/01', 'a Receber', '2026-03-02', '2026-04-02', :v, 'C0001',"
                                           " 'JOSÉ AÇAÍ', '1.01 - Vendas', 'Boleto', 1, 4, 0, 77)"),
                        {{QStringLiteral("id"), 100 + i},
                         {QStringLiteral("nc"), i == 3 ? QVariant(QString()) : QVariant(QStringLiteral("Venda 452"))},
                         {QStringLiteral("nd"), QStringLiteral("452-%1").arg(i)},
                         {QStringLiteral("v"), 100.0 + i}});
            db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, aceite,"
                                           " moradiaria, multa, valortaxa) values (:id, :id, 4, :n, 'Novo', 'Não', 0.05, 2, 1.5)"),
                        {{QStringLiteral("id"), 100 + i}, {QStringLiteral("n"), i}});
        }
        db::execute(db, QStringLiteral("insert into contasrec (idcontarec, situacao, valor, empresa, idcontarec_reparc, idcrediario)"
                                       " values (105, 'a Receber', 50, 1, 101, 0)"));
        db.transaction().commit();
        conta = boletos::le_conta(db, 4);
    }

    QStringList arquivos() const { return QDir(remessas).entryList(QDir::Files, QDir::Name); }
    QVariant boleto(int id, const char* coluna)
    {
        return um(db, QStringLiteral("select %1 from contasrec_boletos where idcontarec = :id").arg(QString::fromLatin1(coluna)),
                  {{QStringLiteral("id"), id}});
    }
    QVariant receber(int id, const char* coluna)
    {
        return um(db, QStringLiteral("select %1 from contasrec where idcontarec = :id").arg(QString::fromLatin1(coluna)),
                  {{QStringLiteral("id"), id}});
    }
    int conta_linhas(const char* tabela) { return um(db, QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(tabela))).toInt(); }

    // A Bradesco CNAB 400 return, by the manual's positions: one detail per (number, occurrence, paid).
    QByteArray retorno(const std::vector<std::tuple<QString, const char*, qint64>>& titulos, const char* empresa = "4567890") const
    {
        auto linha = [] { return QByteArray(400, ' '); };
        auto poe = [](QByteArray& l, int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
        QByteArray h = linha();
        poe(h, 1, "02RETORNO01COBRANCA");
        poe(h, 27, QByteArray(empresa).rightJustified(20, '0'));
        poe(h, 77, "237BRADESCO");
        poe(h, 395, "000001");
        QList<QByteArray> ls{h};
        for (const auto& [nn, oc, pago] : titulos) {
            QByteArray d = linha();
            poe(d, 1, "1");
            poe(d, 21, "00090123412345671");
            poe(d, 71, nn.toLatin1());
            poe(d, 109, oc);
            poe(d, 111, "090326");
            poe(d, 153, QByteArray::number(pago).rightJustified(13, '0'));
            poe(d, 176, QByteArray("0000000000180"));
            poe(d, 254, QByteArray::number(pago).rightJustified(13, '0'));
            ls << d;
        }
        QByteArray t = linha();
        poe(t, 1, "9");
        ls << t;
        return ls.join("\r\n") + "\r\n";
    }
    // The number field Bradesco writes back for our boleto n (wallet 09).
    static QString nosso(int n)
    {
        boleto::Cedente c;
        c.carteira = QStringLiteral("09");
        const QString campo = boleto::banco("237").campoNossoNumero(c, n, {});
        return campo.mid(3, 11) + campo.right(1);
    }

    // What the stop tests stop: account 4's registration of 102 and 103, in the stopped process.
    std::function<void(db::Database&)> remessaParada()
    {
        return [this](db::Database& d) {
            pastaCurta.remove(); // the stopped process's own, left behind when it is killed
            boletos::gera_remessa(d, 4, {102, 103}, Movimento::Registro, kAgoraBoletos);
        };
    }
    // The database as the test left it, committed and closed (the stopped process opens it alone),
    // copied to `modelo` for each stop to start from.
    void guardaModelo(const QString& modelo)
    {
        db.transaction().commit();
        db.disconnect();
        ASSERT_TRUE(QFile::copy(path, modelo));
    }
    // Each stop's start: the database `base` as `modelo`, the folder empty.
    std::function<void()> doModelo(const QString& modelo, const QString& base) const
    {
        return [=, this] {
            QFile::remove(base);
            ASSERT_TRUE(QFile::copy(modelo, base));
            const QDir dir(remessas);
            for (const QString& f : dir.entryList(QDir::Files))
                QFile::remove(dir.filePath(f));
        };
    }

    // Account 5: Itaú's CNAB 400 as its manual's fixture keeps it, naming its files by its own daily
    // counter into account 4's folder, and its boletos 106 and 107 (numbers 6 and 7).
    void contaItau()
    {
        db::execute(db, QStringLiteral(
                            "insert into contas (idconta, nome, tipo, empresa, numerobanco, banco, agencia, agenciadig, numero,"
                            " numerodig, carteira, nomefavorecido, cpfcnpj, cnab, dirremessa, tarifabancaria)"
                            " values (5, 'ITAU', 'C. Corrente com Boleto', 1, '341', 'Itaú', '0057', '0', '12345', '1', '110',"
                            " 'Ótica Visão Ltda', '12.345.678/0001-95', '400', :d, 0)"),
                    {{QStringLiteral("d"), remessas}});
        for (int i = 6; i <= 7; ++i) {
            db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto,"
                                           " valor, idcliente, cliente, grupo, especie, empresa, blt_conta, idcrediario, idvenda)"
                                           " values (:id, 'Venda 453', :nd, '01/01', 'a Receber', '2026-03-02', '2026-04-02', 50,"
                                           " 'C0001', 'JOSÉ AÇAÍ', '1.01 - Vendas', 'Boleto', 1, 5, 0, 78)"),
                        {{QStringLiteral("id"), 100 + i}, {QStringLiteral("nd"), QStringLiteral("453-%1").arg(i)}});
            db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, aceite,"
                                           " moradiaria, multa, valortaxa) values (:id, :id, 5, :n, 'Novo', 'Não', 0.05, 2, 1.5)"),
                        {{QStringLiteral("id"), 100 + i}, {QStringLiteral("n"), i}});
        }
    }

    // The folder's files: each remittance read whole by its bank's manual, with the receivables
    // (its slips' "seu número") it holds; a temporary or other file is listed with none.
    static std::map<QString, QStringList> remessas_em(const QDir& dir)
    {
        std::map<QString, QStringList> r;
        for (const QString& nome : dir.entryList(QDir::Files, QDir::Name)) {
            QStringList& ids = r[nome];
            if (!nome.endsWith(QLatin1String(".rem")))
                continue;
            QFile f(dir.filePath(nome));
            if (!f.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << nome.toStdString() << " não abre";
                continue;
            }
            const QByteArray bytes = f.readAll();
            const bool bradesco = bytes.mid(76, 3) == "237";
            // Bradesco's header carries the general sequence, which the manual's file has at 42
            const leiaute::Remessa400 lido = leiaute::le_remessa400(bradesco ? QStringLiteral("bradesco-400") : QStringLiteral("itau-400"),
                                                                    bytes, bradesco ? QList<int>{111} : QList<int>{});
            EXPECT_TRUE(lido.erro.isEmpty()) << nome.toStdString() << ": " << lido.erro.toStdString();
            for (const QByteArray& d : lido.detalhes)
                ids << QString::fromLatin1(d.mid(37, 25)).trimmed();
        }
        return r;
    }

    QTemporaryDir pastaCurta;
    QString remessas;
    boletos::ContaBoleto conta;
    const boletos::Sessao sessao{1, QStringLiteral("ANA")};
};

TEST_F(BoletosTest, RemittanceTakesItsNameAfterStatusesAndCountersCommit)
{
    const QString f1 = boletos::gera_remessa(db, 4, {102, 101}, Movimento::Registro, kAgoraBoletos);
    EXPECT_EQ(QFileInfo(f1).fileName(), "cb070301.rem");
    EXPECT_EQ(arquivos(), QStringList{"cb070301.rem"}); // no temporary left behind
    for (int id : {101, 102}) {
        EXPECT_EQ(boleto(id, "situacao2"), "Remessa");
        EXPECT_EQ(boleto(id, "dataremessa"), QDate(2026, 3, 7));
    }
    EXPECT_EQ(boleto(103, "situacao2"), "Novo");
    EXPECT_EQ(boleto(101, "nossonumcompleto"), "0900000000001");
    // committed: another terminal sees them
    auto outro = segundoTerminal();
    EXPECT_EQ(um(*outro, "select numremessa || '/' || numremessageral from contas where idconta = 4"), "1/1");

    // the file: marked rows in the order given, the fee in the value, the payer without accents
    QFile f(f1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> ls = f.readAll().split('\n');
    EXPECT_EQ(ls[1].mid(37, 25).trimmed(), "102");
    EXPECT_EQ(ls[2].mid(37, 25).trimmed(), "101");
    EXPECT_EQ(ls[2].mid(126, 13), "0000000010250"); // 101.00 + 1.50
    EXPECT_EQ(ls[2].mid(234, 40).trimmed(), "JOSE ACAI");
    EXPECT_EQ(ls[0].mid(110, 7), "0000001"); // the general sequence

    // second of the day, then the next day's first; the general sequence keeps counting
    EXPECT_EQ(QFileInfo(boletos::gera_remessa(db, 4, {103}, Movimento::Registro, kAgoraBoletos)).fileName(), "cb070302.rem");
    EXPECT_EQ(QFileInfo(boletos::gera_remessa(db, 4, {103}, Movimento::Baixa, kAgoraBoletos.addDays(1))).fileName(), "cb080301.rem");
    EXPECT_EQ(um(db, "select numremessageral from contas where idconta = 4"), 3);
    db::execute(db, "update contas set numremessa = 99 where idconta = 4");
    EXPECT_EQ(QFileInfo(boletos::gera_remessa(db, 4, {103}, Movimento::Baixa, kAgoraBoletos.addDays(1))).fileName(), "cb0803100.rem");
}

// No name carries the year: a year later last year's file of the same day and counter is still in
// the folder. It is left as it is, the remittance takes the day's next free counter and the account
// keeps it; a write the disk does not take is told in the system's words, naming the folder.
TEST_F(BoletosTest, ATakenNameMovesToTheNextCounterAndAFailedWriteNamesTheFolder)
{
    const auto escreve = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QDir pasta(remessas);
    escreve(pasta.filePath("cb070301.rem"), "do ano passado");
    QDir().mkpath(pasta.filePath("cb070302.rem")); // even a folder of that name
    const QString f = boletos::gera_remessa(db, 4, {101}, Movimento::Registro, kAgoraBoletos);
    EXPECT_EQ(QFileInfo(f).fileName(), "cb070303.rem");
    EXPECT_EQ(um(db, "select numremessa from contas where idconta = 4"), 3);
    QFile antigo(pasta.filePath("cb070301.rem"));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), "do ano passado");
    EXPECT_EQ(QFileInfo(boletos::gera_remessa(db, 4, {102}, Movimento::Registro, kAgoraBoletos)).fileName(), "cb070304.rem");

    // a folder on a disk of its own: full, or with no room left for one more file
    const QString cheia = QFileInfo(remessas).absoluteFilePath() + QStringLiteral("/cheia");
    const QString nativa = QDir::toNativeSeparators(cheia);
    db::execute(db, "update contas set dirremessa = :d where idconta = 4", {{"d", cheia}});
    struct Caso
    {
        const char* nome;
        const char* disco;  // tmpfs's options
        qint64 preenchido;  // bytes written before the remittance
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"disco cheio", "size=4k", 4096,
         QStringLiteral("O disco da pasta de remessa %1 está cheio: o arquivo de remessa não foi gravado.").arg(nativa)},
        {"arquivo não criado", "nr_inodes=1", 0, QStringLiteral("Não foi possível criar o arquivo de remessa na pasta %1.").arg(nativa)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DiscoPequeno disco(cheia, c.disco);
        ASSERT_TRUE(disco.ok()) << disco.erro().toStdString();
        if (c.preenchido > 0) {
            QFile ocupa(cheia + QStringLiteral("/ocupa"));
            ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
            ASSERT_EQ(ocupa.write(QByteArray(c.preenchido, 'x')), c.preenchido);
        }
        try {
            boletos::gera_remessa(db, 4, {103}, Movimento::Registro, kAgoraBoletos);
            ADD_FAILURE() << "a remittance was made";
        } catch (const boleto::Erro& e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
        EXPECT_EQ(boleto(103, "situacao2"), "Novo");
        EXPECT_EQ(um(db, "select numremessa from contas where idconta = 4"), 4);
        QStringList sobrou = QDir(cheia).entryList(QDir::Files);
        sobrou.removeAll(QStringLiteral("ocupa"));
        EXPECT_EQ(sobrou, QStringList()); // not even the temporary file
    }
}

// Sicredi takes nine names a day; last year's nine files of the same day leave none. The
// remittance is refused, saying which files hold the names and what to do, and changes nothing.
TEST_F(BoletosTest, SicredisNineNamesTakenByOldFilesAreNamedInTheRefusal)
{
    db::execute(db, QStringLiteral("update contas set numerobanco = '748', banco = 'Sicredi', agencia = '0165', agenciadig = '02',"
                                   " numero = '12345', carteira = '1', codcedente = '00623', cnab = '240' where idconta = 4"));
    db.transaction().commitRetaining();
    const QDir pasta(remessas);
    QStringList nomes;
    for (int i = 1; i <= 9; ++i) {
        nomes << (i == 1 ? QStringLiteral("00623307.CRM") : QStringLiteral("00623307.RM%1").arg(i));
        QFile f(pasta.filePath(nomes.back()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do ano passado");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 3, 7), QTime(10 + i, 0)), QFileDevice::FileModificationTime));
    }
    try {
        boletos::gera_remessa(db, 4, {101}, Movimento::Registro, kAgoraBoletos);
        ADD_FAILURE() << "a remittance was made";
    } catch (const boleto::Erro& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("O Sicredi aceita no máximo 9 remessas por dia. Os nomes de remessa que restam para hoje já são"
                                 " de arquivos da pasta de remessa %1: %2 (o mais antigo de 07/03/2025). Mova para outra pasta os"
                                 " arquivos que já foram enviados ao banco e gere a remessa novamente.")
                      .arg(QDir::toNativeSeparators(QFileInfo(remessas).absoluteFilePath()), nomes.join(QStringLiteral(", "))));
    }
    EXPECT_EQ(boleto(101, "situacao2"), "Novo");
    EXPECT_EQ(arquivos().size(), 9);
    // the folder emptied of them, the day's first name is free again
    for (const QString& n : nomes)
        ASSERT_TRUE(QFile::remove(pasta.filePath(n)));
    EXPECT_EQ(QFileInfo(boletos::gera_remessa(db, 4, {101}, Movimento::Registro, kAgoraBoletos)).fileName(), "00623307.CRM");
}

TEST_F(BoletosTest, DueDateChangeKeepsTheRemittanceDateAndAnyStatusBecomesRemessa)
{
    boletos::gera_remessa(db, 4, {101}, Movimento::Registro, kAgoraBoletos);
    db::execute(db, "update contasrec_boletos set situacao2 = 'Liquidado' where idcontarec = 102");
    db::execute(db, "update contasrec_boletos set situacao2 = 'Cancelado' where idcontarec = 103");
    boletos::gera_remessa(db, 4, {101, 102, 103}, Movimento::AlteracaoVencimento, kAgoraBoletos.addDays(2));
    EXPECT_EQ(boleto(101, "dataremessa"), QDate(2026, 3, 7));
    EXPECT_FALSE(boleto(102, "dataremessa").isValid());
    for (int id : {101, 102, 103})
        EXPECT_EQ(boleto(id, "situacao2"), "Remessa");
}

TEST_F(BoletosTest, RemittanceThatCannotBeMadeWritesNothing)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
        const char* trecho;
    };
    for (const Caso& c : {Caso{"número longo demais", "update contasrec_boletos set nossonumero = 123456789012 where idcontarec = 102", "11 dígitos"},
                          Caso{"banco fora da tabela", "update contas set numerobanco = '999' where idconta = 4", "Banco 999"},
                          Caso{"layout que o banco não tem", "update contas set numerobanco = '004', cnab = '240' where idconta = 4", "CNAB 240"},
                          Caso{"Santander sem código de transmissão", "update contas set numerobanco = '033' where idconta = 4", "código de transmissão"},
                          Caso{"layout vazio", "update contas set cnab = null where idconta = 4", "CNAB"},
                          Caso{"pasta ausente", "update contas set dirremessa = '/nao/existe' where idconta = 4", "pasta"},
                          Caso{"CPF em outros algarismos", "update clientes set cnpjcpf = '１２３.４５６.７８９-０９' where idcliente = 1",
                               "CNPJ/CPF do sacado JOSÉ AÇAÍ \"１２３.４５６.７８９-０９\" tem algarismos que não são de 0 a 9."},
                          Caso{"CEP em outros algarismos", "update clientes set cep = '90010-١٥٠' where idcliente = 1",
                               "CEP do sacado JOSÉ AÇAÍ \"90010-١٥٠\" tem algarismos que não são de 0 a 9."},
                          Caso{"agência em outros algarismos", "update contas set agencia = '１２３４' where idconta = 4",
                               "Agência \"１２３４\" tem algarismos que não são de 0 a 9."},
                          Caso{"sacado sem CPF nem CEP", "update clientes set cnpjcpf = null, cep = '' where idcliente = 1",
                               "Conta 101 (JOSE ACAI): sem CNPJ/CPF e CEP"},
                          // a figure that is no 0 to 9, or a letter, would be dropped and another number sent
                          Caso{"CEP com algarismo sobrescrito", "update clientes set cep = '9001011²' where idcliente = 1",
                               "CEP do sacado JOSÉ AÇAÍ \"9001011²\" tem algarismos que não são de 0 a 9."},
                          Caso{"CPF com algarismo circulado", "update clientes set cnpjcpf = '123.456.789-0①' where idcliente = 1",
                               "CNPJ/CPF do sacado JOSÉ AÇAÍ \"123.456.789-0①\" tem algarismos que não são de 0 a 9."},
                          Caso{"CEP com a letra O", "update clientes set cep = '9001O011' where idcliente = 1",
                               "CEP do sacado JOSÉ AÇAÍ \"9001O011\" tem letras: o campo só leva algarismos de 0 a 9."},
                          Caso{"carteira com letra", "update contas set carteira = '0I' where idconta = 4",
                               "Carteira \"0I\" tem letras"},
                          Caso{"conta com letra", "update contas set numero = '12345G7' where idconta = 4",
                               "Número da conta \"12345G7\" tem letras"},
                          // the contract's codes go out as digits on every slip and file: a letter O typed
                          // for a zero would send 456789 for 4567890
                          Caso{"código do cedente com a letra O", "update contas set codcedente = '456789O' where idconta = 4",
                               "Cód. Cedente \"456789O\" tem letras: o campo só leva algarismos de 0 a 9."},
                          Caso{"convênio com letra", "update contas set numerobanco = '001', cnab = '240', convenio = '12345O7' where idconta = 4",
                               "Convênio \"12345O7\" tem letras: o campo só leva algarismos de 0 a 9."},
                          Caso{"modalidade com letra", "update contas set numerobanco = '756', carteira = '1', modalidade = 'O1' where idconta = 4",
                               "Modalidade \"O1\" tem letras: o campo só leva algarismos de 0 a 9."},
                          Caso{"código de transmissão com letra",
                               "update contas set numerobanco = '033', carteira = '101', codtrans = '12345678901234I' where idconta = 4",
                               "Código de transmissão \"12345678901234I\" tem letras: o campo só leva algarismos de 0 a 9."},
                          // what a bank rejects only in its return, after the counters moved
                          Caso{"CPF de zeros", "update clientes set cnpjcpf = '000.000.000-00' where idcliente = 1",
                               "Conta 101 (JOSE ACAI): CNPJ/CPF \"00000000000\" inválido\nConta 102 (JOSE ACAI): CNPJ/CPF \"00000000000\" inválido"},
                          Caso{"CPF com dígito errado", "update clientes set cnpjcpf = '123.456.789-01' where idcliente = 1",
                               "Conta 101 (JOSE ACAI): CNPJ/CPF \"12345678901\" inválido"},
                          // its check digits hold, and no firm has it
                          Caso{"CNPJ de zeros", "update clientes set cnpjcpf = '00.000.000/0000-00' where idcliente = 1",
                               "Conta 101 (JOSE ACAI): CNPJ/CPF \"00000000000000\" inválido\nConta 102 (JOSE ACAI): CNPJ/CPF \"00000000000000\" inválido"},
                          Caso{"CNPJ com dígito errado", "update clientes set cnpjcpf = '11.444.777/0001-62' where idcliente = 1",
                               "CNPJ/CPF \"11444777000162\" inválido"},
                          Caso{"CPF curto", "update clientes set cnpjcpf = '123.456.789-0' where idcliente = 1",
                               "Conta 101 (JOSE ACAI): CNPJ/CPF \"1234567890\" com 10 dígitos (CPF tem 11, CNPJ 14)"},
                          Caso{"CEP de quatro dígitos", "update clientes set cep = '9001' where idcliente = 1",
                               "Conta 102 (JOSE ACAI): CEP \"9001\" com 4 dígitos (o CEP tem 8)"}}) {
        db::execute(db, QString::fromUtf8(c.preparo));
        try {
            boletos::gera_remessa(db, 4, {101, 102}, Movimento::Registro, kAgoraBoletos);
            ADD_FAILURE() << c.nome;
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << e.mensagem().toStdString();
        }
        EXPECT_TRUE(arquivos().isEmpty()) << c.nome;
        EXPECT_EQ(boleto(101, "situacao2"), "Novo") << c.nome;
        EXPECT_FALSE(boleto(101, "nossonumcompleto").isValid()) << c.nome;
        EXPECT_FALSE(um(db, "select numremessa from contas where idconta = 4").isValid()) << c.nome;
        db.transaction().rollbackRetaining();
    }
    // none marked
    EXPECT_THROW(boletos::gera_remessa(db, 4, {}, Movimento::Registro, kAgoraBoletos), boleto::Erro);
    // a write-off names a title the bank already holds: it goes out whatever the payer's register says
    db::execute(db, "update clientes set cnpjcpf = '000.000.000-00', cep = '9001' where idcliente = 1");
    EXPECT_EQ(QFileInfo(boletos::gera_remessa(db, 4, {101}, Movimento::Baixa, kAgoraBoletos)).fileName(), "cb070301.rem");
}

// The process killed at any point of a remittance (before each statement, before the commit, after
// it before the rename) and run again: a remittance that did not commit leaves its slips "Novo" and
// the next one is made whole under the same number; one that committed before its file took its
// name gets the name at the next run, which tells the user to send it first. A temporary file of
// another number (a unit that never committed) keeps its name.
TEST_F(BoletosTest, AStopAtAnyStepLosesNoRemittanceAndSendsNoSlipTwice)
{
    const QString base = parada::partilhado("base", pasta() + QStringLiteral("/parada.fdb"));
    const auto trabalho = remessaParada();
    const QString modelo = pasta() + QStringLiteral("/modelo.fdb");
    const QDir dir(remessas);
    const auto bytes = [&](const char* nome) {
        QFile f(dir.filePath(QString::fromLatin1(nome)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray primeira;
    if (!parada::no_filho()) {
        boletos::gera_remessa(db, 4, {101}, Movimento::Registro, kAgoraBoletos); // cb070301.rem, committed
        primeira = bytes("cb070301.rem");
        db.disconnect(); // the stopped process opens the database alone
        ASSERT_TRUE(QFile::copy(path, modelo));
    }
    const auto prepara = [&] {
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(modelo, base));
        for (const QString& f : dir.entryList(QDir::Files))
            if (f != QLatin1String("cb070301.rem"))
                QFile::remove(dir.filePath(f));
        QFile outra(dir.filePath("cb070305.rem.tmp"));
        ASSERT_TRUE(outra.open(QIODevice::WriteOnly));
        outra.write("de uma remessa que não se completou");
    };
    const auto situacao = [](db::Database& d, int id) {
        return um(d, "select situacao2 from contasrec_boletos where idcontarec = :id", {{"id", id}}).toString();
    };
    const auto confere = [&](const std::string& onde, bool terminou) {
        SCOPED_TRACE(onde);
        db::Database d;
        d.connect({base});
        const bool registrada = um(d, "select numremessa from contas where idconta = 4").toInt() == 2;
        EXPECT_EQ(situacao(d, 102), registrada ? "Remessa" : "Novo");
        EXPECT_EQ(situacao(d, 103), registrada ? "Remessa" : "Novo");
        if (!terminou) {
            EXPECT_FALSE(dir.exists("cb070302.rem"));
            if (registrada) {
                ASSERT_TRUE(dir.exists("cb070302.rem.tmp"));
                try {
                    boletos::gera_remessa(d, 4, {104}, Movimento::Registro, kAgoraBoletos);
                    ADD_FAILURE() << "a remittance was made before the last one was named";
                } catch (const boleto::Erro& e) {
                    EXPECT_EQ(e.mensagem(), QStringLiteral("A remessa anterior (%1) foi registrada, mas o sistema parou antes de dar nome ao "
                                                           "arquivo; ele foi renomeado agora. Envie essa remessa ao banco antes de gerar "
                                                           "outra. Nada foi gerado desta vez.")
                                                .arg(QDir::toNativeSeparators(dir.filePath("cb070302.rem"))));
                }
                EXPECT_EQ(situacao(d, 104), "Novo");
            } else {
                EXPECT_EQ(QFileInfo(boletos::gera_remessa(d, 4, {102, 103}, Movimento::Registro, kAgoraBoletos)).fileName(),
                          "cb070302.rem");
            }
        }
        EXPECT_EQ(dir.entryList(QDir::Files), (QStringList{"cb070301.rem", "cb070302.rem", "cb070305.rem.tmp"}));
        EXPECT_EQ(bytes("cb070301.rem"), primeira);
        EXPECT_EQ(bytes("cb070305.rem.tmp"), QByteArray("de uma remessa que não se completou"));
        // the file the bank gets, read back by its positions: the two slips, once each
        const QList<QByteArray> ls = bytes("cb070302.rem").split('\n');
        ASSERT_EQ(ls.size(), 5); // header, two slips, trailer, the last line break
        EXPECT_EQ(ls[1].mid(37, 25).trimmed(), "102");
        EXPECT_EQ(ls[2].mid(37, 25).trimmed(), "103");
        EXPECT_EQ(ls[0].mid(110, 7), "0000002");
        EXPECT_EQ(um(d, "select numremessa || '/' || numremessageral from contas where idconta = 4"), "2/2");
        EXPECT_EQ(situacao(d, 102), "Remessa");
        d.disconnect();
    };
    EXPECT_GT(parada::em_cada_passo(base, trabalho, prepara, confere), 3);
}

// The account's last remittance was made on this day and month a year ago, and its file has left
// the folder; today's first one is stopped at any step. A temporary file it left has the name the
// recorded date and counter give, but its header is today's: the rerun never takes it for last
// year's remittance, removes it, says so, and makes the remittance whole, each slip once.
TEST_F(BoletosTest, AStopTodayIsNotTakenForLastYearsRemittanceOfTheSameDay)
{
    const QString base = parada::partilhado("base", pasta() + QStringLiteral("/ano.fdb"));
    const auto trabalho = remessaParada();
    const QString modelo = pasta() + QStringLiteral("/modelo_ano.fdb");
    const QDir dir(remessas);
    if (!parada::no_filho()) {
        db::execute(db, "update contas set numremessa = 1, numremessadata = '2025-03-07', numremessageral = 7 where idconta = 4");
        guardaModelo(modelo);
    }
    const auto prepara = doModelo(modelo, base);
    const auto confere = [&](const std::string& onde, bool terminou) {
        SCOPED_TRACE(onde);
        db::Database d;
        d.connect({base});
        const bool registrada = um(d, "select numremessadata from contas where idconta = 4").toDate() == kAgoraBoletos.date();
        if (!terminou && registrada) {
            // committed, stopped before the rename: its own header, so it takes its name
            ASSERT_TRUE(dir.exists("cb070301.rem.tmp"));
            EXPECT_THROW(boletos::gera_remessa(d, 4, {104}, Movimento::Registro, kAgoraBoletos), boleto::Erro);
        } else if (!terminou) {
            const bool sobrou = dir.exists("cb070301.rem.tmp");
            QString aviso;
            EXPECT_EQ(QFileInfo(boletos::gera_remessa(d, 4, {102, 103}, Movimento::Registro, kAgoraBoletos, &aviso)).fileName(),
                      "cb070301.rem");
            EXPECT_EQ(aviso, sobrou ? QStringLiteral("O arquivo %1, de uma remessa que não chegou a ser registrada (o sistema parou "
                                                     "antes), foi apagado: os boletos dele não foram enviados ao banco.")
                                          .arg(QDir::toNativeSeparators(dir.filePath("cb070301.rem.tmp")))
                                    : QString());
        }
        EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"cb070301.rem"});
        QFile f(dir.filePath("cb070301.rem"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> ls = f.readAll().split('\n');
        ASSERT_EQ(ls.size(), 5); // header, two slips, trailer, the last line break
        EXPECT_EQ(ls[0].mid(94, 6), "070326");
        EXPECT_EQ(ls[0].mid(110, 7), "0000008");
        EXPECT_EQ(ls[1].mid(37, 25).trimmed(), "102");
        EXPECT_EQ(ls[2].mid(37, 25).trimmed(), "103");
        EXPECT_EQ(um(d, "select numremessa || '/' || numremessageral from contas where idconta = 4"), "1/8");
        EXPECT_EQ(um(d, "select count(*) from contasrec_boletos where situacao2 = 'Remessa'").toInt(), 2);
        d.disconnect();
    };
    EXPECT_GT(parada::em_cada_passo(base, trabalho, prepara, confere), 3);
}

// Two accounts of two banks, Bradesco's (4) and Itaú's (5), write into one folder, each naming its
// files by its own daily counter. Bradesco's first remittance of the day is stopped at any step;
// then Itaú's runs, whose last remittance was the day's first of a year ago; then Bradesco's again.
// Itaú's never takes, renames or removes Bradesco's temporary file, nor says it removed one; the
// rerun names Bradesco's committed file, or removes its own that never committed and makes it
// whole. No temporary file is left, each file is whole by its bank's manual and each slip is in
// exactly one file, its account's.
TEST_F(BoletosTest, TwoAccountsInOneFolderLoseNoFileAndNoSlipWhereverOneStops)
{
    const QString base = parada::partilhado("base", pasta() + QStringLiteral("/duas.fdb"));
    const auto trabalho = remessaParada();
    const QString modelo = pasta() + QStringLiteral("/modelo_duas.fdb");
    const QDir dir(remessas);
    if (!parada::no_filho()) {
        contaItau();
        db::execute(db, "update contas set numremessa = 1, numremessadata = '2025-03-07', numremessageral = 7 where idconta = 5");
        guardaModelo(modelo);
    }
    const auto prepara = doModelo(modelo, base);
    const QString naoRegistrada = QStringLiteral("O arquivo %1, de uma remessa que não chegou a ser registrada (o sistema parou antes), "
                                                 "foi apagado: os boletos dele não foram enviados ao banco.")
                                      .arg(QDir::toNativeSeparators(dir.filePath("cb070301.rem.tmp")));
    const auto confere = [&](const std::string& onde, bool terminou) {
        SCOPED_TRACE(onde);
        db::Database d;
        d.connect({base});
        const bool registrada = um(d, "select numremessadata from contas where idconta = 4").toDate() == kAgoraBoletos.date();
        const bool sobrou = dir.exists("cb070301.rem.tmp");
        QString aviso;
        const QString itau = QFileInfo(boletos::gera_remessa(d, 5, {106, 107}, Movimento::Registro, kAgoraBoletos, &aviso)).fileName();
        EXPECT_EQ(itau, sobrou || terminou ? "cb070302.rem" : "cb070301.rem");
        EXPECT_EQ(aviso, QString());
        if (!terminou && registrada) {
            try {
                boletos::gera_remessa(d, 4, {104}, Movimento::Registro, kAgoraBoletos);
                ADD_FAILURE() << "a remittance was made before the last one was named";
            } catch (const boleto::Erro& e) {
                EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("A remessa anterior (%1) foi registrada")
                                                        .arg(QDir::toNativeSeparators(dir.filePath("cb070301.rem")))))
                    << e.mensagem().toStdString();
            }
        } else if (!terminou) {
            aviso.clear();
            const QString bradesco = QFileInfo(boletos::gera_remessa(d, 4, {102, 103}, Movimento::Registro, kAgoraBoletos, &aviso)).fileName();
            EXPECT_EQ(bradesco, sobrou ? "cb070301.rem" : "cb070302.rem");
            EXPECT_EQ(aviso, sobrou ? naoRegistrada : QString());
        }
        const std::map<QString, QStringList> arquivos = remessas_em(dir);
        const std::map<QString, QStringList> esperados = itau == QLatin1String("cb070302.rem")
                                                             ? std::map<QString, QStringList>{{"cb070301.rem", {"102", "103"}}, {"cb070302.rem", {"106", "107"}}}
                                                             : std::map<QString, QStringList>{{"cb070301.rem", {"106", "107"}}, {"cb070302.rem", {"102", "103"}}};
        EXPECT_EQ(arquivos, esperados);
        EXPECT_EQ(um(d, "select count(*) from contasrec_boletos where situacao2 = 'Remessa'").toInt(), 4);
        EXPECT_EQ(um(d, "select numremessa || '/' || numremessageral from contas where idconta = 4"),
                  itau == QLatin1String("cb070302.rem") ? "1/1" : "2/1");
        EXPECT_EQ(um(d, "select numremessa || '/' || numremessageral from contas where idconta = 5"),
                  itau == QLatin1String("cb070302.rem") ? "2/8" : "1/8");
        d.disconnect();
    };
    EXPECT_GT(parada::em_cada_passo(base, trabalho, prepara, confere), 3);
}

// Two terminals, each on its account's remittance, at once: Itaú's runs whole while Bradesco's has
// written its file and not yet committed. Each takes a name of its own, keeps its file whole and
// sends each of its slips once.
TEST_F(BoletosTest, TwoAccountsRemittancesAtOnceTakeANameEach)
{
    contaItau();
    db.transaction().commitRetaining();
    auto outro = segundoTerminal();
    QString itau;
    bool feito = false;
    const db::CommitHook antes = db::setCommitHook([&] {
        if (feito)
            return;
        feito = true;
        // Bradesco's file is in the folder, under its temporary name
        EXPECT_EQ(QDir(remessas).entryList(QDir::Files), QStringList{"cb070301.rem.tmp"});
        itau = boletos::gera_remessa(*outro, 5, {106, 107}, Movimento::Registro, kAgoraBoletos);
    });
    const QString bradesco = boletos::gera_remessa(db, 4, {102, 103}, Movimento::Registro, kAgoraBoletos);
    db::setCommitHook(antes);
    EXPECT_EQ(QFileInfo(bradesco).fileName(), "cb070301.rem");
    EXPECT_EQ(QFileInfo(itau).fileName(), "cb070302.rem");
    EXPECT_EQ(remessas_em(QDir(remessas)),
              (std::map<QString, QStringList>{{"cb070301.rem", {"102", "103"}}, {"cb070302.rem", {"106", "107"}}}));
    EXPECT_EQ(um(db, "select count(*) from contasrec_boletos where situacao2 = 'Remessa'").toInt(), 4);
}

TEST_F(BoletosTest, ReturnSettlesOnceWithBookRowsAndTheFeePayable)
{
    boletos::gera_remessa(db, 4, {101, 102, 103}, Movimento::Registro, kAgoraBoletos);
    const QByteArray arquivo = retorno({{nosso(1), "06", 10250}, {nosso(2), "02", 10350}, {nosso(3), "17", 10400},
                                        {nosso(9), "06", 500}, {nosso(4), "06", 0}});
    const boletos::LeituraRetorno l = boletos::le_retorno(conta, arquivo);
    ASSERT_EQ(l.liquidacoes.size(), 3u); // the liquidation of 0.00 is in neither list
    ASSERT_EQ(l.outras.size(), 1u);
    EXPECT_EQ(l.liquidacoes[0].chave, "0900000000001");
    EXPECT_EQ(l.outras[0].chave, "0900000000002");
    EXPECT_EQ(l.outras[0].titulo.descricao, "Entrada Confirmada");

    const boletos::Localizacao loc = boletos::localiza_boletos(db, conta, l.liquidacoes);
    // another terminal reads the same file at the same time
    auto outro = segundoTerminal();
    const boletos::Localizacao locOutro = boletos::localiza_boletos(*outro, boletos::le_conta(*outro, 4), l.liquidacoes);
    ASSERT_EQ(locOutro.boletos.size(), 2u);
    ASSERT_EQ(loc.boletos.size(), 2u); // number 9 matches nothing of the account
    EXPECT_EQ(loc.boletos[0].idcontarec, 101);
    EXPECT_EQ(loc.boletos[1].idcontarec, 103);
    EXPECT_EQ(loc.total, Centavos(20400));
    EXPECT_EQ(loc.taxas, Centavos(360)); // the file's fees: the account has none of its own

    EXPECT_EQ(boletos::liquida_retorno(db, conta, loc.boletos, QDate(2026, 3, 10), loc.taxas, sessao), 2);
    EXPECT_EQ(boleto(101, "situacao2"), "Liquidado");
    EXPECT_EQ(boleto(101, "historico"), " Liquidado em 10/03/26");
    EXPECT_EQ(receber(101, "situacao"), "Recebida");
    EXPECT_EQ(receber(101, "valorpag"), 101.0); // at its own value, as the bank's amount is not kept
    EXPECT_EQ(receber(105, "situacao"), "Recebida"); // renegotiated into 101
    EXPECT_EQ(receber(102, "situacao"), "a Receber");
    db::Query q(db, "select descricao, valor, conciliada, associada, idconta, usuario, idvenda from icontas where idcontarec is not null order by idcontarec");
    q.open();
    const auto caixa = q.fetchAll();
    ASSERT_EQ(caixa.size(), 2u);
    EXPECT_EQ(caixa[0][0], "Recebimento Boleto - Venda 452");
    EXPECT_EQ(caixa[0][2], 101);
    EXPECT_EQ(caixa[1][0], "Recebimento Boleto"); // an empty account name still gets its row
    EXPECT_EQ(caixa[1][4], 4);
    EXPECT_EQ(um(db, "select nomeconta || '|' || situacao || '|' || grupo || '|' || idplanoconta from contaspag"),
              "Tarifa de Boleto|Paga|2.05 - Tarifas bancárias|30");
    EXPECT_EQ(um(db, "select valorpag from contaspag"), 3.6);
    EXPECT_EQ(um(db, "select valor from icontas where idcontapag is not null"), -3.6);

    // the same file again, from this terminal or another: nothing more is settled or booked
    EXPECT_TRUE(boletos::localiza_boletos(db, conta, boletos::le_retorno(conta, arquivo).liquidacoes).boletos.empty());
    EXPECT_EQ(boletos::liquida_retorno(*outro, boletos::le_conta(*outro, 4), locOutro.boletos, QDate(2026, 3, 11), Centavos(360), sessao), 0);
    EXPECT_EQ(conta_linhas("icontas"), 3);
    EXPECT_EQ(conta_linhas("contaspag"), 1);
}

// Large returns go a hundred titles to a statement; the result must be that of one by one.
TEST_F(BoletosTest, BatchedReturnMatchesAndSettlesAsOneByOne)
{
    // a title named again after a hundred other keys is still one boleto, not an ambiguous key
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '0900000000001' where idcontarec = 101");
    std::vector<std::tuple<QString, const char*, qint64>> linhas{{nosso(1), "06", 10100}};
    for (int i = 0; i < 100; ++i)
        linhas.emplace_back(nosso(200 + i), "06", 100);
    linhas.emplace_back(nosso(1), "06", 10100);
    const boletos::Localizacao loc = boletos::localiza_boletos(db, conta, boletos::le_retorno(conta, retorno(linhas)).liquidacoes);
    EXPECT_TRUE(loc.ambiguas.isEmpty());
    ASSERT_EQ(loc.boletos.size(), 1u);
    EXPECT_EQ(loc.boletos[0].idcontarec, 101);

    // 102 was renegotiated into 101, which comes first: settling 101 takes 102 along, so 102 is
    // no longer open when its turn comes; 104, renegotiated into 103, comes first and is settled
    db::execute(db, "update contasrec set idcontarec_reparc = 101 where idcontarec = 102");
    db::execute(db, "update contasrec set idcontarec_reparc = 103 where idcontarec = 104");
    // names with blanks other than spaces at their ends, or nothing else: the book row's text is
    // the name as trimmed everywhere else in the program
    db::execute(db, "update contasrec set nomeconta = :n where idcontarec = 101", {{"n", QStringLiteral("\t\u00a0 ")}});
    db::execute(db, "update contasrec set nomeconta = :n where idcontarec = 104", {{"n", QStringLiteral(" \tVenda 7\u3000\n")}});
    std::vector<boletos::BoletoALiquidar> b(4);
    for (size_t i = 0; i < b.size(); ++i)
        b[i].idcontarec = std::vector<int>{101, 102, 104, 103}[i];
    EXPECT_EQ(boletos::liquida_retorno(db, conta, b, QDate(2026, 3, 10), Centavos(0), sessao), 3);
    EXPECT_EQ(boleto(102, "situacao2"), "Novo");
    EXPECT_EQ(receber(102, "situacao"), "Recebida");
    EXPECT_EQ(boleto(104, "situacao2"), "Liquidado");
    db::Query q(db, "select idcontarec, descricao from icontas order by idiconta");
    q.open();
    std::vector<int> ordem;
    QStringList descricoes;
    for (const db::Row& r : q.fetchAll()) {
        ordem.push_back(r[0].toInt());
        descricoes << r[1].toString();
    }
    EXPECT_EQ(ordem, (std::vector<int>{101, 104, 103})); // numbered in the file's order
    EXPECT_EQ(descricoes, (QStringList{"Recebimento Boleto", "Recebimento Boleto - Venda 7", "Recebimento Boleto"}));
}

// A receivable another terminal is changing makes the batch wait and start again: what the batch
// had settled before meeting it is undone, not settled twice.
TEST_F(BoletosTest, ReturnWaitsForAnotherTerminalAndSettlesEachOnce)
{
    auto outro = segundoTerminal();
    db::execute(*outro, "update contasrec set situacao = 'Cancelada' where idcontarec = 101");
    // the other terminal commits once the batch has met its row
    int recusas = 0;
    espera::Conflitos conflitos([&](espera::Recusa r) {
        if (r == espera::Recusa::Trava && ++recusas == 1)
            outro->transaction().commit();
    });
    std::vector<boletos::BoletoALiquidar> b(2);
    b[0].idcontarec = 103;
    b[1].idcontarec = 101;
    const int n = boletos::liquida_retorno(db, conta, b, QDate(2026, 3, 10), Centavos(0), sessao);
    EXPECT_GE(recusas, 1) << "the batch never met the other terminal's row";
    EXPECT_EQ(n, 1);
    EXPECT_EQ(receber(101, "situacao"), "Cancelada");
    EXPECT_EQ(boleto(101, "situacao2"), "Novo");
    EXPECT_EQ(boleto(103, "situacao2"), "Liquidado");
    EXPECT_EQ(um(db, "select count(*) || '/' || max(idcontarec) from icontas"), "1/103");
}

TEST_F(BoletosTest, AKeyMatchingTwoOpenBoletosSettlesNeither)
{
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '0900000000001' where idcontarec in (101, 102)");
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '0900000000003' where idcontarec = 103");
    // 104 has its boleto row twice, alike: one boleto, not two
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '0900000000004' where idcontarec = 104");
    db::execute(db, "insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, nossonumcompleto, situacao2, aceite)"
                    " select 204, idcontarec, idconta, nossonumero, nossonumcompleto, situacao2, aceite from contasrec_boletos"
                    " where idcontarec = 104");
    const auto l = boletos::le_retorno(conta, retorno({{nosso(1), "06", 10250}, {nosso(3), "06", 10400}, {nosso(3), "06", 10400},
                                                       {nosso(4), "06", 10400}}));
    const boletos::Localizacao loc = boletos::localiza_boletos(db, conta, l.liquidacoes);
    EXPECT_EQ(loc.ambiguas, QStringList{"0900000000001"});
    ASSERT_EQ(loc.boletos.size(), 2u); // the title named twice is listed once
    EXPECT_EQ(loc.boletos[0].idcontarec, 103);
    EXPECT_EQ(loc.boletos[1].idcontarec, 104);
}

// The keys go to the search as text, many to a call: whatever characters a key holds, each
// finds its own boleto alone, and none is lost where one call ends and the next begins.
TEST_F(BoletosTest, EveryKeyIsFoundByItsWholeTextAcrossTheSearchsCalls)
{
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '12:3' where idcontarec = 101");
    db::execute(db, "update contasrec_boletos set nossonumcompleto = :k where idcontarec = 102", {{"k", QStringLiteral("Ç5:9,")}});
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '0900000000003' where idcontarec = 103");
    std::vector<boletos::LinhaRetorno> l;
    const auto chave = [&l](const QString& k) { l.push_back({boleto::TituloRetorno{}, k}); };
    // parts of a stored key, and keys with the separators in them, find nothing
    for (const char* k : {"12", "3", "12:", ":3", "5:9", "Ç5"})
        chave(QString::fromUtf8(k));
    for (int i = 0; i < 1200; ++i) // some calls' worth of keys that match nothing
        chave(QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('7')));
    chave(QStringLiteral("Ç5:9,"));
    for (int i = 0; i < 700; ++i)
        chave(QStringLiteral("X%1").arg(i));
    chave(QStringLiteral("12:3"));
    chave(QStringLiteral("0900000000003"));
    const boletos::Localizacao loc = boletos::localiza_boletos(db, conta, l);
    EXPECT_TRUE(loc.ambiguas.isEmpty());
    std::vector<int> achados;
    for (const auto& b : loc.boletos)
        achados.push_back(b.idcontarec);
    EXPECT_EQ(achados, (std::vector<int>{102, 101, 103})); // in the file's order
}

TEST_F(BoletosTest, ReturnOfAnotherAssignorOrDamagedIsRefusedWholeNamingTheLine)
{
    for (const auto& [arquivo, trecho] :
         {std::pair{retorno({{nosso(1), "06", 10250}}, "1111111"), "linha 1: arquivo de outro cedente"},
          std::pair{retorno({{nosso(1), "06", 10250}}).left(804), "trailer"}}) {
        try {
            boletos::le_retorno(conta, arquivo);
            ADD_FAILURE() << trecho;
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(trecho))) << e.mensagem().toStdString();
        }
    }
}

// An account without the code by which its bank names the assignor reads no return at all.
TEST_F(BoletosTest, ReturnNeedsTheAccountsAssignorFields)
{
    db::execute(db, "update contas set codcedente = '' where idconta = 4");
    try {
        boletos::le_retorno(boletos::le_conta(db, 4), retorno({{nosso(1), "06", 10250}}));
        ADD_FAILURE();
    } catch (const boleto::Erro& e) {
        EXPECT_EQ(e.mensagem(), "A conta não tem Cód. Cedente preenchido: o retorno só é lido contra os dados do cedente.");
    }
}

// For each bank whose records the manuals' fixtures describe: the account's boleto is filled, the
// bank's return written in the bank's positions is read, matched to it and settled.
TEST_F(BoletosTest, ReturnInEachBanksPositionsSettlesItsBoleto)
{
    int id = 10, lidos = 0;
    for (const leiaute::Conta& c : leiaute::contas()) {
        if (!c.leiaute)
            continue;
        ++id;
        const boleto::Cedente& e = c.cedente;
        db::execute(db, QStringLiteral("insert into contas (idconta, nome, tipo, empresa, numerobanco, agencia, agenciadig, numero,"
                                       " numerodig, codcedente, convenio, modalidade, carteira, codtrans, nomefavorecido, cpfcnpj,"
                                       " cnab) values (:id, :nome, 'C. Corrente com Boleto', 1, :b, :ag, :agd, :ct, :ctd, :cod,"
                                       " :conv, :mod, :cart, :tr, :fav, :doc, :cnab)"),
                    {{"id", id}, {"nome", QString::fromLatin1(c.nome)}, {"b", QString::fromLatin1(c.banco)}, {"ag", e.agencia},
                     {"agd", e.agenciaDigito}, {"ct", e.conta}, {"ctd", e.contaDigito}, {"cod", e.codigoCedente},
                     {"conv", e.convenio}, {"mod", e.modalidade}, {"cart", e.carteira}, {"tr", e.codigoTransmissao},
                     {"fav", e.nome}, {"doc", e.cnpjcpf},
                     {"cnab", c.layout == boleto::Layout::Cnab240 ? QStringLiteral("240") : QStringLiteral("400")}});
        const int rec = 1000 + id;
        db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto,"
                                       " valor, idcliente, cliente, grupo, especie, empresa, blt_conta, idcrediario)"
                                       " values (:id, 'Venda 9', '000123-1', '01/01', 'a Receber', '2026-03-02', '2026-04-02',"
                                       " 1500.75, 'C0001', 'JOSÉ AÇAÍ', '1.01 - Vendas', 'Boleto', 1, :c, 0)"),
                    {{"id", rec}, {"c", id}});
        db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, nossonumero, situacao2, aceite)"
                                       " values (:id, :id, :n, 'Novo', 'Não')"),
                    {{"id", rec}, {"n", c.primeiro}});
        const boletos::ContaBoleto conta = boletos::le_conta(db, id);
        boletos::monta_boletos(db, conta, {rec}, QStringLiteral("reg"), kAgoraBoletos);

        const int tam = c.layout == boleto::Layout::Cnab240 ? 240 : 400;
        const auto l = boletos::le_retorno(conta, leiaute::retorno(c.leiaute, leiaute::registros_retorno(c.layout), tam));
        ASSERT_EQ(l.liquidacoes.size(), 1u) << c.nome;
        EXPECT_EQ(l.liquidacoes[0].chave, boleto(rec, "nossonumcompleto").toString()) << c.nome;
        const auto loc = boletos::localiza_boletos(db, conta, l.liquidacoes);
        ASSERT_EQ(loc.boletos.size(), 1u) << c.nome;
        EXPECT_EQ(loc.boletos[0].idcontarec, rec);
        EXPECT_EQ(loc.taxas, Centavos(250)) << c.nome; // the file's fee
        EXPECT_EQ(boletos::liquida_retorno(db, conta, loc.boletos, QDate(2026, 3, 10), loc.taxas, sessao), 1) << c.nome;
        EXPECT_EQ(receber(rec, "situacao"), "Recebida") << c.nome;
        EXPECT_EQ(boleto(rec, "situacao2"), "Liquidado") << c.nome;
        ++lidos;
    }
    EXPECT_GE(lidos, 9);
}

TEST_F(BoletosTest, AFailureMidReturnWritesNothing)
{
    db::execute(db, "update contasrec_boletos set nossonumcompleto = '09' || lpad(nossonumero, 11, '0')");
    db.transaction().commit();
    // the book refuses the second boleto's entry
    db::execute(db, "create exception recusa 'recusado'");
    db.transaction().commit();
    db::execute(db, "create trigger icontas_recusa for icontas before insert as begin"
                    " if (new.idcontarec = 102) then exception recusa; end");
    db.transaction().commit();
    const auto l = boletos::le_retorno(conta, retorno({{nosso(1), "06", 10250}, {nosso(2), "06", 10350}}));
    const auto loc = boletos::localiza_boletos(db, conta, l.liquidacoes);
    ASSERT_EQ(loc.boletos.size(), 2u);
    EXPECT_ANY_THROW(boletos::liquida_retorno(db, conta, loc.boletos, QDate(2026, 3, 10), Centavos(500), sessao));
    db.transaction().commitRetaining();
    EXPECT_EQ(boleto(101, "situacao2"), "Novo");
    EXPECT_EQ(receber(101, "situacao"), "a Receber");
    EXPECT_EQ(receber(105, "situacao"), "a Receber");
    EXPECT_EQ(conta_linhas("icontas"), 0);
    EXPECT_EQ(conta_linhas("contaspag"), 0);
}

TEST_F(BoletosTest, CancelAndBackToNewRefuseLiquidatedRows)
{
    boletos::gera_remessa(db, 4, {101, 102}, Movimento::Registro, kAgoraBoletos);
    db::execute(db, "update contasrec_boletos set datapagto = '2026-03-05' where idcontarec = 102");
    boletos::cancela_boletos(db, {101, 103}, QStringLiteral("cliente desistiu d'água"), kAgoraBoletos);
    for (int id : {101, 103}) {
        EXPECT_EQ(boleto(id, "situacao2"), "Cancelado");
        EXPECT_EQ(boleto(id, "historico"), " Cancelado em 07/03/26 - 09:41  cliente desistiu d'água");
        EXPECT_EQ(receber(id, "situacao"), "Cancelada");
    }
    boletos::volta_novo(db, {101, 102});
    EXPECT_EQ(boleto(102, "situacao2"), "Novo");
    EXPECT_FALSE(boleto(102, "dataremessa").isValid());
    EXPECT_FALSE(boleto(101, "historico").isValid());
    EXPECT_EQ(boleto(102, "datapagto"), QDate(2026, 3, 5)); // untouched
    EXPECT_EQ(receber(101, "situacao"), "a Receber");

    // a liquidated boleto stops both actions, and nothing of the others changes
    db::execute(db, "update contasrec_boletos set situacao2 = 'Liquidado' where idcontarec = 104");
    for (auto acao : {std::function<void()>([&] { boletos::cancela_boletos(db, {103, 104}, "x", kAgoraBoletos); }),
                      std::function<void()>([&] { boletos::volta_novo(db, {103, 104}); })}) {
        try {
            acao();
            ADD_FAILURE();
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().endsWith("Cód: 104")) << e.mensagem().toStdString();
        }
        EXPECT_EQ(boleto(103, "situacao2"), "Cancelado");
    }
}

// A payment stays booked once: a remittance sent after it (the boleto then reads "Remessa"), a
// settlement that left the boleto "Novo", or a cash row kept for a reopened receivable stop both
// status changes, naming the code, and nothing moves; the reversal is the way back.
TEST_F(BoletosTest, APaidReceivableStopsTheStatusChangesWhateverItsBoletoReads)
{
    boletos::liquida_manual(db, {101}, 2, QDate(2026, 3, 8), kAgoraBoletos, sessao);
    boletos::gera_remessa(db, 4, {101}, Movimento::Baixa, kAgoraBoletos);
    ASSERT_EQ(boleto(101, "situacao2"), "Remessa");
    for (const char* s : {"update contasrec set situacao = 'Recebida', valorpag = valor, datapag = '2026-03-08' where idcontarec = 102",
                          "insert into icontas (idiconta, idconta, data, valor, idcontarec) values (50, 2, '2026-03-08', 102, 102)",
                          "insert into icontas (idiconta, idconta, data, valor, idcontarec) values (51, 2, '2026-03-08', 103, 103)"})
        db::execute(db, QString::fromLatin1(s));
    db.transaction().commitRetaining();
    const auto estado = [&] {
        return um(db, "select list(cr.idcontarec || ':' || b.situacao2 || ':' || cr.situacao, ' ') from contasrec cr"
                      " join contasrec_boletos b on b.idcontarec = cr.idcontarec where cr.idcontarec between 101 and 104")
                   .toString()
               + QStringLiteral(" / ") + um(db, "select sum(valor) from icontas where idconta = 2").toString();
    };
    const QString antes = estado();
    EXPECT_EQ(um(db, "select sum(valor) from icontas where idconta = 2").toDouble(), 101 + 102 + 103);
    const std::vector<std::pair<const char*, std::function<void(const std::vector<int>&)>>> acoes = {
        {"Status (Cancelado)", [&](const std::vector<int>& ids) { boletos::cancela_boletos(db, ids, "x", kAgoraBoletos); }},
        {"Status (Novo)", [&](const std::vector<int>& ids) { boletos::volta_novo(db, ids); }}};
    for (const auto& [nome, acao] : acoes)
        for (int id : {101, 102, 103}) {
            try {
                acao({104, id});
                ADD_FAILURE() << nome << " " << id;
            } catch (const boleto::Erro& e) {
                EXPECT_TRUE(e.mensagem().endsWith(QStringLiteral("Cód: %1").arg(id))) << e.mensagem().toStdString();
            }
            EXPECT_EQ(estado(), antes) << nome << " " << id;
        }
    // "Liquidar" again books nothing more
    EXPECT_THROW(boletos::liquida_manual(db, {101}, 2, QDate(2026, 3, 9), kAgoraBoletos, sessao), boleto::Erro);
    EXPECT_EQ(estado(), antes);

    // reversed in the receivables list, the boleto may go back to "Novo" and be liquidated again
    EXPECT_EQ(listas::estorna(db, listas::Lado::Receber, 101, QStringLiteral("Recebida")), QString());
    boletos::volta_novo(db, {101});
    EXPECT_EQ(boleto(101, "situacao2"), "Novo");
    EXPECT_EQ(receber(101, "situacao"), "a Receber");
    boletos::liquida_manual(db, {101}, 2, QDate(2026, 3, 9), kAgoraBoletos, sessao);
    EXPECT_EQ(um(db, "select sum(valor) from icontas where idconta = 2").toDouble(), 101 + 102 + 103) << "one payment, one booking";
}

TEST_F(BoletosTest, ManualLiquidationTakesOnlyOpenNewOrSentBoletos)
{
    db::execute(db, "update contasrec_boletos set situacao2 = 'Cancelado' where idcontarec = 103");
    db::execute(db, "update contasrec set situacao = 'Recebida' where idcontarec = 104");
    const auto recusas = boletos::recusas_liquidacao(db, {101, 103, 104});
    ASSERT_EQ(recusas.size(), 2u);
    EXPECT_EQ(recusas[0].idcontarec, 103);
    EXPECT_EQ(recusas[1].idcontarec, 104);
    EXPECT_THROW(boletos::liquida_manual(db, {101, 103}, 2, QDate(2026, 3, 8), kAgoraBoletos, sessao), boleto::Erro);
    EXPECT_EQ(receber(101, "situacao"), "a Receber");

    // a user who may not choose cash accounts settles into the settings' default
    EXPECT_EQ(boletos::conta_liquidacao(4, false, 2), 2);
    EXPECT_EQ(boletos::conta_liquidacao(4, true, 2), 4);
    boletos::liquida_manual(db, {101, 102}, 2, QDate(2026, 3, 8), kAgoraBoletos, sessao);
    EXPECT_EQ(boleto(101, "situacao2"), "Liquidado");
    EXPECT_EQ(boleto(101, "historico"), " Liquidado em 07/03/26 - 09:41 - CAIXA");
    EXPECT_EQ(boleto(101, "datapagto"), QDate(2026, 3, 8));
    EXPECT_EQ(receber(105, "situacao"), "Recebida");
    EXPECT_EQ(receber(105, "datapag"), QDate(2026, 3, 8));
    db::Query q(db, "select idconta, descricao, valor, conciliada from icontas order by idcontarec");
    q.open();
    const auto caixa = q.fetchAll();
    ASSERT_EQ(caixa.size(), 2u);
    EXPECT_EQ(caixa[0][0], 2);
    EXPECT_EQ(caixa[0][1], "Venda 452");
    EXPECT_FALSE(caixa[0][3].isValid());
    EXPECT_EQ(conta_linhas("contaspag"), 0);
    // liquidated now: refused the second time
    EXPECT_THROW(boletos::liquida_manual(db, {101}, 2, QDate(2026, 3, 8), kAgoraBoletos, sessao), boleto::Erro);
}

// A receivable due where the slip's factor would give the bank another day stops the slips and
// every remittance that carries it, named, before anything is written: no file, no number kept,
// no counter moved. One a CNAB 400 file cannot date goes on its slip but not in the file.
TEST_F(BoletosTest, ADueDateTheBankWouldReadAsAnotherDayStopsTheSlipsAndTheRemittance)
{
    struct Caso
    {
        const char* preparo;
        bool boleto; // the slip refused too
        const char* trecho;
    };
    for (const Caso& c : {Caso{"update contasrec set datavencto = '2100-01-01' where idcontarec = 102", true,
                               "Conta 102 (JOSE ACAI): Vencimento 01/01/2100: o código de barras do boleto emitido em 02/03/2026 leva "
                               "vencimentos até 21/10/2050; o banco leria outro dia."},
                          Caso{"update contasrec set datacad = '2095-01-02', datavencto = '2100-01-01' where idcontarec = 102", false,
                               "Conta 102 (JOSE ACAI): vencimento 01/01/2100: a remessa CNAB 400 leva só datas de 01/01/2000 a 31/12/2099."}}) {
        db::execute(db, QString::fromUtf8(c.preparo));
        std::vector<std::pair<const char*, std::function<void()>>> acoes{
            {"registro", [&] { boletos::gera_remessa(db, 4, {101, 102}, Movimento::Registro, kAgoraBoletos); }},
            {"alteração de vencimento", [&] { boletos::gera_remessa(db, 4, {101, 102}, Movimento::AlteracaoVencimento, kAgoraBoletos); }}};
        if (c.boleto)
            acoes.push_back({"boletos", [&] { boletos::monta_boletos(db, conta, {101, 102}, QStringLiteral("reg"), kAgoraBoletos); }});
        for (const auto& [nome, acao] : acoes) {
            try {
                acao();
                ADD_FAILURE() << nome;
            } catch (const boleto::Erro& e) {
                EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << nome << ": " << e.mensagem().toStdString();
            }
            EXPECT_TRUE(arquivos().isEmpty()) << nome;
            for (int id : {101, 102}) {
                EXPECT_EQ(boleto(id, "situacao2"), "Novo") << nome;
                EXPECT_FALSE(boleto(id, "nossonumcompleto").isValid()) << nome << " " << id;
            }
            EXPECT_FALSE(um(db, "select numremessa from contas where idconta = 4").isValid()) << nome;
            EXPECT_FALSE(um(db, "select numremessageral from contas where idconta = 4").isValid()) << nome;
        }
        if (!c.boleto)
            EXPECT_NO_THROW(boletos::monta_boletos(db, conta, {102}, QStringLiteral("reg"), kAgoraBoletos));
        db.transaction().rollbackRetaining();
    }
}

TEST_F(BoletosTest, FillKeepsTheBanksKeyAndRefusesANumberTooLong)
{
    const auto m = boletos::monta_boletos(db, conta, {103, 101}, QStringLiteral("reg"), kAgoraBoletos);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].linha.idcontarec, 103);
    EXPECT_EQ(m[0].composicao.campoNossoNumero, "09/00000000003-" + m[0].composicao.campoNossoNumero.right(1));
    EXPECT_EQ(m[0].titulo.valor, Centavos(10450));
    EXPECT_EQ(m[0].titulo.multaCentesimos, 200);
    EXPECT_EQ(m[0].titulo.moraDiaria, Centavos(5));
    EXPECT_EQ(m[0].titulo.sacado.nome, "JOSE ACAI");
    EXPECT_EQ(m[0].titulo.sacado.cep, "90010150");
    EXPECT_EQ(m[0].localPagamento, "Pagar preferencialmente nas agencias do banco Bradesco");
    EXPECT_EQ(boleto(103, "nossonumcompleto"), "0900000000003");
    EXPECT_EQ(m[0].composicao.linhaDigitavel.size(), 47);

    db::execute(db, "update contasrec_boletos set nossonumero = 123456789012 where idcontarec = 101");
    EXPECT_THROW(boletos::monta_boletos(db, conta, {103, 101}, QStringLiteral("reg"), kAgoraBoletos), boleto::Erro);
}
