// Runs the program's drop routine once, with the real file system and event loop and the
// program's window up, and writes the text it gives to a file:
//   drop_bench <folder> <option string> <output file> [KEY=VALUE ...]
// Each KEY=VALUE is a further setting stored before the start (LineBreak=LF, ...). Prints the
// number of lines and the longest time the event loop waited for a turn: in all, and the
// program's own part of it, without the time in which the whole machine stood still.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/machine_pauses.h"

#include "forms/main_form.h"
#include "forms/program_services.h"
#include "run/drop.h"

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
  // The window is up, as it is while a user's drop runs: its event loop is what the waits
  // below measure. Loading it reads the options stored above.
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

  const namvoro::DropItems items{
      {QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString()}, {}};
  MachinePauses machine;
  const bool pauses_told_apart = for_the_waits && machine.Start();
  const Clock::time_point started = Clock::now();
  last_turn = started;
  ticker.start();
  namvoro::DropResult result = namvoro::Drop(form.Liste).Run(items);
  const Clock::time_point finished = Clock::now();
  ticker.stop();
  const std::vector<MachinePauses::Span> pauses = machine.Stop();
  // What the drop would tell the user (folders that could not be read, entries that
  // vanished).
  for (const namvoro::DropMessage& message : result.messages) {
    std::string text = message.text;
    for (char& c : text) {
      if (c == '\r') c = '|';
    }
    std::fprintf(stderr, "message: %s\n", text.c_str());
  }

  // The text in the memory the clipboard would take over; a drop that failed gave none.
  const QByteArray text = result.text.size != 0
                              ? QByteArray::fromRawData(result.text.memory->Data(),
                                                        static_cast<qsizetype>(result.text.size))
                              : QByteArray();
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
  // Where in the drop the program's longest own wait began: during the walk, or in the work
  // after it.
  Clock::duration longest_own_at{};
  for (const MachinePauses::Span& wait : waits) {
    longest = std::max(longest, wait.end - wait.begin);
    const Clock::duration own = wait.end - wait.begin - Within(wait, pauses);
    if (own > longest_own) {
      longest_own = own;
      longest_own_at = wait.begin - started;
    }
  }
  for (const MachinePauses::Span& pause : pauses) {
    longest_pause = std::max(longest_pause, pause.end - pause.begin);
  }
  std::printf("%lld lines, longest wait of the event loop %lld ms", lines, ms(longest));
  if (!for_the_waits) {
    std::printf("\n");
    return 0;
  }
  std::printf(", the program's own %lld ms (from %lld ms of the drop's %lld)", ms(longest_own),
              ms(longest_own_at), ms(finished - started));
  if (pauses_told_apart) {
    std::printf(" (the whole machine stood still for up to %lld ms)\n", ms(longest_pause));
  } else {
    std::printf(" (pauses of the whole machine not told apart: that needs root)\n");
  }
  return 0;
}
