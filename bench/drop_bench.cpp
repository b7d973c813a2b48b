// Runs the real drop pipeline once, as the program does, and writes what reached the
// clipboard to a file:  drop_bench <folder> <option string> <output file> [KEY=VALUE ...]
// Each KEY=VALUE is a further setting stored before the start (LineBreak=LF, ...). Prints the
// number of lines and the longest time the event loop waited for a turn: in all, and the
// program's own part of it, without the time in which the whole machine stood still.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/machine_pauses.h"

#include "forms/main_form.h"
#include "forms/program_services.h"
#include "platform/qt_services.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <folder> <option string> <output file> [KEY=VALUE ...]\n",
                 argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  {
    QSettings settings(config.path() + "/Vostrand Software/Namvoro!.ini", QSettings::IniFormat);
    settings.setValue("Options", QString::fromLocal8Bit(argv[2]));
    for (int i = 4; i < argc; ++i) {
      const QString setting = QString::fromLocal8Bit(argv[i]);
      const qsizetype equals = setting.indexOf('=');
      if (equals <= 0) {
        std::fprintf(stderr, "not KEY=VALUE: %s\n", argv[i]);
        return 2;
      }
      settings.setValue(setting.left(equals), setting.mid(equals + 1));
    }
  }

  QApplication app(argc, argv);
  const namvoro::ProgramServices services;
  namvoro::MainForm form;
  form.Form_Load();
  form.show();

  // The waits of a timer that wants to run every millisecond: how long the window would not
  // have answered.
  using Clock = MachinePauses::Clock;
  Clock::time_point last_turn;
  std::vector<MachinePauses::Span> waits;  // those longer than a few milliseconds
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    if (now - last_turn > std::chrono::milliseconds(5)) waits.push_back({last_turn, now});
    last_turn = now;
  });

  // For the waits, the window is up and painted before anything is dropped, as it is for a
  // user; the first paint is no wait of the drop's. The machine's pauses are watched then
  // only, as the watching threads take turns on every core and would cost a timed run.
  const bool for_the_waits = std::getenv("NAMVORO_BENCH_SETTLE") != nullptr;
  if (for_the_waits) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  // A message the drop shows (folders that could not be read, entries that vanished) is
  // printed and answered, as a user would read and close it.
  QTimer answer;
  answer.setInterval(50);
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "message: %s\n", qPrintable(box->text().replace('\n', " | ")));
      box->accept();
    }
  });
  answer.start();

  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(QDir(QString::fromLocal8Bit(argv[1])).absolutePath())});
  const namvoro::platform::DroppedData data(dropped);
  MachinePauses machine;
  const bool pauses_told_apart = for_the_waits && machine.Start();
  last_turn = Clock::now();
  ticker.start();
  form.RunDrop(data);
  ticker.stop();
  const std::vector<MachinePauses::Span> pauses = machine.Stop();

  // The bytes as another program gets them, without a detour through UTF-16.
  // A drop that failed left the clipboard empty.
  const QMimeData* written = QGuiApplication::clipboard()->mimeData();
  const QByteArray text = written != nullptr ? written->data("text/plain") : QByteArray();
  QFile out(QString::fromLocal8Bit(argv[3]));
  if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) {
    std::perror(argv[3]);
    return 1;
  }
  long long lines = 0;
  for (const char *p = text.constData(), *end = p + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
       ++p) {
    ++lines;
  }
  const auto ms = [](Clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  Clock::duration longest{}, longest_own{}, longest_pause{};
  for (const MachinePauses::Span& wait : waits) {
    longest = std::max(longest, wait.end - wait.begin);
    longest_own = std::max(longest_own, wait.end - wait.begin - Within(wait, pauses));
  }
  for (const MachinePauses::Span& pause : pauses) {
    longest_pause = std::max(longest_pause, pause.end - pause.begin);
  }
  std::printf("%lld lines, longest wait of the event loop %lld ms", lines, ms(longest));
  if (!for_the_waits) {
    std::printf("\n");
    return 0;
  }
  std::printf(", the program's own %lld ms", ms(longest_own));
  if (pauses_told_apart) {
    std::printf(" (the whole machine stood still for up to %lld ms)\n", ms(longest_pause));
  } else {
    std::printf(" (pauses of the whole machine not told apart: that needs root)\n");
  }
  return 0;
}
