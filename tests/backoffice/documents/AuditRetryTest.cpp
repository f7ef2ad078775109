// An audit the server ends as one caught in a deadlock runs again whole; only when every run was
// ended is the clerk told that the database is busy, with nothing of the document posted.

#include "DocumentFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/PurchaseRules.h"
#include "common/db/ConflictRetry.h"
#include "tests/support/ForcedConflicts.h"

namespace {

class AuditRetryTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (IsSkipped())
            return;
        if (GetParam() == SqlDialect::Engine::Sqlite)
            GTEST_SKIP() << "SQLite takes its write lock when a transaction begins and knows no deadlocks";
        entry = entryFor(DocPage::Purchase);
        fillHeader(*entry);
        entry->header().setValue("FProvider", "P1");
        EXPECT_TRUE(entry->appendLine(line("G1", "10", "2")));
        EXPECT_TRUE(entry->appendLine(line("G2", "5", "4")));
        // The header totals come from the line sum, 20+20=40, which the audit posts as 应付 40 and
        // 现金 -40.
        PurchaseRules::recalculate(entry->header(), entry->lines().sum("FJE"));
    }

    // Audits the purchase while the server ends the first `conflicts` transactions that write the
    // stock journal.
    DocumentAudit::Result auditEndedBy(int conflicts)
    {
        // Arms the ending of the next `conflicts` transactions that write JXCMX.
        forceConflicts(db(), "JXCMX", conflicts);
        const DocumentAudit::Result result = DocumentAudit(*entry, context(), {true, QStringLiteral("不需确认")}).run();
        for (const RecordingPrompt::Message &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
        return result;
    }

    QStringList payables() const
    {
        QStringList rows;
        for (QSqlQuery q = Sql::exec(db(), "select FGroup, FJE from FuKuan order by id"); q.next();)
            rows << q.value(0).toString() + ' ' + Decimal::fromVariant(q.value(1)).toString();
        return rows;
    }

    std::unique_ptr<DocumentEntry> entry;
};

TEST_P(AuditRetryTest, AnAuditEndedByADeadlockRunsAgainWhole)
{
    // One conflict fewer than the number of attempts leaves the last run to pass. The two journal
    // rows show that the ended runs left nothing behind.
    ASSERT_EQ(auditEndedBy(ConflictRetry::Attempts - 1), DocumentAudit::Result::Audited) << prompt.texts().join(' ').toStdString();
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_TRUE(entry->isAudited());
    EXPECT_EQ(count("select count(*) from JXCMX"), 2);
    EXPECT_EQ(text("select FSL from NowDepot where Fincode='G1'").toDouble(), 10);
    EXPECT_EQ(payables(), QStringList({"应付 40", "现金 -40"}));
}

TEST_P(AuditRetryTest, AnAuditEndedEveryTimeSaysTheDatabaseIsBusyAndPostsNothing)
{
    // As many conflicts as attempts ends every run, so the audit fails.
    ASSERT_EQ(auditEndedBy(ConflictRetry::Attempts), DocumentAudit::Result::Failed);
    EXPECT_EQ(prompt.texts(), QStringList{"数据库忙，请稍后再试！"});
    EXPECT_FALSE(entry->isAudited());
    // The header stays unaudited, no journal, stock or payment row exists, and no goods or
    // warehouse flag changed.
    EXPECT_EQ(count("select count(*) from CG_GoDepot_M where isFlag=1"), 0);
    EXPECT_EQ(count("select count(*) from JXCMX") + count("select count(*) from NowDepot")
                  + count("select count(*) from FuKuan"),
              0);
    EXPECT_EQ(count("select count(*) from Goods where isFlag<>0"), 0);
    EXPECT_EQ(count("select count(*) from DepotMsg where isFlag<>0"), 0);

    prompt.messages.clear();
    EXPECT_EQ(DocumentAudit(*entry, context(), {true, QStringLiteral("不需确认")}).run(), DocumentAudit::Result::Audited)
        << "once the server lets it pass, the same document is audited";
    EXPECT_EQ(count("select count(*) from JXCMX"), 2);
}

INSTANTIATE_DB_TEST_SUITE(AuditRetryTest);

} // namespace
