// What a document page shows while it holds no document: empty boxes, never a date of 1752 nor a
// figure left from the document shown before.

#include "DocumentWindowFixture.h"

#include <QDateEdit>

namespace {

class DocumentBlanksWindowTest : public DocumentWindowTest
{
protected:
    // The texts of the page's date boxes and of its figures bound to no column.
    QStringList shownBlanks() const
    {
        QStringList texts;
        for (const QDateEdit *date : window->currentPage().findChildren<QDateEdit *>())
            texts << date->objectName() + '=' + date->text().trimmed();
        if (const auto *net = window->currentPage().findChild<QLineEdit *>("Edit_ShiShou"))
            texts << net->objectName() + '=' + net->text();
        return texts;
    }
    static QStringList empty(const QStringList &shown)
    {
        QStringList blanks;
        for (const QString &s : shown)
            blanks << s.section('=', 0, 0) + '=';
        return blanks;
    }
};

TEST_P(DocumentBlanksWindowTest, EveryPageOpensWithEmptyBoxes)
{
    for (const DocumentKind &kind : documentKinds()) {
        SCOPED_TRACE(kind.pageName.toStdString());
        open(kind.page);
        const QStringList shown = shownBlanks();
        if (kind.page == DocPage::Purchase) { // the purchase page starts its document by itself
            EXPECT_FALSE(shown.join(' ').contains("1752"));
        } else {
            EXPECT_EQ(shown, empty(shown));
        }
        closeWindow({false});
    }
}

TEST_P(DocumentBlanksWindowTest, ASaleLeavesNothingBehindForTheNextOpening)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
    newSale();
    enterGoods("G1");
    type("Edit11", "10");
    type("Edit13", "10");
    find<QLineEdit>("Edit13")->editingFinished();
    click("AppendButton");
    ASSERT_EQ(find<QLineEdit>("Edit_ShiShou")->text(), "100");
    const QString number = window->currentPage().entry().number();
    ASSERT_FALSE(number.isEmpty());
    closeWindow({true}); // kept

    open(DocPage::Sales, "销 售 出 库");
    EXPECT_EQ(shownBlanks(), empty(shownBlanks()));
    click("NewButton");
    EXPECT_EQ(find<QLineEdit>("Edit_ShiShou")->text(), "0");
    EXPECT_FALSE(shownBlanks().join(' ').contains("1752"));
    closeWindow({false});
}

INSTANTIATE_DB_TEST_SUITE(DocumentBlanksWindowTest);

} // namespace
