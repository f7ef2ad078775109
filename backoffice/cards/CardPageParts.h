#pragma once

#include "CardNumbers.h"

#include "common/db/GridModel.h"

#include <QSet>
#include <QStringList>
#include <QString>
#include <functional>

class DataSet;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces every page of the card operations window is built from.
namespace CardPageParts {

QLineEdit *edit(const QString &name);
QLineEdit *readOnlyEdit(const QString &name);

// The toolbar: 上一张, 下一张, 新 单, 作 废, 打 印, 关  闭, 审 核, 查 询, 系统设置, the page's own
// buttons, and the menu button ">".
QWidget *toolbar(const QList<std::pair<QString, QString>> &pageButtons = {});

// The number and date of the document, and the mark an audited document carries.
struct NumberRow
{
    QHBoxLayout *layout;
    QLabel *number;
    QLabel *date;
    QLabel *auditedMark;
};
NumberRow numberRow();

// Opens the card view on the card a text names (MemberCardLookup); false when none.
bool openCardView(DataSet &cardView, const QString &text);

// Opens a document's header on its table: the document numbered so, or (number empty) none, ready
// for a new one.
void openHeader(DataSet &header, const QString &table, const QString &number = {});
// Saves the header's edits in a transaction of their own; false when refused (said).
bool postHeader(DataSet &header);
// The saved document shown was audited or voided on another workstation meanwhile.
bool closedElsewhere(const DataSet &header, const QString &table);

// Writes a number box changed by the clerk into the header's field; false (said, the box showing
// the field again and taking the focus) when the text is no number of the rule's range.
bool writeNumber(DataSet &header, QLineEdit &box, const QString &field, const CardNumberRule &rule);

inline const QString UnsavedQuestion = QStringLiteral("此单据尚未保存，确认保存吗？");

// A saved document being edited holds a field other than as it was read.
bool changedSinceRead(const DataSet &header);

// A page closing with edits not stored yet (`unsaved`) asks whether to save them: OK runs `save`,
// Cancel drops them. A save refused says why; what it could not store goes with the page, as it
// did before the question, and the window still closes.
void keepOrDrop(bool unsaved, DataSet &header, const std::function<bool()> &save);

// What a new document held when it was begun, to tell whether the clerk typed anything into it.
class StartedDocument
{
public:
    void take(const DataSet &header); // as the new document is begun
    // The header holds a new document as it was begun; false for any other.
    bool untouched(const DataSet &header) const;
    // The header holds a new document some of whose `fields` changed since it was begun.
    bool holds(const DataSet &header, const QStringList &fields) const;

private:
    QHash<QString, QString> m_values; // by lower-case field name
};

// How a card page moves between its documents. Every step first keeps what the page shows
// (`keepShown`: false when refused, said, and nothing moves), then `arrived` shows where the header
// stands; arriving changes no document. A new document the clerk typed nothing into (`untouched`,
// when set) is dropped instead of kept: it stands after every other, so 上一张 leaves it for the
// last one and 下一张 stays.
struct HeaderBrowsing
{
    DataSet &header;
    std::function<bool()> keepShown;
    std::function<void()> arrived;
    std::function<bool()> untouched = {};

    bool newDocument() const; // 新 单; false when no new document could be begun
    void moveTo(bool next) const; // 上一张, 下一张
    // A document chosen in the finder, read by `load`; false when the one shown could not be kept.
    bool showChosen(const std::function<void()> &load) const;

private:
    bool isUntouched() const;
    bool leave() const; // drops an untouched new document, else keeps what is shown
};

} // namespace CardPageParts

// Lines of a card document whose listed columns are typed; each edited cell is saved at once (after
// `beforeSave` has worked out what follows from it), which totals the document again. A column
// with a number rule takes only a number of its range; anything else is refused with its words.
class CardLinesModel : public GridModel
{
public:
    using GridModel::GridModel;

    void setTypedFields(QSet<QString> fields) { m_typed = std::move(fields); }
    void setNumberRules(QHash<QString, CardNumberRule> rules) { m_numbers = std::move(rules); }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    std::function<void(DataSet &line, const QString &field)> beforeSave;
    std::function<void()> saved; // the document's totals changed
    // Runs the cell's save (true when saved) as the page writes its lines.
    std::function<bool(const std::function<bool()> &save)> write;

private:
    std::optional<QVariant> typedValue(const QModelIndex &index, const QVariant &value, int role) const;

    QSet<QString> m_typed;
    QHash<QString, CardNumberRule> m_numbers;
};
