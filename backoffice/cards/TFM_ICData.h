#pragma once

#include "CardContext.h"
#include "MemberCardRules.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>

class DataSet;

// The card data module: the datasets every card window of the back office works on, with their
// rules. Windows replace a dataset's query to open one document, one card or one list; the query
// stays until the next window replaces it. Everything that writes goes to a base table by its
// key: the card view's posts go to ICCardMsg, the line views' to their line tables.
class TFM_ICData : public QObject
{
    Q_OBJECT
public:
    TFM_ICData(QSqlDatabase db, std::function<CardContext()> context, QObject *parent = nullptr);
    ~TFM_ICData() override;

    QSqlDatabase database() const { return m_db; }

    DataSet &ICType() { return *m_icType; }
    DataSet &ICCardMsg() { return *m_cardMsg; }
    DataSet &ICCardMsg_V() { return *m_cardMsgView; }
    DataSet &ICChuZhi_M() { return *m_chuZhi; }
    DataSet &ICChuZhi_D() { return *m_chuZhiCard; }
    DataSet &ICChuZhi_V() { return *m_chuZhiList; }
    DataSet &ICJiFen_M() { return *m_jiFen; }
    DataSet &ICJiFen_D() { return *m_jiFenCard; }
    DataSet &ICJiFen_V() { return *m_jiFenList; }
    DataSet &ICJiCi_M() { return *m_jiCiHeader; }
    DataSet &ICJiCi_D() { return *m_jiCiLines; }
    DataSet &ICXiaoFei_M() { return *m_xiaoFeiHeader; }
    DataSet &ICXiaoFei_D() { return *m_xiaoFeiLines; }
    DataSet &ICJiCi_NM() { return *m_jiCiCards; }
    DataSet &ICJiCi_ND() { return *m_jiCiBalances; }
    DataSet &ICPub() { return *m_pub; }

    const MemberCardRules &cardRules() const { return m_cardRules; }

    // The lines of the header shown, read again (after the header moved or was numbered).
    void reloadJiCiLines();
    void reloadXiaoFeiLines();

    // Removes the current line and totals its header again, in one transaction. False when there is
    // no line or either step was refused (then neither happened).
    bool deleteJiCiLine();
    bool deleteXiaoFeiLine();

    // A count top-up's amount due is the sum of its lines. A line still being edited is posted
    // first when it has an item code, else dropped; the header is then posted and read again.
    bool SumJiCi();
    // SumJiCi's total and SumXiaoFei's amounts in the header only, left to its next post.
    void totalJiCi();
    void totalXiaoFei();
    // A consumption's amounts: due is the sum of its lines, to pay is due less the discount; a
    // count consumption pays it all by count card, otherwise a card with stored value on (the card
    // shown in ICCardMsg_V) pays from its balance and cash pays the rest. The header is then
    // posted and read again.
    bool SumXiaoFei();
    // The consumption's amount to pay and its tenders as SumXiaoFei splits them, from the amount
    // due as it stands (after the kind changed), left to the header's next post.
    void splitXiaoFei();

private:
    DataSet *makeDataSet(const QString &sql, const QString &updateTable);
    void reloadLines(DataSet &lines, const QString &view, const DataSet &header);
    bool postHeader(DataSet &header);
    bool deleteLine(DataSet &lines, const std::function<bool()> &total);

    QSqlDatabase m_db;
    std::function<CardContext()> m_context;
    MemberCardRules m_cardRules;

    DataSet *m_icType;
    DataSet *m_cardMsg;
    DataSet *m_cardMsgView;
    DataSet *m_chuZhi;
    DataSet *m_chuZhiCard;
    DataSet *m_chuZhiList;
    DataSet *m_jiFen;
    DataSet *m_jiFenCard;
    DataSet *m_jiFenList;
    DataSet *m_jiCiHeader;
    DataSet *m_jiCiLines;
    DataSet *m_xiaoFeiHeader;
    DataSet *m_xiaoFeiLines;
    DataSet *m_jiCiCards;
    DataSet *m_jiCiBalances;
    DataSet *m_pub;
};
