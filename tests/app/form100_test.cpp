/*
 * Drives the main window FORM100 through Qt Test, with recording replacements for message boxes,
 * folder and file choosers, the clipboard and program starts, so each test can script the answers
 * and then read back what was shown, asked and started. Each test builds a Setup that writes the
 * "cau" and "config" settings files and archive records into a temporary working folder. It calls
 * load() to construct the window and run Form_Load, then clicks controls or calls window methods
 * and checks archive bytes, settings files, progress signals and messages. The cleanup slot runs
 * after every test and fails it if any top-level widget is still alive. main points the platform
 * and every user folder at a temporary home before the suite runs.
 */
#include "app/form100.h"

#include <QApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <map>
#include <set>

#include "acquire/draw_calendar.h"
#include "app/after_update_actions.h"
#include "app/auto_update_items.h"
#include "app/recognised_draws_dialog.h"
#include "app/twips.h"
#include "archive/delay_files.h"
#include "archive/record_format.h"
#include "archive/rollback_journal.h"
#include "import/clipboard_import.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_process_control.h"
#include "tests/support/cli_run.h"
#include "tests/support/draws.h"
#include "tests/support/fake_host.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"
#include "unattended/auto_schedule.h"

namespace trevanto {
namespace test {

// What QCOMPARE prints when two messages differ.
char* toString(const ShownMessage& message) {
  // The icon is printed as its integer value, so a failed comparison reads as "title [n]: text"
  // for each side.
  return QTest::toString(QString::fromStdString(message.title + " [" +
                                                std::to_string(static_cast<int>(message.icon)) +
                                                "]: " + message.text));
}

}  // namespace test
namespace {

// Records every message and every question in call order. ask() answers with answer_yes, which
// starts false, so every question is declined until a test sets it. The while_open hook runs after
// the call is recorded, so whatever it does sees the box already counted.
class FakeMessageBoxes : public MessageBoxes {
 public:
  void show_message(const std::string& text, const std::string& title, MessageIcon icon) override {
    shown.push_back({text, title, icon});
    if (while_open)
      while_open();
  }
  // The title is ignored. Tests look only at the question text and at the default answer the
  // caller chose, which some tests require to be No.
  bool ask(const std::string& text, const std::string&,
           DefaultAnswer default_answer = DefaultAnswer::kYes) override {
    asked.push_back(text);
    defaults.push_back(default_answer);
    if (while_open)
      while_open();
    return answer_yes;
  }
  std::vector<std::string> asked;
  std::vector<DefaultAnswer> defaults;
  bool answer_yes = false;
  std::vector<test::ShownMessage> shown;
  std::function<void()> while_open;  // runs as if the user did something meanwhile
};

// Returns the scripted folder or file. Tests clear the answer to act as a cancel. Titles and start
// folders are kept so tests can check where the chooser opened and what it asked.
class FakeFolderBrowser : public FolderBrowser {
 public:
  std::string scegli_cartella(const std::string& title, const std::string& start) override {
    titles.push_back(title);
    starts.push_back(start);
    return answer;
  }
  std::string scegli_file(const std::string&, const std::string&) override { return file_answer; }
  std::string answer;
  std::string file_answer;
  std::vector<std::string> titles;
  std::vector<std::string> starts;
};

class FakeClipboard : public Clipboard {
 public:
  // Returns whatever the test last put in content; empty by default.
  std::string text() override { return content; }
  std::string content;
};

// Knows which executables the archive folder holds; records what it starts.
class FakeProcessControl : public ProcessControl {
 public:
  // The checks run in a fixed order. The name is logged in tried first, then on_start runs, then a
  // name in broken fails with its reason even if it is also present. Only a present, unbroken name
  // lands in started. Tests that expect several names in tried depend on kMissing letting the
  // window go on to its next name.
  StartResult start_program(const std::filesystem::path&, const std::string& name) override {
    tried.push_back(name);
    if (on_start)
      on_start();
    if (broken.count(name))
      return {StartOutcome::kFailed, "non avviabile"};
    if (!present.count(name))
      return {StartOutcome::kMissing, {}};
    started.push_back(name);
    return {};
  }
  // Only sets ended, so tests can tell whether the window asked for the program to end.
  void end_program() override { ended = true; }

  std::set<std::string> present;
  std::set<std::string> broken;
  std::vector<std::string> tried;
  std::vector<std::string> started;
  std::function<void()> on_start;
  bool ended = false;
};

// Date of the single draw that write_archives puts in each archive. Clipboard tests use 4 January
// 2024 to append after it, or this same date to clash with it.
constexpr DrawDate kStored{2, 1, 2024};

// Lets the confirmed numbers be compared as Qt string lists.
QStringList string_list(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts)
    list << QString::fromStdString(text);
  return list;
}

// Builds the bytes of an update file: one record per date, each carrying wheels and a
// SuperEnalotto draw for that same date, both from sample set 1. With three dates it holds three
// records, which the acq test sees as 33, 66 and 100 percent on the current bar.
std::string update_file(std::initializer_list<DrawDate> dates) {
  std::string bytes;
  for (const DrawDate& date : dates) {
    bytes +=
        test::update_record(date, test::sample_wheels(1), date, test::sample_super_enalotto(1));
  }
  return bytes;
}

}  // namespace

// Each private slot is one Qt Test function. A slot ending in _data supplies the rows for the slot
// of the same name, and cleanup runs after each function.
class Form100Test : public QObject {
  Q_OBJECT

 private:
  // A working folder with "cau" and "config", and an archive folder beside it.
  struct Setup {
    // Temporary working folder that holds cau and config. Members are destroyed in reverse order,
    // so the window goes before this folder is removed.
    test::TempFolder working;
    // Sits inside the working folder as "archivi"; it is created empty by the constructor.
    std::filesystem::path archives;
    FakeMessageBoxes messages;
    FakeFolderBrowser folders;
    FakeClipboard clipboard;
    FakeProcessControl processes;
    // Owns the window. load() and the tests that build their own window assign it, which destroys
    // any window already there.
    std::unique_ptr<FORM100> window;
    // While empty, the window keeps the clock AppServices gives it by default. Once set, load()
    // hands it a clock frozen at that moment.
    std::optional<Moment> now;  // the window's clock, when the test sets it
    // Passed to AppServices as given; null unless the schedule test supplies its recorder.
    Schedule* schedule = nullptr;

    Setup() {
      archives = working / "archivi";
      std::filesystem::create_directory(archives);
    }
    // Takes space-separated archive names. Only 00, 10 and SE write anything, each a single record
    // dated kStored: 00 with 11 wheels and 10 with 10. Any other name is skipped without a word.
    void write_archives(const QString& names) {
      for (const QString& name : names.split(' ', Qt::SkipEmptyParts)) {
        const std::string file = name.toStdString();
        if (file == "00")
          test::write_file(archives / file,
                           test::lotto_record(kStored, test::sample_wheels(1), 11));
        if (file == "10")
          test::write_file(archives / file,
                           test::lotto_record(kStored, test::sample_wheels(1), 10));
        if (file == "SE")
          test::write_file(archives / file,
                           test::super_enalotto_record(kStored, test::sample_super_enalotto(1)));
      }
    }
    // Builds the services from the recorders each time, so a second load() in one test makes a
    // fresh window with the current value of now. Form_Load runs inside load(), so every box it
    // shows is recorded before the test checks.
    FORM100& load() {
      AppServices services{messages, folders, clipboard, processes, nullptr, schedule};
      if (now)
        services.now = [moment = *now] { return moment; };
      window = std::make_unique<FORM100>(services, working.path());
      window->Form_Load();
      return *window;
    }
    template <typename T = QWidget>
    T* control(const char* name) {
      // Searches by objectName anywhere below the window. A missing name aborts the whole run with
      // qFatal rather than returning null, because every caller dereferences the result.
      T* found = window->findChild<T*>(QString::fromLatin1(name));
      if (!found)
        qFatal("no control %s", name);
      return found;
    }
  };

  // Replaces every {A} in a settings template with the archive folder path, so rows can be written
  // before the temporary folder exists. For example "\r\n{A}\r\n" becomes an empty program line
  // followed by the folder line.
  static std::string with_folder(QString text, const std::filesystem::path& archives) {
    return text.replace("{A}", QString::fromStdString(archives.string())).toStdString();
  }

 private slots:
  // Every window a test opens is gone when it ends, as Qt's own tests require.
  void cleanup() {
    // Widgets scheduled with deleteLater only go once DeferredDelete events are delivered. Without
    // this, a window that is being closed would be counted as left open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList leaked;
    // Each survivor is named by class and object name, so the failure says which window stayed.
    for (QWidget* widget : QApplication::topLevelWidgets())
      leaked << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
    QVERIFY2(leaked.isEmpty(), qPrintable("windows left open: " + leaked.join(", ")));
  }

  // Each row gives a control's expected parent and its rectangle in twips, which twips_rect
  // converts before the comparison. A nullptr caption becomes a null QString and skips the text
  // check, while "" demands an empty text, so the two are not interchangeable.
  void geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    auto row = [](const char* name, const char* parent, int l, int t, int w, int h,
                  const char* caption) {
      QTest::newRow(name) << name << parent << QRect(l, t, w, h) << QString::fromUtf8(caption);
    };
    // 7455 by 7695 twips is 497 by 513 pixels at 15 twips a pixel, which matches the fixed size
    // window_is_fixed_and_named expects.
    row("Panel3D1", "FORM100", 0, 0, 7455, 7695, nullptr);
    row("Panel3D2", "Panel3D1", 120, 120, 7215, 375, nullptr);
    row("Panel3D3", "Panel3D1", 120, 480, 7215, 495, nullptr);
    row("Frame3D1", "Panel3D1", 360, 960, 6615, 495, "percentuale di elaborazione dati - attuale");
    row("Panel3D4", "Panel3D1", 195, 1275, 6945, 345, "");
    row("Picture1", "Panel3D1", 240, 1320, 6855, 255, nullptr);
    row("Frame3D2", "Panel3D1", 360, 1680, 6615, 495, "percentuale di elaborazione dati - totale");
    row("Panel3D5", "Panel3D1", 195, 1995, 6945, 345, "");
    row("Picture5", "Panel3D1", 240, 2040, 6855, 255, nullptr);
    row("Panel3D6", "Panel3D1", 120, 2400, 7215, 495, nullptr);
    row("SSFrame5", "Panel3D1", 120, 3000, 7215, 735,
        "Cartella di aggiornamento dell'archivio estrazioni");
    row("lab_direlab", "SSFrame5", 120, 360, 6495, 255, "");
    row("CMD_DIRELAB", "SSFrame5", 6720, 240, 375, 375, "...");
    row("acq", "Panel3D1", 120, 3840, 7215, 615,
        "ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO");
    row("Frame3D4", "Panel3D1", 240, 4560, 6975, 495,
        "Acquisisci estrazione dai dati presenti in memoria");
    row("acqtel", "Panel3D1", 120, 4920, 3615, 615, "LOTTO");
    row("CLIPSUPER", "Panel3D1", 3720, 4920, 3615, 615, "SUPER ENALOTTO");
    row("AVVIA", "Panel3D1", 120, 5640, 3255, 255, "AVVIA TREVANTO ridotto a icona");
    row("autoacq", "Panel3D1", 120, 5880, 7095, 255,
        "ALL'AVVIO DEL PROGRAMMA acquisisci automaticamente i files");
    row("Frame3D3", "Panel3D1", 120, 6240, 7215, 1335, "Dopo l'aggiornamento dell'archivio");
    row("chkchiudi", "Frame3D3", 120, 240, 2295, 255, "CHIUDI TREVANTO");
    row("ELIMINA", "Frame3D3", 120, 480, 2535, 255, "ELIMINA i files obsoleti");
    row("AVVIAQZ", "Frame3D3", 2760, 240, 4335, 255, "avvia automaticamente QUARZENTO PRO");
    row("AVVIAF", "Frame3D3", 3240, 480, 3855, 255, "avvia automaticamente KORVANTE");
    row("AVVIADUNA", "Frame3D3", 3480, 720, 3615, 255, "avvia automaticamente DUNA!");
    row("AVVIAFLN", "Frame3D3", 2760, 960, 4335, 255, "avvia automaticamente SVOLTARIA");
  }

  void geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    Setup setup;
    // The window is built without load(), so Form_Load never runs and the controls are checked as
    // constructed, before any settings are read.
    FORM100 window(AppServices{setup.messages, setup.folders, setup.clipboard, setup.processes},
                   setup.working.path());
    auto* control = window.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), twips_rect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (caption.isNull())
      return;
    QString shown;
    // Only buttons, group boxes and labels yield a caption. Any other widget leaves shown null,
    // which fails against a non-null caption.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
      shown = button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
      shown = frame->title();
    if (auto* label = qobject_cast<QLabel*>(control))
      shown = label->text();
    QCOMPARE(shown, caption);
  }

  // The rows are the four push buttons. Each one in turn takes the focus and must be the only
  // button pressed.
  void enter_presses_the_focused_button_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("acq") << "acq";
    QTest::newRow("acqtel") << "acqtel";
    QTest::newRow("CLIPSUPER") << "CLIPSUPER";
    QTest::newRow("CMD_DIRELAB") << "CMD_DIRELAB";
  }

  void enter_presses_the_focused_button() {
    QFETCH(QString, button);
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    setup.load();
    setup.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(setup.window.get()));
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : {"acq", "acqtel", "CLIPSUPER", "CMD_DIRELAB"})
      spies[name] =
          std::make_unique<QSignalSpy>(setup.control<QPushButton>(name), &QPushButton::clicked);
    auto* focused = setup.control<QPushButton>(button.toLatin1().constData());
    focused->setFocus();
    // Both Return and Enter are sent, so the focused button's spy must count two clicks and every
    // other spy zero.
    QTest::keyClick(focused, Qt::Key_Return);
    QTest::keyClick(focused, Qt::Key_Enter);
    for (const auto& [name, spy] : spies)
      QCOMPARE(spy->count(), name == button ? 2 : 0);
    // No button is pressed by Enter from elsewhere.
    auto* box = setup.control<QCheckBox>("ELIMINA");
    box->setFocus();
    // The counts are checked again and must not change: Enter on a check box presses neither the
    // button that had the focus before nor any default button.
    QTest::keyClick(box, Qt::Key_Return);
    for (const auto& [name, spy] : spies)
      QCOMPARE(spy->count(), name == button ? 2 : 0);
  }

  void the_window_frame_is_centred_on_its_screen() {
    Setup setup;
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", "\r\n\r\n");
    setup.load();
    setup.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(setup.window.get()));
    const QRect screen = setup.window->screen()->geometry();
    const QRect frame = setup.window->frameGeometry();
    // Centres are compared within one pixel, because halving an odd frame or screen size rounds.
    QVERIFY2(std::abs(frame.center().x() - screen.center().x()) <= 1 &&
                 std::abs(frame.center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on screen %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(screen.width())
                            .arg(screen.height())));
  }

  void a_relative_folder_is_kept_as_written() {
    Setup setup;
    setup.write_archives("00");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", "SV\r\narchivi\r\n");
    FORM100& window = setup.load();
    // Used as the folder beside "config", kept in "config" as it was written.
    QCOMPARE(window.state().archive_folder, setup.working.path() / "archivi");
    // acqtel is enabled only because the resolved folder holds archive 00, which shows that the
    // relative line was actually used.
    QVERIFY(setup.control("acqtel")->isEnabled());
    window.close();
    // On close the line is written back in its relative form, not as the resolved path.
    QCOMPARE(setup.working.read("config"), std::string("SV\r\narchivi\r\n"));
  }

  void window_is_fixed_and_named() {
    Setup setup;
    // Built without load(), so only what the constructor sets is checked; the timer must start
    // stopped.
    FORM100 window(AppServices{setup.messages, setup.folders, setup.clipboard, setup.processes},
                   setup.working.path());
    QCOMPARE(window.windowTitle(), QStringLiteral("TREVANTO ESTRAZIONI 32"));
    // Equal minimum and maximum sizes stop the window from being resized, and no maximise button
    // is offered.
    QCOMPARE(window.minimumSize(), QSize(497, 513));
    QCOMPARE(window.maximumSize(), QSize(497, 513));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(!window.findChild<QTimer*>("Timer1")->isActive());
  }

  void progress_fills_its_box() {
    Setup setup;
    FORM100& window = setup.load();
    auto bar = [&](const char* name) { return setup.control<QProgressBar>(name); };
    // Picture1 is the current bar and Picture5 the total one. Each shows its value followed by a
    // percent sign.
    QCOMPARE(bar("Picture1")->text(), QStringLiteral("0%"));
    window.progress().show_current_progress(100);
    QCOMPARE(bar("Picture1")->value(), 100);
    QCOMPARE(bar("Picture1")->text(), QStringLiteral("100%"));
    window.progress().show_total_progress(37);
    QCOMPARE(bar("Picture5")->text(), QStringLiteral("37%"));
    // Zero must clear the bar back to 0, the state the import tests expect after each run.
    window.progress().show_total_progress(0);
    QCOMPARE(bar("Picture5")->value(), 0);
    // Screen readers know what each bar measures.
    QVERIFY(!bar("Picture5")->accessibleName().isEmpty());
  }

  // Rows pair cau and config texts with the archives present. Each lists the boxes expected
  // ticked, which folder is used (A or W), which buttons are enabled, and whether Timer1 runs.
  // Going by these rows, the four cau lines tick ELIMINA, AVVIA, autoacq and chkchiudi in that
  // order, are read without regard to case, and an empty line counts as unticked.
  void load_data() {
    QTest::addColumn<QString>("cau");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("archives");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("folder");  // "A": the archive folder, "W": the working one
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("timer");

    // Neither line names a program, so no launch box is ticked. With 00 and SE present, all three
    // import buttons are enabled.
    QTest::newRow("nothing ticked, folder with 00 and SE") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                                                           << "\r\n{A}\r\n"
                                                           << "00 SE"
                                                           << ""
                                                           << "A"
                                                           << "acq acqtel CLIPSUPER" << false;
    // Lines one and three read true in mixed case, which ticks ELIMINA and autoacq; the blank
    // fourth line stays unticked. autoacq also starts Timer1. Archive 10 on its own enables
    // acqtel, just as 00 does.
    QTest::newRow("True in any case ticks, QZLIGHT ticks AVVIAQZ")
        << "true\r\nFALSE\r\nTRUE\r\n\r\n"
        << "QZLIGHT\r\n{A}\r\n"
        << "10"
        << "ELIMINA autoacq AVVIAQZ"
        << "A"
        << "acq acqtel" << true;
    // The fourth line ticks chkchiudi and qzpro matches in lower case. SE on its own enables
    // CLIPSUPER but not acqtel.
    QTest::newRow("qzpro in lower case") << "False\r\nFalse\r\nFalse\r\nTrue\r\n"
                                         << "qzpro\r\n{A}\r\n"
                                         << "SE"
                                         << "chkchiudi AVVIAQZ"
                                         << "A"
                                         << "acq CLIPSUPER" << false;
    // The program line holds a name that no launch box takes, so nothing is ticked.
    QTest::newRow("QZPRO32 ticks nothing") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                                           << "QZPRO32\r\n{A}\r\n"
                                           << "00"
                                           << ""
                                           << "A"
                                           << "acq acqtel" << false;
    // Neither file ends in a line break, and there are no archives. Neither is an error, and with
    // no archive no import button is enabled.
    QTest::newRow("KORVANTE") << "False\r\nFalse\r\nFalse\r\nFalse"
                              << "KORVANTE\r\n{A}"
                              << ""
                              << "AVVIAF"
                              << "A"
                              << "" << false;
    QTest::newRow("DNPRO") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                           << "DNPRO\r\n{A}\r\n"
                           << ""
                           << "AVVIADUNA"
                           << "A"
                           << "" << false;
    // Quotes around the folder line are stripped, and sv matches without regard to case.
    QTest::newRow("SV, quoted folder") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                                       << "sv\r\n\"{A}\"\r\n"
                                       << "00"
                                       << "AVVIAFLN"
                                       << "A"
                                       << "acq acqtel" << false;
    // An empty folder line falls back to the working folder, which holds no archives here, so
    // nothing is enabled.
    QTest::newRow("empty folder line: working folder") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                                                       << "\r\n\r\n"
                                                       << "00"
                                                       << ""
                                                       << "W"
                                                       << "" << false;
    // A config of one line still gives the program and falls back to the working folder.
    QTest::newRow("one line only: working folder") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                                                   << "SV\r\n"
                                                   << "00"
                                                   << "AVVIAFLN"
                                                   << "W"
                                                   << "" << false;
    // The folder line names a folder that does not exist. For this row load() returns early after
    // checking the message, so its enabled column is never read.
    QTest::newRow("folder gone: working folder") << "False\r\nFalse\r\nFalse\r\nFalse\r\n"
                                                 << "\r\n{A}/sparita\r\n"
                                                 << "00"
                                                 << ""
                                                 << "W"
                                                 << "acq" << false;
  }

  void load() {
    QFETCH(QString, cau);
    QFETCH(QString, config);
    QFETCH(QString, archives);
    QFETCH(QString, ticked);
    QFETCH(QString, folder);
    QFETCH(QString, enabled);
    QFETCH(bool, timer);

    Setup setup;
    setup.working.write("cau", cau.toStdString());
    setup.working.write("config", with_folder(config, setup.archives));
    setup.write_archives(archives);
    FORM100& window = setup.load();

    // An unavailable stored folder is said, and kept for "config".
    const bool gone = config.contains("sparita");
    // Exactly one box for the missing folder, and none in every other row.
    QCOMPARE(setup.messages.shown.size(), std::size_t{gone ? 1u : 0u});
    if (gone) {
      // The expected text is built the same way the message must print it: path_text on the
      // working path joined with the stored folder.
      const std::string gone_folder =
          path_text(setup.working.path() / path_from_text(setup.archives.string() + "/sparita"));
      QCOMPARE(QString::fromStdString(setup.messages.shown[0].text),
               QString::fromStdString(
                   "La cartella degli archivi \"" + gone_folder +
                   "\" non è disponibile (un disco scollegato o una cartella di rete?).\r\n\r\n"
                   "Per ora si usa la cartella di lavoro \"" +
                   path_text(setup.working.path()) +
                   "\". La cartella memorizzata resta nelle impostazioni finché non se ne "
                   "sceglie un'altra con il pulsante \"...\"."));
      window.close();
      // On close the unavailable folder is written back unchanged rather than replaced by the
      // working folder.
      QCOMPARE(setup.working.read("config"), with_folder(config, setup.archives));
      return;
    }
    // Every option box is checked both ways: ticked exactly when the row names it, and its caption
    // colour equal to caption_colour for that state.
    for (const char* name : {"autoacq", "AVVIA", "chkchiudi", "ELIMINA", "AVVIAF", "AVVIAQZ",
                             "AVVIADUNA", "AVVIAFLN"}) {
      auto* box = setup.control<QCheckBox>(name);
      const bool expected = ticked.split(' ').contains(QLatin1String(name));
      QVERIFY2(box->isChecked() == expected, name);
      QCOMPARE(box->palette().color(QPalette::WindowText), OptionBoxes::caption_colour(expected));
    }
    const std::filesystem::path expected_folder =
        folder == "A" ? setup.archives : setup.working.path();
    QCOMPARE(window.state().archive_folder, expected_folder);
    QCOMPARE(setup.control<QLabel>("lab_direlab")->text(),
             QString::fromStdString(expected_folder.string()));
    for (const char* name : {"acq", "acqtel", "CLIPSUPER"}) {
      QVERIFY2(setup.control(name)->isEnabled() == enabled.split(' ').contains(QLatin1String(name)),
               name);
    }
    // Timer1 runs only in the row that ticks autoacq.
    QCOMPARE(setup.control<QTimer>("Timer1")->isActive(), timer);
    // AVVIA is unticked in every row that reaches this point, so the window must not start
    // minimised.
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
  }

  void folder_with_a_comma_and_minimised_start() {
    Setup setup;
    // A folder name with a comma and a space, which the folder line must carry whole.
    const auto archives = setup.working / "Lotto, 2026";
    std::filesystem::create_directory(archives);
    setup.working.write("cau", "False\r\nTrue\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", "\r\n" + archives.string() + "\r\n");
    FORM100& window = setup.load();
    QCOMPARE(window.state().archive_folder, archives);
    // The second cau line ticks AVVIA, and the window then starts minimised.
    QVERIFY(window.windowState() & Qt::WindowMinimized);
    QVERIFY(setup.control<QCheckBox>("AVVIA")->isChecked());
  }

  // Each row leaves one settings file missing, empty or too short (a cau of three lines). A null
  // QString means the file is not written at all.
  void strict_failure_data() {
    QTest::addColumn<QString>("cau");
    QTest::addColumn<QString>("config");
    QTest::newRow("no cau") << QString() << "KORVANTE\r\n{A}\r\n";
    QTest::newRow("no config") << "True\r\nTrue\r\nTrue\r\nTrue\r\n" << QString();
    QTest::newRow("cau of three lines") << "True\r\nTrue\r\nTrue\r\n"
                                        << "KORVANTE\r\n{A}\r\n";
    QTest::newRow("empty cau") << ""
                               << "KORVANTE\r\n{A}\r\n";
    QTest::newRow("empty config") << "True\r\nTrue\r\nTrue\r\nTrue\r\n"
                                  << "";
  }

  void strict_failure() {
    QFETCH(QString, cau);
    QFETCH(QString, config);
    Setup setup;
    if (!cau.isNull())
      setup.working.write("cau", cau.toStdString());
    if (!config.isNull())
      setup.working.write("config", with_folder(config, setup.archives));
    FORM100& window = setup.load();

    // Two boxes: the archive trouble message first, then the error report titled RILEVAZIONE
    // ERRORE.
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
    QCOMPARE(setup.messages.shown[0], test::archive_trouble_message());
    QCOMPARE(setup.messages.shown[1].title, std::string("TREVANTO - RILEVAZIONE ERRORE"));
    // The window stays as designed.
    for (auto* box : window.findChildren<QCheckBox*>())
      QVERIFY(!box->isChecked());
    QVERIFY(window.state().archive_folder.empty());
    QVERIFY(setup.control<QLabel>("lab_direlab")->text().isEmpty());
    // No archive known: nothing to acquire into until a folder is chosen.
    for (const char* name : {"acq", "acqtel", "CLIPSUPER"})
      QVERIFY(!setup.control(name)->isEnabled());
    QVERIFY(!setup.control<QTimer>("Timer1")->isActive());

    // Closing writes both files anew, the folder line empty.
    window.close();
    // Defaults are written: four False lines and a config of two empty lines.
    QCOMPARE(setup.working.read("cau"), std::string("False\r\nFalse\r\nFalse\r\nFalse\r\n"));
    QCOMPARE(setup.working.read("config"), std::string("\r\n\r\n"));
  }

  void first_start_says_what_to_do() {
    Setup setup;
    setup.write_archives("00");
    // Neither cau nor config exists here, unlike the strict failure rows where only one is missing
    // or broken, and this case gets the welcome message instead.
    setup.load();
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QVERIFY(setup.messages.shown[0].text.starts_with("Benvenuto in TREVANTO ESTRAZIONI 32."));
    QCOMPARE(setup.messages.shown[0].icon, MessageIcon::kInformation);
    // No folder is stored yet, so all three import buttons start disabled even though archive 00
    // sits in the archive folder.
    for (const char* name : {"acq", "acqtel", "CLIPSUPER"})
      QVERIFY(!setup.control(name)->isEnabled());
    // The browser opens in the user's documents (the home folder on Linux), not in the
    // working folder; the choice enables what the folder holds.
    setup.folders.answer = path_text(setup.archives);
    QTest::mouseClick(setup.control("CMD_DIRELAB"), Qt::LeftButton);
#ifdef _WIN32
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    const QString documents = QDir::homePath();
#endif
    QVERIFY(!documents.isEmpty());
    QCOMPARE(QString::fromStdString(setup.folders.starts.back()),
             QDir::toNativeSeparators(documents));
    // Archive 00 enables acq and acqtel, and the missing SE keeps CLIPSUPER off.
    QVERIFY(setup.control("acq")->isEnabled());
    QVERIFY(setup.control("acqtel")->isEnabled());
    QVERIFY(!setup.control("CLIPSUPER")->isEnabled());
    // The next time it opens at the archive folder.
    setup.folders.answer.clear();
    QTest::mouseClick(setup.control("CMD_DIRELAB"), Qt::LeftButton);
    QCOMPARE(setup.folders.starts.back(), path_text(setup.archives));
  }

  // Each box at start belongs to the main window, already on the screen: it has the
  // window's taskbar button, and one click elsewhere cannot lose it.
  void every_box_at_start_belongs_to_the_shown_window() {
    // boxes is the least number of modal boxes each scene must raise during Form_Load.
    struct Scene {
      const char* shows;
      std::function<void(Setup&)> prepare;
      int boxes;
    };
    const Scene scenes[] = {
        {"the first start", [](Setup& setup) { setup.write_archives("00"); }, 1},
        {"a folder not available, then a damaged archive in the working folder",
         [](Setup& setup) {
           setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
           // A relative folder that does not exist, so the window falls back to the working
           // folder, where an SE archive with a torn tail waits.
           setup.working.write("config", "\r\nscollegata\r\n");
           setup.working.write(
               "SE",
               test::super_enalotto_record(kStored, test::sample_super_enalotto(1)) + "05GEN");
         },
         2},
    };
    for (const Scene& scene : scenes) {
      Setup setup;
      scene.prepare(setup);
      // The real Qt message boxes are used here, owned by the window, so the test can see which
      // widget is the parent of each dialog.
      QtMessageBoxes boxes;
      setup.window = std::make_unique<FORM100>(
          AppServices{boxes, setup.folders, setup.clipboard, setup.processes},
          setup.working.path());
      boxes.set_owner(setup.window.get());
      std::vector<std::pair<QWidget*, bool>> seen;
      QTimer answer;
      // Every 20 ms the active modal dialog, if there is one, is recorded with its parent and with
      // whether the window was visible, then rejected. This is what ends each modal loop inside
      // Form_Load.
      connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          seen.push_back({box->parentWidget(), setup.window->isVisible()});
          box->reject();
        }
      });
      answer.start(20);
      setup.window->Form_Load();
      answer.stop();
      // More boxes than expected are allowed. What matters is that each one had the window as its
      // parent and that the window was already shown.
      QVERIFY2(static_cast<int>(seen.size()) >= scene.boxes, scene.shows);
      for (const auto& [parent, window_shown] : seen) {
        QVERIFY2(parent == setup.window.get(), scene.shows);
        QVERIFY2(window_shown, scene.shows);
      }
    }
  }

  void help_and_tooltips_tell_what_to_do() {
    Setup setup;
    setup.load();
    setup.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(setup.window.get()));
    for (const char* name : {"acqtel", "CLIPSUPER"}) {
      // Both clipboard buttons carry the same hint.
      QCOMPARE(setup.control(name)->toolTip(),
               QStringLiteral("Copiare il testo della pagina dei risultati, poi premere"));
    }
    // F1 opens the guide shipped inside the program; so does a click on its panel.
    QTest::keyClick(setup.window.get(), Qt::Key_F1);
    auto* guide = setup.window->findChild<QDialog*>("guida");
    QVERIFY(guide && guide->isVisible());
    // The guide LEGGIMI.txt also is: right on each system, with every menu item.
    const QString text = guide->findChild<QTextBrowser*>()->toPlainText();
    for (const char* words :
         {"ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO", "%APPDATA%\\TREVANTO",
          "%LOCALAPPDATA%\\TREVANTO", "~/.local/share/trevanto", "Verifica archivi…",
          "Importa storico ufficiale…", "Scarica lo storico ufficiale del Lotto",
          "Indirizzo dello storico…", "Aggiorna da solo dopo ogni estrazione",
          "C:\\Program Files\\TREVANTO\\trevanto-cli.exe", "auto.log"})
      QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    // The guide must not send users to the program's folder.
    QVERIFY(!text.contains("nella cartella del programma"));
    QVERIFY(!text.contains("**"));  // read as Markdown, not shown as its marks
    guide->close();
    QTest::mouseClick(setup.control("Panel3D6"), Qt::LeftButton);
    // Clicking Panel3D6 makes the same dialog found after F1 visible again.
    QVERIFY(guide->isVisible());
    guide->close();
  }

  void a_long_folder_is_shown_whole_in_its_tooltip() {
    Setup setup;
    // A 120-character folder name makes the path wider than the label, so the full text can only
    // be read in the tooltip.
    const auto archives = setup.working / std::string(120, 'x');
    std::filesystem::create_directory(archives);
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", "\r\n" + archives.string() + "\r\n");
    setup.load();
    auto* label = setup.control<QLabel>("lab_direlab");
    QCOMPARE(label->text(), QString::fromStdString(archives.string()));
    QCOMPARE(label->toolTip(), label->text());
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) > label->width());
  }

  void a_damaged_archive_is_offered_for_repair_at_start_and_in_the_menu() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    const std::string sound = test::read_file(setup.archives / "SE");
    // Five extra bytes after the last whole record, as a torn append would leave.
    test::write_file(setup.archives / "SE", sound + "05GEN");  // a torn record
    setup.load();
    // At start: said, and the repair offered (declined here).
    QCOMPARE(setup.messages.asked.size(), std::size_t{1});
    QVERIFY(setup.messages.asked[0].find("troncato") != std::string::npos);
    QCOMPARE(test::read_file(setup.archives / "SE"), sound + "05GEN");

    // "Verifica archivi…": the report, then the repair, accepted.
    setup.messages.answer_yes = true;
    // verify_archives asks again, this time with the byte count, and on yes cuts SE back to its
    // whole records.
    setup.window->verify_archives();
    QCOMPARE(setup.messages.asked.size(), std::size_t{2});
    QVERIFY(setup.messages.asked[1].find("SE: 5 byte in più alla fine") != std::string::npos);
    QCOMPARE(test::read_file(setup.archives / "SE"), sound);
    QVERIFY(setup.messages.shown.back().text.find("SE: riparato") != std::string::npos);
  }

  void dropped_update_files_and_the_official_history_are_imported() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    setup.load();
    const auto elsewhere = setup.working / "scaricati";
    std::filesystem::create_directory(elsewhere);
    test::write_file(elsewhere / "nuove.QZE", update_file({{3, 1, 2024}}));
    // Dropping an update file from another folder copies it into the archive folder and imports
    // it, so SE grows from one 25-byte record to two.
    setup.window->open_dropped_file(elsewhere / "nuove.QZE");
    QVERIFY(std::filesystem::exists(setup.archives / "nuove.QZE"));
    QCOMPARE(std::filesystem::file_size(setup.archives / "SE"), std::uintmax_t{2 * 25});

    // The official history, from the menu's file chooser: a Lotto history of 1939
    // goes before the one stored draw.
    setup.messages.shown.clear();
    // file_answer is what the file chooser returns, so import_official_history reads this zip
    // without a dialog.
    setup.folders.file_answer =
        (std::filesystem::path(TREVANTO_TEST_DATA) / "history" / "storico.zip").string();
    setup.window->import_official_history();
    // One closing message with the counts for each archive: eight draws new to 00.
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QVERIFY2(
        setup.messages.shown[0].text.find("00: 8 inserite, 0 già presenti") != std::string::npos,
        setup.messages.shown[0].text.c_str());
  }

  // A date the official history gives other numbers: listed, then one question (No by
  // default); on Sì the history's numbers take its place.
  void the_history_replaces_a_differing_draw_only_on_a_yes() {
    Setup setup;
    // The real archive's first record has a date that the history also holds.
    const std::string real = test::read_file(test::real_archive("00"));
    std::string first = real.substr(0, kLottoRecordLength11);
    // Character 9 comes right after the nine date characters (two for the day, three for the
    // month, four for the year, as in the SE records checked below). Flipping it between '1' and
    // '2' keeps the date and changes a number.
    first[9] = first[9] == '1' ? '2' : '1';
    test::write_file(setup.archives / "00", first);
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    setup.load();
    setup.messages.answer_yes = true;
    setup.folders.file_answer =
        (std::filesystem::path(TREVANTO_TEST_DATA) / "history" / "storico.txt").string();
    setup.window->import_official_history();
    // One question covers every differing draw and defaults to No. With answer_yes, the history's
    // record replaces the stored one.
    QCOMPARE(setup.messages.asked.size(), std::size_t{1});
    QCOMPARE(setup.messages.defaults[0], DefaultAnswer::kNo);
    // The list of differences is shown first, before the question.
    QVERIFY2(setup.messages.shown.at(0).text.find("07/01/1939 BARI: archivio") != std::string::npos,
             setup.messages.shown.at(0).text.c_str());
    QCOMPARE(setup.messages.shown.back().text,
             std::string("Estrazioni sostituite con quelle dello storico ufficiale: 1."));
    QCOMPARE(test::read_file(setup.archives / "00").substr(0, kLottoRecordLength11),
             real.substr(0, kLottoRecordLength11));
  }

  void the_official_history_is_downloaded_with_progress_and_cancel() {
    Setup setup;
    setup.write_archives("00");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    test::TempFolder cache;
    // Both cache variables point at a fresh temporary folder, so the download cannot be served
    // from a cache filled elsewhere.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path().string()));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(cache.path().string()));
    test::HttpTestServer server;
    test::TestResponse history;
    history.body =
        test::read_file(std::filesystem::path(TREVANTO_TEST_DATA) / "history" / "storico.zip");
    server.route("/storico.zip", history);
    // /lento.zip serves the same archive, but stops halfway through the body.
    history.mode = test::BodyMode::kStallAtHalf;
    server.route("/lento.zip", history);
    setup.load();
    const std::string stored = test::read_file(setup.archives / "00");

    // A server that stops halfway: the bars show half, Esc stops it, nothing changes.
    setup.working.write("storico.indirizzo", server.url("/lento.zip") + "\r\n");
    QSignalSpy shown(&setup.window->progress(), &WindowProgress::currentShown);
    QString label;
    // The download shows a modal progress dialog. After 1.5 s the timer reads its label and
    // presses Escape, which cancels it.
    QTimer::singleShot(1500, [&] {
      auto* dialog = setup.window->findChild<QProgressDialog*>("download_progress");
      QVERIFY(dialog != nullptr);
      label = dialog->labelText();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    setup.window->download_official_history();
    QVERIFY2(label.contains(QStringLiteral(" KB di ")), qPrintable(label));
    bool halfway = false;
    // The current bar must have reached 49 or 50 percent, the stall point, before the cancel.
    for (const auto& values : shown)
      halfway = halfway || (values.at(0).toInt() >= 49 && values.at(0).toInt() <= 50);
    QVERIFY(halfway);
    QCOMPARE(setup.messages.shown.back().text,
             std::string("Scaricamento annullato. Nessun archivio è stato modificato."));
    QCOMPARE(test::read_file(setup.archives / "00"), stored);

    // The whole history: merged, and said in the closing message.
    setup.working.write("storico.indirizzo", server.url("/storico.zip") + "\r\n");
    setup.window->download_official_history();
    QVERIFY2(setup.messages.shown.back().text.starts_with(
                 "Storico ufficiale scaricato e acquisito.\r\n\r\n00: 8 inserite"),
             setup.messages.shown.back().text.c_str());
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("LOCALAPPDATA");
  }

  void dropped_results_pages_go_to_their_game() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    setup.load();
    // Text shaped like a copied results page: the date line, six numbers joined by " - ", then
    // Jolly and Superstar. Sample set 2 gives at least eight numbers.
    const auto n = test::sample_super_enalotto(2);
    std::string super_page = "Estrazione SuperEnalotto\nConcorso del 4-1-2024\n";
    for (int k = 0; k < 6; ++k)
      super_page += std::to_string(n[k]) + (k < 5 ? " - " : "\n");
    super_page += "Jolly " + std::to_string(n[6]) + "\nSuperstar " + std::to_string(n[7]) + "\n";
    setup.working.write("superenalotto.txt", super_page);
    std::string lotto_page = "Estrazione del Lotto del 4/1/2024\n";
    const auto wheels = test::sample_wheels(2);
    // One line per wheel: its name from kWheelNames, then its numbers.
    for (int w = 0; w < 11; ++w) {
      lotto_page += std::string(kWheelNames[static_cast<std::size_t>(w)]);
      for (int number : wheels[static_cast<std::size_t>(w)])
        lotto_page += " " + std::to_string(number);
      lotto_page += "\n";
    }
    setup.working.write("lotto.txt", lotto_page);

    // Each dropped text is recognised by its content and appended to its own archive after the
    // kStored record.
    setup.window->open_dropped_file(setup.working / "superenalotto.txt");
    QCOMPARE(test::read_file(setup.archives / "SE"),
             test::super_enalotto_record(kStored, test::sample_super_enalotto(1)) +
                 test::super_enalotto_record({4, 1, 2024}, n));
    setup.window->open_dropped_file(setup.working / "lotto.txt");
    QCOMPARE(test::read_file(setup.archives / "00"),
             test::lotto_record(kStored, test::sample_wheels(1), 11) +
                 test::lotto_record({4, 1, 2024}, wheels, 11));
    // One success message for each drop.
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
  }

  void settings_that_are_folders_still_open_the_window() {
    Setup setup;
    // cau is a folder with a file inside. The window still opens, showing the trouble message and
    // a second one that names the folder.
    std::filesystem::create_directories(setup.working / "cau" / "x");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    setup.load();
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
    QCOMPARE(setup.messages.shown[0], test::archive_trouble_message());
    QVERIFY2(setup.messages.shown[1].text.find("è una cartella") != std::string::npos,
             setup.messages.shown[1].text.c_str());
  }

  void an_interrupted_import_is_taken_back_at_start() {
    Setup setup;
    setup.write_archives("00");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    const std::string stored = test::read_file(setup.archives / "00");
    // What a power cut during an append leaves.
    mark_delay_files_stale(setup.archives);
    test::write_file(setup.archives / "00", stored + "07GEN20");
    // The journal records that archive 00 was stored.size() bytes long before the append, so
    // taking it back removes the seven extra bytes.
    write_journal(
        setup.archives,
        Journal{{ArchiveUndo{"00", 119, static_cast<std::int64_t>(stored.size()), {}}}, {}});
    setup.load();
    QCOMPARE(test::read_file(setup.archives / "00"), stored);
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(setup.messages.shown[0].text),
             QString::fromStdString(
                 "Un aggiornamento interrotto (chiusura improvvisa o mancanza di corrente) è "
                 "stato annullato: gli archivi della cartella \"" +
                 path_text(setup.archives) + "\" sono tornati com'erano prima di quel file."));
    // The delay files it may have left stale are rebuilt.
    QVERIFY(std::filesystem::exists(setup.archives / "0"));
  }

  void every_message_box_leaves_the_folder_to_other_imports() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    const std::string stored = test::read_file(setup.archives / "00");
    // Recreates what a cut-off append leaves behind, so it can be staged once before load and
    // again before verify.
    auto interrupt_an_import = [&] {
      mark_delay_files_stale(setup.archives);
      test::write_file(setup.archives / "00", stored + "07GEN20");
      write_journal(
          setup.archives,
          Journal{{ArchiveUndo{"00", 119, static_cast<std::int64_t>(stored.size()), {}}}, {}});
    };
    // While each box is open, an import from a terminal runs on the same folder.
    std::vector<int> beside;
    // While each box, shown or asked, is open, a command-line update runs on the same folder, and
    // the test requires every run to exit with status 0.
    setup.messages.while_open = [&] {
      beside.push_back(
          test::run_cli_here({"--folder", setup.archives.string(), "update"}, setup.working.path())
              .status);
    };
    // At start: the interrupted import taken back, the delay files rebuilt.
    interrupt_an_import();
    setup.load();
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    // "Verifica archivi…" finding another: its message, its report, its question, and
    // the repair's report.
    interrupt_an_import();
    test::write_file(setup.archives / "SE", test::read_file(setup.archives / "SE") + "05GEN");
    setup.messages.answer_yes = true;
    setup.window->verify_archives();
    QCOMPARE(setup.messages.asked.size(), std::size_t{1});
    QCOMPARE(setup.messages.shown.size(), std::size_t{3});
    // One box at start, then during verify two more messages and one question: four boxes, four
    // runs, each returning 0.
    QCOMPARE(beside, std::vector<int>(4, 0));
  }

  void unload_writes_the_settings_byte_for_byte() {
    Setup setup;
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("QZLIGHT\r\n{A}\r\n", setup.archives));
    FORM100& window = setup.load();
    setup.control<QCheckBox>("AVVIA")->setChecked(true);
    setup.control<QCheckBox>("autoacq")->setChecked(true);
    window.close();
    // AVVIA and autoacq are lines two and three, so the file reads False, True, True, False,
    // written capitalised.
    QCOMPARE(setup.working.read("cau"), std::string("False\r\nTrue\r\nTrue\r\nFalse\r\n"));
    // QZLIGHT ticks AVVIAQZ on load, and that box is written back as QZAPRO, so the program line
    // changes.
    QCOMPARE(setup.working.read("config"), "QZAPRO\r\n" + setup.archives.string() + "\r\n");
    // No file by that name may be left beside cau once the write is done.
    QVERIFY(!setup.working.exists("cau._2_"));
  }

  void unload_reports_a_failed_write_and_still_closes() {
    Setup setup;
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", "\r\n\r\n");
    FORM100& window = setup.load();
    window.show();
    // A folder where the new "cau" should be makes the replacement fail.
    std::filesystem::remove(setup.working / "cau");
    std::filesystem::create_directory(setup.working / "cau");
    test::write_file(setup.working / "cau" / "x", "");
    // close() must still succeed. The failure is reported in one box with the plain title checked
    // below.
    QVERIFY(window.close());
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QCOMPARE(setup.messages.shown[0].title, std::string("TREVANTO"));
    QVERIFY(!window.isVisible());
  }

  void option_boxes_colour_and_exclude() {
    Setup setup;
    setup.load();
    auto click = [&](const char* name) {
      auto* box = setup.control<QCheckBox>(name);
      // The click lands near the right end of the box, on its caption side rather than the
      // indicator, and must still toggle it.
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    };
    // The ticked boxes, and any box whose caption has the wrong colour.
    auto ticked = [&] {
      QStringList names;
      for (auto* box : setup.window->findChildren<QCheckBox*>()) {
        if (box->isChecked())
          names << box->objectName();
        if (box->palette().color(QPalette::WindowText) !=
            OptionBoxes::caption_colour(box->isChecked())) {
          names << "wrong colour: " + box->objectName();
        }
        // The caption only: the check mark keeps the style's own colour.
        if (box->palette().color(QPalette::Text) != setup.window->palette().color(QPalette::Text))
          names << "coloured check mark: " + box->objectName();
      }
      // Sorting without regard to case gives the order "AVVIAQZ chkchiudi ELIMINA" compared below.
      names.sort(Qt::CaseInsensitive);
      return names.join(' ');
    };
    // The launch boxes exclude one another whether ticked by a click or by setChecked. Ticking
    // AVVIAF unticks AVVIADUNA.
    click("AVVIADUNA");
    QCOMPARE(ticked(), QStringLiteral("AVVIADUNA"));
    click("AVVIAF");
    QCOMPARE(ticked(), QStringLiteral("AVVIAF"));
    setup.control<QCheckBox>("AVVIAFLN")->setChecked(true);
    QCOMPARE(ticked(), QStringLiteral("AVVIAFLN"));
    // Clicking the ticked box unticks it and leaves none ticked; the exclusion never keeps one on.
    click("AVVIAFLN");
    QCOMPARE(ticked(), QString());
    // ELIMINA and chkchiudi are outside the launch group, so they stay ticked alongside AVVIAQZ.
    setup.control<QCheckBox>("AVVIAQZ")->setChecked(true);
    setup.control<QCheckBox>("ELIMINA")->setChecked(true);
    setup.control<QCheckBox>("chkchiudi")->setChecked(true);
    QCOMPARE(ticked(), QStringLiteral("AVVIAQZ chkchiudi ELIMINA"));
    setup.control<QCheckBox>("ELIMINA")->setChecked(false);
    QCOMPARE(ticked(), QStringLiteral("AVVIAQZ chkchiudi"));
  }

  void folder_choice_sets_lists_and_buttons() {
    Setup setup;
    // Only SE exists, so the chosen folder enables CLIPSUPER and acq but not acqtel.
    setup.write_archives("SE");
    setup.load();
    setup.folders.answer = setup.archives.string();
    QTest::mouseClick(setup.control("CMD_DIRELAB"), Qt::LeftButton);
    QCOMPARE(setup.folders.titles.back(),
             std::string("Selezionare la cartella contenente gli archivi"));
    QCOMPARE(setup.control<QLabel>("lab_direlab")->text(),
             QString::fromStdString(setup.archives.string()));
    QVERIFY(setup.control("CLIPSUPER")->isEnabled());
    QVERIFY(!setup.control("acqtel")->isEnabled());
    QVERIFY(setup.control("acq")->isEnabled());

    // Cancelling keeps the folder, the label and the buttons as they were.
    setup.folders.answer.clear();
    QTest::mouseClick(setup.control("CMD_DIRELAB"), Qt::LeftButton);
    QCOMPARE(setup.window->state().archive_folder, setup.archives);
    QCOMPARE(setup.control<QLabel>("lab_direlab")->text(),
             QString::fromStdString(setup.archives.string()));
    QVERIFY(setup.control("CLIPSUPER")->isEnabled());
    QVERIFY(!setup.control("acqtel")->isEnabled());
  }

  void acq_drives_both_bars_and_the_import() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    // a.qze holds three draws and b.qze one. The two files are read in turn.
    test::write_file(setup.archives / "a.qze",
                     update_file({{3, 1, 2024}, {4, 1, 2024}, {5, 1, 2024}}));
    test::write_file(setup.archives / "b.qze", update_file({{6, 1, 2024}}));
    FORM100& window = setup.load();
    QSignalSpy current(&window.progress(), &WindowProgress::currentShown);
    QSignalSpy total(&window.progress(), &WindowProgress::totalShown);

    QTest::mouseClick(setup.control("acq"), Qt::LeftButton);

    auto values = [](const QSignalSpy& spy) {
      QList<int> shown;
      for (const auto& call : spy)
        shown << call.at(0).toInt();
      return shown;
    };
    // The current bar steps through a.qze's three draws as 33, 66 and 100, shows 100 again for
    // b.qze's single draw, then resets to 0. The total bar shows 50 and 100 for two files, then 0.
    QCOMPARE(values(current), (QList<int>{33, 66, 100, 100, 0}));
    QCOMPARE(values(total), (QList<int>{50, 100, 0}));
    QCOMPARE(setup.control<QProgressBar>("Picture1")->text(), QStringLiteral("0%"));
    QCOMPARE(setup.control<QProgressBar>("Picture5")->value(), 0);
    // 00 held one 119-byte record and gains four, one for each update record: 5 x 119 bytes.
    QCOMPARE(std::filesystem::file_size(setup.archives / "00"), std::uintmax_t{5 * 119});
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    // The fixed words, then what each archive took.
    QCOMPARE(setup.messages.shown[0].text,
             std::string("Elaborazione avvenuta correttamente.\r\n\r\n"
                         "00: 4 inserite, 0 già presenti\r\nSE: 4 inserite, 0 già presenti"));
    QCOMPARE(setup.messages.shown[0].icon, MessageIcon::kInformation);

    // Pressed again: nothing new, and the window says so with the counts.
    setup.messages.shown.clear();
    // ELIMINA is unticked, so a.qze and b.qze stay and the second press reads all three files: 3 +
    // 1 + 1 = 5 draws already present, none inserted.
    test::write_file(setup.archives / "c.qze", update_file({{6, 1, 2024}}));
    QTest::mouseClick(setup.control("acq"), Qt::LeftButton);
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QCOMPARE(setup.messages.shown[0].text,
             std::string("Nessuna estrazione nuova: gli archivi erano già aggiornati.\r\n\r\n"
                         "00: 0 inserite, 5 già presenti\r\nSE: 0 inserite, 5 già presenti"));
  }

  void clipboard_buttons_import_the_copied_text() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    FORM100& window = setup.load();
    QSignalSpy total(&window.progress(), &WindowProgress::totalShown);

    // The five numbers follow the date on the same line. The import rejects this shape with
    // kDataMessageText and leaves the archive as it was.
    setup.clipboard.content =
        "Estrazione del 4 gennaio 2024 4 - 15 - 26 - 37 - 48\nJolly 59\nSuperstar 60\n";
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QCOMPARE(setup.messages.shown[0].text, std::string(kDataMessageText));

    // Six numbers on their own line, so the draw is accepted and written after the 25-byte kStored
    // record.
    setup.clipboard.content =
        "Estrazione del 4 gennaio 2024\n4 - 15 - 26 - 37 - 48 - 59\nJolly 60\nSuperstar 61\n";
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
    QCOMPARE(setup.messages.shown[1].text.substr(0, 36),
             std::string("Elaborazione avvenuta correttamente."));
    // A 25-byte record is the date as a two-digit day, a three-letter month and a four-digit year,
    // then eight two-digit numbers: 04 GEN 2024, then 04 15 26 37 48 59 60 61.
    QCOMPARE(test::read_file(setup.archives / "SE").substr(25),
             std::string("04GEN20240415263748596061"));
    QCOMPARE(setup.control<QProgressBar>("Picture5")->text(), QStringLiteral("0%"));
    QVERIFY(total.count() >= 2);

    // An empty clipboard gets the same message on the Lotto button.
    setup.clipboard.content.clear();
    QTest::mouseClick(setup.control("acqtel"), Qt::LeftButton);
    QCOMPARE(setup.messages.shown.back().text, std::string(kDataMessageText));
  }

  void update_import_ends_as_the_boxes_say() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "true\r\nfalse\r\nfalse\r\nfalse\r\n");  // ELIMINA
    setup.working.write("config", with_folder("QZAPRO\r\n{A}\r\n", setup.archives));
    test::write_file(setup.archives / "a.qze", update_file({{3, 1, 2024}}));
    test::write_file(setup.archives / "x.qze", "not an update file");
    setup.processes.present = {"QZLIGHT"};
    std::string cau_at_start, config_at_start;
    // Takes a copy of both settings files at the moment a start is tried, to check what was
    // written before it.
    setup.processes.on_start = [&] {
      cau_at_start = setup.working.read("cau");
      config_at_start = setup.working.read("config");
    };
    setup.load();
    QTest::mouseClick(setup.control("acq"), Qt::LeftButton);

    // QZAPRO and QZPRO are not present, so the window goes on to QZLIGHT, which starts.
    QCOMPARE(setup.processes.tried, (std::vector<std::string>{"QZAPRO", "QZPRO", "QZLIGHT"}));
    QCOMPARE(setup.processes.started, std::vector<std::string>{"QZLIGHT"});
    // "cau" is saved before the start, "config" after it, naming the program started.
    QCOMPARE(cau_at_start, std::string("True\r\nFalse\r\nFalse\r\nFalse\r\n"));
    QCOMPARE(config_at_start, with_folder("QZAPRO\r\n{A}\r\n", setup.archives));
    QCOMPARE(setup.working.read("config"), with_folder("QZLIGHT\r\n{A}\r\n", setup.archives));
    // Only the imported file goes; the rejected one keeps its draws for later.
    QVERIFY(!std::filesystem::exists(setup.archives / "a.qze"));
    QVERIFY(std::filesystem::exists(setup.archives / "x.qze"));
    // After the import, files 0 and 10 are present in the archive folder, although only 00 and SE
    // were written as archives.
    QVERIFY(std::filesystem::exists(setup.archives / "0"));
    QVERIFY(std::filesystem::exists(setup.archives / "10"));
    // The bad file is reported on its own, before the success message, and does not stop a.qze
    // from being imported.
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
    QCOMPARE(setup.messages.shown[0].text, std::string("Formato file (x.qze) non conforme."));
    QCOMPARE(setup.messages.shown[1].text,
             std::string("Elaborazione avvenuta correttamente.\r\n\r\n"
                         "00: 1 inserite, 0 già presenti\r\nSE: 1 inserite, 0 già presenti"));
    QVERIFY(!setup.processes.ended);
  }

  void clipboard_import_saves_before_starting() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "false\r\nfalse\r\nfalse\r\nfalse\r\n");
    setup.working.write("config", with_folder("QZLIGHT\r\n{A}\r\n", setup.archives));
    setup.processes.present = {"QZLIGHT"};
    std::string config_at_start;
    setup.processes.on_start = [&] { config_at_start = setup.working.read("config"); };
    setup.load();
    setup.clipboard.content = "Concorso del 04/01/2024\n5 6 7 8 9 10\nJOLLY 11\nSUPER 12\n";
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    // Unlike the update-file path, the clipboard path writes config before the start, as QZAPRO
    // for the ticked AVVIAQZ box rather than the name that started, and it stays that way
    // afterwards.
    QCOMPARE(config_at_start, with_folder("QZAPRO\r\n{A}\r\n", setup.archives));
    QCOMPARE(setup.working.read("config"), with_folder("QZAPRO\r\n{A}\r\n", setup.archives));
    // cau is rewritten with capitalised values, even though it was read in lower case.
    QCOMPARE(setup.working.read("cau"), std::string("False\r\nFalse\r\nFalse\r\nFalse\r\n"));
    QCOMPARE(setup.processes.started, std::vector<std::string>{"QZLIGHT"});
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QCOMPARE(setup.messages.shown[0].text.substr(0, 36),
             std::string("Elaborazione avvenuta correttamente."));
  }

  void missing_program_is_named_and_the_counts_still_shown_data() {
    QTest::addColumn<bool>("update_files");
    // The same missing-program case runs once through each of the two import paths.
    QTest::newRow("update files") << true;
    QTest::newRow("clipboard") << false;
  }

  void missing_program_is_named_and_the_counts_still_shown() {
    QFETCH(bool, update_files);
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nTrue\r\n");  // CHIUDI TREVANTO
    const std::string config = with_folder("KORVANTE\r\n{A}\r\n", setup.archives);
    setup.working.write("config", config);
    test::write_file(setup.archives / "a.qze", update_file({{3, 1, 2024}}));
    setup.load();
    if (update_files) {
      QTest::mouseClick(setup.control("acq"), Qt::LeftButton);
    } else {
      setup.clipboard.content = "Concorso del 04/01/2024\n5 6 7 8 9 10\nJOLLY 11\nSUPER 12\n";
      QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    }
    // Neither name is present, so both are tried, and the first box lists them with the archive
    // folder.
    QCOMPARE(setup.processes.tried, (std::vector<std::string>{"KORVANTE", "KORVANTE32"}));
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
    // The fixed words, then the names looked for and the folder looked in.
    QCOMPARE(setup.messages.shown[0].text,
             std::string(kMissingProgramText) +
                 "\r\n\r\nCercato: KORVANTE.EXE, KORVANTE32.EXE\r\nnella cartella degli "
                 "archivi \"" +
                 setup.archives.string() + "\".");
    QCOMPARE(setup.messages.shown[0].icon, MessageIcon::kInformation);
    // What the import stored is still told, and the program stays open.
    QVERIFY(setup.messages.shown[1].text.starts_with("Elaborazione avvenuta correttamente."));
    // chkchiudi is ticked, yet end_program is not called when no program started.
    QVERIFY(!setup.processes.ended);
    QCOMPARE(setup.control<QProgressBar>("Picture5")->text(), QStringLiteral("0%"));
    if (update_files) {
      // "config" is saved only after a successful start.
      QCOMPARE(setup.working.read("config"), config);
      QCOMPARE(setup.control<QProgressBar>("Picture1")->text(), QStringLiteral("0%"));
    }
  }

  void closing_ends_the_program_without_a_message() {
    Setup setup;
    setup.write_archives("00 SE");
    // Only chkchiudi is ticked, and config names no program.
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nTrue\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    test::write_file(setup.archives / "a.qze", update_file({{3, 1, 2024}}));
    setup.load();
    QTest::mouseClick(setup.control("acq"), Qt::LeftButton);
    // The window ends without starting anything or showing the success message. cau is left as it
    // was read, and a.qze stays because ELIMINA is unticked.
    QVERIFY(setup.processes.ended);
    QVERIFY(setup.messages.shown.empty());
    QVERIFY(setup.processes.tried.empty());
    QCOMPARE(setup.working.read("cau"), std::string("False\r\nFalse\r\nFalse\r\nTrue\r\n"));
    QVERIFY(std::filesystem::exists(setup.archives / "a.qze"));
  }

  void a_program_that_will_not_start_is_reported() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("DNPRO\r\n{A}\r\n", setup.archives));
    test::write_file(setup.archives / "a.qze", update_file({{3, 1, 2024}}));
    // The recorder checks broken first, so DNPRO fails with its reason "non avviabile" whether or
    // not it is present.
    setup.processes.broken = {"DNPRO"};
    setup.load();
    QTest::mouseClick(setup.control("acq"), Qt::LeftButton);
    // After the update-file import the reason comes second, behind the archive trouble message.
    // After the clipboard import, one error report titled RILEVAZIONE ERRORE follows instead.
    QCOMPARE(setup.messages.shown.size(), std::size_t{2});
    QCOMPARE(setup.messages.shown[0], test::archive_trouble_message());
    QCOMPARE(setup.messages.shown[1].text, std::string("non avviabile"));

    setup.clipboard.content = "Concorso del 04/01/2024\n5 6 7 8 9 10\nJOLLY 11\nSUPER 12\n";
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    QCOMPARE(setup.messages.shown.size(), std::size_t{3});
    QCOMPARE(setup.messages.shown[2].title, std::string("TREVANTO - RILEVAZIONE ERRORE"));
    // A failed start, unlike a missing one, is not followed by another name: DNPRO is tried once
    // per import.
    QCOMPARE(setup.processes.tried, (std::vector<std::string>{"DNPRO", "DNPRO"}));
  }

  void process_control_finds_starts_and_reports() {
    test::TempFolder folder;
    QtProcessControl processes;
    // An empty folder has nothing to start.
    QCOMPARE(processes.start_program(folder.path(), "KORVANTE").outcome, StartOutcome::kMissing);
#ifdef _WIN32
    // A Windows program starts by itself, found whatever the letter case of its name,
    // with the archive folder as its working folder.
    std::filesystem::copy_file(TREVANTO_MARK_STARTED, folder / "korvante.exe");
    QCOMPARE(processes.start_program(folder.path(), "KORVANTE").outcome, StartOutcome::kStarted);
    QTRY_VERIFY_WITH_TIMEOUT(folder.exists("started"), 10000);
#else

    // Found whatever the letter case of its name; it leaves a mark when it runs.
    folder.write("korvante.exe", "#!/bin/sh\ntouch started\n");
    // owner_all gives read, write and execute, so the script can run.
    std::filesystem::permissions(folder / "korvante.exe", std::filesystem::perms::owner_all);
    QCOMPARE(processes.start_program(folder.path(), "KORVANTE").outcome, StartOutcome::kStarted);
    QTRY_VERIFY_WITH_TIMEOUT(folder.exists("started"), 5000);

    // A Windows program is started through wine: a stand-in that notes what it was
    // asked to start, so no real Wine runs (and nothing lands in a home folder).
    folder.write("SV.EXE", "MZ\x90");
    const QByteArray path = qgetenv("PATH");
    const auto bin = folder / "bin";
    std::filesystem::create_directory(bin);
    // This wine writes its first argument into a wine-started file beside that argument, so the
    // check can read back which path it was given.
    test::write_file(bin / "wine", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$1\")/wine-started\"\n");
    std::filesystem::permissions(bin / "wine", std::filesystem::perms::owner_all);
    // bin goes first on PATH, so this wine is found before any installed one.
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + path);
    QCOMPARE(processes.start_program(folder.path(), "SV").outcome, StartOutcome::kStarted);
    QTRY_VERIFY_WITH_TIMEOUT(folder.exists("wine-started"), 5000);
    QCOMPARE(folder.read("wine-started"), (folder / "SV.EXE").string() + "\n");

    // Without wine the start fails and says why.
    qputenv("PATH", QByteArray::fromStdString(bin.string()));
    std::filesystem::remove(bin / "wine");
    const StartResult windows = processes.start_program(folder.path(), "SV");
    // PATH is restored before any check, so a failing check cannot leave it broken for the tests
    // that follow.
    qputenv("PATH", path);
    QCOMPARE(windows.outcome, StartOutcome::kFailed);
    QCOMPARE(windows.reason, "\"" + path_text(folder / "SV.EXE") +
                                 "\" è un programma per Windows: per avviarlo serve wine, che "
                                 "non è installato.");
#endif
  }

  void recognised_draws_dialog_needs_a_date_for_each_draw_kept() {
    FakeMessageBoxes messages;
    const std::vector<std::string> numbers = {"05", "12", "33", "47", "60", "88", "09", "71"};
    // Two draws of eight numbers. The first has a date to check and its source text; the second
    // has only a guessed date.
    const std::vector<ProposedDraw> proposed = {
        {DrawDate{14, 1, 2016}, numbers, DateOrigin::kToCheck, "da verificare",
         "\xC2\xAB"
         "Concorso del 14 gennaio 2016\xC2\xBB"},
        {DrawDate{16, 1, 2016}, numbers, DateOrigin::kGuess, "la prossima estrazione"}};
    RecognisedDrawsDialog dialog(ImportKind::kSuperEnalottoText, 0, proposed, messages);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Estrazioni riconosciute"));
    QCOMPARE(dialog.findChild<QLineEdit*>("date1")->text(), QStringLiteral("14/01/2016"));
    QCOMPARE(dialog.findChild<QLabel*>("source1")->text(),
             QStringLiteral("giovedì 14/01/2016, da «Concorso del 14 gennaio 2016»"));
    // A guess is shown, never filled in.
    QCOMPARE(dialog.findChild<QLineEdit*>("date2")->text(), QString());
    QVERIFY(
        dialog.findChild<QLabel*>("note2")->text().contains(QStringLiteral("sabato 16/01/2016")));
    // The numbers stand in columns: every character as wide as any other.
    const QFont font = dialog.findChild<QLabel*>("numbers1")->font();
    QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
    QCOMPARE(QFontMetrics(font).horizontalAdvance("1111"),
             QFontMetrics(font).horizontalAdvance("WWWW"));
    auto* insert = dialog.findChild<QPushButton*>("Inserisci");

    insert->click();  // the second draw has no date yet
    QCOMPARE(messages.shown.size(), std::size_t{1});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.confirmed().empty());

    // 31 February does not exist, so a second message is shown and still nothing is accepted.
    dialog.findChild<QLineEdit*>("date2")->setText("31/02/2016");
    insert->click();
    QCOMPARE(messages.shown.size(), std::size_t{2});

    // A day without a leading zero is accepted and returned padded as 16/01/2016. Unticking
    // include1 leaves only the second draw.
    dialog.findChild<QLineEdit*>("date2")->setText("16/1/2016");
    dialog.findChild<QCheckBox*>("include1")->setChecked(false);
    insert->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.confirmed().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(display_date(dialog.confirmed()[0].date)),
             QString("16/01/2016"));
    QCOMPARE(string_list(dialog.confirmed()[0].numbers), string_list(numbers));
  }

  void clipboard_text_read_tolerantly_goes_through_the_dialog() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    // The confirmation is passed in the fifth place of AppServices, so text read tolerantly goes
    // through the dialog, while FakeMessageBoxes still takes the messages.
    QtDrawConfirmation confirmation(setup.messages);
    setup.window = std::make_unique<FORM100>(
        AppServices{setup.messages, setup.folders, setup.clipboard, setup.processes, &confirmation},
        setup.working.path());
    setup.window->Form_Load();
    // The dialog is modal: answer it as soon as it shows.
    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<RecognisedDrawsDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->findChild<QLineEdit*>("date1")->setText("09/01/2024");
      dialog->findChild<QPushButton*>("Inserisci")->click();
    });
    // Numbers separated by en dashes, with labels and no date; the date comes from the dialog's
    // first field.
    setup.clipboard.content = "Numeri: 5 – 12 – 33 – 47 – 60 – 88. Jolly: 9. SuperStar: 71.";
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    // 09 GEN 2024, then 05 12 33 47 60 88 09 71, after the 25-byte kStored record.
    QCOMPARE(test::read_file(setup.archives / "SE").substr(25),
             std::string("09GEN20240512334760880971"));
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QCOMPARE(setup.messages.shown[0].text.substr(0, 36),
             std::string("Elaborazione avvenuta correttamente."));
  }

  // A copied draw whose date the archive holds with other numbers: a question, No unless
  // the user says Sì; on Sì the archive takes the text's numbers.
  void a_draw_stored_with_other_numbers_is_replaced_only_on_a_yes() {
    Setup setup;
    // Three 25-byte SE records. The third, at offset 50, is kStored's, whose date the clipboard
    // text repeats with other numbers.
    const std::string stored =
        test::super_enalotto_record({28, 12, 2023}, test::sample_super_enalotto(3)) +
        test::super_enalotto_record({30, 12, 2023}, test::sample_super_enalotto(4)) +
        test::super_enalotto_record(kStored, test::sample_super_enalotto(1));
    test::write_file(setup.archives / "SE", stored);
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    QtDrawConfirmation confirmation(setup.messages);
    setup.window = std::make_unique<FORM100>(
        AppServices{setup.messages, setup.folders, setup.clipboard, setup.processes, &confirmation},
        setup.working.path());
    setup.window->Form_Load();
    setup.clipboard.content =
        "Concorso del 02/01/2024\n5 - 12 - 33 - 47 - 60 - 88\nJOLLY 9\nSUPER 71\n";
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    QCOMPARE(setup.messages.asked.size(), std::size_t{1});
    QVERIFY(setup.messages.asked[0].starts_with(
        "L'estrazione del 02/01/2024 è già nell'archivio \"SE\" con numeri diversi."));
    QCOMPARE(setup.messages.defaults[0], DefaultAnswer::kNo);
    // Declined by default, so the file is byte for byte as before.
    QCOMPARE(test::read_file(setup.archives / "SE"), stored);

    setup.messages.answer_yes = true;
    QTest::mouseClick(setup.control("CLIPSUPER"), Qt::LeftButton);
    // On yes the third record is rewritten in place with the text's numbers.
    QCOMPARE(test::read_file(setup.archives / "SE").substr(50),
             std::string("02GEN20240512334760880971"));
    QVERIFY(setup.messages.shown.back().text.ends_with(
        "Estrazione del 02/01/2024 sostituita con i numeri del testo."));
  }

  // The icon Windows shows in the title bar, the taskbar, the Start menu, Explorer and
  // the Apps list: each size drawn, none left for Windows to scale.
  void the_icon_file_holds_every_size_windows_asks_for() {
    const std::string bytes = test::read_file(TREVANTO_PACKAGING_ICON);
    // Reads length bytes starting at offset at as a little-endian unsigned value, as ICO headers
    // store them: the bytes 20 00 read as 32.
    auto number = [&](std::size_t at, int length) {
      unsigned value = 0;
      for (int i = length - 1; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(bytes.at(at + i));
      return value;
    };
    // Bytes 2-3 of the header give the type, 1 for an icon; bytes 4-5 give the number of images.
    QCOMPARE(number(2, 2), 1u);  // an icon, not a cursor
    std::set<unsigned> sizes;
    for (unsigned i = 0; i < number(4, 2); ++i) {
      // Each directory entry is 16 bytes long and follows the 6-byte header. Its first byte is the
      // width, with 0 standing for 256.
      const std::size_t entry = 6 + 16 * i;
      const unsigned size = number(entry, 1) == 0 ? 256 : number(entry, 1);
      // Entry offset 12 holds where the image data starts in the file.
      const std::size_t image = number(entry + 12, 4);
      // Every image must have 32 bits per pixel, stored at entry offset 6.
      QCOMPARE(number(entry + 6, 2), 32u);
      if (bytes.compare(image, 4, "\x89PNG") == 0) {
        // PNG keeps its width big-endian in its first chunk.
        const auto width = (number(image + 16, 1) << 24) | (number(image + 17, 1) << 16) |
                           (number(image + 18, 1) << 8) | number(image + 19, 1);
        QCOMPARE(width, size);
      } else {
        // Otherwise it is a bitmap header: the width at offset 4, and the height at offset 8
        // stored doubled, because it counts the colour and mask halves together.
        QCOMPARE(number(image + 4, 4), size);
        QCOMPARE(number(image + 8, 4), 2 * size);
      }
      sizes.insert(size);
    }
    QCOMPARE(sizes, (std::set<unsigned>{16, 20, 24, 32, 40, 48, 64, 256}));
  }

  void automatic_import_runs_once() {
    Setup setup;
    setup.write_archives("00 SE");
    setup.working.write("cau", "False\r\nFalse\r\nTrue\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    test::write_file(setup.archives / "a.qze", update_file({{3, 1, 2024}}));
    FORM100& window = setup.load();
    QSignalSpy total(&window.progress(), &WindowProgress::totalShown);
    // While the closing message is open the user clicks the button again: no second
    // import may start inside the first.
    setup.messages.while_open = [&] { QTest::mouseClick(setup.control("acq"), Qt::LeftButton); };

    QVERIFY(setup.control<QTimer>("Timer1")->isActive());
    // QTRY keeps the event loop running while it waits, so Timer1's single import happens inside
    // the wait, and the while_open click during the closing message must not start another.
    QTRY_COMPARE_WITH_TIMEOUT(setup.messages.shown.size(), std::size_t{1}, 5000);
    // Stopped for good: no second automatic import can follow.
    QVERIFY(!setup.control<QTimer>("Timer1")->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    // Two total signals: 100 for the one file, then the reset to 0.
    QCOMPARE(total.count(), 2);  // 100% for the one file, then the reset
    QCOMPARE(std::filesystem::file_size(setup.archives / "SE"), std::uintmax_t{2 * 25});
  }

  // Two months of draws on the usual days, up to Thursday 13 August 2026; Friday's is
  // overdue from Saturday noon (Rome).
  void an_overdue_draw_is_said_without_a_box_and_goes_with_its_import() {
    Setup setup;
    std::string lotto;
    std::string super_enalotto;
    // Records only on the days weekday_of numbers 2, 4, 5 and 6, from 16 June to 13 August 2026,
    // each with that day's sample numbers.
    for (int day = day_number({16, 6, 2026}); day <= day_number({13, 8, 2026}); ++day) {
      const DrawDate date = date_of_day(day);
      const unsigned weekday = weekday_of(date);
      if (weekday == 2 || weekday == 4 || weekday == 5 || weekday == 6) {
        lotto += test::lotto_record(date, test::sample_wheels(day), 11);
        super_enalotto += test::super_enalotto_record(date, test::sample_super_enalotto(day));
      }
    }
    test::write_file(setup.archives / "00", lotto);
    test::write_file(setup.archives / "SE", super_enalotto);
    setup.working.write("cau", "False\r\nFalse\r\nTrue\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    // One minute before noon on Saturday 15 August, Friday's draw is not yet overdue, so the panel
    // keeps its usual caption.
    setup.now = rome_moment({15, 8, 2026}, 11, 59);
    setup.load();
    auto* panel = setup.control<QLabel>("Panel3D3");
    QCOMPARE(panel->text(), QString("© 2026 TREVANTO Software"));

    // Loading again replaces the window, this time with the clock at noon, when Friday 14 August
    // counts as missing for both games.
    setup.now = rome_moment({15, 8, 2026}, 12, 0);
    setup.load();
    panel = setup.control<QLabel>("Panel3D3");
    QCOMPARE(panel->text(),
             QString("Lotto: manca venerdì 14/08 – scaricare lo storico (tasto destro) o premere "
                     "LOTTO\nSuperEnalotto: manca venerdì 14/08 – copiare i risultati e premere "
                     "SUPER ENALOTTO"));
    // No box at start: the automatic import is not held up.
    QVERIFY(setup.messages.shown.empty());
    QVERIFY(setup.control<QTimer>("Timer1")->isActive());
    // Stopped by hand, so the automatic import does not run during the rest of the test.
    setup.control<QTimer>("Timer1")->stop();
    // A click gives the whole of it.
    QTest::mouseClick(panel, Qt::LeftButton);
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QVERIFY(setup.messages.shown[0].text.starts_with(
        "Manca l'estrazione del Lotto di venerdì 14/08: scaricare lo storico ufficiale"));

    // Friday's draws come with an update file: the panel shows its caption again.
    test::write_file(setup.archives / "a.qze",
                     test::update_record({14, 8, 2026}, test::sample_wheels(1), {14, 8, 2026},
                                         test::sample_super_enalotto(1)));
    // The update file holds 14 August for both games, so after acq nothing is overdue and the
    // panel's caption and empty tooltip come back.
    QTest::mouseClick(setup.control("acq"), Qt::LeftButton);
    QCOMPARE(panel->text(), QString("© 2026 TREVANTO Software"));
    QVERIFY(panel->toolTip().isEmpty());
  }

  // The right-click item switches the schedule on for the window's folder and shows
  // what it does; unticked, it switches it off.
  void the_schedule_item_switches_the_runs_on_and_off() {
    // Keeps every registration in runs and the ids currently on in a set. status reports the fixed
    // next run only for an id that is on.
    class RecordingSchedule : public Schedule {
     public:
      void turn_on(const ScheduledRun& run) override {
        runs.push_back(run);
        on.insert(run.id);
      }
      void turn_off(const std::string& id) override { on.erase(id); }
      ScheduleStatus status(const std::string& asked) override {
        ScheduleStatus status;
        status.on = on.count(asked) > 0;
        status.how = "prova";
        if (status.on)  // Saturday 22 August 2026 at 23:41 in Rome
          status.next_run = rome_moment({22, 8, 2026}, 23, 41).time_since_epoch().count();
        return status;
      }
      std::vector<std::string> ids() override { return {on.begin(), on.end()}; }
      std::vector<ScheduledRun> runs;
      std::set<std::string> on;
    } schedule;
    Setup setup;
    setup.now = rome_moment({20, 8, 2026}, 12, 0);
    setup.write_archives("00");
    setup.working.write("cau", "False\r\nFalse\r\nFalse\r\nFalse\r\n");
    setup.working.write("config", with_folder("\r\n{A}\r\n", setup.archives));
    setup.schedule = &schedule;
    FORM100& window = setup.load();
    // Rebuilds the right-click items into the menu on each call, so the check state read back
    // comes from the window's current state.
    auto item_in = [&](QMenu& menu) {
      menu.clear();
      window.findChild<AutoUpdateItems*>()->add_to(menu);
      return menu.findChild<QAction*>("aggiorna_da_solo");
    };
    QMenu menu;
    QAction* item = item_in(menu);
    QVERIFY(item && item->isCheckable() && !item->isChecked());

    // Ticking registers one run whose arguments include the archive folder, and shows one message.
    item->setChecked(true);
    QCOMPARE(schedule.runs.size(), std::size_t{1});
    QVERIFY(std::find(schedule.runs[0].arguments.begin(), schedule.runs[0].arguments.end(),
                      path_text(setup.archives)) != schedule.runs[0].arguments.end());
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
    QVERIFY(setup.messages.shown[0].text.starts_with("Aggiornamento automatico attivo"));

    item = item_in(menu);
    QVERIFY(item->isChecked());
    QStringList lines;
    // The information lines are the disabled actions; their texts are gathered to find the next
    // and the last run.
    for (QAction* action : menu.actions()) {
      if (!action->isEnabled())
        lines << action->text().trimmed();
    }
    QVERIFY2(lines.contains("Prossima esecuzione: sabato 22/08 alle 23:41 (ora italiana)"),
             qPrintable(lines.join('|')));
    QVERIFY2(lines.contains("Ultima esecuzione: nessuna finora"), qPrintable(lines.join('|')));
    // SuperEnalotto's reminders can be switched off: the schedule is registered again.
    QAction* remind = menu.findChild<QAction*>("ricorda_superenalotto");
    QVERIFY(remind && remind->isChecked() && remind->isEnabled());
    // Unticking the reminder registers the run again, with --senza-superenalotto as its last
    // argument.
    remind->setChecked(false);
    QCOMPARE(schedule.runs.size(), std::size_t{2});
    QCOMPARE(schedule.runs[1].arguments.back(), std::string("--senza-superenalotto"));

    // Another folder chosen with "...": asked, the schedule goes with it.
    const std::filesystem::path other = setup.working / "altri archivi";
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(setup.archives / "00", other / "00");
    setup.folders.answer = path_text(other);
    setup.messages.answer_yes = true;
    // Choosing another folder while a schedule is on asks whether to move it. On yes the
    // schedule's id becomes the new folder's, and the reminder flag carries over.
    window.CMD_DIRELAB_Click();
    QCOMPARE(setup.messages.asked.size(), std::size_t{1});
    QVERIFY(setup.messages.asked[0].find("Spostarlo alla nuova cartella") != std::string::npos);
    QCOMPARE(schedule.on, std::set<std::string>{schedule_id(other)});
    QCOMPARE(schedule.runs.back().arguments.back(), std::string("--senza-superenalotto"));
    item = item_in(menu);
    QVERIFY(item->isChecked());
    // Back to the first folder, answering No: the schedule stays where it is.
    setup.folders.answer = path_text(setup.archives);
    setup.messages.answer_yes = false;
    window.CMD_DIRELAB_Click();
    QCOMPARE(schedule.on, std::set<std::string>{schedule_id(other)});
    QVERIFY(!item_in(menu)->isChecked());

    window.CMD_DIRELAB_Click();  // not asked again: this folder has none
    QCOMPARE(setup.messages.asked.size(), std::size_t{2});
    setup.folders.answer = path_text(other);
    // Back to the other folder, which holds the schedule. No question is asked, because the folder
    // being left has none.
    window.CMD_DIRELAB_Click();
    item = item_in(menu);
    item->setChecked(false);
    QVERIFY(schedule.on.empty());
    QVERIFY(!item_in(menu)->isChecked());
    // Switching off shows no message; the only box is the one from switching on.
    QCOMPARE(setup.messages.shown.size(), std::size_t{1});
  }

  // The address field is wide enough for the operator's whole address.
  void the_address_field_shows_the_whole_address() {
    Setup setup;
    FORM100& window = setup.load();
    window.show();
    QString shown;
    int width = 0;
    int needed = 0;
    // The input dialog is modal. 100 ms after it opens, the field's text, its usable width and the
    // width the text needs are read, then the dialog is rejected.
    QTimer::singleShot(100, [&] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      if (auto* field = dialog->findChild<QLineEdit*>()) {
        shown = field->text();
        width = field->contentsRect().width();
        needed = field->fontMetrics().horizontalAdvance(shown);
      }
      dialog->reject();
    });
    window.choose_history_address();
    QCOMPARE(shown, QString(kOfficialHistoryAddress));
    QVERIFY2(width > needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    // Rejecting leaves the default address unsaved.
    QVERIFY(!std::filesystem::exists(setup.working / "storico.indirizzo"));
  }
};

}  // namespace trevanto

int main(int argc, char** argv) {
  // Offscreen unless the caller chose a platform, so the suite runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
  // The offscreen platform reads fonts from a folder: Windows' own.
  if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
    qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "/Fonts");
#endif
  // Everything the window, Qt, the font cache or a started program (wine) might keep
  // in the user's folders goes into a folder of the test's own, removed at the end.
  trevanto::test::TempFolder home;
  // Each variable gets its own folder under home with owner-only permissions, which
  // XDG_RUNTIME_DIR in particular is expected to have.
  for (const char* variable : {"HOME", "WINEPREFIX", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                               "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const auto folder = home / variable;
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    qputenv(variable, QByteArray::fromStdString(folder.string()));
  }
  int status = 0;
  {
    // The application lives in an inner scope, so it and all its widgets are destroyed before home
    // and its folders are removed.
    QApplication application(argc, argv);
    trevanto::Form100Test test;
    status = QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "form100_test.moc"
