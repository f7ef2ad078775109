#pragma once

#include "tests/backoffice/cards/CardFixture.h"

#include "common/text/CardPassword.h"

// The fixture's card 8001 with a member password; log lines go to the operation log as the main
// window writes them.
class CardWithPasswordTest : public CardTest
{
protected:
    static inline const QString Password = QStringLiteral("k7#pw");

    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "update ICCardMsg set dPass=? where CardNo='8001'", {CardPassword::storedForm(Password)});
        cardId = Sql::scalar(db(), "select id from ICCardMsg where CardNo='8001'");
    }

    void writeLog(const QString &line)
    {
        Sql::exec(db(), "insert into logmsg(FNo,FCZY,FMemo,IP) values(?,?,?,?)",
                  {QStringLiteral("01"), QStringLiteral("张三"), line, QStringLiteral("127.0.0.1")});
    }

    QVariant cardId;
};
