// The administrator edits the operators' rights through the main window's
// 权限设置 action, on a store the setup tools made; the rights written open
// exactly the actions they name.

#include "backoffice/app/BackOffice.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "backoffice/core/OperatorLogin.h"
#include "backoffice/core/Session.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_UserSet.h"
#include "common/db/Sql.h"
#include "common/db/WarehouseRights.h"
#include "common/text/PasswordHash.h"
#include "db/BaseSeeds.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SetupToolsStore.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The one prompt a successful save leaves, which expectSavedAfterTransaction compares against.
const QString Saved = QStringLiteral("保存成功！");

// SetUp seeds operators, a shop assistant, a warehouse and known modules, then logs in as the
// administrator. The helpers find the window's three lists by object name, read their captions and
// ticks, and read the two rights columns of PerMsg. ListView3 holds operators, ListView2 modules
// and ListView1 warehouses, as the header texts checked in the listing test show.
class UserSetTest : public SetupToolsVantoryTest
{
protected:
    void SetUp() override
    {
        SetupToolsVantoryTest::SetUp();
        // A skipped or fatally failed base setup returns before any row is written, so nothing is
        // inserted into a store that was never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 张三 comes first: a look-up by name prefix would take 张三 for 张.
        addOperator("11", QStringLiteral("张三"), "'销售出库'", "'01'");
        // 张 holds the purchase module and warehouse 02 while 张三 holds sales and 01, so the ticks
        // shown tell the two apart.
        addOperator("12", QStringLiteral("张"), "'采购入库'", "'02'");
        // 13 has no password and the job 营业员 rather than 系统操作员; the listing test expects it absent
        // from the operator list.
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo) "
                        "values('13','店员甲','DY','营业员')");
        // Warehouse 02 backs 张's '02' right; the list shows it as "02 二仓".
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('02','二仓')");
        // Each row is name, description and group. The padded description checks trimming. The
        // NULL, empty, 会员, 前台 and 其它 groups check which modules are offered. 权限设置 and 系统设置 serve
        // the login test.
        const QList<QVariantList> modules = {{"采购入库", " 采购单 ", "进销存"},
                                             {"销售出库", "销售单", "进销存"},
                                             {"无组模块", "a", QVariant()},
                                             {"空组模块", "b", ""},
                                             {"会员卡", "c", "会员"},
                                             {"前台收银", "d", "前台"},
                                             {"外部模块", "e", "其它"},
                                             {"权限设置", "f", "进销存"},
                                             {"系统设置", "g", "进销存"}};
        // The seeded rows of these names make way for ones of known description and group.
        for (const QVariantList &m : modules) {
            Sql::exec(db(), "delete from ModuleMsg where 模块名称=?", {m.first()});
            // The three values of the row bind to the three placeholders in order.
            Sql::exec(db(), "insert into ModuleMsg(模块名称,描述,系统名称) values(?,?,?)", m);
        }
        // The rows above are written before the login, so the window opened later reads them; a
        // failed login is fatal and the test body does not run.
        ASSERT_TRUE(start(BaseSeeds::AdminNo, SetupToolsStore::AdminPassword));
    }
    // The password stored is the hash of "pw" followed by the number, so operator 12 logs in with
    // pw12. m and d are stored as given, so callers pass quoted lists such as "'01'".
    void addOperator(const QString &no, const QString &name, const QString &m, const QString &d)
    {
        Sql::exec(db(),
                  "insert into "
                  "PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                  "values(?,?,'X','系统操作员',?,?,?)",
                  {no, name, text::hashPassword(QStringLiteral("pw") + no), m, d});
    }

    // Runs the action with `inside` run in its window, which is closed after it.
    bool open(std::function<void(TFM_UserSet &)> inside)
    {
        // The main window's A_UserSet action and the closing button TeThemeButton5 are handed to
        // walkModal, and its result is returned for the test to check.
        return walkModal<TFM_UserSet>(backOffice->main(), QStringLiteral("A_UserSet"), "TeThemeButton5", inside);
    }

    static QTreeWidget *list(TFM_UserSet &w, const char *name) { return w.findChild<QTreeWidget *>(name); }
    // Texts of the top-level items only, in the order the list shows them.
    static QStringList column(QTreeWidget *list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    // Captions of the top-level items whose first column is fully Checked; partially checked items
    // are left out.
    static QStringList ticked(QTreeWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                texts << list->topLevelItem(i)->text(0);
        }
        return texts;
    }
    // Matches the whole caption, so 张 never finds 张三. A miss records a non-fatal failure naming
    // the caption and returns nullptr.
    static QTreeWidgetItem *item(QTreeWidget *list, const QString &caption)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0) == caption)
                return list->topLevelItem(i);
        }
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // The tests read ticks right after this call, so the window must load an operator's rights as
    // soon as the current item changes.
    static void choose(TFM_UserSet &w, const QString &name)
    {
        list(w, "ListView3")->setCurrentItem(item(list(w, "ListView3"), name));
    }
    // Sets the check state directly rather than by a click; on defaults to ticking.
    static void tick(TFM_UserSet &w, const char *listName, const QString &caption, bool on = true)
    {
        item(list(w, listName), caption)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // The ASSERT returns only from this helper, so a disabled action fails the test while the
    // caller carries on. A caption not found records a failure without triggering anything.
    static void menu(TFM_UserSet &w, const char *listName, const QString &caption)
    {
        for (QAction *action : list(w, listName)->actions()) {
            if (action->text() == caption) {
                ASSERT_TRUE(action->isEnabled()) << caption.toStdString();
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << caption.toStdString();
    }
    // The full-rights box: it shows checked for 管理员, and when saved it writes 完全权限 into both
    // columns.
    static QCheckBox *full(TFM_UserSet &w) { return w.findChild<QCheckBox *>("CheckBox1"); }
    static void ok(TFM_UserSet &w) { w.findChild<QPushButton *>("TeThemeButton4")->click(); }

    // Gives "modules|warehouses" for one operator, for example "'销售出库'|'01'" for 11, and an empty
    // string when no row matches.
    QString rights(const QString &no) const
    {
        QSqlQuery q = Sql::exec(db(), "select M_QuanXian,D_QuanXian from PerMsg where FNo=?", {no});
        return q.next() ? q.value(0).toString() + u'|' + q.value(1).toString() : QString();
    }
    QStringList allRights() const
    {
        // Ordered by number, so two snapshots are equal only if no row's rights changed.
        QSqlQuery q = Sql::exec(db(), "select FNo,M_QuanXian,D_QuanXian from PerMsg order by FNo");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return rows;
    }
    void expectSavedAfterTransaction()
    {
        // Exactly one prompt, the saved one. The ASSERT stops before first() is read when the list
        // differs, so callers that saved earlier must clear prompt.messages first.
        ASSERT_EQ(prompt.texts(), QStringList{Saved});
        EXPECT_FALSE(prompt.messages.first().insideTransaction);
    }

};

TEST_P(UserSetTest, ListsOperatorsGrantableModulesAndWarehouses)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        EXPECT_EQ(w.objectName(), "FM_UserSet");
        EXPECT_EQ(w.windowTitle(), "权限设置");
        auto *book = w.findChild<QTabWidget *>("Book");
        ASSERT_TRUE(book);
        EXPECT_EQ(book->tabText(0), "用户权限");
        EXPECT_EQ(list(w, "ListView3")->headerItem()->text(0), "用户名");
        EXPECT_EQ(list(w, "ListView3")->headerItem()->text(1), "编号");
        EXPECT_EQ(list(w, "ListView2")->headerItem()->text(0), "模块操作权限");
        EXPECT_EQ(list(w, "ListView2")->headerItem()->text(1), "描述");
        EXPECT_EQ(list(w, "ListView1")->headerItem()->text(0), "仓库操作权限");
        // Operators only, not the shop staff.
        EXPECT_EQ(column(list(w, "ListView3"), 0), (QStringList{"管理员", "张三", "张"}));
        EXPECT_EQ(column(list(w, "ListView3"), 1), (QStringList{"00", "11", "12"}));
        const QStringList modules = column(list(w, "ListView2"), 0);
        // A module of no group (NULL or empty) is offered; one of another group is
        // not.
        for (const char *name : {"采购入库", "销售出库", "无组模块", "空组模块", "会员卡", "前台收银", "报表设计"})
            EXPECT_TRUE(modules.contains(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(modules.contains("外部模块"));
        // Both modules were re-inserted in this order in SetUp, and the list keeps the purchase
        // module first.
        EXPECT_LT(modules.indexOf("采购入库"), modules.indexOf("销售出库"));
        // The description stored as " 采购单 " is shown trimmed.
        EXPECT_EQ(item(list(w, "ListView2"), "采购入库")->text(1), "采购单");
        // Captions are "number name"; only the first two are checked.
        EXPECT_EQ(column(list(w, "ListView1"), 0).mid(0, 2), (QStringList{"01 总仓", "02 二仓"}));
        // Nothing is ticked until an operator is chosen.
        EXPECT_TRUE(ticked(list(w, "ListView2")).isEmpty());
    }));
}

TEST_P(UserSetTest, ChoosingAnOperatorShowsTheirTicksByNumberNotByNamePrefix)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        // If 张 were found by a name prefix, 张三's sales and 01 rights would show here.
        choose(w, "张");
        EXPECT_FALSE(full(w)->isChecked());
        EXPECT_EQ(ticked(list(w, "ListView2")), QStringList{"采购入库"});
        EXPECT_EQ(ticked(list(w, "ListView1")), QStringList{"02 二仓"});
        // The new tick joins the stored one, so the save writes '采购入库','前台收银'.
        tick(w, "ListView2", "前台收银");
        ok(w);
        expectSavedAfterTransaction();
        // After the save, 张三 still shows only his own rights, so only row 12 was written.
        choose(w, "张三");
        EXPECT_EQ(ticked(list(w, "ListView2")), QStringList{"销售出库"});
        EXPECT_EQ(ticked(list(w, "ListView1")), QStringList{"01 总仓"});
        // Full rights show the tick box alone.
        choose(w, "管理员");
        EXPECT_TRUE(full(w)->isChecked());
        EXPECT_TRUE(ticked(list(w, "ListView2")).isEmpty());
        EXPECT_TRUE(ticked(list(w, "ListView1")).isEmpty());
    }));
    // Rights are stored as quoted names or numbers joined by commas, in the order of the list.
    EXPECT_EQ(rights("12"), "'采购入库','前台收银'|'02'");
    EXPECT_EQ(rights("11"), "'销售出库'|'01'");
}

TEST_P(UserSetTest, TheAdministratorAlwaysKeepsFullRights)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        choose(w, "管理员");
        // Unticking the box and ticking a module for 00 still saves full rights, and the box shows
        // checked again after the save.
        full(w)->setChecked(false);
        tick(w, "ListView2", "销售出库");
        ok(w);
        expectSavedAfterTransaction();
        EXPECT_TRUE(full(w)->isChecked());
    }));
    EXPECT_EQ(rights("00"), "完全权限|完全权限");
}

TEST_P(UserSetTest, FullRightsAreWrittenToBothColumns)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        choose(w, "张");
        full(w)->setChecked(true);
        ok(w);
        expectSavedAfterTransaction();
    }));
    EXPECT_EQ(rights("12"), "完全权限|完全权限");
}

TEST_P(UserSetTest, CopiedRightsArePastedOntoAnotherOperatorWithoutClearingTheirs)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        const QAction *paste = nullptr;
        // Scans every action; the last one captioned 粘贴权限 wins.
        for (QAction *action : list(w, "ListView2")->actions())
            paste = action->text() == "粘贴权限" ? action : paste;
        ASSERT_TRUE(paste);
        // Nothing has been copied yet, so pasting is disabled.
        EXPECT_FALSE(paste->isEnabled());
        choose(w, "张三");
        // 会员卡 is ticked but never saved; the copy takes the ticks shown, which is why 12 gets 会员卡
        // while 11 keeps only '销售出库'.
        tick(w, "ListView2", "会员卡");
        menu(w, "ListView2", "复制权限");
        EXPECT_TRUE(paste->isEnabled());
        choose(w, "张");
        // Pasting adds to 张's ticks: 采购入库 stays, and 销售出库 and 会员卡 are added in list order.
        menu(w, "ListView2", "粘贴权限");
        EXPECT_EQ(ticked(list(w, "ListView2")), (QStringList{"采购入库", "销售出库", "会员卡"}));
        ok(w);
    }));
    EXPECT_EQ(rights("12"), "'采购入库','销售出库','会员卡'|'02'");
    EXPECT_EQ(rights("11"), "'销售出库'|'01'");
}

TEST_P(UserSetTest, PastingAfterTheModuleListChangedTicksTheSameModules)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        choose(w, "张三");
        // The copy outlives the window, since the next opening pastes it.
        menu(w, "ListView2", "复制权限");
    }));
    // A module now stands before the copied one; the window is opened again and
    // rebuilds its lists.
    Sql::exec(db(), "insert into ModuleMsg(id,模块名称,描述,系统名称) "
                    "values(-1,'新模块','h','进销存')");
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        // The new module, with id -1, is listed first and shifts every other row down. The paste
        // still ticks by name, so 新模块 stays unticked.
        EXPECT_EQ(column(list(w, "ListView2"), 0).first(), "新模块");
        choose(w, "张");
        menu(w, "ListView2", "粘贴权限");
        EXPECT_EQ(ticked(list(w, "ListView2")), (QStringList{"采购入库", "销售出库"}));
        ok(w);
    }));
    EXPECT_EQ(rights("12"), "'采购入库','销售出库'|'02'");
}

TEST_P(UserSetTest, NothingIsSavedWithoutAWarehouseOrWithoutAnOperator)
{
    const QStringList before = allRights();
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        // With no operator chosen, saving only warns.
        ok(w);
        EXPECT_EQ(prompt.texts(), QStringList{"请先选择操作员！"});
        // Cleared so the next check sees only the prompts that follow.
        prompt.messages.clear();
        choose(w, "张");
        menu(w, "ListView2", "全部选择");
        EXPECT_EQ(ticked(list(w, "ListView2")).size(), list(w, "ListView2")->topLevelItemCount());
        menu(w, "ListView1", "全部选择");
        EXPECT_EQ(ticked(list(w, "ListView1")).size(), list(w, "ListView1")->topLevelItemCount());
        menu(w, "ListView1", "全部取消");
        // All modules are ticked but no warehouse is, so the save is refused with a warning shown
        // outside any transaction.
        ok(w);
        EXPECT_EQ(prompt.texts(), QStringList{"请选择仓库操作权限！"});
        EXPECT_FALSE(prompt.messages.first().insideTransaction);
        menu(w, "ListView2", "全部取消");
        EXPECT_TRUE(ticked(list(w, "ListView2")).isEmpty());
    }));
    // Neither refusal wrote anything to any row.
    EXPECT_EQ(allRights(), before);
}

TEST_P(UserSetTest, SavedRightsOpenExactlyTheActionsTheyName)
{
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        choose(w, "张");
        menu(w, "ListView2", "全部取消");
        // After the save, 张 holds only the rights window's module.
        tick(w, "ListView2", "权限设置");
        ok(w);
    }));
    EXPECT_EQ(rights("12"), "'权限设置'|'02'");
    stop();
    // Operator 12 logs in with the pw12 that addOperator derived.
    ASSERT_TRUE(start("12", "pw12"));
    // The granted action opens and raises no prompt.
    EXPECT_TRUE(open([](TFM_UserSet &) {}));
    EXPECT_TRUE(prompt.texts().isEmpty());
    // An action outside the granted set does not run and says so.
    EXPECT_FALSE(backOffice->main().runAction(QStringLiteral("A_SysSet")));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
}

// Warehouse numbers holding quotes or commas are written so that the programs read back exactly
// them: granting only A','02 grants neither A nor 02, and A'B stays A'B, never A.
TEST_P(UserSetTest, AWarehouseNumberHoldingQuotesIsGrantedAsItselfAndNothingElse)
{
    const QStringList hostile = {"A','02", "A'B", "'", "''", "A'", "'A", "A,02", "完全权限", "01' or '1'='1", "B''"};
    // Plain warehouses A and B exist, so a misread of "A','02" or "B''" shows up as an extra key.
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('A','甲仓'),('B','乙仓')");
    // Operators are numbered from 21: index 0 is "21", whose password is "pw21".
    const auto operatorNo = [](qsizetype i) { return QString::number(21 + i); };
    const auto operatorName = [](qsizetype i) { return QStringLiteral("操作员%1").arg(i); };
    // Matches the list's "number name" caption, for example "A'B 仓1" for index 1.
    const auto caption = [&](qsizetype i) { return hostile[i] + QStringLiteral(" 仓%1").arg(i); };
    for (qsizetype i = 0; i < hostile.size(); ++i) {
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?,?)", {hostile[i], QStringLiteral("仓%1").arg(i)});
        addOperator(operatorNo(i), operatorName(i), "'采购入库'", "'01'");
    }
    EXPECT_TRUE(open([&](TFM_UserSet &w) {
        for (qsizetype i = 0; i < hostile.size(); ++i) {
            choose(w, operatorName(i));
            menu(w, "ListView1", "全部取消");
            tick(w, "ListView1", caption(i));
            // Cleared each round, so the check after the save sees only this save's prompt.
            prompt.messages.clear();
            ok(w);
            expectSavedAfterTransaction();
        }
        // A second pass runs after every save, so a later save overwriting an earlier operator's
        // row would show here.
        for (qsizetype i = 0; i < hostile.size(); ++i) {
            SCOPED_TRACE(hostile[i].toStdString());
            choose(w, operatorName(i));
            EXPECT_EQ(ticked(list(w, "ListView1")), QStringList{caption(i)});
            EXPECT_EQ(ticked(list(w, "ListView2")), QStringList{"采购入库"});
            EXPECT_FALSE(full(w)->isChecked());
        }
    }));
    // As the login reads them and every list of warehouses applies them.
    for (qsizetype i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        const auto found = OperatorLogin::authenticate(db(), operatorNo(i), "pw" + operatorNo(i));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->moduleRights, "'采购入库'");
        // The stored warehouse column parses back to exactly the single code granted.
        EXPECT_EQ(WarehouseRights::parse(found->depotRights).codes, QStringList{hostile[i]});
        Session session;
        session.CurDepotRights = found->depotRights;
        TFM_Data data(db(), session);
        // Filtered by the session's warehouse rights, the list of every warehouse, including 01,
        // 02, A and B, keeps only the granted key.
        const auto warehouses = data.FillComboFromTable("DepotMsg", {}, "FNo", "FName");
        ASSERT_TRUE(warehouses);
        EXPECT_EQ(warehouses->keys, QStringList{hostile[i]});
    }
    // Logged in, the operator granted A','02 works in that warehouse alone.
    stop();
    ASSERT_TRUE(start(operatorNo(0), "pw" + operatorNo(0)));
    const auto warehouses = backOffice->main().data()->FillComboFromTable("DepotMsg", {}, "FNo", "FName");
    ASSERT_TRUE(warehouses);
    EXPECT_EQ(warehouses->keys, QStringList{"A','02"});
}

INSTANTIATE_DB_TEST_SUITE(UserSetTest);

} // namespace
