// Promotions kept through Vantory assembled as main() assembles it: the real actions and rights,
// the promotions window, its editor and the shared goods picker, offscreen.

#include "backoffice/promotions/TFM_CuXiao.h"
#include "common/db/ModuleRights.h"
#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"
#include "tests/backoffice/cards/CardWalkFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {

// The clerk of the card walks holding the promotion rights given, with a second goods item G2 雪碧.
class PromotionWalk : public CardWalkTest
{
protected:
    // Each right is a module name in single quotes, run together. The default grants both
    // promotion pages.
    explicit PromotionWalk(QString rights = QStringLiteral("'全场折扣''特价促销'"))
        : CardWalkTest(std::move(rights))
    {
    }

    void seed() override
    {
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ) values('G2','雪碧','XB','01','瓶',3.5)");
    }

    void TearDown() override
    {
        // Clears the save-dialog runner that DiscountWalk installs, so a later test gets the
        // default again.
        setSaveDialogRunner({});
        CardWalkTest::TearDown();
    }

    // Runs the action with the walk inside the promotions window it shows.
    bool runAction(const QString &action, const std::function<void(TFM_CuXiao &)> &walk)
    {
        // The walk is skipped with a failure when the dialog the action showed is not a
        // TFM_CuXiao.
        return CardWalkTest::runAction(action, [walk](QDialog &window) {
            auto *promotions = qobject_cast<TFM_CuXiao *>(&window);
            ASSERT_TRUE(promotions);
            walk(*promotions);
        });
    }

    // Runs `open`, and `walk` in the modal window of that name once it shows.
    static void inModal(const QString &name, const std::function<void()> &open, const std::function<void(QDialog &)> &walk)
    {
        // open() blocks in the modal's own event loop, so a timer polling every 5 ms fires inside
        // that loop. It runs walk once the active modal carries the name.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!modal || modal->objectName() != name)
                return;
            poll.stop();
            walk(*modal);
        });
        poll.start(5);
        open();
        // Stopping again covers an open() that returned without the named modal ever becoming
        // active.
        poll.stop();
    }

    template <typename T>
    static T *onPage(QWidget &window, const char *book, const QString &name)
    {
        // Searches only the tab page shown now, so a same-named control on another page is not
        // found. A missing book or child fails the expectation and yields null.
        auto *pages = window.findChild<QTabWidget *>(QString::fromLatin1(book));
        T *child = pages ? pages->currentWidget()->findChild<T *>(name) : nullptr;
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    static void click(QWidget &window, const QString &button)
    {
        onPage<QPushButton>(window, "PageControl1", button)->click();
    }
    // As typed: insert() reaches the field as the user's own edit does, Chinese included.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        // Focus and select-all come first so that insert() replaces the old text, as typing over
        // it would.
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }

    // The editor's walk for a new scheme: name, target (special prices), rate (discounts), last day, save.
    struct NewScheme
    {
        QString name;
        QString target;
        QString rate;
        int lastDayFromToday = 7;
    };
    void fillEditor(QDialog &editor, const NewScheme &scheme)
    {
        // Kept so the test can check the title after the editor has closed.
        editorTitle = editor.windowTitle();
        typeInto(onPage<QLineEdit>(editor, "EditPages", "CXName"), scheme.name);
        if (!scheme.target.isEmpty()) {
            auto *targets = onPage<QComboBox>(editor, "EditPages", "FDuiXiang");
            // The offered items are recorded before choosing, so the test can compare the target
            // list.
            for (int i = 0; i < targets->count(); ++i)
                targetItems << targets->itemText(i);
            const int chosen = targets->findText(scheme.target);
            targets->setCurrentIndex(chosen);
            // setCurrentIndex does not emit activated, which Qt sends only for a user's choice.
            // Emitting it by hand runs the editor's response to a user's pick.
            emit targets->activated(chosen);
        }
        if (!scheme.rate.isEmpty())
            typeInto(onPage<QLineEdit>(editor, "EditPages", "ZKL"), scheme.rate);
        onPage<QDateEdit>(editor, "EditPages", "eDate")->setDate(QDate::currentDate().addDays(scheme.lastDayFromToday));
        // Cancel closes the editor whether or not Save did, so the blocking open() in inModal
        // returns.
        editor.findChild<QPushButton *>("SaveButton")->click();
        editor.findChild<QPushButton *>("CancelButton")->click();
    }
    void addScheme(TFM_CuXiao &window, const NewScheme &scheme)
    {
        inModal("FM_CuXiao_Edit", [&] { click(window, "AddButton"); }, [&](QDialog &editor) { fillEditor(editor, scheme); });
    }

    // "新增" of the lines' menu, and the goods item chosen in the real picker that opens.
    void addGoods(TFM_CuXiao &window, const QString &code)
    {
        // The picker is opened through the lines menu's add action, and the goods code is chosen
        // as the special-price caller would choose it.
        inModal("FM_BasicSet", [&] { window.linesMenu().findChild<QAction *>("AddLineAction")->trigger(); },
                [&](QDialog &picker) {
                    pickerTitle = picker.windowTitle();
                    static_cast<TFM_BasicSet &>(picker).pickGoodsDirectly(PickCallers::SpecialPrice, code);
                });
    }

    // A value typed into the cell of the goods item's line under the column titled so.
    static void typeCell(QTableView *grid, const QString &goods, const QString &title, const QString &value)
    {
        // The last row whose first column shows the goods code wins. With no match, row stays -1,
        // the index is invalid and the assert fails.
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == goods)
                row = r;
        QModelIndex cell;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                cell = grid->model()->index(row, column);
        ASSERT_TRUE(cell.isValid()) << title.toStdString();
        // Deletes the previous cell's editor, still pending deletion, so findChild below finds
        // only the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last cell's editor
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        // Typed key by key and committed with Return; processing events afterwards lets the model
        // take the commit.
        QTest::keyClicks(editor, value);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    int count(const QString &sql) const { return Sql::scalar(db(), sql).toInt(); }
    QString text(const QString &sql) const { return Sql::scalar(db(), sql).toString(); }

    QString editorTitle;
    QString pickerTitle;
    QStringList targetItems;
};

class SpecialPriceWalk : public PromotionWalk
{
};

TEST_P(SpecialPriceWalk, ASchemeIsSavedGivenGoodsFromThePickerFoundAndDeleted)
{
    QString number;
    const bool ran = runAction("A_CX_TeJia", [&](TFM_CuXiao &window) {
        EXPECT_EQ(window.windowTitle(), "特价促销");
        EXPECT_EQ(window.page(), PromotionPage::SpecialPrice);
        addScheme(window, {QStringLiteral("周末特价"), QStringLiteral("VIP|贵宾卡"), {}});
        EXPECT_EQ(editorTitle, "特价促销-添加");
        EXPECT_EQ(targetItems, QStringList({"全部客户", "全部会员", "VIP|贵宾卡"}));
        number = text("select CXBH from CuXiao");
        EXPECT_TRUE(number.startsWith("CX-")) << number.toStdString();
        EXPECT_EQ(text("select FDuiXiang from CuXiao"), "VIP|贵宾卡");
        EXPECT_EQ(text("select sTime from CuXiao"), "00:00:00");
        auto *schemes = onPage<QTableView>(window, "PageControl1", "DBGridEh2");
        EXPECT_EQ(schemes->model()->rowCount(), 1);

        addGoods(window, "G1");
        addGoods(window, "G2");
        EXPECT_EQ(pickerTitle, "商品目录浏览");
        auto *lines = onPage<QTableView>(window, "PageControl1", "DBGridEh3");
        EXPECT_EQ(lines->model()->rowCount(), 2);
        window.activateWindow(); // a desktop hands the activation back when the picker closes
        // The cell edits below need the promotions window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // G1's quantity in the column titled 限量 reaches CuXiao_D only when focus leaves the grid,
        // which the next steps check.
        typeCell(lines, "G1", "限量", "3");
        lines->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), lines);
        onPage<QLineEdit>(window, "PageControl1", "Keyword")->setFocus(); // leaving the lines saves the line
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FXL_GSL from CuXiao_D where Fincode='G1'")).toString(), "3");
        typeCell(lines, "G2", "促销价格", "2.5");
        typeCell(lines, "G2", "限量", "10");
        // G2's price and quantity reach CuXiao_D through the window's save button.
        click(window, "SaveButton");
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FTeJia from CuXiao_D where Fincode='G2'")).toString(), "2.5");
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FXL_GSL from CuXiao_D where Fincode='G2'")).toString(), "10");
        // G1's limit method keeps its default text although a quantity was typed.
        EXPECT_EQ(text("select FXLFangShi from CuXiao_D where Fincode='G1'"), "不限量");

        // A keyword matching no scheme empties the list. A keyword matching the start of the
        // scheme's name lists it again with its two lines.
        typeInto(onPage<QLineEdit>(window, "PageControl1", "Keyword"), "无此方案");
        click(window, "SearchButton");
        EXPECT_EQ(schemes->model()->rowCount(), 0);
        typeInto(onPage<QLineEdit>(window, "PageControl1", "Keyword"), "周末");
        click(window, "SearchButton");
        EXPECT_EQ(schemes->model()->rowCount(), 1);
        EXPECT_EQ(lines->model()->rowCount(), 2);

        // Deleting the shown scheme clears both grids, and after the window closes both tables
        // must be empty.
        click(window, "DeleteButton");
        EXPECT_EQ(schemes->model()->rowCount(), 0);
        EXPECT_EQ(lines->model()->rowCount(), 0);
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(count("select count(*) from CuXiao"), 0);
    EXPECT_EQ(count("select count(*) from CuXiao_D"), 0);
    EXPECT_EQ(prompt.texts(), QStringList());
}

INSTANTIATE_DB_TEST_SUITE(SpecialPriceWalk);

class DiscountWalk : public PromotionWalk
{
};

TEST_P(DiscountWalk, ASchemeIsSavedListedPrintedAndExported)
{
    QString printed;
    QTemporaryDir dir;
    const QString file = dir.filePath("discounts");
    // Answers the export's save dialog without showing it. It gives a path without an extension
    // and the CSV filter, and the file is expected at discounts.csv.
    setSaveDialogRunner([&](QFileDialog &dialog) {
        dialog.selectFile(file);
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });
    const bool ran = runAction("A_CX_ZheKou", [&](TFM_CuXiao &window) {
        EXPECT_EQ(window.windowTitle(), "全场促销");
        EXPECT_EQ(window.page(), PromotionPage::Discount);
        // Last day one day ahead, rate typed as 90, and no target since discounts have none.
        addScheme(window, {QStringLiteral("店庆九折"), {}, QStringLiteral("90"), 1});
        EXPECT_EQ(editorTitle, "全场折扣-添加");
        EXPECT_EQ(text("select CXType from CuXiao"), "全场折扣");
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select ZKL from CuXiao")).toString(), "90");
        click(window, "SearchButton");
        EXPECT_EQ(onPage<QTableView>(window, "PageControl1", "DBGridEh1")->model()->rowCount(), 1);

        // Takes the print preview's document as plain text instead of showing it.
        window.setPreviewRunner([&](QTextDocument &document) { printed = document.toPlainText(); });
        click(window, "PrintButton");
        click(window, "ExportButton");
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(printed.startsWith("全场折扣")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("打印日期：")) << printed.toStdString();
    // The maker line must carry the clerk that the card walk logs in as.
    EXPECT_TRUE(printed.contains("制单：收银员甲")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("店庆九折")) << printed.toStdString();
    QFile exported(file + ".csv");
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(csv.contains("促销单号")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("店庆九折")) << csv.toStdString();
    EXPECT_EQ(prompt.texts(), QStringList());
}

INSTANTIATE_DB_TEST_SUITE(DiscountWalk);

class SpecialPriceOnlyWalk : public PromotionWalk
{
protected:
    // Grants only the special price right.
    SpecialPriceOnlyWalk()
        : PromotionWalk(QStringLiteral("'特价促销'"))
    {
    }
};

TEST_P(SpecialPriceOnlyWalk, TheDiscountsAreRefusedWithoutTheirRight)
{
    // Without the discount right the action returns false before any window opens, and the rights
    // module's message is the only prompt.
    EXPECT_FALSE(runAction("A_CX_ZheKou", [](TFM_CuXiao &) { ADD_FAILURE() << "the window opened"; }));
    EXPECT_EQ(prompt.texts(), QStringList{ModuleRights::RefusedMessage});
}

INSTANTIATE_DB_TEST_SUITE(SpecialPriceOnlyWalk);

} // namespace
