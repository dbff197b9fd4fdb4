/*
 * Turns the bytes of an .xlsx into the used range of its active sheet, with libzip unpacking the
 * parts and libxml2's pull reader walking them. le goes from the package relations to the
 * workbook, then to the shared strings, the styles and finally the sheet; strings and styles come
 * first because cells point into them by index. Filled cells are gathered in a list from which
 * interno::monta builds the range. The helpers throw Falha with a finished message, and leXlsx
 * turns it into the returned text.
 */
#include "platform/spreadsheet/LeituraInterna.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <charconv>
#include <cmath>
#include <limits>
#include <libxml/xmlreader.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace sheet {

namespace {

using interno::corrompida;

// Carries the message to show. Throwing it unwinds through the destructors of Zip and Xml, so
// archive and reader are released on every refusal.
struct Falha
{
    QString mensagem;
};

// Documents come from the user's files: no network, no outside entities, no document type.
xmlParserInputPtr semEntidades(const char*, const char*, xmlParserCtxtPtr)
{
    // A null input means that nothing was loaded, whatever address the document asked for.
    return nullptr;
}

// A read-only archive over bytes in memory. It does not copy them, so the QByteArray given to the
// constructor must outlive the object; copies are forbidden because z_ has a single owner.
class Zip
{
public:
    Zip(const QByteArray& bytes, const QString& nome, const Limites& l) : nome_(nome), limites_(l)
    {
        zip_error_t erro;
        zip_error_init(&erro);
        // The 0 tells libzip not to free the buffer, which stays the caller's.
        zip_source_t* fonte = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &erro);
        if (fonte) {
            // On success the archive owns the source; on failure the source still belongs to this
            // code and has to be freed here.
            z_ = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
            if (!z_)
                zip_source_free(fonte);
        }
        zip_error_fini(&erro);
        if (!z_)
            throw Falha{corrompida(nome_, u"não é um arquivo compactado válido"_s)};
    }
    // Discard closes the archive without trying to write anything back.
    ~Zip() { zip_discard(z_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool tem(const QString& parte) const { return zip_name_locate(z_, parte.toUtf8().constData(), 0) >= 0; }

    QByteArray le(const QString& parte) const
    {
        const zip_int64_t i = zip_name_locate(z_, parte.toUtf8().constData(), 0);
        if (i < 0)
            throw Falha{corrompida(nome_, u"falta a parte %1"_s.arg(parte))};
        zip_stat_t st;
        zip_stat_init(&st);
        // A cheap refusal by the stated size, before anything is unpacked.
        if (zip_stat_index(z_, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limites_.parte))
            throw Falha{interno::grande(nome_)};
        zip_file_t* f = zip_fopen_index(z_, zip_uint64_t(i), 0);
        if (!f)
            throw Falha{corrompida(nome_, u"parte %1 ilegível"_s.arg(parte))};
        QByteArray out;
        char buf[65536];
        zip_int64_t n;
        // the stated size may lie: the cap holds on what comes out
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
            // Tested before the append, so out never grows past the limit.
            if (out.size() + n > limites_.parte) {
                zip_fclose(f);
                throw Falha{interno::grande(nome_)};
            }
            out.append(buf, qsizetype(n));
        }
        zip_fclose(f);
        // n still holds the last result of zip_fread: 0 at the end of the part, negative on a read
        // error, in which case the bytes gathered so far are dropped.
        if (n < 0)
            throw Falha{corrompida(nome_, u"parte %1 ilegível"_s.arg(parte))};
        return out;
    }

private:
    zip_t* z_ = nullptr;
    QString nome_;
    Limites limites_;
};

// A pull reader over one part; element names without their prefix.
class Xml
{
public:
    // keeps the bytes: the reader parses them in place
    Xml(QByteArray dados, const QString& nome, const QString& parte) : bytes_(std::move(dados)), nome_(nome), parte_(parte)
    {
        const QByteArray& b = bytes_;
        // The loader is global to libxml2, so it is set once per process, on the first Xml built,
        // and holds for any other use of the library in the program.
        static const bool uma = (xmlSetExternalEntityLoader(semEntidades), true);
        (void)uma;
        // The reader takes the size as an int; a part too long for that leaves r_ null and is
        // refused just below.
        if (b.size() < std::numeric_limits<int>::max())
            r_ = xmlReaderForMemory(b.constData(), int(b.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!r_)
            throw Falha{corrompida(nome_, u"parte %1 ilegível"_s.arg(parte_))};
    }
    // The reader goes first: bytes_, which it reads from, is destroyed only after this body.
    ~Xml() { xmlFreeTextReader(r_); }
    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    // Next node; false at the end.
    bool proximo()
    {
        const int rc = xmlTextReaderRead(r_);
        if (rc < 0)
            throw Falha{corrompida(nome_, u"XML inválido em %1"_s.arg(parte_))};
        if (rc == 0)
            return false;
        // A document type is where a part could define entities of its own. References are not
        // expanded under these parse options, so one that turns up is a node by itself and is
        // refused as well.
        if (tipo() == XML_READER_TYPE_DOCUMENT_TYPE || tipo() == XML_READER_TYPE_ENTITY_REFERENCE)
            throw Falha{corrompida(nome_, u"declarações não aceitas em %1"_s.arg(parte_))};
        return true;
    }
    int tipo() const { return xmlTextReaderNodeType(r_); }
    bool abre(const char* nome) const { return tipo() == XML_READER_TYPE_ELEMENT && local() == nome; }
    bool fecha(const char* nome) const { return tipo() == XML_READER_TYPE_END_ELEMENT && local() == nome; }
    // An element closed in its own tag produces no end node. Whoever waits for the end must ask
    // this first, or the wait would swallow the elements that follow.
    bool vazio() const { return xmlTextReaderIsEmptyElement(r_) == 1; }
    int profundidade() const { return xmlTextReaderDepth(r_); }
    QByteArray local() const
    {
        const xmlChar* n = xmlTextReaderConstLocalName(r_);
        return n ? QByteArray(reinterpret_cast<const char*>(n)) : QByteArray();
    }
    // The name is matched as written in the part, prefix included, as in "r:id". An absent
    // attribute gives a null QString, which isEmpty() cannot tell from an empty one; temAtributo
    // can.
    QString atributo(const char* nome) const
    {
        xmlChar* v = xmlTextReaderGetAttribute(r_, reinterpret_cast<const xmlChar*>(nome));
        if (!v)
            return {};
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }
    bool temAtributo(const char* nome) const
    {
        xmlChar* v = xmlTextReaderGetAttribute(r_, reinterpret_cast<const xmlChar*>(nome));
        // Only the pointer is compared after the release, its text is not read.
        xmlFree(v);
        return v != nullptr;
    }
    // The text up to the end of the current element, of the children named `t` only (rich
    // text runs), leaving out phonetic runs.
    QString textoAte(const char* fim)
    {
        QString s;
        if (vazio())
            return s;
        // Counts open phonetic runs; an empty one is not counted, since no end would bring the
        // count back. Runs "Ca" and "sa" followed by a phonetic run give "Casa".
        int fonetico = 0;
        bool dentroT = false;
        while (proximo()) {
            if (fecha(fim))
                break;
            if (abre("rPh") && !vazio())
                ++fonetico;
            else if (fecha("rPh"))
                --fonetico;
            else if (abre("t"))
                dentroT = !vazio();
            else if (fecha("t"))
                dentroT = false;
            else if (dentroT && !fonetico
                     && (tipo() == XML_READER_TYPE_TEXT || tipo() == XML_READER_TYPE_SIGNIFICANT_WHITESPACE
                         || tipo() == XML_READER_TYPE_WHITESPACE || tipo() == XML_READER_TYPE_CDATA))
                s += valor();
        }
        return s;
    }
    // The text of the current element (one without children), its end consumed.
    QString textoSimples(const char* fim)
    {
        QString s;
        if (vazio())
            return s;
        while (proximo()) {
            if (fecha(fim))
                break;
            if (tipo() == XML_READER_TYPE_TEXT || tipo() == XML_READER_TYPE_CDATA
                || tipo() == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || tipo() == XML_READER_TYPE_WHITESPACE)
                s += valor();
        }
        return s;
    }

private:
    QString valor() const
    {
        // The text belongs to the reader and lasts only until its next step, hence the copy into a
        // QString.
        const xmlChar* v = xmlTextReaderConstValue(r_);
        return v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    }
    QByteArray bytes_;
    xmlTextReaderPtr r_ = nullptr;
    QString nome_, parte_;
};

// "xl/" + "worksheets/sheet1.xml"; "/xl/x.xml" stays absolute; ".." climbs.
QString resolve(const QString& base, const QString& alvo)
{
    // The result has no leading slash, like the names inside the archive. Base "xl" with
    // "../docs/a.xml" gives "docs/a.xml"; a ".." at the root is ignored.
    QStringList partes = alvo.startsWith(u'/') ? QStringList() : base.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : alvo.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u"..") {
            if (!partes.isEmpty())
                partes.removeLast();
        } else if (p != u".")
            partes << p;
    }
    return partes.join(u'/');
}

QString pasta(const QString& parte)
{
    const qsizetype i = parte.lastIndexOf(u'/');
    return i < 0 ? QString() : parte.left(i);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash lastIndexOf returns -1,
// and mid(0) takes the whole name.
QString rels(const QString& parte)
{
    const QString p = pasta(parte);
    return (p.isEmpty() ? QString() : p + u'/') + u"_rels/"_s + parte.mid(parte.lastIndexOf(u'/') + 1) + u".rels"_s;
}

// alvo is already resolved to a part name, ready for Zip::le.
struct Relacao
{
    QString tipo, alvo;
};

// Relations of one part by their Id. A part without a relations file simply has none, and external
// targets are left out because they name nothing inside the archive.
QHash<QString, Relacao> leRelacoes(const Zip& z, const QString& parte, const QString& nome)
{
    QHash<QString, Relacao> out;
    const QString arquivo = rels(parte);
    if (!z.tem(arquivo))
        return out;
    Xml x(z.le(arquivo), nome, arquivo);
    while (x.proximo())
        if (x.abre("Relationship") && x.atributo("TargetMode") != u"External")
            out.insert(x.atributo("Id"), {x.atributo("Type"), resolve(pasta(parte), x.atributo("Target"))});
    return out;
}

// Compares only the end of the type, since the strict and transitional forms of the format use
// different addresses before the same last word.
QString porTipo(const QHash<QString, Relacao>& r, const char* fim)
{
    for (const Relacao& x : r)
        if (x.tipo.endsWith(QLatin1String(fim)))
            return x.alvo;
    return {};
}

// Whether an Excel number format shows a date (1), a time only (2) or a number (0).
int formatoData(QString f)
{
    // Removes what is shown literally or only directs the display: quoted text, escaped
    // characters, bracketed sections, padding and fill. Otherwise the "d" in [Red]0.00 or in 0
    // "dias" would make a number a date.
    static const QRegularExpression fora(u"\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*."_s);
    f = f.toLower().remove(fora);
    // The order decides: "dd/mm/yyyy hh:mm" is a date although it has hours, and "hh:mm" is a time
    // because "m" is asked about last, where alone it means the month.
    if (f.contains(u'd') || f.contains(u'y'))
        return 1;
    if (f.contains(u'h') || f.contains(u's'))
        return 2;
    return f.contains(u'm') ? 1 : 0;
}

// The same codes as formatoData, for the built-in ids that a style may use without the file
// spelling out their format.
int formatoEmbutido(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return 1;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return 2;
    return 0;
}

// The whole part of a serial counts days and the fraction is the time of day. In the 1900 system
// 45000.75 is day 45000, 15/03/2023, and 0.75 of 86,400,000 ms, 18:00.
QVariant dataSerial(double v, bool base1904, int tipo)
{
    if (!std::isfinite(v) || v < 0 || v > 2958465.99999)
        return v; // past 31/12/9999: shown as the number it is
    double dias = std::floor(v);
    const double fracao = v - dias;
    qint64 ms = qint64(std::llround(fracao * 86400000.0));
    // A fraction just under 1 can round up to a full day, which QTime does not accept; it becomes
    // midnight of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        dias += 1;
    }
    const QTime hora = QTime::fromMSecsSinceStartOfDay(int(ms));
    // Under a time format only a serial below one day is a bare time; 1.5 goes on and becomes
    // 01/01/1900 12:00.
    if (tipo == 2 && dias == 0)
        return hora;
    QDate d;
    // In the 1904 system serial 0 is 01/01/1904 itself. In the other one 59 gives 28/02/1900, 60
    // falls on 28/02/1900 too, and 61 gives 01/03/1900.
    if (base1904)
        d = QDate(1904, 1, 1).addDays(qint64(dias));
    else
        // the sheet's 29/02/1900 that never was: days before it count from a day later
        d = QDate(1899, 12, 30).addDays(qint64(dias) + (dias < 60 ? 1 : 0));
    // Midnight yields a plain QDate, even when the format also shows hours.
    if (ms == 0)
        return d;
    return QDateTime(d, hora);
}

// Turns a reference such as "AB12" into positions from 0: A is 1, then 1 * 26 + 2 = 28, so column
// 27 and row 11. linha and coluna are written only on success, and the limits are tested at each
// character, so a long reference cannot overflow.
bool referencia(const QString& r, int& linha, int& coluna)
{
    qint64 c = 0, l = 0;
    qsizetype i = 0;
    for (; i < r.size() && r[i].isLetter(); ++i) {
        const char16_t ch = r[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
        if (c > 16384)
            return false;
    }
    // Both letters and digits are required: "AB" and "12" are refused.
    if (i == 0 || i == r.size())
        return false;
    for (; i < r.size(); ++i) {
        // isDigit() also accepts the digits of other scripts, which lie above '9' and are turned
        // away here.
        if (!r[i].isDigit() || r[i].unicode() > u'9')
            return false;
        l = l * 10 + (r[i].unicode() - u'0');
        if (l > 1048576)
            return false;
    }
    if (l < 1)
        return false;
    coluna = int(c - 1);
    linha = int(l - 1);
    return true;
}

// Takes a number only when the whole text is one: "1.5x", an empty text and "1e999" give nothing.
// from_chars ignores the locale, so the decimal mark is a point, and it does not accept a leading
// plus, which is skipped beforehand.
std::optional<double> numeroXml(const QString& s)
{
    const QByteArray b = s.trimmed().toLatin1();
    double d = 0;
    const char* ini = b.constData();
    if (b.startsWith('+'))
        ++ini;
    const auto r = std::from_chars(ini, b.constData() + b.size(), d);
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size() || b.isEmpty())
        return std::nullopt;
    return d;
}

std::variant<Planilha, QString> le(const QByteArray& bytes, const QString& nome, const Limites& lim)
{
    const Zip z(bytes, nome, lim);
    QString livro;
    {
        // the package's own relations sit in _rels/.rels, the relations of a part named ""
        QHash<QString, Relacao> raiz;
        if (z.tem(u"_rels/.rels"_s)) {
            Xml x(z.le(u"_rels/.rels"_s), nome, u"_rels/.rels"_s);
            while (x.proximo())
                if (x.abre("Relationship"))
                    raiz.insert(x.atributo("Id"), {x.atributo("Type"), resolve(QString(), x.atributo("Target"))});
        }
        livro = porTipo(raiz, "/officeDocument");
    }
    // Without a usable package relation the customary name is tried; if that is missing too,
    // Zip::le refuses the file.
    if (livro.isEmpty())
        livro = u"xl/workbook.xml"_s;

    // the workbook: its sheets in order, the active one, the date system
    QStringList folhas;
    int ativa = 0;
    bool base1904 = false;
    {
        Xml x(z.le(livro), nome, livro);
        while (x.proximo()) {
            // Keeps relation ids, not sheet names, in document order, which is the order activeTab
            // counts in.
            if (x.abre("sheet"))
                folhas << x.atributo("r:id");
            else if (x.abre("workbookView") && x.temAtributo("activeTab"))
                ativa = x.atributo("activeTab").toInt();
            else if (x.abre("workbookPr")) {
                const QString d = x.atributo("date1904");
                base1904 = d == u"1" || d.compare(u"true"_s, Qt::CaseInsensitive) == 0;
            }
        }
    }
    if (folhas.isEmpty())
        throw Falha{corrompida(nome, u"nenhuma folha"_s)};
    // An active index that matches no sheet falls back to the first one.
    if (ativa < 0 || ativa >= folhas.size())
        ativa = 0;
    const auto relLivro = leRelacoes(z, livro, nome);
    // An id without a relation gives an empty Relacao, caught by the test below.
    const QString folha = relLivro.value(folhas[ativa]).alvo;
    if (folha.isEmpty())
        throw Falha{corrompida(nome, u"folha ativa sem parte"_s)};

    // shared strings
    std::vector<QString> textos;
    const QString partTextos = porTipo(relLivro, "/sharedStrings");
    // The part is optional: a workbook without shared strings is read all the same, and only a
    // cell that points to one is refused.
    if (!partTextos.isEmpty() && z.tem(partTextos)) {
        Xml x(z.le(partTextos), nome, partTextos);
        while (x.proximo())
            if (x.abre("si")) {
                if (qint64(textos.size()) >= lim.textos)
                    throw Falha{interno::grande(nome)};
                // An entry without text is stored as well, or the indexes after it would shift.
                textos.push_back(x.textoAte("si"));
            }
    }

    // which cell formats show dates
    std::vector<int> estilos;
    const QString partEstilos = porTipo(relLivro, "/styles");
    if (!partEstilos.isEmpty() && z.tem(partEstilos)) {
        // Formats defined by the file itself. An xf looks up its id as soon as it is read, so this
        // relies on numFmt elements coming before cellXfs, the order the format's schema sets.
        QHash<int, int> proprios;
        Xml x(z.le(partEstilos), nome, partEstilos);
        // xf elements also occur in cellStyleXfs, which the cells do not index; only those within
        // cellXfs may enter estilos.
        bool emXfs = false;
        while (x.proximo()) {
            if (x.abre("numFmt"))
                proprios.insert(x.atributo("numFmtId").toInt(), formatoData(x.atributo("formatCode")));
            else if (x.abre("cellXfs"))
                emXfs = !x.vazio();
            else if (x.fecha("cellXfs"))
                emXfs = false;
            else if (emXfs && x.abre("xf")) {
                if (qint64(estilos.size()) >= lim.textos)
                    throw Falha{interno::grande(nome)};
                const int id = x.atributo("numFmtId").toInt();
                // The position in estilos is the number a cell gives in "s". A format defined in
                // the file wins over the built-in one of the same id.
                estilos.push_back(proprios.contains(id) ? proprios.value(id) : formatoEmbutido(id));
            }
        }
    }

    // the sheet's cells
    std::vector<interno::Celula> celulas;
    Xml x(z.le(folha), nome, folha);
    // The running position, from 0, for rows and cells that leave out their reference: each
    // follows the previous one, so a cell without "r" after B2 is C2.
    int linha = -1, coluna = -1;
    while (x.proximo()) {
        if (x.abre("row")) {
            const QString r = x.atributo("r");
            if (r.isEmpty())
                ++linha;
            else {
                bool ok = false;
                const int n = r.toInt(&ok);
                if (!ok || n < 1 || n > 1048576)
                    throw Falha{corrompida(nome, u"linha %1 inválida"_s.arg(r.left(20)))};
                linha = n - 1;
            }
            // The next cell without a reference steps from -1 to column 0.
            coluna = -1;
            continue;
        }
        if (!x.abre("c"))
            continue;
        const QString r = x.atributo("r");
        if (r.isEmpty()) {
            // Only a cell found before any row gets here with -1.
            if (linha < 0)
                linha = 0;
            if (++coluna >= 16384)
                throw Falha{corrompida(nome, u"célula fora da folha"_s)};
        } else if (!referencia(r, linha, coluna))
            throw Falha{corrompida(nome, u"célula %1 inválida"_s.arg(r.left(20)))};
        // A reference of the cell's own has set both row and column by now, whatever number its
        // row element gave.
        const QString t = x.atributo("t");
        const int s = x.atributo("s").toInt();
        QString v;
        bool temV = false;
        // Takes the stored value or the inline text and passes over the rest, so a formula counts
        // by its last saved result. An empty element is skipped because the loop would run on to
        // the end of a later cell.
        if (!x.vazio()) {
            while (x.proximo() && !x.fecha("c")) {
                if (x.abre("v")) {
                    v = x.textoSimples("v");
                    temV = true;
                } else if (x.abre("is")) {
                    v = x.textoAte("is");
                    temV = true;
                }
            }
        }
        // A cell that has only formatting does not widen the used range.
        if (!temV)
            continue;
        if (qint64(celulas.size()) >= lim.celulas)
            throw Falha{interno::grande(nome)};
        const auto celula = u"célula %1"_s.arg(r.left(20));
        QVariant valor;
        // For type "s" the value is an index into the shared strings, not the text.
        if (t == u"s") {
            bool ok = false;
            const qint64 i = v.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= qint64(textos.size()))
                throw Falha{corrompida(nome, celula + u" sem texto"_s)};
            valor = textos[size_t(i)];
        } else if (t == u"inlineStr" || t == u"str" || t == u"e")
            valor = v;
        else if (t == u"b")
            valor = v.trimmed() == u"1" || v.trimmed() == u"true";
        else if (t == u"d") {
            // An ISO date at midnight becomes a QDate, as in dataSerial; one that does not parse
            // stays as its text.
            const QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODate);
            valor = dt.isValid() ? (dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt)) : QVariant(v);
        } else {
            // Whatever other type is a number, including a cell that states none.
            const auto d = numeroXml(v);
            if (!d)
                throw Falha{corrompida(nome, celula + u" com número inválido"_s)};
            // A style index outside the table counts as a plain number format.
            const int tipo = s >= 0 && size_t(s) < estilos.size() ? estilos[size_t(s)] : 0;
            valor = tipo ? dataSerial(*d, base1904, tipo) : QVariant(*d);
        }
        celulas.push_back({linha, coluna, std::move(valor)});
    }
    return interno::monta(celulas, nome, lim);
}

} // namespace

// Catches Falha only; other exceptions, such as a lack of memory, go on to the caller.
std::variant<Planilha, QString> leXlsx(const QByteArray& bytes, const QString& nome, const Limites& limites)
{
    if (bytes.size() > limites.arquivo)
        return interno::grande(nome);
    try {
        return le(bytes, nome, limites);
    } catch (const Falha& f) {
        return f.mensagem;
    }
}

} // namespace sheet
