#pragma once

#include "CardContext.h"

#include "backoffice/masterdata/GridPrint.h"
#include "common/db/GridModel.h"

#include <QDate>
#include <QWidget>
#include <functional>

class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class TFM_ICData;

// The birthday reminder of the card list window: the members whose birthday, solar or lunar, falls
// yesterday, today, tomorrow or the day after.
class BirthdayPage : public QWidget
{
    Q_OBJECT
public:
    BirthdayPage(TFM_ICData &data, std::function<CardContext()> context, QWidget *parent = nullptr);


    // Today's date with its lunar name, and the members whose birthday is today.
    void showPage();
    // Lists the members whose birthday falls on the day the drop-down names.
    void query();

    // The day the list is for; the drop-down counts from it. Today by this workstation's clock
    // unless a test fixes it.
    void setToday(const QDate &today) { m_fixedToday = today; }
    QDate today() const;
    QDate chosenDay() const;

    DataSet &cards() { return *m_cards; }
    DataGrid &grid() { return *m_grid; }
    // Tests read the print here instead of the preview.
    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }

signals:
    void closeRequested();
    void cardActivated(const QString &cardNo);

private:
    void build();
    void print();
    void activateCurrent();

    TFM_ICData &m_data;
    std::function<CardContext()> m_context;
    DataSet *m_cards;
    GridModel *m_model;
    DataGrid *m_grid = nullptr;
    QLabel *m_dateLabel = nullptr;
    QComboBox *m_day = nullptr;
    QCheckBox *m_withDisabled = nullptr;
    QDate m_fixedToday;
    GridPrint::PreviewRunner m_preview;
};
