/*
 * Specializes the shared settings window for the back office. The constructor builds the tabs from
 * the layout, ties three combo boxes to rules that enable the edits depending on them, adds the
 * chain-server access code box and the PLU download row, sets the PLU file chooser and then fills
 * the controls. The access code is typed in plain text and hashed in confirm. m_accessCodeHash
 * holds a value only between that hashing and the end of SaveSysSet, so writeOwnRows stores a hash
 * only during a save started by confirm. Every control whose definition names a key filter gets a
 * TypedKeyGuard that swallows the key presses the filter refuses.
 */
#include "TFM_SysSet.h"

#include "PluDownload.h"
#include "SettingsWindowLayout.h"

#include "common/settings/ChainAccessCode.h"
#include "common/settings/Settings.h"
#include "common/settings/TypedKeys.h"
#include "common/text/PasswordHash.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/FileDialogs.h"
#include "common/ui/Prompt.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <optional>

namespace {

// Refuses the typed characters a setting does not take. Keys that type nothing, and the keys
// that move between controls or close the window, pass untouched.
class TypedKeyGuard : public QObject
{
public:
    TypedKeyGuard(KeyFilter filter, QObject *parent)
        : QObject(parent)
        , m_filter(filter)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses are judged; returning false lets every other event through.
        if (event->type() != QEvent::KeyPress)
            return false;
        const std::optional<QChar> typed = typedChar(*static_cast<QKeyEvent *>(event));
        // Returning true consumes the press, so the character never reaches the control. The
        // filter sees the control's text as it was before this key.
        return typed && !TypedKeys::accepts(m_filter, *typed, textOf(watched));
    }

private:
    static std::optional<QChar> typedChar(const QKeyEvent &key)
    {
        switch (key.key()) {
        case Qt::Key_Backspace:
            // Backspace is handed to the filter as TypedKeys::Backspace, so the filter rules on
            // deletions along with typed characters.
            return TypedKeys::Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            // These keys yield no character and are therefore never refused.
            return std::nullopt;
        default:
            // Keys with no text, such as arrows or function keys, pass. Otherwise only the first
            // character of the key's text is tested.
            return key.text().isEmpty() ? std::nullopt : std::optional<QChar>(key.text().front());
        }
    }

    static QString textOf(QObject *control)
    {
        // A line edit gives its text and a combo box its current text; any other control gives the
        // filter an empty text.
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return combo->currentText();
        return {};
    }

    KeyFilter m_filter;
};

} // namespace

TFM_SysSet::TFM_SysSet(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent)
    : SettingsWindow(std::move(db), settings, ini, parent)
{
    build(SettingsWindowLayout::tabs());
    // Each rule runs again whenever its combo box's selection changes; applyReactions also runs
    // all three directly.
    const auto onChange = [this](const char *name, void (TFM_SysSet::*rule)()) {
        connect(combo(QLatin1String(name)), &QComboBox::currentIndexChanged, this, rule);
    };
    onChange("CG_FuKuCun", &TFM_SysSet::stockReserveRule);
    onChange("JF_GuiZe", &TFM_SysSet::pointsRule);
    onChange("CZ_GuiZe", &TFM_SysSet::rechargeRule);
    // These controls must exist before fillControls, and before beforeShow and confirm use
    // m_accessCode.
    addAccessCode();
    addPluDownload();
    setFileChooser([](QWidget *parent, const QString &filter) {
        return FileDialogs::usedOrNewFileName(parent, QStringLiteral("选择或新建PLU存储数据库"), filter);
    });
    fillControls();
}

// On the front-desk tab, above its print-settings button.
void TFM_SysSet::addAccessCode()
{
    // The front-desk page is found by its tab title in the setting definitions.
    QWidget *page = Shel()->widget(int(SettingDefinitions::tabs().indexOf(QStringLiteral("前台"))));
    auto *box = new QGroupBox(QStringLiteral("连锁服务器"), page);
    auto *form = new QFormLayout(box);
    m_accessCode = new QLineEdit(box);
    m_accessCode->setObjectName(ChainAccessCode::SettingName);
    m_accessCode->setEchoMode(QLineEdit::Password);
    form->addRow(AccessCodeLabel, m_accessCode);
    auto *column = static_cast<QBoxLayout *>(page->layout());
    // Inserted before the last two items of the page's column, which puts it above the
    // print-settings button. The page's layout is taken to be a box layout.
    column->insertWidget(column->count() - 2, box);
}

void TFM_SysSet::confirm()
{
    // Hashed before the settings' transaction opens: the hash takes a noticeable moment.
    const QString code = m_accessCode->text();
    // An empty field leaves the hash empty, which means the stored code is not changed.
    m_accessCodeHash = code.isEmpty() ? QString() : text::hashPassword(code);
    // A typed code whose hash came back empty counts as a failed save, and nothing is saved.
    if (!code.isEmpty() && m_accessCodeHash.isEmpty()) {
        Prompt::instance().inform(QStringLiteral("保存失败！"));
        return;
    }
    const bool saved = SaveSysSet();
    // Cleared whether or not the save succeeded, so a later save with an empty field writes no
    // hash.
    m_accessCodeHash.clear();
    // After a successful save of a new code, the field is emptied and its placeholder says a code
    // is set.
    if (saved && !code.isEmpty()) {
        m_accessCode->clear();
        m_accessCode->setPlaceholderText(AccessCodeSetHint);
    }
}

void TFM_SysSet::writeOwnRows(QSqlDatabase db)
{
    // With no hash, the stored code row is left as it is.
    if (!m_accessCodeHash.isEmpty())
        ChainAccessCode::storeHash(db, m_accessCodeHash);
}

void TFM_SysSet::prepareControl(const SettingDefinition &definition, QWidget *control)
{
    // Controls without a key filter get no guard.
    if (definition.keyFilter == KeyFilter::None)
        return;
    // The guard is parented to the control, so it is deleted with it.
    auto *guard = new TypedKeyGuard(definition.keyFilter, control);
    control->installEventFilter(guard);
    // An editable combo box receives its typing through its inner line edit, so the guard watches
    // that as well.
    if (auto *box = qobject_cast<QComboBox *>(control); box && box->lineEdit())
        box->lineEdit()->installEventFilter(guard);
}

void TFM_SysSet::beforeShow()
{
    m_accessCode->clear();
    m_accessCode->setPlaceholderText(QString());
    settings().loadItemLists(database());
    // The placeholder shows whether the database already holds an access code.
    m_accessCode->setPlaceholderText(ChainAccessCode::isSet(database()) ? AccessCodeSetHint : AccessCodeUnsetHint);
}

void TFM_SysSet::applyReactions()
{
    stockReserveRule();
    pointsRule();
    rechargeRule();
    // The back office's own rules run first, then the shared window's reactions.
    SettingsWindow::applyReactions();
}

// The reserve only matters while negative stock is refused, which an empty choice also means.
void TFM_SysSet::stockReserveRule()
{
    // Only the choice "开启" enables the reserve edit; any other choice, an empty one included,
    // disables it.
    edit(QStringLiteral("CG_blKuCun"))->setEnabled(meaning(QStringLiteral("CG_FuKuCun")) == QStringLiteral("开启"));
}

void TFM_SysSet::pointsRule()
{
    // Every choice except "不积分" enables the formula and the method, an empty choice included.
    const bool points = meaning(QStringLiteral("JF_GuiZe")) != QStringLiteral("不积分");
    edit(QStringLiteral("JF_GongShi"))->setEnabled(points);
    combo(QStringLiteral("JF_FangShi"))->setEnabled(points);
}

void TFM_SysSet::rechargeRule()
{
    // Compared by the text shown in the box, not by its meaning.
    const bool computed = combo(QStringLiteral("CZ_GuiZe"))->currentText() == QStringLiteral("自动计算");
    edit(QStringLiteral("CZ_GongShi"))->setEnabled(computed);
}

// On the label scale's page, under its PLU file.
void TFM_SysSet::addPluDownload()
{
    // The first page of the book is taken as the label scale's page, with a form layout.
    QWidget *page = book()->widget(0);
    auto *send = new QPushButton(QStringLiteral("下发电子称"), page);
    send->setObjectName(QStringLiteral("DownloadPlu"));
    // Without auto-default, pressing Enter in an edit does not press this button.
    send->setAutoDefault(false);
    m_pluProgress = new QProgressBar(page);
    m_pluProgress->setObjectName(QStringLiteral("ProgressBar1"));
    m_pluProgress->setValue(0);
    auto *form = static_cast<QFormLayout *>(page->layout());
    form->addRow(send, m_pluProgress);
    connect(send, &QPushButton::clicked, this, [this] { guarded([this] { downloadPlu(); }); });
}

bool TFM_SysSet::takePluFile(const QString &path)
{
    const QString refusal = PluDownload::takeChosenFile(database(), path);
    // An empty refusal means the file was taken.
    if (refusal.isEmpty())
        return true;
    Prompt::instance().warn(refusal);
    return false;
}

// The model and file as the window shows them, saved or not: what the user sees is what is sent.
void TFM_SysSet::downloadPlu()
{
    const PluDownload::Outcome outcome = PluDownload::run(
        database(), meaning(QStringLiteral("DZC_XH")), edit(QStringLiteral("DZC_Path"))->text(), [this](int done, int total) {
            // The maximum is set on every step, e.g. done 3 of total 10 shows the bar at 30%.
            m_pluProgress->setMaximum(total);
            m_pluProgress->setValue(done);
        });
    // An empty message means there is nothing to report.
    if (!outcome.message.isEmpty())
        Prompt::instance().warn(outcome.message);
}
