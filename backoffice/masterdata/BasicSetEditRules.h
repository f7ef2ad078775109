#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class DataSet;
class Settings;

// What the record editor decides without its widgets: which fields a page edits, when the code
// is locked, the short code taken from a name, copying a goods item, operators' passwords.
namespace BasicSetEdit {

enum Page { GoodsPage = 0, ServicePage = 1, StaffPage = 2, ClientPage = 3, ProviderPage = 4, PageCount = 5 };

struct PageFields
{
    QString codeField;
    QString shortField;   // filled with the initials of the name
    QString codingRule;   // the setting that makes the code automatic
};

const PageFields &fields(int page);

// The page's coding rule reads "自动编码": the code is taken at save and cannot be typed.
bool automaticCode(const Settings &settings, int page);
// A row that documents or postings refer to keeps its code.
bool inUse(const DataSet &rows);

// Leaving the name field: the row is edited and its short code becomes the name's initials.
void fillShortName(DataSet &rows, int page);

// The descriptive fields of a goods item, to start a new item like it. Prices, stock limits,
// bar code, warranty and flags are left to the new row's defaults, and so is the code.
class GoodsCopy
{
public:
    static GoodsCopy of(const DataSet &goods);
    // Writes every non-empty copied value into the current (new) row.
    void applyTo(DataSet &goods) const;
    QList<QPair<QString, QVariant>> values() const { return m_values; }

private:
    QList<QPair<QString, QVariant>> m_values;
};

// Staff whose work category makes them operators who log in.
bool isOperator(const QString &workCategory);
// An operator without a stored password gets one in the editor; one with a password changes it himself.
bool needsPassword(const DataSet &staff);
// Stores the hash of a new operator's password in the row; false when it cannot be made.
bool setNewPassword(DataSet &staff, const QString &password);

} // namespace BasicSetEdit
