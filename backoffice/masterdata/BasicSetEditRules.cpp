/*
 * Widget-free rules of the record editor, all working on a DataSet's current row. They cover each
 * page's code and mnemonic columns and coding-rule setting, whether codes are numbered
 * automatically, and the in-use flag. They also fill the mnemonic from pinyin initials of the
 * name, copy part of a goods row into another row, and store staff passwords only as hashes.
 */
#include "BasicSetEditRules.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/settings/Settings.h"
#include "common/text/PasswordHash.h"

namespace BasicSetEdit {

namespace {

const QString Automatic = QStringLiteral("自动编码");
const QString OperatorWork = QStringLiteral("系统操作员");
const QString PasswordField = QStringLiteral("PassWord");

// Only these columns are copied; the code, bar code, prices and flags are left out.
const QStringList &copiedGoodsFields()
{
    static const QStringList list = {
        QStringLiteral("FName"),     QStringLiteral("FGuGe"),  QStringLiteral("FUnit"),
        QStringLiteral("FBZSL"),     QStringLiteral("FPinPai"), QStringLiteral("FCBSuanFa"),
        QStringLiteral("FLeiBie"),   QStringLiteral("FChanDi"), QStringLiteral("FDemo"),
        QStringLiteral("FCangWei"),
    };
    return list;
}

} // namespace

const PageFields &fields(int page)
{
    static const PageFields pages[PageCount] = {
        {QStringLiteral("FIncode"), QStringLiteral("FjName"), QStringLiteral("BM_SPGZ")},
        {QStringLiteral("FIncode"), QStringLiteral("FjName"), QStringLiteral("BM_XMGZ")},
        {QStringLiteral("FNo"), QStringLiteral("JName"), QStringLiteral("BM_YGGZ")},
        {QStringLiteral("FNo"), QStringLiteral("JName"), QStringLiteral("BM_KHGZ")},
        {QStringLiteral("FNo"), QStringLiteral("JName"), QStringLiteral("BM_HSGZ")},
    };
    // Out-of-range pages are clamped: -1 reads page 0 and 7 reads the last page.
    return pages[qBound(0, page, PageCount - 1)];
}

bool automaticCode(const Settings &settings, int page)
{
    // Only the exact setting text counts; any other value, empty included, means manual codes.
    return settings.text(fields(page).codingRule) == Automatic;
}

bool inUse(const DataSet &rows)
{
    // False when there is no current row; the flag's text must be exactly "True".
    return rows.currentRow() >= 0 && rows.flagText(QStringLiteral("isFlag")) == QStringLiteral("True");
}

void fillShortName(DataSet &rows, int page)
{
    // A closed or empty dataset is left untouched. Otherwise the row is put into editing before
    // the short name is written.
    if (!rows.isOpen() || rows.currentRow() < 0)
        return;
    rows.edit();
    rows.setValue(fields(page).shortField, TFM_Data::PinyinInitials(rows.text(QStringLiteral("FName"))));
}

GoodsCopy GoodsCopy::of(const DataSet &goods)
{
    GoodsCopy copy;
    for (const QString &field : copiedGoodsFields())
        copy.m_values.append({field, goods.value(field)});
    // The mnemonic belongs to a named item; a row without code has not been one yet.
    if (!goods.text(QStringLiteral("FIncode")).isEmpty())
        copy.m_values.append({QStringLiteral("FjName"), goods.value(QStringLiteral("FjName"))});
    return copy;
}

void GoodsCopy::applyTo(DataSet &goods) const
{
    for (const auto &[field, value] : m_values) {
        // Null or blank values are skipped, so copying never clears what the target row already
        // holds.
        if (!value.isNull() && !DataSet::displayText(value, false).isEmpty())
            goods.setValue(field, value);
    }
}

bool isOperator(const QString &workCategory)
{
    // Surrounding spaces are ignored, e.g. " 系统操作员 " still counts.
    return workCategory.trimmed() == OperatorWork;
}

bool needsPassword(const DataSet &staff)
{
    return staff.currentRow() >= 0 && staff.hasField(PasswordField) && staff.text(PasswordField).isEmpty();
}

bool setNewPassword(DataSet &staff, const QString &password)
{
    const QString hash = text::hashPassword(password);
    // An empty hash means hashing failed; the row is left unchanged and false is returned.
    if (hash.isEmpty())
        return false;
    staff.setValue(PasswordField, hash);
    return true;
}

} // namespace BasicSetEdit
