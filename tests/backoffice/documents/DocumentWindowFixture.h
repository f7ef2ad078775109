#pragma once

#include "DocumentFixture.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/settings/Settings.h"
#include "common/ui/KeyedComboBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The real document window offscreen, with the real pickers, for an operator with full rights.
class DocumentWindowTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (IsSkipped())
            return;
        session.CurDepotRights = "完全权限";
        session.CurModRights = "完全权限";
        session.CurOperName = "张三";
        session.CurQiJian = "201008";
        session.CurPosID = "101";
        data = std::make_unique<TFM_Data>(db(), session);
        picker = std::make_unique<TFM_BasicSet>(*data, settings);
        stockPicker = std::make_unique<TFM_NowDepot>(*data, settings, [](const QString &) { return false; });
        window = std::make_unique<TFM_JXC>(*data, settings, *picker, *stockPicker);
    }
    void TearDown() override
    {
        window.reset();
        stockPicker.reset();
        picker.reset();
        data.reset();
        DocumentTest::TearDown();
    }

    JXCPage &open(DocPage page, const QString &kindCaption = {})
    {
        window->prepare(page, "x", kindCaption);
        window->show();
        return window->currentPage();
    }
    template <typename T>
    T *find(const QString &name) const
    {
        T *child = window->currentPage().findChild<T *>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    void click(const QString &button) const { find<QPushButton>(button)->click(); }
    // As the clerk picks it: the first item, by the keyboard.
    void chooseFirst(const QString &combo) const
    {
        KeyedComboBox *box = find<KeyedComboBox>(combo);
        box->setCurrentIndex(-1);
        QTest::keyClick(box, Qt::Key_Down);
    }
    void type(const QString &edit, const QString &text) const
    {
        QLineEdit *e = find<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // A new sale on the sales page, its warehouse and client the first of their lists.
    JXCPage &newSale()
    {
        JXCPage &page = open(DocPage::Sales, "销 售 出 库");
        click("NewButton");
        chooseFirst("DBComboBoxEh5"); // warehouse
        chooseFirst("DBComboBoxEh4"); // client
        return page;
    }
    // The goods code typed into the line's goods box and taken with Enter.
    void enterGoods(const QString &code) const
    {
        type("Edit8", code);
        QTest::keyClick(find<QLineEdit>("Edit8"), Qt::Key_Return);
    }
    void closeWindow(std::initializer_list<bool> answers = {})
    {
        prompt.answers = answers;
        window->reject();
    }

    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_BasicSet> picker;
    std::unique_ptr<TFM_NowDepot> stockPicker;
    std::unique_ptr<TFM_JXC> window;
};
