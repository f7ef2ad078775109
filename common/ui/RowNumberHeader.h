#pragma once

#include <QHash>
#include <QHeaderView>

// The row numbers beside a grid. The header's width follows its widest number, and it measures
// every number again each time a row comes or goes; a number keeps its measured size here until
// the font, the style or the model changes.
class RowNumberHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void forgetSizesOnChangeOf(const QEvent *event);

    mutable QHash<QString, QSize> m_sizes;
    QMetaObject::Connection m_headerDataChanged;
};
