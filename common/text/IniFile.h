#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// System.ini and its kind, read and written the way the Windows programs' INI functions did:
// section and key names compare without regard to case, a value is the text after the first "="
// with the blanks around it trimmed (";", "," and "=" inside it are kept), and a save changes only
// the lines it must, so comments, unknown lines and the order of everything stay as they were.
//
// Files written on Windows are GBK; files written here are UTF-8. The bytes are read as UTF-8 when
// they are valid UTF-8, else as GB18030. A save writes every line it did not change back as the
// bytes it was read as (encoding, blanks, line end and all, even bytes that are no character) and
// encodes only the lines it changed or added, in the encoding the file was read in.
class IniFile
{
public:
    // An INI file of this system is a few lines; anything larger is refused unread.
    static constexpr qint64 MaxSize = 1024 * 1024;

    explicit IniFile(QString path);

    // Replaces the contents with the file's. A missing file loads empty and succeeds. False, with
    // errorString() saying why, when the file cannot be read, is no regular file (a folder, a pipe,
    // a device) or is larger than MaxSize.
    bool load();
    QString errorString() const { return m_error; }
    // Writes the whole file at once, so a failed save leaves the old file as it was. The file ends
    // readable and writable by its owner only, whatever rights it had: System.ini holds the
    // enciphered database password.
    bool save() const;

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;
    // Replaces the value in place; a new key goes after the last key of its section,
    // a new section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    struct Line
    {
        QString text;                    // without its line end
        std::optional<QByteArray> bytes; // as read; none once the line is changed or added
        QByteArray end;                  // "\r\n", "\n", or nothing for a last line without one
    };
    struct Place
    {
        qsizetype header = -1;   // line of the section header, -1 when the section is missing
        qsizetype lastKey = -1;  // last key line of the section, or the header when it has none
        qsizetype line = -1;     // line of the key, -1 when the key is missing
    };
    Place find(const QString &section, const QString &key) const;
    void insertLine(qsizetype index, const QString &text);

    QString m_path;
    QString m_error;
    QList<Line> m_lines;
    bool m_utf8 = true;
    bool m_bom = false;
    QByteArray m_newLineEnd = "\n"; // for added lines: the file's own
};
