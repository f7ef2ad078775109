/*
 * Checks that BarcodeFile::ensure creates tmpSP.DLL as a SQLite file with an empty four-column
 * tmpSP table, keeps an existing file with its rows, and fails without leaving a file when the
 * folder is missing. Setup::run must also place the file in the program folder. readLibrary and
 * addEntry share one connection name and remove it before they return, so they can be called one
 * after another.
 */
#include "tools/setup/BarcodeFile.h"
#include "tools/setup/Setup.h"

#include "common/text/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Connection = QStringLiteral("barcode-file-test");

// The columns of tmpSP and its row count, read the way the back office reads the file.
struct Library
{
    QStringList columns;
    // -1 when the file could not be opened or the table read; 0 is an empty table.
    int rows = -1;
};

Library readLibrary(const QString &path)
{
    Library library;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Connection);
        db.setDatabaseName(path);
        // Read-only, so reading neither creates nor changes the file.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("select * from tmpSP")) {
                for (int i = 0; i < query.record().count(); ++i)
                    library.columns << query.record().fieldName(i);
                library.rows = 0;
                while (query.next())
                    ++library.rows;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(Connection);
    return library;
}

void addEntry(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("insert into tmpSP values('6901234567892','可乐','330ml','瓶')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(Connection);
}

} // namespace

TEST(BarcodeFileTest, AMissingLibraryIsCreatedEmptyAndAnExistingOneKept)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("tmpSP.DLL");
    QString error;
    ASSERT_TRUE(BarcodeFile::ensure(dir.path(), &error)) << error.toStdString();
    const Library empty = readLibrary(path);
    EXPECT_EQ(empty.columns, QStringList({"TM", "mc", "GG", "DW"}));
    EXPECT_EQ(empty.rows, 0);

    // With one row added, a second ensure must keep the file as it is: the row count stays 1.
    addEntry(path);
    ASSERT_TRUE(BarcodeFile::ensure(dir.path(), &error));
    EXPECT_EQ(readLibrary(path).rows, 1);
}

TEST(BarcodeFileTest, AFolderThatCannotTakeTheFileIsReportedAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath("no-such-folder");
    QString error;
    // The folder does not exist, so ensure fails, its error names the file, and no file appears.
    EXPECT_FALSE(BarcodeFile::ensure(missing, &error));
    EXPECT_TRUE(error.contains("tmpSP.DLL")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(missing).filePath("tmpSP.DLL")));
}

TEST(BarcodeFileTest, SetupPutsTheLibraryBesideThePrograms)
{
    text::setPasswordHashCostForTests(true);
    QTemporaryDir dir;
    Setup::Request request;
    request.programDir = dir.path();
    request.adminPassword = [] { return QStringLiteral("s3cret"); };
    const Setup::Outcome outcome = Setup::run(request);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(readLibrary(QDir(dir.path()).filePath("tmpSP.DLL")).rows, 0);
}
