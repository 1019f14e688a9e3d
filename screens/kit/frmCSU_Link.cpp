// The lens kit window's link to the unit: connecting, the version handshake,
// the receive dispatch, sending the kit and reading the stored lenses back.
#include "frmCSU.h"

#include "AppGlobal.h"
#include "Calibration.h"
#include "DeclaredControls.h"
#include "UnitProtocol.h"
#include "UnitSocket.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// --- Connection ---------------------------------------------------------------

void frmCSU::timerTCPConnect_Action()
{
    setWindowTitle(QStringLiteral("Telvaris - Connecting..."));
    if (!TCPSocket1()->IsConnected()) {
        TCPSocket1()->Connect();
        setWindowTitle(QStringLiteral("Telvaris - Connecting....!"));
    }
}

void frmCSU::TCPSocket1_Connected()
{
    // A connect that completes after the loop has stopped changes nothing.
    if (!timerTCPConnect()->isActive())
        return;
    timerTCPConnect()->stop();
    AppGlobal::CONNECTED = true;
    setWindowTitle(QStringLiteral("Lens Database - Connecting..."));
    lblMessageCenter()->setText(QStringLiteral("Connecting to Telvaris..."));
    Declared::switchOn(timerGetVersion());
    Declared::switchOn(timerGetDB());
}

void frmCSU::TCPSocket1_Error(const QString &)
{
    AppGlobal::CONNECTED = false;
    Declared::switchOn(timerTCPConnect());
}

void frmCSU::timerGetVersion_Action()
{
    TCPSocket1()->Write(UnitProtocol::VersionRequest());
}

// Each connection switches timerGetDB on and its first tick switches it off
// again: one tick per start, a period after the link is made. Nothing else
// hangs on that tick.
void frmCSU::timerGetDB_Action()
{
    timerGetDB()->stop();
}

// --- Receiving ------------------------------------------------------------------

void frmCSU::TCPSocket1_DataAvailable()
{
    // Only the first frame of each read counts; the rest of the read is dropped.
    const QString payload = UnitProtocol::firstFramePayload(TCPSocket1()->ReadAll());
    switch (UnitProtocol::kindOf(payload)) {
    case UnitProtocol::FrameKind::Diag:
        ADFocusValue = Calibration::adFocusReading(payload);
        DIAGRUNNING = true;
        break;
    case UnitProtocol::FrameKind::Lens:
        AppGlobal::LensID += 1;
        if (READINGLENSES)
            ProcessInboundLens(payload);
        else
            Declared::switchOn(timerSendLenses());
        break;
    case UnitProtocol::FrameKind::Version: {
        const QString version = UnitProtocol::versionReplyParts(payload).text();
        setWindowTitle(QStringLiteral("Telvaris Connected to Version: ") + version);
        lblMessageCenter()->setText(QStringLiteral("Connected to Telvaris Version: ") + version);
        gbLenses()->setEnabled(true);
        timerGetVersion()->stop();
        break;
    }
    case UnitProtocol::FrameKind::None:
        break;
    }
}

// --- Sending the kit ------------------------------------------------------------

void frmCSU::PrepLenses()
{
    // Another window's socket error clears CONNECTED while this window's own
    // link may be up: that link is enough to send on.
    if (!AppGlobal::CONNECTED && !TCPSocket1()->IsConnected())
        return;
    // The build leaves ActiveLens at 8: a calibration's copy left running
    // would write its readings into slot 8.
    timerGetMinADFocus()->stop();
    timerGetMaxADFocus()->stop();
    AppGlobal::LensRecords.clear();
    for (int slot = 1; slot <= Kit::SlotCount; ++slot) {
        ActiveLens = slot;
        const Kit::LensSlot lens = ReadSlot(slot);
        lblMessageCenter()->setText(QStringLiteral("Building lens : ") + QString::number(slot - 1));
        AppGlobal::LensRecords.append(UnitProtocol::LensRecord(lens, slot));
    }
    AppGlobal::LensID = 0;
    READINGLENSES = false;
    Declared::switchOn(timerSendLenses());
}

void frmCSU::timerSendLenses_Action()
{
    const qint64 position = AppGlobal::LensID;
    timerSendLenses()->stop();
    if (position > 7) {
        lblMessageCenter()->setText(QStringLiteral("Sending lenses complete!"));
        DisableInitButtons(false);
        return;
    }
    // An acknowledgement before anything was queued in this run points at a
    // record that does not exist: there is nothing to send, and nothing was
    // sent, so nothing is said either.
    if (position < 0 || position >= AppGlobal::LensRecords.size())
        return;
    lblMessageCenter()->setText(QStringLiteral("Sending Lens:  ") + QString::number(position));
    TCPSocket1()->Write(AppGlobal::LensRecords.at(position));
}

void frmCSU::DisableInitButtons(bool disable)
{
    for (int slot = 1; slot <= Kit::SlotCount; ++slot)
        btnInit(slot)->setEnabled(!disable);
    if (disable)
        return;
    lblMinFocus()->setText(DeclaredText(lblMinFocus()));
    lblSmoothing()->setText(DeclaredText(lblSmoothing()));
    for (int slot = 1; slot <= Kit::SlotCount; ++slot)
        btnInit(slot)->setText(DeclaredText(btnInit(slot)));
}

// --- Reading lenses back ----------------------------------------------------------

void frmCSU::btnRead1_Action()
{
    ReadLenses(QStringLiteral("1"));
}

void frmCSU::ReadLenses(const QString &lensNumber)
{
    if (UnitProtocol::isLensToRead(lensNumber)) {
        READINGLENSES = true;
        TCPSocket1()->Write(UnitProtocol::LensReadRequest(lensNumber));
    } else {
        MessageCenter(QStringLiteral("Reading lenses complete!"));
        READINGLENSES = false;
    }
}

void frmCSU::ProcessInboundLens(const QString &payload)
{
    const UnitProtocol::ReadBackLens lens = UnitProtocol::decodeLensRecord(payload);
    if (lens.slot >= 1 && lens.slot <= Kit::SlotCount)
        WriteSlot(lens.slot, lens.values, UnitProtocol::ReadBackFields);
    if (READINGLENSES)
        ReadLenses(UnitProtocol::nextLensNumber(lens.lensNumber));
}
