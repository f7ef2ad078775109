/*
 * Reads and writes the program's settings as named keys in two sections of the IniFile kept at
 * m_path: [ServerName] holds the enciphered connection texts, [SysSet] the workstation number and
 * cipher key. The connection texts pass through as stored; deciphering is left to the callers.
 */
#include "SystemIni.h"

#include "common/text/StringCipher.h"

#include <QDir>

// m_ini is built from m_path, which works because m_path is declared first and so is initialised
// before it.
SystemIni::SystemIni(const QString &programDir)
    : m_path(QDir(programDir).filePath(QString::fromLatin1(FileName)))
    , m_ini(m_path)
{
}

QString SystemIni::conStr() const
{
    return m_ini.value(QStringLiteral("ServerName"), QStringLiteral("ConStr"));
}

void SystemIni::setConStr(const QString &enciphered)
{
    m_ini.setValue(QStringLiteral("ServerName"), QStringLiteral("ConStr"), enciphered);
}

void SystemIni::setOutConStr(const QString &enciphered)
{
    m_ini.setValue(QStringLiteral("ServerName"), QStringLiteral("OutConStr"), enciphered);
}

QString SystemIni::outConStr() const
{
    return m_ini.value(QStringLiteral("ServerName"), QStringLiteral("OutConStr"));
}

QString SystemIni::posId() const
{
    return m_ini.value(QStringLiteral("SysSet"), QStringLiteral("PosID"));
}

void SystemIni::setPosId(const QString &posId)
{
    m_ini.setValue(QStringLiteral("SysSet"), QStringLiteral("PosID"), posId);
}

QString SystemIni::cipherKey() const
{
    const QString key = m_ini.value(QStringLiteral("SysSet"), QStringLiteral("CipherKey"));
    // A missing or empty CipherKey falls back to the product's key, so an ini file without it
    // still deciphers.
    return key.isEmpty() ? QString::fromLatin1(text::DefaultCipherKey) : key;
}
