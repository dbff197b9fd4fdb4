/*
 * Stores the users' own SQL reports for each company and runs them. Saved rows are read through
 * de_linha() and their flags written through um_dois(), and the list query's sort order is what
 * lets arvore_relatorios() build its tree in one pass. Before a run, itens_sql() cuts the
 * statement into words and comando_escreve() looks for certain sequences among them;
 * ExecucaoRelatorio then attaches, prepares, binds and hands out rows. Its fim_ and lida_ flags
 * carry the cursor's position between le() and conta(), so abre() has to come before both.
 */
#include "reports/gerador/gerador_rel.h"

#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

const char* const kSoSelect = "Só é possível relatórios com comando SELECT.";

QStringList grupos_relatorio()
{
    return {QStringLiteral("Cadastro"), QStringLiteral("Financeiro"), QStringLiteral("Comercial"), QString::fromUtf8("Ordem de Serviço"),
            QString::fromUtf8("Produção")};
}

namespace {
// A flag column reads as true just for 1; 2 and null both read as false, so they compare equal
// when grava_relatorio_usuario() looks for changes.
RelatorioUsuario de_linha(const QVariantMap& l)
{
    RelatorioUsuario r;
    r.id = l.value(QStringLiteral("ID")).toInt();
    r.nome = l.value(QStringLiteral("NOME")).toString();
    r.grupo = l.value(QStringLiteral("GRUPO")).toString();
    r.comando = l.value(QStringLiteral("COMANDOSQL")).toString();
    r.pdata1 = l.value(QStringLiteral("PDATA1")).toInt() == 1;
    r.pdata2 = l.value(QStringLiteral("PDATA2")).toInt() == 1;
    r.pfiltro = l.value(QStringLiteral("PFILTRO")).toInt() == 1;
    return r;
}
int um_dois(bool b) { return b ? 1 : 2; }
} // namespace

std::vector<RelatorioUsuario> relatorios_usuario(db::Database& db, int empresa)
{
    std::vector<RelatorioUsuario> r;
    // The sort matters beyond display: arvore_relatorios() compares a row with the one before it,
    // so a group split over two places would give two nodes.
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select * from relatorios where empresa = :pempresa order by grupo, nome, id"),
                                              {{QStringLiteral("pempresa"), empresa}}))
        r.push_back(de_linha(l));
    return r;
}

std::optional<RelatorioUsuario> relatorio_usuario(db::Database& db, int empresa, int id)
{
    const auto l = db::le_linhas(db, QStringLiteral("select * from relatorios where empresa = :pempresa and id = :id"),
                                 {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("id"), id}});
    // An id of zero or less counts as missing, because id 0 stands for a report not yet saved.
    if (l.empty() || l.front().value(QStringLiteral("ID")).toInt() <= 0)
        return std::nullopt;
    return de_linha(l.front());
}

void grava_relatorio_usuario(db::Database& db, RelatorioUsuario& r, const std::optional<RelatorioUsuario>& lido, int empresa)
{
    // The row lock taken by the select holds until the transaction ends, so no other terminal can
    // slip a change in between the comparison and the update. A throw leaves the block before
    // execute() runs.
    db::emUnidade(db, [&] {
        const bool novo = r.id <= 0;
        if (!novo) {
            // the report as the window read it is what this save replaces: one another terminal
            // changed or deleted since is left as that terminal left it
            const auto agora = db::le_linhas(db, QStringLiteral("select * from relatorios where id = :id with lock"),
                                             {{QStringLiteral("id"), r.id}});
            // The messages name the report as it was opened, since r.nome may already hold a new
            // name typed over it.
            const QString nome = lido ? lido->nome : r.nome;
            if (agora.empty())
                throw db::Error(QStringLiteral("O relatório %1 foi excluído em outro terminal. Nada foi gravado.").arg(nome));
            // A stored id that comes without lido is refused the same way, as there is nothing to
            // compare the row with.
            if (!lido || de_linha(agora.front()) != *lido)
                throw db::Error(QStringLiteral("O relatório %1 foi alterado em outro terminal. Nada foi gravado: feche o relatório e "
                                               "abra-o novamente.")
                                    .arg(nome));
        }
        const int id = novo ? int(db::nextId(db, QStringLiteral("GEN_RELATORIOS_ID"))) : r.id;
        // One set of parameters serves both statements, so a column added here has to appear in
        // the insert and in the update.
        const QVariantHash p{{QStringLiteral("id"), id},
                             {QStringLiteral("empresa"), empresa},
                             {QStringLiteral("nome"), r.nome},
                             {QStringLiteral("comando"), r.comando},
                             {QStringLiteral("pdata1"), um_dois(r.pdata1)},
                             {QStringLiteral("pdata2"), um_dois(r.pdata2)},
                             {QStringLiteral("pfiltro"), um_dois(r.pfiltro)},
                             {QStringLiteral("grupo"), r.grupo}};
        db::execute(db,
                    novo ? QStringLiteral("insert into relatorios (id, empresa, nome, comandosql, pdata1, pdata2, pfiltro, grupo) values "
                                          "(:id, :empresa, :nome, :comando, :pdata1, :pdata2, :pfiltro, :grupo)")
                         : QStringLiteral("update relatorios set empresa = :empresa, nome = :nome, comandosql = :comando, pdata1 = :pdata1, "
                                          "pdata2 = :pdata2, pfiltro = :pfiltro, grupo = :grupo where id = :id"),
                    p);
        // The caller's struct takes the new id, so the next save of it goes to the update branch
        // and then needs lido.
        r.id = id;
    });
}

void exclui_relatorio_usuario(db::Database& db, int id)
{
    db::emUnidade(db, [&] { db::execute(db, QStringLiteral("delete from relatorios where id = :id"), {{QStringLiteral("id"), id}}); });
}

// Expects the rows sorted by group and name. Rows (Comercial, Vendas, 3), (Comercial, Vendas, 7),
// (Financeiro, Vendas, 9) give Comercial with Vendas 3 and Financeiro with Vendas 9; the 7 gets no
// node.
std::vector<GrupoArvore> arvore_relatorios(const std::vector<RelatorioUsuario>& r)
{
    std::vector<GrupoArvore> a;
    QString nome;
    for (const RelatorioUsuario& x : r) {
        // a report of another group is its own node even under the previous name
        if (a.empty() || x.grupo != a.back().grupo) {
            a.push_back({x.grupo, {}});
            nome.clear();
            a.back().relatorios.push_back({x.nome, x.id});
        } else if (x.nome != nome) {
            a.back().relatorios.push_back({x.nome, x.id});
        }
        nome = x.nome;
    }
    return a;
}

namespace {
bool letra(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }
bool parte_nome(QChar c) { return letra(c) || digito(c) || c == u'_' || c == u'$'; }

// The statement's words (upper-cased) and marks as the engine reads them; a literal, a quoted
// name and a number each stand as one mark ("'", "\"", "0"), comments are left out.
QStringList itens_sql(const QString& s)
{
    QStringList r;
    const qsizetype n = s.size();
    // Past the end this gives a null character, which equals no mark, letter or digit tested
    // below, so looking ahead with it needs no bounds check.
    const auto em = [&](qsizetype i) { return i < n ? s[i] : QChar(); };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'-' && em(i + 1) == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
        } else if (c == u'/' && em(i + 1) == u'*') {
            const qsizetype f = s.indexOf(QStringLiteral("*/"), i + 2);
            i = f < 0 ? n : f + 2;
        } else if ((c == u'q' || c == u'Q') && em(i + 1) == u'\'' && i + 2 < n) {
            // q'<x>...<x>' with the pairs (), [], {}, <> closing by their other half
            const QChar abre = s[i + 2];
            // This branch stands before the one for letters, or the Q would be taken as a word and
            // a quote inside the text would end the literal early: q'{it's}' is searched for }'
            // and gives one mark.
            const QChar fecha = abre == u'(' ? u')' : abre == u'[' ? u']' : abre == u'{' ? u'}' : abre == u'<' ? u'>' : abre;
            const qsizetype f = s.indexOf(QString(fecha) + u'\'', i + 3);
            i = f < 0 ? n : f + 2;
            r << QStringLiteral("'");
        } else if (c == u'\'' || c == u'"') {
            // a doubled quote stands for itself
            for (++i; i < n; ++i) {
                if (s[i] != c)
                    continue;
                if (em(i + 1) != c)
                    break;
                ++i;
            }
            // Steps over the closing quote. In 'it''s' the pair in the middle is jumped together,
            // so the whole gives one mark; an unclosed literal leaves i at n + 1, which still ends
            // the outer loop.
            ++i;
            r << QString(c);
        } else if (letra(c)) {
            const qsizetype ini = i;
            while (i < n && parte_nome(s[i]))
                ++i;
            // Letters, digits, _ and $ stay together, so MY_GEN_ID comes out as one word and does
            // not match GEN_ID.
            r << s.mid(ini, i - ini).toUpper();
        } else if (digito(c) || (c == u'.' && digito(em(i + 1)))) {
            // what follows a number's digits starts a new word (1gen_id is 1 and gen_id)
            while (i < n && (digito(s[i]) || s[i] == u'.'))
                ++i;
            // The e belongs to the number just when an exponent's digits follow: 1.5e-3 is one
            // number, while 1else gives 0 and ELSE.
            if ((em(i) == u'e' || em(i) == u'E')
                && (digito(em(i + 1)) || ((em(i + 1) == u'+' || em(i + 1) == u'-') && digito(em(i + 2))))) {
                i += 2; // the e and the sign or first digit
                while (i < n && digito(s[i]))
                    ++i;
            }
            r << QStringLiteral("0");
        } else {
            if (!c.isSpace())
                r << QString(c);
            ++i;
        }
    }
    return r;
}
} // namespace

bool comando_escreve(const QString& sql)
{
    const QStringList t = itens_sql(sql);
    const auto e = [&](qsizetype i, const char* p) { return i < t.size() && t[i] == QLatin1String(p); };
    for (qsizetype i = 0; i < t.size(); ++i)
        if ((e(i, "EXECUTE") && e(i + 1, "BLOCK")) || (e(i, "GEN_ID") && e(i + 1, "("))
            || (e(i, "NEXT") && e(i + 1, "VALUE") && e(i + 2, "FOR")))
            return true;
    return false;
}

ExecucaoRelatorio::ExecucaoRelatorio(const db::ConnectParams& conexao, const QString& sql, const ParametrosRelatorio& p)
    : conexao_(conexao), db_(std::make_unique<db::Database>()), sql_(sql), p_(p)
{
}

// The query goes first, then its transaction, then the attachment, as each depends on the next. An
// exception leaving a destructor would end the program, so errors while closing are swallowed.
ExecucaoRelatorio::~ExecucaoRelatorio()
{
    q_.reset();
    try {
        if (tra_)
            tra_->rollback();
        tra_.reset();
        db_->disconnect();
    } catch (...) {
    }
}

void ExecucaoRelatorio::cancela()
{
    // The flag is raised before the mutex is taken. Either conectada_ is already set and the
    // running operation is stopped here, or abre() sets it later and then finds the flag.
    cancelada_ = true;
    const std::lock_guard<std::mutex> l(conexaoFeita_);
    if (conectada_)
        db_->cancelaOperacao();
}

std::optional<QString> ExecucaoRelatorio::abre()
{
    // the read-only transaction stops writes to tables, not these
    if (comando_escreve(sql_))
        return QString::fromUtf8(kSoSelect);
    // Connecting happens outside the mutex, so cancela() does not wait for a slow attachment.
    db_->connect(conexao_);
    {
        const std::lock_guard<std::mutex> l(conexaoFeita_);
        conectada_ = true;
    }
    if (cancelada_)
        throw db::Error(QStringLiteral("Cancelado."));
    tra_ = std::make_unique<db::Transaction>(*db_, db::Transaction::Leitura::Somente);
    q_ = std::make_unique<db::Query>(*db_, *tra_);
    q_->setSql(sql_);
    q_->setNumerosExatos(true);
    // only what the server prepares as a query runs; the read-only transaction refuses a write
    // that a selectable procedure would do
    if (q_->kind() != db::Query::Kind::Select)
        return QString::fromUtf8(kSoSelect);
    for (const QString& n : q_->paramNames()) {
        // Names match in any case but are bound as the statement spells them; a name that is none
        // of the three is bound to null.
        const QString u = n.toUpper();
        QVariant v;
        if (u == u"PDATA1" && p_.data1.isValid())
            v = p_.data1;
        else if (u == u"PDATA2" && p_.data2.isValid())
            v = p_.data2;
        else if (u == u"PFILTRO" && !p_.filtro.isEmpty())
            v = p_.filtro;
        q_->bind(n, v);
    }
    q_->open();
    colunas_ = q_->columns();
    // An empty result sets fim_ here, so the first le() returns false without moving the cursor.
    fim_ = q_->eof();
    return std::nullopt;
}

bool ExecucaoRelatorio::le(int n, std::vector<QVariantList>& linhas)
{
    // the cursor moves on only when a row is wanted: the last row of a batch never waits for the
    // next one, which may cost the engine far more
    for (int i = 0; !fim_ && (n < 0 || i < n); ++i) {
        // With three rows, le(3) hands out all three and returns true; the next call finds next()
        // false, adds nothing and returns false. The first row needs no next(), as open() already
        // stands on it.
        if (lida_ && !q_->next()) {
            fim_ = true;
            break;
        }
        linhas.push_back(q_->row());
        lida_ = true;
    }
    return !fim_;
}

qint64 ExecucaoRelatorio::conta()
{
    qint64 n = 0;
    while (!fim_) {
        // A row that le() handed out is not counted again: after two of five rows were read, this
        // returns 3.
        if (lida_ && !q_->next()) {
            fim_ = true;
            break;
        }
        ++n;
        lida_ = true;
    }
    return n;
}
