// The LAN chat over real sockets on the loopback: the relay (in this process on a port of its
// own choosing, or the confabd program), raw clients that see the bytes on the wire, client
// processes killed in the middle, and the client window.

#include "chat/ChatCliForm.h"
#include "chat/ConfigForm.h"
#include "chat/mensagem.h"
#include "chat/relay.h"
#include "platform/ini/IniFile.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

namespace {

// a ceiling only a hang reaches: the loopback events come in milliseconds, even on a loaded machine
constexpr int kEspera = 300000;

// A client that only sends and keeps every byte it receives.
struct Cru
{
    explicit Cru(quint16 porta)
    {
        QObject::connect(&s, &QTcpSocket::readyRead, [this] { recebido += s.readAll(); });
        s.connectToHost(QHostAddress::LocalHost, porta);
        EXPECT_TRUE(s.waitForConnected(kEspera));
    }
    void envia(const QByteArray& b)
    {
        s.write(b);
        s.flush();
    }
    bool espera(qsizetype n) { return QTest::qWaitFor([&] { return recebido.size() >= n; }, kEspera); }
    QTcpSocket s;
    QByteArray recebido;
};

// A port nobody listens on.
quint16 portaLivre()
{
    QTcpServer t;
    EXPECT_TRUE(t.listen(QHostAddress::LocalHost, 0));
    return t.serverPort();
}

// A client in a process of its own that connects, says so, and neither reads nor ends.
struct Processo
{
    explicit Processo(quint16 porta)
    {
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"), QStringLiteral("import socket, sys, time\n"
                                                      "s = socket.create_connection(('127.0.0.1', %1))\n"
                                                      "s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)\n"
                                                      "print('ok', flush=True)\n"
                                                      "time.sleep(600)\n")
                                           .arg(porta)});
        EXPECT_EQ(primeira_linha(p), QByteArray("ok"));
    }
    ~Processo()
    {
        p.kill();
        p.waitForFinished();
    }
    QProcess p;
};

class RelayTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(relay.escuta(0)) << relay.erro().toStdString(); }
    bool esperaConexoes(int n) { return QTest::qWaitFor([&] { return relay.conexoes() == n; }, kEspera); }
    chat::Relay relay;
};

} // namespace

// The wire rule: nickname + " diz: " + text in Windows-1252, line breaks as CR LF; back to the
// same text on the way in.
TEST(ChatWire, MessagesAreWindows1252Bytes)
{
    struct Caso
    {
        const char* apelido;
        const char* texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"Ana", "Olá, ação e coração", QByteArray("Ana diz: Ol\xe1, a\xe7\xe3o e cora\xe7\xe3o")},
        {"", "", QByteArray(" diz: ")},
        {"José", "preço € 5 – “ok”", QByteArray("Jos\xe9 diz: pre\xe7o \x80 5 \x96 \x93ok\x94")},
        {"Bia", "linha 1\nlinha 2", QByteArray("Bia diz: linha 1\r\nlinha 2")},
        {"Caio", "fora: \xe2\x98\x83 \xf0\x9f\x98\x80!", QByteArray("Caio diz: fora: ? ?!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QByteArray b = chat::mensagem(QString::fromUtf8(c.apelido), QString::fromUtf8(c.texto));
        EXPECT_EQ(b, c.bytes);
        if (!b.contains('?')) {
            EXPECT_EQ(chat::de_ansi(b), QString::fromUtf8(c.apelido) + QStringLiteral(" diz: ") + QString::fromUtf8(c.texto));
        }
    }
    // every byte comes back as it went
    QByteArray todos;
    for (int i = 1; i < 256; ++i)
        if (i != '\r' && i != '\n')
            todos.append(char(i));
    EXPECT_EQ(chat::para_ansi(chat::de_ansi(todos)), todos);
}

// The relay program with three clients: each message reaches every client, its sender included,
// byte for byte.
TEST(ChatPrograma, RelayProgramSendsEveryMessageToEveryClient)
{
    QProcess servidor;
    servidor.start(pasta_build() + QStringLiteral("/bin/confabd"), {QStringLiteral("--porta"), QStringLiteral("0")});
    const QByteArray linha = primeira_linha(servidor);
    ASSERT_TRUE(linha.startsWith("confabd: porta ")) << linha.toStdString();
    const quint16 porta = quint16(linha.mid(15).toUInt());
    ASSERT_NE(porta, 0);

    Cru a(porta), b(porta), c(porta);
    const QByteArray mensagens[] = {chat::mensagem(QStringLiteral("Ana"), QStringLiteral("Bom dia, ação!")),
                                    chat::mensagem(QStringLiteral("Bia"), QStringLiteral("Coração")),
                                    chat::mensagem(QStringLiteral("Caio"), QStringLiteral("Até já"))};
    QByteArray esperado;
    Cru* remetentes[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        remetentes[i]->envia(mensagens[i]);
        esperado += mensagens[i];
        for (Cru* x : remetentes)
            ASSERT_TRUE(x->espera(esperado.size()));
    }
    for (Cru* x : remetentes)
        EXPECT_EQ(x->recebido, esperado);
    EXPECT_TRUE(esperado.contains("a\xe7\xe3o!"));

    servidor.terminate(); // ended by the signal: how it exits is not asked
    servidor.waitForFinished(-1);
    EXPECT_EQ(servidor.state(), QProcess::NotRunning);
}

// Two clients sending at the same moment: the third gets both messages whole, run together in
// either order, as the relay read them; the senders get the same bytes.
TEST_F(RelayTest, TwoMessagesAtOnceArriveWhole)
{
    Cru a(relay.porta()), b(relay.porta()), c(relay.porta());
    ASSERT_TRUE(esperaConexoes(3));
    qsizetype total = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        const QByteArray ma = chat::mensagem(QStringLiteral("Ana"), QStringLiteral("mensagem %1 com ção").arg(rodada));
        const QByteArray mb = chat::mensagem(QStringLiteral("Bia"), QStringLiteral("resposta %1 também").arg(rodada));
        a.s.write(ma);
        b.s.write(mb);
        a.s.flush();
        b.s.flush();
        total += ma.size() + mb.size();
        for (Cru* x : {&a, &b, &c})
            ASSERT_TRUE(x->espera(total));
        const QByteArray ultimo = c.recebido.right(ma.size() + mb.size());
        EXPECT_TRUE(ultimo == ma + mb || ultimo == mb + ma) << ultimo.toStdString();
    }
    EXPECT_EQ(a.recebido, c.recebido);
    EXPECT_EQ(b.recebido, c.recebido);
}

// A message from the only client comes back to it alone; clients that close, break or are killed
// leave the list, and the others go on getting everything.
TEST_F(RelayTest, ClientsThatGoAwayDoNotDisturbTheOthers)
{
    Cru a(relay.porta());
    ASSERT_TRUE(esperaConexoes(1));
    a.envia("so eu");
    ASSERT_TRUE(a.espera(5));
    EXPECT_EQ(a.recebido, QByteArray("so eu"));

    Cru b(relay.porta());
    auto fecha = std::make_unique<Cru>(relay.porta());
    auto quebra = std::make_unique<Cru>(relay.porta());
    auto morto = std::make_unique<Processo>(relay.porta());
    ASSERT_TRUE(esperaConexoes(5));
    a.envia("todos");
    ASSERT_TRUE(b.espera(5));

    fecha->s.disconnectFromHost(); // an orderly close
    quebra->s.abort();             // a reset
    morto->p.kill();               // SIGKILL: the system closes what the process held
    morto->p.waitForFinished();
    QByteArray esperado = "todos";
    for (int i = 0; i < 50; ++i) {
        const QByteArray m = chat::mensagem(QStringLiteral("Ana"), QStringLiteral("depois %1").arg(i));
        (i % 2 ? a : b).envia(m);
        esperado += m;
        ASSERT_TRUE(b.espera(esperado.size()));
    }
    ASSERT_TRUE(a.espera(esperado.size() + 5));
    EXPECT_EQ(a.recebido, QByteArray("so eu") + esperado);
    EXPECT_EQ(b.recebido, esperado);
    EXPECT_TRUE(esperaConexoes(2));
}

// A client that stays connected and stops reading holds the relay back only until it is found
// stopped; then it alone is dropped, and the others get every byte.
TEST_F(RelayTest, ClientThatStopsReadingIsDropped)
{
    Cru a(relay.porta()), b(relay.porta());
    Processo parado(relay.porta());
    ASSERT_TRUE(esperaConexoes(3));
    const QByteArray bloco(64 * 1024, 'x');
    const int blocos = int(12 * chat::Relay::kCheio / bloco.size());
    for (int i = 0; i < blocos; ++i) {
        a.envia(bloco);
        ASSERT_TRUE(b.espera(qsizetype(i + 1) * bloco.size()));
    }
    EXPECT_TRUE(esperaConexoes(2));
    ASSERT_TRUE(a.espera(qsizetype(blocos) * bloco.size()));
    EXPECT_EQ(a.recebido.size(), b.recebido.size());
}

// One sender floods the relay (16 MiB in one send, as fast as the loopback takes it) while two
// peers read: the relay reads it in bounded pieces and waits for the slowest reader, so nobody is
// dropped and every reader, the sender included, gets every byte in order.
TEST_F(RelayTest, AFloodingSenderGetsNoReaderDropped)
{
    Cru a(relay.porta()), b(relay.porta()), c(relay.porta());
    ASSERT_TRUE(esperaConexoes(3));
    QByteArray enxurrada(16 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < enxurrada.size(); ++i)
        enxurrada[i] = char('a' + (i / 997) % 26);
    a.envia(enxurrada);
    for (Cru* x : {&b, &c, &a})
        ASSERT_TRUE(QTest::qWaitFor([&] { return x->recebido.size() >= enxurrada.size(); }, 60000)) << x->recebido.size();
    for (Cru* x : {&a, &b, &c})
        EXPECT_TRUE(x->recebido == enxurrada);
    EXPECT_EQ(relay.conexoes(), 3);

    // and the readers still talk afterwards
    b.envia("depois");
    ASSERT_TRUE(c.espera(enxurrada.size() + 6));
    EXPECT_EQ(c.recebido.right(6), QByteArray("depois"));
}

namespace {

// Client windows on the relay of this processnamespace {

// Client windows on the relay of this process, each with its own batepapo.ini.
class ChatCliTest : public RelayTest
{
protected:
    QString ini(const QString& nome, const QString& apelido, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        const QString arquivo = test_dir() + QStringLiteral("/chat_") + nome + QStringLiteral(".ini");
        QFile::remove(arquivo);
        EXPECT_TRUE(chat::grava_preferencias(arquivo, {apelido, ip}));
        return arquivo;
    }
    std::unique_ptr<chat::TChatCliForm> janela(const QString& arquivoIni, quint16 porta)
    {
        auto w = std::make_unique<chat::TChatCliForm>(arquivoIni, porta);
        w->show();
        return w;
    }
    static QPlainTextEdit* entrada(QWidget& w) { return w.findChild<QPlainTextEdit*>(QStringLiteral("sMemo2")); }
    static QStringList conversa(QWidget& w)
    {
        const QString t = w.findChild<QPlainTextEdit*>(QStringLiteral("sMemo1"))->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(u'\n');
    }
    static void digita(QWidget& w, const QString& texto)
    {
        entrada(w)->setPlainText(texto);
        QTest::keyClick(entrada(w), Qt::Key_Return);
    }
};

} // namespace

// Three windows: Enter sends the nickname, " diz: " and the text, and every window shows each
// message once the relay sends it back, the sender's own included.
TEST_F(ChatCliTest, EnterSendsAndEveryWindowShowsEveryMessage)
{
    UiScript caixas;
    auto ana = janela(ini(QStringLiteral("ana"), QStringLiteral("Ana")), relay.porta());
    auto bia = janela(ini(QStringLiteral("bia"), QStringLiteral("Bia")), relay.porta());
    auto caio = janela(ini(QStringLiteral("caio"), QStringLiteral("Caio")), relay.porta());
    Cru fio(relay.porta());
    ASSERT_TRUE(esperaConexoes(4));

    QStringList linhas;
    QByteArray bytes;
    const std::pair<chat::TChatCliForm*, QString> falas[] = {
        {ana.get(), QStringLiteral("Bom dia, ação!")}, {bia.get(), QStringLiteral("Olá, coração")}, {caio.get(), QStringLiteral("Até já")}};
    const char* apelidos[] = {"Ana", "Bia", "Caio"};
    for (int i = 0; i < 3; ++i) {
        digita(*falas[i].first, falas[i].second);
        EXPECT_EQ(entrada(*falas[i].first)->toPlainText(), QString()); // cleared, no line break left
        linhas << QString::fromLatin1(apelidos[i]) + QStringLiteral(" diz: ") + falas[i].second;
        bytes += chat::mensagem(QString::fromLatin1(apelidos[i]), falas[i].second);
        for (auto* w : {ana.get(), bia.get(), caio.get()})
            ASSERT_TRUE(QTest::qWaitFor([&] { return conversa(*w).size() == i + 1; }, kEspera)) << conversa(*w).join(u'|').toStdString();
    }
    for (auto* w : {ana.get(), bia.get(), caio.get()})
        EXPECT_EQ(conversa(*w), linhas);
    ASSERT_TRUE(fio.espera(bytes.size()));
    EXPECT_EQ(fio.recebido, bytes);
    EXPECT_TRUE(caixas.messages().isEmpty());
}

// The conversation box cannot be scrolled by its user (it is disabled): after a message of 300 KB
// without a blank every window still shows each new message as it comes.
TEST_F(ChatCliTest, EveryWindowFollowsNewMessagesAfterAHugeOne)
{
    UiScript caixas;
    auto ana = janela(ini(QStringLiteral("ana"), QStringLiteral("Ana")), relay.porta());
    auto bia = janela(ini(QStringLiteral("bia"), QStringLiteral("Bia")), relay.porta());
    ASSERT_TRUE(esperaConexoes(2));
    auto memo = [](QWidget& w) { return w.findChild<QPlainTextEdit*>(QStringLiteral("sMemo1")); };
    EXPECT_FALSE(memo(*ana)->isEnabled());
    // the end of the conversation is in view
    auto noFim = [](QPlainTextEdit* m) {
        QTextCursor fim(m->document());
        fim.movePosition(QTextCursor::End);
        return m->viewport()->rect().contains(m->cursorRect(fim).center());
    };
    const QString enorme(300 * 1024, u'x');
    digita(*ana, enorme);
    for (auto* w : {ana.get(), bia.get()})
        ASSERT_TRUE(QTest::qWaitFor([&] { return conversa(*w).join(QString()).size() >= enorme.size(); }, kEspera));
    for (int i = 0; i < 3; ++i) {
        const QString fala = QStringLiteral("mensagem %1").arg(i);
        digita(i % 2 ? *ana : *bia, fala);
        for (auto* w : {ana.get(), bia.get()}) {
            SCOPED_TRACE(w == ana.get() ? "Ana's window" : "Bia's window");
            ASSERT_TRUE(QTest::qWaitFor([&] { return conversa(*w).value(conversa(*w).size() - 1).endsWith(fala); }, kEspera));
            assenta();
            EXPECT_TRUE(noFim(memo(*w))) << fala.toStdString();
        }
    }
    EXPECT_TRUE(caixas.messages().isEmpty());
}

// An empty nickname and an empty input still send " diz: "; a nickname saved in
// "Configurações" counts from the next message, a new address only from the next start.
TEST_F(ChatCliTest, NicknameFromTheSettingsAtEachMessage)
{
    UiScript caixas;
    const QString arquivo = ini(QStringLiteral("config"), QString());
    auto w = janela(arquivo, relay.porta());
    Cru fio(relay.porta());
    ASSERT_TRUE(esperaConexoes(2));

    digita(*w, QString());
    ASSERT_TRUE(fio.espera(6));
    EXPECT_EQ(fio.recebido, QByteArray(" diz: "));
    fio.recebido.clear();

    Dialogos d(true);
    d.quando<chat::TConfigForm>([](chat::TConfigForm& f) {
        auto* apelido = f.findChild<QLineEdit*>(QStringLiteral("sEdit1"));
        auto* ip = f.findChild<QLineEdit*>(QStringLiteral("sEdit2"));
        EXPECT_EQ(apelido->text(), QString());
        EXPECT_EQ(ip->text(), QStringLiteral("127.0.0.1"));
        apelido->setText(QStringLiteral("Zé"));
        ip->setText(QStringLiteral("192.0.2.1"));
        f.findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->click();
    });
    w->findChild<QToolButton*>(QStringLiteral("sBitBtn2"))->click();
    EXPECT_EQ(d.aberturas, 1);
    EXPECT_EQ(ini::IniFile::value(arquivo, QStringLiteral("config"), QStringLiteral("apelido")), QStringLiteral("Zé"));
    EXPECT_EQ(ini::IniFile::value(arquivo, QStringLiteral("config"), QStringLiteral("ip")), QStringLiteral("192.0.2.1"));

    digita(*w, QStringLiteral("primeira linha\nsegunda linha"));
    const QByteArray esperado("Z\xe9 diz: primeira linha\r\nsegunda linha");
    ASSERT_TRUE(fio.espera(esperado.size()));
    EXPECT_EQ(fio.recebido, esperado);
    EXPECT_EQ(w->Cliente.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(w->Cliente.peerAddress(), QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversa(*w).size() == 3; }, kEspera));
    EXPECT_EQ(conversa(*w), (QStringList{QStringLiteral(" diz: "), QStringLiteral("Zé diz: primeira linha"), QStringLiteral("segunda linha")}));
    EXPECT_TRUE(caixas.messages().isEmpty());
}

// No relay at the address, or a relay that ends: "Servidor não iniciado!" once, and the program ends.
TEST_F(ChatCliTest, NoRelayShowsServidorNaoIniciado)
{
    struct Caso
    {
        const char* nome;
        bool relayAntes;
    };
    for (const Caso& c : {Caso{"nobody listens", false}, Caso{"the relay ends", true}}) {
        SCOPED_TRACE(c.nome);
        UiScript caixas;
        std::unique_ptr<chat::Relay> outro;
        quint16 porta = portaLivre();
        if (c.relayAntes) {
            outro = std::make_unique<chat::Relay>();
            ASSERT_TRUE(outro->escuta(0));
            porta = outro->porta();
        }
        auto w = janela(ini(QStringLiteral("sem"), QStringLiteral("Ana")), porta);
        QSignalSpy fim(w.get(), &chat::TChatCliForm::encerrado);
        if (c.relayAntes) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return outro->conexoes() == 1; }, kEspera));
            outro.reset();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return fim.count() > 0; }, kEspera));
        // a closed socket reports nothing more: once what it left posted is delivered, a second
        // end would have been counted
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->Cliente.state() == QAbstractSocket::UnconnectedState; }, kEspera))
            << "the socket closed";
        assenta();
        EXPECT_EQ(fim.count(), 1);
        ASSERT_EQ(caixas.messages().size(), 1);
        EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("Servidor não iniciado!"));
        EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));
        EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Error);
    }
}
