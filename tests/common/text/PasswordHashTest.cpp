/*
 * Tests hashPassword and verifyPassword. Hashes are argon2id strings, salted so that the same
 * password hashes differently each time. Verification accepts only the matching password and
 * rejects empty, truncated, overlong or malformed hash strings. The suite lowers the hashing cost
 * for all its tests and restores it afterwards.
 */
#include "common/text/PasswordHash.h"

#include <gtest/gtest.h>

using namespace text;

namespace {

class PasswordHashTest : public testing::Test
{
protected:
    // Suite setup and teardown run once around all three tests, so the low cost never leaks into
    // other suites.
    static void SetUpTestSuite() { setPasswordHashCostForTests(true); }
    static void TearDownTestSuite() { setPasswordHashCostForTests(false); }
};

TEST_F(PasswordHashTest, VerifiesOnlyTheRightPassword)
{
    // The empty password is hashed and verified like any other.
    const QString passwords[] = {QStringLiteral("s3cret"), QStringLiteral("密码123"), QString()};
    for (const QString &password : passwords) {
        const QString hash = hashPassword(password);
        EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
        EXPECT_TRUE(verifyPassword(hash, password));
        EXPECT_FALSE(verifyPassword(hash, password + u'x'));
    }
}

TEST_F(PasswordHashTest, SaltsEveryHash)
{
    const QString first = hashPassword("s3cret");
    const QString second = hashPassword("s3cret");
    EXPECT_NE(first, second);
    EXPECT_TRUE(verifyPassword(second, "s3cret"));
}

TEST_F(PasswordHashTest, RefusesEmptyAndMalformedHashes)
{
    const QString hash = hashPassword("s3cret");
    // The bad hashes are: empty, a plain password, the prefix alone, a real hash missing its last
    // four characters, and one with 200 extra characters.
    const QString bad[] = {QString(), QStringLiteral("s3cret"), QStringLiteral("$argon2id$"),
                           hash.left(hash.size() - 4), hash + QString(200, u'A')};
    for (const QString &h : bad)
        EXPECT_FALSE(verifyPassword(h, "s3cret")) << h.toStdString();
}

} // namespace
