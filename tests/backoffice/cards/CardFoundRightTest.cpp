// 解挂 of the card list's "更多功能" menu on a store the setup tools made, for operators whose rights
// are stored as the rights editor stores them: it needs 会员卡解挂, the right the editor grants, and
// 会员卡挂失 alone no longer allows it. A store brought up to the schema from before gives 会员卡解挂
// to whoever held 会员卡挂失.

#include "backoffice/app/BackOffice.h"
#include "backoffice/cards/TFM_ICFind.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "db/StoreSchema.h"
#include "tests/backoffice/app/VantoryStart.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

const QString Refused = QStringLiteral("您无此模块操作权限！");

class CardFoundRightTest : public SetupToolsVantoryTest
{
protected:
    void SetUp() override
    {
        SetupToolsVantoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName,isCZ,FZK) values('VIP','贵宾卡','启用',100)");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat) "
                        "values('8001','A1','VIP','王五','启用'),('8004','A4','VIP','李四','挂失')");
    }

    void addOperator(const QString &no, const QString &rights)
    {
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values(?,?,'X','系统操作员',?,?,'完全权限')",
                  {no, QStringLiteral("操作员") + no, text::hashPassword(QStringLiteral("pw") + no), rights});
    }
    QString rights(const QString &no) const
    {
        return Sql::scalar(db(), "select M_QuanXian from PerMsg where FNo=?", {no}).toString();
    }

    // The operator logged in, the card list opened on `card` and its menu entry run: what was said,
    // and whether the status panel opened for it (saved at once: the cards have no password).
    struct Outcome
    {
        QStringList said;
        QString panel;
    };
    Outcome runCardAction(const QString &no, const QString &card, const char *action)
    {
        Outcome outcome;
        if (!start(no, QStringLiteral("pw") + no)) {
            ADD_FAILURE() << "operator " << no.toStdString() << " did not start";
            return outcome;
        }
        const bool ran = walkModal<TFM_ICFind>(backOffice->main(), QStringLiteral("A_ICCardMsg"), "CloseButton",
                                               [&](TFM_ICFind &window) {
            auto *grid = window.findChild<QTableView *>("DBGridEh2");
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                if (grid->model()->index(row, 0).data().toString() == card)
                    grid->setCurrentIndex(grid->model()->index(row, 0));
            }
            QMenu *menu = window.findChild<QPushButton *>("MoreButton")->menu();
            for (QAction *entry : menu->actions()) {
                if (entry->objectName() == QLatin1String(action))
                    entry->trigger();
            }
            auto *panel = window.findChild<QWidget *>("GS");
            if (panel && panel->isVisible()) {
                outcome.panel = panel->findChild<QLabel *>("TitleLabel")->text();
                panel->findChild<QPushButton *>("SaveButton")->click();
            }
        });
        EXPECT_TRUE(ran);
        outcome.said = prompt.texts();
        stop();
        prompt.messages.clear();
        return outcome;
    }
    QString status(const QString &card) const
    {
        return Sql::scalar(db(), "select CardStat from ICCardMsg where CardNo=?", {card}).toString();
    }
};

TEST_P(CardFoundRightTest, FindingALostCardNeedsTheRightToFindItAndReportingLossDoesNotGiveIt)
{
    addOperator("21", "'会员卡资料','会员卡解挂'");
    addOperator("22", "'会员卡资料','会员卡挂失'");

    Outcome outcome = runCardAction("22", "8004", "A_ICJieGua");
    EXPECT_EQ(outcome.said, QStringList{Refused});
    EXPECT_TRUE(outcome.panel.isEmpty());
    EXPECT_EQ(status("8004"), "挂失");

    outcome = runCardAction("21", "8004", "A_ICJieGua");
    EXPECT_EQ(outcome.panel, "会员卡解挂");
    EXPECT_EQ(outcome.said, QStringList{"解挂成功！"});
    EXPECT_EQ(status("8004"), "启用");

    // Each right opens its own action only.
    outcome = runCardAction("21", "8001", "A_ICGuaShi");
    EXPECT_EQ(outcome.said, QStringList{Refused});
    outcome = runCardAction("22", "8001", "A_ICGuaShi");
    EXPECT_EQ(outcome.said, QStringList{"挂失成功！"});
    EXPECT_EQ(status("8001"), "挂失");
}

// Operators of a store from before the right was split keep what they could do, and nobody gains
// more: only the holders of 会员卡挂失 get 会员卡解挂, once.
TEST_P(CardFoundRightTest, AStoreBroughtUpToTheSchemaGivesTheRightToWhoeverMayReportLoss)
{
    Sql::exec(db(), "update SchemaVersion set Version=20");
    addOperator("31", "'会员卡资料','会员卡挂失'");
    addOperator("32", "'会员卡资料','会员卡挂失','会员卡解挂'");
    addOperator("33", "'会员卡资料','会员卡禁用'");
    addOperator("34", "完全权限");
    addOperator("35", "");
    const QString before32 = rights("32");

    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    EXPECT_EQ(rights("31"), "'会员卡资料','会员卡挂失','会员卡解挂'");
    EXPECT_EQ(rights("32"), before32);
    EXPECT_EQ(rights("33"), "'会员卡资料','会员卡禁用'");
    EXPECT_EQ(rights("34"), "完全权限");
    EXPECT_EQ(rights("35"), "");

    const Outcome outcome = runCardAction("31", "8004", "A_ICJieGua");
    EXPECT_EQ(outcome.said, QStringList{"解挂成功！"});
    EXPECT_EQ(status("8004"), "启用");
    EXPECT_EQ(runCardAction("33", "8001", "A_ICJieGua").said, QStringList{Refused});
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CardFoundRightTest);
