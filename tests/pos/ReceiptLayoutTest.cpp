/*
 * Tests ReceiptLayout in two forms. raw() returns byte chunks of GBK text mixed with printer
 * commands, compared whole against golden files. body() returns the command-free rows used by the
 * template. Helpers build a two-line sample sale and turn raw chunks into readable parts. Other
 * tests check row widths, tender rows, how wide values wrap, and where the header and footer fall.
 */
#include "pos/core/ReceiptLayout.h"
#include "common/text/Gbk.h"
#include "common/text/TextAlign.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The receipt's bytes as the printer receives them, compared with files kept beside the tests.
// VANTORY_WRITE_GOLDEN=1 writes the files anew from the code (to be read and checked by eye).
namespace {

QByteArray joined(const QList<QByteArray> &items)
{
    QByteArray bytes;
    for (const QByteArray &item : items)
        bytes += item;
    return bytes;
}

void expectGolden(const QList<QByteArray> &items, const char *name)
{
    const QString path = QDir(QStringLiteral(VANTORY_GOLDEN_DIR)).filePath(QString::fromLatin1(name));
    const QByteArray bytes = joined(items);
    // The writer lives only inside this block, so it is closed and flushed before the file is read
    // back. A rewritten file then matches by construction.
    if (qEnvironmentVariableIntValue("VANTORY_WRITE_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Without a golden file the test fails and names the missing file. On a mismatch the bytes are
    // printed decoded as GBK.
    QFile golden(path);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(bytes, golden.readAll()) << name << ":\n" << text::fromGbk(bytes).toStdString();
}

ReportRow line(const QString &name, const QString &quantity, const QString &price, const QString &amount)
{
    return {{"FName", name}, {"FSL", quantity}, {"FDJ", price}, {"FJE", amount}};
}

// 50 in cash against 32.5 leaves 17.5 in change. The totals row 32.5 recurs in several checks.
ReceiptContent sale()
{
    ReceiptContent c;
    c.company = QStringLiteral("百货商店");
    c.title = QStringLiteral("销售单");
    c.bill = {{"DH", "XS-101-202403-0001"}, {"FDate", "2024-03-05"}, {"FMemo", ""}, {"FCZY", "张三"},
              {"YS_JE", "32.5"}, {"FJE", "32.5"}, {"SJXJ_JE", "50"}, {"CZ_JE", "0"}, {"XY_JE", "0"},
              {"PJ_JE", "0"}, {"QT_JE", "0"}, {"ZhaoLing", "17.5"}};
    c.lines = {line("可口可乐", "2", "3.5", "7"), line("面包", "1", "25.5", "25.5")};
    return c;
}

// The parts of a row: its texts, the commands between them shown as <1b6401> and the like.
QStringList shown(const QList<QByteArray> &items)
{
    QStringList parts;
    for (const QByteArray &item : items) {
        // A chunk counts as a command when its first byte is below 0x20. An empty chunk is shown
        // as empty text.
        const bool command = !item.isEmpty() && (uchar(item[0]) < 0x20);
        parts << (command ? u'<' + QString::fromLatin1(item.toHex()) + u'>' : text::fromGbk(item));
    }
    return parts;
}

} // namespace

TEST(ReceiptLayout, RawReceiptsKeepTheirBytes)
{
    expectGolden(ReceiptLayout::raw(sale()), "receipt-sale.bin");

    // The return carries negative amounts and a memo. The member receipt adds a header, a footer,
    // card fields and points. The long-name receipt has a quantity and an amount wider than their
    // columns.
    ReceiptContent refund = sale();
    refund.bill = {{"DH", "XT-101-202403-0002"}, {"FDate", "2024-03-06"}, {"FMemo", "质量问题"}, {"FCZY", "张三"},
                   {"YS_JE", "-7"}, {"FJE", "-7"}, {"SJXJ_JE", "-7"}, {"ZhaoLing", "0"}};
    refund.lines = {line("可口可乐", "-2", "3.5", "-7")};
    expectGolden(ReceiptLayout::raw(refund), "receipt-return.bin");

    ReceiptContent member = sale();
    member.pageHeader = QStringLiteral("欢迎光临");
    member.pageFooter = QStringLiteral("谢谢惠顾，欢迎再来");
    member.bill.set("CZ_JE", "20");
    member.bill.set("SJXJ_JE", "20");
    member.bill.set("ZhaoLing", "7.5");
    member.bill.set("IC_JiFen", "3.25");
    member.card = ReportRow{{"CardNo", "8001"}, {"HY_Name", "李四"}, {"CZ_JinE", "30"}, {"JF_FenShu", "120.25"}};
    expectGolden(ReceiptLayout::raw(member), "receipt-member.bin");

    ReceiptContent longName = sale();
    longName.company = QStringLiteral("这是一个名字非常非常长的连锁百货商店有限公司");
    longName.lines = {line("特级初榨橄榄油礼盒装五百毫升", "1", "168", "168"),
                      line("进口牛奶", "1200", "12345.5", "14814600")};
    longName.bill.set("YS_JE", "14814768");
    longName.bill.set("FJE", "14814768");
    longName.bill.set("SJXJ_JE", "14814800");
    longName.bill.set("ZhaoLing", "32");
    expectGolden(ReceiptLayout::raw(longName), "receipt-long-name.bin");
}

TEST(ReceiptLayout, RowsStayWithinThirtyTwoBytesWhileTheirValuesFit)
{
    // Byte width counts each two-byte character as 2. The totals row is two 16-byte halves meeting
    // without a gap: 4 + 1 + 7 spaces + 4 = 16.
    for (const QString &row : ReceiptLayout::body(sale()))
        EXPECT_LE(text::byteWidth(row), ReceiptLayout::Width) << row.toStdString();
    const QStringList parts = shown(ReceiptLayout::raw(sale()));
    EXPECT_TRUE(parts.contains("可口可乐           2   3.5     7")) << parts.join('|').toStdString();
    EXPECT_TRUE(parts.contains("合计:       32.5实收:       32.5"));
}

// The template's "内容": every line of the body preceded by a carriage return, no line feed.
TEST(ReceiptLayout, TheTemplatesBodyPrecedesEachLineWithACarriageReturn)
{
    const QStringList lines = ReceiptLayout::body(sale());
    // The leading carriage return means n rows carry n separators, one before each row.
    EXPECT_EQ(ReceiptLayout::bodyText(sale()), u'\r' + lines.join(u'\r'));
    EXPECT_FALSE(ReceiptLayout::bodyText(sale()).contains(u'\n'));
}

TEST(ReceiptLayout, TendersArePrintedWhenAboveZeroCashAlways)
{
    struct Case
    {
        QList<std::pair<const char *, const char *>> amounts;
        QStringList rows;
    };
    const Case cases[] = {
        {{{"SJXJ_JE", "0"}}, {"现金:          0"}},
        {{{"SJXJ_JE", "10"}, {"CZ_JE", "0"}, {"XY_JE", "-1"}, {"ZhaoLing", "0"}}, {"现金:         10"}},
        {{{"SJXJ_JE", "10"}, {"XY_JE", "5"}}, {"现金:         10信用卡:        5"}},
        {{{"SJXJ_JE", "1"}, {"CZ_JE", "2"}, {"XY_JE", "3"}, {"PJ_JE", "4"}, {"QT_JE", "5"}, {"ZhaoLing", "0.5"}},
         {"现金:          1储值卡:        2", "信用卡:        3票券:          4", "其它:          5找零:        0.5"}},
        {{{"SJXJ_JE", "1"}, {"PJ_JE", "4"}, {"QT_JE", "5"}},
         {"现金:          1票券:          4", "其它:          5"}},
        // An amount wider than its field is printed whole, and its piece takes a row of its own.
        {{{"SJXJ_JE", "1234567890123.5"}, {"ZhaoLing", "2"}}, {"现金:1234567890123.5", "找零:          2"}},
        // Amounts beyond what a box takes are still the program's own, read as the numbers they are.
        {{{"SJXJ_JE", "123456789012.5000"}, {"XY_JE", "123456789012.5000"}},
         {"现金:123456789012.5", "信用卡:123456789012.5"}},
    };
    for (const Case &c : cases) {
        ReceiptContent content = sale();
        // An empty bill, so only the listed amounts exist.
        content.bill = {};
        for (const auto &[field, amount] : c.amounts)
            content.bill.set(QString::fromLatin1(field), QString::fromLatin1(amount));
        const QStringList body = ReceiptLayout::body(content);
        // Steps past the last asterisk separator and the totals row that follows it.
        const qsizetype first = body.lastIndexOf(QString(32, u'*')) + 2; // after the totals
        EXPECT_EQ(body.mid(first), c.rows) << body.join('\n').toStdString();
    }
}

TEST(ReceiptLayout, WideValuesAreNeverCut)
{
    struct Case
    {
        ReportRow goods;
        QStringList rows;
    };
    const Case cases[] = {
        {line("矿泉水", "1", "2", "2"), {"矿泉水             1     2     2"}},
        // a cut before a two-byte character leaves a blank: the numbers keep their columns
        {line("特级初榨橄榄油礼盒装", "1", "168", "168"), {"特级初榨橄榄       1   168   168"}},
        {line("牛奶", "1200", "12345.5", "14814600"), {"牛奶                            ", "           1200 12345.5 14814600"}},
        {line("牛奶", "-1", "3.25", "-3.25"), {"牛奶              -1  3.25 -3.25"}},
        // a price that fills its column keeps a blank before it, and the row wraps
        {line("ABCDEFGHIJKLMNO", "1234567", "123456", "1.5"),
         {"ABCDEFGHIJKLMNO                 ", "            1234567 123456   1.5"}},
    };
    for (const Case &c : cases) {
        ReceiptContent content = sale();
        content.lines = {c.goods};
        const QStringList body = ReceiptLayout::body(content);
        // Goods rows start two rows after the column header and must run straight into the
        // separator, so no extra row may appear between them.
        const qsizetype first = body.indexOf(ReceiptLayout::TemplateColumnHeader) + 2;
        EXPECT_EQ(body.mid(first, c.rows.size()), c.rows) << body.join('\n').toStdString();
        // A value that does not fit moves the numbers to a second row, with the name padded to a
        // full row above. Where the name is cut, the quantity still ends at byte 20: 6 + 13 + 1,
        // and 12 + 7 + 1.
        EXPECT_EQ(body.value(first + c.rows.size()), QString(32, u'*'));
    }

    ReceiptContent member = sale();
    // A card number longer than its half-row is printed whole after its label.
    member.card = ReportRow{{"CardNo", "62220212345678901234"}, {"HY_Name", "欧阳明月"}, {"CZ_JinE", "30"}};
    const QStringList body = ReceiptLayout::body(member);
    EXPECT_TRUE(body.contains("会员卡号:62220212345678901234")) << body.join('\n').toStdString();
    EXPECT_TRUE(body.contains("姓名:欧阳明月   "));
    EXPECT_TRUE(body.contains("储值余额:     30卡消费:        0"));
}

TEST(ReceiptLayout, TheTemplateBodyHasNoCommandsAndFramesTheFooter)
{
    ReceiptContent c = sale();
    c.pageHeader = QStringLiteral("欢迎光临");
    c.pageFooter = QStringLiteral("谢谢惠顾");
    const QStringList body = ReceiptLayout::body(c);
    EXPECT_EQ(body.first(), "欢迎光临");
    EXPECT_EQ(body.mid(1, 5), (QStringList{QString(32, u'*'), "单号:XS-101-202403-0001         ",
                                            "日期:2024-03-05                 ", "备注:                           ",
                                            "收款:张三                       "}));
    EXPECT_TRUE(body.contains(ReceiptLayout::TemplateColumnHeader));
    EXPECT_FALSE(body.contains(ReceiptLayout::RawColumnHeader));
    EXPECT_EQ(body.mid(body.size() - 3), (QStringList{"", "", "谢谢惠顾"}));
    for (const QString &row : body) {
        for (QChar ch : row)
            EXPECT_GE(ch.unicode(), 0x20) << row.toStdString();
    }
    const QStringList raw = shown(ReceiptLayout::raw(c));
    // The company and title are centred in 32 bytes (12 + 8 + 12 and 13 + 6 + 13) and sit between
    // the first two command chunks, before the header.
    EXPECT_EQ(raw.mid(0, 5), (QStringList{"<1d2101>", QString(12, u' ') + "百货商店" + QString(12, u' '),
                                          QString(13, u' ') + "销售单" + QString(13, u' '), "<1d2100>", "欢迎光临"}));
    // The footer is the last text, placed between two command chunks.
    EXPECT_EQ(raw.mid(raw.size() - 3), (QStringList{"<1b6402>", "谢谢惠顾", "<1b6405>"}));
}
