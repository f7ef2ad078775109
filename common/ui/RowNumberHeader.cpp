#include "RowNumberHeader.h"

#include <QEvent>

RowNumberHeader::RowNumberHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As a table view's own row header: a click selects the row, the current row stands out.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void RowNumberHeader::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    disconnect(m_headerDataChanged);
    m_sizes.clear();
    QHeaderView::setModel(model);
    if (model)
        m_headerDataChanged = connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { m_sizes.clear(); });
}

QSize RowNumberHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QString number = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const auto known = m_sizes.constFind(number);
    if (known != m_sizes.constEnd())
        return *known;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    m_sizes.insert(number, size);
    return size;
}

void RowNumberHeader::forgetSizesOnChangeOf(const QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizes.clear();
}

bool RowNumberHeader::event(QEvent *event)
{
    forgetSizesOnChangeOf(event);
    return QHeaderView::event(event);
}

// A new font reaches the viewport first, and the header measures its numbers again from there.
bool RowNumberHeader::viewportEvent(QEvent *event)
{
    forgetSizesOnChangeOf(event);
    return QHeaderView::viewportEvent(event);
}
