#include "core/SchemaUpkeep.h"

#include "core/SplashForm.h"
#include "core/esquema.h"
#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Fb.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <ibase.h>
#include <optional>

namespace {

// The upkeep's commit point: what a start creates is committed as it goes, since the engine uses a
// new table or column only once its creation is committed, and a later failing step must not take
// an earlier one with it.
void confirma_estrutura(db::Database& db)
{
    db.transaction().commitRetaining();
}

AndamentoEstrutura& andamento()
{
    static AndamentoEstrutura a;
    return a;
}

void avisa(const QString& aviso = {})
{
    if (andamento())
        andamento()(aviso);
}

// Between two quick steps: the splash is painted again only when the last paint is a while ago,
// since a paint costs more than most steps.
void avisa_de_tempos_em_tempos()
{
    static QElapsedTimer ultimo;
    if (ultimo.isValid() && ultimo.elapsed() < 100)
        return;
    ultimo.start();
    avisa();
}

// A wait of the upkeep's on other terminals: the start shows why and goes on painting.
void pausa(const QString& aviso)
{
    avisa(aviso);
    QThread::msleep(50);
}

const QString kAguardaGravacoes = QStringLiteral("Aguardando a conclusão das gravações em andamento nos outros terminais...");
const QString kAguardaOutroTerminal = QStringLiteral("Aguardando outro terminal concluir a atualização do banco de dados...");

// How long the upkeep waits on other terminals' work before it goes on without it.
constexpr qint64 kEsperaMaximaMs = 120000;

// Waits until no transaction begun before `desde` is still open with rows of `tabela` written: a
// trigger replaced at `desde` is the one every later write runs, and an earlier one still open may
// commit what the trigger it ran wrote after a data step read the table. The monitoring tables
// show other attachments only to the database's owner; to anyone else there is nothing to wait on.
void espera_gravacoes_anteriores(db::Database& db, const QString& tabela, qint64 desde)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kEsperaMaximaMs) {
        db::Transaction leitura(db, db::Transaction::Leitura::Somente); // each look a fresh view of the monitoring tables
        db::Query q(db, leitura);
        q.setSql(QStringLiteral("select first 1 1 from mon$transactions t"
                                " join mon$table_stats s on s.mon$stat_id = t.mon$stat_id"
                                " join mon$record_stats r on r.mon$stat_id = s.mon$record_stat_id"
                                " where t.mon$transaction_id < :desde and t.mon$transaction_id <> current_transaction"
                                " and s.mon$table_name = :t"
                                " and r.mon$record_inserts + r.mon$record_updates + r.mon$record_deletes > 0"));
        q.bind(QStringLiteral("desde"), desde).bind(QStringLiteral("t"), tabela);
        q.open();
        const bool haGravando = !q.eof();
        q.close();
        leitura.commit();
        if (!haGravando)
            return;
        pausa(kAguardaGravacoes);
    }
}

// The upkeep's state through one run.
struct Execucao
{
    QSet<QString> criadas; // the tables this run created, whose fill steps are due
    QStringList& reescritas;
    qint64 gatilhoTrocadoEm = 0; // the first transaction after this run last replaced a trigger
    std::vector<const PassoEstrutura*> totais; // fills of kept totals, due once their triggers are in place
};

std::vector<PassoEstrutura> le_passos_estrutura()
{
    static const QRegularExpression tabela(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression gerador(QStringLiteral("^CREATE\\s+GENERATOR\\s+(\\w+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression coluna(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)\\s+(.+)$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression indice(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:DESC\\w*\\s+|ASC\\w*\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression gatilho(QStringLiteral("^CREATE\\s+TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression troca(QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+TRIGGER\\s+(\\w+)\\s+FOR\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression corpo(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression largura(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE\\s+VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blob(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE\\s+(BLOB\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression visao(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trocaVisao(QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+VIEW\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression carga(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression soma(QStringLiteral("\\bGROUP\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lida(QStringLiteral("\\b(?:FROM|JOIN)\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unico(QStringLiteral("^CREATE\\s+UNIQUE\\s+(?:DESC\\w*\\s+|ASC\\w*\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+)\\s*\\(([\\w\\s,]+)\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression acerto(QStringLiteral("^UPDATE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression correcao(QStringLiteral("^EXECUTE\\s+BLOCK\\b"), QRegularExpression::CaseInsensitiveOption);
    // a mend too large for one UPDATE: it returns how many it mended, and names its table first
    static const QRegularExpression emenda(QStringLiteral("^EXECUTE\\s+BLOCK\\s+RETURNS\\s*\\(\\s*N\\s+INTEGER\\s*\\).*?\\bFROM\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    std::vector<PassoEstrutura> passos;
    for (const db::EmbeddedFile& f : scripts_banco_registrados()) {
        if (tipo_script(f) != TipoScript::Garante)
            continue;
        for (const QString& sql : db::splitScript(texto_script(f))) {
            QRegularExpressionMatch m;
            if ((m = tabela.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Tabela, m.captured(1).toUpper(), {}, sql, {}});
            else if ((m = gerador.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Gerador, m.captured(1).toUpper(), {}, sql,
                                  QStringLiteral("SET GENERATOR %1 TO 0").arg(m.captured(1).toUpper())});
            else if ((m = coluna.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Coluna, m.captured(1).toUpper(), m.captured(2).toUpper(),
                                  m.captured(3).simplified(), {}});
            else if ((m = indice.match(sql)).hasMatch()) {
                QString repetidos; // a unique key: the statement that finds a repeated key
                const auto u = unico.match(sql);
                if (u.hasMatch()) {
                    // the engine lets only keys that are null in every column repeat
                    const QString colunas = u.captured(2).simplified();
                    QStringList algumaNaoNula;
                    for (const QString& c : colunas.split(u','))
                        algumaNaoNula << QStringLiteral("%1 is not null").arg(c.trimmed());
                    repetidos = QStringLiteral("select first 1 1 from %1 where %2 group by %3 having count(*) > 1")
                                    .arg(u.captured(1), algumaNaoNula.join(QStringLiteral(" or ")), colunas);
                }
                passos.push_back({PassoEstrutura::Tipo::Indice, m.captured(1).toUpper(), m.captured(2).toUpper(), sql, repetidos});
            }
            else if ((m = troca.match(sql)).hasMatch()) {
                const auto c = corpo.match(sql, m.capturedEnd());
                if (!c.hasMatch())
                    throw db::Error(QStringLiteral("Gatilho sem corpo: %1").arg(sql.left(200)));
                passos.push_back({PassoEstrutura::Tipo::Gatilho, m.captured(1).toUpper(), m.captured(2).toUpper(), sql,
                                  sql.mid(c.capturedStart())});
            }
            else if ((m = largura.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Largura, m.captured(1).toUpper(), m.captured(2).toUpper(), sql, m.captured(3)});
            else if ((m = blob.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Blob, m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).simplified(), {}});
            else if ((m = gatilho.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Gatilho, m.captured(1).toUpper(), m.captured(2).toUpper(), sql, {}});
            else if ((m = visao.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Visao, m.captured(1).toUpper(), {}, sql, {}});
            else if ((m = trocaVisao.match(sql)).hasMatch()) {
                const auto c = corpo.match(sql, m.capturedEnd());
                if (!c.hasMatch())
                    throw db::Error(QStringLiteral("Visão sem corpo: %1").arg(sql.left(200)));
                passos.push_back({PassoEstrutura::Tipo::Visao, m.captured(1).toUpper(), {}, sql, sql.mid(c.capturedEnd()).trimmed()});
            }
            else if ((m = carga.match(sql)).hasMatch()) {
                QStringList lidas; // a kept total: the names it reads from, tables among them
                if (soma.match(sql).hasMatch())
                    for (auto l = lida.globalMatch(sql); l.hasNext();)
                        lidas << l.next().captured(1).toUpper();
                lidas.removeDuplicates();
                passos.push_back({PassoEstrutura::Tipo::Carga, m.captured(1).toUpper(), {}, sql, lidas.join(u',')});
            }
            else if ((m = acerto.match(sql)).hasMatch())
                // the count of rows mended tells whether there was anything to do
                passos.push_back({PassoEstrutura::Tipo::Acerto, m.captured(1).toUpper(), {}, sql,
                                  QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN %1; N = ROW_COUNT; SUSPEND; END").arg(sql)});
            else if ((m = emenda.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Acerto, m.captured(1).toUpper(), {}, sql, sql});
            else if (correcao.match(sql).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Correcao, {}, {}, sql, {}});
            else
                throw db::Error(QStringLiteral("Passo de estrutura não reconhecido: %1").arg(sql.left(200)));
        }
    }
    // a data fix belongs to the index after it: it runs while that index is missing
    for (size_t i = 0; i < passos.size(); ++i) {
        if (passos[i].tipo != PassoEstrutura::Tipo::Correcao)
            continue;
        if (i + 1 >= passos.size() || passos[i + 1].tipo != PassoEstrutura::Tipo::Indice)
            throw db::Error(QStringLiteral("Correção sem o índice que a segue: %1").arg(passos[i].texto1.left(200)));
        passos[i].nome = passos[i + 1].nome;
        passos[i].coluna = passos[i + 1].coluna;
    }
    return passos;
}

// A unique key over rows that may already repeat it: made only when the data allows it, and
// on its own commit, since the engine checks the rows when the key is committed. Rows that repeat
// it leave the table without the key until they are mended; the next start tries again.
bool garante_unico(db::Database& db, db::Catalog& cat, const PassoEstrutura& p)
{
    // the step's own names, never a user's
    if (db::scalar(db, p.texto2).isValid())
        return false;
    confirma_estrutura(db); // what the run made before stays
    try {
        db.executeImmediate(p.texto1);
        confirma_estrutura(db);
    } catch (const db::Error& e) {
        if (!e.isUniqueViolation())
            throw;
        db.transaction().rollbackRetaining();
        return false;
    }
    cat.note(db::Catalog::Kind::Index, p.nome, true);
    return true;
}

// The integer primary key of a table, by which a long statement over all its rows runs in parts;
// empty when it has none.
QString chave_inteira(db::Database& db, const QString& tabela)
{
    const std::vector<QVariantMap> c = db::le_linhas(
        db, QStringLiteral("select trim(s.rdb$field_name) campo from rdb$relation_constraints k"
                           " join rdb$index_segments s on s.rdb$index_name = k.rdb$index_name"
                           " join rdb$relation_fields r on r.rdb$relation_name = k.rdb$relation_name and r.rdb$field_name = s.rdb$field_name"
                           " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                           " where k.rdb$relation_name = :t and k.rdb$constraint_type = 'PRIMARY KEY'"
                           " and f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0"
                           " and (select count(*) from rdb$index_segments x where x.rdb$index_name = k.rdb$index_name) = 1"),
        {{QStringLiteral("t"), tabela}});
    return c.empty() ? QString() : c.front().value(QStringLiteral("CAMPO")).toString();
}

// Runs `sql` (an UPDATE of `tabela` ending in its WHERE, which may run again) over all the rows, in
// parts by the integer key, each committed on its own: the start repaints between them, and a row
// is held from other terminals only while its part runs. A row another terminal holds makes the
// part run again. At once when the table has no such key.
void em_partes(db::Database& db, const QString& tabela, const QString& chave, const QString& sql)
{
    if (chave.isEmpty()) {
        db.executeImmediate(sql);
        return;
    }
    const std::vector<QVariantMap> faixa =
        db::le_linhas(db, QStringLiteral("select min(%1) de, max(%1) ate from %2").arg(chave, tabela), {});
    if (faixa.empty() || faixa.front().value(QStringLiteral("DE")).isNull())
        return;
    const qint64 de = faixa.front().value(QStringLiteral("DE")).toLongLong(), ate = faixa.front().value(QStringLiteral("ATE")).toLongLong();
    const qint64 lote = std::max(1, lote_conversao());
    QElapsedTimer espera;
    for (qint64 a = de; a <= ate;) {
        avisa();
        try {
            db::execute(db, sql + QStringLiteral(" AND %1 BETWEEN :de AND :ate").arg(chave),
                        {{QStringLiteral("de"), a}, {QStringLiteral("ate"), std::min(ate, a + lote - 1)}});
            confirma_estrutura(db);
            a += lote;
            espera.invalidate();
        } catch (const db::Error& e) {
            if (!e.isLockConflict())
                throw;
            if (!espera.isValid())
                espera.start();
            if (espera.elapsed() > kEsperaMaximaMs)
                throw;
            db.transaction().rollbackRetaining();
            pausa(kAguardaOutroTerminal);
        }
    }
}

// The engine turns no column into a BLOB: a new column takes the values, then the old one's name
// and place. A refused drop (something depends on the column) leaves the table as it was.
// Returns false when the column already is a BLOB. `reescritas` gets the table once its rows were
// written again. Other terminals may write the table meanwhile: what they write is kept.
bool converte_em_blob(db::Database& db, db::Catalog& cat, const PassoEstrutura& p, QStringList& reescritas)
{
    const std::vector<QVariantMap> atual =
        db::le_linhas(db, QStringLiteral("select f.rdb$field_type tipo, r.rdb$field_position posicao from rdb$relation_fields r"
                                         " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                         " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                      {{QStringLiteral("t"), p.nome}, {QStringLiteral("c"), p.coluna}});
    constexpr int kTipoBlob = 261;
    if (atual.empty() || atual.front().value(QStringLiteral("TIPO")).toInt() == kTipoBlob)
        return false;
    const int posicao = atual.front().value(QStringLiteral("POSICAO")).toInt() + 1; // ALTER ... POSITION counts from 1
    const QString nova = (QStringLiteral("NOVO_") + p.coluna).left(31);
    const QString copia = QStringLiteral("CONVERTE_%1_%2").arg(p.nome, p.coluna).left(31);
    const QString chave = chave_inteira(db, p.nome);
    confirma_estrutura(db); // what the run made before stays
    if (cat.hasColumn(p.nome, nova)) { // left by a start that stopped half-way
        if (cat.hasTrigger(copia))
            db.executeImmediate(QStringLiteral("DROP TRIGGER %1").arg(copia));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, nova));
        confirma_estrutura(db);
    }
    db.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(p.nome, nova, p.texto1));
    confirma_estrutura(db); // the engine writes a new column only once its creation is committed
    const auto desfaz = [&] {
        db.transaction().rollbackRetaining();
        try {
            db.executeImmediate(QStringLiteral("DROP TRIGGER %1").arg(copia));
            confirma_estrutura(db);
        } catch (const db::Error&) {
            db.transaction().rollbackRetaining();
        }
        try {
            db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, nova));
            confirma_estrutura(db);
        } catch (const db::Error&) {
            db.transaction().rollbackRetaining(); // the next start takes it away
        }
    };
    try {
        // what other terminals write from here on reaches the new column as well; what one still
        // open wrote before is waited for, so the copy below reads it
        const qint64 conexao = db::scalar(db, QStringLiteral("select current_connection from rdb$database")).toLongLong();
        db.executeImmediate(QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS BEGIN"
                                           " IF (CURRENT_CONNECTION <> %5) THEN NEW.%3 = NEW.%4; END")
                                .arg(copia, p.nome, nova, p.coluna)
                                .arg(conexao));
        confirma_estrutura(db);
        espera_gravacoes_anteriores(db, p.nome, db::scalar(db, QStringLiteral("select current_transaction from rdb$database")).toLongLong());
        // Only the rows that hold a text are written, once, and the old text stays where it was
        // until the swap below is committed. A row keeps the format it was written in until it is
        // next written: read the same, a little slower.
        em_partes(db, p.nome, chave, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 IS NOT NULL").arg(p.nome, nova, p.coluna));
        // The trigger must go in a commit of its own before its columns do: what is written
        // after it, by any transaction still open when it went, is copied again with the swap.
        db.executeImmediate(QStringLiteral("DROP TRIGGER %1").arg(copia));
        confirma_estrutura(db);
        const qint64 semCopia = db::scalar(db, QStringLiteral("select mon$oldest_active from mon$database")).toLongLong();
        db::execute(db, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE RDB$RECORD_VERSION >= :t AND %2 IS DISTINCT FROM %3").arg(p.nome, nova, p.coluna),
                    {{QStringLiteral("t"), semCopia}});
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(p.nome, nova, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(p.nome, p.coluna).arg(posicao));
        confirma_estrutura(db);
    } catch (const db::Error& e) {
        desfaz();
        throw e.comMensagem(
            QStringLiteral("Não foi possível converter o campo em texto longo; os dados foram mantidos como estavam.\n%1")
                .arg(e.message()));
    }
    cat.noteColumn(p.nome, p.coluna);
    reescritas << p.nome;
    return true;
}

// Runs a mend (a select giving how many it mended) in a transaction of its own that reads the
// database as it stood when it began, writes, never waits, and is committed at once.
int acerto_instantaneo(db::Database& db, const QString& sql)
{
    using namespace Firebird;
    IAttachment* att = db.handle();
    ITransaction* tra = db::fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* tpb = db::fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(st, isc_tpb_write);
        tpb->insertTag(st, isc_tpb_concurrency);
        tpb->insertTag(st, isc_tpb_nowait);
        ITransaction* t = att->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
        tpb->dispose();
        return t;
    });
    try {
        const QByteArray texto = sql.toUtf8();
        const int n = db::fb::call([&](ThrowStatusWrapper* st) {
            IStatement* stmt = att->prepare(st, tra, 0, texto.constData(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* meta = stmt->getOutputMetadata(st);
            std::vector<unsigned char> buf(meta->getMessageLength(st));
            IResultSet* rs = stmt->openCursor(st, tra, nullptr, nullptr, meta, 0);
            int r = 0;
            if (rs->fetchNext(st, buf.data()) == IStatus::RESULT_OK
                && !*reinterpret_cast<const short*>(&buf[meta->getNullOffset(st, 0)]))
                r = *reinterpret_cast<const int*>(&buf[meta->getOffset(st, 0)]);
            rs->close(st);
            stmt->free(st);
            meta->release();
            return r;
        });
        db::fb::call([&](ThrowStatusWrapper* st) { tra->commit(st); });
        return n;
    } catch (...) {
        try {
            db::fb::call([&](ThrowStatusWrapper* st) { tra->rollback(st); });
        } catch (const db::Error&) {
            tra->release();
        }
        throw;
    }
}

// A mend reads and writes in one view of the database, in a transaction of its own committed at
// once: what another terminal commits meanwhile is either wholly in what it read or wholly after
// it, and the rows it rewrites are held only while it runs. A row another terminal holds or changed
// meanwhile makes it start again; it runs until it finds nothing more to mend.
bool acerta(db::Database& db, const QString& sql)
{
    constexpr int kPassadas = 5;
    bool acertou = false;
    QElapsedTimer t;
    t.start();
    for (int passada = 0; passada < kPassadas;) {
        avisa();
        try {
            if (acerto_instantaneo(db, sql) == 0)
                break;
            acertou = true;
            ++passada;
        } catch (const db::Error& erro) {
            if (!erro.isLockConflict() || t.elapsed() > kEsperaMaximaMs)
                throw;
            pausa(kAguardaOutroTerminal);
        }
    }
    return acertou;
}

bool executa_acerto(db::Database& db, const PassoEstrutura& p, const Execucao& e)
{
    confirma_estrutura(db); // columns added by this run are in use from here on
    if (e.gatilhoTrocadoEm)
        espera_gravacoes_anteriores(db, p.nome, e.gatilhoTrocadoEm);
    return acerta(db, p.texto2);
}

// A kept total this run created is summed only once the triggers that keep it are committed: what
// any terminal posts from then on, its trigger adds, and a posting begun before is waited for. The
// sum then runs as a mend, in one view of the database: it takes away the rows the triggers added
// that this view sees, and sums the postings it sees. A posting committed after the view began is
// in neither, and its trigger's rows stay.
void preenche_totais(db::Database& db, db::Catalog& cat, const Execucao& e)
{
    QStringList tabelas;
    QHash<QString, QStringList> cargas, lidas;
    for (const PassoEstrutura* p : e.totais) {
        if (!cargas.contains(p->nome))
            tabelas << p->nome;
        cargas[p->nome] << p->texto1;
        for (const QString& t : p->texto2.split(u',', Qt::SkipEmptyParts))
            if (t != p->nome && cat.hasTable(t) && !lidas[p->nome].contains(t))
                lidas[p->nome] << t;
    }
    for (const QString& t : tabelas) {
        try {
            confirma_estrutura(db); // the table, its indexes and triggers
            if (e.gatilhoTrocadoEm)
                for (const QString& l : lidas.value(t))
                    espera_gravacoes_anteriores(db, l, e.gatilhoTrocadoEm);
            acerta(db, QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM %1; %2; N = 0; SUSPEND; END")
                           .arg(t, cargas.value(t).join(QStringLiteral("; "))));
        } catch (const db::Error& erro) {
            throw db::Error(QStringLiteral("%1\n%2").arg(t, erro.message()), erro.gdscode(), erro.sqlcode(), erro.codes());
        }
    }
}

// A stored object the step may replace: true when it needs nothing (made plainly, or its stored
// source, read by `fonte`, is the step's).
bool atual(db::Database& db, const PassoEstrutura& p, const QString& fonte)
{
    if (p.texto2.isEmpty())
        return true;
    return db::scalar(db, fonte, {{QStringLiteral("n"), p.nome}}).toString().simplified() == p.texto2.simplified();
}

// Makes sure one object exists; true when it had to be created. `criadas`: the tables this run
// created, whose fill steps are due.
bool garante_campo(db::Database& db, db::Catalog& cat, const PassoEstrutura& p, Execucao& e)
{
    QSet<QString>& criadas = e.criadas;
    switch (p.tipo) {
    case PassoEstrutura::Tipo::Gerador:
        if (cat.hasGenerator(p.nome))
            return false;
        db.executeImmediate(p.texto1);
        db.executeImmediate(p.texto2);
        cat.note(db::Catalog::Kind::Generator, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Tabela:
        if (cat.hasTable(p.nome))
            return false;
        db.executeImmediate(p.texto1);
        criadas.insert(p.nome);
        return true;
    case PassoEstrutura::Tipo::Indice:
        if (!cat.hasTable(p.coluna) || cat.hasIndex(p.nome))
            return false;
        if (!p.texto2.isEmpty())
            return garante_unico(db, cat, p);
        db.executeImmediate(p.texto1);
        cat.note(db::Catalog::Kind::Index, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Gatilho:
        if (!cat.hasTable(p.coluna))
            return false;
        // a trigger of an older program version is replaced; one already current is left alone
        if (cat.hasTrigger(p.nome)
            && atual(db, p, QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = :n")))
            return false;
        // In use at once, by every terminal: until it is committed, other terminals go on writing
        // what the one it replaces writes, and a data step after it must not read that.
        confirma_estrutura(db); // the columns it reads
        db.executeImmediate(p.texto1);
        confirma_estrutura(db);
        e.gatilhoTrocadoEm = db::scalar(db, QStringLiteral("select current_transaction from rdb$database")).toLongLong();
        cat.note(db::Catalog::Kind::Trigger, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Visao:
        if (cat.hasTable(p.nome))
            return false;
        // a view of that name made elsewhere is replaced by ours; ours already stored is left alone
        if (cat.hasView(p.nome)
            && atual(db, p, QStringLiteral("select rdb$view_source from rdb$relations where rdb$relation_name = :n")))
            return false;
        db.executeImmediate(p.texto1);
        cat.note(db::Catalog::Kind::View, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Carga:
        if (!criadas.contains(p.nome))
            return false;
        confirma_estrutura(db); // rows go only into a table whose creation is committed
        if (!p.texto2.isEmpty())
            e.totais.push_back(&p);
        else
            db.executeImmediate(p.texto1);
        return true;
    case PassoEstrutura::Tipo::Acerto:
        return cat.hasTable(p.nome) && executa_acerto(db, p, e);
    case PassoEstrutura::Tipo::Correcao:
        if (!cat.hasTable(p.coluna) || cat.hasIndex(p.nome))
            return false;
        confirma_estrutura(db); // the fix reads columns this run may have added
        db.executeImmediate(p.texto1);
        return true;
    case PassoEstrutura::Tipo::Largura: {
        if (!cat.hasColumn(p.nome, p.coluna))
            return false;
        const QVariant atual = db::scalar(db, QStringLiteral("select f.rdb$character_length from rdb$relation_fields r"
                                                             " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                                             " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                                          {{QStringLiteral("t"), p.nome}, {QStringLiteral("c"), p.coluna}});
        if (atual.isNull() || atual.toInt() >= p.texto2.toInt())
            return false;
        db.executeImmediate(p.texto1);
        return true;
    }
    case PassoEstrutura::Tipo::Blob:
        return cat.hasColumn(p.nome, p.coluna) && converte_em_blob(db, cat, p, e.reescritas);
    case PassoEstrutura::Tipo::Coluna:
        if (!cat.hasTable(p.nome) || cat.hasColumn(p.nome, p.coluna))
            return false;
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(p.nome, p.coluna, p.texto1));
        cat.noteColumn(p.nome, p.coluna);
        return true;
    }
    return false;
}

} // namespace

AndamentoEstrutura define_andamento_estrutura(AndamentoEstrutura a)
{
    std::swap(andamento(), a);
    return a;
}

const std::vector<PassoEstrutura>& passos_estrutura()
{
    // read once: the files do not change while the program runs
    static const std::vector<PassoEstrutura> passos = le_passos_estrutura();
    return passos;
}

int garante_estrutura(db::Database& db)
{
    db::Catalog cat(db);
    return garante_estrutura(db, cat);
}

int garante_estrutura(db::Database& db, db::Catalog& cat)
{
    QStringList reescritas;
    return garante_estrutura(db, cat, reescritas);
}

int garante_estrutura(db::Database& db, db::Catalog& cat, QStringList& reescritas)
{
    // One commit for all that was created: a failing statement leaves nothing behind, so
    // committing before the error goes up keeps every earlier step, as a commit after each would.
    int criados = 0;
    Execucao e{{}, reescritas};
    // a refused conversion leaves a column that still works: the steps after it run all the same
    std::optional<db::Error> conversaoRecusada;
    for (const PassoEstrutura& p : passos_estrutura()) {
        avisa_de_tempos_em_tempos();
        try {
            if (!garante_campo(db, cat, p, e))
                continue;
            ++criados;
            if (p.tipo == PassoEstrutura::Tipo::Tabela)
                cat.reload(db); // the new table's columns
        } catch (const db::Error& erro) {
            db::Error nomeado = erro.comMensagem(QStringLiteral("%1\n%2").arg(p.objeto(), erro.message()));
            if (p.tipo == PassoEstrutura::Tipo::Blob) {
                if (!conversaoRecusada)
                    conversaoRecusada = std::move(nomeado);
                continue;
            }
            if (criados)
                confirma_estrutura(db);
            throw nomeado;
        }
    }
    try {
        preenche_totais(db, cat, e);
    } catch (const db::Error&) {
        confirma_estrutura(db);
        throw;
    }
    if (criados)
        confirma_estrutura(db);
    if (conversaoRecusada)
        throw *conversaoRecusada;
    return criados;
}

namespace {

// A table without a generator of its own is counted, and only while it is small: a count up to
// this many rows is cheap at every start.
constexpr qint64 kContagemMaxima = 20000;

// markedly: twice the rows, and a hundred more, so a handful of rows does not count
qint64 limite_de_crescimento(qint64 antes) { return 2 * antes + 100; }

QString nome_sql(QString n) { return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The rows of a table, counted up to `ate`: reads no more than that.
qint64 linhas_ate(db::Database& db, const QString& tabela, qint64 ate)
{
    return db::scalar(db, QStringLiteral("select count(*) from (select 1 x from ") + nome_sql(tabela) + QStringLiteral(" rows :n)"),
                      {{QStringLiteral("n"), ate}})
        .toLongLong();
}

// The generators' values, each read without touching it; the names come from the catalogue.
QHash<QString, qint64> valores_geradores(db::Database& db, const QStringList& geradores)
{
    QHash<QString, qint64> v;
    constexpr qsizetype kPorVez = 100;
    for (qsizetype i = 0; i < geradores.size(); i += kPorVez) {
        const QStringList parte = geradores.mid(i, kPorVez);
        QStringList colunas;
        for (const QString& g : parte)
            colunas << QStringLiteral("gen_id(%1, 0)").arg(nome_sql(g));
        db::Query q(db, QStringLiteral("select ") + colunas.join(u',') + QStringLiteral(" from rdb$database"));
        q.open();
        const db::Row r = q.fetchAll().front();
        for (qsizetype k = 0; k < parte.size(); ++k)
            v.insert(parte[k], r.value(int(k)).toLongLong());
    }
    return v;
}

struct TabelaMedida
{
    QStringList indices;
    bool semMedida = false; // an index made on an empty table
    qint64 linhasEstimadas = 0; // from a unique index's measure: 1 / selectivity
    QString gerador;
    bool conhecida = false;
    qint64 linhas = 0, valorGerador = 0; // at the last measure
};

// True when it had to be made.
bool garante_tabela_de_medidas(db::Database& db)
{
    if (!db::le_linhas(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'MEDIDAS_TABELAS'"), {}).empty())
        return false;
    // the start measures before the upkeep's steps run: the one step it needs runs here
    for (const PassoEstrutura& p : passos_estrutura())
        if (p.tipo == PassoEstrutura::Tipo::Tabela && p.nome == QLatin1String("MEDIDAS_TABELAS")) {
            db.executeImmediate(p.texto1);
            return true;
        }
    return false;
}

} // namespace

int mede_indices(db::Database& db)
{
    if (garante_tabela_de_medidas(db))
        confirma_estrutura(db); // the engine writes into a new table only once its creation is committed
    const std::vector<QVariantMap> indices = db::le_linhas(
        db, QStringLiteral("select trim(i.rdb$relation_name) tabela, trim(i.rdb$index_name) nome, coalesce(i.rdb$statistics, 0) s,"
                           " coalesce(i.rdb$unique_flag, 0) unico, trim(g.rdb$generator_name) gerador,"
                           " m.tabela medida, m.linhas, m.gerador valor_gerador"
                           " from rdb$indices i"
                           " join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name"
                           " left join rdb$generators g on g.rdb$generator_name = 'GEN_' || trim(i.rdb$relation_name) || '_ID'"
                           " left join medidas_tabelas m on m.tabela = trim(i.rdb$relation_name)"
                           " where coalesce(i.rdb$system_flag, 0) = 0 and coalesce(i.rdb$index_inactive, 0) = 0"
                           " and coalesce(r.rdb$relation_type, 0) = 0 and r.rdb$view_blr is null"
                           " order by 1, 2"),
        {});
    QMap<QString, TabelaMedida> tabelas;
    QStringList geradores;
    for (const QVariantMap& i : indices) {
        TabelaMedida& t = tabelas[i.value(QStringLiteral("TABELA")).toString()];
        t.indices << i.value(QStringLiteral("NOME")).toString();
        const double s = i.value(QStringLiteral("S")).toDouble();
        t.semMedida = t.semMedida || s <= 0;
        if (s > 0 && i.value(QStringLiteral("UNICO")).toInt() == 1)
            t.linhasEstimadas = std::max(t.linhasEstimadas, qint64(1.0 / s + 0.5));
        t.gerador = i.value(QStringLiteral("GERADOR")).toString();
        t.conhecida = !i.value(QStringLiteral("MEDIDA")).isNull();
        t.linhas = i.value(QStringLiteral("LINHAS")).toLongLong();
        t.valorGerador = i.value(QStringLiteral("VALOR_GERADOR")).toLongLong();
        if (!t.gerador.isEmpty() && t.indices.size() == 1)
            geradores << t.gerador;
    }
    const QHash<QString, qint64> valores = valores_geradores(db, geradores);
    const QString grava = QStringLiteral("update or insert into medidas_tabelas (tabela, linhas, gerador) values (:t, :l, :g) matching (tabela)");
    int medidos = 0;
    for (auto t = tabelas.cbegin(); t != tabelas.cend(); ++t) {
        const qint64 gerador = valores.value(t->gerador);
        // a table met for the first time: its size at its indexes' last measure is what a unique
        // one's selectivity tells, its generator counted from now
        const qint64 antes = t->conhecida ? t->linhas : t->linhasEstimadas;
        bool mede = t->conhecida && !t->gerador.isEmpty() && gerador >= limite_de_crescimento(t->valorGerador);
        if (!mede && (t->semMedida || limite_de_crescimento(antes) <= kContagemMaxima)) {
            const qint64 limite = std::min(limite_de_crescimento(antes), kContagemMaxima);
            const qint64 n = linhas_ate(db, t.key(), limite);
            // an empty table's indexes stay unmeasured
            mede = n >= limite || (t->semMedida && n > 0);
        }
        if (mede) {
            for (const QString& i : t->indices) {
                try {
                    db.executeImmediate(QStringLiteral("set statistics index ") + nome_sql(i));
                    ++medidos;
                } catch (const db::Error&) {
                }
            }
        }
        if (mede || !t->conhecida)
            db::execute(db, grava,
                        {{QStringLiteral("t"), t.key()},
                         {QStringLiteral("l"), mede ? linhas_ate(db, t.key(), kContagemMaxima) : antes},
                         {QStringLiteral("g"), gerador}});
    }
    confirma_estrutura(db);
    return medidos;
}

int& lote_conversao()
{
    static int n = 50000;
    return n;
}

int& duracao_splash_ms()
{
    static int ms = 3000;
    return ms;
}

void atualiza_estrutura(db::Database& db, bool semChecagem)
{
    if (semChecagem)
        return;
    QElapsedTimer t;
    t.start();
    std::optional<TSplashForm> splash;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        splash.emplace();
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();
    }
    // The splash stays up and painted until the last step ends: a conversion of a large table may
    // take minutes, and an empty screen meanwhile looks like a hang.
    const AndamentoEstrutura antes = define_andamento_estrutura([&](const QString& aviso) {
        if (!splash)
            return;
        splash->setAviso(aviso);
        splash->repaint();
        QCoreApplication::processEvents();
    });
    struct Restaura
    {
        const AndamentoEstrutura& a;
        ~Restaura() { define_andamento_estrutura(a); }
    } restaura{antes};
    // measured while the splash is up, so the start takes no longer for it; a start that cannot
    // measure them goes on as before
    try {
        mede_indices(db);
    } catch (const db::Error&) {
    }
    if (splash) {
        while (t.elapsed() < duracao_splash_ms()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
    QStringList reescritas;
    try {
        db::Catalog cat(db);
        garante_estrutura(db, cat, reescritas);
    } catch (const db::Error& e) {
        if (splash)
            splash->hide(); // the box is read, not hidden behind it
        ui::erro(e.message());
    }
    // Rows a conversion wrote again leave their former versions behind, which the engine clears as
    // a read meets them, and only in a transaction begun after that write: left to the first
    // postings and searches, a bank return on such rows took four times as long. Nothing is open
    // yet at the start, so the transaction ends here and one read clears each table. Another
    // terminal's older transaction keeps them; they then go as the rows are read.
    if (!reescritas.isEmpty()) {
        avisa();
        try {
            db.transaction().commit();
            for (const QString& t : reescritas)
                db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
            db.transaction().commit();
        } catch (const db::Error&) {
            try {
                db.transaction().rollback();
            } catch (const db::Error&) {
            }
        }
    }
}
