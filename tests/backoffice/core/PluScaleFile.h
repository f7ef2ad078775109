#pragma once

#include "common/db/Sql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The label scale's PLU file as the tests make and read it: an SQLite file, reached on a
// connection of the test's own that is gone again when the call returns.
namespace PluScaleFile {

inline void with(const QString &path, const std::function<void(QSqlDatabase)> &work)
{
    const QString name = QStringLiteral("plu-test-scale-file");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A file holding the scale software's table with a column of its own besides the written ones.
inline void make(const QString &path, const QStringList &statements = {})
{
    with(path, [&](QSqlDatabase db) {
        Sql::run(db, "create table t_base_merchandise (mplu_no integer, mcode text, mname1 text, mprice text, "
                     "mshelflife text, mweigh_mode text, madv5 text, mdept text)");
        for (const QString &statement : statements)
            Sql::run(db, statement);
    });
}

// "mplu_no|mcode|mname1|mprice|mshelflife|mweigh_mode|madv5" per row, by PLU number.
inline QStringList rows(const QString &path)
{
    QStringList rows;
    with(path, [&](QSqlDatabase db) {
        QSqlQuery q = Sql::exec(db, "select mplu_no, mcode, mname1, mprice, mshelflife, mweigh_mode, madv5 "
                                    "from t_base_merchandise order by mplu_no, mcode");
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < 7; ++i)
                fields << q.value(i).toString();
            rows << fields.join(u'|');
        }
    });
    return rows;
}

inline QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace PluScaleFile
