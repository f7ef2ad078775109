// The till reaches the card a swipe names as the back office does (MemberCardLookupCases).

#include "CheckoutFixture.h"

#include "pos/core/CheckoutBill.h"
#include "tests/common/posting/MemberCardLookupCases.h"

#include <gtest/gtest.h>

namespace {

class TillCardLookupTest : public CheckoutTest
{
};

// Every case in MemberCardLookupCases is typed at the same bill. It must end as its case says:
// accepted at the named member's card, or refused with the disabled or unknown-card message.
TEST_P(TillCardLookupTest, ASwipeReachesTheCardWhoseNumberItIsBeforeAnInnerCode)
{
    using MemberCardLookupCases::Reached;
    MemberCardLookupCases::addCrossedCards(db());
    CheckoutBill bill(*data, settings);
    ASSERT_TRUE(bill.readDefaultClient());
    for (const MemberCardLookupCases::Case &c : MemberCardLookupCases::Cases) {
        // SetXSD and the cleared prompts restart each case, so said holds only this case's
        // prompts.
        bill.SetXSD();
        prompt.messages.clear();
        const MemberCardCheck::Outcome outcome = bill.ReadMemberCard(QString::fromUtf8(c.typed), {});
        // The prompts are joined, so two messages never equal the single one expected.
        const QString said = prompt.texts().join(u'|');
        switch (c.reached) {
        case Reached::Member:
            ASSERT_EQ(outcome.kind, MemberCardCheck::Outcome::Kind::Accepted) << c.typed;
            // The accepted outcome's cardId is looked up to compare the card's HY_Name.
            EXPECT_EQ(Sql::scalar(db(), "select HY_Name from ICCardMsg where id=?", {outcome.cardId}).toString(),
                      QString::fromUtf8(c.member))
                << c.typed;
            break;
        case Reached::DisabledCard:
            EXPECT_EQ(said, MemberCardCheck::DisabledMessage) << c.typed;
            break;
        case Reached::NoCard:
            EXPECT_EQ(said, MemberCardCheck::UnknownMessage) << c.typed;
            break;
        }
    }
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(TillCardLookupTest);
