/*
 * Holds the layout and paging arithmetic for the touch checkout, plus its cached goods and
 * category lists. Button rects come from the panel size alone; pageCount, pageStart and pageSize
 * then pick which list entries go on those buttons. Widths are counted as in a double-byte code
 * page, which decides where goods names wrap. Lists::load must run before goodsOf and find, which
 * only filter the rows it read.
 */
#include "TouchPaging.h"

#include "common/db/Sql.h"
#include "common/text/Decimal.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace TouchPaging {

namespace {

// One character, whole: a surrogate pair stays together.
qsizetype characterLength(const QString &text, qsizetype at)
{
    // A high surrogate at the end of the text, or one without a low surrogate after it, counts as
    // one unit, so every scan still moves forward.
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

int bytesOf(const QString &text, qsizetype at, qsizetype length)
{
    // A surrogate pair counts two bytes as well, not four.
    return length == 1 && text.at(at).unicode() < 0x80 ? 1 : 2;
}

} // namespace

int categoryButtonCount(int rowWidth)
{
    // A width of 800 gives (800-120)/100 = 6 buttons; below 320 pixels the minimum of two applies.
    return std::max(2, (rowWidth - 120) / CategoryStep);
}

QList<QRect> categoryButtonRects(int rowWidth)
{
    const int count = categoryButtonCount(rowWidth);
    // Centres the row: 800 pixels with 6 buttons puts the first at (800-600)/2 = 100; when the
    // two-button minimum overflows the row, it starts at 0.
    const int first = std::max(0, (rowWidth - count * CategoryStep) / 2);
    QList<QRect> rects;
    for (int i = 0; i < count; ++i)
        rects << QRect(first + i * CategoryStep, CategoryTop, CategoryWidth, CategoryHeight);
    return rects;
}

int categoriesPerPage(int buttons)
{
    return std::max(1, buttons - 1);
}

GoodsGrid goodsGrid(int areaWidth, int areaHeight)
{
    return {std::max(1, (areaWidth - 10) / GoodsStepX), std::max(1, (areaHeight - 10) / GoodsStepY)};
}

QList<QRect> goodsButtonRects(int areaWidth, int areaHeight)
{
    const GoodsGrid grid = goodsGrid(areaWidth, areaHeight);
    // Centres the grid inside a 5-pixel margin: a height of 300 gives (300-10)/74 = 3 rows and a
    // top of (300-222-10)/2+5 = 39.
    const int top = std::max(0, (areaHeight - grid.rows * GoodsStepY - 10) / 2 + 5);
    const int left = std::max(0, (areaWidth - 10 - grid.columns * GoodsStepX) / 2 + 5);
    QList<QRect> rects;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column)
            rects << QRect(left + column * GoodsStepX, top + row * GoodsStepY, GoodsWidth, GoodsHeight);
    }
    return rects;
}

int pageCount(int items, int perPage)
{
    perPage = std::max(1, perPage);
    // 25 items at 10 per page give (25+9)/10 = 3 pages.
    return items <= 0 ? 0 : (items + perPage - 1) / perPage;
}

int pageStart(int page, int perPage)
{
    // Pages count from 1, and the result is a 0-based index: page 3 at 10 per page starts at 20. A
    // page below 1 counts as page 1.
    return std::max(1, perPage) * (std::max(1, page) - 1);
}

int pageSize(int items, int page, int perPage)
{
    // The last page of 25 items at 10 each holds 25-20 = 5; a page past the end holds 0.
    return std::clamp(items - pageStart(page, perPage), 0, std::max(1, perPage));
}

int pageOf(const QString &box)
{
    bool ok = false;
    const int page = box.trimmed().toInt(&ok);
    return ok && page >= 1 ? page : 1;
}

int legacyWidth(const QString &text)
{
    int width = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        width += bytesOf(text, at, length);
        at += length;
    }
    return width;
}

QString WrapName(const QString &name)
{
    QString wrapped;
    QString line;
    int lineBytes = 0;
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = characterLength(name, at);
        const int bytes = bytesOf(name, at, length);
        // Breaks before a character that would go past LineBytes, so 13 ASCII letters followed by
        // a two-byte character end the line at 13 bytes.
        if (lineBytes + bytes > LineBytes) {
            wrapped += line + u'\n';
            line.clear();
            lineBytes = 0;
        }
        line += name.mid(at, length);
        lineBytes += bytes;
        at += length;
    }
    if (!line.isEmpty())
        wrapped += line + u'\n';
    return wrapped;
}

QString goodsCaption(const QString &name, const QString &listPrice)
{
    return WrapName(name) + QStringLiteral("￥") + listPrice;
}

void Lists::load(QSqlDatabase db)
{
    m_categories.clear();
    m_goods.clear();
    // No touch order given (null) comes first, as the store's first database sorted it, on
    // either engine.
    QSqlQuery categories = Sql::exec(db, QStringLiteral("select ClsName, FNo from ClsMsg where length(FNo)=4 "
                                                        "order by case when FSort is null then 0 else 1 end, FSort, FNo"));
    while (categories.next())
        m_categories.append({categories.value(0).toString(), categories.value(1).toString()});
    QSqlQuery goods = Sql::exec(db, QStringLiteral("select FName, FIncode, FLSJ, FLeiBie, isJZ from Goods where isTY=0 "
                                                   "order by case when FSort is null then 0 else 1 end, FSort, id"));
    while (goods.next()) {
        m_goods.append({goods.value(0).toString(), goods.value(1).toString(), Decimal::fromVariant(goods.value(2)).toString(),
                        goods.value(3).toString(), goods.value(4).toInt() != 0});
    }
}

QList<Goods> Lists::goodsOf(const QString &category) const
{
    // Other codes match by prefix, so a category takes in every goods category code that starts
    // with it.
    if (category == AllCategories)
        return m_goods;
    QList<Goods> shown;
    for (const Goods &g : m_goods) {
        if (g.category.startsWith(category, Qt::CaseInsensitive))
            shown.append(g);
    }
    return shown;
}

std::optional<Goods> Lists::find(const QString &code, const QString &category) const
{
    // When codes repeat, the first in touch order wins.
    for (const Goods &g : m_goods) {
        if (g.code.compare(code, Qt::CaseInsensitive) == 0
            && (category == AllCategories || g.category.startsWith(category, Qt::CaseInsensitive)))
            return g;
    }
    return std::nullopt;
}

} // namespace TouchPaging
