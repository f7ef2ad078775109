#include "RowNumberHeader.h"

RowNumberHeader::RowNumberHeader(QWidget *parent)
    : MeasuredHeader(Qt::Vertical, parent)
{
}

QSize RowNumberHeader::sizeHint() const
{
    return MeasuredHeader::sizeHint().expandedTo(QSize(textSize(QStringLiteral("00")).width(), 0));
}
