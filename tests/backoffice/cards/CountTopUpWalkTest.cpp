// A clerk's count top-up through Vantory assembled as main() assembles it: the real action table,
// the real rights, the real card operations window and goods picker.

#include "backoffice/app/BackOffice.h"
#include "backoffice/masterdata/PickCaller.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Connection = QStringLiteral("count-top-up-store");

class CountTopUpWalkTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        text::setPasswordHashCostForTests(true);
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05','收银员甲','SY','系统操作员',?,?,?)",
                  {text::hashPassword("clerk"), "'会员卡充次'", "'01'"});
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ,FJQJ) values('G1','洗车','XC','02','次',25,10)");
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName,isCZ,FZK) values('VIP','贵宾卡','启用',100)");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat,isJC,CZ_JinE) "
                        "values('8001','A1','VIP','王五','启用','启用',0),('8002','A2','VIP','赵六','启用','禁用',0)");
        TFM_Main::Environment env;
        env.programDir = database().programDir();
        env.connectionName = Connection;
        env.startProgram = [](const QString &, const QStringList &) {};
        env.runLogin = StartUpSteps::logInAs("05", "clerk");
        backOffice = std::make_unique<BackOffice>(env);
        backOffice->main().show();
        ASSERT_TRUE(backOffice->main().startUp());
        prompt.messages.clear();
    }
    void TearDown() override
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
        DbTest::TearDown();
    }

    // Runs the action with the clerk's walk inside the window it shows.
    bool runAction(std::function<void(QDialog &)> walk)
    {
        QTimer::singleShot(0, &backOffice->main(), [this, walk] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window)
                return;
            shownTitle = window->windowTitle();
            walk(*window);
            window->reject();
        });
        return backOffice->main().runAction("A_ICJiCi");
    }

    template <typename T>
    static T *find(QDialog &window, const QString &name)
    {
        T *child = window.findChild<T *>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    static void type(QDialog &window, const QString &edit, const QString &text)
    {
        QLineEdit *e = find<QLineEdit>(window, edit);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // The card number typed and Enter.
    static void enterCard(QDialog &window, const QString &card)
    {
        type(window, "FCardNo", card);
        QTest::keyClick(find<QLineEdit>(window, "FCardNo"), Qt::Key_Return);
    }
    // "添加项目", and the goods item chosen in the picker that opens.
    static void addItem(QDialog &window, const QString &code)
    {
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&choose, code] {
            if (auto *picker = qobject_cast<TFM_BasicSet *>(QApplication::activeModalWidget())) {
                choose.stop();
                picker->pickGoodsDirectly(PickCallers::CountCardTopUp, code);
            }
        });
        choose.start(5);
        find<QPushButton>(window, "AddItemsButton")->click();
        choose.stop();
    }
    // The count of the current line typed into the grid's 数量 cell.
    static void typeCount(QDialog &window, const QString &count)
    {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        const QModelIndex cell = grid->currentIndex();
        ASSERT_TRUE(cell.isValid());
        ASSERT_EQ(grid->model()->headerData(cell.column(), Qt::Horizontal).toString(), "数量");
        grid->edit(cell);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, count);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor's text through its event queue
        EXPECT_EQ(grid->model()->data(cell).toString(), count);
    }

    QString number(const QString &sql) const { return Decimal::fromVariant(Sql::scalar(db(), sql)).toString(); }

    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
    QString shownTitle;
};

TEST_P(CountTopUpWalkTest, AClerkTopsUpACardAndTheAuditAddsItsCountsAndTheReceivable)
{
    QString due;
    const bool ran = runAction([&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "A1"); // the inner code finds the card too
        EXPECT_EQ(find<QLineEdit>(window, "HY_Name")->text(), "王五");
        addItem(window, "G1");
        typeCount(window, "2");
        auto *grid = find<QTableView>(window, "DBGridEh1");
        QTest::keyClick(grid, Qt::Key_Return); // Enter walks on to the price
        EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(), "单价");
        due = find<QLineEdit>(window, "FYS_JinE")->text();
        type(window, "FSS_JinE", due);
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_FALSE(find<QLineEdit>(window, "FSS_JinE")->isEnabled()); // audited: read-only
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员卡充次】");
    EXPECT_EQ(Decimal::parse(due), Decimal::parse(u"50"));
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select FSL from ICJiCi_N where FCardNo='A1' and Fincode='G1'"), "2");
    EXPECT_EQ(number("select FJE from ICJiCi_N where FCardNo='A1' and Fincode='G1'"), "50");
    EXPECT_EQ(number("select count(*) from ICJiCi_M where isFlag=1"), "1");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='应收' and FClientNO='A1'"), "50");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='现金' and FClientNO='A1'"), "-50");
    for (const RecordingPrompt::Message &m : prompt.messages)
        EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
}

// A void asks first; on OK the open document and its lines go, once audited it is kept.
TEST_P(CountTopUpWalkTest, VoidingAnOpenTopUpDeletesItAfterItsQuestion)
{
    runAction([&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        addItem(window, "G1");
        ASSERT_EQ(number("select count(*) from ICJiCi_D"), "1");
        prompt.answers = {false};
        find<QPushButton>(window, "VoidButton")->click();
        EXPECT_EQ(number("select count(*) from ICJiCi_M"), "1");
        prompt.answers = {true};
        find<QPushButton>(window, "VoidButton")->click();
        EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "");
    });
    EXPECT_EQ(number("select count(*) from ICJiCi_M"), "0");
    EXPECT_EQ(number("select count(*) from ICJiCi_D"), "0");
    EXPECT_EQ(prompt.texts().count(QStringLiteral("确认作废本单据吗？")), 2);
}

// Cards that cannot take counts are refused on leaving the card box, which is emptied.
TEST_P(CountTopUpWalkTest, ACardThatCannotTakeCountsIsRefusedAndTheBoxEmptied)
{
    Sql::exec(db(), "insert into ICCardMsg(CardNo,CardTypeNo,CardStat,isJC,YX_Date) values('8003','VIP','启用','启用','2001-01-31'),"
                    "('8004','VIP','禁用','启用',null)");
    const std::pair<const char *, const char *> cases[] = {{"9999", "无此卡号，请重新输入！"},
                                                           {"8002", "此卡无计次功能！"},
                                                           {"8003", "此卡已过有效期！"},
                                                           {"8004", "此卡已禁用！"}};
    runAction([&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        for (const auto &[card, message] : cases) {
            prompt.messages.clear();
            enterCard(window, QString::fromUtf8(card));
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(message)}) << card;
            EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "") << card;
            EXPECT_EQ(find<QLineEdit>(window, "HY_Name")->text(), "") << card;
        }
    });
    EXPECT_EQ(number("select count(*) from ICJiCi_M"), "0");
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CountTopUpWalkTest);
