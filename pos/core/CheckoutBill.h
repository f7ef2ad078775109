#pragma once

#include "CheckoutScreen.h"
#include "MemberCardCheck.h"
#include "ReadAlong.h"
#include "TillSession.h"
#include "common/db/DataSet.h"
#include "common/pricing/MemberDiscount.h"
#include "common/text/Decimal.h"

#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Settings;
class TFM_Data;

// The bill the keyboard checkout rings up, free of windows: the current row of the data module's
// bill header (this shift's open till bills only), its lines, its member card, and the routines
// that enter, price, void, suspend and resume them.
class CheckoutBill : public QObject
{
    Q_OBJECT
public:
    static inline const QString SaleTitle = QStringLiteral("销售开单");
    static inline const QString ReturnTitle = QStringLiteral("销售退单");
    static inline const QString CountItems = QStringLiteral("计次消费");
    static inline const QString BadBarcodeMessage = QStringLiteral("条码有误！");
    static inline const QString SuspendedMessage = QStringLiteral("挂单成功！");
    static inline const QString NotListedMessage = QStringLiteral("输入有误！");

    CheckoutBill(TFM_Data &data, Settings &settings, QObject *parent = nullptr);
    ~CheckoutBill() override;

    TillSession &session() const;
    DataSet &header() const;
    DataSet &lines() const;
    // The card attached to the bill, on the member connection; nullptr while there is none.
    DataSet *card() const { return m_card.get(); }

    // The default client of the till's bills (QT_MRKH, read as stored now against the client list
    // in id order). False when the setting or the client is missing: the checkout must not open.
    bool readDefaultClient();
    static QString defaultClientMessage();
    QString defaultClientNo() const { return m_defaultClientNo; }

    bool isSale() const { return m_sale; }
    QString title() const { return m_sale ? SaleTitle : ReturnTitle; }
    QString billNo() const;
    bool hasLines() const;
    // Whether the bill holds count-card lines ("计次消费"), read from its lines: its payment takes
    // them by count, whatever became of the bill before (suspended, resumed, reopened).
    bool holdsCountItems() const;

    // A new sale or return bill becomes the current bill; no card is attached to it.
    void SetXSD();
    void SetTHD();
    // Discards the current bill with its lines, unless it has been settled meanwhile.
    void DeleteXSD();
    // On closing the checkout: the current bill goes only when it has no lines.
    void discardIfEmpty();

    // Ctrl+Left and Ctrl+Right: the previous or next open bill of this shift.
    bool priorBill();
    bool nextBill();
    // PageUp. True: the bill had lines, stays open and a new sale is current. False: the empty
    // bill was discarded and the list of suspended bills is wanted.
    bool suspend();
    // The suspended bill chosen from the list becomes the current bill.
    bool resume(const QString &billNo);
    // The current row of the header became the bill (a pick of another window): take its kind
    // and the card it names.
    void followCurrentBill();

    enum class Entry { Nothing, Added, LookUp, NotFound, Refused, Cancelled, NotListed };
    // Goods by code, bar code or mnemonic; one found enters a line priced at its list price.
    Entry AddGoodsLine(const QString &typed);
    // The goods of that code enter a line (the pick of a goods list).
    Entry addGoods(const QString &code);
    // The touch checkout's entry: only goods its goods buttons list now (the category shown, or
    // all goods in use) enter a line; others are told "输入有误！" (NotListed). Its mnemonic
    // search finds disabled goods too, and the list turns them away.
    using Listed = std::function<bool(const QString &code)>;
    Entry AddGoodsLine(const QString &typed, const Listed &listed);
    Entry addGoods(const QString &code, const Listed &listed);
    // The goods enter a line at a quantity, unit price and amount worked out by the caller (a
    // weighed-goods bar code); the pole display shows the line's amount.
    Entry enterWeighedLine(const QSqlRecord &goods, const Decimal &quantity, const Decimal &price, const Decimal &amount);

    // The line edits of the current line. Each is false when it was refused (the box's number,
    // or the line rule): the refusal has been told, the line is as stored, and the step it belongs
    // to ends there.
    // The discount rule of the settings and the card on the current line.
    bool ApplyDiscount();
    // A manual percent (0 to 100) on the current line, not below the floor ZK_ZKL.
    bool SetLineDiscount(const QString &percent);
    bool setBillDiscount(const QString &percent);
    // The price box: a new list price, for goods whose price may be changed.
    bool setPrice(const QString &text);
    // The quantity box; a return's quantity is negative, a sale's is not.
    bool setQuantity(const QString &text);
    bool deleteCurrentLine();

    // Checks the card and, when it is accepted, attaches it, names it on the bill (FCardNo) and
    // prices every line again. The refusals are told here; a card waiting for its password is left
    // to the window. A bill keeps its card while it is suspended: the card comes back with the bill,
    // and a card swiped on another bill stays there.
    MemberCardCheck::Outcome ReadMemberCard(const QString &card, const QString &password);
    std::optional<AttachedCard> attachedCard() const;

    // The bill's amount (header FJE) is the sum of its lines' amounts. It is held on the header
    // and stored by writeTotal, which runs before the bill is left or read again by the till's
    // other windows; a voided bill drops it.
    void refreshTotal();
    void writeTotal();
    // The steps of one entry (the line, its rule, its promotion) sum the bill's amount once,
    // after the last of them.
    void asOneEntry(const std::function<void()> &steps);

    // Seams for the parts of the till that plug in here.
    // The promotion on the current line; false when the line rule refused the price it gave.
    std::function<bool()> applyPromotion;
    std::function<void(int type, const QString &text)> poleDisplay;
    // Weighs goods sold by weight: the weight, or nothing when the weighing was cancelled.
    // Unset, such goods are entered as one unit.
    std::function<std::optional<QString>(const QString &price, const QString &name)> weigh;
    // A text that names no goods may be a weighed-goods bar code: true when it entered its line.
    // Unset, the text is a wrong bar code.
    std::function<bool(const QString &text)> weighedGoodsBarcode;
    // What the steps after a line's entry read from the database, read along with the goods of
    // the typed or scanned text (the promotion active now).
    std::function<ReadAlong()> readAlongGoods;
    // The row readAlongGoods gave, for the line the entry under way has just entered straight
    // from its look-up; nullptr for any other line, or after a wait on the cashier (a weighing).
    const QSqlRecord *readAlongEnteredLine() const;
    // The discount flag (FisZK) of the goods of the line the entry under way has just entered, as
    // the entry read them; nothing for any other line.
    std::optional<QString> enteredGoodsDiscountFlag() const;

signals:
    void billChanged();  // another bill, another kind, or its lines changed
    void cardChanged();

private:
    void openBill(bool sale);
    void reopenShiftBills();
    void holdTotal();
    // What the look-up read beside the goods: their stock in the bill's warehouse and their
    // category's name.
    struct ReadWithGoods
    {
        std::optional<Decimal> stock;
        std::optional<QVariant> category;
    };
    Entry addGoodsLine(const QString &typed, const Listed *listed);
    // Listed, or told that it is not.
    static bool isListed(const Listed *listed, const QSqlRecord &goods);
    Entry enterGoods(const QSqlRecord &goods, ReadWithGoods with = {});
    // An empty pole text shows the posted line's amount (a weighed line's, stored as the scale
    // priced it until the entry's discount); else the line is stored discounted at once.
    Entry appendLine(const QSqlRecord &goods, const Decimal &quantity, const Decimal &price, const Decimal &amount,
                     const QString &poleText, const std::optional<QVariant> &category = std::nullopt);
    QList<std::pair<QString, QVariant>> viewColumns(const QSqlRecord &goods, const QVariant &category);
    void discountBeforeInsert(const MemberDiscount::Goods &goods);
    void setRateAndPrice(const Decimal &rate, const Decimal &price);
    MemberDiscount::Card discountCard() const;
    bool postLine();
    bool discountLine(const Decimal &percent);
    void endEntryIfLast();
    bool isEnteredLineCurrent() const;
    void reopenLines();
    QString setting(const QString &name) const;
    void showOnPole(int type, const QString &text);
    void detachCard();
    // The card the bill names, read on the member connection, or none.
    void attachBillsCard();
    void nameCardOnBill();
    bool isBillOpen() const; // as stored: neither settled nor voided meanwhile

    TFM_Data &m_data;
    Settings &m_settings;
    bool m_sale = true;
    QString m_defaultClientNo;
    std::unique_ptr<DataSet> m_card;
    // The goods of the line being entered, as the entry read them: the rule of the same entry
    // needs not read them again.
    std::optional<std::pair<QString, MemberDiscount::Goods>> m_enteredGoods;
    std::optional<QSqlRecord> m_readAlong; // read with the goods of the entry under way
    int m_entriesOpen = 0;
    bool m_totalDue = false;
    StatementCache m_statements; // the entry's look-ups on the store connection

public:
    // What the look-up window writes into the bill.
    // A count-card item (a row of the card's count balances, ICJiCi_NV) enters a line of one unit
    // at the item's price, consumed from the card at settlement; false when it was refused.
    bool appendCountLine(const QSqlRecord &item);
    // The bill's salesperson (FFZR) becomes the staff member of that number.
    bool setSalesperson(const QString &staffNo);
};
