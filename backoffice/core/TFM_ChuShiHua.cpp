/*
 * A dialog that stacks four pages in one QStackedWidget: the initialise page, the accounts-opening
 * page built here, and the backup and restore pages from BackupPages. setPage uses a Page value
 * directly as the stack index, so the values must follow the order in which the pages are added.
 * Initialising and opening the accounts both accept the dialog and then emit programMustEnd, while
 * the pages' close requests reject it.
 */
#include "TFM_ChuShiHua.h"

#include "AccountsOpening.h"
#include "BackupPages.h"
#include "InitialisePage.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFM_ChuShiHua::TFM_ChuShiHua(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_book(new QStackedWidget(this))
    , m_initialise(new ::InitialisePage(db))
{
    setObjectName(QStringLiteral("FM_ChuShiHua"));
    setWindowTitle(QStringLiteral("账务数据初始化"));
    m_book->setObjectName(QStringLiteral("Book"));
    m_book->addWidget(m_initialise);
    connect(m_initialise, &::InitialisePage::closeRequested, this, &QDialog::reject);
    // The dialog is accepted first and programMustEnd is emitted afterwards, the same order as
    // after opening the accounts.
    connect(m_initialise, &::InitialisePage::initialised, this, [this] {
        accept();
        emit programMustEnd();
    });
    m_book->addWidget(buildOpenAccountsPage());
    // BackupPages is parented to the dialog; its backup and restore pages become the third and
    // fourth stack entries.
    m_backupPages = new BackupPages(db, this);
    connect(m_backupPages, &BackupPages::closeRequested, this, &QDialog::reject);
    m_book->addWidget(m_backupPages->backupPage());
    m_book->addWidget(m_backupPages->restorePage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
}

QWidget *TFM_ChuShiHua::buildOpenAccountsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("QYZhangTao"));
    auto *note = new QLabel(QStringLiteral("注：启用帐套后程序将自动关闭，请重新登录后再使用本系统。"));
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    note->setWordWrap(true);
    auto *dateCaption = new QLabel(QStringLiteral("启用日期："));
    dateCaption->setObjectName(QStringLiteral("Label2"));
    // Kept as a member so that preparePage can reset the date.
    m_openingDate = new QDateEdit;
    m_openingDate->setObjectName(QStringLiteral("DateTimePicker1"));
    m_openingDate->setCalendarPopup(true);
    m_openingDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *open = namedButton(QStringLiteral("Button3"), QStringLiteral("启用帐套"));
    auto *close = namedButton(QStringLiteral("Button4"), QStringLiteral("关  闭"));
    connect(open, &QPushButton::clicked, this, &TFM_ChuShiHua::openAccountsClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dateCaption);
    dateRow->addWidget(m_openingDate);
    dateRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addLayout(dateRow);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

void TFM_ChuShiHua::showOpenAccounts()
{
    setWindowTitle(QStringLiteral("启用帐套.."));
    setPage(OpenAccountsPage);
}

void TFM_ChuShiHua::setPage(Page page)
{
    // The date is reset here as well, because switching pages while the dialog is visible raises
    // no show event.
    m_book->setCurrentIndex(page);
    preparePage();
}

void TFM_ChuShiHua::showEvent(QShowEvent *event)
{
    // The date is set before the base class shows the dialog, so the page appears with today's
    // date already in place.
    preparePage();
    QDialog::showEvent(event);
}

// The opening date starts at the workstation's today whenever the page is shown.
void TFM_ChuShiHua::preparePage()
{
    if (m_book->currentIndex() == OpenAccountsPage)
        m_openingDate->setDate(QDate::currentDate());
}

void TFM_ChuShiHua::openAccountsClicked()
{
    // When guarded reports a failure, the dialog stays open and no success message appears.
    if (!guarded([this] { openAccounts(m_db, m_openingDate->date()); }))
        return;
    Prompt::instance().inform(QStringLiteral("帐套已经启用，程序将自动关闭，重新登录即可正常使用！"));
    // Accepted before the end signal, as on the initialise page.
    accept();
    emit programMustEnd();
}
