#pragma once

// "二维码…": the short address of a result box as a QR code, for a phone to
// read off the screen or from a saved PNG file.

#include <optional>

#include <QDialog>
#include <QImage>

namespace tamlo {

class QrDialog : public QDialog {
public:
    QrDialog(const QString& address, QWidget* parent);

    const QString& Address() const { return address_; }
    // The picture as shown and as saved; nothing when the address is too
    // long for a QR code.
    const std::optional<QImage>& Image() const { return image_; }
    // Writes the picture as a PNG file; false when it could not.
    bool SaveTo(const QString& path) const;

private:
    void AskAndSave();

    QString address_;
    std::optional<QImage> image_;
};

}  // namespace tamlo
