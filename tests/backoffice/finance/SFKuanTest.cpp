/*
 * Exercises the payment window end to end. It covers opening with and without the right, each
 * filter, the footers, pay-all, saving edited rows, and the save's guard against changes made on a
 * second connection. Most tests open the window through the action and drive its widgets or grid
 * model inside the walk. After the window closes, they compare the store, through payment(), with
 * what the list showed. refuseUpdateOf installs a trigger that fails the update of one receipt,
 * used to prove that failures roll back as a whole and that no message is shown inside a
 * transaction.
 */
#include "SFKuanFixture.h"

#include "common/db/TransactionGuard.h"

#include <QTest>

namespace {

TEST_P(SFKuanTest, TheActionOpensTheWindowWithEmptyListsAndTodaysDates)
{
    ASSERT_TRUE(openWindow([this](TFM_SFKuan &window) {
        EXPECT_EQ(window.objectName(), "FM_SFKuan");
        // Opening shows the first page with both dates on today and nothing queried yet, as the
        // closed data set at the end shows.
        EXPECT_EQ(window.Book()->currentIndex(), 0);
        EXPECT_EQ(window.findChild<QDateEdit *>("DateTimePicker1")->date(), QDate::currentDate());
        EXPECT_EQ(window.findChild<QDateEdit *>("DateTimePicker2")->date(), QDate::currentDate());
        EXPECT_EQ(window.findChild<QComboBox *>("ComboBox1")->currentText(), "--全部--");
        auto *providers = window.findChild<QComboBox *>("ComboBox2");
        EXPECT_EQ(providers->currentText(), "--全部--");
        // The "all" entry comes after the providers, so it is the last item, while still being the
        // one selected.
        EXPECT_EQ(providers->itemText(providers->count() - 1), "--全部--");
        EXPECT_GE(providers->findText("O'Brien 50%"), 0);
        EXPECT_FALSE(window.ADO_SFKuan()->isOpen());
        EXPECT_TRUE(window.findChild<QRadioButton *>("RadioButton1")->isChecked());
    }));
    // shownTitle is checked after the walk, once the window has been shown and closed.
    EXPECT_EQ(shownTitle, "财务管理-【按单据付款单】");
}

class SFKuanRefusedTest : public SFKuanTest
{
protected:
    // This clerk holds a right, just not the one the window asks for.
    SFKuanRefusedTest()
        : SFKuanTest(QStringLiteral("'付款单'"))
    {
    }
};

TEST_P(SFKuanRefusedTest, WithoutTheRightTheWindowStaysShut)
{
    bool opened = false;
    // openWindow returns false and the walk never runs; the only prompt is the no-rights message.
    EXPECT_FALSE(openWindow([&opened](TFM_SFKuan &) { opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
}

TEST_P(SFKuanTest, TheFiltersListTheReceiptsTheyName)
{
    struct Case
    {
        const char *name;
        Query query;
        QStringList expected;
    };
    const auto q = [](auto change) {
        Query query;
        change(query);
        return query;
    };
    // Each expected set follows the seed. CG4 is in September; CG5 (unaudited) and CT1 (a return)
    // are never listed. CG3, with NULL status, counts as unpaid. The original number is matched
    // whole, so "Y" finds nothing. Only CG2 has a payment date (2010-08-06), so only it is found
    // by payment date. The one-day and end-day cases check that the whole last day is included.
    const QList<Case> cases{
        {"every receipt of the month", {}, {"CG1", "CG2", "CG3", "CG6"}},
        {"unpaid, the one nobody marked included", q([](Query &x) { x.status = "未付款"; }), {"CG1", "CG3", "CG6"}},
        {"paid", q([](Query &x) { x.status = "已付款"; }), {"CG2"}},
        {"provider", q([](Query &x) { x.provider = "太古饮料"; }), {"CG1", "CG2"}},
        {"provider with a quote", q([](Query &x) { x.provider = "O'Brien 50%"; }), {"CG3"}},
        {"provider with a per cent sign", q([](Query &x) { x.provider = "太古%"; }), {"CG6"}},
        {"original number with a quote", q([](Query &x) { x.original = "Y'3"; }), {"CG3"}},
        {"original number compared whole", q([](Query &x) { x.original = "Y"; }), {}},
        {"original number with a per cent sign", q([](Query &x) { x.original = "Y%"; }), {"CG6"}},
        {"the end day whole", q([](Query &x) { x.from = x.to = QDate(2010, 8, 31); }), {"CG3"}},
        {"one day", q([](Query &x) { x.to = QDate(2010, 8, 1); }), {"CG1"}},
        {"next month", q([](Query &x) { x.from = QDate(2010, 9, 1); x.to = QDate(2010, 9, 30); }), {"CG4"}},
        {"by payment date", q([](Query &x) { x.byPaymentDate = true; }), {"CG2"}},
        {"by payment date, its day whole", q([](Query &x) { x.byPaymentDate = true; x.from = x.to = QDate(2010, 8, 6); }), {"CG2"}},
        {"status and provider", q([](Query &x) { x.status = "未付款"; x.provider = "太古饮料"; }), {"CG1"}},
        {"unpaid of a provider whose receipt nobody marked", q([](Query &x) { x.status = "未付款"; x.provider = "O'Brien 50%"; }), {"CG3"}},
    };
    // One window runs all cases in turn, relying on runQuery to replace every filter each time.
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        for (const Case &c : cases) {
            runQuery(window, c.query);
            EXPECT_EQ(listed(window), c.expected) << c.name;
        }
    }));
    // No case may raise a prompt, for example an SQL error caused by the quote or the per cent
    // sign.
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('\n').toStdString();
}

TEST_P(SFKuanTest, ChoosingAStatusQueriesAtOnce)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        window.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2010, 8, 1));
        window.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2010, 8, 31));
        auto *status = window.findChild<QComboBox *>("ComboBox1");
        // No button is clicked, so the list being filled here proves the combo box queried by
        // itself.
        status->setCurrentIndex(status->findText("已付款"));
        EXPECT_EQ(listed(window), QStringList{"CG2"});
        status->setCurrentIndex(status->findText("--全部--"));
        EXPECT_EQ(listed(window), (QStringList{"CG1", "CG2", "CG3", "CG6"}));
    }));
}

TEST_P(SFKuanTest, TheFootersCountTheReceiptsAndAddTheirAmountsAndLines)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        // The default query lists CG1, CG2, CG3 and CG6: 100+50+30+20 = 200. The labels sit in the
        // 单号 and 供应商 columns, the count in 原始单号.
        runQuery(window, {});
        GridModel *header = window.headerGrid()->model();
        EXPECT_EQ(header->footerText(0, header->columnOf("单号")), "        单据数量：");
        EXPECT_EQ(header->footerText(0, header->columnOf("原始单号")), "4");
        EXPECT_EQ(header->footerText(0, header->columnOf("供应商")), "    金额合计：");
        EXPECT_EQ(number(header->footerText(0, header->columnOf("金额"))), "200");
        // Locating CG1 loads its two lines into the second data set, so the line footers follow
        // the current receipt.
        ASSERT_TRUE(window.ADO_SFKuan()->locate("单号", "CG1"));
        GridModel *lines = window.lineGrid()->model();
        EXPECT_EQ(window.ADO_SFKuan_D()->rowCount(), 2);
        EXPECT_EQ(lines->footerText(0, lines->columnOf("编号")), "        品项数量：");
        EXPECT_EQ(lines->footerText(0, lines->columnOf("名称")), "2");
        EXPECT_EQ(number(lines->footerText(0, lines->columnOf("数量"))), "3");
        EXPECT_EQ(number(lines->footerText(0, lines->columnOf("金额"))), "120");
        EXPECT_EQ(lines->headerData(lines->columnOf("规格"), Qt::Horizontal).toString(), "规格型号");
        // CG3 has only its seeded A1 line, so the count drops to 1 when the current receipt
        // changes.
        ASSERT_TRUE(window.ADO_SFKuan()->locate("单号", "CG3"));
        EXPECT_EQ(lines->footerText(0, lines->columnOf("名称")), "1");
    }));
}

TEST_P(SFKuanTest, PayAllPaysTheListedUnpaidReceiptsAndKeepsThePaidDates)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        // Another workstation pays CG1 after the list was read.
        QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
        // The second connection pays CG1 on 2010-08-20 after the list was read. Releasing the
        // handle before the click leaves only the window's connection in use.
        Sql::exec(other, "update CG_GoDepot_M set FKFangShi='已付款', FKDate=? where DH='CG1'", {QDate(2010, 8, 20)});
        other = QSqlDatabase();
        prompt.messages.clear();
        click(window, "PayAllButton");
        // The first prompt is the confirmation; success is reported only after the transaction has
        // ended, as the loop checks.
        EXPECT_EQ(prompt.texts(), (QStringList{"确认全部付款吗？", "付款成功！"}));
        EXPECT_EQ(prompt.messages.value(0).kind, "confirm");
        for (const auto &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
        EXPECT_EQ(window.ADO_SFKuan()->rowCount(), 4);
        // The list is read again after paying: still four rows, with the current one now paid.
        EXPECT_EQ(window.ADO_SFKuan()->text(window.ADO_SFKuan()->currentRow(), window.ADO_SFKuan()->fieldIndex("付款方式")), "已付款");
    }));
    // CG1 and CG2 keep the dates their payers gave. CG3 (NULL status) and CG6 get today. CG4
    // (September), CG5 (unaudited) and CT1 (a return) were never listed, so they stay untouched.
    EXPECT_EQ(payment("CG1"), "已付款|2010-08-20");
    EXPECT_EQ(payment("CG2"), "已付款|2010-08-06");
    EXPECT_EQ(payment("CG3"), "已付款|" + today());
    EXPECT_EQ(payment("CG6"), "已付款|" + today());
    EXPECT_EQ(payment("CG4"), "未付款|");
    EXPECT_EQ(payment("CG5"), "未付款|");
    EXPECT_EQ(payment("CT1"), "未付款|");
}

// 全部付款 with a row being edited saves that row first, which reads the list again: a receipt made
// unpaid elsewhere meanwhile then stands in the list, but the clerk said yes to the list shown.
TEST_P(SFKuanTest, PayAllPaysOnlyTheReceiptsShownWhenTheClerkSaidYes)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        Query query;
        query.status = "未付款";
        runQuery(window, query);
        ASSERT_FALSE(window.ADO_SFKuan()->locate("单号", "CG2")) << "a paid receipt is not listed";
        QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
        Sql::exec(other, "update CG_GoDepot_M set FKFangShi='未付款' where DH='CG2'");
        other = QSqlDatabase();
        // The pending date edit on CG1 is what makes pay-all save a row and read the list again
        // before paying.
        ASSERT_TRUE(edit(window, "CG1", "付款日期", "2010-08-25"));
        prompt.messages.clear();
        click(window, "PayAllButton");
        EXPECT_EQ(prompt.texts(), (QStringList{"确认全部付款吗？", "付款成功！"}));
    }));
    // CG2, made unpaid elsewhere after the list was shown, is not paid, although the re-read would
    // list it.
    EXPECT_EQ(payment("CG2"), "未付款|2010-08-06");
    // Pay-all stamps today's date, replacing the 2010-08-25 the clerk had just saved.
    EXPECT_EQ(payment("CG1"), "已付款|" + today());
}

TEST_P(SFKuanTest, PayAllTouchesOnlyTheFilteredRowsAndCancelTouchesNothing)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        Query query;
        query.provider = "太古饮料";
        runQuery(window, query);
        // The first confirmation is answered no, so that click writes nothing; the second click is
        // confirmed.
        prompt.answers = {false};
        click(window, "PayAllButton");
        EXPECT_EQ(payment("CG1"), "未付款|");
        prompt.messages.clear();
        click(window, "PayAllButton");
        EXPECT_EQ(prompt.texts(), (QStringList{"确认全部付款吗？", "付款成功！"}));
    }));
    EXPECT_EQ(payment("CG1"), "已付款|" + today());
    // CG3 and CG6 belong to other providers and were not listed, so they keep NULL status and
    // unpaid respectively.
    EXPECT_EQ(payment("CG3"), "|");
    EXPECT_EQ(payment("CG6"), "未付款|");
}

// A store that refuses the write of one receipt midway.
void refuseUpdateOf(TestDatabase &database, QSqlDatabase db, const QString &number)
{
    // On SQLite a BEFORE UPDATE trigger aborts the statement when the old row is the given
    // receipt. The other branch uses a PL/pgSQL trigger function that raises for that row and
    // returns new for every other row. Either way, only updates touching that one receipt fail.
    if (database.engine() == SqlDialect::Engine::Sqlite) {
        Sql::run(db, QStringLiteral("create trigger RefusePayment before update on CG_GoDepot_M when old.DH='%1' "
                                    "begin select raise(abort, 'refused'); end")
                         .arg(number));
        return;
    }
    Sql::run(db, QStringLiteral("create function refuse_payment() returns trigger language plpgsql as $$ "
                                "begin if old.DH = '%1' then raise exception 'refused'; end if; return new; end $$")
                     .arg(number));
    Sql::run(db, QStringLiteral("create trigger RefusePayment before update on CG_GoDepot_M for each row "
                                "execute function refuse_payment()"));
}

TEST_P(SFKuanTest, AFailureInPayAllLeavesEveryReceiptAsItWas)
{
    // CG6 is the last of the four listed receipts in number order, yet CG1 and CG3, which pay-all
    // would also change, must stay as they were.
    refuseUpdateOf(database(), db(), "CG6");
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        prompt.messages.clear();
        click(window, "PayAllButton");
        EXPECT_EQ(prompt.texts(), (QStringList{"确认全部付款吗？", "付款失败！"}));
        for (const auto &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
        DataSet &list = *window.ADO_SFKuan();
        ASSERT_TRUE(list.locate("单号", "CG1"));
        // After the failure the list shows the stored status, not the paid one it was about to
        // write.
        EXPECT_EQ(list.text("付款方式"), "未付款");
    }));
    EXPECT_EQ(payment("CG1"), "未付款|");
    EXPECT_EQ(payment("CG3"), "|");
    EXPECT_EQ(payment("CG6"), "未付款|");
}

// More receipts than one statement names: the refused one is written by the last statement.
TEST_P(SFKuanTest, PayAllOverALongListIsOneTransaction)
{
    {
        TransactionGuard fill(db());
        // Numbers run from CGX000 to CGX599 with zero padding, so the refused CGX599 sorts last
        // among the 600.
        for (int i = 0; i < 600; ++i)
            receipt(QStringLiteral("CGX%1").arg(i, 3, 10, QLatin1Char('0')), "2010-08-20", "P1", "X", "1", "未付款", {});
        // The 600 inserts are committed together before the trigger exists, so the trigger can't
        // refuse them.
        fill.commit();
    }
    refuseUpdateOf(database(), db(), "CGX599");
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        // The 600 new receipts plus the four seeded August ones give 604.
        ASSERT_EQ(window.ADO_SFKuan()->count(), 604);
        prompt.messages.clear();
        click(window, "PayAllButton");
        EXPECT_EQ(prompt.texts(), (QStringList{"确认全部付款吗？", "付款失败！"}));
    }));
    // Only CG2, paid in the seed, is paid afterwards. Every earlier statement's updates were
    // rolled back along with the refused one.
    EXPECT_EQ(read("select count(*) from CG_GoDepot_M where FKFangShi='已付款'"), "1");
    EXPECT_EQ(payment("CG1"), "未付款|");
    EXPECT_EQ(payment("CGX000"), "未付款|");
}

TEST_P(SFKuanTest, SaveAndClosingWriteTheEditedReceipt)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        ASSERT_TRUE(edit(window, "CG1", "付款方式", "已付款"));
        // An unpadded date is accepted and stored as 2010-08-15.
        ASSERT_TRUE(edit(window, "CG1", "付款日期", "2010-8-15"));
        // Editing alone writes nothing; the store changes only when the row is saved.
        EXPECT_EQ(payment("CG1"), "未付款|");
        click(window, "SaveButton");
        EXPECT_EQ(payment("CG1"), "已付款|2010-08-15");
        EXPECT_EQ(window.ADO_SFKuan()->text("单号"), "CG1");
        // After saving, the row stays current and the data set returns to browsing.
        EXPECT_EQ(window.ADO_SFKuan()->state(), DataSet::State::Browse);
        // Leaving the row saves it too.
        ASSERT_TRUE(edit(window, "CG6", "付款方式", "已付款"));
        ASSERT_TRUE(window.ADO_SFKuan()->locate("单号", "CG2"));
        // Moving from CG6 to CG2 saved CG6's status; its payment date stays NULL because none was
        // entered.
        EXPECT_EQ(payment("CG6"), "已付款|");
        // A payment date emptied again.
        ASSERT_TRUE(edit(window, "CG2", "付款方式", "未付款"));
        // CG2 was stored paid on 2010-08-06. Emptying the date stores NULL, as the check after
        // closing shows.
        ASSERT_TRUE(edit(window, "CG2", "付款日期", ""));
        // Closing saves the row still being edited.
        ASSERT_TRUE(edit(window, "CG3", "付款方式", "未付款"));
    }));
    // CG2 was saved when the walk moved to CG3, and CG3 when the window closed. No prompt was
    // raised for either.
    EXPECT_EQ(payment("CG2"), "未付款|");
    EXPECT_EQ(payment("CG3"), "未付款|");
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('\n').toStdString();
}

TEST_P(SFKuanTest, OnlyStatusAndDateTakeInputAndABadDateIsRefusedKeepingTheRest)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        GridModel *model = window.headerGrid()->model();
        for (const char *field : {"单号", "原始单号", "日期", "供应商", "金额", "备注"})
            EXPECT_FALSE(model->flags(model->index(0, model->columnOf(field))) & Qt::ItemIsEditable) << field;
        EXPECT_TRUE(model->flags(model->index(0, model->columnOf("付款方式"))) & Qt::ItemIsEditable);
        EXPECT_FALSE(window.lineGrid()->model()->flags(window.lineGrid()->model()->index(0, 0)) & Qt::ItemIsEditable);
        // Only the two statuses the grid offers are accepted; any other text is refused by
        // setData.
        EXPECT_FALSE(edit(window, "CG1", "付款方式", "付了一半"));
        ASSERT_TRUE(edit(window, "CG1", "付款方式", "已付款"));
        // The bad date is refused with a message, while the status change already made stays in
        // the row being edited.
        EXPECT_FALSE(edit(window, "CG1", "付款日期", "2010-13-45"));
        EXPECT_EQ(prompt.texts(), QStringList{"付款日期不是有效的日期！"});
        EXPECT_EQ(window.ADO_SFKuan()->text("付款方式"), "已付款");
        EXPECT_TRUE(window.ADO_SFKuan()->isEditing());
        // A slash-separated date is accepted and is later stored as 2010-08-09.
        ASSERT_TRUE(edit(window, "CG1", "付款日期", "2010/8/9"));
        click(window, "SaveButton");
        // The grid's own editors: the status from its list, the date typed.
        QTableView *view = window.headerGrid()->view();
        ASSERT_TRUE(window.ADO_SFKuan()->locate("单号", "CG6"));
        const int row = window.ADO_SFKuan()->currentRow();
        const QModelIndex status = model->index(row, model->columnOf("付款方式"));
        view->setCurrentIndex(status);
        view->edit(status);
        auto *box = view->findChild<QComboBox *>();
        ASSERT_TRUE(box);
        // The status editor is a combo box offering just the two statuses.
        EXPECT_EQ(box->count(), 2);
        box->setCurrentIndex(box->findText("已付款"));
        // Tab commits the status and opens the date beside it.
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QModelIndex date = model->index(row, model->columnOf("付款日期"));
        EXPECT_EQ(view->currentIndex(), date);
        // Tab has moved the current cell to the date column and opened a line-edit editor on it.
        auto *typed = qobject_cast<QLineEdit *>(view->indexWidget(date));
        ASSERT_TRUE(typed);
        typed->setText("2010-08-12");
        QTest::keyClick(typed, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits queued
        click(window, "SaveButton");
        EXPECT_EQ(payment("CG6"), "已付款|2010-08-12");
    }));
    EXPECT_EQ(payment("CG1"), "已付款|2010-08-09");
}

TEST_P(SFKuanTest, AFailedSaveIsToldAfterTheRollbackAndTheListShowsTheStore)
{
    refuseUpdateOf(database(), db(), "CG1");
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        DataSet &list = *window.ADO_SFKuan();
        ASSERT_TRUE(edit(window, "CG1", "付款方式", "已付款"));
        // Leaving the row tries to save it: refused, the row stays as typed.
        const int at = list.currentRow();
        // Moving to any other row tries to save CG1 first; the trigger refuses it, so the move
        // fails and the typed status stays.
        EXPECT_FALSE(list.setCurrentRow(at == 0 ? 1 : 0));
        EXPECT_EQ(list.currentRow(), at);
        EXPECT_TRUE(list.isEditing());
        EXPECT_EQ(list.text("付款方式"), "已付款");
        click(window, "SaveButton");
        // The first failure message comes from the refused move and the second from Save. After
        // Save fails, the row is reloaded from the store and leaves editing.
        EXPECT_EQ(prompt.texts(), (QStringList{"付款失败！", "付款失败！"}));
        for (const auto &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction);
        EXPECT_EQ(window.ADO_SFKuan()->text("付款方式"), "未付款");
        EXPECT_FALSE(window.ADO_SFKuan()->isEditing());
    }));
    EXPECT_EQ(payment("CG1"), "未付款|");
}

// A status emptied by hand counts as not marked, like one never set.
TEST_P(SFKuanTest, AnEmptyStatusIsListedAsUnpaid)
{
    // An empty string, not NULL, to check that both count as unmarked.
    Sql::exec(db(), "update CG_GoDepot_M set FKFangShi='' where DH='CG3'");
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        Query query;
        query.status = "未付款";
        runQuery(window, query);
        EXPECT_EQ(listed(window), (QStringList{"CG1", "CG3", "CG6"}));
        query.status = "已付款";
        runQuery(window, query);
        EXPECT_EQ(listed(window), QStringList{"CG2"});
    }));
}

// The list shows CG1 unpaid; another workstation pays it on 2010-08-20 meanwhile. Whatever the
// clerk changes of the stale row here, the payment made there stays whole: the clerk is told and
// the list shows it.
TEST_P(SFKuanTest, ASaveNeverUndoesAPaymentMadeElsewhere)
{
    struct Case
    {
        const char *name;
        const char *field, *value;
        const char *elsewhere; // what the other workstation stores: status|date
    };
    // In the first two cases the other workstation has paid CG1 on 2010-08-20. In the third it set
    // only a date and left CG1 unpaid, while the clerk also changed only the date. Every case must
    // end with the other workstation's values kept.
    const Case cases[] = {
        {"only the date corrected", "付款日期", "2010-08-25", "已付款|2010-08-20"},
        {"only the status set", "付款方式", "已付款", "已付款|2010-08-20"},
        {"the date set where only the date was changed", "付款日期", "2010-08-25", "未付款|2010-08-19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // CG1 is reset before each case because earlier cases leave it paid. The window is opened
        // afresh each time.
        Sql::exec(db(), "update CG_GoDepot_M set FKFangShi='未付款', FKDate=null where DH='CG1'");
        prompt.messages.clear();
        ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
            runQuery(window, {});
            QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
            const QString elsewhere = QString::fromUtf8(c.elsewhere);
            Sql::exec(other, "update CG_GoDepot_M set FKFangShi=?, FKDate=? where DH='CG1'",
                      {elsewhere.section('|', 0, 0), QDate::fromString(elsewhere.section('|', 1), Qt::ISODate)});
            other = QSqlDatabase();
            ASSERT_TRUE(edit(window, "CG1", c.field, c.value));
            click(window, "SaveButton");
            EXPECT_EQ(payment("CG1"), elsewhere);
            EXPECT_EQ(prompt.texts(), QStringList{PaymentList::ChangedElsewhereMessage});
            for (const auto &m : prompt.messages)
                EXPECT_FALSE(m.insideTransaction);
            DataSet &list = *window.ADO_SFKuan();
            EXPECT_FALSE(list.isEditing());
            EXPECT_EQ(list.text("单号"), "CG1");
            EXPECT_EQ(list.text("付款方式") + "|" + list.text("付款日期"), elsewhere);
            // Shown as stored now, the row takes the clerk's change.
            ASSERT_TRUE(edit(window, "CG1", "付款日期", "2010-08-26"));
            click(window, "SaveButton");
            // The status stays as the other workstation left it; only the clerk's new date is
            // written.
            EXPECT_EQ(payment("CG1"), elsewhere.section('|', 0, 0) + "|2010-08-26");
        }));
    }
}

// Leaving a stale row for another is refused the same way: the move is stopped, the clerk told,
// and the list read again once the grid is done.
TEST_P(SFKuanTest, LeavingAStaleRowReadsTheListAgain)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        ASSERT_TRUE(edit(window, "CG6", "付款方式", "已付款"));
        QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
        // The other workstation changes only CG6's date, while the clerk's status edit on CG6 is
        // still pending.
        Sql::exec(other, "update CG_GoDepot_M set FKDate=? where DH='CG6'", {QDate(2010, 8, 3)});
        other = QSqlDatabase();
        DataSet &list = *window.ADO_SFKuan();
        // Moving to CG1 tries to save CG6, finds it changed, and refuses the move.
        EXPECT_FALSE(list.locate("单号", "CG1"));
        EXPECT_EQ(prompt.texts(), QStringList{PaymentList::ChangedElsewhereMessage});
        QCoreApplication::processEvents();
        EXPECT_FALSE(list.isEditing());
        EXPECT_EQ(list.text("单号"), "CG6");
        // The clerk's status edit is dropped. The row shows the store's unpaid status with the
        // other workstation's date.
        EXPECT_EQ(list.text("付款方式") + "|" + list.text("付款日期"), "未付款|2010-08-03");
        // With nothing pending any more, the same move now succeeds.
        EXPECT_TRUE(list.locate("单号", "CG1"));
    }));
    EXPECT_EQ(payment("CG6"), "未付款|2010-08-03");
}

// The save itself writes only what the clerk changed, only while the store holds what was shown,
// and only a status a clerk may give, whoever calls it.
TEST_P(SFKuanTest, TheSaveChecksWhatItWrites)
{
    using PaymentList::Payment;
    using PaymentList::SaveOutcome;
    const Payment unpaid{"未付款", std::nullopt};
    const Payment paid{"已付款", QDate(2010, 8, 9)};
    struct Case
    {
        const char *name;
        const char *number;
        Payment shown, edited;
        SaveOutcome outcome;
        const char *stored;
    };
    // These cases call savePayment directly, bypassing the grid. Any status other than the two is
    // refused, even an empty one, unless it is left as shown: CG3's NULL shown as "" takes a date
    // while its status stays NULL. CG2 is stored paid, so showing it unpaid yields Changed. CG5
    // (unaudited), CT1 (a return) and the absent CG9 are Gone. No refused case writes anything.
    const Case cases[] = {
        {"a status no clerk may give", "CG1", unpaid, {"付了一半", std::nullopt}, SaveOutcome::BadStatus, "未付款|"},
        {"an emptied status", "CG1", unpaid, {"", std::nullopt}, SaveOutcome::BadStatus, "未付款|"},
        {"paid as shown", "CG1", unpaid, paid, SaveOutcome::Saved, "已付款|2010-08-09"},
        {"shown otherwise than stored", "CG2", unpaid, paid, SaveOutcome::Changed, "已付款|2010-08-06"},
        {"the date of one nobody marked", "CG3", {"", std::nullopt}, {"", QDate(2010, 8, 31)}, SaveOutcome::Saved, "|2010-08-31"},
        {"an open receipt", "CG5", unpaid, paid, SaveOutcome::Gone, "未付款|"},
        {"a return", "CT1", unpaid, paid, SaveOutcome::Gone, "未付款|"},
        {"no receipt", "CG9", unpaid, paid, SaveOutcome::Gone, "missing"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PaymentList::savePayment(db(), c.number, c.shown, c.edited), c.outcome) << c.name;
        EXPECT_EQ(payment(c.number), QString::fromUtf8(c.stored)) << c.name;
    }
}

TEST_P(SFKuanTest, NoRowCanBeAdded)
{
    ASSERT_TRUE(openWindow([&](TFM_SFKuan &window) {
        runQuery(window, {});
        DataSet &list = *window.ADO_SFKuan();
        QTableView *view = window.headerGrid()->view();
        view->setFocus();
        list.last();
        // Neither Down on the last row nor Insert may create a new row in the grid.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Insert);
        EXPECT_FALSE(list.append());
        EXPECT_EQ(list.rowCount(), 4);
        EXPECT_EQ(list.state(), DataSet::State::Browse);
    }));
    // The store still holds just the seven seeded receipts.
    EXPECT_EQ(read("select count(*) from CG_GoDepot_M"), "7");
}

} // namespace

// Each parameterised fixture needs its own instantiation, so the refused-right suite is listed
// separately.
INSTANTIATE_DB_TEST_SUITE(SFKuanTest);
INSTANTIATE_DB_TEST_SUITE(SFKuanRefusedTest);
