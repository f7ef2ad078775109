#pragma once

#include "CardContext.h"

#include <QDialog>
#include <functional>

class CountTopUpPage;
class QTabWidget;
class TFM_BasicSet;
class TFM_ICData;

// The card operations window: a notebook with one page per card document.
class TFM_ICOper : public QDialog
{
    Q_OBJECT
public:
    TFM_ICOper(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context,
               QWidget *parent = nullptr);

    CountTopUpPage &countTopUp() { return *m_countTopUp; }

    // Brings up the count top-up page under the window caption; a read-only opening (a report's
    // drill-down) keeps the document it was given.
    void showCountTopUp(const QString &caption, bool drillDown = false);

private:
    QTabWidget *m_book;
    CountTopUpPage *m_countTopUp;
};
