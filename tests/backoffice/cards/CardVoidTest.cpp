/*
 * Checks voidCardDocument for both kinds of card document that carry lines. Each document is a
 * header and two lines inserted by SQL, and rows reports them as "headers+lines". An open document
 * is deleted with its lines only after the clerk confirms, and other documents stay. An audited
 * one is refused with a prompt, and its rows stay.
 */
#include "CardFixture.h"

#include "backoffice/cards/CardDocumentVoid.h"

namespace {

class CardVoids : public CardTest
{
protected:
    struct Kind
    {
        CardLinesDocument kind;
        const char *header, *lines;
    };
    // Each kind pairs the document type with its header table and its lines table, so both tests
    // run the same steps on both kinds.
    static inline const Kind Kinds[] = {{CardLinesDocument::CountTopUp, "ICJiCi_M", "ICJiCi_D"},
                                        {CardLinesDocument::Consumption, "ICXiaoFei_M", "ICXiaoFei_D"}};

    void save(const Kind &k, const QString &number, int audited)
    {
        Sql::exec(db(), QStringLiteral("insert into %1(DH,FCardNo,isFlag) values(?,'8001',?)").arg(k.header), {number, audited});
        // Two lines are written for the number, so a saved document counts as "1+2" in rows.
        Sql::exec(db(), QStringLiteral("insert into %1(DH,Fincode,FSL) values(?,'G1',1),(?,'G2',2)").arg(k.lines), {number, number});
    }
    QString rows(const Kind &k, const QString &number) const
    {
        return text(QStringLiteral("select count(*) from %1 where DH=?").arg(k.header), {number}) + '+'
            + text(QStringLiteral("select count(*) from %1 where DH=?").arg(k.lines), {number});
    }
};

TEST_P(CardVoids, AnOpenDocumentGoesWithItsLinesOnlyWhenConfirmed)
{
    for (const Kind &k : Kinds) {
        save(k, "D1", 0);
        save(k, "D2", 0);
        // With the single queued false answer, the confirmation is declined and the document keeps
        // "1+2".
        prompt.answers = {false};
        EXPECT_FALSE(voidCardDocument(db(), k.kind, "D1"));
        EXPECT_EQ(rows(k, "D1"), "1+2");
        prompt.messages.clear();
        // This time the call succeeds. The only prompt shown is the confirmation question, and the
        // header and lines go together to "0+0".
        EXPECT_TRUE(voidCardDocument(db(), k.kind, "D1"));
        EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("确认作废本单据吗？")));
        EXPECT_EQ(rows(k, "D1"), "0+0");
        EXPECT_EQ(rows(k, "D2"), "1+2") << "other documents stay";
    }
    expectNothingSaidInsideTransaction();
}

TEST_P(CardVoids, AnAuditedDocumentIsNeverVoided)
{
    for (const Kind &k : Kinds) {
        save(k, "D1", 1);
        prompt.messages.clear();
        EXPECT_FALSE(voidCardDocument(db(), k.kind, "D1"));
        // Only the refusal is shown and no confirmation is asked, so the audited document keeps
        // "1+2".
        EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("本单据已审核，不能作废！")));
        EXPECT_EQ(rows(k, "D1"), "1+2");
    }
}

INSTANTIATE_DB_TEST_SUITE(CardVoids);

} // namespace
