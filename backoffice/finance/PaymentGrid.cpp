/*
 * Limits editing in the receipts grid to the status and paid-date columns and checks what is typed
 * into them. DateTextDelegate edits date cells as plain text, so the model's setData does the
 * parsing and a cell can be emptied.
 */
#include "PaymentGrid.h"

#include "PaymentList.h"
#include "common/ui/Prompt.h"

#include <QLineEdit>

Qt::ItemFlags PaymentGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = GridModel::flags(index);
    const QString field = fieldOf(index.column());
    // Every other column loses its editable flag.
    if (field != PaymentList::StatusField && field != PaymentList::PaidDateField)
        f &= ~Qt::ItemIsEditable;
    return f;
}

bool PaymentGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags is checked again here, so a setData call made in code on a locked column fails as
    // well.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (fieldOf(index.column()) == PaymentList::StatusField) {
        // Surrounding spaces are dropped before the check, and the trimmed word is what gets
        // stored. Any other word is refused without a message.
        const QString status = value.toString().trimmed();
        if (!PaymentList::isAllowedStatus(status))
            return false;
        return GridModel::setData(index, status, role);
    }
    // A blank entry gives nullopt and stores null, emptying the date. An unreadable date warns the
    // clerk and leaves the cell as it was.
    const std::optional<QDate> date = PaymentList::typedDate(value.toString());
    if (date && !date->isValid()) {
        Prompt::instance().warn(PaymentList::BadDateMessage);
        return false;
    }
    return GridModel::setData(index, date ? QVariant(*date) : QVariant(), role);
}

QWidget *DateTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new QLineEdit(parent);
}

void DateTextDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor starts with the displayed text, so the clerk edits what they see.
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void DateTextDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}
