#pragma once

#include <QHash>
#include <QHeaderView>
#include <utility>

// A header of a grid: its row numbers or its column captions. Its size follows its largest text,
// and Qt measures every text again each time a row comes or goes; a text keeps its measured size
// here until the font, the style, the model or the header's texts change.
class MeasuredHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit MeasuredHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    // The size of a section that shows this text, as Qt measures a section's text (in bold, the
    // look of the current section).
    QSize textSize(const QString &text) const;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void forgetSizesOnChangeOf(const QEvent *event);

    // By the text and whether a sort mark takes room beside it.
    mutable QHash<std::pair<QString, bool>, QSize> m_sizes;
    QMetaObject::Connection m_headerDataChanged;
};
