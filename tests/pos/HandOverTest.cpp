/*
 * Tests HandOver's shift totals, its one-time write of the hand-over into SK_RiJie, the slip
 * layout, and HandOverPrinter, on each database engine. HandOverTest builds on SettlementTest:
 * every test starts with one open shift and a service goods row, and fillShift adds settled, open
 * and foreign bills whose amounts fix the expected totals. For example, receivable is 30+50=80 and
 * paid is 30+45=75. HandOverPrinterTest adds a temporary port folder, a company name and loaded
 * settings, then checks the raw port route and the template route.
 */
#include "FailingShiftWrites.h"
#include "SettlementFixture.h"

#include "pos/core/HandOver.h"
#include "pos/core/HandOverPrinter.h"
#include "common/db/DbError.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/text/Gbk.h"
#include "tests/common/print/RecordingOutput.h"
#include "tests/support/RecordingPrompt.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Concatenates the items in order, so a slip's item list can be compared with the bytes written to
// a port file.
QByteArray joined(const QList<QByteArray> &items)
{
    QByteArray bytes;
    for (const QByteArray &item : items)
        bytes += item;
    return bytes;
}

// Raw slip items carry GBK bytes, so expected lines are converted the same way.
QByteArray gbk(const char *text)
{
    return text::toGbk(QString::fromUtf8(text));
}

} // namespace

// A cashier's shift on workstation 101 with bills settled through the till's settlement, bills
// left open, and bills of another shift.
class HandOverTest : public SettlementTest
{
protected:
    static inline const QString Shift = QStringLiteral("BC-101-20240300001");
    static inline const QString OtherShift = QStringLiteral("BC-101-20240300002");

    void SetUp() override
    {
        SettlementTest::SetUp();
        // Returns before any insert once the base fixture has skipped the test.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FJQJ) values ('S1', '服务', 'FW', '0201', 1)");
        openShift(Shift);
    }

    void openShift(const QString &shift)
    {
        // The row gets no end time, memo or amounts; later tests read this as an open shift, for
        // example the NULL eDate and FMemo checked after a failed write.
        Sql::exec(db(), "insert into SK_RiJie(PosID, BCID, FDate, FCZY) values (?, ?, '2024-03-05', '07')", {PosId, shift});
    }

    // A bill of the shift with one service line of that amount, left open.
    Decimal openBill(const QString &number, const QString &amount, const QString &shift = Shift)
    {
        // addBill returns the bill's total; the update then moves the bill into the requested
        // shift.
        const Decimal total = addBill(number, {{"S1", "0201", "1", amount}});
        Sql::exec(db(), "update XS_OutDepot_M set BCID=? where DH=?", {shift, number});
        return total;
    }

    // A bill of the shift settled with those amounts.
    void settledBill(const QString &number, const QString &amount, const std::function<void(PaymentAmounts &)> &pay,
                     const QString &shift = Shift)
    {
        // The request starts at the bill's own total, and pay adjusts it. The ASSERT only leaves
        // this helper, so the bill number is attached to the failure.
        SettlementRequest r = request(number, openBill(number, amount, shift));
        pay(r.amounts);
        ASSERT_EQ(settle(r).result, TillSettlement::Result::Settled) << number.toStdString();
    }

    // Bills A and B settled in the shift, C open with a line, D open without lines, E settled in
    // another shift.
    void fillShift()
    {
        // The totals expect cash 30 from this bill: the 35 tendered less the 5 given back.
        settledBill("XS-A", "30", [](PaymentAmounts &a) {
            a.cash = 35; // 5 back
            a.tendered = 35;
            a.change = 5;
        });
        // 50 less the 5 discount leaves 45 due, covered by 20+10+15 with no cash.
        settledBill("XS-B", "50", [](PaymentAmounts &a) {
            a.discount = 5;
            a.due = 45;
            a.cash = 0;
            a.bankCard = 20;
            a.voucher = 10;
            a.other = 15;
            a.tendered = 45;
        });
        openBill("XS-C", "70");
        // Inserted directly with no lines; neither the totals nor suspendedBills may count it.
        Sql::exec(db(), "insert into XS_OutDepot_M(DH, BCID, isFlag) values ('XS-D', ?, 0)", {Shift});
        openShift(OtherShift);
        // E keeps the default payment but belongs to the other shift, so its 90 must not reach
        // Shift's totals.
        settledBill("XS-E", "90", [](PaymentAmounts &) {}, OtherShift);
    }

    // The column name is checked as an identifier because it is formatted into the SQL rather than
    // bound. NULL reads as "<null>", so an unwritten amount is distinguishable from 0.
    QString stored(const QString &column)
    {
        Sql::requireIdentifier(column);
        const QVariant value = Sql::scalar(db(), QStringLiteral("select %1 from SK_RiJie where BCID=?").arg(column), {Shift});
        return value.isNull() ? QStringLiteral("<null>") : Decimal::fromVariant(value).toString();
    }

    HandOver::Request handOverRequest() const
    {
        // The hand-over time and memo are read back from the row after the hand-over.
        return {Shift, QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15)), QStringLiteral("零钱已点清")};
    }
};

TEST_P(HandOverTest, OnlyTheShiftsSettledBillsAreTotalledByTender)
{
    // A shift with no bills yields no totals at all rather than zeros.
    EXPECT_EQ(HandOver::totals(db(), Shift), std::nullopt) << "no bill";
    fillShift();
    const std::optional<HandOver::Totals> t = HandOver::totals(db(), Shift);
    ASSERT_TRUE(t);
    // Only A and B count: C and D are open, and E belongs to the other shift.
    EXPECT_EQ(t->bills, 2);
    const std::pair<const char *, Decimal> expected[] = {
        {"应收", t->receivable}, {"实收", t->paid},  {"优惠", t->discount}, {"现金", t->cash},    {"储值卡", t->storedValue},
        {"信用卡", t->bankCard}, {"票券", t->voucher}, {"其它", t->other},   {"计次", t->countCard},
    };
    // Listed in the same order as expected; the stored-value and count-card totals are 0 because
    // no bill paid with them.
    const QStringList wanted = {"80", "75", "5", "30", "0", "20", "10", "15", "0"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i].second.toString(), wanted[i]) << expected[i].first;
    // The suspended bill holds a line; the empty one a checkout left behind is no suspended bill.
    EXPECT_EQ(HandOver::suspendedBills(db(), Shift), QStringList{"XS-C"});
    EXPECT_EQ(HandOver::suspendedBills(db(), OtherShift), QStringList());
}

TEST_P(HandOverTest, TheHandOverStoresTotalsTimesAndMarkOnce)
{
    fillShift();
    const HandOver::Outcome outcome = HandOver::handOver(db(), handOverRequest());
    ASSERT_TRUE(outcome.handedOver);
    ASSERT_TRUE(outcome.totals);
    EXPECT_EQ(outcome.totals->paid.toString(), "75");
    // The same totals in the same order as the previous test, plus isFlag, which becomes 1 for a
    // handed-over shift.
    const QStringList columns = {"YSJE", "SSJE", "YHJE", "XJ", "CZ", "XYK", "PJ", "QT", "JC", "isFlag"};
    QStringList values;
    for (const QString &column : columns)
        values << stored(column);
    EXPECT_EQ(values, (QStringList{"80", "75", "5", "30", "0", "20", "10", "15", "0", "1"}));
    QSqlQuery row = Sql::exec(db(), "select eDate, FDate, FMemo from SK_RiJie where BCID=?", {Shift});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(SqlDates::toDateTime(row.value(0)), QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15)));
    // FDate is only required to be a valid date; its value is not checked.
    EXPECT_TRUE(SqlDates::toDate(row.value(1)).isValid());
    EXPECT_EQ(row.value(2).toString(), "零钱已点清");
    // The other shift stays open.
    EXPECT_EQ(count("select isFlag from SK_RiJie where BCID=?", {OtherShift}), 0);

    // A second hand-over of the same shift writes nothing.
    Sql::exec(db(), "update XS_OutDepot_M set isFlag=1 where DH='XS-C'");
    // C was marked settled just above, so no open bill is left; the second hand-over then fails
    // only because the shift is already handed over.
    HandOver::Request again = handOverRequest();
    again.memo = "again";
    // A refused second call must keep the first run's paid amount and memo, and must leave no
    // transaction open.
    EXPECT_FALSE(HandOver::handOver(db(), again).handedOver);
    EXPECT_EQ(stored("SSJE"), "75");
    EXPECT_EQ(Sql::scalar(db(), "select FMemo from SK_RiJie where BCID=?", {Shift}).toString(), "零钱已点清");
    EXPECT_FALSE(TransactionGuard::isActive(db()));
}

// With no bills, the shift is still marked handed over, but its amount columns stay NULL rather
// than 0.
TEST_P(HandOverTest, AShiftWithoutBillsIsHandedOverWithEmptyAmounts)
{
    const HandOver::Outcome outcome = HandOver::handOver(db(), handOverRequest());
    EXPECT_TRUE(outcome.handedOver);
    EXPECT_EQ(outcome.totals, std::nullopt);
    EXPECT_EQ(stored("isFlag"), "1");
    for (const char *column : {"YSJE", "SSJE", "XJ", "JC"})
        EXPECT_EQ(stored(column), "<null>") << column;
}

// The trigger makes every update of SK_RiJie raise, so handOver must throw DbError and roll back
// everything it wrote.
TEST_P(HandOverTest, AFailedWriteLeavesTheShiftOpenAndNothingWritten)
{
    fillShift();
    failShiftWrites(db(), database().engine());
    EXPECT_THROW(HandOver::handOver(db(), handOverRequest()), DbError);
    EXPECT_FALSE(TransactionGuard::isActive(db()));
    for (const char *column : {"isFlag", "YSJE", "XJ"})
        EXPECT_EQ(stored(column), QString::fromLatin1(column) == "isFlag" ? "0" : "<null>") << column;
    // Exactly one row of the shift remains, with no end time and no memo.
    EXPECT_EQ(count("select count(*) from SK_RiJie where BCID=? and eDate is null and FMemo is null", {Shift}), 1);
}

// The slip's items in order, with the commands between them.
TEST(HandOverSlip, TheRawSlipIsLaidOutInThirtyTwoColumns)
{
    // Receivable 80 less discount 5 gives paid 75. Cash 30.5 and other 14.5 check that fractions
    // print without added zeros.
    HandOver::SlipContent slip;
    slip.company = "百货商店";
    slip.title = "交班单";
    slip.operatorName = "张三";
    slip.startedAt = "2024-03-05 08:00:00";
    slip.handedOverAt = "2024-03-05 18:30:15";
    slip.totals.bills = 2;
    slip.totals.receivable = 80;
    slip.totals.discount = 5;
    slip.totals.paid = 75;
    slip.totals.cash = *Decimal::parse(u"30.5");
    slip.totals.bankCard = 20;
    slip.totals.voucher = 10;
    slip.totals.other = *Decimal::parse(u"14.5");

    const QByteArray feed = QByteArray::fromHex("1b6401");
    // Every line fills 32 single-byte columns in GBK, where a Chinese character takes two. A
    // four-character label plus colon is right-aligned to 13 columns, 7 spaces follow, and the
    // amount is left-aligned in the last 12. The hand-over cash line repeats the cash total.
    const QList<QByteArray> expected = {
        QByteArray::fromHex("1d2101"), gbk("            百货商店            "), gbk("             交班单             "),
        QByteArray::fromHex("1d2100"),
        gbk("操作员:张三                     "), feed,
        gbk("开始时间:2024-03-05 08:00:00    "), feed,
        gbk("交班时间:2024-03-05 18:30:15    "), feed,
        QByteArray(32, '-'), feed,
        gbk("    应收金额:       80          "), feed,
        gbk("    优惠金额:       5           "), feed,
        gbk("    实收金额:       75          "), feed,
        QByteArray(30, '-'), feed,
        gbk("        现金:       30.5        "), feed,
        gbk("      储值卡:       0           "), feed,
        gbk("      银行卡:       20          "), feed,
        gbk("        票券:       10          "), feed,
        gbk("        其它:       14.5        "), feed,
        gbk("        计次:       0           "), feed,
        QByteArray(30, '-'), feed,
        QByteArray::fromHex("1d2101"), gbk("    交班现金:       30.5        "), feed, QByteArray::fromHex("1d2100"),
        QByteArray::fromHex("1b6402"), gbk("收银签字:       "), QByteArray::fromHex("1b6403"), gbk("审核签字:       "),
        QByteArray::fromHex("1b6406"),
    };
    const QList<QByteArray> items = HandOver::Slip::raw(slip);
    // On a mismatch, the whole slip is printed as text to show the layout.
    EXPECT_EQ(items, expected) << text::fromGbk(joined(items)).toStdString();

    // Page header and footer where they belong; an amount wider than its column is printed whole.
    slip.pageHeader = "欢迎光临";
    slip.pageFooter = "谢谢";
    // A 14-character amount exceeds its 12-column field, so the line is printed whole and runs to
    // 34 columns with no padding.
    slip.totals.receivable = *Decimal::read(u"123456789012.5");
    const QList<QByteArray> framed = HandOver::Slip::raw(slip);
    // The page header goes right after the four title items and before the operator line.
    EXPECT_EQ(framed.mid(4, 2), (QList<QByteArray>{gbk("欢迎光临"), gbk("操作员:张三                     ")}));
    EXPECT_TRUE(framed.contains(gbk("    应收金额:       123456789012.5")));
    // The footer sits before the signature block, framed by the same two items that frame the
    // signature lines.
    const QList<QByteArray> tail = {QByteArray::fromHex("1b6402"), gbk("谢谢"), QByteArray::fromHex("1b6403"),
                                    QByteArray::fromHex("1b6402"), gbk("收银签字:       "), QByteArray::fromHex("1b6403"),
                                    gbk("审核签字:       "), QByteArray::fromHex("1b6406")};
    EXPECT_EQ(framed.mid(framed.size() - tail.size()), tail);

    // The template's body: the same lines, with empty lines for the feeds.
    const QStringList body = HandOver::Slip::body(slip);
    EXPECT_EQ(body.first(), "欢迎光临");
    EXPECT_EQ(body.indexOf("    交班现金:       30.5        "), 16);
    EXPECT_EQ(body.mid(17), (QStringList{"", "", "谢谢", "", "", "", "", "", "", "收银签字:       ", "", "", "",
                                         "审核签字:       ", "", "", "", "", "", ""}));
    // bodyText joins the lines with a carriage return and also starts with one.
    EXPECT_TRUE(HandOver::Slip::bodyText(slip).startsWith("\r欢迎光临\r操作员:张三"));
}

// The slip printed by the print settings "POS交班单": raw to a port that is a file of the
// configured folder, or through the template.
class HandOverPrinterTest : public HandOverTest
{
protected:
    void SetUp() override
    {
        HandOverTest::SetUp();
        if (IsSkipped())
            return;
        // Port names resolve to files in the temporary folder, which is removed with the fixture.
        ports.setFolder(out.path());
        session.CompanyName = "百货商店";
        settings.loadItemLists(db());
    }

    void printSet(const QString &posPrint, const QString &port, int copies, const QVariant &title)
    {
        // Rewrites the print settings row the printer reads by HandOver::PrintSetName; the tests
        // use PosPrint to choose between the raw route and the template.
        Sql::exec(db(), "update PrinterSet set PosPrint=?, PosPort=?, PCount=?, BiaoTou=?, Printer=?, P_MoShi=? where MName=?",
                  {posPrint, port, copies, title, "前台打印机", "直接打印", HandOver::PrintSetName});
    }

    HandOver::SlipContent slip()
    {
        HandOver::SlipContent s;
        s.operatorName = "张三";
        s.startedAt = "2024-03-05 08:00:00";
        s.handedOverAt = "2024-03-05 18:30:15";
        // Dereferenced without a check, so call it only after fillShift; a shift without bills has
        // no totals.
        s.totals = *HandOver::totals(db(), Shift);
        return s;
    }

    std::optional<QString> print(ReportOutput &output)
    {
        // A new printer is built for each call, so it reads the settings as the test last wrote
        // them.
        return HandOverPrinter(db(), session, settings, ports, database().programDir()).print(slip(), output);
    }

    QByteArray written(const QString &name) const
    {
        QFile file(QDir(out.path()).filePath(name));
        // A missing file reads as "<missing>", which lets a test require that nothing reached the
        // port.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir out;
    PortNames ports;
    RecordingOutput output;
    RecordingPrompt prompt;
};

TEST_P(HandOverPrinterTest, TheRawSlipGoesToThePortAsOftenAsSetWithTheDefaultTitle)
{
    fillShift();
    // The title is a null string, so the default title is used, as the expected copy shows. Two
    // copies mean the file holds the slip twice.
    printSet("启用", "handover.bin", 2, QVariant(QMetaType(QMetaType::QString)));
    print(output);
    const QByteArray bytes = written("handover.bin");
    const QByteArray copy = joined(HandOver::Slip::raw([&] {
        HandOver::SlipContent s = slip();
        s.company = "百货商店";
        s.title = "交班单";
        return s;
    }()));
    EXPECT_EQ(bytes, copy + copy) << text::fromGbk(bytes).toStdString();
    const QString printed = text::fromGbk(copy);
    EXPECT_TRUE(printed.contains("        现金:       30          ")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("    交班现金:       30          "));
    // The raw route sends no job to the report output and shows no prompt.
    EXPECT_TRUE(output.jobs.isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty());

    // A port that cannot be opened prints nothing and gives the reason to the window.
    printSet("启用", "../outside.bin", 1, "交班单");
    const std::optional<QString> failure = print(output);
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath("../outside.bin")));
}

TEST_P(HandOverPrinterTest, TheTemplateSlipPrintsOnTheFirstPrinterAsOftenAsSet)
{
    QDir(database().programDir()).mkpath("report");
    // The template is copied into the program folder's report directory, where the printer looks
    // for it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTORY_REPORT_DIR "/POSJiaoBan.vrt"),
                            QDir(database().programDir()).filePath("report/POSJiaoBan.vrt")));
    // The company name in the settings must override the session's and also be written back into
    // the session.
    settings.setText(TillSettings::CompanyName, "设置里的公司");
    // Printer2 is set but never used: both copies go to the first printer.
    Sql::exec(db(), "update PrinterSet set Printer2='仓库打印机' where MName=?", {HandOver::PrintSetName});
    fillShift();
    // The raw route is off, so the slip goes through the template and the port file must stay
    // unwritten.
    printSet("禁用", "handover.bin", 2, "本班交班单");
    print(output);
    EXPECT_EQ(output.route(), (QStringList{"前台打印机", "前台打印机"}));
    EXPECT_EQ(session.CompanyName, "设置里的公司");
    ASSERT_FALSE(output.jobs.isEmpty());
    for (const char *text : {"设置里的公司", "本班交班单", "操作员:张三", "实收金额:", "75", "交班现金:", "收银签字:"})
        EXPECT_TRUE(output.jobs[0].text.contains(QString::fromUtf8(text))) << text << "\n" << output.jobs[0].text.toStdString();
    EXPECT_EQ(written("handover.bin"), "<missing>");
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// Both fixtures run once per configured database engine.
INSTANTIATE_DB_TEST_SUITE(HandOverTest);
INSTANTIATE_DB_TEST_SUITE(HandOverPrinterTest);
