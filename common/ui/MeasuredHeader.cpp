/*
 * Caches header section sizes by text and sort-mark state: sectionSizeFromContents and textSize
 * look up the key first and measure only on a miss. The cache empties when the model is replaced,
 * when the model reports changed header data, and when a font or style change reaches the header
 * or its viewport.
 */
#include "MeasuredHeader.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionHeader>

MeasuredHeader::MeasuredHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // As a table view's own headers: a click selects the row or column, the current one stands out.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void MeasuredHeader::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    // The old model's connection goes first, so header changes in a model no longer shown stop
    // clearing this cache.
    disconnect(m_headerDataChanged);
    m_sizes.clear();
    QHeaderView::setModel(model);
    if (model)
        m_headerDataChanged = connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { m_sizes.clear(); });
}

QSize MeasuredHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // Sections with the same caption share one entry, because the section index is not part of the
    // key.
    const std::pair key{text, isSortIndicatorShown()};
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.constEnd())
        return *known;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    m_sizes.insert(key, size);
    return size;
}

QSize MeasuredHeader::textSize(const QString &text) const
{
    const std::pair key{text, false};
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.constEnd())
        return *known;
    QStyleOptionHeader option;
    // initStyleOption fills in the header's own state; only the font metrics and the text are
    // replaced before the style measures.
    initStyleOption(&option);
    QFont bold = font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    option.text = text;
    const QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    m_sizes.insert(key, size);
    return size;
}

void MeasuredHeader::forgetSizesOnChangeOf(const QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizes.clear();
}

bool MeasuredHeader::event(QEvent *event)
{
    forgetSizesOnChangeOf(event);
    return QHeaderView::event(event);
}

// A new font reaches the viewport first, and the header measures its texts again from there.
bool MeasuredHeader::viewportEvent(QEvent *event)
{
    forgetSizesOnChangeOf(event);
    return QHeaderView::viewportEvent(event);
}
