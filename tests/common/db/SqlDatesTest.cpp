/*
 * Checks SqlDates' conversions in memory, against each database engine the suite is instantiated
 * for, and the server clock helpers. The plain tests pass a value through toDate and back out
 * through dateText, where an unreadable value shows as an empty text. The database tests store
 * dates bound through Sql::exec and read them back, so each conversion is checked on the way in
 * and on the way out.
 */
#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "tests/support/TestDatabase.h"

#include <QThread>
#include <gtest/gtest.h>

TEST(SqlDates, ReadsWhatEitherEngineOrAUserGives)
{
    struct Case
    {
        QVariant value;
        QString date;
    };
    // An invalid input gives an invalid date, which dateText turns into an empty text; month 13
    // and February 30 are refused rather than rolled over into the next month.
    const Case cases[] = {
        {QStringLiteral("2012-12-4"), "2012-12-04"},
        {QStringLiteral("2024-5-1"), "2024-05-01"},
        {QStringLiteral("2024-05-01 13:45:10"), "2024-05-01"},
        {QStringLiteral("2024-05-01T13:45:10"), "2024-05-01"},
        {QDate(2013, 8, 31), "2013-08-31"},
        {QDateTime(QDate(2013, 8, 31), QTime(23, 59, 59)), "2013-08-31"},
        {QStringLiteral("2024-13-01"), ""},
        {QStringLiteral("2024-02-30"), ""},
        {QStringLiteral("yesterday"), ""},
        {QString(), ""},
        {QVariant(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlDates::dateText(SqlDates::toDate(c.value)), c.date) << c.value.toString().toStdString();
}

TEST(SqlDates, PeriodAndRangeEnd)
{
    EXPECT_EQ(SqlDates::period(QDate(2013, 8, 5)), "201308");
    EXPECT_EQ(SqlDates::period(QDate()), "");
    // 2024 is a leap year, so the day after February 29 is March 1; this text serves as the
    // exclusive end of a range.
    EXPECT_EQ(SqlDates::rangeEnd(QDate(2024, 2, 29)), "2024-03-01");
    EXPECT_EQ(SqlDates::dateTimeText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), "2024-01-02 03:04:05");
}

class SqlDatesOnDatabase : public DbTest
{
};

TEST_P(SqlDatesOnDatabase, DateTimeRangeIncludesTheWholeLastDay)
{
    const QString insert = QStringLiteral("insert into JXCMX(FDate,Fincode,FSL,FLB) values(?,?,?,?)");
    Sql::exec(db(), insert, {QDateTime(QDate(2024, 3, 31), QTime(23, 59, 30)), "A", 1, "采购"});
    Sql::exec(db(), insert, {QDateTime(QDate(2024, 4, 1), QTime(0, 0, 0)), "B", 1, "采购"});
    Sql::exec(db(), insert, {QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0)), "C", 1, "采购"});

    // The range is half-open: FDate>=2024-03-01 and FDate<rangeEnd(2024-03-31)=2024-04-01, so A at
    // 23:59:30 and C fall inside while B at midnight does not.
    QSqlQuery q = Sql::exec(db(), QStringLiteral("select Fincode, FDate from JXCMX where FDate>=? and FDate<? order by Fincode"),
                            {QDate(2024, 3, 1), SqlDates::rangeEnd(QDate(2024, 3, 31))});
    QStringList found;
    while (q.next()) {
        found << q.value(0).toString();
        if (q.value(0).toString() == "A") {
            EXPECT_EQ(SqlDates::toDateTime(q.value(1)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 30)));
        }
    }
    EXPECT_EQ(found, QStringList({"A", "C"}));
}

TEST_P(SqlDatesOnDatabase, DateColumnsRoundTrip)
{
    Sql::exec(db(), QStringLiteral("insert into PerMsg(FNo,FName,JName,ShengRi) values('X1','n','n',?)"),
              {QDate(1990, 2, 3)});
    EXPECT_EQ(SqlDates::toDate(Sql::scalar(db(), QStringLiteral("select ShengRi from PerMsg where FNo='X1'"))),
              QDate(1990, 2, 3));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from PerMsg where ShengRi=?"), {QDate(1990, 2, 3)}).toInt(), 1);
}

TEST_P(SqlDatesOnDatabase, ServerClockIsNowWithoutTimeZone)
{
    const QDateTime server = serverNow(db());
    ASSERT_TRUE(server.isValid());
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 120);
}

// The clock a till prices its lines by: the server's time, asked for once per interval and followed
// on the steady clock in between, so that a connection gone meanwhile is not even noticed.
TEST_P(SqlDatesOnDatabase, ASteadyServerClockAsksTheServerOncePerInterval)
{
    QSqlDatabase other = database().openAnother(QStringLiteral("clock"));
    SteadyServerClock hourly(other, std::chrono::hours(1));
    SteadyServerClock always(other, std::chrono::milliseconds(0));
    const QDateTime first = hourly.now();
    ASSERT_TRUE(first.isValid());
    EXPECT_LT(qAbs(first.secsTo(always.now())), 2);

    // Closing the second connection leaves db() open; the zero-interval clock must ask again and
    // fails, while the hourly one adds only the 30 ms or more that passed.
    other.close();
    QThread::msleep(30);
    const QDateTime later = hourly.now();
    EXPECT_GE(first.msecsTo(later), 30);
    EXPECT_LT(first.msecsTo(later), 5000);
    EXPECT_THROW(always.now(), DbError);
}

INSTANTIATE_DB_TEST_SUITE(SqlDatesOnDatabase);
