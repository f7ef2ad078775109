#include "TFM_SysSet.h"

#include "SettingsWindowLayout.h"

#include "common/settings/Settings.h"
#include "common/settings/TypedKeys.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <optional>

namespace {

const QString PluFileFilter = QStringLiteral("数据库文件 (*.mdb *.db)");
const QString BarcodeRulesCaption = QStringLiteral("称重商品条码规则");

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
        if (event->type() != QEvent::KeyPress)
            return false;
        const std::optional<QChar> typed = typedChar(*static_cast<QKeyEvent *>(event));
        return typed && !TypedKeys::accepts(m_filter, *typed, textOf(watched));
    }

private:
    static std::optional<QChar> typedChar(const QKeyEvent &key)
    {
        switch (key.key()) {
        case Qt::Key_Backspace:
            return TypedKeys::Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return std::nullopt;
        default:
            return key.text().isEmpty() ? std::nullopt : std::optional<QChar>(key.text().front());
        }
    }

    static QString textOf(QObject *control)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return combo->currentText();
        return {};
    }

    KeyFilter m_filter;
};

QString askForFile(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, {}, {}, filter);
}

} // namespace

TFM_SysSet::TFM_SysSet(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_settings(settings)
    , m_ini(ini)
    , m_fileChooser(askForFile)
{
    setObjectName(QStringLiteral("FM_SysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    m_shel = new QTabWidget(this);
    m_shel->setObjectName(QStringLiteral("Shel"));
    for (int i = 0; i < SettingsWindowLayout::tabs().size(); ++i)
        m_shel->addTab(buildTab(i), SettingsWindowLayout::tabs()[i].title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_shel);
    buildButtons();
    connectReactions();
    fillControls();
}

void TFM_SysSet::setFileChooser(FileChooser chooser)
{
    m_fileChooser = chooser ? std::move(chooser) : FileChooser(askForFile);
}

QWidget *TFM_SysSet::buildTab(int tabIndex)
{
    using Place = SettingsWindowLayout::Group::Place;
    const SettingsWindowLayout::Tab &tab = SettingsWindowLayout::tabs()[tabIndex];
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    for (const SettingsWindowLayout::Group &group : tab.groups) {
        QFormLayout *form = nullptr;
        if (group.place == Place::BookPage) {
            if (!m_book) {
                m_book = new QStackedWidget(page);
                m_book->setObjectName(QStringLiteral("Book"));
                column->addWidget(m_book);
            }
            auto *bookPage = new QWidget;
            bookPage->setObjectName(group.caption);
            form = new QFormLayout(bookPage);
            m_book->addWidget(bookPage);
        } else {
            auto *box = new QGroupBox(group.caption, page);
            form = new QFormLayout(box);
            column->addWidget(box);
            if (group.place == Place::HiddenBox)
                box->hide();
            if (group.caption == BarcodeRulesCaption)
                m_barcodeRules = box;
        }
        for (const SettingsWindowLayout::Row &row : group.rows) {
            QWidget *control = createControl(m_settings.definition(row.name));
            auto *label = new QLabel(row.label);
            form->addRow(label, row.name == QLatin1String("DZC_Path") ? withPluButton(edit(row.name)) : control);
            if (row.hidden) {
                label->hide();
                control->hide();
            }
            if (row.name == QLatin1String("WS_TMWMsg"))
                form->addRow(QString(), new QLabel(QStringLiteral("提示：条码位数用半角“,”隔开。")));
        }
    }
    if (tab.title == QStringLiteral("前台")) {
        auto *receipt = new QPushButton(QStringLiteral("前台小票打印设置"), page);
        receipt->setObjectName(QStringLiteral("ReceiptPrintButton"));
        connect(receipt, &QPushButton::clicked, this, [this] {
            if (m_receiptPrintSettings)
                m_receiptPrintSettings();
        });
        column->addWidget(receipt, 0, Qt::AlignLeft);
    }
    column->addStretch();
    return page;
}

QWidget *TFM_SysSet::createControl(const SettingDefinition &definition)
{
    QWidget *control = nullptr;
    if (definition.isCombo()) {
        auto *combo = new QComboBox;
        combo->setEditable(definition.freeText);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(definition.items);
        control = combo;
    } else {
        auto *edit = new QLineEdit;
        edit->setReadOnly(definition.keyFilter == KeyFilter::NoTyping);
        control = edit;
    }
    control->setObjectName(definition.name);
    if (definition.keyFilter != KeyFilter::None) {
        auto *guard = new TypedKeyGuard(definition.keyFilter, control);
        control->installEventFilter(guard);
        if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(guard);
    }
    m_controls.insert(definition.name, control);
    return control;
}

QWidget *TFM_SysSet::withPluButton(QLineEdit *path)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(path, 1);
    auto *choose = new QPushButton(QStringLiteral("+"), row);
    choose->setObjectName(QStringLiteral("PluFileButton"));
    connect(choose, &QPushButton::clicked, this, &TFM_SysSet::choosePluFile);
    line->addWidget(choose);
    return row;
}

void TFM_SysSet::buildButtons()
{
    auto *ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFM_SysSet::SaveSysSet);
    connect(cancel, &QPushButton::clicked, this, [this] {
        CallSysSet();
        reject();
    });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void TFM_SysSet::connectReactions()
{
    const auto onChange = [this](const char *name, void (TFM_SysSet::*rule)()) {
        connect(combo(QLatin1String(name)), &QComboBox::currentIndexChanged, this, rule);
    };
    onChange("CG_FuKuCun", &TFM_SysSet::stockReserveRule);
    onChange("JF_GuiZe", &TFM_SysSet::pointsRule);
    onChange("CZ_GuiZe", &TFM_SysSet::rechargeRule);
    onChange("DZC_XH", &TFM_SysSet::scaleModelRule);
}

void TFM_SysSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    guarded([this] { m_settings.loadItemLists(m_db); });
    fillControls();
}

void TFM_SysSet::CallSysSet()
{
    guarded([this] { m_settings.load(m_db, m_ini); });
    fillControls();
}

bool TFM_SysSet::SaveSysSet()
{
    writeControls();
    const Settings::SaveResult result = m_settings.save(m_db, m_ini);
    if (result == Settings::SaveResult::Failed) {
        Prompt::instance().inform(QStringLiteral("保存失败！"));
        return false;
    }
    Prompt::instance().inform(QStringLiteral("保存成功！"));
    if (result == Settings::SaveResult::SavedWithoutIni)
        Prompt::instance().warn(IniNotWrittenMessage);
    return true;
}

void TFM_SysSet::fillControls()
{
    for (const SettingDefinition &definition : m_settings.definitions()) {
        const QString &name = definition.name;
        if (!definition.isCombo()) {
            edit(name)->setText(m_settings.text(name));
            continue;
        }
        QComboBox *box = combo(name);
        if (definition.kind == SettingKind::ListCombo) {
            box->clear();
            box->addItems(m_settings.items(name));
        }
        box->setCurrentIndex(m_settings.comboIndex(name));
        if (definition.freeText && box->currentIndex() < 0)
            box->setEditText(m_settings.text(name));
    }
    applyReactions();
}

void TFM_SysSet::writeControls()
{
    for (const SettingDefinition &definition : m_settings.definitions()) {
        const QString &name = definition.name;
        if (!definition.isCombo()) {
            m_settings.setText(name, edit(name)->text());
            continue;
        }
        const QComboBox *box = combo(name);
        m_settings.setComboIndex(name, box->currentIndex());
        if (definition.freeText && box->currentIndex() < 0)
            m_settings.setText(name, box->currentText());
    }
}

void TFM_SysSet::applyReactions()
{
    stockReserveRule();
    pointsRule();
    rechargeRule();
    scaleModelRule();
}

// The reserve only matters while negative stock is refused, which an empty choice also means.
void TFM_SysSet::stockReserveRule()
{
    edit(QStringLiteral("CG_blKuCun"))->setEnabled(meaning(QStringLiteral("CG_FuKuCun")) == QStringLiteral("开启"));
}

void TFM_SysSet::pointsRule()
{
    const bool points = meaning(QStringLiteral("JF_GuiZe")) != QStringLiteral("不积分");
    edit(QStringLiteral("JF_GongShi"))->setEnabled(points);
    combo(QStringLiteral("JF_FangShi"))->setEnabled(points);
}

void TFM_SysSet::rechargeRule()
{
    const bool computed = combo(QStringLiteral("CZ_GuiZe"))->currentText() == QStringLiteral("自动计算");
    edit(QStringLiteral("CZ_GongShi"))->setEnabled(computed);
}

// 无 hides the scale's panels; the bar-code label scale shows its PLU file and bar-code rules;
// the two serial scales show the port settings. No choice leaves the panels as they are.
void TFM_SysSet::scaleModelRule()
{
    const int model = combo(QStringLiteral("DZC_XH"))->currentIndex();
    if (model < 0)
        return;
    m_book->setVisible(model != 0);
    m_barcodeRules->setVisible(model == 1);
    if (model > 0)
        m_book->setCurrentIndex(model == 1 ? 0 : 1);
}

void TFM_SysSet::choosePluFile()
{
    const QString file = m_fileChooser(this, PluFileFilter);
    if (!file.isEmpty())
        edit(QStringLiteral("DZC_Path"))->setText(file);
}

QLineEdit *TFM_SysSet::edit(const QString &name) const
{
    return qobject_cast<QLineEdit *>(m_controls.value(name));
}

QComboBox *TFM_SysSet::combo(const QString &name) const
{
    return qobject_cast<QComboBox *>(m_controls.value(name));
}

QString TFM_SysSet::meaning(const QString &name) const
{
    const QString shown = combo(name)->currentText();
    return shown.isEmpty() ? m_settings.definition(name).emptyMeans : shown;
}
