#pragma once

#include <QString>
#include <QStringList>

// System.ini and its kind, read and written the way the Windows programs' INI functions did:
// section and key names compare without regard to case, a value is the text after the first "="
// with the blanks around it trimmed (";", "," and "=" inside it are kept), and a save changes only
// the lines it must, so comments, unknown lines and the order of everything stay as they were.
//
// Files written on Windows are GBK; files written here are UTF-8. The bytes are read as UTF-8 when
// they are valid UTF-8, else as GB18030, and saved in the encoding they were read in, with the
// line ends they had.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Replaces the contents with the file's. A missing file loads empty and succeeds;
    // false when the file exists but cannot be read.
    bool load();
    // Writes the whole file at once, so a failed save leaves the old file as it was.
    bool save() const;

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;
    // Replaces the value in place; a new key goes after the last key of its section,
    // a new section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    struct Place
    {
        qsizetype header = -1;   // line of the section header, -1 when the section is missing
        qsizetype lastKey = -1;  // last key line of the section, or the header when it has none
        qsizetype line = -1;     // line of the key, -1 when the key is missing
    };
    Place find(const QString &section, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    bool m_utf8 = true;
    bool m_bom = false;
    bool m_crlf = false;
    bool m_finalNewline = true;
};
