/*
 * Reads the screen customisation file and applies it to hand-placed labels. load opens SSet.DLL
 * read-only on a connection with a name of its own, reads ImgMsg into the pictures and the chosen
 * label table into LabelStyle rows keyed by FName, then removes the connection. LabelStyle keeps
 * each column as text and turns it into numbers or a colour only when asked. The apply functions
 * take a loaded ScreenSettings and push its pictures and styles onto labels, skipping null labels
 * and absent keys, so an empty ScreenSettings changes nothing.
 */
#include "ScreenSettings.h"

#include "common/db/Sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Empty and "0" both give nothing, so a stored 0 means "as designed"; " 12 " trims to 12, while
// "12px" fails toInt and also gives nothing.
std::optional<int> customNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("0"))
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString columnText(const QSqlQuery &query, const QString &column)
{
    const int index = query.record().indexOf(column); // without regard to case
    // A missing column gives an empty string rather than a failure, so a table without FontSize
    // leaves that part of every style empty.
    return index < 0 ? QString() : query.value(index).toString();
}

void readPictures(QSqlDatabase db, ScreenSettings &settings)
{
    QSqlQuery query(db);
    // A file without ImgMsg only leaves the pictures unset; load still reads the labels
    // afterwards.
    if (!query.exec(QStringLiteral("select * from ImgMsg")))
        return;
    while (query.next())
        settings.setPicture(columnText(query, QStringLiteral("FName")), query.value(query.record().indexOf(QStringLiteral("Img"))).toByteArray());
}

void readLabels(QSqlDatabase db, const QString &table, ScreenSettings &settings)
{
    QSqlQuery query(db);
    // The table name is joined into the SQL as it is, which is why load calls this only after
    // Sql::isIdentifier has accepted it.
    if (!query.exec(QStringLiteral("select * from ") + table))
        return;
    while (query.next()) {
        LabelStyle style;
        style.isXS = columnText(query, QStringLiteral("isXS"));
        style.top = columnText(query, QStringLiteral("Top"));
        style.left = columnText(query, QStringLiteral("left"));
        style.fontColor = columnText(query, QStringLiteral("Fontcolor"));
        style.fontName = columnText(query, QStringLiteral("FontName"));
        style.fontSize = columnText(query, QStringLiteral("FontSize"));
        settings.setLabel(columnText(query, QStringLiteral("FName")), style);
    }
}

QString connectionName()
{
    // The static atomic counter gives each load a distinct name, such as ScreenSettings-0 and then
    // ScreenSettings-1, so two loads do not share one named connection.
    static QAtomicInt counter;
    return QStringLiteral("ScreenSettings-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A label that moved or changed its font takes the size of its text again.
void styleVisibleLabel(QLabel *label, const LabelStyle &style)
{
    // Top and left move the label separately, each keeping the other coordinate, so a row with
    // only Top 40 moves a label at (15, 8) to (15, 40).
    if (const auto top = style.topValue())
        label->move(label->x(), *top);
    if (const auto left = style.leftValue())
        label->move(*left, label->y());
    if (const auto color = style.color()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    // Starting from the label's own font lets an empty FontName or size keep that part as
    // designed.
    QFont font = label->font();
    if (!style.fontName.isEmpty())
        font.setFamily(style.fontName);
    // pointSize already drops 0; the extra check also drops negatives such as "-5".
    if (const auto size = style.pointSize(); size && *size > 0)
        font.setPointSize(*size);
    label->setFont(font);
    // Resizing comes after the font change, so the label fits its text in the new font.
    label->adjustSize();
}

void applyPicture(QLabel *target, const ScreenSettings &settings, const QString &name)
{
    if (!target)
        return;
    // A missing or undecodable picture gives a null image, and the designed pixmap stays.
    const QImage image = settings.picture(name);
    if (!image.isNull())
        target->setPixmap(QPixmap::fromImage(image));
}

} // namespace

std::optional<int> LabelStyle::topValue() const
{
    return customNumber(top);
}

std::optional<int> LabelStyle::leftValue() const
{
    return customNumber(left);
}

std::optional<int> LabelStyle::pointSize() const
{
    return customNumber(fontSize);
}

std::optional<QColor> LabelStyle::color() const
{
    // The comparison is exact, with no trimming, so " 红色" with a leading space keeps the designed
    // colour.
    if (fontColor == QStringLiteral("黑色"))
        return QColor(Qt::black);
    if (fontColor == QStringLiteral("白色"))
        return QColor(Qt::white);
    if (fontColor == QStringLiteral("红色"))
        return QColor(Qt::red);
    if (fontColor == QStringLiteral("蓝色"))
        return QColor(Qt::blue);
    return std::nullopt;
}

ScreenSettings ScreenSettings::load(const QString &programDir, const QString &labelTable)
{
    ScreenSettings settings;
    const QString path = QDir(programDir).filePath(FileName);
    // Both early returns come before any connection is added, so there is nothing to remove.
    if (!QFileInfo(path).isFile() || !Sql::isIdentifier(labelTable))
        return settings;
    const QString name = connectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A read-only open leaves the file unchanged.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // When the open fails, the settings stay empty and the connection is still removed below.
        if (db.open()) {
            readPictures(db, settings);
            readLabels(db, labelTable, settings);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return settings;
}

void ScreenSettings::setPicture(const QString &name, const QByteArray &jpeg)
{
    if (jpeg.isEmpty())
        return; // an empty picture leaves the designed one
    m_pictures.insert(name, jpeg);
}

QImage ScreenSettings::picture(const QString &name) const
{
    const QByteArray data = m_pictures.value(name);
    // The bytes are decoded on every call, and they are always read as JPG.
    return data.isEmpty() ? QImage() : QImage::fromData(data, "JPG");
}

std::optional<LabelStyle> ScreenSettings::label(const QString &key) const
{
    const auto it = m_labels.constFind(key);
    return it == m_labels.constEnd() ? std::nullopt : std::optional<LabelStyle>(*it);
}

std::optional<int> ScreenSettings::leftMenuTop() const
{
    const auto row = label(LeftMenu);
    if (!row)
        return std::nullopt;
    bool ok = false;
    // Unlike topValue, Top is read directly here: "0" gives 0 and counts, while empty or
    // non-numeric text gives nothing.
    const int top = row->top.trimmed().toInt(&ok);
    return ok ? std::optional<int>(top) : std::nullopt;
}

QString ScreenSettings::theme() const
{
    const auto row = label(LeftMenu);
    // The colour column is passed on raw rather than through color(), so any text reaches the
    // theme, not only the four colour names.
    return row ? row->fontColor : QString();
}

void applyLabelStyle(QLabel *label, const LabelStyle &style)
{
    if (!label)
        return;
    // A hidden label returns before any styling, so its position and font stay as they were.
    if (!style.shown()) {
        label->hide();
        return;
    }
    styleVisibleLabel(label, style);
}

void applyDeveloperStyle(QLabel *credit, QLabel *version, const LabelStyle &style)
{
    applyLabelStyle(credit, style);
    if (!version)
        return;
    // The copy with Left cleared gives the version label the credit row's top, colour and font
    // while keeping its own x until it is placed below.
    LabelStyle versionStyle = style;
    versionStyle.left.clear();
    applyLabelStyle(version, versionStyle);
    // Example: a credit line at x 100 that is 150 wide after adjustSize puts the version at x 270,
    // on its own y; this needs a shown row, a Left value and a credit label.
    if (style.shown() && style.leftValue() && credit)
        version->move(credit->x() + credit->width() + 20, version->y());
}

void applyBackOfficeScreen(const ScreenSettings &settings, const BackOfficeScreen &screen)
{
    // Each picture and label is applied only when its key exists, so absent keys leave the
    // designed look.
    applyPicture(screen.loginPicture, settings, ScreenSettings::LoginPicture);
    applyPicture(screen.mainPicture, settings, ScreenSettings::MainPicture);
    if (const auto row = settings.label(ScreenSettings::ProgramName))
        applyLabelStyle(screen.programName, *row);
    if (const auto row = settings.label(ScreenSettings::LoginProgramName))
        applyLabelStyle(screen.loginProgramName, *row);
    if (const auto row = settings.label(ScreenSettings::Developer))
        applyDeveloperStyle(screen.credit, screen.version, *row);
}

QString versionLabelText(const QString &executablePath)
{
    const QFileInfo file(executablePath);
    // The stamp has twelve digits: year, month, day, hour and minute of the last change.
    const QString stamp = file.isFile() ? file.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMddHHmm"))
                                        : QStringLiteral("000000000000");
    return QStringLiteral("版本：") + stamp;
}
