/*
 * Sends one blocking request through a libcurl handle made for that call and turns the outcome
 * into a reply or a message for the user. Nothing is kept between calls: a session lasts only if
 * the caller copies the cookies of one reply into the next request. Time limits, body limit and
 * certificate file are settings shared by the whole process and held without a lock, so they are
 * to be set while no request is running.
 */
#include "platform/http/Http.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace http {

namespace {

struct Ajustes
{
    QString autoridades;
    int conexao = 15;
    int total = 30;
    qint64 limite = 5 * 1024 * 1024;
};

Ajustes& ajustes()
{
    static Ajustes a;
    return a;
}

void iniciaCurl()
{
    // libcurl's global set-up must be done before handles are made; call_once also makes a second
    // thread wait until the first has finished it.
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl passes 1 as the element size, so n is the byte count. Returning less than n aborts the
// transfer with CURLE_WRITE_ERROR. With the default limit of 5242880, a body of 5242000 bytes
// refuses a further 1000 but still takes 880.
size_t recebe(char* dados, size_t, size_t n, void* p)
{
    auto* corpo = static_cast<QByteArray*>(p);
    // a reply without a length, or lying about it, stops at the limit too
    if (corpo->size() + qint64(n) > ajustes().limite)
        return 0;
    corpo->append(dados, qsizetype(n));
    return n;
}

int progresso(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* f = static_cast<const std::function<void()>*>(p);
    if (f && *f)
        (*f)();
    // Any other value than 0 would abort the transfer.
    return 0;
}

QString mensagemErro(CURLcode rc, const Pedido& p, const char* detalhe)
{
    const QUrl u(p.url);
    // QUrl gives -1 when the address names no port; then the host is shown alone.
    const QString onde = u.port() > 0 ? QStringLiteral("%1:%2").arg(u.host()).arg(u.port()) : u.host();
    const QString servico = p.servico.isEmpty() ? QStringLiteral("serviço") : QStringLiteral("serviço de ") + p.servico;
    const QString extra = *detalhe ? QString::fromUtf8(detalhe) : QString::fromUtf8(curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("O endereço do %1 é inválido: %2").arg(servico, p.url);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O endereço do %1 não foi encontrado: %2.").arg(servico, u.host());
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível conectar ao %1 (%2).").arg(servico, onde);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O %1 (%2) não respondeu a tempo.").arg(servico, onde);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do %1 (%2) não foi aceito: %3").arg(servico, onde, extra);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falha na conexão segura com o %1 (%2): %3").arg(servico, onde, extra);
    // A reply that announces a length over the limit ends in the first code, one that outgrows it
    // while arriving in the second.
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
        return QStringLiteral("A resposta do %1 (%2) passou do tamanho aceito (%3 KB).").arg(servico, onde).arg(ajustes().limite / 1024);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("O %1 (%2) encerrou a conexão sem responder.").arg(servico, onde);
    default:
        return QStringLiteral("Falha na comunicação com o %1: %2").arg(servico, extra);
    }
}

// Frees the handle and the lists on each way out of envia(); the list function accepts null.
struct Limpeza
{
    CURL* curl = nullptr;
    curl_slist* cabecalhos = nullptr;
    curl_slist* cookies = nullptr;
    ~Limpeza()
    {
        curl_slist_free_all(cabecalhos);
        curl_slist_free_all(cookies);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

void define_autoridades(const QString& arquivo)
{
    ajustes().autoridades = arquivo;
}

void define_limite(qint64 bytes)
{
    ajustes().limite = bytes;
}

void define_espera(int conexao, int total)
{
    ajustes().conexao = conexao;
    ajustes().total = total;
}

QByteArray formulario(const QList<QPair<QString, QString>>& campos)
{
    QList<QByteArray> partes;
    // The separators inside a field are encoded too, so they cannot split it: the pair "a b",
    // "1&2" becomes "a%20b=1%262".
    for (const auto& [nome, valor] : campos)
        partes << QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    return partes.join('&');
}

Resposta envia(const Pedido& p, const std::function<void()>& aguardando)
{
    iniciaCurl();
    Resposta r;
    Limpeza l;
    l.curl = curl_easy_init();
    if (!l.curl) {
        r.erro = QStringLiteral("Falha na comunicação: não foi possível iniciar a conexão.");
        return r;
    }
    CURL* c = l.curl;
    char detalhe[CURL_ERROR_SIZE] = {0};
    const QByteArray url = p.url.trimmed().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // only the web: a settings typo must not reach files or other protocols
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(ajustes().conexao));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(ajustes().total));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate be issued for the host in the address.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = ajustes().autoridades.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray usuario = p.usuario.toUtf8(), senha = p.senha.toUtf8();
    if (p.autentica) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    // curl_slist_append copies the text, so the temporary may go at once.
    for (const auto& [nome, valor] : p.cabecalhos)
        l.cabecalhos = curl_slist_append(l.cabecalhos, (nome + ": " + valor).constData());
    if (l.cabecalhos)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, l.cabecalhos);
    if (p.post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size lets a body with zero bytes go out whole. libcurl does not copy the
        // body: p.corpo has to stay unchanged until the transfer ends.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(p.corpo.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.corpo.constData());
    }
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // the cookie engine, in memory only
    for (const QString& k : p.cookies)
        curl_easy_setopt(c, CURLOPT_COOKIELIST, k.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(ajustes().limite));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recebe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.corpo);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &aguardando);
    // The progress function is called only when this option is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // A body cut off halfway is dropped, so a failed reply carries only its message.
        r.corpo.clear();
        r.erro = mensagemErro(rc, p, detalhe);
        return r;
    }
    // A 404 or 500 also gets here, and so does a redirect, which is not followed: the caller has
    // to look at the status.
    r.ok = true;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    // This text belongs to the handle, so it is copied into the reply before the handle is freed;
    // it stays null when the server sent no Content-Type.
    char* tipo = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
        r.tipo = tipo;
    // The list holds all the cookies the handle knows, those passed in included, in the format
    // CURLOPT_COOKIELIST takes back. It is the caller's to free.
    curl_slist* lista = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_COOKIELIST, &lista) == CURLE_OK) {
        for (curl_slist* i = lista; i; i = i->next)
            r.cookies << QString::fromUtf8(i->data);
        curl_slist_free_all(lista);
    }
    return r;
}

} // namespace http
