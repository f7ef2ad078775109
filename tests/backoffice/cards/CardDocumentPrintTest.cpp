// Printing card documents: the refusals, and what goes out on the document's own printer.

#include "CardFixture.h"

#include "backoffice/cards/ConsumptionPrint.h"
#include "backoffice/cards/CountTopUpPrint.h"
#include "backoffice/core/Session.h"
#include "tests/common/print/RecordingOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class CardDocumentPrintTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // When the base fixture skipped this database engine, nothing more is set up, because the
        // inserts below would fail on it.
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir(programDir.path()).mkpath(QStringLiteral("report")));
        // The three templates are copied into the temporary program directory's report folder,
        // which is where print looks for them through the program directory in the context.
        for (const QString &name : {QStringLiteral("充次单.vrt"), QStringLiteral("消费单.vrt"), QStringLiteral("消费单JC.vrt")})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(name),
                                    QDir(programDir.path()).filePath(QStringLiteral("report/") + name)));
        session.CurOperName = QStringLiteral("张三");
        // Only the top-up document's printer row is changed, naming a first and a second printer.
        // The first test checks that the job goes only to Printer.
        Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', Printer2='前台打印机', P_MoShi='直接打印', PCount='1' "
                        "where MName=?", {CountTopUpPrint::DocumentName});
        // isFlag=1 makes JC1 audited. The refusal test clears it to reach the unaudited case. The
        // single line, five of G1 at 10, gives the amount of 50.
        Sql::exec(db(), "insert into ICJiCi_M(DH,FDate,FCardNo,FYS_JinE,FSS_JinE,FCZY,isFlag) values('JC1','2010-08-05','8001',50,50,'张三',1)");
        Sql::exec(db(), "insert into ICJiCi_D(DH,Fincode,FSL,FDJ,FJJ,FJE) values('JC1','G1',5,10,4,50)");
    }
    // The document as the page shows it: its header, lines and card.
    void show()
    {
        // The header is reopened on JC1 before the lines are reloaded and the card view is opened
        // on 8001, so print sees the header, lines and card together.
        DataSet &header = data->ICJiCi_M();
        header.close();
        header.setSql("select * from ICJiCi_M where DH=:DH");
        header.setParam("DH", "JC1");
        header.open();
        data->reloadJiCiLines();
        DataSet &card = data->ICCardMsg_V();
        card.close();
        card.setSql("select * from ICCardMsg_V where CardNo=:CardNo");
        card.setParam("CardNo", "8001");
        card.open();
    }
    // By default an unaudited document is refused. The amount text "50" is the one that appears on
    // paper as 伍拾圆整.
    bool print(const QString &unaudited = QStringLiteral("禁用"))
    {
        CountTopUpPrint::Context context{session, unaudited, programDir.path(), output};
        return CountTopUpPrint::print(*data, QStringLiteral("50"), context);
    }
    QString printed() const
    {
        // All whitespace is stripped from the first job, so the contains checks do not depend on
        // the template's layout or line breaks. With no job the result is an empty string, and
        // every contains check fails.
        return output.jobs.isEmpty() ? QString() : QString(output.jobs.first().text).remove(QRegularExpression(QStringLiteral("\\s+")));
    }

    // programDir holds the copied templates for the life of the fixture. session carries the
    // operator name and receives the company name. output records every job with its route instead
    // of printing it.
    QTemporaryDir programDir;
    Session session;
    RecordingOutput output;
};

TEST_P(CardDocumentPrintTest, AnAuditedTopUpPrintsItsCardItemsAndAmountOnTheDocumentsPrinter)
{
    show();
    ASSERT_TRUE(print());
    EXPECT_EQ(output.route(), QStringList{"仓库打印机"}); // never on the second printer
    for (const QString &expected : {QStringLiteral("本店"), QStringLiteral("会员卡充次单"), QStringLiteral("JC1"), QStringLiteral("8001"),
                                    QStringLiteral("王五"), QStringLiteral("洗车"), QStringLiteral("伍拾圆整"), QStringLiteral("张三")})
        EXPECT_TRUE(printed().contains(expected)) << expected.toStdString() << "\n" << printed().toStdString();
    // Printing also fills the session's company name, the same name that appears on paper.
    EXPECT_EQ(session.CompanyName, QStringLiteral("本店"));
}

TEST_P(CardDocumentPrintTest, NothingShownOrAnOpenDocumentIsRefusedUnlessOpenPrintsAreOn)
{
    DataSet &header = data->ICJiCi_M();
    // With no header row, print refuses with the empty-report message before any audit check is
    // made.
    openEmpty(header, "ICJiCi_M");
    EXPECT_FALSE(print());
    EXPECT_EQ(prompt.texts(), QStringList{"报表数据为空！"});

    Sql::exec(db(), "update ICJiCi_M set isFlag=0");
    show();
    // An empty setting refuses like "禁用"; only "启用" lets an unaudited document print.
    const std::pair<const char *, bool> cases[] = {{"禁用", false}, {"", false}, {"启用", true}};
    for (const auto &[setting, prints] : cases) {
        // Messages and jobs are cleared before each case, so each expectation sees only that
        // setting's outcome.
        prompt.messages.clear();
        output.jobs.clear();
        EXPECT_EQ(print(QString::fromUtf8(setting)), prints) << setting;
        EXPECT_EQ(prompt.texts(), prints ? QStringList() : QStringList{"未审核单据不能打印！"}) << setting;
        EXPECT_EQ(output.jobs.size(), prints ? 1 : 0) << setting;
    }
}

// A count consumption prints on its own template what each item took and what stays on the card
// (never less than nothing); an ordinary one uses the plain template.
TEST_P(CardDocumentPrintTest, ACountConsumptionPrintsWhatEachItemCameTo)
{
    // Line G1 takes 3 with FJCYE 5, and G2 takes 2 with FJCYE 1. The expected balances are 5−3=2,
    // and 1−2=−1 printed as 0, as the comment above says.
    Sql::exec(db(), "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FSS_JinE,FJC_JE,FCZY,isFlag) "
                    "values('XF1','2010-08-05','8001','计次消费',50,50,50,'张三',1)");
    Sql::exec(db(), "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ,FJCYE) "
                    "values('XF1','G1',10,100,10,3,30,4,5),('XF1','G2',10,100,10,2,20,4,1)");
    DataSet &header = data->ICXiaoFei_M();
    header.close();
    header.setSql("select * from ICXiaoFei_M where DH='XF1'");
    header.open();
    data->reloadXiaoFeiLines();
    // The template is picked from FXF_Type: 计次消费 gives the count template.
    EXPECT_EQ(ConsumptionPrint::document(*data).templateBase, "消费单JC");
    ConsumptionPrint::Context context{session, QStringLiteral("禁用"), programDir.path(), output};
    ASSERT_TRUE(ConsumptionPrint::print(*data, QStringLiteral("50"), context));
    for (const QString &expected : {QStringLiteral("会员卡消费单"), QStringLiteral("项目名称：洗车"), QStringLiteral("本次消费：3次"),
                                    QStringLiteral("计次余额：2次"), QStringLiteral("项目名称：按摩"), QStringLiteral("计次余额：0次"),
                                    QStringLiteral("伍拾圆整")})
        EXPECT_TRUE(printed().contains(expected)) << expected.toStdString() << "\n" << printed().toStdString();

    Sql::exec(db(), "update ICXiaoFei_M set FXF_Type='普通消费'");
    // The header is refreshed so that document() reads the changed type from the database and not
    // the cached row.
    header.refresh();
    const CardDocumentPrint::Document ordinary = ConsumptionPrint::document(*data);
    EXPECT_EQ(ordinary.templateBase, "消费单");
    EXPECT_FALSE(ordinary.variables.contains("计次内容"));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CardDocumentPrintTest);
