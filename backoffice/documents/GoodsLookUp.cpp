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

void lookUpGoods(JXCPage &page, TFM_BasicSet &picker, const QString &context, bool stockOnly)
{
    if (page.entry().kind().page == DocPage::PriceAdjustment) {
        if (!page.entry().hasDocument()) {
            Prompt::instance().inform(QStringLiteral("请首先添加新单！"));
            return;
        }
    } else {
        const auto *warehouse = qobject_cast<QComboBox *>(page.fieldFor(QStringLiteral("FDepot")));
        if (!warehouse || warehouse->currentText().trimmed().isEmpty()) {
            Prompt::instance().inform(QStringLiteral("仓库不能为空！"));
            return;
        }
    }
    QLineEdit *goods = page.lineEdit(LineRole::Goods);
    const QString text = goods->text().trimmed();
    DataSet matches(page.entry().header().database());
    goodsQuery(SqlDialect::of(matches.database()), {text, false, stockOnly, {}}).applyTo(matches);
    matches.open();
    if (matches.rowCount() == 1 && !matches.canFetchMore()) {
        picker.pickGoodsDirectly(context, matches.text(QStringLiteral("FIncode")));
        return;
    }
    if (matches.isEmpty()) {
        Prompt::instance().inform(QStringLiteral("数据为空！"));
        goods->setFocus();
    }
    picker.pick(context, TFM_BasicSet::GoodsPage, text);
}
