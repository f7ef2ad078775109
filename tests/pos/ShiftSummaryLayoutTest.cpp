/*
 * Checks the shift goods summary by building the exact list of byte items the printer should
 * receive and comparing it, item by item, with ShiftSummaryLayout::raw. It also checks that
 * ShiftSummaryLayout::body gives the same lines as text. The helpers build the expected output:
 * head gives the two centred title lines between Big and Normal, and shiftLines gives the shift
 * fields, each padded and followed by Feed1. twoCategories gives content with two goods under one
 * heading and one under another. All text goes through text::toGbk, so every width is counted in
 * GBK bytes, not characters.
 */
#include "pos/core/ShiftSummaryPrint.h"
#include "common/text/Gbk.h"

#include <gtest/gtest.h>

// The goods summary's bytes as the receipt printer receives them, item by item.
namespace {

const QByteArray Big = QByteArray::fromHex("1d2101");
const QByteArray Normal = QByteArray::fromHex("1d2100");
const QByteArray Feed1 = QByteArray::fromHex("1b6401");
const QByteArray Feed2 = QByteArray::fromHex("1b6402");
const QByteArray Feed3 = QByteArray::fromHex("1b6403");
const QByteArray Feed6 = QByteArray::fromHex("1b6406");

QByteArray gbk(const QString &text)
{
    return text::toGbk(text);
}

QByteArray padded(const QString &text)
{
    QByteArray bytes = gbk(text);
    // The padding is counted after GBK encoding, where a Chinese character takes two bytes; "[饮料]"
    // is 1+2+2+1 = 6 bytes, so 26 spaces follow.
    return bytes + QByteArray(32 - bytes.size(), ' ');
}

ShiftSummaryContent twoCategories()
{
    ShiftSummaryContent c;
    c.company = QStringLiteral("测试商店");
    c.title = QStringLiteral("商品销售汇总表");
    c.shift = QStringLiteral("BC-101-20240300001");
    c.cashier = QStringLiteral("张三");
    c.workstation = QStringLiteral("101");
    c.shiftStart = QStringLiteral("2024-03-05 08:00:00");
    c.printedAt = QStringLiteral("2024-03-05 18:30:15");
    // Each row is heading, goods, quantity, unit; the two 饮料 rows are adjacent and share one
    // "[饮料]" heading in the expected output.
    c.rows = {{QStringLiteral("饮料"), QStringLiteral("可乐"), QStringLiteral("3"), QStringLiteral("瓶")},
              {QStringLiteral("饮料"), QStringLiteral("雪碧"), QStringLiteral("1.5"), QStringLiteral("箱")},
              {QStringLiteral("食品"), QStringLiteral("面包"), QStringLiteral("2"), QStringLiteral("个")}};
    return c;
}

QList<QByteArray> head()
{
    return {Big,
            gbk(QStringLiteral("            测试商店            ")),
            gbk(QStringLiteral("         商品销售汇总表         ")),
            Normal};
}

QList<QByteArray> shiftLines(const QString &printed)
{
    // The column heading is already 13 bytes plus 19 spaces, 32 in all, so it goes through gbk
    // rather than padded; the dashed rule is 32 bytes too.
    return {padded(QStringLiteral("班次号:BC-101-20240300001")), Feed1, padded(QStringLiteral("操作员:张三")), Feed1,
            padded(QStringLiteral("工作端:101")), Feed1, padded(QStringLiteral("开始时间:2024-03-05 08:00:00")), Feed1,
            padded(QStringLiteral("打印时间:") + printed), Feed1, QByteArray(32, '-'), Feed1,
            gbk(QStringLiteral("商品名称/数量                   ")), Feed1, QByteArray(32, '-'), Feed1};
}

} // namespace

TEST(ShiftSummaryLayoutTest, RawTextHeadsEachCategoryBeforeItsFirstGoodsAndEndsWithTheSignatures)
{
    QList<QByteArray> expected = head() + shiftLines(QStringLiteral("2024-03-05 18:30:15"));
    // Each heading sits between Big and Normal, and each goods line joins quantity and unit after
    // a slash ("可乐/3瓶") and ends with Feed1. After the last goods, Feed2 opens the signature
    // block, which ends with Feed6.
    expected << Big << padded(QStringLiteral("[饮料]")) << Normal << padded(QStringLiteral("可乐/3瓶")) << Feed1
             << padded(QStringLiteral("雪碧/1.5箱")) << Feed1 << Big << padded(QStringLiteral("[食品]")) << Normal
             << padded(QStringLiteral("面包/2个")) << Feed1 << Feed2 << gbk(QStringLiteral("收银签字:       ")) << Feed3
             << gbk(QStringLiteral("审核签字:       ")) << Feed6;
    const QList<QByteArray> items = ShiftSummaryLayout::raw(twoCategories());
    // The size is asserted first so the loop never indexes past expected, and a failing item is
    // reported with its index and its text decoded from GBK.
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], expected[i]) << "item " << i << ": " << text::fromGbk(items[i]).toStdString();
}

TEST(ShiftSummaryLayoutTest, PageHeaderAndFooterStandWhereTheSettingsPutThem)
{
    ShiftSummaryContent c = twoCategories();
    // With no rows there is no heading block, so the footer follows straight after the shift
    // lines.
    c.rows.clear();
    c.pageHeader = QStringLiteral("欢迎光临");
    c.pageFooter = QStringLiteral("谢谢");
    QList<QByteArray> expected = head();
    // The page header is unpadded and stands between the title and the shift lines; the footer
    // stands between Feed2 and Feed3, ahead of the signatures.
    expected << gbk(QStringLiteral("欢迎光临")) << shiftLines(QStringLiteral("2024-03-05 18:30:15"));
    expected << Feed2 << gbk(QStringLiteral("谢谢")) << Feed3 << Feed2 << gbk(QStringLiteral("收银签字:       ")) << Feed3
             << gbk(QStringLiteral("审核签字:       ")) << Feed6;
    EXPECT_EQ(ShiftSummaryLayout::raw(c), expected);
}

TEST(ShiftSummaryLayoutTest, TheTemplateBodyCarriesTheSameLinesWithThePrintingDateOnly)
{
    ShiftSummaryContent c = twoCategories();
    c.pageFooter = QStringLiteral("谢谢");
    const QStringList body = ShiftSummaryLayout::body(c);
    ASSERT_GE(body.size(), 13);
    EXPECT_EQ(body[0].trimmed(), QStringLiteral("班次号:BC-101-20240300001"));
    // The body keeps only the date of the printing time, while raw prints the full timestamp.
    EXPECT_EQ(body[4].trimmed(), QStringLiteral("打印时间:2024-03-05"));
    EXPECT_EQ(body[8].trimmed(), QStringLiteral("[饮料]"));
    EXPECT_EQ(body[9].trimmed(), QStringLiteral("可乐/3瓶"));
    EXPECT_EQ(body[11].trimmed(), QStringLiteral("[食品]"));
    // The footer and both signature lines are expected at these offsets from the end, with empty
    // strings between them and after them.
    const QStringList tail{QString(), QString(), "谢谢", QString(), QString(), QString(), QString(), QString(), QString(),
                           "收银签字:       ", QString(), QString(), QString(), "审核签字:       ", QString(), QString(),
                           QString(), QString(), QString(), QString()};
    EXPECT_EQ(body.mid(body.size() - tail.size()), tail);
    // bodyText is led by one carriage return and joins the lines with more, so n lines carry n
    // carriage returns.
    EXPECT_EQ(ShiftSummaryLayout::bodyText(c), u'\r' + body.join(u'\r'));
}
