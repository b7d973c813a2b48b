// The platform services on Qt.
#pragma once

#include <QByteArray>
#include <QRect>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QMimeData;
class QWidget;

namespace namvoro::platform {

class QtClipboard final : public Clipboard {
 public:
  void Clear() override;
  std::unique_ptr<TextBuffer> NewText() override;
  void SetText(std::unique_ptr<TextBuffer> text, std::size_t size,
               const std::string& html) override;
};

class QtMessageBox final : public MessageBox {
 public:
  void Show(const std::string& text, MsgIcon icon, const std::string& title) override;
};

class QtSound final : public Sound {
 public:
  void Beep() override;
};

class QtEventLoop final : public EventLoop {
 public:
  void ProcessPendingEvents() override;

 private:
  static constexpr std::chrono::milliseconds kMinimumGap{5};
  std::optional<Clock::TimePoint> last_turn_;
};

// The data of a drop, taken from the dropped QMimeData while the drop lasts, so that it
// can be processed after the drag source has been answered.
class DroppedData final : public DataObject {
 public:
  explicit DroppedData(const QMimeData& mime);
  bool GetFormat(int format) const override;
  int FilesCount() const override;
  std::string Files(int i) const override;
  std::vector<std::string> Elsewhere() const override { return elsewhere_; }

 private:
  bool file_list_ = false;
  std::vector<std::string> paths_;
  std::vector<std::string> elsewhere_;
};

// How much larger than usual the desktop's font is: 1 up to the usual desktop sizes (11
// points, GNOME's and KDE's defaults), in proportion above. The windows' fonts and their
// twip layout grow by it, so that their captions keep fitting.
double FontScale();
// Twips per pixel of the layout: 1440 / logical DPI, and fewer for a larger desktop font, as
// the classic platform counted twips with large system fonts. The forms' sizes and the
// places of their controls use it, so that captions keep fitting.
double TwipsPerPixel();
int TwipsToPixels(double twips);
QRect TwipsRect(double left, double top, double width, double height);
// Twips per pixel of the screen: 1440 / logical DPI, 15 at 96 dpi, whatever the font. The
// windows' places, the screen and its work area are counted in these, so that a stored place
// means the same spot at any font size.
double ScreenTwipsPerPixel();

}  // namespace namvoro::platform
