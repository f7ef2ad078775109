// The lists of the card document finder on both engines: the range of days, the card, name,
// audit-state and operator conditions, and the count cards with their balances.

#include "CardFixture.h"

#include "backoffice/cards/CardFinderQuery.h"
#include "common/db/SqlDialect.h"

namespace {

using CardFinderQuery::Page;

// Every document is stamped on this day or just around it.
const QDate Day(2026, 3, 10);

class CardFinderQueryTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        // Card 8002 (inner code B2) belongs to 李四; 8001 (A1) to 王五.
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,HY_HTel,isJC) "
                        "values('8002','B2','VIP','启用','李四%','13900001111','启用')");
    }

    // A document of the page's kind: number, card as stored, time stamp, audited, operator.
    void add(Page page, const QString &number, const QString &card, const QString &stamp, bool audited = false,
             const QString &clerk = QStringLiteral("张三"))
    {
        // The table for each document page, looked up by the page's number.
        static const QHash<int, QString> tables = {{int(Page::Recharges), "ICChuZhi"}, {int(Page::Points), "ICJiFen"},
                                                   {int(Page::TopUps), "ICJiCi_M"}, {int(Page::Consumptions), "ICXiaoFei_M"}};
        // The stamp text is stored as given, with or without a time, so dates alone and full times
        // are both tested.
        Sql::exec(db(), QStringLiteral("insert into %1(DH,FCardNo,FDate,isFlag,FCZY) values(?,?,?,?,?)").arg(tables[int(page)]),
                  {number, card, stamp, audited ? 1 : 0, clerk});
    }

    QStringList listed(Page page, const CardFinderQuery::DocumentConditions &conditions) const
    {
        return numbers(CardFinderQuery::documents(SqlDialect::of(db()), page, conditions), "DH");
    }
    QStringList cards(const CardFinderQuery::CountCardConditions &conditions) const
    {
        return numbers(CardFinderQuery::countCards(SqlDialect::of(db()), conditions), "CardNo");
    }
    // fetchAll makes every row count before reading. Sorting makes the comparison independent of
    // the query's order.
    QStringList numbers(const ListQuery &query, const char *field) const
    {
        DataSet set(db());
        query.applyTo(set);
        set.open();
        set.fetchAll();
        QStringList found;
        for (int row = 0; row < set.rowCount(); ++row)
            found << set.text(row, set.fieldIndex(QString::fromLatin1(field)));
        found.sort();
        return found;
    }
    static CardFinderQuery::DocumentConditions oneDay()
    {
        CardFinderQuery::DocumentConditions c;
        c.from = c.to = Day;
        return c;
    }
};

const Page DocumentPages[] = {Page::Recharges, Page::Points, Page::TopUps, Page::Consumptions};

// The till stamps its movements with the time: the whole last day is in the range, nothing after.
TEST_P(CardFinderQueryTest, AOneDayRangeHoldsTheWholeDay)
{
    for (Page page : DocumentPages) {
        const QString p = QString::number(int(page));
        add(page, "before" + p, "8001", "2026-03-09 23:59:59");
        add(page, "first" + p, "8001", "2026-03-10 00:00:00");
        add(page, "dated" + p, "8001", "2026-03-10");
        add(page, "last" + p, "8001", "2026-03-10 23:59:59");
        add(page, "after" + p, "8001", "2026-03-11 00:00:00");
        // The date without a time, midnight and 23:59:59 are in, while the second before midnight
        // and the next midnight are out. The sorted result reads dated, first, last.
        EXPECT_EQ(listed(page, oneDay()), QStringList({"dated" + p, "first" + p, "last" + p})) << int(page);
        CardFinderQuery::DocumentConditions two = oneDay();
        two.from = Day.addDays(-1);
        // Widening the range back one day brings in only "before", so four of the five documents
        // are listed.
        EXPECT_EQ(listed(page, two).size(), 4) << int(page);
    }
}

// Movements are found by either number of the card; documents keep the card's number and are
// found by it alone.
TEST_P(CardFinderQueryTest, MovementsByNumberOrInnerCodeDocumentsByTheNumberStored)
{
    for (Page page : DocumentPages) {
        const QString p = QString::number(int(page));
        add(page, "n" + p, "8001", "2026-03-10 10:00:00");
        add(page, "i" + p, "A1", "2026-03-10 11:00:00");
        add(page, "o" + p, "8002", "2026-03-10 12:00:00");
        // Recharges and points are the movements. The typed text is trimmed, so " A1 " finds the
        // same documents as "A1".
        const bool movements = page == Page::Recharges || page == Page::Points;
        for (const QString &typed : {QStringLiteral("8001"), QStringLiteral("A1"), QStringLiteral(" A1 ")}) {
            CardFinderQuery::DocumentConditions c = oneDay();
            c.card = typed;
            // For a top-up typed as "8001" only "n" is listed, while a recharge typed as " A1 "
            // lists both "i" and "n".
            const QStringList expected = movements ? QStringList{"i" + p, "n" + p}
                                                   : QStringList{(typed == "8001" ? "n" : "i") + p};
            EXPECT_EQ(listed(page, c), expected) << int(page) << ' ' << typed.toStdString();
        }
    }
}

TEST_P(CardFinderQueryTest, AuditStateOperatorAndMemberNameNarrowTheList)
{
    add(Page::Recharges, "open", "8001", "2026-03-10 09:00:00", false, "张三");
    add(Page::Recharges, "done", "8001", "2026-03-10 09:30:00", true, "张三");
    add(Page::Recharges, "other", "8002", "2026-03-10 10:00:00", true, "李四");
    struct Case
    {
        CardFinderQuery::AuditState audit;
        QString clerk;
        QString name;
        QStringList expected;
    };
    using A = CardFinderQuery::AuditState;
    // "王" matches 王五, who owns 8001, so only "open" and "done" are listed. "%" matches only 8002's
    // name, which holds a literal %. "_" and the quoted text match nothing.
    const Case cases[] = {
        {A::All, {}, {}, {"done", "open", "other"}},
        {A::Audited, {}, {}, {"done", "other"}},
        {A::Open, {}, {}, {"open"}},
        {A::All, "李四", {}, {"other"}},
        {A::Audited, "张三", {}, {"done"}},
        {A::All, {}, "王", {"done", "open"}},
        {A::All, {}, "%", {"other"}}, // typed wildcards match literally
        {A::All, {}, "_", {}},
        {A::All, {}, "' or 1=1 --", {}},
    };
    for (const Case &c : cases) {
        CardFinderQuery::DocumentConditions conditions = oneDay();
        conditions.audit = c.audit;
        conditions.operatorName = c.clerk;
        conditions.memberName = c.name;
        EXPECT_EQ(listed(Page::Recharges, conditions), c.expected) << c.clerk.toStdString() << c.name.toStdString();
    }
}

// Enabled count cards only, a card without any count left among them; its balances all shown.
TEST_P(CardFinderQueryTest, TheCountBalancePageListsEnabledCountCards)
{
    // Card 8004 is disabled, 8005 is reported lost, and 8006 has counting off. So with no
    // conditions, only 8001, 8002 and 8003 are listed, 8003 despite all its counts being zero.
    Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName) values('JC','次卡')");
    Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,HY_HTel,isJC) values"
                    "('8003','C3','JC','启用','赵六','13700002222','启用'),"
                    "('8004','C4','JC','禁用','孙七','','启用'),"
                    "('8005','C5','JC','挂失','周八','','启用'),"
                    "('8006','C6','JC','启用','吴九','','禁用')");
    Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values"
                    "('8003','G1',0,0,0,0,0),('8003','G2',0,0,0,0,0),('8001','G1',3,20,8,60,24)");
    struct Case
    {
        CardFinderQuery::CountCardConditions conditions;
        QStringList expected;
    };
    // The fourth condition "0000" picks 8002 and 8003, the two cards whose HY_HTel contains it.
    // "C4" finds nothing because that card is disabled, even though its code matches.
    const Case cases[] = {
        {{}, {"8001", "8002", "8003"}},
        {{"次卡", {}, {}, {}}, {"8003"}},
        {{{}, "C3", {}, {}}, {"8003"}},
        {{{}, "8003", {}, {}}, {"8003"}},
        {{{}, "C4", {}, {}}, {}},
        {{{}, {}, "%", {}}, {"8002"}},
        {{{}, {}, {}, "0000"}, {"8002", "8003"}},
        {{{}, {}, {}, "_"}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cards(c.conditions), c.expected) << c.conditions.card.toStdString() << c.conditions.memberName.toStdString();

    DataSet balances(db());
    // The balance query takes the card as the CardNo parameter. For 8003 it returns both zero
    // lines with the item name joined in.
    balances.setSql(CardFinderQuery::balancesSql());
    balances.setParam("CardNo", "8003");
    balances.open();
    ASSERT_EQ(balances.rowCount(), 2);
    EXPECT_EQ(balances.text(0, balances.fieldIndex("Fincode")), "G1");
    EXPECT_EQ(balances.text(0, balances.fieldIndex("FName")), "洗车");
    EXPECT_EQ(Decimal::fromVariant(balances.value(0, balances.fieldIndex("FSL"))), Decimal(0));
}

INSTANTIATE_DB_TEST_SUITE(CardFinderQueryTest);

} // namespace
