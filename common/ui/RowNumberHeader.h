#pragma once

#include "MeasuredHeader.h"

// The row numbers of a grid. They take the room of two digits from the start, so that the cells
// keep their place as the first and the tenth rows come: a bill rung up line by line does not
// shift its columns, nor is the whole view laid out and painted again for it.
class RowNumberHeader : public MeasuredHeader
{
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
