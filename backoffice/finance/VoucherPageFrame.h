#pragma once

#include <QWidget>
#include <functional>

class DataSet;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

// What every page of the finance window has around its own boxes: the toolbar with its ">" menu,
// the title, the header and body groups the page fills, the memo group, the row's hidden isFlag
// and id boxes, and the three groups locked while an audited voucher, or any voucher a report
// opened to be read, is shown.
class VoucherPageFrame : public QWidget
{
    Q_OBJECT
public:
    // What the toolbar and its menu hand to the window around the page.
    std::function<void()> print;
    std::function<void()> openSettings;
    std::function<void(const QString &voucherName)> openPrintSettings;
    std::function<void()> closeWindow;

protected:
    // The page named `name` (after its dataset) under the title `title`, its toolbar on top.
    VoucherPageFrame(const QString &name, const QString &title, QWidget *parent);

    // The page's groups below the title, then the memo and the hidden boxes; the toolbar is
    // connected to the page's steps, each click under the error guard.
    void finishFrame(QGroupBox *header, QGroupBox *body);
    static QGroupBox *group(const QString &name);
    static QFormLayout *form(QGroupBox *group);
    // The header group with its first rows, the number (shown in a label named `numberField`) and
    // the date; the page adds its own rows and then the period's (addPeriod).
    QGroupBox *headerGroup(const QString &numberField);
    void addPeriod(QFormLayout *form);
    // A row's box with its "*" picker button beside it.
    static void addPickerRow(QFormLayout *form, const QString &label, QWidget *box, const QString &buttonName);
    static QLineEdit *edit(const QString &name);
    static void runSeam(const std::function<void()> &seam);

    virtual DataSet &vouchers() const = 0;
    virtual QString voucherName() const = 0;
    virtual void moveTo(bool next) = 0;
    virtual void newVoucher() = 0;
    virtual void voidVoucher() = 0;
    virtual void auditVoucher() = 0;
    virtual void printShown() = 0;

    bool hasRow() const;
    bool isAudited() const;
    bool isEditable() const;
    void showAuditedState();
    // The boxes bound to the row write into it as the clerk changes them, while a voucher is being
    // entered (not while the page shows one).
    void writeField(const QString &field, const QVariant &value);

    bool m_readOnly = false;
    bool m_showing = false;
    QLabel *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_period = nullptr;
    QGroupBox *m_header = nullptr;
    QGroupBox *m_body = nullptr;
    QGroupBox *m_memoGroup = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_flag = nullptr;
    QLineEdit *m_id = nullptr;
};
