// The birthday reminder page, shown in a dialog of its own as the card list window will hold it.

#include "tests/backoffice/cards/CardFixture.h"

#include "backoffice/cards/BirthdayPage.h"
#include "backoffice/cards/LunarCalendar.h"
#include "common/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The first day of the years given whose lunar date is the month and day given.
QDate firstLunarDay(int month, int day, int fromYear, int toYear)
{
    // Walks one day at a time from 1 January of fromYear to 31 December of toYear. It compares
    // LunarCalendar::SolarToLunar's result with month*100+day, so the lunar 2-30 is matched as
    // 230. When no day in the range matches, it returns an invalid QDate.
    for (QDate d(fromYear, 1, 1); d.year() <= toYear; d = d.addDays(1))
        if (LunarCalendar::SolarToLunar(d) == month * 100 + day)
            return d;
    return {};
}

// Members with solar and lunar birthdays, one card lost and one disabled; the page in a dialog.
class BirthdayPageTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        // Which solar day carries a lunar 2-30 is found from the lunar table rather than written
        // in. B8's solar birthday takes that day's month and day, and the ASSERT stops the fixture
        // if no such day lies in 2020 to 2030.
        lunar230 = firstLunarDay(2, 30, 2020, 2030);
        ASSERT_TRUE(lunar230.isValid());
        // B7 is born on 5 March but reckons by the lunar calendar, so a solar 5 March must list B1
        // and never B7. B2 is born on 29 February, so it can only fall on a leap year.
        const struct
        {
            const char *card, *status, *reckoning;
            QDate birthday;
        } members[] = {
            {"B1", "启用", "阳历生日", {1980, 3, 5}},
            {"B2", "启用", "阳历生日", {1996, 2, 29}},
            {"B3", "启用", "农历生日", {1970, 1, 15}}, // lunar 1-15
            {"B5", "挂失", "阳历生日", {1985, 3, 5}},
            {"B6", "禁用", "农历生日", {1975, 1, 15}},
            {"B7", "启用", "农历生日", {1988, 3, 5}}, // lunar 3-5, not solar 5 March
            {"B8", "启用", "阳历生日", {1979, lunar230.month(), lunar230.day()}},
        };
        // Each card number also serves as its CardNNo, and every card is of type VIP with the name
        // 会员 plus its number. Every card's dPass holds the same marker text, which the column and
        // print tests check never appears.
        for (const auto &m : members)
            Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,HY_SRType,HY_ShengRi,dPass) "
                            "values(?,?,'VIP',?,?,?,?,'hash-not-shown')",
                      {m.card, m.card, m.status, QStringLiteral("会员") + m.card, m.reckoning, m.birthday});
        // The dialog is the page's Qt parent, so the page is held by a raw pointer and is
        // destroyed when the dialog is.
        dialog = std::make_unique<QDialog>();
        page = new BirthdayPage(*data, &CardTest::context, dialog.get());
        auto *layout = new QVBoxLayout(dialog.get());
        layout->addWidget(page);
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog, and the page with it, is destroyed before CardTest tears down, because the
        // page was built on the fixture's data.
        dialog.reset();
        CardTest::TearDown();
    }

    // fetchAll is called first so that rowCount covers every matching row and not only the first
    // batch fetched. The CardNo of each row is read by its field index.
    QStringList listed() const
    {
        QStringList cards;
        page->cards().fetchAll();
        for (int row = 0; row < page->cards().rowCount(); ++row)
            cards << page->cards().text(row, page->cards().fieldIndex(QStringLiteral("CardNo")));
        return cards;
    }
    QString label() const { return page->findChild<QLabel *>("DateLabel")->text(); }
    // Selecting a DayBox entry does not list anything by itself here; the Find press runs the
    // search for the chosen day.
    void choose(const QString &day) const
    {
        page->findChild<QComboBox *>("DayBox")->setCurrentText(day);
        page->findChild<QPushButton *>("FindButton")->click();
    }

    QDate lunar230;
    std::unique_ptr<QDialog> dialog;
    BirthdayPage *page = nullptr;
};

// For example, on 2013-03-06 昨天 means 5 March and lists B1, and on 2013-03-03 后天 means 5 March
// too. B2 is absent on 2023-02-28 because only a leap year has a 29 February.
TEST_P(BirthdayPageTest, TheDayShownListsItsSolarAndLunarBirthdays)
{
    const struct
    {
        QDate today;
        QString day;
        QStringList cards;
    } cases[] = {
        {{2013, 3, 5}, "今天", {"B1"}},
        {{2013, 3, 6}, "昨天", {"B1"}},
        {{2013, 3, 4}, "明天", {"B1"}},
        {{2013, 3, 3}, "后天", {"B1"}},
        {{2013, 2, 24}, "今天", {"B3"}},        // 正月十五
        {{2014, 2, 13}, "明天", {"B3"}},        // 正月十五 of the next lunar year
        {{2013, 4, 14}, "今天", {"B7"}},        // 三月初五
        {{2024, 2, 29}, "今天", {"B2"}},        // 29 February in a leap year
        {{2023, 2, 28}, "今天", {}},
        {lunar230, "今天", {"B8"}},             // 二月三十: only the solar birthday of the day
        {{2051, 3, 5}, "今天", {"B1"}},         // beyond the lunar table: solar birthdays only
    };
    // setToday and showPage start every case afresh, so only days other than 今天 need a choice and
    // a Find press.
    for (const auto &c : cases) {
        page->setToday(c.today);
        page->showPage();
        if (c.day != "今天")
            choose(c.day);
        EXPECT_EQ(listed(), c.cards) << c.today.toString(Qt::ISODate).toStdString() << ' ' << c.day.toStdString();
    }
    // No case, including the dates beyond the lunar table, raised any prompt message.
    EXPECT_EQ(prompt.texts(), QStringList());
}

// Days inside the lunar table get the lunar name after the date. 2051 and 1900 fall outside it, so
// their labels carry the solar date alone.
TEST_P(BirthdayPageTest, TheDateLabelNamesTheLunarDayWithinTheTable)
{
    const struct
    {
        QDate today;
        QString label;
    } cases[] = {
        {{2013, 3, 5}, "当前日期:2013-03-05 农历 正月廿四"},
        {{2014, 1, 30}, "当前日期:2014-01-30 农历 腊月三十"},
        {lunar230, "当前日期:" + lunar230.toString(Qt::ISODate) + " 农历 二月三十"},
        {{2051, 3, 5}, "当前日期:2051-03-05"},
        {{1900, 12, 31}, "当前日期:1900-12-31"},
    };
    for (const auto &c : cases) {
        page->setToday(c.today);
        // The box is set to index 0 before showPage, and the check after it shows that entry is
        // 今天.
        page->findChild<QComboBox *>("DayBox")->setCurrentIndex(0);
        page->showPage();
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(page->findChild<QComboBox *>("DayBox")->currentText(), "今天");
    }
}

TEST_P(BirthdayPageTest, LostAndDisabledCardsShowOnlyWhenAsked)
{
    page->setToday({2013, 3, 5});
    page->showPage();
    EXPECT_EQ(listed(), QStringList{"B1"});
    auto *withDisabled = page->findChild<QCheckBox *>("ShowDisabledBox");
    // Toggling the box re-lists at once, with no Find or Refresh press.
    withDisabled->click();
    EXPECT_EQ(listed(), (QStringList{"B1", "B5"}));
    page->setToday({2013, 2, 24});
    // After the day changes, Refresh lists for the new day while keeping the lost and disabled
    // cards shown.
    page->findChild<QPushButton *>("RefreshButton")->click();
    EXPECT_EQ(listed(), (QStringList{"B3", "B6"}));
    withDisabled->click();
    EXPECT_EQ(listed(), QStringList{"B3"});
}

// With disabled cards shown, 2013-03-05 lists B1 and then B5. So the footer has its caption under
// CardNo and the count 2 under the type name, and the type VIP shows as 贵宾卡.
TEST_P(BirthdayPageTest, TheGridCountsTheCardsAndADoubleClickNamesOne)
{
    page->setToday({2013, 3, 5});
    page->findChild<QCheckBox *>("ShowDisabledBox")->setChecked(true);
    page->showPage();
    GridModel &model = *page->grid().model();
    EXPECT_EQ(model.footerText(0, model.columnOf("CardNo")), "卡数量：");
    EXPECT_EQ(model.footerText(0, model.columnOf("FTypeName")), "2");
    EXPECT_EQ(model.headerData(model.columnOf("FTypeName"), Qt::Horizontal).toString(), "会员卡类型");
    EXPECT_EQ(model.index(0, model.columnOf("FTypeName")).data().toString(), "贵宾卡");
    EXPECT_FALSE(page->cards().hasField("dPass")); // the member password is no column of a list

    QSignalSpy activated(page, &BirthdayPage::cardActivated);
    QTableView *view = page->grid().view();
    // Row 1 is B5 because the list is ordered B1, B5. The double-click sends that card number
    // through cardActivated.
    view->setCurrentIndex(model.index(1, 0));
    emit view->doubleClicked(model.index(1, 0));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), "B5");

    // An empty list names no card.
    page->setToday({2023, 2, 28});
    page->findChild<QPushButton *>("FindButton")->click();
    emit view->doubleClicked(QModelIndex());
    EXPECT_EQ(activated.size(), 1);

    QSignalSpy closing(page, &BirthdayPage::closeRequested);
    page->findChild<QPushButton *>("CloseButton")->click();
    EXPECT_EQ(closing.size(), 1);
}

TEST_P(BirthdayPageTest, ThePrintTitlesTheListAndNamesTheOperator)
{
    QString printed;
    // The preview runner is replaced, so the print goes to this lambda as plain text and no
    // preview window opens.
    page->setPreviewRunner([&printed](QTextDocument &document) { printed = document.toPlainText(); });
    page->setToday({2013, 3, 5});
    page->showPage();
    page->findChild<QPushButton *>("PrintButton")->click();
    EXPECT_TRUE(printed.contains("会员生日提醒表"));
    // The print date is the real current date, not the day set with setToday, and the maker named
    // is the fixture's operator 张三.
    EXPECT_TRUE(printed.contains("打印日期：" + QDate::currentDate().toString(Qt::ISODate) + "  制单：张三"));
    EXPECT_TRUE(printed.contains("B1"));
    EXPECT_FALSE(printed.contains("hash-not-shown"));
}

INSTANTIATE_DB_TEST_SUITE(BirthdayPageTest);

} // namespace
