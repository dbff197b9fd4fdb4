/*
 * Exchanges service orders with remote MySQL databases: publica and remove maintain them on the
 * portal, novas and importa_linhas bring new ones in, and exporta_clientes sends clients out. Each
 * opens its own Remoto, a connection that closes when it goes out of scope. Apart from the
 * prepared client insert, SQL on it goes through executa, which turns failures into db::Error.
 * publica, remove and importa_linhas return that error in erro beside the work already done; novas
 * and exporta_clientes let it out. publica and remove update the local dates last, so these follow
 * what the remote side accepted.
 */
#include "service_orders/web/osweb.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "service_orders/os/ordens.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

namespace osweb {

namespace {

QString cfg(const char* c) { return config::coluna(QString::fromLatin1(c)); }
// An empty setting counts as not filled in and gives way to the default.
QString ou(const QString& v, const char* padrao) { return v.isEmpty() ? QString::fromLatin1(padrao) : v; }

// The prefix added here is what the catch blocks below look for, so that they don't add it twice.
[[noreturn]] void falha(const QSqlError& e) { throw db::Error(QStringLiteral("Erro ao conectar: ") + e.text()); }

// A prepared remote statement with its values bound by name.
QSqlQuery executa(const QSqlDatabase& b, const QString& sql, const QVariantHash& p = {})
{
    // When set, antes_do_comando receives the SQL before it is prepared.
    if (antes_do_comando)
        antes_do_comando(sql);
    QSqlQuery q(b);
    if (!q.prepare(sql))
        falha(q.lastError());
    for (auto it = p.begin(); it != p.end(); ++it) {
        // every text goes as text, an empty one too
        const bool vazio = it.value().typeId() == QMetaType::QString && it.value().toString().isNull();
        // A null QString would reach the server as NULL. texto_data returns one for an invalid
        // date, so an order without a delivery date is written with dataentrega = ''. An invalid
        // QVariant is not a string and still goes as NULL.
        q.bindValue(u':' + it.key(), vazio ? QVariant(QStringLiteral("")) : it.value());
    }
    if (!q.exec())
        falha(q.lastError());
    // A select comes back positioned before its first row, so callers must call next() before
    // reading a value.
    return q;
}

// Keys are lower-cased here, while rows of the local database are read with upper-case ones:
// l.value("id") for a remote row, o.value("RAZAO") for a local one. If two columns share a name,
// the later one wins.
QVariantMap linha(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toLower(), q.value(i));
    return m;
}

// Takes a document number down to its characters: "12.345.678/0001-90" gives "12345678000190".
QString sem_pontuacao(QString t)
{
    for (const char* c : {".", "-", "/"})
        t.remove(QString::fromLatin1(c));
    return t;
}

// The portal rows of one local order (header and client).
struct Local
{
    QVariantMap o;
    bool achada = false;
};
// The left join keeps an order whose client is missing: RAZAO and CNPJCPF are then null and end up
// as empty texts on the portal. Clients are matched by company as well as code, as the order is.
Local le_local(db::Database& db, int empresa, const QString& nordem)
{
    const auto l = db::le_linhas(db,
                                 QStringLiteral("select c.razao, c.cnpjcpf, o.nordem, o.descricao, o.nserie, o.solicitante, o.datacadastro,"
                                                " o.situacao, o.defeito, o.reparo, o.anota, o.vldesconto, o.vltotal, o.idordem,"
                                                " o.vldeslocamento, o.dataentrega, o.garantiaanota"
                                                " from ordemservico o left join clientes c on c.cod = o.idcliente and c.empresa = o.empresa"
                                                " where o.empresa = :pempresa and o.nordem = ")
                                     + db::searchParam(QStringLiteral("nordem")),
                                 {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("nordem"), nordem}}, 1);
    if (l.empty())
        return {};
    return {l.front(), true};
}

// Replaces the portal's lines of one kind for the order. The delete is limited to tipo, so
// rewriting the products leaves the services alone. It relies on the caller's transaction: without
// one, a failed insert would leave the order with part of its lines.
void reescreve_itens(db::Database& db, const QSqlDatabase& b, const QString& nordem, const QVariant& idordem, bool produtos)
{
    const QString tipo = produtos ? QStringLiteral("Produto") : QStringLiteral("Serviço");
    executa(b, QStringLiteral("delete from itensos where nordem = :nordem and tipo = :tipo"), {{"nordem", nordem}, {"tipo", tipo}});
    const auto linhas = db::le_linhas(db, produtos ? QStringLiteral("select nprod as codigo, descricao, qtde, valor, valortotal from osprod where idordem = :id order by idosprod")
                                                   : QStringLiteral("select nservico as codigo, descricao, qtde, valor, valortotal from osserv where idordem = :id order by idosserv"),
                                      {{QStringLiteral("id"), idordem}});
    // Positions count from 1 in the order of the local ids and start again for each kind.
    int posicao = 0;
    for (const QVariantMap& l : linhas)
        executa(b, QStringLiteral("insert into itensos (nordem, codigo, descricao, qtde, valor, valortot, posicao, tipo)"
                                  " values (:nordem, :codigo, :descricao, :qtde, :valor, :valortot, :posicao, :tipo)"),
                {{"nordem", nordem}, {"codigo", l.value("CODIGO").toString()}, {"descricao", l.value("DESCRICAO").toString()},
                 {"qtde", texto_qtde(l.value("QTDE"))}, {"valor", texto_valor(l.value("VALOR"), config::casas_envio_preco())},
                 {"valortot", texto_valor(l.value("VALORTOTAL"))}, {"posicao", QString::number(++posicao)}, {"tipo", tipo}});
}

// Same delete and insert as for the items, again inside the caller's transaction; positions follow
// the order in which os::historicos returns the entries.
void reescreve_historico(db::Database& db, const QSqlDatabase& b, const QString& nordem, const QVariant& idordem)
{
    executa(b, QStringLiteral("delete from histsit where nordem = :nordem"), {{"nordem", nordem}});
    int posicao = 0;
    for (const QVariantMap& h : os::historicos(db, idordem))
        executa(b, QStringLiteral("insert into histsit (nordem, data, situacao, posicao) values (:nordem, :data, :situacao, :posicao)"),
                {{"nordem", nordem}, {"data", texto_data(h.value("DATA").toDate())}, {"situacao", h.value("SITUACAO").toString()},
                 {"posicao", QString::number(++posicao)}});
}

// Marks or clears the local dates of the numbers handled, in one unit of work.
void marca(db::Database& db, int empresa, const QStringList& numeros, const QString& sql, const QString& momento)
{
    if (numeros.isEmpty())
        return;
    // Either the whole list is marked or none of it, since a failure on one number undoes the
    // unit.
    db::emUnidade(db, [&] {
        for (const QString& n : numeros) {
            QVariantHash p{{QStringLiteral("nordem"), n}, {QStringLiteral("pempresa"), empresa}};
            // A null momento means the statement has no :momento to bind, as when remove() clears
            // the dates.
            if (!momento.isNull())
                p.insert(QStringLiteral("momento"), momento);
            db::execute(db, sql, p);
        }
    });
}

} // namespace

Conexao conexao_portal()
{
    return {cfg("OSWHOST"), cfg("OSPORTA"), cfg("OSWUSUARIO"), cfg("OSWSENHA"), cfg("OSWBANCODADOS")};
}

Conexao conexao_importacao()
{
    // Host and port have no default here: an empty host is refused by recusa_conexao and an empty
    // port becomes 3306.
    return {cfg("OSIMPHOST"), cfg("OSIMPPORTA"), ou(cfg("OSIMPUSUARIO"), "os_zembrax"), ou(cfg("OSIMPSENHA"), "kqz507318"),
            ou(cfg("OSIMPBANCODADOS"), "os_zembrax")};
}

// Returns an empty text when the connection may be tried, otherwise the message to show. It checks
// the settings alone and contacts nothing.
QString recusa_conexao(const Conexao& c)
{
    if (c.host.trimmed().isEmpty())
        return QStringLiteral("Informe o servidor (Host) da integração web nas configurações.");
    bool ok = true;
    // Blank means the MySQL default; " 3307 " is trimmed and accepted, while "abc", "0" and
    // "70000" are refused.
    const int p = c.porta.trimmed().isEmpty() ? 3306 : c.porta.trimmed().toInt(&ok);
    if (!ok || p <= 0 || p > 65535)
        return QStringLiteral("A porta da integração web (%1) não é um número válido.").arg(c.porta);
    return {};
}

Remoto::Remoto(const Conexao& c)
{
    static QAtomicInt contador;
    // Qt keeps connections in a table by name, and adding a name again replaces the earlier one.
    // The atomic counter gives each object its own: osweb_0, osweb_1 and so on.
    nome_ = QStringLiteral("osweb_%1").arg(contador.fetchAndAddRelaxed(1));
    // Checked before addDatabase, so refused settings register nothing with Qt. The forms check
    // first too, but other callers need not.
    if (const QString r = recusa_conexao(c); !r.isEmpty())
        throw db::Error(r);
    QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome_);
    b.setHostName(c.host.trimmed());
    b.setPort(c.porta.trimmed().isEmpty() ? 3306 : c.porta.trimmed().toInt());
    b.setUserName(c.usuario);
    b.setPassword(c.senha);
    b.setDatabaseName(c.banco);
    // In seconds: 10 to connect and 30 for each read or write, so an unreachable server can't hold
    // the caller indefinitely.
    b.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=30;MYSQL_OPT_WRITE_TIMEOUT=30"));
    if (!b.open())
        falha(b.lastError());
    // Makes the session exchange text as UTF-8, four-byte characters included.
    executa(b, QStringLiteral("set names utf8mb4"));
}

Remoto::~Remoto()
{
    {
        // The inner block ends the handle's life before removeDatabase, which requires that no
        // QSqlDatabase or query still uses the connection. Callers declare theirs after the
        // Remoto, so they are destroyed first.
        QSqlDatabase b = QSqlDatabase::database(nome_, false);
        if (b.isValid())
            b.close();
    }
    QSqlDatabase::removeDatabase(nome_);
}

// false keeps Qt from reopening a closed connection just because its handle was asked for.
QSqlDatabase Remoto::banco() const { return QSqlDatabase::database(nome_, false); }

QString texto_data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString texto_momento(const QDateTime& m) { return m.toString(QStringLiteral("dd/MM/yyyy - HH:mm")); }
// rounded to the figure's places first: a stored 0.1 + 0.2 is 0.3 to the portal, not its binary value
QString texto_valor(const QVariant& v, int casas) { return documentos::decimal(v).arredondado(casas).curto().replace(u',', u'.'); }
// Unlike texto_valor, this leaves the decimal separator as curto() writes it.
QString texto_qtde(const QVariant& v) { return documentos::decimal(v).arredondado(config::casas_envio_qtde()).curto(); }

// Posts each order in its own remote transaction, so a failure at the third number leaves the
// first two published and returned beside erro. A number listed twice is inserted the first time
// and updated the second, and so appears in both postadas and atualizadas.
Publicacao publica(db::Database& db, int empresa, const Conexao& c, const QStringList& numeros, const Tipos& t,
                   const QDateTime& momento)
{
    Publicacao r;
    // The same text goes to the portal and to the local mark, so the two agree.
    const QString m = texto_momento(momento);
    try {
        Remoto remoto(c);
        const QSqlDatabase b = remoto.banco();
        for (const QString& n : numeros) {
            const Local l = le_local(db, empresa, n);
            if (!l.achada) {
                r.ausentes << n;
                continue;
            }
            const QVariantMap& o = l.o;
            // transaction() is not const and b is, so a copy is used; copies of a QSqlDatabase
            // share one connection.
            if (!QSqlDatabase(b).transaction())
                falha(b.lastError());
            QSqlQuery k = executa(b, QStringLiteral("select count(*) as total from ordemservico where nordem = :nordem"), {{"nordem", n}});
            // Decides between insert and update, and later which local date is marked.
            const bool existe = k.next() && k.value(0).toInt() > 0;
            // Values common to the insert and the update; nordem is a column in the first and the
            // condition in the second.
            QVariantHash v{{"nordem", n},
                           {"nomecli", o.value("RAZAO").toString()},
                           {"descricao", o.value("DESCRICAO").toString()},
                           {"nserie", o.value("NSERIE").toString()},
                           {"solicitante", o.value("SOLICITANTE").toString()},
                           {"situacao", o.value("SITUACAO").toString()},
                           {"defeito", o.value("DEFEITO").toString()},
                           {"reparos", o.value("REPARO").toString()},
                           {"observacoes", o.value("ANOTA").toString()},
                           {"cpf", sem_pontuacao(o.value("CNPJCPF").toString())},
                           {"dataatualiza", m},
                           {"vldesconto", texto_valor(o.value("VLDESCONTO"))},
                           {"total", texto_valor(o.value("VLTOTAL"))},
                           {"equip", o.value("GARANTIAANOTA").toString()},
                           {"dataentrega", texto_data(o.value("DATAENTREGA").toDate())},
                           {"vldeslocamento", texto_valor(o.value("VLDESLOCAMENTO"))}};
            if (!existe) {
                // These two are sent with the insert alone, so later updates keep the portal's
                // entry date and first posting time.
                v.insert("dataentrada", texto_data(o.value("DATACADASTRO").toDate()));
                v.insert("datapost", m);
                executa(b, QStringLiteral("insert into ordemservico (nordem, nomecli, descricao, nserie, solicitante, dataentrada, situacao,"
                                          " defeito, reparos, observacoes, cpf, datapost, dataatualiza, vldesconto, total, equip, dataentrega,"
                                          " vldeslocamento) values (:nordem, :nomecli, :descricao, :nserie, :solicitante, :dataentrada,"
                                          " :situacao, :defeito, :reparos, :observacoes, :cpf, :datapost, :dataatualiza, :vldesconto, :total,"
                                          " :equip, :dataentrega, :vldeslocamento)"),
                        v);
            } else {
                executa(b, QStringLiteral("update ordemservico set nomecli = :nomecli, descricao = :descricao, nserie = :nserie,"
                                          " solicitante = :solicitante, situacao = :situacao, defeito = :defeito, reparos = :reparos,"
                                          " observacoes = :observacoes, cpf = :cpf, dataatualiza = :dataatualiza, vldesconto = :vldesconto,"
                                          " total = :total, equip = :equip, dataentrega = :dataentrega, vldeslocamento = :vldeslocamento"
                                          " where nordem = :nordem"),
                        v);
            }
            const QVariant id = o.value("IDORDEM");
            // Header, items and history are committed together, so portal readers don't see a new
            // header with half of its lines.
            if (t.produtos)
                reescreve_itens(db, b, n, id, true);
            if (t.servicos)
                reescreve_itens(db, b, n, id, false);
            if (t.historico)
                reescreve_historico(db, b, n, id);
            // The number joins a result list after the commit succeeds. If an exception comes
            // earlier, the uncommitted work is dropped with the connection that Remoto closes, on
            // tables that support transactions.
            if (!QSqlDatabase(b).commit())
                falha(b.lastError());
            (existe ? r.atualizadas : r.postadas) << n;
        }
    } catch (const db::Error& e) {
        // Remote errors already carry the prefix from falha; a local database error caught here
        // gets it now.
        r.erro = e.message().startsWith(QStringLiteral("Erro ao conectar: ")) ? e.message() : QStringLiteral("Erro ao conectar: ") + e.message();
    }
    // Runs after an error as well: the numbers in the list were committed remotely before it and
    // must be marked.
    marca(db, empresa, r.postadas,
          QStringLiteral("update ordemservico set var_osweb = 'S', webdatapost = :momento where nordem = :nordem and empresa = :pempresa"), m);
    marca(db, empresa, r.atualizadas,
          QStringLiteral("update ordemservico set var_osweb = 'S', webdataatualiza = :momento where nordem = :nordem and empresa = :pempresa"), m);
    return r;
}

Remocao remove(db::Database& db, int empresa, const Conexao& c, const QStringList& numeros)
{
    Remocao r;
    try {
        Remoto remoto(c);
        const QSqlDatabase b = remoto.banco();
        for (const QString& n : numeros) {
            // No transaction here: each delete takes effect by itself. A number left half removed
            // by an error can be sent again, as deleting rows that are gone is no error.
            for (const char* t : {"ordemservico", "itensos", "histsit"})
                executa(b, QStringLiteral("delete from %1 where nordem = :nordem").arg(QString::fromLatin1(t)), {{"nordem", n}});
            // Counted once its three deletes have gone through, so an order that failed midway
            // keeps its local dates.
            r.removidas << n;
        }
    } catch (const db::Error& e) {
        r.erro = e.message().startsWith(QStringLiteral("Erro ao conectar: ")) ? e.message() : QStringLiteral("Erro ao conectar: ") + e.message();
    }
    // Clears the two dates and leaves var_osweb as it is.
    marca(db, empresa, r.removidas,
          QStringLiteral("update ordemservico set webdatapost = null, webdataatualiza = null where nordem = :nordem and empresa = :pempresa"),
          QString());
    return r;
}

// Reads the rows not yet taken (baixada = 'N'), oldest first, without claiming them; another
// terminal may read the same ones, and importa_linhas settles who gets each. The left joins keep
// orders whose client or technician is unknown.
std::vector<QVariantMap> novas(const Conexao& c)
{
    Remoto remoto(c);
    QSqlQuery q = executa(remoto.banco(),
                          QStringLiteral("select o.*, c.nome as nomecliente, f.nome as nometecnico, f.idfuncionario"
                                         " from zembrax_os o left join zembrax_clientes c on c.idcliente = o.idcliente"
                                         " left join zembrax_funcionarios f on f.idfuncionario = o.tecnico"
                                         " where o.baixada = 'N' order by o.datacadastro, o.id"));
    std::vector<QVariantMap> r;
    while (q.next())
        r.push_back(linha(q));
    return r;
}

// Fetches and imports in one call, turning an error of novas into the erro that importa_linhas
// uses for its own.
Importacao importa(db::Database& db, const Conexao& c, const ContextoImportacao& x)
{
    try {
        return importa_linhas(db, c, x, novas(c));
    } catch (const db::Error& e) {
        Importacao r;
        r.erro = e.message();
        return r;
    }
}

Importacao importa_linhas(db::Database& db, const Conexao& c, const ContextoImportacao& x, const std::vector<QVariantMap>& linhas)
{
    Importacao r;
    // This local hides the function cfg() for the rest of the method.
    os::ConfigOS cfg;
    cfg.digitos = QStringLiteral("6"); // this import counts within the company in six digits
    try {
        Remoto remoto(c);
        const QSqlDatabase b = remoto.banco();
        for (const QVariantMap& l : linhas) {
            const QVariant idremoto = l.value("id");
            bool marcada = false;
            try {
                // One unit for each order: leaving the block without conclui() undoes that order
                // alone, and those before it stay.
                db::Unidade u(db);
                db::Record o(db, QStringLiteral("ORDEMSERVICO"), QStringLiteral("IDORDEM"), QStringLiteral("GEN_ORDEMSERVICO_ID"));
                const QString nordem = os::numera_os(db, x.empresa, cfg);
                o.setValue("NORDEM", nordem);
                QString protocolo;
                // Other patterns leave the protocol empty.
                if (x.padraoProtocolo == u"DD.MM.AAAA.HH.MM" || x.padraoProtocolo == u"AAAA.MM.DD.HH.MM")
                    protocolo = os::protocolo_os(x.padraoProtocolo, nordem, x.agora, QString());
                o.setValue("NPROTOCOLO", protocolo);
                bool ok = false;
                // The remote client id is matched with the local IDCLIENTE, the value
                // exporta_clientes sends. A text that is not a number leaves the order without a
                // client code but with the client's name; without the ok test it would be looked
                // up as 0.
                const int idcli = l.value("idcliente").toString().trimmed().toInt(&ok);
                const QVariant cod = ok ? db::scalar(db, QStringLiteral("select first 1 cod from clientes where idcliente = :id and empresa = :pempresa"),
                                                    {{QStringLiteral("id"), idcli}, {QStringLiteral("pempresa"), x.empresa}})
                                        : QVariant();
                o.setValue("IDCLIENTE", cod);
                o.setValue("NOMECLIENTE", l.value("nomecliente").toString());
                o.setValue("EMPRESA", x.empresa);
                o.setValue("IDPLANODECONTA", x.planoConta);
                o.setValue("TABELAPRECO", x.tabelaVenda);
                o.setValue("TABELAPRECOS", x.tabelaServico);
                o.setValue("VLKM", x.valorKm);
                o.setValue("DATACAD", x.agora.date());
                o.setValue("USUARIOCAD", x.login);
                o.setValue("PRIORIDADE", QStringLiteral("Normal"));
                // The order starts with no items, so its totals are written as zero and not left
                // null.
                for (const char* v : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL", "VLSALDO"})
                    o.setValue(QString::fromLatin1(v), 0.0);
                // The remote row's fault text serves twice: a 350-character one gives a
                // 200-character DESCRICAO and goes whole into DEFEITO. The other left() calls
                // likewise cut a text to a fixed length.
                o.setValue("DESCRICAO", l.value("defeito").toString().left(200));
                o.setValue("DEFEITO", l.value("defeito").toString());
                o.setValue("NSERIE", l.value("nserie").toString().left(30));
                o.setValue("LOCALATENDIMENTO", l.value("localatendimento").toString().left(100));
                o.setValue("ANOTA", l.value("anota").toString());
                o.setValue("REPARO", l.value("reparo").toString());
                o.setValue("SOLICITANTE", l.value("solicitante").toString().left(100));
                o.setValue("FONESOLICITANTE", l.value("fonesolicitante").toString().left(15));
                // Tries yyyy-MM-dd first on 10 characters, which drops a time after the date, then
                // dd/MM/yyyy on the whole text.
                o.setValue("DATACADASTRO", QDate::fromString(l.value("datacadastro").toString().left(10), QStringLiteral("yyyy-MM-dd")).isValid()
                                               ? QVariant(QDate::fromString(l.value("datacadastro").toString().left(10), QStringLiteral("yyyy-MM-dd")))
                                               : QVariant(QDate::fromString(l.value("datacadastro").toString(), QStringLiteral("dd/MM/yyyy"))));
                const QString entrega = l.value("dataentrega").toString();
                QDate de = QDate::fromString(entrega.left(10), QStringLiteral("yyyy-MM-dd"));
                if (!de.isValid())
                    de = QDate::fromString(entrega, QStringLiteral("dd/MM/yyyy"));
                // The remote delivery date fills DATACONCLUSAO; when neither format fits, the
                // field is null.
                o.setValue("DATACONCLUSAO", de.isValid() ? QVariant(de) : QVariant());
                o.setValue("TIPOATENDIMENTO", l.value("tipoatendimento").toString().left(100));
                o.setValue("SITUACAO", l.value("situacao").toString().left(30));
                o.setValue("IDTECNICO", l.value("idfuncionario"));
                o.setValue("TECNICO", l.value("nometecnico").toString().left(100));
                // Starts as not posted; publica turns it to 'S' when the order goes to the portal.
                o.setValue("VAR_OSWEB", QStringLiteral("N"));
                // Saved before the remote row is claimed, so a local failure here leaves that row
                // new for the next import.
                o.post();
                // the remote row is taken only while still new: another terminal's import wins
                QSqlQuery m = executa(b, QStringLiteral("update zembrax_os set baixada = 'S' where id = :id and baixada = 'N'"), {{"id", idremoto}});
                // The update works as a lock: if two terminals read the same row, the first
                // changes 1 row and the second 0, because baixada is no longer 'N'.
                if (m.numRowsAffected() != 1) {
                    ++r.tomadas;
                    continue; // the unit rolls back: no order
                }
                // Set before conclui() so that a failing local commit also gives the remote row
                // back.
                marcada = true;
                u.conclui();
                r.numeros << nordem;
            } catch (...) {
                // The local unit has already been unwound when this runs. Without the reset the
                // row would stay taken with no order to show for it, and novas would not offer it
                // again.
                if (marcada)
                    executa(b, QStringLiteral("update zembrax_os set baixada = 'N' where id = :id"), {{"id", idremoto}});
                // Ends the whole import: the outer catch turns a db::Error into r.erro, and the
                // remaining rows wait for another run.
                throw;
            }
        }
    } catch (const db::Error& e) {
        r.erro = e.message().startsWith(QStringLiteral("Erro ao conectar: ")) ? e.message() : QStringLiteral("Erro ao conectar: ") + e.message();
    }
    return r;
}

// Adds the clients the web system lacks and returns how many; those already there are not updated,
// even if the name changed. The inserts form one transaction, so a failure sends none of them.
int exporta_clientes(db::Database& db, int empresa, const Conexao& c)
{
    Remoto remoto(c);
    const QSqlDatabase b = remoto.banco();
    // Ids known remotely, read once so that each client costs a set lookup and not a query.
    QSet<qint64> remotos;
    QSqlQuery q = executa(b, QStringLiteral("select idcliente from zembrax_clientes"));
    while (q.next())
        remotos.insert(q.value(0).toLongLong());
    const auto locais = db::le_linhas(db, QStringLiteral("select idcliente, razao, cnpjcpf from clientes where empresa = :pempresa order by razao"),
                                      {{QStringLiteral("pempresa"), empresa}});
    QSqlDatabase(b).transaction();
    QSqlQuery ins(b);
    // Prepared once and run for each new client with fresh values, so it does not go through
    // executa or antes_do_comando.
    if (!ins.prepare(QStringLiteral("insert into zembrax_clientes (idcliente, nome, cpf) values (:id, :nome, :cpf)")))
        falha(ins.lastError());
    int n = 0;
    for (const QVariantMap& l : locais) {
        const qint64 id = l.value("IDCLIENTE").toLongLong();
        if (remotos.contains(id))
            continue;
        ins.bindValue(QStringLiteral(":id"), id);
        ins.bindValue(QStringLiteral(":nome"), l.value("RAZAO").toString());
        ins.bindValue(QStringLiteral(":cpf"), l.value("CNPJCPF").toString());
        if (!ins.exec()) {
            // Undone before throwing, so that the clients inserted earlier in this run don't
            // remain.
            QSqlDatabase(b).rollback();
            falha(ins.lastError());
        }
        // Keeps a second local row with the same IDCLIENTE from being sent again.
        remotos.insert(id);
        ++n;
    }
    if (!QSqlDatabase(b).commit())
        falha(b.lastError());
    return n;
}

} // namespace osweb
