#include "common/text/IniFile.h"

#include "common/text/Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool equalNames(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(QStringView trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The name of a "[name]" line, or nothing when the line is no section header.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    const qsizetype close = trimmed.indexOf(u']');
    if (!trimmed.startsWith(u'[') || close < 0)
        return std::nullopt;
    return trimmed.sliced(1, close - 1).trimmed();
}

// The position of the "=" of a "key=value" line, or -1 for comments and other lines.
qsizetype keySeparator(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || trimmed.startsWith(u'['))
        return -1;
    const qsizetype eq = line.indexOf(u'=');
    return eq > 0 && !line.first(eq).trimmed().isEmpty() ? eq : -1;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decodes only when taken as a string
    return !decoder.hasError();
}

bool fail(QString *error, const QString &text)
{
    *error = text;
    return false;
}

// Reads a missing file as empty. The file is opened without waiting (a pipe with no writer would
// hold open() for ever) and judged on the open descriptor, so what is read is what was judged.
bool readSmallFile(const QString &path, QByteArray *bytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || fail(error, qt_error_string(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(error, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return fail(error, QStringLiteral("not a regular file"));
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(IniFile::MaxSize);
    if (info.st_size > IniFile::MaxSize)
        return fail(error, tooLarge);
    *bytes = file.read(IniFile::MaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    return bytes->size() <= IniFile::MaxSize || fail(error, tooLarge);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load()
{
    m_lines.clear();
    m_error.clear();
    m_utf8 = true;
    m_bom = false;
    m_newLineEnd = "\n";

    QByteArray bytes;
    if (!readSmallFile(m_path, &bytes, &m_error))
        return false;
    m_bom = bytes.startsWith(Utf8Bom);
    if (m_bom)
        bytes.remove(0, Utf8Bom.size());
    m_utf8 = isUtf8(bytes);

    // Splitting the bytes at "\n" never cuts a character: neither UTF-8 nor GB18030 uses that
    // byte inside one.
    bool endSeen = false;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype next = newline < 0 ? bytes.size() : newline + 1;
        qsizetype contentEnd = newline < 0 ? bytes.size() : newline;
        if (newline > start && bytes.at(newline - 1) == '\r')
            --contentEnd;
        Line line;
        line.bytes = bytes.sliced(start, contentEnd - start);
        line.text = m_utf8 ? QString::fromUtf8(*line.bytes) : text::fromGbk(*line.bytes);
        line.end = bytes.sliced(contentEnd, next - contentEnd);
        if (!endSeen && !line.end.isEmpty()) {
            m_newLineEnd = line.end;
            endSeen = true;
        }
        m_lines.append(line);
        start = next;
    }
    return true;
}

bool IniFile::save() const
{
    QByteArray bytes = m_bom ? Utf8Bom : QByteArray();
    for (const Line &line : m_lines) {
        bytes += line.bytes ? *line.bytes : m_utf8 ? line.text.toUtf8() : text::toGbk(line.text);
        bytes += line.end;
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile gives the new file the rights of the one it replaces; these are set before a
    // byte is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(bytes);
    return file.commit();
}

IniFile::Place IniFile::find(const QString &section, const QString &key) const
{
    Place place;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i).text;
        if (const auto name = sectionName(line)) {
            // The section ends at the next header; a later one of the same name is not read, as on Windows.
            if (place.header >= 0)
                break;
            inSection = equalNames(*name, section);
            if (inSection)
                place.header = place.lastKey = i;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = keySeparator(line);
        if (eq < 0)
            continue;
        place.lastKey = i;
        if (place.line < 0 && equalNames(QStringView(line).first(eq).trimmed(), key))
            place.line = i;
    }
    return place;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Place place = find(section, key);
    if (place.line < 0)
        return defaultValue;
    const QString &line = m_lines.at(place.line).text;
    return line.mid(keySeparator(line) + 1).trimmed();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key).line >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &rawValue)
{
    // A value is one line; a line break in it would otherwise add lines of its own making.
    QString value = rawValue;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const Place place = find(section, key);
    if (place.line >= 0) {
        // Keep the key as written and the blanks after "=", so the line changes only in its value.
        Line &line = m_lines[place.line];
        qsizetype start = keySeparator(line.text) + 1;
        while (start < line.text.size() && line.text.at(start).isSpace())
            ++start;
        line.text = line.text.first(start) + value;
        line.bytes.reset();
        return;
    }
    const QString entry = key + u'=' + value;
    if (place.header >= 0) {
        insertLine(place.lastKey + 1, entry);
        return;
    }
    insertLine(m_lines.size(), u'[' + section + u']');
    insertLine(m_lines.size(), entry);
}

void IniFile::insertLine(qsizetype index, const QString &text)
{
    Line line{text, std::nullopt, m_newLineEnd};
    // After a last line without a line end, that line gets one and the new last line goes
    // without, as the file did.
    if (index == m_lines.size() && !m_lines.isEmpty() && m_lines.last().end.isEmpty()) {
        m_lines.last().end = m_newLineEnd;
        line.end.clear();
    }
    m_lines.insert(index, line);
}
