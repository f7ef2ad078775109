/*
 * Delegates for the document finder's two lists: the header list highlights the current row and
 * shows master names in code columns, the line list stripes its records by row. Names are kept per
 * lowercased field name and found through the GridModel behind each index.
 */
#include "FinderGridLook.h"

#include "common/db/GridModel.h"

#include <QItemSelectionModel>
#include <QTableView>

FinderHeaderLook *FinderHeaderLook::apply(QTableView *view)
{
    // The delegate is parented to the view and installed as its item delegate.
    auto *look = new FinderHeaderLook(view);
    view->setItemDelegate(look);
    // The band spans the row: the whole view repaints as the current row moves.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view] { view->viewport()->update(); });
    return look;
}

void FinderHeaderLook::setNames(const QString &field, const QHash<QString, QString> &names)
{
    // Field names are lowercased here and in fieldAt, so matching ignores case; naming a field
    // again replaces its table.
    m_names.insert(field.toLower(), names);
}

// Columns are known by their field: hidden columns move the others.
QString FinderHeaderLook::fieldAt(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const GridModel *>(index.model());
    // Outside a GridModel no field is known, and the empty field matches no names set for a real
    // field.
    return model ? model->fieldOf(index.column()).toLower() : QString();
}

QString FinderHeaderLook::shownText(const QModelIndex &index) const
{
    const QString text = index.data().toString();
    const auto names = m_names.constFind(fieldAt(index));
    // The code is trimmed for the lookup, but a code with no name shows untrimmed, as the model
    // gives it.
    return names == m_names.constEnd() ? text : names->value(text.trimmed(), text);
}

void FinderHeaderLook::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    HighlightCurrentRow::initStyleOption(option, index);
    // Columns without names keep the text the base class set.
    if (m_names.contains(fieldAt(index)))
        option->text = shownText(index);
}

void FinderLineLook::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Selected cells keep the style's selection colours.
    if (option->state & QStyle::State_Selected)
        return;
    // Example: row 0 is record 1 and gets the light green; row 1 is record 2 and gets the tip
    // colour.
    option->backgroundBrush = background(index.row());
}
