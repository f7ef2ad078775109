#pragma once

#include "common/ui/SettingsWindow.h"

class QLineEdit;
class QProgressBar;

// The back office's settings window: the shared settings window with the back office's tabs,
// the key filters of its edits, and the controls that other choices enable.
class TFM_SysSet : public SettingsWindow
{
    Q_OBJECT
public:
    TFM_SysSet(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent = nullptr);

    // The code that opens the till's chain-server settings: typed here, kept only as its hash.
    static inline const QString AccessCodeLabel = QStringLiteral("连锁服务器访问密码：");
    static inline const QString AccessCodeSetHint = QStringLiteral("已设置，留空则不修改");
    static inline const QString AccessCodeUnsetHint = QStringLiteral("未设置");

protected:
    void confirm() override;
    void writeOwnRows(QSqlDatabase db) override;
    void prepareControl(const SettingDefinition &definition, QWidget *control) override;
    // The workstation numbers and client names are read afresh for each show.
    void beforeShow() override;
    void applyReactions() override;
    // The scale's database, or a new one the user named; never the store or another kind of file.
    bool takePluFile(const QString &path) override;

private:
    void addAccessCode();
    void stockReserveRule();
    void pointsRule();
    void rechargeRule();
    void addPluDownload();
    void downloadPlu();

    QLineEdit *m_accessCode = nullptr;
    QString m_accessCodeHash; // of the code being saved
    QProgressBar *m_pluProgress = nullptr;
};
