// Tills settling bills and back offices auditing purchases of the same goods at once, each on a
// connection of its own, the lines of one in the opposite order of the other's: on a server the
// postings lock the rows they share in one order, and a deadlock, should one still come, is run
// again. No clerk or cashier hears of it, and the stock is what the journal says.

#include "SettlementFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/PurchaseRules.h"
#include "common/db/DataSet.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/Workstations.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

// Every bill and every purchase carries all six goods, so each posting touches the same six stock
// rows.
constexpr int Goods = 6;
// Four workstations take ten documents each: indexes 0 and 1 settle bills, and 2 and 3 audit
// purchases.
constexpr int PerWorkstation = 10;

DocumentContext backOffice()
{
    return {QStringLiteral("202403"), QStringLiteral("李四"), QStringLiteral("102")};
}

} // namespace

class TillAndAuditConcurrencyTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('P1','供货商甲','P1','供应商')");
        for (int i = 1; i <= Goods; ++i) {
            codes << QStringLiteral("G%1").arg(i);
            addGoods(codes.last(), "0101", "2", "1000");
        }
    }

    // Odd n gives the codes reversed and even n gives them in order; with G1..G6, n = 3 gives
    // G6..G1.
    QStringList inOrder(int n) const { return n % 2 ? QStringList(codes.crbegin(), codes.crend()) : codes; }

    QString addBillOf(int till, int n)
    {
        // Till and n go into the number, with n zero-padded to four digits; till 1 and n 7 give
        // "XS-101-20240300007".
        const QString number = QStringLiteral("XS-10%1-2024030%2").arg(till).arg(n, 4, 10, QLatin1Char('0'));
        QList<BillLine> lines;
        // Adding till flips the order between the two tills for the same n: for n 0, till 0 goes
        // forward and till 1 in reverse.
        for (const QString &code : inOrder(n + till))
            lines.append({code, "0101", "1", "5"});
        addBill(number, lines);
        return number;
    }

    QString addPurchaseOf(int office, int n)
    {
        DocumentEntry entry(db(), documentKind(DocPage::Purchase), &backOffice);
        entry.reset();
        entry.startNew();
        for (const RequiredField &f : entry.kind().required)
            entry.header().setValue(f.column, "01");
        entry.header().setValue("FProvider", "P1");
        // The extra 1 gives the opposite parity from the till of the same index; for n 0, office 0
        // runs in reverse against till 0 going forward, and office 1 runs forward against till 1
        // in reverse.
        for (const QString &code : inOrder(n + office + 1))
            EXPECT_TRUE(entry.appendLine({code, {{QStringLiteral("FSL"), "2"}, {QStringLiteral("FDJ"), "3"}}}));
        // The header totals are recalculated from the summed line amounts before posting.
        PurchaseRules::recalculate(entry.header(), entry.lines().sum("FJE"));
        EXPECT_TRUE(entry.header().post());
        return entry.number();
    }

    QStringList codes;
};

TEST_P(TillAndAuditConcurrencyTest, BillsAndAuditsOfTheSameGoodsInOppositeOrdersAllPass)
{
    QStringList work[4];
    for (int n = 0; n < PerWorkstation; ++n) {
        work[0] << addBillOf(0, n);
        work[1] << addBillOf(1, n);
        work[2] << addPurchaseOf(0, n);
        work[3] << addPurchaseOf(1, n);
    }
    RecordingPrompt prompt;
    std::atomic<int> settledBills = 0;
    std::atomic<int> auditedDocuments = 0;
    // The lambda reads this copy of the settlement context from every thread.
    const SettlementContext till = context;
    const QStringList failures = runWorkstationsAtOnce(database(), 4, [&](int index, QSqlDatabase conn) {
        for (const QString &number : work[index]) {
            if (index < 2) {
                // Each bill has six lines of 1 at 5, so the amount tendered is 5 × 6 = 30.
                const SettlementRequest r = request(number, Decimal(5 * Goods));
                if (TillSettlement(conn, conn, till).run(r).result == TillSettlement::Result::Settled)
                    ++settledBills;
                continue;
            }
            DocumentEntry entry(conn, documentKind(DocPage::Purchase), &backOffice);
            entry.load(number);
            // Each thread loads the document again on its own connection, and only the Audited
            // outcome is counted.
            if (DocumentAudit(entry, backOffice(), {true, QStringLiteral("不需确认")}).run() == DocumentAudit::Result::Audited)
                ++auditedDocuments;
        }
    });
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(settledBills, 2 * PerWorkstation);
    EXPECT_EQ(auditedDocuments, 2 * PerWorkstation);
    // The success message must appear once per audit, and nothing else may appear. Any other
    // prompt fails the size check that follows, which prints every text.
    EXPECT_EQ(prompt.texts().count(QStringLiteral("审核成功！")), 2 * PerWorkstation);
    EXPECT_EQ(prompt.texts().size(), 2 * PerWorkstation) << prompt.texts().join(u' ').toStdString();
    for (const QString &code : std::as_const(codes)) {
        SCOPED_TRACE(code.toStdString());
        const Decimal moved = Decimal::fromVariant(Sql::scalar(db(), "select sum(FSL) from JXCMX where Fincode=?", {code}));
        // Purchases bring in 20 × 2 = 40 and bills sell 20 × 1, so each good's journal sum is 2 ×
        // 10 × (2 − 1) = 20.
        EXPECT_EQ(moved, Decimal(2 * PerWorkstation * (2 - 1)));
        // The stock started at 1000 and must equal that start plus the journal's net movement.
        EXPECT_EQ(stockOf(code), (Decimal(1000) + moved).toString());
    }
}

INSTANTIATE_DB_TEST_SUITE(TillAndAuditConcurrencyTest);
