#pragma once

#include "common/settings/SettingsLayout.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class Settings;
class SystemIni;
struct SettingDefinition;

// A program's settings window "系统设置": one control per setting, laid out by the program,
// bound to the program's Settings, which is what every other window reads. Showing the window
// fills the controls from the Settings; "确  定" writes them into it and saves, the window
// staying open; "取  消" reloads from the database and closes.
class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    // Asks for a file; empty when the user cancels.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;

    // Said after "保存成功！" when the settings were saved but System.ini could not be written.
    static inline const QString IniNotWrittenMessage = QStringLiteral("System.ini无法写入，本机工作端号未能保存！");

    // The notebook of tabs; callers that open the window for one topic choose its tab first.
    QTabWidget *Shel() const { return m_shel; }

    // The connection the settings are loaded from and saved to.
    void setDatabase(QSqlDatabase db) { m_db = std::move(db); }

    // Loads the settings from the database and shows them. Database errors reach the error box.
    void CallSysSet();
    // Writes the controls into the settings and saves them, telling the user how it went.
    bool SaveSysSet();

    // The dialog behind "+" of the scale's PLU database.
    void setFileChooser(FileChooser chooser);
    // Run by "前台小票打印设置": the print settings of the till receipt.
    void setReceiptPrintSettings(std::function<void()> open) { m_receiptPrintSettings = std::move(open); }

protected:
    SettingsWindow(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent);

    // Builds the tabs and buttons; called once by the program's window from its constructor,
    // so that the hooks below are its own.
    void build(const QList<SettingsLayout::Tab> &layout);
    // Shows the settings in the controls and applies the reactions.
    void fillControls();

    // The load behind CallSysSet; by default the rows and System.ini's workstation number.
    virtual void loadSettings();
    // A control just made for its setting.
    virtual void prepareControl(const SettingDefinition &, QWidget *) {}
    // Whether the PLU file chosen with "+" is taken into the window; by default any file is.
    virtual bool takePluFile(const QString &) { return true; }
    // Before the controls are filled for a show.
    virtual void beforeShow() {}
    // What "确  定" runs.
    virtual void confirm() { SaveSysSet(); }
    // Rows of the program's own that "确  定" writes in the transaction of the settings.
    virtual void writeOwnRows(QSqlDatabase) {}
    // The controls whose state follows other controls; by default the scale's panels.
    virtual void applyReactions() { scaleModelRule(); }

    void showEvent(QShowEvent *event) override;

    QSqlDatabase database() const { return m_db; }
    Settings &settings() const { return m_settings; }
    SystemIni &ini() const { return m_ini; }
    QStackedWidget *book() const { return m_book; }
    QLineEdit *edit(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    // What the combo's choice means, taking an empty one as the setting's empty value.
    QString meaning(const QString &name) const;

private:
    QWidget *buildTab(const SettingsLayout::Tab &tab);
    void chainTabOrder(const QList<SettingsLayout::Tab> &layout);
    QWidget *createControl(const SettingDefinition &definition);
    QWidget *withPluButton(QLineEdit *path);
    void buildButtons();
    void writeControls();
    void scaleModelRule();
    void choosePluFile();

    QSqlDatabase m_db;
    Settings &m_settings;
    SystemIni &m_ini;
    QTabWidget *m_shel = nullptr;
    QStackedWidget *m_book = nullptr;
    QGroupBox *m_barcodeRules = nullptr;
    QHash<QString, QWidget *> m_controls;
    FileChooser m_fileChooser;
    std::function<void()> m_receiptPrintSettings;
};
