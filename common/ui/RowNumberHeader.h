#pragma once

#include "MeasuredHeader.h"

// The row numbers of a grid. They take the room of two digits from the start, so that the cells
// keep their place as the first and the tenth rows come: a bill rung up line by line does not
// shift its columns, nor is the whole view laid out and painted again for it.
//
// A header repaints all its sections whenever rows are inserted anywhere. Rows added after the last
// leave the numbers above them as they were, so only the last number before them and what lies
// below it are painted again.
class RowNumberHeader : public MeasuredHeader
{
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

private:
    void holdRepaintIfAppending(const QModelIndex &parent, int first);
    void repaintAppended(int first);

    bool m_held = false;
    QMetaObject::Connection m_aboutToInsert;
    QMetaObject::Connection m_inserted;
};
