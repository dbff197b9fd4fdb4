#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace ini {

// An ini file read the way the program always read them: section and key names compare
// case-insensitively, a missing value is an empty text, and writing keeps every other
// section, key and comment in place. Files are read as UTF-8, or as Windows-1252 when they
// are not valid UTF-8; they are written as UTF-8.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    bool load(const QString& path);   // false when the file cannot be read (it stays empty)
    bool save() const;                // writes to the path it was loaded from
    bool saveAs(const QString& path) const;
    const QString& path() const { return path_; }

    QString read(const QString& section, const QString& key, const QString& def = QString()) const;
    int readInt(const QString& section, const QString& key, int def = 0) const;
    bool contains(const QString& section, const QString& key) const;
    void write(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // One-shot helpers for the common "read a value / write a value" use.
    static QString value(const QString& path, const QString& section, const QString& key);
    static bool setValue(const QString& path, const QString& section, const QString& key, const QString& value);

private:
    struct Line { QString text; QString key; QString value; bool isEntry = false; };
    struct Section { QString name; std::vector<Line> lines; };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    QString path_;
    std::vector<Section> sections_; // sections_[0] holds lines before the first header
};

} // namespace ini
