// The steps against the catalogue: which are due, running them in order on their commits, and the
// level of the steps that change.

#include "core/upkeep/catalogo.h"
#include "core/upkeep/interno.h"

#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Fb.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMultiHash>
#include <QRegularExpression>

#include <ibase.h>
#include <algorithm>
#include <optional>

namespace upkeep {

void confirma_estrutura(db::Database& db)
{
    db.transaction().commitRetaining();
}

namespace {

AndamentoEstrutura& andamento()
{
    static AndamentoEstrutura a;
    return a;
}

} // namespace

void avisa()
{
    if (andamento())
        andamento()();
}

namespace {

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
    // the kept tables fed by a trigger an earlier program version put back: summed again
    QSet<QString> resomar;
};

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
               && (e.resoma || e.resomar.contains(p.nome) || e.criadas.contains(p.nome) || e.pendentes.contains(p.nome) || e.somadas.contains(p.nome));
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

// The kept tables a trigger of the steps writes to: those its statement names.
QSet<QString> alimentadas(const QString& gatilho)
{
    QSet<QString> mantidas;
    for (const PassoEstrutura& p : passos_estrutura())
        if (p.mantida)
            mantidas.insert(p.nome);
    QSet<QString> r;
    for (const PassoEstrutura& p : passos_estrutura())
        if (p.tipo == PassoEstrutura::Tipo::Gatilho && p.nome == gatilho)
            for (const QString& t : mantidas)
                if (p.texto1.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(t), QRegularExpression::CaseInsensitiveOption)))
                    r.insert(t);
    return r;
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

int garante(db::Database& db, db::Catalog& cat, QStringList& reescritas, PassosEstrutura passos)
{
    const int nivel = nivel_estrutura(db);
    // a newer program brought the database forward: its triggers and views stay as it made them
    const bool mudancas = passos != PassosEstrutura::Adicao && nivel <= NIVEL_ESTRUTURA;
    const bool adicoes = passos != PassosEstrutura::Mudanca;
    Execucao e{{}, cargas_pendentes(db, cat), {}, reescritas, passos == PassosEstrutura::Todos || nivel < NIVEL_ESTRUTURA,
               nivel == 0, {}};
    if (mudancas)
        for (const QString& g : gatilhos_anteriores(db))
            e.resomar.unite(alimentadas(g));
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

bool pendentes(db::Database& db, db::Catalog& cat)
{
    QStringList reescritas;
    const Execucao e{{}, cargas_pendentes(db, cat), {}, reescritas, false, false, {}};
    for (const PassoEstrutura& p : passos_estrutura())
        if (muda(p, e) && precisa(db, cat, p, e))
            return true;
    return false;
}

} // namespace upkeep

QStringList gatilhos_anteriores(db::Database& db)
{
    static const QMultiHash<QString, QByteArray> anteriores = [] {
        QMultiHash<QString, QByteArray> h;
        for (const upkeep::CorpoAnterior& c : upkeep::corpos_anteriores())
            h.insert(QString::fromLatin1(c.gatilho), QByteArray(c.sha1));
        return h;
    }();
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select trim(rdb$trigger_name) n, rdb$trigger_source s from rdb$triggers"
                                                                 " where coalesce(rdb$system_flag, 0) = 0"),
                                              {})) {
        const QString nome = l.value(QStringLiteral("N")).toString();
        if (!anteriores.contains(nome))
            continue;
        const QByteArray corpo = l.value(QStringLiteral("S")).toString().simplified().toUtf8();
        if (anteriores.contains(nome, QCryptographicHash::hash(corpo, QCryptographicHash::Sha1).toHex()))
            r << nome;
    }
    return r;
}

AndamentoEstrutura define_andamento_estrutura(AndamentoEstrutura a)
{
    std::swap(upkeep::andamento(), a);
    return a;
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
    return upkeep::garante(db, cat, reescritas, passos);
}

bool mudancas_pendentes(db::Database& db, db::Catalog& cat)
{
    return upkeep::pendentes(db, cat);
}
