#pragma once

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

// The settings window "系统设置": one control per setting, bound to the program's Settings.
// Showing the window fills the controls from the Settings; "确  定" writes them into it and saves;
// "取  消" reloads from the database and closes.
class TFM_SysSet : public QDialog
{
    Q_OBJECT
public:
    // Asks for an existing file; empty when the user cancels.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;

    // Said after "保存成功！" when the settings were saved but System.ini could not be written.
    static inline const QString IniNotWrittenMessage = QStringLiteral("System.ini无法写入，本机工作端号未能保存！");

    TFM_SysSet(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent = nullptr);

    // The notebook of tabs; callers that open the window for one topic choose its tab first.
    QTabWidget *Shel() const { return m_shel; }

    // Loads the settings from the database and shows them. Database errors reach the error box.
    void CallSysSet();
    // Writes the controls into the settings and saves them, telling the user how it went.
    bool SaveSysSet();

    // The dialog behind "+" of the scale's PLU database.
    void setFileChooser(FileChooser chooser);
    // Run by "前台小票打印设置": the main window opens the print settings of the till receipt.
    void setReceiptPrintSettings(std::function<void()> open) { m_receiptPrintSettings = std::move(open); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTab(int tabIndex);
    QWidget *createControl(const SettingDefinition &definition);
    QWidget *withPluButton(QLineEdit *path);
    void buildButtons();
    void connectReactions();

    void fillControls();
    void writeControls();
    void applyReactions();
    void stockReserveRule();
    void pointsRule();
    void rechargeRule();
    void scaleModelRule();
    void choosePluFile();

    QLineEdit *edit(const QString &name) const;
    QComboBox *combo(const QString &name) const;
    // What the combo's choice means, taking an empty one as the setting's empty value.
    QString meaning(const QString &name) const;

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
