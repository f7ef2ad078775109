/*
 * Builds the initialisation page: a list of the offered groups where ticked ones are kept, a
 * progress bar, a backup box ticked by default, and start and close buttons. The list is refilled
 * at each show. Start asks for confirmation with a text naming the groups to be emptied. Then,
 * under a BusyScope, it may write a backup into the program folder's DataBak and runs the
 * initialisation, which reports progress to the bar. A failure is reported after the busy scope
 * has ended; success is announced and emits initialised.
 */
#include "InitialisePage.h"

#include "DataInitialisation.h"
#include "common/db/DatabaseBackup.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// With groups "A" and "B" the text reads "初始化将清空以下资料：A、B，以及全部单据…"; with no groups the list part is
// left out.
QString question(const QStringList &groups)
{
    QString text = QStringLiteral("初始化将清空");
    if (!groups.isEmpty())
        text += QStringLiteral("以下资料：") + groups.join(QStringLiteral("、")) + QStringLiteral("，以及");
    text += QStringLiteral("全部单据、当前库存、进销存明细和应收应付、收支账目，清空后不能恢复。\n确定要开始初始化吗？");
    return text;
}

} // namespace

InitialisePage::InitialisePage(QSqlDatabase db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_programDir(QCoreApplication::applicationDirPath())
    , m_list(new QTreeWidget)
    , m_progress(new QProgressBar)
    , m_backup(new QCheckBox(QStringLiteral("初始化前备份")))
{
    setObjectName(QStringLiteral("CSH"));
    auto *box = new QGroupBox(QStringLiteral("请选择保留的数据"));
    box->setObjectName(QStringLiteral("GroupBox1"));
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_list);

    auto *progressCaption = new QLabel(QStringLiteral("初始化进度"));
    progressCaption->setObjectName(QStringLiteral("Label3"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    m_backup->setObjectName(QStringLiteral("CheckBox1"));
    m_backup->setChecked(true);
    auto *start = namedButton(QStringLiteral("Button1"), QStringLiteral("开始初始化"));
    auto *close = namedButton(QStringLiteral("Button2"), QStringLiteral("关  闭"));
    connect(start, &QPushButton::clicked, this, &InitialisePage::startClicked);
    connect(close, &QPushButton::clicked, this, &InitialisePage::closeRequested);

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(progressCaption);
    progressRow->addWidget(m_progress, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_backup);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(progressRow);
    layout->addLayout(buttons);
}

// Refilled at every show: the groups are installation data and may have changed.
void InitialisePage::showEvent(QShowEvent *event)
{
    // guarded reports a failing query as an error instead of letting it leave the event handler,
    // so the base showEvent still runs.
    guarded([this] { fillList(); });
    QWidget::showEvent(event);
}

void InitialisePage::fillList()
{
    m_list->clear();
    m_progress->setValue(0);
    for (const QString &name : DataInitialisation::offeredGroups(m_db)) {
        auto *item = new QTreeWidgetItem(m_list, {name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every group starts unticked, so by default all offered groups are emptied.
        item->setCheckState(0, Qt::Unchecked);
    }
}

// The ticked items are the data kept.
QStringList InitialisePage::groupsToEmpty() const
{
    QStringList names;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        // Anything not fully checked, including a partial check, counts as a group to empty.
        if (item->checkState(0) != Qt::Checked)
            names << item->text(0);
    }
    return names;
}

void InitialisePage::startClicked()
{
    const QStringList groups = groupsToEmpty();
    if (!Prompt::instance().confirm(question(groups)))
        return;
    // The failure is held and handled after the block, so the busy state ends before the error is
    // shown.
    std::exception_ptr failure;
    {
        BusyScope busy;
        m_progress->setValue(0);
        try {
            // Before anything is deleted: without its backup nothing is.
            if (m_backup->isChecked())
                DatabaseBackup::writeInto(m_db, QDir(m_programDir).filePath(QStringLiteral("DataBak")));
            DataInitialisation::initialise(m_db, groups, [this](int done, int total) {
                // With no groups, total is 0, and a 0..0 range turns a QProgressBar into a busy
                // indicator. A maximum of 1 keeps it a plain bar at 0.
                m_progress->setMaximum(qMax(total, 1));
                m_progress->setValue(done);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The transaction's guard has rolled everything back on the way out.
        try {
            // Rethrowing inside a try makes the held exception the current one again for the
            // report, which is labelled with the Failed text.
            std::rethrow_exception(failure);
        } catch (...) {
            ErrorGuard::reportCurrentExceptionAs(DataInitialisation::Failed);
        }
        return;
    }
    Prompt::instance().inform(DataInitialisation::Succeeded);
    emit initialised();
}
