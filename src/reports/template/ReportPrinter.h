#pragma once

#include <QPageSize>
#include <QSize>

#include <memory>

class QWidget;

// The current printer as the report templates see it: whether any printer
// is installed, its printable page in its own pixels and resolution, and
// the four device-mode members a template keeps with itself.

// dmFields bits of the members below.
inline constexpr unsigned DM_ORIENTATION = 0x1;
inline constexpr unsigned DM_PAPERSIZE = 0x2;
inline constexpr unsigned DM_PAPERLENGTH = 0x4;
inline constexpr unsigned DM_PAPERWIDTH = 0x8;

// Paper ids of dmPaperSize that this program tells apart.
inline constexpr int DMPAPER_LETTER = 1;
inline constexpr int DMPAPER_LEGAL = 5;
inline constexpr int DMPAPER_A3 = 8;
inline constexpr int DMPAPER_A4 = 9;
inline constexpr int DMPAPER_A5 = 11;
inline constexpr int DMPAPER_USER = 256;

inline constexpr int DMORIENT_PORTRAIT = 1;
inline constexpr int DMORIENT_LANDSCAPE = 2;

// The paper of a dmPaperSize id; invalid for an id this program does not
// tell apart (DMPAPER_USER among them).
QPageSize PaperSizeOf(int paperId);

struct TDevMode {
    int dmPaperSize = 0;
    int dmOrientation = 0;
    int dmPaperLength = 0;  // tenths of a millimetre
    int dmPaperWidth = 0;   // tenths of a millimetre
    unsigned dmFields = 0;
};

class TCurrentPrinter {
public:
    virtual ~TCurrentPrinter() = default;
    // The system lists at least one printer.
    virtual bool Installed() const = 0;
    // The printable page in the printer's pixels, and its pixels per inch
    // across and down.
    virtual QSize PagePixels() const = 0;
    virtual QSize Resolution() const = 0;
    // The device mode of the current printer; nullptr when it gives none.
    virtual TDevMode* DeviceMode() = 0;
    // Selects the current printer again (a fresh device mode).
    virtual void Reselect() = 0;
    // Hands a changed device mode back to the printer.
    virtual void Apply(const TDevMode& mode) = 0;
    // Runs the printer set-up dialog over the printer's paper; true when the
    // user confirmed it. A printer without one has nothing to confirm.
    virtual bool PageSetup(QWidget* owner) {
        Q_UNUSED(owner);
        return false;
    }
};

// The printer every template uses (the system's default printer unless
// replaced).
TCurrentPrinter& CurrentPrinter();
// Replaces it; nullptr puts the system's back. Answers the one replaced
// (nullptr when that was the system's).
std::unique_ptr<TCurrentPrinter> SetCurrentPrinter(std::unique_ptr<TCurrentPrinter> printer);

bool PrinterAvailable();

// The current printer's device mode, held until the lock goes; then any
// change is handed back to the printer. Raises "Could Not Initialize
// TdeviceMode Structure" when the printer gives none, even after selecting
// it again.
class TDevModeLock {
public:
    TDevModeLock();
    ~TDevModeLock();
    TDevModeLock(const TDevModeLock&) = delete;
    TDevModeLock& operator=(const TDevModeLock&) = delete;
    TDevMode& operator*() { return *m_mode; }
    TDevMode* operator->() { return m_mode; }

private:
    TDevMode* m_mode = nullptr;
};

// Locks the device mode; the caller keeps the lock while it works on it.
std::unique_ptr<TDevModeLock> LockPrinterDevMode();
