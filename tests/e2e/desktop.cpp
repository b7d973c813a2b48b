/*
 * Drives the program under test on a private X server so tests can act as a user does. Desktop
 * starts Xvfb and openbox once, through TheDesktop, and nearly every other step runs an X tool
 * (xdotool, xprop, xwininfo, xclip) to its end through Run, with the environment that points at
 * that display. Program launches the tested binary there with its own configuration folder and an
 * xdg-open script first on PATH, finds its main window and clicks its buttons at pixel places
 * scaled from the layout's twips. DragToPicture pairs a drag-source process with xdotool pointer
 * moves and reads the lines the source prints to learn the outcome. Most checks poll with WaitFor
 * instead of trusting a single reply.
 */
#include "tests/e2e/desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QSettings>
#include <csignal>

#include "forms/main_form_layout.h"

namespace namvoro::e2e {
namespace {

// The program's layout, in twips: where the user clicks.
namespace layout = main_form_layout;
// Dividing this by the window's width in pixels gives the twips per pixel that ClickButton and
// DragToPicture scale by.
constexpr double kMainWidthTwips = layout::kClientWidth;
// The drop frame's offset plus the image's offset inside it plus half the image's size, so the
// centre is measured from the client area's top-left corner.
constexpr double kPictureCentreX =
    layout::kDropFrame.left + layout::kImage1.left + layout::kImage1.width / 2;
constexpr double kPictureCentreY =
    layout::kDropFrame.top + layout::kImage1.top + layout::kImage1.height / 2;

// Looks a button up by its index in the layout table; an index that no row has gets the first
// row's place.
const layout::Rect& ButtonPlace(int index) {
  for (const auto& row : layout::kButtons) {
    if (row.index == index) return row.place;
  }
  return layout::kButtons[0].place;
}

// The drop action of the target's last answer to the drag source, as the source tells it;
// 0 (none) before it has taken the drag anywhere.
int LastAnswer(const QString& said) {
  // Parses what follows the last label up to the line's end, e.g. output ending "target answers
  // 1\n" gives 1; an empty or non-numeric rest gives 0, as toInt does on failure.
  const QString label = QStringLiteral("target answers ");
  const qsizetype at = said.lastIndexOf(label);
  return at < 0 ? 0 : said.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).toInt();
}

// Returns the signed number after the first "label: " in a tool's output, e.g. "Width: 640" gives
// 640, and 0 when the label is absent; the label goes into the pattern unescaped.
int IntAfter(const QByteArray& text, const char* label) {
  const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
  const auto match = re.match(QString::fromUtf8(text));
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

Desktop::Desktop() {
  // Xvfb takes a free display itself and names it on its output once it takes connections:
  // test programs that start at the same time each get their own.
  server_ = std::make_unique<QProcess>();
  // Xvfb's standard error passes through to the test's own, while its standard output stays
  // readable for the display number.
  server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-noreset"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server_->waitForStarted()) throw std::runtime_error("Xvfb does not start");
  // Reads in 50 ms slices until a whole line has come; a line "3\n" becomes the display ":3".
  QByteArray number;
  if (!WaitFor([this, &number] {
        server_->waitForReadyRead(50);
        number += server_->readAllStandardOutput();
        return number.contains('\n');
      })) {
    throw std::runtime_error("Xvfb names no display");
  }
  display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  window_manager_ = std::make_unique<QProcess>();
  // DISPLAY comes from display_, so this environment is only taken once the display number is
  // known.
  window_manager_->setProcessEnvironment(Environment());
  window_manager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!window_manager_->waitForStarted()) throw std::runtime_error("openbox does not start");
  // openbox names its theme on the root window once it has taken the screen over and loaded
  // its configuration, just before it manages windows; a window mapped earlier may be left
  // unmanaged on a busy machine.
  if (!WaitFor([this] {
        // xprop prints an "=" only when the property is set on the root window.
        return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_OB_THEME")})
            .contains("=");
      })) {
    throw std::runtime_error("openbox does not take the screen over");
  }
}

// Stops the window manager before the server, each with SIGTERM and five seconds' grace before
// SIGKILL; a process that was never made is skipped.
Desktop::~Desktop() {
  for (auto* process : {window_manager_.get(), server_.get()}) {
    if (process == nullptr) continue;
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
  }
}

// Starts from the test's own environment. Removing WAYLAND_DISPLAY and QT_QPA_PLATFORM keeps Qt
// programs off any Wayland session and on this X display; LC_ALL fixes the tools' output language
// and encoding, which the parsing here and the UTF-8 texts depend on.
QProcessEnvironment Desktop::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_dir_.Path()));
  return env;
}

// Waits up to 20 seconds and then returns whatever standard output has come; standard error is not
// returned. exit_code gets -1 when the tool did not end normally, such as by a signal.
QByteArray Desktop::Run(const QString& program, const QStringList& args, int* exit_code) const {
  QProcess process;
  process.setProcessEnvironment(Environment());
  process.start(program, args);
  process.waitForFinished(20000);
  if (exit_code != nullptr) {
    *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  return process.readAllStandardOutput();
}

// xdotool prints one window id per line; SkipEmptyParts turns no output into an empty list.
QStringList Desktop::Windows(const QString& regex) const {
  const QByteArray out = Run(
      QStringLiteral("xdotool"),
      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), regex});
  return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// x and y are relative to the window's client area, as xdotool's --window takes them; the move and
// the click run as one xdotool call.
void Desktop::Click(const QString& window, int x, int y) const {
  Run(QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
       QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

bool Desktop::Activate(const QString& window) const {
  // "windowactivate --sync" waits without end when the window manager lets the request pass
  // unanswered (seen on a busy machine): ask again until the window is the active one.
  return WaitFor([&] {
    // getactivewindow prints the id in the same decimal form as search, so the ids compare as
    // text.
    if (Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() ==
        window.toUtf8()) {
      return true;
    }
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    return false;
  });
}

// A window that never becomes active is recorded as a test failure, yet the keys are still sent;
// --clearmodifiers releases held modifiers for the keystroke.
void Desktop::Key(const QString& window, const QString& keys) const {
  if (!Activate(window)) ADD_FAILURE() << "window " << window.toStdString() << " is not active";
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

bool Desktop::Close(const QString& window) const {
  // Hidden or destroyed: a dialog may be kept for the next time.
  const auto gone = [&] {
    // xwininfo names the map state IsViewable only for a mapped window, so an unmapped or unknown
    // id both count as gone.
    return !Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}).contains("IsViewable");
  };
  // On a busy machine a key typed as the window has just become active can go astray: the
  // user would press it again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Key(window, QStringLiteral("alt+F4"));
    if (WaitFor(gone, 4000)) return true;
  }
  return false;
}

bool Desktop::IsTransient(const QString& window) const {
  // xprop prints the value with "window id" only when WM_TRANSIENT_FOR is set.
  return Run(QStringLiteral("xprop"),
             {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")})
      .contains("window id");
}

QString Desktop::State(const QString& window) const {
  return QString::fromUtf8(Run(QStringLiteral("xprop"),
                               {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")}));
}

// xwininfo's relative corner is the client's offset inside its parent; subtracting it from the
// absolute corner gives the parent's corner, which is taken as the frame's. E.g. absolute 105,130
// and relative 5,30 give 100,100.
QPoint Desktop::FramePosition(const QString& window) const {
  const QByteArray info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  return QPoint(IntAfter(info, "Absolute upper-left X") - IntAfter(info, "Relative upper-left X"),
                IntAfter(info, "Absolute upper-left Y") - IntAfter(info, "Relative upper-left Y"));
}

// Takes the first id listed once any window matches, then waits for its frame; either wait running
// out gives "".
QString Desktop::WaitForWindow(const QString& regex) const {
  QString found;
  WaitFor([&] {
    const QStringList windows = Windows(regex);
    if (!windows.isEmpty()) found = windows.first();
    return !found.isEmpty();
  });
  if (found.isEmpty() || !WaitForFrame(found)) return {};
  return found;
}

bool Desktop::WaitForFrame(const QString& window) const {
  std::optional<QRect> last;
  // A look counts only when the frame matches the look before, so the first framed look can never
  // end the wait; an unframed look stores nullopt and starts the comparison over.
  return WaitFor([&] {
    const bool framed =
        Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}).contains("IsViewable") &&
        Run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")})
            .contains('=');
    const std::optional<QRect> now = framed ? std::optional(FrameGeometry(window)) : std::nullopt;
    const bool still = now.has_value() && now == last;
    last = now;
    return still;
  });
}

bool Desktop::MoveWindow(const QString& window, QPoint corner) const {
  // xdotool asks for the place of the window; the window manager puts its frame there.
  Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QString::number(corner.x()),
                                  QString::number(corner.y())});
  // Succeeds only when FramePosition reaches corner and the frame then holds still.
  return WaitFor([&] { return FramePosition(window) == corner; }) && WaitForFrame(window);
}

QSize Desktop::ClientSize(const QString& window) const {
  const QByteArray info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  // xwininfo's Width and Height are the client area alone, without the frame.
  return QSize(IntAfter(info, "Width"), IntAfter(info, "Height"));
}

QRect Desktop::FrameGeometry(const QString& window) const {
  const QByteArray info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  const QString extents =
      QString::fromUtf8(Run(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")}));
  // left, right, top, bottom
  const QRegularExpression re(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
  const auto match = re.match(extents);
  const int left = match.hasMatch() ? match.captured(1).toInt() : 0;
  const int right = match.hasMatch() ? match.captured(2).toInt() : 0;
  const int top = match.hasMatch() ? match.captured(3).toInt() : 0;
  const int bottom = match.hasMatch() ? match.captured(4).toInt() : 0;
  // Grows the client rectangle by the frame extents on each side; e.g. a client at 100,130 sized
  // 640x480 with extents 1,1,25,1 gives a frame at 99,105 sized 642x506. Without the property all
  // extents are 0 and the client's own rectangle comes back.
  return QRect(IntAfter(info, "Absolute upper-left X") - left,
               IntAfter(info, "Absolute upper-left Y") - top,
               IntAfter(info, "Width") + left + right, IntAfter(info, "Height") + top + bottom);
}

std::optional<QByteArray> Desktop::Clipboard(const QString& type) const {
  int code = 1;
  const QByteArray text =
      Run(QStringLiteral("xclip"),
          {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
           QStringLiteral("-t"), type.isEmpty() ? QStringLiteral("UTF8_STRING") : type},
          &code);
  // A nonzero exit, or an abnormal end that Run reports as -1, gives nothing.
  if (code != 0) return std::nullopt;
  return text;
}

void Desktop::SetClipboard(const QByteArray& data, const QString& type) const {
  QProcess xclip;
  xclip.setProcessEnvironment(Environment());
  QStringList args = {QStringLiteral("-i"), QStringLiteral("-selection"),
                      QStringLiteral("clipboard")};
  if (!type.isEmpty()) args << QStringLiteral("-t") << type;
  // xclip takes the data from its standard input until the write channel is closed.
  xclip.start(QStringLiteral("xclip"), args);
  xclip.waitForStarted();
  xclip.write(data);
  xclip.closeWriteChannel();
  // Waits up to 10 seconds for xclip; for text it then polls up to 5 seconds until reading back
  // gives data, so the caller's next step sees the new clipboard.
  xclip.waitForFinished(10000);
  // Only text reads back as text.
  if (type.isEmpty()) WaitFor([&] { return Clipboard() == data; }, 5000);
}

Desktop& TheDesktop() {
  // A function-local static: the desktop starts on the first call and is destroyed at program
  // exit, which ends its processes.
  static Desktop desktop;
  return desktop;
}

Program::Program(QString program_file) : program_file_(std::move(program_file)) {
  // An empty file name takes the build's NAMVORO_PROGRAM path.
  if (program_file_.isEmpty()) program_file_ = QStringLiteral(NAMVORO_PROGRAM);
  // The xdg-open script written here appends its arguments, joined by spaces, as one line to
  // opened.log in tools_; Launch puts tools_ first on PATH so the program finds this script before
  // any other xdg-open.
  const QString opener = QString::fromStdString(tools_.Path()) + QStringLiteral("/xdg-open");
  QFile script(opener);
  script.open(QIODevice::WriteOnly);
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1/opened.log'\n")
                   .arg(QString::fromStdString(tools_.Path()))
                   .toUtf8());
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Program::~Program() {
  // Kills without grace; a program that has already ended is left alone.
  if (Running()) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

void Program::Start(const QStringList& args) {
  Launch(args);
  Desktop& desktop = TheDesktop();
  // A message box bears the same title and may already be open, as when a file named at start
  // is missing; xdotool lists windows in stacking order, so the box can come first. The main
  // window is the one that is transient for no other.
  ASSERT_TRUE(WaitFor([&] {
    for (const QString& window : desktop.Windows(QStringLiteral("^Namvoro!$"))) {
      if (!desktop.IsTransient(window)) {
        main_window_ = window;
        return true;
      }
    }
    return false;
  })) << "the main window does not appear";
  ASSERT_TRUE(desktop.WaitForFrame(main_window_))
      << "the window manager does not frame the main window";
}

void Program::Launch(const QStringList& args) {
  Desktop& desktop = TheDesktop();
  QProcessEnvironment env = desktop.Environment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config_.Path()));
  env.insert(QStringLiteral("PATH"),
             QString::fromStdString(tools_.Path()) + QStringLiteral(":") + env.value("PATH"));
  // Variables given through SetEnv are inserted last, so they override the desktop's values,
  // DISPLAY and PATH included.
  for (const QString& name : extra_env_.keys()) env.insert(name, extra_env_.value(name));
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(env);
  // The program's standard output and error pass through to the test's log.
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  if (!working_dir_.isEmpty()) process_->setWorkingDirectory(working_dir_);
  process_->start(program_file_, args);
  ASSERT_TRUE(process_->waitForStarted());
}

int Program::End() {
  // A program that is no longer running gives its last exit code, or -1 when it was never
  // launched.
  if (!Running()) return process_ ? process_->exitCode() : -1;
  // Clicks button 4, which the header names as the quit button; ten seconds without an exit fall
  // back to Terminate.
  ClickButton(4);
  if (!process_->waitForFinished(10000)) return Terminate();
  return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

int Program::Terminate() {
  // SIGTERM with ten seconds' grace, then SIGKILL; a kill, or an end by signal, gives -1.
  if (!Running()) return process_ ? process_->exitCode() : -1;
  ::kill(static_cast<pid_t>(process_->processId()), SIGTERM);
  if (!process_->waitForFinished(10000)) {
    process_->kill();
    process_->waitForFinished(5000);
    return -1;
  }
  return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

long Program::PeakMemoryKiB() const {
  if (!process_) return 0;
  // A process that has ended reports pid 0, whose status file does not open, so the result is 0.
  QFile status(QStringLiteral("/proc/%1/status").arg(process_->processId()));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The line reads like "VmHWM:   12345 kB"; the text after the six-character label is trimmed
    // and its first word, 12345, is returned.
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return 0;
}

bool Program::Running() const {
  if (!process_) return false;
  process_->waitForFinished(0);  // without an event loop the end is noticed only here
  return process_->state() != QProcess::NotRunning;
}

std::optional<QString> Program::MessageBox() const {
  // Any window with the program's title other than the main window counts; before Start has set
  // main_window_, the main window itself would be returned.
  for (const QString& window : TheDesktop().Windows(QStringLiteral("^Namvoro!$"))) {
    if (window != main_window_) return window;
  }
  return std::nullopt;
}

bool Program::AnswerMessageBox(int timeout_ms) {
  // The box id is fetched again after the wait, and the final wait, also timeout_ms long, checks
  // that no box is left.
  if (!WaitFor([&] { return MessageBox().has_value(); }, timeout_ms)) return false;
  const QString box = *MessageBox();
  if (!TheDesktop().WaitForFrame(box)) return false;
  TheDesktop().Key(box, QStringLiteral("Return"));
  return WaitFor([&] { return !MessageBox().has_value(); }, timeout_ms);
}

std::optional<QString> Program::CopyMessageBoxText(int timeout_ms) {
  if (!WaitFor([&] { return MessageBox().has_value(); }, timeout_ms)) return std::nullopt;
  const QString box = *MessageBox();
  if (!TheDesktop().WaitForFrame(box)) return std::nullopt;
  // The clipboard from before the copy is kept so that only a change counts: text equal to what it
  // already held is never returned.
  const auto before = TheDesktop().Clipboard();
  // A click into the text beside the icon, then select all and copy.
  TheDesktop().Click(box, 120, 25);
  TheDesktop().Key(box, QStringLiteral("ctrl+a"));
  TheDesktop().Key(box, QStringLiteral("ctrl+c"));
  std::optional<QString> text;
  WaitFor(
      [&] {
        const auto clipboard = TheDesktop().Clipboard();
        if (clipboard && clipboard != before) text = QString::fromUtf8(*clipboard);
        return text.has_value();
      },
      timeout_ms);
  return text;
}

void Program::ClickButton(int index) const {
  const QByteArray info =
      TheDesktop().Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), main_window_});
  // Scales twips to the window's current pixels; e.g. a client 9000 twips wide shown 600 pixels
  // wide gives 15 twips per pixel, so a button centred at 1500,750 twips is clicked at 100,50.
  const double twips_per_pixel = kMainWidthTwips / static_cast<double>(IntAfter(info, "Width"));
  const layout::Rect& button = ButtonPlace(index);
  TheDesktop().Click(main_window_,
                     static_cast<int>((button.left + button.width / 2) / twips_per_pixel),
                     static_cast<int>((button.top + button.height / 2) / twips_per_pixel));
}

QString Program::SettingsFile() const {
  // Lies under the XDG_CONFIG_HOME that Launch sets, so values stored before Start are the ones
  // the program reads when it starts.
  return QString::fromStdString(config_.Path()) + QStringLiteral("/Vostrand Software/Namvoro!.ini");
}

QString Program::Setting(const QString& key) const {
  return QSettings(SettingsFile(), QSettings::IniFormat).value(key).toString();
}

void Program::StoreSetting(const QString& key, const QString& value) const {
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  // QSettings writes the file when it is destroyed at the end of this call.
  settings.setValue(key, value);
}

QStringList Program::Opened() const {
  QFile log(QString::fromStdString(tools_.Path()) + QStringLiteral("/opened.log"));
  if (!log.open(QIODevice::ReadOnly)) return {};
  // One line for each call of the script; no log yet gives an empty list.
  return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString DragToPicture(const Program& program, const QStringList& args) {
  Desktop& desktop = TheDesktop();
  QProcess source;
  source.setProcessEnvironment(desktop.Environment());
  source.start(QStringLiteral(NAMVORO_DRAG_SOURCE), args);
  if (!source.waitForStarted()) return {};
  QByteArray said;
  // Keeps everything the source has printed so far, reading on in 20 ms slices on each call, and
  // returns all of it.
  const auto heard = [&] {
    source.waitForReadyRead(20);
    said += source.readAllStandardOutput();
    return QString::fromUtf8(said);
  };
  const QString window = desktop.WaitForWindow(QStringLiteral("^drag-source$"));
  if (window.isEmpty()) {
    ADD_FAILURE() << "the drag source does not show";
    return {};
  }
  const QByteArray info =
      desktop.Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), program.MainWindow()});
  const double twips_per_pixel = kMainWidthTwips / static_cast<double>(IntAfter(info, "Width"));
  const int x = static_cast<int>(kPictureCentreX / twips_per_pixel);
  const QString y = QString::number(static_cast<int>(kPictureCentreY / twips_per_pixel));
  const QString target = program.MainWindow();
  const auto xdotool = [&](const QStringList& args) {
    desktop.Run(QStringLiteral("xdotool"), args);
  };
  // The press inside the source window starts its drag; the pointer then passes through the
  // source, the target's corner and on to the picture, entering the target as a user's pointer
  // would.
  xdotool({"mousemove", "--window", window, "40", "40", "mousedown", "1"});
  if (!WaitFor([&] { return heard().contains(QStringLiteral("drag started\n")); })) {
    ADD_FAILURE() << "the press on the drag source starts no drag";
  }
  xdotool({"mousemove", "--window", window, "60", "60"});
  xdotool({"mousemove", "--window", target, "5", "5"});
  xdotool({"mousemove", "--window", target, QString::number(x), y});
  // The source tells the target where the pointer is only once the target has answered the
  // place before; a move while that answer is due goes nowhere. So the pointer steps between
  // two neighbouring points of the picture until the target's answer there is to take it.
  bool step = false;
  if (!WaitFor([&] {
        // An answer of 0, none, keeps the pointer stepping between x and x + 1.
        if (LastAnswer(heard()) != 0) return true;
        step = !step;
        xdotool({"mousemove", "--window", target, QString::number(step ? x + 1 : x), y});
        return false;
      })) {
    ADD_FAILURE() << "the main window does not take the drag over its picture";
  }
  xdotool({"mouseup", "1"});
  QString dropped;
  // Waits for a complete "drop action N" line and keeps that line, e.g. "drop action 1" for a
  // copy.
  WaitFor([&] {
    const QString text = heard();
    const qsizetype at = text.indexOf(QStringLiteral("drop action "));
    if (at >= 0 && text.indexOf(QLatin1Char('\n'), at) >= 0) {
      dropped = text.mid(at).section(QLatin1Char('\n'), 0, 0);
    }
    return !dropped.isEmpty();
  });
  // The source quits once the target has finished with the drop; this waits up to ten seconds for
  // that.
  source.waitForFinished(10000);
  return dropped;
}

}  // namespace namvoro::e2e
