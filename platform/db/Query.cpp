/*
 * Runs SQL with named parameters on Firebird and turns the rows into QVariants. exec() prepares
 * the statement or takes it from the connection's cache, builds an input message from the bound
 * values, then opens a cursor or executes once; fetch() decodes the first row right away, so
 * next() serves only to go on. close() ends the cursor and release() gives the statement back to
 * the cache, in that order. A generation number ties each prepared statement to the attachment it
 * was made on, and one from an earlier attachment is dropped instead of reused.
 */
#include "platform/db/Query.h"

#include "platform/db/Fb.h"
#include "platform/db/Larguras.h"
#include "platform/db/Prepared.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <ibase.h>

using namespace Firebird;

namespace db {

StatementHook& statementHook(); // Database.cpp

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// Day zero of the engine's dates, used for both writing and reading; earlier dates are negative
// numbers.
const QDate kFirebirdEpoch(1858, 11, 17);

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Stores data as a new blob in segments of at most 32 KB: 70,000 bytes go out as 32,768, 32,768
// and 4,464. Empty data gives a blob without segments, not a null. The id is meant for a statement
// run in the same transaction.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    ISC_QUAD id{};
    fb::call([&](ThrowStatusWrapper* st) {
        IBlob* blob = att->createBlob(st, tra, &id, 0, nullptr);
        const char* p = data.constData();
        qsizetype left = data.size();
        while (left > 0) {
            unsigned n = unsigned(std::min<qsizetype>(left, 32 * 1024));
            blob->putSegment(st, n, p);
            p += n;
            left -= n;
        }
        blob->close(st);
    });
    return id;
}

QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id)
{
    QByteArray out;
    fb::call([&](ThrowStatusWrapper* st) {
        IBlob* blob = att->openBlob(st, tra, &id, 0, nullptr);
        char buf[32 * 1024];
        for (;;) {
            unsigned len = 0;
            int rc = blob->getSegment(st, sizeof buf, buf, &len);
            // RESULT_SEGMENT means that the segment is longer than the buffer and goes on in the
            // next call; its bytes must be kept too, or the content would be cut there.
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                out.append(buf, len);
            else
                break;
        }
        blob->close(st);
    });
    return out;
}

// The scale is zero or negative: 12345 with scale -2 becomes 12345 / 10^2 = 123.45. Whole numbers
// stay integers, as int or qlonglong according to wide.
QVariant scaled(qint64 v, int scale, bool wide)
{
    if (scale == 0)
        return wide ? QVariant(qlonglong(v)) : QVariant(int(v));
    return double(v) / std::pow(10.0, -scale);
}

} // namespace

QString Numero::texto() const
{
    // unsigned: the most negative value has no positive twin
    const quint64 n = unidades < 0 ? quint64(0) - quint64(unidades) : quint64(unidades);
    // Padding to casas + 1 digits leaves at least one before the comma: 5 with casas 3 becomes
    // "0005", split into "0" and "005", so "0,005". 1500 with casas 2 gives "15" and "00", and the
    // zeros are dropped with the comma.
    QString d = QString::number(n).rightJustified(casas + 1, u'0');
    QString inteiro = d.left(d.size() - casas);
    QString decimais = d.right(casas);
    while (decimais.endsWith(u'0'))
        decimais.chop(1);
    return (unidades < 0 ? QStringLiteral("-") : QString()) + inteiro + (decimais.isEmpty() ? QString() : u',' + decimais);
}

namespace {
// a sheet, a log or a message shows a Numero as its digits
[[maybe_unused]] const bool numeroComoTexto = QMetaType::registerConverter<Numero, QString>(&Numero::texto);
} // namespace

// The texts of one column of a cursor seen so far. A value that repeats down a column (a unit, a
// group, a brand) is then one shared copy instead of one made, and later freed, per row: in a
// report of many rows, that was a large part of the time outside the engine. A column whose
// values do not repeat stops looking after a while.
class Repetidos
{
public:
    // The bytes are the key and must alone decide what faz returns, since a hit hands back the
    // stored text without calling it. That holds because each column has its own object and one
    // character set.
    template <class Faz> QString texto(std::string_view bytes, Faz faz)
    {
        if (desligado_ || bytes.size() > kMaiorTexto)
            return faz();
        ++consultas_;
        if (auto it = vistos_.find(bytes); it != vistos_.end()) {
            ++acertos_;
            return it->second;
        }
        QString t = faz();
        // With 256 texts held no more are added, though lookups go on. From 1024 lookups on, a
        // miss with a hit rate under one half switches the memo off: 500 hits in 1024 stop it
        // (1000 < 1024), 512 do not.
        if (vistos_.size() < kMaximo)
            vistos_.emplace(std::string(bytes), t);
        else if (consultas_ >= kAmostra && acertos_ * 2 < consultas_)
            desligado_ = true;
        return t;
    }

private:
    static constexpr size_t kMaiorTexto = 64, kMaximo = 256, kAmostra = 1024;
    // is_transparent lets find() take the string_view itself, so a hit builds no std::string.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> vistos_;
    size_t consultas_ = 0, acertos_ = 0;
    bool desligado_ = false;
};

struct Query::Impl
{
    std::unique_ptr<Prepared> prep;
    std::vector<unsigned char> outBuf;
    std::vector<Repetidos> repetidos; // per column, for the open cursor
    IStatus* estadoFetch = nullptr; // made at the first fetch, kept for the rest

    IStatus* estado()
    {
        if (!estadoFetch)
            estadoFetch = fb::master()->getStatus();
        return estadoFetch;
    }
    ~Impl()
    {
        if (estadoFetch)
            estadoFetch->dispose();
    }
};

namespace {
// A statement with a PSQL body (EXECUTE BLOCK, a procedure, trigger or function): after its AS the
// ":name" are the body's own variables, never parameters.
bool temCorpoPsql(const QString& sql)
{
    // Blanks and comments ahead of the first keyword are skipped, so a heading comment does not
    // hide an EXECUTE BLOCK.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:--[^\\n]*\\n|/\\*.*?\\*/)\\s*)*(?:EXECUTE\\s+BLOCK\\b|(?:CREATE\\s+OR\\s+ALTER|CREATE|ALTER|RECREATE)"
                       "\\s+(?:PROCEDURE|TRIGGER|FUNCTION|PACKAGE)\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(sql).hasMatch();
}
} // namespace

// Copies the SQL with each ":name" turned into "?" and appends the names in upper case, one per
// marker, because the engine's markers go by position. "id = :id or pai = :id" gives "id = ? or
// pai = ?" and the names ID, ID. names may be null when only the text is wanted.
QString parseParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    const bool psql = temCorpoPsql(sql);
    bool corpo = false; // past the AS of a PSQL body
    for (qsizetype i = 0; i < n;) {
        QChar c = sql[i];
        // Quoted text is copied whole, so the colon in 'a:b' starts no parameter. A doubled quote
        // belongs to the text and does not end it; without a closing quote the rest of the SQL is
        // copied.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The line break is left for the next turn of the loop; a ":name" inside a comment is
            // not a parameter.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (!corpo && c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql[j])) ++j;
            if (names) names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else if (psql && !corpo && (c.isLetter() || c == u'_')) {
            // Words are taken whole, so the letters AS within a longer name do not count. The
            // first AS standing alone opens the body, and from there on colons are copied as they
            // are.
            qsizetype j = i;
            while (j < n && isIdentChar(sql[j])) ++j;
            const QString palavra = sql.mid(i, j - i);
            corpo = palavra.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0;
            out += palavra;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Puts a backslash before LIKE's wildcards and before the backslash itself: "50%" becomes "50\%".
// Firebird has no default escape character, so the LIKE must name the backslash in an ESCAPE
// clause.
QString likeEscape(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

// The collation ignores case and accents; it belongs to UTF8, so the column must be of that
// character set.
QString semAcento(const QString& column)
{
    return column + QStringLiteral(" collate unicode_ci_ai");
}

// A bare parameter takes the length of the column it is compared with, and confere_valor() would
// refuse a longer search text. The cast gives it room for 1000 characters whatever the column.
QString searchParam(const QString& name)
{
    return QStringLiteral("cast(:%1 as varchar(1000))").arg(name);
}

Query::Query(Database& db) : Query(db, db.transaction()) {}

Query::Query(Database& db, Transaction& tra) : db_(db), tra_(tra), impl_(std::make_unique<Impl>()) {}

Query::Query(Database& db, const QString& sql) : Query(db) { setSql(sql); }

Query::~Query()
{
    // The cursor goes first because release() may pass its statement on to another query. Nothing
    // may escape a destructor, so failures end here.
    try {
        close();
        release();
    } catch (...) {
    }
}

void Query::setSql(const QString& sql)
{
    // Setting the same text again keeps the prepared statement, the bound values and even an open
    // cursor.
    if (sql == sql_ && impl_->prep)
        return;
    // Both must run before sql_ changes, since release() files the statement in the cache under
    // the old text. The bound values stay and serve the new SQL wherever a name matches.
    close();
    release();
    sql_ = sql;
    paramNames_.clear();
    parseParams(sql_, &paramNames_);
    columns_.clear();
    columnIndex_.clear();
}

bool Query::allBound() const
{
    for (const QString& n : paramNames_)
        if (!values_.contains(n))
            return false;
    return true;
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    // Upper case, as parseParams() gives the names, so the caller's spelling does not matter.
    // Binding a name again replaces its value from the next exec() on.
    values_.insert(name.toUpper(), value);
    return *this;
}

void Query::release()
{
    // Only a statement of the current attachment is worth keeping; any other is destroyed by the
    // reset below.
    if (impl_->prep && db_.connected() && impl_->prep->generation == db_.generation_)
        db_.cache_->put(sql_, std::move(impl_->prep));
    impl_->prep.reset();
}

void Query::prepare()
{
    if (impl_->prep && impl_->prep->generation != db_.generation_)
        impl_->prep.reset(); // made on an earlier attachment
    // take() removes the statement from the cache, so two queries open on the same SQL never share
    // one.
    if (!impl_->prep)
        impl_->prep = db_.cache_->take(sql_, db_.generation_);
    if (!impl_->prep) {
        auto p = std::make_unique<Prepared>();
        p->generation = db_.generation_;
        // The cache goes by the SQL with its names, while the engine gets the "?" form; the names
        // are kept with the statement for later runs.
        QByteArray text = parseParams(sql_, &p->params).toUtf8();
        IAttachment* att = db_.handle();
        ITransaction* tra = tra_.handle();
        // Each interface is stored in p as soon as it is obtained, so if a later call throws,
        // ~Prepared releases those already there.
        fb::call([&](ThrowStatusWrapper* st) {
            p->stmt = att->prepare(st, tra, 0, text.constData(), SQL_DIALECT_V6,
                                   IStatement::PREPARE_PREFETCH_METADATA);
            p->type = p->stmt->getType(st);
            p->in = p->stmt->getInputMetadata(st);
            p->out = p->stmt->getOutputMetadata(st);
            p->outLength = p->out->getMessageLength(st);
            const unsigned count = p->out->getCount(st);
            for (unsigned i = 0; i < count; ++i) {
                p->columns.append(QString::fromUtf8(p->out->getAlias(st, i)));
                IMessageMetadata* m = p->out;
                // The lowest bit of an SQL type only says that it is nullable; it is cleared so
                // that fetch() can compare with the plain constants.
                p->layout.push_back({m->getType(st, i) & ~1u, unsigned(m->getSubType(st, i)), m->getCharSet(st, i),
                                     m->getLength(st, i), m->getOffset(st, i), m->getNullOffset(st, i), m->getScale(st, i)});
            }
        });
        impl_->prep = std::move(p);
    }
    const Prepared& p = *impl_->prep;
    // One buffer the size of an output message serves every row of the run; each fetch overwrites
    // it.
    impl_->outBuf.assign(p.outLength, 0);
    impl_->repetidos.assign(p.layout.size(), Repetidos());
    paramNames_ = p.params;
    columns_ = p.columns;
    columnIndex_.clear();
    for (int i = 0; i < columns_.size(); ++i) {
        const QString key = columns_[i].toUpper();
        // When two columns share an alias, the name leads to the first: in "select a.id, b.id" ID
        // is column 0, and the second is reached only by index.
        if (!columnIndex_.contains(key))
            columnIndex_.insert(key, i);
    }
}

// Builds the input message from the bound values: each value travels in its own type and
// Firebird converts it to the parameter's type; blobs are written first.
namespace {
struct InputMessage
{
    // Stays null for a statement without parameters, which exec() then runs without an input
    // message.
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
    ~InputMessage() { if (meta) meta->release(); }
};

// Depth of the AceitaNaoFinito objects alive on this thread; above zero, confere_valor() lets NaN
// and infinity through. Being a count, it stays above zero when an inner object ends before an
// outer one.
thread_local int gAceitaNaoFinito = 0;

// Characters a text parameter of `bytes` takes in that character set.
unsigned caracteres(unsigned bytes, unsigned charset)
{
    // The engine gives lengths in bytes, reserving the most that a character can take: a UTF8
    // varchar(60) has 240 bytes, and 240 / 4 = 60.
    constexpr unsigned kCharsetFss = 3;
    switch (charset) {
    case kCharsetUtf8: return bytes / 4;
    case kCharsetFss: return bytes / 3;
    default: return bytes;
    }
}

// The items of a list in parentheses, split at its top-level commas.
QStringList itens(const QString& lista)
{
    // Commas inside parentheses do not split: "coalesce(:a, 0), :b" gives "coalesce(:a, 0)" and
    // ":b".
    QStringList r;
    int nivel = 0;
    QString atual;
    for (const QChar c : lista) {
        if (c == u'(')
            ++nivel;
        else if (c == u')')
            --nivel;
        if (c == u',' && nivel == 0) {
            r << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    r << atual.trimmed();
    return r;
}

// The column a parameter is written to or compared with, as the statement says it ("col = :p",
// or its place in an insert's lists); the engine does not tell it. Empty when none.
QString coluna_do_parametro(const QString& sql, const QString& nome)
{
    const QString p = QRegularExpression::escape(nome);
    // The closing \b keeps :ID from matching the start of :IDADE. With a qualified column such as
    // "c.nome = :n" the capture is the part after the dot, NOME.
    const QRegularExpression igual(QStringLiteral(R"(([A-Za-z_][\w$]*)\s*=\s*:%1\b)").arg(p),
                                   QRegularExpression::CaseInsensitiveOption);
    if (const auto m = igual.match(sql); m.hasMatch())
        return m.captured(1).toUpper();
    static const QRegularExpression insercao(QStringLiteral(R"(insert\s+into\s+\S+\s*\(([^)]*)\)\s*values\s*\((.*)\))"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = insercao.match(sql); m.hasMatch()) {
        const QStringList colunas = itens(m.captured(1)), valores = itens(m.captured(2));
        // Pairs the two lists by position: in "insert into t (a, b) values (:x, :y)" the name y is
        // item 1 and gives B. A parameter wrapped in an expression matches no item and yields no
        // column.
        for (int k = 0; k < valores.size() && k < colunas.size(); ++k)
            if (valores[k].compare(u':' + nome, Qt::CaseInsensitive) == 0)
                return colunas[k].toUpper();
    }
    return {};
}

// What a value refusal calls the parameter: the column it is written to or compared with, by the
// name the screens give it, else the parameter's own name.
QString nome_parametro(const QString& sql, const QString& nome)
{
    const QString coluna = coluna_do_parametro(sql, nome);
    return nome_coluna(coluna.isEmpty() ? nome.toUpper() : coluna);
}

// Every save passes here: a number that is no finite number and a text longer than its column
// are refused in the system's words before the engine sees them. A text whose excess is only
// blanks goes on, the engine dropping them as it always does.
void confere_valor(ThrowStatusWrapper* st, IMessageMetadata* target, unsigned i, const QString& sql, const QString& nome,
                   const QVariant& v)
{
    const int tipo = v.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
        if (!std::isfinite(v.toDouble()) && gAceitaNaoFinito == 0)
            throw Error(QStringLiteral("Valor inválido em \"%1\": não é um número.").arg(nome_parametro(sql, nome)));
        return;
    }
    if (tipo != QMetaType::QString)
        return;
    const unsigned ttype = target->getType(st, i) & ~1u;
    if (ttype != SQL_VARYING && ttype != SQL_TEXT)
        return;
    // The mask keeps the character set and drops the collation held in the bits above.
    const unsigned charset = target->getCharSet(st, i) & 0xFF;
    if (charset == kCharsetNone || charset == kCharsetOctets)
        return; // bytes, not characters: the engine's own check
    const unsigned max = caracteres(target->getLength(st, i), charset);
    const QString texto = v.toString();
    // size() counts UTF-16 units, never fewer than the characters, so what passes here fits. Only
    // longer texts pay for the conversion below, in which a character outside the basic plane
    // counts once instead of twice.
    if (texto.size() <= qsizetype(max))
        return;
    const QList<uint> pontos = QStringView(texto).toUcs4();
    // Looks only at what lies beyond the limit: with max 5, "abcde" followed by two blanks passes
    // and "abcdef" is refused.
    for (qsizetype k = qsizetype(max); k < pontos.size(); ++k)
        if (pontos[k] != u' ')
            throw Error(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.")
                            .arg(nome_parametro(sql, nome))
                            .arg(max));
}

// Works in two passes, because the offsets are known only once every parameter has a type. The
// first checks each value, declares its type and length and writes the blobs; getMetadata() then
// fixes the layout, and the second pass copies the values into the buffer.
void buildInput(InputMessage& msg, const QString& sql, const QStringList& names, const QHash<QString, QVariant>& values,
                IMessageMetadata* target, IAttachment* att, ITransaction* tra)
{
    const unsigned count = unsigned(names.size());
    if (count == 0)
        return;
    // Hold the encoded bytes and the blob ids from the first pass for the second, so that the
    // length declared is that of the bytes copied.
    std::vector<QByteArray> payload(count);
    std::vector<ISC_QUAD> blobs(count);
    fb::call([&](ThrowStatusWrapper* st) {
        IMetadataBuilder* b = fb::master()->getMetadataBuilder(st, count);
        for (unsigned i = 0; i < count; ++i) {
            auto it = values.find(names[int(i)]);
            // A name never bound is an error, whereas one bound to an empty QVariant is sent as
            // null.
            if (it == values.end())
                throw Error(QStringLiteral("Parâmetro sem valor: %1").arg(names[int(i)]));
            const QVariant& v = it.value();
            confere_valor(st, target, i, sql, names[int(i)], v);
            const unsigned ttype = target->getType(st, i) & ~1u;
            // A null has no type to travel in, so it borrows the target's, marked as nullable.
            auto setNullAsTarget = [&] {
                b->setType(st, i, ttype | 1u);
                b->setSubType(st, i, target->getSubType(st, i));
                b->setLength(st, i, target->getLength(st, i));
                b->setScale(st, i, target->getScale(st, i));
                b->setCharSet(st, i, target->getCharSet(st, i));
            };
            if (!v.isValid() || v.isNull()) {
                setNullAsTarget();
                continue;
            }
            if (ttype == SQL_BLOB) {
                b->setType(st, i, SQL_BLOB | 1);
                b->setSubType(st, i, target->getSubType(st, i));
                b->setLength(st, i, sizeof(ISC_QUAD));
                b->setCharSet(st, i, target->getCharSet(st, i));
                QByteArray data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                // The message carries only the id, so the content must be stored before the
                // statement runs.
                blobs[i] = writeBlob(att, tra, data);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                if (ttype == SQL_BOOLEAN) {
                    b->setType(st, i, SQL_BOOLEAN | 1);
                    b->setLength(st, i, 1);
                } else {
                    // Where the target is no boolean, the value goes as the number 1 or 0, as for
                    // a flag kept in an integer column.
                    b->setType(st, i, SQL_INT64 | 1);
                    b->setLength(st, i, 8);
                    b->setScale(st, i, 0);
                }
                break;
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
                // One wide integer type serves all the sizes; the engine converts it to the
                // parameter's own type and scale.
                b->setType(st, i, SQL_INT64 | 1);
                b->setLength(st, i, 8);
                b->setScale(st, i, 0);
                break;
            case QMetaType::Double: case QMetaType::Float:
                b->setType(st, i, SQL_DOUBLE | 1);
                b->setLength(st, i, 8);
                break;
            case QMetaType::QDate:
                b->setType(st, i, SQL_TYPE_DATE | 1);
                b->setLength(st, i, 4);
                break;
            case QMetaType::QTime:
                b->setType(st, i, SQL_TYPE_TIME | 1);
                b->setLength(st, i, 4);
                break;
            case QMetaType::QDateTime:
                b->setType(st, i, SQL_TIMESTAMP | 1);
                b->setLength(st, i, 8);
                break;
            case QMetaType::QByteArray:
                payload[i] = v.toByteArray();
                b->setType(st, i, SQL_VARYING | 1);
                // An empty value is declared with length 1, but its length prefix says 0, so it
                // arrives as an empty value and not as a null.
                b->setLength(st, i, unsigned(std::max<qsizetype>(payload[i].size(), 1)));
                // Marked as octets, so that the engine does not treat the bytes as text in some
                // encoding.
                b->setCharSet(st, i, kCharsetOctets);
                break;
            default:
                payload[i] = v.toString().toUtf8();
                b->setType(st, i, SQL_VARYING | 1);
                b->setLength(st, i, unsigned(std::max<qsizetype>(payload[i].size(), 1)));
                b->setCharSet(st, i, kCharsetUtf8);
                break;
            }
        }
        msg.meta = b->getMetadata(st);
        b->release();
        msg.buf.assign(msg.meta->getMessageLength(st), 0);
        unsigned char* buf = msg.buf.data();
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values.value(names[int(i)]);
            // Each value has a separate two-byte flag: -1 means null, 0 means that the value
            // counts.
            short* nullFlag = reinterpret_cast<short*>(buf + msg.meta->getNullOffset(st, i));
            unsigned char* p = buf + msg.meta->getOffset(st, i);
            // an invalid date would be stored as the engine's day zero
            const bool dataInvalida = (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
                                      || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
            if (!v.isValid() || v.isNull() || dataInvalida) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            // Goes by the types declared in the first pass, not by the target's, so each copy
            // matches the room laid out for it.
            switch (msg.meta->getType(st, i) & ~1u) {
            case SQL_BLOB:
                std::memcpy(p, &blobs[i], sizeof(ISC_QUAD));
                break;
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_INT64: {
                qint64 x = v.typeId() == QMetaType::ULongLong ? qint64(v.toULongLong()) : v.toLongLong();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_DOUBLE: {
                double x = v.toDouble();
                std::memcpy(p, &x, 8);
                break;
            }
            case SQL_TYPE_DATE: {
                // Days since the epoch: 1858-11-18 is 1 and 2000-01-01 is 51544.
                ISC_DATE d = ISC_DATE(kFirebirdEpoch.daysTo(v.toDate()));
                std::memcpy(p, &d, 4);
                break;
            }
            case SQL_TYPE_TIME: {
                // The engine counts tenths of a millisecond: 08:30 is 30,600,000 ms and is sent as
                // 306,000,000.
                ISC_TIME t = ISC_TIME(v.toTime().msecsSinceStartOfDay()) * 10;
                std::memcpy(p, &t, 4);
                break;
            }
            case SQL_TIMESTAMP: {
                QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = ISC_DATE(kFirebirdEpoch.daysTo(dt.date()));
                ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
                std::memcpy(p, &ts, 8);
                break;
            }
            case SQL_VARYING: {
                // A varying value is a two-byte length followed by its bytes. The length counts
                // bytes, not characters: "ação" in UTF-8 has 6.
                unsigned short len = (unsigned short)payload[i].size();
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, payload[i].constData(), len);
                break;
            }
            default:
                *nullFlag = -1;
            }
        }
    });
}
} // namespace

AceitaNaoFinito::AceitaNaoFinito() { ++gAceitaNaoFinito; }
AceitaNaoFinito::~AceitaNaoFinito() { --gAceitaNaoFinito; }

QString Query::plan()
{
    if (!impl_->prep || impl_->prep->generation != db_.generation_)
        prepare();
    // The text belongs to the statement, so it is copied into a QString at once.
    const char* texto = fb::call([&](ThrowStatusWrapper* st) { return impl_->prep->stmt->getPlan(st, false); });
    return texto ? QString::fromUtf8(texto).trimmed() : QString();
}

// Tells what the statement is without running it: it is only prepared, and exec() can use the same
// preparation.
Query::Kind Query::kind()
{
    if (!impl_->prep || impl_->prep->generation != db_.generation_)
        prepare();
    switch (impl_->prep->type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
        return Kind::Select;
    case isc_info_sql_stmt_ddl:
        return Kind::Ddl;
    case isc_info_sql_stmt_start_trans:
    case isc_info_sql_stmt_commit:
    case isc_info_sql_stmt_rollback:
    case isc_info_sql_stmt_savepoint:
        return Kind::Transaction;
    default:
        return Kind::Command;
    }
}

void Query::exec()
{
    // Called before the preparation, so the hook also sees statements that the engine then
    // refuses, with their names still in the text.
    if (statementHook())
        statementHook()(db_, sql_);
    // A cursor left from an earlier run goes first, since the statement and the output buffer are
    // about to be used again.
    close();
    prepare();
    IAttachment* att = db_.handle();
    ITransaction* tra = tra_.handle();
    InputMessage in;
    Prepared& p = *impl_->prep;
    buildInput(in, sql_, paramNames_, values_, p.in, att, tra);
    const bool hasCursor = p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd;
    if (hasCursor) {
        IResultSet* rs = fb::call([&](ThrowStatusWrapper* st) {
            return p.stmt->openCursor(st, tra, in.meta, in.meta ? in.buf.data() : nullptr, p.out, 0);
        });
        cursor_ = rs;
        // The transaction holds the queries whose cursors are open; close() takes this one out
        // again.
        tra_.cursors_.insert(this);
        eof_ = false;
        // With the first row already read, eof() and value() are right straight after exec(),
        // which is what a loop of open(), !eof() and next() counts on.
        fetch();
    } else {
        bool hasOut = !columns_.isEmpty();
        fb::call([&](ThrowStatusWrapper* st) {
            p.stmt->execute(st, tra, in.meta, in.meta ? in.buf.data() : nullptr,
                            hasOut ? p.out : nullptr, hasOut ? impl_->outBuf.data() : nullptr);
        });
        // DDL can change the tables that statements prepared earlier describe.
        if (p.type == isc_info_sql_stmt_ddl)
            db_.flushStatements();
        // EXECUTE PROCEDURE and RETURNING give one row, decoded from the output buffer
        if (hasOut) {
            // No cursor with eof_ false marks a single-row result: fetch() decodes the buffer that
            // execute() filled, and the following next() ends it.
            cursor_ = nullptr;
            eof_ = false;
            fetch(); // decodes outBuf without a cursor
        }
    }
}

void Query::open()
{
    exec();
}

void Query::cursorClosedByTransaction()
{
    if (cursor_) {
        auto* rs = static_cast<IResultSet*>(cursor_);
        rs->release();
        cursor_ = nullptr;
    }
    eof_ = true;
    row_.clear();
}

void Query::close()
{
    if (cursor_) {
        auto* rs = static_cast<IResultSet*>(cursor_);
        // Cleared before the engine is called, so that a further close() does nothing even if this
        // one fails.
        cursor_ = nullptr;
        tra_.cursors_.erase(this);
        try {
            fb::call([&](ThrowStatusWrapper* st) { rs->close(st); });
        } catch (...) {
            // A successful close frees the result set by itself; after a failure the reference is
            // still held here and must be given up. The failure is not passed on.
            rs->release();
        }
    }
    eof_ = true;
    row_.clear();
}

bool Query::next()
{
    if (eof_)
        return false;
    if (!cursor_) { // single-row result of execute
        eof_ = true;
        row_.clear();
        return false;
    }
    fetch();
    return !eof_;
}

// Reads the next row from the cursor into row_ (or decodes outBuf when there is no cursor).
void Query::fetch()
{
    IAttachment* att = db_.handle();
    ITransaction* tra = tra_.handle();
    if (cursor_) {
        auto* rs = static_cast<IResultSet*>(cursor_);
        int rc = fb::call(impl_->estado(), [&](ThrowStatusWrapper* st) { return rs->fetchNext(st, impl_->outBuf.data()); });
        // The end of the rows closes the cursor at once, which also clears row_ and sets eof_; a
        // failure throws from the call above instead.
        if (rc != IStatus::RESULT_OK) {
            close();
            return;
        }
    }
    // a blob's reading raises its own failure: the decoding needs no status
    row_.clear();
    {
        const auto& layout = impl_->prep->layout;
        const unsigned char* buf = impl_->outBuf.data();
        if (impl_->repetidos.size() != layout.size())
            impl_->repetidos.assign(layout.size(), Repetidos());
        row_.reserve(int(layout.size()));
        for (size_t coluna = 0; coluna < layout.size(); ++coluna) {
            const Prepared::Coluna& c = layout[coluna];
            // A null still takes its place in the row, so the later columns keep their index.
            if (*reinterpret_cast<const short*>(buf + c.nullOffset)) {
                row_.append(QVariant());
                continue;
            }
            const unsigned char* p = buf + c.offset;
            const int scale = c.scale;
            const unsigned charset = c.charset;
            const auto texto = [&](const char* t, qsizetype n) {
                return impl_->repetidos[coluna].texto(std::string_view(t, size_t(n)), [&] {
                    // Text of character set NONE has no declared encoding and is read as Latin-1,
                    // one character per byte; all other text is taken as UTF-8.
                    return charset == kCharsetNone ? QString::fromLatin1(t, n) : QString::fromUtf8(t, n);
                });
            };
            switch (c.type) {
            case SQL_TEXT: {
                const char* chars = reinterpret_cast<const char*>(p);
                // A CHAR comes padded with blanks to its full byte length: "AB" in a UTF8 char(5)
                // fills 20 bytes, 18 of them blanks. These are cut from text, but octets are
                // returned whole, as a byte equal to a blank may be data.
                qsizetype len = c.length;
                if (charset == kCharsetOctets) {
                    row_.append(QByteArray(chars, len));
                } else {
                    while (len > 0 && chars[len - 1] == ' ') --len;
                    row_.append(texto(chars, len));
                }
                break;
            }
            case SQL_VARYING: {
                unsigned short len;
                std::memcpy(&len, p, 2);
                const char* chars = reinterpret_cast<const char*>(p + 2);
                if (charset == kCharsetOctets)
                    row_.append(QByteArray(chars, len));
                else
                    row_.append(texto(chars, len));
                break;
            }
            case SQL_SHORT: {
                short x;
                std::memcpy(&x, p, 2);
                row_.append(scaled(x, scale, false));
                break;
            }
            case SQL_LONG: {
                ISC_LONG x;
                std::memcpy(&x, p, 4);
                row_.append(scaled(x, scale, false));
                break;
            }
            case SQL_INT64: {
                ISC_INT64 x;
                std::memcpy(&x, p, 8);
                // A double keeps any 15 significant decimal digits but not all of 16. With
                // numerosExatos_ on, a larger scaled value stays a Numero: 1234567890123456 with
                // scale -2 becomes {1234567890123456, 2}, shown as "12345678901234,56". Unscaled
                // integers are exact already as qlonglong.
                constexpr ISC_INT64 kDigitosDeUmDouble = 1'000'000'000'000'000; // 10^15
                if (numerosExatos_ && scale < 0 && (x >= kDigitosDeUmDouble || x <= -kDigitosDeUmDouble))
                    row_.append(QVariant::fromValue(Numero{x, -scale}));
                else
                    row_.append(scaled(x, scale, true));
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, p, 4);
                row_.append(double(x));
                break;
            }
            case SQL_DOUBLE: case SQL_D_FLOAT: {
                double x;
                std::memcpy(&x, p, 8);
                row_.append(x);
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, p, 4);
                row_.append(kFirebirdEpoch.addDays(d));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, p, 4);
                // Back from tenths of a millisecond; the division drops the last digit, which
                // QTime cannot hold.
                row_.append(QTime::fromMSecsSinceStartOfDay(int(t / 10)));
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, p, 8);
                row_.append(QDateTime(kFirebirdEpoch.addDays(ts.timestamp_date),
                                      QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10))));
                break;
            }
            case SQL_BOOLEAN:
                row_.append(bool(*p));
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, p, sizeof id);
                // The row holds only the blob's id, so the content is fetched here, whole and for
                // every row, while the transaction is still open.
                QByteArray data = readBlob(att, tra, id);
                // Subtype 1 is text and becomes a QString; other blobs stay as bytes.
                if (c.subType == 1 && charset != kCharsetOctets)
                    row_.append(QString::fromUtf8(data));
                else
                    row_.append(data);
                break;
            }
            default:
                row_.append(QVariant());
            }
        }
    }
}

int Query::columnIndex(const QString& name) const
{
    return columnIndex_.value(name.toUpper(), -1);
}

QVariant Query::value(int column) const
{
    // Past the last row row_ is empty, so reading by index then gives an invalid QVariant. By
    // name, an unknown column throws instead.
    if (column < 0 || column >= row_.size())
        return {};
    return row_[column];
}

QVariant Query::value(const QString& column) const
{
    int i = columnIndex(column);
    if (i < 0)
        throw Error(QStringLiteral("Coluna inexistente: %1").arg(column));
    return value(i);
}

// Starts with the row already in row_, so after some calls of next() it returns that row and those
// still to come.
std::vector<Row> Query::fetchAll()
{
    std::vector<Row> rows;
    while (!eof_) {
        // The move is fine because next() clears and refills row_ before it is read again.
        rows.push_back(std::move(row_));
        if (!next())
            break;
    }
    close();
    return rows;
}

} // namespace db
