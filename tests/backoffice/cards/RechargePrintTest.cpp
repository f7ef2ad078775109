// Printing recharge and points documents: master the document, detail the card, the amount as shown.

#include "CardFixture.h"

#include "backoffice/cards/CardPageParts.h"
#include "backoffice/cards/RechargePrint.h"
#include "backoffice/core/Session.h"
#include "tests/common/print/RecordingOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class RechargePrintTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        // Both report files are copied under a temporary program directory, which the print
        // context below receives.
        ASSERT_TRUE(QDir(programDir.path()).mkpath(QStringLiteral("report")));
        for (const QString &name : {QStringLiteral("储值单.vrt"), QStringLiteral("积分单.vrt")})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(name),
                                    QDir(programDir.path()).filePath(QStringLiteral("report/") + name)));
        session.CurOperName = QStringLiteral("张三");
        // Both document types print directly to one printer, one copy, so route() can be compared
        // with that single name.
        Sql::exec(db(), "update PrinterSet set Printer='前台打印机', P_MoShi='直接打印', PCount='1' where MName in (?,?)",
                  {RechargePrint::RechargeName, RechargePrint::PointsName});
        // Both documents are stored audited: credit 110 for 100 received, and 9 points for 99.9
        // spent.
        Sql::exec(db(), "insert into ICChuZhi(DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                        "values('CZ1','2010-08-05','8001',110,100,'后台储值','张三',1)");
        Sql::exec(db(), "insert into ICJiFen(DH,FDate,FCardNo,FXF_JinE,FJiFen,FType,FCZY,isFlag) "
                        "values('JF1','2010-08-05','8001',99.9,9,'消费积分','张三',1)");
    }
    QString printed() const
    {
        // Whitespace is stripped from the first job so expected strings match however the report
        // lays out text. No job gives an empty string, which fails every contains check.
        return output.jobs.isEmpty() ? QString() : QString(output.jobs.first().text).remove(QRegularExpression(QStringLiteral("\\s+")));
    }

    QTemporaryDir programDir;
    Session session;
    RecordingOutput output;
};

TEST_P(RechargePrintTest, EachDocumentPrintsWithItsCardAndAmountOnItsPrinter)
{
    struct Case
    {
        CardDocumentPrint::Document document;
        const char *table, *number, *shown;
        QStringList expected;
    };
    // The shown amount is what the page displays. The recharge prints the stored credit 110.00 and
    // the shown 100 in capital numerals; the points document prints the shown 99.90 in words.
    const Case cases[] = {
        {RechargePrint::recharge(*data), "ICChuZhi", "CZ1", "100",
         {"会员卡储值单", "CZ1", "8001", "王五", "110.00", "壹佰圆整", "张三"}},
        {RechargePrint::points(*data), "ICJiFen", "JF1", "99.90", {"积分增减单", "JF1", "8001", "王五", "玖拾玖圆玖角"}},
    };
    for (const Case &c : cases) {
        CardPageParts::openHeader(c.document.header, QString::fromLatin1(c.table), QString::fromLatin1(c.number));
        CardPageParts::openCardView(c.document.lines, QStringLiteral("8001"));
        // Cleared for each case, so printed() reads only this document's job.
        output.jobs.clear();
        CardDocumentPrint::Context context{session, QStringLiteral("禁用"), programDir.path(), output};
        ASSERT_TRUE(CardDocumentPrint::print(*data, c.document, QString::fromLatin1(c.shown), context)) << c.table;
        EXPECT_EQ(output.route(), QStringList{"前台打印机"});
        for (const QString &expected : c.expected)
            EXPECT_TRUE(printed().contains(expected)) << expected.toStdString() << "\n" << printed().toStdString();
    }
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(RechargePrintTest);
