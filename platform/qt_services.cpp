#include "platform/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/names.h"
#include "platform/uri_list.h"

namespace namvoro::platform {

void QtClipboard::Clear() {
  QGuiApplication::clipboard()->clear();
}

namespace {

// The clipboard's text memory: a byte array, which the clipboard then holds on to as it
// stands. Qt shares it, rather than lending it, with whatever reads it later (a transfer in
// pieces to another program, say), so it lives as long as they need it.
class ByteArrayText final : public TextBuffer {
 public:
  char* Reserve(std::size_t capacity) override {
    if (static_cast<std::size_t>(bytes.size()) < capacity) {
      bytes.resize(static_cast<qsizetype>(capacity));
    }
    return bytes.data();
  }
  const char* Data() const override { return bytes.constData(); }

  QByteArray bytes;
};

}  // namespace

std::unique_ptr<TextBuffer> QtClipboard::NewText() {
  return std::make_unique<ByteArrayText>();
}

void QtClipboard::SetText(std::unique_ptr<TextBuffer> text, std::size_t size,
                          const std::string& html) {
  QByteArray bytes;
  if (auto* own = dynamic_cast<ByteArrayText*>(text.get())) {
    bytes = std::move(own->bytes);
    bytes.truncate(static_cast<qsizetype>(size));
    // What the text grew by beyond its end goes back.
    bytes.squeeze();
  } else {
    bytes = QByteArray(text->Data(), static_cast<qsizetype>(size));
  }
  text.reset();
  // Given as UTF-8 bytes, which is what other programs ask for: a million names never make
  // the detour through UTF-16 and back. QMimeData shares the bytes, it does not copy them.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), bytes);
  if (!html.empty()) {
    data->setData(QStringLiteral("text/html"),
                  QByteArray(html.data(), static_cast<qsizetype>(html.size())));
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

void QtMessageBox::Show(const std::string& text, MsgIcon icon, const std::string& title) {
  // A lone carriage return separates lines; the dialog wants line feeds.
  QString shown = QString::fromStdString(ShortenedLines(text));
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(icon == MsgIcon::kInformation ? QMessageBox::Information : QMessageBox::NoIcon,
                  QString::fromStdString(title), shown, QMessageBox::Ok,
                  QApplication::activeWindow());
  // Names in a message are there to be found again: the user can select and copy them.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

void QtEventLoop::ProcessPendingEvents() {
  // The walk asks after every folder, tens of thousands of times a second on a warm tree;
  // a turn of the event loop every few milliseconds keeps the window just as alive at a
  // fraction of the cost.
  Clock& clock = *Current().clock;
  if (last_turn_ && clock.Now() - *last_turn_ < kMinimumGap) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  last_turn_ = clock.Now();
}

void QtSound::Beep() {
  QApplication::beep();
}

DroppedData::DroppedData(const QMimeData& mime) {
  QByteArray data;
  if (mime.hasFormat(QStringLiteral("text/uri-list"))) {
    data = mime.data(QStringLiteral("text/uri-list"));
  } else if (mime.hasFormat(QStringLiteral("x-special/gnome-copied-files"))) {
    // Files copied in a file manager of the GNOME family: "copy" or "cut", then one URI a line.
    data = mime.data(QStringLiteral("x-special/gnome-copied-files"));
    const qsizetype end_of_first_line = data.indexOf('\n');
    data = end_of_first_line < 0 ? QByteArray() : data.mid(end_of_first_line + 1);
  } else {
    return;
  }
  auto items =
      ItemsFromUriList(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
  if (!items) return;
  file_list_ = true;
  paths_ = std::move(items->paths);
  elsewhere_ = std::move(items->elsewhere);
}

bool DroppedData::GetFormat(int format) const {
  return format == kFormatFileList && file_list_;
}

int DroppedData::FilesCount() const {
  return static_cast<int>(paths_.size());
}

std::string DroppedData::Files(int i) const {
  return paths_.at(static_cast<std::size_t>(i - 1));
}

namespace {

constexpr double kUsualDesktopPoints = 11;

double LogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  return dpi > 0 ? dpi : 96.0;
}

}  // namespace

double FontScale() {
  const QFont font = QGuiApplication::font();
  double points = font.pointSizeF();
  if (points <= 0) points = font.pixelSize() * 72.0 / LogicalDpi();
  return std::max(1.0, points / kUsualDesktopPoints);
}

double TwipsPerPixel() {
  return ScreenTwipsPerPixel() / FontScale();
}

double ScreenTwipsPerPixel() {
  return 1440.0 / LogicalDpi();
}

int TwipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips / TwipsPerPixel()));
}

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

}  // namespace namvoro::platform
