/*
 * Implements the modal finder for stock documents, with one FinderPage per document kind in the
 * notebook. find selects the page and caption, runs exec, and returns m_result. Each showing
 * clears the result, refills the page's lists from the server's date, and searches at once. A
 * choice records the number and accepts, and done fills in the listed numbers and current number
 * on every close.
 */
#include "TFM_JXCFind.h"

#include "FinderPage.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/ServerClock.h"
#include "common/ui/ErrorGuard.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString FormName = QStringLiteral("FM_JXCFind");
} // namespace

TFM_JXCFind::TFM_JXCFind(TFM_Data &data, const Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_book(new QStackedWidget(this))
{
    setObjectName(FormName);
    setModal(true);
    resize(900, 600);
    m_book->setObjectName(QStringLiteral("Book"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    for (const DocumentKind &kind : documentKinds()) {
        auto *page = new FinderPage(kind.page, data, m_book);
        m_pages[int(kind.page)] = page;
        m_book->addWidget(page);
        connect(page, &FinderPage::searchRequested, this, [this] { guarded([this] { search(); }); });
        connect(page, &FinderPage::closeRequested, this, &QDialog::reject);
        connect(page, &FinderPage::chosen, this, [this] { choose(); });
    }
}

FinderPage &TFM_JXCFind::currentPage() const
{
    return *static_cast<FinderPage *>(m_book->currentWidget());
}

void TFM_JXCFind::prepare(DocPage page, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(int(page));
}

TFM_JXCFind::Result TFM_JXCFind::find(DocPage page, const QString &caption)
{
    prepare(page, caption);
    exec();
    return m_result;
}

// Every showing starts from today's documents of all audit states, today by the server's clock.
void TFM_JXCFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_result = {};
    // Remembers whether this showing claimed OpenFormName, so that done clears only a name it set
    // itself and the entry window that opened it keeps its own.
    m_ownsFormName = m_data.session().OpenFormName.isEmpty();
    if (m_ownsFormName)
        m_data.session().OpenFormName = FormName;
    guarded([this] {
        currentPage().fillLists(serverNow(m_data.ADOConn()).date(), m_settings);
        search();
    });
}

void TFM_JXCFind::search()
{
    currentPage().search(windowTitle());
}

void TFM_JXCFind::choose()
{
    guarded([this] {
        // If currentNumber throws, guarded reports it and the finder stays open without a choice.
        m_result.chosen = currentPage().currentNumber();
        accept();
    });
}

// The list stays with the entry window, which steps through it; the window it was opened from
// keeps its own name.
void TFM_JXCFind::done(int result)
{
    guarded([this] {
        m_result.numbers = currentPage().numbers();
        // Without a choice, the current number falls back to the row highlighted when the finder
        // closed.
        m_result.current = m_result.chosen.value_or(currentPage().currentNumber());
    });
    if (m_ownsFormName)
        m_data.session().OpenFormName.clear();
    m_ownsFormName = false;
    QDialog::done(result);
}
