// The two sides of a direct shipment follow its lines: in cash by default, a cash the clerk typed
// staying with the rest on account.
#include "DocumentFixture.h"

#include "backoffice/documents/DirectShipRules.h"

namespace {

class DirectShipRulesTest : public DocumentTest
{
protected:
    QString held(const char *column) const { return entry->header().decimal(QLatin1String(column)).toString(); }
    QString split() const
    {
        return QStringList{held("FKJinE"), held("FKJZJE"), held("SKJinE"), held("SKJZJE")}.join(u'|');
    }

    std::unique_ptr<DocumentEntry> entry;
};

TEST_P(DirectShipRulesTest, EachSideFollowsItsLinesKeepingTheCashTyped)
{
    entry = entryFor(DocPage::DirectShip);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine({"G2", {{"FSL", "2.5"}, {"FDJ", "6"}, {"FJJ", "4.02"}}}));
    DirectShipRules::followLines(*entry);
    EXPECT_EQ(split(), "10.05|0|15|0"); // cost and sale, both in cash

    // The client pays 10 in cash: leaving the box puts the rest on account.
    entry->header().setValue("SKJinE", "10");
    entry->noteTyped("SKJinE");
    DirectShipRules::cashLeft(*entry, DirectShipRules::Received);
    EXPECT_EQ(split(), "10.05|0|10|5");
    DirectShipRules::followLines(*entry); // the lines did not move: the split stands
    EXPECT_EQ(split(), "10.05|0|10|5");

    // Another line: the provider's side stays in cash, the client's typed cash stays.
    ASSERT_TRUE(entry->appendLine({"G1", {{"FSL", "1"}, {"FDJ", "3"}, {"FJJ", "2"}}}));
    DirectShipRules::followLines(*entry);
    EXPECT_EQ(split(), "12.05|0|10|8");
}

INSTANTIATE_DB_TEST_SUITE(DirectShipRulesTest);

} // namespace
