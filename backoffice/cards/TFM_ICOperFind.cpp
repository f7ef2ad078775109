/*
 * Runs the card finder: a tab widget with hidden tabs holding four document pages (recharges,
 * points, count top-ups, consumptions) and a count-balance page. find selects a page, records the
 * caller, runs the dialog modally and returns what a double click chose: a document number when
 * the page serves that caller, or a count balance for the consumption caller. Each showing resets
 * part of the page's conditions and reruns its query, whose text CardFinderQuery builds and
 * applies to the page's DataSet; line and balance sets are tied to their header set by a master
 * link. done empties the count page's typed boxes however the window closes.
 */
#include "TFM_ICOperFind.h"

#include "TFM_ICData.h"

#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Lookups.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

using CardFinderQuery::Page;

namespace {

const QString All = QStringLiteral("全部");

// A closed set or an empty result (current row below 0) gives false, so a double click on an empty
// grid chooses nothing.
bool hasRow(const DataSet &set)
{
    return set.isOpen() && set.currentRow() >= 0;
}

// One grid column: the field, its caption, and what its footer cell shows.
struct Column
{
    const char *field;
    const char *caption;
    GridFooter::Kind footer = GridFooter::Kind::Text;
    const char *footerText = nullptr; // with Text: the footer's words; none when null
};

constexpr GridFooter::Kind Sum = GridFooter::Kind::Sum;
constexpr GridFooter::Kind Count = GridFooter::Kind::Count;

DataGrid *grid(const QString &name, DataSet *set, const QList<Column> &columns, QWidget *parent)
{
    auto *model = new GridModel(set);
    QList<GridColumn> shown;
    QList<GridFooter> footer;
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const QString caption = QString::fromUtf8(c.caption);
        // Name and memo columns are 140 wide, every other column 90.
        shown << GridColumn{field, caption, field == QLatin1String("FName") || field == QLatin1String("FMemo") ? 140 : 90, true};
        // Sum and Count footers ignore footerText; a Text footer is added only when it has words,
        // so most columns get no footer cell.
        if (c.footer != GridFooter::Kind::Text)
            footer << GridFooter{field, c.footer, {}};
        else if (c.footerText)
            footer << GridFooter{field, GridFooter::Kind::Text, QString::fromUtf8(c.footerText)};
    }
    model->setColumns(shown);
    // All footer cells of the grid go into one footer row.
    model->setFooterRows({footer});
    auto *dataGrid = new DataGrid(name, model, parent);
    // Grids only display; their double clicks are left to the choosing handlers.
    dataGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return dataGrid;
}

// The lines of a top-up or a consumption, and the balances of a count card, in one layout.
const QList<Column> &lineColumns()
{
    // Built once and shared by the top-up lines, consumption lines and count balances grids: the
    // first column's footer holds the words, the name column the row count, quantity and amount
    // their sums.
    static const QList<Column> columns = {{"Fincode", "编号", GridFooter::Kind::Text, "合  计"},
                                          {"FName", "名称", Count},
                                          {"FGuGe", "规格型号"},
                                          {"FUnit", "单位"},
                                          {"FSL", "数量", Sum},
                                          {"FDJ", "单价"},
                                          {"FJE", "金额", Sum},
                                          {"FMemo", "摘要"}};
    return columns;
}

QList<Column> headerColumns(Page page)
{
    switch (page) {
    case Page::Recharges:
        // The footer words sit under the number column and the record count beside them under the
        // date column; the other document layouts follow the same pattern.
        return {{"DH", "单号", GridFooter::Kind::Text, "记录条数："},
                {"FDate", "日期", Count},
                {"FCardNo", "卡号"},
                {"HY_Name", "会员姓名"},
                {"CZ_JinE", "储值余额", Sum},
                {"FCZ_JinE", "本次储值", Sum},
                {"FSS_JinE", "本次实收", Sum},
                {"FType", "储值类型"},
                {"FCZY", "操作员"}};
    case Page::Points:
        return {{"DH", "单号", GridFooter::Kind::Text, "记录条数："},
                {"FDate", "日期", Count},
                {"FCardNo", "卡号"},
                {"HY_Name", "会员姓名"},
                {"JF_FenShu", "总积分", Sum},
                {"FXF_JinE", "本次消费", Sum},
                {"FJiFen", "本次积分", Sum},
                {"FType", "积分类型"},
                {"FCZY", "操作员"}};
    // Top-ups and consumptions leave the switch and share the document columns returned after it.
    case Page::TopUps:
    case Page::Consumptions:
        break;
    case Page::CountBalances:
        return {{"CardNo", "会员卡号", GridFooter::Kind::Text, "记录数："},
                {"HY_Name", "会员姓名", Count},
                {"FTypeName", "卡类型"},
                {"isJC", "计次状态"},
                {"KS_Date", "开卡日期"},
                {"YX_Date", "有效日期"},
                {"HY_HTel", "会员手机号"},
                {"FMemo", "备注"}};
    }
    // A consumption has no expiry of its own: its column stays empty.
    return {{"DH", "单号", GridFooter::Kind::Text, "单据数量："},
            {"FDate", "日期", Count},
            {"FCardNo", "会员卡号"},
            {"FYXQ", "有效日期"},
            {"FYS_JinE", "应收金额", Sum},
            {"FSS_JinE", "实收金额", Sum},
            {"FCZY", "操作员"},
            {"FMemo", "备注"},
            {"isFlag", "审核"}};
}

QDateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// A combo of the names listed and "全部", which is chosen.
void fillWithAll(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItems(items);
    box->addItem(All);
    // The last item, 全部, is selected, so a fresh fill filters nothing.
    box->setCurrentIndex(box->count() - 1);
}

QString chosenOrAll(const QComboBox *box)
{
    const QString text = box->currentText();
    // An empty result means no filter: no selection, or 全部 chosen. Example: items [A, B, 全部] at
    // index 2 give empty text, at index 0 give A.
    return box->currentIndex() < 0 || text == All ? QString() : text;
}

const char *pageName(Page page)
{
    switch (page) {
    case Page::Recharges: return "ChuZhi";
    case Page::Points: return "JiFen";
    case Page::TopUps: return "JiCi";
    case Page::Consumptions: return "XiaoFei";
    case Page::CountBalances: break;
    }
    // The count-balance page falls out of the switch to this name.
    return "JiCiFind";
}

// Whom a double click on a page's documents serves.
QString callerOf(Page page)
{
    switch (page) {
    case Page::Recharges: return FinderCallers::Recharge;
    case Page::Points: return FinderCallers::Points;
    case Page::TopUps: return FinderCallers::CountTopUp;
    case Page::Consumptions:
    case Page::CountBalances: break;
    }
    // Consumptions leave the switch and serve the consumption caller.
    return FinderCallers::Consumption;
}

} // namespace

TFM_ICOperFind::TFM_ICOperFind(TFM_ICData &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QTabWidget(this))
    , m_topUps(new DataSet(data.database(), this))
    , m_topUpLines(new DataSet(data.database(), this))
    , m_consumptions(new DataSet(data.database(), this))
    , m_consumptionLines(new DataSet(data.database(), this))
{
    setObjectName(QStringLiteral("FM_ICOperFind"));
    m_book->setObjectName(QStringLiteral("Book"));
    // Each page takes its caption from the window title that find sets, so the tabs carry no text.
    m_book->tabBar()->hide(); // each caller opens one page
    // The documents the card pages edit are only listed here: the finder's own lists read them.
    for (DataSet *set : {m_topUps, m_topUpLines, m_consumptions, m_consumptionLines})
        set->setReadOnly(true);
    // Each line set is linked to its header set by DH, so the lines grid follows the current
    // document.
    m_topUpLines->setSql(CardFinderQuery::linesSql(Page::TopUps));
    m_topUpLines->setMaster(m_topUps, QStringLiteral("DH"), QStringLiteral("DH"));
    m_consumptionLines->setSql(CardFinderQuery::linesSql(Page::Consumptions));
    m_consumptionLines->setMaster(m_consumptions, QStringLiteral("DH"), QStringLiteral("DH"));

    // Pages are added in Page's order: currentPage casts the tab index to Page and m_documents is
    // indexed by the same number, so reordering these calls would mismatch pages and conditions.
    buildDocumentPage(Page::Recharges, data.ICChuZhi_V());
    buildDocumentPage(Page::Points, data.ICJiFen_V());
    buildDocumentPage(Page::TopUps, *m_topUps);
    buildDocumentPage(Page::Consumptions, *m_consumptions);
    // Only the top-up and consumption pages have line sets; the recharge and points entries keep
    // none.
    m_documents[int(Page::TopUps)].lines = m_topUpLines;
    m_documents[int(Page::Consumptions)].lines = m_consumptionLines;
    // Added last, so the count-balance page is tab index 4.
    buildCountBalancePage();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    resize(960, 640);
}

TFM_ICOperFind::~TFM_ICOperFind() = default;

// Every page gets its own pair of buttons; 查  询 searches whichever page is current, inside
// guarded.
QWidget *TFM_ICOperFind::buttons(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    QPushButton *find = namedButton(QStringLiteral("FindButton"), QStringLiteral("查  询"), box);
    QPushButton *close = namedButton(QStringLiteral("CloseButton"), QStringLiteral("关  闭"), box);
    column->addWidget(find);
    column->addWidget(close);
    column->addStretch();
    connect(find, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

void TFM_ICOperFind::buildDocumentPage(Page page, DataSet &header)
{
    // The page's widgets are recorded in m_documents for searchDocuments; header is the set the
    // top grid shows and each search rewrites.
    DocumentPage &p = m_documents[int(page)];
    p.header = &header;
    p.page = new QWidget;
    p.page->setObjectName(QString::fromLatin1(pageName(page)));
    auto *row = new QHBoxLayout(p.page);

    auto *side = new QVBoxLayout;
    auto *dates = new QGroupBox(QStringLiteral("日期范围"), p.page);
    auto *dateRows = new QFormLayout(dates);
    p.from = dateEdit(QStringLiteral("DateFrom"), dates);
    p.to = dateEdit(QStringLiteral("DateTo"), dates);
    dateRows->addRow(QStringLiteral("从"), p.from);
    dateRows->addRow(QStringLiteral("到"), p.to);
    side->addWidget(dates);

    auto *others = new QGroupBox(QStringLiteral("其它条件"), p.page);
    auto *form = new QFormLayout(others);
    p.audit = new QComboBox(others);
    p.audit->setObjectName(QStringLiteral("Combo_AuditState"));
    // searchDocuments casts this index straight to AuditState, so the items must stay in this
    // order.
    p.audit->addItems({All, QStringLiteral("已审核"), QStringLiteral("未审核")});
    form->addRow(QStringLiteral("审核状态"), p.audit);
    p.card = lineEdit(QStringLiteral("CardNo"), others);
    form->addRow(QStringLiteral("卡    号"), p.card);
    // Only recharges and points have a member-name box; on the other pages memberName stays null
    // and the search passes an empty name.
    if (page == Page::Recharges || page == Page::Points) {
        p.memberName = lineEdit(QStringLiteral("HY_Name"), others);
        form->addRow(QStringLiteral("会员姓名"), p.memberName);
    }
    p.operatorBox = new QComboBox(others);
    p.operatorBox->setObjectName(QStringLiteral("Combo_Operator"));
    form->addRow(QStringLiteral("操作员"), p.operatorBox);
    side->addWidget(others);
    side->addWidget(buttons(p.page));
    side->addStretch();
    row->addLayout(side);

    auto *lists = new QVBoxLayout;
    p.headerGrid = grid(QStringLiteral("DBGridEh1"), &header, headerColumns(page), p.page);
    lists->addWidget(p.headerGrid, 3);
    // chooseDocument ignores the click unless this page serves the window's current caller.
    connect(p.headerGrid->view(), &QAbstractItemView::doubleClicked, this,
            [this, page] { guarded([this, page] { chooseDocument(page); }); });
    if (page == Page::TopUps || page == Page::Consumptions) {
        DataSet *lines = page == Page::TopUps ? m_topUpLines : m_consumptionLines;
        p.linesGrid = grid(QStringLiteral("DBGridEh2"), lines, lineColumns(), p.page);
        lists->addWidget(p.linesGrid, 2);
    }
    row->addLayout(lists, 1);
    m_book->addTab(p.page, QString());
}

void TFM_ICOperFind::buildCountBalancePage()
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName(Page::CountBalances)));
    auto *column = new QVBoxLayout(page);

    auto *top = new QHBoxLayout;
    m_countConditions = new QGroupBox(QStringLiteral("查询条件"), page);
    m_countConditions->setObjectName(QStringLiteral("ConditionsGroup"));
    auto *conditions = new QGridLayout(m_countConditions);
    m_cardType = new QComboBox(m_countConditions);
    m_cardType->setObjectName(QStringLiteral("Combo_CardType"));
    m_countCard = lineEdit(QStringLiteral("CardNo"), m_countConditions);
    m_countName = lineEdit(QStringLiteral("HY_Name"), m_countConditions);
    m_countMobile = lineEdit(QStringLiteral("HY_HTel"), m_countConditions);
    conditions->addWidget(new QLabel(QStringLiteral("卡类型"), m_countConditions), 0, 0);
    conditions->addWidget(m_cardType, 0, 1);
    conditions->addWidget(new QLabel(QStringLiteral("会员卡号"), m_countConditions), 0, 2);
    conditions->addWidget(m_countCard, 0, 3);
    conditions->addWidget(new QLabel(QStringLiteral("会员姓名"), m_countConditions), 1, 0);
    conditions->addWidget(m_countName, 1, 1);
    conditions->addWidget(new QLabel(QStringLiteral("会员手机号"), m_countConditions), 1, 2);
    conditions->addWidget(m_countMobile, 1, 3);
    top->addWidget(m_countConditions, 1);
    auto *side = buttons(page);
    top->addWidget(side);
    column->addLayout(top);

    // The card and balance sets are the data's own; the balance set is closed, given the finder's
    // SQL and made to follow the card set by CardNo.
    DataSet &cards = m_data.ICJiCi_NM();
    DataSet &balances = m_data.ICJiCi_ND();
    balances.close();
    balances.setSql(CardFinderQuery::balancesSql());
    balances.setMaster(&cards, QStringLiteral("CardNo"), QStringLiteral("CardNo"));
    m_cardGrid = grid(QStringLiteral("DBGridEh1"), &cards, headerColumns(Page::CountBalances), page);
    column->addWidget(m_cardGrid, 3);
    column->addWidget(new QLabel(QStringLiteral("计次项目："), page));
    m_balanceGrid = grid(QStringLiteral("DBGridEh2"), &balances, lineColumns(), page);
    column->addWidget(m_balanceGrid, 2);
    // A count card chosen only ends the choice; a balance is what a count consumption takes.
    connect(m_cardGrid->view(), &QAbstractItemView::doubleClicked, this, [this] {
        // For any other caller the double click does nothing; the consumption caller leaves with
        // no choice, so find returns empty.
        if (m_pickCaller == FinderCallers::Consumption)
            reject();
    });
    connect(m_balanceGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { chooseBalance(); }); });
    m_book->addTab(page, QString());
}

std::optional<TFM_ICOperFind::Choice> TFM_ICOperFind::find(Page page, const QString &caption, const QString &pickCaller,
                                                           const QString &presetCard)
{
    // Each call starts with no choice, so a window closed without a double click returns empty.
    m_choice.reset();
    m_pickCaller = pickCaller;
    setWindowTitle(caption);
    m_book->setCurrentIndex(int(page));
    const bool preset = page == Page::CountBalances && !presetCard.isEmpty();
    // Done before exec so that setUpPage, run from showEvent, already searches with the preset
    // card, and the disabled conditions group keeps it from being changed.
    if (preset)
        presetCountCard(presetCard);
    exec();
    // After exec the card box is emptied and the conditions group is enabled again.
    if (preset)
        releaseCountCard();
    m_pickCaller.clear();
    // Returns the choice and leaves m_choice empty for the next call.
    return std::exchange(m_choice, std::nullopt);
}

// Every showing starts from today's documents of everybody, or from the count cards of every type.
void TFM_ICOperFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded([this] { setUpPage(); });
}

void TFM_ICOperFind::setUpPage()
{
    const QSqlDatabase db = m_data.database();
    const Page page = currentPage();
    if (page == Page::CountBalances) {
        // Card types are reloaded with 全部 chosen on each showing; the text boxes keep only what
        // find preset, since done emptied them last time.
        fillWithAll(m_cardType, Lookups::listColumn(db, QStringLiteral("ICCardType"), QStringLiteral("FTypeName"), true));
        searchCountCards();
        // The consumption caller chooses by double clicking a balance, so focus goes to the
        // balance grid.
        if (m_pickCaller == FinderCallers::Consumption)
            m_balanceGrid->view()->setFocus();
        return;
    }
    DocumentPage &p = m_documents[int(page)];
    const QDate today = QDate::currentDate();
    // Only the dates and the operator list are reset here; the audit choice and the typed card or
    // name stay from the previous showing.
    p.from->setDate(today);
    p.to->setDate(today);
    fillWithAll(p.operatorBox, Lookups::listColumn(db, QStringLiteral("PerMsg"), QStringLiteral("FName"), true));
    searchDocuments(page);
}

TFM_ICOperFind::Page TFM_ICOperFind::currentPage() const
{
    // Relies on the tabs having been added in Page's order.
    return Page(m_book->currentIndex());
}

void TFM_ICOperFind::search()
{
    const Page page = currentPage();
    if (page == Page::CountBalances)
        searchCountCards();
    else
        searchDocuments(page);
}

void TFM_ICOperFind::searchDocuments(Page page)
{
    const DocumentPage &p = m_documents[int(page)];
    CardFinderQuery::DocumentConditions c;
    c.from = p.from->date();
    c.to = p.to->date();
    // qMax turns a combo with no selection (index -1) into index 0, the first state.
    c.audit = CardFinderQuery::AuditState(qMax(0, p.audit->currentIndex()));
    c.card = p.card->text();
    c.memberName = p.memberName ? p.memberName->text() : QString();
    c.operatorName = chosenOrAll(p.operatorBox);
    // The query text is built for the card database's SQL dialect; the header set is closed, given
    // the new query and reopened.
    const ListQuery query = CardFinderQuery::documents(SqlDialect::of(m_data.database()), page, c);
    p.header->close();
    query.applyTo(*p.header);
    p.header->open();
}

void TFM_ICOperFind::searchCountCards()
{
    CardFinderQuery::CountCardConditions c;
    c.cardType = chosenOrAll(m_cardType);
    c.card = m_countCard->text();
    c.memberName = m_countName->text();
    c.mobile = m_countMobile->text();
    DataSet &cards = m_data.ICJiCi_NM();
    cards.close();
    CardFinderQuery::countCards(SqlDialect::of(m_data.database()), c).applyTo(cards);
    cards.open();
}

void TFM_ICOperFind::chooseDocument(Page page)
{
    const DataSet &header = *m_documents[int(page)].header;
    // Only a page that serves the current caller chooses, and only with a current row; otherwise
    // the window stays open.
    if (m_pickCaller != callerOf(page) || !hasRow(header))
        return;
    // The document number is trimmed; the balance part stays empty.
    m_choice = Choice{header.text(QStringLiteral("DH")).trimmed(), std::nullopt};
    accept();
}

void TFM_ICOperFind::chooseBalance()
{
    const DataSet &balances = m_data.ICJiCi_ND();
    if (m_pickCaller != FinderCallers::Consumption || !hasRow(balances))
        return;
    // The number stays empty; the balance comes from the current line as its trimmed Fincode and
    // the decimals FJQJ, FDJ and FSL.
    m_choice = Choice{{},
                      CardFinderQuery::CountBalance{balances.text(QStringLiteral("Fincode")).trimmed(), balances.decimal(QStringLiteral("FJQJ")),
                                                    balances.decimal(QStringLiteral("FDJ")), balances.decimal(QStringLiteral("FSL"))}};
    accept();
}

void TFM_ICOperFind::presetCountCard(const QString &card)
{
    m_countCard->setText(card);
    m_countConditions->setEnabled(false);
}

void TFM_ICOperFind::releaseCountCard()
{
    emptyCountBoxes();
    m_countConditions->setEnabled(true);
}

void TFM_ICOperFind::emptyCountBoxes()
{
    // The card-type combo is left alone: setUpPage refills it on each showing.
    for (QLineEdit *box : {m_countCard, m_countName, m_countMobile})
        box->clear();
}

// However the window closes, the count-balance page's typed conditions go with it.
void TFM_ICOperFind::done(int result)
{
    // done runs for accept and reject alike, so typed count conditions never reach the next
    // showing.
    emptyCountBoxes();
    QDialog::done(result);
}
