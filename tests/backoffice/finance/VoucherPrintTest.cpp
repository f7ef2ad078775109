// Printing the voucher shown: each kind on its own template, print settings row and printer, with
// its partner and the amount positive in figures and in words.

#include "VoucherFixture.h"

#include "backoffice/core/Session.h"
#include "backoffice/finance/VoucherAudit.h"
#include "backoffice/finance/VoucherPrint.h"
#include "tests/common/print/RecordingOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class VoucherPrintTest : public VoucherTest
{
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        if (IsSkipped())
            return;
        // Copies every kind's .vrt template from VANTORY_REPORT_DIR into report/ under the
        // temporary program directory, which is the directory each print context names, so a
        // missing template fails setup instead of a print.
        ASSERT_TRUE(QDir(programDir.path()).mkpath(QStringLiteral("report")));
        for (const VoucherKindInfo &info : voucherKinds())
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(info.name + ".vrt"),
                                    QDir(programDir.path()).filePath("report/" + info.name + ".vrt")));
        // The session's operator name is what the printed voucher is expected to carry as "负责人：张三"
        // and "操作员：张三".
        session.CurOperName = QStringLiteral("张三");
    }
    QString printed() const
    {
        // Strips all whitespace from the last job's text, so expected strings match however the
        // template spaces its fields; gives an empty string when nothing was printed.
        return output.jobs.isEmpty() ? QString() : QString(output.jobs.last().text).remove(QRegularExpression(QStringLiteral("\\s+")));
    }

    QTemporaryDir programDir;
    Session session;
    RecordingOutput output;
};

TEST_P(VoucherPrintTest, EachVoucherPrintsItsPartnerAndItsAmountPositive)
{
    struct Case
    {
        VoucherKind kind;
        const char *partner;
        const char *partnerName;
        const char *shown; // the amount as the page shows it
        const char *words;
    };
    // Amounts are given as the page shows them, always positive; 1234.56 reads 壹仟贰佰叁拾肆圆伍角陆分, while
    // 0.5 has no yuan part and reads just 伍角.
    const Case cases[] = {
        {VoucherKind::Receivable, "K1", "华联超市", "1234.56", "壹仟贰佰叁拾肆圆伍角陆分"},
        {VoucherKind::Receipt, "K1", "华联超市", "100", "壹佰圆整"},
        {VoucherKind::Payable, "P1", "太古饮料", "80", "捌拾圆整"},
        {VoucherKind::Payment, "P1", "太古饮料", "0.5", "伍角"},
    };
    for (const Case &c : cases) {
        const VoucherKindInfo &info = voucherKind(c.kind);
        SCOPED_TRACE(info.name.toStdString());
        // Gives this kind's settings row two printers, direct printing, one copy and a footer
        // holding the kind's name, so finding that footer proves this row was the one used.
        Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', Printer2='前台打印机', P_MoShi='直接打印', PCount='1', "
                        "YeJiao=? where MName=?", {info.name + QStringLiteral("页脚"), info.name});
        DataSet &set = enter(c.kind, QString::fromUtf8(c.partner), QString::fromUtf8(c.shown));
        ASSERT_EQ(VoucherAudit::audit(set, c.kind, QString::fromUtf8(c.shown)), VoucherAuditResult::Audited);
        VoucherPrint::Context context{session, programDir.path(), output};
        ASSERT_TRUE(VoucherPrint::print(*data, c.kind, QString::fromUtf8(c.shown), context));
        EXPECT_EQ(output.route().last(), "仓库打印机");
        for (const QString &expected : {QStringLiteral("本店"), info.name, set.text("FDH"), QString::fromUtf8(c.partnerName),
                                        QString::fromUtf8(c.words), QStringLiteral("¥") + QString::fromUtf8(c.shown),
                                        QStringLiteral("八月"), QStringLiteral("负责人：张三"), QStringLiteral("操作员：张三"),
                                        info.name + QStringLiteral("页脚")})
            EXPECT_TRUE(printed().contains(expected)) << expected.toStdString() << "\n" << printed().toStdString();
        // Settled kinds may store the amount negative, so neither the figure nor the words may
        // carry a minus.
        EXPECT_FALSE(printed().contains(QStringLiteral("¥-")) || printed().contains(QStringLiteral("金额大写：负"))) << printed().toStdString();
    }
    // Four cases at one copy each make four jobs.
    EXPECT_EQ(output.jobs.size(), 4); // never on the second printer
}

TEST_P(VoucherPrintTest, NothingShownIsNotPrinted)
{
    // Clearing FuKuan leaves the payment list of the period with no voucher to show.
    Sql::exec(db(), "delete from FuKuan");
    data->openPeriod(VoucherKind::Payment);
    VoucherPrint::Context context{session, programDir.path(), output};
    // With nothing shown, print returns false after the empty-report message and sends no job.
    EXPECT_FALSE(VoucherPrint::print(*data, VoucherKind::Payment, QString(), context));
    EXPECT_EQ(prompt.texts(), QStringList{"报表数据为空！"});
    EXPECT_TRUE(output.jobs.isEmpty());
}

INSTANTIATE_DB_TEST_SUITE(VoucherPrintTest);

} // namespace
