#pragma once

#include "backoffice/masterdata/GoodsFilter.h"
#include "common/db/WarehouseRights.h"

// The current-stock list: stock per goods item and warehouse, narrowed by the window's filter
// controls. Rows of the warehouse "#" (the items the sales list offers without stock) pass the
// warehouse and the rights filters alike. Everything typed is bound and matches literally.
struct NowDepotFilter
{
    bool salesList = false;  // the sales picker's list, which adds the items kept without stock
    bool hideZero = false;   // CG_KuCunXianShi "不显示为0库存"
    QString warehouseNo;     // empty: every warehouse
    WarehouseRights rights = WarehouseRights::fullRights();
    // The code ends with it, or the name, mnemonic or model contains it, or the bar
    // code is it.
    QString keyword;
    QString customCodePrefix; // FzbCode starts with it
    QString spec;             // FGuGe contains it
    QString category;         // FLeiBie starts with it (a clicked category)
};

ListQuery nowDepotQuery(const SqlDialect &dialect, const NowDepotFilter &filter);
