// The rules of the scheme datasets: what a new scheme starts with, what a save refuses, how a
// saved scheme is numbered and in which form its days and times reach the table.

#include "PromotionFixture.h"

#include "backoffice/promotions/PromotionRules.h"
#include "common/ui/ErrorGuard.h"
#include "db/StoreSchema.h"
#include "tests/support/Workstations.h"

#include <QSet>
#include <QTime>

namespace {

using Fields = QList<std::pair<QString, QVariant>>;

class NewSchemes : public PromotionTest
{
};

TEST_P(NewSchemes, StartTodayAllDayOnEveryWeekdayEnabled)
{
    // Both pages get the same defaults; only the CXType text differs.
    for (PromotionPage page : {PromotionPage::Discount, PromotionPage::SpecialPrice}) {
        SCOPED_TRACE(int(page));
        DataSet &schemes = openPage(page);
        // append() alone must fill the defaults, before any field is set.
        ASSERT_TRUE(schemes.append());
        EXPECT_EQ(schemes.text("CXType"), page == PromotionPage::Discount ? QStringLiteral("全场折扣") : QStringLiteral("特价促销"));
        for (int day = 1; day <= 7; ++day)
            EXPECT_TRUE(schemes.flag(QStringLiteral("sWeek%1").arg(day))) << day;
        EXPECT_TRUE(schemes.flag("isQY"));
        EXPECT_EQ(schemes.text("sDate"), dayText(0));
        EXPECT_EQ(schemes.text("sTime"), "00:00:00");
        EXPECT_EQ(schemes.text("eTime"), "23:59:59");
        // The last day is left for the user to choose, and CXBH stays empty until saveScheme draws
        // it.
        EXPECT_EQ(schemes.text("eDate"), QString());
        EXPECT_EQ(schemes.text("CXBH"), QString()) << "numbered when saved";
        // Cancelled so no pending insert is left when the loop moves to the next page.
        schemes.cancel();
    }
}

INSTANTIATE_DB_TEST_SUITE(NewSchemes);

class SchemeSaves : public PromotionTest
{
protected:
    // Opens the page, appends a scheme and sets the fields in the given order. The row is left
    // unsaved in insert state, for the test to save or cancel.
    DataSet &appendWith(PromotionPage page, const Fields &fields)
    {
        DataSet &schemes = openPage(page);
        schemes.append();
        for (const auto &[field, value] : fields)
            schemes.setValue(field, value);
        return schemes;
    }
};

TEST_P(SchemeSaves, ARefusedSaveSaysWhyWritesNothingAndKeepsTheSchemeBeingEdited)
{
    struct Case
    {
        const char *name;
        PromotionPage page;
        Fields fields;
        QString message;
    };
    const QString name = QStringLiteral("国庆特价");
    const QString lastDay = dayText(7);
    // A blank name counts as none. An eDate that parses to no date gets the same message as a
    // missing one. A ZKL of -50, 0 or 100.5 is out of range, while 100 is accepted in the next
    // test.
    const QList<Case> cases = {
        {"discount without a name", PromotionPage::Discount, {{"eDate", lastDay}}, QStringLiteral("促销名称不能为空！")},
        {"discount with a blank name", PromotionPage::Discount, {{"CXName", "  "}, {"eDate", lastDay}}, QStringLiteral("促销名称不能为空！")},
        {"discount without a first day", PromotionPage::Discount, {{"CXName", name}, {"sDate", QVariant()}, {"eDate", lastDay}}, QStringLiteral("开始日期不能为空！")},
        {"discount without a last day", PromotionPage::Discount, {{"CXName", name}}, QStringLiteral("结束日期不能为空！")},
        {"discount whose last day is no date", PromotionPage::Discount, {{"CXName", name}, {"eDate", "2026-13-40"}}, QStringLiteral("结束日期不能为空！")},
        {"special price for nobody", PromotionPage::SpecialPrice, {{"CXName", name}, {"eDate", lastDay}}, QStringLiteral("适用客户不能为空！")},
        {"special price without a name", PromotionPage::SpecialPrice, {{"FDuiXiang", "全部会员"}, {"eDate", lastDay}}, QStringLiteral("促销名称不能为空！")},
        {"special price without a first day", PromotionPage::SpecialPrice, {{"CXName", name}, {"FDuiXiang", "全部会员"}, {"sDate", ""}, {"eDate", lastDay}}, QStringLiteral("开始日期不能为空！")},
        {"special price without a last day", PromotionPage::SpecialPrice, {{"CXName", name}, {"FDuiXiang", "VIP|贵宾卡"}}, QStringLiteral("结束日期不能为空！")},
        // A rate outside a discount would give the goods away or pay out at the till.
        {"discount rate below 0", PromotionPage::Discount, {{"CXName", name}, {"ZKL", -50}, {"eDate", lastDay}}, PromotionValues::RateOutOfRange},
        {"discount rate 0", PromotionPage::Discount, {{"CXName", name}, {"ZKL", 0}, {"eDate", lastDay}}, PromotionValues::RateOutOfRange},
        {"discount rate above 100", PromotionPage::Discount, {{"CXName", name}, {"ZKL", "100.5"}, {"eDate", lastDay}}, PromotionValues::RateOutOfRange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the check below sees only this case's message.
        prompt.messages.clear();
        DataSet &schemes = appendWith(c.page, c.fields);
        EXPECT_FALSE(data->saveScheme(c.page));
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        // A refused save leaves the row in Insert, draws no CXBH and writes no CuXiao row.
        EXPECT_EQ(schemes.state(), DataSet::State::Insert);
        EXPECT_EQ(schemes.text("CXBH"), QString()) << "no number is drawn for a refused save";
        EXPECT_EQ(count("select count(*) from CuXiao"), 0);
        expectNothingSaidInsideTransaction();
        // Cancelled before the next case opens a page and appends again.
        schemes.cancel();
    }
}

TEST_P(SchemeSaves, ADiscountRateAboveZeroUpToAHundredOrNoneIsSaved)
{
    // 100 and 0.5 bound the accepted range from inside, and an empty QVariant leaves ZKL unset.
    // Each pass appends a fresh scheme to the same page.
    for (const QVariant &rate : {QVariant(100), QVariant("0.5"), QVariant(85), QVariant()}) {
        SCOPED_TRACE(rate.toString().toStdString());
        appendWith(PromotionPage::Discount, {{"CXName", "店庆"}, {"eDate", dayText(3)}, {"ZKL", rate}});
        EXPECT_TRUE(data->saveScheme(PromotionPage::Discount));
    }
    // One row for each of the four rates.
    EXPECT_EQ(count("select count(*) from CuXiao"), 4);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(SchemeSaves, NumbersFollowWorkstationAndPeriodAndASpecialPriceIsStamped)
{
    DataSet &discounts = appendWith(PromotionPage::Discount, {{"CXName", "店庆"}, {"eDate", dayText(3)}, {"ZKL", 90}});
    ASSERT_TRUE(data->saveScheme(PromotionPage::Discount));
    // The number is CX-, the workstation, the period and a five-digit sequence. Workstation 101,
    // period 201008 and the first save give CX-101-20100800001.
    EXPECT_EQ(discounts.text("CXBH"), "CX-101-20100800001");
    DataSet &specials = appendWith(PromotionPage::SpecialPrice, {{"CXName", "会员日"}, {"FDuiXiang", "全部会员"}, {"eDate", dayText(3)}});
    ASSERT_TRUE(data->saveScheme(PromotionPage::SpecialPrice));
    // The sequence runs across both pages, so the special price saved next gets 00002.
    EXPECT_EQ(specials.text("CXBH"), "CX-101-20100800002");
    EXPECT_EQ(text("select CXType from CuXiao where CXBH='CX-101-20100800002'"), "特价促销");
    // The special price's UpTime is the server date at the save, while the discount's UpTime stays
    // null.
    EXPECT_EQ(SqlDates::toDateTime(Sql::scalar(db(), "select UpTime from CuXiao where CXBH='CX-101-20100800002'")).date(), today());
    EXPECT_TRUE(Sql::scalar(db(), "select UpTime from CuXiao where CXBH='CX-101-20100800001'").isNull())
        << "a discount keeps no save time";
    // An edit keeps the number.
    discounts.edit();
    discounts.setValue("CXName", "店庆二");
    ASSERT_TRUE(data->saveScheme(PromotionPage::Discount));
    EXPECT_EQ(count("select count(*) from CuXiao where CXBH='CX-101-20100800001' and CXName='店庆二'"), 1);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(SchemeSaves, WorkstationsSavingAtOnceGetNumbersOfTheirOwn)
{
    constexpr int Workstations = 3;
    constexpr int SchemesEach = 4;
    const QString lastDay = dayText(5);
    // Three connections each save four discounts at the same time. A refusal throws, and failures
    // must stay empty.
    const QStringList failures = runWorkstationsAtOnce(database(), Workstations, [&](int index, QSqlDatabase conn) {
        // Every station uses the same context, so all twelve numbers share the prefix
        // CX-101-201008 and only the sequence part can tell them apart.
        TFM_CXData station(conn, &PromotionTest::context);
        station.search({PromotionPage::Discount, {}, true});
        DataSet &schemes = station.ADO_QCZheKou();
        for (int i = 0; i < SchemesEach; ++i) {
            schemes.append();
            schemes.setValue("CXName", QStringLiteral("方案%1-%2").arg(index).arg(i));
            schemes.setValue("eDate", lastDay);
            if (!station.saveScheme(PromotionPage::Discount))
                throw std::runtime_error("refused");
        }
    });
    EXPECT_EQ(failures, QStringList());
    QSet<QString> numbers;
    QSqlQuery rows = Sql::exec(db(), "select CXBH from CuXiao");
    while (rows.next())
        numbers.insert(rows.value(0).toString());
    // Twelve distinct numbers, among them the first, 00001, and the twelfth, 00012.
    EXPECT_EQ(numbers.size(), Workstations * SchemesEach);
    EXPECT_TRUE(numbers.contains("CX-101-20100800001"));
    // arg(12, 5, 10, '0') pads the count to five digits, giving 00012.
    EXPECT_TRUE(numbers.contains(QStringLiteral("CX-101-201008%1").arg(Workstations * SchemesEach, 5, 10, QChar(u'0'))));
}

TEST_P(SchemeSaves, DaysAndTimesReachTheTableInTheFormTheTillCompares)
{
    struct Case
    {
        const char *name;
        QVariant firstDay, lastDay, startTime, endTime;
        QString firstText, lastText, startText, endText;
    };
    // Inputs arrive as QDate, unpadded text or QTime, and each must be stored as zero-padded
    // yyyy-MM-dd and HH:mm:ss text. For example, 9:5:7 becomes 09:05:07 and 2026-2-8 becomes
    // 2026-02-08.
    const QList<Case> cases = {
        {"as the editor's controls give them", QDate(2026, 1, 5), QDate(2026, 2, 28), "08:30:00", "21:00:00",
         "2026-01-05", "2026-02-28", "08:30:00", "21:00:00"},
        {"unpadded texts", "2026-1-5", "2026-2-8", "9:00", "9:5:7", "2026-01-05", "2026-02-08", "09:00:00", "09:05:07"},
        {"times of day", "2026-01-05", "2026-01-05", QTime(9, 0), QTime(23, 59, 59), "2026-01-05", "2026-01-05", "09:00:00",
         "23:59:59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table so the single-row selects read only this case's
        // scheme.
        Sql::exec(db(), "delete from CuXiao");
        DataSet &schemes = appendWith(PromotionPage::SpecialPrice,
                                      {{"CXName", "早市"}, {"FDuiXiang", "全部客户"}, {"sDate", c.firstDay}, {"eDate", c.lastDay},
                                       {"sTime", c.startTime}, {"eTime", c.endTime}});
        ASSERT_TRUE(data->saveScheme(PromotionPage::SpecialPrice));
        EXPECT_EQ(text("select sDate from CuXiao"), c.firstText);
        EXPECT_EQ(text("select eDate from CuXiao"), c.lastText);
        EXPECT_EQ(text("select sTime from CuXiao"), c.startText);
        EXPECT_EQ(text("select eTime from CuXiao"), c.endText);
        // The dataset's own row holds the padded form too, not only the stored copy.
        EXPECT_EQ(schemes.text("sDate"), c.firstText);
        EXPECT_EQ(schemes.text("eTime"), c.endText);
        // The till's test: the day's text between the first and the last day.
        EXPECT_EQ(count("select count(*) from CuXiao where sDate<=? and eDate>=? and sTime<=? and eTime>=?",
                        {c.firstText, c.lastText, c.startText, c.endText}),
                  1);
    }
}

TEST_P(SchemeSaves, AFailedSaveWritesNothingAndKeepsNoNumber)
{
    // Each engine gets a trigger that aborts every insert into CuXiao, so the save fails inside
    // the database after validation has passed.
    if (database().engine() == SqlDialect::Engine::Sqlite) {
        Sql::run(db(), "create trigger refuse_scheme before insert on CuXiao begin select raise(abort, 'refused'); end");
    } else {
        Sql::run(db(), "create function refuse_scheme() returns trigger language plpgsql as "
                       "$$ begin raise exception 'refused'; end $$");
        Sql::run(db(), "create trigger refuse_scheme before insert on CuXiao for each row execute function refuse_scheme()");
    }
    DataSet &schemes = appendWith(PromotionPage::SpecialPrice, {{"CXName", "周末"}, {"FDuiXiang", "全部客户"}, {"eDate", dayText(2)}});
    // A false from guarded marks the save as having failed with an error rather than as a refusal.
    EXPECT_FALSE(guarded([&] { data->saveScheme(PromotionPage::SpecialPrice); }));
    EXPECT_EQ(count("select count(*) from CuXiao"), 0);
    EXPECT_EQ(schemes.state(), DataSet::State::Insert) << "what was typed stays to be saved again";
    EXPECT_EQ(schemes.text("CXBH"), QString()) << "a number drawn for a failed save is not kept";
    // Exactly one prompt, of kind error, raised only after the transaction had closed.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "error");
    expectNothingSaidInsideTransaction();

    // Once the trigger is dropped, the same unsaved row saves and is numbered 00001, because the
    // failed attempt kept no number.
    Sql::run(db(), database().engine() == SqlDialect::Engine::Sqlite ? "drop trigger refuse_scheme"
                                                                      : "drop trigger refuse_scheme on CuXiao");
    ASSERT_TRUE(data->saveScheme(PromotionPage::SpecialPrice));
    EXPECT_EQ(count("select count(*) from CuXiao where CXBH='CX-101-20100800001' and CXName='周末'"), 1);
}

INSTANTIATE_DB_TEST_SUITE(SchemeSaves);

class PromotionStore : public PromotionTest
{
};

// A store whose server kept the days and times as its own date and time types gets them as the
// till's text, the schemes kept.
TEST_P(PromotionStore, AnOlderStoreGetsItsSchemesDaysAndTimesAsText)
{
    // Only Postgres is given typed date and time columns; on SQLite the columns stay as created.
    if (database().engine() == SqlDialect::Engine::Postgres) {
        for (const char *change : {"sDate type date using sDate::date", "eDate type date using eDate::date",
                                   "sTime type time(0) using sTime::time", "eTime type time(0) using eTime::time"})
            Sql::run(db(), QStringLiteral("alter table CuXiao alter column ") + QLatin1String(change));
    }
    Sql::exec(db(), "insert into CuXiao(CXBH,CXType,CXName,sDate,eDate,sTime,eTime) values('CX-1-00001','全场折扣','旧方案',"
                    "'2026-01-05','2026-02-08','09:00:00','21:30:00')");
    // Setting version 8 makes upgrade replay every step after it, up to CurrentVersion.
    Sql::exec(db(), "update SchemaVersion set Version=8");
    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    // After the upgrade, days and times read back in the till's text form, and the text comparison
    // below finds the scheme.
    EXPECT_EQ(text("select sDate || ' ' || sTime from CuXiao"), "2026-01-05 09:00:00");
    EXPECT_EQ(text("select eDate || ' ' || eTime from CuXiao"), "2026-02-08 21:30:00");
    EXPECT_EQ(count("select count(*) from CuXiao where eDate>=? and sDate<=?", {"2026-02-08", "2026-01-05"}), 1);
}

INSTANTIATE_DB_TEST_SUITE(PromotionStore);

} // namespace
