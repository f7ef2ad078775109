/*
 * Builds a screen customisation file for tests: write opens a SQLite connection on the file at the
 * folder's ScreenSettings::FileName, creates the picture table ImgMsg and the label table (or only
 * an unrelated table), inserts each picture blob and label row, then closes and removes the
 * connection. jpegOf supplies small encoded pictures whose 8×6 size a reader can check after
 * decoding.
 */
#pragma once

#include "common/ui/ScreenSettings.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// One label row of a screen customisation file.
struct StyleRow
{
    // Every column is text, so numbers and flags stay strings here, such as top "200".
    QString name;
    QString isXS, top, left, color, font, size;
};

inline QByteArray jpegOf(QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Writes an SSet.DLL with the given tables into a folder: the label rows go into the back
// office's table or the till's.
class SSetFile
{
public:
    explicit SSetFile(const QString &folder, const QString &labelTable = ScreenSettings::BackOfficeLabels)
        : m_path(QDir(folder).filePath(ScreenSettings::FileName))
        , m_labelTable(labelTable)
    {
    }

    void write(const QList<std::pair<QString, QByteArray>> &pictures, const QList<StyleRow> &labels,
               bool withTables = true)
    {
        const QString name = QStringLiteral("sset-writer");
        {
            // The braces end db and query before removeDatabase, which Qt expects once no handle
            // to the connection is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            if (withTables) {
                ASSERT_TRUE(query.exec("create table ImgMsg(FName text, Img blob)"));
                // The column order matches StyleRow's field order, which the binding loop below
                // relies on.
                ASSERT_TRUE(query.exec("create table " + m_labelTable
                                       + "(FName text, isXS text, Top text, left text, Fontcolor text, "
                                         "FontName text, FontSize text)"));
            } else {
                // Without tables the file is still a valid database, so readers are tested on a
                // file that lacks ImgMsg and the label table.
                ASSERT_TRUE(query.exec("create table Other(x text)"));
            }
            for (const auto &[picture, bytes] : pictures) {
                ASSERT_TRUE(query.prepare("insert into ImgMsg values(?,?)"));
                query.addBindValue(picture);
                query.addBindValue(bytes);
                ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
            }
            for (const StyleRow &r : labels) {
                ASSERT_TRUE(query.prepare("insert into " + m_labelTable + " values(?,?,?,?,?,?,?)"));
                for (const QString &v : {r.name, r.isXS, r.top, r.left, r.color, r.font, r.size})
                    query.addBindValue(v);
                ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_path;
    QString m_labelTable;
};
