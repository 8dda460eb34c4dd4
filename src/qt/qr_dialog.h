#pragma once

// "二维码…": the short address of a result box as a QR code, for a phone to
// read off the screen or from a saved PNG file.

#include <optional>

#include <QDialog>
#include <QImage>

class QFileDialog;
class QLabel;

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

    // What "保存…" does: opens the file dialog (modal to this one) in
    // QrSaveFolder(), proposing a name made from the address, and returns
    // it. Accepting it saves there; a name typed without an extension gets
    // ".png". Success is said by the line under the code, a failure by a
    // message box.
    QFileDialog* OpenSaveDialog();

private:
    void SaveChosen(const QString& path);

    QString address_;
    std::optional<QImage> image_;
    QLabel* saved_ = nullptr;
    int savedWidth_ = 0;  // the widest the line may grow
};

// Where the save dialog opens: the folder saved to last in this run while it
// is still there, else the user's pictures folder, else the home folder.
QString QrSaveFolder();

}  // namespace tamlo
