// A window to drag from, for the end-to-end tests: a press on it starts a real drag of the
// paths given on the command line (as file URLs; with --uri, a URI as it stands, such as an
// item of a file manager's trash), or of a text with --text. It prints a line when the drag
// runs, one for each change of the drop action a target answers with, and the drop action when
// the drag has ended; it ends once the target has finished with the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  DragSource(QList<QUrl> urls, QString text) : urls_(std::move(urls)), text_(std::move(text)) {
    setWindowTitle(QStringLiteral("drag-source"));
  }

 protected:
  void mousePressEvent(QMouseEvent* /*event*/) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    if (text_.isNull()) {
      data->setUrls(urls_);
    } else {
      data->setText(text_);
    }
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
      std::printf("target answers %d\n", static_cast<int>(action));
      std::fflush(stdout);
    });
    // Due in the drag's own loop, which runs once the drag has begun.
    QTimer::singleShot(0, this, [] {
      std::printf("drag started\n");
      std::fflush(stdout);
    });
    const QPointer<QDrag> dropped = drag;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    std::printf("drop action %d\n", static_cast<int>(action));
    std::fflush(stdout);
    // The drag ends when the target has the drop, which may be before it has fetched the
    // data; the data goes with this program. Qt keeps the drag, and with it the data, until
    // the target says it has finished with the drop.
    if (action == Qt::IgnoreAction || dropped.isNull()) {
      QTimer::singleShot(0, qApp, &QApplication::quit);
    } else {
      connect(dropped, &QObject::destroyed, qApp, &QApplication::quit);
    }
  }

 private:
  QList<QUrl> urls_;
  QString text_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  QString text;
  const QStringList args = QApplication::arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--text") && i + 1 < args.size()) {
      text = args[++i];
    } else if (args[i] == QStringLiteral("--uri") && i + 1 < args.size()) {
      urls.append(QUrl(args[++i]));
    } else {
      urls.append(QUrl::fromLocalFile(args[i]));
    }
  }
  DragSource source(urls, text);
  source.setGeometry(20, 20, 120, 120);
  source.show();
  return app.exec();
}
