#pragma once

#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The touch checkout's goods and category buttons, free of widgets: how many fit a panel and
// where, how the lists divide into pages, how a goods name wraps onto a button, and the lists the
// buttons show.
namespace TouchPaging {

inline const QString AllCategories = QStringLiteral("00");
inline const QString AllCategoriesCaption = QStringLiteral("全部类别");

// The category row: buttons every 100 pixels, 97 wide and 50 high, 4 from the top, with 120
// pixels kept for the paging arrows. Two at least, 全部类别 and one category, however narrow.
inline constexpr int CategoryStep = 100;
inline constexpr int CategoryWidth = 97;
inline constexpr int CategoryHeight = 50;
inline constexpr int CategoryTop = 4;
int categoryButtonCount(int rowWidth);
QList<QRect> categoryButtonRects(int rowWidth);
// The first button of every page is 全部类别: the others show categories.
int categoriesPerPage(int buttons);

// The goods area: 92 by 71 buttons every 95 pixels across and 74 down, centred. One at least,
// however small the area.
inline constexpr int GoodsStepX = 95;
inline constexpr int GoodsStepY = 74;
inline constexpr int GoodsWidth = 92;
inline constexpr int GoodsHeight = 71;
struct GoodsGrid
{
    int columns = 1;
    int rows = 1;
    int count() const { return columns * rows; }
};
GoodsGrid goodsGrid(int areaWidth, int areaHeight);
// Row by row, left to right.
QList<QRect> goodsButtonRects(int areaWidth, int areaHeight);

// Pages of perPage items (one at least); no items is no page.
int pageCount(int items, int perPage);
// The first item of a page (1-based), and how many of the items it shows.
int pageStart(int page, int perPage);
int pageSize(int items, int page, int perPage);
// A page box's text: empty or not a number counts as page 1.
int pageOf(const QString &box);

// Its width as the legacy double-byte code page counted it: a character beyond ASCII takes two
// bytes.
int legacyWidth(const QString &text);
// The name cut into lines of at most 14 such bytes without splitting a character, each line
// followed by a line break.
QString WrapName(const QString &name);
inline constexpr int LineBytes = 14;
// A goods button's caption: the wrapped name, then the list price.
QString goodsCaption(const QString &name, const QString &listPrice);

struct Category
{
    QString name;
    QString code;
};

struct Goods
{
    QString name;
    QString code;
    QString listPrice; // as the goods hold it
    QString category;
    bool weighed = false;
};

// The touch goods list (goods in use, in their touch-screen order) and the second-level
// categories, read when the checkout is shown and kept until it is shown again.
class Lists
{
public:
    void load(QSqlDatabase db);

    const QList<Category> &categories() const { return m_categories; }
    // The goods of a category and its subcategories; all of them for 全部类别.
    QList<Goods> goodsOf(const QString &category) const;
    // The goods of that code (in any letter case) when the list shown for the category holds
    // them: disabled goods and goods of another category are not there.
    std::optional<Goods> find(const QString &code, const QString &category) const;

private:
    QList<Category> m_categories;
    QList<Goods> m_goods;
};

} // namespace TouchPaging
