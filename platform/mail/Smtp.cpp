/*
 * Sends one mail through libcurl and turns a failure into a sentence for the user. The sending
 * function checks recipients and attachments first, then sets up a curl handle, the envelope, the
 * headers and a MIME tree, and blocks until the exchange ends. While libcurl works it calls back
 * into two small functions that share one state record: one notes the last command and the first
 * refusal, the other lets the caller keep its window alive. When the exchange fails, that record
 * and libcurl's return code choose the message. The default authorities file is process-wide and
 * is read at each send, so it has to be set before the send it should affect.
 */
#include "platform/mail/Smtp.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace mail {

namespace {

void iniciaCurl()
{
    // libcurl's global setup must come before other use of the library; call_once makes a second
    // thread wait until the first has finished it.
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString& autoridadesPadrao()
{
    static QString a;
    return a;
}

// Only codes 32 to 126 pass. A tab or a line break therefore counts as non-ASCII, and
// codifica_cabecalho puts such a text in base64 instead of writing it raw into a header. An empty
// text passes.
bool ascii(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

QByteArray endereco(const Endereco& e)
{
    const QByteArray mail = "<" + e.email.trimmed().toUtf8() + ">";
    const QString nome = e.nome.trimmed();
    if (nome.isEmpty())
        return mail;
    if (ascii(nome)) {
        QString q = nome;
        // Backslashes go first; the other way round, those added before the quotes would be
        // doubled.
        q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return "\"" + q.toUtf8() + "\" " + mail;
    }
    // An encoded word is not recognised inside quotes, so this form goes without them.
    return codifica_cabecalho(nome) + " " + mail;
}

QByteArray lista(const QList<Endereco>& l)
{
    QList<QByteArray> partes;
    for (const Endereco& e : l)
        partes << endereco(e);
    return partes.join(", ");
}

QByteArray dataRfc(const QDateTime& agora)
{
    // Minutes east of UTC. The sign is taken apart from the digits: -210 gives "-" with 03 and 30,
    // so "-0330", and -30 keeps its sign although its hour is 0.
    const int off = agora.offsetFromUtc() / 60;
    // the sign as text: a bare character goes to arg()'s number overload
    const QString zona = (off < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                         + QStringLiteral("%1%2")
                               .arg(std::abs(off) / 60, 2, 10, QChar(u'0'))
                               .arg(std::abs(off) % 60, 2, 10, QChar(u'0'));
    // The C locale gives the English day and month names a mail date requires, whatever the user's
    // language.
    return (QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zona).toUtf8();
}

QString tipoArquivo(const QString& arquivo)
{
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (ext == QLatin1String("txt")) return QStringLiteral("text/plain");
    if (ext == QLatin1String("xml")) return QStringLiteral("application/xml");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("xlsx")) return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    return QStringLiteral("application/octet-stream");
}

// What the conversation last said, to name the step that failed.
struct Conversa
{
    QByteArray ultimo;   // last command sent
    QByteArray comando;  // the command the server refused
    QByteArray resposta; // the server's refusal
    bool corpoEnviado = false; // the message's text went out after DATA
    const std::function<void()>* aguardando = nullptr;
};

// libcurl's debug callback. The data has no terminating zero, so the length given must be used,
// and the return value must be 0.
int registra(CURL*, curl_infotype tipo, char* dados, size_t n, void* p)
{
    auto* c = static_cast<Conversa*>(p);
    if (tipo == CURLINFO_DATA_OUT) {
        c->corpoEnviado = true;
    } else if (tipo == CURLINFO_HEADER_OUT) {
        c->ultimo = QByteArray(dados, qsizetype(n)).trimmed();
    } else if (tipo == CURLINFO_HEADER_IN && c->resposta.isEmpty()) {
        // the first refusal names the step; the goodbye that follows does not
        const QByteArray linha = QByteArray(dados, qsizetype(n)).trimmed();
        if (linha.startsWith('4') || linha.startsWith('5')) {
            c->resposta = linha;
            c->comando = c->ultimo;
        }
    }
    return 0;
}

int progresso(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* c = static_cast<Conversa*>(p);
    // Both tests are needed: the pointer may be unset, and calling an empty std::function throws.
    if (c->aguardando && *c->aguardando)
        (*c->aguardando)();
    // Any other value would make libcurl abort the transfer.
    return 0;
}

// Goes from the most specific cause to the least: libcurl codes that name the problem themselves,
// then the command refused, then any other refusal, and last a connection that broke with no
// refusal noted.
QString mensagemErro(CURLcode rc, const Servidor& s, const Conversa& c, const char* detalhe)
{
    const QString onde = QStringLiteral("%1:%2").arg(s.host).arg(s.porta);
    const QString resposta = QString::fromUtf8(c.resposta);
    const QString extra = *detalhe ? QString::fromUtf8(detalhe) : QString::fromUtf8(curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Servidor de e-mail não encontrado: %1.").arg(s.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao servidor de e-mail %1.").arg(onde);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor de e-mail %1 não respondeu a tempo.").arg(onde);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.\n%1").arg(resposta);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do servidor de e-mail %1 não foi aceito: %2").arg(onde, extra);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor de e-mail %1 não oferece conexão segura (STARTTLS).").arg(onde);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha na conexão segura com o servidor de e-mail %1: %2").arg(onde, extra);
    default:
        break;
    }
    if (c.comando.startsWith("RCPT TO:")) {
        const QString quem = QString::fromUtf8(c.comando.mid(8)).remove(u'<').remove(u'>');
        return QStringLiteral("O servidor de e-mail recusou o destinatário %1.\n%2").arg(quem, resposta);
    }
    if (c.comando.startsWith("MAIL FROM:"))
        return QStringLiteral("O servidor de e-mail recusou o remetente.\n%1").arg(resposta);
    if (!resposta.isEmpty())
        return QStringLiteral("O servidor de e-mail recusou a mensagem.\n%1").arg(resposta);
    // The user's text below carries at most the error number, so the technical detail is kept in
    // the log.
    qWarning("smtp %s: %s", qPrintable(onde), qPrintable(extra));
    const bool caiu = rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR || rc == CURLE_GOT_NOTHING || rc == CURLE_PARTIAL_FILE;
    // the server may have taken the message before the connection went: no claim that it is lost
    if (caiu && c.corpoEnviado)
        return QStringLiteral("O servidor de e-mail %1 encerrou a conexão sem confirmar o recebimento da mensagem. Ela pode ter "
                              "sido entregue: confira com o destinatário antes de enviá-la de novo.")
            .arg(onde);
    if (caiu)
        return QStringLiteral("O servidor de e-mail %1 encerrou a conexão antes de receber a mensagem, que não foi enviada.")
            .arg(onde);
    return QStringLiteral("Falha no envio do e-mail pelo servidor %1 (erro %2 da conexão).").arg(onde).arg(int(rc));
}

// Frees the curl objects on each way out of envia. libcurl does not copy the lists or the MIME
// tree, so they must stay alive until curl_easy_perform has returned.
struct Limpeza
{
    CURL* curl = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* destinos = nullptr;
    curl_slist* cabecalhos = nullptr;
    ~Limpeza()
    {
        curl_slist_free_all(cabecalhos);
        curl_slist_free_all(destinos);
        curl_mime_free(mime);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

void define_autoridades(const QString& arquivo)
{
    autoridadesPadrao() = arquivo;
}

QStringList separa_enderecos(const QString& lista)
{
    QStringList r;
    for (const QString& p : lista.split(u','))
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r;
}

// 45 bytes become 60 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" a word has 72,
// under the limit of 75. Fifty "é" of 2 bytes each give words of 22, 22 and 6 characters, since a
// 23rd would reach 46 bytes.
QByteArray codifica_cabecalho(const QString& texto)
{
    if (ascii(texto))
        return texto.toUtf8();
    // encoded words of at most 45 bytes of text each, never splitting a character
    QList<QByteArray> palavras;
    QByteArray atual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString c(texto[i]);
        // Both halves of a surrogate pair are converted together; one half alone has no UTF-8
        // form.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size())
            c += texto[++i];
        const QByteArray b = c.toUtf8();
        if (atual.size() + b.size() > 45) {
            palavras << atual;
            atual.clear();
        }
        atual += b;
    }
    if (!atual.isEmpty())
        palavras << atual;
    QList<QByteArray> out;
    for (const QByteArray& p : palavras)
        out << "=?UTF-8?B?" + p.toBase64() + "?=";
    // Mail readers drop the blank between neighbouring encoded words, so it adds no space to the
    // text.
    return out.join(' ');
}

Resultado envia(const Servidor& s, const Mensagem& m, const std::function<void()>& aguardando)
{
    iniciaCurl();
    Resultado r;
    QList<Endereco> todos = m.para + m.cc + m.cco;
    if (todos.isEmpty()) {
        r.erro = QStringLiteral("Informe o e-mail do destinatário.");
        return r;
    }
    // Checked before connecting, so a missing file is reported by name and nothing is sent.
    for (const QString& a : m.anexos)
        if (!QFileInfo(a).isFile()) {
            r.erro = QStringLiteral("Arquivo anexo não encontrado: %1").arg(a);
            return r;
        }

    Limpeza l;
    l.curl = curl_easy_init();
    if (!l.curl) {
        r.erro = QStringLiteral("Falha no envio do e-mail: não foi possível iniciar a conexão.");
        return r;
    }
    CURL* c = l.curl;
    // Starts zeroed, so mensagemErro can tell when libcurl wrote no detail and use its general
    // text for the code.
    char detalhe[CURL_ERROR_SIZE] = {0};
    Conversa conversa;
    conversa.aguardando = &aguardando;

    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(s.seguranca == Seguranca::TlsImplicito ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                    s.host.trimmed())
                               .arg(s.porta)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(s.esperaConexao));
    // Together with the next option: under 1 byte per second for 60 seconds ends the transfer as a
    // timeout.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    // a server trickling a byte now and then passes the speed check, not this
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(s.esperaTotal));
    if (s.seguranca == Seguranca::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The server's own file comes before the default one; when both are empty the option stays
    // unset and libcurl uses its built-in choice.
    const QByteArray ca = (s.autoridades.isEmpty() ? autoridadesPadrao() : s.autoridades).toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray usuario = s.usuario.toUtf8(), senha = s.senha.toUtf8();
    if (s.autentica) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, registra);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &conversa);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds the debug function; nothing is printed
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &conversa);
    // Progress calls are off by default; without this line progresso would not run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const QByteArray de = "<" + m.de.email.trimmed().toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // The envelope takes all three groups, while the headers below name only para and cc; this is
    // what keeps cco blind.
    for (const Endereco& e : todos)
        l.destinos = curl_slist_append(l.destinos, ("<" + e.email.trimmed().toUtf8() + ">").constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, l.destinos);

    const QDateTime agora = QDateTime::currentDateTime();
    QString dominio = m.de.email.section(u'@', 1).trimmed();
    if (dominio.isEmpty())
        dominio = QStringLiteral("localhost");
    QList<QByteArray> cab;
    cab << "Date: " + dataRfc(agora);
    cab << "From: " + endereco(m.de);
    if (!m.para.isEmpty())
        cab << "To: " + lista(m.para);
    if (!m.cc.isEmpty())
        cab << "Cc: " + lista(m.cc);
    cab << "Subject: " + codifica_cabecalho(m.assunto);
    cab << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@" + dominio.toUtf8() + ">";
    for (const QByteArray& h : cab)
        l.cabecalhos = curl_slist_append(l.cabecalhos, h.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, l.cabecalhos);

    l.mime = curl_mime_init(c);
    curl_mimepart* corpo = curl_mime_addpart(l.mime);
    // SMTP lines end in CR LF; a lone LF would travel encoded
    QString corpoCrlf = m.corpo;
    // All line ends are first reduced to LF and only then widened, so an existing CR LF is not
    // doubled: "a\r\nb\rc" becomes "a\r\nb\r\nc".
    corpoCrlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QByteArray texto = corpoCrlf.toUtf8();
    curl_mime_data(corpo, texto.constData(), size_t(texto.size()));
    curl_mime_type(corpo, m.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    curl_mime_encoder(corpo, "quoted-printable");
    for (const QString& a : m.anexos) {
        curl_mimepart* p = curl_mime_addpart(l.mime);
        // Only the path is stored here; the file is read during the transfer and must stay in
        // place until then.
        curl_mime_filedata(p, QFileInfo(a).absoluteFilePath().toLocal8Bit().constData());
        // Must follow curl_mime_filedata, which sets a file name of its own from the path.
        curl_mime_filename(p, QFileInfo(a).fileName().toUtf8().constData());
        curl_mime_type(p, tipoArquivo(a).toUtf8().constData());
        curl_mime_encoder(p, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, l.mime);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        r.ok = true;
        return r;
    }
    r.erro = mensagemErro(rc, s, conversa, detalhe);
    return r;
}

} // namespace mail
