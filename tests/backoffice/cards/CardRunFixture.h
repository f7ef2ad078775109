#pragma once

// The ground of the seeded clerk runs on the card windows: a second workstation at hand, and the
// store's rules and the prompt checked after every step.

#include "CardWalkFixture.h"

#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <memory>

class CardRunTest : public CardWalkTest
{
protected:
    using CardWalkTest::CardWalkTest;

    void SetUp() override
    {
        CardWalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_other = database().openAnother(QStringLiteral("second-workstation"));
        m_store = std::make_unique<StoreInvariants>(db());
    }
    void TearDown() override
    {
        m_store.reset();
        m_other = QSqlDatabase();
        CardWalkTest::TearDown();
    }

    // The store's rules, and that nothing was said inside a transaction.
    void addStoreChecks(ActionSequence &sequence)
    {
        sequence.addCheck(QStringLiteral("store"), [this] { return m_store->check(); });
        sequence.addCheck(QStringLiteral("prompt"), [this] {
            for (const RecordingPrompt::Message &m : prompt.messages) {
                if (m.insideTransaction)
                    return QStringLiteral("said inside a transaction: ") + m.text;
            }
            return QString();
        });
    }

    QSqlDatabase m_other;
    std::unique_ptr<StoreInvariants> m_store;
};
