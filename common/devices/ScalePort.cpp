/*
 * Opens the counter scale's serial port from the settings and turns its bytes into the last
 * weight. Config::fromSettings reads the raw setting texts, and lineSettings parses them with the
 * helpers here. open combines them with PortNames::resolve and a ScaleFrames decoder before any
 * QSerialPort is connected. After that, readyRead drives readFrames, which feeds the decoder and
 * emits weightChanged, while a port error goes to portFailed, which closes the port. close drops
 * both the port and the decoder, and open calls it first.
 */
#include "ScalePort.h"

#include "PortNames.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <QHash>

namespace {

// Blank or whitespace-only text gives the fallback; other text is used trimmed, so " 7 " counts as
// 7.
QString orDefault(const QString &text, const char *fallback)
{
    return text.trimmed().isEmpty() ? QString::fromLatin1(fallback) : text.trimmed();
}

std::optional<QSerialPort::DataBits> dataBits(const QString &text)
{
    static const QHash<QString, QSerialPort::DataBits> bits = {
        {QStringLiteral("5"), QSerialPort::Data5}, {QStringLiteral("6"), QSerialPort::Data6},
        {QStringLiteral("7"), QSerialPort::Data7}, {QStringLiteral("8"), QSerialPort::Data8}};
    // Only 5 to 8 are data bits; anything else, such as 9 or 8.0, gives nothing.
    const auto found = bits.constFind(orDefault(text, "8"));
    return found == bits.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<QSerialPort::Parity> parity(const QString &text)
{
    static const QHash<QString, QSerialPort::Parity> parities = {
        {QStringLiteral("none"), QSerialPort::NoParity}, {QStringLiteral("odd"), QSerialPort::OddParity},
        {QStringLiteral("even"), QSerialPort::EvenParity}, {QStringLiteral("mark"), QSerialPort::MarkParity},
        {QStringLiteral("space"), QSerialPort::SpaceParity}};
    // The text is lower-cased before the lookup, so Even and EVEN both give even parity.
    const auto found = parities.constFind(orDefault(text, "None").toLower());
    return found == parities.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<QSerialPort::StopBits> stopBits(const QString &text)
{
    const QString bits = orDefault(text, "1");
    if (bits == QStringLiteral("1"))
        return QSerialPort::OneStop;
    if (bits == QStringLiteral("2"))
        return QSerialPort::TwoStop;
    // The value 1.5 also ends here; open checks for it first so it can give its own message.
    return std::nullopt;
}

} // namespace

ScalePort::Config ScalePort::Config::fromSettings(const Settings &settings)
{
    // The braces fill Config in field order: model, port, baud, data bits, parity, stop bits.
    return {settings.text(QStringLiteral("DZC_XH")),       settings.text(QStringLiteral("Local_DB_Com")),
            settings.text(QStringLiteral("Local_DB_BTL")), settings.text(QStringLiteral("Local_DB_SJW")),
            settings.text(QStringLiteral("Local_DB_JYW")), settings.text(QStringLiteral("Local_DB_TZW"))};
}

std::optional<ScalePort::LineSettings> ScalePort::lineSettings(const Config &config)
{
    bool isNumber = false;
    // toInt fails on text such as 9600bps and leaves isNumber false; zero and negative rates are
    // refused as well.
    const int baud = orDefault(config.baud, "9600").toInt(&isNumber);
    const auto bits = dataBits(config.dataBits);
    const auto parityKind = parity(config.parity);
    const auto stops = stopBits(config.stopBits);
    if (!isNumber || baud <= 0 || !bits || !parityKind || !stops)
        return std::nullopt;
    return LineSettings{baud, *bits, *parityKind, *stops};
}

ScalePort::ScalePort(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MSComm1"));
}

// Closing at the end of the run needs no event loop: the port goes with its owner.
ScalePort::~ScalePort() = default;

bool ScalePort::isOpen() const
{
    return m_port && m_port->isOpen();
}

// The port may be closed from one of its own signals: it is deleted once that has returned.
void ScalePort::close()
{
    if (m_port) {
        // Disconnecting first keeps any signal raised while closing from reaching readFrames or
        // the error handler.
        m_port->disconnect(this);
        m_port->close();
        m_port.release()->deleteLater();
    }
    m_frames.reset();
}

bool ScalePort::open(const Config &config, const PortNames &names)
{
    // Closing first means a failed open leaves the port closed, not running on its former
    // settings.
    close();
    std::unique_ptr<ScaleFrames> frames = ScaleFrames::forModel(config.model);
    // A model without serial frames returns here, before any message is shown.
    if (!frames)
        return false;
    if (orDefault(config.stopBits, "1") == QStringLiteral("1.5")) {
        Prompt::instance().warn(OneAndHalfStopBitsMessage);
        return false;
    }
    const auto line = lineSettings(config);
    const auto target = names.resolve(orDefault(config.port, "COM1"));
    auto port = std::make_unique<QSerialPort>();
    // A name that is not a port resolves to a folder file and is refused, because only a device
    // target is opened. The setters run only after the open succeeds, and && stops at the first
    // one that fails.
    const bool opened = line && target && target->isDevice && [&] {
        port->setPortName(target->path);
        return port->open(QIODevice::ReadOnly) && port->setBaudRate(line->baud) && port->setDataBits(line->dataBits)
               && port->setParity(line->parity) && port->setStopBits(line->stopBits)
               && port->setFlowControl(QSerialPort::NoFlowControl);
    }();
    if (!opened) {
        // The port was never moved into m_port, so it is freed when it goes out of scope.
        port->close();
        Prompt::instance().warn(ConnectFailedMessage);
        return false;
    }
    // Bytes buffered before the decoder is attached are thrown away, so decoding starts on fresh
    // input.
    port->clear(QSerialPort::Input);
    m_port = std::move(port);
    m_frames = std::move(frames);
    connect(m_port.get(), &QSerialPort::readyRead, this, &ScalePort::readFrames);
    connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // TimeoutError is not taken as a failure; any other error closes the port.
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            portFailed();
    });
    return true;
}

void ScalePort::readFrames()
{
    if (!m_port || !m_frames)
        return;
    // Only the last weight of a read is kept; earlier weights from the same read are passed over.
    const QList<Decimal> weights = m_frames->feed(m_port->readAll());
    if (weights.isEmpty())
        return;
    const QString latest = weights.last().toString();
    // Weights are compared as text, so a repeated weight emits nothing.
    if (latest == m_weight)
        return;
    m_weight = latest;
    emit weightChanged(m_weight);
}

// A port that fails while reading (unplugged, gone) is closed and told once; the last weight
// received stays.
void ScalePort::portFailed()
{
    // After the first failure, close has reset m_port, so later errors return here. That is how
    // the warning is shown only once.
    if (!isOpen())
        return;
    close();
    Prompt::instance().warn(ReadFailedMessage);
}
