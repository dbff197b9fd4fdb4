#include "core/SchemaUpkeep.h"

#include "core/SplashForm.h"
#include "core/conexoes.h"
#include "core/esquema.h"
#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Fb.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <ibase.h>
#include <algorithm>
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

void avisa()
{
    if (andamento())
        andamento()();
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

// The upkeep's state through one run.
struct Execucao
{
    QSet<QString> criadas;    // the tables this run created
    QSet<QString> pendentes;  // the kept tables made before and not yet summed
    QSet<QString> somadas;    // the kept tables this run summed
    QStringList& reescritas;
    bool acertos = false;     // the mends are due
    // every kept table is summed again: a start before the level was kept filled them beside
    // terminals that went on posting through the triggers it replaced
    bool resoma = false;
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
            else if ((m = carga.match(sql)).hasMatch())
                passos.push_back({PassoEstrutura::Tipo::Carga, m.captured(1).toUpper(), {}, sql, {}});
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
    QSet<QString> mantidas;
    for (const PassoEstrutura& p : passos)
        if (p.tipo == PassoEstrutura::Tipo::Carga)
            mantidas.insert(p.nome);
    for (PassoEstrutura& p : passos)
        p.mantida = p.tipo == PassoEstrutura::Tipo::Tabela && mantidas.contains(p.nome);
    return passos;
}

// A unique key over rows that may already repeat it: made only when the data allows it, and
// on its own commit, since the engine checks the rows when the key is committed. Rows that repeat
// it leave the table without the key until they are mended.
bool garante_unico(db::Database& db, db::Catalog& cat, const PassoEstrutura& p)
{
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

// Runs `sql` (an UPDATE of `tabela` ending in its WHERE) over all the rows in parts by the integer
// key, so the start repaints its splash between them; at once when the table has no such key.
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
    for (qint64 a = de; a <= ate; a += lote) {
        avisa();
        db::execute(db, sql + QStringLiteral(" AND %1 BETWEEN :de AND :ate").arg(chave),
                    {{QStringLiteral("de"), a}, {QStringLiteral("ate"), std::min(ate, a + lote - 1)}});
    }
}

constexpr int kTipoBlob = 261;

int tipo_coluna(db::Database& db, const QString& tabela, const QString& coluna)
{
    return db::scalar(db, QStringLiteral("select f.rdb$field_type from rdb$relation_fields r"
                                         " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                         " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                      {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), coluna}})
        .toInt();
}

// The engine turns no column into a BLOB: a new column takes the values, then the old one's name
// and place, in one transaction. A refused drop (something depends on the column) leaves the table
// as it was. `reescritas` gets the table once its rows were written again.
void converte_em_blob(db::Database& db, db::Catalog& cat, const PassoEstrutura& p, QStringList& reescritas)
{
    const int posicao = db::scalar(db, QStringLiteral("select r.rdb$field_position from rdb$relation_fields r"
                                                      " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                                   {{QStringLiteral("t"), p.nome}, {QStringLiteral("c"), p.coluna}})
                            .toInt()
                        + 1; // ALTER ... POSITION counts from 1
    const QString nova = (QStringLiteral("NOVO_") + p.coluna).left(31);
    const QString chave = chave_inteira(db, p.nome);
    const auto tira_nova = [&] {
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, nova));
        confirma_estrutura(db);
    };
    if (cat.hasColumn(p.nome, nova)) // left by a start that stopped half-way
        tira_nova();
    db.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(p.nome, nova, p.texto1));
    confirma_estrutura(db); // the engine writes a new column only once its creation is committed
    try {
        // Only the rows that hold a text are written, once. A row keeps the format it was written
        // in until it is next written: read the same, a little slower.
        em_partes(db, p.nome, chave, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 IS NOT NULL").arg(p.nome, nova, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p.nome, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(p.nome, nova, p.coluna));
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(p.nome, p.coluna).arg(posicao));
        confirma_estrutura(db);
    } catch (const db::Error& e) {
        db.transaction().rollbackRetaining();
        try {
            tira_nova();
        } catch (const db::Error&) {
            db.transaction().rollbackRetaining(); // the next run takes it away
        }
        throw e.comMensagem(
            QStringLiteral("Não foi possível converter o campo em texto longo; os dados foram mantidos como estavam.\n%1")
                .arg(e.message()));
    }
    cat.noteColumn(p.nome, p.coluna);
    reescritas << p.nome;
}

// Sums a kept table from its sources with every fill step of it, on rows it may hold from a run
// stopped half-way; the table is no longer due in the same commit.
void soma_mantida(db::Database& db, const QString& tabela)
{
    confirma_estrutura(db); // rows go only into a table whose creation is committed
    db::execute(db, QStringLiteral("DELETE FROM ") + tabela, {});
    for (const PassoEstrutura& p : passos_estrutura())
        if (p.tipo == PassoEstrutura::Tipo::Carga && p.nome == tabela)
            db.executeImmediate(p.texto1);
    db::execute(db, QStringLiteral("delete from cargaspendentes where tabela = :t"), {{QStringLiteral("t"), tabela}});
}

// Runs a mend's EXECUTE BLOCK RETURNS (N INTEGER) as written, its ":X" the block's own variables;
// the N it returns: how many rows it mended.
int executa_acerto(db::Database& db, const QString& sql)
{
    using namespace Firebird;
    IAttachment* att = db.handle();
    ITransaction* tra = db.transaction().handle();
    const QByteArray texto = sql.toUtf8();
    return db::fb::call([&](ThrowStatusWrapper* st) {
        IStatement* stmt = att->prepare(st, tra, 0, texto.constData(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(st);
        std::vector<unsigned char> buf(meta->getMessageLength(st));
        IResultSet* rs = stmt->openCursor(st, tra, nullptr, nullptr, meta, 0);
        int n = 0;
        while (rs->fetchNext(st, buf.data()) == IStatus::RESULT_OK)
            if (!*reinterpret_cast<const short*>(&buf[meta->getNullOffset(st, 0)]))
                n += *reinterpret_cast<const int*>(&buf[meta->getOffset(st, 0)]);
        rs->close(st);
        stmt->free(st);
        meta->release();
        return n;
    });
}

// A stored object the step may replace: true when it needs nothing (made plainly, or its stored
// source, read by `fonte`, is the step's).
bool atual(db::Database& db, const PassoEstrutura& p, const QString& fonte)
{
    if (p.texto2.isEmpty())
        return true;
    return db::scalar(db, fonte, {{QStringLiteral("n"), p.nome}}).toString().simplified() == p.texto2.simplified();
}

// A step that changes what other terminals run or read; an index over a table this run made
// (empty) only adds, and so does the data fix that goes with it.
bool muda(const PassoEstrutura& p, const Execucao& e)
{
    switch (p.tipo) {
    case PassoEstrutura::Tipo::Gerador:
    case PassoEstrutura::Tipo::Tabela:
    case PassoEstrutura::Tipo::Coluna:
        return false;
    case PassoEstrutura::Tipo::Indice:
    case PassoEstrutura::Tipo::Correcao:
        return !e.criadas.contains(p.coluna);
    default:
        return true;
    }
}

// Whether the step has something to do; reads the catalogue (and, for a unique key, the rows).
bool precisa(db::Database& db, const db::Catalog& cat, const PassoEstrutura& p, const Execucao& e)
{
    switch (p.tipo) {
    case PassoEstrutura::Tipo::Gerador:
        return !cat.hasGenerator(p.nome);
    case PassoEstrutura::Tipo::Tabela:
        return !cat.hasTable(p.nome);
    case PassoEstrutura::Tipo::Coluna:
        return cat.hasTable(p.nome) && !cat.hasColumn(p.nome, p.coluna);
    case PassoEstrutura::Tipo::Indice:
        // the step's own names, never a user's
        return cat.hasTable(p.coluna) && !cat.hasIndex(p.nome) && (p.texto2.isEmpty() || !db::scalar(db, p.texto2).isValid());
    case PassoEstrutura::Tipo::Correcao:
        return cat.hasTable(p.coluna) && !cat.hasIndex(p.nome);
    case PassoEstrutura::Tipo::Gatilho:
        // a trigger of an older program version is replaced; one already current is left alone
        return cat.hasTable(p.coluna)
               && (!cat.hasTrigger(p.nome)
                   || !atual(db, p, QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = :n")));
    case PassoEstrutura::Tipo::Visao:
        // a view of that name made elsewhere is replaced by ours; ours already stored is left alone
        return !cat.hasTable(p.nome)
               && (!cat.hasView(p.nome)
                   || !atual(db, p, QStringLiteral("select rdb$view_source from rdb$relations where rdb$relation_name = :n")));
    case PassoEstrutura::Tipo::Carga:
        return cat.hasTable(p.nome)
               && (e.resoma || e.criadas.contains(p.nome) || e.pendentes.contains(p.nome) || e.somadas.contains(p.nome));
    case PassoEstrutura::Tipo::Acerto:
        return e.acertos && cat.hasTable(p.nome);
    case PassoEstrutura::Tipo::Largura: {
        if (!cat.hasColumn(p.nome, p.coluna))
            return false;
        const QVariant atual = db::scalar(db, QStringLiteral("select f.rdb$character_length from rdb$relation_fields r"
                                                             " join rdb$fields f on f.rdb$field_name = r.rdb$field_source"
                                                             " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                                          {{QStringLiteral("t"), p.nome}, {QStringLiteral("c"), p.coluna}});
        return !atual.isNull() && atual.toInt() < p.texto2.toInt();
    }
    case PassoEstrutura::Tipo::Blob:
        return cat.hasColumn(p.nome, p.coluna) && tipo_coluna(db, p.nome, p.coluna) != kTipoBlob;
    }
    return false;
}

// Runs a step that `precisa` found due; true when it created or changed something.
bool executa(db::Database& db, db::Catalog& cat, const PassoEstrutura& p, Execucao& e)
{
    switch (p.tipo) {
    case PassoEstrutura::Tipo::Gerador:
        db.executeImmediate(p.texto1);
        db.executeImmediate(p.texto2);
        cat.note(db::Catalog::Kind::Generator, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Tabela:
        if (p.mantida) {
            // due to be summed until a start alone with the database does it: in the commit that
            // makes it, so no start can miss it
            confirma_estrutura(db);
            db.executeImmediate(p.texto1);
            if (cat.hasTable(QStringLiteral("CARGASPENDENTES")))
                db::execute(db, QStringLiteral("insert into cargaspendentes (tabela) values (:t)"), {{QStringLiteral("t"), p.nome}});
            confirma_estrutura(db);
        } else {
            db.executeImmediate(p.texto1);
        }
        e.criadas.insert(p.nome);
        cat.reload(db); // the new table's columns
        return true;
    case PassoEstrutura::Tipo::Coluna:
        db.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(p.nome, p.coluna, p.texto1));
        cat.noteColumn(p.nome, p.coluna);
        return true;
    case PassoEstrutura::Tipo::Indice:
        if (!p.texto2.isEmpty())
            return garante_unico(db, cat, p);
        db.executeImmediate(p.texto1);
        cat.note(db::Catalog::Kind::Index, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Gatilho:
        confirma_estrutura(db); // the columns it reads
        db.executeImmediate(p.texto1);
        cat.note(db::Catalog::Kind::Trigger, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Visao:
        db.executeImmediate(p.texto1);
        cat.note(db::Catalog::Kind::View, p.nome, true);
        return true;
    case PassoEstrutura::Tipo::Carga:
        // the first of a table's fill steps sums it with them all
        if (!e.somadas.contains(p.nome)) {
            soma_mantida(db, p.nome);
            e.somadas.insert(p.nome);
        }
        return true;
    case PassoEstrutura::Tipo::Acerto:
        confirma_estrutura(db); // columns added by this run are in use from here on
        return executa_acerto(db, p.texto2) > 0;
    case PassoEstrutura::Tipo::Correcao:
        confirma_estrutura(db); // the fix reads columns this run may have added
        db.executeImmediate(p.texto1);
        return true;
    case PassoEstrutura::Tipo::Largura:
        db.executeImmediate(p.texto1);
        return true;
    case PassoEstrutura::Tipo::Blob:
        converte_em_blob(db, cat, p, e.reescritas);
        return true;
    }
    return false;
}

QSet<QString> cargas_pendentes(db::Database& db, const db::Catalog& cat)
{
    QSet<QString> t;
    if (cat.hasTable(QStringLiteral("CARGASPENDENTES")))
        for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select trim(tabela) t from cargaspendentes"), {}))
            t.insert(l.value(QStringLiteral("T")).toString());
    return t;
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

int nivel_estrutura(db::Database& db)
{
    if (db::le_linhas(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'NIVELESTRUTURA'"), {}).empty())
        return 0;
    return db::scalar(db, QStringLiteral("select coalesce(max(nivel), 0) from nivelestrutura")).toInt();
}

int garante_estrutura(db::Database& db, PassosEstrutura passos)
{
    db::Catalog cat(db);
    return garante_estrutura(db, cat, passos);
}

int garante_estrutura(db::Database& db, db::Catalog& cat, PassosEstrutura passos)
{
    QStringList reescritas;
    return garante_estrutura(db, cat, reescritas, passos);
}

int garante_estrutura(db::Database& db, db::Catalog& cat, QStringList& reescritas, PassosEstrutura passos)
{
    const int nivel = nivel_estrutura(db);
    // a newer program brought the database forward: its triggers and views stay as it made them
    const bool mudancas = passos != PassosEstrutura::Adicao && nivel <= NIVEL_ESTRUTURA;
    const bool adicoes = passos != PassosEstrutura::Mudanca;
    Execucao e{{}, cargas_pendentes(db, cat), {}, reescritas, passos == PassosEstrutura::Todos || nivel < NIVEL_ESTRUTURA,
               nivel == 0};
    int criados = 0;
    // A step that changes and is refused (a conversion a shop's view stops, say) leaves what it
    // would change working as before: the steps after it run all the same.
    std::optional<db::Error> recusa;
    bool pendente = false; // something not yet committed
    for (const PassoEstrutura& p : passos_estrutura()) {
        const bool mudanca = muda(p, e);
        if (mudanca ? !mudancas : !adicoes)
            continue;
        avisa_de_tempos_em_tempos();
        try {
            if (!precisa(db, cat, p, e))
                continue;
            // each step that changes on a commit of its own, in order
            if (mudanca && pendente)
                confirma_estrutura(db);
            if (executa(db, cat, p, e))
                ++criados;
            pendente = true;
        } catch (const db::Error& erro) {
            db::Error nomeado = erro.comMensagem(QStringLiteral("%1\n%2").arg(p.objeto(), erro.message()));
            if (mudanca) {
                db.transaction().rollbackRetaining();
                cat.reload(db);
                pendente = false;
                if (!recusa)
                    recusa = std::move(nomeado);
                continue;
            }
            if (pendente)
                confirma_estrutura(db);
            throw nomeado;
        }
    }
    if (mudancas && cat.hasTable(QStringLiteral("NIVELESTRUTURA"))) {
        // in the commit of the last step: the database is at this level once all of it is done
        if (e.criadas.contains(QStringLiteral("NIVELESTRUTURA")))
            confirma_estrutura(db); // the engine writes into a new table only once its creation is committed
        db::execute(db, QStringLiteral("update or insert into nivelestrutura (id, nivel) values (1, :n) matching (id)"),
                    {{QStringLiteral("n"), std::max(nivel, NIVEL_ESTRUTURA)}});
        pendente = true;
    }
    if (pendente)
        confirma_estrutura(db);
    if (recusa)
        throw *recusa;
    return criados;
}

bool mudancas_pendentes(db::Database& db, db::Catalog& cat)
{
    QStringList reescritas;
    const Execucao e{{}, cargas_pendentes(db, cat), {}, reescritas, false};
    for (const PassoEstrutura& p : passos_estrutura())
        if (muda(p, e) && precisa(db, cat, p, e))
            return true;
    return false;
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

namespace {

// The engine refused the connection because another start has the database to itself, or is
// taking it.
bool fechado_por_outro(const db::Error& e)
{
    return e.has(isc_shutdown) || e.has(isc_shutinprog) || e.has(isc_att_shutdown);
}

const QString kAguardaOutroTerminal = QStringLiteral("Aguardando outro terminal concluir a atualização do banco de dados...");
const QString kAguardaEncerramento = QStringLiteral("Atualização do banco de dados: aguardando o encerramento do sistema nos "
                                                    "computadores abaixo. Ela começa sozinha quando todos saírem.");

// How often a waiting start looks again at the other connections.
constexpr int kIntervaloMs = 2000;

// The splash of a start, absent without windows (tools, benchmarks).
class Tela
{
public:
    Tela()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            splash_.emplace();
            splash_->show();
            pinta();
        }
    }
    void pinta()
    {
        if (!splash_)
            return;
        splash_->repaint();
        QCoreApplication::processEvents();
    }
    // What the start waits on, with the way out; empty: back to the plain splash.
    void aguarda(const QString& aviso)
    {
        if (!splash_)
            return;
        splash_->setAviso(aviso);
        splash_->mostraSaida(!aviso.isEmpty());
        pinta();
    }
    // Waits `ms`, painting; false when the user left through the splash.
    bool espera(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (splash_) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                if (splash_->saiu())
                    return false;
            }
            QThread::msleep(10);
        }
        return !splash_ || !splash_->saiu();
    }
    bool visivel() const { return splash_.has_value(); }
    void esconde()
    {
        if (splash_)
            splash_->hide(); // a box is read, not hidden behind it
    }

private:
    std::optional<TSplashForm> splash_;
};

// The engine's shutdown mode as this connection sees it now: 0 online.
int modo_desligamento(db::Database& db)
{
    db.transaction().commit(); // a fresh look at the monitoring tables
    return db::scalar(db, QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
}

db::ConnectParams com(const db::Database& db, db::ConnectParams::Acesso acesso, const QString& processo = {})
{
    db::ConnectParams p = db.params();
    p.acesso = acesso;
    p.processo = processo;
    return p;
}

// Whether the engine was shut down for the upkeep by a start of this system (not by someone else's
// maintenance, which is left as it is).
bool desligado_pelo_sistema(db::Database& db)
{
    return db::scalar(db, QStringLiteral("select count(*) from rdb$relations r where r.rdb$relation_name = 'NIVELESTRUTURA'"))
               .toInt()
           && db::scalar(db, QStringLiteral("select coalesce(max(exclusivo), 0) from nivelestrutura")).toInt() == 1;
}

void marca_exclusivo(db::Database& db, int exclusivo)
{
    if (db::scalar(db, QStringLiteral("select count(*) from rdb$relations r where r.rdb$relation_name = 'NIVELESTRUTURA'")).toInt() == 0)
        return;
    db::execute(db, QStringLiteral("update or insert into nivelestrutura (id, exclusivo) values (1, :e) matching (id)"),
                {{QStringLiteral("e"), exclusivo}});
    db.transaction().commit();
}

// Brings the database shut down for the upkeep back for everyone; this connection stays, plain.
void abre_para_todos(db::Database& db)
{
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal);
    db.disconnect();
    for (;;) {
        try {
            db.connect(com(db, db::ConnectParams::Acesso::Online));
            break;
        } catch (const db::Error& e) {
            if (e.has(isc_bad_shutdown_mode)) { // another start brought it online meanwhile
                db.connect(normal);
                break;
            }
            if (!fechado_por_outro(e))
                throw;
            QThread::msleep(200); // another start got in alone between: it brings it online
        }
    }
    marca_exclusivo(db, 0);
}

// The steps that change, run with the database to itself. A refusal is shown once the database
// is open to everyone again.
void muda_sozinho(db::Database& db, Tela& tela, QStringList& reescritas, bool trazOnline)
{
    tela.aguarda({});
    std::optional<db::Error> falha;
    try {
        if (trazOnline)
            marca_exclusivo(db, 1); // a start stopped half-way leaves it for the next one to finish
        db::Catalog cat(db);
        garante_estrutura(db, cat, reescritas, PassosEstrutura::Mudanca);
    } catch (const db::Error& e) {
        falha = e;
        try {
            db.transaction().rollback();
        } catch (const db::Error&) {
        }
    }
    if (trazOnline)
        abre_para_todos(db);
    if (falha) {
        tela.esconde();
        ui::erro(falha->message());
    }
}

// Tries once to take the database to itself; false (connected again as before) when another
// connection is there.
bool toma_sozinho(db::Database& db, const QString& processo)
{
    const db::ConnectParams volta = com(db, db::ConnectParams::Acesso::Normal, processo);
    try {
        db.connect(com(db, db::ConnectParams::Acesso::Sozinho));
        return true;
    } catch (const db::Error& e) {
        if (!e.has(isc_shutfail) && !fechado_por_outro(e) && !e.has(isc_bad_shutdown_mode))
            throw;
    }
    for (;;) {
        try {
            db.connect(volta);
            return false;
        } catch (const db::Error& e) {
            if (!fechado_por_outro(e))
                throw;
            QThread::msleep(200); // another start took it meanwhile
        }
    }
}

// The steps that change are due: waits until no other computer has the system open, then runs
// them alone. False when the user left.
bool espera_e_muda(db::Database& db, Tela& tela, QStringList& reescritas)
{
    const qint64 desde = QDateTime::currentMSecsSinceEpoch();
    const QString marca = conexoes::marca_espera(desde);
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal);
    bool marcada = false;
    for (;;) {
        // the engine let this start in alone: another stopped half-way, or is between its last
        // step and opening the database again; this one finishes for it
        if (modo_desligamento(db) != 0) {
            muda_sozinho(db, tela, reescritas, desligado_pelo_sistema(db));
            return true;
        }
        // another start may have done them meanwhile
        if (nivel_estrutura(db) >= NIVEL_ESTRUTURA) {
            if (marcada)
                db.connect(normal);
            return true;
        }
        const std::vector<conexoes::Conexao> outras = conexoes::outras(db);
        const QStringList computadores = conexoes::computadores(outras);
        if (!computadores.isEmpty()) {
            if (!marcada) {
                // the other starts waiting do not count this one
                db.connect(com(db, db::ConnectParams::Acesso::Normal, marca));
                marcada = true;
            }
            tela.aguarda(kAguardaEncerramento + QStringLiteral("\n\n") + computadores.join(u'\n'));
            if (!tela.espera(kIntervaloMs))
                return false;
            continue;
        }
        const qint64 eu = db::scalar(db, QStringLiteral("select current_connection from rdb$database")).toLongLong();
        const bool outroAntes = std::any_of(outras.begin(), outras.end(), [&](const conexoes::Conexao& c) {
            return c.espera && (c.espera < desde || (c.espera == desde && c.id < eu));
        });
        if (!outroAntes) {
            if (toma_sozinho(db, marcada ? marca : QString())) {
                muda_sozinho(db, tela, reescritas, true);
                return true;
            }
            if (!tela.espera(500))
                return false;
            continue;
        }
        // the start that began waiting first runs them: this one waits, away from the database
        tela.aguarda(kAguardaOutroTerminal);
        db.disconnect();
        for (;;) {
            if (!tela.espera(1000))
                return false;
            try {
                db.connect(com(db, db::ConnectParams::Acesso::Normal, marca));
            } catch (const db::Error& e) {
                if (!fechado_por_outro(e))
                    throw;
                continue;
            }
            break;
        }
        marcada = true;
    }
}

} // namespace

bool aguarda_outro_terminal(db::Database& db, const db::ConnectParams& params)
{
    Tela tela;
    tela.aguarda(kAguardaOutroTerminal);
    for (;;) {
        if (!tela.espera(1000))
            return false;
        try {
            db.connect(params);
            return true;
        } catch (const db::Error& e) {
            if (!fechado_por_outro(e))
                throw;
        }
    }
}

bool fechado_para_atualizacao(const db::Error& e)
{
    return fechado_por_outro(e);
}

QStringList sistema_aberto(db::Database& db)
{
    return conexoes::computadores(conexoes::outras(db));
}

bool atualiza_estrutura(db::Database& db, bool semChecagem)
{
    if (semChecagem)
        return true;
    QElapsedTimer t;
    t.start();
    Tela tela;
    // The splash stays up and painted until the last step ends: a conversion of a large table may
    // take minutes, and an empty screen meanwhile looks like a hang.
    const AndamentoEstrutura antes = define_andamento_estrutura([&] { tela.pinta(); });
    struct Restaura
    {
        const AndamentoEstrutura& a;
        ~Restaura() { define_andamento_estrutura(a); }
    } restaura{antes};
    const int nivel = nivel_estrutura(db);
    if (nivel < NIVEL_ESTRUTURA && !conexoes::ve_todas(db)) {
        tela.esconde();
        ui::show({QStringLiteral("A atualização do banco de dados precisa ser feita com o usuário SYSDBA ou com o dono do banco "
                                 "de dados. Nada foi alterado."),
                  QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
        return false;
    }
    // measured while the splash is up, so the start takes no longer for it; a start that cannot
    // measure them goes on as before
    try {
        mede_indices(db);
    } catch (const db::Error&) {
    }
    if (tela.visivel())
        tela.espera(duracao_splash_ms() - int(t.elapsed()));
    QStringList reescritas;
    try {
        db::Catalog cat(db);
        garante_estrutura(db, cat, reescritas, PassosEstrutura::Adicao);
    } catch (const db::Error& e) {
        tela.esconde();
        ui::erro(e.message());
    }
    if (nivel > NIVEL_ESTRUTURA) {
        // its steps would put back what the newer program replaced
        tela.esconde();
        ui::show({QStringLiteral("Este banco de dados foi atualizado por uma versão mais nova do Zeltra5. Instale a versão nova neste "
                                 "computador."),
                  QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
    } else if (modo_desligamento(db) != 0) {
        // the engine let this start in alone: a start stopped half-way, or someone's maintenance
        muda_sozinho(db, tela, reescritas, desligado_pelo_sistema(db));
    } else if (nivel < NIVEL_ESTRUTURA) {
        if (!espera_e_muda(db, tela, reescritas))
            return false;
    } else if (conexoes::ve_todas(db)) {
        // a step refused before is tried again when no one else is there, never waited for
        db::Catalog cat(db);
        if (mudancas_pendentes(db, cat) && conexoes::outras(db).empty() && toma_sozinho(db, {}))
            muda_sozinho(db, tela, reescritas, true);
    }
    // Rows a conversion wrote again leave their former versions behind, which the engine clears as
    // a read meets them, and only in a transaction begun after that write: left to the first
    // postings and searches, a bank return on such rows took four times as long. Nothing is open
    // yet at the start, so the transaction ends here and one read clears each table.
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
    return true;
}
