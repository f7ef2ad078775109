#pragma once

#include "PromotionSearch.h"
#include "PromotionValues.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class DataSet;

// The promotion data module: the discount schemes, the special-price schemes and the lines of the
// special-price scheme shown, with the saves and deletes the promotions window runs. Every write
// that belongs together runs in one transaction, and nothing is said while it is open.
class TFM_CXData : public QObject
{
    Q_OBJECT
public:
    TFM_CXData(QSqlDatabase db, std::function<PromotionContext()> context, QObject *parent = nullptr);
    ~TFM_CXData() override;

    QSqlDatabase database() const { return m_db; }
    PromotionContext context() const { return m_context(); }

    DataSet &ADO_QCZheKou() const { return *m_discounts; }
    DataSet &ADO_TeJia() const { return *m_specials; }
    DataSet &ADO_TeJia_D() const { return *m_lines; }
    DataSet &schemes(PromotionPage page) const;

    // "查 询": the page's schemes as the search asks; the special prices' lines follow the scheme.
    void search(const PromotionSearch &search);
    void reopenLines();

    // Posts the page's scheme being edited in a transaction of its own; false when a rule refused
    // it (the row stays being edited). Nothing to post is a success.
    bool saveScheme(PromotionPage page);
    // Posts the line being edited, likewise.
    bool saveLine();
    // Deletes the page's current scheme; a special-price scheme goes with its lines, all or nothing.
    void deleteScheme(PromotionPage page);

    enum class LineAdded { Added, AlreadyListed, NoScheme };
    // A line of the goods item for the special-price scheme shown, unlimited and without a price
    // yet; the lines reopen standing on it. A goods item already listed is refused and told.
    LineAdded addGoodsLine(const QString &goodsCode);
    // Deletes the current line; the lines reopen.
    void deleteLine();

    // "全部客户", "全部会员" and every card type as "number|name".
    QStringList targetList() const;

private:
    QSqlDatabase m_db;
    std::function<PromotionContext()> m_context;
    DataSet *m_discounts;
    DataSet *m_specials;
    DataSet *m_lines;
};
