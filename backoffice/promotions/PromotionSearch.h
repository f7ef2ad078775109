#pragma once

#include "PromotionValues.h"
#include "backoffice/masterdata/GoodsFilter.h"

#include <QDate>

class SqlDialect;

// "查 询" of a page: the schemes of its kind whose number is the keyword or whose name contains
// it; without "显示停用或过期方案" only the enabled ones still running after today (discounts) or
// from today on (special prices).
struct PromotionSearch
{
    PromotionPage page = PromotionPage::Discount;
    QString keyword;
    bool showStoppedOrExpired = false;
};

ListQuery promotionQuery(const SqlDialect &dialect, const PromotionSearch &search, QDate today);

// The lines of the special-price scheme bound as :CXBH, in the order they were added.
QString promotionLinesSql();
