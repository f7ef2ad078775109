#pragma once

#include "ReadAlong.h"
#include "common/text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class CheckoutBill;
class DataSet;

// The promotions the back office keeps (CuXiao schemes and their goods rows CuXiao_D), applied
// to the till's bill line by line: the one scheme active now on the database server's clock
// prices the line, as a store-wide discount or as a special price for listed goods, perhaps for
// members or one card type only and limited in quantity per day, per bill or per scheme period.
// The statements are prepared on the first line and reused for every line after it.
class Promotions
{
public:
    static inline const QString StoreWide = QStringLiteral("全场折扣");
    static inline const QString SpecialPrice = QStringLiteral("特价促销");
    static inline const QString Everybody = QStringLiteral("全部客户");
    static inline const QString Members = QStringLiteral("全部会员");
    static inline const QString Unlimited = QStringLiteral("不限量");
    static inline const QString PerDay = QStringLiteral("每日限量");
    static inline const QString PerBill = QStringLiteral("每单限量");
    static inline const QString PerPeriod = QStringLiteral("期间限量");

    // Which settled lines count against a limit: those of the server's day, of the bill, or of
    // the scheme's days; with a card, only the sales to that card.
    struct SoldCondition
    {
        QString kind;   // PerDay, PerBill or PerPeriod
        QDate today;    // the server's date (PerDay)
        QDate first;    // the scheme's first and last day (PerPeriod)
        QDate last;
        std::optional<QString> card;
    };

    explicit Promotions(QSqlDatabase store);
    ~Promotions();
    Promotions(const Promotions &) = delete;
    Promotions &operator=(const Promotions &) = delete;

    // The database server's local time; the till's own clock decides nothing here.
    std::function<QDateTime()> serverClock;

    // The scheme active now, for a statement that reads it along.
    ReadAlong activeSchemeAlong();

    // What the entry of a line read already, so that its promotion needs not read it again.
    struct Known
    {
        const QSqlRecord *scheme = nullptr;  // the row of the latest activeSchemeAlong()
        std::optional<QString> discountFlag; // the goods' FisZK
    };

    enum class Priced {
        Unchanged, // no scheme for the line, or one that leaves its price
        Repriced,
        Refused,   // the line rule refused the new price: the line is as stored
    };
    // Prices the current line of the bill's lines by the scheme active now. `cardNo` is the
    // member card attached to the bill, if any.
    Priced ApplyPromotion(DataSet &lines, const QString &billNo, const std::optional<QString> &cardNo,
                          const Known &known);

    // What a store-wide discount may be: above 0 and at most 100 percent. The engine passes over
    // a stored rate outside it.
    static bool isDiscountRate(const Decimal &rate);
    // What a special price may be: from 0 to below a hundred million, as a till's price. The
    // engine passes over a stored price outside it.
    static bool isSpecialPrice(const Decimal &price);

    // The quantity of these goods already sold: the bill's other lines of the goods plus the
    // settled lines that meet the condition; settled returns (negative quantities) give back.
    Decimal PromotionSoldQty(const QVariant &lineId, const QString &code, const SoldCondition &condition,
                             const QString &billNo);

private:
    struct Scheme;
    struct Statements;
    Statements &statements();
    std::optional<Scheme> activeScheme(const QDateTime &now);
    static std::optional<Scheme> schemeOf(const QSqlRecord &row);
    Priced applyStoreWide(DataSet &line, const Scheme &scheme, const std::optional<QString> &knownFlag);
    Priced applySpecialPrice(DataSet &line, const Scheme &scheme, const QString &billNo,
                             const std::optional<QString> &cardNo, QDate today);
    std::optional<Decimal> soldUnderTarget(DataSet &line, const Scheme &scheme, const QString &kind,
                                           const QString &billNo, const std::optional<QString> &cardNo, QDate today);

    QSqlDatabase m_db;
    QString m_activeSchemeSql;
    std::unique_ptr<Statements> m_statements;
    QDateTime m_readAlongAt; // the moment of the latest activeSchemeAlong()
};

// Plugs the promotions into the checkout: the scheme active now is read along with each line's
// goods, and each line entered or changed is priced by it, the bill's amount following a line that
// took a new price.
void plugInPromotions(CheckoutBill &bill, std::shared_ptr<Promotions> promotions);
