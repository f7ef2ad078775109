/*
 * Attaches defaults and required-field checks to the card type dataset through its afterInsert and
 * beforePost hooks.
 */
#include "CardTypeRules.h"

#include "CardRefusal.h"
#include "CardValues.h"

#include "common/db/DataSet.h"

void attachCardTypeRules(DataSet &types)
{
    types.afterInsert = [](DataSet &type) {
        type.setValue(QStringLiteral("isCZ"), CardValues::Off);
        type.setValue(QStringLiteral("isJF"), CardValues::On);
        type.setValue(QStringLiteral("isZK"), CardValues::Off);
        type.setValue(QStringLiteral("isJC"), CardValues::Off);
        type.setValue(QStringLiteral("isAutoSJ"), CardValues::Off);
    };
    types.beforePost = [](DataSet &type) {
        // refuseCardPost does not return, so only the first empty field is named; the number is
        // checked before the name.
        if (type.text(QStringLiteral("FTypeNo")).isEmpty())
            refuseCardPost(QStringLiteral("“类型编号”不能为空！"));
        if (type.text(QStringLiteral("FTypeName")).isEmpty())
            refuseCardPost(QStringLiteral("“类型名称”不能为空！"));
    };
}
