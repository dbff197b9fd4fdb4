/*
 * Sends messages through mail::envia to servers on this machine and compares both sides of the
 * exchange: the Resultado the caller gets and the messages the server recorded. Most tests start
 * an SmtpServidor, point a mail::Servidor at its port with servidor(), send, and then read
 * srv.mensagens() as JSON objects. Failures the scripted server does not play come from short
 * Python socket scripts or from a closed port. Where a send must fail, the tests check the wording
 * the user sees and, where an SmtpServidor is running, that it holds no message. The last test
 * needs no connection and checks header encoding and the splitting of address lists.
 */
#include "platform/mail/Smtp.h"
#include "tests/support/DbFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/Processo.h"
#include "tests/support/SmtpServidor.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <ctime>

namespace {

// The path comes back without a trailing slash, so callers add "/name" themselves. mkpath also
// creates missing parents and accepts a folder that already exists, so files from an earlier run
// can still be there.
QString pastaTeste(const char* nome)
{
    const QString p = test_dir() + u'/' + QString::fromLatin1(nome);
    QDir().mkpath(p);
    return p;
}

// A one-page PDF with a known text.
QString pdf(const QString& arquivo, const QString& texto)
{
    QPdfWriter w(arquivo);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    p.drawText(QRectF(0, 0, 4000, 400), texto);
    // Ends the document while the writer still exists, so the file is complete before the caller
    // attaches it or compares its bytes.
    p.end();
    return arquivo;
}

// Builds the client settings that match a test server. The host depends on the security kind:
// plain connections use the numeric address, TLS ones use "localhost", the name the certificate is
// checked against. The error texts expected further down contain whichever host was chosen here,
// so changing it breaks those comparisons.
mail::Servidor servidor(int porta, mail::Seguranca s = mail::Seguranca::Nenhuma)
{
    mail::Servidor r;
    r.host = s == mail::Seguranca::Nenhuma ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
    r.porta = porta;
    r.seguranca = s;
    // The test authority is given for plain connections as well, where no certificate is involved.
    // The certificate test replaces this value to make the check fail.
    r.autoridades = SmtpServidor::certificados() + QStringLiteral("/ca.pem");
    r.esperaConexao = 10;
    return r;
}

// A missing key or a value that is not an array gives an empty list, so a bad server record shows
// up as a failed comparison and not as a crash.
QStringList strings(const QJsonValue& v)
{
    QStringList r;
    for (const QJsonValue& x : v.toArray())
        r << x.toString();
    return r;
}

} // namespace

// Each way of securing the connection delivers the whole message: envelope, headers, body with
// accents, and the attachment that opens as the same PDF.
TEST(Smtp, DeliversOverEachConnectionKind)
{
    // Pairs the word that configures the server with the setting that configures the client. Both
    // halves of a row must name the same kind of connection, or the two ends do not understand
    // each other.
    struct Caso { const char* tls; mail::Seguranca seguranca; };
    const Caso casos[] = {{"nenhum", mail::Seguranca::Nenhuma},
                          {"implicito", mail::Seguranca::TlsImplicito},
                          {"starttls", mail::Seguranca::StartTls}};
    const QString pasta = pastaTeste("smtp-tipos");
    // Made once and attached in all three runs; the later byte comparison reads this same file.
    const QString anexo = pdf(pasta + QStringLiteral("/pedido_15.pdf"), QStringLiteral("Pedido de Venda 15 - Ação"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tls);
        SmtpServidor::Opcoes o;
        o.tls = QString::fromLatin1(c.tls);
        o.usuario = QStringLiteral("loja");
        o.senha = QStringLiteral("s3nh@");
        // Each kind gets its own folder, such as srv-starttls, and its own server, which is why
        // exactly one message is expected below.
        SmtpServidor srv(pasta + QStringLiteral("/srv-") + o.tls, o);
        mail::Servidor s = servidor(srv.porta(), c.seguranca);
        s.autentica = true;
        s.usuario = o.usuario;
        s.senha = o.senha;

        mail::Mensagem m;
        m.de = {QStringLiteral("vendas@loja.com.br"), QStringLiteral("Loja São João")};
        m.para = {{QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("José Araújo")}};
        m.cc = {{QStringLiteral("gerente@loja.com.br"), QString()}};
        m.cco = {{QStringLiteral("arquivo@loja.com.br"), QString()}};
        m.assunto = QStringLiteral("Pedido de Venda nº 15");
        m.corpo = QStringLiteral("Olá,\nsegue o pedido.\nAtenção: válido por 5 dias.");
        m.anexos = {anexo};
        int chamadas = 0;
        // The callback only counts its calls. The test asks for at least one and leaves the exact
        // number open.
        const mail::Resultado r = mail::envia(s, m, [&] { ++chamadas; });
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_GT(chamadas, 0);

        const auto recebidas = srv.mensagens();
        // ASSERT leaves the test here if the count is wrong; the next line would otherwise index
        // an empty list.
        ASSERT_EQ(recebidas.size(), 1);
        // Through a const object, j[...] inserts nothing and gives an undefined value for an
        // absent key, which toString turns into an empty string. A missing field therefore fails
        // each comparison with a non-empty text.
        const QJsonObject& j = recebidas[0];
        EXPECT_EQ(j[QStringLiteral("login")].toString(), QStringLiteral("loja"));
        EXPECT_EQ(j[QStringLiteral("mail_from")].toString(), QStringLiteral("vendas@loja.com.br"));
        // The envelope must list the recipients in the order To, Cc, blind copy. The blind copy
        // has to appear here, since the envelope is what gets it delivered, although it is absent
        // from the headers.
        EXPECT_EQ(strings(j[QStringLiteral("rcpt_tos")]),
                  QStringList({QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("gerente@loja.com.br"),
                               QStringLiteral("arquivo@loja.com.br")}));
        EXPECT_EQ(j[QStringLiteral("subject")].toString(), QStringLiteral("Pedido de Venda nº 15"));
        EXPECT_EQ(j[QStringLiteral("from")].toString(), QStringLiteral("Loja São João <vendas@loja.com.br>"));
        EXPECT_EQ(j[QStringLiteral("to")].toString(), QStringLiteral("José Araújo <cliente@exemplo.com.br>"));
        EXPECT_EQ(j[QStringLiteral("cc")].toString(), QStringLiteral("gerente@loja.com.br"));
        EXPECT_EQ(j[QStringLiteral("bcc")].toString(), QString()); // blind copies stay out of the headers
        EXPECT_FALSE(j[QStringLiteral("date")].toString().isEmpty());
        EXPECT_EQ(j[QStringLiteral("corpo_tipo")].toString(), QStringLiteral("text/plain"));
        // Mail lines end in CRLF, so the carriage returns are removed and the line end after the
        // last line is trimmed before comparing with the text that was written with bare newlines.
        EXPECT_EQ(j[QStringLiteral("corpo")].toString().remove(u'\r').trimmed().toStdString(),
                  "Olá,\nsegue o pedido.\nAtenção: válido por 5 dias.");
        const QJsonArray anexos = j[QStringLiteral("anexos")].toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(anexos[0][QStringLiteral("nome")].toString(), QStringLiteral("pedido_15.pdf"));
        EXPECT_EQ(anexos[0][QStringLiteral("tipo")].toString(), QStringLiteral("application/pdf"));
        const QString recebido = anexos[0][QStringLiteral("arquivo")].toString();
        QFile a(anexo), b(recebido);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Equal bytes show that the attachment survived its transfer encoding; the text check
        // after it shows that the copy also opens as a PDF.
        EXPECT_EQ(a.readAll(), b.readAll());
        EXPECT_TRUE(pdfText(recebido).contains(QStringLiteral("Pedido de Venda 15 - Ação")));
    }
}

// The Date header read back by a mail library: the sending machine's zone with its sign, and the
// instant the message left, east and west of Greenwich and on it.
TEST(Smtp, DateHeaderCarriesTheZoneAMailReaderParses)
{
    struct Caso { const char* tz; int minutos; };
    // POSIX zones count west as positive: "BRT3" is three hours behind UTC
    const Caso casos[] = {{"UTC0", 0}, {"BRT3", -180}, {"IST-5:30", 330}};
    const QByteArray antes = qgetenv("TZ");
    // qgetenv gives an empty array both for an unset and for an empty variable, so whether TZ
    // existed is remembered separately.
    const bool havia = qEnvironmentVariableIsSet("TZ");
    // Restores the zone on every way out, including the early return of a failed ASSERT, so later
    // tests in the same process do not run in the last case's zone.
    const auto volta = qScopeGuard([&] {
        if (havia)
            qputenv("TZ", antes);
        else
            qunsetenv("TZ");
        tzset();
    });
    SmtpServidor srv(pastaTeste("smtp-data") + QStringLiteral("/srv"), {});
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tz);
        qputenv("TZ", c.tz);
        // Changing the environment alone is not enough: the C library keeps the zone it has
        // already read, and localtime_r is not required to look at TZ again.
        tzset();
        mail::Mensagem m;
        m.de = {QStringLiteral("a@loja.com.br"), QString()};
        m.para = {{QStringLiteral("b@exemplo.com"), QString()}};
        m.assunto = QStringLiteral("Teste");
        m.corpo = QStringLiteral("corpo");
        // the header holds whole seconds
        const QDateTime de = QDateTime::currentDateTimeUtc().addSecs(-1);
        const mail::Resultado r = mail::envia(servidor(srv.porta()), m);
        const QDateTime ate = QDateTime::currentDateTimeUtc().addSecs(1);
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        const auto recebidas = srv.mensagens();
        // One server serves all the cases and its messages add up, so the expected count goes 1,
        // 2, 3 and the newest message is the last one.
        ASSERT_EQ(recebidas.size(), ++n);
        const QJsonObject& j = recebidas.back();
        const QString cabecalho = j[QStringLiteral("date")].toString();
        // Must come before the number is read: toInt on a null value gives 0, which would pass as
        // a correct zone in the UTC case.
        ASSERT_FALSE(j[QStringLiteral("date_zona")].isNull()) << "unparseable Date: " << cabecalho.toStdString();
        // Minutes east of Greenwich, the opposite sign to the TZ string: "IST-5:30" is 5 * 60 + 30
        // = 330, and "BRT3" is -180.
        EXPECT_EQ(j[QStringLiteral("date_zona")].toInt(), c.minutos) << cabecalho.toStdString();
        const QDateTime enviado = QDateTime::fromString(j[QStringLiteral("date_utc")].toString(), Qt::ISODate);
        // The margins absorb the lost fraction. A message sent at 12:00:05.7 carries 12:00:05,
        // which is before the real start but still after a lower bound of 12:00:04.7.
        EXPECT_TRUE(enviado >= de && enviado <= ate) << cabecalho.toStdString();
    }
}

// With html set, the markup must arrive as written, neither escaped nor stripped, and only the
// content type changes.
TEST(Smtp, HtmlBody)
{
    SmtpServidor srv(pastaTeste("smtp-html") + QStringLiteral("/srv"), {});
    mail::Mensagem m;
    m.de = {QStringLiteral("a@loja.com.br"), QString()};
    m.para = {{QStringLiteral("b@exemplo.com"), QString()}};
    m.assunto = QStringLiteral("Teste");
    m.corpo = QStringLiteral("linha 1<br>linha 2");
    m.html = true;
    const mail::Resultado r = mail::envia(servidor(srv.porta()), m);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // value(0) gives an empty object when nothing was recorded, so the checks below fail without
    // reading past the end of the list.
    const auto j = srv.mensagens().value(0);
    EXPECT_EQ(j[QStringLiteral("corpo_tipo")].toString(), QStringLiteral("text/html"));
    // Only the beginning is compared, because the transfer may leave a line end after the text.
    EXPECT_TRUE(j[QStringLiteral("corpo")].toString().startsWith(QStringLiteral("linha 1<br>linha 2")));
    EXPECT_TRUE(j[QStringLiteral("anexos")].toArray().isEmpty());
}

// Every failure comes back as a message in the user's words, after the server has answered.
TEST(Smtp, FailuresAreReportedClearly)
{
    const QString pasta = pastaTeste("smtp-falhas");
    mail::Mensagem m;
    m.de = {QStringLiteral("a@loja.com.br"), QString()};
    // The second address is the one refused in the recipient case; the first stays acceptable
    // there, which makes that case a test of partial refusal.
    m.para = {{QStringLiteral("b@exemplo.com"), QString()}, {QStringLiteral("nao.existe@exemplo.com"), QString()}};
    m.assunto = QStringLiteral("Teste");
    m.corpo = QStringLiteral("x");

    {   // wrong password
        SmtpServidor::Opcoes o;
        o.usuario = QStringLiteral("loja");
        o.senha = QStringLiteral("certa");
        SmtpServidor srv(pasta + QStringLiteral("/login"), o);
        mail::Servidor s = servidor(srv.porta());
        s.autentica = true;
        s.usuario = QStringLiteral("loja");
        s.senha = QStringLiteral("errada");
        const mail::Resultado r = mail::envia(s, m);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("O servidor de e-mail recusou o usuário ou a senha."))) << r.erro.toStdString();
        // no login at all where the server requires one
        s.autentica = false;
        const mail::Resultado r2 = mail::envia(s, m);
        EXPECT_FALSE(r2.ok);
        EXPECT_TRUE(r2.erro.startsWith(QStringLiteral("O servidor de e-mail recusou o remetente."))) << r2.erro.toStdString();
        EXPECT_TRUE(srv.mensagens().isEmpty());
    }
    {   // a refused recipient: nothing is delivered and the address is named
        SmtpServidor::Opcoes o;
        // One refused address out of two must stop the whole send. The empty message list below
        // shows that the accepted recipient does not get a copy alone.
        o.recusa = {QStringLiteral("nao.existe@exemplo.com")};
        SmtpServidor srv(pasta + QStringLiteral("/rcpt"), o);
        const mail::Resultado r = mail::envia(servidor(srv.porta()), m);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("O servidor de e-mail recusou o destinatário nao.existe@exemplo.com.")))
            << r.erro.toStdString();
        // The server's own reply code has to remain in the message after the Portuguese sentence.
        EXPECT_TRUE(r.erro.contains(QStringLiteral("550"))) << r.erro.toStdString();
        EXPECT_TRUE(srv.mensagens().isEmpty());
    }
    {   // a server that is down
        const int porta = SmtpServidor::portaFechada();
        const mail::Resultado r = mail::envia(servidor(porta), m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro, QStringLiteral("Não foi possível conectar ao servidor de e-mail 127.0.0.1:%1.").arg(porta));
    }
    {   // an attachment that is not there: nothing is sent
        // A copy, so the missing attachment does not get into the shared message.
        mail::Mensagem m2 = m;
        m2.anexos = {pasta + QStringLiteral("/sumiu.pdf")};
        // The closed port proves the order of the checks. If envia connected before looking at the
        // attachments, the error would be the connection failure of the previous case.
        const mail::Resultado r = mail::envia(servidor(SmtpServidor::portaFechada()), m2);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro, QStringLiteral("Arquivo anexo não encontrado: %1/sumiu.pdf").arg(pasta));
    }
}

// A server that closes the connection without its reply: once the message's text went out it may
// have been taken, so the message says so instead of claiming it was lost; before that it was not sent.
TEST(Smtp, AServerThatClosesWithoutReplyingIsToldInPortuguese)
{
    struct Caso
    {
        const char* nome;
        const char* fechaApos; // the command after which the server closes without a word
        const char* mensagem;
    };
    // "corpo" is no SMTP command but a marker the script tests after the final dot of the text,
    // while "MAIL" matches a real command line. The %1 in each message is filled with the port
    // once it is known.
    const Caso casos[] = {
        {"depois do texto", "corpo",
         "O servidor de e-mail 127.0.0.1:%1 encerrou a conexão sem confirmar o recebimento da mensagem. Ela pode ter sido entregue: "
         "confira com o destinatário antes de enviá-la de novo."},
        {"antes do texto", "MAIL", "O servidor de e-mail 127.0.0.1:%1 encerrou a conexão antes de receber a mensagem, que não foi enviada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QProcess mudo;
        mudo.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import socket, sys\n"
                                   "fecha = sys.argv[1]\n"
                                   "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)\n"
                                   "print(s.getsockname()[1], flush=True)\n"
                                   "c, _ = s.accept(); f = c.makefile('rb')\n"
                                   "c.sendall(b'220 ok\\r\\n')\n"
                                   "while True:\n"
                                   "    l = f.readline()\n"
                                   "    if not l: break\n"
                                   "    cmd = l.split(b' ')[0].split(b':')[0].strip().upper().decode()\n"
                                   "    if cmd == fecha: break\n"
                                   "    if cmd == 'DATA':\n"
                                   "        c.sendall(b'354 go\\r\\n')\n"
                                   "        while f.readline() not in (b'.\\r\\n', b''): pass\n"
                                   "        if fecha == 'corpo': break\n"
                                   "        c.sendall(b'250 ok\\r\\n'); continue\n"
                                   "    c.sendall(b'250 ok\\r\\n')\n"
                                   "c.close()\n"),
                    QString::fromLatin1(c.fechaApos)});
        const int porta = primeira_linha(mudo).toInt();
        // toInt gives 0 when the line is missing or is not a number, so a script that failed to
        // start stops the test here.
        ASSERT_GT(porta, 0);
        mail::Mensagem m;
        m.de = {QStringLiteral("a@loja.com.br"), QString()};
        m.para = {{QStringLiteral("b@exemplo.com"), QString()}};
        m.assunto = QStringLiteral("Teste");
        m.corpo = QStringLiteral("x");
        const mail::Resultado r = mail::envia(servidor(porta), m);
        // Needs no kill: the script leaves its loop at the chosen point, closes the connection and
        // ends by itself.
        mudo.waitForFinished(-1);
        EXPECT_FALSE(r.ok);
        // The table holds UTF-8 bytes, so fromLatin1, used for the plain ASCII argument above,
        // would spoil the accents here.
        EXPECT_EQ(r.erro, QString::fromUtf8(c.mensagem).arg(porta));
    }
}

// A server that trickles its greeting a byte at a time never trips the speed check; the total
// time limit ends the send with a message instead of holding it forever.
TEST(Smtp, TricklingServerEndsAtTheTotalTimeLimit)
{
    QProcess gotejador;
    // Sends the digit 2 every 0.3 seconds and no line end, so the greeting never becomes a
    // complete line while data keeps arriving.
    gotejador.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QStringLiteral("import socket, sys, time\n"
                                                          "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(1)\n"
                                                          "print(s.getsockname()[1], flush=True)\n"
                                                          "c, _ = s.accept()\n"
                                                          "while True:\n"
                                                          "    c.send(b'2'); time.sleep(0.3)\n")});
    const int porta = primeira_linha(gotejador).toInt();
    ASSERT_GT(porta, 0);
    mail::Servidor s = servidor(porta);
    // Set for this test alone; servidor() leaves the field at its default. The connection itself
    // succeeds, so esperaConexao is not the limit being tested.
    s.esperaTotal = 2;
    mail::Mensagem m;
    m.de = {QStringLiteral("a@loja.com.br"), QString()};
    m.para = {{QStringLiteral("b@exemplo.com"), QString()}};
    m.assunto = QStringLiteral("Teste");
    m.corpo = QStringLiteral("x");
    const mail::Resultado r = mail::envia(s, m);
    // The script's loop has no exit of its own, so it is killed before the wait, which has no time
    // limit.
    gotejador.kill();
    gotejador.waitForFinished(-1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QStringLiteral("O servidor de e-mail 127.0.0.1:%1 não respondeu a tempo.").arg(porta));
}

// The server's certificate is checked: an authority not trusted, or a certificate for another
// host name, stops the send before anything is transmitted.
TEST(Smtp, CertificateAndHostNameAreVerified)
{
    const QString pasta = pastaTeste("smtp-certificados");
    mail::Mensagem m;
    m.de = {QStringLiteral("a@loja.com.br"), QString()};
    m.para = {{QStringLiteral("b@exemplo.com"), QString()}};
    m.assunto = QStringLiteral("Teste");
    m.corpo = QStringLiteral("x");
    for (const char* tls : {"implicito", "starttls"}) {
        SCOPED_TRACE(tls);
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const mail::Seguranca seg = QByteArray(tls) == "implicito" ? mail::Seguranca::TlsImplicito : mail::Seguranca::StartTls;
        {
            SmtpServidor::Opcoes o;
            o.tls = QString::fromLatin1(tls);
            SmtpServidor srv(pasta + QStringLiteral("/naoconfiavel-") + o.tls, o);
            mail::Servidor s = servidor(srv.porta(), seg);
            s.autoridades = pasta + QStringLiteral("/vazio.pem"); // trusts nobody
            // Opening for writing creates the file, or empties an existing one. It has to exist
            // before the send, so that the case tests an empty list of authorities and not a
            // missing file.
            QFile f(s.autoridades);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            const mail::Resultado r = mail::envia(s, m);
            EXPECT_FALSE(r.ok);
            // Only the presence of a message is required here; its wording is fixed in the next
            // case.
            EXPECT_FALSE(r.erro.isEmpty());
            EXPECT_TRUE(srv.mensagens().isEmpty());
        }
        {
            SmtpServidor::Opcoes o;
            o.tls = QString::fromLatin1(tls);
            // The authority file from servidor() stays in place this time, so the host name is the
            // thing made wrong.
            o.certificado = QStringLiteral("outro");
            SmtpServidor srv(pasta + QStringLiteral("/outronome-") + o.tls, o);
            const mail::Resultado r = mail::envia(servidor(srv.porta(), seg), m);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.erro.startsWith(QStringLiteral("O certificado do servidor de e-mail localhost:%1 não foi aceito")
                                              .arg(srv.porta())))
                << r.erro.toStdString();
            EXPECT_TRUE(srv.mensagens().isEmpty());
        }
    }
    {   // STARTTLS asked of a server that does not offer it
        // Default options give a server without TLS. The send must stop rather than carry on
        // unencrypted, hence the empty message list. The expected text says localhost because
        // servidor() chooses that name for everything but plain connections.
        SmtpServidor srv(pasta + QStringLiteral("/semtls"), {});
        const mail::Resultado r = mail::envia(servidor(srv.porta(), mail::Seguranca::StartTls), m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro, QStringLiteral("O servidor de e-mail localhost:%1 não oferece conexão segura (STARTTLS).").arg(srv.porta()));
        EXPECT_TRUE(srv.mensagens().isEmpty());
    }
}

// Plain ASCII passes through unchanged, while other text becomes Base64 words marked as UTF-8:
// "nº" is the bytes 6E C2 BA and gives "=?UTF-8?B?bsK6?=".
TEST(Smtp, HeaderWordsAndAddressLists)
{
    EXPECT_EQ(mail::codifica_cabecalho(QStringLiteral("Pedido 12")), QByteArray("Pedido 12"));
    EXPECT_EQ(mail::codifica_cabecalho(QStringLiteral("nº")), QByteArray("=?UTF-8?B?") + QStringLiteral("nº").toUtf8().toBase64() + "?=");
    // a long text splits into words without cutting a character in two
    const QString longo = QString(40, u'ã');
    QByteArray dec;
    // The 40 letters take 80 bytes in UTF-8, or 108 Base64 characters, more than the 75 that the
    // mail standard allows for one encoded word. Splitting at each blank also requires exactly one
    // blank between words, since an empty piece would fail the prefix check.
    for (const QByteArray& w : mail::codifica_cabecalho(longo).split(' ')) {
        ASSERT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?="));
        // Removes the 10 characters of "=?UTF-8?B?" and the 2 of "?=". For the 16-character word
        // of "nº" this takes 4 characters from position 10, "bsK6".
        const QByteArray parte = QByteArray::fromBase64(w.mid(10, w.size() - 12));
        // Half a character decodes to the replacement character, which encodes to different bytes,
        // so the round trip is equal only if each word holds whole characters.
        EXPECT_TRUE(QString::fromUtf8(parte).toUtf8() == parte);
        dec += parte;
    }
    // The pieces are joined without the blanks between them, as a mail reader does with
    // neighbouring encoded words.
    EXPECT_EQ(QString::fromUtf8(dec), longo);
    EXPECT_EQ(mail::separa_enderecos(QStringLiteral(" a@x.com, b@y.com,, ")),
              QStringList({QStringLiteral("a@x.com"), QStringLiteral("b@y.com")}));
}
