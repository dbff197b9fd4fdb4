// Several terminals of Zeltra5 on one database through a Firebird server: each terminal is a
// process of its own (tests/terminais/terminal) started on a config.ini written with the lines
// the README gives for working through a server. The server is the test run's own, started by
// scripts/servidor-teste.sh (CTest fixture) in the folder named by ZELTRA_SERVIDOR.

#include "apps/common/Inicio.h"
#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/ferramentas/SQLForm.h"
#include "core/programa.h"
#include "core/senhas.h"
#include "core/SchemaUpkeep.h"
#include "finance/caixa/caixa.h"
#include "firmadmin/CadForm.h"
#include "firmadmin/PrincipalForm.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Slot.h"
#include "reports/clientes/relatorios_clientes.h"
#include "tests/support/CaixaAnterior.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MariaDbServidor.h"
#include "tests/sales/mobile/remoto.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Espera.h"
#include "tests/support/Processo.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QAbstractItemModel>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <tuple>

#include <memory>

inline std::ostream& operator<<(std::ostream& os, const QStringList& l) { return os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }

namespace {

const QString kNaoLocalizado = QStringLiteral("Registro não localizado!");

struct Servidor
{
    QString host, porta, usuario, senha, dados, usuario2, senha2;
};

// The server of this run, as scripts/servidor-teste.sh describes it.
const Servidor* servidor()
{
    static const std::unique_ptr<Servidor> s = []() -> std::unique_ptr<Servidor> {
        const QString pasta = qEnvironmentVariable("ZELTRA_SERVIDOR");
        const QString ini = pasta + QStringLiteral("/servidor.ini");
        if (pasta.isEmpty() || !QFile::exists(ini))
            return nullptr;
        auto v = [&](const char* chave) { return ini::IniFile::value(ini, QStringLiteral("servidor"), QString::fromLatin1(chave)); };
        return std::make_unique<Servidor>(Servidor{v("host"), v("porta"), v("usuario"), v("senha"), v("dados"), v("usuario2"), v("senha2")});
    }();
    return s.get();
}

// The README's lines for working through a server: the command that creates the database and
// the config.ini lines, with the server, port, folder, user and password of this run in place of
// the README's examples.
struct Readme
{
    QStringList cria;
    QStringList config;
};

Readme readme(const Servidor& s, const QString& arquivo)
{
    QFile f(pasta_fonte() + QStringLiteral("/README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    // the indented blocks of the section, in order
    QList<QStringList> blocos;
    bool naSecao = false, noBloco = false;
    for (const QString& l : linhas) {
        if (l.startsWith(QLatin1String("## ")))
            naSecao = l == QLatin1String("## Working through a Firebird server");
        if (!naSecao)
            continue;
        const bool codigo = l.startsWith(QLatin1String("    "));
        if (codigo && !noBloco)
            blocos.append(QStringList());
        if (codigo)
            blocos.last().append(l.trimmed());
        noBloco = codigo || (noBloco && l.trimmed().isEmpty());
    }
    EXPECT_EQ(blocos.size(), 2) << "README: the section on working through a server should show the create command and the config.ini lines";
    auto aplica = [&](QString l) {
        const QString base = QStringLiteral("servidor/3050:/dados/DADOS5.FDB");
        EXPECT_TRUE(!l.contains(QLatin1String("servidor")) || l.contains(base)) << l.toStdString();
        l.replace(base, QStringLiteral("%1/%2:%3/%4").arg(s.host, s.porta, s.dados, arquivo));
        l.replace(QRegularExpression(QStringLiteral("\\bUSUARIO\\b")), s.usuario);
        l.replace(QRegularExpression(QStringLiteral("\\bSENHA\\b")), s.senha);
        return l;
    };
    Readme r;
    if (blocos.size() == 2) {
        EXPECT_EQ(blocos[0].size(), 1);
        r.cria = aplica(blocos[0].value(0)).split(u' ', Qt::SkipEmptyParts);
        for (const QString& l : blocos[1])
            r.config << aplica(l);
    }
    return r;
}

// A terminal process: one command line in, one answer line out.
class Terminal
{
public:
    // `enquantoInicia`, when given, is called again and again while the terminal starts.
    explicit Terminal(const QString& pasta, std::function<void()> enquantoInicia = {}) : pasta_(pasta), espera_(std::move(enquantoInicia))
    {
        comeca({});
        inicio();
    }
    // A terminal whose start is left running: `inicio` reads its end. `args` after the folder
    // ("-sc": no upkeep, as a terminal of an older version); `ambiente` its environment's additions.
    struct Assincrono
    {
    };
    Terminal(const QString& pasta, Assincrono, const QStringList& args = {}, const QStringList& ambiente = {}) : pasta_(pasta)
    {
        comeca(args, ambiente);
    }
    // The start's end: "pronto" expected.
    void inicio()
    {
        const QStringList r = resposta();
        espera_ = {};
        EXPECT_EQ(r.value(0), QStringLiteral("pronto")) << r << " boxes: " << caixas;
        pid = r.value(1).toLongLong();
    }
    // Reads what the start sends until its splash says something holding `trecho`.
    bool esperaAviso(const QString& trecho)
    {
        for (;;) {
            for (const QString& a : avisos)
                if (a.contains(trecho))
                    return true;
            if (!p_.canReadLine() && !p_.waitForReadyRead(-1))
                return false;
            while (p_.canReadLine())
                pendentes_ << linhaLida();
            pendentes_.removeIf([this](const QStringList& l) { return aparte(l); });
            if (!pendentes_.isEmpty()) // the start went on without saying it
                return false;
        }
    }
    // The process's end, when it ends by itself.
    int fim()
    {
        p_.closeWriteChannel();
        EXPECT_TRUE(terminou(p_));
        while (p_.canReadLine())
            aparte(linhaLida());
        return p_.exitCode();
    }
    ~Terminal()
    {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.write("sai\n");
        p_.waitForFinished(-1);
        // under the sanitizers a finding in a terminal shows only in its own exit and errors
        const QString erros = QString::fromUtf8(p_.readAllStandardError());
        const bool achado = erros.contains(QLatin1String("Sanitizer")) || erros.contains(QLatin1String("runtime error:"));
        if (p_.exitStatus() != QProcess::NormalExit || p_.exitCode() != 0 || achado)
            ADD_FAILURE() << "the terminal ended with code " << p_.exitCode() << "; its errors: " << erros.toStdString();
    }

    void envia(const QStringList& campos)
    {
        travado_ = false;
        p_.write((campos.join(u'\t') + u'\n').toUtf8());
    }

    // The next answer; message boxes and the splash's texts shown on the way are kept in `caixas`
    // and `avisos`.
    QStringList resposta()
    {
        for (;;) {
            QStringList campos;
            if (!pendentes_.isEmpty()) {
                campos = pendentes_.takeFirst();
            } else {
                while (!p_.canReadLine()) {
                    if (espera_ && p_.state() == QProcess::Running) {
                        if (!p_.waitForReadyRead(20))
                            espera_();
                        continue;
                    }
                    if (!p_.waitForReadyRead(-1)) {
                        ADD_FAILURE() << "the terminal gave no answer; its errors: " << p_.readAllStandardError().toStdString();
                        return {QStringLiteral("sem resposta")};
                    }
                }
                campos = linhaLida();
            }
            if (!aparte(campos))
                return campos;
        }
    }

    // Waits until the command sent last has met another terminal's hold: the terminal says so at
    // the first held row or repeated key it is refused (the program then waits, passes the number
    // over or refuses). Its answer coming first (kept for `resposta`), or nothing in a long while,
    // fails the test naming `oQue`.
    void esperaTrava(const std::string& oQue)
    {
        const bool chegou = espera::ate(
            [&] {
                while (p_.canReadLine()) {
                    const QStringList l = linhaLida();
                    if (!aparte(l))
                        pendentes_ << l;
                }
                return travado_ || !pendentes_.isEmpty() || p_.state() != QProcess::Running;
            },
            oQue);
        if (chegou && !travado_)
            ADD_FAILURE() << "the terminal answered before meeting the other's hold (" << oQue << "): " << pendentes_.value(0)
                          << "; its errors: " << p_.readAllStandardError().toStdString();
    }

    QStringList operator()(const QStringList& campos)
    {
        envia(campos);
        return resposta();
    }

    // A signal as the system sends it (SIGTERM: a terminal window closed, the computer shutting
    // down; SIGINT: Ctrl+C).
    void sinal(int s) { ::kill(static_cast<pid_t>(p_.processId()), s); }

    // SIGKILL: the process ends where it stands, without closing anything.
    void mata()
    {
        p_.kill();
        p_.waitForFinished(-1);
    }

    const QString& pasta() const { return pasta_; }
    qint64 pid = 0;
    QStringList caixas, avisos;

private:
    // A line said on the way to an answer: a message box, a splash's text, a lock met.
    bool aparte(const QStringList& l)
    {
        if (l.value(0) == QLatin1String("caixa"))
            caixas << l.mid(1).join(QStringLiteral(": "));
        else if (l.value(0) == QLatin1String("aviso"))
            avisos << l.value(1);
        else if (l.value(0) == QLatin1String("travado"))
            travado_ = true;
        else
            return false;
        return true;
    }
    void comeca(const QStringList& args, const QStringList& ambiente = {})
    {
        p_.setProgram(pasta_build() + QStringLiteral("/bin/zeltra-terminal"));
        p_.setArguments(QStringList{pasta_} + args);
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        if (!ambiente.isEmpty()) {
            QStringList env = QProcess::systemEnvironment();
            env << ambiente;
            p_.setEnvironment(env);
        }
        p_.start();
        if (!p_.waitForStarted(-1))
            ADD_FAILURE() << "the terminal did not start: " << p_.errorString().toStdString();
    }
    QStringList linhaLida()
    {
        QStringList campos;
        for (const QString& c : QString::fromUtf8(p_.readLine()).chopped(1).split(u'\t'))
            campos << desfaz(c);
        return campos;
    }

    static QString desfaz(const QString& s)
    {
        QString out;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == u'\\' && i + 1 < s.size()) {
                ++i;
                out += s[i] == u'n' ? QChar(u'\n') : s[i];
            } else {
                out += s[i];
            }
        }
        return out;
    }

    QString pasta_;
    std::function<void()> espera_;
    QProcess p_;
    QList<QStringList> pendentes_;
    bool travado_ = false;
};

const QStringList kOk = {QStringLiteral("ok")};

class TerminaisTest : public ::testing::Test
{
protected:
    static QString modelo; // the database made once per run through the server, as the README says

    void SetUp() override
    {
        srv = servidor();
        ASSERT_TRUE(srv) << "no Firebird server for this run: ZELTRA_SERVIDOR must name the folder of "
                            "scripts/servidor-teste.sh (ctest starts it with the fixture of this test)";
        if (modelo.isEmpty()) {
            // a name of this run's own: another entry of these tests may make its own at once
            const QString nomeModelo = QStringLiteral("DADOS5-%1.FDB").arg(QCoreApplication::applicationPid());
            const Readme r = readme(*srv, nomeModelo);
            ASSERT_GE(r.cria.size(), 3);
            ASSERT_EQ(r.cria[0], QStringLiteral("build/bin/zeltra-db"));
            QProcess cria;
            cria.start(pasta_build() + QStringLiteral("/bin/zeltra-db"), r.cria.mid(1));
            ASSERT_TRUE(terminou(cria));
            ASSERT_EQ(cria.exitCode(), 0) << cria.readAllStandardError().toStdString();
            modelo = srv->dados + u'/' + nomeModelo;
            ASSERT_TRUE(QFile::exists(modelo));
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        nome = QString::fromUtf8(info->name());
        arquivo = nome + QStringLiteral(".FDB");
        QFile::remove(srv->dados + u'/' + arquivo);
        ASSERT_TRUE(QFile::copy(modelo, srv->dados + u'/' + arquivo));
        config = readme(*srv, arquivo).config;
        ASSERT_FALSE(HasFailure());
        // the office's own check of what is stored, through the server as well
        conferencia.connect(parametros_conexao(pasta(QStringLiteral("conferencia")) + QStringLiteral("/config.ini")));
    }

    void TearDown() override
    {
        if (conferencia.connected())
            conferencia.disconnect();
        if (srv)
            QFile::remove(srv->dados + u'/' + arquivo);
    }

    // A program folder (one PC) whose config.ini holds the README's lines.
    QString pasta(const QString& pc)
    {
        const QString d = test_dir() + u'/' + nome + u'/' + pc;
        QDir().mkpath(d);
        QFile f(d + QStringLiteral("/config.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        f.write((config.join(u'\n') + u'\n').toUtf8());
        return d;
    }

    // A terminal on its own PC folder, signed in.
    std::unique_ptr<Terminal> terminal(const QString& pc, const QString& login = QStringLiteral("ADMIN"),
                                       const QString& senha = QStringLiteral("0629"))
    {
        auto t = std::make_unique<Terminal>(pasta(pc));
        const QStringList r = (*t)({QStringLiteral("login"), login, senha});
        EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;
        return t;
    }

    // A client saved by terminal t; its id.
    QString cliente(Terminal& t, const QString& razao)
    {
        EXPECT_EQ(t({QStringLiteral("novo")}), kOk);
        EXPECT_EQ(t({QStringLiteral("poe"), QStringLiteral("RAZAO"), razao}), kOk);
        const QStringList r = t({QStringLiteral("grava")});
        EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;
        return r.value(1);
    }

    QVariant valor(const QString& sql, const QVariantHash& p = {})
    {
        conferencia.transaction().commit(); // what is committed now, and a new monitoring snapshot
        return db::scalar(conferencia, sql, p);
    }
    QString coluna(const QString& id, const QString& col)
    {
        return valor(QStringLiteral("select %1 from clientes where idcliente = :id").arg(db::checkIdentifier(col)),
                     {{QStringLiteral("id"), id}})
            .toString();
    }

    // Waits until the server has let go of a killed terminal's attachment (it rolls back
    // whatever that terminal left uncommitted).
    void esperaServidorSoltar(qint64 pid)
    {
        for (int i = 0; i < 600; ++i) {
            if (valor(QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = :pid"),
                      {{QStringLiteral("pid"), pid}})
                    .toInt() == 0)
                return;
            QTest::qWait(100);
        }
        ADD_FAILURE() << "the server still holds the killed terminal's attachment";
    }

    const Servidor* srv = nullptr;
    QString nome, arquivo;
    QStringList config;
    db::Database conferencia;
};

QString TerminaisTest::modelo;

// The lock conflict in the system's words alone: through a server the engine says "deadlock",
// "update conflicts with concurrent update" or "read conflicts ...", which only the log reads.
void esperaConflito(const QStringList& r)
{
    EXPECT_EQ(r.value(0), QStringLiteral("erro")) << r;
    EXPECT_EQ(r.value(1), QStringLiteral("conflito")) << r;
    EXPECT_EQ(r.value(2), QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e "
                                         "tente novamente."))
        << r;
}

} // namespace

TEST_F(TerminaisTest, TwoProcessesSignInAsDifferentUsersThroughTheServer)
{
    db::execute(conferencia,
                QStringLiteral("insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr)"
                               " values (2, 'VENDAS', :s, 'ADMINISTRADOR', 2)"),
                {{QStringLiteral("s"), hash_senha(QStringLiteral("4321"))}});
    conferencia.transaction().commitRetaining();

    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"), QStringLiteral("VENDAS"), QStringLiteral("4321"));
    // each PC remembers its own login
    EXPECT_EQ(ini::IniFile::value(a->pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("login_usuario")),
              QStringLiteral("1"));
    EXPECT_EQ(ini::IniFile::value(b->pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("login_usuario")),
              QStringLiteral("2"));
    // a wrong password on a third PC is refused by the program, not by the server
    Terminal c(pasta(QStringLiteral("pc3")));
    EXPECT_EQ(c({QStringLiteral("login"), QStringLiteral("VENDAS"), QStringLiteral("0629")}),
              (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Senha incorreta.")}));

    // the server sees two programs of their own, each with its remote attachment
    for (const Terminal* t : {a.get(), b.get(), &c})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = :pid"
                                       " and mon$remote_protocol starting with 'TCP'"),
                        {{QStringLiteral("pid"), t->pid}})
                      .toInt(),
                  1);
    EXPECT_NE(a->pid, b->pid);

    // what one saves the other reads at once
    const QString id = cliente(*a, QStringLiteral("CLIENTE DE A"));
    EXPECT_EQ((*b)({QStringLiteral("le"), id, QStringLiteral("RAZAO")}), (QStringList{QStringLiteral("ok"), QStringLiteral("CLIENTE DE A")}));
}

TEST_F(TerminaisTest, TheSameColumnEditedInBothTheSecondSaveIsToldAndKeepsItsValue)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QString id = cliente(*a, QStringLiteral("MESMA COLUNA"));
    for (Terminal* t : {a.get(), b.get()})
        EXPECT_EQ((*t)({QStringLiteral("abre"), id}).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("(11) 1111-1111")}), kOk);
    EXPECT_EQ((*b)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("(22) 2222-2222")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("grava")}).value(0), QStringLiteral("ok"));
    const QStringList r = (*b)({QStringLiteral("grava")});
    EXPECT_EQ(r.value(0), QStringLiteral("erro")) << r;
    EXPECT_TRUE(r.value(2).startsWith(QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (FONE1)."))) << r;
    EXPECT_EQ(coluna(id, QStringLiteral("FONE1")), QStringLiteral("(11) 1111-1111")) << "the first save stands";
    // told, the second terminal saves again on purpose
    EXPECT_EQ((*b)({QStringLiteral("grava")}).value(0), QStringLiteral("ok"));
    EXPECT_EQ(coluna(id, QStringLiteral("FONE1")), QStringLiteral("(22) 2222-2222"));
}

TEST_F(TerminaisTest, ClientEditedInBothKeepsTheColumnsEachSaved)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    struct Caso
    {
        const char* nome;
        bool juntos; // the second save comes while the first is still being written
    };
    for (const Caso caso : {Caso{"one after the other", false}, Caso{"at the same moment", true}}) {
        SCOPED_TRACE(caso.nome);
        const QString id = cliente(*a, QString::fromLatin1(caso.nome).toUpper());
        // both editors open on the client, each changing a column of its own
        for (Terminal* t : {a.get(), b.get()})
            EXPECT_EQ((*t)({QStringLiteral("abre"), id}).value(0), QStringLiteral("ok"));
        EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("(11) 1111-1111")}), kOk);
        EXPECT_EQ((*b)({QStringLiteral("poe"), QStringLiteral("EMAIL1"), QStringLiteral("b@exemplo.com.br")}), kOk);

        if (caso.juntos) {
            // A's save is posted and not yet committed when B saves
            EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
            a->envia({QStringLiteral("grava")});
            EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
            esperaConflito((*b)({QStringLiteral("grava")}));
            a->envia({QStringLiteral("segue")});
            EXPECT_EQ(a->resposta().value(0), QStringLiteral("ok"));
            // B's editor is still open with its change: saving again now goes through
            EXPECT_EQ(coluna(id, QStringLiteral("EMAIL1")), QString());
        } else {
            EXPECT_EQ((*a)({QStringLiteral("grava")}).value(0), QStringLiteral("ok"));
        }
        const QStringList r = (*b)({QStringLiteral("grava")});
        EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;

        EXPECT_EQ(coluna(id, QStringLiteral("FONE1")), QStringLiteral("(11) 1111-1111"));
        EXPECT_EQ(coluna(id, QStringLiteral("EMAIL1")), QStringLiteral("b@exemplo.com.br"));
        EXPECT_EQ(coluna(id, QStringLiteral("RAZAO")), QString::fromLatin1(caso.nome).toUpper());
        for (Terminal* t : {a.get(), b.get()}) {
            EXPECT_EQ((*t)({QStringLiteral("le"), id, QStringLiteral("FONE1")}).value(1), QStringLiteral("(11) 1111-1111"));
            EXPECT_EQ((*t)({QStringLiteral("le"), id, QStringLiteral("EMAIL1")}).value(1), QStringLiteral("b@exemplo.com.br"));
        }
    }
    EXPECT_TRUE(a->caixas.isEmpty()) << a->caixas;
    EXPECT_TRUE(b->caixas.isEmpty()) << b->caixas;
}

TEST_F(TerminaisTest, RowDeletedByOneTerminalWhileTheOtherHasItOpen)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QString nao = kNaoLocalizado;

    // A's editor is open when B deletes the client: A's save says so and brings nothing back
    const QString id = cliente(*a, QStringLiteral("APAGADO POR B"));
    EXPECT_EQ((*a)({QStringLiteral("abre"), id}).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*b)({QStringLiteral("exclui"), id}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("123")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("grava")}), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), nao}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes where idcliente = :id"), {{QStringLiteral("id"), id}}).toInt(), 0);
    // opening it again is refused the same way, on both terminals
    for (Terminal* t : {a.get(), b.get()})
        EXPECT_EQ((*t)({QStringLiteral("abre"), id}), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), nao}));

    // B deletes while A's save is being written: B gets the lock conflict and A's save stands
    const QString id2 = cliente(*a, QStringLiteral("GRAVADO POR A"));
    EXPECT_EQ((*a)({QStringLiteral("abre"), id2}).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("456")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("grava")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    esperaConflito((*b)({QStringLiteral("exclui"), id2}));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta().value(0), QStringLiteral("ok"));
    EXPECT_EQ(coluna(id2, QStringLiteral("FONE1")), QStringLiteral("456"));
    // once A's save is in, B's delete goes through
    EXPECT_EQ((*b)({QStringLiteral("exclui"), id2}), kOk);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes where idcliente = :id"), {{QStringLiteral("id"), id2}}).toInt(), 0);
}

TEST_F(TerminaisTest, TwoTerminalsNumberingAtOnceNeverShareACode)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QString dono = cliente(*a, QStringLiteral("DONO DOS EQUIPAMENTOS")); // client 0001

    // one save of each numbering, as a terminal starts it; its code comes back third (ok id code)
    // or second (ok code)
    struct Caso
    {
        const char* nome;
        std::function<void(Terminal&, const QString& nome)> inicia; // up to the save, not sent
        QStringList grava;
        int campoCodigo;
        QStringList lote;        // n saves in a row: "N" is replaced by the count
        QString tabela, coluna;  // where the codes are stored
        int largura;
        int antes;               // codes of the company before the case
    };
    const auto novoCliente = [](Terminal& t, const QString& nome) {
        EXPECT_EQ(t({QStringLiteral("novo")}), kOk);
        EXPECT_EQ(t({QStringLiteral("poe"), QStringLiteral("RAZAO"), nome}), kOk);
    };
    const Caso casos[] = {
        {"client codes", novoCliente, {QStringLiteral("grava")}, 2, {QStringLiteral("novos"), QStringLiteral("N"), QStringLiteral("LOTE")},
         QStringLiteral("clientes"), QStringLiteral("cod"), 4, 1},
        {"equipment codes", [](Terminal&, const QString&) {}, {QStringLiteral("equip"), dono, QStringLiteral("UM")}, 1,
         {QStringLiteral("equips"), QStringLiteral("N"), dono}, QStringLiteral("equipcli"), QStringLiteral("codigo"), 6, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto codigo = [&](int n) { return QString::number(n).rightJustified(caso.largura, u'0'); };

        // B numbers while A's save, already numbered, is being written: B waits for A's commit
        caso.inicia(*a, QStringLiteral("PRIMEIRO"));
        EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
        a->envia(caso.grava);
        EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
        caso.inicia(*b, QStringLiteral("SEGUNDO"));
        b->envia(caso.grava);
        b->esperaTrava("B to reach the numbering while A holds it");
        a->envia({QStringLiteral("segue")});
        const QStringList ra = a->resposta(), rb = b->resposta();
        EXPECT_EQ(ra.value(0), QStringLiteral("ok")) << ra;
        EXPECT_EQ(rb.value(0), QStringLiteral("ok")) << rb;
        EXPECT_EQ(ra.value(caso.campoCodigo), codigo(caso.antes + 1));
        EXPECT_EQ(rb.value(caso.campoCodigo), codigo(caso.antes + 2));

        // both saving in a loop at the same time
        constexpr int n = 40;
        QStringList lote = caso.lote;
        lote.replace(1, QString::number(n));
        a->envia(lote);
        b->envia(lote);
        const QStringList la = a->resposta(), lb = b->resposta();
        ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
        ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
        const QStringList codigos = la.value(1).split(u',') + lb.value(1).split(u',');
        EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), 2 * n);
        const QString de = QStringLiteral(" from %1 where empresa = 1").arg(caso.tabela);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from (select %1%2 group by %1 having count(*) > 1)").arg(caso.coluna, de)).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("select count(distinct %1)%2").arg(caso.coluna, de)).toInt(), caso.antes + 2 * n + 2);
        EXPECT_EQ(valor(QStringLiteral("select max(%1)%2").arg(caso.coluna, de)).toString(), codigo(caso.antes + 2 * n + 2));
    }

    // a save that fails after numbering lets go of the numbering with its savepoint: the other
    // terminal numbers at once, and the failed save took no code
    const int antes = valor(QStringLiteral("select count(*) from clientes where empresa = 1")).toInt();
    EXPECT_EQ((*a)({QStringLiteral("novo")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("RAZAO"), QString(151, u'X')}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("grava")}).value(0), QStringLiteral("erro"));
    EXPECT_EQ(cliente(*b, QStringLiteral("DEPOIS DA FALHA")).isEmpty(), false);
    EXPECT_EQ(valor(QStringLiteral("select cod from clientes where razao = 'DEPOIS DA FALHA'")).toString(),
              QString::number(antes + 1).rightJustified(4, u'0'));
}

TEST_F(TerminaisTest, TerminalKilledInTheMiddleOfASaveLeavesAllOrNothing)
{
    auto b = terminal(QStringLiteral("pc2"));
    auto a = terminal(QStringLiteral("pc1"));
    const QString antigo = cliente(*b, QStringLiteral("ANTIGO"));

    // a new client and a change of two columns, each stopped after the post and before the commit
    EXPECT_EQ((*a)({QStringLiteral("novo")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("RAZAO"), QStringLiteral("NUNCA GRAVADO")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("grava")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    a->mata();
    esperaServidorSoltar(a->pid);

    a = terminal(QStringLiteral("pc1")); // the restart
    EXPECT_EQ((*a)({QStringLiteral("abre"), antigo}).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("999")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("EMAIL1"), QStringLiteral("meio@exemplo.com.br")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("grava")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    a->mata();
    esperaServidorSoltar(a->pid);

    // none of either save, for the other terminal and after a restart
    a = terminal(QStringLiteral("pc1"));
    for (Terminal* t : {a.get(), b.get()}) {
        EXPECT_EQ((*t)({QStringLiteral("le"), antigo, QStringLiteral("FONE1")}), (QStringList{QStringLiteral("ok"), QString()}));
        EXPECT_EQ((*t)({QStringLiteral("le"), antigo, QStringLiteral("EMAIL1")}), (QStringList{QStringLiteral("ok"), QString()}));
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes where razao = 'NUNCA GRAVADO'")).toInt(), 0);
    // nothing stays held: the other terminal changes the same row and numbers the next client,
    // which takes the code the killed save had been given
    EXPECT_EQ((*b)({QStringLiteral("abre"), antigo}).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*b)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("222")}), kOk);
    EXPECT_EQ((*b)({QStringLiteral("grava")}).value(0), QStringLiteral("ok"));
    EXPECT_EQ(cliente(*b, QStringLiteral("DEPOIS")).isEmpty(), false);
    EXPECT_EQ(valor(QStringLiteral("select cod from clientes where razao = 'DEPOIS'")).toString(), QStringLiteral("0002"));

    // killed right after its commit: the whole save is there
    EXPECT_EQ((*a)({QStringLiteral("abre"), antigo}).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("FONE1"), QStringLiteral("333")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("poe"), QStringLiteral("EMAIL1"), QStringLiteral("fim@exemplo.com.br")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("grava")}).value(0), QStringLiteral("ok"));
    a->mata();
    esperaServidorSoltar(a->pid);
    a = terminal(QStringLiteral("pc1"));
    for (Terminal* t : {a.get(), b.get()}) {
        EXPECT_EQ((*t)({QStringLiteral("le"), antigo, QStringLiteral("FONE1")}).value(1), QStringLiteral("333"));
        EXPECT_EQ((*t)({QStringLiteral("le"), antigo, QStringLiteral("EMAIL1")}).value(1), QStringLiteral("fim@exemplo.com.br"));
    }
}

// firmadmin through the server while a terminal of Zeltra5 has the database open: its config.ini
// holds the same lines as the program's. A company it makes gets company 1's settings and can be
// chosen at the terminal's next login; what it deletes leaves the login's list.
TEST_F(TerminaisTest, FirmadminWorksThroughTheServerBesideZeltra5)
{
    UiScript caixas;
    auto t = terminal(QStringLiteral("pc1"));
    db::execute(conferencia, QStringLiteral("update config set cab1 = 'MATRIZ COMÉRCIO', limitereg = 321 where empresa = 1"));
    conferencia.transaction().commitRetaining();

    firmadmin::TPrincipalForm adm(pasta(QStringLiteral("adm")) + QStringLiteral("/config.ini"));
    adm.show();
    ASSERT_TRUE(adm.Database.connected()) << caixas.texts().join(u'|').toStdString();
    // its own attachment, through the server's network protocol
    const QString conexao = db::scalar(adm.Database, QStringLiteral("select current_connection from rdb$database")).toString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id = :c"
                                   " and mon$remote_protocol starting with 'TCP'"),
                    {{QStringLiteral("c"), conexao}})
                  .toInt(),
              1);
    auto* grade = adm.findChild<ui::Grade*>(QStringLiteral("DBAdvGrid1"));
    ASSERT_EQ(grade->linhas(), 1);
    const auto botao = [&](const char* nome) { adm.findChild<QPushButton*>(QString::fromLatin1(nome))->click(); };

    Dialogos d(true);
    const auto cadastro = [&](const QString& razao, const char* fim) {
        d.fila.push_back([=](QDialog& f) {
            Dialogos::mostra(f, Dialogos::Janela::Visivel);
            f.findChild<QLineEdit*>(QStringLiteral("RAZAO"))->setText(razao);
            f.findChild<QPushButton*>(QString::fromLatin1(fim))->click();
            return f.result();
        });
    };
    const int configs = valor(QStringLiteral("select count(*) from config")).toInt();
    cadastro(QStringLiteral("FILIAL NORTE"), "sBitBtn1");
    botao("sBitBtn2");
    const int id = valor(QStringLiteral("select idempresa from empresa where razao = 'FILIAL NORTE'")).toInt();
    ASSERT_GT(id, 1);
    EXPECT_EQ(valor(QStringLiteral("select cab1 || '|' || limitereg from config where empresa = :e"), {{QStringLiteral("e"), id}}).toString(),
              QStringLiteral("MATRIZ COMÉRCIO|321"));

    // a change makes no settings row; "Cancelar" leaves nothing
    grade->setLinhaAtual(1);
    cadastro(QStringLiteral("FILIAL NORTE LTDA"), "sBitBtn1");
    botao("sBitBtn3");
    cadastro(QStringLiteral("CANCELADA"), "sBitBtn2");
    botao("sBitBtn2");
    EXPECT_EQ(valor(QStringLiteral("select list(razao, '|') from (select razao from empresa order by idempresa)")).toString(),
              QStringLiteral("EMPRESA MODELO|FILIAL NORTE LTDA"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from config")).toInt(), configs + 1);

    // the console runs on firmadmin's connection
    QString vista;
    d.quando<TSQLForm>([&](TSQLForm& f) {
        auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
        memo->setPlainText(QStringLiteral("select current_connection from rdb$database"));
        f.executar();
        vista = f.findChild<QTableView*>(QStringLiteral("DBAdvGrid1"))->model()->index(0, 0).data().toString();
        memo->setPlainText(QStringLiteral("update empresa set nomefantasia = 'NORTE' where razao = 'FILIAL NORTE LTDA'"));
        f.executar();
        f.close();
    });
    adm.comandosSql();
    EXPECT_EQ(vista, conexao);
    EXPECT_EQ(valor(QStringLiteral("select nomefantasia from empresa where idempresa = :e"), {{QStringLiteral("e"), id}}).toString(),
              QStringLiteral("NORTE"));

    // the terminal's next login offers the new company and opens its settings
    const QString item = QStringLiteral("%1 FILIAL NORTE LTDA").arg(id);
    EXPECT_TRUE((*t)({QStringLiteral("empresas")}).contains(item));
    EXPECT_EQ((*t)({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("0629"), QString::number(id)}).value(0),
              QStringLiteral("ok"));
    EXPECT_EQ((*t)({QStringLiteral("config"), QStringLiteral("CAB1")}), (QStringList{QStringLiteral("ok"), QStringLiteral("MATRIZ COMÉRCIO")}));
    EXPECT_EQ(cliente(*t, QStringLiteral("CLIENTE DA FILIAL")).isEmpty(), false);
    EXPECT_EQ(valor(QStringLiteral("select empresa from clientes where razao = 'CLIENTE DA FILIAL'")).toInt(), id);

    // "Excluir" takes the company off the list of the next login and keeps its rows
    caixas.answer(ui::Answer::Yes);
    grade->setLinhaAtual(1);
    botao("sBitBtn4");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from empresa where idempresa = :e"), {{QStringLiteral("e"), id}}).toInt(), 0);
    EXPECT_FALSE((*t)({QStringLiteral("empresas")}).contains(item));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from config where empresa = :e"), {{QStringLiteral("e"), id}}).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from clientes where empresa = :e"), {{QStringLiteral("e"), id}}).toInt(), 1);
    EXPECT_EQ(caixas.texts(), (QStringList{QStringLiteral("Comando SQL Executado com Sucesso !!!"),
                                           QStringLiteral("Deseja excluir a empresa selecionada?\nFILIAL NORTE LTDA")}));
    EXPECT_TRUE(t->caixas.isEmpty()) << t->caixas;
}

TEST_F(TerminaisTest, TwoTerminalsNumberServiceOrdersApartInBothModes)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    // another company's order: counted only when the numbering runs over every company
    db::execute(conferencia, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL')"));
    db::execute(conferencia, QStringLiteral("insert into ordemservico (idordem, empresa, nordem) values (1000, 2, '000500')"));
    conferencia.transaction().commit();

    struct Caso
    {
        const char* modo;
        int antes; // the highest number the mode counts from
    };
    int feitas = 0;
    for (const Caso caso : {Caso{"N", 0}, Caso{"S", 500}}) {
        SCOPED_TRACE(caso.modo);
        for (Terminal* t : {a.get(), b.get()})
            EXPECT_EQ((*t)({QStringLiteral("osmulti"), QString::fromLatin1(caso.modo)}), kOk);
        const int base = std::max(caso.antes, feitas);
        const auto numero = [](int n) { return QString::number(n).rightJustified(6, u'0'); };

        // B numbers while A's numbered save waits before its commit: B waits for it
        EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
        a->envia({QStringLiteral("osnova")});
        EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
        b->envia({QStringLiteral("osnova")});
        b->esperaTrava("B to reach the numbering while A holds it");
        a->envia({QStringLiteral("segue")});
        const QStringList ra = a->resposta(), rb = b->resposta();
        EXPECT_EQ(ra.value(2), numero(base + 1)) << ra;
        EXPECT_EQ(rb.value(2), numero(base + 2)) << rb;

        // both saving in a loop at the same time
        constexpr int n = 30;
        a->envia({QStringLiteral("osnovas"), QString::number(n)});
        b->envia({QStringLiteral("osnovas"), QString::number(n)});
        const QStringList la = a->resposta(), lb = b->resposta();
        ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
        ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
        const QStringList numeros = la.value(1).split(u',') + lb.value(1).split(u',');
        EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * n);
        feitas = base + 2 * n + 2;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from (select nordem from ordemservico group by nordem having count(*) > 1)")).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("select max(nordem) from ordemservico where empresa = 1")).toString(), numero(feitas));
    }
}

// Two terminals adding service-order statuses of one name at the same moment: the list joins
// orders to statuses by name, so each name is taken once. B's save waits for A's commit and is
// then refused; saving in a loop at once, every name is taken by one of them only.
TEST_F(TerminaisTest, TwoTerminalsAddingOneStatusNameTakeItOnce)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("situacoes"), QStringLiteral("Na Bancada")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia({QStringLiteral("situacoes"), QStringLiteral("Na Bancada")});
    b->esperaTrava("B to reach the status name while A holds it");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("Na Bancada")}));
    EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("ok"), QString()}));

    QStringList nomes{QStringLiteral("situacoes")};
    for (int i = 0; i < 20; ++i)
        nomes << QStringLiteral("Fila %1").arg(i);
    a->envia(nomes);
    b->envia(nomes);
    const QStringList la = a->resposta(), lb = b->resposta();
    ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
    ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
    const QStringList tomados = la.value(1).split(u',', Qt::SkipEmptyParts) + lb.value(1).split(u',', Qt::SkipEmptyParts);
    EXPECT_EQ(tomados.size(), 20) << la << lb;
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select situacao from ostipo group by empresa, situacao having count(*) > 1)")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ostipo where situacao starting with 'Fila ' or situacao = 'Na Bancada'")).toInt(), 21);
}

// Two terminals saving new cartridge refills and new appointments at the same moment: no number
// is taken twice.
TEST_F(TerminaisTest, TwoTerminalsNumberRefillsAndAppointmentsApart)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    constexpr int n = 30;
    for (const char* cmd : {"recargas", "agendas"}) {
        SCOPED_TRACE(cmd);
        a->envia({QString::fromLatin1(cmd), QString::number(n)});
        b->envia({QString::fromLatin1(cmd), QString::number(n)});
        const QStringList la = a->resposta(), lb = b->resposta();
        ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
        ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
        const QStringList numeros = la.value(1).split(u',') + lb.value(1).split(u',');
        EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * n);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nrecarga) from recargas")).toInt(), 2 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct codigo) from agenda")).toInt(), 2 * n);
}

// Two terminals opening batches of orders at the same moment: each run's numbers are
// consecutive and the two runs share none.
TEST_F(TerminaisTest, TwoTerminalsOpenBatchesWithDisjointNumbers)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    constexpr int n = 20;
    for (int vez = 0; vez < 3; ++vez) {
        a->envia({QStringLiteral("oslote"), QString::number(n)});
        b->envia({QStringLiteral("oslote"), QString::number(n)});
        const QStringList la = a->resposta(), lb = b->resposta();
        ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
        ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
        for (const QStringList& l : {la, lb}) {
            const QStringList numeros = l.value(1).split(u',');
            ASSERT_EQ(numeros.size(), n);
            for (int i = 1; i < n; ++i)
                EXPECT_EQ(numeros[i].toInt(), numeros[i - 1].toInt() + 1) << l;
        }
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 6 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nordem) from ordemservico")).toInt(), 6 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from oshist")).toInt(), 6 * n);
}

// Two terminals importing the outside web system's orders at the same moment: each remote row
// becomes one order, whichever terminal took it.
TEST_F(TerminaisTest, TwoTerminalsImportEachWebOrderOnce)
{
    MariaDbServidor& s = MariaDbServidor::instancia();
    ASSERT_TRUE(s.ativo() || s.inicia());
    const QString banco = s.novoBanco();
    constexpr int n = 40;
    s.sql(banco, QStringLiteral("CREATE TABLE zembrax_os (id INT PRIMARY KEY, idcliente VARCHAR(20), tecnico VARCHAR(20), baixada CHAR(1),"
                                " defeito TEXT, nserie VARCHAR(30), localatendimento VARCHAR(100), anota TEXT, reparo TEXT, solicitante VARCHAR(100),"
                                " fonesolicitante VARCHAR(15), datacadastro VARCHAR(20), dataentrega VARCHAR(20), tipoatendimento VARCHAR(100),"
                                " situacao VARCHAR(30));"
                                "CREATE TABLE zembrax_clientes (idcliente INT, nome VARCHAR(300), cpf VARCHAR(20));"
                                "CREATE TABLE zembrax_funcionarios (idfuncionario INT, nome VARCHAR(100));"
                                "INSERT INTO zembrax_os (id, baixada, defeito, datacadastro) SELECT seq, 'N', CONCAT('WEB ', seq), '2026-03-01' FROM seq_1_to_%1;")
                     .arg(n));
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QStringList pedido{QStringLiteral("osimporta"), QString::number(s.porta()), banco, s.usuario(), s.senha()};
    a->envia(pedido);
    b->envia(pedido);
    const QStringList ra = a->resposta(), rb = b->resposta();
    ASSERT_EQ(ra.value(0), QStringLiteral("ok")) << ra;
    ASSERT_EQ(rb.value(0), QStringLiteral("ok")) << rb;
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct descricao) from ordemservico")).toInt(), n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nordem) from ordemservico")).toInt(), n);
    EXPECT_EQ(s.linhas(banco, QStringLiteral("SELECT COUNT(*) FROM zembrax_os WHERE baixada = 'S'")), (QList<QStringList>{{QString::number(n)}}));
}

// Two companies of one database, each its own tenant of the mobile service, exporting at once:
// the second is told another terminal is exchanging and sends nothing; once the first is done it
// goes through, and each flex row is on the service once.
TEST_F(TerminaisTest, TwoCompaniesExportingToTheMobileServiceAtOnceRunOneAfterTheOther)
{
    MariaDbServidor& s = MariaDbServidor::instancia();
    ASSERT_TRUE(s.ativo() || s.inicia());
    const QString banco = s.novoBanco();
    s.sql(banco, QString::fromUtf8(ddl_tabelas_mobile()));
    db::execute(conferencia, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL')"));
    for (int empresa : {1, 2})
        db::execute(conferencia,
                    QStringLiteral("insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi,"
                                   " valortotorigi, valorflex, idvendedor, excluido, cod_externo, idatacad) values (:e, :e, '000000', '000000',"
                                   " 'Acerto de Flex', 1, 5, 5, 0, 0, 5, 4, 0, 0, '2026-12-01')"),
                    {{QStringLiteral("e"), empresa}});
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    ASSERT_EQ((*b)({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("0629"), QStringLiteral("2")}).value(0), QStringLiteral("ok"));
    const auto exporta = [&](const char* tenant) {
        return QStringList{QStringLiteral("mobexporta"), QString::number(s.porta()), banco, s.usuario(), s.senha(), QString::fromLatin1(tenant)};
    };

    // A stops at its first commit, in the middle of its exchange
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia(exporta("77"));
    ASSERT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    EXPECT_EQ((*b)(exporta("88")), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), mobile::Ocupado::mensagem()}));
    EXPECT_EQ(s.linhas(banco, QStringLiteral("SELECT COUNT(*) FROM tb_ivendas_flex WHERE cod_controle = 88")), (QList<QStringList>{{QStringLiteral("0")}}));
    EXPECT_EQ(s.linhas(banco, QStringLiteral("SELECT desc_preco1 FROM tb_empresas WHERE empresa = 2")), (QList<QStringList>{{QStringLiteral("NULL")}}));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);

    EXPECT_EQ((*b)(exporta("88")), kOk);
    EXPECT_EQ(s.linhas(banco, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT id_ivendas_flex) FROM tb_ivendas_flex")),
              (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("2")}}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ivendasflex where cod_externo = 0")).toInt(), 0);
}

TEST_F(TerminaisTest, ServiceOrderOpenOnOneTerminalIsLockedForTheOther)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QStringList nova = (*a)({QStringLiteral("osnova")});
    ASSERT_EQ(nova.value(0), QStringLiteral("ok")) << nova;
    const QString id = nova.value(1);
    const QStringList abre = {QStringLiteral("osabre"), id};

    EXPECT_EQ((*a)(abre).value(0), QStringLiteral("ok"));
    const QStringList rb = (*b)(abre);
    EXPECT_EQ(rb.value(0), QStringLiteral("erro")) << rb;
    EXPECT_EQ(rb.value(1), QStringLiteral("conflito")) << rb;
    // A saves a client from its open editor: the shared transaction commits, the lock stays
    cliente(*a, QStringLiteral("CADASTRADO NA OS"));
    EXPECT_EQ((*b)(abre).value(1), QStringLiteral("conflito"));
    // A's own save goes through its lock
    EXPECT_EQ((*a)({QStringLiteral("osgrava")}), (QStringList{QStringLiteral("ok"), nova.value(2)}));
    EXPECT_EQ((*a)({QStringLiteral("osfecha")}), kOk);
    EXPECT_EQ((*b)(abre).value(0), QStringLiteral("ok"));
    EXPECT_EQ((*a)(abre).value(1), QStringLiteral("conflito"));
}

// The server lets go of every connection (a restart, a network blip; here the database is shut
// down and brought back): the next action says the connection was lost. While the database
// cannot be reached the user is told what to do; once it can, the program connects again by
// itself, says that what was pending was undone, and goes on working.
TEST_F(TerminaisTest, LostConnectionIsMadeAgainWithPendingWorkUndone)
{
    const QString pc = pasta(QStringLiteral("pc1"));
    define_pasta_programa(pc);
    Programa p;
    ASSERT_TRUE(inicia_programa(p, {QStringLiteral("-sc")}));
    p.dm->abre_empresa(1);
    const QString razao = db::scalar(DM->Database, QStringLiteral("select razao from empresa where idempresa = 1")).toString();
    db::execute(DM->Database, QStringLiteral("update empresa set razao = 'PENDENTE' where idempresa = 1"));

    const QString banco = QStringLiteral("%1/%2:%3/%4").arg(srv->host, srv->porta, srv->dados, arquivo);
    auto gfix = [&](const QStringList& args) {
        QProcess g;
        g.start(QStringLiteral("gfix"), QStringList{QStringLiteral("-user"), srv->usuario, QStringLiteral("-password"), srv->senha}
                                             + args + QStringList{banco});
        EXPECT_TRUE(terminou(g));
        EXPECT_EQ(g.exitCode(), 0) << g.readAllStandardError().toStdString();
    };
    conferencia.disconnect();
    gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")});

    UiScript ui;
    auto consulta = [] {
        ui::protegido([] { db::scalar(DM->Database, QStringLiteral("select razao from empresa where idempresa = 1")); });
    };
    consulta();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith(QStringLiteral(
        "A conexão com o banco de dados foi perdida e não pôde ser refeita. Verifique a rede e se o servidor do banco de "
        "dados está ligado; depois feche o programa e abra-o novamente.\n\n")))
        << ui.texts()[0].toStdString();

    gfix({QStringLiteral("-online")});
    consulta(); // the failed attempt left no connection: this one finds it gone and makes it again
    ASSERT_EQ(ui.texts().size(), 2) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.texts()[1], QStringLiteral("A conexão com o banco de dados foi perdida e foi refeita. O que ainda não tinha "
                                            "sido gravado foi desfeito: confira os dados e repita a operação."));
    ui::protegido([&] {
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select razao from empresa where idempresa = 1")).toString(), razao);
        EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("EMPRESA")).toInt(), 1);
        db::execute(DM->Database, QStringLiteral("update empresa set razao = 'DEPOIS' where idempresa = 1"));
        DM->Database.transaction().commitRetaining();
    });
    EXPECT_EQ(ui.texts().size(), 2) << ui.texts().join(u'|').toStdString();
    conferencia.connect(parametros_conexao(pc + QStringLiteral("/config.ini")));
    EXPECT_EQ(valor(QStringLiteral("select razao from empresa where idempresa = 1")).toString(), QStringLiteral("DEPOIS"));
    define_pasta_programa(QString());
}

// Two terminals settling the same receivable: the one that commits first wins, the other is told
// and writes nothing; one movement in the end.
TEST_F(TerminaisTest, TwoSettlementsOfOneReceivableMakeOneMovement)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario)"
                          " values (1, 'A', 'a Receber', current_date, 100, 1, 0)",
                          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario)"
                          " values (2, 'B', 'a Receber', current_date, 50, 1, 0)",
                          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario)"
                          " values (3, 'C', 'a Receber', current_date, 25, 1, 0)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto movimentos = [&](int id) {
        return valor(QStringLiteral("select count(*) from icontas where idcontarec = :id"), {{QStringLiteral("id"), id}}).toInt();
    };
    const auto espera = [](const QStringList& r, const QString& trecho) {
        EXPECT_EQ(r.value(0), QStringLiteral("erro")) << r;
        EXPECT_TRUE(r.value(2).contains(trecho)) << r;
    };

    // single: B settles while A's settlement is written and not yet committed
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("baixa"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("2")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    espera((*b)({QStringLiteral("baixa"), QStringLiteral("1"), QStringLiteral("90"), QStringLiteral("2")}),
           QStringLiteral("A conta 1 está sendo baixada ou alterada em outro terminal."));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    // and once A's is in, B is told it is settled
    espera((*b)({QStringLiteral("baixa"), QStringLiteral("1"), QStringLiteral("90"), QStringLiteral("2")}),
           QStringLiteral("A conta 1 não está mais em aberto"));
    EXPECT_EQ(movimentos(1), 1);
    EXPECT_EQ(valor(QStringLiteral("select valorpag from contasrec where idcontarec = 1")).toDouble(), 100.0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 3); // B's balance never posted

    // multiple, sharing row 2: B's whole settlement is refused, row 3 included
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("baixas"), QStringLiteral("2"), QStringLiteral("2")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    espera((*b)({QStringLiteral("baixas"), QStringLiteral("3,2"), QStringLiteral("2")}),
           QStringLiteral("A conta 2 está sendo baixada ou alterada em outro terminal."));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    espera((*b)({QStringLiteral("baixas"), QStringLiteral("3,2"), QStringLiteral("2")}), QStringLiteral("A conta 2 não está mais em aberto"));
    EXPECT_EQ(movimentos(2), 1);
    EXPECT_EQ(movimentos(3), 0);
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 3")).toString(), QStringLiteral("a Receber"));
    // nothing stays held: B settles row 3 alone
    EXPECT_EQ((*b)({QStringLiteral("baixas"), QStringLiteral("3"), QStringLiteral("2")}), kOk);
    EXPECT_EQ(movimentos(3), 1);
}

// A settlement confirms the figures its dialog showed, or nothing: another terminal's editor
// changing the value or the due date after the dialog opened makes the confirmation refuse,
// naming the instalment and the change, with nothing written; opened again it settles the new
// figures. Single and multiple, receivables and payables.
TEST_F(TerminaisTest, ASettlementRefusesAnInstalmentAnotherTerminalChangedAfterItsDialogOpened)
{
    db::execute(conferencia, QStringLiteral("insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)"));
    for (int id : {1, 2, 3}) {
        db::execute(conferencia, QStringLiteral("insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario)"
                                                " values (:id, 'CONTA', 'a Receber', '2026-12-10', 100, 1, 0)"),
                    {{QStringLiteral("id"), id}});
        db::execute(conferencia, QStringLiteral("insert into contaspag (idcontapag, nomeconta, situacao, datavencto, valor, empresa)"
                                                " values (:id, 'CONTA', 'a Pagar', '2026-12-10', 100, 1)"),
                    {{QStringLiteral("id"), id}});
    }
    for (const char* s : {"alter sequence gen_contasrec_id restart with 1000", "alter sequence gen_contaspag_id restart with 1000"})
        db::execute(conferencia, QString::fromLatin1(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto contagem = [&] {
        return valor(QStringLiteral("select (select count(*) from contasrec) || '/' || (select count(*) from contaspag) || '/' ||"
                                    " (select count(*) from icontas) || '/' || (select count(*) from contasrec where situacao = 'a Receber')"
                                    " || '/' || (select count(*) from contaspag where situacao = 'a Pagar') from rdb$database"))
            .toString();
    };
    struct Caso
    {
        const char* lado;
        const char* abre;   // the dialog: baixaabre or baixasabre
        const char* ids;
        const char* conta;  // the row B's editor changes
        const char* coluna;
        const char* novo;
        const char* mudanca;
    };
    for (const Caso c : {Caso{"rec", "baixaabre", "1", "1", "VALOR", "150,00", "valor de R$ 100,00 para R$ 150,00"},
                         Caso{"pag", "baixaabre", "1", "1", "DATAVENCTO", "2026-12-15", "vencimento de 10/12/2026 para 15/12/2026"},
                         Caso{"rec", "baixasabre", "2,3", "3", "VALOR", "150,00", "valor de R$ 100,00 para R$ 150,00"},
                         Caso{"pag", "baixasabre", "2,3", "3", "VALOR", "50,00", "valor de R$ 100,00 para R$ 50,00"}}) {
        const QString lado = QString::fromLatin1(c.lado), ids = QString::fromLatin1(c.ids);
        const bool multipla = QLatin1String(c.abre) == QLatin1String("baixasabre");
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(lado, QString::fromLatin1(c.abre), ids).toStdString());
        EXPECT_EQ((*a)({QString::fromLatin1(c.abre), lado, ids}), kOk);
        EXPECT_EQ((*b)({QStringLiteral("contaabre"), lado, QString::fromLatin1(c.conta)}), kOk);
        EXPECT_EQ((*b)({QStringLiteral("contapoe"), QString::fromLatin1(c.coluna), QString::fromLatin1(c.novo)}), kOk);
        EXPECT_EQ((*b)({QStringLiteral("contagrava")}), kOk);
        const QString antes = contagem();
        const QStringList confirma = multipla ? QStringList{QStringLiteral("baixasconf"), QStringLiteral("2")}
                                              : QStringList{QStringLiteral("baixaconf"), QStringLiteral("100,00"), QStringLiteral("2")};
        EXPECT_EQ((*a)(confirma), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                                               QStringLiteral("A conta %1 foi alterada em outro terminal (%2). Nada foi baixado; abra a baixa novamente.")
                                                   .arg(QString::fromLatin1(c.conta), QString::fromUtf8(c.mudanca))}));
        EXPECT_EQ(contagem(), antes) << "nothing settled, no balance, no movement";
        // opened again, it shows and settles what is stored now
        EXPECT_EQ((*a)({QString::fromLatin1(c.abre), lado, ids}), kOk);
        EXPECT_EQ((*a)(confirma).value(0), QStringLiteral("ok"));
        const QString tabela = lado == QLatin1String("rec") ? QStringLiteral("contasrec where idcontarec") : QStringLiteral("contaspag where idcontapag");
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 = :id and situacao in ('Recebida', 'Paga')").arg(tabela),
                        {{QStringLiteral("id"), QString::fromLatin1(c.conta)}})
                      .toInt(),
                  1);
    }
    // the single settlement of the changed receivable: 100,00 received of 150,00 leaves a balance
    // instalment of 50,00, nothing written off
    EXPECT_EQ(valor(QStringLiteral("select valor from contasrec where idcontarec = 1")).toDouble(), 150.0);
    EXPECT_EQ(valor(QStringLiteral("select valorpag from contasrec where idcontarec = 1")).toDouble(), 100.0);
    EXPECT_EQ(valor(QStringLiteral("select valordescjur from contasrec where idcontarec = 1")).toDouble(), 0.0);
    EXPECT_EQ(valor(QStringLiteral("select sum(valor) from contasrec where parcela = 'XX/XX' and situacao = 'a Receber'")).toDouble(), 50.0);
    // the multiple settlement of the changed receivable carries its interest and nothing below zero
    EXPECT_EQ(valor(QStringLiteral("select min(valordescjur) from contasrec where idcontarec in (2, 3)")).toDouble(), 0.0);
}

// A multiple settlement's balance is saved after the settlement, once the clerk answered its
// question: rows another terminal reversed meanwhile owe their part again themselves, so the
// balance is only the other rows' part, or nothing, and the clerk reads which rows went.
TEST_F(TerminaisTest, AMultipleSettlementsBalanceLeavesOutTheRowsAnotherTerminalReversedMeanwhile)
{
    db::execute(conferencia, QStringLiteral("insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)"));
    db::execute(conferencia, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    // what came in and still counts, plus what is open: the 100,00 the two rows are worth
    const auto devido = [&] {
        return valor(QStringLiteral("select (select coalesce(sum(valor), 0) from icontas) + (select coalesce(sum(valor), 0) from contasrec"
                                    " where situacao = 'a Receber') from rdb$database"))
            .toDouble();
    };
    struct Caso
    {
        std::vector<const char*> estornadas; // by the other terminal, between the settlement and its balance
        const char* saldo;                   // "0" when none is posted
        const char* aviso;
    };
    int primeira = 1;
    for (const Caso& c : {Caso{{"1"}, "20", "Depois desta baixa, em outro terminal, a conta %1 foi estornada.\nO saldo lançado, R$ 20,00, é só o da conta que "
                                              "continua baixada: %2."},
                          Caso{{"1", "2"}, "0", "Depois desta baixa, em outro terminal, a conta %1 foi estornada; a conta %2 foi estornada.\nNenhuma "
                                                    "conta continua baixada por esta baixa: o saldo de R$ 40,00 não foi lançado."}}) {
        SCOPED_TRACE(c.estornadas.size());
        const int segunda = primeira + 1;
        for (int id : {primeira, segunda})
            db::execute(conferencia, QStringLiteral("insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario,"
                                                    " idcliente, cliente) values (:id, 'CONTA', 'a Receber', '2026-12-10', 50, 1, 0, '000001', 'MARIA')"),
                        {{QStringLiteral("id"), id}});
        conferencia.transaction().commit();
        const QString ids = QStringLiteral("%1,%2").arg(primeira).arg(segunda);
        EXPECT_EQ((*a)({QStringLiteral("baixasabre"), QStringLiteral("rec"), ids}), kOk);
        EXPECT_EQ((*a)({QStringLiteral("baixasconf"), QStringLiteral("2"), QStringLiteral("60,00")}), kOk);
        for (const char* e : c.estornadas)
            EXPECT_EQ((*b)({QStringLiteral("estorna"), QStringLiteral("rec"), QString::number(primeira - 1 + QByteArray(e).toInt())}), kOk);
        const QStringList r = (*a)({QStringLiteral("baixassaldo")});
        ASSERT_EQ(r.size(), 3) << r.join(u'|').toStdString();
        EXPECT_EQ(r[2], QString::fromUtf8(c.aviso).arg(primeira).arg(segunda));
        EXPECT_EQ(valor(QStringLiteral("select coalesce(sum(valor), 0) from contasrec where nomeconta = 'Saldo de Baixa Múltipla'")).toDouble(),
                  QByteArray(c.saldo).toDouble());
        EXPECT_EQ(devido(), 100.0);
        // the rows still settled go back too, and the balance with the last
        for (int id : {primeira, segunda})
            if (valor(QStringLiteral("select situacao from contasrec where idcontarec = :id"), {{QStringLiteral("id"), id}}).toString()
                == QLatin1String("Recebida"))
                EXPECT_EQ((*b)({QStringLiteral("estorna"), QStringLiteral("rec"), QString::number(id)}), kOk);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where nomeconta = 'Saldo de Baixa Múltipla'")).toInt(), 0);
        EXPECT_EQ(devido(), 100.0);
        db::execute(conferencia, QStringLiteral("delete from icontas"));
        db::execute(conferencia, QStringLiteral("delete from contasrec"));
        conferencia.transaction().commit();
        primeira += 2;
    }
}

// Renegotiation and the receivable and payable editors replace only what they read: a replaced
// receivable raised by another terminal after the plan was simulated refuses the renegotiation,
// and an instalment settled by another terminal while the editor had it open refuses the
// editor's save, naming its status; nothing written either time.
TEST_F(TerminaisTest, RenegotiationAndEditorRefuseWhatAnotherTerminalChangedMeanwhile)
{
    db::execute(conferencia, QStringLiteral("insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)"));
    for (int id : {1, 2, 3})
        db::execute(conferencia, QStringLiteral("insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario,"
                                                " idcliente, cliente) values (:id, 'CONTA', 'a Receber', '2026-12-10', 50, 1, 0, '000001', 'MARIA')"),
                    {{QStringLiteral("id"), id}});
    db::execute(conferencia, QStringLiteral("insert into contaspag (idcontapag, nomeconta, situacao, datavencto, valor, empresa)"
                                            " values (1, 'CONTA', 'a Pagar', '2026-12-10', 100, 1)"));
    db::execute(conferencia, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));

    EXPECT_EQ((*a)({QStringLiteral("reparcabre"), QStringLiteral("1,2"), QStringLiteral("2")}), (QStringList{QStringLiteral("ok"), QStringLiteral("100.00")}));
    EXPECT_EQ((*b)({QStringLiteral("contaabre"), QStringLiteral("rec"), QStringLiteral("2")}), kOk);
    EXPECT_EQ((*b)({QStringLiteral("contapoe"), QStringLiteral("VALOR"), QStringLiteral("60,00")}), kOk);
    EXPECT_EQ((*b)({QStringLiteral("contagrava")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("reparcconf")}),
              (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                           QStringLiteral("A conta 2 foi alterada em outro terminal (valor de R$ 50,00 para R$ 60,00). Nada foi reparcelado; abra o "
                                          "reparcelamento novamente.")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("select sum(valor) from contasrec")).toDouble(), 160.0);
    // simulated again, the plan replaces all of the debt
    EXPECT_EQ((*a)({QStringLiteral("reparcabre"), QStringLiteral("1,2"), QStringLiteral("2")}), (QStringList{QStringLiteral("ok"), QStringLiteral("110.00")}));
    EXPECT_EQ((*a)({QStringLiteral("reparcconf")}), kOk);
    EXPECT_EQ(valor(QStringLiteral("select sum(valor) from contasrec where nomeconta = 'Reparcelamento'")).toDouble(), 110.0);

    for (const QString lado : {QStringLiteral("rec"), QStringLiteral("pag")}) {
        SCOPED_TRACE(lado.toStdString());
        const QString id = lado == QLatin1String("rec") ? QStringLiteral("3") : QStringLiteral("1");
        const QString tabela = lado == QLatin1String("rec") ? QStringLiteral("contasrec where idcontarec") : QStringLiteral("contaspag where idcontapag");
        const QString antes = valor(QStringLiteral("select valor || '|' || valorpag from %1 = %2").arg(tabela, id)).toString();
        EXPECT_EQ((*a)({QStringLiteral("contaabre"), lado, id}), kOk);
        EXPECT_EQ((*b)({QStringLiteral("baixaabre"), lado, id}), kOk);
        EXPECT_EQ((*b)({QStringLiteral("baixaconf"), lado == QLatin1String("rec") ? QStringLiteral("50,00") : QStringLiteral("100,00"),
                        QStringLiteral("2")})
                      .value(0),
                  QStringLiteral("ok"));
        const QString depois = valor(QStringLiteral("select valor || '|' || valorpag from %1 = %2").arg(tabela, id)).toString();
        EXPECT_EQ((*a)({QStringLiteral("contapoe"), QStringLiteral("VALOR"), QStringLiteral("150,00")}), kOk);
        EXPECT_EQ((*a)({QStringLiteral("contagrava")}),
                  (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                               QStringLiteral("A conta %1 não está mais em aberto (situação \"%2\"): ela mudou em outro terminal enquanto estava "
                                              "aberta aqui. Nada foi gravado.")
                                   .arg(id, lado == QLatin1String("rec") ? QStringLiteral("Recebida") : QStringLiteral("Paga"))}));
        EXPECT_EQ(valor(QStringLiteral("select valor || '|' || valorpag from %1 = %2").arg(tabela, id)).toString(), depois) << antes.toStdString();
    }
}

// A transfer into a company that lacks the product creates it once: two terminals asked about
// the same missing product and both answering "Sim" leave one row holding both entries. Another
// transfer into that company meanwhile waits for the first, or is refused naming it.
TEST_F(TerminaisTest, TwoTransfersOfAProductTheDestinationLacksCreateItOnce)
{
    for (const char* s : {"insert into empresa (idempresa, razao) values (2, 'FILIAL')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
                          " values (1, 1, '000001', 'CABO USB', 10, 20, 'Ativo', 'Sim')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto destino = [&] {
        return QStringLiteral("%1/%2")
            .arg(valor(QStringLiteral("select count(*) from produtos where empresa = 2 and nprod = '000001'")).toInt())
            .arg(valor(QStringLiteral("select sum(qtdedisp) from produtos where empresa = 2 and nprod = '000001'")).toDouble());
    };
    const QStringList um{QStringLiteral("ok"), QStringLiteral("1")};
    // both asked about the missing product before either saves
    EXPECT_EQ((*a)({QStringLiteral("transfabre"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("3")}), um);
    EXPECT_EQ((*b)({QStringLiteral("transfabre"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("3")}), um);
    EXPECT_EQ((*a)({QStringLiteral("transfconf")}), kOk);
    EXPECT_EQ((*b)({QStringLiteral("transfconf")}), kOk);
    EXPECT_EQ(destino(), QStringLiteral("1/6"));

    // a transfer held before its commit: another one into the company is refused naming it, or waits for it
    const QStringList nenhum{QStringLiteral("ok"), QStringLiteral("0")};
    EXPECT_EQ((*a)({QStringLiteral("transfabre"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("1")}), nenhum);
    EXPECT_EQ((*b)({QStringLiteral("transfabre"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("1")}), nenhum);
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("transfconf")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    EXPECT_EQ((*b)({QStringLiteral("transfconf"), QStringLiteral("0")}),
              (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                           QStringLiteral("Uma transferência de produtos para a empresa 2 está em andamento em outro terminal.\nNada foi gravado; "
                                          "aguarde o término e tente novamente.")}));
    b->envia({QStringLiteral("transfconf")});
    b->esperaTrava("B to wait on the company's products while A holds them");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    EXPECT_EQ(b->resposta(), kOk);
    EXPECT_EQ(destino(), QStringLiteral("1/8"));
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where empresa = 1")).toDouble(), 12.0);
}

// A month billed is billed again once its instalment is deleted from the list; a renegotiation,
// which deletes the instalments it replaces, keeps the month billed. Contracts and fixed payables.
TEST_F(TerminaisTest, AMonthIsBilledAgainOnceItsInstalmentIsDeleted)
{
    for (const char* s : {"insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '000001', 'MARIA', 'Ativo')",
                          "insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, valor, diavencto, status)"
                          " values (1, 1, 'C1', 'SUPORTE', 100, '10', 'Em Andamento')",
                          "insert into contaspagfixa (idcontapagfixa, empresa, nomeconta, valor, diavencto) values (1, 1, 'ALUGUEL', 900, '5')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    const QStringList um{QStringLiteral("ok"), QStringLiteral("1")}, nenhum{QStringLiteral("ok"), QStringLiteral("0")};
    for (const auto& [comando, lado, tabela, chave] :
         {std::tuple{"contratos", "rec", "contasrec", "idcontarec"}, std::tuple{"fixas", "pag", "contaspag", "idcontapag"}}) {
        SCOPED_TRACE(comando);
        const QString cmd = QString::fromLatin1(comando), t = QString::fromLatin1(tabela);
        const auto ultima = [&, chave = chave] { return valor(QStringLiteral("select max(%1) from %2").arg(QString::fromLatin1(chave), t)).toString(); };
        EXPECT_EQ((*a)({cmd, QStringLiteral("12"), QStringLiteral("2026")}), um);
        EXPECT_EQ((*a)({cmd, QStringLiteral("12"), QStringLiteral("2026")}), nenhum);
        EXPECT_EQ((*a)({QStringLiteral("contaexclui"), QString::fromLatin1(lado), ultima()}), kOk);
        EXPECT_EQ((*a)({cmd, QStringLiteral("12"), QStringLiteral("2026")}), um) << "the month's instalment is gone";
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 1);
    }
    EXPECT_EQ((*a)({QStringLiteral("reparcabre"), valor(QStringLiteral("select max(idcontarec) from contasrec")).toString(), QStringLiteral("2")}).value(0),
              QStringLiteral("ok"));
    EXPECT_EQ((*a)({QStringLiteral("reparcconf")}), kOk);
    EXPECT_EQ((*a)({QStringLiteral("contratos"), QStringLiteral("12"), QStringLiteral("2026")}), nenhum);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 2) << "the renegotiation's two instalments only";
}

// Store credit: a terminal killed in the middle of a new contract's save leaves neither the
// contract nor a receivable; two terminals paying one instalment make one payment and one
// cash-book row, the other is told.
TEST_F(TerminaisTest, StoreCreditSavedWholeAndPaidOnce)
{
    db::execute(conferencia, QStringLiteral("insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("credito"), QStringLiteral("NUNCA GRAVADO"), QStringLiteral("3")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    a->mata();
    esperaServidorSoltar(a->pid);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from crediario")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 0);

    a = terminal(QStringLiteral("pc1"));
    const QStringList novo = (*a)({QStringLiteral("credito"), QStringLiteral("MARIA"), QStringLiteral("3")});
    ASSERT_EQ(novo.value(0), QStringLiteral("ok")) << novo;
    const QString parcela = valor(QStringLiteral("select min(idcontarec) from contasrec where idcrediario = :c"),
                                  {{QStringLiteral("c"), novo.value(1).toInt()}})
                                .toString();
    const auto espera = [](const QStringList& r, const QString& trecho) {
        EXPECT_EQ(r.value(0), QStringLiteral("erro")) << r;
        EXPECT_TRUE(r.value(2).contains(trecho)) << r;
    };
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("credpaga"), parcela, QStringLiteral("100"), QStringLiteral("2")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    espera((*b)({QStringLiteral("credpaga"), parcela, QStringLiteral("90"), QStringLiteral("2")}),
           QStringLiteral("A parcela está sendo paga ou alterada em outro terminal."));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    espera((*b)({QStringLiteral("credpaga"), parcela, QStringLiteral("90"), QStringLiteral("2")}),
           QStringLiteral("Esta parcela não está mais \"a Receber\""));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from icontas where idcontarec = :p"), {{QStringLiteral("p"), parcela.toInt()}}).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select valorpag from contasrec where idcontarec = :p"), {{QStringLiteral("p"), parcela.toInt()}}).toDouble(),
              100.0);
}

// Two terminals saving boleto receivables on one account at the same moment: the second waits
// for the first's numbering and takes the next number.
TEST_F(TerminaisTest, TwoTerminalsBoletosOnOneAccountTakeDistinctNumbers)
{
    db::execute(conferencia, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (4, 'BANCO', 'C. Corrente com Boleto', 1)"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("boleto"), QStringLiteral("100"), QStringLiteral("4")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia({QStringLiteral("boleto"), QStringLiteral("50"), QStringLiteral("4")});
    b->esperaTrava("B to reach the numbering while A holds it");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("1")}));
    EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("2")}));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nossonumero) from contasrec_boletos where idconta = 4")).toInt(), 2);
}

// Two terminals billing orders of the same product at once: each billing is one unit of work;
// one that meets the other's hold on the product's stock waits for it and is written whole, so
// the stock on hand is always the sum of the counted lines and no order or movement number repeats.
TEST_F(TerminaisTest, TwoTerminalsBillingTheSameProductKeepItsStockTrue)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                          "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa, conta) values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1, 2)",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
                          " values (1, 1, 'P1', 'CABO USB', 10, 1000, 'Ativo', 'Sim')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto confere = [&](int pedidos) {
        EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'P1'")).toDouble(),
                  1000 - valor(QStringLiteral("select coalesce(sum(qtdeent), 0) from iprodmov where nprod = 'P1' and status = 2")).toDouble());
        EXPECT_EQ(valor(QStringLiteral("select count(distinct nvenda) from vendas where status = 'Faturado'")).toInt(), pedidos);
        EXPECT_EQ(valor(QStringLiteral("select count(distinct codigo) from prodmov")).toInt(), pedidos);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where situacao = 'Recebida'")).toInt(), pedidos);
    };

    // B bills while A's billing is written and not yet committed: B waits and is written after it
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("faturas"), QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("2")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia({QStringLiteral("faturas"), QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("3")});
    b->esperaTrava("B to meet A's hold on the product");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("000001")}));
    EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("000002")}));
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'P1'")).toDouble(), 995.0);
    confere(2);

    // both billing in a loop at the same time
    constexpr int n = 25;
    a->envia({QStringLiteral("faturas"), QString::number(n), QStringLiteral("P1"), QStringLiteral("1")});
    b->envia({QStringLiteral("faturas"), QString::number(n), QStringLiteral("P1"), QStringLiteral("2")});
    const QStringList la = a->resposta(), lb = b->resposta();
    ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
    ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
    const QStringList numeros = la.value(1).split(u',') + lb.value(1).split(u',');
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * n);
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'P1'")).toDouble(), 995.0 - n * 3);
    confere(2 + 2 * n);
}

// Two terminals billing the same month's contracts, or fixed payables, at once: the second waits
// for the first's marks, then is told the month is billed and posts nothing; run again, it
// finds nothing missing.
TEST_F(TerminaisTest, TwoTerminalsBillingTheSameMonthPostItOnce)
{
    for (const char* s : {"insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '000001', 'MARIA', 'Ativo')",
                          "insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, valor, diavencto, status)"
                          " values (1, 1, 'C1', 'SUPORTE', 100, '10', 'Em Andamento')",
                          "insert into contaspagfixa (idcontapagfixa, empresa, nomeconta, valor, diavencto) values (1, 1, 'ALUGUEL', 900, '5')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    struct Caso
    {
        const char* comando;
        const char* tabela;
        const char* recusa;
    };
    for (const Caso c : {Caso{"contratos", "contasrec", "Os contratos de Março/2027 já foram lançados em outro terminal. Nenhum contrato foi lançado."},
                         Caso{"fixas", "contaspag", "As contas fixas de Março/2027 já foram lançadas em outro terminal. Nenhuma conta foi lançada."}}) {
        SCOPED_TRACE(c.comando);
        const QString cmd = QString::fromLatin1(c.comando);
        EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
        a->envia({cmd, QStringLiteral("3"), QStringLiteral("2027")});
        EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
        b->envia({cmd, QStringLiteral("3"), QStringLiteral("2027")});
        b->esperaTrava("B to reach the month's mark while A holds it");
        a->envia({QStringLiteral("segue")});
        EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("1")}));
        EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), QString::fromUtf8(c.recusa)}));
        EXPECT_EQ((*b)({cmd, QStringLiteral("3"), QStringLiteral("2027")}), (QStringList{QStringLiteral("ok"), QStringLiteral("0")}));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.tabela))).toInt(), 1);
    }
}

// Purchases on two terminals: new orders never share a number; a delivery holds its order and
// its products until it commits, so the other terminal's delivery of the same order, or of
// another order of the same product, is refused whole and can be done again afterwards.
TEST_F(TerminaisTest, TwoTerminalsPurchasesNumberApartAndDeliverOnce)
{
    db::execute(conferencia, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, qtdedisp, precocusto, situacao,"
                                            " controlaestoque) values (1, 1, 'P1', 'CABO USB', 10, 8, 'Ativo', 'Sim')"));
    db::execute(conferencia, QStringLiteral("update config set est_metodopreco = 'Atualiza preço de compra, calcula custo médio, e"
                                            " atualiza preço de venda' where empresa = 1"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));

    // both saving new orders in a loop at the same time
    constexpr int n = 20;
    a->envia({QStringLiteral("compras"), QString::number(n), QStringLiteral("P1")});
    b->envia({QStringLiteral("compras"), QString::number(n), QStringLiteral("P1")});
    const QStringList la = a->resposta(), lb = b->resposta();
    ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
    ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
    QSet<QString> numeros;
    QStringList ids;
    for (const QString& par : la.value(1).split(u',') + lb.value(1).split(u',')) {
        ids << par.section(u':', 0, 0);
        numeros.insert(par.section(u':', 1, 1));
    }
    EXPECT_EQ(numeros.size(), 2 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fatcompras")).toInt(), 0);

    // A's delivery written and not yet committed: B's delivery of the same order and of another
    // order of the product are refused, nothing of them written
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("entrega"), ids[0]});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    esperaConflito((*b)({QStringLiteral("entrega"), ids[0]}));
    esperaConflito((*b)({QStringLiteral("entrega"), ids[1]}));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    EXPECT_EQ((*b)({QStringLiteral("entrega"), ids[0]}),
              (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                           QStringLiteral("O procedimento de confirmação de entrega só pode ser feito com o pedido de status PENDENTE.")}));
    EXPECT_EQ((*b)({QStringLiteral("entrega"), ids[1]}), kOk);
    // (10 × 8 + 2 × 10) / 12, then (12 × that + 2 × 10) / 14: each delivery saw the other's stock
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'P1'")).toDouble(), 14.0);
    EXPECT_NEAR(valor(QStringLiteral("select precocusto from produtos where nprod = 'P1'")).toDouble(), (100.0 + 20) / 14, 1e-6);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from prodmov")).toInt(), 2);
}

TEST_F(TerminaisTest, TwoTerminalsImportingSuppliersInvoicesTakeDifferentNumbers)
{
    // an issuer not registered: each terminal may register it, never under the other's code
    const QString nota = pasta_fonte() + QStringLiteral("/tests/platform/nfe/notas/nfe400_simples_cpf.xml");
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    constexpr int n = 10;
    a->envia({QStringLiteral("xmlcompra"), QString::number(n), nota});
    b->envia({QStringLiteral("xmlcompra"), QString::number(n), nota});
    const QStringList la = a->resposta(), lb = b->resposta();
    ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
    ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
    QSet<QString> numeros;
    for (const QString& par : la.value(1).split(u',') + lb.value(1).split(u','))
        numeros.insert(par.section(u':', 0, 0));
    EXPECT_EQ(numeros.size(), 2 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from compras")).toInt(), 2 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from icompra")).toInt(), 4 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fornecedores")).toInt(),
              valor(QStringLiteral("select count(distinct cod) from fornecedores")).toInt());
}

TEST_F(TerminaisTest, TwoTerminalsImportingOneInvoiceAtOnceTheSecondIsAskedAndNothingWaitsOnTheQuestion)
{
    const QString nota = pasta_fonte() + QStringLiteral("/tests/platform/nfe/notas/nfe400_protocolo.xml");
    // the issuer is registered: neither import registers a supplier
    db::execute(conferencia, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao, cnpjcpf, status)"
                                            " values (7, 1, '0007', 'ACUCAR DISTRIBUIDORA', '12.345.678/0001-95', 'Ativo')"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QStringList importa{QStringLiteral("xmlnota"), nota};

    // A has looked the key up and written its purchase, not yet committed, when B imports the same
    // invoice: B, not waiting, is told another terminal is saving and imports nothing; B waiting
    // for A is then asked about A's purchase
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia(importa);
    ASSERT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    // (not fatal: A must be let go, or its end would wait for ever)
    const QStringList rb = (*b)(importa + QStringList{QStringLiteral("0")});
    EXPECT_EQ(rb.value(0), QStringLiteral("erro")) << rb << ": imported while the other terminal's import of the invoice was pending";
    EXPECT_TRUE(rb.value(1).contains(QStringLiteral("Outro terminal está gravando e ainda não terminou."))) << rb;
    b->envia(importa);
    b->esperaTrava("B's import to wait on A's");
    a->envia({QStringLiteral("segue")});
    const QStringList ra = a->resposta();
    ASSERT_EQ(ra.value(0), QStringLiteral("ok")) << ra;
    const QStringList pb = b->resposta();
    ASSERT_EQ(pb.value(0), QStringLiteral("pergunta")) << pb << ": the second terminal imported the invoice without being asked";
    EXPECT_TRUE(pb.value(1).startsWith(QStringLiteral("Esta NF-e já foi importada no pedido de compra ") + ra.value(1))) << pb;

    // while B's question waits for its user, A imports the invoice again (asked, "Sim") without
    // waiting on B; B's "Não" then imports nothing
    a->envia(importa);
    ASSERT_EQ(a->resposta().value(0), QStringLiteral("pergunta"));
    const QStringList ra2 = (*a)({QStringLiteral("sim")});
    ASSERT_EQ(ra2.value(0), QStringLiteral("ok")) << ra2;
    EXPECT_NE(ra2.value(1), ra.value(1));
    EXPECT_EQ((*b)({QStringLiteral("nao")}), QStringList{QStringLiteral("naoimportada")});

    EXPECT_EQ(valor(QStringLiteral("select count(*) from compras")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct ncompra) from compras")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fornecedores")).toInt(), 1);
}

TEST_F(TerminaisTest, TwoTerminalsSavingNewQuotationsTakeDifferentNumbers)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    constexpr int n = 15;
    a->envia({QStringLiteral("cotacoes"), QString::number(n)});
    b->envia({QStringLiteral("cotacoes"), QString::number(n)});
    const QStringList la = a->resposta(), lb = b->resposta();
    ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
    ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
    const QStringList todos = la.value(1).split(u',') + lb.value(1).split(u',');
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), 2 * n);
    // each quotation's line under its own number: none mixed into another's
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cotacao_itens")).toInt(), 2 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select ncotacao from cotacao_itens group by ncotacao having count(*) > 1)")).toInt(), 0);
}

// Two terminals saving new quotes, copying one and turning quotes into service orders at the
// same moment: no quote or order number is taken twice, and each conversion makes exactly one
// order with its own lines.
TEST_F(TerminaisTest, TwoTerminalsSaveCopyAndConvertQuotesUnderDifferentNumbers)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    constexpr int n = 12;
    // "ID:NUMERO,..." of both answers, each ok
    const auto ambos = [&](const QStringList& pedido) {
        a->envia(pedido);
        b->envia(pedido);
        const QStringList la = a->resposta(), lb = b->resposta();
        EXPECT_EQ(la.value(0), QStringLiteral("ok")) << la;
        EXPECT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
        return std::pair{la.value(1).split(u','), lb.value(1).split(u',')};
    };
    QStringList ids, numeros;
    const auto guarda = [&](const std::pair<QStringList, QStringList>& r) {
        for (const QString& par : r.first + r.second) {
            ids << par.section(u':', 0, 0);
            numeros << par.section(u':', 1);
        }
    };
    guarda(ambos({QStringLiteral("orcamentos"), QString::number(n)}));
    ASSERT_EQ(ids.size(), 2 * n);
    guarda(ambos({QStringLiteral("orcespelha"), ids.first(), QString::number(n)}));
    ASSERT_EQ(ids.size(), 4 * n);
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 4 * n) << numeros.join(u',').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from orcamento")).toInt(), 4 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from iorcamento")).toInt(), 8 * n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select norcamento from iorcamento group by norcamento having count(*) <> 2)")).toInt(), 0)
        << "each quote's lines under its own number";

    // both converting the same quotes at once: one order per conversion, all numbered apart
    const QStringList convertidos = ids.mid(0, 8);
    const auto [oa, ob] = ambos({QStringLiteral("orcconverte"), convertidos.join(u',')});
    const QStringList ordens = oa + ob;
    ASSERT_EQ(ordens.size(), 16);
    EXPECT_EQ(QSet<QString>(ordens.begin(), ordens.end()).size(), 16) << ordens.join(u',').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 16);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from oshist")).toInt(), 16);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico s where (select count(*) from osprod p where p.idordem = s.idordem) <> 2"
                                   " or (select count(*) from osserv v where v.idordem = s.idordem) <> 1"))
                  .toInt(),
              0);
    // each converted quote points at one of the two orders made from it
    for (int i = 0; i < convertidos.size(); ++i) {
        const QString nos = valor(QStringLiteral("select nos from orcamento where idorcamento = :id"), {{QStringLiteral("id"), convertidos[i]}}).toString();
        EXPECT_TRUE(nos == oa.value(i) || nos == ob.value(i)) << nos.toStdString();
    }

    // one conversion held before its commit: the other terminal's conversion of the same quote
    // waits for the numbering and takes the next number
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("orcconverte"), ids.last()});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia({QStringLiteral("orcconverte"), ids.last()});
    b->esperaTrava("B's conversion to reach the numbering while A holds it");
    a->envia({QStringLiteral("segue")});
    const QStringList ra = a->resposta(), rb = b->resposta();
    ASSERT_EQ(ra.value(0), QStringLiteral("ok")) << ra;
    ASSERT_EQ(rb.value(0), QStringLiteral("ok")) << rb;
    EXPECT_EQ(rb.value(1).toInt(), ra.value(1).toInt() + 1) << ra << rb;
    EXPECT_EQ(valor(QStringLiteral("select nos from orcamento where idorcamento = :id"), {{QStringLiteral("id"), ids.last()}}).toString(),
              rb.value(1))
        << "the last conversion's order";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 18);
}

TEST_F(TerminaisTest, TwoTerminalsTypingManualMovementsKeepTheirLinesApart)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    // lines typed in turn, each committed as it is typed, under each terminal's own key
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*a)({QStringLiteral("movlinha"), QStringLiteral("Entrada"), QStringLiteral("A"), QStringLiteral("1")}).value(0),
                  QStringLiteral("ok"));
        EXPECT_EQ((*b)({QStringLiteral("movlinha"), QStringLiteral("Entrada"), QStringLiteral("B"), QStringLiteral("2")}).value(0),
                  QStringLiteral("ok"));
    }
    EXPECT_EQ(valor(QStringLiteral("select count(distinct codigomovimento) from iprodmov")).toInt(), 2);
    // both save at once: A's save waits before its commit while B numbers
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("movgrava")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia({QStringLiteral("movgrava")});
    b->esperaTrava("B's save to reach the numbering while A holds it");
    a->envia({QStringLiteral("segue")});
    const QStringList ra = a->resposta(), rb = b->resposta();
    ASSERT_EQ(ra.value(0), QStringLiteral("ok")) << ra;
    ASSERT_EQ(rb.value(0), QStringLiteral("ok")) << rb;
    EXPECT_NE(ra.value(1), rb.value(1));
    for (const auto& [codigo, nprod] : {std::pair{ra.value(1), QStringLiteral("A")}, std::pair{rb.value(1), QStringLiteral("B")}}) {
        EXPECT_EQ(valor(QStringLiteral("select count(*) from iprodmov where codigomovimento = :c and nprod = :n"),
                        {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nprod}}).toInt(), 3) << codigo.toStdString();
        EXPECT_EQ(valor(QStringLiteral("select qtdeitens from prodmov where codigo = :c"), {{QStringLiteral("c"), codigo}}).toInt(), 3);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from iprodmov where codigomovimento not in ('000001', '000002')")).toInt(), 0);
}

// The order desk on two terminals: billing the same ticked order at once bills it once; a
// reopen racing a settlement of its receivable leaves either the order reopened or the
// receivable settled, never both half done.
TEST_F(TerminaisTest, TwoTerminalsOnTheOrderDeskNeverBillTwiceNorHalfReopen)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalvenda) values (1, 1, '000001', 'a Faturar', '1', 'ANA', 10)",
                          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalvenda) values (2, 1, '000002', 'Faturado', '1', 'ANA', 20)",
                          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalvenda) values (3, 1, '000003', 'Faturado', '1', 'ANA', 30)",
                          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario, idvenda)"
                          " values (20, 'Pedido de Venda 000002', 'a Receber', current_date, 20, 1, 0, 2)",
                          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario, idvenda)"
                          " values (30, 'Pedido de Venda 000003', 'a Receber', current_date, 30, 1, 0, 3)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto espera = [](const QStringList& r, const QString& texto) {
        EXPECT_EQ(r.value(0), QStringLiteral("erro")) << r;
        EXPECT_EQ(r.value(2), texto) << r;
    };

    // B bills order 1 while A's billing of it is written and not yet committed
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("fatmulti"), QStringLiteral("1"), QStringLiteral("2027-02-10")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    espera((*b)({QStringLiteral("fatmulti"), QStringLiteral("1"), QStringLiteral("2027-02-10")}),
           QStringLiteral("O pedido 000001 está sendo faturado ou alterado em outro terminal.\nNenhum pedido foi faturado; tente novamente em instantes."));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    // B's list now reads it billed
    espera((*b)({QStringLiteral("fatmulti"), QStringLiteral("1"), QStringLiteral("2027-02-10")}),
           QStringLiteral("Existem pedidos marcados que já se encontram FATURADOS."));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where idvenda = 1")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from prodmov where idvenda = 1")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fatvendas where idvenda = 1")).toInt(), 1);

    // A reopens order 2 and holds it: B's settlement of its receivable is refused, then finds it gone
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("reabre"), QStringLiteral("2")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    const QStringList rb = (*b)({QStringLiteral("baixa"), QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("2")});
    EXPECT_EQ(rb.value(0), QStringLiteral("erro")) << rb;
    EXPECT_TRUE(rb.value(2).contains(QStringLiteral("A conta 20 está sendo baixada ou alterada em outro terminal."))) << rb;
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    const QStringList rb2 = (*b)({QStringLiteral("baixa"), QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("2")});
    EXPECT_EQ(rb2.value(0), QStringLiteral("erro")) << rb2;
    EXPECT_EQ(valor(QStringLiteral("select status from vendas where idvenda = 2")).toString(), QStringLiteral("a Faturar"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where idvenda = 2")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from icontas")).toInt(), 0);

    // B settles order 3's receivable and holds it: A's reopen is refused, then refused as received
    EXPECT_EQ((*b)({QStringLiteral("pausa")}), kOk);
    b->envia({QStringLiteral("baixa"), QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("2")});
    EXPECT_EQ(b->resposta(), QStringList{QStringLiteral("pausado")});
    espera((*a)({QStringLiteral("reabre"), QStringLiteral("3")}),
           QStringLiteral("Uma conta do pedido 000003 está sendo baixada ou alterada em outro terminal.\nNada foi reaberto; tente novamente em instantes."));
    b->envia({QStringLiteral("segue")});
    EXPECT_EQ(b->resposta(), kOk);
    const QStringList ra = (*a)({QStringLiteral("reabre"), QStringLiteral("3")});
    EXPECT_EQ(ra.value(0), QStringLiteral("erro")) << ra;
    EXPECT_TRUE(ra.value(2).startsWith(QStringLiteral("O pedido 000003 tem conta recebida em outro terminal."))) << ra;
    EXPECT_EQ(valor(QStringLiteral("select status from vendas where idvenda = 3")).toString(), QStringLiteral("Faturado"));
    EXPECT_EQ(valor(QStringLiteral("select situacao from contasrec where idcontarec = 30")).toString(), QStringLiteral("Recebida"));
}

TEST_F(TerminaisTest, TwoTerminalsEmittingDraftsForOneIssuerTakeDifferentNumbers)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    for (const char* s : {"insert into nfemitente (idnfemitente, empresa, razao, uf) values (7, 1, 'OFICINA', 'SP')",
                          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos)"
                          " values (901, 1, '000901', '000001', 'CLIENTE', 0, 100)",
                          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos)"
                          " values (902, 1, '000902', '000001', 'CLIENTE', 0, 200)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    const auto nfe = [](const char* ordem, const char* metodo, int vezes) {
        return QStringList{QStringLiteral("nfe"), QStringLiteral("7"), QString::fromLatin1(ordem), QString::fromLatin1(metodo),
                           QString::number(vezes)};
    };

    // B emits while A's emission waits before its commit: B waits for it, then counts A's note
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia(nfe("901", "0", 1));
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia(nfe("902", "0", 1));
    b->esperaTrava("B's emission to reach the numbering while A holds it");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("000001")}));
    EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("000002")}));

    // both emitting in a loop, NF-e and then RPS
    for (const char* metodo : {"0", "3"}) {
        SCOPED_TRACE(metodo);
        constexpr int n = 10;
        a->envia(nfe("901", metodo, n));
        b->envia(nfe("902", metodo, n));
        const QStringList la = a->resposta(), lb = b->resposta();
        ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
        ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
        const QStringList numeros = la.value(1).split(u',') + lb.value(1).split(u',');
        EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * n);
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select numero from notafiscal group by numero having count(*) > 1)")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select rps from nfse group by rps having count(*) > 1)")).toInt(), 0);
    // every receivable names its own document, with that document's amount
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 42);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec c join notafiscal n on n.numero = c.ndoc and n.totalnota = c.valor"
                                   " join ordemservico o on c.descricao = 'OS(s): ' || o.nordem and o.vlservicos = c.valor"))
                  .toInt(),
              22);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec c join nfse n on c.ndoc = 'RPS: ' || n.rps and n.vlserv = c.valor")).toInt(), 20);
}

// A consignment's draft on one terminal and a sales order's on another, for one issuer: the
// one NF-e numbering gives every draft its own number, and one held before its commit makes
// the other wait for the next.
TEST_F(TerminaisTest, ConsignmentAndSalesOrderDraftsAtOnceTakeDifferentNumbers)
{
    for (const char* s : {"insert into nfemitente (idnfemitente, empresa, razao, uf, regimetribut) values (7, 1, 'LOJA', 'SP', '3 - Regime Normal')",
                          "insert into clientes (idcliente, empresa, cod, razao, tipo, uf) values (1, 1, '000001', 'MARIA', 'F', 'SP')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, unvenda, csticms, icms, bcicms, cfopestado, situacao)"
                          " values (1, 1, 'A', 'PRODUTO A', 'UN', '00', 18, 100, '5917', 'Ativo')",
                          "insert into vendas_consig (idconsig, empresa, nconsig, idcliente, nomecli, dataremessa, status, totalprod, totalremessa)"
                          " values (1, 1, '000001', '000001', 'MARIA', '2027-03-01', 'Remessa', 100, 100)",
                          "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
                          " values (1, 1, '000001', 'A', 'PRODUTO A', 10, 10, 100)",
                          "insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, datavenda, status, idnfemitente, nf_formapagto, totalvenda)"
                          " values (1, 1, '000001', '000001', 'MARIA', '2027-03-01', 'Faturado', 7, '1 - Pagamento à vista', 10)",
                          "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                          " values (1, 1, '000001', 'A', 'PRODUTO A', 1, 10, 10)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto consig = [](int n) {
        return QStringList{QStringLiteral("nfconsig"), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("remessa"), QString::number(n)};
    };
    const auto pedido = [](int n) { return QStringList{QStringLiteral("nfpedido"), QStringLiteral("1"), QString::number(n)}; };

    // the consignment's draft waits before its commit: the order's waits for it and takes the next
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia(consig(1));
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia(pedido(1));
    b->esperaTrava("the order's draft to reach the numbering while the consignment's holds it");
    a->envia({QStringLiteral("segue")});
    const QStringList ra = a->resposta(), rb = b->resposta();
    ASSERT_EQ(ra.value(0), QStringLiteral("ok")) << ra;
    ASSERT_EQ(rb.value(0), QStringLiteral("ok")) << rb;
    EXPECT_EQ(rb.value(1).toInt(), ra.value(1).toInt() + 1) << ra << rb;

    // both drafting in a loop
    constexpr int n = 12;
    a->envia(consig(n));
    b->envia(pedido(n));
    const QStringList la = a->resposta(), lb = b->resposta();
    ASSERT_EQ(la.value(0), QStringLiteral("ok")) << la;
    ASSERT_EQ(lb.value(0), QStringLiteral("ok")) << lb;
    const QStringList numeros = la.value(1).split(u',') + lb.value(1).split(u',') + QStringList{ra.value(1), rb.value(1)};
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * n + 2) << numeros.join(u',').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from notafiscal")).toInt(), 2 * n + 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select numero from notafiscal group by numero having count(*) > 1)")).toInt(), 0);
    // each draft with its one line
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfprod")).toInt(), 2 * n + 2);
}

// Two terminals returning the same goods of one order, each exchange typed before either is
// saved: the order is held by the save, so the second save reads what the first returned and is
// refused; stock and cash count one return.
TEST_F(TerminaisTest, TwoTerminalsReturningTheSameGoodsReturnThemOnce)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                          "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa, conta) values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1, 2)",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
                          " values (3, 1, 'P3', 'CABO USB', 8, 100, 'Ativo', 'Sim')",
                          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalvenda) values (1, 1, '000200', 'Faturado', '1', 'ANA', 40)",
                          "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                          " values (1, 1, '000200', 'P3', 'CABO USB', 5, 8, 40)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QStringList devolve{QStringLiteral("troca"), QStringLiteral("000200"), QStringLiteral("P3"), QStringLiteral("4")};
    EXPECT_EQ((*a)(devolve), kOk);
    EXPECT_EQ((*b)(devolve), kOk) << "each is within the sale while nothing is saved";

    // A's save holds the order until it commits: B, not waiting, is told so and writes nothing;
    // B waiting for it then reads A's return
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia({QStringLiteral("trocagrava")});
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    EXPECT_EQ((*b)({QStringLiteral("trocagrava"), QStringLiteral("0")}),
              (QStringList{QStringLiteral("erro"), QStringLiteral("conflito"),
                           QStringLiteral("O pedido 000200 está sendo alterado em outro terminal.\nNada foi gravado; tente novamente em instantes.")}));
    b->envia({QStringLiteral("trocagrava")});
    b->esperaTrava("B's save to wait on A's hold of the order");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("000001")}));
    EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                                          QStringLiteral("Qtde a devolver maior que a qtde vendida.\nProduto: P3 - CABO USB\n"
                                                         "Vendida: 5; já devolvida: 4; nesta troca: 4.")}));

    EXPECT_EQ(valor(QStringLiteral("select count(*) from troca")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from itroca")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from prodmov")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'P3'")).toDouble(), 104.0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from icontas")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select sum(valor) from icontas")).toDouble(), -32.0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 0);
}

// Two editors on one stored document: A opens it, B changes it and commits, A confirms. A's
// confirmation is refused in the system's words with nothing written, and what B committed
// stands: no line deleted, no total or receivable from A's old copy, no second invoicing,
// conclusion or note. Then each editor saves, changes and saves again in one opening, and the
// other's refused work is done again once reopened. A step starting with "!" is B's change
// written by another program, committed at once.
TEST_F(TerminaisTest, TwoEditorsOnOneDocumentWriteOnlyWhatIsStored)
{
    for (const char* s :
         {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
          "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa, conta) values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1, 2)",
          "update config set os_situacao_conc = 'Concluída' where empresa = 1",
          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
          " values (2, 1, '000002', 'PRODUTO 000002', 25, 100, 'Ativo', 'Sim')",
          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
          " values (3, 1, '000003', 'PRODUTO 000003', 60, 100, 'Ativo', 'Sim')",
          // sales orders of 110,00: 000002 x2 at 25,00 and 000003 x1 at 60,00
          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalprod, totalsub, totalvenda)"
          " values (1, 1, '000001', 'a Faturar', '1', 'ANA', 110, 110, 110)",
          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalprod, totalsub, totalvenda)"
          " values (2, 1, '000002', 'a Faturar', '1', 'ANA', 110, 110, 110)",
          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalprod, totalsub, totalvenda)"
          " values (3, 1, '000003', 'a Faturar', '1', 'ANA', 110, 110, 110)",
          "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
          " select 1000 + v.idvenda * 10 + p.idproduto, 1, v.nvenda, p.nprod, p.descricao, 4 - p.idproduto, p.precovenda,"
          " (4 - p.idproduto) * p.precovenda from vendas v cross join produtos p",
          "insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
          " select 1000 + idvenda, '01/01', 'Dinheiro', current_date, 110, idvenda, nvenda, 1 from vendas",
          // a production order with 2 x 000002 of other materials
          "insert into producao (idproducao, empresa, nproducao, id, situacao, data, vlcustomat, vlcustoout, vlcustomaoobra, vlcustototal)"
          " values (1, 1, '000001', 'PROD1', 'Em Andamento', current_date, 0, 20, 0, 20)",
          "insert into iprodu2 (idiprodu2, empresa, nproducao, tipo, nprod, descricao, qtde, vlcusto, vltotal)"
          " values (1001, 1, '000001', 2, '000002', 'PRODUTO 000002', 2, 10, 20)",
          // a saved manual entry, "Em Andamento", of 1 x 000002
          "insert into prodmov (idprodmov, empresa, codigo, tipo, status, data, historico, qtdeitens, totalitens, repeticao)"
          " values (1001, 1, '000001', 'Entrada', 'Em Andamento', current_date, 'Entrada de Mercadoria', 1, 0, 0)",
          "insert into iprodmov (idiprodmov, empresa, codigomovimento, nprod, descricao, qtdeent, valor, valortotal, tipo, status)"
          " values (1001, 1, '000001', '000002', 'PRODUTO 000002', 1, 0, 0, 'Entrada', 1)",
          "insert into prodmov (idprodmov, empresa, codigo, tipo, status, data, historico, qtdeitens, totalitens, repeticao)"
          " values (1002, 1, '000900', 'Entrada', 'Em Andamento', current_date, 'Entrada de Mercadoria', 1, 0, 0)",
          "insert into iprodmov (idiprodmov, empresa, codigomovimento, nprod, descricao, qtdeent, valor, valortotal, tipo, status)"
          " values (1002, 1, '000900', '000002', 'PRODUTO 000002', 1, 0, 0, 'Entrada', 1)",
          // service orders: 000001 of 100,00 in services; 000002 of 25,00 in parts (1 x 000002)
          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vlpecas, vlservicos, vltotal, vlsaldo)"
          " values (1, 1, '000001', '1', 'ANA', 'Aberta', 0, 100, 100, 0)",
          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vlpecas, vlservicos, vltotal, vlsaldo)"
          " values (2, 1, '000002', '1', 'ANA', 'Aberta', 25, 0, 25, 0)",
          "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal, baixa)"
          " values (2, 2, 1, '000002', 'PRODUTO 000002', 1, 25, 25, 'Não')",
          // the drafts' orders: 000901 of 100,00 in services, 000902 of 87,00 in parts
          "insert into nfemitente (idnfemitente, empresa, razao, uf) values (7, 1, 'OFICINA', 'SP')",
          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos, vltotal)"
          " values (901, 1, '000901', '1', 'ANA', 0, 100, 100)",
          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos, vltotal)"
          " values (902, 1, '000902', '1', 'ANA', 87, 0, 87)",
          "insert into osserv (idosserv, idordem, empresa, nservico, descricao, qtde, valor, valortotal)"
          " values (901, 901, 1, 'S1', 'REVISAO', 1, 100, 100)",
          "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
          " values (902, 902, 1, '000002', 'PRODUTO 000002', 1, 87, 87)",
          // pre-sale tickets 000001 and 000002 and a consignment, each of 2 x 000002 at 25,00
          "insert into prevenda (idprevenda, empresa, codigo, data, status, total, totalprodutos)"
          " values (1001, 1, '000001', current_date, 'Aberto', 50, 50)",
          "insert into prevenda (idprevenda, empresa, codigo, data, status, total, totalprodutos)"
          " values (1002, 1, '000002', current_date, 'Aberto', 50, 50)",
          "insert into iprevenda (idiprevenda, empresa, nprevenda, nprod, descricao, qtde, valorprod, valortotal)"
          " select 1000 + idprevenda, 1, codigo, '000002', 'PRODUTO 000002', 2, 25, 50 from prevenda",
          "insert into vendas_consig (idconsig, empresa, nconsig, status, idcliente, nomecli, totalprod, totalremessa)"
          " values (1001, 1, '000001', 'Andamento', '1', 'ANA', 50, 50)",
          "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
          " values (1001, 1, '000001', '000002', 'PRODUTO 000002', 2, 25, 50)",
          // two users' reports, two brands, two units of measure, two clients
          "insert into relatorios (id, empresa, nome, comandosql, pdata1, pdata2, pfiltro, grupo)"
          " values (1001, 1, 'VENDAS', 'select 1 from rdb$database', 2, 2, 2, 'Comercial')",
          "insert into relatorios (id, empresa, nome, comandosql, pdata1, pdata2, pfiltro, grupo)"
          " values (1002, 1, 'APAGADO', 'select 1 from rdb$database', 2, 2, 2, 'Comercial')",
          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (2001, 'ACME', 'MARC', 1)",
          "insert into grupofin (idgrupo, descricao, tipo, empresa) values (2002, 'ZETA', 'MARC', 1)",
          "insert into grupofin (idgrupo, descricao, tipo2, tipo, empresa) values (2101, 'UN', 'UNIDADE', 'UNID', 1)",
          "insert into grupofin (idgrupo, descricao, tipo2, tipo, empresa) values (2102, 'CX', 'CAIXA', 'UNID', 1)",
          "insert into clientes (idcliente, empresa, cod, razao) values (5001, 1, '005001', 'CLIENTE A')",
          "insert into clientes (idcliente, empresa, cod, razao) values (5002, 1, '005002', 'CLIENTE B')",
          // receivables of 100,00: one for the editor, one to settle, two to renegotiate
          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario, idcliente, cliente)"
          " select 7000 + idvenda, 'CONTA', 'a Receber', '2026-12-10', 100, 1, 0, '000001', 'MARIA' from vendas",
          "insert into contasrec (idcontarec, nomeconta, situacao, datavencto, valor, empresa, idcrediario, idcliente, cliente)"
          " select 7004 + idvenda - 1, 'CONTA', 'a Receber', '2026-12-10', 100, 1, 0, '000001', 'MARIA' from vendas",
          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vlpecas, vlservicos, vltotal, vlsaldo)"
          " values (903, 1, '000903', '1', 'ANA', 'Aberta', 0, 0, 0, 0)",
          // a row of each registry whose editor saves through rules of its own
          "insert into fornecedores (idfornecedor, empresa, cod, razao) values (6001, 1, '006001', 'FORNECEDOR')",
          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, situacao) values (6001, 1, '006001', 'PRODUTO', 10, 'Ativo')",
          "insert into funcionarios (idfuncionario, empresa, nome) values (6001, 1, 'FUNCIONARIO')",
          "insert into cfop (idcfop, empresa, cfopdentro, cfopfora, naturezaop) values (6001, 1, '5102', '6102', 'VENDA')",
          "insert into codpagto (idcondpagto, empresa, descricao) values (6001, 1, 'A VISTA')",
          "insert into contas (idconta, empresa, nome) values (6001, 1, 'BANCO')",
          "insert into transportador (idtransportador, empresa, razaosocial) values (6001, 1, 'TRANSPORTADORA')",
          "insert into transportador (idtransportador, empresa, razaosocial) values (6002, 1, 'APAGADA')",
          "insert into contaspag (idcontapag, nomeconta, situacao, datavencto, valor, empresa)"
          " select 7100 + idvenda, 'CONTA', 'a Pagar', '2026-12-10', 100, 1 from vendas where idvenda <= 2",
          "insert into servicos (idservico, empresa, nservico, descricao) values (6001, 1, '006001', 'SERVICO')",
          "insert into grupos (idgrupo, empresa, cod, grupo) values (6001, 1, '06', 'GRUPO')",
          "insert into gruposserv (idgrupo, empresa, codigo, descricao) values (6001, 1, '06', 'GRUPO')",
          "insert into ferramentas (idferramenta, empresa, codigo, descricao) values (6001, 1, '006001', 'FURADEIRA')",
          // for the header columns and the rows deleted: pre-sale tickets 000003 and 000004,
          // consignments 000002 and 000003, production orders 000002 and 000003
          "insert into prevenda (idprevenda, empresa, codigo, data, status, total, totalprodutos)"
          " select 1000 + i, 1, '00000' || i, current_date, 'Aberto', 50, 50 from (select 3 i from rdb$database union all"
          " select 4 from rdb$database)",
          "insert into iprevenda (idiprevenda, empresa, nprevenda, nprod, descricao, qtde, valorprod, valortotal)"
          " select 1000 + idprevenda, 1, codigo, '000002', 'PRODUTO 000002', 2, 25, 50 from prevenda where idprevenda > 1002",
          "insert into vendas_consig (idconsig, empresa, nconsig, status, idcliente, nomecli, totalprod, totalremessa)"
          " select 1000 + i, 1, '00000' || i, 'Andamento', '1', 'ANA', 50, 50 from (select 2 i from rdb$database union all"
          " select 3 from rdb$database)",
          "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
          " select idconsig, 1, nconsig, '000002', 'PRODUTO 000002', 2, 25, 50 from vendas_consig where idconsig > 1001",
          "insert into producao (idproducao, empresa, nproducao, id, situacao, data, vlcustomat, vlcustoout, vlcustomaoobra, vlcustototal)"
          " select i, 1, '00000' || i, 'PROD' || i, 'Em Andamento', current_date, 0, 0, 0, 0 from (select 2 i from rdb$database"
          " union all select 3 from rdb$database)",
          // for the plans: consignment 000004 returned with its 2 x 000002 sold, 50,00 to bill
          "insert into vendas_consig (idconsig, empresa, nconsig, status, idcliente, nomecli, totalprod, totalremessa, totalvenda, totalfat)"
          " values (1004, 1, '000004', 'Retorno', '1', 'ANA', 50, 50, 50, 0)",
          "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal, qtdedev, qtdevend)"
          " values (1004, 1, '000004', '000002', 'PRODUTO 000002', 2, 25, 50, 0, 2)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const auto comando = [](const QString& t) { return t.split(u' '); };
    const auto passo = [&](Terminal& t, const QString& p) {
        if (p.startsWith(u'!')) {
            db::execute(conferencia, p.mid(1));
            conferencia.transaction().commit();
            return;
        }
        const QStringList r = t(comando(p));
        EXPECT_EQ(r.value(0), QStringLiteral("ok")) << p.toStdString() << ": " << r;
    };
    // a purchase order of 2 x 000002 at 10,00, saved by the purchase editor, and a quote of 2 x P1
    // and 1 x P2, saved by the quote editor
    const QString compra = (*b)({QStringLiteral("compras"), QStringLiteral("1"), QStringLiteral("000002")}).value(1).section(u':', 0, 0);
    const QString orcamento = (*b)({QStringLiteral("orcamentos"), QStringLiteral("1")}).value(1).section(u':', 0, 0);
    // two more of each for the header columns and the rows deleted: ID:NUMBER
    const QStringList compras2 = (*b)({QStringLiteral("compras"), QStringLiteral("2"), QStringLiteral("000002")}).value(1).split(u',');
    const QStringList orcamentos2 = (*b)({QStringLiteral("orcamentos"), QStringLiteral("2")}).value(1).split(u',');
    // and one more purchase for its plan
    const QString compra3 = (*b)({QStringLiteral("compras"), QStringLiteral("1"), QStringLiteral("000002")}).value(1);
    const auto id = [](const QString& idNumero) { return idNumero.section(u':', 0, 0); };
    const auto numero = [](const QString& idNumero) { return idNumero.section(u':', 1, 1); };
    const QString recusaPedido = QStringLiteral("O pedido %1 foi alterado em outro terminal. Nada foi gravado: feche o pedido e abra-o novamente.");
    const QString recusaMovimento = QStringLiteral("A movimentação 000001 mudou para o status \"Concluído\" em outro terminal. Nada foi "
                                                   "gravado: feche a movimentação e abra-a novamente.");
    const QString recusaEmissao = QStringLiteral("A(s) OS(s) %1 foram alteradas em outro terminal depois que a emissão foi aberta.\n"
                                                 "Nada foi gravado: feche a emissão e abra-a novamente.");

    const QString recusaEtiquetas = QStringLiteral("A configuração das etiquetas foi alterada em outro terminal. Nada foi gravado: feche a "
                                                   "configuração e abra-a novamente.");
    const QString recusaEntrada = QStringLiteral("A nota fiscal de entrada do pedido 000001 foi alterada em outro terminal. Nada foi "
                                                 "gravado: feche a nota fiscal e abra-a novamente.");
    const QString recusaRegistro = QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (%1).\nO que você "
                                                  "digitou continua na tela: confira e grave novamente para substituir a alteração do "
                                                  "outro terminal, ou cancele para ficar com ela.");

    // A save refused in words (`recusa`), or, with none, accepted keeping B's change as well.
    struct Caso
    {
        const char* nome;
        QStringList abreA, mudaB;
        QString confirmaA, recusa;
        std::vector<std::pair<QString, QString>> guardado; // a statement and what it reads afterwards
        QStringList depoisB = {};                          // B's editor closed afterwards
    };
    // A registry's column typed in both editors: B's save first, A's refused naming it.
    const auto mesmaColuna = [&](const char* nome, const QString& tabela, const QString& id, const QString& coluna,
                                 const QString& linha = QStringLiteral("6001")) {
        const QString abre = QStringLiteral("regabre %1 %2").arg(tabela, linha);
        return Caso{nome,
                    {abre, QStringLiteral("regpoe %1 DE_A").arg(coluna)},
                    {abre, QStringLiteral("regpoe %1 DE_B").arg(coluna), QStringLiteral("reggrava")},
                    QStringLiteral("reggrava"),
                    recusaRegistro.arg(coluna),
                    {{QStringLiteral("select %1 from %2 where %3 = %4").arg(coluna, tabela, id, linha), QStringLiteral("DE_B")}}};
    };
    const std::vector<Caso> casos{
        {"billing an order B took a line from",
         {"pedabre 1"},
         {"pedabre 1", "pedlinha 000003 0", "pedgrava"},
         "pedfatura",
         recusaPedido.arg(QStringLiteral("000001")),
         {{"select status || ' ' || cast(totalvenda as integer) from vendas where idvenda = 1", "a Faturar 50"},
          {"select count(*) from ivendas where nvenda = '000001'", "1"},
          {"select count(*) from contasrec where idvenda = 1", "0"},
          {"select count(*) from prodmov where idvenda = 1", "0"}}},
        {"saving an order B raised a quantity of",
         {"pedabre 2"},
         {"pedabre 2", "pedlinha 000002 5", "pedgrava"},
         "pedgrava",
         recusaPedido.arg(QStringLiteral("000002")),
         {{"select totalvenda from vendas where idvenda = 2", "185"},
          {"select qtde from ivendas where nvenda = '000002' and nprod = '000002'", "5"}}},
        {"a purchase order's note typed over B's new line",
         {"compabre " + compra, "compobs URGENTE"},
         {"compabre " + compra, "complinha 000003 5 10", "compgrava"},
         "compgrava",
         recusaPedido.arg(QStringLiteral("000001")),
         {{"select count(*) from icompra where ncompra = '000001'", "2"},
          {"select cast(vltotal as integer) || ' ' || coalesce(obs, '-') from compras where idcompra = " + compra, "70 -"}}},
        {"a production order saved over B's new line",
         {"prodabre 1"},
         {"prodabre 1", "prodoutro 000003 1 60", "prodgrava"},
         "prodgrava",
         QStringLiteral("A produção 000001 foi alterada em outro terminal. Nada foi gravado: feche a produção e abra-a novamente."),
         {{"select count(*) from iprodu2 where nproducao = '000001'", "2"},
          {"select vlcustototal from producao where idproducao = 1", "80"}}},
        {"a line added to a movement B concluded",
         {"emovabre 1001", "emovlinha 000002 6"},
         {"emovabre 1001", "emovconclui"},
         "emovgrava",
         recusaMovimento,
         {{"select status from prodmov where idprodmov = 1001", "Concluído"},
          {"select count(*) from iprodmov where codigomovimento = '000001'", "1"}}},
        {"a line taken from a movement B concluded",
         {},
         {},
         "emovretira 1001",
         recusaMovimento,
         {{"select count(*) || ' ' || min(status) from iprodmov where codigomovimento = '000001'", "1 2"}}},
        {"a service order invoiced by B between A's reading and its lock",
         {"osfatle 1"},
         {"osfatle 1", "osfattrava", "osfatgrava 100", "osfatfecha"},
         "osfatgrava 100",
         QStringLiteral("A OS 000001 foi faturada ou alterada em outro terminal. Nada foi gravado: feche o faturamento e abra-o novamente."),
         {{"select count(*) from fatos where idos = 1", "1"},
          {"select vlsaldo from ordemservico where idordem = 1", "100"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from contasrec where idos = 1", "1 100"}}},
        {"a service order concluded by B while A's question was open",
         {"osfatle 2", "osfattrava", "osfatgrava 25"},
         {"osfatle 2", "osfattrava", "osfatgrava 0", "osfatconclui", "osfatfecha"},
         "osfatconclui",
         QStringLiteral("A OS 000002 já foi concluída em outro terminal. Nada foi gravado."),
         {{"select situacao from ordemservico where idordem = 2", "Concluída"},
          {"select count(*) from oshist where idordem = 2", "1"},
          {"select count(*) from prodmov where idos = 2", "1"}}},
        {"a single NF-e of orders B added 200,00 to",
         {"nfeabre 7 901,902 1"},
         {"!insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
          " values (903, 902, 1, '000003', 'PRODUTO 000003', 1, 200, 200)",
          "!update ordemservico set vlpecas = 287, vltotal = 287 where idordem = 902"},
         "nfeemite",
         recusaEmissao.arg(QStringLiteral("000902")),
         {{"select count(*) from notafiscal", "0"}, {"select count(*) from contasrec where descricao starting with 'OS(s)'", "0"}}},
        {"a single NFS-e of an order B raised to 150,00",
         {"nfeabre 7 901,902 4"},
         {"!update osserv set valor = 150, valortotal = 150 where idosserv = 901",
          "!update ordemservico set vlservicos = 150, vltotal = 150 where idordem = 901"},
         "nfeemite",
         recusaEmissao.arg(QStringLiteral("000901")),
         {{"select count(*) from nfse", "0"}, {"select count(*) from contasrec where descricao starting with 'OS(s)'", "0"}}},
        {"a quote saved over B's new quantity",
         {"orcabre " + orcamento, "orclinha P2 3 5"},
         {"orcabre " + orcamento, "orclinha P1 5 10", "orcgrava"},
         "orcgrava",
         QStringLiteral("O orçamento 000001 foi alterado em outro terminal. Nada foi gravado: feche o orçamento e abra-o novamente."),
         {{"select list(cast(qtde as integer), '/') from (select qtde from iorcamento where norcamento = '000001' order by nprod)", "5/1"}}},
        {"a pre-sale ticket the front of store concluded",
         {"pvabre 1001", "pvlinha 000002 3 25"},
         {"pvconclui 000001"},
         "pvgrava",
         QStringLiteral("A pré-venda 000001 foi alterada em outro terminal. Nada foi gravado: feche a pré-venda e abra-a novamente."),
         {{"select status || ' ' || cast(total as integer) from prevenda where idprevenda = 1001", "Concluído 50"},
          {"select cast(sum(qtde) as integer) from iprevenda where nprevenda = '000001'", "2"}}},
        {"a consignment saved over B's new line",
         {"consabre 1001", "conslinha 000002 3 25"},
         {"consabre 1001", "conslinha 000003 1 60", "consgrava"},
         "consgrava",
         QStringLiteral("A consignação Nº 000001 foi alterada em outro terminal. Nada foi gravado: feche a consignação e abra-a novamente."),
         {{"select count(*) || ' ' || cast(sum(qtde) as integer) from ivendas_consig where nconsig = '000001'", "2 3"}}},
        // store-credit contracts 501 and 502 of ANA, 501 with two instalments of 100,00
        {"a store-credit contract B closed and gave an instalment, saved with A's note",
         {"!insert into crediario (idcrediario, empresa, idcliente, nomecliente, situacao, datalancamento)"
          " select 500 + i, 1, '1', 'ANA', 'Aberto', current_date from (select 1 i from rdb$database union all select 2 from rdb$database)",
          "!insert into contasrec (idcontarec, empresa, idcrediario, parcela, situacao, datavencto, valor, idcliente, cliente, especie)"
          " select 5010 + i, 1, 501, '0' || i || '/02', 'a Receber', current_date + 30 * i, 100, '1', 'ANA', 'Parcela/Crediário'"
          " from (select 1 i from rdb$database union all select 2 from rdb$database)",
          "credabre 501", "credobs URGENTE"},
         {"credabre 501", "credfecha", "credparcela 03/03 100,00", "credgrava"},
         "credgrava",
         QStringLiteral("O crediário 501 foi alterado em outro terminal. Nada foi gravado: feche o crediário e abra-o novamente."),
         {{"select situacao || ' ' || coalesce(nullif(obs, ''), '-') || ' ' || anota from crediario where idcrediario = 501", "Fechado - QUITADO"},
          {"select count(*) from contasrec where idcrediario = 501", "3"}}},
        {"a store-credit contract B deleted",
         {"credabre 502", "credobs URGENTE"},
         {"!delete from crediario where idcrediario = 502"},
         "credgrava",
         QStringLiteral("O crediário 502 foi excluído em outro terminal. Nada foi gravado."),
         {{"select count(*) from crediario where idcrediario = 502", "0"}}},
        {"an instalment B received while A's question to delete it was open",
         {"credpergunta 5011"},
         {"credpaga 5011 100 2"},
         "credconfirma",
         QStringLiteral("A parcela mudou para o status \"Recebida\" em outro terminal. Nada foi excluído: confira a parcela e exclua-a "
                        "novamente, se for o caso."),
         {{"select count(*) || ' ' || min(situacao) from contasrec where idcontarec = 5011", "1 Recebida"}}},
        // purchase quotations 000501 and 000502 of 2 x P1
        {"a purchase quotation saved over B's note, new line and supplier",
         {"!insert into cotacao (idcotacao, empresa, ncotacao, dataemissao, status)"
          " select 500 + i, 1, '00050' || i, current_date, 'Pendente' from (select 1 i from rdb$database union all select 2 from rdb$database)",
          "!insert into cotacao_itens (idcotacao_itens, empresa, ncotacao, nprod, descricao, un, qtde)"
          " select 5000 + idcotacao, 1, ncotacao, 'P1', 'PRODUTO P1', 'UN', 2 from cotacao where idcotacao in (501, 502)",
          "cotabre 501", "cotobs URGENTE"},
         {"cotabre 501", "cotobs LIGAR", "cotlinha P2 3", "cotforne F1 FORNECEDOR", "cotgrava"},
         "cotgrava",
         QStringLiteral("A cotação 000501 foi alterada em outro terminal. Nada foi gravado: feche a cotação e abra-a novamente."),
         {{"select obs || ' ' || (select count(*) from cotacao_itens where ncotacao = '000501') || ' '"
           " || (select count(*) from cotacao_forne where ncotacao = '000501') from cotacao where idcotacao = 501", "LIGAR 2 1"}}},
        {"a purchase quotation B deleted",
         {"cotabre 502", "cotlinha P2 1"},
         {"cotexclui 502"},
         "cotgrava",
         QStringLiteral("A cotação 000502 foi excluída em outro terminal. Nada foi gravado."),
         {{"select count(*) from cotacao_itens where ncotacao = '000502'", "0"}}},
        // fixed payables ALUGUEL (501) and LUZ (502) of 100,00
        {"a fixed payable B raised to 150,00, saved with A's note",
         {"!insert into contaspagfixa (idcontapagfixa, empresa, nomeconta, valor, diavencto)"
          " select 500 + i, 1, iif(i = 1, 'ALUGUEL', 'LUZ'), 100, '10' from (select 1 i from rdb$database union all select 2 from rdb$database)",
          "fixabre 501", "fixapoe DESCRICAO URGENTE"},
         {"fixabre 501", "fixapoe VALOR 150,00", "fixagrava"},
         "fixagrava",
         QStringLiteral("Esta conta fixa foi alterada em outro terminal. Nada foi gravado: feche a conta fixa e abra-a novamente."),
         {{"select cast(valor as integer) || ' ' || coalesce(descricao, '-') from contaspagfixa where idcontapagfixa = 501", "150 -"}}},
        {"a fixed payable B deleted",
         {"fixabre 502", "fixapoe DESCRICAO URGENTE"},
         {"fixexclui 502"},
         "fixagrava",
         QStringLiteral("Esta conta fixa foi excluída em outro terminal. Nada foi gravado."),
         {{"select count(*) from contaspagfixa where idcontapagfixa = 502", "0"}}},
        // products KIT 000503 (2 x 000002 per batch of 1) and 000504
        {"raw materials saved over B's new material and batch",
         {"!insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque, qtdeproducao)"
          " select 500 + i, 1, '000' || (500 + i), 'KIT', 10, 0, 'Ativo', 'Sim', 1"
          " from (select 3 i from rdb$database union all select 4 from rdb$database)",
          "!insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (5031, 1, '000503', '000002',"
          " 'PRODUTO 000002', 'UN', 2)",
          "mpabre 503", "mpminima 2"},
         {"mpabre 503", "mplinha 000003 1", "mpminima 5", "mpgrava"},
         "mpgrava",
         QStringLiteral("A composição do produto 000503 foi alterada em outro terminal. Nada foi gravado: feche a composição e abra-a "
                        "novamente."),
         {{"select count(*) from iprodup where nprodorigi = '000503'", "2"},
          {"select cast(qtdeproducao as integer) from produtos where idproduto = 503", "5"}}},
        {"raw materials of a product B deleted",
         {"mpabre 504", "mplinha 000002 1"},
         {"!delete from produtos where idproduto = 504"},
         "mpgrava",
         QStringLiteral("O produto 000504 foi excluído em outro terminal. Nada foi gravado."),
         {{"select count(*) from iprodup where nprodorigi = '000504'", "0"}}},
        // boletos 501 and 502 of receivables of 100,00 at 1,00 a day
        {"a boleto's interest typed by A over the one B raised",
         {"!insert into contasrec (idcontarec, empresa, situacao, datavencto, valor, especie)"
          " select 5100 + i, 1, 'a Receber', current_date, 100, 'Boleto' from (select 1 i from rdb$database union all select 2 from rdb$database)",
          "!insert into contasrec_boletos (idboleto, idcontarec, moradiariap, moradiaria, instrucao)"
          " select idcontarec - 4600, idcontarec, 1, 1, 'COBRAR' from contasrec where idcontarec in (5101, 5102)",
          "bolabre 501", "bolpoe MORADIARIA 2,00"},
         {"!update contasrec set valor = 1000 where idcontarec = 5101", "!update contasrec_boletos set moradiaria = 10 where idboleto = 501"},
         "bolgrava",
         QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (Valor Mora Diária).\nO que você digitou continua na "
                        "tela: confira e grave novamente para substituir a alteração do outro terminal, ou cancele para ficar com ela."),
         {{"select cast(moradiaria as integer) from contasrec_boletos where idboleto = 501", "10"}}},
        {"a boleto B deleted",
         {"bolabre 502", "bolpoe INSTRUCAO PROTESTAR"},
         {"!delete from contasrec_boletos where idboleto = 502"},
         "bolgrava",
         QStringLiteral("Este boleto foi excluído em outro terminal. Nada foi gravado."),
         {{"select count(*) from contasrec_boletos where idboleto = 502", "0"}}},
        {"the first label layout, saved by both",
         {"etqabre", "etqcolunas 2"},
         {"etqabre", "etqcolunas 3", "etqgrava"},
         "etqgrava",
         recusaEtiquetas,
         {{"select count(*) || ' ' || min(etq_colunas) from etiquetasconf", "1 3"}}},
        {"a label layout B changed",
         {"etqabre", "etqcolunas 1"},
         {"etqabre", "etqcolunas 2", "etqgrava"},
         "etqgrava",
         recusaEtiquetas,
         {{"select count(*) || ' ' || min(etq_colunas) from etiquetasconf", "1 2"}}},
        {"a label layout saved beside the printer B chose",
         {"etqabre", "etqcolunas 3"},
         {"etqabre", "etqimp mini", "etqgrava"},
         "etqgrava",
         {},
         {{"select min(etq_colunas) from etiquetasconf", "3"}, {"select etq_imp from config where empresa = 1", "Mini Impressoras"}}},
        {"a report whose statement B edited",
         {"relabre 1001", "relnome VENDAS2"},
         {"relabre 1001", "relsql select 2 from rdb$database", "relgrava"},
         "relgrava",
         QStringLiteral("O relatório VENDAS foi alterado em outro terminal. Nada foi gravado: feche o relatório e abra-o novamente."),
         {{"select nome || ' ' || comandosql from relatorios where id = 1001", "VENDAS select 2 from rdb$database"}}},
        {"a report B deleted",
         {"relabre 1002", "relnome OUTRO"},
         {"!delete from relatorios where id = 1002"},
         "relgrava",
         QStringLiteral("O relatório APAGADO foi excluído em outro terminal. Nada foi gravado."),
         {{"select count(*) from relatorios", "1"}}},
        {"the first fiscal entry of a purchase, saved by both",
         {"nfentabre " + compra, "nfenticms 5"},
         {"nfentabre " + compra, "nfenticms 7", "nfentgrava"},
         "nfentgrava",
         recusaEntrada,
         {{"select count(*) || ' ' || cast(max(icms) as integer) from notafiscalent", "1 7"}}},
        {"a fiscal entry whose ICMS B changed",
         {"nfentabre " + compra, "nfenticms 5"},
         {"nfentabre " + compra, "nfenticms 8", "nfentgrava"},
         "nfentgrava",
         recusaEntrada,
         {{"select count(*) || ' ' || cast(max(icms) as integer) from notafiscalent", "1 8"}}},
        {"a purchase's invoice key B typed",
         {"nfentabre " + compra, "nfentchave AAA"},
         {"nfentabre " + compra, "nfentchave BBB", "nfentgrava"},
         "nfentgrava",
         recusaPedido.arg(QStringLiteral("000001")),
         {{"select nfchave from compras where idcompra = " + compra, "BBB"}}},
        {"a brand B deleted",
         {"gfabre MARC"},
         {"!delete from grupofin where idgrupo = 2001"},
         "gfgrava 2001 ACME2",
         QStringLiteral("O item \"ACME\" foi excluído em outro terminal. Nada foi gravado."),
         {{"select list(descricao) from grupofin where tipo = 'MARC'", "ZETA"}}},
        {"a brand B renamed",
         {"gfabre MARC"},
         {"gfabre MARC", "gfgrava 2002 ZETA2"},
         "gfgrava 2002 ZETA3",
         QStringLiteral("O item \"ZETA\" foi alterado em outro terminal. Nada foi gravado: feche a lista e abra-a novamente."),
         {{"select list(descricao) from grupofin where tipo = 'MARC'", "ZETA2"}}},
        {"a client's phone B changed too",
         {"abre 5001", "poe FONE1 111"},
         {"abre 5001", "poe FONE1 222", "grava"},
         "grava",
         recusaRegistro.arg(QStringLiteral("FONE1")),
         {{"select fone1 from clientes where idcliente = 5001", "222"}}},
        {"a client's column of its own beside B's",
         {"abre 5001", "poe FONE2 333"},
         {"abre 5001", "poe EMAIL1 b@exemplo.com.br", "grava"},
         "grava",
         {},
         {{"select fone1 || ' ' || fone2 || ' ' || email1 from clientes where idcliente = 5001", "222 333 b@exemplo.com.br"}}},
        {"a client B deleted",
         {"abre 5002", "poe FONE1 111"},
         {"exclui 5002"},
         "grava",
         kNaoLocalizado,
         {{"select count(*) from clientes where idcliente = 5002", "0"}}},
        {"a unit of measure B renamed",
         {"unabre 2101", "unpoe TIPO2 PECA"},
         {"unabre 2101", "unpoe TIPO2 UNITARIO", "ungrava"},
         "ungrava",
         recusaRegistro.arg(QStringLiteral("TIPO2")),
         {{"select tipo2 from grupofin where idgrupo = 2101", "UNITARIO"}}},
        {"a unit of measure B deleted",
         {"unabre 2102", "unpoe TIPO2 CAIXOTE"},
         {"!delete from grupofin where idgrupo = 2102"},
         "ungrava",
         kNaoLocalizado,
         {{"select count(*) from grupofin where idgrupo = 2102", "0"}}},
        mesmaColuna("a supplier's name typed in both", QStringLiteral("FORNECEDORES"), QStringLiteral("IDFORNECEDOR"), QStringLiteral("RAZAO")),
        mesmaColuna("a product's description typed in both", QStringLiteral("PRODUTOS"), QStringLiteral("IDPRODUTO"), QStringLiteral("DESCRICAO")),
        mesmaColuna("an employee's name typed in both", QStringLiteral("FUNCIONARIOS"), QStringLiteral("IDFUNCIONARIO"), QStringLiteral("NOME")),
        mesmaColuna("a CFOP's nature typed in both", QStringLiteral("CFOP"), QStringLiteral("IDCFOP"), QStringLiteral("NATUREZAOP")),
        mesmaColuna("a payment term's name typed in both", QStringLiteral("CODPAGTO"), QStringLiteral("IDCONDPAGTO"), QStringLiteral("DESCRICAO")),
        mesmaColuna("an account's name typed in both", QStringLiteral("CONTAS"), QStringLiteral("IDCONTA"), QStringLiteral("NOME")),
        mesmaColuna("a carrier's name typed in both", QStringLiteral("TRANSPORTADOR"), QStringLiteral("IDTRANSPORTADOR"), QStringLiteral("RAZAOSOCIAL")),
        mesmaColuna("a service's description typed in both", QStringLiteral("SERVICOS"), QStringLiteral("IDSERVICO"), QStringLiteral("DESCRICAO")),
        mesmaColuna("a product group's name typed in both", QStringLiteral("GRUPOS"), QStringLiteral("IDGRUPO"), QStringLiteral("GRUPO")),
        mesmaColuna("a service group's name typed in both", QStringLiteral("GRUPOSSERV"), QStringLiteral("IDGRUPO"), QStringLiteral("DESCRICAO")),
        mesmaColuna("an asset's description typed in both", QStringLiteral("FERRAMENTAS"), QStringLiteral("IDFERRAMENTA"), QStringLiteral("DESCRICAO")),
        mesmaColuna("a header line of the settings typed in both", QStringLiteral("CONFIG"), QStringLiteral("IDCONFIG"), QStringLiteral("CAB1"),
                    QStringLiteral("1")),
        mesmaColuna("a client field's caption typed in both", QStringLiteral("CONFIGCLI"), QStringLiteral("IDCONFIGCLI"),
                    QStringLiteral("CAMPO1"), QStringLiteral("1")),
        // products EDICAO 1 to 3 (000601 to 000603) of the bulk update, the third with no NCM nor CEST
        {"the bulk update of a name beside the NCM B set in its editor",
         {"!insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
          " select 600 + i, 1, '000' || (600 + i), 'EDICAO ' || i, 10, 5, 'Ativo', 'Sim' from (select 1 i from rdb$database"
          " union all select 2 from rdb$database union all select 3 from rdb$database)",
          "edabre EDICAO", "edpoe 000603 3 NOME-A"},
         {"regabre PRODUTOS 603", "regpoe NCMSH 84716052", "reggrava"},
         "edaplica",
         {},
         {{"select descricao || ' ' || ncmsh || ' ' || coalesce(cest, '-') from produtos where idproduto = 603", "NOME-A 84716052 -"},
          {"select count(*) from produtos where idproduto in (601, 602) and dataalt is not null", "0"}}},
        {"the bulk update over a name B typed and a product B deleted",
         {"edabre EDICAO", "edpoe 000601 3 NOVO-A", "edpoe 000602 26 7"},
         {"regabre PRODUTOS 601", "regpoe DESCRICAO DE-B", "reggrava", "!delete from produtos where idproduto = 602"},
         "edaplica",
         QStringLiteral("Outro terminal alterou produtos depois da pesquisa:\nProduto 000601 (Descrição)\nProduto 000602 (excluído)\n"
                        "Nada foi gravado. Os produtos foram lidos novamente e o que você digitou continua na grade: confira e aplique "
                        "novamente para substituir a alteração do outro terminal."),
         {{"select descricao from produtos where idproduto = 601", "DE-B"},
          {"select count(*) from iprodmov where nprod = '000602'", "0"}}},
        // account 601 of the chart
        {"an account B renamed, only its box ticked here",
         {"!insert into planodeconta (idplanoconta, codhierarquia, descricao2, descricao, tipo) values (601, '6', 'VENDAS', '6 - VENDAS',"
          " 'Receitas')",
          "planabre 601", "planfluxo sim"},
         {"planabre 601", "plannome VENDAS-B", "plangrava"},
         "plangrava",
         {},
         {{"select descricao2 || '|' || descricao || '|' || fluxo from planodeconta where idplanoconta = 601", "VENDAS-B|6 - VENDAS-B|sim"}}},
        {"an account's name typed over the one B typed",
         {"planabre 601", "plannome VENDAS-A"},
         {"planabre 601", "plannome VENDAS-C", "plangrava"},
         "plangrava",
         recusaRegistro.arg(QStringLiteral("Nomenclatura")),
         {{"select descricao2 || '|' || descricao || '|' || fluxo from planodeconta where idplanoconta = 601", "VENDAS-C|6 - VENDAS-C|sim"}}},
        // product MOTO (000604)
        {"the first vehicle data of a product, saved by both",
         {"!insert into produtos (idproduto, empresa, nprod, descricao, situacao) values (604, 1, '000604', 'MOTO', 'Ativo')",
          "veicabre 604", "veicpoe SERIE A"},
         {"veicabre 604", "veicpoe SERIE B", "veicgrava"},
         "veicgrava",
         QStringLiteral("As informações de veículo do produto 000604 foram gravadas em outro terminal. Nada foi gravado: feche a janela "
                        "e abra-a novamente."),
         {{"select count(*) || ' ' || min(serie) from produtosveic where idproduto = 604", "1 B"}}},
        {"the first import map, saved by both",
         {"mapaabre", "mapapoe PROD_DESCRICAO 3"},
         {"mapaabre", "mapapoe CLI_RAZAO 2", "mapagrava"},
         "mapagrava",
         QStringLiteral("A configuração da importação foi gravada em outro terminal. Nada foi gravado: feche a configuração e abra-a "
                        "novamente."),
         {{"select count(*) || ' ' || min(cli_razao) || ' ' || min(prod_descricao) from importacao", "1 2 0"}}},
        {"an import map's field beside the one B mapped",
         {"mapaabre", "mapapoe PROD_DESCRICAO 3"},
         {"mapaabre", "mapapoe CLI_RAZAO 5", "mapagrava"},
         "mapagrava",
         {},
         {{"select cli_razao || ' ' || prod_descricao from importacao", "5 3"}}},
        {"an import map's field typed over the one B mapped",
         {"mapaabre", "mapapoe CLI_RAZAO 1"},
         {"mapaabre", "mapapoe CLI_RAZAO 7", "mapagrava"},
         "mapagrava",
         recusaRegistro.arg(QStringLiteral("Clientes - Nome / Razão")),
         {{"select cli_razao || ' ' || prod_descricao from importacao", "7 3"}}},
        {"a carrier B deleted",
         {"regabre TRANSPORTADOR 6002", "regpoe OBS URGENTE"},
         {"!delete from transportador where idtransportador = 6002"},
         "reggrava",
         kNaoLocalizado,
         {{"select count(*) from transportador where idtransportador = 6002", "0"}}},
        {"a receivable B settled while the editor had it",
         {"contaabre rec 7001", "contapoe VALOR 150,00"},
         {"baixaabre rec 7001", "baixaconf 100,00 2"},
         "contagrava",
         QStringLiteral("A conta 7001 não está mais em aberto (situação \"Recebida\"): ela mudou em outro terminal enquanto estava "
                        "aberta aqui. Nada foi gravado."),
         {{"select situacao || ' ' || cast(valor as integer) from contasrec where idcontarec = 7001", "Recebida 100"}}},
        {"a settlement of a receivable B raised",
         {"baixaabre rec 7002"},
         {"contaabre rec 7002", "contapoe VALOR 150,00", "contagrava"},
         "baixaconf 100,00 2",
         QStringLiteral("A conta 7002 foi alterada em outro terminal (valor de R$ 100,00 para R$ 150,00). Nada foi baixado; abra a baixa "
                        "novamente."),
         {{"select situacao || ' ' || cast(valor as integer) from contasrec where idcontarec = 7002", "a Receber 150"}}},
        {"a payable B paid while the editor had it",
         {"contaabre pag 7101", "contapoe VALOR 150,00"},
         {"baixaabre pag 7101", "baixaconf 100,00 2"},
         "contagrava",
         QStringLiteral("A conta 7101 não está mais em aberto (situação \"Paga\"): ela mudou em outro terminal enquanto estava "
                        "aberta aqui. Nada foi gravado."),
         {{"select situacao || ' ' || cast(valor as integer) from contaspag where idcontapag = 7101", "Paga 100"}}},
        {"a payment of a payable B raised",
         {"baixaabre pag 7102"},
         {"contaabre pag 7102", "contapoe VALOR 150,00", "contagrava"},
         "baixaconf 100,00 2",
         QStringLiteral("A conta 7102 foi alterada em outro terminal (valor de R$ 100,00 para R$ 150,00). Nada foi baixado; abra a baixa "
                        "novamente."),
         {{"select situacao || ' ' || cast(valor as integer) from contaspag where idcontapag = 7102", "a Pagar 150"}}},
        {"a multiple settlement of a receivable B raised",
         {"baixasabre rec 7005,7006"},
         {"contaabre rec 7006", "contapoe VALOR 150,00", "contagrava"},
         "baixasconf 2",
         QStringLiteral("A conta 7006 foi alterada em outro terminal (valor de R$ 100,00 para R$ 150,00). Nada foi baixado; abra a baixa "
                        "novamente."),
         {{"select count(*) from contasrec where idcontarec in (7005, 7006) and situacao = 'a Receber'", "2"}}},
        {"a renegotiation of a receivable B lowered",
         {"reparcabre 7003,7004 2"},
         {"contaabre rec 7004", "contapoe VALOR 60,00", "contagrava"},
         "reparcconf",
         QStringLiteral("A conta 7004 foi alterada em outro terminal (valor de R$ 100,00 para R$ 60,00). Nada foi reparcelado; abra o "
                        "reparcelamento novamente."),
         {{"select count(*) || ' ' || cast(sum(valor) as integer) from contasrec where idcontarec in (7003, 7004) and situacao = 'a Receber'",
           "2 160"}}},
        {"a service order B has open in its editor",
         {},
         {"osabre 903"},
         "osabre 903",
         QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e tente novamente."),
         {},
         {"osfecha"}},
        // B changes a header column only, A another one
        {"a quote's note typed over the status B chose",
         {"orcabre " + id(orcamentos2[0]), "cab orc ANOTA NOTA-A"},
         {"orcabre " + id(orcamentos2[0]), "cab orc STATUS Aprovado", "orcgrava"},
         "orcgrava",
         QStringLiteral("O orçamento %1 foi alterado em outro terminal. Nada foi gravado: feche o orçamento e abra-o novamente.")
             .arg(numero(orcamentos2[0])),
         {{"select status || ' ' || coalesce(nullif(anota, ''), '-') from orcamento where idorcamento = " + id(orcamentos2[0]), "Aprovado -"}}},
        {"a purchase order's note typed over the supplier B chose",
         {"compabre " + id(compras2[0]), "compobs URGENTE"},
         {"compabre " + id(compras2[0]), "cab comp FORNECEDOR FORNECEDOR-B", "compgrava"},
         "compgrava",
         recusaPedido.arg(numero(compras2[0])),
         {{"select fornecedor || ' ' || coalesce(obs, '-') from compras where idcompra = " + id(compras2[0]), "FORNECEDOR-B -"}}},
        {"a pre-sale ticket's note typed over the payment form B chose",
         {"pvabre 1003", "pvgrava", "cab pv OBS DO-A"},
         {"pvabre 1003", "cab pv FORMAPAGTO Cheque", "pvgrava"},
         "pvgrava",
         QStringLiteral("A pré-venda 000003 foi alterada em outro terminal. Nada foi gravado: feche a pré-venda e abra-a novamente."),
         {{"select formapagto || ' ' || coalesce(nullif(obs, ''), '-') from prevenda where idprevenda = 1003", "Cheque -"}}},
        {"a consignment's note typed over the buyer B typed",
         {"consabre 1002", "cab cons ANOTA DO-A"},
         {"consabre 1002", "cab cons COMPRADOR JOAO", "consgrava"},
         "consgrava",
         QStringLiteral("A consignação Nº 000002 foi alterada em outro terminal. Nada foi gravado: feche a consignação e abra-a novamente."),
         {{"select comprador || ' ' || coalesce(anota, '-') from vendas_consig where idconsig = 1002", "JOAO -"}}},
        {"a production order's note typed over the kind B chose",
         {"prodabre 2", "cab prod ANOTA DO-A"},
         {"prodabre 2", "cab prod MODALIDADE INTERNA", "prodgrava"},
         "prodgrava",
         QStringLiteral("A produção 000002 foi alterada em outro terminal. Nada foi gravado: feche a produção e abra-a novamente."),
         {{"select modalidade || ' ' || coalesce(anota, '-') from producao where idproducao = 2", "INTERNA -"}}},
        // B changes the plan only, A saves another thing
        {"an order's line saved over the plan B moved to 30 days",
         {"pedabre 2", "pedlinha 000003 2"},
         {"pedabre 2", "pedprazo 30", "pedgrava"},
         "pedgrava",
         recusaPedido.arg(QStringLiteral("000002")),
         {{"select cast(totalvenda as integer) from vendas where idvenda = 2", "185"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) || ' ' || (max(vencto) - current_date) from fatvendas"
           " where nvenda = '000002'", "1 185 30"}}},
        {"a purchase order's note saved over the plan B laid out",
         {"compabre " + id(compra3), "compobs URGENTE"},
         {"compabre " + id(compra3), "compplano 2 30", "compgrava"},
         "compgrava",
         recusaPedido.arg(numero(compra3)),
         {{"select coalesce(obs, '-') from compras where idcompra = " + id(compra3), "-"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) || ' ' || (max(vencto) - current_date) from fatcompras"
           " where ncompra = '" + numero(compra3) + "'", "2 20 60"}}},
        {"a production order's note saved over the hours B logged",
         {"prodabre 2", "cab prod ANOTA DO-A"},
         {"prodabre 2", "prodhora 08:00 10:00 30", "prodgrava"},
         "prodgrava",
         QStringLiteral("A produção 000002 foi alterada em outro terminal. Nada foi gravado: feche a produção e abra-a novamente."),
         {{"select coalesce(anota, '-') from producao where idproducao = 2", "-"},
          {"select count(*) || ' ' || cast(sum(valortot) as integer) || ' ' || min(horatot) from oshoras where idproducao = 2",
           "1 60 02:00"}}},
        // the consignment's plan is billed as it is saved, against what is left to bill as stored
        {"a consignment's billing over the one B made",
         {"consabre 1004", "consplano Dinheiro 40"},
         {"consabre 1004", "consplano Dinheiro 20", "consgrava"},
         "consgrava",
         QStringLiteral("O valor do plano de pagamento (R$ 40,00) é maior que o valor a faturar da consignação (R$ 30,00)."),
         {{"select cast(totalfat as integer) from vendas_consig where idconsig = 1004", "20"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from fatvendas_consig where idconsig = 1004", "1 20"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from contasrec where idconsig = 1004", "1 20"}}},
        {"a consignment's note saved beside the billing B made",
         {"consabre 1004", "cab cons ANOTA DO-A"},
         {"consabre 1004", "consplano Dinheiro 10", "consgrava"},
         "consgrava",
         {},
         {{"select cast(totalfat as integer) || ' ' || anota from vendas_consig where idconsig = 1004", "30 DO-A"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from fatvendas_consig where idconsig = 1004", "2 30"}}},
        // B deletes the document A has open
        {"a quote B deleted",
         {"orcabre " + id(orcamentos2[1]), "cab orc ANOTA NOTA-A"},
         {"!delete from orcamento where idorcamento = " + id(orcamentos2[1])},
         "orcgrava",
         kNaoLocalizado,
         {{"select count(*) from orcamento where idorcamento = " + id(orcamentos2[1]), "0"}}},
        {"a purchase order B deleted",
         {"compabre " + id(compras2[1]), "compobs URGENTE"},
         {"!delete from compras where idcompra = " + id(compras2[1])},
         "compgrava",
         kNaoLocalizado,
         {{"select count(*) from compras where idcompra = " + id(compras2[1]), "0"}}},
        {"a pre-sale ticket B deleted",
         {"pvabre 1004", "cab pv OBS DO-A"},
         {"!delete from prevenda where idprevenda = 1004"},
         "pvgrava",
         kNaoLocalizado,
         {{"select count(*) from prevenda where idprevenda = 1004", "0"}}},
        {"a consignment B deleted",
         {"consabre 1003", "cab cons ANOTA DO-A"},
         {"!delete from vendas_consig where idconsig = 1003"},
         "consgrava",
         kNaoLocalizado,
         {{"select count(*) from vendas_consig where idconsig = 1003", "0"}}},
        {"a production order B deleted",
         {"prodabre 3", "cab prod ANOTA DO-A"},
         {"!delete from producao where idproducao = 3"},
         "prodgrava",
         kNaoLocalizado,
         {{"select count(*) from producao where idproducao = 3", "0"}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        for (const QString& p : k.abreA)
            passo(*a, p);
        for (const QString& p : k.mudaB)
            passo(*b, p);
        const QStringList r = (*a)(comando(k.confirmaA));
        if (k.recusa.isEmpty())
            EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;
        else
            EXPECT_EQ((QStringList{r.value(0), r.value(2)}), (QStringList{QStringLiteral("erro"), k.recusa})) << r;
        for (const auto& [sql, lido] : k.guardado)
            EXPECT_EQ(valor(sql).toString(), lido) << sql.toStdString();
        for (const QString& p : k.depoisB)
            passo(*b, p);
    }

    // save, change and save again in one opening; a refused work done again once reopened
    struct DeNovo
    {
        const char* nome;
        QStringList passos;
        std::vector<std::pair<QString, QString>> guardado;
    };
    const std::vector<DeNovo> denovo{
        {"sales order",
         {"pedabre 3", "pedlinha 000002 3", "pedgrava", "pedlinha 000003 2", "pedgrava", "pedfatura"},
         {{"select status || ' ' || cast(totalvenda as integer) from vendas where idvenda = 3", "Faturado 195"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from contasrec where idvenda = 3", "1 195"}}},
        {"sales order billed after the refusal",
         {"pedabre 1", "pedfatura"},
         {{"select status || ' ' || cast(totalvenda as integer) from vendas where idvenda = 1", "Faturado 50"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from contasrec where idvenda = 1", "1 50"},
          {"select count(*) from iprodmov i join prodmov p on p.codigo = i.codigomovimento and p.empresa = i.empresa"
           " where p.idvenda = 1 and i.nprod = '000003'", "0"}}},
        {"purchase order",
         {"compabre " + compra, "compobs URGENTE", "compgrava", "complinha 000003 1 10", "compgrava"},
         {{"select count(*) || ' ' || cast(sum(qtde) as integer) from icompra where ncompra = '000001'", "2 8"},
          {"select cast(vltotal as integer) || ' ' || obs from compras where idcompra = " + compra, "80 URGENTE"}}},
        {"production order",
         {"prodabre 1", "prodoutro 000002 1 10", "prodgrava", "prodoutro 000003 1 60", "prodgrava"},
         {{"select count(*) from iprodu2 where nproducao = '000001'", "4"},
          {"select vlcustototal from producao where idproducao = 1", "150"}}},
        {"stock movement, saved and reopened to be concluded",
         {"emovabre 1002", "emovlinha 000003 4", "emovgrava", "emovabre 1002", "emovlinha 000002 2", "emovconclui"},
         {{"select status || ' ' || qtdeitens from prodmov where idprodmov = 1002", "Concluído 3"},
          {"select count(*) || ' ' || min(status) from iprodmov where codigomovimento = '000900'", "3 2"},
          // stock moved once by each of its lines: 000002 from 95 by 1 + 2, 000003 from 98 by 4
          {"select cast(qtdedisp as integer) from produtos where nprod = '000002'", "98"},
          {"select cast(qtdedisp as integer) from produtos where nprod = '000003'", "102"}}},
        {"the service order's invoicing, reopened",
         {"osfatfecha", "osfatle 1", "osfattrava", "osfatgrava 0", "osfatgrava 0", "osfatfecha"},
         {{"select count(*) from fatos where idos = 1", "1"}, {"select vlsaldo from ordemservico where idordem = 1", "100"}}},
        {"the drafts, reopened",
         {"nfeabre 7 901,902 1", "nfeemite", "nfeabre 7 901,902 4", "nfeemite"},
         {{"select cast(totalprod as integer) || ' ' || cast(totalserv as integer) from notafiscal", "287 150"},
          {"select vlserv from nfse", "150"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from contasrec where descricao starting with 'OS(s)'", "2 587"}}},
        {"quote",
         {"orcabre " + orcamento, "orclinha P2 3 5", "orcgrava", "orclinha P1 1 10", "orcgrava"},
         {{"select list(cast(qtde as integer), '/') from (select qtde from iorcamento where norcamento = '000001' order by nprod)", "1/3"}}},
        {"pre-sale ticket",
         {"pvabre 1002", "pvlinha 000002 3 25", "pvgrava", "pvlinha 000003 1 60", "pvgrava"},
         {{"select cast(total as integer) from prevenda where idprevenda = 1002", "135"},
          {"select count(*) from iprevenda where nprevenda = '000002'", "2"}}},
        {"consignment",
         {"consabre 1001", "conslinha 000002 3 25", "consgrava", "conslinha 000003 2 60", "consgrava"},
         {{"select count(*) || ' ' || cast(sum(qtde) as integer) from ivendas_consig where nconsig = '000001'", "2 5"},
          {"select cast(totalprod as integer) from vendas_consig where idconsig = 1001", "195"}}},
        {"store-credit contract",
         {"credabre 501", "credobs URGENTE", "credgrava", "credobs LIGAR", "credgrava"},
         {{"select situacao || ' ' || obs || ' ' || anota from crediario where idcrediario = 501", "Fechado LIGAR QUITADO"}}},
        {"a received instalment, asked about as received",
         {"credpergunta 5011", "credconfirma"},
         {{"select count(*) from contasrec where idcontarec = 5011", "0"}}},
        {"purchase quotation",
         {"cotabre 501", "cotobs URGENTE", "cotgrava", "cotlinha P3 1", "cotgrava"},
         {{"select obs || ' ' || (select count(*) from cotacao_itens where ncotacao = '000501') || ' '"
           " || (select count(*) from cotacao_forne where ncotacao = '000501') from cotacao where idcotacao = 501", "URGENTE 3 1"}}},
        {"fixed payable",
         {"fixabre 501", "fixapoe DESCRICAO URGENTE", "fixagrava", "fixapoe NOMECONTA ALUGUEL2", "fixagrava"},
         {{"select nomeconta || ' ' || cast(valor as integer) || ' ' || descricao from contaspagfixa where idcontapagfixa = 501",
           "ALUGUEL2 150 URGENTE"}}},
        {"raw materials",
         {"mpabre 503", "mpminima 2", "mpgrava", "mplinha 000002 1", "mpgrava"},
         {{"select count(*) from iprodup where nprodorigi = '000503'", "3"},
          {"select cast(qtdeproducao as integer) from produtos where idproduto = 503", "2"}}},
        {"boleto: A's instructions stored beside the interest B raised",
         {"bolabre 501", "bolpoe INSTRUCAO PROTESTAR", "!update contasrec_boletos set moradiaria = 12 where idboleto = 501", "bolgrava"},
         {{"select cast(moradiaria as integer) || ' ' || instrucao from contasrec_boletos where idboleto = 501", "12 PROTESTAR"}}},
        {"label layout",
         {"etqabre", "etqcolunas 1", "etqimp jato", "etqgrava", "etqabre", "etqcolunas 2", "etqgrava"},
         {{"select count(*) || ' ' || min(etq_colunas) || ' ' || min(c.etq_imp) from etiquetasconf, config c where c.empresa = 1",
           "1 2 Jato Tinta"}}},
        {"report",
         {"relabre 1001", "relnome VENDAS2", "relgrava", "relabre 1001", "relsql select 3 from rdb$database", "relgrava"},
         {{"select nome || ' ' || comandosql from relatorios where id = 1001", "VENDAS2 select 3 from rdb$database"}}},
        {"fiscal entry of a purchase",
         {"nfentabre " + compra, "nfenticms 5", "nfentchave AAA", "nfentgrava", "nfentabre " + compra, "nfenticms 6", "nfentgrava"},
         {{"select count(*) || ' ' || cast(max(icms) as integer) from notafiscalent", "1 6"},
          {"select nfchave from compras where idcompra = " + compra, "AAA"}}},
        {"brands",
         {"gfabre MARC", "gfgrava 2002 ZETA3", "gfgrava 2002 ZETA4", "gfgrava 0 NOVA"},
         {{"select list(descricao) from (select descricao from grupofin where tipo = 'MARC' order by descricao)", "NOVA,ZETA4"}}},
        {"client",
         {"abre 5001", "poe FONE1 444", "grava", "poe FONE2 555", "grava"},
         {{"select fone1 || ' ' || fone2 from clientes where idcliente = 5001", "444 555"}}},
        {"unit of measure",
         {"unabre 2101", "unpoe TIPO2 PECAS", "ungrava", "unpoe TIPO2 PECA", "ungrava"},
         {{"select tipo2 from grupofin where idgrupo = 2101", "PECA"}}},
        {"bulk update, applied again over the products read again",
         {"edaplica"},
         {{"select descricao from produtos where idproduto = 601", "NOVO-A"},
          {"select count(*) from iprodmov where nprod = '000602'", "0"}}},
        {"account, saved again once told",
         {"plangrava"},
         {{"select descricao2 || '|' || descricao || '|' || fluxo from planodeconta where idplanoconta = 601", "VENDAS-A|6 - VENDAS-A|sim"}}},
        {"vehicle data, reopened",
         {"veicabre 604", "veicpoe SERIE A", "veicgrava"},
         {{"select count(*) || ' ' || min(serie) from produtosveic where idproduto = 604", "1 A"}}},
        {"import map, saved again once told",
         {"mapagrava"},
         {{"select cli_razao || ' ' || prod_descricao from importacao", "1 3"}}},
        {"registries saved again once told",
         {"regabre FORNECEDORES 6001", "regpoe RAZAO DE_A", "reggrava", "reggrava", "regabre PRODUTOS 6001", "regpoe DESCRICAO DE_A",
          "reggrava", "regabre FUNCIONARIOS 6001", "regpoe NOME DE_A", "reggrava", "regabre CFOP 6001", "regpoe NATUREZAOP DE_A", "reggrava",
          "regabre CODPAGTO 6001", "regpoe DESCRICAO DE_A", "reggrava", "regabre CONTAS 6001", "regpoe NOME DE_A", "reggrava",
          "regabre TRANSPORTADOR 6001", "regpoe RAZAOSOCIAL DE_A", "reggrava", "regpoe OBS NOTA", "reggrava", "regabre CONFIG 1",
          "regpoe CAB1 DE_A", "reggrava", "regabre CONFIGCLI 1", "regpoe CAMPO1 DE_A", "reggrava", "regabre SERVICOS 6001",
          "regpoe DESCRICAO DE_A", "reggrava", "regabre GRUPOS 6001", "regpoe GRUPO DE_A", "reggrava", "regabre GRUPOSSERV 6001",
          "regpoe DESCRICAO DE_A", "reggrava", "regabre FERRAMENTAS 6001", "regpoe DESCRICAO DE_A", "reggrava"},
         {{"select f.razao || p.descricao || u.nome || c.naturezaop || t.descricao || k.nome || r.razaosocial || r.obs from fornecedores f,"
           " produtos p, funcionarios u, cfop c, codpagto t, contas k, transportador r where f.idfornecedor = 6001 and p.idproduto = 6001"
           " and u.idfuncionario = 6001 and c.idcfop = 6001 and t.idcondpagto = 6001 and k.idconta = 6001 and r.idtransportador = 6001",
           "DE_ADE_ADE_ADE_ADE_ADE_ADE_ANOTA"},
          {"select g.cab1 || c.campo1 from config g, configcli c where g.idconfig = 1 and c.idconfigcli = 1", "DE_ADE_A"},
          {"select s.descricao || g.grupo || v.descricao || f.descricao from servicos s, grupos g, gruposserv v, ferramentas f"
           " where s.idservico = 6001 and g.idgrupo = 6001 and v.idgrupo = 6001 and f.idferramenta = 6001", "DE_ADE_ADE_ADE_A"}}},
        {"receivable, reopened",
         {"contaabre rec 7002", "contapoe VALOR 120,00", "contagrava", "contapoe VALOR 130,00", "contagrava"},
         {{"select cast(valor as integer) from contasrec where idcontarec = 7002", "130"}}},
        {"settlement, reopened",
         {"baixaabre rec 7002", "baixaconf 130,00 2"},
         {{"select situacao from contasrec where idcontarec = 7002", "Recebida"}}},
        {"payment, reopened",
         {"baixaabre pag 7102", "baixaconf 150,00 2"},
         {{"select situacao from contaspag where idcontapag = 7102", "Paga"}}},
        {"multiple settlement, reopened",
         {"baixasabre rec 7005,7006", "baixasconf 2"},
         {{"select count(*) from contasrec where idcontarec in (7005, 7006) and situacao = 'Recebida'", "2"}}},
        {"renegotiation, simulated again",
         {"reparcabre 7003,7004 2", "reparcconf"},
         {{"select count(*) from contasrec where idcontarec in (7003, 7004) and situacao = 'a Receber'", "0"}}},
        {"service order, once B closed it",
         {"osabre 903", "osgrava", "osgrava", "osfecha"},
         {{"select nordem from ordemservico where idordem = 903", "000903"}}},
        // the plans refused above: saved again once reopened
        {"sales order's plan",
         {"pedabre 2", "pedlinha 000003 2", "pedgrava"},
         {{"select cast(totalvenda as integer) from vendas where idvenda = 2", "245"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from fatvendas where nvenda = '000002'", "1 245"}}},
        {"purchase order's plan",
         {"compabre " + id(compra3), "compobs URGENTE", "compgrava"},
         {{"select obs from compras where idcompra = " + id(compra3), "URGENTE"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from fatcompras where ncompra = '" + numero(compra3) + "'", "2 20"}}},
        {"consignment's billing",
         {"consabre 1004", "consplano Dinheiro 20", "consgrava"},
         {{"select cast(totalfat as integer) from vendas_consig where idconsig = 1004", "50"},
          {"select count(*) || ' ' || cast(sum(valor) as integer) from fatvendas_consig where idconsig = 1004", "3 50"}}},
        // the header refused above, typed again once reopened: B's column stays
        {"quote's header",
         {"orcabre " + id(orcamentos2[0]), "cab orc ANOTA NOTA-A", "orcgrava"},
         {{"select status || ' ' || anota from orcamento where idorcamento = " + id(orcamentos2[0]), "Aprovado NOTA-A"}}},
        {"purchase order's header",
         {"compabre " + id(compras2[0]), "compobs URGENTE", "compgrava"},
         {{"select fornecedor || ' ' || obs from compras where idcompra = " + id(compras2[0]), "FORNECEDOR-B URGENTE"}}},
        {"pre-sale ticket's header",
         {"pvabre 1003", "cab pv OBS DO-A", "pvgrava"},
         {{"select formapagto || ' ' || obs from prevenda where idprevenda = 1003", "Cheque DO-A"}}},
        {"consignment's header",
         {"consabre 1002", "cab cons ANOTA DO-A", "consgrava"},
         {{"select comprador || ' ' || anota from vendas_consig where idconsig = 1002", "JOAO DO-A"}}},
        {"production order's header",
         {"prodabre 2", "cab prod ANOTA DO-A", "prodgrava"},
         {{"select modalidade || ' ' || anota from producao where idproducao = 2", "INTERNA DO-A"},
          {"select count(*) || ' ' || cast(sum(valortot) as integer) from oshoras where idproducao = 2", "1 60"}}},
    };
    for (const DeNovo& k : denovo) {
        SCOPED_TRACE(k.nome);
        for (const QString& p : k.passos)
            passo(*a, p);
        for (const auto& [sql, lido] : k.guardado)
            EXPECT_EQ(valor(sql).toString(), lido) << sql.toStdString();
    }

    // B makes a service order of the quote A has open; A's note is saved and the quote keeps
    // B's order number, which the editor only shows
    passo(*a, "orcabre " + id(orcamentos2[0]));
    // past the orders and lines this test inserted with keys of its own
    for (const char* g : {"gen_ordemservico_id", "gen_osprod_id", "gen_osserv_id"})
        valor(QStringLiteral("select gen_id(%1, 10000) from rdb$database").arg(QString::fromLatin1(g)));
    const QStringList convertido = (*b)({QStringLiteral("orcconverte"), id(orcamentos2[0])});
    EXPECT_EQ(convertido.value(0), QStringLiteral("ok")) << convertido;
    const QString ordem = convertido.value(1);
    passo(*a, QStringLiteral("cab orc ANOTA NOTA-2"));
    passo(*a, QStringLiteral("orcgrava"));
    EXPECT_EQ(valor("select coalesce(nos, '-') || ' ' || anota from orcamento where idorcamento = " + id(orcamentos2[0])).toString(),
              ordem + QStringLiteral(" NOTA-2"));
}

// Two terminals saving the first label set-up, or a purchase's first fiscal entry, at the same
// moment: the second meets the first one's save before its commit and writes nothing; the table
// holds one row of each.
TEST_F(TerminaisTest, TwoFirstSavesAtOnceOfTheLabelSetUpOrAFiscalEntryStoreOne)
{
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QString compra = (*a)({QStringLiteral("compras"), QStringLiteral("1"), QStringLiteral("000002")}).value(1).section(u':', 0, 0);
    const auto comando = [](const QString& t) { return t.split(u' '); };
    struct Caso
    {
        const char* nome;
        QString abre, grava;
        bool conflito; // refused as a record being saved, rather than in the editor's own words
        QString tabela;
    };
    for (const Caso& k : {Caso{"label set-up", QStringLiteral("etqabre"), QStringLiteral("etqgrava"), false, QStringLiteral("etiquetasconf")},
                          Caso{"fiscal entry", QStringLiteral("nfentabre ") + compra, QStringLiteral("nfentgrava"), true,
                               QStringLiteral("notafiscalent")}}) {
        SCOPED_TRACE(k.nome);
        for (Terminal* t : {a.get(), b.get()})
            EXPECT_EQ((*t)(comando(k.abre)), kOk);
        for (Terminal* t : {a.get(), b.get()}) // a layout of its own in each
            EXPECT_EQ((*t)({QStringLiteral("etqcolunas"), t == a.get() ? QStringLiteral("3") : QStringLiteral("2")}), kOk);
        EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
        a->envia(comando(k.grava));
        EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
        const QStringList r = (*b)(comando(k.grava));
        if (k.conflito)
            esperaConflito(r);
        else
            EXPECT_EQ(r, (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                                      QStringLiteral("A configuração das etiquetas foi alterada em outro terminal. Nada foi gravado: feche "
                                                     "a configuração e abra-a novamente.")}));
        a->envia({QStringLiteral("segue")});
        EXPECT_EQ(a->resposta(), kOk);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(k.tabela)).toInt(), 1);
    }
}

// Two terminals cloning the same products into one company: the run that comes second while the
// first is under way is refused at once, naming it, with nothing written; run afterwards it finds
// the products there and copies none. A transfer into the company meanwhile is refused too.
TEST_F(TerminaisTest, TwoClonesIntoOneCompanyCopyEachProductOnce)
{
    for (const char* s : {"insert into empresa (idempresa, razao) values (2, 'FILIAL')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
                          " values (1001, 1, '000001', 'CABO USB', 10, 20, 'Ativo', 'Sim')",
                          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
                          " values (1002, 1, '000002', 'MOUSE', 30, 5, 'Ativo', 'Sim')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QStringList clona{QStringLiteral("clona"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001,000002")};
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia(clona);
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    EXPECT_EQ((*b)(clona), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"),
                                        QStringLiteral("Uma clonagem de produtos para a empresa 2 está em andamento em outro terminal.\n"
                                                       "Nada foi gravado; aguarde o término e tente novamente.")}));
    const QStringList transf = (*b)({QStringLiteral("transfabre"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("000001"),
                                     QStringLiteral("1")});
    EXPECT_EQ(transf.value(0), QStringLiteral("ok")) << transf;
    const QStringList rt = (*b)({QStringLiteral("transfconf"), QStringLiteral("0")});
    EXPECT_EQ(rt.value(2), QStringLiteral("Uma clonagem de produtos para a empresa 2 está em andamento em outro terminal.\n"
                                          "Nada foi gravado; aguarde o término e tente novamente.")) << rt;
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("ok"), QStringLiteral("2")}));
    EXPECT_EQ((*b)(clona), (QStringList{QStringLiteral("ok"), QStringLiteral("0")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '/' || count(distinct nprod) from produtos where empresa = 2")).toString(),
              QStringLiteral("2/2"));
}

// Two terminals saving the same new pair of state and NCM, of two companies: the second waits
// for the first one's save, counts it and is refused; a pair of its own is saved.
TEST_F(TerminaisTest, TwoTerminalsSavingOneNewStateAndNcmPairStoreItOnce)
{
    db::execute(conferencia, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL')"));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    EXPECT_EQ((*b)({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("0629"), QStringLiteral("2")}).value(0), QStringLiteral("ok"));
    const QStringList par{QStringLiteral("stnovo"), QStringLiteral("SP"), QStringLiteral("85044010")};
    EXPECT_EQ((*a)({QStringLiteral("pausa")}), kOk);
    a->envia(par);
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    b->envia(par);
    b->esperaTrava("B to reach the lock while A holds it");
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta(), kOk);
    EXPECT_EQ(b->resposta(), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Já existe um NCM cadastrado a UF selecionada.")}));
    EXPECT_EQ((*b)({QStringLiteral("stnovo"), QStringLiteral("RJ"), QStringLiteral("85044010")}), kOk);
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '/' || count(distinct uf || ncm) from relacionamentost")).toString(), QStringLiteral("2/2"));
}

// A payment kind another terminal renames after the billing's check and before its posting reads
// it: the sales order's billing, the consignment's and the service order's invoicing are refused
// in the check's words with nothing written, and bill once the kind is back.
TEST_F(TerminaisTest, ABillingWhoseKindAnotherTerminalRenamesMeanwhileBooksNothing)
{
    for (const char* s :
         {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
          "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa, conta) values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1, 2)",
          "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
          " values (2, 1, '000002', 'PRODUTO 000002', 25, 100, 'Ativo', 'Sim')",
          "insert into vendas (idvenda, empresa, nvenda, status, idcliente, nomecli, totalprod, totalsub, totalvenda)"
          " values (1, 1, '000001', 'a Faturar', '1', 'ANA', 50, 50, 50)",
          "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
          " values (1, 1, '000001', '000002', 'PRODUTO 000002', 2, 25, 50)",
          // a consignment returned with all of its 2 x 000002 sold, 50,00 to bill
          "insert into vendas_consig (idconsig, empresa, nconsig, status, idcliente, nomecli, totalprod, totalremessa, totalvenda, totalfat)"
          " values (1, 1, '000001', 'Retorno', '1', 'ANA', 50, 50, 50, 0)",
          "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal, qtdedev, qtdevend)"
          " values (1, 1, '000001', '000002', 'PRODUTO 000002', 2, 25, 50, 0, 2)",
          "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vlpecas, vlservicos, vltotal, vlsaldo)"
          " values (1, 1, '000001', '1', 'ANA', 'Aberta', 0, 50, 50, 0)"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    const QString recusa = QStringLiteral("Parcela 01/01: a forma de pagamento \"Dinheiro\" não está cadastrada como espécie de faturamento.");
    struct Caso
    {
        const char* nome;
        QStringList abre;
        QString pausa, confirma, confirmaDeNovo;
        QString faturado; // what the billing leaves, read back
    };
    const std::vector<Caso> casos{
        {"sales order", {"pedabre 1"}, "select status from vendas where idvenda", "pedfatura", "pedfatura",
         "select v.status || ' ' || (select count(*) || '/' || cast(coalesce(sum(valor), 0) as integer) from contasrec where idvenda = 1)"
         " || ' ' || (select count(*) from icontas where idvenda = 1) || ' ' || (select count(*) from prodmov where idvenda = 1)"
         " from vendas v where idvenda = 1"},
        {"consignment", {"consabre 1", "consplano Dinheiro 50"}, "from vendas_consig where idconsig", "consgrava", "consgrava",
         "select cast(c.totalfat as integer) || ' ' || (select count(*) || '/' || cast(coalesce(sum(valor), 0) as integer) from contasrec where idconsig = 1)"
         " || ' ' || (select count(*) from icontas where idconsig = 1) || ' ' || (select count(*) from fatvendas_consig)"
         " from vendas_consig c where idconsig = 1"},
        {"service order", {"osfatle 1"}, "from ordemservico where idordem", "osfatgrava 50", "osfatgrava 0",
         "select cast(o.vlsaldo as integer) || ' ' || (select count(*) || '/' || cast(coalesce(sum(valor), 0) as integer) from contasrec where idos = 1)"
         " || ' ' || (select count(*) from icontas where idos = 1) || ' ' || (select count(*) from fatos)"
         " from ordemservico o where idordem = 1"},
    };
    const QStringList antes{QStringLiteral("a Faturar 0/0 0 0"), QStringLiteral("0 0/0 0 0"), QStringLiteral("0 0/0 0 0")};
    const QStringList depois{QStringLiteral("Faturado 1/50 1 1"), QStringLiteral("50 1/50 1 1"), QStringLiteral("50 1/50 1 1")};
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& k = casos[i];
        SCOPED_TRACE(k.nome);
        for (const QString& p : k.abre)
            EXPECT_EQ((*a)(p.split(u' ')).value(0), QStringLiteral("ok")) << p.toStdString();
        EXPECT_EQ((*a)({QStringLiteral("pausasql"), k.pausa}), kOk);
        a->envia(k.confirma.split(u' '));
        EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
        db::execute(conferencia, QStringLiteral("update grupofin set descricao = 'Dinheiro 2' where idgrupo = 100"));
        conferencia.transaction().commit();
        a->envia({QStringLiteral("segue")});
        EXPECT_EQ(a->resposta(), (QStringList{QStringLiteral("erro"), QStringLiteral("outro"), recusa}));
        EXPECT_EQ(valor(k.faturado).toString(), antes[int(i)]);
        db::execute(conferencia, QStringLiteral("update grupofin set descricao = 'Dinheiro' where idgrupo = 100"));
        conferencia.transaction().commit();
        EXPECT_EQ((*a)(k.confirmaDeNovo.split(u' ')).value(0), QStringLiteral("ok"));
        EXPECT_EQ(valor(k.faturado).toString(), depois[int(i)]);
    }
}

// A refill billed on two terminals at once: the billing reads the refill under its lock, so the
// one that comes second waits its turn and appends to the log the first one wrote.
TEST_F(TerminaisTest, TwoTerminalsBillingOneRefillKeepEveryLineOfItsLog)
{
    for (const char* s : {"insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)",
                          "insert into recargas (idrecarga, empresa, nrecarga, idcliente, nomecliente, valor, historicolanca)"
                          " values (1, 1, '000001', '1', 'ANA', 30, '')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    const QStringList fatura{QStringLiteral("recfatura"), QStringLiteral("1"), QStringLiteral("5")};
    // A has read the refill and stands before its receivable: B's billing is refused, nothing of it written
    EXPECT_EQ((*a)({QStringLiteral("pausasql"), QStringLiteral("insert into contasrec")}), kOk);
    a->envia(fatura);
    EXPECT_EQ(a->resposta(), QStringList{QStringLiteral("pausado")});
    esperaConflito((*b)(fatura));
    a->envia({QStringLiteral("segue")});
    EXPECT_EQ(a->resposta().value(0), QStringLiteral("ok"));
    // B bills again: after A's line
    EXPECT_EQ((*b)(fatura).value(0), QStringLiteral("ok"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where idrecarga = 1")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select historicolanca from recargas where idrecarga = 1")).toString().count(QStringLiteral("[à Vista]")), 2);
}

// The folds as the engine runs them, without the program between: two sessions of the engine's own
// command-line client, each posting a movement and committing it, thousands of times on one
// account and month. Plain statements meet the other session's fold far more often than the
// screens do; no posting may be refused, and the kept balance must equal the plain sum.
TEST_F(TerminaisTest, TwoSessionsPostingPlainStatementsOnOneKeyNeverHaveAPostingRefused)
{
    db::execute(conferencia, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (81, 'BANCO', 'Conta Corrente', 1)"));
    conferencia.transaction().commit();
    constexpr int kRodadas = 3000;
    const QString banco = QStringLiteral("%1/%2:%3/%4").arg(srv->host, srv->porta, srv->dados, arquivo);
    std::vector<std::unique_ptr<QProcess>> sessoes;
    for (int s = 0; s < 2; ++s) {
        QString roteiro = QStringLiteral("commit;\n");
        for (int i = 0; i < kRodadas; ++i)
            roteiro += QStringLiteral("set transaction read committed record_version no wait;\n"
                                      "insert into icontas (idiconta, idconta, data, valor, descricao)"
                                      " values (next value for gen_icontas_id, 81, date '2026-12-10', 1.25, 'S%1');\n"
                                      "commit;\n")
                           .arg(s);
        const QString caminho = pasta(QStringLiteral("sessao%1").arg(s)) + QStringLiteral("/lancamentos.sql");
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(roteiro.toUtf8());
        f.close();
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), srv->usuario, QStringLiteral("-password"),
                                             srv->senha, QStringLiteral("-i"), caminho, banco});
        sessoes.push_back(std::move(p));
    }
    for (auto& p : sessoes) {
        ASSERT_TRUE(terminou(*p));
        const QString saida = QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(saida.count(QStringLiteral("Statement failed")), 0) << saida.left(2000).toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from icontas where idconta = 81")).toInt(), 2 * kRodadas);
    EXPECT_EQ(valor(QStringLiteral("select sum(centavos) from saldoscontas where idconta = 81")).toLongLong(), 2 * kRodadas * 125);
    EXPECT_LT(valor(QStringLiteral("select count(*) from saldoscontas where idconta = 81")).toInt(), 100) << "the folds ran";
}

// Two terminals posting thousands of times each on one key of every kept total at once, each posting
// saved and committed on its own through its screen's save, so that nearly every one starts a fold,
// and one kind at a time in both terminals, so that each key takes both terminals' postings at their
// fastest: movements typed in the cash book on one account and month (and with them paid payables
// and receivables on one chart row and month), open payables and receivables on that chart row and
// month, and sales orders of one client, every fifth saved again a day earlier. The folds never
// refuse a posting, and every kept total still equals the plain sum of what was posted.
TEST_F(TerminaisTest, TwoTerminalsPostingThousandsOfTimesOnOneKeyNeverHaveAPostingRefused)
{
    for (const char* s : {"insert into contas (idconta, nome, tipo, empresa) values (81, 'BANCO', 'Conta Corrente', 1)",
                          "insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
                          " values (3, '2.01', '2.01 - FIXAS', 'Despesas', 'sim')",
                          "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '0001', 'MARIA', 'Ativo')"})
        db::execute(conferencia, QString::fromUtf8(s));
    conferencia.transaction().commit();
    auto a = terminal(QStringLiteral("pc1"));
    auto b = terminal(QStringLiteral("pc2"));
    struct Fase
    {
        const char* tipo;
        int rodadas;       // each terminal's
        const char* conta; // what each round leaves, counted
        int porRodada;
    };
    const Fase fases[] = {
        {"caixa", 1500, "select count(*) from icontas where idconta = 81", 2},
        {"contas", 1500, "select (select count(*) from contaspag where situacao = 'a Pagar')"
                         " + (select count(*) from contasrec where situacao = 'a Receber') from rdb$database", 2},
        {"vendas", 1500, "select count(*) from vendas", 1},
    };
    for (const Fase& f : fases) {
        const QStringList comando{QStringLiteral("lancamentos"), QString::fromLatin1(f.tipo), QString::number(f.rodadas),
                                  QStringLiteral("81"), QStringLiteral("3"), QStringLiteral("0001")};
        a->envia(comando);
        b->envia(comando);
        for (const QStringList& r : {a->resposta(), b->resposta()}) {
            ASSERT_EQ(r.value(0), QStringLiteral("ok")) << r;
            EXPECT_EQ(r.value(1), QStringLiteral("0")) << f.tipo << ": postings refused; the first: " << r.value(2).toStdString();
        }
        EXPECT_EQ(valor(QString::fromLatin1(f.conta)).toInt(), 2 * f.rodadas * f.porRodada) << f.tipo;
    }

    struct Soma
    {
        const char* nome;
        const char* mantida; // the kept rows' sum of the key
        const char* itens;   // the same summed from what was posted
    };
    const Soma somas[] = {
        {"account movements", "select sum(valor) from saldoscontas where idconta = 81",
         "select sum(valor) from icontas where idconta = 81"},
        {"account cents", "select sum(centavos) || '/' || sum(qtde) from saldoscontas where idconta = 81",
         "select sum(cast(cast(cast(valor as numeric(18,6)) as numeric(18,2)) * 100 as bigint)) || '/' || count(*)"
         " from icontas where idconta = 81"},
        {"paid payables", "select sum(valor) from pagosmes where lado = 'P' and idplanoconta = 3",
         "select sum(valorpag) from contaspag where datapag is not null"},
        {"received receivables", "select sum(valor) from pagosmes where lado = 'R' and idplanoconta = 3",
         "select sum(valorpag) from contasrec where datapag is not null"},
        {"open payables", "select sum(valor) from contasabertasmes where lado = 'P' and idplanoconta = 3",
         "select sum(cast(valor * 100 as bigint)) from contaspag where situacao = 'a Pagar'"},
        {"open receivables", "select sum(valor) from contasabertasmes where lado = 'R' and idplanoconta = 3",
         "select sum(cast(valor * 100 as bigint)) from contasrec where situacao = 'a Receber'"},
        // the kept rows hold the client's latest sale, and every date in them is one it had (four
        // orders in five keep theirs)
        {"latest sale", "select max(datavenda) from ultimasvendas where idcliente = '0001'",
         "select max(datavenda) from vendas where idcliente = '0001'"},
    };
    for (const Soma& s : somas) {
        const QVariant mantida = valor(QString::fromLatin1(s.mantida)), itens = valor(QString::fromLatin1(s.itens));
        ASSERT_FALSE(itens.isNull()) << s.nome;
        if (itens.typeId() == QMetaType::Double)
            EXPECT_NEAR(mantida.toDouble(), itens.toDouble(), 1e-6) << s.nome;
        else
            EXPECT_EQ(mantida.toString(), itens.toString()) << s.nome;
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ultimasvendas u where not exists"
                                   " (select 1 from vendas v where v.idcliente = u.idcliente and v.datavenda = u.datavenda)"))
                  .toInt(),
              0);
    // the client's latest sale as the report of clients who did not buy reads it from the kept rows
    // (a window far in the past leaves no client out) is the orders' own
    FiltroClientesVenda f;
    f.compraram = false;
    f.dias = 0;
    f.hoje = QDate(1900, 1, 1);
    const db::Consulta c = relatorio_clientes_venda(f);
    db::Query q(conferencia, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    const std::vector<QVariantList> clientes = clientes_venda(q, f);
    ASSERT_EQ(clientes.size(), 1u);
    EXPECT_EQ(clientes[0].value(q.columnIndex(QStringLiteral("ULTIMAVENDA"))).toDate(),
              valor(QStringLiteral("select max(datavenda) from vendas where idcliente = '0001'")).toDate());
    // and the folds did run: a few rows per key, not one per posting
    for (const char* t : {"saldoscontas", "pagosmes", "contasabertasmes", "ultimasvendas"})
        EXPECT_LT(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt(), 100) << t;
    const money::Centavos saldo = caixa::saldo(conferencia, 81);
    EXPECT_EQ(saldo.valor(), valor(QStringLiteral("select sum(cast(cast(cast(valor as numeric(18,6)) as numeric(18,2)) * 100 as bigint))"
                                                  " from icontas where idconta = 81"))
                                 .toLongLong());
}

// ---- the first start of this version on a database of the previous one ----

namespace {

const QString kAguardaEncerramento = QStringLiteral("Atualização do banco de dados: aguardando o encerramento do sistema nos "
                                                    "computadores abaixo. Ela começa sozinha quando todos saírem.");
const QString kAguardaOutro = QStringLiteral("Aguardando outro terminal concluir a atualização do banco de dados...");
const QString kVersaoAnterior = QStringLiteral("Um computador com uma versão anterior do Zeltra5 alterou o banco de dados: todos os "
                                               "computadores precisam usar esta versão. A correção do banco de dados aguarda o "
                                               "encerramento do sistema nos computadores abaixo e começa sozinha quando todos saírem.");
const QString kManutencao = QStringLiteral("O banco de dados foi fechado para manutenção pelo seu administrador. O sistema continua "
                                           "sozinho quando ele for reaberto; para desistir, clique em Sair.");
// The statement of the start's mark of its run with the database to itself: written before it takes
// the database, again once it has it, and cleared once it gave it back.
const QString kMarca = QStringLiteral("update or insert into nivelestrutura (id, exclusivo)");

// The kept tables the previous version lacked, with the triggers that keep them.
const char* const kMantidas[][3] = {
    {"PAGOSMES", "CONTASPAG_PAGOSMES", "CONTASREC_PAGOSMES"},
    {"CONTASABERTASMES", "CONTASPAG_ABERTASMES", "CONTASREC_ABERTASMES"},
    {"VENDASDIA", "VENDAS_VENDASDIA", nullptr},
    {"ULTIMASVENDAS", "VENDAS_ULTIMASVENDAS", nullptr},
    {"SALDOSFLEX", "IVENDASFLEX_SALDOSFLEX", nullptr},
    {"MOVPRODDIA", "IPRODMOV_MOVPRODDIA", "PRODMOV_MOVPRODDIA"},
};

} // namespace

class PrimeiraPartidaTest : public TerminaisTest
{
protected:
    // Accounts, a chart row, a client and a product to post on.
    void cadastros()
    {
        for (const char* s : {"insert into contas (idconta, nome, tipo, empresa) values (81, 'BANCO', 'Conta Corrente', 1)",
                              "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                              "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa, conta) values (100, 'Dinheiro', 'ES',"
                              " 'Dinheiro (a Vista)', 1, 2)",
                              "insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
                              " values (3, '2.01', '2.01 - FIXAS', 'Despesas', 'sim')",
                              "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '0001', 'MARIA', 'Ativo')",
                              "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
                              " values (1, 1, 'P1', 'CABO USB', 10, 100000, 'Ativo', 'Sim')"})
            db::execute(conferencia, QString::fromUtf8(s));
        conferencia.transaction().commit();
    }

    // Accounts, a chart row, a client, a product and 60 open receivables with short notes, then
    // the database as the previous version left it: its cash book, no kept tables of the six, the
    // receivables' notes as VARCHAR(2000) and no level of the upkeep's steps that change.
    void bancoAnterior()
    {
        cadastros();
        torna_livro_anterior(conferencia);
        for (const auto& m : kMantidas) {
            for (int i = 1; i < 3; ++i)
                if (m[i])
                    conferencia.executeImmediate(QStringLiteral("DROP TRIGGER ") + QLatin1String(m[i]));
            conferencia.transaction().commit();
            conferencia.executeImmediate(QStringLiteral("DROP TABLE ") + QLatin1String(m[0]));
            conferencia.transaction().commit();
        }
        for (const char* s : {"ALTER TABLE CONTASREC DROP DESCRICAO", "ALTER TABLE CONTASREC ADD DESCRICAO VARCHAR(2000)",
                              "DELETE FROM NIVELESTRUTURA"}) {
            conferencia.executeImmediate(QString::fromLatin1(s));
            conferencia.transaction().commit();
        }
        for (int i = 1; i <= 60; ++i)
            db::execute(conferencia, QStringLiteral("insert into contasrec (idcontarec, empresa, nomeconta, situacao, datacad, datavencto,"
                                                    " valor, cliente, idcliente, idplanoconta, descricao)"
                                                    " values (:i, 1, 'PARCELA', 'a Receber', current_date, current_date + cast(:i as integer), 1000, 'MARIA',"
                                                    " '0001', 3, :d)"),
                        {{QStringLiteral("i"), i}, {QStringLiteral("d"), QStringLiteral("NOTA ANTIGA %1").arg(i)}});
        conferencia.executeImmediate(QStringLiteral("SET GENERATOR GEN_CONTASREC_ID TO 1000"));
        conferencia.transaction().commit();
    }

    // A terminal of the previous version: it opened the database before this version's start and
    // keeps its statements prepared, as the program does.
    std::unique_ptr<Terminal> anterior(const QString& pc)
    {
        auto t = std::make_unique<Terminal>(pasta(pc), Terminal::Assincrono{}, QStringList{QStringLiteral("-sc")});
        t->inicio();
        EXPECT_EQ((*t)({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("0629")}).value(0), QStringLiteral("ok"));
        return t;
    }

    int tipoDescricao()
    {
        return valor(QStringLiteral("select f.rdb$field_type from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                    " where r.rdb$relation_name = 'CONTASREC' and r.rdb$field_name = 'DESCRICAO'"))
            .toInt();
    }
    bool gatilhoAnterior()
    {
        return valor(QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = 'ICONTAS_SALDOSCONTAS'"))
            .toString()
            .contains(QLatin1String("DECLARE PROCEDURE SOMA (C INTEGER, M DATE, V DOUBLE PRECISION, Q INTEGER)"));
    }
    int nivel() { return valor(QStringLiteral("select coalesce(max(nivel), 0) from nivelestrutura")).toInt(); }
    int modo() { return valor(QStringLiteral("select mon$shutdown_mode from mon$database")).toInt(); }
    int marca() { return valor(QStringLiteral("select coalesce(max(exclusivo), 0) from nivelestrutura")).toInt(); }
    void reconecta() { conferencia.connect(parametros_conexao(pasta(QStringLiteral("conferencia")) + QStringLiteral("/config.ini"))); }

    // gfix of the machine's Firebird on this test's database through the run's server, as the shop's
    // administrator runs it.
    void gfix(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("gfix"), args + QStringList{QStringLiteral("-user"), srv->usuario, QStringLiteral("-password"), srv->senha,
                                                           QStringLiteral("%1/%2:%3/%4").arg(srv->host, srv->porta, srv->dados, arquivo)});
        ASSERT_TRUE(terminou(p));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    }

    // The test's database made again from the run's template, connected.
    void bancoNovo()
    {
        if (conferencia.connected())
            conferencia.disconnect();
        QFile::remove(srv->dados + u'/' + arquivo);
        ASSERT_TRUE(QFile::copy(modelo, srv->dados + u'/' + arquivo));
        reconecta();
    }

    // Rounds of this month's cash book, payables and receivables posted by a terminal, none refused.
    void posta(Terminal& t, const QStringList& tipos = {QStringLiteral("caixa"), QStringLiteral("contas")})
    {
        for (const QString& tipo : tipos) {
            const QStringList r = t({QStringLiteral("lancamentos"), tipo, QStringLiteral("4"), QStringLiteral("81"), QStringLiteral("3"),
                                     QStringLiteral("0001")});
            EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;
            EXPECT_EQ(r.value(1), QStringLiteral("0")) << tipo.toStdString() << ": refused; the first: " << r.value(2).toStdString();
        }
    }
    // Tables with their columns' types, and the triggers with their sources.
    QStringList descreve_tabelas()
    {
        conferencia.transaction().commit();
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(conferencia,
                                                  QStringLiteral("select trim(r.rdb$relation_name) || '.' || trim(r.rdb$field_name) || ' '"
                                                                 " || f.rdb$field_type || ' ' || coalesce(f.rdb$character_length, 0) x"
                                                                 " from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                                                 " where coalesce(r.rdb$system_flag, 0) = 0"
                                                                 " union all select trim(rdb$trigger_name) || ' ' || hash(rdb$trigger_source)"
                                                                 " from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 order by 1"),
                                                  {}))
            r << l.value(QStringLiteral("X")).toString();
        return r;
    }

    // Every kept total against the plain sum of what it keeps, key by key, as its fill sums it.
    void confereTotais()
    {
        struct Mantida
        {
            const char* tabela;
            const char* chave;
            const char* somas;
        };
        const Mantida mantidas[] = {{"SALDOSCONTAS", "IDCONTA, MES", "VALOR, QTDE, CENTAVOS"},
                                    {"PAGOSMES", "LADO, EMPRESA, MES, IDPLANOCONTA", "VALOR"},
                                    {"CONTASABERTASMES", "LADO, EMPRESA, MES, IDPLANOCONTA", "VALOR"},
                                    {"VENDASDIA", "EMPRESA, DATAVENDA, STATUS", "PEDIDOS, TOTAIS, TOTAL"},
                                    {"SALDOSFLEX", "EMPRESA, IDVENDEDOR", "VALOR"},
                                    {"MOVPRODDIA", "EMPRESA, NPROD, DATA", "QTDE"}};
        registra_scripts_do_banco();
        for (const Mantida& m : mantidas) {
            QStringList cargas, colunas;
            QString definicoes; // a fill's WITH, which goes before the whole comparison
            for (const PassoEstrutura& p : passos_estrutura())
                if (p.tipo == PassoEstrutura::Tipo::Carga && p.nome == QLatin1String(m.tabela)) {
                    const QRegularExpression insert(QStringLiteral("^INSERT\\s+INTO\\s+\\w+\\s*\\(([^)]*)\\)\\s*((?:WITH\\s.*\\)\\s*)?)(SELECT\\s.*)$"),
                                                    QRegularExpression::DotMatchesEverythingOption);
                    const auto x = insert.match(p.texto1);
                    EXPECT_TRUE(x.hasMatch()) << p.texto1.toStdString();
                    colunas = x.captured(1).simplified().split(QStringLiteral(", "));
                    EXPECT_TRUE(definicoes.isEmpty() || x.captured(2).isEmpty()) << m.tabela << ": one fill with a WITH at most";
                    definicoes += x.captured(2);
                    cargas << x.captured(3);
                }
            ASSERT_FALSE(cargas.isEmpty()) << m.tabela;
            const QStringList chave = QString::fromLatin1(m.chave).split(QStringLiteral(", "));
            QStringList somas, iguais, junta;
            for (const QString& c : QString::fromLatin1(m.somas).split(QStringLiteral(", "))) {
                somas << QStringLiteral("sum(%1) %1").arg(c);
                iguais << QStringLiteral("abs(coalesce(k.%1, 0) - coalesce(s.%1, 0)) > 0.000001").arg(c);
            }
            for (const QString& c : chave)
                junta << QStringLiteral("k.%1 = s.%1").arg(c);
            const QString sql = definicoes +
                QStringLiteral("select count(*) from (select %1, %2 from %3 group by %1) k full join"
                               " (select %1, %2 from (%4) x (%5) group by %1) s on %6 where %7")
                    .arg(chave.join(QStringLiteral(", ")), somas.join(QStringLiteral(", ")), QLatin1String(m.tabela),
                         cargas.join(QStringLiteral(" union all ")), colunas.join(QStringLiteral(", ")), junta.join(QStringLiteral(" and ")),
                         iguais.join(QStringLiteral(" or ")));
            EXPECT_EQ(valor(sql).toInt(), 0) << m.tabela << " keys differ from the plain sums";
        }
        // a client's latest sale: the greatest date of the kept rows when that is a valid row's alone
        EXPECT_EQ(valor(QStringLiteral("select count(*) from (select empresa, idcliente, max(datavenda) d from vendas group by 1, 2) v"
                                       " where not exists (select 1 from ultimasvendas u where u.empresa = v.empresa"
                                       " and u.idcliente = v.idcliente and u.datavenda >= v.d)"))
                      .toInt(),
                  0);
    }
};

// Two terminals of the previous version keep posting, each posting committed on its own with the
// statements they prepared before: to the cash book, payables and receivables, sales orders and
// billing (with their stock), sellers' flex balances, and one of them writes receivables' notes
// and settles receivables.
// The first start of this version, begun meanwhile, changes nothing they run while they are
// connected, its splash naming them; when they close it goes on by itself. None of their writes
// is refused, every kept total then equals its plain sum, every receivable holds the last note
// committed to it and the notes are long texts.
TEST_F(PrimeiraPartidaTest, FirstStartWaitsUntilTheOthersCloseAndThenKeepsEveryTotalAndNote)
{
    bancoAnterior();
    auto a = anterior(QStringLiteral("pc1"));
    auto b = anterior(QStringLiteral("pc2"));
    QMap<int, QString> notas;
    int rodada = 0;
    const auto posta = [&] {
        ++rodada;
        for (const char* tipo : {"caixa", "contas", "vendas", "flex"}) {
            const QStringList r = (*a)({QStringLiteral("lancamentos"), QString::fromLatin1(tipo), QStringLiteral("4"), QStringLiteral("81"),
                                        QStringLiteral("3"), QStringLiteral("0001")});
            EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;
            EXPECT_EQ(r.value(1), QStringLiteral("0")) << tipo << ": refused; the first: " << r.value(2).toStdString();
        }
        const QStringList f = (*a)({QStringLiteral("faturas"), QStringLiteral("2"), QStringLiteral("P1"), QStringLiteral("1")});
        EXPECT_EQ(f.value(0), QStringLiteral("ok")) << f;
        const QString prefixo = QStringLiteral("NOTA %1").arg(rodada);
        // each receivable settled once, by the terminal that never touches its note
        const int liquida = 41 + 4 * (rodada - 1);
        for (const QStringList& r : {(*b)({QStringLiteral("notas"), QStringLiteral("25"), QStringLiteral("1"), QStringLiteral("40"), prefixo}),
                                     (*b)({QStringLiteral("baixas1"), QStringLiteral("4"), QString::number(liquida), QString::number(liquida + 3),
                                           QStringLiteral("2")})}) {
            EXPECT_EQ(r.value(0), QStringLiteral("ok")) << r;
            EXPECT_EQ(r.value(1), QStringLiteral("0")) << "refused; the first: " << r.value(2).toStdString();
        }
        for (int i = 0; i < 25; ++i)
            notas[1 + i % 40] = QStringLiteral("%1 %2").arg(prefixo).arg(i);
    };
    posta();

    Terminal nova(pasta(QStringLiteral("pc3")), Terminal::Assincrono{});
    ASSERT_TRUE(nova.esperaAviso(kAguardaEncerramento)) << nova.avisos << nova.caixas;
    // one line per other connection: the two terminals and this test's own, all on this computer
    EXPECT_TRUE(nova.avisos.last().startsWith(kAguardaEncerramento + QStringLiteral("\n\n"))) << nova.avisos.last().toStdString();
    for (int i = 0; i < 3; ++i) {
        posta();
        // nothing they run has changed: the older trigger, the short notes, no trigger of a kept table
        EXPECT_TRUE(gatilhoAnterior());
        EXPECT_NE(tipoDescricao(), 261);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name in ('VENDAS_VENDASDIA',"
                                       " 'CONTASREC_PAGOSMES', 'IPRODMOV_MOVPRODDIA')"))
                      .toInt(),
                  0);
        EXPECT_EQ(nivel(), 0);
    }
    a.reset();
    b.reset();
    conferencia.disconnect();
    nova.inicio();
    EXPECT_TRUE(nova.caixas.isEmpty()) << nova.caixas;
    conferencia.connect(parametros_conexao(pasta(QStringLiteral("conferencia")) + QStringLiteral("/config.ini")));

    EXPECT_EQ(tipoDescricao(), 261);
    EXPECT_FALSE(gatilhoAnterior());
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cargaspendentes")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select mon$shutdown_mode from mon$database")).toInt(), 0);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(valor(QStringLiteral("select descricao from contasrec where idcontarec = :i"), {{QStringLiteral("i"), i}}).toString(),
                  notas.value(i, QStringLiteral("NOTA ANTIGA %1").arg(i)))
            << i;
    confereTotais();
    for (int c : {2, 81})
        EXPECT_EQ(caixa::saldo(conferencia, c).valor(),
                  valor(QStringLiteral("select coalesce(sum(cast(cast(cast(valor as numeric(18,6)) as numeric(18,2)) * 100 as bigint)), 0)"
                                       " from icontas where idconta = :c"),
                        {{QStringLiteral("c"), c}})
                      .toLongLong())
            << "account " << c;
    // this version posts on it
    EXPECT_EQ(nova({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("0629")}).value(0), QStringLiteral("ok"));
    EXPECT_EQ(nova({QStringLiteral("lancamentos"), QStringLiteral("vendas"), QStringLiteral("3"), QStringLiteral("81"), QStringLiteral("3"),
                    QStringLiteral("0001")})
                  .value(1),
              QStringLiteral("0"));
    confereTotais();
}

// Two first starts at once while the office's connection is open: both wait naming it; once it
// closes, one does the steps (the one that began waiting first, unless the other finds it away
// from the database as it tries to take it) and the other waits for it, saying so, and both go on
// with the database converted.
TEST_F(PrimeiraPartidaTest, TwoFirstStartsAtOnceOneRunsTheStepsTheOtherWaits)
{
    bancoAnterior();
    Terminal primeira(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
    ASSERT_TRUE(primeira.esperaAviso(kAguardaEncerramento));
    Terminal segunda(pasta(QStringLiteral("pc2")), Terminal::Assincrono{});
    ASSERT_TRUE(segunda.esperaAviso(kAguardaEncerramento));
    // neither counts the other: only the office is named
    EXPECT_EQ(primeira.avisos.last().count(u'\n'), 2) << primeira.avisos.last().toStdString();
    EXPECT_EQ(segunda.avisos.last().count(u'\n'), 2) << segunda.avisos.last().toStdString();
    conferencia.disconnect();
    primeira.inicio();
    segunda.inicio();
    // the one that waits for the other says so (which one runs them can turn on a moment: a start
    // trying to take the database is away from it, and the other may take it first)
    EXPECT_TRUE(primeira.avisos.contains(kAguardaOutro) || segunda.avisos.contains(kAguardaOutro)) << primeira.avisos << segunda.avisos;
    EXPECT_TRUE(primeira.caixas.isEmpty() && segunda.caixas.isEmpty()) << primeira.caixas << segunda.caixas;
    conferencia.connect(parametros_conexao(pasta(QStringLiteral("conferencia")) + QStringLiteral("/config.ini")));
    EXPECT_EQ(tipoDescricao(), 261);
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
    confereTotais();
}

// A start stopped half-way through the steps (killed) leaves the database closed to everyone: a
// start of this version begun meanwhile waits, saying so, and finishes the job once the stopped
// one's connection is gone.
TEST_F(PrimeiraPartidaTest, AStartStoppedHalfWayLeavesTheDatabaseToTheNextWhichFinishesIt)
{
    bancoAnterior();
    conferencia.disconnect();
    // stopped as it copies the notes into their new column, the steps before it done
    Terminal parada(pasta(QStringLiteral("pc1")), Terminal::Assincrono{}, {},
                    {QStringLiteral("ZELTRA_TERMINAL_PARA=UPDATE CONTASREC SET NOVO_DESCRICAO")});
    EXPECT_EQ(parada.resposta(), QStringList{QStringLiteral("parado")});
    // a start of this version meanwhile waits for it
    Terminal outra(pasta(QStringLiteral("pc2")), Terminal::Assincrono{});
    ASSERT_TRUE(outra.esperaAviso(kAguardaOutro));
    parada.mata();
    outra.inicio();
    EXPECT_TRUE(outra.caixas.isEmpty()) << outra.caixas;
    conferencia.connect(parametros_conexao(pasta(QStringLiteral("conferencia")) + QStringLiteral("/config.ini")));
    EXPECT_EQ(valor(QStringLiteral("select mon$shutdown_mode from mon$database")).toInt(), 0);
    EXPECT_EQ(tipoDescricao(), 261);
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
    EXPECT_EQ(valor(QStringLiteral("select exclusivo from nivelestrutura")).toInt(), 0);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(valor(QStringLiteral("select descricao from contasrec where idcontarec = :i"), {{QStringLiteral("i"), i}}).toString(),
                  QStringLiteral("NOTA ANTIGA %1").arg(i));
    confereTotais();
}

// A step the engine refuses while the start is alone (a shop's view on the notes to convert) is
// reported, and the next start, with another computer connected, does not wait for it.
TEST_F(PrimeiraPartidaTest, AStepTheEngineRefusesDoesNotMakeTheNextStartWait)
{
    bancoAnterior();
    conferencia.executeImmediate(QStringLiteral("CREATE VIEW NOTAS_DA_LOJA AS SELECT IDCONTAREC, DESCRICAO FROM CONTASREC"));
    conferencia.transaction().commit();
    conferencia.disconnect();
    {
        Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
        t.inicio();
        ASSERT_EQ(t.caixas.size(), 1) << t.caixas;
        EXPECT_TRUE(t.caixas[0].startsWith(QStringLiteral("ERRO: CONTASREC.DESCRICAO\nNão foi possível converter o campo em texto longo; os dados foram"
                                                          " mantidos como estavam.\n")))
            << t.caixas[0].toStdString();
    }
    conferencia.connect(parametros_conexao(pasta(QStringLiteral("conferencia")) + QStringLiteral("/config.ini")));
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
    EXPECT_NE(tipoDescricao(), 261);
    EXPECT_FALSE(gatilhoAnterior());
    // another computer connected: the next start goes straight on
    Terminal t(pasta(QStringLiteral("pc2")), Terminal::Assincrono{});
    t.inicio();
    EXPECT_TRUE(t.avisos.isEmpty()) << t.avisos;
    EXPECT_TRUE(t.caixas.isEmpty()) << t.caixas;
}

// A program whose level of the steps that change is below the database's runs none of them (its
// triggers would put back what the newer one replaced): it says so and goes on.
TEST_F(PrimeiraPartidaTest, AProgramOfALowerLevelRunsNoStepThatChanges)
{
    db::execute(conferencia, QStringLiteral("update nivelestrutura set nivel = :n"), {{QStringLiteral("n"), NIVEL_ESTRUTURA + 1}});
    conferencia.transaction().commit();
    torna_livro_anterior(conferencia); // as the newer program might keep it
    Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
    t.inicio();
    EXPECT_EQ(t.caixas, QStringList{QStringLiteral("ATENÇÃO: Este banco de dados foi atualizado por uma versão mais nova do Zeltra5. "
                                                   "Instale a versão nova neste computador.")});
    EXPECT_TRUE(t.avisos.isEmpty()) << t.avisos;
    EXPECT_TRUE(gatilhoAnterior());
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA + 1);
}

// A database user who is neither its owner nor SYSDBA sees no other connection: the start is told,
// changes nothing, and the program ends.
TEST_F(PrimeiraPartidaTest, AUserWhoIsNeitherOwnerNorSysdbaIsToldAndNothingChanges)
{
    bancoAnterior();
    conferencia.executeImmediate(QStringLiteral("GRANT SELECT ON NIVELESTRUTURA TO PUBLIC"));
    conferencia.transaction().commit();
    const QStringList antes = descreve_tabelas();
    config.replaceInStrings(QRegularExpression(QStringLiteral("^usuario_base=.*$")), QStringLiteral("usuario_base=") + srv->usuario2);
    config.replaceInStrings(QRegularExpression(QStringLiteral("^senha_base=.*$")), QStringLiteral("senha_base=") + srv->senha2);
    Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
    EXPECT_EQ(t.fim(), 1);
    EXPECT_EQ(t.caixas, QStringList{QStringLiteral("ATENÇÃO: A atualização do banco de dados precisa ser feita com o usuário SYSDBA "
                                                   "ou com o dono do banco de dados. Nada foi alterado.")});
    EXPECT_EQ(descreve_tabelas(), antes);
    EXPECT_EQ(nivel(), 0);
    EXPECT_TRUE(gatilhoAnterior());
}

// Someone's multi-user maintenance (gfix -shut multi) still lets in the owner and SYSDBA, as the
// terminals connect: with a terminal of the previous version connected under it, the first start
// of this version, let in too, changes nothing while another
// connection is there and waits naming them, as on a database open to everyone. Once they close it
// runs its steps alone and leaves the database in the maintenance it found, never open to everyone;
// every kept total then equals its plain sum.
TEST_F(PrimeiraPartidaTest, UnderSomeonesMultiUserMaintenanceTheStartWaitsForTheOthersAndLeavesTheMaintenance)
{
    bancoAnterior();
    conferencia.disconnect();
    gfix({QStringLiteral("-shut"), QStringLiteral("multi"), QStringLiteral("-force"), QStringLiteral("0")});
    reconecta();
    ASSERT_EQ(modo(), 1);
    auto a = anterior(QStringLiteral("pc1"));
    posta(*a);
    Terminal nova(pasta(QStringLiteral("pc3")), Terminal::Assincrono{});
    ASSERT_TRUE(nova.esperaAviso(kAguardaEncerramento)) << nova.avisos << nova.caixas;
    for (int i = 0; i < 2; ++i) {
        posta(*a);
        EXPECT_TRUE(gatilhoAnterior());
        EXPECT_NE(tipoDescricao(), 261);
        EXPECT_EQ(nivel(), 0);
        EXPECT_EQ(modo(), 1);
    }
    a.reset();
    conferencia.disconnect();
    nova.inicio();
    EXPECT_TRUE(nova.caixas.isEmpty()) << nova.caixas;
    reconecta();
    EXPECT_EQ(modo(), 1);
    EXPECT_EQ(marca(), 0);
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
    EXPECT_EQ(tipoDescricao(), 261);
    EXPECT_FALSE(gatilhoAnterior());
    confereTotais();
    conferencia.disconnect();
    gfix({QStringLiteral("-online")});
}

// A program of the previous version started beside this one puts its cash trigger back on a database
// already at this version's level, and a terminal posts through it. The next start of this version
// knows the earlier body: it waits for the database to itself saying why, replaces the trigger and
// sums again the kept totals it feeds, which then equal their plain sums.
TEST_F(PrimeiraPartidaTest, AnEarlierVersionsTriggerPutBackAtTheLevelIsReplacedAndWhatItFeedsSummedAgain)
{
    cadastros();
    auto a = anterior(QStringLiteral("pc1"));
    conferencia.executeImmediate(QString::fromUtf8(gatilho_saldoscontas_anterior()));
    conferencia.transaction().commit();
    ASSERT_TRUE(gatilhoAnterior());
    ASSERT_EQ(nivel(), NIVEL_ESTRUTURA);
    posta(*a, {QStringLiteral("caixa")});
    Terminal nova(pasta(QStringLiteral("pc3")), Terminal::Assincrono{});
    ASSERT_TRUE(nova.esperaAviso(kVersaoAnterior)) << nova.avisos << nova.caixas;
    EXPECT_TRUE(nova.avisos.last().startsWith(kVersaoAnterior + QStringLiteral("\n\n"))) << nova.avisos.last().toStdString();
    posta(*a, {QStringLiteral("caixa")});
    EXPECT_TRUE(gatilhoAnterior());
    a.reset();
    conferencia.disconnect();
    nova.inicio();
    EXPECT_TRUE(nova.caixas.isEmpty()) << nova.caixas;
    reconecta();
    EXPECT_FALSE(gatilhoAnterior());
    EXPECT_EQ(modo(), 0);
    EXPECT_EQ(marca(), 0);
    confereTotais();
    for (int c : {2, 81})
        EXPECT_EQ(caixa::saldo(conferencia, c).valor(),
                  valor(QStringLiteral("select coalesce(sum(cast(cast(cast(valor as numeric(18,6)) as numeric(18,2)) * 100 as bigint)), 0)"
                                       " from icontas where idconta = :c"),
                        {{QStringLiteral("c"), c}})
                      .toLongLong())
            << "account " << c;
}

// A start stopped at each boundary of its run with the database to itself leaves what the next start
// recognises: stopped before its mark, nothing is done and the next runs it all; stopped once it
// took the database and before marking it again, the database is shut and marked, and the next
// finishes and opens it; stopped once the database is open again and before clearing its mark, the
// next clears the mark, so an administrator's single-user shutdown afterwards stays his: a start he
// lets in changes nothing that opens it.
TEST_F(PrimeiraPartidaTest, AStartStoppedAtEachBoundaryOfItsRunLeavesTheDatabaseToTheNext)
{
    struct Caso
    {
        const char* nome;
        int vez;       // which writing of the mark it stops before
        int modo;      // the database left by it
        int marca;
    };
    const Caso casos[] = {{"before its mark", 1, 0, 0}, {"taken, before marking it again", 2, 2, 1}, {"open again, mark not cleared", 3, 0, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        bancoNovo();
        bancoAnterior();
        conferencia.disconnect();
        {
            Terminal parada(pasta(QStringLiteral("pc1")), Terminal::Assincrono{}, {},
                            {QStringLiteral("ZELTRA_TERMINAL_PARA=") + kMarca, QStringLiteral("ZELTRA_TERMINAL_VEZ=%1").arg(c.vez)});
            ASSERT_EQ(parada.resposta(), QStringList{QStringLiteral("parado")});
            parada.mata();
        }
        if (c.modo == 0) {
            reconecta();
            EXPECT_EQ(modo(), c.modo);
            EXPECT_EQ(marca(), c.marca);
            conferencia.disconnect();
        }
        {
            Terminal seguinte(pasta(QStringLiteral("pc2")), Terminal::Assincrono{});
            seguinte.inicio();
            EXPECT_TRUE(seguinte.caixas.isEmpty()) << seguinte.caixas;
        }
        reconecta();
        EXPECT_EQ(modo(), 0);
        EXPECT_EQ(marca(), 0);
        EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
        EXPECT_EQ(tipoDescricao(), 261);
        for (int i = 1; i <= 60; ++i)
            EXPECT_EQ(valor(QStringLiteral("select descricao from contasrec where idcontarec = :i"), {{QStringLiteral("i"), i}}).toString(),
                      QStringLiteral("NOTA ANTIGA %1").arg(i));
        confereTotais();
    }
    // the administrator's own single-user maintenance, after the mark a stopped start left was cleared
    conferencia.disconnect();
    gfix({QStringLiteral("-shut"), QStringLiteral("single"), QStringLiteral("-force"), QStringLiteral("0")});
    {
        Terminal t(pasta(QStringLiteral("pc3")), Terminal::Assincrono{});
        t.inicio();
        EXPECT_TRUE(t.caixas.isEmpty()) << t.caixas;
    }
    reconecta();
    EXPECT_EQ(modo(), 2);
    EXPECT_EQ(marca(), 0);
    conferencia.disconnect();
    gfix({QStringLiteral("-online")});
}

// "Atualizar" by a database user who is neither its owner nor SYSDBA, who sees no other connection:
// told as the start tells it, nothing runs and the stored version stays.
TEST_F(PrimeiraPartidaTest, AtualizarByAUserWhoIsNeitherOwnerNorSysdbaIsToldAndRunsNothing)
{
    for (const char* s : {"GRANT SELECT ON NIVELESTRUTURA TO PUBLIC", "GRANT SELECT ON VERSAOBD TO PUBLIC",
                          "UPDATE VERSAOBD SET VERSAO = '50025'"}) {
        conferencia.executeImmediate(QString::fromLatin1(s));
        conferencia.transaction().commit();
    }
    const QStringList antes = descreve_tabelas();
    config.replaceInStrings(QRegularExpression(QStringLiteral("^usuario_base=.*$")), QStringLiteral("usuario_base=") + srv->usuario2);
    config.replaceInStrings(QRegularExpression(QStringLiteral("^senha_base=.*$")), QStringLiteral("senha_base=") + srv->senha2);
    Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
    t.inicio();
    t.caixas.clear();
    EXPECT_EQ(t({QStringLiteral("atualizar")}), (QStringList{QStringLiteral("ok"), QStringLiteral("50025")}));
    EXPECT_EQ(t.caixas, (QStringList{QStringLiteral("ATENÇÃO: Deseja atualizar o banco de dados agora?\nÉ importante que o sistema de "
                                                    "todos os computadores seja encerrado."),
                                     QStringLiteral("ATENÇÃO: A atualização do banco de dados precisa ser feita com o usuário SYSDBA "
                                                    "ou com o dono do banco de dados. Nada foi alterado.")}));
    EXPECT_EQ(descreve_tabelas(), antes);
    EXPECT_EQ(valor(QStringLiteral("select versao from versaobd")).toString(), QStringLiteral("50025"));
}

// The end asked for by a signal (SIGTERM: a terminal window closed, the computer shutting down;
// SIGINT: Ctrl+C) ends a start waiting on its splash with nothing changed: waiting for the others
// to close, and refused by its administrator's full shutdown, which it names. Asked while the start
// runs its steps alone, they run to their end and the database is open to everyone before it ends.
TEST_F(PrimeiraPartidaTest, TheEndAskedByASignalEndsAWaitingStartWithNothingChanged)
{
    bancoAnterior();
    for (int s : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(s);
        Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
        ASSERT_TRUE(t.esperaAviso(kAguardaEncerramento)) << t.avisos << t.caixas;
        t.sinal(s);
        EXPECT_EQ(t.fim(), 1);
        EXPECT_EQ(nivel(), 0);
        EXPECT_TRUE(gatilhoAnterior());
        EXPECT_EQ(modo(), 0);
        EXPECT_EQ(marca(), 0);
    }
    conferencia.disconnect();
    gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")});
    {
        Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{});
        ASSERT_TRUE(t.esperaAviso(kManutencao)) << t.avisos << t.caixas;
        EXPECT_FALSE(t.avisos.contains(kAguardaOutro)) << t.avisos;
        t.sinal(SIGTERM);
        EXPECT_EQ(t.fim(), 1);
    }
    gfix({QStringLiteral("-online")});
    {
        Terminal t(pasta(QStringLiteral("pc1")), Terminal::Assincrono{}, {},
                   {QStringLiteral("ZELTRA_TERMINAL_SINAL=UPDATE CONTASREC SET NOVO_DESCRICAO")});
        EXPECT_EQ(t.fim(), 1);
        EXPECT_TRUE(t.caixas.isEmpty()) << t.caixas;
    }
    reconecta();
    EXPECT_EQ(modo(), 0);
    EXPECT_EQ(marca(), 0);
    EXPECT_EQ(nivel(), NIVEL_ESTRUTURA);
    EXPECT_EQ(tipoDescricao(), 261);
    confereTotais();
}
