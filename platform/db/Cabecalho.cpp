// The shutdown mode of a database read from its header through the engine's service manager (what
// "gstat -h" shows), for a start refused by a shut database: whose doing the shutdown is tells it
// what to say.

#include "platform/db/Database.h"
#include "platform/db/Fb.h"

#include <QRegularExpression>

#include <ibase.h>
#include <vector>

namespace db {

namespace {

using namespace Firebird;

// "host[/port]:path" reaches the service manager of that server; a plain path the embedded one.
void servico_e_banco(const QString& caminho, QString& servico, QString& banco)
{
    // The host needs at least two characters, so a drive letter is not taken for one:
    // "srv/3051:/d/x.fdb" gives "srv/3051:service_mgr" and "/d/x.fdb", while "C:\x.fdb" stays
    // whole and goes to the embedded service manager.
    static const QRegularExpression remoto(QStringLiteral(R"(^([^/\\:]{2,}(?:/[^/\\:]+)?):(.+)$)"));
    const auto m = remoto.match(caminho);
    servico = m.hasMatch() ? m.captured(1) + QStringLiteral(":service_mgr") : QStringLiteral("service_mgr");
    banco = m.hasMatch() ? m.captured(2) : caminho;
}

QString cabecalho(const ConnectParams& params)
{
    QString servico, banco;
    servico_e_banco(params.path, servico, banco);
    return fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* spb = fb::util()->getXpbBuilder(st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(st, isc_spb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty())
            spb->insertString(st, isc_spb_password, params.password.toUtf8().constData());
        spb->insertTag(st, isc_spb_utf8_filename);
        IService* svc = nullptr;
        // Its destructor runs on every exit from here on, also when the attach throws. Being
        // declared before solta, it runs after the service handle has been released.
        struct Sinais
        {
            ~Sinais() { fb::fica_com_os_sinais(); }
        } sinais;
        try {
            svc = fb::provider()->attachServiceManager(st, servico.toUtf8().constData(), spb->getBufferLength(st), spb->getBuffer(st));
        } catch (...) {
            spb->dispose();
            throw;
        }
        spb->dispose();
        // Releases the service on the normal return and when start or a query throws.
        struct Solta
        {
            IService* s;
            ~Solta() { s->release(); }
        } solta{svc};
        IXpbBuilder* pedido = fb::util()->getXpbBuilder(st, IXpbBuilder::SPB_START, nullptr, 0);
        pedido->insertTag(st, isc_action_svc_db_stats);
        pedido->insertString(st, isc_spb_dbname, banco.toUtf8().constData());
        // Asks for the header page only, so the engine does not go through the tables and indexes
        // of the database.
        pedido->insertInt(st, isc_spb_options, isc_spb_sts_hdr_pages);
        try {
            svc->start(st, pedido->getBufferLength(st), pedido->getBuffer(st));
        } catch (...) {
            pedido->dispose();
            throw;
        }
        pedido->dispose();
        const unsigned char linha[] = {isc_info_svc_line};
        std::vector<unsigned char> r(8192);
        QByteArray texto;
        for (;;) {
            svc->query(st, 0, nullptr, sizeof linha, linha, static_cast<unsigned>(r.size()), r.data());
            if (r[0] != isc_info_svc_line)
                break;
            // A reply is the tag byte, a two-byte length with the low byte first, then the text:
            // bytes 0x2C 0x01 make n = 300, read from r[3] on. A zero length ends the output, and
            // a length reaching past the buffer stops the loop before anything is read.
            const unsigned n = r[1] | (r[2] << 8);
            if (n == 0 || n + 3 > r.size())
                break;
            // The line break matters: the search for the attributes works line by line.
            texto.append(reinterpret_cast<const char*>(r.data() + 3), n).append('\n');
        }
        return QString::fromUtf8(texto);
    });
}

} // namespace

Desligamento desligamento_do_cabecalho(const ConnectParams& params)
{
    QString texto;
    try {
        texto = cabecalho(params);
    } catch (const Error&) {
        // A header that could not be read is Desconhecido, kept apart from Nenhum, which needs an
        // Attributes line naming no shutdown.
        return Desligamento::Desconhecido;
    }
    // Only the rest of the Attributes line is searched, so the same words elsewhere in the output
    // do not count. "Attributes force write, full shutdown" gives Total.
    static const QRegularExpression atributos(QStringLiteral("^\\s*Attributes\\b(.*)$"), QRegularExpression::MultilineOption);
    const auto m = atributos.match(texto);
    if (!m.hasMatch())
        return Desligamento::Desconhecido;
    const QString a = m.captured(1);
    if (a.contains(QLatin1String("full shutdown")))
        return Desligamento::Total;
    if (a.contains(QLatin1String("single-user maintenance")))
        return Desligamento::Exclusivo;
    if (a.contains(QLatin1String("multi-user maintenance")))
        return Desligamento::Manutencao;
    return Desligamento::Nenhum;
}

} // namespace db
