/*
 * Declares a checkout screen built on TillCheckout. It overrides the base's preparation, its sale
 * and return switches, the intake of picked goods, the entry and member-card boxes, bill display
 * and the hiding of line boxes. Private builders make the header, the key legend, the grid and the
 * entry panel. A key handler and panel show/hide steps serve the line edits for price, discount,
 * member card and deletion.
 */
#pragma once

#include "TillCheckout.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;
class Settings;
class TFM_Data;

// The till's keyboard checkout: one bill at a time, entered with the keyboard, a bar-code
// scanner and a card reader, every function on a key.
class TFM_SF : public TillCheckout
{
    Q_OBJECT
public:
    TFM_SF(TFM_Data &data, Settings &settings, QWidget *parent = nullptr);
    ~TFM_SF() override;

    bool prepare() override;

    void SetXSD() override;
    void SetTHD() override;

    void takePickedGoods(const QString &code) override;
    QLineEdit *memberCardBox() const override;

    // CheckoutScreen
    bool printAfterSettlement() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QLineEdit *entryBox() const override;
    void showBill() override;
    void hideLineBoxes() override;

private:
    void buildScreen();
    QWidget *buildHeader();
    QWidget *buildKeyLegend();
    void buildGrid();
    void buildEntryPanel();
    void drawFromPictures();
    void previewKeys(QWidget *root);

    bool handleKey(QKeyEvent *event);
    // The page is chosen by name and the given box takes the focus; height stays 54 unless a
    // caller passes another value.
    void showPanel(const QString &page, QLineEdit *focus, int height = 54);
    void hidePanel();

    void enterLine();
    void enterLineSteps();
    void pickGoods();
    void showLineBox(const QString &page, QLineEdit *box) override;
    void editDiscount();
    void memberCard();
    void deleteLine();
    void ReadMemberCard();

    DataGrid *m_grid = nullptr;
    QWidget *m_panel = nullptr;        // Panel11
    QStackedWidget *m_pages = nullptr; // SBook
};
