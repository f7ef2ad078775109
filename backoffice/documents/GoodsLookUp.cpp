/*
 * Runs the goods look-up of a document page. It first checks the page's precondition (a chosen
 * warehouse, or an open document on the price adjustment), then builds a goods query from the
 * goods edit's text, opens it on the header's database and, depending on how many rows match,
 * either hands the one code to the picker directly or opens the picker on the typed text.
 */
#include "GoodsLookUp.h"

#include "DocumentEntry.h"
#include "JXCPage.h"
#include "backoffice/masterdata/GoodsFilter.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDialect.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The widget of the first header field of kind Warehouse, taken as a combo; null when the layout
// has no such field or its widget is not a combo.
const QComboBox *warehouseBox(const JXCPage &page)
{
    for (const HeaderField &field : page.layout().header) {
        if (field.kind == HeaderField::Kind::Warehouse)
            return qobject_cast<const QComboBox *>(page.fieldFor(field.column));
    }
    return nullptr;
}

// What the goods edit of a document page finds: the bar code exactly, the code by its start, the
// mnemonic anywhere; goods not discontinued, and only stock goods where the page asks for them.
ListQuery documentGoodsQuery(const SqlDialect &dialect, const QString &text, bool stockOnly)
{
    GoodsFilter filter;
    filter.stockOnly = stockOnly;
    ListQuery query = goodsQuery(dialect, filter);
    // Empty text leaves only the goods filter, so every goods item it allows is a match.
    if (text.isEmpty())
        return query;
    // One condition ORs the three tests, each with its own parameter, all bound from the same
    // text.
    query.conditions << QStringLiteral("FTM=:barcode or ") + likeTest(dialect, QStringLiteral("FIncode"), QStringLiteral("code"))
                            + QStringLiteral(" or ") + likeTest(dialect, QStringLiteral("FjName"), QStringLiteral("mnemonic"));
    query.bind(QStringLiteral("barcode"), text);
    query.bind(QStringLiteral("code"), prefixPattern(text));
    query.bind(QStringLiteral("mnemonic"), containsPattern(text));
    return query;
}

} // namespace

void lookUpGoods(JXCPage &page, TFM_BasicSet &picker, const QString &context, bool stockOnly)
{
    const DocPage kind = page.entry().kind().page;
    if (kind == DocPage::PriceAdjustment) {
        if (!page.entry().hasDocument()) {
            Prompt::instance().inform(QStringLiteral("请首先添加新单！"));
            return;
        }
    } else {
        const QComboBox *warehouse = warehouseBox(page);
        if (!warehouse || warehouse->currentText().trimmed().isEmpty()) {
            Prompt::instance().inform(QStringLiteral("仓库不能为空！"));
            return;
        }
    }
    // An other receipt's clerk always chooses from the list, and a search that finds nothing ends.
    const bool choosesFromList = kind == DocPage::OtherReceipt;
    QLineEdit *goods = page.lineEdit(LineRole::Goods);
    const QString text = goods->text().trimmed();
    DataSet matches(page.entry().header().database());
    documentGoodsQuery(SqlDialect::of(matches.database()), text, stockOnly).applyTo(matches);
    matches.open();
    page.setGoodsSearchFound(!matches.isEmpty());
    // canFetchMore rules out a single fetched row that is only the first of several.
    if (!choosesFromList && matches.rowCount() == 1 && !matches.canFetchMore()) {
        picker.pickGoodsDirectly(context, matches.text(QStringLiteral("FIncode")));
        return;
    }
    // Nothing found is told and the goods edit gets the focus back; only an other receipt stops
    // here.
    if (matches.isEmpty()) {
        Prompt::instance().inform(QStringLiteral("数据为空！"));
        goods->setFocus();
        if (choosesFromList)
            return;
    }
    picker.pick(context, TFM_BasicSet::GoodsPage, text);
    // Once pick has returned, a goods text in the edit moves the other receipt's clerk on to the
    // quantity.
    if (choosesFromList && !goods->text().trimmed().isEmpty())
        page.lineEdit(LineRole::Quantity)->setFocus();
}
