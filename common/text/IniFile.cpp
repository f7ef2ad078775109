#include "common/text/IniFile.h"

#include "common/text/Gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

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

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load()
{
    m_lines.clear();
    m_utf8 = true;
    m_bom = false;
    m_crlf = false;
    m_finalNewline = true;

    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();

    m_bom = bytes.startsWith(Utf8Bom);
    if (m_bom)
        bytes.remove(0, Utf8Bom.size());
    std::optional<QString> text = decodeUtf8(bytes);
    m_utf8 = text.has_value();
    if (!m_utf8)
        text = text::fromGbk(bytes);

    m_crlf = text->contains(QStringLiteral("\r\n"));
    m_finalNewline = text->isEmpty() || text->endsWith(u'\n');
    m_lines = text->split(u'\n');
    if (m_finalNewline)
        m_lines.removeLast();
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return true;
}

bool IniFile::save() const
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = m_lines.join(eol);
    if (m_finalNewline && !m_lines.isEmpty())
        text += eol;
    QByteArray bytes = m_utf8 ? text.toUtf8() : text::toGbk(text);
    if (m_bom)
        bytes.prepend(Utf8Bom);

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

IniFile::Place IniFile::find(const QString &section, const QString &key) const
{
    Place place;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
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
    const QString &line = m_lines.at(place.line);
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
        QString &line = m_lines[place.line];
        qsizetype start = keySeparator(line) + 1;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        line = line.first(start) + value;
        return;
    }
    const QString entry = key + u'=' + value;
    if (place.header >= 0) {
        m_lines.insert(place.lastKey + 1, entry);
        return;
    }
    m_lines.append(u'[' + section + u']');
    m_lines.append(entry);
}
