/*
 * Holds an INI file in memory as ordered sections of lines, each with its raw text, so that saving
 * gives back comments, blank lines and untouched entries as they were read. The first section is
 * nameless and holds what stands before the first header; lookups by name skip it. Names and keys
 * are compared without regard to case, and of equal entries the first one is read and written.
 * Changes reach the disk only through save() or saveAs().
 */
#include "platform/ini/IniFile.h"
#include "platform/ini/Gravacao.h"

#include <QFile>
#include <QStringDecoder>

namespace ini {

IniFile::IniFile(const QString& path)
{
    load(path);
}

bool IniFile::load(const QString& path)
{
    path_ = path;
    // Reset before the file is opened: after a failed open the object is empty but usable, and
    // entries can be written to it.
    sections_.clear();
    sections_.push_back({});
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray raw = f.readAll();
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    // Accented text in Windows-1252 is rarely valid UTF-8: "ç" is the single byte E7, which fails
    // when a plain letter follows. Such a file is then read again in the old encoding.
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? cp1252(raw) : QString::fromLatin1(raw);
    }
    // A byte order mark left in place would keep a header on the first line from being recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            sections_.push_back({t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        Line l{line, {}, {}, false};
        // The first "=" divides the line: "url=a=b" has the key "url" and the value "a=b". Lines
        // that are no entry keep only their text.
        const qsizetype eq = line.indexOf(u'=');
        // a key of blanks only is no key: written back as "=value" it would no longer read
        if (eq > 0 && !t.startsWith(u';') && !t.startsWith(u'#') && !line.left(eq).trimmed().isEmpty()) {
            l.isEntry = true;
            l.key = line.left(eq).trimmed();
            l.value = line.mid(eq + 1).trimmed();
        }
        sections_.back().lines.push_back(l);
    }
    // A trailing newline is not an extra blank line.
    auto& last = sections_.back().lines;
    // "a=1" with a line end splits into "a=1" and an empty line; left in, the empty line would
    // grow the file at each load and save.
    if (!last.empty() && last.back().text.isEmpty() && !last.back().isEntry)
        last.pop_back();
    return true;
}

IniFile::Section* IniFile::find(const QString& section)
{
    // Index 0 is the nameless part before the first header.
    for (size_t i = 1; i < sections_.size(); ++i)
        if (sections_[i].name.compare(section, Qt::CaseInsensitive) == 0)
            return &sections_[i];
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    return const_cast<IniFile*>(this)->find(section);
}

QString IniFile::read(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = find(section))
        for (const Line& l : s->lines)
            if (l.isEntry && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return l.value;
    return def;
}

int IniFile::readInt(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    int v = read(section, key).toInt(&ok);
    // An absent key, an empty value, "12px" and a number too large for int all give the default.
    return ok ? v : def;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const Line& l : s->lines)
            if (l.isEntry && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void IniFile::write(const QString& section, const QString& key, const QString& value)
{
    if (sections_.empty())
        sections_.push_back({});
    Section* s = find(section);
    if (!s) {
        sections_.push_back({section, {}});
        // Taken after the insertion, which may move the whole vector.
        s = &sections_.back();
    }
    for (Line& l : s->lines) {
        if (l.isEntry && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = value;
            // saveAs() writes the text, not the key and value, so it has to be rebuilt here. The
            // key keeps the file's spelling, but blanks around "=" go: "Porta = 1" set to 2
            // becomes "Porta=2".
            l.text = l.key + u'=' + value;
            return;
        }
    }
    // New keys go after the section's last entry, before trailing blank lines.
    auto pos = s->lines.end();
    // With the lines "a=1", "", "" the position goes back from 3 to 1. A comment line stops it, so
    // the new key lands below the comment.
    while (pos != s->lines.begin() && !(pos - 1)->isEntry && (pos - 1)->text.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{key + u'=' + value, key, value, true});
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    // Removes every duplicate as well; otherwise a later one would turn up in the next read.
    if (Section* s = find(section))
        std::erase_if(s->lines, [&](const Line& l) { return l.isEntry && l.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void IniFile::removeSection(const QString& section)
{
    for (size_t i = 1; i < sections_.size(); ++i)
        if (sections_[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            sections_.erase(sections_.begin() + long(i));
            return;
        }
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (size_t i = 1; i < sections_.size(); ++i)
        out << sections_[i].name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const Line& l : s->lines)
            if (l.isEntry)
                out << l.key;
    return out;
}

bool IniFile::save() const
{
    return saveAs(path_);
}

bool IniFile::saveAs(const QString& path) const
{
    QString text;
    // The output is UTF-8 with CRLF line ends whatever the file had when loaded, and headers are
    // rebuilt from the section names.
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (i > 0)
            text += u'[' + sections_[i].name + QStringLiteral("]\r\n");
        for (const Line& l : sections_[i].lines)
            text += l.text + QStringLiteral("\r\n");
    }
    return grava_arquivo(path, text.toUtf8());
}

QString IniFile::value(const QString& path, const QString& section, const QString& key)
{
    return IniFile(path).read(section, key);
}

bool IniFile::setValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // A missing file loads as empty, so it is created with just this entry.
    IniFile f(path);
    f.write(section, key, value);
    return f.saveAs(path);
}

} // namespace ini
