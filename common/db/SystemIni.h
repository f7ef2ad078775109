#pragma once

#include "common/text/IniFile.h"

#include <QString>

// System.ini beside each program: the enciphered connection, the weighbridge connection,
// this workstation's number and the cipher key.
class SystemIni
{
public:
    static constexpr const char *FileName = "System.ini";

    explicit SystemIni(const QString &programDir);

    QString path() const { return m_path; }
    bool load() { return m_ini.load(); }
    QString errorString() const { return m_ini.errorString(); }
    // Leaves the file readable and writable by its owner only.
    bool save() const { return m_ini.save(); }

    // The whole file, for the sections other parts of the program read ([Ports]).
    const IniFile &file() const { return m_ini; }
    IniFile &file() { return m_ini; }

    QString conStr() const;
    void setConStr(const QString &enciphered);
    QString outConStr() const;
    void setOutConStr(const QString &enciphered);
    QString posId() const;
    void setPosId(const QString &posId);
    // The key of the string cipher; installations that never set it use the product's key.
    QString cipherKey() const;

private:
    QString m_path;
    IniFile m_ini;
};
