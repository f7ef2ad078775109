// The report editor reached from the main window's report lists, in Vantory as main() assembles
// it, by operators with and without the right to define reports.

#include "tests/backoffice/app/VantoryStart.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/reports/DefinitionSections.h"
#include "backoffice/reports/ReportDefinitions.h"
#include "backoffice/reports/ReportWindows.h"
#include "backoffice/reports/TFM_ReportSet.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace RD = ReportDefinitions;

namespace {

// Drives the report editor through the main window's lists while the prompt records each message
// shown; SetUp adds operator 05 with rights '报表设置' and '销售出库' and operator 06 with '销售出库' only.
class ReportSetWindowTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        // When the base fixture skips this engine, no operators may be added.
        if (IsSkipped())
            return;
        addOperator({"05", "设计员", "SJY", "design", "'报表设置','销售出库'"});
        addOperator({"06", "收银员", "SYY", "clerk", "'销售出库'"});
    }

    // Finds a list by object name in the main window; null when no such list exists.
    QListWidget *list(const char *name) { return backOffice->main().findChild<QListWidget *>(name); }
    // The item texts of a list in display order.
    QStringList titles(const char *name)
    {
        QStringList shown;
        for (int i = 0; i < list(name)->count(); ++i)
            shown << list(name)->item(i)->text();
        return shown;
    }
    // Looks an action up by its text in the popup menu the reports module keeps for the list; null
    // when the menu or the entry is missing.
    QAction *menuEntry(const char *listName, const QString &text)
    {
        QMenu *menu = backOffice->reports().popupMenu(QString::fromLatin1(listName));
        for (QAction *a : menu ? menu->actions() : QList<QAction *>()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }
    // Opens the list's popup menu as a right click does and says whether "打开报表" is enabled.
    bool openEnabledInPopup(const char *listName)
    {
        QListWidget *l = list(listName);
        // Emitting the signal runs what the list does on a right click, so the enabled state read
        // next is the one that click would show.
        emit l->customContextMenuRequested(QPoint(5, 5));
        QMenu *menu = backOffice->reports().popupMenu(QString::fromLatin1(listName));
        const bool enabled = menuEntry(listName, "打开报表")->isEnabled();
        menu->hide();
        return enabled;
    }

    // Chooses "添加报表" of a list; `walk` runs in the editor it shows, which is then closed.
    void addReport(const char *listName, std::function<void(TFM_ReportSet &)> walk)
    {
        editorShown = false;
        // The editor is modal, so trigger() below blocks in its event loop; the zero-time timer
        // fires once that loop runs and finds the editor as the active modal widget.
        QTimer::singleShot(0, &backOffice->main(), [this, walk] {
            auto *editor = qobject_cast<TFM_ReportSet *>(QApplication::activeModalWidget());
            // No editor means the menu entry was refused; editorShown stays false for the test to
            // check.
            if (!editor)
                return;
            editorShown = true;
            editorCaption = editor->windowTitle();
            walk(*editor);
            // The close button is tried first so the editor's own close handling runs as on a
            // user's click.
            if (editor->isVisible())
                editor->findChild<QPushButton *>("Btn_Close")->click();
            if (editor->isVisible())
                editor->done(QDialog::Rejected); // a refused close must not hang the test
        });
        menuEntry(listName, "添加报表")->trigger();
    }

    static void choose(QWidget &parent, const QString &comboName, const QString &text)
    {
        auto *combo = parent.findChild<QComboBox *>(comboName);
        // ASSERT only returns from this helper; the test goes on after a failed choice.
        ASSERT_TRUE(combo) << comboName.toStdString();
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        // setCurrentIndex does not emit textActivated, which only a user's choice sends, so it is
        // emitted by hand to run the same handlers.
        combo->setCurrentIndex(at);
        emit combo->textActivated(text);
    }
    static void click(QWidget &parent, const char *button) { parent.findChild<QPushButton *>(button)->click(); }
    static void type(QWidget &parent, const char *edit, const QString &text)
    {
        // Chinese cannot be typed key by key here: the text arrives whole, as an input method gives it.
        auto *e = parent.findChild<QLineEdit *>(edit);
        // setText does not emit textEdited, so it is emitted by hand for handlers that follow
        // typing.
        e->setText(text);
        emit e->textEdited(text);
    }
    // The first column of the first row of the query, as text.
    QString value(const QString &sql) { return Sql::scalar(db(), sql).toString(); }

    // Written by the timer callback in addReport; read after trigger() returns.
    bool editorShown = false;
    QString editorCaption;
};

TEST_P(ReportSetWindowTest, ADesignerDefinesAReportAndTheSectionsListShowsIt)
{
    ASSERT_TRUE(start("05", "design"));
    // The list is still empty, so opening is disabled.
    EXPECT_FALSE(openEnabledInPopup("LV_XiaoShou"));
    addReport("LV_XiaoShou", [this](TFM_ReportSet &editor) {
        // A new report's caption shows an empty name and number 0.
        EXPECT_EQ(editor.windowTitle(), "报表名称:  报表编号：0");
        // The table names the report when no title is typed yet.
        choose(editor, "Combo_ChaXunBiao", "销售明细");
        EXPECT_EQ(editor.findChild<QLineEdit *>("Edit_BiaoTi")->text(), "销售明细");
        type(editor, "Edit_BiaoTi", "商品日销售");

        click(editor, "XSSZ_Add");
        // The first add saves the head; the number is the next free GUID, 1 here and 10 in a later
        // test where 9 is taken.
        EXPECT_EQ(editor.number(), 1);
        choose(editor, "XSSZ_Field", "名称");
        type(editor, "XSSZ_Caption", "商品");
        choose(editor, "XSSZ_Oper", "Group");
        // Plus keeps the first output and starts another; Save then stores the second, giving two
        // output rows.
        click(editor, "XSSZ_Plus");
        choose(editor, "XSSZ_Field", "金额");
        type(editor, "XSSZ_Caption", "销售额");
        choose(editor, "XSSZ_Oper", "求和");
        click(editor, "XSSZ_Save");

        click(editor, "GDTJ_Add");
        choose(editor, "GDTJ_Field", "日期");
        // A new condition starts as "=" with <全部>, which adds no clause to the statement.
        EXPECT_EQ(editor.fixedConditions().text("Oper"), "=");
        EXPECT_EQ(editor.fixedConditions().text("OutValue"), "<全部>");
        // Choosing the range shows the date panel, and the two dates are written into OutValue in
        // the 从…至… form.
        choose(editor, "GDTJ_Oper", "范围");
        EXPECT_FALSE(editor.fixedSection().datePanel()->isHidden());
        editor.findChild<QDateEdit *>("GDTJ_DateFrom")->setDate(QDate(2026, 12, 1));
        editor.findChild<QDateEdit *>("GDTJ_DateTo")->setDate(QDate(2026, 12, 31));
        EXPECT_EQ(editor.fixedConditions().text("OutValue"), "从2026-12-01至2026-12-31");

        click(editor, "KBTJ_Add");
        choose(editor, "KBTJ_Field", "客户名称");
        EXPECT_EQ(editor.findChild<QComboBox *>("KBTJ_Oper")->count(), 2); // LIKE and = for text
    });
    ASSERT_TRUE(editorShown);
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(titles("LV_XiaoShou"), QStringList({"商品日销售"}));
    // The item's UserRole holds the report's GUID as text.
    EXPECT_EQ(list("LV_XiaoShou")->item(0)->data(Qt::UserRole).toString(), "1");
    EXPECT_EQ(titles("LV_JinHuo"), QStringList());
    // LaiYuan records the source of the list the report was added from.
    EXPECT_EQ(value("select LaiYuan from OutReport where Node='表'"), "销售管理");
    EXPECT_EQ(value("select count(*) from OutReport where GUID=1 and Node='输出'"), "2");
    // The data type is copied from the catalogue field, not typed in the editor.
    EXPECT_EQ(value("select DataType from OutReport where Node='输出' and HZField_Name='金额'"), "数字");
    EXPECT_EQ(value("select OutValue from OutReport where Node='条件' and OtherXX='固定'"), "从2026-12-01至2026-12-31");
    EXPECT_EQ(value("select DataType from OutReport where Node='条件' and OtherXX='固定'"), "日期");
    // The variable condition is saved with its starting <全部> although no value was given.
    EXPECT_EQ(value("select OutValue from OutReport where Node='条件' and OtherXX='可变'"), "<全部>");
    // The report gets a module row under its title, with 组件 holding its GUID, so rights can name
    // it.
    EXPECT_EQ(value("select 模块名称 from ModuleMsg where 组件='1'"), "    报表:商品日销售");

    list("LV_XiaoShou")->setCurrentRow(0);
    // Once a row is selected, opening is enabled in the popup.
    EXPECT_TRUE(openEnabledInPopup("LV_XiaoShou"));
    // The designer holds no right to the report itself: opening it is refused.
    menuEntry("LV_XiaoShou", "打开报表")->trigger();
    EXPECT_EQ(prompt.texts(), QStringList({"您无此模块操作权限！"}));
}

TEST_P(ReportSetWindowTest, AnOperatorWithoutTheDesignRightIsRefusedTheEditor)
{
    ASSERT_TRUE(start("06", "clerk"));
    addReport("LV_Report", [](TFM_ReportSet &) {});
    // The editor never opens; the only trace is the refusal message, and no definition row is
    // written.
    EXPECT_FALSE(editorShown);
    EXPECT_EQ(prompt.texts(), QStringList({"您无此模块操作权限！"}));
    EXPECT_EQ(value("select count(*) from OutReport"), "0");
}

TEST_P(ReportSetWindowTest, RowsNeedTheHeadAndTheirOwnFieldsFirst)
{
    // An existing head titled 周报 makes that title taken and moves the next number to 10.
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName) values(9,'表','NowDepot_V','周报')");
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    addReport("LV_Report", [this](TFM_ReportSet &editor) {
        click(editor, "GDTJ_Add");
        // Adding a condition before the head exists is refused and leaves no row.
        EXPECT_EQ(editor.fixedConditions().rowCount(), 0);
        type(editor, "Edit_BiaoTi", "周报");
        click(editor, "XSSZ_Add"); // no table yet: the head is refused
        choose(editor, "Combo_ChaXunBiao", "当前库存");
        click(editor, "XSSZ_Add"); // another report's title
        EXPECT_EQ(editor.number(), 0);
        type(editor, "Edit_BiaoTi", "日报");
        click(editor, "XSSZ_Add");
        EXPECT_EQ(editor.number(), 10);
        click(editor, "XSSZ_Save"); // no field
        choose(editor, "XSSZ_Field", "FSL");
        click(editor, "XSSZ_Save"); // no caption
        // The unsaved rows are cancelled so the close below meets no half-filled row.
        editor.outputs().cancel();
        click(editor, "KBTJ_Add");
        click(editor, "KBTJ_Save");
        editor.variableConditions().cancel();
    });
    EXPECT_EQ(prompt.texts(), QStringList({RD::HeadMissing, RD::TableEmpty, RD::TitleTaken, RD::OutputFieldEmpty,
                                           RD::OutputCaptionEmpty, RD::ConditionFieldEmpty}));
    // No refusal is shown while a transaction is open.
    for (const RecordingPrompt::Message &m : prompt.messages)
        EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
    EXPECT_EQ(titles("LV_Report"), QStringList({"日报"}));
    // Only the pre-inserted head and the new one remain; no output or condition row was stored.
    EXPECT_EQ(value("select count(*) from OutReport"), "2");
    EXPECT_EQ(value("select count(*) from ModuleMsg where 组件 is not null"), "1");
}

TEST_P(ReportSetWindowTest, RenamingAndDeletingInTheEditorRefreshTheLists)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    addReport("LV_HuiYuan", [this](TFM_ReportSet &editor) {
        choose(editor, "Combo_ChaXunBiao", "储值明细");
        click(editor, "Btn_Save");
    });
    ASSERT_EQ(titles("LV_HuiYuan"), QStringList({"储值明细"}));
    // Operator 06 is granted the new report by its module name, so renaming can be seen to rewrite
    // that right.
    Sql::exec(db(), "update PerMsg set M_QuanXian='''报表:储值明细''' where FNo='06'");

    // The editor opened by openReportSet below is modal, so this runs inside its event loop.
    QTimer::singleShot(0, &backOffice->main(), [this] {
        auto *editor = qobject_cast<TFM_ReportSet *>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->windowTitle(), "报表名称:储值明细  报表编号：1");
        type(*editor, "Edit_BiaoTi", "储值流水");
        click(*editor, "Btn_Save");
        EXPECT_EQ(titles("LV_HuiYuan"), QStringList({"储值流水"}));
        EXPECT_EQ(value("select M_QuanXian from PerMsg where FNo='06'"), "'报表:储值流水'");
        // Deleting removes the report from the list while the editor is still open.
        click(*editor, "Btn_Delete");
        EXPECT_EQ(titles("LV_HuiYuan"), QStringList());
        editor->done(QDialog::Accepted);
    });
    backOffice->reports().openReportSet("1", "储值明细");
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(value("select count(*) from OutReport"), "0");
    EXPECT_EQ(value("select count(*) from ModuleMsg where 组件 is not null"), "0");
    // Deleting also drops the module row and empties the right that named it.
    EXPECT_EQ(value("select M_QuanXian from PerMsg where FNo='06'"), "");
    // The session's current report goes back to "0" once the report is deleted.
    EXPECT_EQ(backOffice->main().session().CurrentReportGuid, "0");
}

TEST_P(ReportSetWindowTest, AStoredRangeShowsItsDatesAndOtherComparisonsHideThePanel)
{
    // A stored head with a date range as its first fixed condition and a number comparison as its
    // second.
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,LaiYuan) "
                    "values(3,'表','V_XS_OutDepot_D','月销售','报表管理')");
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Oper,OutValue,OtherXX,DataType) "
                    "values(3,'条件','日期','范围','从2010-08-01至2010-08-31','固定','日期'),"
                    "(3,'条件','金额','>','100','固定','数字')");
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    QTimer::singleShot(0, &backOffice->main(), [this] {
        auto *editor = qobject_cast<TFM_ReportSet *>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        QWidget *panel = editor->fixedSection().datePanel();
        // The first row is the range, so the panel shows with the stored dates.
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(editor->findChild<QDateEdit *>("GDTJ_DateFrom")->date(), QDate(2010, 8, 1));
        EXPECT_EQ(editor->findChild<QDateEdit *>("GDTJ_DateTo")->date(), QDate(2010, 8, 31));
        // Moving to the number row hides the date panel and offers only number comparisons.
        editor->fixedConditions().next();
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(editor->findChild<QComboBox *>("GDTJ_Oper")->currentText(), ">");
        EXPECT_EQ(editor->findChild<QComboBox *>("GDTJ_Oper")->count(), 6); // the comparisons of a number
        editor->done(QDialog::Accepted);
    });
    backOffice->reports().openReportSet("3", "月销售");
    EXPECT_EQ(prompt.texts(), QStringList());
}

// Runs every ReportSetWindowTest once per engine.
INSTANTIATE_DB_TEST_SUITE(ReportSetWindowTest);

} // namespace
