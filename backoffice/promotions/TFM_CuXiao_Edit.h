#pragma once

#include "PromotionValues.h"

#include <QDialog>
#include <array>

class QComboBox;
class QTabWidget;
class RecordBinding;
class TFM_CXData;

// The scheme editor: page 0 a whole-shop discount, page 1 a special price, each on the scheme
// its page of the data module stands on (appended or being edited).
class TFM_CuXiao_Edit : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_CuXiao_Edit(TFM_CXData &data, QWidget *parent = nullptr);
    ~TFM_CuXiao_Edit() override;

    // Shows the page with its caption; the caller shows the dialog.
    void prepare(PromotionPage page, const QString &caption);
    PromotionPage page() const { return m_page; }

    // The targets of a special price: everybody, members, and every card type.
    void FillTargetList();

private:
    QWidget *buildPage(PromotionPage page);
    void addButtons();
    void append();
    void save();
    void cancelEdit();

    TFM_CXData &m_data;
    PromotionPage m_page = PromotionPage::Discount;
    QTabWidget *m_book = nullptr;
    std::array<RecordBinding *, 2> m_bindings{};
    QComboBox *m_targets = nullptr;
};
