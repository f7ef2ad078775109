#pragma once

#include <QString>

class JXCPage;
class TFM_BasicSet;

// The goods edit's look-up on the pages that pick from the goods list: the page's warehouse must
// be chosen (on the price adjustment, which has none, a document must be open); one matching goods
// item is taken at once, none is told ("数据为空！") and several (or none) open the picker on the
// matches. An other receipt always opens the picker, unless nothing matched, and goes on to the
// quantity once a goods item was chosen. `stockOnly` keeps to the stock categories.
void lookUpGoods(JXCPage &page, TFM_BasicSet &picker, const QString &context, bool stockOnly);
