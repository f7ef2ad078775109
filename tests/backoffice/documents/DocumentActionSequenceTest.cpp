// The purchase and sales pages driven through seeded random sequences of what a clerk (and a
// second workstation) can do, with the store's rules checked after every step.

#include "DocumentSequenceFixture.h"

namespace {


const SequencePage Purchase{DocPage::Purchase,
                            "采 购 入 库",
                            "采 购 退 货",
                            {"FDepot", "FProvider", "FFZR"},
                            {"FYHJE", "FK_JE", "XY_JE", "PJ_JE", "QT_JE", "Fjd_JinE"},
                            "CheckBox_YouHui",
                            {"FYFJE", "FYHJE", "FJE", "FK_JE", "GZ_JE", "XY_JE", "PJ_JE", "QT_JE", "Fjd_JinE"},
                            {LineRole::Quantity, LineRole::Price},
                            1000};
const SequencePage Sales{DocPage::Sales,
                         "销 售 出 库",
                         "销 售 退 货",
                         {"FDepotNO", "FClientNO", "FFZR"},
                         {"YH_JE", "XJ_JE", "XY_JE", "PJ_JE", "QT_JE", "FZK"},
                         "CheckBox_YouHui",
                         {"YS_JE", "YH_JE", "FJE", "XJ_JE", "GZ_JE", "XY_JE", "PJ_JE", "QT_JE"},
                         {LineRole::Quantity, LineRole::ListPrice, LineRole::Discount},
                         2000,
                         4};

class DocumentActionSequenceTest : public DocumentSequenceTest
{
};

TEST_P(DocumentActionSequenceTest, PurchasePageActionSequence)
{
    run(Purchase, ActionSequence::steps(150));
}

// A sale's lines come only through the stock list and its checks, so its documents fill slowly:
// it takes more steps, and more seeds, for a second workstation to meet one with lines and for an
// audit to be refused while a split is typed.
TEST_P(DocumentActionSequenceTest, SalesPageActionSequence)
{
    run(Sales, ActionSequence::steps(300));
}

INSTANTIATE_DB_TEST_SUITE(DocumentActionSequenceTest);

} // namespace
