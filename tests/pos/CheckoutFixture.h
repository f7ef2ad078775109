/*
 * Sets up the checkout tests: once the till base fixture is set up, it fills the session with
 * workstation 101's shift, period, operator and full rights, adds client K01 and makes it the
 * default client, and only then builds and connects the TFM_Data module, so the session and
 * settings it is handed are already filled. addGoods and addCard insert Goods, ICCardType and
 * ICCardMsg rows from structs whose defaults describe an enabled, undiscounted item or card.
 * TearDown drops the data module before the base teardown runs.
 */
#pragma once

#include "TillFixture.h"

#include "common/text/CardPassword.h"
#include "pos/core/MemberConnection.h"
#include "pos/core/TFM_Data.h"
#include "tests/support/RecordingPrompt.h"

#include <QDate>
#include <memory>

// A cashier's open shift on workstation 101 with the till's data module connected, a default
// client, and helpers for goods and member cards.
class CheckoutTest : public TillTest
{
protected:
    static inline const QString Shift = QStringLiteral("BC-101-20240300001");

    void SetUp() override
    {
        TillTest::SetUp();
        // When the base setup skipped the test, this setup stops too, so no rows, settings or
        // connections are made for it.
        if (IsSkipped())
            return;
        text::setPasswordHashCostForTests(true);
        session.CurPosID = PosId;
        session.CurQiJian = QStringLiteral("202403");
        session.CurOperName = QStringLiteral("张三");
        session.CurBCID = Shift;
        session.PosDepotNo = Warehouse;
        session.CurModRights = QStringLiteral("完全权限");
        // The client row goes in before loadItemLists reads the lists, and the default client is
        // then set by its FName rather than by its number K01.
        Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName) values ('K01', '零售客户', 'LS')");
        settings.loadItemLists(db());
        settings.setText(SettingDefinitions::DefaultClient, QStringLiteral("零售客户"));
        data = std::make_unique<TFM_Data>(TFM_Data::Environment{database().programDir()}, session, settings);
        // ASSERT ends the setup at once if the connection fails, so no test body runs on a data
        // module that is not connected.
        ASSERT_TRUE(data->ConnectDatabase().ok);
        data->ConnectChainServer(MemberConnection::LocalMode, QString());
    }

    void TearDown() override
    {
        // The data module is released first, so it is gone before the base fixture tears down what
        // it was built on.
        data.reset();
        TillTest::TearDown();
    }

    // One Goods row: code becomes FIncode and the name is "商品" plus the code. FJQJ is always 0. An
    // empty memberPrice or barcode is stored as NULL, not as an empty string. The aggregate order
    // matters to callers: {"P2", "20"} sets the code and the retail price.
    struct Goods
    {
        QString code;
        QString retail = QStringLiteral("10");
        QString category = QStringLiteral("0201");
        QString barcode{};
        QString mnemonic = QStringLiteral("X");
        QString discountFlag = QStringLiteral("启用");
        QString rate = QStringLiteral("100");
        QString memberPrice{};
        QString priceEditable = QStringLiteral("启用");
        int disabled = 0;
    };

    void addGoods(const Goods &g)
    {
        Sql::exec(db(),
                  "insert into Goods(FIncode, FName, FjName, FLeiBie, FJQJ, FLSJ, FHYJ, FisZK, FZKValue, FEditPrc, FTM, isTY) "
                  "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
                  {g.code, QStringLiteral("商品") + g.code, g.mnemonic, g.category, g.retail,
                   g.memberPrice.isEmpty() ? QVariant() : QVariant(g.memberPrice), g.discountFlag, g.rate,
                   g.priceEditable, g.barcode.isEmpty() ? QVariant() : QVariant(g.barcode), g.disabled});
    }

    // One member card. state, discountFlag and countFlag go to CardStat, isZK and isJC, and rate
    // becomes the FZK of the card's own type.
    struct Card
    {
        QString number;
        QString state = QStringLiteral("启用");
        QString discountFlag = QStringLiteral("启用");
        QString rate = QStringLiteral("100");
        QString password{};
        QVariant validUntil{};
        QString innerCode{};
        QString countFlag = QStringLiteral("禁用");
    };

    // Each card gets its own type, "T" plus its number, so 8001 makes type T8001 with FZK equal to
    // the card's rate. Every card starts with 50 in CZ_JinE and 7 in JF_FenShu. The password is
    // stored through CardPassword::storedForm, and an empty inner code is stored as NULL.
    void addCard(const Card &c)
    {
        const QString type = QStringLiteral("T") + c.number;
        Sql::exec(db(), "insert into ICCardType(FTypeNo, FTypeName, FZK) values (?, '会员', ?)", {type, c.rate});
        Sql::exec(db(),
                  "insert into ICCardMsg(CardNo, CardNNo, CardTypeNo, CardStat, HY_Name, isZK, isJC, dPass, YX_Date, CZ_JinE, JF_FenShu) "
                  "values (?, ?, ?, ?, '会员', ?, ?, ?, ?, 50, 7)",
                  {c.number, c.innerCode.isEmpty() ? QVariant() : QVariant(c.innerCode), type, c.state, c.discountFlag,
                   c.countFlag, CardPassword::storedForm(c.password), c.validUntil});
    }

    // The tests read what the code under test said from messages, and steer its questions through
    // answers and choices.
    RecordingPrompt prompt;
    std::unique_ptr<TFM_Data> data;
};
