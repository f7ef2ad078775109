/*
 * Tests how a settled till bill's receipt is printed. With PosPrint 启用 the receipt's GBK bytes go
 * to a port that resolves to a file in the fixture's temporary folder; with 禁用 the POSXSD template
 * goes to the recording output's printers. Each test writes the PrinterSet row through printSet,
 * rings up and settles a sale through sellWithCard, then calls print, which returns nullopt on
 * success or the reason text. written reads the port file back, and the raw-mode assertions depend
 * on it.
 */
#include "CheckoutFixture.h"

#include "pos/core/CheckoutBill.h"
#include "pos/core/ReceiptPrinter.h"
#include "pos/core/TillSettlement.h"
#include "common/text/Gbk.h"
#include "tests/common/print/RecordingOutput.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The receipt of a bill rung up and settled in the till's own datasets, printed by its print
// settings: raw to a port that is a file in the configured folder, or through the template.
class ReceiptPrinterTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // A skipped database parameter returns before the port folder, goods, card and bill are
        // set up.
        if (IsSkipped())
            return;
        // Relative port names resolve into the temporary folder, which is also where written looks
        // for them.
        ports.setFolder(out.path());
        // Seeds goods P1 and member card 8001, which sellWithCard rings up and charges.
        addGoods({"P1"});
        addCard({"8001"});
        bill = std::make_unique<CheckoutBill>(*data, settings);
        // readDefaultClient must succeed, or SetUp stops with a fatal failure.
        ASSERT_TRUE(bill->readDefaultClient());
        // The raw receipt centres this session company name in its heading; the template test
        // shows a settings value replacing it.
        session.CompanyName = QStringLiteral("百货商店");
    }
    void TearDown() override
    {
        // The bill is released before the base TearDown, because it was built on the fixture's
        // data module and settings.
        bill.reset();
        CheckoutTest::TearDown();
    }

    void printSet(const QString &posPrint, const QString &port, int copies)
    {
        // Only the print mode, port and copy count vary between tests; the printer names and
        // P_MoShi are always written with the same values.
        Sql::exec(db(), "update PrinterSet set PosPrint=?, PosPort=?, PCount=?, Printer=?, Printer2=?, P_MoShi=? where MName=?",
                  {posPrint, port, copies, QStringLiteral("前台打印机"), QStringLiteral("禁用"), QStringLiteral("直接打印"),
                   ReceiptPrinter::PrintSetName});
    }

    // Three of P1 for 30, paid 10 in cash and 20 from the card, settled as the payment does it.
    void sellWithCard()
    {
        bill->SetXSD();
        // The card is attached before the line, so the settlement request can take it from
        // attachedCard.
        ASSERT_EQ(bill->ReadMemberCard("8001", {}).kind, MemberCardCheck::Outcome::Kind::Accepted);
        ASSERT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
        bill->setQuantity("3");
        bill->writeTotal(); // as the payment dialog stores it before the settlement
        SettlementRequest request;
        request.number = bill->billNo();
        // Three of P1 at 10 gives 30 due, split into 10 cash and 20 stored value and tendered
        // exactly, so no change row is expected on the receipt.
        request.amounts.receivable = request.amounts.due = Decimal(30);
        request.amounts.cash = Decimal(10);
        request.amounts.storedValue = Decimal(20);
        request.amounts.tendered = Decimal(30);
        request.card = bill->attachedCard();
        SettlementContext context;
        context.period = session.CurQiJian;
        context.operatorName = session.CurOperName;
        // Settles on both of the data module's connections; any result other than Settled stops
        // the test before printing.
        ASSERT_EQ(TillSettlement(data->ADOConn(), data->ADOConn_PS(), context).settle(request),
                  TillSettlement::Result::Settled);
        // Rereads the header so the printer sees the row as the settlement left it.
        bill->header().refresh();
        // Clears prompts raised while ringing up, so tests can assert that printing itself prompts
        // nothing.
        prompt.messages.clear();
    }

    std::optional<QString> print(ReportOutput &output)
    {
        // A new printer is built on each call with the fixture's current port map, so cases that
        // remap ports take effect.
        return ReceiptPrinter(*data, settings, ports, database().programDir()).PrintReceipt(bill->card(), output);
    }

    QByteArray written(const QString &name) const
    {
        QFile file(QDir(out.path()).filePath(name));
        // A missing or unreadable file reads as the marker <missing>, which tests compare against
        // to show nothing was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir out;
    PortNames ports;
    std::unique_ptr<CheckoutBill> bill;
    RecordingOutput output;
};

TEST_P(ReceiptPrinterTest, ARawReceiptGoesToThePortAsManyTimesAsTheSettingsSay)
{
    printSet("启用", "receipt.bin", 2);
    sellWithCard();
    EXPECT_EQ(print(output), std::nullopt);
    const QByteArray bytes = written("receipt.bin");
    // Two copies were set, so the file must split into two equal halves that are byte-identical.
    ASSERT_EQ(bytes.size() % 2, 0);
    const QByteArray copy = bytes.left(bytes.size() / 2);
    EXPECT_EQ(bytes, copy + copy);
    EXPECT_TRUE(copy.startsWith(QByteArray::fromHex("1d2101")));
    EXPECT_TRUE(copy.endsWith(QByteArray::fromHex("1b6405")));

    // The receipt is GBK-encoded. The feed bytes are all below 0x80, so their Latin-1 string
    // matches the decoded text.
    const QString receipt = text::fromGbk(copy);
    const QString feed = QString::fromLatin1(QByteArray::fromHex("1b6401"));
    for (const QString &row : {
             // Rows are matched as substrings of the whole receipt, so their fixed-width padding
             // must match exactly. On failure the message prints the full receipt.
             QStringLiteral("单号:") + bill->billNo(),
             QStringLiteral("收款:张三"),
             QStringLiteral("会员卡号:8001   姓名:会员"),
             // the balance after the settlement took the 20 off the card's 50
             QStringLiteral("储值余额:     30卡消费:       20"),
             QStringLiteral("商品P1             3    10    30\x0c"),
             QStringLiteral("合计:         30实收:         30"),
             QStringLiteral("现金:         10储值卡:       20"),
         })
        EXPECT_TRUE(receipt.contains(row)) << row.toStdString() << "\n" << receipt.toStdString();
    // The company name and title are centred by leading spaces; 12 and 13 are the exact paddings
    // for these two texts.
    EXPECT_TRUE(receipt.contains(QString(12, u' ') + "百货商店"));
    EXPECT_TRUE(receipt.contains(QString(13, u' ') + "销售单")) << "the seeded title";
    EXPECT_FALSE(receipt.contains("找零:"));
    EXPECT_TRUE(receipt.contains(feed));
    // Raw printing records no template job and raises no prompt.
    EXPECT_TRUE(output.jobs.isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(ReceiptPrinterTest, WithoutABillNothingIsPrintedAndThatIsSaid)
{
    printSet("启用", "receipt.bin", 1);
    // Opening the bill without ringing anything up leaves nothing to print.
    data->openBill();
    print(output);
    // The empty case is reported through the prompt, not the return value, and the port file is
    // never created.
    EXPECT_EQ(prompt.texts(), QStringList{ReceiptPrinter::EmptyMessage});
    EXPECT_EQ(written("receipt.bin"), "<missing>");
}

// A receipt that cannot reach its printer writes nothing and gives the reason, naming the port,
// for the checkout to tell; the sale is not touched.
TEST_P(ReceiptPrinterTest, AReceiptThatCannotBeWrittenGivesTheReason)
{
    // LPT2 is mapped to a path that does not exist, so the device check fails without creating it.
    const QString missing = QDir(out.path()).filePath("no-such-device");
    ports.mapDevice("LPT2", missing);
    // A directory and a symlink named like port files; the link's target lies outside the folder,
    // and neither may be written through.
    ASSERT_TRUE(QDir(out.path()).mkdir("folder.bin"));
    ASSERT_TRUE(QFile::link("/tmp/elsewhere.bin", QDir(out.path()).filePath("link.bin")));
    sellWithCard();
    struct Case
    {
        QString posPrint, port, printMode;
        QStringList printers;
        QString reason;
    };
    // Each case writes the print set and mode, then prints on an output that has only the case's
    // printers. The last case turns raw printing off and gives no printer at all.
    const Case cases[] = {
        {"启用", "LPT2", "直接打印", {"前台打印机"}, "“LPT2”（" + missing + "）不存在或未连接"},
        {"启用", "/tmp/outside-the-folder.bin", "直接打印", {"前台打印机"},
         "“/tmp/outside-the-folder.bin”既不是打印端口（LPT、COM、USB），也不是System.ini [Ports] Folder所指文件夹中的文件"},
        {"启用", "folder.bin", "直接打印", {"前台打印机"}, "“folder.bin”（" + QDir(out.path()).filePath("folder.bin") + "）是文件夹"},
        {"启用", "link.bin", "直接打印", {"前台打印机"},
         "“link.bin”（" + QDir(out.path()).filePath("link.bin") + "）是符号链接，不向其写入"},
        {"禁用", "receipt.bin", "直接打印", {}, ReceiptPrinter::NoPrinterReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port.toStdString() + " " + c.posPrint.toStdString());
        printSet(c.posPrint, c.port, 1);
        Sql::exec(db(), "update PrinterSet set P_MoShi=? where MName=?", {c.printMode, ReceiptPrinter::PrintSetName});
        RecordingOutput none;
        none.printers = c.printers;
        // value(0) gives an empty default name when the case lists no printers.
        none.defaultName = c.printers.value(0);
        // Every refusal comes back as text and records no job.
        EXPECT_EQ(print(none), std::optional<QString>(c.reason));
        EXPECT_TRUE(none.jobs.isEmpty());
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
    // None of the refused targets was created, including the symlink's target.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists("/tmp/outside-the-folder.bin"));
    EXPECT_FALSE(QFile::exists("/tmp/elsewhere.bin"));
    // The settled bill is still present as one row after all the failed prints.
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {bill->billNo()}), 1);
}

TEST_P(ReceiptPrinterTest, TheTemplateReceiptPrintsOnTheFirstPrinterOnlyAsOftenAsSet)
{
    // The template is copied to report/POSXSD.vrt under the program directory before printing.
    QDir(database().programDir()).mkpath("report");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTORY_REPORT_DIR "/POSXSD.vrt"),
                            QDir(database().programDir()).filePath("report/POSXSD.vrt")));
    // A company name in the settings, to show that it replaces the session's value when the
    // template prints.
    settings.setText(TillSettings::CompanyName, QStringLiteral("设置里的公司"));
    printSet("禁用", "receipt.bin", 2);
    sellWithCard();
    EXPECT_EQ(print(output), std::nullopt);
    // Two copies, both on the first printer of the recording output.
    EXPECT_EQ(output.route(), (QStringList{"前台打印机", "前台打印机"}));
    EXPECT_EQ(session.CompanyName, "设置里的公司");
    ASSERT_FALSE(output.jobs.isEmpty());
    const QString page = output.jobs[0].text;
    for (const char *text : {"设置里的公司", "销售单", "收款:张三", "商品名称", "商品P1", "合计:", "储值卡:"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    // Template mode writes nothing to the configured port file.
    EXPECT_EQ(written("receipt.bin"), "<missing>");
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// A shop that gave no company name has 本店 on its receipts, raw and through the template, as on
// its documents.
TEST_P(ReceiptPrinterTest, AnEmptyCompanyNamePrintsAsThisShop)
{
    QDir(database().programDir()).mkpath("report");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTORY_REPORT_DIR "/POSXSD.vrt"),
                            QDir(database().programDir()).filePath("report/POSXSD.vrt")));
    // Both the session and the settings company names are emptied, so the receipt has no name to
    // take.
    session.CompanyName.clear();
    settings.setText(TillSettings::CompanyName, QString());
    sellWithCard();

    printSet("启用", "receipt.bin", 1);
    EXPECT_EQ(print(output), std::nullopt);
    // On the raw receipt the fallback name is centred with 14 leading spaces.
    EXPECT_TRUE(text::fromGbk(written("receipt.bin")).contains(QString(14, u' ') + "本店")) << written("receipt.bin").toStdString();

    printSet("禁用", "receipt.bin", 1);
    EXPECT_EQ(print(output), std::nullopt);
    // Exactly one job, since the raw print before it recorded none.
    ASSERT_EQ(output.jobs.size(), 1);
    EXPECT_TRUE(output.jobs[0].text.contains("本店")) << output.jobs[0].text.toStdString();
    EXPECT_TRUE(prompt.messages.isEmpty());
}

INSTANTIATE_DB_TEST_SUITE(ReceiptPrinterTest);
